// The host values on their way to the face: every value deposited comes out
// once, in the order set (but for one a later value of its index replaces),
// however many wait (past the node pool too), and however many threads
// deposit while the face's holder takes them; a value
// set reads back at once, is never hidden by the face's older value, and
// gives way to the face's once the face has taken it.

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <thread>
#include <vector>

#include "plugin/CValeursHote.h"
#include "plugin/IndexParametres.h"

namespace {

using stValeur = CValeursHote::stValeur;

std::vector<stValeur> Vide(CValeursHote& h) {
    std::vector<stValeur> r;
    h.Vide([&r](const stValeur& v) { r.push_back(v); });
    return r;
}

}  // namespace

TEST(ValeursHote, LaValeurDeposeeSeLitAvantLaFaceEtLuiCedeEnsuite) {
    CValeursHote h;
    h.MontreFace(0, 3, 0.1f);
    EXPECT_EQ(h.Lit(3), 0.1f);
    h.Depose({3, 0.7f, 1});
    EXPECT_EQ(h.Lit(3), 0.7f) << "shown at once";
    EXPECT_TRUE(h.EnAttente());
    h.MontreFace(0, 3, 0.1f);
    EXPECT_EQ(h.Lit(3), 0.7f) << "the face has not taken it yet";
    const std::vector<stValeur> v = Vide(h);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].iIndex, 3);
    EXPECT_EQ(v[0].fValeur, 0.7f);
    EXPECT_FALSE(h.EnAttente());
    // The face took it, then a panel edit changed it.
    h.MontreFace(0, 3, 0.4f);
    EXPECT_EQ(h.Lit(3), 0.4f);
    // The owner's own value shows over one still waiting; once the face has
    // taken that one, and the owner's publication that holds its own, the
    // face's value shows.
    h.Depose({3, 0.9f, 1});
    h.Montre(0, 3, 0.25f);
    EXPECT_EQ(h.Lit(3), 0.25f);
    EXPECT_EQ(Vide(h).size(), 1u);
    EXPECT_FALSE(h.FaceAJour(0));
    h.MontreFace(0, 3, 0.4f);
    EXPECT_EQ(h.Lit(3), 0.25f) << "the face has not taken the owner's value yet";
    h.Publiee(h.MontreeMoteur());
    h.AvantPrise();
    EXPECT_TRUE(h.FaceAJour(0));
    h.MontreFace(0, 3, 0.9f);
    EXPECT_EQ(h.Lit(3), 0.9f);
    // Outside the host's indices: nothing kept, nothing read.
    h.Depose({-1, 0.5f, 1});
    h.Depose({CValeursHote::kNbIndices, 0.5f, 1});
    EXPECT_FALSE(h.EnAttente());
    EXPECT_EQ(h.Lit(CValeursHote::kNbIndices), 0.0f);
}

// The owner's values are counted per program: the face is behind only in
// the program they went to. A rewrite of that program whole on the face (a
// state restored, a preset loaded) goes to the owner after them and
// replaces them: the face reads as rewritten at once, and a publication the
// owner made before taking the rewrite does not put it behind again; a value
// the owner applies after it does.
TEST(ValeursHote, UnProgrammeReecritEntierDevanceLesValeursDuProprietaire) {
    CValeursHote h;
    const CValeursHote::stComptes avant = h.MontreeMoteur();
    h.Montre(0, 3, 0.25f);
    EXPECT_FALSE(h.FaceAJour(0));
    EXPECT_TRUE(h.FaceAJour(1));
    h.MontreFace(0, 3, 0.9f);
    EXPECT_EQ(h.Lit(3), 0.25f);
    h.Recouvre(0);
    EXPECT_TRUE(h.FaceAJour(0));
    h.MontreFace(0, 3, 0.9f);
    EXPECT_EQ(h.Lit(3), 0.9f);
    h.Publiee(avant);
    h.AvantPrise();
    EXPECT_TRUE(h.FaceAJour(0));
    h.Montre(0, 3, 0.5f);
    EXPECT_FALSE(h.FaceAJour(0));
    EXPECT_EQ(h.Lit(3), 0.5f);
}

