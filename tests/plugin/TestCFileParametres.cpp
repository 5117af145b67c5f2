#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plugin/CFileParametres.h"

// A full queue refuses the entry (the caller then asks for a whole
// re-application); once drained it takes entries again, in order.
TEST(FileParametres, PleineRefusePuisReprend) {
    CFileParametres f;
    CFileParametres::stEntree e;
    for (std::size_t i = 0; i < CFileParametres::kCapacite; ++i) {
        e.iIndex = static_cast<int>(i);
        ASSERT_TRUE(f.Ajoute(e)) << i;
    }
    EXPECT_FALSE(f.Ajoute(e));
    CFileParametres::stEntree r;
    for (std::size_t i = 0; i < CFileParametres::kCapacite; ++i) {
        ASSERT_TRUE(f.Retire(r));
        EXPECT_EQ(r.iIndex, static_cast<int>(i));
    }
    EXPECT_FALSE(f.Retire(r));
    e.iIndex = 7;
    EXPECT_TRUE(f.Ajoute(e));
    ASSERT_TRUE(f.Retire(r));
    EXPECT_EQ(r.iIndex, 7);
}

// The reader bounded by a position read earlier takes the entries below it
// only: those queued after wait, in order, for an unbounded read.
TEST(FileParametres, RetireAvantUnePositionLaisseLaSuite) {
    CFileParametres f;
    CFileParametres::stEntree e, r;
    for (int i = 0; i < 3; ++i) {
        e.iIndex = i;
        ASSERT_TRUE(f.Ajoute(e));
    }
    const std::size_t iPosition = f.Position();
    EXPECT_EQ(iPosition, 3u);
    for (int i = 3; i < 5; ++i) {
        e.iIndex = i;
        ASSERT_TRUE(f.Ajoute(e));
    }
    std::vector<int> lus;
    while (f.RetireAvant(r, iPosition)) lus.push_back(r.iIndex);
    EXPECT_EQ(lus, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(f.RetireAvant(r, iPosition));
    while (f.Retire(r)) lus.push_back(r.iIndex);
    EXPECT_EQ(lus, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Three writers and the reader at once, a fixed number of entries each: the
// reader gets every entry exactly once, each writer's in its own order (a
// refused entry is offered again, as a writer would ask for a whole
// re-application instead).
TEST(FileParametresConcurrent, TroisEcrivainsUnLecteur) {
    CFileParametres f;
    constexpr int kEcrivains = 3, kEntrees = 20000;
    std::vector<std::thread> t;
    for (int w = 0; w < kEcrivains; ++w)
        t.emplace_back([&f, w] {
            for (int i = 0; i < kEntrees; ++i) {
                CFileParametres::stEntree e;
                e.iIndex = w;
                e.fValeur = static_cast<float>(i);
                while (!f.Ajoute(e)) std::this_thread::yield();
            }
        });
    int tSuivant[kEcrivains] = {0, 0, 0};
    int iLus = 0, iDesordres = 0;
    CFileParametres::stEntree r;
    while (iLus < kEcrivains * kEntrees) {
        if (!f.Retire(r)) {
            std::this_thread::yield();
            continue;
        }
        if (static_cast<int>(r.fValeur) != tSuivant[r.iIndex]) ++iDesordres;
        tSuivant[r.iIndex] = static_cast<int>(r.fValeur) + 1;
        ++iLus;
    }
    for (std::thread& x : t) x.join();
    EXPECT_EQ(iDesordres, 0);
    for (int w = 0; w < kEcrivains; ++w) EXPECT_EQ(tSuivant[w], kEntrees);
    EXPECT_FALSE(f.Retire(r));
}
