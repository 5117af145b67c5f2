#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/CFileNotes.h"

namespace {

stEvenementNote Ev(int iNote, int iVelocite = 0) {
    stEvenementNote e;
    e.iType = stEvenementNote::kNoteOn;
    e.iNote = iNote;
    e.iVelocite = iVelocite;
    return e;
}

// The whole capacity waits between two reads and comes out in order, for
// several laps of the ring (the turn counters wrap past the cell count).
TEST(FileNotes, CapaciteEntiereDansLOrdreSurPlusieursTours) {
    CFileNotes f;
    int suivant = 0;
    for (int tour = 0; tour < 5; ++tour) {
        for (int i = 0; i < CFileNotes::kCapacite; ++i) ASSERT_TRUE(f.Ajoute(Ev(suivant + i, tour)));
        EXPECT_EQ(f.NbEnAttente(), CFileNotes::kCapacite);
        stEvenementNote e;
        for (int i = 0; i < CFileNotes::kCapacite; ++i) {
            ASSERT_TRUE(f.Retire(e));
            EXPECT_EQ(e.iNote, suivant + i);
            EXPECT_EQ(e.iVelocite, tour);
        }
        EXPECT_FALSE(f.Retire(e));
        suivant += CFileNotes::kCapacite;
    }
    EXPECT_EQ(f.NbRefuses(), 0u);
}

// A full queue refuses the newest events and counts them; what waits is
// neither overwritten nor lost, and room made by the reader is usable again.
TEST(FileNotes, PleineRefuseLeNouveauEtCompte) {
    CFileNotes f;
    for (int i = 0; i < CFileNotes::kCapacite; ++i) ASSERT_TRUE(f.Ajoute(Ev(i)));
    EXPECT_FALSE(f.Ajoute(Ev(1000)));
    EXPECT_FALSE(f.Ajoute(Ev(1001)));
    EXPECT_EQ(f.NbRefuses(), 2u);
    stEvenementNote e;
    ASSERT_TRUE(f.Retire(e));
    EXPECT_EQ(e.iNote, 0);
    EXPECT_TRUE(f.Ajoute(Ev(2000)));
    for (int i = 1; i < CFileNotes::kCapacite; ++i) {
        ASSERT_TRUE(f.Retire(e));
        EXPECT_EQ(e.iNote, i);
    }
    ASSERT_TRUE(f.Retire(e));
    EXPECT_EQ(e.iNote, 2000);
    EXPECT_FALSE(f.Retire(e));
    f.Vide();
    EXPECT_EQ(f.NbRefuses(), 0u);
    EXPECT_EQ(f.NbEnAttente(), 0);
}

// Several writer threads add numbered events while the reader takes them:
// every event arrives exactly once and each writer's events keep their order.
// A writer that finds the queue full counts the refusal and tries again, so
// the queue's refusal count must equal the writers' retries.
TEST(FileNotesConcurrent, PlusieursEcrivainsUnLecteur) {
    constexpr int kEcrivains = 4;
    constexpr int kParEcrivain = 20000;
    CFileNotes f;
    std::atomic<int> iPrets{0};
    std::atomic<long> iRelances{0};
    std::vector<std::thread> ecrivains;
    for (int w = 0; w < kEcrivains; ++w) {
        ecrivains.emplace_back([&, w] {
            ++iPrets;
            while (iPrets.load() < kEcrivains) {
            }
            for (int i = 0; i < kParEcrivain; ++i) {
                stEvenementNote e;
                e.iType = stEvenementNote::kNoteOff;
                e.iNote = i;
                e.iVelocite = w;
                while (!f.Ajoute(e)) {
                    ++iRelances;
                    std::this_thread::yield();
                }
            }
        });
    }
    std::vector<int> attendu(kEcrivains, 0);
    long recus = 0;
    bool bOrdre = true;
    stEvenementNote e;
    while (recus < static_cast<long>(kEcrivains) * kParEcrivain) {
        if (!f.Retire(e)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_GE(e.iVelocite, 0);
        ASSERT_LT(e.iVelocite, kEcrivains);
        if (e.iNote != attendu[e.iVelocite]) bOrdre = false;
        attendu[e.iVelocite] = e.iNote + 1;
        ++recus;
    }
    for (std::thread& t : ecrivains) t.join();
    EXPECT_TRUE(bOrdre);
    for (int w = 0; w < kEcrivains; ++w) EXPECT_EQ(attendu[w], kParEcrivain);
    EXPECT_FALSE(f.Retire(e));
    EXPECT_EQ(static_cast<long>(f.NbRefuses()), iRelances.load());
}

}  // namespace
