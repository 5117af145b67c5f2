/*
 * Builds a short FIR correction from a biquad design and adds it to a signal, cross-fading each
 * new correction against the one before it. Init allocates the buffers. A design then takes four
 * steps, in this order: CalculSinusCadinal fills the sinc, CalculImpulsions fills the base-rate
 * and four-times-rate impulses, CalculPonderation fills the window, and CalculFir combines them
 * into one of two FIR slots. iBascule selects the slot the next design will overwrite, so the FIR
 * in force is always pFir[1 - iBascule]. Application sums the new FIR, plus the old one while the
 * fade runs, over the caller's input history.
 */
#include "dsp/filters/CCorrectionFir.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/modules/OutilsSignal.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// Direct-form-I memory of one design run over an impulse, in double, its
// output flushed below the denormal range.
struct stEtatSection {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double Filtre(const Coefficients12dB& d, double v) {
        double r = d.b0 * v + d.b1 * x1 + d.b2 * x2 - d.a1 * y1 - d.a2 * y2;
        Annule(r);
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = r;
        return r;
    }
};
}  // namespace

bool CCorrectionFir::Init() {
    // Releasing first keeps a repeated Init from leaking the previous buffers.
    Fin();
    auto alloue = [](float*& p, int taille) {
        p = new (std::nothrow) float[taille];
        if (!p) return false;
        std::fill(p, p + taille, 0.0f);
        return true;
    };
    iBascule = 0;
    iLongueur = iLongueurAncienne = 0;
    fPosFondu = 1.0f;
    fPosFonduCompl = 0.0f;
    iNouvelle = 0;
    iSortieSinus = 0;
    iPosSortieSinus = 0;
    // The chain stops at the first failed allocation; the buffers already made stay owned and are
    // released by the next Fin.
    return alloue(pImpulsionBase, kCapacite) && alloue(pFir[0], kCapacite) &&
           alloue(pFir[1], kCapacite) && alloue(pFenetre, kCapacite) &&
           alloue(pSinCard, kTailleSinCardMax) && alloue(pImpulsionSurEch, kTailleSinCardMax);
}

void CCorrectionFir::Fin() {
    for (float** p :
         {&pImpulsionBase, &pFir[0], &pFir[1], &pFenetre, &pSinCard, &pImpulsionSurEch}) {
        delete[] * p;
        *p = nullptr;
    }
}

void CCorrectionFir::CalculSinusCadinal(float* out, float fDecal, int n) {
    // Window shift d and sinc centre m: (n - 1) / 2 for an offset of 0.5. The
    // sinc's cut-off is a quarter of the four-times rate.
    const float d = (2.0f * fDecal - 1.0f) * 0.5f + 0.375f;
    // With fDecal = 0.5, d = 0.375 and m = (6 + n - 7) / 2 = (n - 1) / 2, so for n = 401 the
    // centre is tap 200.
    const double m = (16.0 * d + n - 7) * 0.5;
    for (int i = 0; i < n; ++i) {
        // The argument pi (i - m) / 4 puts the sinc's zeros four samples apart.
        const double xs = (i - m) * kPi * 0.25;
        // The i == m case arises only when m is a whole number, and avoids 0 / 0.
        const double s = (i == m) ? 1.0 : std::sin(xs) / xs;
        const float t = i - d;
        // This is a Blackman window shifted by d. With n = 1 the window is 1, which avoids
        // dividing by n - 1 = 0.
        const double b = n > 1 ? 0.42 - 0.5 * std::cos(2.0 * kPi * t / (n - 1)) +
                                     0.08 * std::cos(4.0 * kPi * t / (n - 1))
                               : 1.0;
        out[i] = static_cast<float>(b * s);
    }
}

