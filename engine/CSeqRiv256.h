#pragma once

#include <atomic>

#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortiesModule.h"
#include "dsp/modules/ProtocoleModule.h"

// The step sequencer: three layers of up to 128 steps, each step holding a
// value A, a value B and a flag (the step is on when its flag is above 0.4).
// A clock (free at a rate, or a multiple or division of the host tempo), an
// external step input or the gate input moves one step counter; at each new
// step every layer whose step is on starts a step trigger and a step gate and
// takes the step's two values as targets that its value outputs glide to.
// With the keyboard coupled to the gate and value inputs, each key press
// records into the current step. Computed once per engine frame.
//
// Threads: the engine frame runs Traitement; the setters come from the
// parameter dispatch and the editor, and the editor's idle reads the counter
// and the marks. The flags that more than one thread writes (requests, clock
// switch, marks, counter) are atomics; the plain settings are single values
// written by one setter each.
class CSeqRiv256 {
public:
    static constexpr int kNbPas = 128;
    static constexpr int kNbCouches = 3;
    static constexpr int kNbRangees = 3 * kNbCouches;  // A, B and flag of each layer
    static constexpr int kLongueurMin = 2;

    // Input ports.
    static constexpr int kPortPorte = 0;       // gate and record input: plain sum
    static constexpr int kPortValeurA = 1;     // recorded value A: weighted sum
    static constexpr int kPortValeurB = 2;     // recorded value B: weighted sum
    static constexpr int kPortVitesse = 3;     // clock rate in semitones: weighted sum
    static constexpr int kPortDepart = 16;     // clock start: plain sum
    static constexpr int kPortArret = 17;      // clock stop: plain sum
    static constexpr int kPortReset = 18;      // reset: plain sum
    static constexpr int kPortPasExterne = 19; // external step: plain sum

    // Outputs: the glided values (layer 1 A, 1 B, 2 A, 2 B, 3 A, 3 B), the
    // three step triggers and the three step gates.
    static constexpr int kSortieValeur = 4;
    static constexpr int kSortieTrigg = 10;
    static constexpr int kSortieGate = 13;
    static constexpr int kNbSorties = 12;

    // Clock modes and directions.
    enum eModeHorloge { kHorlogeInterne = 0, kHorlogeExterne = 1, kHorlogePorte = 2 };
    enum eSens { kAvant = 0, kArriere = 1, kAvantUneFois = 2 };

