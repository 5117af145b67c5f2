#pragma once

#include <atomic>
#include <mutex>

#include "platform/vst/CVerrouTenu.h"
#include "plugin/CChangementProgrammeMidi.h"
#include "plugin/CPublicationApplique.h"
#include "plugin/CPublicationInstantanes.h"

// The MIDI program changes the audio thread applies: their intake (the
// change and the bank select received), the fade a change started, the
// engine's copy holding a change's program the engine does not hold yet (its
// fade runs); the picture of the libraries they load from, its builds' turn (CViv3::RafraichitInstantane)
// and whether a writer of this instance left it due; and what the threads
// keep of the changes for the others to follow: the copies of a change's
// program published and the last one the idle showed; the program loads
// the owner made (counted before it reads the picture) and those its
// publications held when published, which a writer compares with the
// picture it announced (CViv3::AnnonceStockage); the last application, and
// what the timer (or a writer before it) followed of it, under the writers'
// turn, with an application the face had not seen yet left to a later tick.
struct stSuiviMidi {
    CChangementProgrammeMidi mChangementMidi;
    bool bFondu = false;
    std::atomic<int> iProgrammeEnAttente{0};
    CPublicationInstantanes mInstantanes;
    CVerrouTenu<std::mutex> mVerrouInstantane;
    std::atomic<bool> bInstantaneDu{false};
    std::atomic<unsigned> uCopies{0};
    std::atomic<unsigned> uCopiesMontrees{0};
    // uCharges: the count in its low bits, and kAnnonceTenue while a store
    // decided to write the preset it announced (CViv3::AnnonceStockage): a
    // load that counts itself with that bit set takes the announcement, one
    // without it the picture before it.
    static constexpr unsigned kAnnonceTenue = 1u << 31;
    static constexpr unsigned kCompte = kAnnonceTenue - 1u;
    std::atomic<unsigned> uCharges{0};
    std::atomic<unsigned> uChargesMontrees{0};
    CPublicationApplique mApplique;
    unsigned uSequenceSuivie = 0;
    unsigned uApplicationSuivie = 0;
    std::atomic<bool> bSuiteEnAttente{false};
};
