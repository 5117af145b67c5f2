/*
 * Builds and draws the segment bar meter. The constructor hands everything to ModifVuMetre, which
 * sizes the view, stores the segment images and offsets, and derives the decibel and amplitude
 * threshold tables from the segment count and scale. MiseAJourComposant stores each pushed level.
 * draw then asks EtatSegment which image each segment shows and RectSegment where it goes. Showing
 * and hiding go through CPresenceVue, and iAffiche gates the drawing.
 */
#include "gui/toolkit/CVuMetre.h"

#include "gui/toolkit/CPresenceVue.h"
#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {
// Decibels of the segments from the lowest up, by segment count.
constexpr float sDecibels14[14] = {-100, -80, -60, -50, -40, -30, -20, -15, -12, -9, -6, -3, -1, 0};
// The 25-segment scale runs past full scale, up to +6 dB.
constexpr float sDecibels25[25] = {-140, -100, -90, -80, -70, -60, -50, -45, -40, -35, -30, -25, -20,
                                   -15,  -10,  -7,  -5,  -4,  -3,  -2,  -1,  0,   1,   3,   6};
// Steps narrow near the top, down to half a decibel between -3 and +1 dB.
constexpr float sDecibels29[29] = {-100, -80, -60, -50, -45, -40, -35,  -30, -25, -20, -15, -13, -10, -9, -8,
                                   -7,   -6,  -5,  -4,  -3,  -2.5, -2, -1.5, -1,  -0.5, 0,   0.5, 1,   3};
}  // namespace

CVuMetre::CVuMetre(const CRect& taille, CControlListener* pEcouteur, long lTag, CInterfaceEffetVst* facade,
                   CViewContainer* conteneur, int echelle, int nbSegments, int espacement, int decalageX,
                   int decalageY, int correctionX, int correctionY, CBitmap* fond, CBitmap* eteint, CBitmap* tiers,
                   CBitmap* deuxTiers, CBitmap* plein)
    : CControl(taille, pEcouteur, lTag, fond), pFacade(facade), pConteneur(conteneur) {
    // size was already set by CControl, so ModifVuMetre reads the top-left corner from taille.
    ModifVuMetre(echelle, nbSegments, espacement, decalageX, decalageY, correctionX, correctionY, fond, eteint, tiers,
                 deuxTiers, plein);
}

// A count of 0 or less leaves the vector empty, and the loop does not run.
void CVuMetre::TableDecibels(int n, int echelle, std::vector<float>& v) {
    v.assign(static_cast<size_t>(n > 0 ? n : 0), 0.f);
    for (int i = 0; i < n; ++i) {
        float db;
        // Choice by count: 14 and 25 read their tables, and 29 reads its table when echelle is
        // non-zero. Otherwise 29 takes 3 dB steps from -84 (i = 28 gives 0 dB). Any other count
        // takes -100 to -50 by tens for the first six, then i - 22 (i = 6 gives -16, i = 22 gives
        // 0).
        if (n == 14)
            db = sDecibels14[i];
        else if (n == 25)
            db = sDecibels25[i];
        else if (n == 29 && echelle != 0)
            db = sDecibels29[i];
        else if (n == 29)
            db = -84.f + 3.f * static_cast<float>(i);
        else
            db = i < 6 ? -100.f + 10.f * static_cast<float>(i) : static_cast<float>(i - 22);
        v[static_cast<size_t>(i)] = db;
    }
}

void CVuMetre::ModifVuMetre(int echelle, int nbSegments, int espacement, int decalageX, int decalageY,
                            int correctionX, int correctionY, CBitmap* fond, CBitmap* eteint, CBitmap* tiers,
                            CBitmap* deuxTiers, CBitmap* plein) {
    // The corner is taken before resizing, so a new background keeps the view's top-left in place.
    lGauche = size.left;
    lHaut = size.top;
    // A null background leaves the view's size unchanged.
    if (fond != nullptr) setViewSize(CRect(lGauche, lHaut, lGauche + fond->getWidth(), lHaut + fond->getHeight()));
    setBackground(fond);
    pFondVu = fond;
    pImages[kEteint] = eteint;
    pImages[kTiers] = tiers;
    pImages[kDeuxTiers] = deuxTiers;
    pImages[kPlein] = plein;
    iEspacement = espacement;
    iDecalageX = decalageX;
    iDecalageY = decalageY;
    iCorrectionX = correctionX;
    iCorrectionY = correctionY;
    iEchelle = echelle;
    // Every segment is drawn at the off image's size, whichever of the four images it shows.
    lLargeurSegment = eteint != nullptr ? eteint->getWidth() : 0;
    lHauteurSegment = eteint != nullptr ? eteint->getHeight() : 0;
    // The tables are made again whatever the count: the scale may change.
    iNbSegments = nbSegments > 0 ? nbSegments : 0;
    TableDecibels(iNbSegments, iEchelle, vDecibels);
    vSeuils.resize(vDecibels.size());
    // The threshold is 10^(dB/20): -6 dB gives about 0.501, 0 dB gives 1.
    for (size_t i = 0; i < vDecibels.size(); ++i) vSeuils[i] = std::pow(10.f, vDecibels[i] * 0.05f);
    fNiveau = 0.f;
    setDirty(true);
}

