#include "dsp/modules/CVoltageProcessor.h"

#include <cmath>

namespace {
constexpr double kTempsLissageMs = 10.0;  // per-sample and per-frame smoothers
constexpr float kTempsDefautMs = 10.0f;   // rise and fall at Init

// 1 - exp(-1 / (time x samples per ms)): the product in single precision, the
// exponential in double. A time of 0 gives 1 (the lag follows at once).
float CoefLag(float fTempsMs, float fEchParMs) {
    const float fProduit = fTempsMs * fEchParMs;
    return static_cast<float>(1.0 - std::exp(-1.0 / static_cast<double>(fProduit)));
}

// A negative time would put the lag's pole outside the unit circle and make
// the state diverge; NaN would poison it. Both count as 0 (instant follow).
float TempsValide(float fTempsMs) { return fTempsMs > 0.0f ? fTempsMs : 0.0f; }
}  // namespace

int CVoltageProcessor::Init(float fFreqEch, int N) {
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mSortie.Init(N);
    mTravail.Init(N);
    fMonteeMs = fDescenteMs = kTempsDefautMs;
    fEtat = 0.0f;
    fNiveau = fNiveauCible = 1.0f;
    ChgtFreq(fFreqEch);
    return 0;
}

void CVoltageProcessor::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    fCoefEchantillon = CoefLissage(kTempsLissageMs, mCadence.fEchParMs);
    fCoefTrame = CoefLissage(kTempsLissageMs, mCadence.fEchParMs, mCadence.N);
    CalculeCoefficients();
}

void CVoltageProcessor::CalculeCoefficients() {
    fCoefMontee = CoefLag(fMonteeMs, mCadence.fEchParMs);
    fCoefDescente = CoefLag(fDescenteMs, mCadence.fEchParMs);
}

void CVoltageProcessor::Fin() {
    mEntrees.Fin();
    mSortie.Fin();
    mTravail.Fin();
}

void CVoltageProcessor::Restart() { mSortie.Efface(); }

void CVoltageProcessor::SetVoltageProcessor(float fMontee, float fDescente, float fNiveauSortie,
                                            int, int) {
    fMonteeMs = TempsValide(fMontee);
    fDescenteMs = TempsValide(fDescente);
    fNiveauCible = fNiveauSortie;
    CalculeCoefficients();
}

void CVoltageProcessor::Traitement() {
    bool bEffacee;
    if (mSortie.AuRepos(true, &bEffacee)) {
        // After a pause the output level rises again from 0; the lag state is kept.
        if (bEffacee) fNiveau = 0.0f;
        return;
    }
    const int N = mCadence.N;
    float* w = mTravail.Buffer();
    for (int k = 0; k < N; ++k) w[k] = 0.0f;
    mEntrees.Port(kPortEntree).AccumuleGlisse(w, N, mCadence.fCoefGlisse);
    mSortie.iAEffacer = 1;

    // A level or lag state that became non-finite restarts from 0.
    RepareNonFini(fNiveau);
    RepareNonFini(fEtat);
    fNiveau += (fNiveauCible - fNiveau) * fCoefTrame;
    Annule(fNiveau);
    Annule(fEtat);
    float z = fEtat;
    float* out = mSortie.Buffer();
    for (int k = 0; k < N; ++k) {
        const float c = w[k] > z ? fCoefMontee : fCoefDescente;
        z += (w[k] - z) * c;
        out[k] = z * fNiveau;
    }
    Annule(z);
    fEtat = z;
}
