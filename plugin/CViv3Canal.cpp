#include "plugin/CViv3.h"

#include <algorithm>
#include <mutex>

#include "plugin/MarquesProgramme.h"

// CViv3: the two copies of the stored-state block and the one path between
// them. Other threads read and edit the face under the face lock; each
// outermost turn that changed it sends one entry to the engine's owner
// (CCanalProgramme), which applies the entries in order before a piece, or
// at once, on the editing thread, while processing is suspended. What the
// owner changes itself comes back through its publications.

namespace {

// The engine entry for a sequencer erase in the change queue.
constexpr int kEntreeEffacement = -2;

}  // namespace

// ==================================================================== face lock

void CViv3::TourFace(const std::function<void()>& f) {
    CTourFace tour(*this);
    f();
}

ZoneChunk_3_0* CViv3::Chunk() {
    if (HorsFace()) return mEcrivains.pZone.get();
    // The engine's newest publication, in a turn only tried (inside a turn
    // of this thread, its edit goes on as it began).
    { CTourFace tour(*this, std::try_to_lock); }
    return &Zone();
}

void CViv3::DebutTourFace() {
    // The thread that renders, between its blocks, takes a face turn only
    // for the panel's own calls (commands): the values it applied since its
    // last block are published first, so the command sees them.
    if (mProprietaire.bPublicationDue.load(std::memory_order_relaxed) && mAcces.SurFilAudio() && mAcces.EntreeHorsBloc()) {
        {
            CAccesMoteur::CPossession possession(mAcces);
            PublieMoteur();
        }
        mAcces.SortieBloc();
    }
    mValeursHote.AvantPrise();
    mCanal.Prend(*pChunk);
}

void CViv3::FinTourFace() {
    // While the object is built nothing is sent: the engine's copy is made
    // from the face at the end of the constructor.
    if (!EstConstruit()) return;
    if (mEcrivains.iFilLot.load(std::memory_order_relaxed) == CAccesMoteur::IdFil()) return;
    // A program asked for (a request of CViv3::Demande): not a typed text's
    // mark, which the channel carries as a request of its own.
    const bool bProgramme = bProgrammeDemande;
    bProgrammeDemande = false;
    mCanal.Envoie(*pChunk, mFileParametres.Position());
    // The tick never takes the engine; processing running, the audio thread
    // applies the entry before its next piece, and the panel shows a
    // program asked for now.
    if (mAcces.TicSurCeFil() || !mCanal.EntreesEnCours()) return;
    if (TraitementEnMarche()) {
        if (bProgramme) MontreProgramme();
        return;
    }
    CAccesMoteur::CSuspendu suspendu(mAcces);
    if (!suspendu.Possede()) {
        if (bProgramme) MontreProgramme();
        return;
    }
    AppliqueSuspendu();
    PublieMoteur();
    mValeursHote.AvantPrise();
    mCanal.Prend(*pChunk);
}

// ==================================================================== requests

void CViv3::Demande(eDemande e, int i) {
    if (PossedeMoteur() || !EstConstruit()) {
        ExecuteDemande(e, i);
        return;
    }
    // A writer's: sent with what it wrote, at its end.
    if (HorsFace()) {
        mEcrivains.tDemandes.emplace_back(static_cast<int>(e), i);
        return;
    }
    // Carried by the entry of the turn it is made in.
    CTourFace tour(*this);
    mCanal.Demande(static_cast<int>(e), i);
    bProgrammeDemande = true;
}

void CViv3::PoseMarque(int& iMarque, int iValeur) {
    marques::Pose(iMarque, iValeur);
    Recrit(&iMarque, sizeof iMarque);
}

int CViv3::EchangeMarque(int& iMarque, int iValeur) {
    // A shown copy brought up to date with the mark as this thread sees it:
    // sent only when it changed. The same value rewritten would be sent as
    // an edit, and a face that has not yet seen the owner's own mark (a
    // learned controller's) would take back the copy the owner showed.
    const int r = marques::Echange(iMarque, iValeur);
    if (r != iValeur) Recrit(&iMarque, sizeof iMarque);
    return r;
}

