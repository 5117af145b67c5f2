/*
 * Checks host settings and stores them where the audio frame reads them. Engine-level values go
 * into relaxed atomics that the frame loads. Per-voice values are passed to every voice in tVoies,
 * and keyboard, sequencer and global-module values go to their members. Most setters ignore a NaN
 * or infinite argument, so the previous setting stays. The gate setter turns dB into linear
 * thresholds and rebuilds its smoothing coefficients from the sample rate. The noise-colour setter
 * interpolates a dB table and sets each voice's noise-to-colour-filter amount again.
 */
#include "engine/CAlgoViv3.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>

#include "dsp/modules/OutilsSignal.h"
#include "engine/AlgoViv3Interne.h"

// CAlgoViv3: the setters (engine's own settings, voices, keyboard,
// sequencer and global modules).


// ---------------------------------------------------------------- engine's own settings

namespace {

// Largest joystick target on either side of the centre.
constexpr float kJoystickMax = 1.0f;
// Gate thresholds below this level are 0 (any signal passes them).
constexpr float kSeuilPorteDbMin = -90.0f;
// Gate attack and release times below this many ms are raised to it, so the smoothing time handed
// to CoefLissage stays above zero.
constexpr float kTempsPorteMinMs = 0.1f;

// True when every value is finite: a setter handed a NaN or an infinity
// changes nothing.
bool Finis(std::initializer_list<float> l) {
    // An empty list counts as all finite, so the caller goes ahead.
    for (float x : l)
        if (!std::isfinite(x)) return false;
    return true;
}

// Stores a setting unless the value is not finite (the previous one stays).
void StockeFini(std::atomic<float>& a, float x) {
    if (std::isfinite(x)) a.store(x, std::memory_order_relaxed);
}

}  // namespace

// Each gain is checked on its own: a non-finite overall gain still lets both channel gains
// through. Replace ramps the output toward fGainSortieCible one sample at a time, not in a jump.
void CAlgoViv3::SetGainOut(float fGain, float fGainCanal1, float fGainCanal2) {
    StockeFini(fGainSortieCible, fGain);
    StockeFini(tGainCanal[0], fGainCanal1);
    StockeFini(tGainCanal[1], fGainCanal2);
}

void CAlgoViv3::SetPanSynthese(float fPan1, float fPan2) {
    // A pan is a position between the outputs: a finite value outside 0..1
    // would turn the output coefficients into huge or overflowing gains.
    if (std::isfinite(fPan1)) tPan[0].store(BorneSure(fPan1, 0.0f, 1.0f), std::memory_order_relaxed);
    // The two pans are independent: a NaN in one leaves the other free to change.
    if (std::isfinite(fPan2)) tPan[1].store(BorneSure(fPan2, 0.0f, 1.0f), std::memory_order_relaxed);
}

void CAlgoViv3::SetLevelEntreeVoie(float fNiveau, int iCanal) {
    // Channel 0 picks the first level, and any other value (1, 2, -1...) picks the second.
    StockeFini(tNiveauEntreeCible[iCanal == 0 ? 0 : 1], fNiveau);
}

// Like the pans, each axis is checked and clamped on its own.
void CAlgoViv3::SetStick(float fHorizontal, float fVertical) {
    // An axis spans at most -1..1 (its full range either side of the centre).
    if (std::isfinite(fHorizontal))
        fJoystickHCible.store(BorneSure(fHorizontal, -kJoystickMax, kJoystickMax), std::memory_order_relaxed);
    if (std::isfinite(fVertical))
        fJoystickVCible.store(BorneSure(fVertical, -kJoystickMax, kJoystickMax), std::memory_order_relaxed);
}

