#pragma once

#include <cstdint>

#include "dsp/modules/CControleGain.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// The one-path voltage-controlled amplifier of a voice: the sum of its signal
// connections, times two gain controls (each a level plus its patched control
// sources) and an output level.
class CVca1 {
public:
    // Ports.
    static constexpr int kPortControle1 = 0;
    static constexpr int kPortControle2 = 1;
    static constexpr int kPortSignal = 2;
    // SetVolume indices.
    static constexpr int kVolumeGain1 = 0;
    static constexpr int kVolumeGain2 = 3;
    static constexpr int kVolumeSortie = 4;

    CVca1();
    ~CVca1();
    CVca1(const CVca1&) = delete;
    CVca1& operator=(const CVca1&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();

    void Actif(int iOn);
    int OnOff() const { return mSortie.iUtilisee; }

    void SetVolume(float fNiveau, int iIndex);
    void SetVersion(int iVersion) { iVersion_ = iVersion; }
    void SetReglage(int iReglage) { fFacteurReglage = 1.0f - 0.1f * iReglage; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 3, 16>)
    VORA_PROTOCOLE_SORTIE(mSortie)

    static std::int64_t NbInstances() { return sCptInstance; }

private:
    static std::int64_t sCptInstance;

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortieModule mSortie;
    CControleGain mControle1, mControle2;

    int iActif = 0;
    float fFacteurReglage = 1.0f;
    float fEtatSignal = 0.0f;
    float fGain1Cible = 1.0f, fGain1 = 1.0f;
    float fGain2Cible = 1.0f, fGain2 = 1.0f;
    int iVersion_ = 0;
    float fSortieCible = 1.0f, fSortieNiveau = 1.0f;

    float fCoefControle = 0.0f;  // 2 ms per sample
    float fCoefNiveau = 0.0f;    // 10 ms per sample
    float fCoefTrame = 0.0f;     // 10 ms per frame
};

static_assert(EstModuleProtocole<CVca1>);
