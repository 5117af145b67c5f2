#include "dsp/modules/CSampleAndHold.h"

#include <cmath>

namespace {
constexpr double kTempsLissageMs = 10.0;
// Limits of the base rate (twice the clock frequency): 0.00005 .. 500 Hz ticks.
constexpr float kVitesseMin = 0.0001f;
constexpr float kVitesseMax = 1000.0f;
// Semitone ratio as a float, raised in double precision.
constexpr double kDemiTon = static_cast<double>(1.0594631433486938f);
// The random low-pass pole is 10^(-160 / rate): a corner near 58.6 Hz at every rate.
constexpr double kExposantPole = -160.0;
// Bounds of the logistic map, applied once per frame so it never sticks at 0
// (its fixed point) nor reaches 1 (which maps to 0).
constexpr double kAleatMin = 1e-16;
constexpr double kAleatMax = 0.9999999999999999;
constexpr double kAleatGraine = 0.1;
constexpr double kAleatParam = 0.999999999999999;
}  // namespace

int CSampleAndHold::Init(float fFreqEch, int N) {
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mSortie.Init(N);
    mTravail.Init(N);
    fVitesseBase = fVitesse = 1.0f;
    dParamAleat = kAleatParam;
    RepartDuDebut();
    fNiveau = fNiveauCible = 1.0f;
    ChgtFreq(fFreqEch);
    return 0;
}

void CSampleAndHold::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    fCoefEchantillon = CoefLissage(kTempsLissageMs, mCadence.fEchParMs);
    fCoefTrame = CoefLissage(kTempsLissageMs, mCadence.fEchParMs, mCadence.N);
    // The random source keeps its corner frequency at the new rate.
    dPole = static_cast<float>(std::pow(10.0, kExposantPole / fFreqEch));
    dUnMoinsPole = 1.0 - dPole;
}

void CSampleAndHold::Fin() {
    mEntrees.Fin();
    mSortie.Fin();
    mTravail.Fin();
}

void CSampleAndHold::Restart() { mSortie.Efface(); }

void CSampleAndHold::RepartDuDebut() {
    Restart();
    dPhase = 0.0;
    fValeurTenue = 0.0f;
    dAleat = kAleatGraine;
    dLisse = 0.0;
}

void CSampleAndHold::SetSampleAndHold(float fVitesseHz, double dFacteur, int iSync, float fTempo,
                                      float fNiveauSortie) {
    fNiveauCible = fNiveauSortie;
    float v = 2.0f * fVitesseHz;
    if (iSync != 0) {
        const double dBattement = 2.0 * fTempo / 60.0;
        v = static_cast<float>(dFacteur < 0.0 ? dBattement / std::fabs(dFacteur)
                                              : dBattement * dFacteur);
    }
    if (v > kVitesseMax) v = kVitesseMax;
    // Below the floor, and NaN, take the lowest rate: the clock never stops
    // nor runs backwards.
    if (!(v >= kVitesseMin)) v = kVitesseMin;
    fVitesseBase = v;
}

void CSampleAndHold::TraitementModulation() {
    const auto& port = mEntrees.Port(kPortVitesse);
    if (port.iNb == 0) {
        fVitesse = fVitesseBase;
        return;
    }
    const float S = port.SommePremieres();
    fVitesse = static_cast<float>(fVitesseBase * std::pow(kDemiTon, static_cast<double>(S)));
}

void CSampleAndHold::Traitement() {
    bool bEffacee;
    if (mSortie.AuRepos(true, &bEffacee)) {
        // After a pause the output level rises again from 0.
        if (bEffacee) fNiveau = 0.0f;
        return;
    }
    const int N = mCadence.N;
    float* w = mTravail.Buffer();
    for (int k = 0; k < N; ++k) w[k] = 0.0f;

    auto& signal = mEntrees.Port(kPortSignal);
    if (signal.iNb > 0) {
        signal.AccumuleGlisse(w, N, mCadence.fCoefGlisse);
    } else {
        // Own source: logistic map, bipolar, smoothed by the one-pole low-pass.
        if (!std::isfinite(dAleat)) dAleat = kAleatGraine;
        RepareNonFini(dLisse);
        double x = dAleat, y = dLisse;
        for (int k = 0; k < N; ++k) {
            x = dParamAleat * 4.0 * x * (1.0 - x);
            y = dPole * y + dUnMoinsPole * (2.0 * x - 1.0);
            w[k] = static_cast<float>(y);
        }
        if (x < kAleatMin)
            x = kAleatMin;
        else if (x > kAleatMax)
            x = kAleatMax;
        dAleat = x;
        dLisse = y;
    }

    TraitementModulation();
    mSortie.iAEffacer = 1;

    // A held value, clock, filter or level state that became non-finite restarts from 0.
    RepareNonFini(fValeurTenue);
    RepareNonFini(dPhase);
    RepareNonFini(fNiveau);
    fNiveau += (fNiveauCible - fNiveau) * fCoefTrame;
    Annule(fNiveau);

    // A tick every fs x 2 / rate samples; the remainder carries over so the
    // mean period is exact.
    const double P = static_cast<double>(mCadence.fFreqEch) * (2.0 / static_cast<double>(fVitesse));
    float* out = mSortie.Buffer();
    for (int k = 0; k < N; ++k) {
        dPhase += 1.0;
        if (dPhase >= P) {
            dPhase -= P;
            fValeurTenue = w[k];
        }
        out[k] = fValeurTenue * fNiveau;
    }
}