void CAlgoViv3::SetGateEntree(float fSeuilDb, float fOuvertureDb, float fFermetureDb, float fAttaqueMs,
                              float fReleaseMs) {
    // One non-finite value rejects the whole call, so the thresholds and times never come from a
    // mix of old and new settings.
    if (!Finis({fSeuilDb, fOuvertureDb, fFermetureDb, fAttaqueMs, fReleaseMs})) return;
    auto lineaire = [](float db) { return db < kSeuilPorteDbMin ? 0.0f : static_cast<float>(std::pow(10.0, db / 20.0)); };
    // Each threshold is the base plus its offset in dB. For example, seuil -40 and fermeture -6
    // give -46 dB, about 0.005 linear. Traitement opens the gate above the opening level and
    // closes it below the closing one, so a closing level under the opening one gives hysteresis.
    fSeuilFermeture.store(lineaire(fSeuilDb + fFermetureDb), std::memory_order_relaxed);
    fSeuilOuverture.store(lineaire(fSeuilDb + fOuvertureDb), std::memory_order_relaxed);
    fTempsAttaquePorte.store(std::max(fAttaqueMs, kTempsPorteMinMs), std::memory_order_relaxed);
    fTempsReleasePorte.store(std::max(fReleaseMs, kTempsPorteMinMs), std::memory_order_relaxed);
    // Runs after the two stores because CoefficientsPorte reads the times back from the atomics.
    CoefficientsPorte();
}

void CAlgoViv3::CoefficientsPorte() {
    // ms is samples per millisecond: 48 at 48 kHz.
    const double ms = fFreqEch / 1000.0;
    fCoefAttaquePorte.store(CoefLissage(fTempsAttaquePorte.load(std::memory_order_relaxed), ms), std::memory_order_relaxed);
    fCoefReleasePorte.store(CoefLissage(fTempsReleasePorte.load(std::memory_order_relaxed), ms), std::memory_order_relaxed);
}

void CAlgoViv3::SetFreqFiltreOut(int iCanal, float fFreq, int iMode) {
    if (!std::isfinite(fFreq)) return;
    // Any channel other than 0 selects the second output filter.
    const int c = iCanal == 0 ? 0 : 1;
    if (iMode == 0) {
        tFiltreSortieOn[c].store(0, std::memory_order_relaxed);
    } else if (iMode == 1) {
        tFiltreSortieOn[c].store(1, std::memory_order_relaxed);
        tFiltresSortie[c].SetTypeFiltre(CFiltrage12dB::kTypePasseBas12);
    } else if (iMode == 2) {
        tFiltreSortieOn[c].store(1, std::memory_order_relaxed);
        tFiltresSortie[c].SetTypeFiltre(CFiltrage12dB::kTypePasseHaut12);
    }
    // Runs for every mode, including 0 and unknown modes. An unknown mode leaves the on flag and
    // filter type as they were but still moves the frequency. The resonance argument stays fixed
    // at 0.9.
    tFiltresSortie[c].SetParamFiltre(fFreq, 0.0f, 0.9f);
}

void CAlgoViv3::SetDryWetDelai(float fMix, int iOn) {
    if (!std::isfinite(fMix)) return;
    // The mix is sent to the delay whatever iOn is, so a delay that is off keeps the latest mix
    // for when it is turned on.
    mDelai.SetDryWet(fMix);
    // The frame cross-fades to the new state and clears the lines itself.
    iDelaiOn.store(iOn, std::memory_order_relaxed);
}

void CAlgoViv3::SetChorus(float fRate, float x1, float x2, float x3, int iType, int iOn) {
    if (!Finis({fRate, x1, x2, x3})) return;
    // The frame cross-fades to the new state and clears the lines itself.
    iChorusOn.store(iOn, std::memory_order_relaxed);
    // iType is passed through unchecked. The rate is set after the three parameters.
    mChorus.SetParamChorus(x1, x2, x3, iType, 0, 1.0f);
    mChorus.SetFreqChorus(fRate);
}

// ---------------------------------------------------------------- voice setters

namespace {
// Valid module indices run from 0 to kNbOscillateurs - 1. The envelope setters use the same bound
// for their index.
bool EstModule(int n) { return n >= 0 && n < CSem::kNbOscillateurs; }
}  // namespace

