#include "dsp/filters/CRechercheConception.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "dsp/filters/TablesFiltrage12dB.h"
#include "dsp/modules/OutilsSignal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int kFreqMinTable = 20;         // below 20 x scale: plain design
constexpr float kFreqMaxBell = 20000.0f;  // above 20000 x scale: the Air band
// The kinds of table values (how a direct-value marker reads, whether the
// value scales with the rate), as types for the lambdas that take one.
enum { kGenreFreq, kGenreQ1, kGenreQ2, kGenreGain1D, kGenreGain3D };
template <int iGenre>
using Genre = std::integral_constant<int, iGenre>;

// The low-pass family's four design values of each grid point side by side
// (frequency, Q1, Q2, gain): the per-sample lookup mixes a corner's four
// values in the four lanes of one vector.
struct alignas(16) stValeursPoint {
    float v[4];
};
const stValeursPoint* ValeursLp() {
    static const stValeursPoint* const p = [] {
        static stValeursPoint t[kNbPointsLp];
        const stFamilleConception& f = FamilleLp();
        for (int k = 0; k < kNbPointsLp; ++k)
            t[k] = {{f.pFreqIIR[k], f.pRes1IIR[k], f.pRes2IIR[k], f.pGainIIR[k]}};
        return t;
    }();
    return p;
}
}  // namespace

void CRechercheConception::PrepareFamilles() {
    FamilleLp();
    ValeursLp();
    FamilleLp6();
    FamilleHp6();
    FamilleShelf();
    FamilleShelfIIR();
    FamilleBell();
}

void CRechercheConception::ChoisitSinCard(int iIndex) {
    iIndexSinCard = std::clamp(iIndex, 0, kNbTaillesSinCard - 1);
    iTailleSinCard = sTableTailleSinCard[iIndexSinCard];
}

float CRechercheConception::ParamVersTable(float x, const float* t, int n) {
    x = BorneSure(x, 0.0f, 1.0f);
    const float p = x * (n - 1);
    const int i = std::min(static_cast<int>(p), n - 1);
    if (i >= n - 1) return t[n - 1];
    const float w = p - i;
    return (1.0f - w) * t[i] + w * t[i + 1];
}

void CRechercheConception::ConceptionDirecte(int iCode, float fQ1, float fQ2, float fGainDb) {
    mParamBase.fQ1 = mParamSurEch.fQ1 = fQ1;
    mParamBase.fQ2 = mParamSurEch.fQ2 = fQ2;
    mParamBase.fFreq = mParamSurEch.fFreq = fFreqDemandee;
    mParamBase.fGain = mParamSurEch.fGain = fGainDb;
    mParamBase.iCode = mParamSurEch.iCode = iCode;
    mDirect = mParamBase;
    iIIROnConcu = 1;
    iLongCorrConcue = 0;
}

// ---------------------------------------------------------------- lookups

// A gain grid point and fraction held to the grid: below it the first point,
// from its last point on the last one.
CRechercheConception::stPlace CRechercheConception::PlaceGain(int i, float t) {
    stPlace p;
    p.i = i;
    p.t = t;
    if (p.i < 0) {
        p.i = 0;
        p.t = 0.0f;
    } else if (p.i >= kNbGain3D - 1) {
        p.i = kNbGain3D - 1;
        p.t = 0.0f;
        p.bDernier = true;
    }
    return p;
}

CRechercheConception::stPlace CRechercheConception::PlaceFreq(const float* F, int n, float f,
                                                              float s) {
    stPlace p;
    for (int k = n - 1; k >= 0; --k)
        if (F[k] * s <= f) {
            p.i = k;
            break;
        }
    if (p.i >= n - 1) {
        p.bDernier = true;
        return p;
    }
    p.t = (F[p.i] * s - f) / ((F[p.i] - F[p.i + 1]) * s);
    return p;
}

