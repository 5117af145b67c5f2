#include "gui/toolkit/CSwitchXPos.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPresenceVue.h"
#include "gui/toolkit/CSwitch.h"
#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {
// Pixels of drag past the last step point that make one step.
constexpr long kPixelsPas = 6;

CRect ZoneCentree(const CRect& r, int iDemiLargeur, int iDemiHauteur) {
    const long cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    return CRect(cx - iDemiLargeur, cy - iDemiHauteur, cx + iDemiLargeur, cy + iDemiHauteur);
}
}  // namespace

CSwitchXPos::CSwitchXPos(const CRect& taille, CControlListener* pListener, long lTag, long lNbImages,
                         long lHauteurImage, long lInverse, CBitmap* pLook1, CBitmap* pLook2, const CPoint& decalage,
                         CInterfaceEffetVst* pFacade, int iDemiHauteurZone, int iDemiLargeurZone, int iCycle,
                         int iHorizontal, CViewContainer* pConteneur, const CRect& rectFrame, int iSurvol)
    : CVerticalSwitch(taille, pListener, lTag, lNbImages, lHauteurImage, lNbImages, pLook1, decalage) {
    etat.pFacade = pFacade;
    etat.lInverse = lInverse;
    etat.pLooks[0] = pLook1;
    etat.pLooks[1] = pLook2;
    etat.pConteneur = pConteneur;
    etat.iAffiche = 1;
    etat.iCycle = iCycle;
    etat.iHorizontal = iHorizontal;
    etat.zoneAppui = ZoneCentree(taille, iDemiLargeurZone, iDemiHauteurZone);
    etat.zoneAppuiFrame = ZoneCentree(rectFrame, iDemiLargeurZone, iDemiHauteurZone);
    etat.iSurvol = iSurvol;
    etat.fBas = 0.5f / static_cast<float>(this->lNbImages);
    etat.fHaut = 1.f - etat.fBas;
    etat.fPas = 1.f / static_cast<float>(this->lNbImages);
    if (pFacade != nullptr) value = CConventionsSouris::ValeurFinie(pFacade->getParameter(static_cast<int>(lTag)));
}

CSwitchXPos::CSwitchXPos(const CSwitchXPos& modele, stCopie)
    : CVerticalSwitch(modele.size, modele.listener, modele.tag, modele.lNbImages, modele.lHauteurImage,
                      modele.lNbPositions, modele.pBackground, modele.offset) {
    etat = modele.etat;
    etat.bAppui = false;
    value = modele.value;
    setTransparency(modele.getTransparency());
    setMouseableArea(modele.getMouseableArea());
    setMouseEnabled(modele.getMouseEnabled());
}

CView* CSwitchXPos::newCopy() const { return new CSwitchXPos(*this, stCopie{}); }

bool CSwitchXPos::isTypeOf(const char* sNom) const {
    return (sNom && std::strcmp(sNom, "CSwitchXPos") == 0) || CVerticalSwitch::isTypeOf(sNom);
}

void CSwitchXPos::SetBitmap(CBitmap* pLook3, CBitmap* pLook4) {
    etat.pLooks[2] = pLook3;
    etat.pLooks[3] = pLook4;
}

void CSwitchXPos::BorneValeur() {
    if (!(value >= etat.fBas)) value = etat.fBas;
    if (value > etat.fHaut) value = etat.fHaut;
}

void CSwitchXPos::draw(CDrawContext* pContexte) {
    if (pBackground) {
        BorneValeur();
        CBandeImages::Dessine(pBackground, pContexte, size,
                              CSwitch::ImagePourValeur(value, lNbImages, etat.lInverse), lNbImages, lHauteurImage);
    }
    setDirty(false);
}

