#include "plugin/CViv3.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "plugin/ValeursProgramme.h"
#include "presets/FloatsParIndex.h"

// CViv3: the idle timer's tick (the library poll, the picture of the
// libraries for MIDI program changes, the library following what the audio
// thread applied) and the editor's idle (meter, sequencer
// mirror, step digits).

// ==================================================================== idle timer

namespace {

// The library is polled every kTicsParSondage ticks (2 seconds).
constexpr int kTicsParSondage = 10;

}  // namespace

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
    // re-application while processing is suspended carries it out itself);
    // the engine steps of what the tick loads go through the change queue.
    CAccesMoteur::CTic tic(mAcces);
    TicSansMoteur();
}

void CViv3::TicSansMoteur() {
    // The nodes of entries the engine's owner took past its ring, freed;
    // host values left waiting for the face (CTourFace::ReprendValeursHote)
    // taken.
    if (mCanal.EnvoiEnAttente() || mValeursHote.EnAttente()) CTourFace tour(*this);
    // The library and the panel follow what the audio thread applied; the
    // picture it applies program changes from follows the libraries. Neither
    // touches the program or the engine.
    SuitProgrammeApplique();
    if (++iCompteurSondage < kTicsParSondage) return;
    iCompteurSondage = 0;
    // Only tried: a writer that holds the build turn builds it at its end.
    RafraichitInstantane(true);
    // Offline, a timer thread leaves the libraries alone while the host
    // renders: a poll would change the picture a later program change
    // loads at a place that depends on this thread's timing. A host-driven
    // tick (no timer thread) falls at a fixed place of the stream.
    if (iModeMinuterie != CMinuterie::eMode::Manuel && TraitementEnMarche() &&
        getCurrentProcessLevel() == kNiveauHorsLigne)
        return;
    const int iSonde = mBibliotheque.GetFichierModif();
    // Another writer held the folder: nothing was waited for, and the poll
    // comes again at the next tick.
    if (iSonde == CBibliothequePresets::kSondeOccupee) iCompteurSondage = kTicsParSondage - 1;
    if (iSonde == 1) {
        // The catalogues are the libraries' own: the rescan and the program's
        // new place read the block's preset number and selector (and, for a
        // library left with nothing to show, rewrite its information) on a
        // copy of the face, the folders read with the face lock free. Only
        // the presets the marker named are read again.
        CEcrivainHorsFace::Ecrit(*this, [this] {
            mBibliotheque.RescanChangements();
            mPresetsMatrice.InitImageDisque();
            mPresetsSequencer.InitImageDisque();
        });
        RafraichitInstantane();
    }
    // What the scans set aside as damaged (a file that stayed so), said.
    if (const std::string s = mBibliotheque.PrendNoteMisDeCote(); !s.empty()) RapporteMessage(kEchecProgrammes, s);
}

void CViv3::RafraichitInstantane(bool bEssai) {
    std::unique_lock<CVerrouTenu<std::mutex>> tour(mSuiviMidi.mVerrouInstantane, std::defer_lock);
    if (!bEssai) tour.lock();
    else if (!tour.try_lock()) return;
    ConstruitInstantane();
}

std::unique_ptr<ZoneChunk_3_0> CViv3::BaseInstantane() {
    // What a load starts from: the default values in program A's slot (the
    // audio thread keeps the slot's own name and the values a load keeps).
    std::unique_ptr<ZoneChunk_3_0> pZone(new ZoneChunk_3_0{});
    mDefauts.PresetDefault(*pZone, iNumInstance, 1);
    return pZone;
}

void CViv3::ConstruitInstantane() {
    const std::unique_ptr<ZoneChunk_3_0> pZone = BaseInstantane();
    // Only the build turn publishes: the last picture lives through the
    // build, which takes from it every preset the library did not change since.
    if (auto p = CInstantanePresets::Nouveau(mBibliotheque, mPresetsMatrice, pZone->mProgrammeA, &mPresetsSequencer,
                                             mSuiviMidi.mInstantanes.Dernier()))
        mSuiviMidi.mInstantanes.Publie(std::move(p));
}