int CVuMetre::EtatSegment(int i, float L) const {
    const int n = iNbSegments;
    // Out of range, including any i when there are no segments, shows off before vSeuils is read.
    if (i < 0 || i >= n) return kEteint;
    if (L > vSeuils[static_cast<size_t>(n - 1)]) return kPlein;
    // Segment 0 has no lower threshold, so it is either off or full.
    if (i == 0) return L > vSeuils[0] ? kPlein : kEteint;
    // Between the previous threshold and its own, a segment fills by thirds. With 14 segments,
    // segment 13 spans 0.891 to 1.0 (d about 0.036), so L = 0.95 lies past 0.927 but not 0.964 and
    // shows two thirds.
    const float bas = vSeuils[static_cast<size_t>(i - 1)], haut = vSeuils[static_cast<size_t>(i)];
    if (L <= bas) return kEteint;
    if (L > haut) return kPlein;
    const float d = (haut - bas) / 3.f;
    if (L > bas + 2.f * d) return kPlein;
    if (L > bas + d) return kDeuxTiers;
    return kTiers;
}

CRect CVuMetre::RectSegment(int i) const {
    const long x = lGauche + iDecalageX - iCorrectionX;
    // The top segment (i = n - 1) sits at offset minus correction, and each lower one espacement
    // further down. With 14 segments and espacement 5, segment 0 is 65 pixels below it.
    const long y = lHaut + iDecalageY - iCorrectionY + static_cast<long>(iNbSegments - 1 - i) * iEspacement;
    return CRect(x, y, x + lLargeurSegment, y + lHauteurSegment);
}

void CVuMetre::draw(CDrawContext* pContexte) {
    // When hidden, nothing is drawn but the view is still marked clean.
    if (iAffiche != 0) {
        for (int i = 0; i < iNbSegments; ++i) {
            CBitmap* pImage = pImages[EtatSegment(i, fNiveau)];
            if (pImage != nullptr) pImage->draw(pContexte, RectSegment(i));
        }
    }
    setDirty(false);
}

bool CVuMetre::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CVuMetre") == 0) || CControl::isTypeOf(nom);
}

CView* CVuMetre::newCopy() const {
    // The copy makes its own tables.
    CVuMetre* pCopie = new CVuMetre(size, listener, tag, pFacade, pConteneur, iEchelle, iNbSegments, iEspacement,
                                    iDecalageX, iDecalageY, iCorrectionX, iCorrectionY, pFondVu, pImages[kEteint],
                                    pImages[kTiers], pImages[kDeuxTiers], pImages[kPlein]);
    // The constructor resets the level and shows the view, so the level and visibility are copied
    // afterwards.
    pCopie->fNiveau = fNiveau;
    pCopie->iAffiche = iAffiche;
    return pCopie;
}

void CVuMetre::MiseAJourComposant(int, float fValeur) {
    // A level that is not a number is ignored.
    if (std::isnan(fValeur) || std::isinf(fValeur)) return;
    // Repeated zeros decay the level: 0.8 becomes 0.4, then 0.2. Any non-zero value, negative
    // included, replaces it.
    fNiveau = fValeur == 0.f ? fNiveau * 0.5f : fValeur;
    setDirty(true);
}

void CVuMetre::AddRemoveComposant(int, int iDemande) {
    // Visibility is decided by CPresenceVue from this view, its container, the current flag and
    // the request.
    CPresenceVue::AfficheOuCache(this, pConteneur, iAffiche, iDemande);
}
