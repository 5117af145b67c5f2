#include "plugin/CViv3.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

#include "platform/vst/AEffEditor.h"
#include "platform/vst/ChainesVst.h"
#include "plugin/MarquesProgramme.h"
#include "plugin/ValeursProgramme.h"
#include "presets/CConversionChunk.h"
#include "presets/CEchangeBanque.h"
#include "presets/CFichiersReglages.h"

namespace {

// MIDI data values to 0..1, and pitch bend's 14 bits to 0..1.
constexpr float kEchelleMidi = 0.007874016f;
constexpr float kEchellePitchBend = 6.103515625e-05f;

// The texts canDo answers 1 for.
constexpr const char* kCapacites[] = {"receiveVstEvents", "receiveVstMidiEvent", "2in2out", "1in1out", "1in2out"};

// The instance whose engine this thread owns now (see PossedeMoteur).
thread_local const CViv3* tlMoteurPossede = nullptr;
// The instance whose idle tick runs on this thread now (see MoteurParLaFile).
thread_local const CViv3* tlTicEnCours = nullptr;

// The engine entry for a sequencer erase in the change queue.
constexpr int kEntreeEffacement = -2;

}  // namespace

// Marks the calling thread as the engine's owner for a scope.
class CViv3::CPossessionMoteur {
public:
    explicit CPossessionMoteur(const CViv3* p) : pAvant(tlMoteurPossede) { tlMoteurPossede = p; }
    ~CPossessionMoteur() { tlMoteurPossede = pAvant; }
    CPossessionMoteur(const CPossessionMoteur&) = delete;
    CPossessionMoteur& operator=(const CPossessionMoteur&) = delete;

private:
    const CViv3* pAvant;
};

bool CViv3::PossedeMoteur() const { return tlMoteurPossede == this; }

bool CViv3::MoteurParLaFile() const { return TraitementEnMarche() || tlTicEnCours == this; }

