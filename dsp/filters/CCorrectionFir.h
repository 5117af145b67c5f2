#pragma once

#include "dsp/filters/Coefficients12dB.h"

// The FIR correction of the block filter: a short FIR added to the output of
// the base-rate sections, equal to the difference between the impulse of the
// same design made at four times the rate (band-limited by a windowed sinc
// whose cut-off is the base-rate Nyquist frequency, taken at every fourth
// sample) and the impulse of the base-rate design, shaped by a window. A new
// correction is made in steps (sinc, impulses, FIR) and cross-faded in (2 ms
// per sample) against the one in force.
//
// The owner keeps the input history and the design stages; this unit holds the
// buffers (allocated by Init only), the two FIRs used alternately and the
// cross-fade.
class CCorrectionFir {
public:
    static constexpr int kTailleSinCardMax = 401;            // longest windowed sinc
    static constexpr int kCapacite = kTailleSinCardMax / 8;  // longest FIR (taps)
    static constexpr float kFinFondu = 0.99f;                // cross-fade taken as finished

    CCorrectionFir() = default;
    ~CCorrectionFir() { Fin(); }
    CCorrectionFir(const CCorrectionFir&) = delete;
    CCorrectionFir& operator=(const CCorrectionFir&) = delete;

    // Allocates and zeroes the buffers (false when an allocation fails) and
    // sets the state of a fresh filter: no FIR in force, cross-fade finished.
    bool Init();
    void Fin();

    // The windowed sinc for a window shift (offset 0.5 centres it), n values.
    static void CalculSinusCadinal(float* pSortie, float fDecal, int n);
    void CalculSinus(float fDecal, int n) { CalculSinusCadinal(pSinCard, fDecal, n); }

    // Base-rate impulse of the design (run through pSecond as well when it is
    // given) over L samples, and four-times-rate impulse: the Ns-sample sinc
    // run through the nb four-times-rate designs in turn, over max(Ns, 8 L).
    void CalculImpulsions(const Coefficients12dB& base, const Coefficients12dB* pSecond,
                          const Coefficients12dB* const* pSurEch, int nb, int L, int Ns);
    // The correction window: the first share x L taps flat, then the falling
    // half of a Blackman window.
    void CalculPonderation(int L, float fTaux);
    // Makes the new FIR of L taps from the two impulses and the window and puts
    // it in force with the cross-fade at 0. pSerie: the base-rate section for
    // the series arrangement (the FIR then runs after it), or null.
    void CalculFir(int L, int Ns, const Coefficients12dB* pSerie);

    // Adds the FIR sum over the input x (x[i - k] reaches back L - 1 samples)
    // to y, cross-fading from the old FIR while the fade runs; bRemplace
    // replaces y instead (series arrangement). fCoef: 2 ms per-sample step.
    void Application(const float* x, float* y, int n, bool bRemplace, float fCoef);

    // Test output: the four-times-rate impulse played cyclically.
    void SetSortieSinusCard(float x, int iOn, int iPas);
    int SortieSinusActive() const { return iSortieSinus; }
    void SortieSinusCard(float* y, int n);

    // A state that became non-finite (or a FIR made from one) is cleared.
    void RepareNonFini();

    const float* FirEnVigueur() const { return pFir[1 - iBascule]; }
    int Longueur() const { return iLongueur; }
    float PositionFondu() const { return fPosFondu; }
    void FonduFini() {
        fPosFondu = 1.0f;
        fPosFonduCompl = 0.0f;
    }
    void AucuneCorrection() { iLongueur = 0; }
    int GetNewCorrection() {
        const int r = iNouvelle;
        iNouvelle = 0;
        return r;
    }

private:
    float* pSinCard = nullptr;
    float* pImpulsionSurEch = nullptr;
    float* pImpulsionBase = nullptr;
    float* pFenetre = nullptr;
    float* pFir[2] = {nullptr, nullptr};
    int iBascule = 0;
    int iLongueur = 0, iLongueurAncienne = 0;
    float fPosFondu = 1.0f, fPosFonduCompl = 0.0f;
    int iNouvelle = 0;
    int iSortieSinus = 0, iPasSortieSinus = 4, iPosSortieSinus = 0, iPeriodeSortieSinus = 44;
    int iCompteSortieSinus = 0;
};
