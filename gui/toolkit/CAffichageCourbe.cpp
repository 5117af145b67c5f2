#include "gui/toolkit/CAffichageCourbe.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/COffscreenContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {

constexpr CColor kCouleurs[8] = {kCouleur1, kCouleur2, kCouleur3, kCouleur4,
                                 kCouleur5, kCouleur6, kCouleur7, kCouleur8};
constexpr CColor kCouleursGrisees[8] = {kCouleur1grisee, kCouleur2grisee, kCouleur3grisee, kCouleur4grisee,
                                        kCouleur5grisee, kCouleur6grisee, kCouleur7grisee, kCouleur8grisee};

// Trigger values: above 0.4 a bar is drawn; strictly between 0.4 and 0.6 a
// half trigger.
constexpr float kSeuilTrigg = 0.4f;
constexpr float kSeuilDemiTrigg = 0.6f;
constexpr float kTriggPlein = 1.0f;
constexpr float kDemiTrigg = 0.5f;
// The partner's value where a press sets a trigger.
constexpr float kValeurPartenaire = 0.5f;
// Option quantises the values to multiples of 1/96.
constexpr float kQuantification = 96.0f;

// Grid: a darker line every 4 steps, a second line every 16, a third every 32.
// The unzoomed plot's place in the display: 3 rows below its top, 6 columns
// short of its right edge.
constexpr int kHautTrace1 = 3;
constexpr int kDroiteTrace1 = 6;
// Rows of image 0 below its plot, its lower border the first of them.
constexpr int kBasTrace1 = 7;
constexpr int kPasNoirMoyen = 4;
constexpr int kPasDouble = 16;
constexpr int kPasTriple = 32;

// A pixel coordinate from a float: not a number gives the lower bound, and
// far values stay far without an undefined conversion.
long Pixel(double v) { return CBandeImages::IndexBorne(v, -1000000, 1000000); }
// A stored value as drawn or edited: not a number counts as 0.
double Fini(float v) { return std::isfinite(v) ? static_cast<double>(v) : 0.0; }

bool EstDemiTrigg(float t) { return t > kSeuilTrigg && t < kSeuilDemiTrigg; }

}  // namespace

CAffichageCourbe::CAffichageCourbe(const CRect& taille, CControlListener* listener, long tag,
                                   CInterfaceEffetVst* facade, int capacite, int nbCourbes, int nbTrigg,
                                   int margeGauche1, int margeGauche2, int margeGauche4, int legendeX, int legendeY,
                                   int espaceLegende, int longueurLegende, CBitmap* image)
    : CControl(taille, listener, tag, image),
      pFacade(facade),
      iLeft(static_cast<int>(taille.left)),
      iTop(static_cast<int>(taille.top)),
      lLargeurFond(image ? image->getWidth() : 0),
      lHauteurFond(image ? image->getHeight() : 0),
      iMargeGauche1(margeGauche1),
      iMargeGauche2(margeGauche2),
      iMargeGauche4(margeGauche4),
      iLegendeX(legendeX),
      iLegendeY(legendeY),
      iEspaceLegende(espaceLegende),
      iLongueurLegende(longueurLegende),
      iCapacite(std::max(0, capacite)),
      iNbCourbes(std::max(0, nbCourbes)),
      iNbTrigg(std::max(0, nbTrigg)) {
    pImages[0] = image;
    const size_t cap = static_cast<size_t>(iCapacite), nc = static_cast<size_t>(iNbCourbes);
    vCourbes.assign(nc, std::vector<float>(cap, 0.0f));
    vTriggs.assign(static_cast<size_t>(iNbTrigg), std::vector<float>(cap, 0.0f));
    vCouleurs.resize(nc);
    vCouleursGrisees.resize(nc);
    for (size_t k = 0; k < nc; ++k) {
        vCouleurs[k] = kCouleurs[std::min<size_t>(k, 7)];
        vCouleursGrisees[k] = kCouleursGrisees[std::min<size_t>(k, 7)];
    }
    vAffiche.assign(nc, 0);
    if (nc > 0) vAffiche[0] = 1;
    vFacteurLongueur.assign(nc, 1.0f);
}

CAffichageCourbe::~CAffichageCourbe() {}

// ---- Rows in and out ----------------------------------------------------------

