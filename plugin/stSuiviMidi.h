#pragma once

#include <atomic>
#include <mutex>

#include "platform/vst/CVerrouTenu.h"
#include "plugin/CChangementProgrammeMidi.h"
#include "plugin/CPlace.h"
#include "plugin/CPublicationApplique.h"
#include "plugin/CPublicationInstantanes.h"

// The MIDI program changes the audio thread applies: their intake (the
// change and the bank select received), the fade a change started, the
// engine's copy holding a change's program the engine does not hold yet (its
// fade runs); the picture of the libraries they load from, its builds' turn (CViv3::RafraichitInstantane)
// and whether a writer of this instance left it due; and what the threads
// keep of the changes for the others to follow, each by the place it took
// in the one sequence of changes (CPlace): the last change whose program
// copy was published and the last one the idle showed; the last program
// load the owner made (placed before it reads the picture) and the last
// one its publications held when published, which a writer compares with
// the picture it announced (CViv3::AnnonceStockage); the last application
// the timer (or a writer before it) followed, and the last publication,
// under the writers' turn, with an application the face had not seen yet
// left to a later tick.
struct stSuiviMidi {
    CChangementProgrammeMidi mChangementMidi;
    bool bFondu = false;
    std::atomic<int> iProgrammeEnAttente{0};
    CPublicationInstantanes mInstantanes;
    CVerrouTenu<std::mutex> mVerrouInstantane;
    std::atomic<bool> bInstantaneDu{false};
    std::atomic<std::uint64_t> uPlaceCopie{0};
    std::atomic<std::uint64_t> uPlaceCopieMontree{0};
    // uPlaceMidi: the place of the last program load (CPlace::Mot), and
    // kAnnonceTenue in its free bit while a store decided to write the
    // preset it announced (CViv3::AnnonceStockage): a load that places
    // itself with that bit set takes the announcement, one without it the
    // picture before it. Only the owner moves the place (mPlaceMidi, its
    // copy), writers only the bit.
    static constexpr std::uint64_t kAnnonceTenue = CPlace::kDrapeau;
    std::atomic<std::uint64_t> uPlaceMidi{0};
    CPlace mPlaceMidi;
    std::atomic<std::uint64_t> uPlaceMidiMontree{0};
    CPublicationApplique mApplique;
    std::atomic<std::uint64_t> uPlacePublicationSuivie{0};
    CPlace mPlaceSuivie;
    std::atomic<bool> bSuiteEnAttente{false};
};
