#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/CAlgoViv3.h"
#include "platform/timer/CMinuterie.h"
#include "platform/vst/AudioEffectX.h"
#include "plugin/CApplicationMoteur.h"
#include "plugin/CConversionsParametres.h"
#include "plugin/CFileEvenementsMidi.h"
#include "plugin/CFonduProgramme.h"
#include "plugin/CInterfaceEditeurViv3.h"
#include "plugin/CInterfaceEtatParametres.h"
#include "plugin/CTableParametres.h"
#include "plugin/CTextesParametres.h"
#include "plugin/CValeursDefaut.h"
#include "presets/CBibliothequePetitsPresets.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CMarqueurModif.h"
#include "presets/CServicesPresets.h"
#include "presets/CServicesPresetsAnnexes.h"
#include "presets/stBilanConversion.h"

// The instrument's VST 2.4 plug-in object: one instance per instrument slot
// of the host. It owns the engine (by value), the stored-state block (the
// live state and the chunk the host saves), the default-value table, the
// note event queue, the program-change fade and the idle timer, and answers
// the host's questions.
//
// Threads. The host's audio thread runs processEvents and processReplacing
// (and the parameter changes MIDI makes there); the idle timer runs on its
// own thread; every other entry comes from the host's other threads. They
// meet through atomics (built, rate-change, program-loading, pending program
// change, the fade's flags) and through the engine's multi-writer note
// queue; the plug-in's own note event queue is filled and drained on the
// audio thread only.
// How an instance runs its idle timer: on its own thread (hosts), or ticked
// by hand through TicMinuterie (tests).
struct stOptionsViv3 {
    CMinuterie::eMode iModeMinuterie = CMinuterie::eMode::Fil;
};