void CAffichageCourbe::MiseAJourCourbe(int iCourbe, const float* pValeurs, int iNombre) {
    if (iCourbe < 0 || iCourbe >= iNbCourbes) return;
    iNbPas = std::min(std::max(0, iNombre), iCapacite);
    if (pValeurs) std::copy(pValeurs, pValeurs + iNbPas, vCourbes[static_cast<size_t>(iCourbe)].begin());
    setDirty(true);
}

void CAffichageCourbe::MiseAJourTrigg(int iLigne, const float* pValeurs, int iNombre) {
    if (iLigne < 0 || iLigne >= iNbTrigg) return;
    iNbPas = std::min(std::max(0, iNombre), iCapacite);
    if (pValeurs) std::copy(pValeurs, pValeurs + iNbPas, vTriggs[static_cast<size_t>(iLigne)].begin());
    setDirty(true);
}

void CAffichageCourbe::ExtractionCourbe(int iCourbe, float* pSortie, int iNombre) {
    if (iCourbe < 0 || iCourbe >= iNbCourbes) return;
    iNbPas = std::min(std::max(0, iNombre), iCapacite);
    const auto& v = vCourbes[static_cast<size_t>(iCourbe)];
    if (pSortie) std::copy(v.begin(), v.begin() + iNbPas, pSortie);
}

void CAffichageCourbe::ExtractionTrigg(int iLigne, float* pSortie, int iNombre) {
    if (iLigne < 0 || iLigne >= iNbTrigg) return;
    iNbPas = std::min(std::max(0, iNombre), iCapacite);
    const auto& v = vTriggs[static_cast<size_t>(iLigne)];
    if (pSortie) std::copy(v.begin(), v.begin() + iNbPas, pSortie);
}

void CAffichageCourbe::MiseAJourTimeSlotCourant(int iPas) {
    iPasCourant = iPas;
    setDirty(true);
}

void CAffichageCourbe::SetTemps(int iCourbe, float fFacteur) {
    if (iCourbe < 0 || iCourbe >= iNbCourbes) return;
    vFacteurLongueur[static_cast<size_t>(iCourbe)] = fFacteur;
    setDirty(true);
}

int CAffichageCourbe::MappeIndex(int i) const {
    if (iSelectionVelociteInactive) return i;
    // Layer i's pair: its first curve, or its second in velocity mode.
    const long long m = 2LL * i + (iModeVelocite ? 1 : 0);
    return static_cast<int>(std::max<long long>(-1, std::min<long long>(m, iNbCourbes)));
}

void CAffichageCourbe::SelectCourbe(int iCourbe, int iAffiche) {
    const int k = MappeIndex(iCourbe);
    if (k >= 0 && k < iNbCourbes) vAffiche[static_cast<size_t>(k)] = iAffiche;
    setDirty(true);
    invalid();
}

void CAffichageCourbe::SelectEdit(int iCourbe) {
    int k = MappeIndex(iCourbe);
    if (k >= iNbCourbes) k = iNbCourbes - 1;
    iEditIndex = k < 0 ? -1 : k;
}

void CAffichageCourbe::SelectVelocite(int iActif) {
    if (iSelectionVelociteInactive || iActif == iModeVelocite) return;
    for (int j = 0; 2 * j + 1 < iNbCourbes; ++j) {
        int& pair = vAffiche[static_cast<size_t>(2 * j)];
        int& impair = vAffiche[static_cast<size_t>(2 * j + 1)];
        if (iActif) {
            pair = impair;
            impair = 0;
        } else {
            impair = pair;
            pair = 0;
        }
    }
    // The edited curve moves to the other curve of its layer (none stays none).
    if (iEditIndex >= 0)
        iEditIndex = std::min(std::max(0, iEditIndex + (iActif ? 1 : -1)), std::max(0, iNbCourbes - 1));
    iModeVelocite = iActif;
}

void CAffichageCourbe::SelectZoomOctave(int iSelecteur, float fPosition) {
    // The position scrolls a tall image: outside 0..1 (or not a number) it
    // would show rows past the image.
    const float fPos = std::isfinite(fPosition) ? std::min(1.0f, std::max(0.0f, fPosition)) : 0.0f;
    if (iSelecteur == 2) {
        iModeZoom = 2;
        fPositionZoom = fPos;
    } else if (iSelecteur == 1) {
        iModeZoom = 4;
        fPositionZoom = fPos;
    } else {
        iModeZoom = 1;
        fPositionZoom = 0.0f;
    }
    setDirty(true);
    invalid();
}