    CSeqRiv256() = default;
    ~CSeqRiv256() { Fin(); }
    CSeqRiv256(const CSeqRiv256&) = delete;
    CSeqRiv256& operator=(const CSeqRiv256&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();
    // The step triggers last one engine frame: the engine clears them once
    // the voices have read them.
    void ReInitTrigg();
    // Counter, clock phase, gates and glided values where Init leaves them:
    // the sequence plays from its first step again (rows and settings kept).
    void RepartDuDebut();
    int OnOff() const { return mSorties.EnUsage() ? 1 : 0; }

    // Input side of the module protocol. The value and rate ports 0..3 and
    // the clock command ports 16..19 are two groups of 16 slots; the protocol
    // constants name the first group.
    using tEntrees = CEntreesModule<kPortPorte, 4, 16>;
    using tCommandes = CEntreesModule<kPortDepart, 4, 16>;
    static constexpr int kNbSlotsPort = tEntrees::kNbSlots;
    static constexpr int kPremierPortEntree = tEntrees::kPremierPort;
    static constexpr int kNbPortsEntree = tEntrees::kNbPorts;
    // 0 taken, 1 port full or port number not the sequencer's.
    int ConnectionEntree(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire, int iAdditif);
    void DeconnectionEntree(int iPort, int iCle);
    // Stores the target amount on ports 0..3 and 16..18. Ports 0 and 16..18
    // read their sources unweighted, so only ports 1..3 use it.
    void AmountConnectionEntree(int iCle, int iPort, int, float fAmount);
    void AmountConnectionEntree(int iCle, int iPort, float fAmount) {
        AmountConnectionEntree(iCle, iPort, 0, fAmount);
    }
    static int Connection(stEntree e, stEntree* pTable, int* pNb, int iNbSlots) {
        return tEntrees::tPort::Connection(e, pTable, pNb, iNbSlots);
    }
    static void InitAmount(float fAmount, stEntree* pTable, int iCle) {
        tEntrees::tPort::InitAmount(fAmount, pTable, iCle, kNbSlotsPort);
    }

    // Output side: outputs 4..15; null for other numbers and before Init.
    stEchangeAudio* GetStructureEchangeSortie(int iSortie);
    void LibereStructureEchangeSortie(int iSortie) { mSorties.Libere(iSortie); }

    // Settings (the engine forwards the panel's values one to one).
    // Rate in Hz (one step per second per Hz); with tempo sync the step rate
    // follows the tempo times the factor (positive) or divided by its
    // magnitude (negative).
    void SetFreqClck(float fHz, int iLongueur, int iModeHorloge, int iSynchro, double dFacteur,
                     float fTempo);
    void SetHorloge(int iOn);
    void SetReverse(int iSens);
    void SetReset() { iDemandeReset.store(1); }
    void NextStep(int iManuel);
    void SetLayerCourant(int iCouche);
    void SetKeybConnecte(int iConnecte) { iClavierConnecte = iConnecte != 0 ? 1 : 0; }
    void SetSustainTime(float fSustain, int iCouche);
    void InitSustainTime(float fSustain, int iCouche);
    void SetOutLevel(int iCouche, float fNiveauA, float fNiveauB, float fGlisseMs);
    void SetEraseAll(int iPasCourantSeul);

    // Queries.
    int GetCompteur(int iQuoi) const { return iQuoi == 0 ? iCompteur.load() : Longueur(); }
    void SetCompteur(int iPas);
    float GetValeur(int iValeur) const;
    void SetValeur(int iValeur, float fValeur);
    void GetData(int iRangee, float* pDest) const;
    void SetData(int iRangee, const float* pSource);
    int IsTrigg(int iQuoi);
    // Changes with every write of the rows (the engine's owner reads it).
    unsigned GenerationRangees() const { return uGenerationRangees; }

    // Read-outs for tests and displays.
    float GetVitesseHorloge() const { return fVitesseHorloge; }  // twice the step rate
    int GetLongueurGate(int iCouche) const {
        return EstCouche(iCouche) ? tCouches[iCouche].iGateEch : 0;
    }
    int GetHorloge() const { return iHorloge.load(); }
    int GetModeHorloge() const { return iModeHorloge; }
    double GetPhase() const { return dPhase; }

private:
    static bool EstCouche(int c) { return c >= 0 && c < kNbCouches; }
    static bool EstPas(int p) { return p >= 0 && p < kNbPas; }
    // Reads and clears a flag another thread may set.
    static bool Preleve(std::atomic<int>& a) {
        return a.load(std::memory_order_relaxed) != 0 && a.exchange(0) != 0;
    }

    void GestionSequenceur();
    int TraitementModulation();
    int Deplace(int iPas, int iSens, bool* pBoucle = nullptr);
    void CalculGate(int iCouche, float fSustain);
    void CalculGlisses();
    float* Rangee(int iCouche, int iChamp) { return tRangees[3 * iCouche + iChamp]; }

    stCadenceModule mCadence;

    std::atomic<int> iCompteur{0};  // current step; -1 armed after a reset in clock mode 2
    float fEntreeA = 0.0f, fEntreeB = 0.0f;
    // Twice the step rate in steps per second; the effective one carries
    // the rate port's modulation.
    float fVitesseEffective = 1.0f, fVitesseHorloge = 1.0f;
    int iDemiPeriode = 0;
    double dPhase = 0.0;  // samples since the last clocked step
    int iCoucheCourante = 0;
    // The number of steps: set by the engine's owner, read by the panel's
    // sequencer drawing too (GetCompteur).
    std::atomic<int> iLongueur{8};
    int Longueur() const { return iLongueur.load(std::memory_order_relaxed); }
    std::atomic<int> iHorloge{0};
    std::atomic<int> iImpulsionDepart{0};  // clock switched on from off
    float fArretPrecedent = 0.0f;
    std::atomic<int> iDemandeReset{0};
    int iSens = kAvant;
    int iModeHorloge = kHorlogeInterne;
    std::atomic<int> iPasArrive{0};  // read and cleared by IsTrigg(3)
    float fPasExternePrecedent = 0.0f;
    std::atomic<int> iDemandeAvance{0};
    std::atomic<int> iDemandePasManuel{0};
    float fValidationSortie = 0.0f;  // 1 or 0, multiplies the value outputs
    int iClavierConnecte = 0;

    struct stCouche {
        float fSustain = 0.99f;  // gate length as a fraction of a step
        int iGateEch = 0;        // gate length in samples
        float fCibleA = 0.0f, fCibleB = 0.0f;  // -1..1
        int iOn = 0;             // the current step of the layer is on
        int iCptGate = 0;        // samples of gate left
        float fGlisseA = 0.0f, fGlisseB = 0.0f;  // glided values
        float fCoefA = 0.0f;     // glide coefficient of value A
        float fGlisseMsA = 0.3f;
        float fNiveauA = 1.0f, fNiveauB = 1.0f;
    };
    stCouche tCouches[kNbCouches];
    std::atomic<int> tMarques[kNbCouches] = {};  // read and cleared by IsTrigg(layer)
    float fCoefB = 0.0f;

    // Layer 1 value A, value B, flag, then layers 2 and 3 the same.
    // The step values: written and read by the engine's owner, which
    // follows them into the program it plays (GetData); each value as a
    // relaxed atomic through these two.
    float tRangees[kNbRangees][kNbPas] = {};
    static float LitPas(const float& f) {
        float v;
        __atomic_load(&f, &v, __ATOMIC_RELAXED);
        return v;
    }
    // Every write of a step counts: the owner follows the rows into the
    // program it plays only after they changed (GenerationRangees).
    void EcritPas(float& f, float v) {
        __atomic_store(&f, &v, __ATOMIC_RELAXED);
        ++uGenerationRangees;
    }
    void RemplitRangee(float* pRangee, float v) {
        for (int p = 0; p < kNbPas; ++p) EcritPas(pRangee[p], v);
    }
    unsigned uGenerationRangees = 0;

    tEntrees mEntrees;
    tCommandes mCommandes;
    CSortiesModule<kSortieValeur, kNbSorties> mSorties;
};

static_assert(EstModuleProtocole<CSeqRiv256>);
