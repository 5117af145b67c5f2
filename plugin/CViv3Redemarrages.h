#pragma once

#include <atomic>

// What the engine's owner tells the other threads of the state it applied,
// a base of CViv3: the applied-state generation (raised by whoever applied
// a change of the program where it plays; the panel's idle redraws when it
// moved), and the times the engine's running state started afresh, with
// where in its block the last one took effect. Written by the engine's
// owner, read by any thread.
class CViv3Redemarrages {
public:
    // How many times the engine's running state started afresh (a whole load, a program applied over
    // silence or at the bottom of its fade, the start-up).
    unsigned RetourneRedemarrages() const { return iRedemarrages.load(std::memory_order_acquire); }
    // Where in its block the last one took effect: the samples of that block rendered before it (0 before
    // its first sample or before any block, the block's length after its last sample). A restart at the
    // bottom of a fade falls inside a block: a host that loads the state there starts at the same sample.
    int RetournePositionRedemarrage() const { return iPositionRedemarrage.load(std::memory_order_acquire); }

protected:
    // The applied-state generation (RetourneGenerationAppliquee); the restarts (RetourneRedemarrages).
    std::atomic<unsigned> iGenerationAppliquee{0}, iRedemarrages{0};
    std::atomic<int> iPositionRedemarrage{0};
};