// While processing is suspended, a thread other than the audio thread owns
// the engine for a scope: the stored-state gate first (always before the
// engine lock), then the engine lock; a block that a host renders meanwhile
// anyway is silent, and one under way is waited for.
class CViv3::CMoteurSuspendu {
public:
    explicit CMoteurSuspendu(CViv3& p)
        : mPlugin(p), ecriture(p.mPorte), verrou(p.mVerrouMoteur), possession(&p) {
        mPlugin.iReapplication.store(1, std::memory_order_seq_cst);
        while (mPlugin.iDansTraitement.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    }
    ~CMoteurSuspendu() { mPlugin.iReapplication.store(0, std::memory_order_seq_cst); }
    CMoteurSuspendu(const CMoteurSuspendu&) = delete;
    CMoteurSuspendu& operator=(const CMoteurSuspendu&) = delete;

private:
    CViv3& mPlugin;
    CPorteProgramme::CEcriture ecriture;
    std::lock_guard<std::mutex> verrou;
    CPossessionMoteur possession;
};

// ==================================================================== construction

CViv3::CViv3(audioMasterCallback audioMaster, const stOptions& options)
    // 1, 2. The bases with one program and 152 parameters, the members.
    : AudioEffectX(audioMaster, kNbProgrammes, kNbParametres),
      iModeMinuterie(options.iModeMinuterie),
      mBibliotheque(*this),
      mPresetsMatrice(CBibliothequePetitsPresets::kMatrices, mBibliotheque, *this, *this),
      mPresetsSequencer(CBibliothequePetitsPresets::kSequences, mBibliotheque, *this, *this),
      mTable(*this),
      mConversions(*this),
      mTextes(*this, mTable, mConversions) {
    // 3. Scalar members start at their declared values (built 0, counters 0,
    // gains of the fade 1, program-loading 0...).
    // The stored-state block is allocated before anything can reset it (the
    // folder set-up resets the programs on a machine without a preferences
    // folder).
    pChunk.reset(new ZoneChunk_3_0());
    pChunkHote.reset(new ZoneChunk_3_0());
    // A loaded program preset refreshes its matrix and sequencer presets'
    // catalogue entries.
    mBibliotheque.fRafraichitCataloguesAnnexes = [this](ParamProgramme_3_0& prog) {
        mPresetsMatrice.RafraichitEntree(prog);
        mPresetsSequencer.RafraichitEntree(prog);
    };
    // 4. Folders. Without a preferences folder the programs are reset (the
    // block exists already).
    mBibliotheque.LectureRepertoireInstall();
    iPreferencesTrouvees = mBibliotheque.DossierUtilisateur().empty() ? 0 : 1;
    if (iPreferencesTrouvees == 0) InitTotalePresetDefault(1);
    // 5. Instance number (and an old library marker removed).
    mBibliotheque.RetireMarqueurDemarrage();
    iNumInstance = TireNumeroInstance();
    // 6. The editor, from the panel factory: the host sees the editor flag
    // (and its requests reach the editor) only when there is one, and the
    // parameter dispatch tells it what changed through its panel interface.
    // The VST base deletes it after every other member.
    const tFabriqueEditeurViv3 fabrique =
        options.pFabriqueEditeur != nullptr ? options.pFabriqueEditeur : &CreationEditeurViv3;
    if (AEffEditor* pEditeur = fabrique(this)) {
        setEditor(pEditeur);
        AttacheEditeur(dynamic_cast<CInterfaceEditeurViv3*>(pEditeur));
    }
    // 7. The engine's run state.
    mMoteur.RunFine();
    // 8. The matrix geometry is the engine step's table, in the engine's matrix order.
    // 9. Outputs and inputs in use.
    iSortiesUtilisees.store(2);
    iEntreesUtilisees.store(2);
    // 10. What the host reads as soon as the entry returns.
    setNumOutputs(kNbSorties);
    canProcessReplacing();
    programsAreChunks();
    setNumInputs(0);
    isSynth();
    setUniqueID(kIdUnique);
    // 11. The block zeroed and the global options' defaults.
    iProgrammeCourant = 0;
    ZoneChunk_3_0& z = *pChunk;
    CValeursDefaut::InitBloc(z);
    // 12. The user's options over them.
    LectureOptions();
    iMiroirGuiSuitPreset.store(z.fGuiFollowPreset >= 0.5f ? 1 : 0);
    iMiroirFreqAsBpm.store(z.fFreqAsBpm >= 0.5f ? 1 : 0);
    iMiroirOscAsFreq.store(z.fOscAsFreq >= 0.5f ? 1 : 0);
    // 13. Defaults into the table, both programs and the block.
    InitTotalePresetDefault(1);
    // 14. The user's default settings.
    const int iDefautTrouve = LectureFichierDefaut();
    // 15. Processing state; the engine initialised at 44.1 kHz.
    initProcess();
    // 16. The MIDI controller map.
    LectureFichierMIDI();
    // 17, 18. The preset libraries.
    mBibliotheque.InitImageDisquePresets();
    mPresetsMatrice.InitImageDisque();
    mPresetsSequencer.InitImageDisque();
    // 19. Without any program preset the instance stays silent and inert.
    if (mBibliotheque.TailleCatalogue() == 0) return;
    // 20.
    z.fSelectionGroupe2 = 1.0f;  // 189
    z.fSelectionGroupe1 = 3.0f;  // 188
    // 21. Preset 0 into B, then into A; A selected.
    z.fSelecteurAB = 1.0f;
    mBibliotheque.MiseAJourIndexCourant(0);
    mBibliotheque.LecturePreset(0);
    z.fSelecteurAB = 0.0f;
    mBibliotheque.MiseAJourIndexCourant(0);
    mBibliotheque.LecturePreset(0);
    z.fSelecteurAB = 0.0f;
    // 22. Program A from the user's default table.
    if (iDefautTrouve != 0) {
        PresetDefault();
        z.mProgrammeA.mParametres.iModifie = 1;
    }
    // 24. The program applied to the engine before the first sample is
    // rendered, without a fade: notes of the first block play it at its own
    // level. No other thread reaches the engine yet.
    iProgrammeCourant = 0;
    {
        CPossessionMoteur possession(this);
        mFondu.SetReprogrammation(1);
        Reprogrammation();
        // The preset loads of step 21 asked for a fade: none at start-up.
        mFondu.Annule();
        // The engine's smoothing (output gain, pin amounts, levels) glides
        // from its initial state to the program's values: it is run to them
        // here, without notes, so that the first block plays the program at
        // its own level.
        float tTrame[2][64];
        const int iEchantillons = static_cast<int>(kPreRoulementSecondes * kFreqEchDemarrage);
        for (int k = 0; k < iEchantillons;) {
            const int r = mMoteur.Replace(nullptr, nullptr, tTrame[0], tTrame[1], 64, 0, 2);
            if (r <= 0) break;
            k += r;
        }
    }
    // 23. The idle timer, once the program is in place.
    mMinuterie.Demarre(options.dPeriodeMinuterie, [this] { TimerProc(&mMinuterie, this); }, iModeMinuterie);
    // 25.
    tGroupeProgrammeMidi[0] = mBibliotheque.RetourneGroupeCourant(7);
    tGroupeProgrammeMidi[1] = mBibliotheque.RetourneGroupeCourant(8);
    // 26, 27.
    updateDisplay();
    iConstruit.store(1, std::memory_order_release);
}

CViv3::~CViv3() {
    // No tick runs once the timer is stopped; the engine's buffers go last.
    mMinuterie.Arrete();
    EcritureFichierMIDI();
    mMoteur.Fin();
}

void CViv3::initProcess() {
    fFreqEchPlugin.store(kFreqEchDemarrage);
    fPeriode = 1.0f / kFreqEchDemarrage;
    mMoteur.Init(kFreqEchDemarrage);
    iChangementFreq.store(0);
    mCommandes.InitProcess();
    mFile.Vide();
    // Every controller unbound, no glide, no learn; the glide's
    // coefficients for the start-up rate (followed by setSampleRate).
    mControleurs.Vide();
    mControleurs.SetFreqEch(kFreqEchDemarrage);
    SetParametreMidi(-1);
    dDemiTon = CConversionsParametres::kRapportDemiTon;
    dTempoHote = 120.0;
}

// ==================================================================== settings files

void CViv3::LectureOptions() {
    if (mBibliotheque.Dossiers().UtilisateurPermis())
        CFichiersReglages::LectureOptions(mBibliotheque.DossierUtilisateur(), *pChunk);
}

void CViv3::EcritureOptions() {
    if (mBibliotheque.Dossiers().UtilisateurPermis())
        CFichiersReglages::EcritureOptions(mBibliotheque.DossierUtilisateur(), *pChunk);
}

int CViv3::LectureFichierDefaut() {
    // The reader resets the table to its factory values first, whatever it finds.
    return CFichiersReglages::LectureFichierDefaut(mBibliotheque.DossierUtilisateur(), *this);
}

void CViv3::EcritureFichierDefaut() {
    if (mBibliotheque.Dossiers().UtilisateurPermis())
        CFichiersReglages::EcritureFichierDefaut(mBibliotheque.DossierUtilisateur(), mDefauts.Table(), *this);
}

void CViv3::LectureFichierMIDI() {
    int tLus[CFichiersReglages::kNbParametresMidi];
    CFichiersReglages::LectureFichierMIDI(mBibliotheque.DossierUtilisateur(), *this, tLus);
    // The bindings read are the file's, not changes of this instance.
    mControleurs.OublieChangements();
}

void CViv3::EcritureFichierMIDI() {
    // Other instances sharing the user folder may have changed the file
    // since this one read it: only this instance's own changes are merged
    // into the file as it is now (written whole when there is none yet).
    if (!mBibliotheque.Dossiers().UtilisateurPermis()) return;
    int tCarte[CFichiersReglages::kNbParametresMidi];
    bool tChange[CFichiersReglages::kNbParametresMidi];
    mControleurs.Carte(tCarte);
    for (int p = 0; p < CFichiersReglages::kNbParametresMidi; ++p) tChange[p] = mControleurs.ParametreChange(p);
    if (CFichiersReglages::FusionFichierMIDI(mBibliotheque.DossierUtilisateur(), tCarte, tChange) == 0)
        mControleurs.OublieChangements();
}

void CViv3::DeAllocationControlMIDI() { mControleurs.DeAllocationControlMIDI(); }

void CViv3::SetControlMidi(int iParametre, int iControleur) { mControleurs.SetControlMidi(iParametre, iControleur); }

int CViv3::ParametreControle(int iControleur, int k) const { return mControleurs.ParametreControle(iControleur, k); }

ParamProgramme_3_0& CViv3::TableDefaut() {
    // The table is this object's own (never a const object): the settings
    // reader fills it in place.
    return const_cast<ParamProgramme_3_0&>(mDefauts.Table());
}

float CViv3::NbrClockVersParam(int iNombre) {
    return CConversionsParametres::NbrClockVersParam(static_cast<float>(iNombre));
}

// ==================================================================== host entries

void CViv3::setSampleRate(float sampleRate) {
    // Processing outputs silence while the engine's coefficients change;
    // a block already under way is waited for.
    std::lock_guard<std::mutex> verrou(mVerrouMoteur);
    iChangementFreq.store(1, std::memory_order_seq_cst);
    while (iDansTraitement.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    AudioEffectX::setSampleRate(sampleRate);
    const float f = std::isfinite(sampleRate) ? std::max(1.0f, sampleRate) : 1.0f;
    fFreqEchPlugin.store(f);
    fPeriode = 1.0f / f;
    mMoteur.ChgtFreq(f);
    // The learned controllers keep their glide times at the new rate.
    mControleurs.SetFreqEch(f);
    iChangementFreq.store(0, std::memory_order_seq_cst);
}

void CViv3::setBlockSize(VstInt32 blockSize) {
    AudioEffectX::setBlockSize(blockSize);
    iTailleBlocPlugin = blockSize;
}

void CViv3::resume() {
    AudioEffectX::resume();
    iEnMarche.store(1, std::memory_order_release);
}

void CViv3::suspend() {
    AudioEffectX::suspend();
    iEnMarche.store(0, std::memory_order_release);
}

void CViv3::DemarrageFondu() { mFondu.Demarre(fFreqEchPlugin.load()); }

void CViv3::setProgram(VstInt32 program) {
    if (program == iProgrammeCourant) return;
    iProgrammeCourant = program;
    DemarrageFondu();
}

void CViv3::setProgramName(const char*) {}

void CViv3::getProgramName(char* name) {
    // The preset at the current browser place; the host's copy is cut to its limit.
    int s = 0, t = 0, k = 0;
    mBibliotheque.PlaceCourante(s, t, k);
    char sBas[64] = {}, sHaut[64] = {}, sNom[64] = {};
    mBibliotheque.RetourneNomPreset(sBas, sHaut, sNom, s, t, k);
    std::snprintf(sTexte, sizeof sTexte, "%.63s", sNom);
    vst::CopieBornee(name, sTexte, kTailleTamponTexte);
}

bool CViv3::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    if (index > 0) return false;
    const ParamProgramme_3_0& p = ProgrammeCourantBloc();
    char s[sizeof p.mParametres.sNomProgramme + 1];
    std::memcpy(s, p.mParametres.sNomProgramme, sizeof p.mParametres.sNomProgramme);
    s[sizeof s - 1] = '\0';
    vst::CopieBornee(text, s, kTailleTamponTexte);
    return true;
}

bool CViv3::getOutputProperties(VstInt32 index, VstPinProperties* p) {
    if (index < 0 || index >= iSortiesUtilisees.load(std::memory_order_relaxed)) return false;
    vst::FormateBorne(p->label, sizeof p->label, "%s %1d", kNomProduit, static_cast<int>(index) + 1);
    p->flags = kVstPinIsActive;
    if (index < 2) p->flags |= kVstPinIsStereo;
    return true;
}

bool CViv3::setBypass(bool onOff) {
    ParametreDirect(kParamOnOff, onOff ? 0.0f : 1.0f);
    return true;
}

bool CViv3::getEffectName(char* name) {
    vst::CopieBornee(name, kNomProduit, kTailleTamponTexte);
    return true;
}

bool CViv3::getVendorString(char* text) {
    vst::CopieBornee(text, kNomFabricant, kTailleTamponTexte);
    return true;
}

bool CViv3::getProductString(char* text) {
    vst::FormateBorne(text, kTailleTamponTexte, "%s %s ", kNomFabricant, kNomProduit);
    return true;
}

VstInt32 CViv3::canDo(const char* text) {
    for (const char* c : kCapacites)
        if (std::strcmp(text, c) == 0) return 1;
    return -1;
}

// ==================================================================== parameters

ParamProgramme_3_0& CViv3::ProgrammeCourantBloc() { return ProgrammeCourant(); }

const ParamProgramme_3_0& CViv3::ProgrammeCourantBloc() const {
    const ZoneChunk_3_0& z = *pChunk;
    return valeurs::Lit(z.fSelecteurAB) >= 0.5f ? z.mProgrammeB : z.mProgrammeA;
}

float* CViv3::AdresseGlobale(int i) const {
    ZoneChunk_3_0& z = *pChunk;
    switch (i) {
        case SELECT_AB: return &z.fSelecteurAB;
        case GAIN_OUT_ON: return &z.fGainOutOn;
        case INCR_WHEEL: return &z.fIncrWheel;
        case POP_UP_ACTIVE: return &z.fPopUpActive;
        case NOM_POP_UP_ACTIVE: return &z.fNomPopUpActive;
        case POP_UP_SWITCH_ACTIVE: return &z.fPopUpSwitchActive;
        case GUI_FOLLOW_PRESET: return &z.fGuiFollowPreset;
        case FREQ_AS_BPM: return &z.fFreqAsBpm;
        case RAFRAICHISSEMENT_VUMETRE: return &z.fRafraichissementVumetre;
        case OSC_AS_FREQ: return &z.fOscAsFreq;
        case TRI_NIVEAU2: return &z.fSelectionGroupe1;
        case TRI_NIVEAU1: return &z.fSelectionGroupe2;
        default: return nullptr;
    }
}

float CViv3::LectureParametre(int iIndex) const {
    const ZoneChunk_3_0& z = *pChunk;
    switch (iIndex) {
        case kParamBoutonA: return valeurs::Lit(z.fSelecteurAB) <= 0.5f ? 1.0f : 0.0f;
        case kParamBoutonB: return valeurs::Lit(z.fSelecteurAB) > 0.5f ? 1.0f : 0.0f;
        case kParamControleMidi:
            // The MIDI page's parameter may be -1 (none): held in range by GetControlMidi.
            return static_cast<float>(ControleMidiParametre(ParametreMidi()));
        default: break;
    }
    if (iIndex >= kParamListeBanque && iIndex <= kParamListeProjet) {
        const InfoPreset& info = ProgrammeCourantBloc().mInfo;
        const char* const tTextes[6] = {info.sNomBanque, info.sNomAuteur, info.sNomGenre,
                                        info.sNomType,   info.sNomFeeling, info.sNomProjet};
        const int k = iIndex - kParamListeBanque;
        // The stored text may fill its field without a terminator.
        char s[sizeof info.sNomBanque + 1];
        std::memcpy(s, tTextes[k], sizeof info.sNomBanque);
        s[sizeof s - 1] = '\0';
        return static_cast<float>(mBibliotheque.RetourneIndexListeChamp(kChampsListes[k], s));
    }
    if (const float* g = AdresseGlobale(iIndex)) return valeurs::Lit(*g);
    const float* f = CTableParametres::AdresseValeur(ProgrammeCourantBloc(), iIndex);
    return f != nullptr ? valeurs::Lit(*f) : 0.0f;
}

float CViv3::ValeurStockee(int iIndex) const { return LectureParametre(iIndex); }

float CViv3::getParameter(VstInt32 index) {
    // Away from the engine's thread, not in the middle of a load of the block.
    std::optional<CPorteProgramme::CEcriture> ecriture;
    if (!PossedeMoteur()) ecriture.emplace(mPorte);
    if (index == kParamClavierPanneau) {
        // The on-screen keyboard redrawn from the engine's note state.
        if (CInterfaceEditeurViv3* e = Editeur())
            for (int n = 0; n < 128; ++n) e->MiseAJourClavier(kTagClavier, n, mMoteur.IsNoteActive(n) != 0 ? 1 : 0);
        return 0.0f;
    }
    return LectureParametre(index);
}

void CViv3::RedessineClavier(void* pHote) { static_cast<CViv3*>(pHote)->getParameter(kParamClavierPanneau); }

// One operation serves the VST layer, the editor-facing interface and the
// preset libraries: a direct call unless the panel set its direct-call state
// to 0 (SetProgramEnCours), which makes every call through here act as the
// user's edit until an automated call, a typed value's end or a load sets it
// back. The host's entry and the plug-in's own changes (MIDI on the audio
// thread, the tempo, the re-application on the timer) go through
// ParametreDirect instead, so the panel's state never reaches them.
bool CViv3::ValeurHoteTenue(int iIndex, float& fValeur) {
    if (iIndex < 0 || iIndex >= kNbParametres) return true;
    if (!std::isfinite(fValeur)) return false;
    fValeur = std::clamp(fValeur, 0.0f, 1.0f);
    return true;
}

void CViv3::setParameter(VstInt32 index, float value) {
    if (!ValeurHoteTenue(index, value)) return;
    DispatchParametre(index, value, iAppelDirectPanneau.load(std::memory_order_relaxed) != 0 ? 1 : 0);
}

void CViv3::setParameterHote(VstInt32 index, float value) {
    if (!ValeurHoteTenue(index, value)) return;
    ParametreDirect(index, value);
}

void CViv3::setParameterAutomatedTexte(int, char*) { iAppelDirectPanneau.store(1, std::memory_order_relaxed); }

void CViv3::setParameterAutomated(VstInt32 index, float value) {
    if (!ValeurHoteTenue(index, value)) return;
    DispatchParametre(index, value, 0);
    // The panel's plain calls are direct again after an automated one.
    iAppelDirectPanneau.store(1, std::memory_order_relaxed);
    // Only the host's own parameters are reported to it.
    if (index >= 0 && index < kNbParametres) AppelHote(audioMasterAutomate, index, 0, nullptr, value);
}

void CViv3::DispatchParametre(int iIndex, float fValeur, int iAppelDirect) {
    // Away from the engine's thread a call may rewrite many stored values
    // (commands: preset loads, copies): it holds the gate, and its engine
    // step is queued for the audio thread.
    // While processing is suspended it owns the engine for the call instead.
    std::optional<CMoteurSuspendu> suspendu;
    std::optional<CPorteProgramme::CEcriture> ecriture;
    if (!PossedeMoteur()) {
        if (MoteurParLaFile())
            ecriture.emplace(mPorte);
        else
            suspendu.emplace(*this);
    }
    const bool bProprietaire = PossedeMoteur();
    // 1. The current program, taken once: a change of the selector in this
    // call does not move the later steps to the other program.
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    // 2. Store.
    EtapeStockage(iIndex, fValeur, prog);
    // 3. Modified mark, for the user's own edits of the program's parameters.
    if (iAppelDirect == 0 && iIndex >= 0 && iIndex <= kDernierIndexMoteur && iIndex != kParamPitchBend &&
        !(iIndex >= SEQ_NEXT_STEP && iIndex <= SEQ_CLOCK_RESET) && iIndex != TRIGG_CLAVIER && !(iIndex >= SELECT_AB && iIndex <= TRI_NIVEAU1))
        marques::Pose(prog.mParametres.iModifie, 1);
    // 4. Commands.
    if (iAppelDirect == 0) {
        if (iIndex >= kNbParametresHote && iIndex <= kDernierIndexCommande) mCommandes.EtapeCommande(iIndex, fValeur, prog);
    } else if (iIndex == kParamRangeesSeq) {
        // The sequencer's keyboard connection switched on and back, so the
        // engine sees the rows with the connection made.
        const float v = getParameter(kParamClavierSeq);
        DispatchParametre(kParamClavierSeq, 1.0f, iAppelDirect);
        DispatchParametre(kParamClavierSeq, v, iAppelDirect);
    }
    // 5. Engine, by its owner.
    if (iIndex >= 0 && iIndex <= kDernierIndexMoteur) {
        if (bProprietaire)
            ApplicationMoteur(iIndex, fValeur, iAppelDirect, prog);
        else
            EnvoiMoteur(iIndex, fValeur, iAppelDirect);
    }
    // 6, 7. Editor and edit marks, only with a panel. A re-application on
    // the engine's thread does not re-sort the preset browser (188, 189):
    // the sort order is not changed by it, and the sort is the library's work.
    CInterfaceEditeurViv3* e = Editeur();
    if (e == nullptr) return;
    if (bProprietaire && bReapplicationEnCours && (iIndex == TRI_NIVEAU2 || iIndex == TRI_NIVEAU1)) return;
    EtapeEditeur(*e, iIndex, fValeur, prog, iAppelDirect);
    EtapeMarquesEdition(*e, fValeur, prog);
}

void CViv3::EtapeStockage(int iIndex, float fValeur, ParamProgramme_3_0& prog) {
    if (iIndex < 0 || iIndex > kIndexMaxStocke) return;
    ZoneChunk_3_0& z = *pChunk;
    if (iIndex == kParamSelecteurAB || iIndex == kParamBoutonB) {
        valeurs::Ecrit(z.fSelecteurAB, fValeur < 0.5f ? 0.0f : 1.0f);
        return;
    }
    if (iIndex == kParamBoutonA) {
        valeurs::Ecrit(z.fSelecteurAB, fValeur < 0.5f ? 1.0f : 0.0f);
        return;
    }
    if (float* g = AdresseGlobale(iIndex)) {
        valeurs::Ecrit(*g, fValeur);
        return;
    }
    if (iIndex >= kParamListeBanque && iIndex <= kParamListeProjet) {
        CopieListeChamp(iIndex, fValeur);
        return;
    }
    if (iIndex == kParamVoisementBas || iIndex == kParamVoisementHaut) {
        StockageVoisement(iIndex, fValeur, prog);
        return;
    }
    if (iIndex >= kParamValeurSeqA && iIndex <= kParamValeurSeqF) {
        // Written at the engine's current step, not while a program is loaded.
        if (ChargementProgramme() != 0) return;
        const int k = iIndex - kParamValeurSeqA;
        const int s = std::clamp(mMoteur.GetSeqCompteur(0), 0, kNbPasSequenceur - 1);
        valeurs::Ecrit(prog.mParametres.fSequenceur[kRangeesValeursSeq[k]][s], fValeur);
        valeurs::Ecrit(prog.mParametres.fDernieresValeurs[k], fValeur);
        return;
    }
    float* f = CTableParametres::AdresseValeur(prog, iIndex);
    if (f == nullptr) return;
    float v = fValeur;
    // The three-position switch is kept at the centre of its third.
    if (iIndex == kParamCoucheSeq) v = v < 1.0f / 3.0f ? 1.0f / 6.0f : (v < 2.0f / 3.0f ? 0.5f : 5.0f / 6.0f);
    // A re-application stores the value already there: no write then.
    valeurs::EcritSiChange(*f, v);
}

void CViv3::StockageVoisement(int iIndex, float fValeur, ParamProgramme_3_0& prog) {
    using C = CConversionsParametres;
    float* bas = CTableParametres::AdresseValeur(prog, kParamVoisementBas);
    float* haut = CTableParametres::AdresseValeur(prog, kParamVoisementHaut);
    // The band is kept in order by frequency: the other end follows.
    if (iIndex == kParamVoisementBas) {
        valeurs::EcritSiChange(*bas, fValeur);
        const float f = C::ParamVersFreqVoisement(fValeur);
        if (f > C::ParamVersFreqVoisement(valeurs::Lit(*haut))) valeurs::Ecrit(*haut, C::FreqVoisementVersParam(f));
    } else {
        valeurs::EcritSiChange(*haut, fValeur);
        const float f = C::ParamVersFreqVoisement(fValeur);
        if (C::ParamVersFreqVoisement(valeurs::Lit(*bas)) > f) valeurs::Ecrit(*bas, C::FreqVoisementVersParam(f));
    }
}

void CViv3::CopieListeChamp(int iIndex, float fValeur) {
    // The entry number truncated toward zero; NaN and numbers outside the
    // list copy nothing.
    if (!(fValeur > -1.0f && fValeur < 2147483520.0f)) return;
    const int n = static_cast<int>(fValeur);
    const int iChamp = kChampsListes[iIndex - kParamListeBanque];
    if (n < 0 || n >= mBibliotheque.RetourneNbrListeChamp(iChamp)) return;
    char s[kTailleTexte];
    s[0] = '\0';
    mBibliotheque.RetourneNomListeChamp(iChamp, s, n);
    switch (iIndex) {
        case LISTE_BANQUE: mBibliotheque.ChangeNomBanque(s); break;
        case LISTE_AUTEUR: mBibliotheque.ChangeNomAuteur(s); break;
        case LISTE_GENRE: mBibliotheque.ChangeNomGenre(s); break;
        case LISTE_TYPE: mBibliotheque.ChangeNomType(s); break;
        case LISTE_FEELING: mBibliotheque.ChangeNomFeeling(s); break;
        default: mBibliotheque.ChangeNomProjet(s); break;
    }
}

void CViv3::ApplicationMoteur(int iIndex, float fValeur, int iAppelDirect, ParamProgramme_3_0& programme,
                              int iChargement) {
    // The conversions' texts go into a buffer of the call: the engine step
    // runs on the audio thread too, and the shared buffer is the panel's.
    char sTexteAppel[kTailleTexteApplication];
    sTexteAppel[0] = '\0';
    stContexteApplication x;
    x.dTempoHote = dTempoHote;
    x.iAppelDirect = iAppelDirect;
    x.iChargementProgramme = iChargement >= 0 ? iChargement : ChargementProgramme();
    x.fValeurAppel = fValeur;
    x.iDroitOuShift = EtatDroitOuShift();
    x.sTexte = sTexteAppel;
    x.iTailleTexte = kTailleTexteApplication;
    x.pZone = pChunk.get();
    x.pMiroirGuiSuitPreset = &iMiroirGuiSuitPreset;
    x.pMiroirFreqAsBpm = &iMiroirFreqAsBpm;
    x.pMiroirOscAsFreq = &iMiroirOscAsFreq;
    x.pRedessineClavier = &CViv3::RedessineClavier;
    x.pHote = this;
    CApplicationMoteur::Applique(iIndex, programme, mMoteur, mConversions, x);
}

// ==================================================================== editor step

void CViv3::EtapeEditeur(CInterfaceEditeurViv3& e, int iIndex, float fValeur, ParamProgramme_3_0& prog,
                         int iAppelDirect) {
    auto lu = [&prog](int i) { return CApplicationMoteur::Brut(prog, i); };
    if (iIndex < 0 || iIndex > kDernierIndexMoteur) {
        if (iIndex == TRI_NIVEAU2 || iIndex == TRI_NIVEAU1 || iIndex == kParamBoutonA || iIndex == kParamBoutonB ||
            (iIndex >= PAS_UNITES && iIndex <= APPRENTISSAGE_MIDI) || (iIndex >= AFFICHAGE_COURBES && iIndex <= ZOOM_ARRIERE))
            mCommandes.EtapeEditeur(e, iIndex, fValeur, prog, iAppelDirect);
        else
            e.MiseAjourComposantGraphique(iIndex, fValeur);
        return;
    }
    switch (iIndex) {
        case STICK_V:
        case STICK_H: e.MiseAjourComposantGraphique(kTagJoystick, fValeur); break;
        case kParamVoisementBas:
        case kParamVoisementHaut:
            e.MiseAjourComposantGraphique(kParamVoisementBas, getParameter(kParamVoisementBas));
            e.MiseAjourComposantGraphique(kParamVoisementHaut, getParameter(kParamVoisementHaut));
            break;
        case SEQ_SUSTAIN_TIME1:
        case SEQ_SUSTAIN_TIME2:
        case SEQ_SUSTAIN_TIME3:
            for (int d = 0; d < 6; ++d) e.MiseAJourTempsStep(10.0f * lu(SEQ_SUSTAIN_TIME1 + d / 2), d);
            for (int i = SEQ_SUSTAIN_TIME1; i <= SEQ_SUSTAIN_TIME3; ++i) e.MiseAjourComposantGraphique(i, lu(i));
            break;
        case kParamNbrPasSeq:
            ChiffresNbrPas(e);
            e.MiseAjourComposantGraphique(kParamNbrPasSeq, getParameter(kParamNbrPasSeq));
            RedessinSequenceur(e, prog);
            break;
        case SEQ_NEXT_STEP: case SEQ_CLOCK_START: case SEQ_CLOCK_STOP: case SEQ_CLOCK_RESET:
            e.MiseAjourComposantGraphique(iIndex, fValeur);
            break;
        case SEQ_VALUE_A: case SEQ_VALUE_B: case SEQ_VALUE_C: case SEQ_VALUE_D: case SEQ_VALUE_E: case SEQ_VALUE_F: case kParamRangeesSeq:
        case SEQ_CHECK1: case SEQ_CHECK2: case SEQ_CHECK3: case SEQ_CHECK4: case SEQ_CHECK5: case SEQ_CHECK6: case SEQ_ZOOM_OCTAVE_OFFSET: case SEQ_ZOOM_OCTAVE:
            AffichageSequenceur(e, prog);
            break;
        case kParamPage:
            if (e.IsFenetreOuverte() != 0) break;
            e.MiseAJourModule(fValeur);
            e.MiseAjourComposantGraphique(kParamPage, fValeur);
            break;
        case kParamSelecteurAB: {
            // The copy button shows the direction of the copy.
            const int b = pChunk->fSelecteurAB < 0.5f ? 1 : 0;
            e.ChangementTypeComposant(kTagCopieAB, 1 - b);
            e.MiseAjourComposantGraphique(kParamBoutonA, b != 0 ? 1.0f : 0.0f);
            e.MiseAjourComposantGraphique(kParamBoutonB, b != 0 ? 0.0f : 1.0f);
            break;
        }
        case TRI_NIVEAU2:
        case TRI_NIVEAU1: mCommandes.EtapeEditeur(e, iIndex, fValeur, prog, iAppelDirect); break;
        default: e.MiseAjourComposantGraphique(iIndex, getParameter(iIndex)); break;
    }
}

void CViv3::EtapeMarquesEdition(CInterfaceEditeurViv3& e, float fValeur, ParamProgramme_3_0& prog) {
    // The shown copy takes the mark; the panel is told when it changed.
    ParamProgramme_1_0_Old& p = prog.mParametres;
    auto change = [](int& iMarque, int& iAffiche) {
        const int m = marques::Lit(iMarque);
        return marques::Echange(iAffiche, m) != m;
    };
    if (change(p.iModifie, p.iModifieAffiche)) e.MiseAjourComposantGraphique(kTagMarqueModifie, fValeur);
    if (change(p.iModifieMatrice, p.iModifieMatriceAffiche)) {
        e.MiseAjourComposantGraphique(kTagMarqueMatrice, fValeur);
        e.MiseAjourMenuPresetMatrice();
    }
    if (change(p.iModifieSequencer, p.iModifieSequencerAffiche)) {
        e.MiseAjourComposantGraphique(kTagMarqueSequencer, fValeur);
        e.MiseAjourMenuPresetSequencer();
    }
}

void CViv3::RedessinSequenceur(CInterfaceEditeurViv3& e, ParamProgramme_3_0& prog) {
    // The step count on a copy of the stored value: a display changes nothing.
    float v = CApplicationMoteur::Brut(prog, kParamNbrPasSeq);
    const int n = static_cast<int>(CConversionsParametres::ParamVersNbrClock(&v));
    for (int k = 0; k < 6; ++k) e.MiseAJourCourbeSequencer(k, prog.mParametres.fSequenceur[kRangeesValeursSeq[k]], n);
    for (int k = 0; k < 3; ++k) e.MiseAJourTriggSequencer(k, prog.mParametres.fSequenceur[kRangeesDrapeauxSeq[k]], n);
}

void CViv3::AffichageSequenceur(CInterfaceEditeurViv3& e, ParamProgramme_3_0& prog) {
    auto lu = [&prog](int i) { return CApplicationMoteur::Brut(prog, i); };
    for (int k = 0; k < 6; ++k) e.SelectCourbe(k, lu(SEQ_CHECK1 + k) >= 0.5f ? 1 : 0);
    // Zoom 1 four times, 2 twice magnified, 4 unmagnified.
    const int iTiers = CConversionsParametres::PositionTiers(lu(SEQ_ZOOM_OCTAVE));
    constexpr int kZooms[3] = {1, 2, 4};
    constexpr int kTypesZoom[3] = {1, 2, 0};
    e.SelectZoomOctave(kZooms[iTiers], lu(SEQ_ZOOM_OCTAVE_OFFSET));
    e.MiseAjourComposantGraphique(SEQ_ZOOM_OCTAVE_OFFSET, getParameter(SEQ_ZOOM_OCTAVE_OFFSET));
    e.MiseAjourComposantGraphique(kParamRangeesSeq, getParameter(kParamRangeesSeq));
    RedessinSequenceur(e, prog);
    for (int i = SEQ_CHECK1; i <= SEQ_CHECK6; ++i) e.MiseAjourComposantGraphique(i, lu(i));
    e.ChangementTypeComposant(SEQ_ZOOM_OCTAVE_OFFSET, kTypesZoom[iTiers]);
}

void CViv3::ChiffresNbrPas(CInterfaceEditeurViv3& e) {
    AfficheChiffres(e, mMoteur.GetSeqCompteur(1), kTagsChiffresPas);
}

void CViv3::MiseAjourComposantGraphique(int iTag, float fValeur) {
    if (CInterfaceEditeurViv3* e = Editeur()) e->MiseAjourComposantGraphique(iTag, fValeur);
}

void CViv3::ChangeStyleComposant(int iTag, int iStyle) {
    if (CInterfaceEditeurViv3* e = Editeur()) e->ChangementTypeComposant(iTag, iStyle);
}

void CViv3::MiseAjourMenuPreset() {
    if (CInterfaceEditeurViv3* e = Editeur()) e->MiseAjourMenuPreset();
}

void CViv3::CheckMenuGroupe2() {
    if (CInterfaceEditeurViv3* e = Editeur()) e->CheckMenuGroupe2();
}

void CViv3::MiseAjourMenuPresetMatrice() {
    if (CInterfaceEditeurViv3* e = Editeur()) e->MiseAjourMenuPresetMatrice();
}

void CViv3::MiseAjourMenuPresetSequencer() {
    if (CInterfaceEditeurViv3* e = Editeur()) e->MiseAjourMenuPresetSequencer();
}

// ==================================================================== names, units, texts

void CViv3::getParameterName(VstInt32 index, char* text) {
    // The whole short name into the layer's scratch buffer; the layer cuts
    // the host's copy to the VST limit.
    CTableParametres::getParameterName(index, text, kTailleNomCourt + 1);
}

bool CViv3::getParameterProperties(VstInt32 index, VstParameterProperties* p) {
    return mTable.getParameterProperties(index, p) != 0;
}

char* CViv3::ParamName(int iIndex, int iMode) { return mTable.ParamName(iIndex, iMode, sTexte, kTailleTexte); }

char* CViv3::ParamToUnit(int iIndex) { return mTable.ParamToUnit(iIndex, sTexte, kTailleTexte); }

char* CViv3::ParamToValue(int iIndex) {
    std::optional<CPorteProgramme::CEcriture> ecriture;
    if (!PossedeMoteur()) ecriture.emplace(mPorte);
    return mTextes.ConvertParamToValue(iIndex, LectureParametre(iIndex), sTexte, kTailleTexte);
}

int CViv3::ControleMidiParametre(int iParametre) const { return mControleurs.GetControlMidi(iParametre); }

int CViv3::UsineProgrammeCourant() const { return ProgrammeCourantBloc().mInfo.iUsine; }

void CViv3::TexteAffichageNavigateur(int iIndex, char* texte, int iTaille) const {
    mTextesNavigateur.Texte(iIndex, ProgrammeCourantBloc(), texte, iTaille);
}

int CViv3::ParamVersNbrClock(float* pValeur) {
    return static_cast<int>(CConversionsParametres::ParamVersNbrClock(pValeur));
}

// ==================================================================== editor-facing interface

namespace {

// Longest path the panel may hand in for a bank file; a longer text (or one
// without its end within this) is refused.
constexpr std::size_t kLongueurCheminMax = 4096;

// A path handed in by the panel as a string; empty when null or unbounded.
std::string CheminBorne(const char* s) {
    if (s == nullptr) return std::string();
    const std::size_t n = strnlen(s, kLongueurCheminMax + 1);
    return n > kLongueurCheminMax ? std::string() : std::string(s, n);
}

}  // namespace

float CViv3::RetourneIncrementMolette() {
    // The options menu stores the plain numbers 0, 1 or 2; compared exactly.
    const float f = pChunk->fIncrWheel;
    if (f == 0.0f) return 0.01f;
    if (f == 1.0f) return 0.05f;
    return 0.1f;
}

int CViv3::GetNbrVoiesEntreeSortie(int iDirection) {
    return iDirection == 0 ? iEntreesUtilisees.load(std::memory_order_relaxed)
                           : iSortiesUtilisees.load(std::memory_order_relaxed);
}

void CViv3::RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p) {
    // A null buffer is written into a scratch buffer instead.
    char tBas[64], tHaut[64], tNom[64];
    mBibliotheque.RetourneNomPreset(sBas != nullptr ? sBas : tBas, sHaut != nullptr ? sHaut : tHaut,
                                    sNom != nullptr ? sNom : tNom, s, t, p);
}

