#pragma once

#include <atomic>
#include <cstdint>

// One note event as the engine's queue keeps it: its kind apart from the note
// number, so that a note-off of key 1 never reads as "all notes off".
struct stEvenementNote {
    enum eType : int { kNoteOn = 0, kNoteOff = 1, kToutesNotesOff = 2 };
    int iType = kNoteOff;
    int iNote = 0;
    int iVelocite = 0;
};

// The engine's note queue: a bounded multi-producer, single-consumer queue.
// Any thread may add events (the audio thread's MIDI intake, a host thread
// loading a state, the editor's on-screen keyboard); only the audio thread
// takes them out, between engine frames. Lock-free and allocation-free on both
// sides: each cell carries a sequence number that says whether it is free for
// the writer of a given turn or ready for the reader.
//
// A full queue refuses the newest event and counts the refusal: what waits is
// never overwritten nor lost. The rendering thread, which may hand over a
// host block of thousands of events, empties the queue into the keyboard
// when it is half full (CAlgoViv3::TraitementNoteMidiRendu), so the other
// writers always find room.
class CFileNotes {
public:
    static constexpr int kCapacite = 256;
    static_assert((kCapacite & (kCapacite - 1)) == 0, "the index mask needs a power of two");

    CFileNotes() { Vide(); }
    CFileNotes(const CFileNotes&) = delete;
    CFileNotes& operator=(const CFileNotes&) = delete;

    // Empties the queue and the refusal count. Only while no thread adds or
    // takes events (engine start-up).
    void Vide();

    // Any thread. False, and one refusal more, when the queue is full.
    bool Ajoute(const stEvenementNote& e);

    // The reader's thread only. False when no event is ready.
    bool Retire(stEvenementNote& e);

    // Events refused because the queue was full, since the last Vide.
    std::uint32_t NbRefuses() const { return iNbRefuses.load(std::memory_order_relaxed); }

    // Events added and not yet taken (a snapshot; exact when no writer runs).
    int NbEnAttente() const {
        return static_cast<int>(iEcriture.load(std::memory_order_acquire) - iLecture.load(std::memory_order_relaxed));
    }

private:
    static constexpr std::uint32_t kMasque = kCapacite - 1;

    struct stCase {
        // Equal to the writer's turn when free, to the turn + 1 when ready to read.
        std::atomic<std::uint32_t> iSequence{0};
        stEvenementNote e;
    };

    stCase tCases[kCapacite];
    // The writers' and the reader's turns, kept on their own cache lines.
    alignas(64) std::atomic<std::uint32_t> iEcriture{0};
    alignas(64) std::atomic<std::uint32_t> iLecture{0};  // written by the reader only
    alignas(64) std::atomic<std::uint32_t> iNbRefuses{0};
};
