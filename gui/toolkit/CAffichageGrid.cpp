/*
 * Shows a row of time segments over a measure grid and lets the mouse edit them. Each segment's
 * start, end, on/off flag and one or two levels are host parameters reached through the facade.
 * LitElements turns those parameters into pixel geometry: x spans the width W, and the level spans
 * the height H below a 5-pixel top band. Each drag writes new values back with
 * setParameterAutomated, between beginEdit and endEdit. Drawing uses an offscreen image that is
 * rebuilt only when bRafraichir is set, copied to the screen on each draw, with the play line
 * drawn over it; horizontal zoom maps graph x to screen x and back.
 */
#include "gui/toolkit/CAffichageGrid.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/COffscreenContext.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {
// The three colour sets, by role (see CAffichageGrid::eCouleur): grid lines
// (measure, beat, subdivision, horizontal), the middle line, element bodies
// (plain and highlighted), handles, level bars, the play line, the ground
// without a bitmap, the body's border and a spare.
constexpr CColor sJeuxCouleurs[CAffichageGrid::kNombreJeuxCouleurs][CAffichageGrid::kNombreCouleurs] = {
    {{150, 150, 160, 255}, {100, 100, 110, 255}, {60, 60, 70, 255}, {45, 45, 52, 255}, {255, 255, 255, 255},
     {60, 120, 200, 255}, {120, 180, 255, 255}, {240, 200, 40, 255}, {240, 140, 40, 255}, {80, 220, 120, 255},
     {200, 90, 220, 255}, {255, 0, 0, 255}, {20, 20, 24, 255}, {30, 60, 110, 255}, {128, 128, 128, 255}},
    {{90, 90, 90, 255}, {130, 130, 130, 255}, {170, 170, 170, 255}, {200, 200, 200, 255}, {255, 255, 255, 255},
     {210, 110, 40, 255}, {250, 170, 90, 255}, {30, 30, 30, 255}, {70, 70, 70, 255}, {20, 120, 60, 255},
     {120, 40, 140, 255}, {255, 0, 0, 255}, {235, 235, 230, 255}, {120, 60, 20, 255}, {128, 128, 128, 255}},
    {{0, 160, 0, 255}, {0, 110, 0, 255}, {0, 70, 0, 255}, {0, 50, 0, 255}, {255, 255, 255, 255},
     {0, 200, 120, 255}, {120, 255, 190, 255}, {255, 255, 0, 255}, {255, 200, 0, 255}, {0, 255, 255, 255},
     {255, 0, 255, 255}, {255, 0, 0, 255}, {0, 16, 0, 255}, {0, 90, 50, 255}, {128, 128, 128, 255}},
};

// Half-open test: the left and top edges count as inside, the right and bottom edges do not, so
// two touching rectangles never both claim a pixel.
bool Dans(const CRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
}  // namespace

// W and H come from the bitmap when there is one, otherwise from the control's rectangle. A
// negative capacity becomes 0, so no element can be added.
CAffichageGrid::CAffichageGrid(const CRect& taille, CControlListener* pEcouteur, long lTag, CInterfaceEffetVst* facade,
                               CBitmap* image, int capacite, int iCouleurs)
    : CControl(taille, pEcouteur, lTag, image), pFacade(facade),
      W(image != nullptr ? static_cast<int>(image->getWidth()) : static_cast<int>(taille.width())),
      H(image != nullptr ? static_cast<int>(image->getHeight()) : static_cast<int>(taille.height())), pImage(image),
      lGauche(taille.left), lHaut(taille.top), rectCopie(taille), iCapacite(capacite > 0 ? capacite : 0),
      iCouleursConstruction(iCouleurs) {
    vElements.resize(static_cast<size_t>(iCapacite));
    // The snap unit starts at an eighth of the width, and at least 1 because Aimante divides by
    // it; SetMesure replaces it later.
    iUniteAimant = W / 8 > 0 ? W / 8 : 1;
    // The offscreen image is at least 1 by 1 even when W or H is 0.
    pHorsEcran = new COffscreenContext(W > 0 ? W : 1, H > 0 ? H : 1);
    // A colour argument of 0 picks set 0, and any other value picks set 1; set 2 is reachable only
    // through setColorMasque.
    for (int i = 0; i < kNombreCouleurs; ++i) couleurs[i] = sJeuxCouleurs[iCouleurs == 0 ? 0 : 1][i];
}