class CViv3 : public AudioEffectX,
              public CServicesPresets,
              public CServicesPresetsAnnexes,
              public CInterfaceEtatParametres {
public:
    // The program preset library.
    using tBibliotheque = CBibliothequePresets;

    using stOptions = stOptionsViv3;

    static constexpr VstInt32 kIdUnique = CodeQuatreCar("VoVc");
    static constexpr int kNbProgrammes = 1;
    static constexpr int kNbParametres = 152;
    static constexpr int kNbSorties = 2;
    static constexpr const char* kNomProduit = "VORA 3";
    static constexpr const char* kNomFabricant = "VORA-lab";
    static constexpr float kFreqEchDemarrage = 44100.0f;
    static constexpr int kTailleTexte = 512;
    static constexpr int kNumInstanceMax = 0x3FFFF;
    // Parameters the intake and the tempo follower set.
    static constexpr int kParamPitchBend = 64;
    static constexpr int kParamMolette = 65;
    static constexpr int kParamOnOff = 107;
    static constexpr int kParamsTempo[4] = {146, 135, 115, 116};
    static constexpr double kTempoMin = 1.0, kTempoMax = 350.0;
    // Silence awaited after a fade-out beyond which the host evidently runs
    // faster than real time (an offline render) and the audio thread
    // re-applies the program itself: longer than one timer period.
    static constexpr float kAttenteHorsTempsReelSecondes = 0.25f;
    // Highest index a re-application sends again.
    static constexpr int kDernierIndexMoteur = 191;

    // Parameter indices the dispatch treats apart.
    static constexpr int kParamVoisementBas = 69, kParamVoisementHaut = 70;
    static constexpr int kParamCoucheSeq = 129;
    static constexpr int kParamNbrPasSeq = 131;
    static constexpr int kParamClavierSeq = 132;
    static constexpr int kParamValeurSeqA = 140, kParamValeurSeqF = 145;
    static constexpr int kParamRangeesSeq = 165;
    static constexpr int kParamPage = 166;
    static constexpr int kParamClavierPanneau = 177;
    static constexpr int kParamSelecteurAB = 178;
    static constexpr int kParamBoutonA = 250, kParamBoutonB = 251;
    static constexpr int kParamListeBanque = 227, kParamListeProjet = 232;
    static constexpr int kParamControleMidi = 277;
    static constexpr int kDernierIndexCommande = 295;
    // Sequencer rows of the values A..F (140..145) and the flag rows.
    static constexpr int kRangeesValeursSeq[6] = {0, 1, 3, 4, 6, 7};
    static constexpr int kRangeesDrapeauxSeq[3] = {2, 5, 8};
    // Field numbers of the field-value lists read and copied by 227..232
    // (0 bank, 1 author, 2 project, 4 feeling, 5 genre, 6 type).
    static constexpr int kChampsListes[6] = {0, 1, 5, 6, 4, 2};
    // Panel control tags the dispatch tells besides the parameters' own.
    static constexpr int kTagJoystick = 263;
    static constexpr int kTagClavier = 253;
    static constexpr int kTagCopieAB = 198;
    static constexpr int kTagsChiffresPas[3] = {267, 268, 269};  // units, tens, hundreds
    static constexpr int kTagMarqueModifie = 208, kTagMarqueMatrice = 204, kTagMarqueSequencer = 205;
    // Size of the text buffer an engine step's conversions write into.
    static constexpr int kTailleTexteApplication = 64;

    explicit CViv3(audioMasterCallback audioMaster, const stOptions& options = {});
    ~CViv3() override;

    // ---------------------------------------------------------------- host entries
    void setSampleRate(float sampleRate) override;
    void setBlockSize(VstInt32 blockSize) override;
    void resume() override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    VstInt32 processEvents(VstEvents* events) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void setParameterAutomated(VstInt32 index, float value) override;
    // The direct-call state is an argument of the dispatch: nothing to set.
    void setParameterAutomatedTexte(int, char*) {}
    void getParameterName(VstInt32 index, char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;

    void setProgram(VstInt32 program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    VstInt32 getChunk(void** data, bool isPreset = false) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) override;

    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool setBypass(bool onOff) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 1; }
    VstInt32 canDo(const char* text) override;
    VstInt32 getPlugCategory() override { return kPlugCategEffect; }

    // ---------------------------------------------------------------- panel-facing texts
    // Each answer is built in the shared text buffer and stays valid until
    // the next such call.
    char* ParamName(int iIndex, int iMode);
    char* ParamToUnit(int iIndex);
    char* ParamToValue(int iIndex);
    int TestParametreMidifiable(int iIndex) { return CTableParametres::TestParametreMidifiable(iIndex); }
    int GetTypeComposantGraphique(int iTag) { return mTable.GetTypeComposantGraphique(iTag); }
    // The controller bound to a parameter; -1 when none or outside 0..151.
    int GetControlMidi(int iParametre) const { return ControleMidiParametre(iParametre); }
    // The parameter under the mouse (-1 none).
    int RetourneIndexEnCours() const { return iParametreSouris.load(std::memory_order_relaxed); }

    // ---------------------------------------------------------------- panel
    // Attaches the panel the dispatch tells what changed (not owned; null
    // detaches it). Until the panel exists nothing is attached.
    void AttacheEditeur(CInterfaceEditeurViv3* pEditeur) { pPanneau.store(pEditeur, std::memory_order_release); }
    CInterfaceEditeurViv3* Editeur() const { return pPanneau.load(std::memory_order_acquire); }
    // The MIDI page's selected parameter (-1 none), as MIDI learn sets it.
    void SetParametreMidi(int iParametre) { iParametreMidi.store(iParametre, std::memory_order_relaxed); }
    int ParametreMidi() const { return iParametreMidi.load(std::memory_order_relaxed); }

    // ---------------------------------------------------------------- idle timer
    void IdleFunctionNonGUI();
    void ReprogrammationSynchrone();
    // The re-application itself; the caller holds mVerrouMoteur.
    void ReprogrammationVerrouillee();
    // Manual timer mode: one tick (false when no timer is installed).
    bool TicMinuterie() { return mMinuterie.Tic(); }
    bool MinuterieInstallee() const { return mMinuterie.EstActive(); }

    // ---------------------------------------------------------------- default values
    float GetValeurDefaut(int iIndex) const { return mDefauts.GetValeurDefaut(iIndex); }
    void SetValeurDefaut(int iIndex, float fValeur);
    void MiseAJourTableValeurDefaut(int iEcrit);
    void InitTotalePresetDefault(int iResetTuning);

    // ---------------------------------------------------------------- read-back (tests, editor)
    int EstConstruit() const { return iConstruit.load(std::memory_order_acquire); }
    int ChargementProgramme() const { return iChargementProgramme.load(std::memory_order_acquire); }
    int ChangementProgrammeEnAttente() const { return iChangementProgramme.load(std::memory_order_acquire); }
    int NumeroProgrammeEnAttente() const { return iNumeroProgramme.load(std::memory_order_acquire); }
    const CFonduProgramme& Fondu() const { return mFondu; }
    const CFileEvenementsMidi& FileEvenements() const { return mFile; }
    float FreqEchPlugin() const { return fFreqEchPlugin.load(std::memory_order_relaxed); }
    double TempoHote() const { return dTempoHote; }
    int SortiesUtilisees() const { return iSortiesUtilisees.load(std::memory_order_relaxed); }
    const stBilanConversion& DernierBilan() const { return mBilan; }
    const CValeursDefaut& Defauts() const { return mDefauts; }
    tBibliotheque& Bibliotheque() { return mBibliotheque; }
    CBibliothequePetitsPresets& PresetsMatrice() { return mPresetsMatrice; }
    CBibliothequePetitsPresets& PresetsSequencer() { return mPresetsSequencer; }
    // The controller map: the controller of a parameter, and the parameter
    // in slot k (0..15) of a controller (-1 free).
    int ParametreControle(int iControleur, int k) const;
    CAlgoViv3& Moteur() { return mMoteur; }
    int DossierPreferencesTrouve() const { return iPreferencesTrouvees; }

    // ---------------------------------------------------------------- CServicesPresets
    ZoneChunk_3_0* Chunk() override { return pChunk.get(); }
    void PresetDefault() override;
    const ParamProgramme_3_0& TableValeursDefaut() override { return mDefauts.Table(); }
    int ParamVersNbrClock(float* pValeur) override;
    void GetSeqData(int iLigne, float* pDestination) override { mMoteur.GetSeqData(iLigne, pDestination); }
    int NoteOnOff(int iNote, int iOn, int iVelocite) override;
    void SetChargementProgramme(int i) override { iChargementProgramme.store(i, std::memory_order_release); }
    void SetReprogrammation(int i) override { mFondu.SetReprogrammation(i); }
    // The direct-call state travels as an argument of the parameter dispatch
    // (setParameter direct, setParameterAutomated not); there is no shared flag to set.
    void SetAppelDirect(int) override {}
    void SetBypass(int i) override { mMoteur.SetByPass(i); }
    int GetGuiSuitPreset() override { return iMiroirGuiSuitPreset.load(std::memory_order_relaxed); }
    void SetNumeroProgrammeCourant(int i) override { iProgrammeCourant = i; }
    void updateDisplay() override { AudioEffectX::updateDisplay(); }
    int GetNumInstance() override { return iNumInstance; }
    // Forwarded to the panel when one is attached, else ignored.
    void MiseAjourComposantGraphique(int iTag, float fValeur) override;
    void ChangeStyleComposant(int iTag, int iStyle) override;
    void MiseAjourMenuPreset() override;
    void MiseAjourMenuPresetMatrice() override;
    void MiseAjourMenuPresetSequencer() override;
    void CheckMenuGroupe2() override;

    // ---------------------------------------------------------------- CServicesPresetsAnnexes
    // setParameter and getParameter above serve both interfaces.
    float NbrClockVersParam(int iNombre) override;
    void InitValeurDefaut() override { mDefauts.InitValeurDefaut(); }
    ParamProgramme_3_0& TableDefaut() override;
    void DefaultMatriceSwitch(float* c) override { mDefauts.DefaultMatriceSwitch(c); }
    void DefaultMatriceSwitchSup(float* c) override { mDefauts.DefaultMatriceSwitchSup(c); }
    void DefaultMatriceSwitchTrigg(float* c) override { mDefauts.DefaultMatriceSwitchTrigg(c); }
    void DefaultMatriceSwitchSeqSup(float* c) override { mDefauts.DefaultMatriceSwitchSeqSup(c); }
    void DefaultMatriceSwitchSeqTrigg(float* c) override { mDefauts.DefaultMatriceSwitchSeqTrigg(c); }
    void DefaultSequencer(float* const pLignes[kNbLignesSequenceur]) override { mDefauts.DefaultSequencer(pLignes); }
    void DeAllocationControlMIDI() override;
    void SetControlMidi(int iParametre, int iControleur) override;

    // ---------------------------------------------------------------- CInterfaceEtatParametres
    float ValeurStockee(int iIndex) const override;
    int MiroirFreqAsBpm() const override { return iMiroirFreqAsBpm.load(std::memory_order_relaxed); }
    int MiroirOscAsFreq() const override { return iMiroirOscAsFreq.load(std::memory_order_relaxed); }
    int EtatDroitOuShift() const override { return iDroitOuShift.load(std::memory_order_relaxed); }
    int EtatOptionOuControl() const override { return iOptionOuControl.load(std::memory_order_relaxed); }
    float FrequenceOscillateur(int i) const override { return mMoteur.GetOscillateurFreq(i); }
    int ParametreApprentissage() const override { return ParametreMidi(); }
    int ControleMidiParametre(int iParametre) const override;
    int UsineProgrammeCourant() const override;
    void TexteAffichageNavigateur(int iIndex, char* texte, int iTaille) const override;

    // The instance number drawn for a new instance: seeded once per process,
    // distinct within the process.
    static int TireNumeroInstance() { return CMarqueurModif::TireNumeroInstance(); }

private:
    void initProcess();
    void DemarrageFondu();
    // The parameter dispatch, in its steps: store, modified mark, command,
    // engine, editor, edit marks. The current program is taken once on entry.
    // iAppelDirect is 1 for the host's automation, pitch bend and modulation
    // wheel and the re-applications, 0 for the user's own edits (panel,
    // learned controllers), which mark the program modified and run commands.
    // A nested call (index 165's keyboard toggle) inherits it.
    void DispatchParametre(int iIndex, float fValeur, int iAppelDirect);
    void EtapeStockage(int iIndex, float fValeur, ParamProgramme_3_0& prog);
    void StockageVoisement(int iIndex, float fValeur, ParamProgramme_3_0& prog);
    void CopieListeChamp(int iIndex, float fValeur);
    // The engine step of one index.
    void ApplicationMoteur(int iIndex, float fValeur, int iAppelDirect, ParamProgramme_3_0& programme);
    void EtapeEditeur(CInterfaceEditeurViv3& e, int iIndex, float fValeur, ParamProgramme_3_0& prog);
    void EtapeMarquesEdition(CInterfaceEditeurViv3& e, float fValeur, ParamProgramme_3_0& prog);
    void AffichageSequenceur(CInterfaceEditeurViv3& e, ParamProgramme_3_0& prog);
    void RedessinSequenceur(CInterfaceEditeurViv3& e, ParamProgramme_3_0& prog);
    void ChiffresNbrPas(CInterfaceEditeurViv3& e);
    // What getParameter answers, without its panel side effect (177).
    float LectureParametre(int iIndex) const;
    // Editor's keyboard lights from the engine's note state (getParameter(177)).
    static void RedessineClavier(void* pHote);
    // Commands of the panel (indices 152..295 while the call is the user's)
    // and their editor cases: they come with the commands' own work.
    void EtapeCommandeProvisoire(int, float) {}
    void EtapeEditeurCommandeProvisoire(CInterfaceEditeurViv3&, int, float) {}
    ParamProgramme_3_0& ProgrammeCourantBloc();
    const ParamProgramme_3_0& ProgrammeCourantBloc() const;
    float* AdresseGlobale(int iIndex) const;
    void TraitEvenement(int iNote, int iVelocite, int iCanal, int);
    void SuiviTempo();
    // The settings files of the user folder.
    void LectureOptions();
    void EcritureOptions();
    int LectureFichierDefaut();
    void EcritureFichierDefaut();
    void LectureFichierMIDI();
    void EcritureFichierMIDI();
    // A MIDI program change, applied by the timer: 64 and above choose a
    // matrix preset, below a program preset of the program-change group.
    void ChangementProgrammeMidi(int iProgramme);
    // Operations of later work (learned controllers and their smoothing),
    // called where the intake needs them.
    void ProgrammationControlerProvisoire(int iControleur, int iValeur, int iCanal);
    void LissageControlMIDIProvisoire() {}

    // Members, in the order the object is built.
    CMinuterie mMinuterie;
    CMinuterie::eMode iModeMinuterie;
    std::atomic<int> iMiroirGuiSuitPreset{0}, iMiroirFreqAsBpm{0}, iMiroirOscAsFreq{0};
    std::atomic<int> iChargementProgramme{0};
    std::atomic<int> iNumeroProgramme{0};
    std::atomic<int> iChangementProgramme{0};
    int tGroupeProgrammeMidi[2] = {0, 0};
    float fFrequenceReference = 261.62f;
    CFonduProgramme mFondu;
    char sTexte[kTailleTexte] = {};
    std::unique_ptr<ZoneChunk_3_0> pChunk;
    int iNumInstance = 0;
    int iCompteurSondage = 0;
    std::atomic<int> iSortiesUtilisees{kNbSorties};
    std::atomic<int> iEntreesUtilisees{2};
    std::atomic<float> fFreqEchPlugin{kFreqEchDemarrage};
    float fPeriode = 1.0f / kFreqEchDemarrage;
    int iTailleBlocPlugin = 0;
    std::atomic<int> iConstruit{0};
    double dDemiTon = CConversionsParametres::kRapportDemiTon;
    double dTempoHote = 120.0;
    // MIDI controller state: the maps both ways and the smoothing coefficients.
    int tControleParametre[kNbParametres];
    int tParametresControle[128][16];
    float fCoefLissageRapide = 0.0f, fCoefLissageLent = 0.0f;
    int iVerrouCommande = 0;
    CValeursDefaut mDefauts;
    // Samples rendered while the re-application is awaited, and the claim of
    // the one thread that carries out a re-application.
    int iEchantillonsAttente = 0;
    // Keeps the host's rate change and the re-application (timer thread, or
    // the audio thread of an offline render, which only ever tries it) apart:
    // both rebuild engine state. Never waited for on the audio thread.
    std::mutex mVerrouMoteur;
    // Set while the timer re-applies the program: processing outputs silence
    // (as during a rate change) instead of running the engine beside it.
    std::atomic<int> iReapplication{0};
    std::atomic<int> iChangementFreq{0};
    std::atomic<int> iDansTraitement{0};
    CAlgoViv3 mMoteur;
    CFileEvenementsMidi mFile;
    // Reached from the value reads too (227..232 look their text up).
    mutable tBibliotheque mBibliotheque;
    CBibliothequePetitsPresets mPresetsMatrice;
    CBibliothequePetitsPresets mPresetsSequencer;
    CTableParametres mTable;
    CConversionsParametres mConversions;
    CTextesParametres mTextes;
    // The panel (not owned), null until one is attached.
    std::atomic<CInterfaceEditeurViv3*> pPanneau{nullptr};
    // Editor pointer state: the MIDI page's selected parameter (MIDI learn
    // waits on it), the parameter under the mouse, the modifier states.
    std::atomic<int> iParametreMidi{-1};
    std::atomic<int> iParametreSouris{-1};
    std::atomic<int> iDroitOuShift{0}, iOptionOuControl{0};
    stBilanConversion mBilan;
    int iPreferencesTrouvees = 1;
};