void CViv3::SuitProgrammeApplique() {
    // Followed once, by whichever thread comes first: the timer's tick, or a
    // writer (Save) that must store the program as what it was applied as.
    // In the writers' turn: a writer stores either before the follow-up
    // (it waits for it) or after it, never in between.
    // A publication followed already (by the place of the load that made
    // it), or one being written (the next tick): nothing to do.
    if ((mSuiviMidi.mApplique.Sequence() & 1u) != 0) return;
    if (ProgrammeApplique().mPublication.Mot() == mSuiviMidi.uPlacePublicationSuivie.load(std::memory_order_acquire) &&
        !mSuiviMidi.bSuiteEnAttente.load(std::memory_order_acquire))
        return;
    std::lock_guard<CVerrouTenu<std::mutex>> ecrivains(mEcrivains.mVerrou);
    const stProgrammeApplique a = ProgrammeApplique();
    if (a.mPublication.Mot() != mSuiviMidi.uPlacePublicationSuivie.load(std::memory_order_relaxed)) {
        if (a.iMatrice >= 0) {
            MiseAjourMenuPresetMatrice();
            DemandeRafraichissement();
        }
        mSuiviMidi.uPlacePublicationSuivie.store(a.mPublication.Mot(), std::memory_order_release);
    }
    if (a.iNumero < 0 || a.mPlace == mSuiviMidi.mPlaceSuivie) return;
    // Stored since by a writer whose copy held this load: the store made
    // the program that preset as written (its origin, its mark); nothing
    // of the load is left to follow.
    const bool bStocke = a.iProgramme >= 0 && a.iProgramme < 2 && mEcrivains.tStocke[a.iProgramme].load(std::memory_order_acquire);
    if (bStocke && CPlace::DuMot(mEcrivains.tPlacesStockees[a.iProgramme].load(std::memory_order_relaxed)) >= a.mPlace) {
        mSuiviMidi.bSuiteEnAttente.store(false, std::memory_order_release);
        mSuiviMidi.mPlaceSuivie = a.mPlace;
        return;
    }
    // Placed after that store's copy and before it decided to write (its
    // last run, which never stops): the load took the preset as the store
    // found it, just before its files replaced it. The program claims that
    // preset as written, "*" where it differs from it (the one rule).
    const bool bAvantStockage =
        bStocke && CPlace::DuMot(mEcrivains.tPlacesDecidees[a.iProgramme].load(std::memory_order_relaxed)) >= a.mPlace;
    // The preset copied out of the picture, then the library told with the
    // picture let go (the lock order: the library before the picture).
    std::unique_ptr<ParamProgramme_3_0> pCopie;
    COriginePreset origine;
    mSuiviMidi.mInstantanes.Lit([&](const CInstantanePresets* p) {
        const CInstantanePresets::stPreset* e = p != nullptr ? p->ParNumero(a.iNumero) : nullptr;
        if (e == nullptr) return;
        pCopie.reset(new ParamProgramme_3_0(e->mProgramme));
        origine = e->mOrigine;
    });
    // The preset's files are not those the change took (a store that failed
    // after its preset went into the picture, another instance's store
    // found by a poll): the program is what it took, no longer that preset
    // as the folder holds it: "*", and a Save stores it as new.
    // By the files' keys, not a count: only the files' marks (stamp,
    // revision, values) tell another instance's store from its rename.
    const bool bAutre = pCopie && origine.Cle() != a.uCle && !bAvantStockage;
    if (bAutre) origine.Oublie();
    // The library reads the block's program selector: no edit meanwhile.
    CTourFace lecture(*this);
    // Loaded since, by the place alone (a state, a preset, another change),
    // or another program selected: that load's own follow-up stands. Not
    // yet seen by the face (its engine's publication still to come): the
    // next tick follows it.
    const int iCourant = &ProgrammeCourantBloc() == &pChunk->mProgrammeA ? 0 : 1;
    const CPlace mVue = mCanal.PlaceFace(a.iProgramme);
    const bool bPasVu = mVue < a.mPlace && iCourant == a.iProgramme;
    mSuiviMidi.bSuiteEnAttente.store(bPasVu, std::memory_order_release);
    if (bPasVu) return;
    mSuiviMidi.mPlaceSuivie = a.mPlace;
    if (!pCopie || mVue != a.mPlace || iCourant != a.iProgramme) return;
    // The values the load kept (the global tune) are the program's, as
    // applied: what its later edits are compared with holds them too.
    float* pAccord = FloatParIndex(*pCopie, CValeursDefaut::kIndexGlobalTune);
    const float* pApplique = FloatParIndex(ProgrammeCourantBloc(), CValeursDefaut::kIndexGlobalTune);
    if (pAccord != nullptr && pApplique != nullptr) *pAccord = valeurs::Lit(*pApplique);
    mBibliotheque.SuitProgrammeApplique(a.s, a.t, a.p, *pCopie, origine);
    // "*" without the rule: it claims no preset any more, nothing to compare with.
    if (bAutre) PoseMarque(ProgrammeCourantBloc().mParametres.iModifie, 1);
    // Taken just before the store's files (above): by the one rule against
    // the preset its origin now names (EcartProgramme: CEcartPreset's
    // fingerprint).
    else if (bAvantStockage && origine.Cle() != a.uCle)
        PoseMarque(ProgrammeCourantBloc().mParametres.iModifie,
                   mBibliotheque.EcartProgramme(ProgrammeCourantBloc(), ProgrammeCourantBloc()) != 0 ? 1 : 0);
}

