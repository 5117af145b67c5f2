#pragma once

#include <atomic>
#include <cstdint>

// The live-instance count a module class keeps. Instances may be made and
// destroyed on several host threads at once, so the count is a relaxed atomic
// (no ordering is needed: nothing else is published through it) with a
// constant initialiser. A removal that would take it below 1 leaves 0.
class CCompteurInstances {
public:
    constexpr CCompteurInstances() = default;
    CCompteurInstances(const CCompteurInstances&) = delete;
    CCompteurInstances& operator=(const CCompteurInstances&) = delete;

    // One instance more; answers the new count.
    std::int64_t Ajoute() { return iNb.fetch_add(1, std::memory_order_relaxed) + 1; }
    // One instance less, never below 0.
    void Retire() {
        std::int64_t v = iNb.load(std::memory_order_relaxed);
        while (!iNb.compare_exchange_weak(v, v > 1 ? v - 1 : 0, std::memory_order_relaxed)) {
        }
    }
    std::int64_t Valeur() const { return iNb.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> iNb{0};
};
