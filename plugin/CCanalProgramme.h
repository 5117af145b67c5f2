#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "plugin/CPlace.h"
#include "plugin/CZonePubliee.h"
#include "presets/ZoneChunk.h"

// The one path between the two copies of the stored-state block.
//
// The face copy is what the host, the panel and getChunk read and what the
// other threads edit, one at a time (the caller's face lock). The engine's
// copy is what plays: only the engine's owner reads or writes it (the audio
// thread while processing runs, the editing thread while suspended).
//
// Face to engine: each edit of the face becomes one entry of a fixed ring
// (one producer, the face lock's holder; one consumer, the engine's owner),
// in the order the edits were made. A value (an index, its value and the
// call's flags) is an operation the owner replays through the same
// dispatch on its own copy: the words the face's dispatch wrote are not
// sent, the owner's replay writes its own (marks and dependent values
// included). Any other edit carries what it wrote: every word of what it
// rewrote whole (a program or a preset loaded, a state, a text, a mark: it
// replaces what the engine's copy holds there, even where a value happens
// to stay the same) and the single words it changed (a pin), the program
// requests it made in their order, and the change queue's write position
// at its end (the engine steps it queued lie below it). A writer's result
// (a Save, a new preset, made on a copy of the face with the face lock
// free) carries that copy as taken and as left, and the places of the
// loads its copy held: the owner applies it whole or not at all
// (AppliqueEcrivain). An entry that rewrote a program or a part of one
// whole is a load of it. Past a few words
// an entry carries a block from a pool made at construction, with the mask
// of its words to apply. When the ring or the pool is full, the entry
// goes on a list of nodes the face allocates, behind the others; the owner
// takes the next entry in order from the ring or the list and leaves the
// nodes for the face to free: nothing is lost, merged or reordered, every
// entry sent before a block is applied before its first piece, and the
// owner never waits, allocates or frees.
//
// Engine to face: the owner publishes its copy whenever it differs from
// what it last published (its own changes: MIDI program changes and
// presets, pitch bend, learned controllers; the values it stored applying
// an entry), with the sequence of the last entry it applied, through a
// triple buffer. The face takes the newest at the start of its next turn:
// every word takes the engine's value except the words of its own edits
// that the engine has not applied yet. Both copies therefore follow one
// order of edits, whichever thread made them.
//
// That order is one sequence of places (CPlace): each entry takes the place
// of its number, each load the owner makes itself the next place after the
// last entry it applied. The owner keeps, by program and part, the place of
// the last load of it; the face the places the owner published and the
// numbers of the entries it sent that rewrote a program or a part. "Loaded
// since a copy" is whether the place of the last load is past the place the
// copy held, everywhere: no count.
class CCanalProgramme {
public:
    // A program request carried by an entry (the caller's codes).
    struct stDemande {
        int iGenre = 0;
        int iValeur = 0;
    };
    // The requests an entry carries, kept on the face side until it goes.
    static constexpr int kMaxDemandes = 16;
    static constexpr int kMotsParEntree = 32;
    // Room for a host that sets every parameter between two blocks, one
    // call at a time.
    static constexpr int kEntrees = 1024;  // a power of two
    static constexpr int kBlocs = 6;
    static constexpr std::size_t kMots = sizeof(ZoneChunk_3_0) / sizeof(std::uint32_t);

    // A value edit the owner replays (iIndex < 0: none).
    struct stValeur {
        int iIndex = -1;
        float fValeur = 0.0f;
        int iAppelDirect = 1;
    };
    // What the owner applies, entry by entry: the words, then the engine
    // steps below uFile, then the value (if any), then the requests.
    struct stEntree {
        unsigned uSequence = 0;
        std::size_t uFile = 0;
        stValeur mValeur;
        int iDemandes = 0;
        stDemande tDemandes[kMaxDemandes];
        // The programs and parts it rewrote whole (a load of each, at its place).
        bool tCharges[2][3] = {};
        // Its modified marks (and their shown copies) go only with a change
        // its other words made to what the owner holds (see MarquesSelonEffet).
        bool bMarquesSelonEffet = false;
    };

