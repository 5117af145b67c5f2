#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/CAlgoViv3.h"
#include "platform/timer/CMinuterie.h"
#include "platform/vst/AudioEffectX.h"
#include "platform/vst/CVerrouTenu.h"
#include "plugin/CAccesMoteur.h"
#include "plugin/CApplicationMoteur.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CControleursMidi.h"
#include "plugin/CCopiesParFil.h"
#include "plugin/CEcrivainHorsFace.h"
#include "plugin/CConversionsParametres.h"
#include "plugin/CFileEvenementsMidi.h"
#include "plugin/CCanalProgramme.h"
#include "plugin/CChangementProgrammeMidi.h"
#include "plugin/CompteNotesMidi.h"
#include "plugin/CFileParametres.h"
#include "plugin/CFonduProgramme.h"
#include "plugin/CLigneMessage.h"
#include "plugin/CInterfaceEditeurViv3.h"
#include "plugin/CInterfaceEtatParametres.h"
#include "plugin/stEtatProprietaire.h"
#include "plugin/stSuiviMidi.h"
#include "plugin/CRampeChargement.h"
#include "plugin/CTableParametres.h"
#include "plugin/CTextesNavigateur.h"
#include "plugin/CTextesParametres.h"
#include "plugin/CTourFace.h"
#include "plugin/CValeursHote.h"
#include "plugin/defauts/CValeursDefaut.h"
#include "plugin/CViv3EtatPanneau.h"
#include "plugin/CViv3FonctionsEcrivains.h"
#include "plugin/CViv3Redemarrages.h"
#include "plugin/IndexParametres.h"
#include "plugin/CMiroirRangees.h"
#include "plugin/stProgrammeApplique.h"
#include "plugin/stConstantesViv3.h"
#include "plugin/stOptionsViv3.h"
#include "presets/CBibliothequePetitsPresets.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CMarqueurModif.h"
#include "presets/CServicesPresets.h"
#include "presets/CVerrouDossier.h"
#include "presets/CServicesPresetsAnnexes.h"
#include "presets/stBilanConversion.h"

