#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/effects/CChorus.h"
#include "dsp/effects/CDelai.h"
#include "dsp/effects/CEnvFollower.h"
#include "dsp/effects/CFonduEffet.h"
#include "dsp/effects/CPitchTracker.h"
#include "dsp/effects/CSpringReverb.h"
#include "dsp/effects/CTransientTracker.h"
#include "dsp/filters/CFiltrage12dB.h"
#include "dsp/filters/CFiltreStatique.h"
#include "dsp/modules/CNoise.h"
#include "dsp/modules/CPortEntree.h"
#include "dsp/modules/CRingMod.h"
#include "dsp/modules/CTablesStatiques.h"
#include "dsp/modules/stEchangeAudio.h"
#include "engine/CFileNotes.h"
#include "engine/CGestionClaviers.h"
#include "engine/CInterfaceConnexions.h"
#include "engine/CMatricesSwitch.h"
#include "engine/CSem.h"
#include "engine/CSeqRiv256.h"

// The synthesis engine. It owns every signal-processing module by value (18
// voices, the keyboard, the noise generator with one colour filter per voice,
// the output filters, reverb, ring modulator, the three input analysers, the
// sequencer, delay and chorus), allocates every buffer in Init, renders engine
// frames of 44 samples at any rate (Synthese) and serves host blocks of any
// length from them (Replace).
//
// Threads: the thread that renders owns the engine. Replace (and with it
// Synthese and the note queue's reader), every setter, the structural edits
// (pin matrices, menus, the keyboard-to-sequencer coupling, the pitch-bend
// range, the noise colour, play modes and polyphony) and Restart run on it,
// between frames; the plug-in hands changes from its other threads over
// through its own queue. TraitementNoteMidi may be called from any thread.
// The read-backs other threads make (meter, sequencer counters and marks,
// note states) and the few settings that are atomics stay safe to use from
// anywhere. Init, ChgtFreq and Fin run while the audio thread is kept out
// (the plug-in silences processing around them).
class CAlgoViv3 final : public CInterfaceConnexions {
public:
    static constexpr int kNbVoies = 18;
    static constexpr int kNbMatrices = 5;
    static constexpr int kNbSlotsPort = 16;
    using tPortMoteur = CPortEntree<kNbSlotsPort>;

    // Source ids the engine itself answers for (module outputs it owns).
    enum eSource : int {
        kSrcEnveloppe1 = 26,       // envelope 1, plain output (voice)
        kSrcAmplificateur = 18,    // the voice amplifier (voice)
        kSrcPremierClavier = 42,   // first id looked up in the engine rather than the voice
        kSrcPitchBend = 44,
        kSrcAfterTouch = 52,       // 52..59: keyboard per-voice outputs
        kSrcSuivi4 = 59,
        kSrcTriggClavier = 60,     // 60..63: keyboard outputs 16..19
        kSrcGateClavier = 63,
        kSrcFiltreCouleur = 98,
        kSrcBruit = 99,            // 99..101: noise outputs 0..2 of the voice's channel
        kSrcEntree1 = 102,
        kSrcEntree2 = 103,
        kSrcReverb = 104,
        kSrcRingMod = 105,
        kSrcJoystickV = 106,
        kSrcJoystickH = 107,
        kSrcPitchTracker = 108,
        kSrcTransientImpulsion = 109,
        kSrcTransientTrigger = 110,
        kSrcEnvFollower = 111,
        kSrcSequenceur = 112,      // 112..123: sequencer outputs 4..15
        kSrcDerniere = 123,
    };
    // Destination ids the engine itself answers for.
    enum eDestination : int {
        kDstOsc1Pitch = 0,
        kDstOsc2Pitch = 8,
        kDstOsc3Pitch = 16,
        kDstAmpliGain2 = 26,
        kDstCouleurBruit = 104,
        kDstNiveauBruit = 105,
        kDstVuMetre = 149,
        kDstFiltreCouleur = 150,
        kDstCanal1 = 151,
        kDstCanal2 = 152,
        kDstReverbEntree = 153,
        kDstReverbPort1 = 154,
        kDstReverbModulation = 155,
        kDstReverbPort0 = 156,
        kDstRing1 = 157,
        kDstRingPort0 = 158,
        kDstRing2 = 159,
        kDstRingPort1 = 160,
        kDstNiveau1 = 161,
        kDstNiveau1Moteur = 162,
        kDstNiveau2 = 163,
        kDstNiveau2Moteur = 164,
        kDstSeqPorte = 165,
        kDstSeqValeurA = 166,
        kDstSeqValeurB = 167,
        kDstSeqDepart = 168,
        kDstSeqArret = 169,
        kDstSeqReset = 170,
        kDstDelai1 = 171,
        kDstDelaiPort0 = 172,
        kDstDelai2 = 173,
        kDstDelaiPort1 = 174,
        kDstDerniere = 174,
    };
    // Engine input ports (the lists the mixer and the output stage read).
    enum ePortMoteur : int {
        kPortCanal1 = 3, kPortCanal2 = 4, kPortVuMetre = 5, kPortReverbEntree = 6,
        kPortReverbModulation = 7, kPortRing1 = 8, kPortRing2 = 9, kPortNiveau1 = 10,
        kPortNiveau1Moteur = 11, kPortNiveau2 = 12, kPortNiveau2Moteur = 13, kPortDelai1 = 14,
        kPortDelai2 = 15,
    };
    // Engine output records, by their own numbers.
    enum eSortieMoteur : int { kSortieEntree1 = 1, kSortieEntree2 = 2, kSortieJoystickV = 16, kSortieJoystickH = 17 };