// A place on a rising axis read as it stands (the resonance axes, the
// loudness axes).
CRechercheConception::stPlace CRechercheConception::PlaceAxe(const float* A, int n, float v) {
    stPlace p;
    for (int k = n - 1; k >= 0; --k)
        if (A[k] <= v) {
            p.i = k;
            break;
        }
    if (p.i >= n - 1) {
        p.bDernier = true;
        return p;
    }
    // A value below the first point extrapolates.
    p.t = (A[p.i] - v) / (A[p.i] - A[p.i + 1]);
    return p;
}

// The place of v on a rising axis scaled by s (s = 1: as it stands), the
// grid point searched from iDepart instead of from the top: the largest point
// at or below v, or the first point when there is none (v below the axis or
// NaN), as PlaceFreq and PlaceAxe find it. A value that moved little since the
// last lookup is placed in a step or two.
inline CRechercheConception::stPlace CRechercheConception::PlaceDepuis(const float* A, int n, float v,
                                                                float s, int iDepart) {
    int i = std::clamp(iDepart, 0, n - 1);
    while (i + 1 < n && A[i + 1] * s <= v) ++i;
    while (i > 0 && !(A[i] * s <= v)) --i;
    stPlace p;
    p.i = i;
    if (i >= n - 1) {
        p.bDernier = true;
        return p;
    }
    // The same expression as PlaceFreq (with s = 1 the products are exact, as
    // in PlaceAxe).
    p.t = (A[i] * s - v) / ((A[i] - A[i + 1]) * s);
    return p;
}

// A table entry, or the request's value where the entry is a direct-value
// marker. Table design frequencies stand for 44100 Hz and scale with the rate.
template <int iGenre>
inline float CRechercheConception::ValeurDirecte(const float* T, int k, float fDirect) const {
    const float v = T[k];
    if constexpr (iGenre == kGenreFreq)
        return v <= 0.0f ? fDirect : v * fEchelle;
    else if constexpr (iGenre == kGenreGain1D)
        return v <= kMarqueurGainDirect ? fDirect : v;
    else if constexpr (iGenre == kGenreGain3D)
        return v == 0.0f ? fDirect : v;
    else
        return v <= 0.0f ? fDirect : v;
}

// The IIR design of an interpolation: each parameter of p is the weighted sum
// of the corners' entries (direct-value markers read as the request's value,
// taken from d).
template <int iGenreGain>
inline void CRechercheConception::MelangeIIR(const stFamilleConception& fam, const stCoin* pCoins,
                                             int iNb, const stParamConception& d,
                                             stParamConception& p) const {
    float F = 0, Q1 = 0, Q2 = 0, G = 0;
    for (int c = 0; c < iNb; ++c) {
        const int k = pCoins[c].k;
        const float w = pCoins[c].w;
        F += w * ValeurDirecte<kGenreFreq>(fam.pFreqIIR, k, d.fFreq);
        Q1 += w * ValeurDirecte<kGenreQ1>(fam.pRes1IIR, k, d.fQ1);
        Q2 += w * ValeurDirecte<kGenreQ2>(fam.pRes2IIR, k, d.fQ2);
        G += w * ValeurDirecte<iGenreGain>(fam.pGainIIR, k, d.fGain);
    }
    p.fFreq = F;
    p.fQ1 = Q1;
    p.fQ2 = Q2;
    p.fGain = G;
}