CAffichageGrid::~CAffichageGrid() {
    // Releases the offscreen context that the constructor created.
    if (pHorsEcran != nullptr) pHorsEcran->forget();
}

// ---- Geometry ------------------------------------------------------------------

float CAffichageGrid::LitValeur(int iIndex) {
    // A null facade or a negative index reads as 0, so an element with no second level, or an
    // unset index, reads as empty.
    if (pFacade == nullptr || iIndex < 0) return 0.f;
    const float v = pFacade->getParameter(iIndex);
    // The result is limited to 0..1. NaN fails v > 0, so it also gives 0.
    if (!(v > 0.f)) return 0.f;  // NaN too
    return v < 1.f ? v : 1.f;
}

int CAffichageGrid::XDeValeur(float v) const {
    // Rounds half up and passes the result to IndexBorne with bounds 0 and W. For example, W = 200
    // and v = 0.5 gives 100.5, which truncates to 100.
    return static_cast<int>(CBandeImages::IndexBorne(static_cast<double>(W) * v + 0.5, 0, W));
}

int CAffichageGrid::YDeNiveau(float v) const {
    // The top 5 pixels are kept free: v = 1 maps to y = 5 and v = 0 maps to y = H. For example, H
    // = 105 gives h = 100, and v = 0.25 gives 75.5, then 75, then 80.
    const double h = H - 5 > 0 ? H - 5 : 0;
    return static_cast<int>(CBandeImages::IndexBorne(h * (1.0 - v) + 0.5, 0, static_cast<long>(h))) + 5;
}

// Each handle is kTaillePoignee wide, centred on its edge, and spans the full height. The body
// lies between the two handles, and each level bar spans the body's width and 2 × kTaillePoignee
// around its level's y.
void CAffichageGrid::CalculeRects(stElement& e) const {
    const int d = kTaillePoignee / 2;
    e.rectDebut = CRect(e.xDebut - d, 0, e.xDebut + d, H);
    e.rectFin = CRect(e.xFin - d, 0, e.xFin + d, H);
    e.rectCorps = CRect(e.xDebut + d, 0, e.xFin - d, H);
    e.rectNiveau = CRect(e.xDebut + d, e.yNiveau - kTaillePoignee, e.xFin - d, e.yNiveau + kTaillePoignee);
    e.rectNiveau2 = CRect(e.xDebut + d, e.yNiveau2 - kTaillePoignee, e.xFin - d, e.yNiveau2 + kTaillePoignee);
}

// Only active elements are re-read; an inactive element keeps its last geometry until it is turned
// on again. Clearing bPremierDessin stops draw from re-reading.
void CAffichageGrid::LitElements() {
    for (int i = 0; i < iNbElements; ++i) {
        stElement& e = vElements[static_cast<size_t>(i)];
        e.bActif = LitValeur(e.iIndexActif) > 0.5f;
        if (!e.bActif) continue;
        e.xDebut = XDeValeur(LitValeur(e.iIndexDebut));
        e.xFin = XDeValeur(LitValeur(e.iIndexFin));
        e.yNiveau = YDeNiveau(LitValeur(e.iIndexNiveau));
        if (e.iIndexNiveau2 >= 0) e.yNiveau2 = YDeNiveau(LitValeur(e.iIndexNiveau2));
        CalculeRects(e);
    }
    bPremierDessin = false;
}

// Converts graph x to screen x. For example, W = 200, zoom 2 and position 0.5 give an offset of
// −100, so graph x 150 maps to screen x 200.
int CAffichageGrid::TraiteZoomInH(int x) const {
    return static_cast<int>(CBandeImages::IndexBorne(x * dZoom + dDecalageZoom + 0.5, 0, W));
}

// The inverse of TraiteZoomInH, used for mouse input. With the same numbers, screen x 100 maps to
// graph x (100 + 100) / 2 = 100.
int CAffichageGrid::TraiteZoomOutH(int x) const {
    return static_cast<int>(CBandeImages::IndexBorne((x - dDecalageZoom) / dZoom + 0.5, 0, W));
}

