#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/CAlgoViv3.h"
#include "platform/timer/CMinuterie.h"
#include "platform/vst/AudioEffectX.h"
#include "platform/vst/CVerrouTenu.h"
#include "plugin/CAccesMoteur.h"
#include "plugin/CApplicationMoteur.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CControleursMidi.h"
#include "plugin/CCopiesParFil.h"
#include "plugin/CConversionsParametres.h"
#include "plugin/CFileEvenementsMidi.h"
#include "plugin/CReportMidi.h"
#include "plugin/CompteNotesMidi.h"
#include "plugin/CFileParametres.h"
#include "plugin/CZonePubliee.h"
#include "plugin/CFonduProgramme.h"
#include "plugin/CLigneMessage.h"
#include "plugin/CInterfaceEditeurViv3.h"
#include "plugin/CInterfaceEtatParametres.h"
#include "plugin/CPorteProgramme.h"
#include "plugin/CPublicationApplique.h"
#include "plugin/CPublicationInstantanes.h"
#include "plugin/CRampeChargement.h"
#include "plugin/CTableParametres.h"
#include "plugin/CTextesNavigateur.h"
#include "plugin/CTextesParametres.h"
#include "plugin/defauts/CValeursDefaut.h"
#include "plugin/CViv3Fonctions.h"
#include "plugin/IndexParametres.h"
#include "plugin/stProgrammeApplique.h"
#include "plugin/stConstantesViv3.h"
#include "plugin/stOptionsViv3.h"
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
// Threads: which one owns the engine and the program, when an edit lands,
// the lock order and the hold count are CAccesMoteur's (mAcces). The
// plug-in's own note event queue is filled and drained on the audio thread
// only; notes from elsewhere go to the engine's multi-writer note queue.
//
// The panel reaches it only through its second base, the editor-facing
// interface CViv3Fonctions.
class CViv3 : public AudioEffectX,
              public CViv3Fonctions,
              public CServicesPresets,
              public CServicesPresetsAnnexes,
              public CInterfaceEtatParametres,
              public stConstantesViv3 {
public:
    // The program preset library.
    using tBibliotheque = CBibliothequePresets;

    using stOptions = stOptionsViv3;

    explicit CViv3(audioMasterCallback audioMaster, const stOptions& options = {});
    ~CViv3() override;

    // ---------------------------------------------------------------- host entries
    void setSampleRate(float sampleRate) override;
    void setBlockSize(VstInt32 blockSize) override;
    void resume() override;
    void suspend() override;
    // True from the host's resume (or the first rendered block) to its suspend.
    bool TraitementEnMarche() const { return mAcces.EnMarche(); }
    // Which thread owns what, and the audio thread's waits (offline only).
    const CAccesMoteur& Acces() const { return mAcces; }
    CAccesMoteur& Acces() { return mAcces; }
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    VstInt32 processEvents(VstEvents* events) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void setParameterAutomated(VstInt32 index, float value) override;
    // The host's own change (the record's entry): always a direct call,
    // whatever the panel set with SetProgramEnCours.
    void setParameterHote(VstInt32 index, float value) override;
    // A typed value's edit is over: the panel's direct-call state back to 1.
    void setParameterAutomatedTexte(int iIndex, char* sTexte) override;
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
    VstInt32 getVendorVersion() override { return CTextesParametres::kVersionModule; }
    VstInt32 canDo(const char* text) override;
    // An instrument: hosts list it among synthesizers, beside effFlagsIsSynth.
    VstInt32 getPlugCategory() override { return kPlugCategSynth; }

    // ---------------------------------------------------------------- panel-facing texts
    // Each answer is built in the shared text buffer and stays valid until
    // the next such call.
    char* ParamName(int iIndex, int iMode) override;
    char* ParamToUnit(int iIndex) override;
    char* ParamToValue(int iIndex) override;
    int TestParametreMidifiable(int iIndex) override { return CTableParametres::TestParametreMidifiable(iIndex); }
    int GetTypeComposantGraphique(int iTag) override;

    // ---------------------------------------------------------------- MIDI controllers and learn
    // The controller bound to a parameter; -1 when none or outside 0..151.
    int GetControlMidi(int iParametre) override { return mControleurs.GetControlMidi(iParametre); }
    // The parameter joins the learn list (at most 15 wait); the next control
    // change other than bank select and the pedal binds the list to it.
    void ApprentissageControlMIDI(int iParametre) override { mControleurs.ApprentissageControlMIDI(iParametre); }
    void ArretApprentissageControlMIDI() override { mControleurs.ArretApprentissageControlMIDI(); }
    // A note from MIDI or the on-screen keyboard: NoteOnOff(note, velocity > 0, velocity).
    void TraitEvenement(int iNote, int iVelocite, int iCanal, int iInutilise) override;
    // The panel's mouse buttons and modifier keys over control iTag (bits
    // below); Control with Command opens the MIDI page for the control.
    void IndiqueBoutons(int iBoutons, int iTag) override;
    static constexpr int kBoutonGauche = 0x02, kBoutonDroit = 0x08, kToucheShift = 0x10, kToucheCommande = 0x20,
                         kToucheOption = 0x40, kToucheControl = 0x80;
    // Every parameter of a controller unbound, its smoothing dropped.
    void LiberationControlMidi(int iControleur) { mControleurs.LiberationControlMidi(iControleur); }
    // Nothing: kept for the panel's older callers.
    void EnregistrementMidi(int, float) {}
    const CControleursMidi& Controleurs() const { return mControleurs; }
    // The parameter under the mouse (-1 none).
    int RetourneIndexEnCours() override { return iParametreSouris.load(std::memory_order_relaxed); }

    // ---------------------------------------------------------------- editor-facing interface
    // The small operations the panel asks for and the forwarders of the
    // preset libraries (the operations of the interface the other sections
    // implement are declared there). A forwarder that may change the current
    // program holds the stored-state gate, taken before the library's lock. Texts handed in are checked for null
    // and bounded; null answer buffers are never written.
    void SetProgramEnCours(int iValeur) override { iAppelDirectPanneau.store(iValeur, std::memory_order_relaxed); }
    // The panel's direct-call state (1 between its edits).
    int AppelDirectPanneau() const { return iAppelDirectPanneau.load(std::memory_order_relaxed); }
    float RetourneIncrementMolette() override;
    int RetourneModeDualKnob() override { return 0; }
    float GetEtatLed(int) override { return 0.0f; }
    void SetEtatLed(int, float) override {}
    int GetNbrVoiesEntreeSortie(int iDirection) override;
    int RetourneUseFactory() override { return mBibliotheque.RetourneUseFactory(); }
    int RetourneTriCourant(int iNiveau) override { return mBibliotheque.RetourneTriCourant(iNiveau); }
    int RetourneGroupeCourant(int iNiveau) override { return mBibliotheque.RetourneGroupeCourant(iNiveau); }
    int RetourneUsineCourant() override;
    int RetournePresetCourant() override { return mBibliotheque.RetournePresetCourant(); }
    int RetourneNombreGroupe(int iNiveau, int t) override { return mBibliotheque.RetourneNombreGroupe(iNiveau, t); }
    int RetourneNombreSousGroupe(int iNiveau, int t) override;
    int RetourneNombrePreset(int iNiveau, int s, int t) override;
    void RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p) override;
    void RetourneNomGroupe(char* sBas, char* sHaut, int s, int t) override;
    int RetourneNbrListeChamp(int iChamp) override { return mBibliotheque.RetourneNbrListeChamp(iChamp); }
    void RetourneNomListeChamp(int iChamp, char* sTexte, int iIndex) override;
    void NouveauPreset(int iReinit) override;
    int EffacePreset(int s, int t, int p) override;
    int EffaceBanque(int iNiveau, int iGroupe) override;
    int RefusEffaceBanque(int iNiveau, int iGroupe, char* sTexte, int iTaille) override;
    void ChangementUsine() override;
    int ChangeAllNomGroupe(int iNiveau, char* sNom) override;
    char* ChangeNomPreset(char* s) override;
    void ChangePreset(int p) override;
    void ChangeGroupePreset(int s, int t, int p) override;
    int ImportBanque(char* sChemin) override;
    int ExportBanque(char* sChemin, char* sBanque) override;
    int ExportPreset(char* sChemin, char* sBanque) override;
    void InitImageDisqueRecherchePreset() override;
    char* ChangeNomBanque(char* s) override;
    char* ChangeNomAuteur(char* s) override;
    char* ChangeNomProjet(char* s) override;
    char* ChangeNomGenre(char* s) override;
    char* ChangeNomType(char* s) override;
    char* ChangeNomFeeling(char* s) override;
    // The host's edit gestures and window size (the VST layer's own).
    bool beginEdit(VstInt32 index) override { return AudioEffectX::beginEdit(index); }
    bool endEdit(VstInt32 index) override { return AudioEffectX::endEdit(index); }
    bool sizeWindow(VstInt32 width, VstInt32 height) override { return AudioEffectX::sizeWindow(width, height); }
    char* RetourneNomPresetMatrice(char* sNom, int m) override { return mPresetsMatrice.RetourneNomPreset(sNom, m); }
    int RetourneNombrePresetMatrice() override { return mPresetsMatrice.RetourneNombrePreset(); }
    int RetourneUsineMatriceCourant() override;
    int RetournePresetMatriceCourant() override;
    int ChangeNomPresetMatrice(char* sNom) override;
    int NouveauPresetMatrice(int iReinit) override;
    int EcriturePresetMatrice(int iReinit, int iNouveau) override;
    void ChangePresetMatrice(int m) override;
    int EffacePresetMatrice(int m) override;
    // The factory folder; the text stays valid until the next call.
    const char* GetPtInstall() override;
    char* RetourneNomPresetSequencer(char* sNom, int m) override;
    int RetourneNombrePresetSequencer() override { return mPresetsSequencer.RetourneNombrePreset(); }
    int RetourneUsineSequencerCourant() override;
    int RetournePresetSequencerCourant() override;
    int ChangeNomPresetSequencer(char* sNom) override;
    int NouveauPresetSequencer(int iReinit) override;
    int EcriturePresetSequencer(int iReinit, int iNouveau) override;
    void ChangePresetSequencer(int m) override;
    int EffacePresetSequencer(int m) override;
    void RandomPresetSequencer() override;
    // The settings files of the user folder: the options, the default settings
    // (LectureFichierDefaut answers 1 when the file was read).
    void LectureOptions() override;
    void EcritureOptions() override;
    int LectureFichierDefaut() override;
    void EcritureFichierDefaut() override;

    // ---------------------------------------------------------------- private requests
    // The dispatcher's own requests: the old editor opcodes 16 and 17, and
    // the negative opcodes -1..-13 (request r = -opcode - 1): editor draw,
    // mouse, wheel, engine restart, latency, value and unit texts, the
    // control under a point. Every other opcode goes to the VST layer.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    // 'stCA' 'Whee': a wheel turn for the panel; 'stCA' 'Note': the count of
    // MIDI notes played and dropped (CompteNotesMidi.h); 'stCA' 'Tenu': the
    // locks, gates and reading turns the calling thread holds (RequeteTenues.h).
    VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptr, float floatArg) override;
    // The engine's latency in milliseconds: one engine frame.
    float GetDelay() { return mMoteur.GetDelay(); }
    static constexpr VstInt32 kCodeVendeurPanneau = kCodeVendeurCompte;
    static constexpr VstInt32 kCodeRoulette = CodeQuatreCar("Whee");
    static constexpr int kDernierePrivee = 12;
    static constexpr int kPriveeRedemarrage = 3, kPriveeLatence = 9;

    // ---------------------------------------------------------------- panel
    // Attaches the panel the dispatch tells what changed (not owned; null
    // detaches it). Until the panel exists nothing is attached.
    void AttacheEditeur(CInterfaceEditeurViv3* pEditeur) { pPanneau.store(pEditeur, std::memory_order_release); }
    CInterfaceEditeurViv3* Editeur() const { return pPanneau.load(std::memory_order_acquire); }
    // The MIDI page's selected parameter (-1 none), as MIDI learn sets it.
    void SetParametreMidi(int iParametre) { iParametreMidi.store(iParametre, std::memory_order_relaxed); }
    int ParametreMidi() const { return iParametreMidi.load(std::memory_order_relaxed); }
    // Whole pin matrices 160..164 of the current program, as the pin-matrix
    // controls write and read them (at most the matrix's cell count), and
    // the erasing of the sequence (0) or of its current step (non-zero).
    void SetMatriceFloat(int id, float* cells, int count) override { mCommandes.SetMatriceFloat(id, cells, count); }
    void GetMatriceFloat(int id, float* cells, int count) override { mCommandes.GetMatriceFloat(id, cells, count); }
    void EffaceAllSeq(int mode) override { mCommandes.EffaceAllSeq(mode); }
    // The panel's commands and their state (latch, curve edit selection, pin kind).
    const CCommandesViv3& Commandes() const { return mCommandes; }

    // ---------------------------------------------------------------- idle timer
    // The timer's callback; pDonnees is the plug-in object (null: nothing).
    static void TimerProc(void* pMinuterie, void* pDonnees);
    void IdleFunctionNonGUI();
    // The editor's idle: redraw request, meter, sequencer mirror and step digits.
    void IdleFunction() override;
    // Asks the editor's next idle to redraw the whole panel.
    unsigned RetourneGenerationAppliquee() override { return iGenerationAppliquee.load(std::memory_order_acquire); }
    // The writers' failures (CViv3Fonctions).
    unsigned RetourneNombreEchecs() override { return mLigneMessage.Nombre(); }
    int RetourneEchec(char* sTexte, int iTaille) override;
    // A writer run on this thread is over: when bEchec, its failure is
    // reported as the kind iGenre, "<why>: <sQuoi> failed (<file>)", why
    // and the file (its name alone) taken from the thread's first file
    // failure since the writer's start (CEcritureSure::OublieEchec), else
    // "Nothing was written" and the user folder.
    // After a preset writer the picture of the libraries is due
    // (RafraichitApresEcriture, at the end of the outermost call).
    void RapporteEcriture(bool bEchec, int iGenre, const char* sQuoi);
    // A message for the panel's message line as the kind iGenre (the
    // writers' failures, a command's refusal with its reason, a state's
    // report).
    void RapporteMessage(int iGenre, const std::string& sTexte);
    // An exchange's answer r with no file failure of ours: why nothing (or
    // not all) was written into sFichier.
    void RapporteEchange(int r, const char* sQuoi, const std::string& sFichier);
    // The same, then the picture built again (nothing may be held).
    void FinEcriture(bool bEchec, int iGenre, const char* sQuoi) {
        RapporteEcriture(bEchec, iGenre, sQuoi);
        RafraichitApresEcriture();
    }
    // A writer of the panel's, its work fEcrit under the gate (the file
    // CViv3FonctionsPresets.cpp, the only one that instantiates it).
    template <class F>
    int EcritureSignalee(int iGenre, const char* sQuoi, F fEcrit, bool (*bEchec)(int));
    // A text of the program the panel edits (CBibliothequePresets::
    // RenommeProgramme under the gate); a new name is then shown.
    char* RenommeProgramme(int iTexte, const char* s);
    // Raised by whoever applied a change of the program where it plays
    // (after its writes, which the count publishes).
    void NoteEtatApplique() { iGenerationAppliquee.fetch_add(1, std::memory_order_acq_rel); }
    void DemandeRafraichissement() { iDemandeRafraichissement.store(1, std::memory_order_relaxed); }
    int RafraichissementDemande() const { return iDemandeRafraichissement.load(std::memory_order_relaxed); }
    // Editor idles between meter refreshes: 10, 5 or 2 by the meter option.
    int RetourneRaffraichissementVumetre() const;
    // One library marker poll: 1 when another instance changed a library.
    int GetFichierModif() { return mBibliotheque.GetFichierModif(); }
    // Asks for a re-application of the current program (engine restart and
    // indices 0..191 applied again), as a loaded state does.
    void DemandeReapplication();
    // Manual timer mode: one tick (false when no timer is installed). A
    // host ticks it through effIdle.
    bool TicMinuterie() { return mMinuterie.Tic(); }
    // The program the audio thread last applied from a MIDI program change,
    // published whole: readers on any thread get one application's fields,
    // never a mix.
    stProgrammeApplique ProgrammeApplique() const;
    // The libraries' picture the audio thread applies program changes from,
    // built again when the libraries changed (the timer's poll, and at once
    // after this instance's own writers). Builds take turns, so that a
    // build begun before a write never replaces one made after it. Never
    // called with the gate or a library's lock held.
    void RafraichitInstantane();
    // After this instance's own writer (RapporteEcriture notes it): the
    // picture built again now, so that a program change right after a save
    // plays what was saved. The build turn comes before the gate and the
    // libraries' lock: a call made holding anything (a matrix or sequencer
    // preset load sets parameters under both) leaves the build due for the
    // outermost call of its thread, or for the next writer or timer poll.
    void RafraichitApresEcriture() {
        if (CTenuesFil::Nombre() != 0) return;
        if (bInstantaneDu.exchange(false, std::memory_order_acq_rel)) RafraichitInstantane();
    }
    CPublicationInstantanes& Instantanes() { return mInstantanes; }
    // A host parameter's value as it is kept: finite values held to 0..1 for
    // the host-visible indices 0..151, other indices as they are. False for a
    // non-finite value of a host-visible index (kept out: the stored value stays).
    static bool ValeurHoteTenue(int iIndex, float& fValeur);
    bool MinuterieInstallee() const { return mMinuterie.EstActive(); }
    // Ticks the timer has run (tests meet the timer thread by them).
    long NombreTics() const { return mMinuterie.NombreTics(); }

    // ---------------------------------------------------------------- default values
    // The panel's read: under the table's lock (the audio thread reads the
    // table under the program gate instead).
    float GetValeurDefaut(int iIndex) override { return mDefauts.LitValeurDefaut(iIndex); }
    void SetValeurDefaut(int iIndex, float fValeur) override;
    void MiseAJourTableValeurDefaut(int iEcrit) override;
    void InitTotalePresetDefault(int iResetTuning);

    // ---------------------------------------------------------------- read-back (tests, editor)
    int EstConstruit() const { return iConstruit.load(std::memory_order_acquire); }
    int ChargementProgramme() const {
        return SansPorte() ? iChargementSansPorte : iChargementProgramme.load(std::memory_order_acquire);
    }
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
    ZoneChunk_3_0* Chunk() override { return &Zone(); }
    void PresetDefault() override;
    const ParamProgramme_3_0& TableValeursDefaut() override { return mDefauts.Table(); }
    void CopieValeursDefaut(ParamProgramme_3_0& t) override { mDefauts.Copie(t); }
    int ParamVersNbrClock(float* pValeur) override;
    float ValeurJouee(int iIndex, float fValeur) override;
    void GetSeqData(int iLigne, float* pDestination) override { mMoteur.GetSeqData(iLigne, pDestination); }
    int NoteOnOff(int iNote, int iOn, int iVelocite) override;
    void SetChargementProgramme(int i) override {
        if (SansPorte())
            iChargementSansPorte = i;
        else
            iChargementProgramme.store(i, std::memory_order_release);
    }
    // The engine step of one index, run by the thread that owns the engine:
    // at once there, otherwise queued for the audio thread (matrix and
    // sequencer edits of the panel's commands).
    void AppliqueMoteur(int iIndex, int iAppelDirect = 1);
    // The sequencer's erase (0 every step of every layer, else the current
    // step of the current layer), carried out on the engine by its owner.
    void EffacementSequenceurMoteur(int iPasCourantSeul);
    // The gate of the edits of many stored values (see CPorteProgramme).
    CPorteProgramme& Porte() { return mPorte; }
    void SetReprogrammation(int i) override { Demande(eDemande::Reprogrammation, i); }
    // The direct-call state travels as an argument of the parameter dispatch
    // (the host's and the plug-in's own calls direct, setParameterAutomated
    // not); only the panel's state for its plain setParameter calls is kept.
    // A loaded preset makes the panel's plain calls direct again.
    void SetAppelDirect(int i) override { iAppelDirectPanneau.store(i, std::memory_order_relaxed); }
    void SetBypass(int i) override { mMoteur.SetByPass(i); }
    int GetGuiSuitPreset() override { return iMiroirGuiSuitPreset.load(std::memory_order_relaxed); }
    void SetNumeroProgrammeCourant(int i) override { iProgrammeCourant = i; }
    // The host is told its display changed; under a lock, the gate or a
    // reading turn, once the thread holds nothing (an offline render thread
    // waits for the edit, and a host may answer the call only between its
    // blocks, or by reading the plug-in back at once).
    void updateDisplay() override;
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
    // The settings reader fills a table of its own (TableDefaut), put in
    // place whole afterwards (LectureFichierDefaut).
    void InitValeurDefaut() override;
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
    // The panel's commands work on the dispatch, the engine and the libraries.
    friend class CCommandesViv3;

    // Stored state (CViv3Etat.cpp), under the gate's edit. The browser
    // sorted at the level of sort parameter iIndex (188 second level, 189
    // top level) by the sort-menu entry iEntree (one that names no entry
    // keeps the level's sort). When the sort changed, MIDI program changes
    // pick from the group the browser shows, and the picture they play from
    // is due (RafraichitApresEcriture, where nothing is held).
    void TriNavigateur(int iIndex, int iEntree);

    void initProcess();
    void DemarrageFondu();
    // Who owns the engine (CAccesMoteur).
    bool PossedeMoteur() const { return mAcces.PossedeMoteur(); }
    bool MoteurParLaFile() const { return mAcces.ParLaFile(); }
    // The idle tick's work: MIDI program changes and the library poll.
    void TicSansMoteur();
    // The re-application itself (engine restart, indices 0..191 applied
    // again with the host values held); the caller owns the engine. Where
    // the output is silent (bSilence: a program change over silence or at a
    // MIDI fade's bottom; or the bottom of any fade) or a whole state was loaded,
    // the engine's running state starts again as in a fresh instance, so
    // that the program sounds the same whatever played before.
    void Reprogrammation(bool bSilence = false);
    // The ramp above: prepared before a whole load on the audio thread, or
    // where a note cuts a MIDI program change's fade-out short (from the
    // gain the fade had reached), added to each piece after it
    // (CViv3Traitement.cpp); its length at the current rate.
    void PrepareRampe(float fGain = 1.0f);
    void AjouteRampe(float* p1, float* p2, int n);
    int LongueurRampe() const;
    // Audio thread, before a piece: when a note-on among the events due up
    // to iJusqua follows a MIDI program change, the change's fade goes to
    // its bottom now, what still sounds ramping out (or its fade-in ends in
    // the ramp's time), so that the note plays the new program at full level.
    void NoteApresChangement(int iJusqua);
    // Every index 0..191 sent to the engine again, without a restart (a
    // full change queue).
    void ReapplicationMoteur();
    // The gate's last step of an editing thread's outermost edit, inside it
    // (CAccesMoteur.h): a re-application or program-change fade the edit
    // left due is carried out at once while processing is suspended, with
    // no fade, the running state from the beginning (a MIDI program change's
    // fade under way abandoned). Otherwise it stays the audio thread's, and
    // the panel is shown the program (MontreProgramme).
    void AppliqueSuspendu();
    // The panel told every control of the program as stored (a program
    // chosen while processing runs shows before the audio thread applies
    // it), once per request; AfficheProgramme tells it each time.
    void MontreProgramme();
    void AfficheProgramme(CInterfaceEditeurViv3& e);
    void PreRoulement();
    // Queues one engine step for the audio thread.
    void EnvoiMoteur(int iIndex, float fValeur, int iAppelDirect);
    // Audio thread, before each piece: the changes of the other threads,
    // the due re-application, the tempo, the smoothing of the learned
    // controllers; left for the next piece while a stored-state edit runs.
    void AvantMorceau(int iMorceau);
    // Audio thread: enters the program gate (CAccesMoteur::EntreePorteAudio)
    // and leaves it; its copy of the block follows the block there
    // (CViv3SansPorte.cpp).
    bool EntreePorteAudio();
    void SortiePorteAudio();
    // ---------------------------------------------------------------- without the gate (CViv3SansPorte.cpp)
    // The block the calling thread reads and writes: the live one, or the
    // audio thread's copy while it applies a program without the gate (or
    // mirrors a value it stored into that copy).
    ZoneChunk_3_0& Zone() const { return sRedirection.pPlugin == this ? *sRedirection.pZone : *pChunk; }
    // True on the audio thread while it applies without the gate.
    bool SansPorte() const { return sRedirection.pPlugin == this && sRedirection.bSansPorte; }
    // True on the audio thread inside a process call of this instance.
    bool SurFilAudio() const { return sFilAudio == this; }
    // Editing thread, the gate's last step of its outermost edit: the
    // requests the edit made handed to the audio thread (all at once, as
    // the edit ends), the edit counted, and the block published (from the
    // host's audio thread, between its blocks, only when a program is due).
    void FinEdition();
    void PublieZone();
    // A program request (a fade, a re-application, a whole state, a fade
    // cancelled): at once by the engine's owner or outside an edit,
    // otherwise kept until the edit's last step.
    enum class eDemande { Fondu, Annule, Reprogrammation, EtatEntier };
    void Demande(eDemande e, int i = 0);
    void ExecuteDemande(eDemande e, int i);
    // Audio thread, let in by the gate: what it applied without the gate
    // written into the block, then its copy brought up to the block.
    void SuitZone();
    void RafraichitCopie();
    void FusionneSansPorte();
    // Audio thread, refused by the gate: true when it may apply from its
    // copy (then SortieSansPorte after).
    bool EntreeSansPorte();
    void SortieSansPorte();
    // Audio thread: a value it stored into the block stored into its copy;
    // a MIDI preset (a program's, or matrices) it copied into either.
    void MiroirStockage(int iIndex, float fValeur);
    void NoteCopieAudio();
    // What runs before a piece, the gate or the copy held.
    void CorpsAvantMorceau(int iMorceau);
    void VidangeFile();
    // Audio thread: a MIDI program change reached at its sample.
    void ChangementProgrammeAudio();
    // Audio thread: one MIDI event of the host through the intake, at its
    // sample offset in the block; and the events of calls the engine was
    // taken for (mReport), at the block's first sample.
    void EntreeMidi(int iStatut, int d1, int d2, int iDecalage);
    void ReprendReport();
    // Audio thread, the program gate refused at a piece: true when a
    // program change is due there over silence, or a fade's bottom awaits
    // its program. That decision is the gate-free stream's: the piece
    // applies it from the audio thread's copy of the block, or where that
    // copy cannot serve, waits with it (bAvantRetenu).
    bool ProgrammeDuSurSilence() const;
    // Audio thread, the gate held: the MIDI program change that waited for
    // it over silence, applied (bChangementRetenu).
    void PrendChangementRetenu();
    // The MIDI program changes and bank selects taken (timer, or the audio
    // thread of an offline render).
    void AppliqueChangementMidi();
    // Audio thread, the gate held: a MIDI program change's preset into the
    // block when its copy is due (its fade's start, or the next piece the
    // gate lets in).
    void CopieProgrammeMidi();
    // The engine's side of a MIDI program change's load (every note off, the
    // bypass off), by the engine's owner; then, at the fade's bottom, the
    // block's program applied over silence.
    void FinChargementMidi();
    void AppliqueFinFonduMidi();
    void AppliqueProgrammeMidi(const CInstantanePresets& instantane);
    void AppliqueMatricesMidi(const CInstantanePresets::stMatrices& m, int k);
    void PublieApplique(const stProgrammeApplique& a);
    bool ToutAuRepos() const;
    void SuitProgrammeApplique();
    // True when the engine holds the current program's sequencer rows (no
    // re-application or MIDI load pending).
    bool MoteurAJour() const;
    // The engine restart of the private request, kept apart from processing.
    void RedemarrageMoteur();
    // The parameter dispatch, in its steps: store, modified mark, command,
    // engine, editor, edit marks. The current program is taken once on entry.
    // iAppelDirect is 1 for the host's automation, pitch bend and modulation
    // wheel and the re-applications, 0 for the user's own edits (panel,
    // learned controllers), which mark the program modified and run commands.
    // A nested call (index 165's keyboard toggle) inherits it.
    void DispatchParametre(int iIndex, float fValeur, int iAppelDirect);
    // The plug-in's own changes and the host's: always direct.
    void ParametreDirect(int iIndex, float fValeur) { DispatchParametre(iIndex, fValeur, 1); }
    void EtapeStockage(int iIndex, float fValeur, ParamProgramme_3_0& prog);
    void StockageVoisement(int iIndex, float fValeur, ParamProgramme_3_0& prog);
    void CopieListeChamp(int iIndex, float fValeur);
    // The engine step of one index.
    // iChargement: the program-loading flag the step sees (-1: the current one).
    void ApplicationMoteur(int iIndex, float fValeur, int iAppelDirect, ParamProgramme_3_0& programme,
                           int iChargement = -1);
    // Audio thread: pitch bend (0) or modulation wheel (1) from MIDI.
    void ParametreAudio(int k, float fValeur);
    void EtapeEditeur(CInterfaceEditeurViv3& e, int iIndex, float fValeur, ParamProgramme_3_0& prog, int iAppelDirect);
    void EtapeMarquesEdition(CInterfaceEditeurViv3& e, float fValeur, ParamProgramme_3_0& prog);
    // The A/B buttons and the copy button's direction, from the stored selector.
    void AfficheAB(CInterfaceEditeurViv3& e);
    void AffichageSequenceur(CInterfaceEditeurViv3& e, ParamProgramme_3_0& prog);
    void RedessinSequenceur(CInterfaceEditeurViv3& e, ParamProgramme_3_0& prog);
    void ChiffresNbrPas(CInterfaceEditeurViv3& e);
    // What getParameter answers, without its panel side effect (177).
    float LectureParametre(int iIndex) const;
    // Editor's keyboard lights from the engine's note state (getParameter(177)).
    static void RedessineClavier(void* pHote);
    ParamProgramme_3_0& ProgrammeCourantBloc();
    const ParamProgramme_3_0& ProgrammeCourantBloc() const;
    float* AdresseGlobale(int iIndex) const;
    // Audio thread: the host's tempo read at a block's start, and followed
    // before the first piece the gate lets in.
    void LectureTempoHote();
    void SuiviTempo();
    // The controller map's file of the user folder.
    void LectureFichierMIDI();
    void EcritureFichierMIDI();
    // The editor idle's sequencer mirror, and three digits on three controls
    // (units, tens, hundreds), each digit d shown as (d + 0.5) / 10.
    void MiroirSequenceur(CInterfaceEditeurViv3* e);
    static void AfficheChiffres(CInterfaceEditeurViv3& e, int n, const int (&tTags)[3]);
    // A control change 0..122 from the intake: the pedal (64), bank select
    // (0), then learn, binding and smoothing. Audio thread.
    void ProgrammationControler(int iControleur, int iValeur, int iCanal);
    // Audio thread: a note of the block's queue to the engine (counted when
    // played), and the on-screen keyboard's light for it.
    void NoteMidiAudio(int iNote, int iVelocite);
    // The on-screen keyboard's light; bTenu: the keyboard hold as read by
    // the caller (released keys then stay lit).
    void ClavierEditeur(int iNote, int iOn, bool bTenu);
    // One smoothing step of the learned controllers before a piece.
    void LissageControlMIDI(int iLongueurPiece);
    // The learned controllers' parameter path: the user's edit (marks the
    // program modified), the host not told.
    static void AppliqueControleur(void* pHote, int iParametre, float fValeur);
    // Keyboard hold: the pedal shows on its control; it keeps released keys lit.
    static constexpr int kParamClavierTenu = KEYB_HOLD;
    // The MIDI page's controller number and learn button.
    static constexpr int kParamBoutonApprentissage = APPRENTISSAGE_MIDI;

    // The lock order of the whole plug-in is written in CAccesMoteur.h.
    // Members, in the order the object is built.
    CMinuterie mMinuterie;
    // The changes for the engine; who owns the engine and the program, and
    // the gate of the stored-state edits.
    CFileParametres mFileParametres;
    CAccesMoteur mAcces;
    CPorteProgramme& mPorte{mAcces.Porte()};
    // A full change queue asks for a whole re-application at the next piece.
    std::atomic<int> iReapplicationComplete{0};
    // An engine restart (private request) and a sequencer erase (-1 none)
    // asked from another thread while processing runs.
    std::atomic<int> iRedemarrageDemande{0};
    // A whole state was loaded (setChunk): its re-application starts the
    // engine's running state afresh.
    std::atomic<int> iEtatEntierCharge{0};
    std::atomic<int> iEffacementDemande{-1};
    // Audio thread only: the block's program change (its offset, -1 none,
    // and number), the fade it started, the tempo still to follow, the pitch
    // bend and modulation wheel values kept while an edit held the gate.
    // The engine's owner while it re-applies the program.
    bool bReapplicationEnCours = false;
    // The index whose finite stored value the re-application is applying
    // (-1 none): it stays in the block as it is (no hold, selector or layer
    // snap); what its dispatch changes of other indices is stored.
    int iIndexGarde = -1;
    int iDecalageChangementProgramme = -1;
    int iNumeroChangementAudio = 0;
    bool bFonduMidi = false;
    // Audio thread only: a MIDI program change's preset still to copy into
    // the block, and the fade request count when it came.
    bool bCopieMidiDue = false;
    unsigned iDemandesAuChangementMidi = 0;
    // The block holds a MIDI program change's program the engine does not
    // yet (its fade runs); the copies made, and the last one the panel's idle
    // showed.
    std::atomic<int> iProgrammeMidiEnAttente{0};
    std::atomic<unsigned> iCopiesMidi{0};
    std::atomic<unsigned> iCopiesMidiMontrees{0};
    // A program to apply over silence, whose gate was refused and which the
    // audio thread's copy of the block could not serve: a MIDI program
    // change taken over silence (bChangementRetenu), or a program change
    // asked for by another thread, or a fade's bottom, met by a refused
    // AvantMorceau (bAvantRetenu). Until the gate lets the audio thread in,
    // the pieces render nothing new: silence out (the engine is
    // silent, or a fade holds it at 0), the engine not run, the fade not
    // stepped, the block's events kept for the piece that applies it.
    bool bChangementRetenu = false;
    bool bAvantRetenu = false;
    // The fade's request count when the change was held: a program or state
    // loaded meanwhile (the count moved) replaces the held change.
    unsigned uDemandesAuRetenu = 0;
    bool bTempoAVerifier = false;
    // The keyboard hold as last read under the gate, for the notes played
    // after it.
    bool bClavierTenuAudio = false;
    bool bAttentePorte = false;
    // The same, as the last block rendered saw it, for the other threads.
    std::atomic<int> iRenduHorsLigne{0};
    // Audio thread: inside a block it renders (a whole load there ends the
    // notes it cuts in a ramp).
    bool bBlocAudio = false;
    float tValeursAudio[2] = {0.0f, 0.0f};
    bool tValeursAudioEnAttente[2] = {false, false};
    CMinuterie::eMode iModeMinuterie;
    std::atomic<int> iMiroirGuiSuitPreset{0}, iMiroirFreqAsBpm{0}, iMiroirOscAsFreq{0};
    std::atomic<int> iChargementProgramme{0};
    // The browser group (second level, top level) MIDI program changes pick
    // from; bank select sets it on the audio thread.
    std::atomic<int> tGroupeProgrammeMidi[2]{{0}, {0}};
    // A bank select waiting for the timer (-1 none): the group count is the
    // library's, which the audio thread does not lock.
    std::atomic<int> iBanqueDemandee{-1};
    // Audio thread: the bank select taken with the pending program change,
    // and the peak of the last piece rendered.
    int iBanqueChangement = -1;
    float fCreteMorceau = 0.0f;
    int iProgrammeMidi = 0;
    // A state loaded under sounding notes, or a note that cuts a MIDI
    // program change's fade-out short, ends what it cuts in a ramp.
    CRampeChargement mRampe;
    // The default names of programs A and B, as a load leaves them.
    char tNomsDefaut[2][32] = {};
    // The program the audio thread last applied from a MIDI program change.
    CPublicationApplique mApplique;
    // The timer's thread: the application last followed.
    unsigned iSequenceSuivie = 0;
    CPublicationInstantanes mInstantanes;
    // The block as the last whole edit left it, for the audio thread
    // (CViv3SansPorte.cpp): the copies, the outermost edits ended, and the
    // audio thread's state of them: its copy to read again from the block,
    // what it applied without the gate still to write into the block (the
    // copy as it was before, the request count after, a MIDI preset among
    // it), its program-loading flag meanwhile.
    CZonePubliee mZonePubliee;
    std::unique_ptr<ZoneChunk_3_0> pZoneBase;
    // The requests of the edit under way, kept for its last step (touched
    // only by the thread whose edit it is: edits take turns), and whether
    // that step runs.
    struct stDemande {
        eDemande e;
        int i;
    };
    static constexpr int kMaxDemandesEdition = 16;
    stDemande tDemandesEdition[kMaxDemandesEdition] = {};
    int iNbDemandesEdition = 0;
    bool bFinEditionEnCours = false;
    std::atomic<unsigned> iEditions{0};
    // The thread of the host's last process call.
    std::atomic<std::thread::id> iFilAudioHote{};
    bool bCopieARafraichir = true;
    bool bFusionDue = false;
    bool bMidiSansPorte = false;
    unsigned uDemandesSansPorte = 0;
    int iChargementSansPorte = 0;
    struct stRedirection {
        const CViv3* pPlugin;
        ZoneChunk_3_0* pZone;
        bool bSansPorte;
    };
    inline static thread_local stRedirection sRedirection{nullptr, nullptr, false};
    inline static thread_local const CViv3* sFilAudio = nullptr;
    // The scope of a process call on its thread.
    class CFilAudio {
    public:
        explicit CFilAudio(CViv3* p) : pAvant(sFilAudio) {
            sFilAudio = p;
            const std::thread::id moi = std::this_thread::get_id();
            if (p->iFilAudioHote.load(std::memory_order_relaxed) != moi)
                p->iFilAudioHote.store(moi, std::memory_order_relaxed);
        }
        ~CFilAudio() { sFilAudio = pAvant; }
        CFilAudio(const CFilAudio&) = delete;
        CFilAudio& operator=(const CFilAudio&) = delete;

    private:
        const CViv3* pAvant;
    };
    float fFrequenceReference = 261.62f;
    CFonduProgramme mFondu;
    // The fade's request count the panel was last shown the program for.
    std::atomic<unsigned> iDemandeMontree{0};
    char sTexte[kTailleTexte] = {};
    std::unique_ptr<ZoneChunk_3_0> pChunk;
    // The copies getChunk hands out, one per calling thread.
    CCopiesParFil mCopiesChunk;
    // The block setChunk converts into before it replaces the live one.
    std::unique_ptr<ZoneChunk_3_0> pChunkConverti;
    int iNumInstance = 0;
    int iCompteurSondage = 0;
    // Editor idle counters and the editor refresh request.
    std::atomic<int> iCompteurVumetre{0}, iCompteurIdleMoteur{0};
    std::atomic<int> iDemandeRafraichissement{0};
    // The applied-state generation (RetourneGenerationAppliquee).
    std::atomic<unsigned> iGenerationAppliquee{0};
    std::atomic<int> iSortiesUtilisees{kNbSorties};
    std::atomic<int> iEntreesUtilisees{2};
    std::atomic<float> fFreqEchPlugin{kFreqEchDemarrage};
    float fPeriode = 1.0f / kFreqEchDemarrage;
    int iTailleBlocPlugin = 0;
    std::atomic<int> iConstruit{0};
    double dDemiTon = CConversionsParametres::kRapportDemiTon;
    double dTempoHote = 120.0;
    double dTempoBloc = -1.0;
    // MIDI controller state: the maps both ways, smoothing and learn.
    CControleursMidi mControleurs;
    CValeursDefaut mDefauts;
    // The default settings file as read, before it replaces the table; set
    // when the reader has filled it.
    std::unique_ptr<ParamProgramme_3_0> pTableLue;
    bool bTableLue = false;
    CAlgoViv3 mMoteur;
    CFileEvenementsMidi mFile;
    // The events of processEvents calls the engine was taken for.
    CReportMidi mReport;
    // Note-ons of the block queue handed to the engine (audio thread writes).
    std::atomic<std::uint32_t> uNotesMidiJouees{0};
    // Reached from the value reads too (227..232 look their text up).
    mutable tBibliotheque mBibliotheque;
    CBibliothequePetitsPresets mPresetsMatrice;
    CBibliothequePetitsPresets mPresetsSequencer;
    CTableParametres mTable;
    CConversionsParametres mConversions;
    CTextesParametres mTextes;
    // The preset browser's display items (202..205, 208..225).
    CTextesNavigateur mTextesNavigateur{mBibliotheque, mPresetsMatrice, mPresetsSequencer};
    // The panel's commands (indices 152..295) and the matrix and sequence edits.
    CCommandesViv3 mCommandes{*this};
    // The panel (not owned), null until one is attached.
    std::atomic<CInterfaceEditeurViv3*> pPanneau{nullptr};
    // Editor pointer state: the MIDI page's selected parameter (MIDI learn
    // waits on it), the parameter under the mouse, the modifier states.
    std::atomic<int> iParametreMidi{-1};
    std::atomic<int> iParametreSouris{-1};
    std::atomic<int> iDroitOuShift{0}, iOptionOuControl{0};
    // The panel's direct-call state (SetProgramEnCours): 1 between its
    // edits; while 0 the panel's plain setParameter calls act as the user's.
    // Only setParameter reads it; the host's entry, the audio thread's and
    // the timer's own changes are always direct.
    std::atomic<int> iAppelDirectPanneau{1};
    // GetPtInstall's answer.
    std::string sPtInstall;
    // The panel's message line (RapporteMessage, RetourneEchec).
    CLigneMessage mLigneMessage;
    // A writer of this instance ran: the picture is due. The builds' turn.
    std::atomic<bool> bInstantaneDu{false};
    CVerrouTenu<std::mutex> mVerrouInstantane;
    stBilanConversion mBilan;
    int iPreferencesTrouvees = 1;
};
