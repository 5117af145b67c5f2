#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortiesModule.h"
#include "dsp/modules/CTablesImpulsion.h"
#include "dsp/modules/CValeurRetenue.h"
#include "dsp/modules/ProtocoleModule.h"
#include "dsp/modules/stTable.h"

// The sound source of a voice: one frequency, four shapes (sine, square or
// pulse, sawtooth, triangle), each band-limited by step insertion except the
// sine, read from the shared sine table. Six outputs: the mix of the shapes,
// each shape with its own level, and the sync events another oscillator can be
// hard-synced to. A slow random drift of the frequency imitates an analogue
// oscillator.
//
// The generator fills rings whose write position runs L = 88 samples ahead of
// the read position once a frame is generated: an edge is inserted D samples
// after its threshold crossing, as an oversampled band-limited step placed at
// the edge's sub-sample instant, and the samples since the crossing are
// generated again with the state after the edge. The output stage then reads
// the frame generated one engine frame earlier, so a change of frequency or
// width is heard from the next frame on.
class COscillateur {
public:
    // Ports (numbered in the same space as the outputs).
    static constexpr int kPortSynchro = 6;
    static constexpr int kPortPitch = 7;
    static constexpr int kPortWidth = 8;
    static constexpr int kPortNiveauSinus = 9;
    static constexpr int kPortNiveauCarre = 10;
    static constexpr int kPortNiveauScie = 11;
    static constexpr int kPortNiveauTriangle = 12;
    // Outputs.
    static constexpr int kSortieMix = 0;
    static constexpr int kSortieSinus = 1;
    static constexpr int kSortieCarre = 2;
    static constexpr int kSortieScie = 3;
    static constexpr int kSortieTriangle = 4;
    static constexpr int kSortieSynchro = 5;
    static constexpr int kNbSorties = 6;

    static constexpr int kNbEchTrame = 44;  // the engine frame this module fixes

    COscillateur();
    ~COscillateur();
    COscillateur(const COscillateur&) = delete;
    COscillateur& operator=(const COscillateur&) = delete;

    // 0 on success, 1 when a modulation buffer cannot be allocated (Fin has run).
    int Init(float fFreqEch, int iNumero, stTable* pTableSinus);
    int GetNbrEchTraitement() const { return mCadence.N; }
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();

    void SetFrequence(float fFrequence) { fFreqBase = fFrequence; }
    float GetFrequence() const { return fFreqBase; }
    void SetWidth(float fWidth, int, int) { fWidthCible = fWidth; }
    // Amounts, output levels and waveform mix at their targets now.
    void PrendCibles() {
        PrendCiblesEntrees();
        PrendNiveaux();
        fWidthLisse = fWidthCible;
        fFreqLissee = fFreqBase;
    }
    // Rings, generator and drift as after Init: the next frame draws a new
    // random start (the oscillator stays on or off as it was).
    void RepartDuDebut();
    // A drift of its own, drawn from the shared draws with the spread the
    // drift settles to under the depth in force (what an oscillator left
    // running long enough has): oscillators that start together do not
    // start in tune with each other.
    void TireDerive();
    void SetLevel(float fNiveau, int iIndex);
    void DeTuneFreq(float fProfondeur, float fCoef) {
        fDeriveProfondeur = fProfondeur;
        fDeriveCoef = fCoef;
    }
    // Switched on, every amount and level takes its target (a voice that
    // wakes plays the levels set while it slept, as a loaded state does);
    // switched off, outputs 0..4 are cleared and the generator waits.
    void Actif(int iOn);
    int OnOff() const { return mSorties.EnUsage() ? 1 : 0; }
    void SetSynchro(int iMode) { iModeSynchroCible = iMode; }
    void SetFormeOnde(int iScie, int iCarre, int, int iTriangle, int iSinus, int iImpulsions);
    static constexpr int kMaxImpulsions = 4096;
    // Kept for callers of the full interface; they change nothing that is heard.
    void SetMode(int) {}
    void SetOscillateurTable(int) {}
    void SetQuality(int) {}
    void SetTest(int iTest) { iTest_ = iTest; }
    int CalculFichier() { return 0; }
    // The generation part of Traitement alone: prime the rings or generate one frame.
    void GenerationEchantillons();