void CViv3::Recrit(const void* p, std::size_t n) {
    // What a load rewrites replaces what the engine's copy holds there,
    // whole (a value that happens to stay the same included).
    if (PossedeMoteur() || !EstConstruit()) return;
    if (HorsFace()) {
        // In the writer's copy: sent whole with what it wrote, at its end.
        const std::size_t d = static_cast<std::size_t>(static_cast<const unsigned char*>(p) -
                                                       reinterpret_cast<const unsigned char*>(mEcrivains.pZone.get()));
        if (d >= sizeof(ZoneChunk_3_0)) return;
        const std::size_t f = std::min(sizeof(ZoneChunk_3_0), d + n);
        for (std::size_t i = d / 4; i < (f + 3) / 4; ++i) mEcrivains.tRecrits[i / 32] |= 1u << (i % 32);
        return;
    }
    // Bytes of another block (a copy the libraries work on): nothing to send,
    // and no turn taken (the caller may hold locks below the face's).
    const unsigned char* pFace = reinterpret_cast<const unsigned char*>(pChunk.get());
    const unsigned char* q = static_cast<const unsigned char*>(p);
    if (q < pFace || q >= pFace + sizeof(ZoneChunk_3_0)) return;
    CTourFace tour(*this);
    // A program or a state loaded over the face (a load of it, placed by
    // the channel: a writer working on a copy taken before leaves it alone).
    if (n >= sizeof(ParamProgramme_3_0)) {
        mCommandes.OublieVues();
        // Its values replace the host values the owner applied to that
        // program before: the face reads as loaded at once, whether the
        // owner renders again or not.
        for (int k = 0; k < 2; ++k) {
            const auto* pProg = reinterpret_cast<const unsigned char*>(k == 0 ? &pChunk->mProgrammeA : &pChunk->mProgrammeB);
            if (q <= pProg && q + n >= pProg + sizeof(ParamProgramme_3_0)) mValeursHote.Recouvre(k);
        }
    }
    mCanal.Recrit(*pChunk, p, n);
}

void CViv3::DiffereEcriture(std::function<void()> f) {
    if (!TientFace()) {
        f();
        return;
    }
    mEcrivains.tDifferees.push_back(std::move(f));
}

void CViv3::ExecuteDemande(eDemande e, int i) {
    switch (e) {
        case eDemande::Fondu: mFondu.Demarre(fFreqEchPlugin.load()); break;
        case eDemande::Annule: mFondu.Annule(); break;
        case eDemande::Reprogrammation: mFondu.SetReprogrammation(i); break;
        case eDemande::EtatEntier: mProprietaire.bEtatEntierCharge = true; break;
        case eDemande::ReapplicationMoteur: ReapplicationMoteur(); break;
        case eDemande::Redemarrage: mMoteur.Restart(); break;
        case eDemande::Effacement: mMoteur.SetEraseAll(i); break;
        case eDemande::TexteTape: {
            // A text typed (i: its kind): its mark set in the program the
            // owner holds, in one order with the loads that clear the marks.
            int& iTapes = ProgrammeCourantBloc().mParametres.zMatrices.m2.iTextesTapes;
            marques::Pose(iTapes, marques::Lit(iTapes) | (1 << i));
            mProprietaire.bCopieEcrite = true;
            break;
        }
    }
}

// ==================================================================== the engine's owner

void CViv3::ConsommeEditions() {
    // Each entry: its words into the engine's copy, the engine steps its
    // edit queued, then its requests, in their order.
    mCanal.MontreMarques(Editeur() != nullptr);
    while (mCanal.Consomme(*pZoneMoteur, [this](const CCanalProgramme::stEntree& e) {
        mProprietaire.bCopieEcrite = true;
        VidangeFile(e.uFile, mCanal.EtapesPrises());
        if (e.mValeur.iIndex >= 0) RejoueValeur(e.mValeur);
        for (int k = 0; k < e.iDemandes; ++k)
            ExecuteDemande(static_cast<eDemande>(e.tDemandes[k].iGenre), e.tDemandes[k].iValeur);
    })) {
    }
}

void CViv3::AppliqueSuspendu() {
    // What the entries leave due applied at once, with no fade, the running
    // state from the beginning where a program came (a MIDI program
    // change's fade under way abandoned: nothing plays while suspended; its
    // program is in the engine's copy already, under what the edits wrote,
    // and its notes end here). An edit that leaves nothing due (a knob) went
    // to the engine with its entry, and leaves a fade to run on from the
    // resume, in stream time.
    // Under the face lock (the end of its outermost turn): the entries that
    // went past the ring come in their order too; their nodes are freed.
    ConsommeEditions();
    mCanal.Vide();
    if (!(mFondu.Reprogrammation() > 0 || mFondu.Demandee())) return;
    const bool bFonduMidiAbandonne = mSuiviMidi.bFondu;
    if (mSuiviMidi.bFondu) {
        mSuiviMidi.bFondu = false;
        mFondu.IgnoreDemandes(false);
        FinChargementMidi();
    }
    const bool bDuDebut = bFonduMidiAbandonne || mFondu.Demandee() || mFondu.EnAttente();
    mFondu.Annule();
    mFondu.SetReprogrammation(1);
    Reprogrammation(bDuDebut);
}

