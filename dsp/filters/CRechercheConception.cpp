#include "dsp/filters/CRechercheConception.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/TablesFiltrage12dB.h"
#include "dsp/modules/OutilsSignal.h"

namespace {
constexpr int kFreqMinTable = 20;         // below 20 x scale: plain design
constexpr float kFreqMaxBell = 20000.0f;  // above 20000 x scale: the Air band
enum { kGenreFreq, kGenreQ1, kGenreQ2, kGenreGain1D, kGenreGain3D };
}  // namespace

void CRechercheConception::PrepareFamilles() {
    FamilleLp();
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

// A table entry, or the request's value where the entry is a direct-value
// marker. Table design frequencies stand for 44100 Hz and scale with the rate.
float CRechercheConception::ValeurDirecte(const float* T, int k, float fDirect, int iGenre) const {
    const float v = T[k];
    switch (iGenre) {
        case kGenreFreq:
            return v <= 0.0f ? fDirect : v * fEchelle;
        case kGenreGain1D:
            return v <= kMarqueurGainDirect ? fDirect : v;
        case kGenreGain3D:
            return v == 0.0f ? fDirect : v;
        default:
            return v <= 0.0f ? fDirect : v;
    }
}

// The IIR design of an interpolation: each parameter is the weighted sum of
// the corners' entries (direct-value markers read as the request's value).
void CRechercheConception::MelangeIIR(const stFamilleConception& fam, const stCoin* pCoins, int iNb,
                                      int iGenreGain) {
    float F = 0, Q1 = 0, Q2 = 0, G = 0;
    for (int c = 0; c < iNb; ++c) {
        const int k = pCoins[c].k;
        const float w = pCoins[c].w;
        F += w * ValeurDirecte(fam.pFreqIIR, k, mDirect.fFreq, kGenreFreq);
        Q1 += w * ValeurDirecte(fam.pRes1IIR, k, mDirect.fQ1, kGenreQ1);
        Q2 += w * ValeurDirecte(fam.pRes2IIR, k, mDirect.fQ2, kGenreQ2);
        G += w * ValeurDirecte(fam.pGainIIR, k, mDirect.fGain, iGenreGain);
    }
    mParamBase.fFreq = F;
    mParamBase.fQ1 = Q1;
    mParamBase.fQ2 = Q2;
    mParamBase.fGain = G;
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
        mParamBase.fFreq = ValeurDirecte(fam.pFreqIIR, i, mDirect.fFreq, kGenreFreq);
        mParamBase.fQ1 = ValeurDirecte(fam.pRes1IIR, i, mDirect.fQ1, kGenreQ1);
        mParamBase.fQ2 = ValeurDirecte(fam.pRes2IIR, i, mDirect.fQ2, kGenreQ2);
        mParamBase.fGain = ValeurDirecte(fam.pGainIIR, i, mDirect.fGain, kGenreGain1D);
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
    auto interpole = [&](const float* T, float fDirect, int iGenre) {
        const float a = ValeurDirecte(T, i, fDirect, iGenre);
        const float b = ValeurDirecte(T, j, fDirect, iGenre);
        const bool bMarqueur = iGenre == kGenreGain1D ? T[i] <= kMarqueurGainDirect : T[i] <= 0.0f;
        return bMarqueur ? fDirect : (1.0f - t) * a + t * b;
    };
    mParamBase.fFreq = interpole(fam.pFreqIIR, mDirect.fFreq, kGenreFreq);
    mParamBase.fQ1 = interpole(fam.pRes1IIR, mDirect.fQ1, kGenreQ1);
    mParamBase.fQ2 = interpole(fam.pRes2IIR, mDirect.fQ2, kGenreQ2);
    mParamBase.fGain = interpole(fam.pGainIIR, mDirect.fGain, kGenreGain1D);
}

void CRechercheConception::RechercheInterpolation2D(const stFamilleConception& fam,
                                                    const stPlace& pf, const stPlace& pr) {
    const int n = kNbResLp;
    auto idx = [n](int i, int j) { return n * i + j; };
    const int i = pf.i, j = pr.i;
    iIIROnConcu = 0;
    if (fam.pTypeIIR[idx(i, j)] != 0) mParamBase.iCode = fam.pTypeIIR[idx(i, j)];
    // Corners with their weights along the axes that are not at their last point.
    stCoin coins[4];
    int nb = 0;
    const int ni = pf.bDernier ? 1 : 2, nj = pr.bDernier ? 1 : 2;
    for (int b = 0; b < nj; ++b)
        for (int a = 0; a < ni; ++a) {
            const float wi = pf.bDernier ? 1.0f : (a ? pf.t : 1.0f - pf.t);
            const float wj = pr.bDernier ? 1.0f : (b ? pr.t : 1.0f - pr.t);
            coins[nb++] = {idx(i + a, j + b), wi * wj};
        }
    // Corners whose correction length decides whether there is one, and
    // corners whose IIR code decides whether the IIR runs.
    int tLong[2], nLong, tIIR[2], nIIR;
    if (!pf.bDernier && !pr.bDernier) {
        tLong[0] = idx(i, j);
        tLong[1] = idx(i, j + 1);
        nLong = 2;
        tIIR[0] = idx(i, j);
        tIIR[1] = idx(i + 1, j + 1);
        nIIR = 2;
    } else if (pf.bDernier != pr.bDernier) {
        tLong[0] = idx(i, j);
        nLong = 1;
        tIIR[0] = coins[0].k;
        tIIR[1] = coins[1].k;
        nIIR = 2;
    } else {
        tLong[0] = idx(i, j);
        nLong = 1;
        tIIR[0] = idx(i, j);
        nIIR = 1;
    }
    bool bSansCorr = false;
    for (int c = 0; c < nLong; ++c) bSansCorr |= fam.pLongCorr[tLong[c]] <= 0;
    float L = 0, D = 0, T = 0;
    int S = 0;
    for (int c = 0; c < nb; ++c) {
        L += coins[c].w * fam.pLongCorr[coins[c].k];
        D += coins[c].w * fam.pDecalSinCard[coins[c].k];
        T += coins[c].w * fam.pTauxFenetre[coins[c].k];
        S = std::max(S, fam.pLongSinCard[coins[c].k]);
    }
    iLongCorrConcue = bSansCorr ? 0 : static_cast<int>(L + 0.5f);
    fDecalSinCard = D;
    fTauxFenetre = T;
    ChoisitSinCard(S);
    bool bIIR = false;
    for (int c = 0; c < nIIR; ++c) bIIR |= fam.pTypeIIR[tIIR[c]] != kCodeSansIIR;
    if (!bIIR) return;
    iIIROnConcu = 1;
    MelangeIIR(fam, coins, nb, kGenreGain1D);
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
    MelangeIIR(fam, coins, nb, kGenreGain3D);
}

void CRechercheConception::Memorise(const stPlace& pf, const stPlace& pr) {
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
