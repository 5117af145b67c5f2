/*
 * Implements a strip switch that takes presses only inside a hit area centred in the view. In
 * cycle mode a left press steps the value up one position and any other press steps it down,
 * wrapping past the ends, and a held drag keeps stepping without wrapping; otherwise the press
 * point along the area picks the position directly. onMouseDown stores what onMouseMoved and
 * onMouseUp need: the pressed buttons, the value before the press, the cell size and the last step
 * point. The view is shown and hidden through its container.
 */
#include "gui/toolkit/CSwitchXPos.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPresenceVue.h"
#include "platform/vstgui/CBitmap.h"

#include <cstring>

using namespace VSTGUI;

namespace {
// Pixels of drag past the last step point that make one step.
constexpr long kPixelsPas = 6;

CRect ZoneCentree(const CRect& r, int iDemiLargeur, int iDemiHauteur) {
    // Integer halving: an edge pair of 0 and 101 centres at 50.
    const long cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    return CRect(cx - iDemiLargeur, cy - iDemiHauteur, cx + iDemiLargeur, cy + iDemiHauteur);
}
}  // namespace

CSwitchXPos::CSwitchXPos(const CRect& taille, CControlListener* pListener, long lTag, long lNbImages,
                         long lHauteurImage, long lInverse, CBitmap* pLook1, CBitmap* pLook2, const CPoint& decalage,
                         CInterfaceEffetVst* pFacade, int iDemiHauteurZone, int iDemiLargeurZone, int iCycle,
                         int iHorizontal, CViewContainer* pConteneur, const CRect& rectFrame, int iSurvol)
    : CSwitchCommun(taille, pListener, lTag, lNbImages, lHauteurImage, lInverse, pLook1, pLook2, decalage, pFacade,
                    iSurvol) {
    etatXPos.pConteneur = pConteneur;
    etatXPos.iAffiche = 1;
    etatXPos.iCycle = iCycle;
    etatXPos.iHorizontal = iHorizontal;
    // The same half sizes give the view-local area for presses and the frame area for GetIndexVST.
    etatXPos.zoneAppui = ZoneCentree(taille, iDemiLargeurZone, iDemiHauteurZone);
    etat.zoneAppuiFrame = ZoneCentree(rectFrame, iDemiLargeurZone, iDemiHauteurZone);
    // One position's step in value: 0.25 for four images.
    etatXPos.fPas = 1.f / static_cast<float>(this->lNbImages);
}

CSwitchXPos::CSwitchXPos(const CSwitchXPos& modele, stCopie) : CSwitchCommun(modele, stCopie{}) {
    etatXPos = modele.etatXPos;
}

CView* CSwitchXPos::newCopy() const { return new CSwitchXPos(*this, stCopie{}); }

bool CSwitchXPos::isTypeOf(const char* sNom) const {
    return (sNom && std::strcmp(sNom, "CSwitchXPos") == 0) || CVerticalSwitch::isTypeOf(sNom);
}

void CSwitchXPos::SetBitmap(CBitmap* pLook3, CBitmap* pLook4) {
    etat.pLooks[2] = pLook3;
    etat.pLooks[3] = pLook4;
}