void CCorrectionFir::CalculImpulsions(const Coefficients12dB& c, const Coefficients12dB* pSecond,
                                      const Coefficients12dB* const* pSurEch, int nb, int L,
                                      int Ns) {
    // Base-rate impulse, in double with the flushed values.
    double h[kCapacite + 3];
    // The biquad's impulse is computed by its recurrence: h0 = b0, h1 = b1 - a1 h0, h2 = b2 - a1
    // h1 - a2 h0, and then only the feedback terms.
    h[0] = c.b0;
    h[1] = c.b1 - c.a1 * c.b0;
    Annule(h[1]);
    h[2] = c.b2 - c.a1 * h[1] - c.a2 * c.b0;
    Annule(h[2]);
    for (int k = 3; k < L; ++k) {
        h[k] = -c.a1 * h[k - 1] - c.a2 * h[k - 2];
        Annule(h[k]);
    }
    // h[0..2] are always written, so at least three samples pass through the second section even
    // when L is below 3.
    const int nh = std::max(L, 3);
    if (pSecond) {
        stEtatSection e;
        for (int k = 0; k < nh; ++k) h[k] = e.Filtre(*pSecond, h[k]);
    }
    for (int k = 0; k < std::min(nh, kCapacite); ++k) pImpulsionBase[k] = static_cast<float>(h[k]);

    // Four-times-rate impulse: the sinc through each four-times design in turn.
    const int nTotal = std::min(std::max(Ns, 8 * L), kTailleSinCardMax);
    std::fill(pImpulsionSurEch, pImpulsionSurEch + kTailleSinCardMax, 0.0f);
    for (int s = 0; s < nb; ++s) {
        stEtatSection e;
        for (int i = 0; i < nTotal; ++i) {
            // Stage 0 reads the sinc; each later stage filters the previous stage's output in
            // place.
            const double v = s == 0 ? (i < Ns ? pSinCard[i] : 0.0) : pImpulsionSurEch[i];
            pImpulsionSurEch[i] = static_cast<float>(e.Filtre(*pSurEch[s], v));
        }
    }
}

void CCorrectionFir::CalculPonderation(int L, float fTaux) {
    L = std::clamp(L, 0, kCapacite);
    // For example, L = 40 with fTaux = 0.5 gives 20 flat taps, followed by 20 taps that start at 1
    // (v = R/2 is the window's peak) and fall.
    const int F = static_cast<int>(L * BorneSure(fTaux, 0.0f, 1.0f));
    const int R = L - F;
    for (int k = 0; k < F; ++k) pFenetre[k] = 1.0f;
    for (int k = 0; k < R; ++k) {
        const double v = 0.5 * k + 0.5 * R;
        pFenetre[F + k] = static_cast<float>(0.42 - 0.5 * std::cos(2.0 * kPi * v / R) +
                                             0.08 * std::cos(4.0 * kPi * v / R));
    }
}

void CCorrectionFir::CalculFir(int L, int Ns, const Coefficients12dB* pSerie) {
    L = std::clamp(L, 0, kCapacite);
    // Starting at the sinc's centre and reading every fourth sample brings the four-times impulse
    // back to the base rate.
    const int c = (Ns - 1) / 2;
    float* corr = pFir[iBascule];
    for (int k = 0; k < L; ++k) {
        const int j = c + 4 * k;
        const float v4 = (j >= 0 && j < kTailleSinCardMax) ? pImpulsionSurEch[j] : 0.0f;
        corr[k] = (v4 - pImpulsionBase[k]) * pFenetre[k];
    }
    // Taps beyond the length stay 0, so a cross-fade against a longer FIR
    // never reads an older design.
    std::fill(corr + L, corr + kCapacite, 0.0f);
    if (pSerie && L > 0) {
        // Series arrangement: the FIR runs after the IIR, so the correction is
        // prefiltered by the inverse of the section (b and a exchanged,
        // normalised by b0) and the identity added to its first tap.
        const Coefficients12dB& s = *pSerie;
        // When b0 is 0, the section has no inverse; only the identity tap is added.
        if (s.b0 != 0.0) {
            const double nb1 = s.b1 / s.b0, nb2 = s.b2 / s.b0;
            const double na0 = 1.0 / s.b0, na1 = s.a1 / s.b0, na2 = s.a2 / s.b0;
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (int k = 0; k < L; ++k) {
                const double v = corr[k];
                double r = FiniOuZero(na0 * v + na1 * x1 + na2 * x2 - nb1 * y1 - nb2 * y2);
                Annule(r);
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = r;
                corr[k] = static_cast<float>(r);
            }
        }
        corr[0] += 1.0f;
    }
    // A design that overflowed gives no correction rather than a broken one.
    for (int k = 0; k < L; ++k) corr[k] = FiniOuZero(corr[k]);
    // After the flip, the new FIR is pFir[1 - iBascule] (FirEnVigueur), and the older FIR becomes
    // the next design's target.
    iBascule = 1 - iBascule;
    iLongueurAncienne = iLongueur;
    iLongueur = L;
    fPosFondu = 0.0f;
    fPosFonduCompl = 1.0f;
    // GetNewCorrection reads this flag and clears it.
    iNouvelle = 1;
}

