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

}  // namespace

bool CViv3::PossedeMoteur() const { return tlMoteurPossede == this; }

bool CViv3::MoteurParLaFile() const { return TraitementEnMarche() || tlTicEnCours == this; }

void CViv3::DemandeReapplication() {
    mFondu.SetReprogrammation(1);
    if (!PossedeMoteur() && !TraitementEnMarche()) ReprogrammationImmediate();
}

void CViv3::ReprogrammationImmediate() {
    CMoteurSuspendu suspendu(*this);
    Reprogrammation();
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
    // a value out of 0..1 has it held; a non-finite one takes the default.
    for (int i = 0; i <= kDernierIndexMoteur; ++i) {
        float v = LectureParametre(i);
        if (!ValeurHoteTenue(i, v)) v = mDefauts.GetValeurDefaut(i);
        ParametreDirect(i, v);
    }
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