// The instrument's VST 2.4 plug-in object, one per instrument slot of the
// host: it owns the engine (by value), the stored-state block (the live
// state and the chunk the host saves), the default-value table, the note
// event queue, the program-change fade and the idle timer, and answers the
// host. Threads: the engine and the program it plays (the engine copy of the
// block) are the engine's owner's (CAccesMoteur, with the lock order); the
// host, the panel and getChunk read and edit the face copy under the face
// lock (CTourFace); the two meet only through CCanalProgramme. The panel
// reaches it only through its editor-facing base, CViv3Fonctions. Its side
// of the panel (the panel attached, the pointer state, the idle counters)
// is the base CViv3EtatPanneau; what the engine's owner tells of the state
// it applied (its generation, the restarts) the base CViv3Redemarrages; its
// constants stConstantesViv3.
class CViv3 : public AudioEffectX,
              public CViv3FonctionsEcrivains,
              public CServicesPresets,
              public CServicesPresetsAnnexes,
              public CInterfaceEtatParametres,
              public stConstantesViv3,
              public CViv3EtatPanneau,
              public CViv3Redemarrages {
public:
    using tBibliotheque = CBibliothequePresets;  // the program preset library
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
    // The host's own change (the record's entry): always a direct call, whatever SetProgramEnCours set.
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
    // (The bits: CViv3EtatPanneau.)
    const CControleursMidi& Controleurs() const { return mControleurs; }
    // The parameter under the mouse (-1 none).
    int RetourneIndexEnCours() override { return iParametreSouris.load(std::memory_order_relaxed); }

    // ---------------------------------------------------------------- editor-facing interface
    // The small operations the panel asks for and the forwarders of the
    // preset libraries (the operations of the interface the other sections
    // implement are declared there). A forwarder that may change the current
    // program takes a face turn before the library's lock. Texts handed in
    // are checked for null and bounded; null answer buffers are never written.
    void SetProgramEnCours(int iValeur) override { iAppelDirectPanneau.store(iValeur, std::memory_order_relaxed); }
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
    std::shared_ptr<const std::vector<std::string>> ListeNomsChamp(int iChamp) override;
    void NouveauPreset(int iReinit) override;
    // The panel's "Save as new" (its command): a New named as the preset at
    // the browser place, fetched first.
    void NouveauPresetGardeNom();
    int EffacePreset(int s, int t, int p) override;
    int EffaceBanque(int iNiveau, int iGroupe) override;
    int RefusEffaceBanque(int iNiveau, int iGroupe, char* sTexte, int iTaille) override;
    void ChangementUsine() override;
    int ChangeAllNomGroupe(int iNiveau, char* sNom, int iGroupe = -1) override;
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
    // locks and turns the calling thread holds (RequeteTenues.h).
    VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptr, float floatArg) override;
    // The engine's latency in milliseconds: one engine frame.
    float GetDelay() { return mMoteur.GetDelay(); }
    static constexpr VstInt32 kCodeVendeurPanneau = kCodeVendeurCompte;
    static constexpr VstInt32 kCodeRoulette = CodeQuatreCar("Whee");
    static constexpr int kDernierePrivee = 12;
    static constexpr int kPriveeRedemarrage = 3, kPriveeLatence = 9;

    // ---------------------------------------------------------------- panel
    // (Attaching the panel, its pointer state: CViv3EtatPanneau.)
    // Whole pin matrices 160..164 of the current program; the sequence's
    // erasing (0) or its current step's (non-zero).
    void SetMatriceFloat(int id, float* cells, int count) override { mCommandes.SetMatriceFloat(id, cells, count); }
    void GetMatriceFloat(int id, float* cells, int count) override { mCommandes.GetMatriceFloat(id, cells, count); }
    void EffaceAllSeq(int mode) override { mCommandes.EffaceAllSeq(mode); }
    // The panel's commands and their state (latch, curve edit selection, pin kind).
    const CCommandesViv3& Commandes() const { return mCommandes; }

    // ---------------------------------------------------------------- idle timer
    // The timer's callback; pDonnees is the plug-in object (null: nothing).
    static void TimerProc(void* pMinuterie, void* pDonnees);
    void IdleFunctionNonGUI();
    // The editor's idle: redraw request, meter, the sequencer's layers and step digits drawn.
    void IdleFunction() override;
    // The applied-state generation the panel's idle follows.
    unsigned RetourneGenerationAppliquee() override { return iGenerationAppliquee.load(std::memory_order_acquire); }
    // (The restarts and where the last one took effect: CViv3Redemarrages.)
    // The writers' failures (CViv3Fonctions).
    unsigned RetourneNombreEchecs() override { return mLigneMessage.Nombre(); }
    int RetourneEchec(char* sTexte, int iTaille) override;
    // A writer on this thread is over: its failure reported as the kind
    // iGenre, "<why>: <sQuoi> failed (<file>)"; the libraries' picture due.
    void RapporteEcriture(bool bEchec, int iGenre, const char* sQuoi);
    // A message for the panel's message line as the kind iGenre.
    void RapporteMessage(int iGenre, const std::string& sTexte);
    // Why an exchange wrote nothing (or not all) into sFichier.
    void RapporteEchange(int r, const char* sQuoi, const std::string& sFichier);
    // The same, then the picture built again (nothing may be held).
    void FinEcriture(bool bEchec, int iGenre, const char* sQuoi);
    // The user folder's lock for a writer the musician started (PrendAuPlus, or tried only in the
    // thread's mode, ModeDossier): null, said as the kind iGenre, while another process keeps it.
    std::unique_ptr<CVerrouDossier> DossierPourEcrire(int iGenre, const char* sQuoi);
    // A writer of the panel's, fEcrit out of the face (CViv3FonctionsPresets.cpp).
    template <class F>
    int EcritureSignalee(int iGenre, const char* sQuoi, F fEcrit, bool (*bEchec)(int));
    // A text of the program the panel edits; a new name is then shown.
    char* RenommeProgramme(int iTexte, const char* s);
    // Raised by whoever applied a change of the program where it plays.
    void NoteEtatApplique();
    // Editor idles between meter refreshes: 10, 5 or 2 by the meter option.
    int RetourneRaffraichissementVumetre() const;
    // One library marker poll: 1 when another instance changed a library.
    int GetFichierModif() { return mBibliotheque.GetFichierModif(); }
    // Asks for a re-application of the current program, as a loaded state does.
    void DemandeReapplication();
    // Manual timer mode: one tick (false when no timer is installed).
    bool TicMinuterie() { return mMinuterie.Tic(); }
    // The program the audio thread last applied from a MIDI program change.
    stProgrammeApplique ProgrammeApplique() const;
    // The libraries' picture the audio thread applies program changes from,
    // built again when they changed; builds take turns (bEssai: only tried,
    // left to the writer that holds the turn). Holding nothing.
    void RafraichitInstantane(bool bEssai = false);
    // The same, holding the build turn.
    void ConstruitInstantane();
    std::unique_ptr<ZoneChunk_3_0> BaseInstantane();
    bool AnnonceStockage(int iNumero, const std::string& sInfo, const std::string& sValeurs) override;
    bool AnnonceRenommage(const CArbrePresets& arbre, const std::vector<std::pair<int, std::string>>& tInfos) override;
    // What the two announcements share: whether a writer may announce now
    // (the library followed the loads its copy holds), and the announced
    // picture published then the decision to write (CViv3Annonce.cpp).
    bool AnnoncePermise();
    bool PublieAnnonce(std::unique_ptr<CInstantanePresets> pAnnonce);
    void StockageEcrit(const ParamProgramme_3_0& prog) override;
    void StockageSuivi(const ParamProgramme_3_0& prog) override;
    // A store of prog placed for the face's "*" (CCanalProgramme::
    // PlaceChargementStockageFace).
    void NoteProgrammeStocke(const ParamProgramme_3_0& prog);
    // Between a writer's runs (CEcrivainHorsFace::Ecrit): the face shown the
    // MIDI program loads made so far (published at the end of the block under
    // way), and the library told of them.
    void SuitChargementsMidi();
    // After this instance's own writer: the picture built now (left due
    // when the thread holds anything).
    void RafraichitApresEcriture();
    CPublicationInstantanes& Instantanes() { return mSuiviMidi.mInstantanes; }
    // A host value as kept: 0..151 held to 0..1; false for a non-finite one.
    static bool ValeurHoteTenue(int iIndex, float& fValeur);
    bool MinuterieInstallee() const { return mMinuterie.EstActive(); }
    // Ticks the timer has run (tests meet the timer thread by them).
    long NombreTics() const { return mMinuterie.NombreTics(); }

    // ---------------------------------------------------------------- default values
    // The panel's read: under the table's lock (the engine's owner reads
    // single entries without it).
    float GetValeurDefaut(int iIndex) override { return mDefauts.LitValeurDefaut(iIndex); }
    void SetValeurDefaut(int iIndex, float fValeur) override;
    void MiseAJourTableValeurDefaut(int iEcrit) override;
    void InitTotalePresetDefault(int iResetTuning);

    // ---------------------------------------------------------------- read-back (tests, editor)
    int EstConstruit() const { return iConstruit.load(std::memory_order_acquire); }
    int ChargementProgramme() const;
    const CFonduProgramme& Fondu() const { return mFondu; }
    // A fade, or a re-application, asked for and not yet over: under way on
    // the engine's owner, or sent to it and not yet taken there.
    bool FonduDemande() const;
    bool ReapplicationDemandee() const;
    double TempoHote() const { return dTempoHote; }
    int SortiesUtilisees() const { return iSortiesUtilisees.load(std::memory_order_relaxed); }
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
    // The block of the calling thread: the face, or the engine's copy on its
    // owner. The libraries call it holding their lock: the face takes the
    // engine's last publication only when its lock is free (never waited
    // for, so the lock order holds).
    ZoneChunk_3_0* Chunk() override;
    void PresetDefault() override;
    void Recrit(const void* p, std::size_t n) override;
    // A mark of the program set by an edit, sent whole to what plays.
    void PoseMarque(int& iMarque, int iValeur);
    int EchangeMarque(int& iMarque, int iValeur);
    const ParamProgramme_3_0& TableValeursDefaut() override { return mDefauts.Table(); }
    void CopieValeursDefaut(ParamProgramme_3_0& t) override { mDefauts.Copie(t); }
    int ParamVersNbrClock(float* pValeur) override;
    float ValeurJouee(int iIndex, float fValeur) override;
    int NoteOnOff(int iNote, int iOn, int iVelocite) override;
    // The owner's end of a load ends the face's too: the program is applied.
    void SetChargementProgramme(int i) override;
    // The engine step of one index, run by the thread that owns the engine:
    // at once there, otherwise queued for the audio thread (matrix and
    // sequencer edits of the panel's commands).
    void AppliqueMoteur(int iIndex, int iAppelDirect = 1);
    // The sequencer's erase (0 every step of every layer, else the current
    // step of the current layer), carried out on the engine by its owner.
    void EffacementSequenceurMoteur(int iPasCourantSeul);
    // A turn for f, as the panel's comparisons take one.
    void TourFace(const std::function<void()>& f);
    void SetReprogrammation(int i) override { Demande(eDemande::Reprogrammation, i); }
    // A loaded preset makes the panel's plain calls direct again.
    void SetAppelDirect(int i) override { iAppelDirectPanneau.store(i, std::memory_order_relaxed); }
    void SetBypass(int i) override { mMoteur.SetByPass(i); }
    int GetGuiSuitPreset() override { return iMiroirGuiSuitPreset.load(std::memory_order_relaxed); }
    void SetNumeroProgrammeCourant(int i) override { iProgrammeCourant = i; }
    // The host is told its display changed, once the thread holds nothing (a
    // host may answer only between its blocks, or by reading the plug-in back).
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

    // A new instance's number: seeded once per process, distinct within it.
    static int TireNumeroInstance() { return CMarqueurModif::TireNumeroInstance(); }