    // Connection key of a built-in link: matrix code 0, so the key is the source id.
    static constexpr int kCodeMatrice = 124;
    static constexpr float kPitchBendDefaut = 48.0f;
    static constexpr float kTempsGlisseControleMs = 70.0f;
    // Allocation modes the keyboard knows and voices per note the groups hold
    // (three triphonic groups of at most 6 voices fill the 18 voices).
    static constexpr int kModeAffectationMax = 7;
    static constexpr int kVoixParNoteMax = 6;
    // Allocation mode the keyboard-to-sequencer coupling plays in.
    static constexpr int kModeAffectationCouplage = 4;
    // Noise-colour table: dB at colour k / 16, k = 0..16.
    static constexpr int kNbCouleursBruit = 17;
    static constexpr float kTableCouleurBruit[kNbCouleursBruit] = {
        11.9f, 8.3f, 6.9f, 5.3f, 4.5f, 3.4f, -0.8f, -2.1f, 0.0f,
        -2.0f, -4.1f, -6.1f, -9.4f, -12.8f, -14.8f, -21.0f, -30.0f};

    CAlgoViv3();
    ~CAlgoViv3();
    CAlgoViv3(const CAlgoViv3&) = delete;
    CAlgoViv3& operator=(const CAlgoViv3&) = delete;

    // ------------------------------------------------------------ lifecycle
    void RunFine() { iRun = 0; }
    int Init(float fFreqEch);
    void ChgtFreq(float fFreqEch);
    void Restart();
    // Restart, and every running state where a fresh engine has it: phases,
    // effect lines, the sequencer's place, noise, voice rotation, the frame
    // under way. Only where the output is silent or a whole state is loaded
    // (the output jumps there anyway): the next sample starts a new frame.
    void RepartDuDebut();
    // The next frame starts with every smoothed amount, level and setting at
    // its target: called once a program's values are all applied, so that
    // nothing glides in from the program played before. Changes made later
    // (a knob, a controller) glide as ever.
    void PrendCiblesImmediatement() { bPrendCibles.store(true, std::memory_order_release); }
    void Fin();