void CViv3::RetourneNomGroupe(char* sBas, char* sHaut, int s, int t) {
    char tBas[64], tHaut[64];
    mBibliotheque.RetourneNomGroupe(sBas != nullptr ? sBas : tBas, sHaut != nullptr ? sHaut : tHaut, s, t);
}

void CViv3::RetourneNomListeChamp(int iChamp, char* sTexte, int iIndex) {
    if (sTexte != nullptr) mBibliotheque.RetourneNomListeChamp(iChamp, sTexte, iIndex);
}

int CViv3::ImportBanque(char* sChemin) {
    CPorteProgramme::CEcriture ecriture(mPorte);
    const std::string s = CheminBorne(sChemin);
    return s.empty() ? 0 : CEchangeBanque::ImportBanque(mBibliotheque, s);
}

int CViv3::ExportBanque(char* sChemin, char* sBanque) {
    CPorteProgramme::CEcriture ecriture(mPorte);
    const std::string s = CheminBorne(sChemin);
    return s.empty() ? -1 : CEchangeBanque::ExportBanque(mBibliotheque, s, sBanque);
}

int CViv3::ExportPreset(char* sChemin, char* sBanque) {
    CPorteProgramme::CEcriture ecriture(mPorte);
    const std::string s = CheminBorne(sChemin);
    return s.empty() ? -1 : CEchangeBanque::ExportPreset(mBibliotheque, s, sBanque);
}

