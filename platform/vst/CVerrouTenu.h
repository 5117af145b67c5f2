#pragma once

#include "platform/vst/CTenuesFil.h"

// A lock of the plug-in that counts as a hold of the thread that takes it
// (CTenuesFil): the host calls made under it wait until the thread holds
// nothing. The lock is let go before the calls kept are made.
template <class Verrou>
class CVerrouTenu {
public:
    void lock() {
        mVerrou.lock();
        CTenuesFil::Prend();
    }
    bool try_lock() {
        if (!mVerrou.try_lock()) return false;
        CTenuesFil::Prend();
        return true;
    }
    void unlock() {
        mVerrou.unlock();
        CTenuesFil::Rend();
    }

private:
    Verrou mVerrou;
};