void CAffichageCourbe::setImageBouton(int iQuelle, CBitmap* image) {
    if (iQuelle < 0 || iQuelle > 2 || image == nullptr) return;
    pImages[iQuelle] = image;
    if (iQuelle == 0) {
        lLargeurFond = image->getWidth();
        lHauteurFond = image->getHeight();
    }
}

// ---- Geometry -------------------------------------------------------------------

CAffichageCourbe::stGeometrie CAffichageCourbe::Geometrie() const {
    stGeometrie g;
    const CBitmap* grande = nullptr;
    switch (iModeZoom) {
        case 2:
            grande = pImages[1];
            g.iOrigineX = iLeft + iMargeGauche2;
            g.iOrigineY = iTop + 9;
            g.iMargeValeur = 4;
            g.iLargeurTrace = static_cast<int>(lLargeurFond) - iMargeGauche2 - 7;
            g.iHauteurTrace = grande ? static_cast<int>(grande->getHeight()) - 21 : 0;
            break;
        case 4:
            grande = pImages[2];
            g.iOrigineX = iLeft + iMargeGauche4;
            g.iOrigineY = iTop + 9;
            g.iMargeValeur = 8;
            g.iLargeurTrace = static_cast<int>(lLargeurFond) - iMargeGauche4 - 7;
            g.iHauteurTrace = grande ? static_cast<int>(grande->getHeight()) - 25 : 0;
            break;
        default:
            g.iOrigineX = iLeft + iMargeGauche1;
            g.iOrigineY = iTop + kHautTrace1;
            g.iMargeValeur = 2;
            g.iLargeurTrace = static_cast<int>(lLargeurFond) - iMargeGauche1 - kDroiteTrace1;
            g.iHauteurTrace = static_cast<int>(lHauteurFond) - 10;
            break;
    }
    if (grande) g.fScroll = static_cast<float>(grande->getHeight() - lHauteurFond) * (1.0f - fPositionZoom);
    g.fLargeurPas = iNbPas > 0 ? static_cast<float>(g.iLargeurTrace) / static_cast<float>(iNbPas) : 0.0f;
    // A zoom mode without its image counts as no steps; the step width and
    // the value divide by the plot's sizes.
    const bool bImage = iModeZoom == 1 || grande != nullptr;
    g.bEditable = bImage && iNbPas > 0 && g.iHauteurTrace > 0 && g.fLargeurPas > 0.0f;
    return g;
}

void CAffichageCourbe::AppliqueGeometrie(const stGeometrie& g) {
    iOrigineX = g.iOrigineX;
    iOrigineY = g.iOrigineY;
    iMargeValeur = g.iMargeValeur;
    iLargeurTrace = g.iLargeurTrace;
    iHauteurTrace = g.iHauteurTrace;
    fScroll = g.fScroll;
    if (g.fLargeurPas > 0.0f) fLargeurPas = g.fLargeurPas;
}

int CAffichageCourbe::LigneValeur(float v) const {
    return iOrigineY + iMargeValeur +
           static_cast<int>(Pixel(iHauteurTrace * (1.0 - Fini(v)) - fScroll + 0.5));
}

// ---- Drawing ------------------------------------------------------------------

void CAffichageCourbe::Ligne(CDrawContext* pContexte, long x0, long y0, long x1, long y1, const CColor& c) {
    pContexte->setFrameColor(c);
    pContexte->moveTo(CPoint(x0, y0));
    pContexte->lineTo(CPoint(x1, y1));
}

CRect CAffichageCourbe::RectangleAffichage() const {
    return CRect(iLeft, iTop, iLeft + lLargeurFond, iTop + lHauteurFond);
}

CRect CAffichageCourbe::RectangleTrace() const {
    // The unzoomed plot (its grid lines and guide lines, both ends included)
    // down to the last row a bar may use; the two rows below hold the
    // playing-step marker.
    const long x0 = iLeft + iMargeGauche1, y0 = iTop + kHautTrace1;
    return CRect(x0, y0, iLeft + lLargeurFond - kDroiteTrace1 + 1, iTop + lHauteurFond - 2);
}

CRect CAffichageCourbe::RectangleFenetreZoom() const {
    return CRect(iLeft + iMargeGauche1, iTop + kHautTrace1, iLeft + lLargeurFond - kDroiteTrace1,
                 iTop + lHauteurFond - kBasTrace1);
}