    // Outputs 0..5; any other number answers null and changes nothing.
    stEchangeAudio* GetStructureEchangeSortie(int iSortie);
    void LibereStructureEchangeSortie(int iSortie);

    // Inputs: port 6 takes one sync source (an oscillator's output 5); ports
    // 7..12 are slot tables read once per frame from each source's first value.
    VORA_PROTOCOLE_ENTREES_SANS_CONNEXION(mEntrees, CEntreesModule<kPortPitch, 6, 16>)
    // Port 6: 0 when a sync record is taken; 1 (and no sync source) for any
    // other record. Ports 7..12: the slot-table append. Other ports: 1.
    int ConnectionEntree(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire, int iAdditif);
    void DeconnectionEntree(int iPort, int iCle);

    // The logistic-map state shared by every oscillator of the process (drift
    // and random starts). Setting it makes a run repeatable (tests).
    static double GetValeurAleatoire();
    static void SetValeurAleatoire(double r);
    static int NbInstances() { return sCptInstance; }

    // Look-ahead of the rings and their size.
    int GetAvance() const { return iAvance; }

private:
    // Shapes in the order of the output stage.
    enum eForme { kTriangle = 0, kCarre = 1, kScie = 2, kSinus = 3, kNbFormes = 4 };
    static constexpr int kSortieDeForme[kNbFormes] = {kSortieTriangle, kSortieCarre, kSortieScie,
                                                       kSortieSinus};

    // One event of the edge machine, as step insertion takes it.
    struct stEvenement {
        double dSautScie = 0.0;   // sigma
        float fSautCarre = 0.0f;  // q
        float fSautTri = 0.0f;    // u
        std::int64_t iBase = 0;   // B
        std::int64_t iSoustraction = 0;  // S
        bool bSynchro = false;
        bool bSousFront = false;  // an inner edge of a pulse train
    };

    // Output levels and waveform mix at their targets.
    void PrendNiveaux() {
        for (int k = 0; k < kNbSorties; ++k) fNiveau[k] = fNiveauCible[k];
        for (int s = 0; s < kNbFormes; ++s) fMix[s] = fMixCible[s];
    }
    void ReInitialisation();
    void SelectionFormes();
    void RepareEtats();
    void PreparationTrame();
    void TraitementModulation();
    bool TraitementParametre();
    void CalculParametres();
    void CalculSousFronts();
    int TrancheDeLaPhase(double dPhaseRef) const;
    int TrancheSuivante() const;
    void ChangeImpulsions();
    void EtatDepuisPhase();
    void GenerationTrameEchantillons();
    // The samples' loop of a frame, one per set of needed shapes and per
    // reading of the sync ring (written as it goes, or noted as runs).
    static constexpr unsigned kBoucleScie = 1, kBoucleCarre = 2, kBoucleTri = 4, kBoucleSinus = 8;
    static constexpr unsigned kBoucleSynchroLue = 16;
    static constexpr std::size_t kNbBoucles = 32;
    // A loop without edges writes no sync ring: one loop serves both readings.
    static constexpr unsigned BoucleCanonique(std::size_t k) {
        return static_cast<unsigned>((k & (kBoucleScie | kBoucleCarre | kBoucleTri)) != 0 ? k : k & ~kBoucleSynchroLue);
    }
    template <unsigned kFormes>
    void BoucleTrame();
    template <std::size_t... k>
    static constexpr std::array<void (COscillateur::*)(), sizeof...(k)> TableBoucles(std::index_sequence<k...>);
    static const std::array<void (COscillateur::*)(), kNbBoucles> kBoucles;
    bool LectureSynchro(stEvenement& ev);
    void EvenementPropre(stEvenement& ev);
    void InsertionEtRetour(const stEvenement& ev);
    void RampeSynchro(unsigned uBase, int iPosTrame, int i, std::int64_t iTemps0);
    void FinTrameRampesSynchro(unsigned uBase);
    void RejoueRampesSynchro(unsigned uNb);
    void OublieRampesSynchro() { uPremiereRampe = uFinRampes = 0; }
    void SortieEchantillons();
    void SortieForme(int iForme, const float* pAnneau, bool& bPremierMix);
    void AppliqueNiveau(const float* pAnneau, float& fCourant, float fCible, bool bMix,
                        float* pDest, bool bAjoute, const float* pFacteur);
    void EffaceZoneGarde(float* pAnneau);
    double PasAleatoire(double dBasse, double dHaute);
    void Applique(float fFrequence);
    static int SatureEvenement(std::int64_t t);

