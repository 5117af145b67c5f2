#include "plugin/CViv3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "plugin/MarquesProgramme.h"
#include "plugin/ValeursProgramme.h"

// CViv3: the parameter dispatch (store, modified mark, command, engine,
// editor, edit marks), the values as the host and the panel read them,
// the editor step and the parameters' names, units and value texts.

// ==================================================================== parameters

namespace {

// What the program stores for a value of an index: the three-position
// switch kept at the centre of its third, any other as it is.
float PositionStockee(int iIndex, float fValeur) {
    if (iIndex != CViv3::kParamCoucheSeq) return fValeur;
    return fValeur < 1.0f / 3.0f ? 1.0f / 6.0f : (fValeur < 2.0f / 3.0f ? 0.5f : 5.0f / 6.0f);
}

// The voicing band is kept in order by frequency: when one end (iIndex)
// moves to fValeur, the other end's value (fAutre, kept when in order).
float AutreBoutVoisement(int iIndex, float fValeur, float fAutre) {
    using C = CConversionsParametres;
    const float f = C::ParamVersFreqVoisement(fValeur);
    const float fA = C::ParamVersFreqVoisement(fAutre);
    const bool bDesordre = iIndex == CViv3::kParamVoisementBas ? f > fA : fA > f;
    return bDesordre ? C::FreqVoisementVersParam(f) : fAutre;
}

}  // namespace

ParamProgramme_3_0& CViv3::ProgrammeCourantBloc() { return ProgrammeCourant(); }

int CViv3::NumeroProgrammeCourant() const { return valeurs::Lit(Zone().fSelecteurAB) >= 0.5f ? 1 : 0; }

const ParamProgramme_3_0& CViv3::ProgrammeCourantBloc() const {
    const ZoneChunk_3_0& z = Zone();
    return valeurs::Lit(z.fSelecteurAB) >= 0.5f ? z.mProgrammeB : z.mProgrammeA;
}

float* CViv3::AdresseGlobale(int i) const {
    ZoneChunk_3_0& z = Zone();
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
    const ZoneChunk_3_0& z = Zone();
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
        // The stored text may fill its field without a terminator; the
        // audio thread may be applying a program into it.
        char s[sizeof info.sNomBanque + 1];
        valeurs::LitMots(s, tTextes[k], sizeof info.sNomBanque);
        s[sizeof s - 1] = '\0';
        return static_cast<float>(mBibliotheque.RetourneIndexListeChamp(kChampsListes[k], s));
    }
    if (const float* g = AdresseGlobale(iIndex)) return valeurs::Lit(*g);
    const float* f = CTableParametres::AdresseValeur(ProgrammeCourantBloc(), iIndex);
    return f != nullptr ? valeurs::Lit(*f) : 0.0f;
}

float CViv3::ValeurStockee(int iIndex) const { return LectureParametre(iIndex); }

float CViv3::getParameter(VstInt32 index) {
    // A host value never waits. On the face's holder, a writer or the
    // owner: what that thread edits (below).
    if (index >= 0 && index < kNbParametres && !PossedeMoteur() && !HorsFace() && !TientFace()) {
        if (mAcces.SurFilAudio() && mAcces.EnMarche()) {
            // The thread that renders, between its blocks: never a face turn
            // (nothing there locks, allocates or frees). The program that
            // plays, with the edits sent before this call applied, as the
            // next piece would apply them; a value another thread set and
            // the face has not taken yet is the one shown for reads.
            if (!mValeursHote.EnAttente() && mAcces.EntreeHorsBloc()) {
                float v = 0.0f;
                {
                    CAccesMoteur::CPossession possession(mAcces);
                    ConsommeEditions();
                    v = LectureParametre(index);
                }
                mAcces.SortieBloc();
                return v;
            }
        } else {
            // Elsewhere the face in a turn only tried: its start takes the
            // host values waiting, so a value the caller set is read as the
            // program holds it; unless the owner applied a value the face
            // has not taken yet (set between the blocks of a thread that
            // rendered before this one's, or before the host moved its
            // rendering): then the value shown.
            CTourFace tour(*this, std::try_to_lock);
            if (tour.Tenu() && !mValeursHote.EnAttente() && mValeursHote.FaceAJour(NumeroProgrammeCourant()))
                return LectureParametre(index);
        }
        // The values shown for reads: the host's own at once, as the program
        // will store them, and the face's after each of its turns.
        return mValeursHote.Lit(index);
    }
    // The face in a turn of its lock (the engine's copy on its owner).
    CTourFace tour(*this);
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
    const int iAppelDirect = iAppelDirectPanneau.load(std::memory_order_relaxed) != 0 ? 1 : 0;
    if (ValeurAudio(index, value, iAppelDirect) || ValeurDeposee(index, value, iAppelDirect)) return;
    DispatchParametre(index, value, iAppelDirect);
    // A command's writer (a save, a new preset) refreshes the picture here,
    // once the face and the libraries are let go (a host value never comes
    // here).
    RafraichitApresEcriture();
}

