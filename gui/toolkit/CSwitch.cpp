#include "gui/toolkit/CSwitch.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

CSwitch::CSwitch(const CRect& taille, CControlListener* pListener, long lTag, long lNbImages, long lHauteurImage,
                 long lInverse, CBitmap* pLook1, CBitmap* pLook2, CBitmap* pLook3, CBitmap* pLook4,
                 const CPoint& decalage, CInterfaceEffetVst* pFacade, const CRect& rectFrame, int iSurvol)
    : CVerticalSwitch(taille, pListener, lTag, lNbImages, lHauteurImage, lNbImages, pLook1, decalage) {
    etat.pFacade = pFacade;
    etat.lInverse = lInverse;
    etat.pLooks[0] = pLook1;
    etat.pLooks[1] = pLook2;
    etat.pLooks[2] = pLook3;
    etat.pLooks[3] = pLook4;
    etat.zoneAppuiFrame = rectFrame;
    etat.zoneAppuiFrame.offset(decalage.x, decalage.y);
    etat.iSurvol = iSurvol;
    // this->lNbImages is at least 1.
    etat.fBas = 0.5f / static_cast<float>(this->lNbImages);
    etat.fHaut = 1.f - etat.fBas;
    if (pFacade != nullptr) {
        value = CConventionsSouris::ValeurFinie(pFacade->getParameter(static_cast<int>(lTag)));
        const int iType = pFacade->GetTypeComposantGraphique(static_cast<int>(lTag));
        if (iType >= 0 && iType < 4 && etat.pLooks[iType] != nullptr) setBackground(etat.pLooks[iType]);
    }
}

CSwitch::CSwitch(const CSwitch& modele, stCopie)
    : CVerticalSwitch(modele.size, modele.listener, modele.tag, modele.lNbImages, modele.lHauteurImage,
                      modele.lNbPositions, modele.pBackground, modele.offset) {
    etat = modele.etat;
    etat.bAppui = false;
    value = modele.value;
    setTransparency(modele.getTransparency());
    setMouseableArea(modele.getMouseableArea());
    setMouseEnabled(modele.getMouseEnabled());
}

CView* CSwitch::newCopy() const { return new CSwitch(*this, stCopie{}); }

bool CSwitch::isTypeOf(const char* sNom) const {
    return (sNom && std::strcmp(sNom, "CSwitch") == 0) || CVerticalSwitch::isTypeOf(sNom);
}

long CSwitch::ImagePourValeur(float fValeur, long lNbImages, long lInverse) {
    const long n = lNbImages > 0 ? lNbImages : 1;
    const long k = CBandeImages::IndexBorne(static_cast<double>(fValeur) * static_cast<double>(n), 0, n - 1);
    return lInverse ? n - 1 - k : k;
}

void CSwitch::Survol(CView* pVue, int iSurvol, CBitmap* pLook) {
    if (iSurvol && pLook != nullptr) pVue->setBackground(pLook);
    pVue->invalid();
}

void CSwitch::BorneValeur() {
    // !(value >= low) also catches a value that is not a number.
    if (!(value >= etat.fBas)) value = etat.fBas;
    if (value > etat.fHaut) value = etat.fHaut;
}

void CSwitch::draw(CDrawContext* pContexte) {
    if (pBackground) {
        BorneValeur();
        CBandeImages::Dessine(pBackground, pContexte, size, ImagePourValeur(value, lNbImages, etat.lInverse),
                              lNbImages, lHauteurImage);
    }
    setDirty(false);
}

long CSwitch::onMouseDown(CPoint& point, const long& lBoutons) {
    etat.lFin = CConventionsSouris::Fin(lBoutons);
    BorneValeur();
    const float fPas = 1.f / static_cast<float>(lNbImages);
    if (lNbImages == 2) {
        if (lBoutons != 0) {
            value += fPas;
            if (value > etat.fHaut) value = etat.fBas;
            if (isDirty()) valueChanged();
        }
    } else {
        if (etat.pFacade != nullptr) etat.pFacade->IndiqueBoutons(static_cast<int>(lBoutons), static_cast<int>(tag));
        etat.fValeurAppui = value;
    }
    invalid();
    // The platform switch: not handled without the left button; Command +
    // left alone sets its default (0) in one closed gesture; any other left
    // press opens the gesture and goes on with the move rule.
    etat.bAppui = (lBoutons & kBoutonGauche) != 0;
    const long lResultat = CVerticalSwitch::onMouseDown(point, lBoutons);
    if (lResultat != kSourisTraite) etat.bAppui = false;
    return lResultat;
}

long CSwitch::onMouseMoved(CPoint&, const long& lBoutons) {
    if (!etat.bAppui || lNbImages == 2 || lBoutons == 0) return kSourisTraite;
    if (etat.lFin)
        value = etat.fValeurAppui < 0.5f ? etat.fHaut : etat.fBas;
    else
        value = etat.fBas + 1.f / static_cast<float>(lNbImages);
    if (isDirty()) valueChanged();
    return kSourisTraite;
}

long CSwitch::onMouseUp(CPoint& point, const long& lBoutons) {
    etat.bAppui = false;
    if (lNbImages != 2) {
        if (etat.lFin)
            value = etat.fValeurAppui < 0.5f ? etat.fBas : etat.fHaut;
        else
            value = etat.fValeurAppui < 0.5f ? etat.fHaut : etat.fBas;
        if (isDirty()) valueChanged();
        if (etat.pFacade != nullptr) etat.pFacade->IndiqueBoutons(static_cast<int>(lBoutons), static_cast<int>(tag));
    }
    return CVerticalSwitch::onMouseUp(point, lBoutons);
}

long CSwitch::onMouseEntered(CPoint&, const long&) {
    Survol(this, etat.iSurvol, etat.pLooks[1]);
    return kSourisTraite;
}

long CSwitch::onMouseExited(CPoint&, const long&) {
    Survol(this, etat.iSurvol, etat.pLooks[0]);
    return kSourisTraite;
}

void CSwitch::MiseAJourComposant(int, float fValeur) {
    if (!std::isfinite(fValeur) || fValeur == value) return;
    value = fValeur;
    BorneValeur();
    setDirty(true);
    invalid();
}

void CSwitch::ChangementTypeComposant(int, long lStyle) {
    CConventionsSouris::ChangementLook(this, etat.pLooks, 4, lStyle);
}

int CSwitch::GetIndexVST(int x, int y) {
    return CConventionsSouris::DansZone(etat.zoneAppuiFrame, x, y) ? static_cast<int>(tag) : -1;
}
