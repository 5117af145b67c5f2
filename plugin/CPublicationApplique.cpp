#include "plugin/CPublicationApplique.h"

#include <thread>

void CPublicationApplique::Publie(const stProgrammeApplique& a) {
    iSequence.fetch_add(1, std::memory_order_acq_rel);
    tChamps[0].store(a.iNumero, std::memory_order_relaxed);
    tChamps[1].store(a.s, std::memory_order_relaxed);
    tChamps[2].store(a.t, std::memory_order_relaxed);
    tChamps[3].store(a.p, std::memory_order_relaxed);
    tChamps[4].store(a.iMatrice, std::memory_order_relaxed);
    tChamps[5].store(static_cast<int>(a.uApplication), std::memory_order_relaxed);
    tChamps[6].store(a.iProgramme, std::memory_order_relaxed);
    tChamps[7].store(static_cast<int>(static_cast<std::uint32_t>(a.mPlace.Mot())), std::memory_order_relaxed);
    tChamps[11].store(static_cast<int>(static_cast<std::uint32_t>(a.mPlace.Mot() >> 32)), std::memory_order_relaxed);
    tChamps[8].store(static_cast<int>(static_cast<std::uint32_t>(a.uCle)), std::memory_order_relaxed);
    tChamps[9].store(static_cast<int>(static_cast<std::uint32_t>(a.uCle >> 32)), std::memory_order_relaxed);
    tChamps[10].store(static_cast<int>(a.uChargeMidi), std::memory_order_relaxed);
    iSequence.fetch_add(1, std::memory_order_release);
}

stProgrammeApplique CPublicationApplique::Lit() const {
    stProgrammeApplique a;
    for (;;) {
        const unsigned g = iSequence.load(std::memory_order_acquire);
        if ((g & 1u) != 0) {
            std::this_thread::yield();
            continue;
        }
        a.iNumero = tChamps[0].load(std::memory_order_relaxed);
        a.s = tChamps[1].load(std::memory_order_relaxed);
        a.t = tChamps[2].load(std::memory_order_relaxed);
        a.p = tChamps[3].load(std::memory_order_relaxed);
        a.iMatrice = tChamps[4].load(std::memory_order_relaxed);
        a.uApplication = static_cast<unsigned>(tChamps[5].load(std::memory_order_relaxed));
        a.iProgramme = tChamps[6].load(std::memory_order_relaxed);
        a.mPlace = CPlace::DuMot(
            static_cast<std::uint32_t>(tChamps[7].load(std::memory_order_relaxed)) |
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(tChamps[11].load(std::memory_order_relaxed))) << 32);
        a.uCle = static_cast<std::uint32_t>(tChamps[8].load(std::memory_order_relaxed)) |
                 static_cast<std::uint64_t>(static_cast<std::uint32_t>(tChamps[9].load(std::memory_order_relaxed))) << 32;
        a.uChargeMidi = static_cast<unsigned>(tChamps[10].load(std::memory_order_relaxed));
        std::atomic_thread_fence(std::memory_order_acquire);
        if (iSequence.load(std::memory_order_relaxed) == g) {
            a.iGeneration = g / 2;
            return a;
        }
    }
}
