#pragma once

#include <cstdint>

// A place in the one sequence of changes of the programs (CCanalProgramme):
// the order in which the engine's owner applies them. Every change of what
// a program is or where it came from takes one: an entry of the face (an
// edit, a state or preset loaded, a writer's result, a store) takes the
// place of its sequence number, and a change the owner makes itself (a MIDI
// program or matrix preset load) takes the next place after the last entry
// it applied. Entries are applied in the order of their numbers, and the
// owner's own changes between two of them in the order it makes them, so
// the places grow in the order of application, strictly.
//
// One 64-bit word: the entry's number above, the owner's own changes since
// that entry below, two apart (the lowest bit of a place is always 0: a
// word holding a place may carry one flag there, kDrapeau). "Changed since
// my copy?" is one comparison of two places; numbers that wrapped compare
// by their difference, as sequence numbers do.
class CPlace {
public:
    static constexpr std::uint64_t kDrapeau = 1;

    constexpr CPlace() = default;
    // The place of the face's entry of this number.
    static constexpr CPlace Entree(unsigned uSequence) { return CPlace(static_cast<std::uint64_t>(uSequence) << 32); }
    // The place of the owner's next own change after this one.
    constexpr CPlace Suivante() const { return CPlace(u + 2u); }
    // As one word (for a lock-free copy) and back (a flag kept there dropped).
    constexpr std::uint64_t Mot() const { return u; }
    static constexpr CPlace DuMot(std::uint64_t v) { return CPlace(v & ~kDrapeau); }

    constexpr bool operator==(CPlace o) const { return u == o.u; }
    constexpr bool operator!=(CPlace o) const { return u != o.u; }
    // Later in the sequence.
    constexpr bool operator>(CPlace o) const { return static_cast<std::int64_t>(u - o.u) > 0; }
    constexpr bool operator<(CPlace o) const { return o > *this; }
    constexpr bool operator>=(CPlace o) const { return !(*this < o); }
    constexpr bool operator<=(CPlace o) const { return !(*this > o); }
    // The later of two.
    static constexpr CPlace Plus(CPlace a, CPlace b) { return a > b ? a : b; }

private:
    constexpr explicit CPlace(std::uint64_t v) : u(v) {}
    std::uint64_t u = 0;
};