// MelangeIIR for the low-pass family. With SSE2 each corner's four values
// (frequency, Q1, Q2, gain) are one vector: a lane compares with its marker,
// takes the request's value or the entry (the frequency scaled), and adds its
// weighted value to its sum, the operations of MelangeIIR<kGenreGain1D> one
// by one in the same order, in single precision: the same bits.
inline void CRechercheConception::MelangeLp(const stCoin* pCoins, int iNb, const stParamConception& d,
                                            stParamConception& p) const {
#if defined(__SSE2__)
    const stValeursPoint* V = ValeursLp();
    const __m128 direct = _mm_setr_ps(d.fFreq, d.fQ1, d.fQ2, d.fGain);
    const __m128 marqueur = _mm_setr_ps(0.0f, 0.0f, 0.0f, kMarqueurGainDirect);
    const __m128 echelle = _mm_setr_ps(fEchelle, 1.0f, 1.0f, 1.0f);
    __m128 somme = _mm_setzero_ps();
    for (int c = 0; c < iNb; ++c) {
        const __m128 v = _mm_load_ps(V[pCoins[c].k].v);
        const __m128 m = _mm_cmple_ps(v, marqueur);
        const __m128 x = _mm_or_ps(_mm_and_ps(m, direct), _mm_andnot_ps(m, _mm_mul_ps(v, echelle)));
        somme = _mm_add_ps(somme, _mm_mul_ps(_mm_set1_ps(pCoins[c].w), x));
    }
    alignas(16) float r[4];
    _mm_store_ps(r, somme);
    p.fFreq = r[0];
    p.fQ1 = r[1];
    p.fQ2 = r[2];
    p.fGain = r[3];
#else
    MelangeIIR<kGenreGain1D>(FamilleLp(), pCoins, iNb, d, p);
#endif
}

void CRechercheConception::RechercheInterpolation1D(const stFamilleConception& fam,
                                                    const stPlace& pf) {
    const int i = pf.i;
    iIIROnConcu = 0;
    if (fam.pTypeIIR[i] != 0) mParamBase.iCode = fam.pTypeIIR[i];
    if (pf.bDernier) {
        iLongCorrConcue = std::max(fam.pLongCorr[i], 0);
        fDecalSinCard = fam.pDecalSinCard[i];
        fTauxFenetre = fam.pTauxFenetre[i];
        ChoisitSinCard(fam.pLongSinCard[i]);
        if (fam.pTypeIIR[i] == kCodeSansIIR) return;
        iIIROnConcu = 1;
        mParamBase.fFreq = ValeurDirecte<kGenreFreq>(fam.pFreqIIR, i, mDirect.fFreq);
        mParamBase.fQ1 = ValeurDirecte<kGenreQ1>(fam.pRes1IIR, i, mDirect.fQ1);
        mParamBase.fQ2 = ValeurDirecte<kGenreQ2>(fam.pRes2IIR, i, mDirect.fQ2);
        mParamBase.fGain = ValeurDirecte<kGenreGain1D>(fam.pGainIIR, i, mDirect.fGain);
        return;
    }
    const float t = pf.t;
    const int j = i + 1;
    iLongCorrConcue =
        fam.pLongCorr[i] <= 0
            ? 0
            : static_cast<int>((1.0f - t) * fam.pLongCorr[i] + t * fam.pLongCorr[j] + 0.5f);
    fDecalSinCard = (1.0f - t) * fam.pDecalSinCard[i] + t * fam.pDecalSinCard[j];
    fTauxFenetre = (1.0f - t) * fam.pTauxFenetre[i] + t * fam.pTauxFenetre[j];
    ChoisitSinCard(std::max(fam.pLongSinCard[i], fam.pLongSinCard[j]));
    if (fam.pTypeIIR[i] == kCodeSansIIR) return;
    iIIROnConcu = 1;
    auto interpole = [&](const float* T, float fDirect, auto genre) {
        constexpr int iGenre = decltype(genre)::value;
        const float a = ValeurDirecte<iGenre>(T, i, fDirect);
        const float b = ValeurDirecte<iGenre>(T, j, fDirect);
        const bool bMarqueur = iGenre == kGenreGain1D ? T[i] <= kMarqueurGainDirect : T[i] <= 0.0f;
        return bMarqueur ? fDirect : (1.0f - t) * a + t * b;
    };
    mParamBase.fFreq = interpole(fam.pFreqIIR, mDirect.fFreq, Genre<kGenreFreq>());
    mParamBase.fQ1 = interpole(fam.pRes1IIR, mDirect.fQ1, Genre<kGenreQ1>());
    mParamBase.fQ2 = interpole(fam.pRes2IIR, mDirect.fQ2, Genre<kGenreQ2>());
    mParamBase.fGain = interpole(fam.pGainIIR, mDirect.fGain, Genre<kGenreGain1D>());
}

