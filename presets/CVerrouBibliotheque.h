#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/vst/CVerrouTenu.h"

// The preset library's lock: recursive, a hold of its thread (CVerrouTenu),
// and it knows whether the calling thread holds it, so that the library's
// long reads of the folders (a whole rescan) run with it free when the
// caller holds nothing, and in place when the caller holds it already.
// In the lock order (plugin/CAccesMoteur.h) it comes after the user
// folder's lock across processes (CVerrouDossier): a thread that holds it
// takes the folder's lock only nested in its own hold, or as a try; a hold
// that would wait there stops the process (CVerrouDossier checks it).
class CVerrouBibliotheque {
public:
    void lock() {
        mVerrou.lock();
        Entre();
    }
    bool try_lock() {
        if (!mVerrou.try_lock()) return false;
        Entre();
        return true;
    }
    void unlock() {
        if (--iProfondeur == 0) mTenant.store(std::thread::id(), std::memory_order_relaxed);
        mVerrou.unlock();
    }
    // True when the calling thread holds the lock.
    bool TenuIci() const { return mTenant.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    void Entre() {
        if (iProfondeur++ == 0) mTenant.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    CVerrouTenu<std::recursive_mutex> mVerrou;
    std::atomic<std::thread::id> mTenant{};
    int iProfondeur = 0;  // changed by the holder alone
};
