#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/CAlgoViv3.h"
#include "platform/timer/CMinuterie.h"
#include "platform/vst/AudioEffectX.h"
#include "plugin/CBibliothequeProvisoire.h"
#include "plugin/CConversionsParametres.h"
#include "plugin/CFileEvenementsMidi.h"
#include "plugin/CFonduProgramme.h"
#include "plugin/CInterfaceEtatParametres.h"
#include "plugin/CTableParametres.h"
#include "plugin/CValeursDefaut.h"
#include "presets/CServicesPresets.h"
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

class CViv3 : public AudioEffectX, public CServicesPresets, public CInterfaceEtatParametres {
public:
    // The program preset library (a stand-in until the library is built in).
    using tBibliotheque = CBibliothequeProvisoire;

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

    // The five pin matrices: cells, rows, columns, in the order main (160),
    // supplementary (161), sequencer supplementary (163), trigger (162),
    // sequencer trigger (164).
    struct stGeometrie {
        int iCellules, iLignes, iColonnes;
    };
    static constexpr stGeometrie kGeometrieMatrices[5] = {
        {256, 16, 16}, {225, 15, 15}, {66, 6, 11}, {12, 3, 4}, {42, 6, 7}};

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
    // The editor does not exist yet: its calls are ignored.
    void MiseAjourComposantGraphique(int, float) override {}
    void ChangeStyleComposant(int, int) override {}
    void MiseAjourMenuPreset() override {}
    void MiseAjourMenuPresetMatrice() override {}
    void MiseAjourMenuPresetSequencer() override {}
    void CheckMenuGroupe2() override {}

    // ---------------------------------------------------------------- CInterfaceEtatParametres
    float ValeurStockee(int iIndex) const override;
    int MiroirFreqAsBpm() const override { return iMiroirFreqAsBpm.load(std::memory_order_relaxed); }
    int MiroirOscAsFreq() const override { return iMiroirOscAsFreq.load(std::memory_order_relaxed); }
    int EtatDroitOuShift() const override { return 0; }
    int EtatOptionOuControl() const override { return 0; }
    float FrequenceOscillateur(int i) const override { return mMoteur.GetOscillateurFreq(i); }
    int ParametreApprentissage() const override { return -1; }
    int ControleMidiParametre(int iParametre) const override;
    int UsineProgrammeCourant() const override;
    void TexteAffichageNavigateur(int iIndex, char* texte, int iTaille) const override;

    // The instance number drawn for a new instance: seeded once per process,
    // distinct within the process.
    static int TireNumeroInstance();

private:
    void initProcess();
    void DemarrageFondu();
    // The parameter dispatch: stores the value in the program taken once on
    // entry, then applies it. bDirect false for the user's own edits (they
    // mark the program modified).
    void DispatchParametre(int iIndex, float fValeur, bool bDirect);
    // The engine step of one index.
    void ApplicationMoteur(int iIndex, ParamProgramme_3_0& programme);
    ParamProgramme_3_0& ProgrammeCourantBloc();
    const ParamProgramme_3_0& ProgrammeCourantBloc() const;
    float* AdresseGlobale(int iIndex) const;
    void TraitEvenement(int iNote, int iVelocite, int iCanal, int);
    void SuiviTempo();
    // Operations of later work, called where the start-up, the intake and
    // the timer need them.
    void LectureOptionsProvisoire() {}
    int LectureFichierDefautProvisoire();
    void LectureFichierMIDIProvisoire();
    void EcritureFichierMIDIProvisoire() {}
    void EcritureFichierDefautProvisoire() {}
    void InitImageDisquePresetsMatriceProvisoire() {}
    void InitImageDisquePresetsSequencerProvisoire() {}
    void ProgrammationControlerProvisoire(int iControleur, int iValeur, int iCanal);
    void LissageControlMIDIProvisoire() {}
    void RetireMarqueurDemarrage();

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
    tBibliotheque mBibliotheque;
    CTableParametres mTable;
    CConversionsParametres mConversions;
    stBilanConversion mBilan;
    int iPreferencesTrouvees = 1;
};
