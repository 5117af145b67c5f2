#pragma once

#include "presets/CVerrouDossier.h"

#include <atomic>
#include <string>
#include <thread>

// Another holder of a folder's lock, as another program or instance holds
// it: the lock is the process's file lock, so a thread of the test's own
// holds it, from Tient to Lache, and meets the test by handshakes (Tient
// returns once the lock is held, Lache once it is let go).
class CAutreTenant {
public:
    CAutreTenant() = default;
    explicit CAutreTenant(const std::string& sDossier) { Tient(sDossier); }
    ~CAutreTenant() { Lache(); }
    CAutreTenant(const CAutreTenant&) = delete;
    CAutreTenant& operator=(const CAutreTenant&) = delete;

    void Tient(const std::string& sDossier) {
        Lache();
        iEtape.store(0, std::memory_order_release);
        fil = std::thread([this, sDossier] {
            CVerrouDossier v(sDossier);
            iEtape.store(1, std::memory_order_release);
            while (iEtape.load(std::memory_order_acquire) != 2) std::this_thread::yield();
        });
        while (iEtape.load(std::memory_order_acquire) != 1) std::this_thread::yield();
    }
    void Lache() {
        if (!fil.joinable()) return;
        iEtape.store(2, std::memory_order_release);
        fil.join();
    }

private:
    std::atomic<int> iEtape{0};
    std::thread fil;
};
