#include <gtest/gtest.h>

#include <vector>

#include "plugin/CFonduProgramme.h"
#include "plugin/CFileEvenementsMidi.h"

// The fade as processing sees it, piece by piece, with the timer's part
// (clearing the reprogramming flag) done by hand.
TEST(FonduProgramme, LongueursDontLesFrequencesAbsurdes) {
    const struct {
        float fe;
        int iLongueur;
    } tCas[] = {{44100.0f, 22050}, {48000.0f, 24000}, {96000.0f, 48000}, {0.0f, 1}, {1.0f, 1}, {3.0f, 1},
                {-5.0f, 1}, {4.0f, 2}};
    for (const auto& c : tCas) EXPECT_EQ(CFonduProgramme::LongueurPour(c.fe), c.iLongueur) << c.fe;
}

TEST(FonduProgramme, SortieSilenceEntree) {
    CFonduProgramme f;
    f.Demarre(8.0f);  // 4 samples
    f.SetReprogrammation(0);
    std::vector<float> a(6, 1.0f), b(6, 2.0f);
    ASSERT_FALSE(f.AttenteAvantRendu());
    f.Applique(a.data(), b.data(), 6);
    EXPECT_EQ(a, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(b, (std::vector<float>{1.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(f.Reprogrammation(), 1) << "faded out: the re-application is due";
    EXPECT_TRUE(f.AttenteAvantRendu());
    EXPECT_TRUE(f.EnAttente());
    f.SetReprogrammation(0);  // the timer's tick
    EXPECT_FALSE(f.AttenteAvantRendu());
    std::vector<float> c(6, 1.0f);
    f.Applique(c.data(), nullptr, 6);  // one channel only
    EXPECT_EQ(c, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(f.Actif());
}

TEST(FonduProgramme, AnnuleEtRedemarre) {
    CFonduProgramme f;
    f.Demarre(44100.0f);
    f.Annule();
    std::vector<float> a(4, 1.0f);
    f.Applique(a.data(), a.data() + 2, 2);
    EXPECT_EQ(a, (std::vector<float>(4, 1.0f))) << "a cancelled fade mutes nothing";
    f.Demarre(4.0f);
    f.Applique(a.data(), nullptr, 1);
    f.Demarre(4.0f);  // a new fade restarts from gain 1
    f.Applique(a.data() + 1, nullptr, 1);
    EXPECT_EQ(a[0], 0.5f);
    EXPECT_EQ(a[1], 0.5f);
}

// A fade the audio thread starts itself runs at once, from the next sample;
// while requests are ignored, a request from another thread neither restarts
// it nor ends it.
TEST(FonduProgramme, DemarreImmediatEtDemandesIgnorees) {
    CFonduProgramme f;
    f.DemarreImmediat(8.0f);  // 4 samples
    f.IgnoreDemandes(true);
    std::vector<float> a(2, 1.0f);
    f.Applique(a.data(), nullptr, 2);
    EXPECT_EQ(a, (std::vector<float>{0.75f, 0.5f}));
    EXPECT_TRUE(f.EnSortie());
    f.Demarre(8.0f);
    std::vector<float> b(2, 1.0f);
    f.Applique(b.data(), nullptr, 2);
    EXPECT_EQ(b, (std::vector<float>{0.25f, 0.0f})) << "not restarted";
    EXPECT_TRUE(f.Actif());
    EXPECT_FALSE(f.EnSortie());
    EXPECT_EQ(f.Reprogrammation(), 1);
    f.IgnoreDemandes(false);
    f.SetReprogrammation(0);
    std::vector<float> c(4, 1.0f);
    f.Applique(c.data(), nullptr, 4);
    EXPECT_EQ(c, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FALSE(f.Actif());
}

// The queue keeps its count at 127: the 128th and later events overwrite
// the last entry and are never played.
TEST(FileEvenementsMidi, CompteBorneEtOrdreDArrivee) {
    CFileEvenementsMidi q;
    for (int k = 0; k < 200; ++k) q.Ajoute(k % 128, 100, k, 0);
    EXPECT_EQ(q.Nombre(), 127);
    std::vector<int> joues;
    q.DebutBloc();
    q.JoueDus(50, [&](int n, int, int) { joues.push_back(n); });
    EXPECT_EQ(joues.size(), 51u);
    q.JoueTout([&](int n, int, int) { joues.push_back(n); });
    ASSERT_EQ(joues.size(), 127u);
    EXPECT_EQ(joues.back(), 126);
    q.FinBloc();
    EXPECT_EQ(q.Nombre(), 0);
    // An event waits for an earlier one that is not due yet.
    q.Ajoute(1, 1, 100, 0);
    q.Ajoute(2, 1, 0, 0);
    q.DebutBloc();
    int n = 0;
    q.JoueDus(50, [&](int, int, int) { ++n; });
    EXPECT_EQ(n, 0);
}