    // ------------------------------------------------------------ notes
    // Any thread. A note-on (iOn 1) plays note 0..127 (clamped; note 0 reaches
    // the keyboard as a note-off of note 0); anything else is a note-off of the
    // note, note -1 being all notes off. Queued for the next engine frame.
    void TraitementNoteMidi(int iNote, int iOn, int iVelocite);
    // The rendering thread's form: when many events wait (a host block that
    // hands hundreds at once), the waiting ones go to the keyboard first, as
    // the next frame would take them, so that none is refused.
    void TraitementNoteMidiRendu(int iNote, int iOn, int iVelocite);
    // Note events refused because the queue was full.
    std::uint32_t GetNbNotesRefusees() const { return mFileNotes.NbRefuses(); }
    int GetNbNotesEnAttente() const { return mFileNotes.NbEnAttente(); }
    // True when every envelope of every voice is at rest (finished, idle
    // or unused): no voice sounds through an envelope.
    bool EnveloppesAuRepos() const;

    // ------------------------------------------------------------ host blocks
    // Serves up to one frame length of samples (the caller loops on the count
    // returned); silence before Init and after Fin; any pointer may be null.
    int Replace(float* pIn1, float* pIn2, float* pOut1, float* pOut2, int iNb, int iNbEntrees,
                int iNbSorties);
    // One engine frame into pCanal1 (and pCanal2 when given).
    void Synthese(float* pCanal1, float* pCanal2);
    int RetourneLongueurTrame() const { return N; }
    // Latency in ms: one engine frame.
    float GetDelay() const { return static_cast<float>(N) / (fFreqEch / 1000.0f); }
    void IdleFonction() {}

    // ------------------------------------------------------------ play modes
    void GenereTriggClavier() { mClaviers.GenereTriggClavier(0); }
    void SelectModeJeux(int iModeAffectation, int iClavier, int iVoixParNote);
    void SetSeqTriphonique(int iFlag);
    void SetNbrPolyphonie(int n);
    void ProgModeJeux();
    int GetNbrPolyphonie() const { return iPolyphonie; }

    // ------------------------------------------------------------ engine's own settings
    void SetByPass(int iOn) { iBypass.store(iOn != 0 ? 1 : 0, std::memory_order_relaxed); }
    void SetGainOut(float fGain, float fGainCanal1, float fGainCanal2);
    void SetPanSynthese(float fPan1, float fPan2);
    void SetLevelEntreeVoie(float fNiveau, int iCanal);
    void SetStick(float fHorizontal, float fVertical);
    void SetGateEntree(float fSeuilDb, float fOuvertureDb, float fFermetureDb, float fAttaqueMs,
                       float fReleaseMs);
    void SetFreqFiltreOut(int iCanal, float fFreq, int iMode);
    void SetDryWetDelai(float fMix, int iOn);
    void SetChorus(float fRate, float x1, float x2, float x3, int iType, int iOn);
    // Keeps the portamento flag (a) and the keyboard index (e) for the
    // keyboard-to-sequencer coupling, then sets the keyboard's glide.
    void SetGlide(float fTempsMs, int a, int b, int c, int d, int e);
    void SetMonoStereo(int, int) {}

    // ------------------------------------------------------------ voice setters
    // Each applies to voices 0..17 in order. Module numbers outside 0..2 and
    // calls with a non-finite value change nothing.
    void SetEnveloppeAttaque(int n, float fMs);
    void SetEnveloppeDecay(int n, float fMs);
    void SetEnveloppeSustain(int n, float fNiveau);
    void SetEnveloppeRelease(int n, float fMs);
    void SetEnveloppeOn(int n, float fMs);
    void SetEnveloppeOff(int n, float fMs);
    void SetEnveloppeLevel(int n, float fNiveau);
    void SetEnveloppeType(int n, int a, int b, int c);
    void SetOscillateurRange(int n, int iCode);
    void SetOscillateurWidth(int n, float fLargeur);
    void SetOscillateurLevel(int n, float fNiveau, int iSortie);
    void SetOscillateurCoarseTune(int n, float fValeur);
    void SetGeneralTune(float fRapport);
    void SetDetune(float fProfondeur);
    void SetVCALevel(int n, float fNiveau);
    void SetFltFactor4(int iFlag);
    // Type, cutoff and resonance reach the voices' filters; the last two
    // values are not used.
    void SetFiltreDynamique(int iType, float fFrequence, float fResonance, float, float);
    void SetSampleAndHold(float f1, int i1, float f2, int i2, float f3);
    // Wave 0..4 selects one shape; any other wave keeps the shape.
    void SetLfoWave(int iForme, float a, float b, float c, float d);
    void SetLfoFreq(float f, int i1, float g, int i2);
    void SetVoltageProcessor(int i1, int i2, float f1, float f2, float f3);
    // Voice 0's programmed frequency of oscillator n (0 for n outside 0..2).
    float GetOscillateurFreq(int n) const;

