#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "dsp/modules/CTablesImpulsion.h"

namespace {

// The shape every table must have: its layout and its telling values.
struct stValeursParlantes {
    const char* nom;
    int jeu;
    bool scie;
    int entrees, R, O, D;
    double aO, aO1, aO2;  // values at O, O + R, O + 2R
    int croisement;       // first entry at or above 0.5
    double minimum;
};

const stValeursParlantes kTables[] = {
    {"Impulsion44", CTablesImpulsion::kJeu44, false, 22028, 512, 8192, 13, 0.0112, 0.3335, 0.6687,
     8916, -0.0203},
    {"ImpulsionScie44", CTablesImpulsion::kJeu44, true, 22028, 512, 8192, 13, -0.0090, 0.3836,
     0.8392, 8806, -0.0249},
    {"Impulsion48", CTablesImpulsion::kJeu48, false, 45056, 1024, 16384, 14, 0.0036, 0.3091, 0.6408,
     17904, -0.0160},
    {"ImpulsionScie48", CTablesImpulsion::kJeu48, true, 45056, 1024, 16384, 14, -0.0064, 0.3328,
     0.8217, 17697, -0.0118},
    {"Impulsion96", CTablesImpulsion::kJeu96, false, 81920, 2048, 16384, 16, 0.0027, 0.0925, 0.3248,
     22303, -0.0021},
    {"ImpulsionScie96", CTablesImpulsion::kJeu96, true, 81920, 2048, 16384, 16, 0.0027, 0.0936,
     0.2976, 21659, -0.0085},
};

constexpr double kTolValeur = 0.01;
constexpr double kTolCroisement = 0.02;  // share of the table length

TEST(CTablesImpulsion, ValeursParlantesDesSixTables) {
    for (const stValeursParlantes& c : kTables) {
        SCOPED_TRACE(c.nom);
        const stJeuImpulsion& j = CTablesImpulsion::Jeu(c.jeu);
        const float* t = c.scie ? j.pImpulsionScie : j.pImpulsion;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(j.iNbEntrees, c.entrees);
        EXPECT_EQ(j.iResolution, c.R);
        EXPECT_EQ(j.iDecalage, c.O);
        EXPECT_EQ(j.iRetard, c.D);
        EXPECT_EQ(j.iLongueurEch, c.entrees / c.R);
        EXPECT_NEAR(t[c.O], c.aO, kTolValeur);
        EXPECT_NEAR(t[c.O + c.R], c.aO1, kTolValeur);
        EXPECT_NEAR(t[c.O + 2 * c.R], c.aO2, kTolValeur);
        const int croisement =
            static_cast<int>(std::find_if(t, t + c.entrees, [](float v) { return v >= 0.5f; }) - t);
        EXPECT_NEAR(croisement, c.croisement, kTolCroisement * c.entrees);
        EXPECT_NEAR(*std::min_element(t, t + c.entrees), c.minimum, kTolValeur);
        EXPECT_NEAR(t[0], 0.0, 1e-6);
    }
}

// Every table ends at the full step: the generator subtracts the whole step
// height where a table ends, so the last whole-sample value of every
// sub-sample phase must be exactly 1 (any remainder would be a naive jump at
// every edge). The approach of 1 before it stays smooth: no sample-to-sample
// change in the last 12 samples exceeds what the slow approach itself has.
TEST(CTablesImpulsion, MarcheEntiereEnFinDeTable) {
    for (int jeu = 0; jeu < CTablesImpulsion::kNbJeux; ++jeu) {
        const stJeuImpulsion& j = CTablesImpulsion::Jeu(jeu);
        for (const float* t : {j.pImpulsion, j.pImpulsionScie}) {
            for (int phase = 0; phase < j.iResolution; ++phase) {
                int dernier = phase;
                while (dernier + j.iResolution < j.iNbEntrees) dernier += j.iResolution;
                ASSERT_EQ(t[dernier], 1.0f) << jeu << " phase " << phase;
            }
            for (int i = j.iNbEntrees - 12 * j.iResolution; i < j.iNbEntrees; ++i)
                ASSERT_LT(std::fabs(t[i] - t[i - j.iResolution]), 0.004f) << jeu << " " << i;
            // Nothing is added before a table's first sample: it starts at 0.
            EXPECT_EQ(t[0], 0.0f) << jeu;
        }
    }
}

// The square step of the 44.1 kHz set at whole samples from O, phase 0.
TEST(CTablesImpulsion, Impulsion44AuxEchantillonsEntiers) {
    const stJeuImpulsion& j = CTablesImpulsion::Jeu(CTablesImpulsion::kJeu44);
    const double attendu[] = {0.01123, 0.33346, 0.66873, 0.79273, 0.86625,
                              0.89277, 0.92226, 0.94144, 0.95516, 0.96808};
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(j.pImpulsion[j.iDecalage + k * j.iResolution], attendu[k], kTolValeur) << k;
    EXPECT_NEAR(j.pImpulsion[j.iDecalage - 3 * j.iResolution], -0.00374, kTolValeur);
    EXPECT_NEAR(j.pImpulsion[j.iDecalage + 13 * j.iResolution], 0.99038, kTolValeur);
    EXPECT_NEAR(j.pImpulsion[j.iDecalage + 21 * j.iResolution], 1.00015, kTolValeur);
    EXPECT_EQ(j.pImpulsion[j.iDecalage + 27 * j.iResolution], 1.0f);  // the full step
}

// Sawtooth steps rise faster than the square steps of their set, and every
// sub-sample phase is a step of height about 1 between its ends.
TEST(CTablesImpulsion, FormeDesMarches) {
    for (int jeu = 0; jeu < CTablesImpulsion::kNbJeux; ++jeu) {
        const stJeuImpulsion& j = CTablesImpulsion::Jeu(jeu);
        auto croisement = [&](const float* t) {
            return std::find_if(t, t + j.iNbEntrees, [](float v) { return v >= 0.5f; }) - t;
        };
        EXPECT_LT(croisement(j.pImpulsionScie), croisement(j.pImpulsion)) << jeu;
        for (const float* t : {j.pImpulsion, j.pImpulsionScie}) {
            const auto [mn, mx] = std::minmax_element(t, t + j.iNbEntrees);
            EXPECT_GT(*mn, -0.04f) << jeu;
            EXPECT_LT(*mx, 1.03f) << jeu;
            for (int k = 0; k < j.iNbEntrees; ++k) ASSERT_TRUE(std::isfinite(t[k])) << jeu << " " << k;
        }
    }
    EXPECT_EQ(&CTablesImpulsion::JeuPourFrequence(44100.0f), &CTablesImpulsion::Jeu(0));
    EXPECT_EQ(&CTablesImpulsion::JeuPourFrequence(22050.0f), &CTablesImpulsion::Jeu(0));
    EXPECT_EQ(&CTablesImpulsion::JeuPourFrequence(48000.0f), &CTablesImpulsion::Jeu(1));
    EXPECT_EQ(&CTablesImpulsion::JeuPourFrequence(44100.5f), &CTablesImpulsion::Jeu(1));
    EXPECT_EQ(&CTablesImpulsion::JeuPourFrequence(96000.0f), &CTablesImpulsion::Jeu(2));
    EXPECT_EQ(&CTablesImpulsion::JeuPourFrequence(192000.0f), &CTablesImpulsion::Jeu(2));
}

// Several threads asking at once all get the one set of tables.
TEST(CTablesImpulsion, UneSeuleConstructionPourTousLesFils) {
    std::vector<const float*> vus(8, nullptr);
    std::vector<std::thread> fils;
    for (int i = 0; i < 8; ++i)
        fils.emplace_back([&vus, i] { vus[i] = CTablesImpulsion::Jeu(i % 3).pImpulsion; });
    for (std::thread& f : fils) f.join();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(vus[i], CTablesImpulsion::Jeu(i % 3).pImpulsion);
}

}  // namespace
