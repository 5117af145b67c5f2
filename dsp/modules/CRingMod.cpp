#include "dsp/modules/CRingMod.h"

#include <cmath>
#include <new>

const double CRingMod::sCoefficients[CRingMod::kNbCoefficients] = {
    -0.000404385841527682, -0.000726230961160342, 4.83662115820775e-05,  0.00185822333490595,
    0.00247612221839208,   0.000295580321019466,  -0.0021763898660213,   -0.00086460752295453,
    0.00299427574780429,   0.00298724661574068,   -0.00242004509072902,  -0.00513120670083245,
    0.000826966198767658,  0.00728081524803676,   0.00237858278217639,   -0.00844812024045896,
    -0.00701133049168691,  0.00780981077931836,   0.0126821654423405,    -0.00440606640828357,
    -0.0184736139604669,   -0.00255584166515306,  0.0230506029365308,    0.0137314876882914,
    -0.0245846448923371,   -0.0298017110595947,   0.0204749146196215,    0.0523946745359997,
    -0.00572614119920118,  -0.0882307071001242,   -0.0374637061816171,   0.185831745443371,
    0.404464895440028,     // tap 32; taps 33..65 mirror 32..0
    0.404464895440028,     0.185831745443371,     -0.0374637061816171,   -0.0882307071001242,
    -0.00572614119920118,  0.0523946745359997,    0.0204749146196215,    -0.0298017110595947,
    -0.0245846448923371,   0.0137314876882914,    0.0230506029365308,    -0.00255584166515306,
    -0.0184736139604669,   -0.00440606640828357,  0.0126821654423405,    0.00780981077931836,
    -0.00701133049168691,  -0.00844812024045896,  0.00237858278217639,   0.00728081524803676,
    0.000826966198767658,  -0.00513120670083245,  -0.00242004509072902,  0.00298724661574068,
    0.00299427574780429,   -0.00086460752295453,  -0.0021763898660213,   0.000295580321019466,
    0.00247612221839208,   0.00185822333490595,   4.83662115820775e-05,  -0.000726230961160342,
    -0.000404385841527682,
};

namespace {
constexpr double kTempsLissageMs = 10.0;
// The DC high-pass pole is 10^(-16 / rate): a corner near 5.9 Hz at every rate.
constexpr double kExposantPoleDC = -16.0;
constexpr float kLimite = 5.0f;
constexpr int kTapsUtilesParPhase = 32;  // taps 0 and 65 take no part in the upsampler

float* AlloueHistorique(std::int64_t n) {
    float* p = new (std::nothrow) float[static_cast<std::size_t>(n)];
    if (p)
        for (std::int64_t i = 0; i < n; ++i) p[i] = 0.0f;
    return p;
}

// Writes a value into a twice-written ring at its position and mirror.
inline void Ecrit(float* pHist, std::int64_t p, std::int64_t m, float v) {
    pHist[p] = v;
    pHist[m] = v;
}
}  // namespace

int CRingMod::Init(float fFreqEch, int N) {
    Libere();
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mSortie.Init(N);
    mSignalA.Init(N);
    mSignalB.Init(N);
    pHistA = AlloueHistorique(kTailleHistorique);
    pHistB = AlloueHistorique(kTailleHistorique);
    pHistProduit = AlloueHistorique(kTailleHistorique);
    if (!pHistA || !pHistB || !pHistProduit) {
        Fin();
        return 1;
    }
    iPosEntree = iPosProduit = kMiroir;
    iMiroirEntree = iMiroirProduit = 0;
    iNbTaps = kNbCoefficients;
    iFacteur = 2;
    iTapsParPhase = kNbCoefficients / 2;
    fGain = fGainCible = 1.0f;
    iRetireDC = 0;
    fEtatDC1 = fEtatDC2 = 0.0f;
    ChgtFreq(fFreqEch);
    return 0;
}

void CRingMod::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    fCoefEchantillon = CoefLissage(kTempsLissageMs, mCadence.fEchParMs);
    fCoefTrame = CoefLissage(kTempsLissageMs, mCadence.fEchParMs, mCadence.N);
    // The DC high-pass keeps its corner frequency at the new rate.
    fPoleDC = static_cast<float>(std::pow(10.0, kExposantPoleDC / fFreqEch));
    fUnMoinsPoleDC = 1.0f - fPoleDC;
}

void CRingMod::Libere() {
    delete[] pHistA;
    delete[] pHistB;
    delete[] pHistProduit;
    pHistA = pHistB = pHistProduit = nullptr;
}