    // ------------------------------------------------------------ keyboard
    void SetFootSwitch(int iOn, int iCanal) { mClaviers.SetFootSwitch(iOn, iCanal, -1); }
    void SetMolette(float fValeur, int iCanal);
    void SetPitchBend(float fValeur, int iCanal);
    void SetAfterTouch(float fValeur, int iNote, int iCanal);
    void SetControllerRange(float a, float b, float c, float d, float e);
    // Whether a key is down, from any thread: the keyboard's state as the
    // engine last published it (at the end of each frame, and at each
    // change of the play mode or restart).
    int IsNoteActive(int iNote) const {
        if (iNote < 0 || iNote >= 128) return 0;
        return static_cast<int>((tTouchesPubliees[iNote >> 5].load(std::memory_order_relaxed) >> (iNote & 31)) & 1u);
    }

    // ------------------------------------------------------------ sequencer
    void SetSeqSustainTime(float fSustain, int iCouche);
    int IsSeqTrigg(int n) { return mSequenceur.IsTrigg(n); }
    void SeqNextStep(int iManuel) { mSequenceur.NextStep(iManuel); }
    void SetSeqReverse(int iSens) { mSequenceur.SetReverse(iSens); }
    void SetSeqClockReset() { mSequenceur.SetReset(); }
    void SetSeqClockOn(int iOn) { mSequenceur.SetHorloge(iOn); }
    void SetSeqClock(float fHz, int iLongueur, int iMode, int iSynchro, int iFacteur, float fTempo);
    void SetSeqLayer(int iCouche) { mSequenceur.SetLayerCourant(iCouche); }
    void SetEraseAll(int iPasCourantSeul) { mSequenceur.SetEraseAll(iPasCourantSeul); }
    void SetSeqCompteur(int iPas) { mSequenceur.SetCompteur(iPas); }
    int GetSeqCompteur(int iQuoi) const { return mSequenceur.GetCompteur(iQuoi); }
    void GetSeqData(int iRangee, float* pDest) const { mSequenceur.GetData(iRangee, pDest); }
    unsigned GetSeqGeneration() const { return mSequenceur.GenerationRangees(); }
    void SetSeqData(int iRangee, const float* pSource) { mSequenceur.SetData(iRangee, pSource); }
    void SetSeqOutLevel(int iCouche, float fNiveauA, float fNiveauB, float fGlisseMs);
    float GetSeqValeur(int iValeur) const { return mSequenceur.GetValeur(iValeur); }
    void SetSeqValeur(int iValeur, float fValeur);

    // ------------------------------------------------------------ global modules
    void SetLevelNoise(float fNiveau);
    // Colour 0..1 through the noise-colour table onto every voice's noise
    // connection; gain in dB onto the colour filters.
    void SetCouleurNoise(float fCouleur, float fGainDb);
    void SetGainRingMod(float fGain);
    void SetRingModDC(int iOn) { mRingMod.SetRemoveDC(iOn); }
    void SetGainReverbe(float fMix, float fNiveau, int iMode);
    void SetLevelDelai(float fRetour1, float fRetour2);
    void SetTempsDelai(float fTemps1, float fTemps2, float fFacteur1, float fFacteur2, float fTempo, int iSync);
    void SetEnvFollow(float fAttaqueMs, float fReleaseMs, float fNiveau);
    void SetTransientTracker(float a, float b, float c, float d);
    // Level below -90 dB mutes; octave codes 6..11 select settings 0..5, any
    // other code setting 3.
    void SetPitchTracker(float fQualite, float fZero, int iCodeOctave, int iAccroche, float fNiveauDb);
    void SetPitchTrackerAlgo(float fBasse, float fHaute, int iAlgo);
    float GetAmountCouleurBruit() const { return fAmountCouleurBruit; }
    float GetGainPitchTracker() const { return fGainPitchTracker; }
    int GetOctavePitchTracker() const { return iOctavePitchTracker; }