const char* CViv3::GetPtInstall() {
    sPtInstall = mBibliotheque.GetPtInstall();
    return sPtInstall.c_str();
}

// ==================================================================== private requests

VstIntPtr CViv3::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    CInterfaceEditeurViv3* e = Editeur();
    // The value argument is pointer-wide; the requests use it as an int.
    const int iValeur = static_cast<int>(value);
    if (opcode >= 0) {
        // The old editor requests, kept for wrappers that draw and click.
        if (opcode == effEditDraw) {
            if (e != nullptr) e->draw(static_cast<ERect*>(ptr));
            return 0;
        }
        if (opcode == effEditMouse) return e != nullptr ? e->mouse(index, iValeur) : 0;
        // A host that runs the instance without its timer thread ticks it
        // here (at fixed places of its render): 1 when a tick ran.
        if (opcode == effIdle) return TicMinuterie() ? 1 : 0;
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }
    // Request r = the complement of the opcode; undefined above 12.
    const unsigned r = ~static_cast<unsigned>(opcode);
    if (r > static_cast<unsigned>(kDernierePrivee)) return 0;
    switch (r) {
        case 0:
            if (e != nullptr) e->draw(static_cast<ERect*>(ptr));
            return 0;
        case 1: return e != nullptr ? e->mouse(index, iValeur) : 0;
        case 2: return e != nullptr && e->onWheel(opt) ? 1 : 0;
        case kPriveeRedemarrage: RedemarrageMoteur(); return 0;
        case kPriveeLatence:
            // The pointer is the caller's place for a float; null writes nothing.
            if (ptr != nullptr) *static_cast<float*>(ptr) = GetDelay();
            return 0;
        case 10:
            // The value text of the option for the parameter, in the shared text buffer.
            if (ptr != nullptr)
                *static_cast<char**>(ptr) = mTextes.ConvertParamToValue(index, opt, sTexte, kTailleTexte);
            return 0;
        case 11:
            if (ptr != nullptr) *static_cast<char**>(ptr) = ParamToUnit(index);
            return 0;
        case 12: return e != nullptr ? e->GetIndexVST(index, static_cast<int>(opt)) : -1;
        default: return 0;  // requests 4..8
    }
}