// Rounds to the nearest multiple of the unit. For example, with u = 25, x = 37 gives 25 and x = 38
// gives 50.
int CAffichageGrid::Aimante(int x) const {
    if (iAimante == 0) return x;
    const int u = iUniteAimant;
    return ((x + u / 2) / u) * u;
}

// ---- Operations -------------------------------------------------------------------

void CAffichageGrid::AddElement(int iIndexDebut, int iIndexFin, int iIndexActif, int iIndexNiveau, int iIndexNiveau2) {
    // Elements past capacity are silently dropped.
    if (iNbElements >= iCapacite) return;
    stElement& e = vElements[static_cast<size_t>(iNbElements)];
    // Resets the slot so that no state from an earlier use remains.
    e = stElement();
    e.iIndexDebut = iIndexDebut;
    e.iIndexFin = iIndexFin;
    e.iIndexActif = iIndexActif;
    e.iIndexNiveau = iIndexNiveau;
    e.iIndexNiveau2 = iIndexNiveau2;
    // Provisional, about the middle, until the next update reads the values.
    e.xDebut = W / 2 - kTaillePoignee;
    e.xFin = W / 2 + kTaillePoignee;
    e.yNiveau = e.yNiveau2 = YDeNiveau(0.5f);
    CalculeRects(e);
    // Follows the most recently added element only.
    bNiveau2 = iIndexNiveau2 != -1;
    ++iNbElements;
}

// Every element whose active-flag index matches is changed, and only locally: no parameter is
// sent.
void CAffichageGrid::ActifElement(int iIndex, int iActif) {
    for (int i = 0; i < iNbElements; ++i)
        if (vElements[static_cast<size_t>(i)].iIndexActif == iIndex) vElements[static_cast<size_t>(i)].bActif = iActif != 0;
    bRafraichir = true;
    setDirty(true);
}

void CAffichageGrid::SetMesure(int iMes, int iSub, int iTps, int iAim) {
    iMesures = iMes;
    iSubdivisions = iSub;
    iTempsParMesure = iTps;
    iAimante = iAim;
    // Counts below 1 count as 1 where they divide.
    const long m = iMes > 1 ? iMes : 1, s = iSub > 1 ? iSub : 1, t = iTps > 1 ? iTps : 1;
    // A 64-bit product keeps large counts from overflowing. For example, W = 400 with 4 measures,
    // 4 beats and 2 subdivisions gives 400 / 32 = 12; a result of 0 becomes 1.
    const long long produit = static_cast<long long>(m) * s * t;
    const long long u = W / produit;
    iUniteAimant = u > 0 ? static_cast<int>(u) : 1;
    bRafraichir = true;
    setDirty(true);
}

// Mode 0 or 2 draws the level bars, and any nonzero mode draws the play line in draw.
void CAffichageGrid::setOnlyRefresh(int iMode, int) {
    iModeRafraichi = iMode;
    // The level bars are part of the image: it is drawn anew.
    bRafraichir = true;
    setDirty(true);
}

void CAffichageGrid::setZoom(float fZoom, float fPosition) {
    if (!std::isfinite(fZoom) || !std::isfinite(fPosition)) return;
    // A zoom below 1 becomes 1, so the view never shows less than the full width. Non-finite input
    // is ignored above.
    dZoom = fZoom > 1.f ? fZoom : 1.0;
    // Position 0 puts graph x 0 at the left edge; position 1 shifts by −(zoom − 1) × W, so graph x
    // W lands at the right edge.
    dDecalageZoom = -static_cast<double>(fPosition) * (dZoom * W - W);
    bRafraichir = true;
    setDirty(true);
}

void CAffichageGrid::setColorMasque(int iJeu) {
    // An unknown colour set leaves the colours unchanged.
    if (iJeu < 0 || iJeu >= kNombreJeuxCouleurs) return;
    for (int i = 0; i < kNombreCouleurs; ++i) couleurs[i] = sJeuxCouleurs[iJeu][i];
    bRafraichir = true;
    setDirty(true);
}

