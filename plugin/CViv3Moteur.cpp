#include "plugin/CViv3.h"

// CViv3: the engine by its owner: the re-application of the current
// program, and the change queue the other threads fill for the audio thread
// (which thread owns the engine: CAccesMoteur).

namespace {

// The engine entry for a sequencer erase in the change queue.
constexpr int kEntreeEffacement = -2;

}  // namespace

void CViv3::DemandeReapplication() {
    // Lands as any edit does, at the end of the edit.
    CPorteProgramme::CEcriture ecriture(mPorte);
    Demande(eDemande::Reprogrammation, 1);
}

void CViv3::AppliqueSuspendu() {
    // The gate's last step of an outermost edit, inside it. Not on the
    // engine's owner or the idle tick, not while the object is being built,
    // not when nothing is due.
    auto due = [this] { return mFondu.Reprogrammation() > 0 || mFondu.Demandee(); };
    if (!EstConstruit() || PossedeMoteur() || mAcces.TicSurCeFil() || !due()) return;
    // Processing runs: the audio thread applies it before its next piece,
    // whenever that comes; the panel shows the program now.
    if (TraitementEnMarche()) {
        MontreProgramme();
        return;
    }
    // Nested in the edit this step ends: its own end is no outermost end.
    CAccesMoteur::CSuspendu suspendu(mAcces);
    // Resumed meanwhile: left to the audio thread, shown now.
    if (!suspendu.Possede()) {
        MontreProgramme();
        return;
    }
    // A MIDI program change's fade under way is abandoned: nothing plays
    // while suspended. Its program is in the block already, under what this
    // edit wrote; the notes it ends end here.
    const bool bFonduMidiAbandonne = bFonduMidi;
    if (bFonduMidi) {
        bFonduMidi = false;
        bCopieMidiDue = false;
        mFondu.IgnoreDemandes(false);
        FinChargementMidi();
    }
    // A fade asked for (a program chosen, the A/B switch, the host's
    // setProgram) or a whole state loaded: the program as the audio thread
    // applies it over silence, without the fade. The changes queued before
    // go in first, so none lands after it.
    const bool bDuDebut = bFonduMidiAbandonne || mFondu.Demandee() || mFondu.EnAttente();
    mFondu.Annule();
    VidangeFile();
    mFondu.SetReprogrammation(1);
    Reprogrammation(bDuDebut);
}

void CViv3::MontreProgramme() {
    CInterfaceEditeurViv3* e = Editeur();
    if (e == nullptr) return;
    // Once per request: the panel reads back through edits whose end comes
    // here again.
    const unsigned n = mFondu.Demandes();
    if (iDemandeMontree.exchange(n, std::memory_order_acq_rel) == n) return;
    AfficheProgramme(*e);
}

void CViv3::AfficheProgramme(CInterfaceEditeurViv3& e) {
    // Under a reading turn: no edit rewrites the program meanwhile.
    CPorteProgramme::CLecture lecture(mPorte);
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    // The program's own values: the global options (the A/B selector, the
    // browser's sort selections...) are the block's, shown by their own edits.
    for (int i = 0; i <= kDernierIndexMoteur; ++i)
        if (i < SELECT_AB || i > TRI_NIVEAU1) EtapeEditeur(e, i, LectureParametre(i), prog, 1);
}