    // ------------------------------------------------------------ pin matrices
    // Stores matrix iMatrice (0 main, 1 supplementary, 2 trigger, 3 sequencer
    // supplementary, 4 sequencer trigger) and analyses; see CMatricesSwitch.
    void SetMatriceSwitch(int iMatrice, const float* pValeurs, int iLignes, int iColonnes);
    void AnalyseMatriceSwitch();
    void SetMenuSource(int iSlot, int iChoix);
    void SetMenuDestination(int iSlot, int iChoix);
    // Couples (non-zero) or uncouples (0) the keyboard to the sequencer.
    void SetSeqClavier(int iOn);
    void SetPitchBendRange(float fDemiTons);
    float GetPitchBendRange() const { return fPitchBend; }
    int GetSeqClavier() const { return iCouplageClavier; }
    const CMatricesSwitch& Matrices() const { return mMatrices; }
    // A program applied whole: a scope around the setters of a whole program
    // (nested scopes count as one). Each setter of a matrix, a menu or the
    // play mode runs the matrices' analysis, and every analysis sends the
    // amount of every standing pin again, 18 voices each: a program's five
    // matrices, six menus and play mode ran that a dozen times. Inside the
    // scope the analyses connect and disconnect at once, as ever, and hold
    // the amounts back; the outermost end sends them once
    // (CMatricesSwitch::RetientAmounts). The engine after the scope is the
    // engine the same calls leave without it, bit for bit: what reads the
    // amounts before the end (a frame, a restart, which takes every amount
    // at its target) first sends what is held.
    void OuvreLot();
    void FermeLot();
    class CLot {
    public:
        explicit CLot(CAlgoViv3& m) : mMoteur(m) { mMoteur.OuvreLot(); }
        ~CLot() { mMoteur.FermeLot(); }
        CLot(const CLot&) = delete;
        CLot& operator=(const CLot&) = delete;

    private:
        CAlgoViv3& mMoteur;
    };
    // One connection request (0 disconnect, 1 connect, 2 amount) for one
    // voice or, with a negative voice, each of the 18. Called by the
    // analysis under the frame exclusion.
    void GestionConnection(int iAction, int iSource, int iDestination, float fAmount, int iBaseCle,
                           int iVoie) override;
    // Told of every connection request carried out, one voice at a time (a
    // connection only when its source was found). Tests and debug dumps.
    void SetObservateurConnexions(CInterfaceConnexions* p) { pObservateur = p; }

    // ------------------------------------------------------------ connections
    // Lookup of a source's record by id for one voice (one user more), or null.
    stEchangeAudio* RechercheStructureEchange(int iSource, int iVoie);
    void LibereStructureEchangeSortie(int iSource, int iVoie);
    stEchangeAudio* GetStructureSortie(int iSortie);
    void LibereStructureSortie(int iSortie);
    void InitStructureEchange(int iDestination, int iCle, stEchangeAudio* pSource, int iVoie,
                              int iBipolaire = 0, int iAdditif = 0);
    void InitAmountStructureEchange(int iDestination, int iSource, int iBaseCle, float fAmount,
                                    int iVoie);
    void LibereStructureEchangeEntree(int iDestination, int iCle, int iVoie);
    void AmountConnectionEntree(int iCle, int iPort, float fAmount, int iVoie);
    void DeconnectionEntree(int iPort, int iCle, int iVoie);