int CViv3::RetourneRaffraichissementVumetre() const {
    const float r = valeurs::Lit(pChunk->fRafraichissementVumetre);
    return r == 0.0f ? 10 : (r == 1.0f ? 5 : 2);
}

void CViv3::IdleFunction() {
    if (!EstConstruit()) return;
    CInterfaceEditeurViv3* e = Editeur();
    if (iDemandeRafraichissement.exchange(0, std::memory_order_relaxed) != 0 && e != nullptr) e->setDurty();
    // A MIDI program change's program copied into the block: shown now,
    // before its fade's bottom applies it (audio may be paused meanwhile).
    if (const std::uint64_t c = mSuiviMidi.uPlaceCopie.load(std::memory_order_acquire);
        mSuiviMidi.uPlaceCopieMontree.exchange(c, std::memory_order_acq_rel) != c && e != nullptr)
        AfficheProgramme(*e);
    const int iVumetre = iCompteurVumetre.fetch_add(1, std::memory_order_relaxed) + 1;
    const int iIdleMoteur = iCompteurIdleMoteur.fetch_add(1, std::memory_order_relaxed) + 1;
    // The layers that triggered, drawn (not under a dialog of the editor).
    if (e == nullptr || e->IsFenetreOuverte() == 0) MiroirSequenceur(e);
    // The program face's "*": the program compared with its preset again
    // once it changed (the comparison renders: here, never on the audio thread).
    if (e != nullptr && mTextesNavigateur.RevoitFace([this](const std::function<void()>& f) { TourFace(f); }, ProgrammeCourantBloc()))
        e->MiseAjourComposantGraphique(kTagMarqueModifie, 0.0f);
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
    // The engine's owner follows the rows and the last values A..F into the
    // program it plays and publishes them (CMiroirRangees): the panel draws
    // the layers that triggered as the face holds them, and the step.
    const unsigned iCouches = mMiroirRangees.CouchesAMontrer();
    const bool bPas = mMoteur.IsSeqTrigg(3) != 0;
    if (e == nullptr) return;
    const int iPas = mMoteur.GetSeqCompteur(0);
    const int n = std::clamp(mMoteur.GetSeqCompteur(1), 0, kNbPasSequenceur);
    if (iCouches != 0) {
        // Copies taken in a face turn (what the panel is given is noted as
        // what it saw), drawn once the turn is left.
        float tRangees[kNbLignesSequenceur][kNbPasSequenceur];
        float tDernieres[6];
        {
            CTourFace lecture(*this);
            const ParamProgramme_1_0_Old& p = ProgrammeCourantBloc().mParametres;
            for (int r = 0; r < kNbLignesSequenceur; ++r) {
                if ((iCouches & (1u << (r / kRangeesParCouche))) == 0) continue;
                valeurs::LitRangee(tRangees[r], p.fSequenceur[r]);
                mCommandes.NoteRangeeMontree(r, tRangees[r], n);
            }
            for (int k = 0; k < 6; ++k) tDernieres[k] = valeurs::Lit(p.fDernieresValeurs[k]);
        }
        for (int c = 0; c < 3; ++c) {
            if ((iCouches & (1u << c)) == 0) continue;
            e->MiseAJourTriggSequencer(c, tRangees[kRangeesDrapeauxSeq[c]], n);
            for (int k = 2 * c; k < 2 * c + 2; ++k) {
                e->MiseAjourComposantGraphique(kParamValeurSeqA + k, tDernieres[k]);
                e->MiseAJourCourbeSequencer(k, tRangees[kRangeesValeursSeq[k]], n);
            }
        }
    }
    if (bPas) {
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
