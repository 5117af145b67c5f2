/*
 * Draws a LED frame chosen from its value, and when iSuit_ is non-zero it re-reads that value from
 * the facade before each drawing. Values from the plug-in arrive through MiseAJourComposant. Both
 * paths pass through Borne, which keeps the frame index computed in draw inside the strip. A press
 * writes 0 to the parameter without opening an edit gesture, which is why onMouseUp hands over to
 * the switch only when a gesture is open. newCopy builds the copy with no facade, so its
 * constructor reads no parameter, and then copies the facade and the remaining state.
 */
#include "gui/toolkit/CLed.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPresenceVue.h"
#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

CLed::CLed(const CRect& taille, CControlListener* pEcouteur, long lTag, int iNbImages, int iHauteurImage,
           int inverse, CBitmap* bande, CBitmap* bande2, const CPoint& decalageFond, CInterfaceEffetVst* facade,
           CViewContainer* conteneur)
    : CVerticalSwitch(taille, pEcouteur, lTag, iNbImages, iHauteurImage, iHauteurImage, bande, decalageFond),
      pFacade(facade), iInverse(inverse), pBande1(bande), pBande2(bande2), pConteneur(conteneur),
      rectZoneClic(taille) {
    // The hit area used by GetIndexVST is the view rectangle moved by the same offset as the
    // background.
    rectZoneClic.offset(decalageFond.x, decalageFond.y);
    if (pFacade != nullptr) {
        const float v = pFacade->getParameter(static_cast<int>(lTag));
        // A non-finite parameter leaves the switch's own starting value.
        if (std::isfinite(v)) value = v;
    }
}

float CLed::Borne(float v) const {
    const float n = static_cast<float>(lNbImages);
    // With N = 4 the bounds are 0.125 and 0.875, so 0.875 x 4 = 3.5 gives frame 3 and 0.125 x 4 =
    // 0.5 gives frame 0.
    const float bas = 0.5f / n, haut = 1.f - 0.5f / n;
    if (!(v > bas)) return bas;  // NaN too
    return v < haut ? v : haut;
}

void CLed::draw(CDrawContext* pContexte) {
    if (iSuit_ != 0 && pFacade != nullptr) {
        // A state that is not a number counts as 0.
        const float v = pFacade->getEtatLed(static_cast<int>(getTag()));
        value = std::isfinite(v) ? v : 0.f;
    }
    if (pBackground != nullptr) {
        value = Borne(value);
        // With N = 3 a value of 0.6 gives 1.8, which becomes frame 1; with invert set that is 3 -
        // 1 - 1 = 1.
        long i = CBandeImages::IndexBorne(static_cast<double>(value) * lNbImages, 0, lNbImages - 1);
        if (iInverse != 0) i = lNbImages - 1 - i;
        // The frame that Dessine reports is kept so that getImageDessinee can return it.
        lImageDessinee = CBandeImages::Dessine(pBackground, pContexte, size, i, lNbImages, lHauteurImage);
    }
    setDirty(false);
}

long CLed::onMouseDown(CPoint&, const long& lBoutons) {
    if (!(lBoutons & kBoutonGauche)) return kSourisNonTraite;
    // This calls no beginEdit, so no gesture is open when the release arrives.
    if (pFacade != nullptr) pFacade->setParameterAutomated(static_cast<int>(getTag()), 0.f);
    return kSourisTraite;
}

long CLed::onMouseUp(CPoint& point, const long& lBoutons) {
    if (lProfondeurGeste > 0) return CVerticalSwitch::onMouseUp(point, lBoutons);
    return kSourisTraite;
}

bool CLed::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CLed") == 0) || CVerticalSwitch::isTypeOf(nom);
}

CView* CLed::newCopy() const {
    CLed* pCopie = new CLed(size, listener, tag, static_cast<int>(lNbImages), static_cast<int>(lHauteurImage),
                            iInverse, pBande1, pBande2, offset, nullptr, pConteneur);
    pCopie->pFacade = pFacade;
    pCopie->value = value;
    pCopie->iSuit_ = iSuit_;
    pCopie->pBande3 = pBande3;
    pCopie->iAffiche = iAffiche;
    // The background is set last so the copy shows the strip in use now, which may be the second
    // or third strip, rather than the first strip passed to the constructor.
    pCopie->setBackground(pBackground);
    return pCopie;
}

void CLed::MiseAJourComposant(int, float fValeur) {
    // A value that is not a number is ignored: the LED keeps what it shows.
    if (!std::isfinite(fValeur) || fValeur == value) return;
    // The stored value is the bounded one, so pushing 1.0 twice with N = 4 stores 0.875 each time
    // and redraws each time.
    value = Borne(fValeur);
    setDirty(true);
    invalid();
}

void CLed::ChangementTypeComposant(int, long lStyle) {
    CBitmap* const looks[3] = {pBande1, pBande2, pBande3};
    // A style outside 0..2, or a strip that is not set, keeps the current background.
    if (lStyle >= 0 && lStyle < 3 && looks[lStyle] != nullptr) setBackground(looks[lStyle]);
    setDirty(false);
}

void CLed::AddRemoveComposant(int, int iDemande) { CPresenceVue::AfficheOuCache(this, pConteneur, iAffiche, iDemande); }

int CLed::GetIndexVST(int x, int y) {
    return CConventionsSouris::DansZone(rectZoneClic, x, y) ? static_cast<int>(getTag()) : -1;
}