void CAlgoViv3::SetEnveloppeAttaque(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    // Every voice gets the same value, so a change applies to all voices at once.
    for (CSem& s : tVoies) s.AdsrTempsAttaque(n, x);
}
void CAlgoViv3::SetEnveloppeDecay(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrTempsDecay(n, x);
}
void CAlgoViv3::SetEnveloppeSustain(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrNiveauSustain(n, x);
}
void CAlgoViv3::SetEnveloppeRelease(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrTempsRelease(n, x);
}
void CAlgoViv3::SetEnveloppeOn(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrTempsOn(n, x);
}
void CAlgoViv3::SetEnveloppeOff(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrTempsOff(n, x);
}
void CAlgoViv3::SetEnveloppeLevel(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.AdsrOutLevel(n, x);
}
void CAlgoViv3::SetEnveloppeType(int n, int a, int b, int c) {
    if (!EstModule(n)) return;
    // a is passed in two positions of the order call.
    for (CSem& s : tVoies) s.AdsrOrdre(n, 0, a, a, b, c);
}
void CAlgoViv3::SetOscillateurRange(int n, int iCode) {
    if (!EstModule(n)) return;
    for (CSem& s : tVoies) s.OscillateurRange(n, iCode);
}
void CAlgoViv3::SetOscillateurWidth(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.OscillateurWidth(n, x, 0, 0);
}
void CAlgoViv3::SetOscillateurLevel(int n, float x, int iSortie) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.OscillateurLevel(n, x, iSortie);
}
void CAlgoViv3::SetOscillateurCoarseTune(int n, float x) {
    if (!EstModule(n) || !std::isfinite(x)) return;
    for (CSem& s : tVoies) s.OscillateurCoarseTune(n, x);
}
void CAlgoViv3::SetGeneralTune(float x) {
    if (!std::isfinite(x)) return;
    for (CSem& s : tVoies) s.TuneGeneral(x);
}
void CAlgoViv3::SetDetune(float x) {
    if (!std::isfinite(x)) return;
    for (CSem& s : tVoies) s.DetuneVoie(x);
}
void CAlgoViv3::SetVCALevel(int n, float x) {
    if (!std::isfinite(x)) return;
    for (CSem& s : tVoies) s.VCA1Level(n, x, 4);
}
void CAlgoViv3::SetFltFactor4(int iFlag) {
    for (CSem& s : tVoies) s.SetCompatibiliteV111(iFlag);
}
// The last two arguments are ignored. The filter is reset on every voice with the type, frequency
// and resonance; its other parameters are fixed.
void CAlgoViv3::SetFiltreDynamique(int iType, float fFrequence, float fResonance, float, float) {
    if (!Finis({fFrequence, fResonance})) return;
    for (CSem& s : tVoies) s.SetFiltreDynamique(0, fFrequence, fResonance, 0.0f, iType, 1.0f, 0.0f, 0);
}
void CAlgoViv3::SetSampleAndHold(float f1, int i1, float f2, int i2, float f3) {
    if (!Finis({f1, f2, f3})) return;
    for (CSem& s : tVoies) s.SetSampleAndHold(0, f1, static_cast<double>(i1), i2, f2, f3);
}
void CAlgoViv3::SetLfoWave(int iForme, float a, float b, float c, float d) {
    if (!Finis({a, b, c, d})) return;
    constexpr int kNbFormes = 5;
    for (CSem& s : tVoies) {
        s.LfoDelay(0, b, c);
        s.LfoWidth(0, a, d);
        // An out-of-range form leaves the wave as it was, but delay and width still change.
        if (iForme >= 0 && iForme < kNbFormes) {
            int w[kNbFormes] = {};
            // One-hot selection: iForme 2 gives w = {0, 0, 1, 0, 0}.
            w[iForme] = 1;
            s.LfoWave(0, w[0], w[1], w[2], w[3], w[4], 0);
        }
    }
}
void CAlgoViv3::SetLfoFreq(float f, int i1, float g, int i2) {
    if (!Finis({f, g})) return;
    for (CSem& s : tVoies) {
        // The synchro is applied before the frequency on each voice.
        s.LfoFrequenceSynchro(0, i2, g);
        s.LfoFrequence(0, f, static_cast<double>(i1));
    }
}
void CAlgoViv3::SetVoltageProcessor(int i1, int i2, float f1, float f2, float f3) {
    if (!Finis({f1, f2, f3})) return;
    for (CSem& s : tVoies) s.SetVoltageProcessor(0, f1, f2, f3, i1, i2);
}
float CAlgoViv3::GetOscillateurFreq(int n) const {
    // Reads the first voice only. An index outside the modules returns 0.
    return EstModule(n) ? tVoies[0].GetOscillateurFreq(n) : 0.0f;
}

