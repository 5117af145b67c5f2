#include "plugin/CViv3.h"

#include <cstring>

#include "presets/CConversionChunk.h"

// CViv3: the stored-state block as the host saves it (getChunk) and
// restores it (setChunk).

// ==================================================================== stored state

bool CViv3::MoteurAJour() const {
    return mFondu.Reprogrammation() == 0 && ChargementProgramme() == 0;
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
    // 10. The kept programs identified in the catalogue (by the number the
    // block carries, confirmed by name and bank; else by name among presets
    // of their own kind); one unknown, or kept with corrections, claims no
    // preset (its next store takes a new number). The block stays as the
    // host gave it: nothing of the catalogue is copied into it.
    mBibliotheque.IdentifieEtatRestaure(iScore);
    // Each program's difference from the matrix and sequencer presets it
    // ticks, noted beside the block (which stays as the host gave it): the
    // preset faces mark it.
    const ParamProgramme_3_0* tProgrammes[] = {&z.mProgrammeA, &z.mProgrammeB};
    for (int i = 0; i < 2; ++i) {
        mPresetsMatrice.NoteEtatRestaure(i, *tProgrammes[i]);
        mPresetsSequencer.NoteEtatRestaure(i, *tProgrammes[i]);
    }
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
    // A program the library does not confirm takes no other preset's place:
    // the browser ticks none and it is named by its own texts.
    mBibliotheque.MiseAJourIndexCourant(mBibliotheque.NumeroIdentifie());
    // 12.
    tGroupeProgrammeMidi[0] = mBibliotheque.RetourneGroupeCourant(7);
    tGroupeProgrammeMidi[1] = mBibliotheque.RetourneGroupeCourant(8);
    // 13 (no editor), 14.
    updateDisplay();
    // 15. No muting: the audio thread applies the loaded state before the
    // first sample of its next block.
    mFondu.Annule();
    iEtatEntierCharge.store(1, std::memory_order_release);
    mFondu.SetReprogrammation(1);
    // 16. One editor idle (while the program is still loading it leaves the
    // sequencer rows alone), 17.
    IdleFunction();
    SetChargementProgramme(0);
    }
    // Suspended, the end of the edit above applied it at once; otherwise the
    // audio thread applies it before its next block (AppliqueSuspendu).
    return 0;
}
