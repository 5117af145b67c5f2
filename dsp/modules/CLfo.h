#pragma once

#include <cstdint>

#include "dsp/modules/CAleatClasse.h"
#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CCommandesLfo.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CLogistique.h"
#include "dsp/modules/CSortiesModule.h"
#include "dsp/modules/ProtocoleModule.h"
#include "dsp/modules/stTable.h"

// The voice's low-frequency oscillator. Once per engine frame it computes a
// sine read from the shared sine table, and a triangle, a square and a ramp
// derived from one width-controlled ramp integrator, plus a random step wave.
// It publishes the sum of the selected waves on a mix output and four waves
// on outputs of their own, one value per frame. The rate runs free or follows
// the host tempo and is modulated in semitones; depth and width have inputs;
// one trigger resets the phase, another fades the LFO in after a delay.
class CLfo {
public:
    // Input ports.
    static constexpr int kPortFrequence = 0;  // semitones
    static constexpr int kPortProfondeur = 1;
    static constexpr int kPortLargeur = 2;
    // Trigger ports (one source each, without key).
    static constexpr int kPortReset = 3;
    static constexpr int kPortFondu = 4;
    // Outputs.
    static constexpr int kSortieMix = 5;
    static constexpr int kSortieSinus = 6;
    static constexpr int kSortieCarre = 7;
    static constexpr int kSortieTriangle = 8;
    static constexpr int kSortieRampe = 9;
    static constexpr int kPremiereSortie = kSortieMix;
    static constexpr int kNbSorties = 5;

    static constexpr float kFrequenceMin = 1e-5f;         // Hz
    static constexpr float kFrequenceMaxModulee = 50.0f;  // Hz
    static constexpr float kLargeurMin = 0.01f;
    static constexpr float kLargeurMax = 0.99f;

    CLfo();
    ~CLfo();
    CLfo(const CLfo&) = delete;
    CLfo& operator=(const CLfo&) = delete;

    // iTriangleBrut 0: the triangle is (level x t + 0.5) x 0.8 before the
    // depth; iSinusSimple 0: the sine runs at twice the ramp frequency f.
    int Init(float fFreqEch, stTable* pSinus, int N, int iTriangleBrut, int iSinusSimple);
    void ChgtFreq(float fFreqEch);
    // Phase, ramp, random wave and wave values where Init leaves them: the
    // LFO runs from its own start again (settings kept).
    void RepartDuDebut();
    void Fin();
    void Traitement();

    // Input side of the protocol: 5 slots per port, no glide. A connection on
    // the width port and any removal mark the slopes for recomputation.
    VORA_PROTOCOLE_ENTREES_SANS_CONNEXION(mEntrees, CEntreesModule<0, 3, 5>)
    int ConnectionEntree(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire,
                         int iAdditif);
    void DeconnectionEntree(int iPort, int iCle);
    // Removes every slot holding the key from a 5-slot table; answers the new count.
    static int Deconnection(stEntree* pTable, int* pNb, int iCle);

    void ConnectionTrigg(int iPort, stEchangeAudio* pSource) {
        mCommandes.ConnecteTrigg(iPort, pSource, kPortReset, kPortFondu);
    }
    void DeconnectionTrigg(int iPort) { mCommandes.DeconnecteTrigg(iPort, kPortReset, kPortFondu); }

    // Output side: the module's users are the sum of its outputs' users.
    VORA_PROTOCOLE_SORTIES_MODULE(mSorties)
    int OnOff() const { return mSorties.EnUsage() ? 1 : 0; }

    void LfoFrequence(float fFrequence, double dRatio);
    void LfoFrequenceSynchro(int iSynchro, float fTempo);
    void LfoWidth(float fLargeur);
    void LfoOutLevel(float fNiveau) { mCommandes.SetNiveauSortie(fNiveau); }
    void LfoWave(int iSinus, int iTriangle, int iRampeMontante, int iRampeDescendante, int iCarre,
                 int iAleatoire);
    void LfoDelay(float fDelaiMs, float fFonduMs) { mCommandes.SetDelai(fDelaiMs, fFonduMs); }
    void SetReglage(float v);

    // Read-back for the voice and for tests.
    float Frequence() const { return fFrequence; }
    float LargeurEffective() const { return fLargeurEff; }
    float Profondeur() const { return mCommandes.Profondeur(); }
    float Niveau() const { return mCommandes.Niveau(); }
    float PasTrame() const { return fPasTrame; }
    double AleatInstance() const { return dAleatInstance; }
    const CCommandesLfo& Commandes() const { return mCommandes; }

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }
    // The class generator shared by every instance, stepped by the constructor
    // (each instance's own start phase and calibration).
    static CAleatClasse sValeurAleat;

private:
    CSortieModule& Sortie(int iSortie) { return mSorties.Sortie(iSortie); }
    int Utilisateurs(int iSortie) const { return mSorties.Utilisateurs(iSortie); }
    float SommePort(int iPort) const;
    double FrequenceBase() const;
    void CalculePentes();
    void RepareEtats();

    static CCompteurInstances sCptInstance;

    stCadenceModule mCadence;
    float fPasTrame = 0.0f;  // dt: N x sample period (s)
    float fCalibration = 1.0f;
    double dAleatInstance = 0.5;
    int iTriangleBrut = 0, iSinusSimple = 0;

    tEntrees mEntrees;
    CCommandesLfo mCommandes;
    CSortiesModule<kPremiereSortie, kNbSorties> mSorties;

    // Rate.
    float fReglageFrequence = 0.2f;
    float fFrequenceLibre = 0.1f;
    int iSynchro = 0;
    float fTempo = 120.0f;
    double dRatio = 1.0;
    float fFrequence = 0.1f;
    float fPeriode = 10.0f;
    int iChange = 0;

    // Width.
    float fLargeur = 0.5f;
    float fLargeurEff = 0.5f;

    // Sine.
    const double* pTableSinus = nullptr;
    int iTailleSinus = 0;
    float fPhase = 0.0f;

    // Ramp integrator.
    double dR = 0.0, dT = 0.0;
    int iMoitie = 0;      // h: 0 falling half, 1 rising half
    float fCarre = 1.0f;  // s
    double dPenteA = 0.0, dPenteB = 0.0, dTournant = 0.0;
    float fPolarite = 1.0f;

    // Random wave: a logistic map stepped N times per frame, sampled when a
    // cycle of the ramp integrator starts.
    CLogistique mAleat;

    // Wave values of the last frame that computed them.
    float fSinus = 0.0f, fTriangle = 0.0f, fCarreVal = 0.0f, fRampe = 0.0f, fAleatVal = 0.0f;

    // Waves selected by LfoWave; a wave is also computed while its own
    // output has users.
    int iSelSinus = 0, iSelTriangle = 0, iSelCarre = 0, iSelRampe = 0, iSelAleat = 0,
        iSelMoteur = 0;
};

static_assert(EstModuleProtocole<CLfo>);