    static int sCptInstance;

    stCadenceModule mCadence;
    int iNumero = 0;
    int iTest_ = 0;

    // Shared sine table.
    const double* pSinus = nullptr;
    int iNbEntreesSinus = 0;
    int iDernierIndexSinus = 0;

    // Step-table set in force and its constants.
    const stJeuImpulsion* pJeu = nullptr;
    int R = 512, O = 8192, D = 13;
    float fHorloge = 0.0f;  // R x sample rate: sub-sample units per second

    // Smoothing coefficients (y := y - (y - x) x coef).
    float fCoef1msEch = 0.0f, fCoef1msTrame = 0.0f, fCoef5msTrame = 0.0f;
    float fCoef100msTrame = 0.0f, fCoef50msEch = 0.0f;

    // Ports and outputs.
    tEntrees mEntrees;
    CSortiesModule<kSortieMix, kNbSorties> mSorties;
    stEchangeAudio* pSourceSynchro = nullptr;
    float* pBufPitch = nullptr;
    float* pBufWidth = nullptr;
    float* tBufNiveau[kNbFormes] = {};  // ports 9..12 in port order

    // Module flags.
    int iInitialise = 0, iAmorce = 0, iActif = 0;
    int iPremiereTrame = 1;

    // Parameters.
    float fFreqBase = 1.0f, fWidthCible = 0.1f;
    float fNiveauCible[kNbSorties] = {}, fNiveau[kNbSorties] = {};  // outputs 1..4
    float fDeriveProfondeur = 0.002f, fDeriveCoef = 0.01f;
    float fMixCible[kNbFormes] = {}, fMix[kNbFormes] = {};
    int iImpulsionsCible = 0, iModeSynchroCible = 0;

    // Working values.
    float fFreqLissee = 1.0f, fDerive = 0.0f, fFreqDerivee = 1.0f;
    float fPitchLisse = 0.0f, fWidthModLisse = 0.0f, fNiveauLisse[kNbFormes] = {};
    CValeurRetenue<double> mRapportPitch;  // semitone ratio ^ pitch, while the pitch holds
    float fWidthLisse = 0.1f, fWidthAttente = 0.1f, fNouvelleFreq = 1.0f;
    int iWidthAttente = 0, iFreqAttente = 0;
    float fFreqEnCours = 1.0f, fPeriodeEnCours = 1.0f, fWidthEnCours = 0.1f;
    int iModeSynchro = 0;
    int iForme[kNbFormes] = {};
    int iBesoinFronts = 0, iBesoinCarre = 0, iBesoinScie = 0, iBesoinTri = 0, iBesoinSinus = 0;
    int iBesoinTriPrec = 0, iBesoinFrontsPrec = 0, iRedemarrageFronts = 0;
    // What the last period geometry was computed for: a shape that becomes
    // needed while these are 0 gets its values at once.
    int iFrontsCalcules = 0, iSinusCalcule = 0;
    int iDecompteMix = 0;
    int iAnneauUtilise[kNbFormes] = {};
    int iSynchroUtilisee = 0;

