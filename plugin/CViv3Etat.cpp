#include "plugin/CViv3.h"

#include <cstring>
#include <memory>

#include "plugin/ValeursProgramme.h"
#include "presets/CConversionChunk.h"
#include "presets/GroupesPresets.h"

// CViv3: the stored-state block as the host saves it (getChunk) and
// restores it (setChunk).

namespace {
// The message line's text of a load: its start, with the first corrected
// fields' names.
constexpr std::size_t kTailleRapportEtat = 240;
}  // namespace

// ==================================================================== stored state

bool CViv3::MoteurAJour() const {
    const bool bMoteur = mFondu.Reprogrammation() == 0 && iChargementMoteur.load(std::memory_order_acquire) == 0 &&
                         mSuiviMidi.iProgrammeEnAttente.load(std::memory_order_acquire) == 0;
    // The owner knows by its own state alone (what other threads sent and
    // it has not applied yet comes after it, in order).
    if (PossedeMoteur()) return bMoteur;
    // A program sent and not yet applied counts as a load (the face's
    // side, read in a turn of it).
    return bMoteur && !mCanal.ProgrammeEnCours() && iChargementProgramme.load(std::memory_order_acquire) == 0;
}

VstInt32 CViv3::getChunk(void** data, bool) {
    // Each calling thread gets a copy of its own, which stays as handed out
    // until that thread's next call: a host encoding the bytes while another
    // of its threads asks for the state again never reads a copy being
    // rewritten (CCopiesParFil).
    ZoneChunk_3_0* pCopie = mCopiesChunk.Prend();
    {
        // The face, in a turn of its lock (the engine's copy on its owner):
        // what the engine plays, with the edits sent to it. The rows the
        // running sequencer changed are in it: its owner follows them into
        // its copy and publishes them (SuitRangees).
        CTourFace tour(*this);
        if (PossedeMoteur()) SuitRangees(false);
        valeurs::LitMots(pCopie, &Zone(), sizeof(ZoneChunk_3_0));
    }
    *data = pCopie;
    return static_cast<VstInt32>(sizeof(ZoneChunk_3_0));
}

VstInt32 CViv3::setChunk(void* data, VstInt32 byteSize, bool) {
    // 1.
    if (data == nullptr || byteSize < 4) return 1;
    // What the panel's message line says of the load, told once the gate is let go.
    char sRapport[kTailleRapportEtat];
    {
    // The face replaced in one turn: the engine's owner takes it whole.
    CTourFace tour(*this);
    ZoneChunk_3_0& z = *pChunk;
    // 2, 3.
    SetChargementProgramme(1);
    // 4. The whole block back to the defaults (global options kept).
    InitTotalePresetDefault(0);
    // 5. Every note released, through the engine's multi-writer queue.
    NoteOnOff(-1, 0, 0);
    // 6, 7. Native try, byte-reversed retry.
    // Into a copy of the reset block, which replaces the live one only when
    // it is kept: a refused block leaves nothing of itself behind.
    // That copy is allocated once, with the instance: nothing is allocated
    // between the reset and the conversion (the live block is never left
    // reset by a failed allocation). One edit at a time uses it.
    mBilan = stBilanConversion{};
    ZoneChunk_3_0* pConverti = pChunkConverti.get();
    std::memcpy(pConverti, &z, sizeof z);
    int iScore = CConversionChunk::ConversionHote(pConverti, data, static_cast<std::size_t>(byteSize), &mBilan);
    CConversionChunk::Rapport(mBilan, sRapport, sizeof sRapport);
    // 8. A block that neither byte order makes sense of, or a damaged one
    // (a value no version writes: not a number, or more corrections than a
    // saved project carries), falls back to preset 0 in both programs, from
    // the reset block; a block converted with a few corrections keeps its
    // programs (the message line names what was corrected).
    if (iScore == CConversionChunk::kScoreInconnu || CConversionChunk::Endommage(mBilan)) {
        iScore = CConversionChunk::kScoreInconnu;
        valeurs::Ecrit(z.fSelecteurAB, 0.0f);
        mBibliotheque.MiseAJourIndexCourant(0);
        mBibliotheque.LecturePreset(0);
        valeurs::Ecrit(z.fSelecteurAB, 1.0f);
        mBibliotheque.MiseAJourIndexCourant(0);
        mBibliotheque.LecturePreset(0);
    } else {
        valeurs::CopieBloc(z, *pConverti);
    }
    // The whole block is the state's.
    Recrit(&z, sizeof z);
    // The browser sorted by the block's sort selections (as the state was
    // saved; the reset's for a refused state or a layout without them), so
    // that program changes reach the presets they reached when it was saved.
    // Converted values lie in 0..30.
    for (int iIndex : {TRI_NIVEAU1, TRI_NIVEAU2})
        TriNavigateur(iIndex, static_cast<int>(valeurs::Lit(iIndex == TRI_NIVEAU2 ? z.fSelectionGroupe1
                                                                               : z.fSelectionGroupe2)));
    // 9. The host's current program moves, which starts a fade (cancelled
    // below); the panel's plain calls are direct again.
    iProgrammeCourant = 1;
    iAppelDirectPanneau.store(1, std::memory_order_relaxed);
    setProgram(0);
    // 10. The kept programs identified in the catalogue: the preset at the
    // number the block carries, only while every mark of it the musician
    // never types agrees (kind, identity stamp, creation date, revision mark);
    // texts never decide.
    // One not certain, or kept with corrections, claims no preset (its next
    // store takes a new number). The block stays as the host gave it:
    // nothing of the catalogue is copied into it.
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
    mSuiviMidi.mChangementMidi.SuitGroupe(mBibliotheque.RetourneGroupeCourant(kNiveauBas),
                               mBibliotheque.RetourneGroupeCourant(kNiveauHaut));
    // 13 (no editor), 14.
    updateDisplay();
    // 15. No muting: the audio thread applies the loaded state before the
    // first sample of its next block.
    Demande(eDemande::Annule);
    Demande(eDemande::EtatEntier);
    Demande(eDemande::Reprogrammation, 1);
    // 16. One editor idle (while the program is still loading it leaves the
    // sequencer rows alone), 17.
    IdleFunction();
    SetChargementProgramme(0);
    }
    // Suspended, the end of the edit above applied it at once; otherwise the
    // audio thread applies it before its next block (AppliqueSuspendu). The
    // picture program changes play from follows the sort; the message line
    // tells a damaged or corrected state, and a clean one takes down the
    // report of the state it replaces.
    RafraichitApresEcriture();
    if (sRapport[0] != '\0') RapporteMessage(kEchecEtat, sRapport);
    else mLigneMessage.Efface(kEchecEtat);
    return 0;
}

void CViv3::TriNavigateur(int iIndex, int iEntree) {
    const bool bBas = iIndex == TRI_NIVEAU2;
    const int iNiveau = bBas ? kNiveauBas : kNiveauHaut;
    const int iAvant = mBibliotheque.RetourneTriCourant(iNiveau);
    mBibliotheque.ChangementTriGroupe(iNiveau, iEntree);
    if (mBibliotheque.RetourneTriCourant(iNiveau) == iAvant) return;
    // The tree changed: the groups' numbers with it.
    mSuiviMidi.mChangementMidi.SuitGroupe(mBibliotheque.RetourneGroupeCourant(kNiveauBas),
                               mBibliotheque.RetourneGroupeCourant(kNiveauHaut));
    mSuiviMidi.bInstantaneDu.store(true, std::memory_order_release);
}
