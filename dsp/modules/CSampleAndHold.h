#pragma once

#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// Sample and hold of a voice: samples the sum of its signal port (or, with
// nothing patched, its own smoothed random source) at the ticks of its own
// clock and holds the sample until the next tick. The clock runs at a rate in
// Hz or at a ratio of the host tempo, modulated in semitones by port 1.
class CSampleAndHold {
public:
    static constexpr int kPortSignal = 0;
    static constexpr int kPortVitesse = 1;

    CSampleAndHold() = default;
    CSampleAndHold(const CSampleAndHold&) = delete;
    CSampleAndHold& operator=(const CSampleAndHold&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Restart();
    // Amounts and the output level at their targets now.
    void PrendCibles() {
        PrendCiblesEntrees();
        fNiveau = fNiveauCible;
    }
    // Restart, with the clock, the held value, the random draw and the
    // smoothing where Init leaves them.
    void RepartDuDebut();
    void Traitement();
    // The rate step on its own: the rate in force for this frame.
    void TraitementModulation();
    int OnOff() const { return mSortie.iUtilisee; }

    // Rate in Hz, or (sync not 0) the tempo in BPM times the factor per beat
    // (a negative factor divides); level is the output level target.
    void SetSampleAndHold(float fVitesseHz, double dFacteur, int iSync, float fTempo, float fNiveau);

    float GetVitesseBase() const { return fVitesseBase; }
    float GetVitesse() const { return fVitesse; }
    double GetPoleAleatoire() const { return dPole; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 2, 16>)
    VORA_PROTOCOLE_SORTIE(mSortie)

private:
    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortieModule mSortie;
    CTrameAudio mTravail;  // the frame's input sum, or the random source

    float fCoefEchantillon = 0.0f;  // 10 ms per sample (kept, not used in processing)
    float fCoefTrame = 0.0f;        // 10 ms per frame: output-level glide
    float fVitesseBase = 1.0f;      // twice the clock frequency in Hz
    float fVitesse = 1.0f;          // base rate after modulation, this frame
    double dPhase = 0.0;            // samples since the last tick
    float fValeurTenue = 0.0f;
    double dAleat = 0.1;            // logistic-map state
    double dParamAleat = 0.999999999999999;
    double dLisse = 0.0;            // low-passed random value
    double dPole = 0.0, dUnMoinsPole = 1.0;
    float fNiveau = 1.0f, fNiveauCible = 1.0f;
};

static_assert(EstModuleProtocole<CSampleAndHold>);