inline void CRechercheConception::Coins2D(const stPlace& pf, const stPlace& pr, stCoins2D& c) {
    const int n = kNbResLp;
    auto idx = [n](int i, int j) { return n * i + j; };
    const int i = pf.i, j = pr.i;
    if (!pf.bDernier && !pr.bDernier) {
        // Inside the grid (the usual case), written out: the four corners in
        // the order of the loop below, the same weights.
        const float wi0 = 1.0f - pf.t, wi1 = pf.t, wj0 = 1.0f - pr.t, wj1 = pr.t;
        const int k = idx(i, j);
        c.coins[0] = {k, wi0 * wj0};
        c.coins[1] = {k + n, wi1 * wj0};
        c.coins[2] = {k + 1, wi0 * wj1};
        c.coins[3] = {k + n + 1, wi1 * wj1};
        c.nb = 4;
        c.tLong[0] = k;
        c.tLong[1] = k + 1;
        c.nLong = 2;
        c.tIIR[0] = k;
        c.tIIR[1] = k + n + 1;
        c.nIIR = 2;
        return;
    }
    // Corners with their weights along the axes that are not at their last
    // point; the first corner is (i, j).
    c.nb = 0;
    const int ni = pf.bDernier ? 1 : 2, nj = pr.bDernier ? 1 : 2;
    for (int b = 0; b < nj; ++b)
        for (int a = 0; a < ni; ++a) {
            const float wi = pf.bDernier ? 1.0f : (a ? pf.t : 1.0f - pf.t);
            const float wj = pr.bDernier ? 1.0f : (b ? pr.t : 1.0f - pr.t);
            c.coins[c.nb++] = {idx(i + a, j + b), wi * wj};
        }
    if (pf.bDernier != pr.bDernier) {
        c.tLong[0] = idx(i, j);
        c.nLong = 1;
        c.tIIR[0] = c.coins[0].k;
        c.tIIR[1] = c.coins[1].k;
        c.nIIR = 2;
    } else {
        c.tLong[0] = idx(i, j);
        c.nLong = 1;
        c.tIIR[0] = idx(i, j);
        c.nIIR = 1;
    }
}

// The correction parameters of a 2D interpolation.
void CRechercheConception::Correction2D(const stFamilleConception& fam, const stCoins2D& c) {
    bool bSansCorr = false;
    for (int m = 0; m < c.nLong; ++m) bSansCorr |= fam.pLongCorr[c.tLong[m]] <= 0;
    float L = 0, D = 0, T = 0;
    int S = 0;
    for (int m = 0; m < c.nb; ++m) {
        L += c.coins[m].w * fam.pLongCorr[c.coins[m].k];
        D += c.coins[m].w * fam.pDecalSinCard[c.coins[m].k];
        T += c.coins[m].w * fam.pTauxFenetre[c.coins[m].k];
        S = std::max(S, fam.pLongSinCard[c.coins[m].k]);
    }
    iLongCorrConcue = bSansCorr ? 0 : static_cast<int>(L + 0.5f);
    fDecalSinCard = D;
    fTauxFenetre = T;
    ChoisitSinCard(S);
}