    CCanalProgramme();
    ~CCanalProgramme();
    CCanalProgramme(const CCanalProgramme&) = delete;
    CCanalProgramme& operator=(const CCanalProgramme&) = delete;

    // Both copies as one: the face's block taken as sent and applied,
    // nothing waiting (construction, before any other thread).
    void Initialise(const ZoneChunk_3_0& face);

    // ---------------------------------------------------------------- face side (under the face lock)
    // A request of the edit under way.
    void Demande(int iGenre, int iValeur);
    // n bytes of the face at p rewritten whole by the edit under way.
    void Recrit(const ZoneChunk_3_0& face, const void* p, std::size_t n);
    // A writer's result (a Save, New, Copy, a new matrix or sequencer
    // preset, a group rename): it worked on a copy of the face taken at its
    // start (avant) and left it as apres. It is one operation, applied by
    // the owner whole or not at all, program by program: a program the owner
    // loaded (or a part of it it loaded: its matrices, its sequence) since
    // the writer took its copy takes none of the result there (the order is
    // "writer, then load": the files it wrote stay), any other program takes
    // all of it, and a modified mark the writer cleared is the owner's: what
    // it holds compared with what was stored. "Loaded since" is the place
    // of the part's last load past the place the writer's copy held
    // (PlacesFace at its start), never a comparison of values.
    // The writer's start (its copy taken in this turn).
    void DebutEcrivain() { PlacesFace(tPlacesEcrivain); }
    // The place of the last whole load of a program the face holds: the one
    // the owner published, or an entry sent (or the turn's) that rewrote
    // it, whichever comes later. A program loaded since a moment is one
    // whose place moved, whatever it holds.
    CPlace PlaceFace(int iProgramme) const {
        CPlace t[2][3];
        PlacesFace(t);
        return t[iProgramme & 1][kProgrammeEntier];
    }
    // "Loaded or stored since", for the modified mark the face shows: the
    // later of the program's PlaceFace and the place of the last store of
    // it the face took (NoteStockage). Any thread, lock-free: a mirror
    // updated by the face lock's holder.
    CPlace PlaceChargementStockageFace(int iProgramme) const {
        return CPlace::DuMot(tPlacesChargementsStockages[iProgramme & 1].load(std::memory_order_acquire));
    }
    // Face side: the face holds a store of program iProgramme (a store made
    // in a face turn, a store that followed it to the other program). It
    // takes the place of the entry the turn sends (one is sent, even if the
    // store changed no word).
    void NoteStockage(int iProgramme);
    // Face side, after Ecrivain, in the same turn: the writer's result
    // stored program iProgramme; a store where the face takes the result
    // (nothing of the program loaded since the writer's start: the load's
    // place moved instead).
    void NoteStockageEcrivain(int iProgramme) {
        if (!tChargeDepuisEcrivain[iProgramme & 1][kProgrammeEntier]) NoteStockage(iProgramme);
    }
    // avant: the face as the writer took it.
    void Ecrivain(const ZoneChunk_3_0* apres, const ZoneChunk_3_0* avant);
    // One word of the writer's result: written into the face (its view until
    // the owner publishes) unless the face has seen the program or the part
    // loaded since the writer's start, and sent with the turn's entry.
    void EcritEcrivain(ZoneChunk_3_0& face, std::size_t iMot, std::uint32_t uValeur);
    // The edit under way is cells the caller changed from what it last saw
    // (a pin, a drawn curve), with the marks it set: the owner sets those
    // marks only where the cells changed what it holds (a program it loaded
    // meanwhile that already holds them stays unmarked, as that load made
    // after the edit would leave it).
    void MarquesSelonEffet() { bMarquesSelonEffet = true; }
    // True when the face has something not yet sent (changed words are
    // found only by Envoie).
    bool DemandesEnAttente() const { return iDemandesEnAttente > 0; }
    // True when entries wait past the ring (the owner takes them in order).
    bool EnvoiEnAttente() const { return iEnvoiEnAttente.load(std::memory_order_relaxed) != 0; }
    // The end of an outermost edit: what it wrote in the face since the
    // last entry, with its requests and the change queue's position, as one
    // entry. False when it waits for room (it goes first when there is).
    bool Envoie(const ZoneChunk_3_0& face, std::size_t uFile);
    // A value edit the face has just made: one entry the owner replays
    // (with the requests the edit made); the words the face's own dispatch
    // wrote are kept for it until the owner has applied it. The caller sent
    // what came before (Envoie). False when it waits for room.
    bool EnvoieValeur(const ZoneChunk_3_0& face, std::size_t uFile, const stValeur& v);
    // n bytes of the face at p that the edit under way wrote and that the
    // owner sets itself from one of the edit's requests (a typed text's
    // mark): not sent, and kept on the face until the owner has applied the
    // edit.
    void RejoueParDemande(const ZoneChunk_3_0& face, const void* p, std::size_t n);
    // Frees the nodes of the entries the owner took past the ring.
    void Vide();
    // The start of a turn: the engine's newest publication into the face.
    void Prend(ZoneChunk_3_0& face);
    // True while an entry sent is not yet applied.
    bool EntreesEnCours() const { return uConsommee.load(std::memory_order_acquire) != uEnvoyee; }
    // True while an entry that rewrote a program (or a part of one) whole
    // is not yet applied (any thread).
    bool ProgrammeEnCours() const {
        return static_cast<int>(uConsommee.load(std::memory_order_acquire) -
                                uProgrammeEnvoye.load(std::memory_order_relaxed)) < 0;
    }

