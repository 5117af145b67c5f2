/*
 * Lays out, draws and edits a pin matrix. ModifMatriceSwitch, which the constructor runs, derives
 * every cell, pin and light rectangle from the geometry numbers and reads the cell values from the
 * facade. draw paints the background, then the lights, then the pins, using those rectangles moved
 * by iLeft and iTop. A press records the pointer in the control's own coordinates, and
 * RegleDeplacement then toggles at most one cell and sends the whole array back; onMouseUp closes
 * the edit gesture that onMouseDown opened. The lit row and column come from EclaireLigneColonne
 * or SetLigneColonneEclairee, and the disabled flags act only through CelluleSous.
 */
#include "gui/toolkit/CMatriceSwitch.h"

#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {

// Pin kinds 0..7 and the values they place.
constexpr float kValeursPins[8] = {1.0f, 0.75f, 0.5f, 0.25f, -1.0f, -0.75f, -0.5f, -0.25f};

// Mouse points are taken this far up and left of the pointer.
constexpr long kDecalageSourisX = 2;
constexpr long kDecalageSourisY = 4;

// A rectangle by its centre and size, each half size halved toward zero.
CRect RectCentre(long cx, long cy, long largeur, long hauteur) {
    // RectCentre(10, 20, 7, 5) halves the sizes to 3 and 2 and gives (7, 18, 13, 22), so odd sizes
    // lose a pixel and come out 6 wide and 4 high.
    return CRect(cx - largeur / 2, cy - hauteur / 2, cx + largeur / 2, cy + hauteur / 2);
}

// A missing bitmap counts as size 0, so absent pins or lights get empty rectangles.
long Largeur(const CBitmap* b) { return b ? b->getWidth() : 0; }
long Hauteur(const CBitmap* b) { return b ? b->getHeight() : 0; }

// The pin image a value is drawn with (index into the eight pins), -1 for an
// empty cell.
int ImagePourValeur(float v) {
    // Each pin value maps to its own image: 1.0 gives 0, 0.75 gives 1 because the test is strict,
    // and -0.5 gives 6. A value between pins, such as 0.6, takes the next larger pin's image (1),
    // and exactly 0 draws nothing.
    if (v > 0.75f) return 0;
    if (v > 0.5f) return 1;
    if (v > 0.25f) return 2;
    if (v > 0.0f) return 3;
    if (v < -0.75f) return 4;
    if (v < -0.5f) return 5;
    if (v < -0.25f) return 6;
    if (v < 0.0f) return 7;
    return -1;
}

}  // namespace

float CMatriceSwitch::ValeurPin(int iType) {
    // A kind outside 0..7 places 1.0.
    return iType >= 0 && iType < 8 ? kValeursPins[iType] : 1.0f;
}

CMatriceSwitch::CMatriceSwitch(const CRect& taille, CControlListener* listener, long tag,
                               CInterfaceEffetVst* facade, int nbLignes, int nbColonnes, int centreLumiereLigneY,
                               int decalageLumiereLigneX, int decalageLumiereColonneY, int centreLumiereColonneX,
                               int centrePinY, int centrePinX, int centreCelluleY, int centreCelluleX,
                               int pasColonne, int pasLigne, int hauteurCellule, int largeurCellule, CBitmap* pin10,
                               CBitmap* pin075, CBitmap* pin05, CBitmap* pin025, CBitmap* pinM10, CBitmap* pinM075,
                               CBitmap* pinM05, CBitmap* pinM025, CBitmap* reserve, CBitmap* fond,
                               CBitmap* lumiereLigne, CBitmap* lumiereColonne)
    : CControl(taille, listener, tag, fond), pFacade(facade) {
    // The first layout takes the view's own left and top as the matrix origin.
    ModifMatriceSwitch(static_cast<int>(taille.left), static_cast<int>(taille.top), nbLignes, nbColonnes,
                       centreLumiereLigneY, decalageLumiereLigneX, decalageLumiereColonneY, centreLumiereColonneX,
                       centrePinY, centrePinX, centreCelluleY, centreCelluleX, pasColonne, pasLigne, hauteurCellule,
                       largeurCellule, pin10, pin075, pin05, pin025, pinM10, pinM075, pinM05, pinM025, reserve, fond,
                       lumiereLigne, lumiereColonne);
}

CMatriceSwitch::~CMatriceSwitch() {}