void CViv3::PublieMoteur() {
    // What the running sequencer changed in its rows goes with it.
    SuitRangees(false);
    // Counted once the face can take what they count.
    // Compared only when the owner wrote its copy since the last time: an
    // idle instance reads no block.
    // The host values it applied itself go with it (CValeursHote).
    const auto uMontree = mValeursHote.MontreeMoteur();
    const bool bPublie = mProprietaire.bCopieEcrite && mCanal.Publie(*pZoneMoteur);
    mValeursHote.Publiee(uMontree);
    mProprietaire.bCopieEcrite = false;
    // The last MIDI load this publication holds (a load that changed nothing
    // leaves the face as it is).
    mSuiviMidi.uPlaceMidiMontree.store(mSuiviMidi.mPlaceMidi.Mot(), std::memory_order_release);
    mProprietaire.bPublicationDue.store(false, std::memory_order_relaxed);
    if (!bPublie && !mProprietaire.bEtatAppliqueAMontrer && !mProprietaire.bCopieMidiAMontrer) return;
    if (mProprietaire.bCopieMidiAMontrer) mSuiviMidi.uPlaceCopie.store(mSuiviMidi.mPlaceMidi.Mot(), std::memory_order_release);
    if (mProprietaire.bEtatAppliqueAMontrer) iGenerationAppliquee.fetch_add(1, std::memory_order_acq_rel);
    mProprietaire.bCopieMidiAMontrer = false;
    mProprietaire.bEtatAppliqueAMontrer = false;
}

void CViv3::NoteEtatApplique() {
    if (PossedeMoteur()) {
        mProprietaire.bEtatAppliqueAMontrer = true;
        mProprietaire.bCopieEcrite = true;
    } else {
        iGenerationAppliquee.fetch_add(1, std::memory_order_acq_rel);
    }
}

void CViv3::MontreProgramme() {
    if (CInterfaceEditeurViv3* e = Editeur()) AfficheProgramme(*e);
}

void CViv3::AfficheProgramme(CInterfaceEditeurViv3& e) {
    CTourFace tour(*this);
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    // The program's own values: the global options (the A/B selector, the
    // browser's sort selections...) are the block's, shown by their own edits.
    for (int i = 0; i <= kDernierIndexMoteur; ++i)
        if (i < SELECT_AB || i > TRI_NIVEAU1) EtapeEditeur(e, i, LectureParametre(i), prog, 1);
}

// ==================================================================== engine steps

void CViv3::EnvoiMoteur(int iIndex, float fValeur, int iAppelDirect) {
    CFileParametres::stEntree e;
    e.iIndex = iIndex;
    e.fValeur = fValeur;
    e.iAppelDirect = iAppelDirect;
    e.iChargement = ChargementProgramme();
    if (HorsFace()) {
        mEcrivains.tEtapes.push_back(e);
        return;
    }
    // A full queue: the program is applied again whole, after the steps
    // queued before.
    if (!mFileParametres.Ajoute(e)) Demande(eDemande::ReapplicationMoteur);
}

void CViv3::AppliqueMoteur(int iIndex, int iAppelDirect) {
    if (PossedeMoteur())
        ApplicationMoteur(iIndex, LectureParametre(iIndex), iAppelDirect, ProgrammeCourantBloc());
    else
        EnvoiMoteur(iIndex, LectureParametre(iIndex), iAppelDirect);
}

void CViv3::EffacementSequenceurMoteur(int iPasCourantSeul) {
    if (PossedeMoteur()) {
        mMoteur.SetEraseAll(iPasCourantSeul);
        return;
    }
    CFileParametres::stEntree e;
    e.iIndex = kEntreeEffacement;
    e.iAppelDirect = iPasCourantSeul;
    if (HorsFace()) {
        mEcrivains.tEtapes.push_back(e);
        return;
    }
    if (!mFileParametres.Ajoute(e)) Demande(eDemande::Effacement, iPasCourantSeul);
}

void CViv3::VidangeFile(std::size_t uJusqua, bool bApplique) {
    ParamProgramme_3_0& prog = ProgrammeCourantBloc();
    CFileParametres::stEntree e;
    while (mFileParametres.RetireAvant(e, uJusqua)) {
        if (!bApplique) continue;
        if (e.iIndex == kEntreeEffacement) {
            mMoteur.SetEraseAll(e.iAppelDirect);
            continue;
        }
        ApplicationMoteur(e.iIndex, e.fValeur, e.iAppelDirect, prog, e.iChargement);
    }
}

void CViv3::RedemarrageMoteur() {
    // Every module and trigger reset, by the engine's owner.
    Demande(eDemande::Redemarrage);
}

void CViv3::DemandeReapplication() { Demande(eDemande::Reprogrammation, 1); }

bool CViv3::FonduDemande() const {
    return mFondu.Actif() || mFondu.Demandee() || mCanal.DemandeEnCours(static_cast<int>(eDemande::Fondu));
}

bool CViv3::ReapplicationDemandee() const {
    return mFondu.Reprogrammation() > 0 || mCanal.DemandeEnCours(static_cast<int>(eDemande::Reprogrammation));
}

int CViv3::ChargementProgramme() const {
    return (PossedeMoteur() ? iChargementMoteur : iChargementProgramme).load(std::memory_order_acquire);
}

void CViv3::SetChargementProgramme(int i) {
    if (PossedeMoteur()) iChargementMoteur.store(i, std::memory_order_release);
    if (!PossedeMoteur() || i == 0) iChargementProgramme.store(i, std::memory_order_release);
}
