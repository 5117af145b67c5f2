#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/vst/CVerrouTenu.h"
#include "presets/ZoneChunk.h"

// The copies of the stored-state block that getChunk hands out: one per
// calling thread, so that a host encoding the bytes on one thread while
// another of its threads asks for the state again never reads a copy being
// rewritten. A thread's copy stays as getChunk left it until that thread's
// next call, however many threads ask: a thread's first call gets a copy of
// its own (kNombre are made with the instance; a host with more threads
// asking for the state makes one more at each new thread's first call),
// and every copy lives as long as the instance.
//
// Its table lock is taken holding nothing of the plug-in and let go before
// the copy is filled: it takes nothing under it. Never on the audio thread.
class CCopiesParFil {
public:
    static constexpr int kNombre = 8;

    CCopiesParFil();
    CCopiesParFil(const CCopiesParFil&) = delete;
    CCopiesParFil& operator=(const CCopiesParFil&) = delete;

    // The calling thread's copy. Never null.
    ZoneChunk_3_0* Prend();
    // How many copies there are (one per thread that asked, kNombre at least).
    std::size_t Nombre();

private:
    struct stCopie {
        std::unique_ptr<ZoneChunk_3_0> pZone;
        std::thread::id iFil;
        bool bPrise = false;
    };
    CVerrouTenu<std::mutex> mVerrou;
    std::vector<std::unique_ptr<stCopie>> tCopies;
};