void CMatriceSwitch::ModifMatriceSwitch(int left, int top, int nbLignes, int nbColonnes, int centreLumiereLigneY,
                                        int decalageLumiereLigneX, int decalageLumiereColonneY,
                                        int centreLumiereColonneX, int centrePinY, int centrePinX,
                                        int centreCelluleY, int centreCelluleX, int pasColonne, int pasLigne,
                                        int hauteurCellule, int largeurCellule, CBitmap* pin10, CBitmap* pin075,
                                        CBitmap* pin05, CBitmap* pin025, CBitmap* pinM10, CBitmap* pinM075,
                                        CBitmap* pinM05, CBitmap* pinM025, CBitmap* reserve, CBitmap* fond,
                                        CBitmap* lumiereLigne, CBitmap* lumiereColonne) {
    iLeft = left;
    iTop = top;
    pFond = fond;
    lLargeurFond = Largeur(fond);
    lHauteurFond = Hauteur(fond);
    CBitmap* const pins[8] = {pin10, pin075, pin05, pin025, pinM10, pinM075, pinM05, pinM025};
    std::copy(pins, pins + 8, pPins);
    pReserve = reserve;
    pLumiereLigne = lumiereLigne;
    pLumiereColonne = lumiereColonne;
    // The background is replaced only when it differs from the current one.
    if (fond != getBackground()) setBackground(fond);

    // The view size comes from the background bitmap, not from the rectangle passed in; with no
    // background the control has zero size.
    rectControle = CRect(left, top, left + lLargeurFond, top + lHauteurFond);
    setViewSize(rectControle);
    setMouseableArea(rectControle);

    // A negative count makes an empty matrix rather than a negative array size.
    iNbLignes = std::max(0, nbLignes);
    iNbColonnes = std::max(0, nbColonnes);
    iCentreLumiereLigneY = centreLumiereLigneY;
    iDecalageLumiereLigneX = decalageLumiereLigneX;
    iDecalageLumiereColonneY = decalageLumiereColonneY;
    iCentreLumiereColonneX = centreLumiereColonneX;
    iCentrePinY = centrePinY;
    iCentrePinX = centrePinX;
    iCentreCelluleY = centreCelluleY;
    iCentreCelluleX = centreCelluleX;
    iPasColonne = pasColonne;
    iPasLigne = pasLigne;
    iHauteurCellule = hauteurCellule;
    iLargeurCellule = largeurCellule;

    // The vectors are reallocated only when the cell count changes; with the same count they are
    // reused and zeroed at the end.
    const int nbCellules = iNbLignes * iNbColonnes;
    if (nbCellules != iNbCellules || vValeurs.size() != static_cast<size_t>(nbCellules)) {
        iNbCellules = nbCellules;
        vCellules.assign(static_cast<size_t>(nbCellules), CRect());
        vPins.assign(static_cast<size_t>(nbCellules), CRect());
        vValeurs.assign(static_cast<size_t>(nbCellules), 0.0f);
    }
    vLumieresLignes.assign(static_cast<size_t>(iNbLignes), CRect());
    vLumieresColonnes.assign(static_cast<size_t>(iNbColonnes), CRect());
    // The disabled flags are rebuilt on every layout, so every row and column becomes enabled
    // again.
    vLignesInactives.assign(static_cast<size_t>(iNbLignes), 0);
    vColonnesInactives.assign(static_cast<size_t>(iNbColonnes), 0);

    for (int r = 0; r < iNbLignes; ++r)
        for (int c = 0; c < iNbColonnes; ++c) {
            // With first cell centre x 20 and column pitch 30, column 2 is centred at x 80.
            vCellules[Index(r, c)] = RectCentre(iCentreCelluleX + c * iPasColonne, iCentreCelluleY + r * iPasLigne,
                                                iLargeurCellule, iHauteurCellule);
            vPins[Index(r, c)] = RectCentre(iCentrePinX + c * iPasColonne, iCentrePinY + r * iPasLigne,
                                            Largeur(pin10), Hauteur(pin10));
        }
    // With 4 columns and pitch 30 the row lights sit at x offset + 45, the middle of the column
    // span. The column lights use rows x pitch, so 3 rows of pitch 20 put them at y offset + 30.
    for (int r = 0; r < iNbLignes; ++r)
        vLumieresLignes[static_cast<size_t>(r)] =
            RectCentre(iDecalageLumiereLigneX + ((iNbColonnes - 1) * iPasColonne) / 2,
                       iCentreLumiereLigneY + r * iPasLigne, Largeur(lumiereLigne), Hauteur(lumiereLigne));
    for (int c = 0; c < iNbColonnes; ++c)
        vLumieresColonnes[static_cast<size_t>(c)] =
            RectCentre(iCentreLumiereColonneX + c * iPasColonne, iDecalageLumiereColonneY + (iNbLignes * iPasLigne) / 2,
                       Largeur(lumiereColonne), Hauteur(lumiereColonne));

    // With no facade or no cells every value stays at 0 after this.
    std::fill(vValeurs.begin(), vValeurs.end(), 0.0f);
    LectureValeurs();
    setDirty(true);
}