void CCorrectionFir::Application(const float* x, float* y, int n, bool bRemplace, float fCoef) {
    const int L = iLongueur;
    // When no FIR is in force, y is left untouched, even when bRemplace is set.
    if (L < 1) {
        FonduFini();
        return;
    }
    if (bRemplace) std::fill(y, y + n, 0.0f);
    const float* nouv = pFir[1 - iBascule];
    const float* anc = pFir[iBascule];
    // For i < k, x[i - k] has a negative index, so the caller must supply L - 1 samples before x.
    auto fir = [&](const float* h, int i, int nb) {
        double s = 0.0;
        for (int k = 0; k < nb; ++k) s += static_cast<double>(h[k] * x[i - k]);
        return static_cast<float>(s);
    };
    if (fPosFondu < kFinFondu) {
        float p = fPosFondu;
        for (int i = 0; i < n; ++i) {
            // p moves toward 1 by a fraction fCoef of the remaining gap each sample. Starting from
            // 0 with fCoef = 0.01, the first sample uses p = 0.01.
            p = p + (1.0f - p) * fCoef;
            y[i] = y[i] + fir(nouv, i, L) * p;
            y[i] = y[i] + fir(anc, i, iLongueurAncienne) * (1.0f - p);
        }
        fPosFondu = p;
        fPosFonduCompl = 1.0f - p;
    } else {
        for (int i = 0; i < n; ++i) y[i] += fir(nouv, i, L);
    }
}

void CCorrectionFir::SetSortieSinusCard(float x, int iOn, int iPas) {
    iSortieSinus = iOn;
    // Step 4 starts at position 2 and reads every fourth sample of the four-times impulse.
    iPasSortieSinus = iPas ? 4 : 1;
    iPeriodeSortieSinus =
        std::max(1, static_cast<int>(44.0f + 130.0f * 44.0f * BorneSure(x, 0.0f, 1.0e4f)));
    iPosSortieSinus = iPas ? 2 : 0;
    iCompteSortieSinus = 0;
}

void CCorrectionFir::SortieSinusCard(float* y, int n) {
    FonduFini();
    const int depart = iPasSortieSinus == 4 ? 2 : 0;
    for (int i = 0; i < n; ++i) {
        // Positions past the buffer output 0 until the period sends the position back to its
        // start.
        y[i] = (iPosSortieSinus >= 0 && iPosSortieSinus < kTailleSinCardMax)
                   ? pImpulsionSurEch[iPosSortieSinus]
                   : 0.0f;
        iPosSortieSinus += iPasSortieSinus;
        if (++iCompteSortieSinus >= iPeriodeSortieSinus) {
            iCompteSortieSinus = 0;
            iPosSortieSinus = depart;
        }
    }
}

void CCorrectionFir::RepareNonFini() {
    // Only the fade position is checked here; a non-finite value ends the fade.
    if (!std::isfinite(fPosFondu)) FonduFini();
}