void CViv3::Reprogrammation(bool bSilence) {
    if (mFondu.Reprogrammation() <= 0) return;
    SetChargementProgramme(1);
    bReapplicationEnCours = true;
    const bool bEtatEntier = iEtatEntierCharge.exchange(0, std::memory_order_acq_rel) != 0;
    // A state loaded while the audio thread renders: the notes it cuts end
    // in a ramp.
    if (bEtatEntier && bBlocAudio && PossedeMoteur())
        PrepareRampe();
    mMoteur.Restart();
    // The values as the host's entry keeps them: a state or preset carrying
    // a value out of 0..1 is applied held, and keeps its stored value (a
    // state comes back as loaded: the engine reads the stored value through
    // the same holds); a non-finite one takes the default, stored. In one
    // scope of the engine: the pin matrices' amounts go once, at its end.
    {
        CAlgoViv3::CLot lot(mMoteur);
        for (int i = 0; i <= kDernierIndexMoteur; ++i) {
            float v = LectureParametre(i);
            const bool bFini = ValeurHoteTenue(i, v);
            if (!bFini) v = mDefauts.GetValeurDefaut(i);
            iIndexGarde = bFini ? i : -1;
            ParametreDirect(i, v);
        }
    }
    iIndexGarde = -1;
    // Pending changes are in the program already (without the gate, the
    // request of a full queue is left for the block's next re-application).
    if (!SansPorte()) iReapplicationComplete.store(0, std::memory_order_relaxed);
    bReapplicationEnCours = false;
    // What is applied is applied at once: the learned controllers' glides
    // stop and the engine's own glides take their targets at the next frame
    // (both would carry the previous program's values over the new).
    mControleurs.ArreteLissages();
    // With the program's voices and play mode in place, where nothing is
    // heard or a whole state came in: from where a fresh instance starts.
    if (bSilence || bEtatEntier || mFondu.EnAttente()) mMoteur.RepartDuDebut();
    mMoteur.PrendCiblesImmediatement();
    SetChargementProgramme(0);
    mFondu.SetReprogrammation(0);
    // The program plays now: the panel's texts follow at its next idle.
    NoteEtatApplique();
}

void CViv3::PreRoulement() {
    // The engine run without notes and its output dropped, half a second.
    float tTrame[2][64];
    const int iEchantillons = static_cast<int>(kPreRoulementSecondes * fFreqEchPlugin.load(std::memory_order_relaxed));
    for (int k = 0; k < iEchantillons;) {
        const int r = mMoteur.Replace(nullptr, nullptr, tTrame[0], tTrame[1], 64, 0, 2);
        if (r <= 0) break;
        k += r;
    }
}

void CViv3::ReapplicationMoteur() {
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    CAlgoViv3::CLot lot(mMoteur);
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
    if (mAcces.SurMoteurSiPossible([&] {
            ApplicationMoteur(iIndex, LectureParametre(iIndex), iAppelDirect, ProgrammeCourantBloc());
        }))
        return;
    EnvoiMoteur(iIndex, LectureParametre(iIndex), iAppelDirect);
}

void CViv3::EffacementSequenceurMoteur(int iPasCourantSeul) {
    if (mAcces.SurMoteurSiPossible([&] { mMoteur.SetEraseAll(iPasCourantSeul); })) return;
    CFileParametres::stEntree e;
    e.iIndex = kEntreeEffacement;
    e.iAppelDirect = iPasCourantSeul;
    if (!mFileParametres.Ajoute(e)) iEffacementDemande.store(iPasCourantSeul, std::memory_order_release);
}

void CViv3::VidangeFile() {
    // Without the gate: only the entries of the edits the copy holds (an
    // edit under way may be queuing its own), and no request taken.
    const bool bSansPorte = SansPorte();
    if (!bSansPorte && iReapplicationComplete.exchange(0, std::memory_order_acq_rel) != 0) {
        // Entries may have been lost: everything again from the program.
        CFileParametres::stEntree e;
        while (mFileParametres.Retire(e))
            if (e.iIndex == kEntreeEffacement) mMoteur.SetEraseAll(e.iAppelDirect);
        ReapplicationMoteur();
    }
    const int iEffacement = bSansPorte ? -1 : iEffacementDemande.exchange(-1, std::memory_order_acq_rel);
    if (iEffacement >= 0) mMoteur.SetEraseAll(iEffacement);
    const std::size_t iLimite = bSansPorte ? mZonePubliee.Marques().uFile : 0;
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    CFileParametres::stEntree e;
    while (bSansPorte ? mFileParametres.RetireAvant(e, iLimite) : mFileParametres.Retire(e)) {
        if (e.iIndex == kEntreeEffacement) {
            mMoteur.SetEraseAll(e.iAppelDirect);
            continue;
        }
        ApplicationMoteur(e.iIndex, e.fValeur, e.iAppelDirect, prog, e.iChargement);
    }
}
