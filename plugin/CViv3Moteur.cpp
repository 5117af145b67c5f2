#include "plugin/CViv3.h"

// CViv3: the engine by its owner: the re-application of the current
// program (which thread owns the engine: CAccesMoteur).

void CViv3::Reprogrammation(bool bSilence) {
    if (mFondu.Reprogrammation() <= 0) return;
    SetChargementProgramme(1);
    mProprietaire.bReapplicationEnCours = true;
    const bool bEtatEntier = mProprietaire.bEtatEntierCharge;
    mProprietaire.bEtatEntierCharge = false;
    // A state loaded while the audio thread renders: the notes it cuts end
    // in a ramp.
    if (bEtatEntier && mProprietaire.bBlocAudio && PossedeMoteur())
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
            mProprietaire.iIndexGarde = bFini ? i : -1;
            ParametreDirect(i, v);
        }
    }
    mProprietaire.iIndexGarde = -1;
    mProprietaire.bReapplicationEnCours = false;
    // What is applied is applied at once: the learned controllers' glides
    // stop and the engine's own glides take their targets at the next frame
    // (both would carry the previous program's values over the new).
    mControleurs.ArreteLissages();
    // With the program's voices and play mode in place, where nothing is
    // heard or a whole state came in: from where a fresh instance starts.
    if (bSilence || bEtatEntier || mFondu.EnAttente()) {
        mMoteur.RepartDuDebut();
        CompteRedemarrage();
    }
    mMoteur.PrendCiblesImmediatement();
    // The step digits and the display's step as the engine stands now,
    // after everything the re-application told the panel (the panel takes
    // the owner's calls in their order).
    if (CInterfaceEditeurViv3* e = Editeur()) IndicateursSequenceur(*e);
    SetChargementProgramme(0);
    mFondu.SetReprogrammation(0);
    // The program plays now: the panel's texts follow at its next idle.
    NoteEtatApplique();
}

void CViv3::CompteRedemarrage() {
    // The place first: a reader that sees the count sees where it took effect.
    iPositionRedemarrage.store(mProprietaire.iPositionBloc, std::memory_order_relaxed);
    iRedemarrages.fetch_add(1, std::memory_order_acq_rel);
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