void CAffichageGrid::MajPositionCourante(float fPosition) {
    if (!std::isfinite(fPosition)) return;
    const int x = static_cast<int>(CBandeImages::IndexBorne(static_cast<double>(W) * fPosition + 0.5, 0, W));
    // A move smaller than one pixel returns before any redraw.
    if (x == iXPositionPrec) return;
    iXPositionPrec = iXPosition = x;
    int surligne = -1;
    for (int i = 0; i < iNbElements; ++i) {
        const stElement& e = vElements[static_cast<size_t>(i)];
        // The last active element whose span, from its start handle's left to its end handle's
        // right, strictly contains x is highlighted.
        if (e.bActif && e.rectDebut.left < x && e.rectFin.right > x) surligne = i;
    }
    // The offscreen image is rebuilt only when the highlight changes. Otherwise only the copy and
    // the play line are redrawn.
    if (surligne != iSurligne) {
        iSurligne = surligne;
        bRafraichir = true;
    }
    setDirty(true);
    invalid();
}

int CAffichageGrid::GetIndexVST(int x, int y) {
    // Returns the tag when the point lies in the construction rectangle, according to DansZone,
    // and −1 otherwise.
    return CConventionsSouris::DansZone(rectCopie, x, y) ? static_cast<int>(getTag()) : -1;
}

void CAffichageGrid::MiseAJourComposant(int, float) {
    // While a press is creating an element, parameter echoes are not read back, so the element
    // being dragged keeps its local geometry.
    if (bCreation) return;
    LitElements();
    bRafraichir = true;
    setDirty(true);
    invalid();
}

// ---- Mouse --------------------------------------------------------------------------

int CAffichageGrid::Cherche(int x, int y, ePartie& partie) const {
    // A start handle first, then an end handle, then a level bar, then a body.
    const ePartie ordre[4] = {kPartieDebut, kPartieFin, kPartieNiveau, kPartieCorps};
    // Priority order is start handle, then end handle, then level, then body. Within one part, the
    // lowest index wins, and an element's second level is tried only where its first level misses.
    for (ePartie p : ordre) {
        for (int i = 0; i < iNbElements; ++i) {
            const stElement& e = vElements[static_cast<size_t>(i)];
            if (!e.bActif) continue;
            bool touche = false;
            ePartie trouvee = p;
            switch (p) {
                case kPartieDebut: touche = Dans(e.rectDebut, x, y); break;
                case kPartieFin: touche = Dans(e.rectFin, x, y); break;
                case kPartieNiveau:
                    touche = Dans(e.rectNiveau, x, y);
                    if (!touche && e.iIndexNiveau2 >= 0 && Dans(e.rectNiveau2, x, y)) {
                        touche = true;
                        trouvee = kPartieNiveau2;
                    }
                    break;
                default: touche = Dans(e.rectCorps, x, y); break;
            }
            if (touche) {
                partie = trouvee;
                return i;
            }
        }
    }
    partie = kPartieAucune;
    return -1;
}

void CAffichageGrid::Envoie(int iIndex, float v) {
    // A negative index sends nothing, so an element's missing second level is never written.
    if (pFacade != nullptr && iIndex >= 0) pFacade->setParameterAutomated(iIndex, v);
}

void CAffichageGrid::EnvoieBords(const stElement& e) {
    // The inverse of XDeValeur; a width of 0 divides by 1 instead.
    const float w = W > 0 ? static_cast<float>(W) : 1.f;
    Envoie(e.iIndexDebut, static_cast<float>(e.xDebut) / w);
    Envoie(e.iIndexFin, static_cast<float>(e.xFin) / w);
}

