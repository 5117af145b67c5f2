#pragma once

#include <cstdint>

#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// Envelope follower of the audio input: a one-pole follower with separate
// attack and release times on the signed input (no rectification: a
// symmetric input settles above zero because it rises faster than it falls),
// times an output level.
class CEnvFollower {
public:
    static constexpr int kPortAudio = 0;

    CEnvFollower();
    ~CEnvFollower();
    CEnvFollower(const CEnvFollower&) = delete;
    CEnvFollower& operator=(const CEnvFollower&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();

    void SetEnvFollower(float fAttaqueMs, float fReleaseMs, float fNiveau);
    // The engine's per-frame call with its two input buffers (their sum is followed).
    void TraitementBuffer(const float* pEntree1, const float* pEntree2);
    void TraitementInterne(int n);
    void TraitementMonoSampleSize(const float* pEntree, int n);
    // The module-protocol path: the first connection of the audio port.
    void Traitement();

    void Actif(int iOn) { iActif = iOn; }
    int OnOff() const { return mSortie.iUtilisee; }
    void ReStart() {}

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 1, 2>)
    VORA_PROTOCOLE_SORTIE(mSortie)

    float GetCoefAttaque() const { return fCoefAttaque; }
    float GetCoefRelease() const { return fCoefRelease; }
    float GetEtat() const { return fEtat; }

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }

private:
    float Coefficient(float fTempsMs) const;

    static CCompteurInstances sCptInstance;

    float fEchParMs = 44.1f;
    float fFreqEch = 44100.0f;
    float fPeriode = 1.0f / 44100.0f;
    int N = 0;
    tEntrees mEntrees;
    float fCoefNiveau = 0.0f;  // 10 ms per frame
    float fNiveau = 1.0f, fNiveauCible = 1.0f;
    float fEtat = 0.0f;
    int iActif = 0;
    CSortieModule mSortie;
    CTrameAudio mTravail;
    float fAttaqueMs = 10.0f, fReleaseMs = 50.0f;
    float fCoefRelease = 0.0f, fCoefAttaque = 0.0f;
};

static_assert(EstModuleProtocole<CEnvFollower>);