bool CViv3::ValeurAudio(int iIndex, float fValeur, int iAppelDirect) {
    // A host value set on the thread that renders, between its blocks (how
    // hosts deliver automation): the owner's own change, like a learned
    // controller's. Applied to the program that plays now, in order with
    // the stream and after the edits other threads sent before it; the
    // face takes it from the next block's publication, and reads see it at
    // once. No lock, no wait, no file, no face turn.
    if (iIndex < 0 || iIndex >= kNbParametres || PossedeMoteur() || !mAcces.SurFilAudio() || !mAcces.EnMarche())
        return false;
    if (!mAcces.EntreeHorsBloc()) {
        // The engine taken for a moment (a rate change, an edit applied
        // while suspended that a host broke): the value waits for the face
        // like any other thread's, this thread taking no turn.
        mValeursHote.Depose({iIndex, fValeur, iAppelDirect});
        return true;
    }
    {
        CAccesMoteur::CPossession possession(mAcces);
        ConsommeEditions();
        DispatchParametre(iIndex, fValeur, iAppelDirect);
        mValeursHote.Montre(NumeroProgrammeCourant(), iIndex, LectureParametre(iIndex));
        // Published with the next block, or before this thread's next face
        // turn (a command it sends after the value sees it).
        mProprietaire.bPublicationDue.store(true, std::memory_order_relaxed);
    }
    mAcces.SortieBloc();
    return true;
}

bool CViv3::ValeurDeposee(int iIndex, float fValeur, int iAppelDirect) {
    // A host value on any other thread (a host's automation or GUI thread,
    // the panel between its turns): deposited, then taken through the
    // dispatch by this thread's own turn if the face lock is free, else by
    // its holder at the end of its turn, in the order the values were set.
    // It reaches the owner as a value edit. Never waits.
    if (iIndex < 0 || iIndex >= kNbParametres || PossedeMoteur() || HorsFace() || TientFace() || !EstConstruit())
        return false;
    // Shown at once as the program will store it (a switch's position, the
    // other end of the voicing band it pushes).
    int iAutre = -1;
    float fAutre = 0.0f;
    if (iIndex == kParamVoisementBas || iIndex == kParamVoisementHaut) {
        iAutre = iIndex == kParamVoisementBas ? kParamVoisementHaut : kParamVoisementBas;
        fAutre = AutreBoutVoisement(iIndex, fValeur, mValeursHote.Lit(iAutre));
    }
    mValeursHote.Depose({iIndex, fValeur, iAppelDirect}, PositionStockee(iIndex, fValeur), iAutre, fAutre);
    CTourFace::ReprendValeursHote(*this);
    return true;
}

void CViv3::setParameterHote(VstInt32 index, float value) {
    if (!ValeurHoteTenue(index, value)) return;
    if (!ValeurAudio(index, value, 1) && !ValeurDeposee(index, value, 1)) ParametreDirect(index, value);
}