VstIntPtr CViv3::vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void*, float floatArg) {
    CInterfaceEditeurViv3* e = Editeur();
    if (e == nullptr || lArg != kCodeVendeurPanneau || static_cast<VstInt32>(lArg2) != kCodeRoulette) return 0;
    return e->onWheel(floatArg) ? 1 : 0;
}

void CViv3::RedemarrageMoteur() {
    // Every module and trigger reset, by the engine's owner: the audio
    // thread before its next piece, or at once while processing is suspended.
    if (PossedeMoteur()) {
        mMoteur.Restart();
        return;
    }
    if (MoteurParLaFile()) {
        iRedemarrageDemande.store(1, std::memory_order_release);
        return;
    }
    CMoteurSuspendu suspendu(*this);
    mMoteur.Restart();
}

// ==================================================================== default values

void CViv3::PresetDefault() { mDefauts.PresetDefault(*pChunk, iNumInstance, GetGuiSuitPreset()); }

void CViv3::InitTotalePresetDefault(int iResetTuning) {
    mDefauts.InitTotalePresetDefault(*pChunk, iResetTuning, iNumInstance, GetGuiSuitPreset());
}

void CViv3::SetValeurDefaut(int iIndex, float fValeur) {
    mDefauts.SetValeurDefaut(iIndex, fValeur);
    EcritureFichierDefaut();
}

void CViv3::MiseAJourTableValeurDefaut(int iEcrit) {
    mDefauts.MiseAJourTableValeurDefaut(ProgrammeCourantBloc());
    if (iEcrit != 0) EcritureFichierDefaut();
}

// ==================================================================== stored state

bool CViv3::MoteurAJour() const {
    return mFondu.Reprogrammation() == 0 && iChargementMidi.load(std::memory_order_acquire) == 0 &&
           ChargementProgramme() == 0;
}

VstInt32 CViv3::getChunk(void** data, bool) {
    // The running sequencer changes its rows in the engine: they are the only
    // values refreshed here, and only once the engine holds the program's
    // rows (a state loaded and not yet applied is handed back as loaded).
    // The host copies the bytes after this call, on its own thread, while
    // the other threads go on storing values into the live block: it gets a
    // copy taken here, with no edit under way, in a block of its own that
    // is allocated once (its pointer never changes).
    {
        CPorteProgramme::CEcriture ecriture(mPorte);
        if (MoteurAJour()) {
            ParamProgramme_3_0& p = ProgrammeCourantBloc();
            for (int r = 0; r < kNbLignesSequenceur; ++r) mMoteur.GetSeqData(r, p.mParametres.fSequenceur[r]);
        }
        std::memcpy(pChunkHote.get(), pChunk.get(), sizeof(ZoneChunk_3_0));
    }
    *data = pChunkHote.get();
    return static_cast<VstInt32>(sizeof(ZoneChunk_3_0));
}

