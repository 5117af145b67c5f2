/*
 * Holds the grid axes and value tables of the block filter's design families, and presents each
 * family as an stFamilleConception, a set of pointers into per-point arrays. The low-pass and
 * one-dimensional families mix stored tables with small helper structs whose arrays are
 * zero-filled or marker-filled, so the fields a family does not store read as "no correction" or
 * "direct value". Builder functions fill the Shelf, ShelfIIR and Bell families point by point from
 * the fitted correction lengths and the frequency axis. Each accessor keeps its arrays and its
 * descriptor as function-local statics, so the pointers stay valid for the program's life and each
 * family is built once, on its first call.
 */
#include "dsp/filters/TablesFiltrage12dB.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "dsp/filters/CConceptionBiquad.h"

// Axes (frequencies in Hz at 44100 Hz).
const float sTableFreqLp[kNbFreqLp] = {20,    100,   200,   500,   1000,  2000,  3000,  4000,
                                       5000,  6000,  7000,  8000,  9000,  10000, 11000, 12000,
                                       13000, 14000, 15000, 16000, 17000, 18000, 19000, 20000};
// Q axis of the low-pass family. With the 24 frequencies it gives the 360 points of kNbPointsLp,
// and frequency row i holds points 15 i to 15 i + 14.
const float sTableResLp[kNbResLp] = {0.01f, 0.05f, 0.1f, 0.3f, 0.5f, 0.7f, 1.0f, 2.0f,
                                     4.0f,  6.0f,  9.0f, 12.0f, 20.0f, 30.0f, 40.0f};
const float sTableFreqLp6[kNbFreqLp6] = {20,    100,   200,   500,   1000,  2000,  3000,  4000,
                                         5000,  6000,  7000,  8000,  9000,  10000, 11000, 12000,
                                         13000, 14000, 15000, 16000, 17000, 18000, 19000, 20000};