void CMatriceSwitch::LectureValeurs() {
    // Exactly iNbCellules floats are exchanged, which is the size of vValeurs.
    if (pFacade != nullptr && iNbCellules > 0)
        pFacade->GetMatriceFloat(static_cast<int>(tag), vValeurs.data(), iNbCellules);
    // A cell that is not a number would be drawn as nothing and sent back
    // as it is: it counts as an empty cell.
    for (float& v : vValeurs)
        if (!std::isfinite(v)) v = 0.0f;
}

int CMatriceSwitch::CelluleSous(const CPoint& p) const {
    // Rows are scanned before columns, so when rectangles overlap the first one in row-major order
    // wins.
    for (int r = 0; r < iNbLignes; ++r) {
        if (vLignesInactives[static_cast<size_t>(r)]) continue;
        for (int c = 0; c < iNbColonnes; ++c) {
            if (vColonnesInactives[static_cast<size_t>(c)]) continue;
            const CRect& z = vCellules[Index(r, c)];
            // Left edge in, right edge out; top edge out, bottom edge in.
            if (p.x >= z.left && p.x < z.right && p.y > z.top && p.y <= z.bottom) return r * iNbColonnes + c;
        }
    }
    return -1;
}

void CMatriceSwitch::RedessineSiSale() {
    if (isDirty()) invalid();
}

// ---- Mouse ------------------------------------------------------------------

long CMatriceSwitch::onMouseDown(CPoint& point, const long& boutons) {
    // The pin value is fixed at the press, so a SelectPin during a drag has no effect until the
    // next press.
    fValeurPin = ValeurPin(iTypePin);
    // Resetting the previous point makes the press's own run of the move rule see a new point.
    pointPrecedent = CPoint(-1, -1);
    // For a control at (100, 50), a click at (130, 70) becomes (28, 16).
    pointCourant = CPoint(point.x - iLeft - kDecalageSourisX, point.y - iTop - kDecalageSourisY);
    if (pFacade) pFacade->IndiqueBoutons(static_cast<int>(boutons), static_cast<int>(tag));
    // These flags are reset on every press; iToggle limits each press to one toggle.
    iToggle = iDragToggle = iChange = 0;
    // The gesture opens before the move rule can send the array, so that change falls inside the
    // gesture closed in onMouseUp.
    beginEdit();
    invalid();
    RegleDeplacement(point, boutons, true);
    return kSourisTraite;
}

long CMatriceSwitch::onMouseMoved(CPoint& point, const long& boutons) {
    RegleDeplacement(point, boutons, false);
    return kSourisTraite;
}

void CMatriceSwitch::RegleDeplacement(const CPoint& point, long lBoutons, bool bAppui) {
    // With no button held nothing is reported and the recorded point is not updated.
    if (lBoutons == 0) return;
    CConventionsSouris::SignaleDeplacement(pFacade, static_cast<int>(tag), lBoutons);
    // The test uses the point recorded by the previous call; the new pointer position is stored
    // further down for the next move.
    if (pointCourant != pointPrecedent) {
        // Only the press toggles: a drag changes no cell.
        if (bAppui && !iToggle) {
            const int i = CelluleSous(pointCourant);
            if (i >= 0) {
                float& v = vValeurs[static_cast<size_t>(i)];
                // Any non-zero cell is cleared rather than replaced, so a cell at 0.5 clicked with
                // the 1.0 pin selected becomes empty.
                v = v == 0.0f ? fValeurPin : 0.0f;
                iChange = iDragToggle = 1;
                // The whole array is sent, not just the changed cell.
                if (pFacade) pFacade->SetMatriceFloat(static_cast<int>(tag), vValeurs.data(), iNbCellules);
                setDirty(true);
                iToggle = 1;
            }
        }
        pointPrecedent = pointCourant;
    }
    pointCourant = CPoint(point.x - iLeft - kDecalageSourisX, point.y - iTop - kDecalageSourisY);
    RedessineSiSale();
}

long CMatriceSwitch::onMouseUp(CPoint&, const long&) {
    // The release reports itself, redraws only when a toggle dirtied the control, and closes the
    // gesture.
    CConventionsSouris::SignaleRelachement(pFacade, static_cast<int>(tag));
    RedessineSiSale();
    endEdit();
    return kSourisTraite;
}

// ---- Lights -------------------------------------------------------------------