VstInt32 CViv3::setChunk(void* data, VstInt32 byteSize, bool) {
    // 1.
    if (data == nullptr || byteSize < 4) return 1;
    {
    // The audio thread reads nothing of the block while it is replaced.
    CPorteProgramme::CEcriture ecriture(mPorte);
    ZoneChunk_3_0& z = *pChunk;
    // 2, 3.
    SetChargementProgramme(1);
    // 4. The whole block back to the defaults (global options kept).
    InitTotalePresetDefault(0);
    // 5. Every note released, through the engine's multi-writer queue.
    NoteOnOff(-1, 0, 0);
    // 6, 7. Native try, byte-reversed retry.
    mBilan = stBilanConversion{};
    const int iScore =
        CConversionChunk::ConversionHote(&z, data, static_cast<std::size_t>(byteSize), &mBilan);
    // 8. Only a block that neither byte order makes sense of falls back to
    // preset 0 in both programs; a block converted with corrections keeps
    // its programs (the report says what was corrected).
    if (iScore == CConversionChunk::kScoreInconnu) {
        z.fSelecteurAB = 0.0f;
        mBibliotheque.MiseAJourIndexCourant(0);
        mBibliotheque.LecturePreset(0);
        z.fSelecteurAB = 1.0f;
        mBibliotheque.MiseAJourIndexCourant(0);
        mBibliotheque.LecturePreset(0);
    }
    // 9. The host's current program moves, which starts a fade (cancelled
    // below); the panel's plain calls are direct again.
    iProgrammeCourant = 1;
    iAppelDirectPanneau.store(1, std::memory_order_relaxed);
    setProgram(0);
    // 10. The kept program identified in the catalogue (stored as a new
    // user preset when it is unknown); one kept with corrections claims no
    // preset (its next store takes a new number).
    mBibliotheque.IdentifieEtatRestaure(iScore);
    // 11. Its texts become the current preset texts; its place is shown.
    const InfoPreset& info = ProgrammeCourantBloc().mInfo;
    char sTexteInfo[sizeof info.sNomPreset + 1];
    auto texte = [&sTexteInfo](const char (&c)[sizeof info.sNomPreset]) -> const char* {
        std::memcpy(sTexteInfo, c, sizeof c);
        sTexteInfo[sizeof c] = '\0';
        return sTexteInfo;
    };
    mBibliotheque.ChangeNomPreset(texte(info.sNomPreset));
    mBibliotheque.ChangeNomBanque(texte(info.sNomBanque));
    mBibliotheque.ChangeNomAuteur(texte(info.sNomAuteur));
    mBibliotheque.ChangeNomProjet(texte(info.sNomProjet));
    mBibliotheque.ChangeNomGenre(texte(info.sNomGenre));
    mBibliotheque.ChangeNomType(texte(info.sNomType));
    mBibliotheque.ChangeNomFeeling(texte(info.sNomFeeling));
    mBibliotheque.MiseAJourIndexCourant(info.iNumeroPreset);
    // 12.
    tGroupeProgrammeMidi[0] = mBibliotheque.RetourneGroupeCourant(7);
    tGroupeProgrammeMidi[1] = mBibliotheque.RetourneGroupeCourant(8);
    // 13 (no editor), 14.
    updateDisplay();
    // 15. No muting: the audio thread applies the loaded state before the
    // first sample of its next block.
    mFondu.Annule();
    mFondu.SetReprogrammation(1);
    // 16. One editor idle (while the program is still loading it leaves the
    // sequencer rows alone), 17.
    IdleFunction();
    SetChargementProgramme(0);
    }
    // While processing is suspended nothing would apply it: at once.
    if (!TraitementEnMarche()) ReprogrammationImmediate();
    return 0;
}

// ==================================================================== idle timer

void CViv3::TimerProc(void*, void* pDonnees) {
    if (pDonnees != nullptr) static_cast<CViv3*>(pDonnees)->IdleFunctionNonGUI();
}

void CViv3::IdleFunctionNonGUI() {
    if (!EstConstruit()) return;
    // The tick never takes the engine, not even while processing is
    // suspended: the host may resume and render on its own thread at any
    // moment, and a block that met the engine taken here would be output as
    // silence, the engine not run, at a place set by this thread's timing. A
    // due re-application is the audio thread's, before the first sample of
    // its next block (the thread that loads a state or asks for a
    // re-application while suspended carries it out itself); the engine
    // steps of what the tick loads go through the change queue.
    const CViv3* pAvant = tlTicEnCours;
    tlTicEnCours = this;
    TicSansMoteur();
    tlTicEnCours = pAvant;
}

void CViv3::TicSansMoteur() {
    // Offline, a timer thread leaves the program alone while the host renders:
    // a MIDI program change is loaded by the audio thread itself at the end
    // of its fade-out, and the library poll waits; either, done here, would
    // edit the program at a place that depends on this thread's timing. A
    // host-driven tick (no timer thread) falls at a fixed place of the stream.
    if (iModeMinuterie != CMinuterie::eMode::Manuel && TraitementEnMarche() &&
        getCurrentProcessLevel() == kNiveauHorsLigne)
        return;
    ExecuteChangementsMidi();
    if (++iCompteurSondage >= 10) {
        iCompteurSondage = 0;
        if (mBibliotheque.GetFichierModif() == 1) {
            CPorteProgramme::CEcriture ecriture(mPorte);
            mBibliotheque.InitImageDisqueRecherchePreset();
            mPresetsMatrice.InitImageDisque();
            mPresetsSequencer.InitImageDisque();
        }
    }
}

void CViv3::ExecuteChangementsMidi() {
    // Nothing to do: the gate stays open, so the audio thread's next piece
    // is not put off by an idle tick.
    if (iBanqueDemandee.load(std::memory_order_acquire) < 0 && iChangementProgramme.load(std::memory_order_acquire) == 0)
        return;
    // A bank select received before the program change chooses its group.
    CPorteProgramme::CEcriture ecriture(mPorte);
    const int iBanque = iBanqueDemandee.exchange(-1, std::memory_order_acq_rel);
    if (iBanque >= 0) ChangementBanqueMidi(iBanque);
    // Every program change published so far is taken; the last one loads.
    const int n = iChangementProgramme.exchange(0, std::memory_order_acq_rel);
    if (n == 0) return;
    ChangementProgrammeMidi(iNumeroProgramme.load(std::memory_order_acquire));
    iChargementMidi.fetch_sub(n, std::memory_order_acq_rel);
}

void CViv3::ChangementProgrammeMidi(int iProgramme) {
    if (iProgramme >= 64) {
        // A matrix preset: the entry of that index, when the library has it.
        const int k = iProgramme - 64;
        if (k < mPresetsMatrice.RetourneNombrePreset()) mPresetsMatrice.ChangePreset(k);
        return;
    }
    // The program number wraps modulo the group's preset count: an empty
    // catalogue or group (a rescan may have emptied it) loads nothing.
    int t = tGroupeProgrammeMidi[1].load(std::memory_order_relaxed);
    int s = tGroupeProgrammeMidi[0].load(std::memory_order_relaxed);
    const int iNbGroupes = mBibliotheque.RetourneNombreGroupe(kNiveauHaut, -1);
    if (iNbGroupes <= 0) return;
    if (t < 0) t = mBibliotheque.RetourneGroupeCourant(kNiveauHaut);
    t = std::clamp(t, 0, iNbGroupes - 1);
    const int iNbSousGroupes = mBibliotheque.RetourneNombreGroupe(kNiveauBas, t);
    if (iNbSousGroupes <= 0) return;
    s = s < 0 ? 0 : s % iNbSousGroupes;
    if (mBibliotheque.RetourneNombrePreset(kNiveauBas, s, t) <= 0) return;
    mBibliotheque.ChangeGroupePreset(s, t, iProgramme);
    // The group the load landed in is the group of the next change.
    mBibliotheque.GroupeProgramme(s, t);
    tGroupeProgrammeMidi[0].store(s, std::memory_order_relaxed);
    tGroupeProgrammeMidi[1].store(t, std::memory_order_relaxed);
}

void CViv3::ChangementBanqueMidi(int iBanque) {
    // -1 when the catalogue is empty: nothing is chosen then.
    if (iBanque >= mBibliotheque.RetourneNombreGroupe(kNiveauHaut, -1)) return;
    tGroupeProgrammeMidi[1].store(iBanque, std::memory_order_relaxed);
    tGroupeProgrammeMidi[0].store(0, std::memory_order_relaxed);
}

int CViv3::RetourneRaffraichissementVumetre() const {
    const float r = pChunk->fRafraichissementVumetre;
    return r == 0.0f ? 10 : (r == 1.0f ? 5 : 2);
}

void CViv3::IdleFunction() {
    if (!EstConstruit()) return;
    CInterfaceEditeurViv3* e = Editeur();
    if (iDemandeRafraichissement.exchange(0, std::memory_order_relaxed) != 0 && e != nullptr) e->setDurty();
    const int iVumetre = iCompteurVumetre.fetch_add(1, std::memory_order_relaxed) + 1;
    const int iIdleMoteur = iCompteurIdleMoteur.fetch_add(1, std::memory_order_relaxed) + 1;
    // Not while a program is loaded or waits to be applied, nor under a
    // dialog of the editor.
    if (MoteurAJour() && (e == nullptr || e->IsFenetreOuverte() == 0)) {
        CPorteProgramme::CEcriture ecriture(mPorte);
        MiroirSequenceur(e);
    }
    if (iVumetre >= RetourneRaffraichissementVumetre()) {
        iCompteurVumetre.store(0, std::memory_order_relaxed);
        if (e != nullptr) e->MiseAjourComposantGraphique(kTagVumetre, mMoteur.GetVuMetre() * 10.0f);
        if (iIdleMoteur >= kIdlesMoteur) {
            iCompteurIdleMoteur.store(0, std::memory_order_relaxed);
            mMoteur.IdleFonction();
        }
    }
}

