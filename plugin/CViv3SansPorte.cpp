#include "plugin/CViv3.h"

#include <cstddef>
#include <cstring>
#include <thread>

#include "plugin/ValeursProgramme.h"

// CViv3: a program applied by the audio thread while another thread's edit
// holds the program gate. The decision (a program over silence, with no
// fade, at its own sample) is the stream's; applying it needs the block,
// which the edit under way may be rewriting. The audio thread applies it
// instead from its own copy of the block as the last whole edit left it
// (CZonePubliee): the editing threads publish the block at the end of
// their edits (the host's audio thread, between its blocks, only when the
// edit leaves a program due: otherwise the audio thread reads the block
// again itself at its next piece), and the audio thread stores its own
// values into the copy as it stores them into the block. What the
// application changed in the copy is written into the block at the next
// piece the gate lets in, all of it, or none of it when the held edit wrote
// one of the same words, or asked for a program and rewrote the programs
// after a MIDI preset (a state or preset loaded: that edit came later and
// replaces it). The requests an edit makes wait for
// such an application to end (CAccesMoteur::CDemande), so it never takes
// one half made.

void CViv3::Demande(eDemande e, int i) {
    // Inside an edit of this thread, before its last step: kept, so that the
    // audio thread never sees an edit's request before the edit has ended.
    if (!PossedeMoteur() && mPorte.EditionDuFil() && !bFinEditionEnCours &&
        iNbDemandesEdition < kMaxDemandesEdition) {
        tDemandesEdition[iNbDemandesEdition++] = {e, i};
        return;
    }
    CAccesMoteur::CDemande demande(mAcces);
    ExecuteDemande(e, i);
}

void CViv3::ExecuteDemande(eDemande e, int i) {
    switch (e) {
        case eDemande::Fondu: mFondu.Demarre(fFreqEchPlugin.load()); break;
        case eDemande::Annule: mFondu.Annule(); break;
        case eDemande::Reprogrammation: mFondu.SetReprogrammation(i); break;
        case eDemande::EtatEntier: iEtatEntierCharge.store(1, std::memory_order_release); break;
    }
}

void CViv3::FinEdition() {
    // The edit's requests, in their order, once no program is being applied
    // without the gate; then what they leave due applied at once while
    // processing is suspended; then the block for the audio thread.
    bFinEditionEnCours = true;
    if (iNbDemandesEdition > 0) {
        CAccesMoteur::CDemande demande(mAcces);
        for (int k = 0; k < iNbDemandesEdition; ++k) ExecuteDemande(tDemandesEdition[k].e, tDemandesEdition[k].i);
        iNbDemandesEdition = 0;
    }
    AppliqueSuspendu();
    PublieZone();
    bFinEditionEnCours = false;
}

void CViv3::PublieZone() {
    // Inside the outermost edit: the audio thread is kept out, and edits
    // take turns. Counted always; copied (19 KB) when a program waits for
    // the audio thread, or from any thread but the host's audio thread,
    // whose edits between its blocks (a host's automation, many a block)
    // leave it to read the block again once, at its next piece.
    const unsigned n = iEditions.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (!EstConstruit() || !TraitementEnMarche()) return;
    if (!(mFondu.Demandee() || mFondu.Reprogrammation() > 0) &&
        iFilAudioHote.load(std::memory_order_relaxed) == std::this_thread::get_id())
        return;
    CZonePubliee::stMarques m;
    m.uDemandes = mFondu.Demandes();
    m.uFile = mFileParametres.Position();
    m.uEditions = n;
    mZonePubliee.Publie(*pChunk, m);
}

bool CViv3::EntreePorteAudio() {
    if (!mAcces.EntreePorteAudio(bAttentePorte)) return false;
    if (SurFilAudio()) SuitZone();
    return true;
}

void CViv3::SortiePorteAudio() {
    if (SurFilAudio()) {
        if (bCopieARafraichir) RafraichitCopie();
        // The requests this piece made itself are in the copy's count.
        mZonePubliee.Marques().uDemandes = mFondu.Demandes();
    }
    mPorte.SortieAudio();
}

void CViv3::SuitZone() {
    if (bFusionDue) FusionneSansPorte();
    mZonePubliee.Prend();
    if (bCopieARafraichir || mZonePubliee.Marques().uEditions != iEditions.load(std::memory_order_acquire))
        RafraichitCopie();
}

void CViv3::RafraichitCopie() {
    // Let in by the gate: no edit is under way, every one ended is counted.
    valeurs::LitMots(&mZonePubliee.Copie(), pChunk.get(), sizeof(ZoneChunk_3_0));
    CZonePubliee::stMarques& m = mZonePubliee.Marques();
    m.uEditions = iEditions.load(std::memory_order_acquire);
    m.uDemandes = mFondu.Demandes();
    m.uFile = mFileParametres.Position();
    bCopieARafraichir = false;
}

void CViv3::NoteCopieAudio() {
    // A MIDI preset copied by the audio thread: into its copy without the
    // gate (written into the block later), or into the block (the copy read
    // again from it).
    if (SansPorte())
        bMidiSansPorte = true;
    else if (SurFilAudio())
        bCopieARafraichir = true;
}

