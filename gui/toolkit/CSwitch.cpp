#include "gui/toolkit/CSwitch.h"

#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"

#include <cstring>

using namespace VSTGUI;

CSwitch::CSwitch(const CRect& taille, CControlListener* pListener, long lTag, long lNbImages, long lHauteurImage,
                 long lInverse, CBitmap* pLook1, CBitmap* pLook2, CBitmap* pLook3, CBitmap* pLook4,
                 const CPoint& decalage, CInterfaceEffetVst* pFacade, const CRect& rectFrame, int iSurvol)
    : CSwitchCommun(taille, pListener, lTag, lNbImages, lHauteurImage, lInverse, pLook1, pLook2, decalage, pFacade,
                    iSurvol) {
    etat.pLooks[2] = pLook3;
    etat.pLooks[3] = pLook4;
    etat.zoneAppuiFrame = rectFrame;
    etat.zoneAppuiFrame.offset(decalage.x, decalage.y);
    if (pFacade != nullptr) {
        const int iType = pFacade->GetTypeComposantGraphique(static_cast<int>(lTag));
        if (iType >= 0 && iType < 4 && etat.pLooks[iType] != nullptr) setBackground(etat.pLooks[iType]);
    }
}

CSwitch::CSwitch(const CSwitch& modele, stCopie) : CSwitchCommun(modele, stCopie{}) {}

CView* CSwitch::newCopy() const { return new CSwitch(*this, stCopie{}); }

bool CSwitch::isTypeOf(const char* sNom) const {
    return (sNom && std::strcmp(sNom, "CSwitch") == 0) || CVerticalSwitch::isTypeOf(sNom);
}

long CSwitch::onMouseDown(CPoint& point, const long& lBoutons) {
    // The gesture holds the toggle of the press; the platform switch's own
    // begin below merges into it and its release closes it. A press that
    // does nothing (a right button on a longer strip) opens none.
    const bool bGeste = (lBoutons & kBoutonGauche) != 0 || (lNbImages == 2 && lBoutons != 0);
    if (bGeste) beginEdit();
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
    if (bGeste) endEdit();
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

void CSwitch::ChangementTypeComposant(int, long lStyle) {
    CConventionsSouris::ChangementLook(this, etat.pLooks, 4, lStyle);
}