// The Hp6 axis stops at 10000 Hz, so it has 16 points against Lp6's 24, and the Hp6 correction
// tables below are indexed on this axis.
const float sTableFreqHp6[kNbFreqHp6] = {20,   40,   80,   160,  300,  500,  1000, 2000,
                                         3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
const float sTableFreqShelf[kNbFreqShelf] = {20,    100,   200,   300,   500,   700,   1000,
                                             1400,  2000,  3000,  4000,  5000,  7000,  10000,
                                             12000, 14000, 16000, 17000, 18000, 19000, 20000};
const float sTableResShelf[kNbResShelf] = {0.3f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f};
const float sTableFreqBell[kNbFreqBell] = {20,    100,   200,   300,   500,   700,   1000,
                                           1400,  2000,  3000,  4000,  5000,  7000,  10000,
                                           12000, 14000, 16000, 17000, 18000, 19000, 20000};
const float sTableResBell[kNbResBell] = {0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f,
                                         1.0f,  1.4f, 2.0f, 3.0f, 5.0f, 7.0f};

// Sizes by index. The Shelf builder uses indices 10, 11 and 12 (101, 201 and 301 taps), the Bell
// builder uses 8, 10 and 11 (81, 101 and 201), and the Air band uses 12. Entries from 14 onward
// are 0.
const int sTableTailleSinCard[kNbTaillesSinCard] = {5,   11,  21,  31,  41,  51, 61, 71,
                                                    81,  91,  101, 201, 301, 401, 0,  0,
                                                    0,   0,   0,   0,   0,   0,  0,  0};

// Air band above the bell grid. The four copies by rate hold the same values.
const float sTableGainProgAir[kNbAir] = {-15, -10, -5, -2, -0.01f, 0, 2, 5, 10, 15};
// Frequency, Q and gain of the Air section, one per entry of sTableGainProgAir. The four cut
// entries use Q 5 to 12 at 25000 to 30000 Hz, and the boost entries use a Q near 0.35 at 30000 to
// 50000 Hz.
const float sTableFreqAir[kNbAir] = {25000, 30000, 30000, 25000, 30000,
                                     50000, 50000, 45000, 40000, 30000};
const float sTableResAir[kNbAir] = {5, 8, 10, 12, 10, 0.35f, 0.35f, 0.35f, 0.38f, 0.875f};
const float sTableGainAir[kNbAir] = {-40, -38, -31, -23, 0, 0, 10, 15, 20, 30};
// Each list is written once in a macro so the four rate copies cannot drift apart, and the macros
// are undefined right after use.
#define VORA_DECAL_AIR {0.4442f, 0.3862f, 0.395f, 0.44695f, 0.499995f, 0.5f, 0.55115f, 0.5572f, 0.55545f, 0.5551f}
#define VORA_LONG_AIR {44, 44, 44, 44, 44, 24, 24, 24, 24, 24}
#define VORA_VOL_AIR {1.00328f, 1.00886f, 1.01697f, 1.01768f, 1, 1, 1, 1, 1, 1}
const float sTableDecalAir44[kNbAir] = VORA_DECAL_AIR;
const float sTableDecalAir48[kNbAir] = VORA_DECAL_AIR;
const float sTableDecalAir88[kNbAir] = VORA_DECAL_AIR;
const float sTableDecalAir96[kNbAir] = VORA_DECAL_AIR;
const int sTableLongAir44[kNbAir] = VORA_LONG_AIR;
const int sTableLongAir48[kNbAir] = VORA_LONG_AIR;
const int sTableLongAir88[kNbAir] = VORA_LONG_AIR;
const int sTableLongAir96[kNbAir] = VORA_LONG_AIR;
const float sTableVolAir44[kNbAir] = VORA_VOL_AIR;
const float sTableVolAir48[kNbAir] = VORA_VOL_AIR;
const float sTableVolAir88[kNbAir] = VORA_VOL_AIR;
const float sTableVolAir96[kNbAir] = VORA_VOL_AIR;
#undef VORA_DECAL_AIR
#undef VORA_LONG_AIR
#undef VORA_VOL_AIR

// Loudness.
const float sTableParamFreqLoud[kNbFreqLoud] = {20, 80, 200, 500, 1000, 3000, 7000, 12000, 20000};
// Gain axis from -18 to +18 dB in 6 dB steps. The per-gain tables below are symmetric about entry
// 3 (0 dB), where both shelf gains are 0.
const float sTableParamGainLoud[kNbGainLoud] = {-18, -12, -6, 0, 6, 12, 18};
// Shelf weights by frequency. The low-shelf weight falls from 1 at 20 Hz to 0 at 20000 Hz, and the
// high-shelf weight mirrors it, so at 1000 Hz both are 0.6.
const float sTablePondGainLoudLS[kNbFreqLoud] = {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.49f, 0.35f, 0.18f, 0};
const float sTablePondGainLoudHS[kNbFreqLoud] = {0, 0.18f, 0.35f, 0.49f, 0.6f, 0.7f, 0.8f, 0.9f, 1};
const float sTableGainLoudLS[kNbGainLoud] = {-8, -8, -8, 0, 8, 8, 8};
const float sTableQ2Res1LoudLS[kNbGainLoud] = {1.4f, 0.7f, 0.5f, 0.4f, 0.5f, 0.7f, 1.4f};
const float sTableQ1Res2LoudLS[kNbGainLoud] = {0.1f, 0.2f, 0.3f, 0.4f, 0.3f, 0.2f, 0.1f};
const float sTableFreqLoudLS[kNbGainLoud] = {30, 40, 60, 80, 60, 40, 30};
const float sTableGainLoudHS[kNbGainLoud] = {-29, -18, -12, 0, 12, 18, 29};
const float sTableQ2Res1LoudHS[kNbGainLoud] = {0.26f, 0.38f, 0.45f, 0.5f, 0.45f, 0.38f, 0.26f};
const float sTableQ1Res2LoudHS[kNbGainLoud] = {0.45f, 0.43f, 0.42f, 0.41f, 0.42f, 0.43f, 0.45f};
const float sTableFreqLoudHS[kNbGainLoud] = {7000, 10000, 12000, 14000, 12000, 10000, 7000};

namespace {

// ---- Low-pass family: design values generated (TablesFiltrageLp.cpp); no
// correction data (lengths, shares and sinc indices 0, offsets 0.5).
struct stFamilleLp {
    int tZeroI[kNbPointsLp] = {};
    float tZeroF[kNbPointsLp] = {};
    float tDecal[kNbPointsLp];
    float tVol[kNbPointsLp] = {};
    // tDecal must hold 0.5 rather than 0, so it gets no member initialiser and the constructor
    // fills it instead.
    stFamilleLp() { std::fill(std::begin(tDecal), std::end(tDecal), 0.5f); }
};

// ---- Lp6: the 24 hand-fitted points (design code 7 everywhere).
const float sTableFreqIIR_Lp6[kNbFreqLp6] = {200,   1000,  3000,  3500,  5000,  10000,
                                             11000, 12000, 13000, 13000, 13500, 13500,
                                             13500, 14000, 14000, 15000, 15000, 15000,
                                             15000, 15000, 15000, 15000, 15000, 15000};
const float sTableRes1IIR_Lp6[kNbFreqLp6] = {0.1f,  0.1f,  0.07f, 0.14f, 0.18f, 0.16f,
                                             0.2f,  0.23f, 0.25f, 0.28f, 0.3f,  0.32f,
                                             0.34f, 0.34f, 0.36f, 0.34f, 0.35f, 0.37f,
                                             0.38f, 0.39f, 0.39f, 0.39f, 0.4f,  0.4f};
const float sTableRes2IIR_Lp6[kNbFreqLp6] = {0.3f,  0.45f, 0.45f, 0.45f, 0.43f, 0.4f,
                                             0.4f,  0.4f,  0.4f,  0.4f,  0.4f,  0.4f,
                                             0.4f,  0.4f,  0.4f,  0.4f,  0.4f,  0.4f,
                                             0.41f, 0.41f, 0.41f, 0.41f, 0.41f, 0.41f};
// Every Lp6 point holds an explicit design gain, from -60 dB at the first point to -3.2 dB at the
// last; none is a -400 marker.
const float sTableGainIIR_Lp6[kNbFreqLp6] = {-60,   -47,  -41,  -33,  -27,  -21,  -17.5f, -15.3f,
                                             -13.5f, -12, -10.3f, -9.4f, -8.6f, -7.8f, -7.2f, -6.5f,
                                             -5.9f, -5.6f, -5.1f, -4.8f, -4.3f, -3.9f, -3.8f, -3.2f};

// ---- Hp6: correction data only (design values direct).
const int sTableLongCorr_Hp6[kNbFreqHp6] = {0, 0, 0, 0, 0, 0, 2, 5, 5, 10, 10, 10, 10, 10, 10, 10};
const float sTableDecalSinCard_Hp6[kNbFreqHp6] = {0.5f,   0.5f,   0.5f,   0.5f,  0.5f,   0.452f,
                                                  0.474f, 0.483f, 0.491f, 0.516f, 0.525f, 0.532f,
                                                  0.539f, 0.544f, 0.55f,  0.556f};
const float sTableTauxFenetre_Hp6[kNbFreqHp6] = {0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
const int sTableLongSinCard_Hp6[kNbFreqHp6] = {0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
const int sTableTypeIIR_Hp6[kNbFreqHp6] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1};

// Filler arrays for the one-dimensional families. FamilleLp6 and FamilleHp6 each own an instance
// and point the fields they do not store at it. tGainDirect holds the -400 marker, so a gain read
// from it stands for the requested gain, and tType gives code 7 at every point.
struct stFamille1D {
    int tZeroI[kNbFreqLp6] = {};
    float tZeroF[kNbFreqLp6] = {};
    float tDecal[kNbFreqLp6];
    int tType[kNbFreqLp6];
    float tGainDirect[kNbFreqLp6];
    stFamille1D() {
        std::fill(std::begin(tDecal), std::end(tDecal), 0.5f);
        std::fill(std::begin(tGainDirect), std::end(tGainDirect), kMarqueurGainDirect);
        std::fill(std::begin(tType), std::end(tType), 7);
    }
};

// ---- Three-dimensional families (frequency x resonance x gain), built here.
// The design values are the direct values of the request (marker 0) but at a
// few hand-fitted points. The correction lengths are the fitted ones (see
// sTableLongCorrAjustee_*); the base-rate section always runs (a correction
// alone cannot follow a boost still rising at half the rate, and a point
// without correction must not fall back to no filter at all). The sinc size
// and the window's flat share grow with the frequency. The sinc is kept
// centred (offset 0.5): with base and four-times designs of the same corner,
// a shifted sinc would add a fractional delay to the correction only.
template <int NbPoints>
struct stFamille3D {
    int tLongCorr[NbPoints] = {};
    float tDecal[NbPoints];
    float tTaux[NbPoints] = {};
    int tLongSin[NbPoints] = {};
    int tType[NbPoints] = {};
    float tFreq[NbPoints] = {};
    float tRes1[NbPoints] = {};
    float tRes2[NbPoints] = {};
    float tGain[NbPoints] = {};
    float tVol[NbPoints] = {};
    stFamille3D() { std::fill(std::begin(tDecal), std::end(tDecal), 0.5f); }
    // Answers pointers into this object's arrays, so the descriptor is valid only while the object
    // lives; the accessors below keep their instances static for that reason.
    stFamilleConception Famille() const {
        stFamilleConception f;
        f.iNbPoints = NbPoints;
        f.pLongCorr = tLongCorr;
        f.pDecalSinCard = tDecal;
        f.pTauxFenetre = tTaux;
        f.pLongSinCard = tLongSin;
        f.pTypeIIR = tType;
        f.pFreqIIR = tFreq;
        f.pRes1IIR = tRes1;
        f.pRes2IIR = tRes2;
        f.pGainIIR = tGain;
        f.pVol = tVol;
        return f;
    }
};

// Flattened index: gain varies fastest, then resonance, then frequency. Example: the shelf point
// at 10000 Hz (i = 13), Q 0.7 (j = 2) and 0 dB (g = 15) gives 15 + 31 x 2 + 31 x 6 x 13 = 2495,
// inside the 3906 shelf points.
int Index3D(int i, int j, int g, int iNbRes) { return g + kNbGain3D * j + kNbGain3D * iNbRes * i; }

// Gives every shelf point its fitted correction length and the shifted high-shelf code. Frequency,
// Q, gain and volume stay 0, which are the direct-value markers of the three-dimensional tables,
// so the base section is designed from the request's own values.
stFamille3D<kNbPointsShelf>* ConstruitShelf(stFamille3D<kNbPointsShelf>* t) {
    for (int i = 0; i < kNbFreqShelf; ++i)
        for (int j = 0; j < kNbResShelf; ++j)
            for (int g = 0; g < kNbGain3D; ++g) {
                const int k = Index3D(i, j, g, kNbResShelf);
                const float f = sTableFreqShelf[i];
                const int L = sTableLongCorrAjustee_Shelf[k];
                t->tLongCorr[k] = L;
                // Sinc size and flat share are set only where a correction exists; points with a
                // length of 0 or less keep index 0 and share 0. Example: a 7000 Hz point takes
                // index 11 (201 taps) and a share of 0.65.
                if (L > 0) {
                    t->tLongSin[k] = f <= 5000.0f ? 10 : (f <= 12000.0f ? 11 : 12);
                    t->tTaux[k] = f <= 5000.0f ? 0.5f : (f <= 12000.0f ? 0.65f : 0.8f);
                }
                t->tType[k] = kCodePlateauHautDecale;
            }
    return t;
}

// Every correction length stays 0, so this family has only base-rate sections, all with design
// code 6. Just three points carry fitted design values.
stFamille3D<kNbPointsShelf>* ConstruitShelfIIR(stFamille3D<kNbPointsShelf>* t) {
    std::fill(std::begin(t->tType), std::end(t->tType), 6);
    // The hand-fitted points at 10000 Hz and Q 0.7 (Q1 and Q2 exchange between
    // cut and boost); everywhere else the direct values.
    struct stFixe { int g; float f, q1, q2, gain; };
    // At the 0 dB point (g = 15), a gain of 0 is also the direct marker, so only its frequency and
    // Q differ from the request.
    const stFixe fixes[] = {{0, 8073, 0.67f, 0.48f, -26.1f},
                            {15, 8688, 0.6f, 0.6f, 0.0f},
                            {30, 8073, 0.48f, 0.67f, 26.1f}};
    const int i = 13, j = 2;  // 10000 Hz, Q 0.7
    for (const stFixe& x : fixes) {
        const int k = Index3D(i, j, x.g, kNbResShelf);
        t->tFreq[k] = x.f;
        t->tRes1[k] = x.q1;
        t->tRes2[k] = x.q2;
        t->tGain[k] = x.gain;
    }
    return t;
}

// Every bell point gets volume 1.0 and code 0, and points with a correction take a sinc index by
// frequency. Example: a 1000 Hz point with a correction uses index 8, which is 81 taps.
stFamille3D<kNbPointsBell>* ConstruitBell(stFamille3D<kNbPointsBell>* t) {
    for (int i = 0; i < kNbFreqBell; ++i)
        for (int j = 0; j < kNbResBell; ++j)
            for (int g = 0; g < kNbGain3D; ++g) {
                const int k = Index3D(i, j, g, kNbResBell);
                const float f = sTableFreqBell[i];
                const int L = sTableLongCorrAjustee_Bell[k];
                t->tLongCorr[k] = L;
                t->tVol[k] = 1.0f;
                // Code 0: the plain bell design (code 12) with the requested Q,
                // with or without the correction.
                t->tType[k] = 0;
                if (L > 0) {
                    t->tLongSin[k] = f < 5000.0f ? 8 : (f < 10000.0f ? 10 : 11);
                    t->tTaux[k] = 0.5f;
                }
            }
    return t;
}

}  // namespace

// The filler struct is a static declared before the descriptor, so it is built first, and the
// lambda reads it without any capture. Correction length and sinc index share one zero array, so
// no low-pass point has a correction. C++ initialises each local static once, even when first
// calls race.
const stFamilleConception& FamilleLp() {
    static const stFamilleLp t;
    static const stFamilleConception f = [] {
        stFamilleConception x;
        x.iNbPoints = kNbPointsLp;
        x.pLongCorr = t.tZeroI;
        x.pDecalSinCard = t.tDecal;
        x.pTauxFenetre = t.tZeroF;
        x.pLongSinCard = t.tZeroI;
        x.pTypeIIR = sTableTypeIIR_Lp;
        x.pFreqIIR = sTableFreqIIR_Lp;
        x.pRes1IIR = sTableRes1IIR_Lp;
        x.pRes2IIR = sTableRes2IIR_Lp;
        x.pGainIIR = sTableGainIIR_Lp;
        x.pVol = t.tVol;
        return x;
    }();
    return f;
}

// Design values come from the hand-fitted Lp6 tables, and the code is 7 from the filler; volume
// reads the zero array, which means direct.
const stFamilleConception& FamilleLp6() {
    static const stFamille1D t;
    static const stFamilleConception f = [] {
        stFamilleConception x;
        x.iNbPoints = kNbFreqLp6;
        x.pLongCorr = t.tZeroI;
        x.pDecalSinCard = t.tDecal;
        x.pTauxFenetre = t.tZeroF;
        x.pLongSinCard = t.tZeroI;
        x.pTypeIIR = t.tType;
        x.pFreqIIR = sTableFreqIIR_Lp6;
        x.pRes1IIR = sTableRes1IIR_Lp6;
        x.pRes2IIR = sTableRes2IIR_Lp6;
        x.pGainIIR = sTableGainIIR_Lp6;
        x.pVol = t.tZeroF;
        return x;
    }();
    return f;
}

// Uses its own filler instance, separate from Lp6's. Frequency and Q point at zeros and gain
// points at the -400 marker, so the IIR always takes the request's values. Only the correction
// data and the design codes come from the Hp6 tables, with code 1 from 6000 Hz up.
const stFamilleConception& FamilleHp6() {
    static const stFamille1D t;
    static const stFamilleConception f = [] {
        stFamilleConception x;
        x.iNbPoints = kNbFreqHp6;
        x.pLongCorr = sTableLongCorr_Hp6;
        x.pDecalSinCard = sTableDecalSinCard_Hp6;
        x.pTauxFenetre = sTableTauxFenetre_Hp6;
        x.pLongSinCard = sTableLongSinCard_Hp6;
        x.pTypeIIR = sTableTypeIIR_Hp6;
        x.pFreqIIR = t.tZeroF;
        x.pRes1IIR = t.tZeroF;
        x.pRes2IIR = t.tZeroF;
        x.pGainIIR = t.tGainDirect;
        x.pVol = t.tZeroF;
        return x;
    }();
    return f;
}

// t is not const because ConstruitShelf fills it while f is being initialised. t is initialised
// first, so the builder writes into a constructed object, and no caller can get f before the fill
// finishes.
const stFamilleConception& FamilleShelf() {
    static stFamille3D<kNbPointsShelf> t;
    static const stFamilleConception f = ConstruitShelf(&t)->Famille();
    return f;
}

// Has storage separate from FamilleShelf; both use the shelf grid size but hold different codes
// and lengths.
const stFamilleConception& FamilleShelfIIR() {
    static stFamille3D<kNbPointsShelf> t;
    static const stFamilleConception f = ConstruitShelfIIR(&t)->Famille();
    return f;
}

const stFamilleConception& FamilleBell() {
    static stFamille3D<kNbPointsBell> t;
    static const stFamilleConception f = ConstruitBell(&t)->Famille();
    return f;
}
