#include "gui/toolkit/CAfficheTexte.h"

#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPresenceVue.h"
#include "platform/vst/ChainesVst.h"

#include <cmath>
#include <cstdio>
#include <cstring>

CAfficheTexte::CAfficheTexte(const VSTGUI::CRect& taille, VSTGUI::CControlListener* /*listener*/, int tag,
                             VSTGUI::CBitmap* fond, long style, CInterfaceEffetVst* facade,
                             VSTGUI::CViewContainer* conteneur, const char* prefixe)
    : VSTGUI::CParamDisplay(taille, fond, style), pInterfaceEffetVst(facade), pConteneur(conteneur) {
    setTag(tag);
    if (prefixe != nullptr) {
        vst::CopieDansTableau(szPrefixe, prefixe);
    }
    // A value from the plug-in that is not a number counts as 0.
    if (pInterfaceEffetVst != nullptr) setValue(CConventionsSouris::ValeurFinie(pInterfaceEffetVst->getParameter(tag)));
}

void CAfficheTexte::MiseAJourComposant(int /*iTag*/, float fValeur) {
    if (!std::isfinite(fValeur)) return;
    setValue(fValeur);
    setDirty(true);
    invalid();
}

void CAfficheTexte::AddRemoveComposant(int /*iTag*/, int iAffiche_) {
    CPresenceVue::AfficheOuCache(this, pConteneur, iAffiche, iAffiche_);
}

void CAfficheTexte::draw(VSTGUI::CDrawContext* contexte) {
    const char* pValeur =
        pInterfaceEffetVst != nullptr ? pInterfaceEffetVst->ParamToValue(static_cast<int>(getTag())) : nullptr;
    // The pair cut to the buffer, never past it nor within a character.
    vst::FormateBorne(szTexte, static_cast<int>(sizeof szTexte), "%s%s", szPrefixe, pValeur != nullptr ? pValeur : "");
    drawText(contexte, szTexte, nullptr);
}

void CAfficheTexte::drawText(VSTGUI::CDrawContext* contexte, const char* texte, VSTGUI::CBitmap* fondRemplacement) {
    VSTGUI::CParamDisplay::drawText(contexte, texte, fondRemplacement);
}

bool CAfficheTexte::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CAfficheTexte") == 0) || VSTGUI::CParamDisplay::isTypeOf(nom);
}

VSTGUI::CView* CAfficheTexte::newCopy() const {
    // Built without the facade so that the copy asks the plug-in nothing;
    // it takes the original's value and texts, then the facade.
    CAfficheTexte* pCopie =
        new CAfficheTexte(size, nullptr, static_cast<int>(tag), pBackground, lStyle, nullptr, pConteneur, szPrefixe);
    pCopie->pInterfaceEffetVst = pInterfaceEffetVst;
    pCopie->setValue(value);
    pCopie->CopieApparenceTexte(*this);
    pCopie->setTransparency(getTransparency());
    pCopie->iAffiche = iAffiche;
    std::memcpy(pCopie->szTexte, szTexte, sizeof szTexte);
    return pCopie;
}