void CAffichageGrid::traiteMouse(int x, int y) {
    // With nothing grabbed, movement only picks the cursor for the part under the pointer.
    if (iSaisi < 0 || iSaisi >= iNbElements) {
        ePartie p;
        Cherche(x, y, p);
        iCurseur = p == kPartieAucune ? kCurseurAucun
                   : (p == kPartieDebut || p == kPartieFin) ? kCurseurPoignee
                   : p == kPartieCorps                      ? kCurseurCorps
                                                            : kCurseurNiveau;
        return;
    }
    stElement& e = vElements[static_cast<size_t>(iSaisi)];
    const int largeurMin = 2 * kTaillePoignee;
    const int u = iUniteAimant;
    switch (partieSaisie) {
        case kPartieDebut: {
            int nx = Aimante(x);
            // The start stays at least two handles' width left of the end. With snapping it rounds
            // down to a unit multiple, so it stays on the grid.
            if (nx > e.xFin - largeurMin) nx = iAimante != 0 ? ((e.xFin - largeurMin) / u) * u : e.xFin - largeurMin;
            if (nx < 0) nx = 0;
            e.xDebut = nx;
            EnvoieBords(e);
            break;
        }
        case kPartieFin: {
            int nx = Aimante(x);
            // The end is bounded by W and snapped down. The minimum-width check after it wins when
            // the two conflict.
            if (nx > W) nx = iAimante != 0 ? (W / u) * u : W;
            if (nx < e.xDebut + largeurMin)
                nx = iAimante != 0 ? ((e.xDebut + largeurMin + u - 1) / u) * u : e.xDebut + largeurMin;
            e.xFin = nx;
            EnvoieBords(e);
            break;
        }
        case kPartieNiveau:
        case kPartieNiveau2: {
            // The pointer's height maps to a level of 1 − y / h, where h is H less one handle size
            // and at least 1, and the level is limited to 0..1.
            const int h = H - kTaillePoignee > 1 ? H - kTaillePoignee : 1;
            float v = 1.f - static_cast<float>(y) / static_cast<float>(h);
            v = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
            if (partieSaisie == kPartieNiveau) {
                e.yNiveau = YDeNiveau(v);
                Envoie(e.iIndexNiveau, v);
            } else {
                e.yNiveau2 = YDeNiveau(v);
                Envoie(e.iIndexNiveau2, v);
            }
            break;
        }
        case kPartieCorps: {
            const int largeur = e.xFin - e.xDebut;
            // The body keeps its width and the pointer's offset from the start taken at the press,
            // and stays within 0..W. It is not snapped.
            int nx = x - iDecalageSaisie;
            if (nx > W - largeur) nx = W - largeur;
            if (nx < 0) nx = 0;
            e.xDebut = nx;
            e.xFin = nx + largeur;
            EnvoieBords(e);
            break;
        }
        default:
            return;
    }
    CalculeRects(e);
    bRafraichir = true;
    setDirty(true);
    invalid();
}

long CAffichageGrid::onMouseDown(CPoint& point, const long& lBoutons) {
    // x is converted from screen to graph coordinates through the zoom; y is not zoomed.
    const int x = TraiteZoomOutH(static_cast<int>(point.x - lGauche));
    const int y = static_cast<int>(point.y - lHaut);
    if (pFacade != nullptr) pFacade->IndiqueBoutons(static_cast<int>(lBoutons), static_cast<int>(tag));
    iSaisi = -1;
    partieSaisie = kPartieAucune;
    // A press reporting no buttons skips the search and goes straight to creating an element.
    if (lBoutons != 0) {
        ePartie p;
        const int i = Cherche(x, y, p);
        // A press with any bit of mask 24 set on an element turns it off and returns before
        // beginEdit, so no gesture opens.
        if (i >= 0 && (lBoutons & 24) != 0) {
            stElement& e = vElements[static_cast<size_t>(i)];
            Envoie(e.iIndexActif, 0.f);
            e.bActif = false;
            bRafraichir = true;
            setDirty(true);
            invalid();
            return kSourisTraite;
        }
        if (i >= 0) {
            iSaisi = i;
            partieSaisie = p;
            // Stored for the body drag in traiteMouse.
            iDecalageSaisie = x - vElements[static_cast<size_t>(i)].xDebut;
        }
    }
    if (iSaisi < 0) {
        // Nothing grabbed: the first free element starts here, its end
        // handle in hand so that the drag sets its length.
        for (int i = 0; i < iNbElements; ++i) {
            stElement& e = vElements[static_cast<size_t>(i)];
            if (e.bActif) continue;
            // Raises the active flag with setParameter, not the automated call used for the edges
            // and levels.
            if (pFacade != nullptr && e.iIndexActif >= 0) pFacade->setParameter(e.iIndexActif, 1.f);
            const int largeurMin = 2 * kTaillePoignee;
            int xd = Aimante(x);
            const int xMax = W - largeurMin > 0 ? W - largeurMin : 0;
            // The start is held far enough left that a minimum-width element still fits within W.
            // When every element is already active, nothing is created.
            if (xd > xMax) xd = iAimante != 0 ? (xMax / iUniteAimant) * iUniteAimant : xMax;
            e.bActif = true;
            e.xDebut = xd;
            e.xFin = xd + largeurMin;
            e.yNiveau = e.yNiveau2 = YDeNiveau(0.5f);
            CalculeRects(e);
            EnvoieBords(e);
            Envoie(e.iIndexNiveau, 0.5f);
            Envoie(e.iIndexNiveau2, 0.5f);
            iSaisi = i;
            partieSaisie = kPartieFin;
            bCreation = true;
            break;
        }
    }
    bRafraichir = true;
    setDirty(true);
    invalid();
    // beginEdit is always paired with bGesteOuvert, so onMouseUp closes only gestures that were
    // opened. The traiteMouse call applies the first drag step at the press point itself.
    beginEdit();
    bGesteOuvert = true;
    traiteMouse(x, y);
    return kSourisTraite;
}

