#include "plugin/CViv3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/vst/AEffEditor.h"
#include "platform/vst/ChainesVst.h"
#include "plugin/FabriqueEditeur.h"
#include "plugin/ValeursProgramme.h"

// CViv3: construction and destruction, the processing state at start-up,
// and the host's entries for rate, block size, run state, programs, names
// and capabilities.

namespace {

// The texts canDo answers 1 for.
constexpr const char* kCapacites[] = {"receiveVstEvents", "receiveVstMidiEvent", "2in2out", "1in1out", "1in2out"};

}  // namespace

// ==================================================================== construction

CViv3::CViv3(audioMasterCallback audioMaster, const stOptions& options)
    // 1, 2. The bases with one program and 152 parameters, the members.
    : AudioEffectX(audioMaster, kNbProgrammes, kNbParametres),
      iModeMinuterie(options.iModeMinuterie),
      iAttenteDossier(options.iAttenteDossier),
      mBibliotheque(*this),
      mPresetsMatrice(CBibliothequePetitsPresets::kMatrices, mBibliotheque, *this, *this),
      mPresetsSequencer(CBibliothequePetitsPresets::kSequences, mBibliotheque, *this, *this),
      mTable(*this),
      mConversions(*this),
      mTextes(*this, mTable, mConversions) {
    // 3. Scalar members start at their declared values (built 0, counters 0,
    // gains of the fade 1, program-loading 0...).
    // Fades asked for by other threads start where the audio thread reads
    // the program, before a piece.
    mFondu.DemandesAuMorceauSeulement();
    // The stored-state block is allocated before anything can reset it (the
    // folder set-up resets the programs on a machine without a preferences
    // folder).
    pChunk.reset(new ZoneChunk_3_0());
    pChunkConverti.reset(new ZoneChunk_3_0());
    pZoneMoteur.reset(new ZoneChunk_3_0());
    // The loads below edit the face in one turn, taken before the
    // libraries' lock as every edit takes it (nothing is sent while the
    // object is built: the engine's copy is made from the face at the end).
    std::optional<CTourFace> tour(std::in_place, *this);
    // A loaded program preset refreshes its matrix and sequencer presets'
    // catalogue entries.
    mBibliotheque.fRafraichitCataloguesAnnexes = [this](ParamProgramme_3_0& prog) {
        mPresetsMatrice.RafraichitEntree(prog);
        mPresetsSequencer.RafraichitEntree(prog);
    };
    // Any loaded program: its matrix and sequencer marks tell whether it
    // holds what its ticked presets hold.
    mBibliotheque.fMarqueEcartsAnnexes = [this](ParamProgramme_3_0& prog) {
        mPresetsMatrice.MarqueEcart(prog);
        mPresetsSequencer.MarqueEcart(prog);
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
    // The names a load gives programs A and B.
    for (int k = 0; k < 2; ++k) CValeursDefaut::NomProgrammeDefaut(tNomsDefaut[k], iNumInstance, k);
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
    // The engine's copy: the face as it stands, nothing sent.
    auto copieMoteur = [this] {
        std::memcpy(pZoneMoteur.get(), pChunk.get(), sizeof(ZoneChunk_3_0));
        mCanal.Initialise(*pChunk);
    };
    // 19. Without any program preset the instance stays silent and inert.
    if (mBibliotheque.TailleCatalogue() == 0) {
        copieMoteur();
        tour.reset();
        return;
    }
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
        // "*" without the rule: values of no preset, nothing to compare with.
        z.mProgrammeA.mParametres.iModifie = 1;
    }
    // 24. The program applied to the engine before the first sample is
    // rendered, without a fade: notes of the first block play it at its own
    // level. No other thread reaches the engine yet.
    iProgrammeCourant = 0;
    copieMoteur();
    tour.reset();
    {
        CAccesMoteur::CPossession possession(mAcces);
        mFondu.SetReprogrammation(1);
        Reprogrammation();
        // The preset loads of step 21 asked for a fade: none at start-up.
        mFondu.Annule();
        // The engine's smoothing (output gain, pin amounts, levels) glides
        // from its initial state to the program's values: it is run to them
        // here, without notes, so that the first block plays the program at
        // its own level.
        PreRoulement();
        // Then its running state (phases, noise, lines) where any whole
        // load leaves it: a fresh instance plays as one that loads a state.
        mMoteur.RepartDuDebut();
        CompteRedemarrage();
        PublieMoteur();
    }
    mCanal.Prend(*pChunk);
    // The libraries' picture the audio thread applies MIDI program changes from.
    RafraichitInstantane();
    // 23. The idle timer, once the program is in place.
    mMinuterie.Demarre(options.dPeriodeMinuterie, [this] { TimerProc(&mMinuterie, this); }, iModeMinuterie);
    // 25.
    mSuiviMidi.mChangementMidi.SuitGroupe(mBibliotheque.RetourneGroupeCourant(7), mBibliotheque.RetourneGroupeCourant(8));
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

// ==================================================================== host entries

void CViv3::setSampleRate(float sampleRate) {
    // Processing outputs silence while the engine's coefficients change;
    // a block already under way is waited for.
    CAccesMoteur::CChangementFreq changement(mAcces);
    AudioEffectX::setSampleRate(sampleRate);
    const float f = std::isfinite(sampleRate) ? std::max(1.0f, sampleRate) : 1.0f;
    fFreqEchPlugin.store(f);
    fPeriode = 1.0f / f;
    mMoteur.ChgtFreq(f);
    // The learned controllers keep their glide times at the new rate.
    mControleurs.SetFreqEch(f);
}

void CViv3::setBlockSize(VstInt32 blockSize) {
    AudioEffectX::setBlockSize(blockSize);
    iTailleBlocPlugin = blockSize;
}

void CViv3::resume() {
    AudioEffectX::resume();
    // Room for every event of the host's largest block, made here, off the
    // audio thread (a host processes nothing until resume returns).
    mFile.Dimensionne(iTailleBlocPlugin);
    // From here on the audio thread applies what the edits leave due.
    mAcces.Reprise();
}

void CViv3::suspend() {
    AudioEffectX::suspend();
    mAcces.Suspension();
    // What the thread that renders applied since its last block (host values
    // set between blocks) is published now, with no block to carry it: a
    // host that stops, then reads or saves, finds it.
    if (!mProprietaire.bPublicationDue.load(std::memory_order_relaxed)) return;
    CAccesMoteur::CSuspendu suspendu(mAcces);
    if (suspendu.Possede()) PublieMoteur();
}

void CViv3::DemarrageFondu() { Demande(eDemande::Fondu, 1); }

void CViv3::setProgram(VstInt32 program) {
    // An edit of its own (nested in the caller's, if any): suspended, the
    // program is applied at the end of the outermost one, without the fade.
    CTourFace tour(*this);
    if (iProgrammeCourant.exchange(program) == program) return;
    DemarrageFondu();
}

void CViv3::setProgramName(const char*) {}

void CViv3::getProgramName(char* name) {
    // The program that plays, named as the panel's preset face names it;
    // the host's copy is cut to its limit. A buffer of its own: the host may
    // ask from any thread (its answer to a display change on the thread that
    // made it), while the panel uses the shared text buffer.
    // In a turn of the face: a state being loaded rewrites the program's
    // information it names the program by.
    char sNom[64] = {};
    {
        CTourFace tour(*this);
        mBibliotheque.NomAffiche(sNom);
    }
    char sCopie[64];
    std::snprintf(sCopie, sizeof sCopie, "%.63s", sNom);
    vst::CopieBornee(name, sCopie, kTailleTamponTexte);
}

bool CViv3::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    if (index > 0) return false;
    CTourFace tour(*this);
    const ParamProgramme_3_0& p = ProgrammeCourantBloc();
    char s[sizeof p.mParametres.sNomProgramme + 1];
    valeurs::LitMots(s, p.mParametres.sNomProgramme, sizeof p.mParametres.sNomProgramme);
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

void CViv3::updateDisplay() {
    // Under a lock the VST layer keeps the call until the thread holds
    // nothing (CTenuesFil).
    AudioEffectX::updateDisplay();
}