void CViv3::setParameterAutomatedTexte(int, char*) { iAppelDirectPanneau.store(1, std::memory_order_relaxed); }

void CViv3::setParameterAutomated(VstInt32 index, float value) {
    if (!ValeurHoteTenue(index, value)) return;
    if (!ValeurAudio(index, value, 0)) {
        DispatchParametre(index, value, 0);
        RafraichitApresEcriture();
    }
    // The panel's plain calls are direct again after an automated one.
    iAppelDirectPanneau.store(1, std::memory_order_relaxed);
    // Only the host's own parameters are reported to it.
    if (index >= 0 && index < kNbParametres) AppelHote(audioMasterAutomate, index, 0, nullptr, value);
}

bool CViv3::EditionValeur(int iIndex) const {
    return ((iIndex >= 0 && iIndex <= kDernierIndexMoteur) || iIndex == kParamBoutonA || iIndex == kParamBoutonB) &&
           iChargementProgramme.load(std::memory_order_acquire) == 0;
}

void CViv3::DispatchParametre(int iIndex, float fValeur, int iAppelDirect) {
    // Away from the engine's owner a call edits the face in a turn of its
    // lock. A value edit travels as itself: the owner replays it through
    // this same dispatch on its copy, after what the turn did before it.
    // Anything else (a command's load or copy, a library's texts) sends
    // what it wrote, with the engine steps it queued.
    CTourFace tour(*this);
    const bool bValeur =
        !PossedeMoteur() && !HorsFace() && EstConstruit() && iProfondeurValeur == 0 && EditionValeur(iIndex);
    if (!bValeur) {
        EtapesDispatch(iIndex, fValeur, iAppelDirect);
        return;
    }
    mCanal.Envoie(*pChunk, mFileParametres.Position());
    ++iProfondeurValeur;
    EtapesDispatch(iIndex, fValeur, iAppelDirect);
    --iProfondeurValeur;
    CCanalProgramme::stValeur v;
    v.iIndex = iIndex;
    v.fValeur = fValeur;
    v.iAppelDirect = iAppelDirect;
    mCanal.EnvoieValeur(*pChunk, mFileParametres.Position(), v);
}

void CViv3::RejoueValeur(const CCanalProgramme::stValeur& v) {
    mProprietaire.bRejeu = true;
    DispatchParametre(v.iIndex, v.fValeur, v.iAppelDirect);
    mProprietaire.bRejeu = false;
}

void CViv3::RejoueCommande(int iIndex, ParamProgramme_3_0& prog) {
    // The program's part of a command: its marks, and the rows the A/B
    // switch keeps. The rest (the options file, the requests the switch
    // made) stayed with the thread that made the edit.
    using C = CCommandesViv3;
    if ((iIndex >= C::kMatricePremiere && iIndex <= C::kMatriceDerniere) || iIndex == C::kModeJeu ||
        iIndex == C::kMarqueModifie1 || iIndex == C::kMarqueModifie2) {
        mTextesNavigateur.NoteEdition(prog);
        return;
    }
    if (iIndex == C::kSelecteurAB || iIndex == C::kBoutonA || iIndex == C::kBoutonB) GardeRangees(prog);
}

void CViv3::GardeRangees(ParamProgramme_3_0& prog) {
    // The owner's alone: the program left takes every row the engine holds
    // (the rows of the face are the owner's, as last published).
    if (!PossedeMoteur() || !MoteurAJour()) return;
    if (mMiroirRangees.Suit(mMoteur, prog, true)) mProprietaire.bCopieEcrite = true;
}

void CViv3::SuitRangees(bool bToutes) {
    if (MoteurAJour() && mMiroirRangees.Suit(mMoteur, ProgrammeCourantBloc(), bToutes)) mProprietaire.bCopieEcrite = true;
}

