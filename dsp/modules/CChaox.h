#pragma once

#include <cstdint>

#include "dsp/modules/CAleatClasse.h"
#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CCommandesLfo.h"
#include "dsp/modules/CSortiesModule.h"
#include "dsp/modules/ProtocoleModule.h"

// Chaotic modulation source: steps one of four chaotic systems (a pair of
// logistic maps, a piecewise-linear two-variable map, a Henon map, the Lorenz
// system) at a settable rate and publishes its state as three unipolar control
// outputs (one value per frame), under level, rate and parameter controls, a
// reset trigger and a gated delayed fade-in.
class CChaox {
public:
    // Input ports (5 slots each, read from the first value of each source).
    static constexpr int kPortVitesse = 0;    // rate, in semitones
    static constexpr int kPortNiveau = 1;     // level
    static constexpr int kPortParametre = 2;  // relative change of the parameter
    // Trigger ports (one source each).
    static constexpr int kPortRaz = 3;
    static constexpr int kPortPorte = 4;
    // Outputs.
    static constexpr int kSortie1 = 5;
    static constexpr int kNbSorties = 3;
    // Systems.
    enum eType { kLogistique = 0, kLineaireParMorceaux = 1, kHenon = 2, kLorenz = 3 };
    // Bipolar flag value by which a level connection reads a -1..1 source as 0..1.
    static constexpr int kBipolaireUnipolaire = CCommandesLfo::kBipolaireDemiPlage;

    CChaox();
    ~CChaox();
    CChaox(const CChaox&) = delete;
    CChaox& operator=(const CChaox&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();
    int OnOff() const { return mSorties.EnUsage() ? 1 : 0; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 3, 5>)
    // Before Init (and after Fin) there is no buffer to publish: the answer
    // is null and nothing is counted.
    stEchangeAudio* GetStructureEchangeSortie(int iSortie);
    void LibereStructureEchangeSortie(int iSortie) { mSorties.Libere(iSortie); }
    void ConnectionTrigg(int iPort, stEchangeAudio* pSource) {
        mCommandes.ConnecteTrigg(iPort, pSource, kPortRaz, kPortPorte);
    }
    void DeconnectionTrigg(int iPort) { mCommandes.DeconnecteTrigg(iPort, kPortRaz, kPortPorte); }

    void Frequence(float fVitesse, double dRapportTempo);
    void FrequenceSynchro(int iSynchro, float fTempo);
    void SetReglage(float fQuantite);
    void Type(int iType, float fParametre, float fLissageMs);
    void Delay(float fDelaiMs, float fFonduMs) { mCommandes.SetDelai(fDelaiMs, fFonduMs); }
    void OutLevel(float fNiveau) { mCommandes.SetNiveauSortie(fNiveau); }
    void ReglageChaox(float fParametre);
    void GetChaox(float* pPremier, float* pSecond) const;

    // The Lorenz derivatives (sigma, rho, beta given).
    static double dxdt(double x, double y, double sigma) { return (y - x) * sigma; }
    static double dydt(double x, double y, double z, double rho) { return rho * x - z * x - y; }
    static double dzdt(double x, double y, double z, double beta) { return x * y - z * beta; }

    // The system's constant for a type and an effective parameter 0..1.
    static double ParametreApplique(int iType, double e);

    // State, for tests and displays.
    double X() const { return x; }
    double Y() const { return y; }
    double Z() const { return z; }
    double ParametreMappe() const { return dParametreMappe; }
    float Niveau() const { return mCommandes.Profondeur(); }
    float Enveloppe() const { return mCommandes.Niveau(); }
    double Compteur() const { return dCompteur; }
    float CadencePas() const { return fCadencePas; }
    float ValeurSortie(int i) const { return tValeursSortie[i]; }

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }
    // The class generator shared by every instance, stepped by the constructor.
    static CAleatClasse sValeurAleat;

private:
    void TraitementModulation();
    void TraitementChaox();
    void PasSysteme();
    void RepareEtats();

    static CCompteurInstances sCptInstance;

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortiesModule<kSortie1, kNbSorties> mSorties;
    // The LFOs' control inputs: the level control is smoothed like an LFO's
    // depth, the reset trigger and the gated fade-in work as theirs.
    CCommandesLfo mCommandes;

    float fSommeVitesse = 0.0f, fSommeParametre = 0.0f;
    float fVitesse = 100.0f;     // 10 x the rate given to Frequence
    float fVitesseBase = 100.0f; // steps per second without tempo sync
    float fCadencePas = 100.0f;  // steps per second in force this frame
    float fTempo = 120.0f;
    double dRapportTempo = 1.0;
    int iSynchro = 0;
    double dCompteur = 0.0;
    float fDesaccord = 1.0f;
    float fLissageMs = 0.1f;
    float fCoefSortie = 0.0f;    // output smoothing, per frame
    float tValeursSortie[kNbSorties] = {0.0f, 0.0f, 0.0f};
    int iType = kLogistique;
    float fParametre = 0.5f;
    float fParametreApplique = 0.5f;

    double x = 0.0, y = 0.0, z = 0.0;
    double tCarte[kNbSorties] = {0.5, 0.5, 0.5};
    double dParametreMappe = 0.999999999999999;
};

static_assert(EstModuleProtocole<CChaox>);
