#include "platform/appkit/NSObject.h"

#include <vector>

#include "platform/carbon/BoucleEvenements.h"

namespace {

thread_local std::vector<NSObject*> tlsPool;

// The event loop drains the pool after each of its turns.
struct stInscriptionPool {
    stInscriptionPool() { BoucleInscritFinDeTour(NSVidePoolAutorelease); }
} inscriptionPool;

}  // namespace

NSObject::~NSObject() = default;

NSObject* NSObject::retain() {
    iCompteur.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void NSObject::release() {
    if (iCompteur.fetch_sub(1, std::memory_order_acq_rel) == 1) dealloc();
}

NSObject* NSObject::autorelease() {
    tlsPool.push_back(this);
    return this;
}

int NSObject::retainCount() const { return iCompteur.load(std::memory_order_relaxed); }

void NSObject::dealloc() { delete this; }

extern "C" {

void NSVidePoolAutorelease() {
    // A release may autorelease more: drain until empty.
    while (!tlsPool.empty()) {
        std::vector<NSObject*> t;
        t.swap(tlsPool);
        for (NSObject* o : t) o->release();
    }
}

int NSTaillePoolAutorelease() { return static_cast<int>(tlsPool.size()); }

}  // extern "C"
