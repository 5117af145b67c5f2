#include "engine/CFileNotes.h"

void CFileNotes::Vide() {
    for (std::uint32_t i = 0; i < kCapacite; ++i) {
        tCases[i].iSequence.store(i, std::memory_order_relaxed);
        tCases[i].e = stEvenementNote{};
    }
    iLecture.store(0, std::memory_order_relaxed);
    iNbRefuses.store(0, std::memory_order_relaxed);
    iEcriture.store(0, std::memory_order_release);
}

bool CFileNotes::Ajoute(const stEvenementNote& e) {
    std::uint32_t tour = iEcriture.load(std::memory_order_relaxed);
    for (;;) {
        stCase& c = tCases[tour & kMasque];
        const std::uint32_t seq = c.iSequence.load(std::memory_order_acquire);
        // Signed distance, so that the turn counters may wrap.
        const std::int32_t ecart = static_cast<std::int32_t>(seq - tour);
        if (ecart == 0) {
            // The cell is free for this turn: claim the turn.
            if (iEcriture.compare_exchange_weak(tour, tour + 1, std::memory_order_relaxed)) {
                c.e = e;
                c.iSequence.store(tour + 1, std::memory_order_release);
                return true;
            }
            // Another writer took the turn; `tour` now holds the current one.
        } else if (ecart < 0) {
            // The cell still holds the event of the previous lap: full.
            iNbRefuses.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            tour = iEcriture.load(std::memory_order_relaxed);
        }
    }
}

bool CFileNotes::Retire(stEvenementNote& e) {
    const std::uint32_t tour = iLecture.load(std::memory_order_relaxed);
    stCase& c = tCases[tour & kMasque];
    const std::uint32_t seq = c.iSequence.load(std::memory_order_acquire);
    if (seq != tour + 1) return false;  // not written yet (or being written)
    e = c.e;
    // Free the cell for the writers of the next lap.
    c.iSequence.store(tour + kCapacite, std::memory_order_release);
    iLecture.store(tour + 1, std::memory_order_relaxed);
    return true;
}
