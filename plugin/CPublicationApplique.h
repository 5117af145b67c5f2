#pragma once

#include <atomic>
#include <cstdint>

#include "plugin/stProgrammeApplique.h"

// The program the audio thread last applied from a MIDI program change,
// published whole for the other threads: a sequence lock, odd while the
// audio thread writes the fields; a reader never gets a mix of two
// applications. The audio thread (the writer) never waits.
class CPublicationApplique {
public:
    // Audio thread.
    void Publie(const stProgrammeApplique& a);
    // Any thread: the last application, with its generation (half the
    // sequence: 0 before the first).
    stProgrammeApplique Lit() const;
    // The sequence as it stands (odd while a publication is written).
    unsigned Sequence() const { return iSequence.load(std::memory_order_acquire); }

private:
    std::atomic<unsigned> iSequence{0};
    std::atomic<int> tChamps[12]{{-1}, {0}, {0}, {0}, {-1}, {0}, {0}, {0}, {0}, {0}, {0}, {0}};
    // A 64-bit field in two of them.
    void Ecrit(int i, std::uint64_t v);
    std::uint64_t Lit64(int i) const;
};