    // Rings.
    int iAvance = 0;      // L
    int iTailleAnneau = 0;
    int iMasque = 0;
    int iPosLecture = 0;
    float* tScie = nullptr;
    float* tCarre = nullptr;
    float* tEntreeTri = nullptr;
    float* tTriangle = nullptr;
    float* tSinus = nullptr;
    int* tSynchro = nullptr;
    // The generator's history, one record a sample (read by the triangle 2D
    // samples late): period and width in force, time and high-part length,
    // and the sync resets of the sample.
    struct stHisto {
        float fPeriode;
        float fWidth;
        int iSynchro;
        std::int64_t iTemps;
        std::int64_t iHaut;
    };
    // The generator stores period and width with one 8-byte copy.
    static_assert(offsetof(stHisto, fPeriode) == 0 && offsetof(stHisto, fWidth) == sizeof(float),
                  "period and width are the history record's first word");
    stHisto* tHisto = nullptr;
    // The sync ring is read only while the sync output has a user, and
    // written only then. Without one, the writes it would get are noted as
    // ramps: between two edges (and a start that sets the time) the values
    // rise by R a sample. A user that comes mid-note reads the ring those
    // writes would have left: the ramps written in their order before the
    // frame. A ramp goes when the frame's later ramps write its places again
    // (an edge steps back over them), or when the frames after it have
    // written the whole ring; the oldest is written into the ring when the
    // notes are full, and all of them before a frame without edges. A fill
    // of the whole ring forgets them.
    struct stRampeSynchro {
        int iDebut;           // its first sample, in its frame's count
        int iPos;             // the ring place of that sample
        int n;                // its samples (-1 while its frame runs)
        int iPas;             // R when it was generated
        unsigned uTrame;      // the frame it was generated in
        std::int64_t iTemps;  // the time at its first sample
    };
    static constexpr unsigned kNbRampesSynchro = 128;
    stRampeSynchro tRampesSynchro[kNbRampesSynchro] = {};
    stRampeSynchro& Rampe(unsigned k) { return tRampesSynchro[k % kNbRampesSynchro]; }
    // The notes held, oldest first: [first, end), counted modulo 2^32.
    unsigned uPremiereRampe = 0, uFinRampes = 0, uTrameSynchro = 0;
    int* tEntreeSynchro = nullptr;
    // Nothing written into the rings (the sync input ring) since they were
    // last set to their rest values: a restart has nothing to clear there.
    bool bAnneauxPropres = false;
    bool bEntreeSynchroPropre = false;
    // Every output's frame silent (no event on the sync output) and not
    // written since: a restart has none to clear.
    bool bSortiesPropres = false;

    // Generator state.
    double dPhase = 0.0, dDecrement = 0.0, dSeuilBas = 0.0, dSeuilHaut = 0.0;
    double dSautScieDescente = 1.0, dSeuilSousFront = 1.0, dPasSousFront = 1.0, dX = 1.0;
    std::int64_t iTemps = 0, iPeriode = 0, iHaut = 0;
    float fNiveauCarre = -0.5f, fNiveauEntreeTri = -0.5f;
    int iEtat = 0, iImpulsions = 0, iSousFront = 0;
    int iImpulsionsTrame = 0;  // the count the shape selection asks for
    int iMachine = 0, iAttente = 0;
    double dPhaseSynchro = 0.0;
    std::int64_t iTempsSynchro = 0;
    int iFlagSynchroEch = 0;
    int iPosEvenement = -1, iPosEcriture = 0, iPosEcriturePrec = 0, iPosLectureTri = 0;
    int iIndexHisto = 0, iDemarrageTri = 0;
    // The triangle's steps left that look at the history's key (a change
    // of period or width on its way), and the history's unread sync flags.
    int iVerifCleTri = 0, iFlagsHisto = 0;
    double dIntegrateur = 0.0, dGain = 1.0, dGainPrec = 1.0;
    float fPosSinus = 0.0f, fIncrementSinus = 0.0f;
    int iPosLectureSynchro = 0, iPosEcritureSynchro = 0, iSynchroDemarree = 0;
};

static_assert(EstModuleProtocole<COscillateur>);