    // ------------------------------------------------------------ read-back
    float GetVuMetre() const { return fVuMetreLu.load(std::memory_order_relaxed); }
    int EstInitialise() const { return iInitialise.load(std::memory_order_relaxed); }
    float GetFreqEch() const { return fFreqEch; }
    float GetCoefGlisseEchantillon() const { return fCoefGlisseEch; }
    float GetCoefGlisseTrame() const { return fCoefGlisseTrame; }
    float GetCoefVuMetre() const { return fCoefVuMetre; }
    float GetPoleDC() const { return fPoleDC; }
    float GetGainSortieCourant() const { return fGainSortie; }
    float GetCoefAttaquePorte() const { return fCoefAttaquePorte.load(std::memory_order_relaxed); }
    float GetCoefReleasePorte() const { return fCoefReleasePorte.load(std::memory_order_relaxed); }
    float GetSeuilOuverture() const { return fSeuilOuverture.load(std::memory_order_relaxed); }
    float GetSeuilFermeture() const { return fSeuilFermeture.load(std::memory_order_relaxed); }
    float GetGainPorte() const { return fGainPorte; }
    int GetModeAffectation() const { return iModeAffectation; }
    int GetVoixParNote() const { return iVoixParNoteDemande; }
    int GetTriphonique() const { return iTriphoniqueDemande; }
    // Times Synthese has run since Init.
    std::uint64_t GetNbTrames() const { return iNbTrames; }
    int GetNbPort(int iPort, int iVoie) { tPortMoteur* p = PortMoteur(iPort, iVoie); return p ? p->iNb : 0; }
    int GetCompteurNiveau(int iCanal) const { return tCompteurNiveau[iCanal == 0 ? 0 : 1]; }

    CGestionClaviers& Claviers() { return mClaviers; }
    CSem& Voie(int v) { return tVoies[v]; }
    CNoise& Bruit() { return mBruit; }
    CFiltreStatique& FiltreCouleur(int v) { return tFiltresCouleur[v]; }
    CSeqRiv256& Sequenceur() { return mSequenceur; }
    CSpringReverb& Reverb() { return mReverb; }
    CRingMod& RingMod() { return mRingMod; }
    CDelai& Delai() { return mDelai; }
    CChorus& Chorus() { return mChorus; }
    const CFonduEffet& FonduDelai() const { return mFonduDelai; }
    const CFonduEffet& FonduChorus() const { return mFonduChorus; }
    CPitchTracker& PitchTracker() { return mPitchTracker; }
    CTransientTracker& TransientTracker() { return mTransientTracker; }
    CEnvFollower& EnvFollower() { return mEnvFollower; }
    // The engine's input frames (what the analysers and sources 102/103 read).
    const float* TrameEntree(int iCanal) const { return tSortiesEntree[iCanal == 0 ? 0 : 1].sEchange.pBuffer; }

private:
    // One engine output record with its own bookkeeping.
    struct stSortieMoteur {
        stEchangeAudio sEchange;
        int iUtilisee = 0;
        int iEcrite = 0;
        int iNbUtilisateurs = 0;  // in use while above 0
    };
    // One per-voice mixing list (engine input port copied per voice).
    struct stListeMixage {
        tPortMoteur tVoies[kNbVoies];
    };
    // The lists in declaration order.
    enum eListe : int {
        kListeCanal1 = 0, kListeCanal2, kListeReverbEntree, kListeReverbModulation, kListeRing1,
        kListeRing2, kListeDelai1, kListeDelai2, kListeNiveau1, kListeNiveau2, kNbListes
    };
    // The mixing buses in declaration order; the channel buses reuse the
    // ring-input buses' storage once the ring modulator has read them.
    enum eBus : int {
        kBusReverbEntree = 0, kBusReverbModulation, kBusRing1, kBusRing2, kBusDelai1, kBusDelai2,
        kBusNiveau1, kBusNiveau2, kNbBus
    };

