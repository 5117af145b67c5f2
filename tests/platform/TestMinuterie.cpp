// The repeating idle timer: by hand (manual mode) and with its own thread.
// The threaded tests never measure time: they wait (with a generous cap)
// for ticks to happen and check what stopping guarantees.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "platform/timer/CMinuterie.h"

namespace {

// Counts ticks and lets a test wait until a number of them has run.
struct stCompteur {
    void Tic() {
        std::lock_guard<std::mutex> l(m);
        ++n;
        cv.notify_all();
    }
    bool Attend(long nVoulu) {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(30), [&] { return n >= nVoulu; });
    }
    long Valeur() {
        std::lock_guard<std::mutex> l(m);
        return n;
    }
    std::mutex m;
    std::condition_variable cv;
    long n = 0;
};

TEST(Minuterie, ModeManuelTicSeulementAlaDemande) {
    CMinuterie m;
    int n = 0;
    EXPECT_FALSE(m.Tic());  // not started
    ASSERT_TRUE(m.Demarre(CMinuterie::kPeriodeIdle, [&] { ++n; }, CMinuterie::eMode::Manuel));
    EXPECT_TRUE(m.EstActive());
    EXPECT_EQ(n, 0);  // no thread: nothing ticks by itself
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(m.Tic());
    EXPECT_EQ(n, 5);
    EXPECT_EQ(m.NombreTics(), 5);
    m.Arrete();
    EXPECT_FALSE(m.EstActive());
    EXPECT_FALSE(m.Tic());
    EXPECT_EQ(n, 5);
}

TEST(Minuterie, DemarrageRefuseSansPeriodeOuSansRappel) {
    CMinuterie m;
    const double tPeriodes[] = {0.0, -0.2, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    for (double d : tPeriodes) EXPECT_FALSE(m.Demarre(d, [] {}, CMinuterie::eMode::Manuel)) << d;
    EXPECT_FALSE(m.Demarre(0.2, std::function<void()>(), CMinuterie::eMode::Manuel));
    EXPECT_FALSE(m.EstActive());
}

TEST(MinuterieFils, PremierTicImmediatMemeAvecUneLonguePeriode) {
    // A period of an hour: the only tick that can come is the immediate one,
    // and the destructor must not wait for the next.
    stCompteur c;
    {
        CMinuterie m;
        ASSERT_TRUE(m.Demarre(3600.0, [&] { c.Tic(); }));
        EXPECT_TRUE(c.Attend(1));
    }
    EXPECT_EQ(c.Valeur(), 1);
}

TEST(MinuterieFils, TicsRepetesPuisPlusRienApresArret) {
    stCompteur c;
    CMinuterie m;
    ASSERT_TRUE(m.Demarre(0.001, [&] { c.Tic(); }));
    EXPECT_TRUE(c.Attend(5));
    m.Arrete();
    const long n = c.Valeur();
    EXPECT_EQ(m.NombreTics(), n);
    // Joined: the thread is gone, so the count cannot move any more.
    EXPECT_FALSE(m.EstActive());
    EXPECT_EQ(c.Valeur(), n);
    EXPECT_FALSE(m.Tic());  // threaded mode is not ticked by hand
}

TEST(MinuterieFils, ArretDepuisLeRappelNeBloquePas) {
    stCompteur c;
    CMinuterie m;
    ASSERT_TRUE(m.Demarre(0.001, [&] {
        c.Tic();
        m.Arrete();
    }));
    EXPECT_TRUE(c.Attend(1));
    m.Arrete();  // joins the thread that stopped itself
    EXPECT_EQ(c.Valeur(), 1);
}

TEST(MinuterieFils, RedemarrageRemplaceLeRappel) {
    stCompteur a, b;
    CMinuterie m;
    ASSERT_TRUE(m.Demarre(0.001, [&] { a.Tic(); }));
    EXPECT_TRUE(a.Attend(2));
    ASSERT_TRUE(m.Demarre(0.001, [&] { b.Tic(); }));
    const long nA = a.Valeur();  // the first thread is joined by now
    EXPECT_TRUE(b.Attend(2));
    m.Arrete();
    EXPECT_EQ(a.Valeur(), nA);
}

TEST(MinuterieFils, ConcurrentTicsAcoteDUnAutreFil) {
    // The tick and another thread (as the audio thread beside the idle
    // timer) touch shared flags through atomics only.
    std::atomic<int> iDrapeau{0};
    std::atomic<long> nLus{0};
    stCompteur c;
    CMinuterie m;
    ASSERT_TRUE(m.Demarre(0.001, [&] {
        iDrapeau.store(1, std::memory_order_relaxed);
        c.Tic();
    }));
    std::thread autre([&] {
        for (int i = 0; i < 20000; ++i) nLus += iDrapeau.exchange(0, std::memory_order_relaxed);
    });
    EXPECT_TRUE(c.Attend(3));
    autre.join();
    m.Arrete();
    EXPECT_LE(nLus.load(), c.Valeur());
}

}  // namespace
