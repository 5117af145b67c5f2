#pragma once

#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// Lag processor of a voice: follows the sum of its inputs with a one-pole lag
// whose time constant differs for rising and for falling input, then scales
// the result by a gliding output level.
class CVoltageProcessor {
public:
    static constexpr int kPortEntree = 0;

    CVoltageProcessor() = default;
    CVoltageProcessor(const CVoltageProcessor&) = delete;
    CVoltageProcessor& operator=(const CVoltageProcessor&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Restart();
    // Amounts and the output level at their targets now.
    void PrendCibles() {
        PrendCiblesEntrees();
        fNiveau = fNiveauCible;
    }
    // Restart, with the lag at rest.
    void RepartDuDebut() {
        Restart();
        fEtat = 0.0f;
    }
    void Traitement();
    int OnOff() const { return mSortie.iUtilisee; }

    // Rise and fall times in ms (0 follows the input at once; negative times
    // count as 0), output level; the two ints have no effect.
    void SetVoltageProcessor(float fMonteeMs, float fDescenteMs, float fNiveau, int, int);

    float GetCoefMontee() const { return fCoefMontee; }
    float GetCoefDescente() const { return fCoefDescente; }
    float GetEtat() const { return fEtat; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 1, 16>)
    VORA_PROTOCOLE_SORTIE(mSortie)

private:
    void CalculeCoefficients();

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortieModule mSortie;
    CTrameAudio mTravail;  // the frame's input sum

    float fCoefEchantillon = 0.0f;  // 10 ms per sample (kept, not used in processing)
    float fCoefTrame = 0.0f;        // 10 ms per frame: output-level glide
    float fMonteeMs = 10.0f, fDescenteMs = 10.0f;
    float fCoefMontee = 0.0f, fCoefDescente = 0.0f;
    float fEtat = 0.0f;  // lag state z
    float fNiveau = 1.0f, fNiveauCible = 1.0f;
};

static_assert(EstModuleProtocole<CVoltageProcessor>);