void CViv3::EtapesDispatch(int iIndex, float fValeur, int iAppelDirect) {
    const bool bProprietaire = PossedeMoteur();
    // 1. The current program, taken once: a change of the selector in this
    // call does not move the later steps to the other program.
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    // 2. Store.
    EtapeStockage(iIndex, fValeur, prog);
    // 3. Modified mark, for the user's own edits of the program's parameters.
    if (iAppelDirect == 0 && iIndex >= 0 && iIndex <= kDernierIndexMoteur && iIndex != kParamPitchBend &&
        !(iIndex >= SEQ_NEXT_STEP && iIndex <= SEQ_CLOCK_RESET) && iIndex != TRIGG_CLAVIER && !(iIndex >= SELECT_AB && iIndex <= TRI_NIVEAU1)) {
        mTextesNavigateur.NoteEdition(prog, iIndex);
    }
    // 4. Commands.
    if (iAppelDirect == 0) {
        if (iIndex >= kNbParametresHote && iIndex <= kDernierIndexCommande) {
            if (bProprietaire && mProprietaire.bRejeu)
                RejoueCommande(iIndex, prog);
            else
                mCommandes.EtapeCommande(iIndex, fValeur, prog);
        }
    } else if (iIndex == kParamRangeesSeq) {
        // The sequencer's keyboard connection switched on and back, so the
        // engine sees the rows with the connection made.
        const float v = getParameter(kParamClavierSeq);
        DispatchParametre(kParamClavierSeq, 1.0f, iAppelDirect);
        DispatchParametre(kParamClavierSeq, v, iAppelDirect);
    }
    // 5. Engine, by its owner (a value edit's by the owner's replay).
    if (iIndex >= 0 && iIndex <= kDernierIndexMoteur) {
        if (bProprietaire)
            ApplicationMoteur(iIndex, fValeur, iAppelDirect, prog);
        else if (HorsFace() || iProfondeurValeur == 0)  // a writer's thread never reads the face's state
            EnvoiMoteur(iIndex, fValeur, iAppelDirect);
    }
    // 6, 7. Editor and edit marks, only with a panel; a replay's thread told
    // the panel already. A re-application on the engine's thread does not
    // re-sort the preset browser (188, 189): the sort order is not changed
    // by it, and the sort is the library's work.
    CInterfaceEditeurViv3* e = Editeur();
    if (e == nullptr) return;
    if (bProprietaire && mProprietaire.bRejeu) {
        // The shown copies of the marks follow as the panel's thread made
        // them follow (it told the panel already): copies, deciding nothing.
        ParamProgramme_1_0_Old& p = prog.mParametres;
        for (auto m : {std::make_pair(&p.iModifie, &p.iModifieAffiche),
                       std::make_pair(&p.iModifieMatrice, &p.iModifieMatriceAffiche),
                       std::make_pair(&p.iModifieSequencer, &p.iModifieSequencerAffiche)})
            marques::Pose(*m.second, marques::Lit(*m.first));
        return;
    }
    if (bProprietaire && mProprietaire.bReapplicationEnCours && (iIndex == TRI_NIVEAU2 || iIndex == TRI_NIVEAU1)) return;
    EtapeEditeur(*e, iIndex, fValeur, prog, iAppelDirect);
    EtapeMarquesEdition(*e, fValeur, prog);
}

void CViv3::EtapeStockage(int iIndex, float fValeur, ParamProgramme_3_0& prog) {
    if (iIndex < 0 || iIndex > kIndexMaxStocke) return;
    if (PossedeMoteur()) mProprietaire.bCopieEcrite = true;
    // A re-application applies what the block holds and writes it not again.
    if (PossedeMoteur() && iIndex == mProprietaire.iIndexGarde) return;
    ZoneChunk_3_0& z = Zone();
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
    // A re-application stores the value already there: no write then.
    valeurs::EcritSiChange(*f, PositionStockee(iIndex, fValeur));
}