void CAffichageCourbe::Coupe(CDrawContext* pContexte, const CRect& rClip, const CRect& r) {
    CRect c = r;
    c.offset(pContexte->getOffset().x, pContexte->getOffset().y);
    c.Intersection(rClip);
    pContexte->setClipRect(c);
}

void CAffichageCourbe::DessineFond(CDrawContext* pContexte, const CRect& rClip) {
    // The unzoomed image first in every mode: the frame, the gutter (keyed,
    // so the legend and switches behind show) and the marker's rows stay.
    if (pImages[0]) pImages[0]->draw(pContexte, RectangleAffichage());
    if (iModeZoom == 1) return;
    // A tall image scrolled: drawn whole offscreen, then the visible part
    // copied, inside the plot only.
    CBitmap* grande = pImages[iModeZoom == 2 ? 1 : 2];
    COffscreenContext hors(grande->getWidth(), grande->getHeight());
    grande->draw(&hors, CRect(0, 0, grande->getWidth(), grande->getHeight()));
    // Its plot's inside only (its own border and margins stay out of the
    // window: the unzoomed image's border frames every mode).
    const long lScroll = Pixel(fScroll + 0.5);
    CRect rPlotGrand(iOrigineX, iOrigineY - lScroll, iOrigineX + iLargeurTrace, iOrigineY + iHauteurTrace - lScroll);
    rPlotGrand.Intersection(RectangleFenetreZoom());
    Coupe(pContexte, rClip, rPlotGrand);
    hors.copyFrom(pContexte, RectangleAffichage(), CPoint(0, lScroll));
    Coupe(pContexte, rClip, RectangleAffichage());
}