long CAffichageGrid::onMouseMoved(CPoint& point, const long&) {
    // Uses the same coordinate transform as the press. With no grab, this only updates the hover
    // cursor.
    traiteMouse(TraiteZoomOutH(static_cast<int>(point.x - lGauche)), static_cast<int>(point.y - lHaut));
    return kSourisTraite;
}

long CAffichageGrid::onMouseUp(CPoint&, const long&) {
    if (pFacade != nullptr) pFacade->IndiqueBoutons(0, static_cast<int>(tag));
    iSaisi = -1;
    partieSaisie = kPartieAucune;
    bCreation = false;
    // Invalidates only when an edit left the control dirty.
    Redessine();
    // Only a press that opened a gesture closes one: hosts see balanced pairs.
    if (bGesteOuvert) {
        bGesteOuvert = false;
        endEdit();
    }
    return kSourisTraite;
}

void CAffichageGrid::Redessine() {
    if (isDirty()) invalid();
}

// ---- Drawing --------------------------------------------------------------------------

void CAffichageGrid::DessineImage() {
    COffscreenContext* o = pHorsEcran;
    // Resets the offset and clip to the whole offscreen image before drawing on it.
    o->setOffset(CPoint(0, 0));
    o->setClipRect(CRect(0, 0, o->getWidth(), o->getHeight()));
    o->setFillColor(couleurs[kCouleurFond]);
    o->fillRect(CRect(0, 0, W, H));
    // The ground colour is filled first, so any transparent part of the bitmap shows it.
    if (pImage != nullptr) pImage->draw(o, CRect(0, 0, W, H));
    // Vertical lines: measures, then beats and subdivisions between them.
    // A class of lines closer than a pixel at this zoom is not drawn.
    const long m = iMesures > 1 ? iMesures : 1, t = iTempsParMesure > 1 ? iTempsParMesure : 1;
    const long s = iSubdivisions > 1 ? iSubdivisions : 1;
    const double largeurVue = dZoom * W;
    // Draws nb + 1 lines (i = 0..nb), skipping each saut-th line because the coarser class already
    // drew it. For example, 4 measures of 4 beats gives 16 beat slots and 12 beat lines.
    auto Lignes = [&](long nb, long saut, int couleur) {
        if (nb <= 0 || largeurVue / static_cast<double>(nb) < 1.0) return;
        o->setFrameColor(couleurs[couleur]);
        for (long i = 0; i <= nb; ++i) {
            if (saut > 1 && i % saut == 0) continue;
            const double xg = static_cast<double>(W) * static_cast<double>(i) / static_cast<double>(nb);
            const int xe = TraiteZoomInH(static_cast<int>(CBandeImages::IndexBorne(xg, 0, W)));
            o->moveTo(CPoint(xe, 0));
            o->lineTo(CPoint(xe, H - 1));
        }
    };
    Lignes(m, 1, kCouleurMesure);
    Lignes(m * t, t, kCouleurTemps);
    // With fewer than 2 subdivisions, this pass would only repeat the beat lines, so it is
    // skipped.
    if (iSubdivisions >= 2) Lignes(m * t * s, s, kCouleurSubdivision);
    // Twelve horizontal lines above and twelve below the middle row.
    const int yMilieu = H / 2 + 1;
    const double pas = (H - 5) / 24.0;
    o->setFrameColor(couleurs[kCouleurHorizontale]);
    for (int k = 1; k <= 12; ++k) {
        for (int signe : {-1, 1}) {
            const int y = yMilieu + signe * static_cast<int>(CBandeImages::IndexBorne(k * pas, 0, H));
            o->moveTo(CPoint(0, y));
            o->lineTo(CPoint(W - 1, y));
        }
    }
    // Drawn after the other horizontal lines, so the middle line lies on top.
    o->setFrameColor(couleurs[kCouleurMilieu]);
    o->moveTo(CPoint(0, yMilieu));
    o->lineTo(CPoint(W - 1, yMilieu));
    // The active elements.
    auto Ecran = [&](const CRect& r) { return CRect(TraiteZoomInH(r.left), r.top, TraiteZoomInH(r.right), r.bottom); };
    for (int i = 0; i < iNbElements; ++i) {
        const stElement& e = vElements[static_cast<size_t>(i)];
        if (!e.bActif) continue;
        o->setFillColor(couleurs[i == iSurligne ? kCouleurCorpsSurligne : kCouleurCorps]);
        o->fillRect(Ecran(e.rectCorps));
        o->setFillColor(couleurs[kCouleurPoigneeDebut]);
        o->fillRect(Ecran(e.rectDebut));
        o->setFillColor(couleurs[kCouleurPoigneeFin]);
        o->fillRect(Ecran(e.rectFin));
        // The handles are drawn after the body and overlap its ends. The level bars are drawn
        // last, and only in modes 0 and 2.
        if (iModeRafraichi == 0 || iModeRafraichi == 2) {
            o->setFillColor(couleurs[kCouleurNiveau]);
            o->fillRect(Ecran(e.rectNiveau));
            if (e.iIndexNiveau2 >= 0) {
                o->setFillColor(couleurs[kCouleurNiveau2]);
                o->fillRect(Ecran(e.rectNiveau2));
            }
        }
    }
}