    // True while an entry sent and not yet applied carries a request of
    // this kind with a positive value, or one is waiting to be sent.
    bool DemandeEnCours(int iGenre) const;

    // ---------------------------------------------------------------- owner side
    // The next entry applied to the engine's copy, then handed to f (the
    // engine steps below its position, its value, its requests). False when
    // none. From the ring or, past it, from the entries that waited for room:
    // whichever holds the next sequence. Never allocates or frees.
    template <class F>
    bool Consomme(ZoneChunk_3_0& moteur, F f) {
        const stEntree* e = Applique(moteur);
        if (e == nullptr) return false;
        f(*e);
        Acquitte();
        return true;
    }
    // Inside f: false when the entry is a writer's result its program did
    // not take (or not the one that plays): its engine steps are dropped.
    bool EtapesPrises() const { return bEtapesPrises; }
    // Whether the owner's edits show the modified marks (a panel exists):
    // then an edit that sets a mark sets its shown copy too.
    void MontreMarques(bool b) { bMarquesMontrees = b; }
    // The engine's copy published for the face when it changed since the
    // last publication (true then).
    bool Publie(const ZoneChunk_3_0& moteur);
    // The parts of a program a load rewrites whole: the whole program (which
    // counts as each part too), its matrices, its sequence.
    enum ePartie { kProgrammeEntier = 0, kMatrices = 1, kSequence = 2 };
    // A change the owner makes by itself (a MIDI program change, a MIDI
    // matrix preset) takes the next place, here.
    CPlace PrendPlace() { return mPlaceProprietaire = mPlaceProprietaire.Suivante(); }
    // The owner loaded a program whole or a part of it into its copy by
    // itself, at the place the change took.
    void NoteChargement(int iProgramme, ePartie e, CPlace place) { Pose(tPlacesProprietaire[iProgramme & 1], e, place); }
    // The place of the last load of a program or part the owner has
    // applied, whoever made it (its own, and the face's entries that
    // rewrote a program or a part whole): what a writer's result is judged by.
    CPlace PlaceChargement(int iProgramme, ePartie e) const { return tPlacesProprietaire[iProgramme & 1][e]; }

private:
    struct stMot {
        std::uint32_t iMot;
        std::uint32_t uValeur;
    };
    static constexpr std::size_t kMasque = (kMots + 31) / 32;
    struct stBloc {
        ZoneChunk_3_0 z;
        std::uint32_t tMasque[kMasque];
        // A writer's result: its words (a bit each), the places of the loads
        // its copy held, and z holds the whole of what it left (what it stored).
        std::uint32_t tConditionnels[kMasque];
        bool bEcrivain;
        CPlace tPlacesAvant[2][3];
        // Each program's modified mark as the writer took it.
        std::uint32_t tModifiesAvant[2];
    };
    struct stCase : stEntree {
        std::atomic<int> iPrete{0};
        int iBloc = -1;
        int iMots = 0;
        stMot tMots[kMotsParEntree];
    };
    // An entry built on the face side: its words, or a whole block. One that
    // finds no room in the ring goes on a list of nodes made by the face (one
    // producer, one consumer): the owner reads it there and leaves the node
    // for the face to free.
    struct stDifferee : stEntree {
        std::vector<stMot> tMots;
        std::unique_ptr<stBloc> pBloc;
    };
    struct stNoeud {
        std::atomic<stNoeud*> pSuivant{nullptr};
        stDifferee d;
    };
    // A load of a whole program is a load of each of its parts.
    template <class T>
    static void Pose(T (&t)[3], ePartie e, T v) {
        if (e == kProgrammeEntier)
            for (int k = 0; k < 3; ++k) t[k] = v;
        else
            t[e] = v;
    }
    // Face side: the places of the last loads of each program and part the
    // face holds (see PlaceFace).
    void PlacesFace(CPlace (&t)[2][3]) const;
    // Face side: PlaceChargementStockageFace set again.
    void MiroirChargementsStockages();
    // Face side: the loads an entry carries (those rewritten since the
    // last one). Owner side: placed as it applies them.
    void NoteCharges(stEntree& e);
    void PlaceCharges(const stEntree& e);
    // Owner side: a writer's result applied (see Ecrivain).
    void AppliqueEcrivain(const stBloc& b, ZoneChunk_3_0& moteur);
    // Owner side: whether program k differs from what the writer stored
    // (apres), the parts loaded since as the owner holds them.
    bool DiffereDuStocke(int k, const bool (&tDepuis)[2][3], const ZoneChunk_3_0& moteur, const ZoneChunk_3_0& apres);
    // Owner side: the next entry in order, its words applied (null when
    // none); then let go.
    const stEntree* Applique(ZoneChunk_3_0& moteur);
    void Acquitte();
    void AppliqueMots(const stMot* tMots, int n, const stBloc* pBloc, bool bSelonEffet, ZoneChunk_3_0& moteur);
    // Face side: whether the face's word iMot, last sent by entry
    // uSequence (not yet applied), is a writer's the owner will leave alone
    // (a part loaded since the writer's start, as the newest publication
    // taken shows).
    bool Laissee(std::size_t iMot, unsigned uSequence) const;
    // Face side: the nodes the owner has left freed; true when the list
    // holds no entry the owner has not taken.
    void LibereNoeuds();
    bool ListeVide() const { return pTete.load(std::memory_order_acquire) == pQueue; }
    // The entry built on the face side (its sequence given), into the ring
    // when it has room and nothing waits before it, else at the end of the
    // waiting ones. True when it went into the ring.
    bool Place(stDifferee&& d);
    bool DansLAnneau(stDifferee& d);
    void NoteGenres(const stEntree& e);
    // A text the edit changed is sent whole (marked rewritten).
    void TextesEntiers(const ZoneChunk_3_0& face);