void CAffichageCourbe::draw(CDrawContext* pContexte) {
    const stGeometrie g = Geometrie();
    const bool bImage = iModeZoom == 1 || pImages[iModeZoom == 2 ? 1 : 2] != nullptr;
    // No steps (or no image for the zoom mode): nothing drawn, still dirty.
    if (iNbPas <= 0 || !bImage || pContexte == nullptr) return;
    AppliqueGeometrie(g);
    const double sw = g.fLargeurPas;
    // Everything within the display, and what belongs to the plot (grid,
    // guide lines, bars) within the plot: a zoomed plot is taller than the
    // display and is seen through the inside of the unzoomed plot's border
    // only, never over that border, the gutter or the controls below it.
    const CRect rClip = pContexte->getClipRect();
    const CRect rPlot = iModeZoom == 1 ? RectangleTrace() : RectangleFenetreZoom();
    Coupe(pContexte, rClip, RectangleAffichage());
    DessineFond(pContexte, rClip);
    Coupe(pContexte, rClip, rPlot);

    // Grid: one line per step start, none closing the last step, from the
    // plot's top to its bottom (a zoomed plot's across its whole window).
    const long yGrille0 = iModeZoom == 1 ? iOrigineY : rPlot.top;
    const long yGrille1 = iModeZoom == 1 ? iOrigineY + iHauteurTrace : rPlot.bottom - 1;
    for (int i = 0; i < iNbPas; ++i) {
        const CColor& c = (i > 0 && i % kPasNoirMoyen == 0) ? kCouleurNoirMoyen : kCouleurNoirClair;
        const long x = iOrigineX + Pixel(i * sw + 0.5);
        Ligne(pContexte, x, yGrille0, x, yGrille1, c);
        if (i > 0 && i % kPasDouble == 0) Ligne(pContexte, x + 1, yGrille0, x + 1, yGrille1, c);
        if (i > 0 && i % kPasTriple == 0) Ligne(pContexte, x - 1, yGrille0, x - 1, yGrille1, c);
    }

    // The guide lines at the values 0.5, 0.75 and 0.25, in every mode (a
    // zoomed plot shows those within its scrolled window), so that the plot
    // keeps its horizontal lines.
    const long xg1 = iOrigineX + iLargeurTrace;
    Ligne(pContexte, iOrigineX, LigneValeur(0.5f), xg1, LigneValeur(0.5f), kCouleurNoirMoyen);
    Ligne(pContexte, iOrigineX, LigneValeur(0.75f), xg1, LigneValeur(0.75f), kCouleurNoirClair);
    Ligne(pContexte, iOrigineX, LigneValeur(0.25f), xg1, LigneValeur(0.25f), kCouleurNoirClair);

    // The marker under the playing step, on the last two rows (below the
    // plot, within its columns).
    const CRect rTrace = RectangleTrace();
    Coupe(pContexte, rClip, CRect(rTrace.left, iTop, rTrace.right, iTop + lHauteurFond));
    const long xm0 = iOrigineX + Pixel(iPasCourant * sw + 1.5);
    const long xm1 = iOrigineX + Pixel((iPasCourant + 1.0) * sw + 0.5);
    for (long y = iTop + lHauteurFond - 2; y <= iTop + lHauteurFond - 1; ++y)
        Ligne(pContexte, xm0, y, xm1, y, kCouleurLight);

    const int nbRangees = iModeZoom == 1 ? 2 : 4;
    // The last row a bar may use: the two below it hold the playing-step marker.
    const long yDernierRang = iTop + lHauteurFond - 3;
    for (int k = 0; k < iNbCourbes; ++k) {
        const size_t kk = static_cast<size_t>(k);
        const int iCouche = k / 2;
        if (!vAffiche[kk] || iCouche >= iNbTrigg) continue;
        const int c = iSelectionVelociteInactive ? k : k / 2;
        const CColor& couleur = vCouleurs[static_cast<size_t>(c)];
        const CColor& grisee = vCouleursGrisees[static_cast<size_t>(c)];

        const long yl = iTop + iLegendeY + static_cast<long>(iEspaceLegende) * c;
        Coupe(pContexte, rClip, RectangleAffichage());
        Ligne(pContexte, iLeft + iLegendeX, yl, iLeft + iLegendeX + iLongueurLegende, yl, couleur);
        Ligne(pContexte, iLeft + iLegendeX, yl + 1, iLeft + iLegendeX + iLongueurLegende, yl + 1, couleur);
        Coupe(pContexte, rClip, rPlot);

        const std::vector<float>& valeurs = vCourbes[kk];
        const std::vector<float>& triggs = vTriggs[static_cast<size_t>(iCouche)];
        const long lPasEntier = Pixel(sw);
        for (int s = 0; s < iNbPas; ++s) {
            const long R = Pixel(iHauteurTrace * (1.0 - Fini(valeurs[static_cast<size_t>(s)])) - fScroll + 0.5) +
                           iMargeValeur;
            // A value above the visible part (R < 0) or below it (under 0, or
            // scrolled out at the bottom) has no bar: the plot's rows only,
            // never the marker's or what lies beyond the display.
            const long yHaut = iOrigineY + R - (nbRangees - 1), yBas = iOrigineY + R;
            if (R < 0 || R > iMargeValeur + iHauteurTrace || yHaut < iTop || yBas > yDernierRang) continue;
            if (!(triggs[static_cast<size_t>(s)] > kSeuilTrigg)) continue;
            long w = Pixel(Fini(vFacteurLongueur[kk]) * sw);
            const float fSuivant = triggs[static_cast<size_t>(s + 1 < iNbPas ? s + 1 : 0)];
            if (EstDemiTrigg(fSuivant) && sw > static_cast<double>(w)) w = lPasEntier;
            const long x0 = iOrigineX + Pixel(s * sw + 0.5);
            for (int r = 0; r < nbRangees; ++r) {
                const long y = iOrigineY + R - r;
                // The bar, then its greyed rest up to the step's end.
                if (w >= 1) Ligne(pContexte, x0 + 1, y, x0 + w, y, couleur);
                if (lPasEntier > w) Ligne(pContexte, x0 + std::max(1L, w), y, x0 + lPasEntier, y, grisee);
            }
        }
    }
    pContexte->setClipRect(rClip);
    setDirty(false);
}

// ---- Mouse ------------------------------------------------------------------