void CRingMod::Fin() {
    Libere();
    mEntrees.Fin();
    mSortie.Fin();
    mSignalA.Fin();
    mSignalB.Fin();
}

void CRingMod::Restart() {
    for (std::int64_t i = 0; i < kTailleHistorique; ++i)
        pHistA[i] = pHistB[i] = pHistProduit[i] = 0.0f;
    mSortie.Efface();
}

void CRingMod::AjouteEntrees(int iPort, float* pDest) {
    mEntrees.Port(iPort).AccumuleGlisse(pDest, mCadence.N, mCadence.fCoefGlisse);
}

void CRingMod::Traitement(const float* pSignal1, const float* pSignal2) {
    bool bEffacee;
    if (mSortie.AuRepos(true, &bEffacee)) {
        // After a pause the gain rises again from 0.
        if (bEffacee) fGain = 0.0f;
        return;
    }
    const int N = mCadence.N;
    float* A = mSignalA.Buffer();
    float* B = mSignalB.Buffer();
    for (int k = 0; k < N; ++k) {
        A[k] = pSignal1 ? pSignal1[k] : 0.0f;
        B[k] = pSignal2 ? pSignal2[k] : 0.0f;
    }
    AjouteEntrees(kPortSignal1, A);
    AjouteEntrees(kPortSignal2, B);
    // Non-finite input values (the caller's signals included) read as 0, so
    // the history rings only ever hold finite values.
    for (int k = 0; k < N; ++k) {
        A[k] = FiniOuZero(A[k]);
        B[k] = FiniOuZero(B[k]);
    }
    mSortie.iAEffacer = 1;

    RepareNonFini(fGain);
    RepareNonFini(fEtatDC1);
    RepareNonFini(fEtatDC2);
    fGain += (fGainCible - fGain) * fCoefTrame;
    Annule(fGain);

    if (iRetireDC) {
        Annule(fEtatDC1);
        Annule(fEtatDC2);
        for (int k = 0; k < N; ++k) {
            fEtatDC1 = fPoleDC * fEtatDC1 + fUnMoinsPoleDC * B[k];
            B[k] -= fEtatDC1;
            fEtatDC2 = fPoleDC * fEtatDC2 + fUnMoinsPoleDC * A[k];
            A[k] -= fEtatDC2;
        }
        Annule(fEtatDC1);
        Annule(fEtatDC2);
    }

    const double* h = sCoefficients;
    const float F = static_cast<float>(iFacteur);
    float* out = mSortie.Buffer();
    for (int k = 0; k < N; ++k) {
        // Upsample: the two polyphase outputs of each signal from the 32 values
        // before the one just written.
        Ecrit(pHistA, iPosEntree, iMiroirEntree, A[k]);
        Ecrit(pHistB, iPosEntree, iMiroirEntree, B[k]);
        const float* xa = pHistA + iPosEntree;
        const float* xb = pHistB + iPosEntree;
        if (++iPosEntree == kTailleHistorique) {
            iPosEntree = kMiroir;
            iMiroirEntree = 0;
        } else {
            ++iMiroirEntree;
        }
        double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
        for (int m = 1; m <= kTapsUtilesParPhase; ++m) {
            a0 += h[2 * m - 1] * xa[-m];
            a1 += h[2 * m] * xa[-m];
            b0 += h[2 * m - 1] * xb[-m];
            b1 += h[2 * m] * xb[-m];
        }
        // Products of finite values can still overflow: an infinite one reads as 0.
        const float p0 = FiniOuZero((static_cast<float>(a0) * F) * (static_cast<float>(b0) * F));
        const float p1 = FiniOuZero((static_cast<float>(a1) * F) * (static_cast<float>(b1) * F));

        // Downsample: the FIR over the latest 66 products, keeping one output in two.
        for (const float q : {p0, p1}) {
            Ecrit(pHistProduit, iPosProduit, iMiroirProduit, q);
            if (++iPosProduit == kTailleHistorique) {
                iPosProduit = kMiroir;
                iMiroirProduit = 0;
            } else {
                ++iMiroirProduit;
            }
        }
        const float* q = pHistProduit + iPosProduit - 1;  // q[0] is the second product
        double y = 0.0;
        for (int i = 0; i < kNbCoefficients; ++i) y += h[i] * q[-i];
        // The clamp at +-5; a NaN (only an infinite gain could make one) gives 0.
        const float v = static_cast<float>(y) * fGain;
        out[k] = std::isnan(v) ? 0.0f : BorneSure(v, -kLimite, kLimite);
    }
}
