#pragma once

#include <cstdint>

#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortiesModule.h"
#include "dsp/modules/ProtocoleModule.h"

// The voice's trapezoid envelope: a stage machine (delay, attack, on, slope,
// decay, sustain, release, off) driving two one-pole smoothers in series, with
// a loop mode and a trigger mode that does not wait for the end of the gate.
// Eight modulation ports are read once per frame from the first value of each
// source (no glide); a start port and a gate port trigger it; four outputs
// publish the envelope plainly, scaled by the output level, and bipolar.
// Traitement returns the state so that a voice can sleep when all its
// envelopes are finished (5) or idle (6).
class CEnveloppe {
public:
    // Modulation ports.
    static constexpr int kPortSustain = 11;
    static constexpr int kPortTempsAttaque = 12;
    static constexpr int kPortTempsDecay = 13;
    static constexpr int kPortTempsRelease = 14;
    static constexpr int kPortNiveauAttaque = 15;
    static constexpr int kPortTempsOn = 16;
    static constexpr int kPortTempsOff = 17;
    static constexpr int kPortNiveauSortie = 18;
    // Trigger ports.
    static constexpr int kPortDepart = 19;
    static constexpr int kPortGate = 20;
    static constexpr int kPortTriggInutilise = 21;  // accepts connections, never read
    // Outputs.
    static constexpr int kSortieEnveloppe = 22;        // e
    static constexpr int kSortieNiveau = 23;           // e x output level
    static constexpr int kSortieBipolaire = 24;        // 2e - 1
    static constexpr int kSortieBipolaireNiveau = 25;  // (2e - 1) x output level
    static constexpr int kNbSorties = 4;

    // States (Traitement's result).
    enum eEtat {
        kAttaque = 0,
        kDecay = 1,
        kSlope = 2,
        kSustain = 3,
        kRelease = 4,
        kFini = 5,
        kRepos = 6,
        kDemarrage = 7,
        kOff = 8,
        kOn = 9,
        kDelai = 10
    };

    CEnveloppe();
    ~CEnveloppe();
    CEnveloppe(const CEnveloppe&) = delete;
    CEnveloppe& operator=(const CEnveloppe&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Restart();
    // Restart, and the level and stage counters from zero as after Init.
    void RepartDuDebut();
    void Fin();
    int Traitement();

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<11, 8, 16>)

    stEchangeAudio* GetStructureEchangeSortie(int iSortie);
    void LibereStructureEchangeSortie(int iSortie);
    int OnOff() const { return mSorties.EnUsage() ? 1 : 0; }

    // Trigger connections: amounts and flags 0, refused silently when full.
    void ConnectionTrigg(int iPort, stEchangeAudio* pSource, int iCle);
    // Removes the key from the port, then releases the envelope whatever the
    // port and whether anything was removed. Answers the state it found.
    int DeconnectionTrigg(int iPort, int iCle);

    // Voice operations.
    int NoteOff();  // the release action; answers the state it found
    void NoteOn();  // the start action with the gate-high flag only
    void SetInActif(int iInactif) {
        if (iInactif != 0) iEtat = kRepos;
    }
    void SetOrdre(int iFormeAttaque, int iFormeDecay, int iFormeRelease, int iModeTrigger,
                  int iLoop);
    void SetLoop(int iLoop) { iLoop_ = iLoop; }
    void SetVersion(int iVersion) { iVersion_ = iVersion; }
    void ReleaseOn(int iOn) { iReleaseOn = iOn; }
    void SetReglage(float v);

    void TempsAttaque(float fMs);
    void TempsDecay(float fMs);
    void TempsSlop(float fMs);
    void TempsRelease(float fMs);
    void TempsOn(float fMs);
    void TempsOff(float fMs);
    void TempsDelay(float fMs, double dRatio, float fTempo, int iSynchro);
    void NiveauAttaque(float f) { fNiveauAttaque = f; }
    void NiveauSustain(float f) { fNiveauSustain = f; }
    void NiveauSlop(float f) { fNiveauSlope = f; }
    void NiveauDebut(float f) { fNiveauDebut = f; }
    void SetOutLevel(float f) {
        fNiveauSortie = f;
        iRafraichit = 1;
    }