void CAlgoViv3::SetGlide(float fTempsMs, int a, int b, int c, int d, int e) {
    if (!std::isfinite(fTempsMs)) return;
    // Only a and e are kept here, in tGlisseCouplage. All five go to the keyboards.
    tGlisseCouplage[0] = a;
    tGlisseCouplage[1] = e;
    mClaviers.SetGlide(fTempsMs, a, b, c, d, e, -1);
}

// ---------------------------------------------------------------- keyboard and sequencer

void CAlgoViv3::SetMolette(float x, int iCanal) {
    if (std::isfinite(x)) mClaviers.SetMolette(x, iCanal);
}
void CAlgoViv3::SetPitchBend(float x, int iCanal) {
    if (std::isfinite(x)) mClaviers.SetPitchBend(x, iCanal);
}
void CAlgoViv3::SetAfterTouch(float x, int iNote, int iCanal) {
    if (std::isfinite(x)) mClaviers.SetAfterTouch(x, iNote, iCanal);
}
void CAlgoViv3::SetControllerRange(float a, float b, float c, float d, float e) {
    // The two trailing ranges are fixed at 1.
    if (Finis({a, b, c, d, e})) mClaviers.SetControllerRange(a, b, c, d, e, 1.0f, 1.0f);
}
void CAlgoViv3::SetSeqSustainTime(float x, int iCouche) {
    if (std::isfinite(x)) mSequenceur.SetSustainTime(x, iCouche);
}
void CAlgoViv3::SetSeqClock(float fHz, int iLongueur, int iMode, int iSynchro, int iFacteur, float fTempo) {
    if (Finis({fHz, fTempo}))
        mSequenceur.SetFreqClck(fHz, iLongueur, iMode, iSynchro, static_cast<double>(iFacteur), fTempo);
}
void CAlgoViv3::SetSeqOutLevel(int iCouche, float a, float b, float g) {
    if (Finis({a, b, g})) mSequenceur.SetOutLevel(iCouche, a, b, g);
}
void CAlgoViv3::SetSeqValeur(int i, float x) {
    if (std::isfinite(x)) mSequenceur.SetValeur(i, x);
}

// ---------------------------------------------------------------- global modules

void CAlgoViv3::SetLevelNoise(float x) {
    if (std::isfinite(x)) mBruit.SetOutLevel(x);
}