// A take passes over a value followed by a later one of its index with the
// same flags; the sequencer's buttons act at every press.
TEST(ValeursHote, UneValeurSuivieDUnePlusRecenteEstPassee) {
    CValeursHote h;
    const stValeur tDeposees[] = {{0, 1.0f, 1},             {1, 2.0f, 1},             {0, 3.0f, 1},
                                  {0, 4.0f, 0},             {1, 5.0f, 1},             {SEQ_NEXT_STEP, 1.0f, 1},
                                  {SEQ_NEXT_STEP, 0.0f, 1}, {SEQ_CLOCK_RESET, 1.0f, 1}, {SEQ_CLOCK_RESET, 0.0f, 1}};
    for (const stValeur& v : tDeposees) h.Depose(v);
    const stValeur tAttendues[] = {{0, 1.0f, 1}, {0, 3.0f, 1}, {0, 4.0f, 0}, {1, 5.0f, 1},
                                   {SEQ_NEXT_STEP, 1.0f, 1}, {SEQ_NEXT_STEP, 0.0f, 1},
                                   {SEQ_CLOCK_RESET, 1.0f, 1}, {SEQ_CLOCK_RESET, 0.0f, 1}};
    const std::vector<stValeur> v = Vide(h);
    ASSERT_EQ(v.size(), std::size(tAttendues));
    for (std::size_t k = 0; k < v.size(); ++k) {
        EXPECT_EQ(v[k].iIndex, tAttendues[k].iIndex) << k;
        EXPECT_EQ(v[k].fValeur, tAttendues[k].fValeur) << k;
        EXPECT_EQ(v[k].iAppelDirect, tAttendues[k].iAppelDirect) << k;
    }
    EXPECT_EQ(h.Lit(0), 4.0f);
    EXPECT_EQ(h.Lit(1), 5.0f);
}

// More presses waiting than the node pool holds: every one comes out, in
// order, twice over (the pool's nodes reused).
TEST(ValeursHote, PlusDeValeursQueLePoolGardeLOrdre) {
    CValeursHote h;
    const int n = 3 * static_cast<int>(CValeursHote::kTaillePool) + 5;
    for (int tour = 0; tour < 2; ++tour) {
        for (int k = 0; k < n; ++k) h.Depose({SEQ_NEXT_STEP + k % 4, static_cast<float>(k), 1});
        const std::vector<stValeur> v = Vide(h);
        ASSERT_EQ(static_cast<int>(v.size()), n);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(v[k].iIndex, SEQ_NEXT_STEP + k % 4);
            EXPECT_EQ(v[k].fValeur, static_cast<float>(k));
        }
    }
    // Values left waiting are freed with the object (the leak checker's part).
    for (int k = 0; k < n; ++k) h.Depose({0, 1.0f, 1});
}

// Four threads press a sequencer button each while a fifth takes: each
// thread's presses all come out, each once, in the order it made them.
TEST(ValeursHoteConcurrent, QuatreFilsDeposentPendantQuUnCinquiemePrend) {
    constexpr int kFils = 4;
#if defined(__SANITIZE_THREAD__)
    constexpr int kParFil = 3000;
#else
    constexpr int kParFil = 30000;
#endif
    CValeursHote h;
    std::vector<std::thread> fils;
    for (int f = 0; f < kFils; ++f)
        fils.emplace_back([&h, f] {
            for (int k = 0; k < kParFil; ++k) h.Depose({SEQ_NEXT_STEP + f, static_cast<float>(k), 1});
        });
    int tDerniere[kFils] = {-1, -1, -1, -1};
    int iRecues = 0;
    bool bOrdre = true;
    while (iRecues < kFils * kParFil) {
        h.Vide([&](const stValeur& v) {
            const int f = v.iIndex - SEQ_NEXT_STEP, k = static_cast<int>(v.fValeur);
            if (k != tDerniere[f] + 1) bOrdre = false;
            tDerniere[f] = k;
            ++iRecues;
        });
        std::this_thread::yield();
    }
    for (std::thread& t : fils) t.join();
    EXPECT_TRUE(bOrdre);
    EXPECT_EQ(iRecues, kFils * kParFil);
    EXPECT_FALSE(h.EnAttente());
    for (int f = 0; f < kFils; ++f) EXPECT_EQ(h.Lit(SEQ_NEXT_STEP + f), static_cast<float>(kParFil - 1));
}
