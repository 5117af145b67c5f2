#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "plugin/CZonePubliee.h"
#include "presets/ZoneChunk.h"

// The one path between the two copies of the stored-state block.
//
// The face copy is what the host, the panel and getChunk read and what the
// other threads edit, one at a time (the caller's face lock). The engine's
// copy is what plays: only the engine's owner reads or writes it (the audio
// thread while processing runs, the editing thread while suspended).
//
// Face to engine: each outermost edit of the face becomes one entry of a
// fixed ring (one producer, the face lock's holder; one consumer, the
// engine's owner): the words the edit changed, and every word of what it
// rewrote whole (a program or a preset loaded, a state: it replaces what
// the engine's copy holds there, even where a value happens to stay the
// same), the program requests it made in their order, and the change
// queue's write position at its end (the engine steps it queued lie below
// it). Past a few words an entry carries a block from a pool made at
// construction, with the mask of its words to apply. A full ring or pool
// leaves the edit waiting on the face side, merged with the next one:
// nothing allocates, nobody waits.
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

    // What the owner applies, entry by entry.
    struct stEntree {
        unsigned uSequence = 0;
        std::size_t uFile = 0;
        int iDemandes = 0;
        stDemande tDemandes[kMaxDemandes];
    };

    CCanalProgramme();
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
    // True when the face has something not yet sent (changed words are
    // found only by Envoie).
    bool DemandesEnAttente() const { return iDemandesEnAttente > 0; }
    // True when an edit waits for room (any thread: the idle tick sends it).
    bool EnvoiEnAttente() const { return iEnvoiEnAttente.load(std::memory_order_relaxed) != 0; }
    // The end of an outermost edit: what it changed in the face since the
    // last entry, with its requests and the change queue's position, as one
    // entry. False when the ring or the pool is full: kept for the next one.
    bool Envoie(const ZoneChunk_3_0& face, std::size_t uFile);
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
    // engine steps below its position and its requests). False when none.
    template <class F>
    bool Consomme(ZoneChunk_3_0& moteur, F f) {
        stCase& c = tCases[iLecture & (kEntrees - 1)];
        if (c.iPrete.load(std::memory_order_acquire) == 0) return false;
        Applique(c, moteur);
        f(static_cast<const stEntree&>(c));
        uConsommee.store(c.uSequence, std::memory_order_release);
        c.iPrete.store(0, std::memory_order_release);
        ++iLecture;
        return true;
    }
    // The engine's copy published for the face when it changed since the
    // last publication (true then).
    bool Publie(const ZoneChunk_3_0& moteur);

private:
    struct stMot {
        std::uint32_t iMot;
        std::uint32_t uValeur;
    };
    static constexpr std::size_t kMasque = (kMots + 31) / 32;
    struct stBloc {
        ZoneChunk_3_0 z;
        std::uint32_t tMasque[kMasque];
    };
    struct stCase : stEntree {
        std::atomic<int> iPrete{0};
        int iBloc = -1;
        int iMots = 0;
        stMot tMots[kMotsParEntree];
    };
    void Applique(stCase& c, ZoneChunk_3_0& moteur);
    // No room for the entry: kept for the next one.
    bool Garde(const ZoneChunk_3_0& face);

    // The ring and the pool's free blocks (a bit each, set when free).
    std::unique_ptr<stCase[]> tCases;
    std::unique_ptr<stBloc[]> tBlocs;
    std::atomic<unsigned> iBlocsLibres{(1u << kBlocs) - 1u};
    std::size_t iEcriture = 0;  // face side
    std::size_t iLecture = 0;   // owner side
    // Face side: the face as last sent, the sequence of the entry that last
    // set each word (kNonEnvoye: changed, waiting for room), the requests
    // waiting, the sequences sent.
    static constexpr std::uint32_t kNonEnvoye = 0xFFFFFFFFu;
    std::unique_ptr<ZoneChunk_3_0> pOmbre;
    std::unique_ptr<std::uint32_t[]> tSequences;
    stDemande tDemandesEnAttente[kMaxDemandes];
    int iDemandesEnAttente = 0;
    // The words rewritten whole since the last entry (a bit each).
    std::unique_ptr<std::uint32_t[]> tRecrits;
    bool bRecrits = false;
    bool bNonEnvoyes = false;
    std::atomic<int> iEnvoiEnAttente{0};
    std::size_t uFileEnvoyee = 0;
    unsigned uEnvoyee = 0;
    // The kinds of positive requests each entry in the ring carries (a bit
    // per kind), by sequence.
    unsigned tGenres[kEntrees] = {};
    std::atomic<unsigned> uProgrammeEnvoye{0};
    // Owner side: the last entry applied (read by the face), what it last
    // published.
    std::atomic<unsigned> uConsommee{0};
    std::unique_ptr<ZoneChunk_3_0> pPublie;
    unsigned uPublieSequence = 0;
    // The publications, engine to face.
    CZonePubliee mPublication;
};