void CViv3::MiroirSequenceur(CInterfaceEditeurViv3* e) {
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    ParamProgramme_1_0_Old& p = prog.mParametres;
    const int iPas = mMoteur.GetSeqCompteur(0);
    const int s = std::clamp(iPas, 0, kNbPasSequenceur - 1);
    const int n = std::clamp(mMoteur.GetSeqCompteur(1), 0, kNbPasSequenceur);
    // Each layer that triggered: its flag row marked at the step, its two
    // values stored there and as the last values A..F, and shown. Reading a
    // trigger clears it, so each is mirrored once.
    for (int c = 0; c < 3; ++c) {
        if (mMoteur.IsSeqTrigg(c) == 0) continue;
        float* pDrapeaux = p.fSequenceur[kRangeesDrapeauxSeq[c]];
        pDrapeaux[s] = 1.0f;
        if (e != nullptr) e->MiseAJourTriggSequencer(c, pDrapeaux, n);
        for (int k = 2 * c; k < 2 * c + 2; ++k) {
            const float v = mMoteur.GetSeqValeur(k);
            float* pRangee = p.fSequenceur[kRangeesValeursSeq[k]];
            pRangee[s] = v;
            p.fDernieresValeurs[k] = v;
            if (e == nullptr) continue;
            e->MiseAjourComposantGraphique(kParamValeurSeqA + k, v);
            e->MiseAJourCourbeSequencer(k, pRangee, n);
        }
    }
    if (mMoteur.IsSeqTrigg(3) != 0 && e != nullptr) {
        e->MiseAJourTimeSlotSequencer(iPas);
        AfficheChiffres(*e, iPas + 1, kTagsChiffresPasCourant);
    }
}

void CViv3::AfficheChiffres(CInterfaceEditeurViv3& e, int n, const int (&tTags)[3]) {
    // Digits by truncation: hundreds, then tens of the rest, then units, each
    // on a ten-position control (digit d at (d + 0.5) / 10).
    const int h = n / 100;
    const int t = (n - 100 * h) / 10;
    const int u = n - 100 * h - 10 * t;
    e.MiseAjourComposantGraphique(tTags[2], (static_cast<float>(h) + 0.5f) / 10.0f);
    e.MiseAjourComposantGraphique(tTags[1], (static_cast<float>(t) + 0.5f) / 10.0f);
    e.MiseAjourComposantGraphique(tTags[0], (static_cast<float>(u) + 0.5f) / 10.0f);
}

void CViv3::DemandeReapplication() {
    mFondu.SetReprogrammation(1);
    if (!PossedeMoteur() && !TraitementEnMarche()) ReprogrammationImmediate();
}

void CViv3::ReprogrammationImmediate() {
    CMoteurSuspendu suspendu(*this);
    Reprogrammation();
}

void CViv3::Reprogrammation() {
    if (mFondu.Reprogrammation() <= 0) return;
    SetChargementProgramme(1);
    bReapplicationEnCours = true;
    mMoteur.Restart();
    // The values as the host's entry keeps them: a state or preset carrying
    // a value out of 0..1 has it held; a non-finite one takes the default.
    for (int i = 0; i <= kDernierIndexMoteur; ++i) {
        float v = LectureParametre(i);
        if (!ValeurHoteTenue(i, v)) v = mDefauts.GetValeurDefaut(i);
        ParametreDirect(i, v);
    }
    // Pending changes are in the program already.
    iReapplicationComplete.store(0, std::memory_order_relaxed);
    bReapplicationEnCours = false;
    SetChargementProgramme(0);
    mFondu.SetReprogrammation(0);
}

void CViv3::ReapplicationMoteur() {
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    for (int i = 0; i <= kDernierIndexMoteur; ++i) ApplicationMoteur(i, LectureParametre(i), 1, prog);
}

void CViv3::EnvoiMoteur(int iIndex, float fValeur, int iAppelDirect) {
    CFileParametres::stEntree e;
    e.iIndex = iIndex;
    e.fValeur = fValeur;
    e.iAppelDirect = iAppelDirect;
    e.iChargement = ChargementProgramme();
    if (!mFileParametres.Ajoute(e)) iReapplicationComplete.store(1, std::memory_order_release);
}

void CViv3::AppliqueMoteur(int iIndex, int iAppelDirect) {
    if (PossedeMoteur()) {
        ApplicationMoteur(iIndex, LectureParametre(iIndex), iAppelDirect, ProgrammeCourantBloc());
    } else if (!MoteurParLaFile()) {
        CMoteurSuspendu suspendu(*this);
        ApplicationMoteur(iIndex, LectureParametre(iIndex), iAppelDirect, ProgrammeCourantBloc());
    } else {
        EnvoiMoteur(iIndex, LectureParametre(iIndex), iAppelDirect);
    }
}

void CViv3::EffacementSequenceurMoteur(int iPasCourantSeul) {
    if (PossedeMoteur()) {
        mMoteur.SetEraseAll(iPasCourantSeul);
        return;
    }
    if (!MoteurParLaFile()) {
        CMoteurSuspendu suspendu(*this);
        mMoteur.SetEraseAll(iPasCourantSeul);
        return;
    }
    CFileParametres::stEntree e;
    e.iIndex = kEntreeEffacement;
    e.iAppelDirect = iPasCourantSeul;
    if (!mFileParametres.Ajoute(e)) iEffacementDemande.store(iPasCourantSeul, std::memory_order_release);
}

void CViv3::VidangeFile() {
    if (iReapplicationComplete.exchange(0, std::memory_order_acq_rel) != 0) {
        // Entries may have been lost: everything again from the program.
        CFileParametres::stEntree e;
        while (mFileParametres.Retire(e))
            if (e.iIndex == kEntreeEffacement) mMoteur.SetEraseAll(e.iAppelDirect);
        ReapplicationMoteur();
    }
    const int iEffacement = iEffacementDemande.exchange(-1, std::memory_order_acq_rel);
    if (iEffacement >= 0) mMoteur.SetEraseAll(iEffacement);
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    CFileParametres::stEntree e;
    while (mFileParametres.Retire(e)) {
        if (e.iIndex == kEntreeEffacement) {
            mMoteur.SetEraseAll(e.iAppelDirect);
            continue;
        }
        ApplicationMoteur(e.iIndex, e.fValeur, e.iAppelDirect, prog, e.iChargement);
    }
}

// ==================================================================== audio

int CViv3::NoteOnOff(int iNote, int iOn, int iVelocite) {
    // The engine's note queue takes writers from any thread (MIDI on the
    // audio thread, the on-screen keyboard on the panel's).
    mMoteur.TraitementNoteMidi(iNote, iOn, iVelocite);
    if (CInterfaceEditeurViv3* e = Editeur()) {
        // With keyboard hold on, released keys stay lit.
        if (iOn == 1)
            e->MiseAJourClavier(kTagClavier, iNote, 1);
        else if (LectureParametre(kParamClavierTenu) < 0.5f)
            e->MiseAJourClavier(kTagClavier, iNote, 0);
    }
    return 0;
}

void CViv3::TraitEvenement(int iNote, int iVelocite, int, int) { NoteOnOff(iNote, iVelocite > 0 ? 1 : 0, iVelocite); }

void CViv3::IndiqueBoutons(int iBoutons, int iTag) {
    constexpr auto r = std::memory_order_relaxed;
    if (iOptionOuControl.load(r) == 0) iOptionOuControl.store(iBoutons & (kToucheOption | kToucheControl), r);
    if (iDroitOuShift.load(r) == 0) iDroitOuShift.store(iBoutons & (kBoutonDroit | kToucheShift), r);
    if ((iBoutons & (kBoutonGauche | kBoutonDroit)) == 0) {
        iOptionOuControl.store(0, r);
        iDroitOuShift.store(0, r);
    }
    if ((iBoutons & kToucheControl) != 0 && (iBoutons & kToucheCommande) != 0) {
        // The learn combination: the MIDI page for this control.
        iOptionOuControl.store(0, r);
        iDroitOuShift.store(0, r);
        SetParametreMidi(iTag);
        if (CInterfaceEditeurViv3* e = Editeur()) {
            e->OpenCloseFenetreMIDI(1, iTag);
            e->MiseAjourComposantGraphique(kParamControleMidi, getParameter(kParamControleMidi));
            e->MiseAjourComposantGraphique(kParamBoutonApprentissage, getParameter(kParamBoutonApprentissage));
        }
        return;
    }
    iParametreSouris.store(iTag >= 0 && iTag < kNbParametres ? iTag : -1, r);
}

void CViv3::ProgrammationControler(int iControleur, int iValeur, int iCanal) {
    if (iControleur == CControleursMidi::kControleurSustain) {
        // The pedal drives the keyboard's foot switch and shows on the
        // keyboard-hold control; the stored keyboard hold is not changed.
        const int iOn = iValeur > 63 ? 1 : 0;
        MiseAjourComposantGraphique(kParamClavierTenu, static_cast<float>(iOn));
        mMoteur.SetFootSwitch(iOn, iCanal);
        return;
    }
    if (iControleur == CControleursMidi::kControleurBankSelect) {
        iBanqueDemandee.store(iValeur, std::memory_order_release);
        return;
    }
    if (mControleurs.ProgrammationControler(iControleur, iValeur)) {
        // Learn done: the button released, the MIDI page shows the controller.
        if (CInterfaceEditeurViv3* e = Editeur()) {
            e->MiseAjourComposantGraphique(kParamBoutonApprentissage, 0.0f);
            e->MiseAjourComposantGraphique(kParamControleMidi, getParameter(kParamControleMidi));
        }
    }
}