// The design code and IIR design values of a 2D interpolation written into p
// (which holds the direct design d on entry); without an IIR the request's
// direct values stay. Answers whether the IIR runs. bLp: fam is the low-pass
// family, whose values MelangeLp mixes.
template <bool bLp>
inline int CRechercheConception::IIR2D(const stFamilleConception& fam, const stCoins2D& c,
                                       int iNb, const stParamConception& d,
                                       stParamConception& p) const {
    const int iCode = fam.pTypeIIR[c.coins[0].k];
    if (iCode != 0) p.iCode = iCode;
    bool bIIR = false;
    for (int m = 0; m < c.nIIR; ++m) bIIR |= fam.pTypeIIR[c.tIIR[m]] != kCodeSansIIR;
    if (!bIIR) return 0;
    if constexpr (bLp)
        MelangeLp(c.coins, iNb, d, p);
    else
        MelangeIIR<kGenreGain1D>(fam, c.coins, iNb, d, p);
    return 1;
}

void CRechercheConception::RechercheInterpolation2D(const stFamilleConception& fam,
                                                    const stPlace& pf, const stPlace& pr) {
    stCoins2D c;
    Coins2D(pf, pr, c);
    Correction2D(fam, c);
    iIIROnConcu = IIR2D<false>(fam, c, c.nb, mDirect, mParamBase);
}

void CRechercheConception::RechercheInterpolation3D(const stFamilleConception& fam, int iNbRes,
                                                    const stPlace& pf, const stPlace& pr,
                                                    const stPlace& pg) {
    auto idx = [iNbRes](int i, int j, int g) { return g + kNbGain3D * j + kNbGain3D * iNbRes * i; };
    const int i = pf.i, j = pr.i, g = pg.i;
    const int iDefaut = mParamBase.iCode;
    iIIROnConcu = 1;
    stCoin coins[8];
    int nb = 0;
    const int ni = pf.bDernier ? 1 : 2, nj = pr.bDernier ? 1 : 2, ng = pg.bDernier ? 1 : 2;
    for (int a = 0; a < ni; ++a)
        for (int b = 0; b < nj; ++b)
            for (int c = 0; c < ng; ++c) {
                const float wi = pf.bDernier ? 1.0f : (a ? pf.t : 1.0f - pf.t);
                const float wj = pr.bDernier ? 1.0f : (b ? pr.t : 1.0f - pr.t);
                const float wg = pg.bDernier ? 1.0f : (c ? pg.t : 1.0f - pg.t);
                coins[nb++] = {idx(i + a, j + b, g + c), wi * wj * wg};
            }
    // Corners whose correction length decides whether there is one.
    int tLong[4], nLong = 0;
    const int nDerniers = pf.bDernier + pr.bDernier + pg.bDernier;
    if (nDerniers == 0) {
        tLong[0] = idx(i, j, g);
        tLong[1] = idx(i, j + 1, g);
        tLong[2] = idx(i, j, g + 1);
        tLong[3] = idx(i, j + 1, g + 1);
        nLong = 4;
    } else if (nDerniers == 1) {
        if (pg.bDernier) {
            tLong[0] = idx(i, j, g);
            tLong[1] = idx(i + 1, j, g);
        } else if (pr.bDernier) {
            tLong[0] = idx(i, j, g);
            tLong[1] = idx(i + 1, j, g);
        } else {
            tLong[0] = idx(i, j, g);
            tLong[1] = idx(i, j, g + 1);
        }
        nLong = 2;
    } else {
        tLong[0] = idx(i, j, g);
        nLong = 1;
    }
    bool bSansCorr = false;
    for (int c = 0; c < nLong; ++c) bSansCorr |= fam.pLongCorr[tLong[c]] <= 0;
    float L = 0, D = 0, T = 0, V = 0;
    int S = 0;
    bool bSansIIR = false, bCommun = true;
    const int code0 = fam.pTypeIIR[coins[0].k];
    for (int c = 0; c < nb; ++c) {
        const int k = coins[c].k;
        const float w = coins[c].w;
        L += w * fam.pLongCorr[k];
        D += w * fam.pDecalSinCard[k];
        T += w * fam.pTauxFenetre[k];
        // An output gain of 0 in the tables stands for the direct gain 1.0.
        V += w * (fam.pVol[k] == 0.0f ? 1.0f : fam.pVol[k]);
        S = std::max(S, fam.pLongSinCard[k]);
        bSansIIR |= fam.pTypeIIR[k] == kCodeSansIIR;
        bCommun &= fam.pTypeIIR[k] == code0;
    }
    iLongCorrConcue = bSansCorr ? 0 : std::max(static_cast<int>(L + 0.5f), 0);
    fDecalSinCard = D;
    fTauxFenetre = T;
    fGainSortieConcu = V;
    ChoisitSinCard(S);
    if (bSansIIR) {
        iIIROnConcu = 0;
        mParamBase.iCode = kCodeSansIIR;
        return;
    }
    if (nDerniers == 2 && !pf.bDernier)
        // Only the frequency is interpolated.
        mParamBase.iCode = fam.pTypeIIR[coins[1].k] == iDefaut ? code0 : iDefaut;
    else
        mParamBase.iCode = (bCommun && code0 != 0) ? code0 : iDefaut;
    MelangeIIR<kGenreGain3D>(fam, coins, nb, mDirect, mParamBase);
}