void CViv3::MiroirStockage(int iIndex, float fValeur) {
    // The list fields rename the program through the library: the copy is
    // read again from the block instead.
    if (iIndex >= kParamListeBanque && iIndex <= kParamListeProjet) {
        bCopieARafraichir = true;
        return;
    }
    const stRedirection avant = sRedirection;
    sRedirection = {this, &mZonePubliee.Copie(), false};
    EtapeStockage(iIndex, fValeur, ProgrammeCourantBloc());
    sRedirection = avant;
}

bool CViv3::EntreeSansPorte() {
    // Offline the audio thread waits for the edit instead.
    if (!SurFilAudio() || bAttentePorte) return false;
    // A copy holding what an earlier application wrote is kept until that
    // is in the block.
    if (!bFusionDue) mZonePubliee.Prend();
    const CZonePubliee::stMarques& m = mZonePubliee.Marques();
    if (bCopieARafraichir || m.uEditions != iEditions.load(std::memory_order_acquire)) return false;
    if (!mAcces.EntreeSansPorte()) return false;
    // A request made since the copy (by the edit under way) or a full
    // change queue: the block is needed.
    if (mFondu.Demandes() != m.uDemandes || iReapplicationComplete.load(std::memory_order_acquire) != 0) {
        mAcces.SortieSansPorte();
        return false;
    }
    if (!bFusionDue) {
        std::memcpy(pZoneBase.get(), &mZonePubliee.Copie(), sizeof(ZoneChunk_3_0));
        bMidiSansPorte = false;
    }
    iChargementSansPorte = 0;
    sRedirection = {this, &mZonePubliee.Copie(), true};
    return true;
}

void CViv3::SortieSansPorte() {
    sRedirection = {nullptr, nullptr, false};
    bFusionDue = true;
    // The engine holds a MIDI preset the block does not yet: the sequencer
    // mirror, getChunk and the A/B switch leave the block's rows alone.
    if (bMidiSansPorte) iProgrammeMidiEnAttente.store(1, std::memory_order_release);
    uDemandesSansPorte = mFondu.Demandes();
    mZonePubliee.Marques().uDemandes = uDemandesSansPorte;
    mAcces.SortieSansPorte();
}

void CViv3::FusionneSansPorte() {
    bFusionDue = false;
    bCopieARafraichir = true;
    if (bMidiSansPorte) iProgrammeMidiEnAttente.store(0, std::memory_order_release);
    // What the application changed goes into the block whole, or not at
    // all: an edit of another thread that came since and wrote any of the
    // same words (the value edited), or, after a MIDI preset, asked for a
    // program and rewrote the programs (a state or preset loaded over it),
    // came later and replaces it all. One that wrote other words only, or
    // asked for a program without rewriting one (the A/B switch, the host's
    // setProgram), keeps it, as if it came after it.
    unsigned* pBloc = reinterpret_cast<unsigned*>(pChunk.get());
    const unsigned* pCopie = reinterpret_cast<const unsigned*>(&mZonePubliee.Copie());
    const unsigned* pAvant = reinterpret_cast<const unsigned*>(pZoneBase.get());
    static_assert(sizeof(ZoneChunk_3_0) % sizeof(unsigned) == 0, "words of the block");
    constexpr std::size_t kMots = sizeof(ZoneChunk_3_0) / sizeof(unsigned);
    constexpr std::size_t kDebutProgrammes = offsetof(ZoneChunk_3_0, mProgrammeA) / sizeof(unsigned);
    constexpr std::size_t kFinProgrammes =
        (offsetof(ZoneChunk_3_0, mProgrammeB) + sizeof(ParamProgramme_3_0)) / sizeof(unsigned);
    bool bProgrammesReecrits = false;
    for (std::size_t i = 0; i < kMots; ++i) {
        const bool bEcrit = __atomic_load_n(pBloc + i, __ATOMIC_RELAXED) != pAvant[i];
        if (bEcrit && pCopie[i] != pAvant[i]) return;
        if (bEcrit && i >= kDebutProgrammes && i < kFinProgrammes) bProgrammesReecrits = true;
    }
    if (bMidiSansPorte && bProgrammesReecrits && mFondu.Demandes() != uDemandesSansPorte) return;
    // Word by word, as relaxed atomics (other threads read the block's
    // values one by one).
    for (std::size_t i = 0; i < kMots; ++i)
        if (pCopie[i] != pAvant[i]) __atomic_store_n(pBloc + i, pCopie[i], __ATOMIC_RELAXED);
    if (bMidiSansPorte) {
        // A MIDI program change's preset: the libraries forget the program's
        // restored deviations, and the panel shows it at its next idle.
        mPresetsMatrice.OublieEcart(ProgrammeCourantBloc());
        mPresetsSequencer.OublieEcart(ProgrammeCourantBloc());
        iCopiesMidi.fetch_add(1, std::memory_order_acq_rel);
    }
    NoteEtatApplique();
}