private:
    // The panel's commands work on the dispatch, the engine and the libraries.
    friend class CCommandesViv3;
    friend class CTourFace;
    friend class CEcrivainHorsFace;

    // In a face turn: the browser sorted at the level of sort parameter iIndex
    // (188 second level, 189 top level) by the sort-menu entry iEntree (none:
    // the level's sort kept). A new sort moves the MIDI program changes' group
    // to the browser's, the picture then due (RafraichitApresEcriture).
    void TriNavigateur(int iIndex, int iEntree);

    void initProcess();
    void DemarrageFondu();
    // Who owns the engine (CAccesMoteur).
    bool PossedeMoteur() const { return mAcces.PossedeMoteur(); }
    // The idle tick's work: MIDI program changes and the library poll.
    void TicSansMoteur();
    // The re-application itself (engine restart, indices 0..191 applied
    // again with the host values held); the caller owns the engine. Where the
    // output is silent (bSilence: over silence, or at a fade's bottom) or a
    // whole state was loaded, the engine's running state starts afresh, so
    // that the program sounds the same whatever played before.
    void Reprogrammation(bool bSilence = false);
    // The ramp (mRampe): prepared before a whole load on the audio thread, or
    // where a note cuts a fade-out short (from the gain it had reached), added
    // to each piece after it; its length at the current rate.
    void PrepareRampe(float fGain = 1.0f);
    void AjouteRampe(float* p1, float* p2, int n);
    int LongueurRampe() const;
    // Audio thread, before a piece: a note-on due up to iJusqua after a MIDI
    // program change takes the change's fade to its bottom now, what sounds
    // ramping out, so that the note plays the new program at full level.
    void NoteApresChangement(int iJusqua);
    // Every index 0..191 sent to the engine again, without a restart (a full change queue).
    void ReapplicationMoteur();
    // ---------------------------------------------------------------- the two copies (CViv3Canal.cpp)
    // The block the calling thread reads and writes: the engine's copy on
    // its owner, the face elsewhere.
    ZoneChunk_3_0& Zone() const { return PossedeMoteur() ? *pZoneMoteur : HorsFace() ? *mEcrivains.pZone : *pChunk; }
    // A writer on its copy of the face (CEcrivainHorsFace); the lock's holder.
    bool HorsFace() const { return sEcrivain == this; }
    bool TientFace() const { return mEcrivains.iFilFace.load(std::memory_order_relaxed) == CAccesMoteur::IdFil(); }
    // A writer's disk work, run once this thread's outermost turn is left.
    void DiffereEcriture(std::function<void()> f);
    using tTourFace = CTourFace;
    // The face lock's outermost turn: its start and its end.
    void DebutTourFace();
    void FinTourFace();
    // The engine's owner: the entries sent, applied in order (before each piece; at once while suspended,
    // then what they leave due applied without a fade); its copy published for the face when it changed.
    void ConsommeEditions();
    void AppliqueSuspendu();
    void PublieMoteur();
    // The panel told every control of the program as stored.
    void MontreProgramme();
    void AfficheProgramme(CInterfaceEditeurViv3& e);
    void PreRoulement();
    // The engine's running state started afresh: counted, with where in its block (by the engine's owner).
    void CompteRedemarrage();
    // Queues one engine step for the engine's owner.
    void EnvoiMoteur(int iIndex, float fValeur, int iAppelDirect);
    // Audio thread, before each piece: the entries, what is due, the tempo.
    void AvantMorceau(int iMorceau);
    // A program or engine request: at once on the owner, else in the entry.
    enum class eDemande { Fondu, Annule, Reprogrammation, EtatEntier, ReapplicationMoteur, Redemarrage, Effacement, TexteTape };
    void Demande(eDemande e, int i = 0);
    void ExecuteDemande(eDemande e, int i);
    // The engine steps queued up to a position of the change queue, applied
    // (or only taken out: a writer's result its program did not take).
    void VidangeFile(std::size_t uJusqua, bool bApplique = true);
    // Audio thread: a MIDI program change reached at its sample.
    void ChangementProgrammeAudio();
    // Audio thread: one MIDI event through the intake at its offset; the
    // events of calls the engine was taken for, at the block's first sample.
    void EntreeMidi(int iStatut, int d1, int d2, int iDecalage);
    void ReprendReport();
    // A MIDI program change over silence: the preset, then the program applied.
    void AppliqueChangementMidi();
    // A MIDI program change's preset into the engine's copy.
    void CopieProgrammeMidi();
    // The engine's side of a MIDI change's load; its fade's bottom.
    void FinChargementMidi();
    void AppliqueFinFonduMidi();
    void AppliqueProgrammeMidi(const CInstantanePresets& instantane, CPlace placeCharge);
    void AppliqueMatricesMidi(const CInstantanePresets::stMatrices& m, int k);
    void PublieApplique(const stProgrammeApplique& a);
    bool ToutAuRepos() const;
    void SuitProgrammeApplique();
    // True when the engine holds the current program's sequencer rows.
    bool MoteurAJour() const;
    // The owner: the A/B switch's rows; the engine's rows followed into the program it plays.
    void GardeRangees(ParamProgramme_3_0& prog);
    void SuitRangees(bool bToutes);
    // The engine restart of the private request, kept apart from processing.
    void RedemarrageMoteur();
    // The parameter dispatch (store, modified mark, command, engine, editor,
    // edit marks). iAppelDirect: 1 for the host's and the plug-in's own
    // changes, 0 for the user's edits (marked, commands run).
    void DispatchParametre(int iIndex, float fValeur, int iAppelDirect);
    void EtapesDispatch(int iIndex, float fValeur, int iAppelDirect);
    // A host value on the thread that renders, applied there; on another
    // thread, deposited for the face without a lock (true: taken).
    bool ValeurAudio(int iIndex, float fValeur, int iAppelDirect);
    bool ValeurDeposee(int iIndex, float fValeur, int iAppelDirect);
    // The owner replays another thread's value edit through the dispatch.
    void RejoueValeur(const CCanalProgramme::stValeur& v);
    void RejoueCommande(int iIndex, ParamProgramme_3_0& prog);
    // An index whose edit travels as itself (CViv3Parametres.cpp).
    bool EditionValeur(int iIndex) const;
    // The plug-in's own changes and the host's: always direct.
    void ParametreDirect(int iIndex, float fValeur) { DispatchParametre(iIndex, fValeur, 1); }
    void EtapeStockage(int iIndex, float fValeur, ParamProgramme_3_0& prog);
    void StockageVoisement(int iIndex, float fValeur, ParamProgramme_3_0& prog);
    void CopieListeChamp(int iIndex, float fValeur);
    // The engine step of one index; iChargement: the loading flag it sees (-1: the current one).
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
    // The sequencer's indicators the program does not hold: the Edit lane
    // (the panel's commands keep it) and the engine's step, on the display
    // and the LED counter.
    void IndicateursSequenceur(CInterfaceEditeurViv3& e);
    // What getParameter answers, without its panel side effect (177).
    float LectureParametre(int iIndex) const;
    // Editor's keyboard lights from the engine's note state (getParameter(177)).
    static void RedessineClavier(void* pHote);
    ParamProgramme_3_0& ProgrammeCourantBloc();
    const ParamProgramme_3_0& ProgrammeCourantBloc() const;
    // Which program that is in the calling thread's block: 0 A, 1 B.
    int NumeroProgrammeCourant() const;
    float* AdresseGlobale(int iIndex) const;
    // Audio thread: the host's tempo at a block's start, followed before its first piece.
    void LectureTempoHote();
    void SuiviTempo();
    // The controller map's file of the user folder.
    void LectureFichierMIDI();
    void EcritureFichierMIDI();
    // The editor idle's drawing of the layers that triggered; three digits on three controls
    // (units, tens, hundreds), digit d shown as (d + 0.5) / 10.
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
    // The edits' engine steps, queued for the engine's owner; who owns the engine; the face lock (first of the
    // plug-in's own) and its holder's depth; the path; the host values on their way to the face and as read.
    CFileParametres mFileParametres;
    CAccesMoteur mAcces;
    CEcrivainHorsFace::stEtat mEcrivains;
    inline static thread_local const CViv3* sEcrivain = nullptr;
    CVerrouTenu<std::recursive_mutex> mVerrouFace;
    int iProfondeurFace = 0;
    // Face side: in a value edit's dispatch; a program request in the turn.
    int iProfondeurValeur = 0;
    bool bProgrammeDemande = false;
    CCanalProgramme mCanal;
    CValeursHote mValeursHote;
    // The engine's owner only (CAccesMoteur): its record, then the members from here to fCreteMorceau.
    stEtatProprietaire mProprietaire;
    // What the other threads follow of the MIDI program changes applied.
    stSuiviMidi mSuiviMidi;
    // The last block rendered was offline.
    std::atomic<int> iRenduHorsLigne{0};
    CMinuterie::eMode iModeMinuterie;
    const int iAttenteDossier;  // the options' wait for the folder, ms
    std::atomic<int> iMiroirGuiSuitPreset{0}, iMiroirFreqAsBpm{0}, iMiroirOscAsFreq{0};
    // The program-loading flags of the face's edits and of the engine's owner.
    std::atomic<int> iChargementProgramme{0};
    std::atomic<int> iChargementMoteur{0};
    // Audio thread: the peak of the last piece rendered.
    float fCreteMorceau = 0.0f;
    // The ramp that ends what a load or a note cuts short (PrepareRampe).
    CRampeChargement mRampe;
    // The default names of programs A and B, as a load leaves them.
    char tNomsDefaut[2][32] = {};
    float fFrequenceReference = 261.62f;
    CFonduProgramme mFondu;
    char sTexte[kTailleTexte] = {};
    // The face copy of the stored-state block, and the engine's.
    std::unique_ptr<ZoneChunk_3_0> pChunk;
    std::unique_ptr<ZoneChunk_3_0> pZoneMoteur;
    // The copies getChunk hands out, one per calling thread.
    CCopiesParFil mCopiesChunk;
    // The block setChunk converts into before it replaces the live one.
    std::unique_ptr<ZoneChunk_3_0> pChunkConverti;
    int iNumInstance = 0;
    int iCompteurSondage = 0;
    std::atomic<int> iSortiesUtilisees{kNbSorties}, iEntreesUtilisees{2};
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
    // The default settings file as read, set once filled; it then replaces the table.
    std::unique_ptr<ParamProgramme_3_0> pTableLue;
    bool bTableLue = false;
    CAlgoViv3 mMoteur;
    CMiroirRangees mMiroirRangees;  // its rows into the program, by the owner
    // The block's notes, and what blocks the engine was taken for did not play.
    CFileEvenementsMidi mFile;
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
    CTextesNavigateur mTextesNavigateur{mBibliotheque, mPresetsMatrice, mPresetsSequencer,
                                        [this](const ParamProgramme_3_0& p) {
                                            return mCanal.PlaceChargementStockageFace(&p == &pChunk->mProgrammeA ? 0 : 1);
                                        }};
    // The panel's commands (indices 152..295) and the matrix and sequence edits.
    CCommandesViv3 mCommandes{*this};
    std::string sPtInstall;         // GetPtInstall's answer
    CLigneMessage mLigneMessage;    // the panel's message line (RapporteMessage, RetourneEchec)
    stBilanConversion mBilan;
    int iPreferencesTrouvees = 1;
};