inline void CRechercheConception::Memorise(const stPlace& pf, const stPlace& pr) {
    iIndexFreq = pf.i;
    fFracFreq = pf.bDernier ? 0.0f : pf.t;
    iIndexQ = pr.i;
    fFracQ = pr.bDernier ? 0.0f : pr.t;
}

void CRechercheConception::InitParamTableLp() {
    ConceptionDirecte(kCodePasseBas, fQDemande, fQDemande, fGainDemande);
    if (!iTables || fFreqDemandee < kFreqMinTable * fEchelle) return;
    const stPlace pf = PlaceFreq(sTableFreqLp, kNbFreqLp, fFreqDemandee, fEchelle);
    const stPlace pr = PlaceAxe(sTableResLp, kNbResLp, fQDemande);
    Memorise(pf, pr);
    RechercheInterpolation2D(FamilleLp(), pf, pr);
}

void CRechercheConception::InitParamTableLpIIR() {
    // As ConceptionDirecte then the lookup, on local copies written back once
    // (this runs every sample: no member round trips in between).
    stParamConception d;
    d.fQ1 = d.fQ2 = fQDemande;
    d.fFreq = fFreqDemandee;
    d.fGain = fGainDemande;
    d.iCode = kCodePasseBas;
    stParamConception p = d;
    int iIIR = 1;
    if (iTables && fFreqDemandee >= kFreqMinTable * fEchelle) {
        const stPlace pf = PlaceDepuis(sTableFreqLp, kNbFreqLp, fFreqDemandee, fEchelle, iIndexFreq);
        // The resonance often stays put while the cutoff moves: its place is
        // kept for the same Q.
        if (!(fQDemande == fQPlace)) {
            mPlaceQ = PlaceDepuis(sTableResLp, kNbResLp, fQDemande, 1.0f, iIndexQ);
            fQPlace = fQDemande;
        }
        const stPlace& pr = mPlaceQ;
        Memorise(pf, pr);
        stCoins2D c;
        Coins2D(pf, pr, c);
        // Inside the grid the count of corners is known: the mix unrolls.
        const stFamilleConception& fam = FamilleLp();
        iIIR = c.nb == 4 ? IIR2D<true>(fam, c, 4, d, p) : IIR2D<true>(fam, c, c.nb, d, p);
    }
    mParamBase = p;
    mParamSurEch = d;
    mDirect = d;
    iIIROnConcu = iIIR;
    iLongCorrConcue = 0;
}

void CRechercheConception::InitParamTableLp6() {
    ConceptionDirecte(kCodePasseBas6, fQDemande, fQDemande, fGainDemande);
    if (!iTables || fFreqDemandee < kFreqMinTable * fEchelle) return;
    RechercheInterpolation1D(FamilleLp6(),
                             PlaceFreq(sTableFreqLp6, kNbFreqLp6, fFreqDemandee, fEchelle));
}

