/*
 * Publishes the last applied program as twelve int fields under a sequence count. Publie makes the
 * count odd, stores every field relaxed, then makes the count even again. Lit retries until it
 * reads the same even count before and after its copy. Each 64-bit field is split across two ints,
 * low word first.
 */
#include "plugin/CPublicationApplique.h"

#include <thread>

void CPublicationApplique::Ecrit(int i, std::uint64_t v) {
    // The low 32 bits go in field i and the high 32 bits in field i+1; Lit64 joins them back in
    // the same order.
    tChamps[i].store(static_cast<int>(static_cast<std::uint32_t>(v)), std::memory_order_relaxed);
    tChamps[i + 1].store(static_cast<int>(static_cast<std::uint32_t>(v >> 32)), std::memory_order_relaxed);
}

std::uint64_t CPublicationApplique::Lit64(int i) const {
    return static_cast<std::uint32_t>(tChamps[i].load(std::memory_order_relaxed)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(tChamps[i + 1].load(std::memory_order_relaxed))) << 32;
}

void CPublicationApplique::Publie(const stProgrammeApplique& a) {
    // The count moves first, so a reader that starts during the stores sees an odd value and
    // waits.
    iSequence.fetch_add(1, std::memory_order_acq_rel);
    tChamps[0].store(a.iNumero, std::memory_order_relaxed);
    tChamps[1].store(a.s, std::memory_order_relaxed);
    tChamps[2].store(a.t, std::memory_order_relaxed);
    tChamps[3].store(a.p, std::memory_order_relaxed);
    tChamps[4].store(a.iMatrice, std::memory_order_relaxed);
    tChamps[5].store(a.iProgramme, std::memory_order_relaxed);
    Ecrit(6, a.mPlace.Mot());
    Ecrit(8, a.uCle);
    Ecrit(10, a.mPublication.Mot());
    // The release increment publishes the field stores to any reader that acquires the now even
    // count.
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
        a.iProgramme = tChamps[5].load(std::memory_order_relaxed);
        // DuMot drops the flag bit, so a place read back is always even.
        a.mPlace = CPlace::DuMot(Lit64(6));
        a.uCle = Lit64(8);
        a.mPublication = CPlace::DuMot(Lit64(10));
        // The fence keeps the field loads ahead of the second check of the count.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (iSequence.load(std::memory_order_relaxed) == g) {
            // Each publication adds 2 to the count, so g/2 counts publications: after three of
            // them g is 6 and the generation is 3.
            a.iGeneration = g / 2;
            return a;
        }
    }
}
