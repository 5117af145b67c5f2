#include "plugin/CViv3.h"

#include "plugin/Viv3Interne.h"

// CViv3: the engine by its owner: which thread owns it, the re-application
// of the current program, and the change queue the other threads fill for
// the audio thread.

namespace viv3_interne {

// The instance whose engine this thread owns now (see PossedeMoteur).
thread_local const CViv3* tlMoteurPossede = nullptr;
// The instance whose idle tick runs on this thread now (see MoteurParLaFile).
thread_local const CViv3* tlTicEnCours = nullptr;

}  // namespace viv3_interne

using viv3_interne::tlMoteurPossede;
using viv3_interne::tlTicEnCours;

namespace {

// The engine entry for a sequencer erase in the change queue.
constexpr int kEntreeEffacement = -2;

// The instance whose application with no audio running is under way on this
// thread (its own edit's end does not start it again).
thread_local const CViv3* tlSansAudioEnCours = nullptr;

}  // namespace

bool CViv3::PossedeMoteur() const { return tlMoteurPossede == this; }

bool CViv3::MoteurParLaFile() const { return TraitementEnMarche() || tlTicEnCours == this; }

void CViv3::DemandeReapplication() {
    mFondu.SetReprogrammation(1);
    AppliqueSansAudio();
}

// No audio runs when nothing can render meanwhile but a host that breaks
// its own suspend, or when the host has stopped calling. Suspended is
// exact (a host processes nothing between suspend and resume), and so is
// resumed with no block since: nothing has played, so an edit the host
// makes before its first block (a project's state restored, a program set)
// is in place from that block's first sample, whatever the time between.
// After a block, no process call under way and none ended for the delay:
// a gap in the host's calls, never a place in the stream; what is applied
// in it is the state the next block starts from, at its first sample,
// whenever in the gap the edit came. Offline the host renders as fast as
// it can and a gap between its blocks is its own work, never a stop: after
// an offline block only a suspend (or a resume) counts, so that an offline
// render never depends on the host's speed. The application itself keeps
// the audio thread out (CMoteurSuspendu), so the two never both apply.
bool CViv3::SansAudio() const {
    if (iDansTraitement.load(std::memory_order_seq_cst) != 0) return false;
    if (!TraitementEnMarche()) return true;
    if (iTraiteDepuisReprise.load(std::memory_order_relaxed) == 0) return true;
    if (iDernierBlocHorsLigne.load(std::memory_order_relaxed) != 0) return false;
    return viv3_interne::HorlogeNs() - iFinTraitement.load(std::memory_order_relaxed) >= iDelaiSansTraitement;
}

void CViv3::AppliqueSansAudio() {
    // Not on the engine's owner (the audio thread, or a re-application under
    // way), not on the idle tick (which never takes the engine), not inside
    // an edit (its end comes back here), not again from this application's
    // own edit, not while the object is being built.
    if (!EstConstruit() || PossedeMoteur() || tlTicEnCours == this || tlSansAudioEnCours == this ||
        mPorte.EditionDuFil())
        return;
    auto due = [this] { return mFondu.Reprogrammation() > 0 || mFondu.Demandee(); };
    if (!due() || !SansAudio()) return;
    const CViv3* pAvant = tlSansAudioEnCours;
    tlSansAudioEnCours = this;
    {
        CMoteurSuspendu suspendu(*this);
        // Checked again with the audio thread kept out: a block that ended
        // meanwhile leaves the work to the audio thread, as with audio
        // running. A MIDI program change's fade is the audio thread's own (it
        // applies the change at its end, in stream time): left to it too.
        if (due() && SansAudio() && !bFonduMidi) {
            // A fade asked for (a program chosen, the A/B switch, the host's
            // setProgram) or a whole state loaded: the program as the audio
            // thread applies it at the fade's bottom, without the fade. The
            // changes queued before go in first, so none lands after it.
            const bool bDuDebut = mFondu.Demandee() || mFondu.EnAttente();
            mFondu.Annule();
            VidangeFile();
            mFondu.SetReprogrammation(1);
            Reprogrammation(bDuDebut);
        }
    }
    tlSansAudioEnCours = pAvant;
}

void CViv3::Reprogrammation(bool bSilence) {
    if (mFondu.Reprogrammation() <= 0) return;
    SetChargementProgramme(1);
    bReapplicationEnCours = true;
    const bool bEtatEntier = iEtatEntierCharge.exchange(0, std::memory_order_acq_rel) != 0;
    // A state loaded while the audio thread renders: the notes it cuts end
    // in a ramp.
    if (bEtatEntier && PossedeMoteur() && iDansTraitement.load(std::memory_order_relaxed) != 0) PrepareRampe();
    mMoteur.Restart();
    // The values as the host's entry keeps them: a state or preset carrying
    // a value out of 0..1 is applied held, and keeps its stored value (a
    // state comes back as loaded: the engine reads the stored value through
    // the same holds); a non-finite one takes the default, stored.
    for (int i = 0; i <= kDernierIndexMoteur; ++i) {
        float v = LectureParametre(i);
        const bool bFini = ValeurHoteTenue(i, v);
        if (!bFini) v = mDefauts.GetValeurDefaut(i);
        iIndexGarde = bFini ? i : -1;
        ParametreDirect(i, v);
    }
    iIndexGarde = -1;
    // Pending changes are in the program already.
    iReapplicationComplete.store(0, std::memory_order_relaxed);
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