void CRechercheConception::InitParamTableHp6() {
    ConceptionDirecte(kCodePasseHaut6, fQDemande, fQDemande, fGainDemande);
    if (!iTables || fFreqDemandee < kFreqMinTable * fEchelle) return;
    const stFamilleConception& fam = FamilleHp6();
    const stPlace pf = PlaceFreq(sTableFreqHp6, kNbFreqHp6, fFreqDemandee, fEchelle);
    if (fam.pLongCorr[pf.i] == 0) return;
    RechercheInterpolation1D(fam, pf);
}

void CRechercheConception::InitParamTableShelf(bool bBas, bool bFamilleIIR) {
    ConceptionDirecte(bBas ? kCodePlateauBasDecale : kCodePlateauHautDecale, fQDemande, fQDemande,
                      fGainDemande);
    if (!iTables) return;
    // A low shelf is looked up as the high shelf of the opposite gain.
    const float G = bBas ? -fGainDemande : fGainDemande;
    if (fFreqDemandee < kFreqMinTable * fEchelle) return;
    mDirect.fGain = G;
    const stPlace pf = PlaceFreq(sTableFreqShelf, kNbFreqShelf, fFreqDemandee, fEchelle);
    const stPlace pr = PlaceAxe(sTableResShelf, kNbResShelf, fQDemande);
    // Held to the grid before the conversion (a huge gain would overflow it).
    const int ig =
        static_cast<int>(std::floor(BorneSure(G * 0.5f + 0.001f, -100.0f, 100.0f))) + kNbGain3D / 2;
    const stPlace pg = PlaceGain(ig, G * 0.5f - ig + kNbGain3D / 2);
    RechercheInterpolation3D(bFamilleIIR ? FamilleShelfIIR() : FamilleShelf(), kNbResShelf, pf, pr,
                             pg);
    if (mParamBase.fQ2 == 0.0f) mParamBase.fQ2 = mParamBase.fQ1;
    if (bBas) {
        if (mParamBase.iCode != kCodeSansIIR) mParamBase.iCode = kCodePlateauBasDecale;
        mParamBase.fGain = fGainDemande;
    }
}

void CRechercheConception::InitParamTableBell(bool bDouble) {
    const float q = bDouble ? fQDemande / 4.0f : fQDemande;
    const float g = bDouble ? fGainDemande / 2.0f : fGainDemande;
    ConceptionDirecte(kCodeClocheOrfanidis2, q, q, g);
    mParamSurEch.iCode = kCodeCloche;
    fGainSortieConcu = 1.0f;
    if (!iTables || fFreqDemandee < kFreqMinTable * fEchelle) return;
    if (fFreqDemandee > kFreqMaxBell * fEchelle) {
        InitParamTableAir(fGainDemande);
        return;
    }
    const stPlace pf = PlaceFreq(sTableFreqBell, kNbFreqBell, fFreqDemandee, fEchelle);
    const stPlace pr = PlaceAxe(sTableResBell, kNbResBell, fQDemande);
    const int ig =
        static_cast<int>(BorneSure(fGainDemande * 0.5f + 0.0001f + kNbGain3D / 2, -100.0f, 100.0f));
    const stPlace pg = PlaceGain(ig, fGainDemande * 0.5f - ig + kNbGain3D / 2);
    RechercheInterpolation3D(FamilleBell(), kNbResBell, pf, pr, pg);
}

