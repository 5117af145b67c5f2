#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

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
// free) carries that copy as taken and as left: the owner applies it as
// made at the writer's start (AppliqueMotEcrivain). Past a few words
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
    // A writer's result (a Save, a new preset...): it worked on a copy of
    // the face taken at its start (avant) and left it as apres. Each word it
    // changed is written into the face (its view until the owner publishes)
    // and sent with the turn's entry, with both copies: the owner applies it
    // as made at that start, before what the owner changed since (see
    // AppliqueMotEcrivain).
    // The writer's start (its copy taken in this turn): the owner's own
    // loads the face has seen so far go with its result.
    void DebutEcrivain() { std::memcpy(tChargementsEcrivain, tChargementsVus, sizeof tChargementsVus); }
    void Ecrivain(const ZoneChunk_3_0* avant, const ZoneChunk_3_0* apres) {
        pEcrivainAvant = avant;
        pEcrivainApres = apres;
    }
    void EcritEcrivain(ZoneChunk_3_0& face, std::size_t iMot, std::uint32_t uValeur);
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
    // The engine's copy published for the face when it changed since the
    // last publication (true then).
    bool Publie(const ZoneChunk_3_0& moteur);
    // The owner loaded a program whole (a MIDI program change) or a part of
    // it (a MIDI matrix preset) into its copy by itself: a writer's result
    // started before the face saw it leaves that part alone.
    enum ePartie { kProgrammeEntier = 0, kMatrices = 1, kSequence = 2 };
    void NoteChargement(int iProgramme, ePartie e) {
        unsigned* t = tChargementsProprietaire[iProgramme & 1];
        if (e == kProgrammeEntier)
            for (int k = 0; k < 3; ++k) ++t[k];
        else
            ++t[e];
    }


private:
    struct stMot {
        std::uint32_t iMot;
        std::uint32_t uValeur;
    };
    static constexpr std::size_t kMasque = (kMots + 31) / 32;
    struct stBloc {
        ZoneChunk_3_0 z;
        std::uint32_t tMasque[kMasque];
        // A writer's result: its words (a bit each), what it worked on at its
        // start, and z holds the whole of what it left (what it stored).
        std::uint32_t tConditionnels[kMasque];
        bool bEcrivain;
        ZoneChunk_3_0 zAvant;
        unsigned tChargementsAvant[2][3];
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
    // Owner side: the next entry in order, its words applied (null when
    // none); then let go.
    const stEntree* Applique(ZoneChunk_3_0& moteur);
    void Acquitte();
    void AppliqueMots(const stMot* tMots, int n, const stBloc* pBloc, ZoneChunk_3_0& moteur) const;
    // One word of a writer's result, as the owner applies it.
    // tMeme: whether each program is still the one the writer worked on.
    bool MemeProgramme(int k, const stBloc& b, const ZoneChunk_3_0& moteur) const;
    void AppliqueMotEcrivain(std::size_t i, const stBloc& b, const bool (&tMeme)[2], ZoneChunk_3_0& moteur) const;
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
    const ZoneChunk_3_0* pEcrivainAvant = nullptr;
    const ZoneChunk_3_0* pEcrivainApres = nullptr;
    // Face side: the owner's own loads as last published, and as the
    // writer under way saw them. Owner side: those loads.
    unsigned tChargementsVus[2][3] = {};
    unsigned tChargementsEcrivain[2][3] = {};
    unsigned tChargementsProprietaire[2][3] = {};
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
    // The publications, engine to face.
    CZonePubliee mPublication;
};
