#pragma once

// The face's threaded tests' helpers (TestCViv3FaceFils*.cpp): the rate, a
// chord, the block size, events sent in one call, and another thread
// holding a turn of the face across whole blocks.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "LoquetEssai.h"
#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"

namespace face_fils_essai {

inline constexpr int kFe = 44100;

inline std::vector<stEvenementPartition> AccordA(long t) {
    return {{t, Midi(0, 0x90, 57, 100)}, {t, Midi(0, 0x90, 60, 100)}, {t, Midi(0, 0x90, 64, 100)}};
}

inline constexpr int kBloc = 256;

inline void EnvoieEvenements(CViv3& p, std::vector<VstMidiEvent> ev) {
    VstEventsN<8> l{};
    l.numEvents = static_cast<VstInt32>(ev.size());
    for (std::size_t i = 0; i < ev.size(); ++i) l.events[i] = reinterpret_cast<VstEvent*>(&ev[i]);
    p.processEvents(l.Liste());
}

// Another thread (the panel's, say) holding a turn of the face: built, the
// turn is held; Libere lets it go, after fDansLeTour has run inside it, and
// waits for the thread's end. The test renders whole blocks in between: the
// hold spans them by the handshakes alone.
class CTeneurFace {
public:
    explicit CTeneurFace(CViv3& p, std::function<void()> fDansLeTour = {})
        : mFil([this, &p, f = std::move(fDansLeTour)] {
              CTourFace tour(p);
              mLoquet.Dedans();
              if (f) f();
          }) {
        mLoquet.AttendsDedans();
    }
    ~CTeneurFace() { Libere(); }
    void Libere() {
        mLoquet.Libere();
        if (mFil.joinable()) mFil.join();
    }

private:
    CLoquet mLoquet;
    std::thread mFil;
};

}  // namespace face_fils_essai
