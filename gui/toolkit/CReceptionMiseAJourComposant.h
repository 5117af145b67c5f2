#pragma once

namespace VSTGUI {
class CBitmap;
}

// The second base of every custom control: what the control framework calls
// on it. Values, menu selections, looks, show/hide orders and key lights that
// the plug-in pushes for a control tag reach every control registered under
// that tag through these operations. The base answers are the defaults of a
// control that does not take part: nothing done, no parameter under any
// point (-1), no background, no tag (-1).
//
// The virtual operations stand in a fixed order; new ones go at the end.
class CReceptionMiseAJourComposant {
public:
    virtual ~CReceptionMiseAJourComposant() {}

    // A new value for the tag: every control shows it.
    virtual void MiseAJourComposant(int iTag, float fValeur) = 0;
    // A menu entry and the entry of its sub-menu to select.
    virtual void MiseAJourMenuSousMenu(int /*iTag*/, float /*fEntree*/, float /*fSousEntree*/) {}
    // Another look (component type) for the tag.
    virtual void ChangementTypeComposant(int /*iTag*/, long /*lStyle*/) {}
    // Show (non-zero) or hide (0) the control.
    virtual void AddRemoveComposant(int /*iTag*/, int /*iAffiche*/) {}
    // A key of the keyboard lit (state non-zero) or darkened.
    virtual void MiseAJourClavier(int /*iTag*/, int /*iNote*/, int /*iEtat*/) {}
    // The parameter index under the point (editor frame coordinates), -1 none.
    virtual int GetIndexVST(int /*x*/, int /*y*/) { return -1; }
    virtual VSTGUI::CBitmap* GetBackground() { return nullptr; }
    // The control's own tag, -1 none.
    virtual int GetTagVST() { return -1; }
};
