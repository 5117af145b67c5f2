#pragma once

#include <cstdint>

#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortiesModule.h"
#include "dsp/modules/CTrameAudio.h"
#include "dsp/modules/ProtocoleModule.h"

// Transient tracker of the audio input: a fast and a slow envelope of the
// rectified input give a detection signal (0 .. 1) that rises when the fast
// envelope runs ahead of the slow one. Four outputs, each computed only while
// it has users of its own: a trigger (one 1 in the frame of a new transient),
// an impulse envelope, the input gated by a follower of the detection, and
// that follower.
class CTransientTracker {
public:
    static constexpr int kPortAudio = 0;
    // Output numbers.
    static constexpr int kSortieTrigger = 1;
    static constexpr int kSortieSuiveur = 2;
    static constexpr int kSortiePorte = 3;
    static constexpr int kSortieImpulsion = 4;
    static constexpr int kNbSorties = 4;

    CTransientTracker();
    ~CTransientTracker();
    CTransientTracker(const CTransientTracker&) = delete;
    CTransientTracker& operator=(const CTransientTracker&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();

    // time and sensitivity are settings 0 .. 1; release time in ms.
    void SetTransientTracker(float fTemps, float fSensibilite, float fReleaseMs, float fNiveau);
    // The engine's per-frame call with its two input buffers (their sum is analysed).
    void TraitementBuffer(const float* pEntree1, const float* pEntree2);
    void TraitementInterne(int n);
    void TraitementMonoSampleSize(const float* pEntree, int n);
    // The module-protocol path: the first connection of the audio port.
    void Traitement();

    void CalculSignalDetect(const float* pEntree, float* pDetection, float* pEnvLente,
                            float* pEnvRapide, double* pEtatRapide, double* pEtatLent, float fGain1,
                            float fGain2, float fSeuil, int n);
    void CalculEnergieMono(const float* pEntreeRapide, float* pEnvRapide, const float* pEntreeLente,
                           float* pEnvLente, double* pEtatRapide, double* pEtatLent, int n);

    // Operations kept for other uses of the tracker.
    void Actif(int iOn) { iActif = iOn; }
    int OnOff() const { return mSorties.EnUsage() ? 1 : 0; }
    void ReStart() {}
    void ReInitTrigg();
    static float ParamVersTable(float x, const float* pTable, int n);
    void SetTimeImpulse(float fAttaqueMs, float fReleaseMs);
    void SetCoeffMesure(float fReleaseRapideMs, float fAttaqueRapideMs, float fReleaseLenteMs,
                        float fAttaqueLenteMs);
    void CalculParamImpulse(float fTemps, float fSensibilite);

    VORA_PROTOCOLE_SORTIES_MODULE(mSorties)

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 1, 2>)

    // Read-only views for inspection.
    float GetSeuil() const { return fSeuil; }
    float GetGain1() const { return fGain1; }
    float GetGain2() const { return fGain2; }
    int GetLoi() const { return iLoi; }
    const float* GetEnveloppeRapide() const { return mEnvRapide.sEchange.pBuffer; }
    const float* GetEnveloppeLente() const { return mEnvLente.sEchange.pBuffer; }
    int GetNbUtilisateurs(int iSortie) const { return mSorties.Utilisateurs(iSortie); }

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }

private:
    float Coefficient(float fTempsMs) const;
    void CalculCoefficients();
    CSortieModule& Sortie(int iSortie) { return mSorties.Sortie(iSortie); }
    bool Utilisee(int iSortie) const { return mSorties.Utilisateurs(iSortie) > 0; }

    static CCompteurInstances sCptInstance;

    float fEchParMs = 44.1f;
    float fFreqEch = 44100.0f;
    float fPeriode = 1.0f / 44100.0f;
    int N = 0;
    tEntrees mEntrees;
    float fCoefNiveau = 0.0f;   // 10 ms per frame
    float fGain2 = 1.0f, fGain1 = 1.0f;
    float fSeuil = 0.0f;
    double dEtatRapide = 0.0, dEtatLent = 0.0;
    int iLoi = 1;  // 1 relative rise, 0 gains
    float fNiveau = 1.0f, fNiveauCible = 1.0f;
    float fImpulsion = 0.0f;
    float fPicTrigger = 0.0f;
    float fSuiveur = 0.0f;
    float fReleaseSuiveurMs = 10.0f, fCoefReleaseSuiveur = 0.0f;
    float fDecroissanceTriggerMs = 100.0f;
    float fReleaseImpulsionMs = 10.0f, fAttaqueImpulsionMs = 1.0f;
    float fCoefDecroissanceTrigger = 0.0f, fCoefReleaseImpulsion = 0.0f, fCoefAttaqueImpulsion = 0.0f;
    int iAttaqueImpulsion = 0;
    int iTriggerDeclenche = 0;
    int iActif = 0;
    CSortiesModule<kSortieTrigger, kNbSorties> mSorties;  // outputs 1 to 4
    CTrameAudio mTravail, mEnvLente, mEnvRapide;
    float fReleaseRapideMs = 10.0f, fAttaqueLenteMs = 5.0f, fAttaqueRapideMs = 5.0f, fReleaseLenteMs = 10.0f;
    float fCoefAttaqueLente = 0.0f, fCoefReleaseLente = 0.0f, fCoefAttaqueRapide = 0.0f,
          fCoefReleaseRapide = 0.0f;
};

static_assert(EstModuleProtocole<CTransientTracker>);
