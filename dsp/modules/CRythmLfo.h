#pragma once

#include <cstdint>

#include "dsp/modules/CAleatClasse.h"
#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CCommandesLfo.h"
#include "dsp/modules/CSortiesModule.h"
#include "dsp/modules/ProtocoleModule.h"

// Rhythmic LFO: a clock that divides each cycle into rhythmic shapes, three
// gates over the last sixth, eighth and sixteenth of the cycle, a ramp over
// the last eighth and a burst of four decaying steps in the last thirty-second.
// Its rate runs free or follows the tempo and is modulated in semitones; a
// trigger restarts the cycle at a set phase. Computed once per engine frame;
// outputs publish one value per frame.
class CRythmLfo {
public:
    // Input ports (5 slots, read from the first value of each source).
    static constexpr int kPortVitesse = 0;     // rate, in semitones
    static constexpr int kPortProfondeur = 1;  // depth
    // Trigger ports (one source each).
    static constexpr int kPortRaz = 2;
    static constexpr int kPortPorte = 3;
    // Outputs.
    enum eSortie { kGate8 = 4, kGate16 = 5, kGate6 = 6, kRampe = 7, kRafale = 8 };
    static constexpr int kPremiereSortie = kGate8;
    static constexpr int kNbSorties = 5;
    static constexpr int kBipolaireUnipolaire = CCommandesLfo::kBipolaireDemiPlage;

    CRythmLfo();
    ~CRythmLfo();
    CRythmLfo(const CRythmLfo&) = delete;
    CRythmLfo& operator=(const CRythmLfo&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();
    int OnOff() const { return mSorties.EnUsage() ? 1 : 0; }

    // The input side of the protocol, as the shared macro gives it, except that
    // removing a connection also makes the next frame take up the set rate.
    VORA_PROTOCOLE_ENTREES_SANS_CONNEXION(mEntrees, CEntreesModule<0, 2, 5>)
    int ConnectionEntree(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire, int iAdditif) {
        return mEntrees.Connection(iPort, pSource, iCle, iBipolaire, iAdditif);
    }
    void DeconnectionEntree(int iPort, int iCle);
    // Before Init there is no buffer to publish: the answer is null.
    stEchangeAudio* GetStructureEchangeSortie(int iSortie);
    void LibereStructureEchangeSortie(int iSortie) { mSorties.Libere(iSortie); }
    void ConnectionTrigg(int iPort, stEchangeAudio* pSource) {
        mCommandes.ConnecteTrigg(iPort, pSource, kPortRaz, kPortPorte);
    }
    void DeconnectionTrigg(int iPort) { mCommandes.DeconnecteTrigg(iPort, kPortRaz, kPortPorte); }

    void SetFrequence(float fHz, double dRapport);
    void SetFrequenceSynchro(int iSynchro, float fTempo);
    void SetPhase(float x);
    void SetOutLevel(float fNiveau, float = 0.0f) { mCommandes.SetNiveauSortie(fNiveau); }
    void SetDelay(float fDelaiMs, float fFonduMs) { mCommandes.SetDelai(fDelaiMs, fFonduMs); }
    void SetReglage(float v);

    // Read-outs for tests and displays.
    double Position() const { return dPosition; }
    double LongueurCycle() const { return dLongueur; }
    float Phase() const { return fPhase; }
    float Profondeur() const { return mCommandes.Profondeur(); }
    float Niveau() const { return mCommandes.Niveau(); }
    double Frequence() const { return dFrequence; }

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }
    // The class generator shared by every instance, stepped by the constructor.
    static CAleatClasse sValeurAleat;

private:
    void RecalculeCycle();
    void RemetFormes();

    static CCompteurInstances sCptInstance;

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortiesModule<kPremiereSortie, kNbSorties> mSorties;
    // The LFO's depth smoothing, reset trigger and gated fade.
    CCommandesLfo mCommandes;
    double dAleat = 0.0;  // this instance's draw of the class generator

    float fFacteurCalibration = 1.0f;
    float fReglageVitesse = 0.0f;
    float fFrequenceLibre = 0.1f;
    int iSynchro = 0;
    double dTempo = 120.0;
    double dRapport = 1.0;
    double dFrequence = 0.0, dPeriode = 0.0;
    int iChange = 0;

    double dPosition = 0.0, dLongueur = 0.0;
    float fPhase = 0.0f;
    double dDebutGate16 = 0, dDebutGate8 = 0, dDebutGate6 = 0;
    double tDebutsRafale[4] = {};
    float fPasRampe = 0.0f;
    float tDecrements[4] = {};

    // Output values, in the order of the outputs.
    float tValeurs[kNbSorties] = {};
    int iRampeEnCours = 0;
    int iEtapeRafale = 0;
};

static_assert(EstModuleProtocole<CRythmLfo>);