void CViv3::StockageVoisement(int iIndex, float fValeur, ParamProgramme_3_0& prog) {
    float* bas = CTableParametres::AdresseValeur(prog, kParamVoisementBas);
    float* haut = CTableParametres::AdresseValeur(prog, kParamVoisementHaut);
    float* pCe = iIndex == kParamVoisementBas ? bas : haut;
    float* pAutre = iIndex == kParamVoisementBas ? haut : bas;
    valeurs::EcritSiChange(*pCe, fValeur);
    const float fAutre = valeurs::Lit(*pAutre);
    const float fSuit = AutreBoutVoisement(iIndex, fValeur, fAutre);
    if (fSuit != fAutre) valeurs::Ecrit(*pAutre, fSuit);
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
    // The program takes the chosen value too: the overlay ticks it again
    // when it opens.
    using B = CBibliothequePresets;
    switch (iIndex) {
        case LISTE_BANQUE: mBibliotheque.RenommeProgramme(B::kTexteBanque, s); break;
        case LISTE_AUTEUR: mBibliotheque.RenommeProgramme(B::kTexteAuteur, s); break;
        case LISTE_GENRE: mBibliotheque.RenommeProgramme(B::kTexteGenre, s); break;
        case LISTE_TYPE: mBibliotheque.RenommeProgramme(B::kTexteType, s); break;
        case LISTE_FEELING: mBibliotheque.RenommeProgramme(B::kTexteFeeling, s); break;
        default: mBibliotheque.RenommeProgramme(B::kTexteProjet, s); break;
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
    x.pZone = &Zone();
    x.pMiroirGuiSuitPreset = &iMiroirGuiSuitPreset;
    x.pMiroirFreqAsBpm = &iMiroirFreqAsBpm;
    x.pMiroirOscAsFreq = &iMiroirOscAsFreq;
    x.pRedessineClavier = &CViv3::RedessineClavier;
    x.pHote = this;
    CApplicationMoteur::Applique(iIndex, programme, mMoteur, mConversions, x);
    // Processing suspended, nothing renders until the resume: the engine's
    // glides take what was applied at once, at its next frame, as after a
    // load. Otherwise the first note would glide from the level set before
    // (a voice at rest keeps its oscillators' levels as they were until its
    // next note), and a value set before playing would not sound as the
    // same value loaded with the state.
    if (!TraitementEnMarche()) mMoteur.PrendCiblesImmediatement();
}

// ==================================================================== editor step

void CViv3::EtapeEditeur(CInterfaceEditeurViv3& e, int iIndex, float fValeur, ParamProgramme_3_0& prog,
                         int iAppelDirect) {
    auto lu = [&prog](int i) { return CApplicationMoteur::Brut(prog, i); };
    if (iIndex == kParamBoutonA || iIndex == kParamBoutonB) {
        mCommandes.EtapeEditeur(e, iIndex, fValeur, prog, iAppelDirect);
        AfficheAB(e);
        return;
    }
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
        case kParamRangeesSeq:
            // The whole sequencer (what a panel that opens asks for): with
            // what the plug-in and the engine hold of it besides the program,
            // the lane drawn on and the step the engine stands at.
            AffichageSequenceur(e, prog);
            // The step: by a re-application only once it is over
            // (Reprogrammation), where the engine may restart its sequence
            // from the first step; read before, it would reach the panel
            // after what its own thread read since.
            if (!(PossedeMoteur() && mProprietaire.bReapplicationEnCours)) IndicateursSequenceur(e);
            break;
        case SEQ_VALUE_A: case SEQ_VALUE_B: case SEQ_VALUE_C: case SEQ_VALUE_D: case SEQ_VALUE_E: case SEQ_VALUE_F:
        case SEQ_CHECK1: case SEQ_CHECK2: case SEQ_CHECK3: case SEQ_CHECK4: case SEQ_CHECK5: case SEQ_CHECK6: case SEQ_ZOOM_OCTAVE_OFFSET: case SEQ_ZOOM_OCTAVE:
            AffichageSequenceur(e, prog);
            break;
        case kParamPage:
            if (e.IsFenetreOuverte() != 0) break;
            e.MiseAJourModule(fValeur);
            e.MiseAjourComposantGraphique(kParamPage, fValeur);
            break;
        case kParamSelecteurAB: AfficheAB(e); break;
        case TRI_NIVEAU2:
        case TRI_NIVEAU1: mCommandes.EtapeEditeur(e, iIndex, fValeur, prog, iAppelDirect); break;
        default: e.MiseAjourComposantGraphique(iIndex, getParameter(iIndex)); break;
    }
}

