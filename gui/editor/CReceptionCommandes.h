#pragma once

#include "gui/editor/DispositionPanneau.h"

namespace VSTGUI {
class CControlListener;
class CFrame;
}  // namespace VSTGUI

class CConstructionPanneau;
class CInterfaceComposantGraphique;
class CViv3Interface;

// What the panel's commands (CCommandesPanneau) need of the editor window:
// the pieces it owns while open, the show and hide of its containers, and
// the few window operations a command ends with. The editor implements it;
// the commands' tests implement it over an offscreen frame. Editor's thread
// only.
class CReceptionCommandes {
public:
    virtual ~CReceptionCommandes() = default;

    // Pieces of the open window; null while it is closed (or before open).
    virtual CViv3Interface* Facade() = 0;
    virtual CInterfaceComposantGraphique* Framework() = 0;
    virtual VSTGUI::CFrame* Cadre() = 0;
    virtual CConstructionPanneau* Construction() = 0;
    // The listener every control built by the commands reports to (the
    // window itself).
    virtual VSTGUI::CControlListener* Ecouteur() = 0;
    // The open flag: set from the end of open until close.
    virtual bool EstOuvert() = 0;
    // A preset-menu rebuild is pending (the rebuild flag the next idle
    // consumes): the ticking waits for that rebuild.
    virtual bool ReconstructionPresetsEnAttente() = 0;

    // A page or overlay: shown flag; show (when not shown: flag set and the
    // container added to the frame); hide (when shown: flag cleared, the
    // container removed from the frame without being released, the frame
    // marked dirty). The modal flag is the commands' own business.
    virtual bool EstAffiche(eConteneur eQuel) = 0;
    virtual void Montre(eConteneur eQuel) = 0;
    virtual void Cache(eConteneur eQuel) = 0;

    // The window's own operations.
    virtual void MiseAjourComposantGraphique(int iTag, float fValeur) = 0;
    virtual void SelectionAffichage(float fValeur) = 0;
    // The page selector lights the page shown (a tab clicked while a modal
    // overlay keeps the page; the window does it too whenever an overlay
    // is hidden).
    virtual void SuitSelecteurPage() = 0;
    virtual void CadreSale() = 0;
    // The window's idle, run at the end of every control change.
    virtual void IdleFenetre() = 0;
};