long CAffichageCourbe::onMouseDown(CPoint& point, const long& boutons) {
    // The press opens the gesture its release closes.
    beginEdit();
    if (iEditIndex < 0) return kSourisTraite;
    const stGeometrie g = Geometrie();
    AppliqueGeometrie(g);
    lFin = CConventionsSouris::Fin(boutons);
    lCommande = boutons & kCommande;
    lOption = boutons & kOption;
    if (pFacade) pFacade->IndiqueBoutons(static_cast<int>(boutons), static_cast<int>(tag));

    // The step under the press, kept for the whole drag; none outside the
    // shown steps or where nothing can be edited.
    iPasAppui = -1;
    if (g.bEditable) {
        const long s = Pixel((point.x - iOrigineX) / static_cast<double>(g.fLargeurPas));
        if (s >= 0 && s < iNbPas) iPasAppui = static_cast<int>(s);
    }
    const int iCouche = iEditIndex / 2;
    if (iPasAppui >= 0 && iCouche < iNbTrigg) {
        const int iPartenaire = (iEditIndex % 2 == 0) ? iEditIndex + 1 : iEditIndex - 1;
        const bool bPartenaire = iPartenaire >= 0 && iPartenaire < iNbCourbes;
        const size_t s = static_cast<size_t>(iPasAppui);
        float& T = vTriggs[static_cast<size_t>(iCouche)][s];
        if (lFin) {
            T = 0.0f;
        } else if (lCommande) {
            if (T == 0.0f && bPartenaire) vCourbes[static_cast<size_t>(iPartenaire)][s] = kValeurPartenaire;
            T = kDemiTrigg;
        } else if (T == 0.0f) {
            T = kTriggPlein;
            if (bPartenaire) vCourbes[static_cast<size_t>(iPartenaire)][s] = kValeurPartenaire;
        }
    }
    invalid();
    onMouseMoved(point, boutons);
    return kSourisTraite;
}

long CAffichageCourbe::onMouseMoved(CPoint& point, const long& boutons) {
    if (boutons == 0 || iEditIndex < 0) return kSourisTraite;
    if (point != dernierPoint && iPasAppui >= 0 && iPasAppui < iNbPas && iHauteurTrace > 0) {
        dernierPoint = point;
        double v = 1.0 - ((point.y - iOrigineY - iMargeValeur) + static_cast<double>(fScroll)) / iHauteurTrace;
        v = std::min(1.0, std::max(0.0, v));
        // Rounded down to a multiple of 1/96 with Option (held at the press or
        // the move before).
        if (lOption) v = std::floor(v * kQuantification) / kQuantification;
        vCourbes[static_cast<size_t>(iEditIndex)][static_cast<size_t>(iPasAppui)] = static_cast<float>(v);
        valueChanged();
        setDirty(true);
    }
    lOption = boutons & kOption;
    RedessineSiSale();
    return kSourisTraite;
}

long CAffichageCourbe::onMouseUp(CPoint&, const long&) {
    CConventionsSouris::SignaleRelachement(pFacade, static_cast<int>(tag));
    RedessineSiSale();
    endEdit();
    return kSourisTraite;
}

void CAffichageCourbe::RedessineSiSale() {
    if (isDirty()) invalid();
}

// ---- Updates and copies ----------------------------------------------------------

void CAffichageCourbe::MiseAJourComposant(int, float) {
    setDirty(true);
    invalid();
}

void CAffichageCourbe::ChangementTypeComposant(int, long lType) {
    CConventionsSouris::ChangementLook(this, pImages, 3, lType);
}

bool CAffichageCourbe::isTypeOf(const char* nom) const {
    return (nom && std::strcmp(nom, "CAffichageCourbe") == 0) || CControl::isTypeOf(nom);
}

CView* CAffichageCourbe::newCopy() const {
    auto* copie = new CAffichageCourbe(size, listener, tag, pFacade, iCapacite, iNbCourbes, iNbTrigg, iMargeGauche1,
                                       iMargeGauche2, iMargeGauche4, iLegendeX, iLegendeY, iEspaceLegende,
                                       iLongueurLegende, pImages[0]);
    // Its own rows, with this display's state.
    copie->pImages[1] = pImages[1];
    copie->pImages[2] = pImages[2];
    copie->lLargeurFond = lLargeurFond;
    copie->lHauteurFond = lHauteurFond;
    copie->vCourbes = vCourbes;
    copie->vTriggs = vTriggs;
    copie->vAffiche = vAffiche;
    copie->vFacteurLongueur = vFacteurLongueur;
    copie->iNbPas = iNbPas;
    copie->iPasCourant = iPasCourant;
    copie->iModeZoom = iModeZoom;
    copie->fPositionZoom = fPositionZoom;
    copie->iEditIndex = iEditIndex;
    copie->iModeVelocite = iModeVelocite;
    copie->iSelectionVelociteInactive = iSelectionVelociteInactive;
    copie->setTransparency(getTransparency());
    return copie;
}