    static bool EstVoie(int v) { return v >= 0 && v < kNbVoies; }
    void Traitement(float* pIn1, float* pIn2, float* pOut1, float* pOut2, int iNb);
    // bPorteMin false (nothing renders: the bypass) holds no release back.
    void VideFileNotes(bool bPorteMin = true);
    // The releases held back (VideFileNotes) reach the keyboard at the start
    // of the frame they are due in; bToutes: all of them now.
    void RelachesDifferes(bool bToutes = false);
    void NiveauxEntree();
    void PrendCibles();
    void MixageEtSortie(float* pCanal1, float* pCanal2);
    void MixageSEM(float* pBus, tPortMoteur& p, int* pEcrit);
    void TraitementModulationOut(float* pBus1, float* pBus2);
    void TraitementVuMetre();
    void EtageSortie(float* pCanal1, float* pCanal2);
    // The output stage's four channel gains (pan and channel gain, before
    // level modulation): 1 to 1, 2 to 1, 1 to 2, 2 to 2.
    void GainsSortie(float A[4]) const;
    void LissageControles();
    void LissageJoystick(stSortieMoteur& s, float fCible, float& fCourant);
    void AnalyseInterne();
    void ProgModeJeuxInterne();
    CMatricesSwitch::stModeJeu ModeApplique() const { return {iVoixParNoteApplique, iTriphoniqueApplique}; }
    CMatricesSwitch::stModeJeu ModeDemande() const { return {iVoixParNoteDemande, iTriphoniqueDemande}; }
    tPortMoteur* PortMoteur(int iPort, int iVoie);
    stSortieMoteur* SortieMoteur(int iSortie);
    void ConnexionInterne(int iSource, int iDestination, float fAmount, int iVoie);
    void CoefficientsPorte();

    // ------------------------------------------------------------ members, in order
    int iRun = 0;
    CFileNotes mFileNotes;
    // A key's gate lasts at least kTramesPorteMin frames (VideFileNotes):
    // per key, the frame its note-on opened the gate in (frames counted by
    // iNbTrames); the releases held back (at most one per key) with the
    // frame they are due in.
    static constexpr std::uint64_t kTramesPorteMin = 2;
    struct stRelacheDifferee {
        stNote n;
        std::uint64_t uTrame;
    };
    static constexpr int kNbTouches = 128;
    static constexpr std::uint64_t kJamaisFrappee = ~std::uint64_t{0};
    std::uint64_t tTrameFrappe[kNbTouches] = {};
    stRelacheDifferee tRelachesDifferees[kNbTouches] = {};
    int iNbRelachesDifferees = 0;

    float fFreqEch = 44100.0f;
    float fEchParMs = 44.1f;
    float fPeriode = 1.0f / 44100.0f;
    std::atomic<int> iBypass{0};
    int N = 0;
    std::atomic<int> iInitialise{0};

    // Input gate: thresholds and coefficients set by SetGateEntree.
    std::atomic<float> fSeuilFermeture{0.0f};
    std::atomic<float> fSeuilOuverture{0.0f};
    std::atomic<float> fTempsAttaquePorte{1.0f};
    std::atomic<float> fTempsReleasePorte{1.0f};
    std::atomic<float> fCoefAttaquePorte{1.0f};
    std::atomic<float> fCoefReleasePorte{1.0f};
    float fCoefPorte = 1.0f;
    int iPorteOuverte = 0;
    float fGainPorte = 0.0f;

    // Input levels per channel: current, target, target copied each frame.
    float tNiveauEntree[2] = {0.0f, 0.0f};
    std::atomic<float> tNiveauEntreeCible[2] = {{0.0f}, {0.0f}};
    float tNiveauEntreeCopie[2] = {0.0f, 0.0f};

