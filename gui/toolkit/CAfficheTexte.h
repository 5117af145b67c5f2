#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CParamDisplay.h"

class CInterfaceEffetVst;

namespace VSTGUI {
class CViewContainer;
}

// A text display of a parameter's value: a fixed prefix followed by the
// plug-in's text of the value (ParamToValue of its tag), drawn over its
// background. A display: it keeps no listener. Shown and hidden by adding it
// to its container and taking it off.
class CAfficheTexte : public VSTGUI::CParamDisplay, public CReceptionMiseAJourComposant {
public:
    static constexpr int kLongueurTexteMax = 255;

    // The prefix is copied, cut to 255 characters (null: none). The first
    // value is the plug-in's value of the tag.
    CAfficheTexte(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, int tag, VSTGUI::CBitmap* fond,
                  long style, CInterfaceEffetVst* facade, VSTGUI::CViewContainer* conteneur, const char* prefixe);

    // Stores the value and redraws; a value that is not a number is ignored.
    void MiseAJourComposant(int iTag, float fValeur) override;
    void AddRemoveComposant(int iTag, int iAffiche) override;

    // Builds prefix + ParamToValue(own tag), cut to 255 characters, and
    // draws it with the display's text drawing.
    void draw(VSTGUI::CDrawContext* contexte) override;
    void drawText(VSTGUI::CDrawContext* contexte, const char* texte, VSTGUI::CBitmap* fondRemplacement) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    // The text the last draw built.
    const char* GetTexte() const { return szTexte; }
    const char* GetPrefixe() const { return szPrefixe; }

private:
    CInterfaceEffetVst* pInterfaceEffetVst;
    VSTGUI::CViewContainer* pConteneur;
    int iAffiche = 1;
    char szTexte[kLongueurTexteMax + 1] = {};
    char szPrefixe[kLongueurTexteMax + 1] = {};
};