void CRechercheConception::InitParamTableAir(float G) {
    ChoisitSinCard(kIndexSinCardAir);
    fTauxFenetre = kTauxFenetreAir;
    const float* tDecal = sTableDecalAir96;
    const int* tLong = sTableLongAir96;
    const float* tVol = sTableVolAir96;
    if (fFreqEchDemande == 44100.0f) {
        tDecal = sTableDecalAir44;
        tLong = sTableLongAir44;
        tVol = sTableVolAir44;
    } else if (fFreqEchDemande == 48000.0f) {
        tDecal = sTableDecalAir48;
        tLong = sTableLongAir48;
        tVol = sTableVolAir48;
    } else if (fFreqEchDemande == 88200.0f) {
        tDecal = sTableDecalAir88;
        tLong = sTableLongAir88;
        tVol = sTableVolAir88;
    }
    const float* P = sTableGainProgAir;
    int k = kNbAir - 1;
    float w = 0.0f;
    if (G < P[kNbAir - 1]) {
        k = 0;
        for (int m = kNbAir - 2; m >= 0; --m)
            if (G >= P[m]) {
                k = m;
                break;
            }
        // Below the first gain point the first point stands (no extrapolation,
        // which would give negative Q).
        w = BorneSure((P[k] - G) / (P[k] - P[k + 1]), 0.0f, 1.0f);
    }
    const int k1 = std::min(k + 1, kNbAir - 1);
    auto lin = [&](const float* T) { return (1.0f - w) * T[k] + w * T[k1]; };
    fDecalSinCard = lin(tDecal);
    fGainSortieConcu = lin(tVol);
    iLongCorrConcue = static_cast<int>((1.0f - w) * tLong[k] + w * tLong[k1]);
    for (stParamConception* p : {&mParamBase, &mParamSurEch}) {
        p->iCode = kCodeCloche;
        p->fFreq = lin(sTableFreqAir) * fEchelle;
        p->fQ1 = p->fQ2 = lin(sTableResAir);
        p->fGain = lin(sTableGainAir);
    }
    iIIROnConcu = 0;
}

void CRechercheConception::InitParamTableLoud(int iPartie) {
    ConceptionDirecte(iPartie == 0 ? kCodePlateauBas : kCodePlateauHaut, fQDemande, fQDemande,
                      fGainDemande);
    // Frequency position on the 9 points (Hz as they stand, at every rate);
    // beyond the last point the last point stands.
    const stPlace pf = PlaceAxe(sTableParamFreqLoud, kNbFreqLoud, fFreqDemandee);
    const float p = (pf.i + pf.t) / static_cast<float>(kNbFreqLoud - 1);
    const float poids =
        ParamVersTable(p, iPartie == 0 ? sTablePondGainLoudLS : sTablePondGainLoudHS, kNbFreqLoud);
    const float Gw = fGainDemande * poids;
    const stPlace pg = PlaceAxe(sTableParamGainLoud, kNbGainLoud, Gw);
    const float q = (pg.i + pg.t) * 0.16666667f;
    for (stParamConception* s : {&mParamBase, &mParamSurEch}) {
        if (iPartie == 0) {
            s->fGain = ParamVersTable(q, sTableGainLoudLS, kNbGainLoud);
            s->fQ1 = ParamVersTable(q, sTableQ2Res1LoudLS, kNbGainLoud);
            s->fQ2 = ParamVersTable(q, sTableQ1Res2LoudLS, kNbGainLoud);
            s->fFreq = ParamVersTable(q, sTableFreqLoudLS, kNbGainLoud);
            s->iCode = kCodePlateauBas;
        } else {
            s->fGain = ParamVersTable(q, sTableGainLoudHS, kNbGainLoud);
            s->fQ1 = ParamVersTable(q, sTableQ2Res1LoudHS, kNbGainLoud);
            s->fQ2 = ParamVersTable(q, sTableQ1Res2LoudHS, kNbGainLoud);
            s->fFreq = ParamVersTable(q, sTableFreqLoudHS, kNbGainLoud);
            s->iCode = kCodePlateauHaut;
        }
    }
    iLongCorrConcue = 0;
    iIIROnConcu = 1;
}