int CMatriceSwitch::EclaireLigneColonne(int noRow, int noColonne, CPoint& point) {
    // The lights are turned off first, so a point outside the control leaves them off and the
    // control dirty.
    if (iEtatEclaire != -1) {
        iEtatEclaire = -1;
        setDirty(true);
    }
    // Every edge of the control belongs to it here.
    if (point.x < rectControle.left || point.x > rectControle.right || point.y < rectControle.top ||
        point.y > rectControle.bottom)
        return -1;
    iEtatEclaire = 1;
    // The same conversion as for mouse presses is used, so the lit cell is the cell a click there
    // would toggle.
    const int i = CelluleSous(CPoint(point.x - iLeft - kDecalageSourisX, point.y - iTop - kDecalageSourisY));
    if (i >= 0) {
        // With 4 columns, cell 9 lies in row 2, column 1.
        iLigneEclairee = i / iNbColonnes;
        iColonneEclairee = i % iNbColonnes;
    }
    // A matrix with a single row or a single column never lights that axis.
    if (noRow || iNbLignes == 1) iLigneEclairee = -1;
    if (noColonne || iNbColonnes == 1) iColonneEclairee = -1;
    setDirty(true);
    return 1;
}

void CMatriceSwitch::SetLigneColonneEclairee(int iLigne, int iColonne, int iEtat) {
    // There is no range check here; draw skips indices outside the matrix.
    iLigneEclairee = iLigne;
    iColonneEclairee = iColonne;
    iEtatEclaire = iEtat;
    setDirty(true);
}

void CMatriceSwitch::DisableLigne(int iLigne, int iDrapeau) {
    // An index outside the matrix is ignored.
    if (iLigne >= 0 && iLigne < iNbLignes) vLignesInactives[static_cast<size_t>(iLigne)] = iDrapeau;
}

void CMatriceSwitch::DisableColonne(int iColonne, int iDrapeau) {
    if (iColonne >= 0 && iColonne < iNbColonnes) vColonnesInactives[static_cast<size_t>(iColonne)] = iDrapeau;
}

// ---- Drawing ------------------------------------------------------------------

void CMatriceSwitch::draw(CDrawContext* pContexte) {
    // The background is drawn at rectControle, which is already in container coordinates; the
    // other rectangles are stored in the control's own coordinates.
    if (pFond) pFond->draw(pContexte, rectControle);
    // The lights lie under the pins.
    if (iEtatEclaire != -1) {
        if (pLumiereLigne && iLigneEclairee >= 0 && iLigneEclairee < iNbLignes) {
            CRect r = vLumieresLignes[static_cast<size_t>(iLigneEclairee)];
            // offset is applied to a copy so that the stored rectangles stay in the control's own
            // coordinates.
            pLumiereLigne->draw(pContexte, r.offset(iLeft, iTop));
        }
        if (pLumiereColonne && iColonneEclairee >= 0 && iColonneEclairee < iNbColonnes) {
            CRect r = vLumieresColonnes[static_cast<size_t>(iColonneEclairee)];
            pLumiereColonne->draw(pContexte, r.offset(iLeft, iTop));
        }
    }
    for (int i = 0; i < iNbCellules; ++i) {
        const int k = ImagePourValeur(vValeurs[static_cast<size_t>(i)]);
        // Empty cells and pin kinds with no image are skipped; every pin is placed in a rectangle
        // sized by the 1.0 image.
        if (k < 0 || pPins[k] == nullptr) continue;
        CRect r = vPins[static_cast<size_t>(i)];
        pPins[k]->draw(pContexte, r.offset(iLeft, iTop));
    }
    setDirty(false);
}

// ---- Updates and copies ----------------------------------------------------------

void CMatriceSwitch::MiseAJourComposant(int, float) {
    // The pushed value is ignored and the control is marked dirty without calling invalid.
    LectureValeurs();
    setDirty(true);
}

bool CMatriceSwitch::isTypeOf(const char* nom) const {
    return (nom && std::strcmp(nom, "CMatriceSwitch") == 0) || CControl::isTypeOf(nom);
}

CView* CMatriceSwitch::newCopy() const {
    // The copy lays itself out and reads the facade in its constructor, which also clears its
    // disabled flags. The state below then overwrites what that produced.
    auto* copie = new CMatriceSwitch(
        size, listener, tag, pFacade, iNbLignes, iNbColonnes, iCentreLumiereLigneY, iDecalageLumiereLigneX,
        iDecalageLumiereColonneY, iCentreLumiereColonneX, iCentrePinY, iCentrePinX, iCentreCelluleY, iCentreCelluleX,
        iPasColonne, iPasLigne, iHauteurCellule, iLargeurCellule, pPins[0], pPins[1], pPins[2], pPins[3], pPins[4],
        pPins[5], pPins[6], pPins[7], pReserve, pFond, pLumiereLigne, pLumiereColonne);
    // Its own arrays, with this control's state.
    copie->vValeurs = vValeurs;
    copie->vLignesInactives = vLignesInactives;
    copie->vColonnesInactives = vColonnesInactives;
    copie->iLigneEclairee = iLigneEclairee;
    copie->iColonneEclairee = iColonneEclairee;
    copie->iEtatEclaire = iEtatEclaire;
    copie->iTypePin = iTypePin;
    copie->setTransparency(getTransparency());
    return copie;
}