void CViv3::AfficheAB(CInterfaceEditeurViv3& e) {
    // From the stored selector, as soon as it is stored (with audio running,
    // paused or suspended): the lit button is the program the panel edits,
    // and the copy button names the copy a click makes (current over other).
    const int b = valeurs::Lit(Zone().fSelecteurAB) < 0.5f ? 1 : 0;
    e.ChangementTypeComposant(kTagCopieAB, 1 - b);
    e.MiseAjourComposantGraphique(kParamBoutonA, b != 0 ? 1.0f : 0.0f);
    e.MiseAjourComposantGraphique(kParamBoutonB, b != 0 ? 0.0f : 1.0f);
}

void CViv3::EtapeMarquesEdition(CInterfaceEditeurViv3& e, float fValeur, ParamProgramme_3_0& prog) {
    // The shown copy takes the mark; the panel is told when it changed.
    ParamProgramme_1_0_Old& p = prog.mParametres;
    auto change = [this](int& iMarque, int& iAffiche) {
        const int m = marques::Lit(iMarque);
        return EchangeMarque(iAffiche, m) != m;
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
    // The panel gets copies, taken in a face turn, noted as what it saw (a
    // curve drawn then writes the steps changed from them).
    float tRangees[kNbLignesSequenceur][kNbPasSequenceur];
    {
        CTourFace lecture(*this);
        for (int r = 0; r < kNbLignesSequenceur; ++r) {
            valeurs::LitRangee(tRangees[r], prog.mParametres.fSequenceur[r]);
            mCommandes.NoteRangeeMontree(r, tRangees[r], n);
        }
    }
    for (int k = 0; k < 6; ++k) e.MiseAJourCourbeSequencer(k, tRangees[kRangeesValeursSeq[k]], n);
    for (int k = 0; k < 3; ++k) e.MiseAJourTriggSequencer(k, tRangees[kRangeesDrapeauxSeq[k]], n);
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

void CViv3::IndicateursSequenceur(CInterfaceEditeurViv3& e) {
    mCommandes.MontreSelectionCourbe(e);
    const int iPas = mMoteur.GetSeqCompteur(0);
    e.MiseAJourTimeSlotSequencer(iPas);
    AfficheChiffres(e, iPas + 1, kTagsChiffresPasCourant);
}

void CViv3::ChiffresNbrPas(CInterfaceEditeurViv3& e) {
    // From the program's value, as the engine takes it: the panel shows an
    // edit at once, before the engine's owner applies it.
    float v = LectureParametre(kParamNbrPasSeq);
    AfficheChiffres(e, static_cast<int>(CConversionsParametres::ParamVersNbrClock(&v)), kTagsChiffresPas);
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
    CTourFace tour(*this);
    return mTextes.ConvertParamToValue(iIndex, LectureParametre(iIndex), sTexte, kTailleTexte);
}

int CViv3::ControleMidiParametre(int iParametre) const { return mControleurs.GetControlMidi(iParametre); }

int CViv3::UsineProgrammeCourant() const { return marques::Lit(ProgrammeCourantBloc().mInfo.iUsine); }

void CViv3::TexteAffichageNavigateur(int iIndex, char* texte, int iTaille) const {
    mTextesNavigateur.Texte(iIndex, ProgrammeCourantBloc(), texte, iTaille);
}

int CViv3::ParamVersNbrClock(float* pValeur) {
    return static_cast<int>(CConversionsParametres::ParamVersNbrClock(pValeur));
}

float CViv3::ValeurJouee(int iIndex, float fValeur) { return CApplicationMoteur::ValeurJouee(iIndex, fValeur); }