long CSwitchXPos::onMouseDown(CPoint& point, const long& lBoutons) {
    if (!CConventionsSouris::DansZone(etatXPos.zoneAppui, point.x, point.y)) return kSourisNonTraite;
    // The press opens the gesture before its value, the release closes it:
    // a host that records touches gets the press's value.
    etat.bAppui = true;
    beginEdit();
    // Right button or Shift marks the two-image hold that onMouseMoved and onMouseUp handle.
    etat.lFin = lBoutons & (kBoutonDroit | kShift);
    etatXPos.lGauche = lBoutons & kBoutonGauche;
    if (etat.pFacade != nullptr) etat.pFacade->IndiqueBoutons(static_cast<int>(lBoutons), static_cast<int>(tag));
    BorneValeur();
    // At least one pixel per cell: the size divides below.
    const long lTaille = etatXPos.iHorizontal ? etatXPos.zoneAppui.width() : etatXPos.zoneAppui.height();
    // Example: a 100-pixel area over 3 images gives 33-pixel cells.
    etatXPos.iTailleCellule = static_cast<int>(lTaille / lNbImages);
    if (etatXPos.iTailleCellule < 1) etatXPos.iTailleCellule = 1;
    etatXPos.dernierPointPas = point;
    etatXPos.iPasFaits[0] = etatXPos.iPasFaits[1] = 0;
    etat.fValeurAppui = value;
    if (etatXPos.iCycle) {
        if (etatXPos.lGauche) {
            value += etatXPos.fPas;
            // With four images, 0.875 + 0.25 = 1.125 passes 1 and wraps to 0.125; going down,
            // 0.125 - 0.25 wraps to 0.875.
            if (value > 1.f) value = etat.fBas;
        } else {
            value -= etatXPos.fPas;
            if (value < 0.f) value = etat.fHaut;
        }
    } else {
        // Positions count from the bottom (or the left) of the hit area.
        const long lPixels =
            etatXPos.iHorizontal ? point.x - etatXPos.zoneAppui.left : etatXPos.zoneAppui.bottom - point.y;
        const long k =
            CBandeImages::IndexBorne(static_cast<double>(lPixels / etatXPos.iTailleCellule), 0, lNbImages - 1);
        // Example: four images, 25-pixel cells, 60 pixels in: 60 / 25 is cell 2, so the value is
        // 0.125 + 2 x 0.25 = 0.625.
        value = etat.fBas + static_cast<float>(k) * etatXPos.fPas;
    }
    // Every click reaches the listener, the position already held included:
    // a page tab clicked while an overlay kept its page from changing must
    // still change it when clicked again.
    SignaleClic();
    invalid();
    return kSourisTraite;
}

long CSwitchXPos::onMouseMoved(CPoint& point, const long& lBoutons) {
    if (!etat.bAppui || !etatXPos.iCycle || lBoutons == 0) return kSourisTraite;
    // No movement since the last step point: with two images and the hold on, the opposite end
    // shows while the button stays down.
    if (point == etatXPos.dernierPointPas) {
        if (lNbImages == 2 && etat.lFin) {
            value = etat.fValeurAppui < 0.5f ? etat.fHaut : etat.fBas;
            valueChanged();
        }
        return kSourisTraite;
    }
    // Positive when the pointer went up (or left) of the last step point; since that point then
    // moves to the pointer, each further step needs kPixelsPas more.
    const long d = etatXPos.iHorizontal ? etatXPos.dernierPointPas.x - point.x : etatXPos.dernierPointPas.y - point.y;
    if (d >= kPixelsPas) {
        value += etatXPos.fPas;
        // Dragging clamps at the ends instead of wrapping as a press does.
        if (value > etat.fHaut) value = etat.fHaut;
    } else if (d <= -kPixelsPas) {
        value -= etatXPos.fPas;
        if (value < etat.fBas) value = etat.fBas;
    } else {
        return kSourisTraite;
    }
    etatXPos.iPasFaits[0] = etatXPos.iPasFaits[1] = 1;
    etatXPos.dernierPointPas = point;
    valueChanged();
    if (isDirty()) invalid();
    return kSourisTraite;
}

long CSwitchXPos::onMouseUp(CPoint& point, const long& lBoutons) {
    etat.bAppui = false;
    if (lNbImages == 2 && etat.lFin) {
        // The two-image hold returns to the value before the press.
        value = etat.fValeurAppui;
        valueChanged();
    }
    CConventionsSouris::SignaleRelachement(etat.pFacade, static_cast<int>(tag));
    if (isDirty()) invalid();
    return CVerticalSwitch::onMouseUp(point, lBoutons);
}

bool CSwitchXPos::onWheel(const CPoint& point, const float&, const long&) {
    // Outside the hit area the wheel is not claimed.
    return getMouseEnabled() && CConventionsSouris::DansZone(etatXPos.zoneAppui, point.x, point.y);
}

void CSwitchXPos::ChangementTypeComposant(int, long lStyle) {
    CConventionsSouris::ChangementLook(this, etat.pLooks, 4, lStyle);
    invalid();
}

void CSwitchXPos::AddRemoveComposant(int, int iAffiche) {
    CPresenceVue::AfficheOuCache(this, etatXPos.pConteneur, etatXPos.iAffiche, iAffiche);
}