void CViv3::AppliqueControleur(void* pHote, int iParametre, float fValeur) {
    // The user's edit: the program is marked modified; the host is not told.
    static_cast<CViv3*>(pHote)->DispatchParametre(iParametre, fValeur, 0);
}

void CViv3::LissageControlMIDI(int iLongueurPiece) {
    mControleurs.LissageControlMIDI(iLongueurPiece, &CViv3::AppliqueControleur, this);
}

VstInt32 CViv3::processEvents(VstEvents* events) {
    if (events == nullptr) return 1;
    CPossessionMoteur possession(this);
    for (VstInt32 k = 0; k < events->numEvents; ++k) {
        const VstEvent* e = events->events[k];
        if (e == nullptr || e->type != kVstMidiType) continue;
        const VstMidiEvent* m = reinterpret_cast<const VstMidiEvent*>(e);
        const int iStatut = static_cast<unsigned char>(m->midiData[0]);
        const int d1 = static_cast<unsigned char>(m->midiData[1]) & 0x7F;
        const int d2 = static_cast<unsigned char>(m->midiData[2]) & 0x7F;
        const int iClasse = iStatut == 0xF8 ? 0xF8 : (iStatut & 0xF0);
        const int iCanal = iStatut & 0x0F;
        const int iDecalage = m->deltaFrames;
        switch (iClasse) {
            case 0x80: mFile.Ajoute(d1, 0, iDecalage, iCanal); break;
            case 0x90: mFile.Ajoute(d1, d2, iDecalage, iCanal); break;
            case 0xA0: mMoteur.SetAfterTouch(static_cast<float>(d2) * kEchelleMidi, d1, -1); break;
            case 0xB0:
                if (d1 == 1) {
                    ParametreAudio(1, static_cast<float>(d2) * kEchelleMidi);
                    ProgrammationControler(1, d2, iCanal);
                } else if (d1 == 123) {
                    // Ignored.
                } else if (d1 >= 124) {
                    mFile.Ajoute(CFileEvenementsMidi::kNoteToutesOff, 0, iDecalage, iCanal);
                } else {
                    ProgrammationControler(d1, d2, iCanal);
                }
                break;
            case 0xC0:
                // Taken at its sample by the rendering of this block.
                iNumeroChangementAudio = d1;
                iDecalageChangementProgramme = std::max(0, static_cast<int>(iDecalage));
                break;
            case 0xD0: mMoteur.SetAfterTouch(static_cast<float>(d1) * kEchelleMidi, -1, -1); break;
            case 0xE0:
                ParametreAudio(0, static_cast<float>(((d2 * 128) & 0x3F80) + d1) * kEchellePitchBend);
                break;
            default: break;
        }
    }
    return 1;
}

void CViv3::SuiviTempo() {
    const VstTimeInfo* t = getTimeInfo(kVstTempoValid | kVstPpqPosValid | kVstTransportPlaying);
    if (t == nullptr || (t->flags & kVstTempoValid) == 0 || !std::isfinite(t->tempo)) return;
    // Clamped before the comparison: a tempo outside the range re-applies once.
    const double d = std::clamp(t->tempo, kTempoMin, kTempoMax);
    if (d == dTempoHote) return;
    dTempoHote = d;
    for (int i : kParamsTempo) ParametreDirect(i, getParameter(i));
}

void CViv3::ParametreAudio(int k, float fValeur) {
    // Pitch bend (0) or modulation wheel (1) at once, unless an edit of the
    // stored state holds the gate: then before the next piece.
    if (mPorte.EntreeAudio()) {
        ParametreDirect(k == 0 ? kParamPitchBend : kParamMolette, fValeur);
        mPorte.SortieAudio();
        tValeursAudioEnAttente[k] = false;
        return;
    }
    tValeursAudio[k] = fValeur;
    tValeursAudioEnAttente[k] = true;
}

void CViv3::ChangementProgrammeAudio() {
    // The fade-out starts at the change's sample; the timer (or, offline,
    // this thread) loads the preset, and the re-application waits for the
    // end of the fade-out and for the load.
    iDecalageChangementProgramme = -1;
    mFondu.DemarreImmediat(fFreqEchPlugin.load(std::memory_order_relaxed));
    mFondu.IgnoreDemandes(true);
    bFonduMidi = true;
    iChargementMidi.fetch_add(1, std::memory_order_acq_rel);
    iNumeroProgramme.store(iNumeroChangementAudio, std::memory_order_release);
    iChangementProgramme.fetch_add(1, std::memory_order_acq_rel);
}

void CViv3::AttenteChargementMidi() {
    if (!bFonduMidi || mFondu.EnSortie() || iChargementMidi.load(std::memory_order_acquire) == 0) return;
    // In real time the output keeps its silence until the timer has loaded
    // the preset. Offline, and without a timer thread, the render waits for
    // it, so that it is the same on every run.
    if (iModeMinuterie != CMinuterie::eMode::Manuel && getCurrentProcessLevel() != kNiveauHorsLigne) return;
    ExecuteChangementsMidi();
    while (iChargementMidi.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

void CViv3::AvantMorceau(int iMorceau) {
    if (!mPorte.EntreeAudio()) return;  // an edit of the stored state: next piece
    if (bTempoAVerifier) {
        bTempoAVerifier = false;
        SuiviTempo();
    }
    for (int k = 0; k < 2; ++k)
        if (tValeursAudioEnAttente[k]) {
            tValeursAudioEnAttente[k] = false;
            ParametreDirect(k == 0 ? kParamPitchBend : kParamMolette, tValeursAudio[k]);
        }
    if (iRedemarrageDemande.exchange(0, std::memory_order_acq_rel) != 0) mMoteur.Restart();
    VidangeFile();
    // A due re-application runs here, except that the fade of a MIDI program
    // change re-applies once, at the end of its fade-out, with its preset loaded.
    if (mFondu.Reprogrammation() > 0 &&
        !(bFonduMidi && (mFondu.EnSortie() || iChargementMidi.load(std::memory_order_acquire) != 0))) {
        Reprogrammation();
        if (bFonduMidi) {
            bFonduMidi = false;
            mFondu.IgnoreDemandes(false);
        }
    }
    LissageControlMIDI(iMorceau);
    mPorte.SortieAudio();
}

void CViv3::processReplacing(float**, float** outputs, VstInt32 n) {
    float* o1 = outputs != nullptr ? outputs[0] : nullptr;
    float* o2 = o1 != nullptr ? outputs[1] : nullptr;
    if (o1 == nullptr || n <= 0) {
        // No output buffer: nothing is written; the block's events are dropped.
        mFile.FinBloc();
        iDecalageChangementProgramme = -1;
        return;
    }
    CPossessionMoteur possession(this);
    iDansTraitement.store(1, std::memory_order_seq_cst);
    if (iChangementFreq.load(std::memory_order_seq_cst) != 0 || iReapplication.load(std::memory_order_seq_cst) != 0) {
        CFonduProgramme::Silence(o1, o2, n);
        iDansTraitement.store(0, std::memory_order_release);
        return;
    }
    if (!EstConstruit()) {
        CFonduProgramme::Silence(o1, o2, n);
        mFile.FinBloc();
        iDecalageChangementProgramme = -1;
        iDansTraitement.store(0, std::memory_order_release);
        return;
    }
    iEnMarche.store(1, std::memory_order_release);
    bTempoAVerifier = true;
    iEntreesUtilisees.store(0, std::memory_order_relaxed);
    const int iSorties = o2 != nullptr ? 2 : 1;
    iSortiesUtilisees.store(iSorties, std::memory_order_relaxed);
    mFile.DebutBloc();
    const int N = mMoteur.RetourneLongueurTrame();
    auto joue = [this](int iNote, int iVelocite, int iCanal) { TraitEvenement(iNote, iVelocite, iCanal, 0); };
    int iPosition = 0, iReste = n;
    while (iReste > 0) {
        // A program change starts its fade at its own sample: a piece ends there.
        if (iDecalageChangementProgramme >= 0 && iDecalageChangementProgramme <= iPosition) ChangementProgrammeAudio();
        int iMorceau = iReste > N ? N : iReste;
        if (iDecalageChangementProgramme > iPosition && iDecalageChangementProgramme < iPosition + iMorceau)
            iMorceau = iDecalageChangementProgramme - iPosition;
        // The events that fall in this piece are played before it; the last
        // piece plays whatever is left.
        if (iReste > iMorceau)
            mFile.JoueDus(iPosition + iMorceau - 1, joue);
        else
            mFile.JoueTout(joue);
        AttenteChargementMidi();
        AvantMorceau(iMorceau);
        float* p1 = o1 + iPosition;
        float* p2 = o2 != nullptr ? o2 + iPosition : nullptr;
        if (mFondu.AttenteAvantRendu()) {
            // Faded out, the re-application awaited: the engine is not run.
            CFonduProgramme::Silence(p1, p2, iMorceau);
        } else {
            int iFait = 0;
            while (iFait < iMorceau) {
                const int r = mMoteur.Replace(nullptr, nullptr, p1 + iFait, p2 != nullptr ? p2 + iFait : nullptr,
                                              iMorceau - iFait, 0, iSorties);
                if (r <= 0) {
                    CFonduProgramme::Silence(p1 + iFait, p2 != nullptr ? p2 + iFait : nullptr, iMorceau - iFait);
                    break;
                }
                iFait += r;
            }
            mFondu.Applique(p1, p2, iMorceau);
        }
        iPosition += iMorceau;
        iReste -= iMorceau;
    }
    // A change whose offset lies beyond the block is taken at its end.
    if (iDecalageChangementProgramme >= 0) ChangementProgrammeAudio();
    mFile.FinBloc();
    iDansTraitement.store(0, std::memory_order_release);
}
