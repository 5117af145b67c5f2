#pragma once

#include <atomic>
#include <thread>

// A latch the test opens: the holding thread says it is inside, then waits
// to be let go.
class CLoquet {
public:
    void Dedans() {
        bDedans.store(true, std::memory_order_release);
        while (!bLibre.load(std::memory_order_acquire)) std::this_thread::yield();
    }
    void AttendsDedans() const {
        while (!bDedans.load(std::memory_order_acquire)) std::this_thread::yield();
    }
    void Libere() { bLibre.store(true, std::memory_order_release); }

private:
    std::atomic<bool> bDedans{false}, bLibre{false};
};

// A writer held at the start of the first file it writes
// (CEcritureSure::FixePause), until the test lets it go.
struct stPauseEcriture {
    CLoquet loquet;
    std::atomic<bool> bPrise{false};
    static void Pause(void* p) {
        stPauseEcriture* e = static_cast<stPauseEcriture*>(p);
        if (!e->bPrise.exchange(true)) e->loquet.Dedans();
    }
};
