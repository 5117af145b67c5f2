// The instrument under every thread a host runs at once: an audio thread
// (notes, controllers, program changes and bank selects; process levels 2
// and 4 switched with stop, suspend and resume), a GUI thread (every
// parameter, state loads including damaged ones, program changes, the
// editor opened, idled and closed), the panel's calls (MIDI learn, preset
// stores and deletes, the panel's values and idle), and the instrument's own
// timer; under the three host models VST 2.4 allows:
// - a host that answers a display change at once, on the calling thread, by
//   reading the program name and parameter values and texts back;
// - a host that holds its own lock around processEvents and processReplacing
//   and takes it in automate, beginEdit, endEdit and updateDisplay when they
//   come from another thread;
// - a host that suspends around its loads and pauses between blocks: at each
//   level switch it suspends (often during a MIDI program change's fade) and
//   has its GUI thread load a program while suspended (setProgram, a state,
//   a preset from the panel's browser, the A/B switch) before it resumes;
//   every few blocks its audio thread waits for a step of the GUI thread;
//   the GUI thread, once the panel has redrawn the program (a state loaded
//   or a program set with the editor open, the sequencer's curves redrawn),
//   leaves the instrument alone while the audio thread renders through a
//   MIDI program change's whole fade (its preset applied into the program
//   the panel has just read); and a display change is answered by reading
//   the program names, parameter values and texts and the state back on a
//   thread of the host's own.
// The panel's calls are made on the GUI thread, or on a thread of their own
// beside the host's (a host that loads states and sets programs on another
// thread than its editor's). The process level is switched every few
// hundred blocks, or every few blocks.
// The module is reached through dlopen and its record only (and the panel's
// interface behind the record's object, as the panel reaches it). A watchdog
// fails the run on 30 s without progress of the
// audio, GUI or panel thread (a hang); it is the only place the wall clock
// is read. Every host call the instrument makes is checked: none while it
// holds a lock or a face turn.
//
// A run ends after a fixed number of rounds of each thread's script, or
// (the two host models with the panel on the GUI thread) after
// VORA3_DUREE_CONCURRENT seconds (10 by default; the test registration asks
// for 60) and at least a full round of each thread's script.
//
// Here the runs under the host models (their bench in BancVora3Concurrent.h);
// TestVora3ConcurrentEnregistrement.cpp holds a preset store's report
// answered on another thread.

#include <gtest/gtest.h>

#include "BancVora3Concurrent.h"

using namespace banc_vora3;

// Every panel call on the GUI thread, levels switched every 300 blocks, for
// the run's duration.
TEST(Vora3HoteConcurrent, HoteQuiRepondALAffichageSurLeFilAppelant) {
    CBancConcurrent banc({eModele::AffichageImmediat, false, 300, 0});
    banc.Lance();
}

TEST(Vora3HoteConcurrent, HoteQuiTientSonVerrouAutourDuTraitement) {
    CBancConcurrent banc({eModele::VerrouHote, false, 300, 0});
    banc.Lance();
}

// A fixed number of rounds, the panel's calls on a thread of their own
// beside the host's: levels switched every 300 blocks; and under the host's
// lock, the level switched every three blocks (each switch a stop, suspend,
// resume and start).
TEST(Vora3HoteConcurrent, PanneauSurUnFilASoi) {
    CBancConcurrent banc({eModele::AffichageImmediat, true, 300, 1});
    banc.Lance();
}

TEST(Vora3HoteConcurrent, PanneauSurUnFilASoiVerrouHoteEtNiveauBasculeTousLesTroisBlocs) {
    CBancConcurrent banc({eModele::VerrouHote, true, 3, 1});
    banc.Lance();
}

// Suspend, pause and read-back: a suspended load every 50 blocks (the level
// switched), the MIDI program changes fading under the panel's redraws, a
// fixed number of rounds.
TEST(Vora3HoteConcurrent, HoteQuiSuspendPauseEtRelitDUnAutreFil) {
    CBancConcurrent banc({eModele::SuspensionPauseRelecture, false, 50, 1});
    banc.Lance();
}