void CAffichageGrid::draw(CDrawContext* pContexte) {
    // The first draw reads the parameters unless a creating press is under way.
    if (bPremierDessin && !bCreation) LitElements();
    if (bRafraichir) {
        DessineImage();
        bRafraichir = false;
    }
    // The offscreen image is copied on every draw. The play line is not part of it, so moving the
    // line never needs a rebuild.
    pHorsEcran->copyFrom(pContexte, size, CPoint(0, 0));
    // The play line is drawn only in a nonzero mode and only once iXPosition is not negative.
    if (iModeRafraichi != 0 && iXPosition >= 0) {
        const long x = size.left + TraiteZoomInH(iXPosition);
        pContexte->setFrameColor(couleurs[kCouleurPosition]);
        pContexte->moveTo(CPoint(x, size.top));
        pContexte->lineTo(CPoint(x, size.top + H - 1));
    }
    setDirty(false);
}

bool CAffichageGrid::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CAffichageGrid") == 0) || CControl::isTypeOf(nom);
}

CView* CAffichageGrid::newCopy() const {
    // The copy has its own elements and offscreen image.
    CAffichageGrid* c = new CAffichageGrid(size, listener, tag, pFacade, pImage, iCapacite, iCouleursConstruction);
    c->vElements = vElements;
    c->iNbElements = iNbElements;
    c->bNiveau2 = bNiveau2;
    c->iMesures = iMesures;
    c->iTempsParMesure = iTempsParMesure;
    c->iSubdivisions = iSubdivisions;
    c->iAimante = iAimante;
    c->iUniteAimant = iUniteAimant;
    c->iModeRafraichi = iModeRafraichi;
    c->dZoom = dZoom;
    c->dDecalageZoom = dDecalageZoom;
    for (int i = 0; i < kNombreCouleurs; ++i) c->couleurs[i] = couleurs[i];
    return c;
}