void CAlgoViv3::SetCouleurNoise(float fCouleur, float fGainDb) {
    if (!Finis({fCouleur, fGainDb})) return;
    // Breakpoints at colour k / 16; the index is held to the table.
    float db;
    if (fCouleur >= 1.0f) {
        db = kTableCouleurBruit[kNbCouleursBruit - 1];
    } else if (fCouleur <= 0.0f) {
        db = kTableCouleurBruit[0];
    } else {
        // x is the position along the table. For example, x = 3.25 gives i = 3 and f = 0.25, so db
        // is 75% of entry 3 plus 25% of entry 4.
        const float x = fCouleur * static_cast<float>(kNbCouleursBruit - 1);
        // The clamp to count - 2 keeps i + 1 inside the table when fCouleur is just below 1.
        const int i = std::clamp(static_cast<int>(x), 0, kNbCouleursBruit - 2);
        const float f = x - static_cast<float>(i);
        db = kTableCouleurBruit[i] * (1.0f - f) + kTableCouleurBruit[i + 1] * f;
    }
    // The interpolated dB becomes a linear amount: -6 dB gives about 0.5.
    const float amount = static_cast<float>(std::pow(10.0, db / 20.0));
    fAmountCouleurBruit = amount;
    constexpr float kFreqCouleur = 1000.0f, kQCouleur = 0.3f;
    constexpr int kTypePlateau = 10;
    for (int v = 0; v < kNbVoies; ++v) {
        // The shelf filter is fixed at 1 kHz and Q 0.3. Only its gain follows fGainDb.
        tFiltresCouleur[v].SetFiltre(kFreqCouleur, kQCouleur, fGainDb, kTypePlateau);
        // Every voice's noise-to-colour-filter connection gets the same amount.
        GestionConnection(kAmount, kSrcBruit, kDstFiltreCouleur, amount, 0, v);
    }
}

void CAlgoViv3::SetGainRingMod(float x) {
    if (std::isfinite(x)) mRingMod.SetGain(x);
}
void CAlgoViv3::SetGainReverbe(float fMix, float fNiveau, int iMode) {
    if (Finis({fMix, fNiveau})) mReverb.SetGain(fMix, fNiveau, iMode);
}
void CAlgoViv3::SetLevelDelai(float a, float b) {
    // The two trailing zeros are the cross-feedback levels.
    if (Finis({a, b})) mDelai.SetLevel(a, b, 0.0f, 0.0f);  // no cross-feedback
}
void CAlgoViv3::SetTempsDelai(float t1, float t2, float r1, float r2, float fTempo, int iSync) {
    if (Finis({t1, t2, r1, r2, fTempo}))
        mDelai.SetTemps(t1, t2, static_cast<double>(r1), static_cast<double>(r2), fTempo, iSync);
}
void CAlgoViv3::SetEnvFollow(float a, float r, float g) {
    if (Finis({a, r, g})) mEnvFollower.SetEnvFollower(a, r, g);
}
void CAlgoViv3::SetTransientTracker(float a, float b, float c, float d) {
    if (Finis({a, b, c, d})) mTransientTracker.SetTransientTracker(a, b, c, d);
}
void CAlgoViv3::SetPitchTracker(float fQualite, float fZero, int iCodeOctave, int iAccroche, float fNiveauDb) {
    if (!Finis({fQualite, fZero, fNiveauDb})) return;
    constexpr float kNiveauMinDb = -90.0f;
    constexpr int kPremierCode = 6, kDernierCode = 11, kReglageDefaut = 3;
    // Below -90 dB the gain is 0. Otherwise it is 10^(dB/20), so -20 dB gives 0.1. It is stored
    // before SetQualite, which receives it.
    fGainPitchTracker = fNiveauDb < kNiveauMinDb ? 0.0f : static_cast<float>(std::pow(10.0, fNiveauDb / 20.0));
    mPitchTracker.SetQualite(fQualite, fGainPitchTracker);
    // Octave codes 6 to 11 map to settings 0 to 5: code 8 gives 2. Any other code gives the
    // default 3.
    iOctavePitchTracker = iCodeOctave >= kPremierCode && iCodeOctave <= kDernierCode ? iCodeOctave - kPremierCode
                                                                                      : kReglageDefaut;
    mPitchTracker.SetZero(fZero, iOctavePitchTracker, iAccroche);
}
void CAlgoViv3::SetPitchTrackerAlgo(float a, float b, int iAlgo) {
    if (Finis({a, b})) mPitchTracker.SetAlgo(a, b, iAlgo);
}
