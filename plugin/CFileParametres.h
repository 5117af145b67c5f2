#pragma once

#include <atomic>
#include <cstddef>

// The bounded lock-free queue by which parameter and matrix changes made on
// the host's, the panel's and the timer's threads reach the engine, which
// the audio thread owns: each writer stores its value in the program, then
// queues the index here; the audio thread drains the queue before each
// engine frame and runs the engine step of each entry there.
//
// Several writers, one reader. Each cell carries a sequence number (the
// classic bounded queue of one array and two counters): a writer claims a
// position with one compare-and-swap and publishes its cell by its number,
// the reader takes cells in order. A full queue refuses the entry (Ajoute
// answers false); the caller then asks for a whole re-application instead,
// which loses nothing since every engine step reads its values back from
// the program. Fixed array; nothing allocates, nothing waits.
class CFileParametres {
public:
    static constexpr std::size_t kCapacite = 1024;  // a power of two

    struct stEntree {
        int iIndex = 0;
        float fValeur = 0.0f;        // the call's value (the triggers act on it)
        int iAppelDirect = 1;        // 0 for the user's own edits
        int iChargement = 0;         // the program-loading flag at the call
    };

    CFileParametres() {
        for (std::size_t i = 0; i < kCapacite; ++i) tCellules[i].iSequence.store(i, std::memory_order_relaxed);
    }
    CFileParametres(const CFileParametres&) = delete;
    CFileParametres& operator=(const CFileParametres&) = delete;

    // Any thread but the reader.
    bool Ajoute(const stEntree& e) {
        std::size_t pos = iEcriture.load(std::memory_order_relaxed);
        for (;;) {
            stCellule& c = tCellules[pos & kMasque];
            const std::size_t seq = c.iSequence.load(std::memory_order_acquire);
            const std::ptrdiff_t d = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(pos);
            if (d == 0) {
                if (iEcriture.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    c.mEntree = e;
                    c.iSequence.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (d < 0) {
                return false;  // full
            } else {
                pos = iEcriture.load(std::memory_order_relaxed);
            }
        }
    }

    // The reader (audio thread): false when empty.
    bool Retire(stEntree& e) {
        stCellule& c = tCellules[iLecture & kMasque];
        if (c.iSequence.load(std::memory_order_acquire) != iLecture + 1) return false;
        e = c.mEntree;
        c.iSequence.store(iLecture + kCapacite, std::memory_order_release);
        ++iLecture;
        return true;
    }

    // The writers' position: entries queued so far (the ones of an edit
    // that has ended all lie below the position read after it).
    std::size_t Position() const { return iEcriture.load(std::memory_order_acquire); }
    // The reader: as Retire, only entries below a position.
    bool RetireAvant(stEntree& e, std::size_t iLimite) {
        if (static_cast<std::ptrdiff_t>(iLimite - iLecture) <= 0) return false;
        return Retire(e);
    }

private:
    static constexpr std::size_t kMasque = kCapacite - 1;
    static_assert((kCapacite & kMasque) == 0, "the capacity is a power of two");
    struct stCellule {
        std::atomic<std::size_t> iSequence{0};
        stEntree mEntree;
    };
    stCellule tCellules[kCapacite];
    std::atomic<std::size_t> iEcriture{0};
    std::size_t iLecture = 0;  // reader only
};
