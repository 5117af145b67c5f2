#pragma once

#include <atomic>

#include "presets/ZoneChunk.h"

class CAlgoViv3;

// The running sequencer changes its rows itself (recording, an erase, a
// value set at the current step) and triggers its layers. The engine's
// owner follows those rows into the program it plays, in its own copy,
// with the last values A..F of the layers that triggered: they reach the
// face with its next publication, like any other change of the owner's.
// No other thread reads the engine's rows or writes them into a program.
// The panel's idle only draws what the face holds, for the layers the
// owner says triggered.
class CMiroirRangees {
public:
    // Owner only, while the engine plays the program of its copy: the rows,
    // when they changed since the last call (bToutes: in any case), then the
    // last values of each layer that triggered. True when it wrote prog.
    bool Suit(CAlgoViv3& m, ParamProgramme_3_0& prog, bool bToutes);
    // The layers that triggered since the last call (a bit each): the panel
    // redraws them.
    unsigned CouchesAMontrer() { return iCouchesAMontrer.exchange(0, std::memory_order_acq_rel); }

private:
    // Owner side: the rows' count of writes last followed; false until the
    // first call.
    unsigned uGenerationSuivie = 0;
    bool bSuivie = false;
    std::atomic<unsigned> iCouchesAMontrer{0};
};