long CSwitchXPos::onMouseDown(CPoint& point, const long& lBoutons) {
    if (!CConventionsSouris::DansZone(etat.zoneAppui, point.x, point.y)) return kSourisNonTraite;
    etat.lFin = lBoutons & (kBoutonDroit | kShift);
    etat.lGauche = lBoutons & kBoutonGauche;
    if (etat.pFacade != nullptr) etat.pFacade->IndiqueBoutons(static_cast<int>(lBoutons), static_cast<int>(tag));
    BorneValeur();
    // At least one pixel per cell: the size divides below.
    const long lTaille = etat.iHorizontal ? etat.zoneAppui.width() : etat.zoneAppui.height();
    etat.iTailleCellule = static_cast<int>(lTaille / lNbImages);
    if (etat.iTailleCellule < 1) etat.iTailleCellule = 1;
    etat.dernierPointPas = point;
    etat.iPasFaits[0] = etat.iPasFaits[1] = 0;
    etat.fValeurAppui = value;
    if (etat.iCycle) {
        if (etat.lGauche) {
            value += etat.fPas;
            if (value > 1.f) value = etat.fBas;
        } else {
            value -= etat.fPas;
            if (value < 0.f) value = etat.fHaut;
        }
    } else {
        // Positions count from the bottom (or the left) of the hit area.
        const long lPixels = etat.iHorizontal ? point.x - etat.zoneAppui.left : etat.zoneAppui.bottom - point.y;
        const long k = CBandeImages::IndexBorne(static_cast<double>(lPixels / etat.iTailleCellule), 0, lNbImages - 1);
        value = etat.fBas + static_cast<float>(k) * etat.fPas;
    }
    valueChanged();
    invalid();
    // The release closes a gesture: the press opens it, so hosts see pairs.
    etat.bAppui = true;
    beginEdit();
    return kSourisTraite;
}

long CSwitchXPos::onMouseMoved(CPoint& point, const long& lBoutons) {
    if (!etat.bAppui || !etat.iCycle || lBoutons == 0) return kSourisTraite;
    if (point == etat.dernierPointPas) {
        if (lNbImages == 2 && etat.lFin) {
            value = etat.fValeurAppui < 0.5f ? etat.fHaut : etat.fBas;
            valueChanged();
        }
        return kSourisTraite;
    }
    const long d = etat.iHorizontal ? etat.dernierPointPas.x - point.x : etat.dernierPointPas.y - point.y;
    if (d >= kPixelsPas) {
        value += etat.fPas;
        if (value > etat.fHaut) value = etat.fHaut;
    } else if (d <= -kPixelsPas) {
        value -= etat.fPas;
        if (value < etat.fBas) value = etat.fBas;
    } else {
        return kSourisTraite;
    }
    etat.iPasFaits[0] = etat.iPasFaits[1] = 1;
    etat.dernierPointPas = point;
    valueChanged();
    if (isDirty()) invalid();
    return kSourisTraite;
}

long CSwitchXPos::onMouseUp(CPoint& point, const long& lBoutons) {
    etat.bAppui = false;
    if (lNbImages == 2 && etat.lFin) {
        value = etat.fValeurAppui;
        valueChanged();
    }
    CConventionsSouris::SignaleRelachement(etat.pFacade, static_cast<int>(tag));
    if (isDirty()) invalid();
    return CVerticalSwitch::onMouseUp(point, lBoutons);
}

long CSwitchXPos::onMouseEntered(CPoint&, const long&) {
    CSwitch::Survol(this, etat.iSurvol, etat.pLooks[1]);
    return kSourisTraite;
}

long CSwitchXPos::onMouseExited(CPoint&, const long&) {
    CSwitch::Survol(this, etat.iSurvol, etat.pLooks[0]);
    return kSourisTraite;
}

void CSwitchXPos::MiseAJourComposant(int, float fValeur) {
    if (!std::isfinite(fValeur) || fValeur == value) return;
    value = fValeur;
    BorneValeur();
    setDirty(true);
    invalid();
}

void CSwitchXPos::ChangementTypeComposant(int, long lStyle) {
    CConventionsSouris::ChangementLook(this, etat.pLooks, 4, lStyle);
    invalid();
}

void CSwitchXPos::AddRemoveComposant(int, int iAffiche) {
    CPresenceVue::AfficheOuCache(this, etat.pConteneur, etat.iAffiche, iAffiche);
}

int CSwitchXPos::GetIndexVST(int x, int y) {
    return CConventionsSouris::DansZone(etat.zoneAppuiFrame, x, y) ? static_cast<int>(tag) : -1;
}
