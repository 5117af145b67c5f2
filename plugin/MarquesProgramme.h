#pragma once

// The modified marks of a program (modified, matrix modified, sequencer
// modified, each with the copy last shown on the panel) are ints of the
// stored-state block, whose byte layout is the chunk the host saves, so they
// cannot be std::atomic members. Every thread that edits the program sets
// them (the panel, a learned controller on the audio thread) and the editor
// step of any thread compares and copies them: these relaxed atomic accesses
// keep that free of data races without changing the layout. No ordering is
// needed: a mark only says that a change happened.
namespace marques {

inline int Lit(const int& iMarque) { return __atomic_load_n(&iMarque, __ATOMIC_RELAXED); }

inline void Pose(int& iMarque, int iValeur) { __atomic_store_n(&iMarque, iValeur, __ATOMIC_RELAXED); }

// Stores the value and answers the one it replaced: of two threads that
// bring the shown copy up to date at once, only one sees the change.
inline int Echange(int& iMarque, int iValeur) { return __atomic_exchange_n(&iMarque, iValeur, __ATOMIC_RELAXED); }

}  // namespace marques
