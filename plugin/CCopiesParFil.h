#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/vst/CVerrouTenu.h"
#include "presets/ZoneChunk.h"

// The copies of the stored-state block that getChunk hands out: one per
// calling thread, so that a host encoding the bytes on one thread while
// another of its threads asks for the state again never reads a copy being
// rewritten. A thread's copy stays as getChunk left it until that thread's
// next call. The copies are made with the instance (no allocation later);
// a thread with none takes a free one, or, when every copy belongs to
// another thread, the one used longest ago that no thread is filling (a
// host with more threads asking for the state than kNombre keeps only the
// most recent kNombre copies).
//
// Its table lock is taken holding nothing of the plug-in and let go before
// the copy is filled: it takes nothing under it. Never on the audio thread.
class CCopiesParFil {
public:
    static constexpr int kNombre = 8;

    CCopiesParFil();
    CCopiesParFil(const CCopiesParFil&) = delete;
    CCopiesParFil& operator=(const CCopiesParFil&) = delete;

    // The calling thread's copy, held for filling until Rend(). Never null.
    ZoneChunk_3_0* Prend();
    void Rend(const ZoneChunk_3_0* pCopie);

private:
    struct stCopie {
        std::unique_ptr<ZoneChunk_3_0> pZone;
        std::thread::id iFil;
        std::uint64_t uDernierUsage = 0;
        bool bEnRemplissage = false;
    };
    CVerrouTenu<std::mutex> mVerrou;
    stCopie tCopies[kNombre];
    std::uint64_t uUsages = 0;
};