    // The ring and the pool's free blocks (a bit each, set when free).
    std::unique_ptr<stCase[]> tCases;
    std::unique_ptr<stBloc[]> tBlocs;
    std::atomic<unsigned> iBlocsLibres{(1u << kBlocs) - 1u};
    std::size_t iEcriture = 0;  // face side
    std::size_t iLecture = 0;   // owner side
    // Owner side: the entry being applied (ring case or node), the next sequence.
    stCase* pCaseEnCours = nullptr;
    stNoeud* pNoeudEnCours = nullptr;
    unsigned uAttendue = 1;
    bool bEtapesPrises = true;
    bool bMarquesMontrees = false;
    // The list: its last node (face), its oldest node not yet freed (face),
    // the node the owner took last (its head; the first is empty).
    stNoeud* pQueue = nullptr;
    stNoeud* pPlusAncien = nullptr;
    std::atomic<stNoeud*> pTete{nullptr};
    // Face side: the face as last sent, the sequence of the entry that last
    // set each word, the requests waiting, the entries waiting for room, the
    // sequences sent.
    std::unique_ptr<ZoneChunk_3_0> pOmbre;
    std::unique_ptr<std::uint32_t[]> tSequences;
    stDemande tDemandesEnAttente[kMaxDemandes];
    int iDemandesEnAttente = 0;
    // The words rewritten whole since the last entry (a bit each).
    std::unique_ptr<std::uint32_t[]> tRecrits;
    bool bRecrits = false;
    // Face side: a writer's result words since the last entry (a bit each),
    // and its two copies.
    std::unique_ptr<std::uint32_t[]> tEcrivain;
    bool bEcrivain = false;
    const ZoneChunk_3_0* pEcrivainApres = nullptr;
    const ZoneChunk_3_0* pEcrivainAvant = nullptr;
    bool bMarquesSelonEffet = false;
    // Face side: the places of the last loads in the owner's publication it
    // took last; the number of the last entry (sent, or the turn's) that
    // rewrote each program and part; the places the writer under way
    // started from (its copy's).
    // Owner side: its place (the last entry it applied, or its own load
    // after it) and the places of the last loads it applied (PlaceChargement).
    CPlace tPlacesVues[2][3] = {};
    unsigned tRecritsFace[2][3] = {};
    // Face side: the writers' results sent and not yet applied, with their
    // words (a bit each) and their copies' places: where a publication shows
    // a part loaded past that place, the owner will leave the result's words
    // there alone, and the face takes the owner's.
    struct stEcrivainEnRoute {
        unsigned uSequence;
        CPlace tPlacesAvant[2][3];
        std::vector<std::uint32_t> tMots;
    };
    std::deque<stEcrivainEnRoute> mEcrivainsEnRoute;
    CPlace tPlacesEcrivain[2][3] = {};
    bool tChargeDepuisEcrivain[2][3] = {};
    CPlace mPlaceProprietaire;
    CPlace tPlacesProprietaire[2][3] = {};
    // Face side: the place of the last store the face took, by program; the
    // later of it and PlaceFace, mirrored for any thread. A store asks the
    // turn for an entry (bPlaceDemandee).
    CPlace tPlacesStockages[2] = {};
    bool bPlaceDemandee = false;
    std::atomic<std::uint64_t> tPlacesChargementsStockages[2]{{0u}, {0u}};
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "read by any thread without a lock");
    std::atomic<int> iEnvoiEnAttente{0};
    std::size_t uFileEnvoyee = 0;
    unsigned uEnvoyee = 0;
    // The kinds of positive requests (a bit per kind) of the entries sent
    // and not yet applied that carry any, with their sequences.
    std::deque<std::pair<unsigned, unsigned>> mGenres;
    std::atomic<unsigned> uProgrammeEnvoye{0};
    // Owner side: the last entry applied (read by the face), what it last
    // published.
    std::atomic<unsigned> uConsommee{0};
    std::unique_ptr<ZoneChunk_3_0> pPublie;
    unsigned uPublieSequence = 0;
    // Owner side: what a writer stored, with the parts the owner loaded
    // since as it holds them (made once: the owner never allocates).
    std::unique_ptr<ParamProgramme_3_0> pStocke;
    // The publications, engine to face.
    CZonePubliee mPublication;
};