    // DC blockers: input channels 1, 2, output channels 1, 2; pole 10^(-16/rate).
    float tEtatDC[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float fPoleDC = 0.0f, fUnMoinsPoleDC = 1.0f;

    float fPitchBend = kPitchBendDefaut;
    std::atomic<float> tPan[2] = {{0.0f}, {1.0f}};
    float fGainSortie = 1.0f;
    std::atomic<float> fGainSortieCible{1.0f};
    float fCoefGlisseEch = 0.0f;    // 70 ms, per sample
    float fCoefGlisseTrame = 0.0f;  // 70 ms, per engine frame
    float fTempsGlisseControle = kTempsGlisseControleMs;
    float fCoefModulation = 0.0f;   // 5 ms, per sample
    std::atomic<float> tGainCanal[2] = {{1.0f}, {1.0f}};
    float tCoefSortie[4] = {1.0f, 0.0f, 0.0f, 1.0f};

    // Play modes.
    int iTriphoniqueDemande = 0, iTriphoniqueApplique = 0;
    int iModeAffectation = 4, iModeAffectationSauve = 4;
    int iVoixParNoteDemande = 1, iVoixParNoteApplique = 1;
    int iClavier = -1;
    // The keyboard holds the play mode above (false from Init until it is
    // first programmed): a setter handed the values in place returns.
    bool bModeJeuEnPlace = false;

    // Pin matrices and menu slots.
    CMatricesSwitch mMatrices;
    CInterfaceConnexions* pObservateur = nullptr;
    int iProfondeurLot = 0;  // open OuvreLot scopes
    // The amounts the matrices hold back, sent now (nothing when none are).
    void EnvoieAmountsRetenus() {
        if (mMatrices.AmountsDus()) mMatrices.EnvoieAmountsDus(*this, ModeApplique());
    }
    // Computed settings kept for read-back.
    float fAmountCouleurBruit = 1.0f;
    float fGainPitchTracker = 1.0f;
    int iOctavePitchTracker = 3;

    CTablesStatiques mTables;
    CGestionClaviers mClaviers;
    CSem tVoies[kNbVoies];
    int tVoieActive[kNbVoies] = {};
    int iPolyphonie = kNbVoies;
    CNoise mBruit;
    CFiltreStatique tFiltresCouleur[kNbVoies];
    CFiltrage12dB tFiltresSortie[2];
    std::atomic<int> tFiltreSortieOn[2] = {{0}, {0}};
    int tFiltreSortieActif[2] = {0, 0};
    CSpringReverb mReverb;
    CRingMod mRingMod;
    CPitchTracker mPitchTracker;
    CTransientTracker mTransientTracker;
    CEnvFollower mEnvFollower;
    CSeqRiv256 mSequenceur;
    int iCouplageClavier = 0;
    int tGlisseCouplage[2] = {0, 0};
    std::atomic<int> iDelaiOn{0};
    CDelai mDelai;
    std::atomic<int> iChorusOn{0};
    CChorus mChorus;
    CFonduEffet mFonduDelai, mFonduChorus;

    // Output queue: 3 frames per channel.
    std::unique_ptr<float[]> tFileSortie[2];
    float* tLectureSortie[2] = {nullptr, nullptr};
    int iDisponible = 0;
    int iPositionLecture = 0;
    // Input queue: 4 frames per channel; the engine frame reads N..2N-1.
    std::unique_ptr<float[]> tFileEntree[2];
    float* tEcritureEntree[2] = {nullptr, nullptr};
    int iCapaciteEntree = 0;
    int iRemplissageEntree = 0;
    stSortieMoteur tSortiesEntree[2];

    // Level modulation ports 1 and 2 and the meter port, single lists.
    tPortMoteur mPortNiveau1, mPortNiveau2, mPortVuMetre;
    float tSommeNiveau[2] = {0.0f, 0.0f};
    float fVuMetre = 0.0f;
    // The meter's value as the panel's idle reads it from its own thread:
    // published once per frame by the audio thread.
    std::atomic<float> fVuMetreLu{0.0f};
    float fCoefVuMetre = 0.0f;
    int tCompteurNiveau[2] = {0, 0};

    stListeMixage tListes[kNbListes];
    std::unique_ptr<float[]> tBus[kNbBus];

    // Joystick: targets set by SetStick, smoothed currents.
    std::atomic<float> fJoystickVCible{0.0f}, fJoystickHCible{0.0f};
    float fJoystickV = 0.0f, fJoystickH = 0.0f;
    float fCoefJoystickLent = 0.0f, fCoefJoystickRapide = 0.0f;
    std::unique_ptr<float[]> tBufferJoystick[2];
    stSortieMoteur tSortiesJoystick[2];  // vertical (16), horizontal (17)

    std::uint64_t iNbTrames = 0;
    // The keys down, a bit each, for the readers of other threads.
    std::atomic<std::uint32_t> tTouchesPubliees[4]{};
    // The keyboard's count of key writes when they were last published: a
    // frame publishes them again only after a write.
    std::uint32_t uVersionTouchesPubliee = 0;
    void PublieTouches();
    std::atomic<bool> bPrendCibles{false};  // PrendCiblesImmediatement, taken at the next frame
    bool bAlloue = false;
};