    int SortieEtatInterne() const { return mSorties.EnUsage() ? iEtat : kRepos; }
    void TraitementSortieFinRelease() { FinitAuRepos(); }

    // The generic slot removal helper: removes every slot holding the key from
    // a table of 16 slots in force up to the count, answers the new count.
    static int Deconnection(stEntree* pTable, int* pNb, int iCle);

    // Read-back for the voice and for tests.
    int Etat() const { return iEtat; }
    double Valeur() const { return dY2; }
    float CoefAttaque() const { return fCoefAttaque; }
    float CoefDecay() const { return fCoefDecay; }
    float CoefRelease() const { return fCoefRelease; }
    float CoefSuivi() const { return fCoefSuivi; }
    float CoefReleaseFixe() const { return fCoefReleaseFixe; }
    int NbOn() const { return iNbOn; }
    int NbOff() const { return iNbOff; }
    int NbDelai() const { return iNbDelai; }
    float TempsAttaqueMs() const { return fTempsAttaque; }
    float TempsDecayMs() const { return fTempsDecay; }
    float TempsReleaseMs() const { return fTempsRelease; }
    float NiveauSortieEffectif() const { return fNiveauSortieEff; }

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }

private:
    CSortieModule& Sortie(int iSortie) { return mSorties.Sortie(iSortie); }
    float Coef(float fMs) const;
    void RegleTemps(float fMs, float fMinMs, float& fTemps, float& fCoef);
    int Compte(float fMs) const;
    void CalculeCoefficients();
    // The last modulation step's values and the latched levels as Init
    // leaves them.
    void RemetValeursEffectives();

    void EvalueTriggers();
    void Depart();
    void Release();
    void FinitAuRepos();
    void Modulation();
    void MachineEtats();
    void SortiesDerivees();
    void CheminRepos();
    void RepareEtats();

    static CCompteurInstances sCptInstance;

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CEntreesModule<19, 3, 16> mTriggers;
    CSortiesModule<kSortieEnveloppe, kNbSorties> mSorties;

    // Times, levels, modes.
    float fEchelleTemps = 44.1f;  // m: samples per ms x calibration factor
    float fCalibration = 1.0f;
    int iVersion_ = 0;
    float fTempsAttaque = 1.0f, fTempsDecay = 1.0f, fTempsSlope = 1.0f, fTempsRelease = 1.0f;
    float fTempsOn = 0.0f, fTempsOff = 1.0f, fTempsDelai = 0.0f;
    int iNbOn = 0, iNbOff = 0, iNbDelai = 0;
    float fNiveauAttaque = 1.0f, fNiveauSustain = 0.0f, fNiveauSlope = 1.0f, fNiveauDebut = 0.0f;
    float fNiveauSortie = 1.0f;
    float fNiveauRepos = 0.0f;  // R
    int iFormeAttaque = 0, iFormeDecay = 0, iFormeRelease = 0;
    int iModeTrigger = 0, iLoop_ = 0, iReleaseOn = 1;

    // Base coefficients.
    float fCoefAttaque = 0.0f, fCoefDecay = 0.0f, fCoefSlope = 0.0f, fCoefRelease = 0.0f;
    float fCoefSuivi = 0.0f;        // c(2 ms): the sustain follower
    float fCoefReleaseFixe = 0.0f;  // c(10 ms): the release when release-on is 0

    // Effective values of the last modulation step.
    float fCoefAttaqueEff = 1.0f, fCoefDecayEff = 1.0f, fCoefReleaseEff = 1.0f,
          fCoefSlopeEff = 1.0f;
    int iNbOnEff = 0, iNbOffEff = 0;
    float fNiveauAttaqueEff = 1.0f, fSustainEff = 1.0f, fNiveauSortieEff = 1.0f;

    // Latched at a start.
    float fA = 1.0f;  // attack level
    float fP = 1.0f;  // slope target

    // Stage machine.
    int iEtat = kRepos;
    double dY1 = 0.0, dY2 = 0.0;
    int iCptDelai = 0, iCptOn = 0, iCptOff = 0;
    int iGateHaute = 0, iGateArmee = 0;
    int iRafraichit = 0;
};

static_assert(EstModuleProtocole<CEnveloppe>);
