/*
 * Checks the shared lookup tables and the fast math helpers. Each table is checked through one
 * holder for its size, bounds, scale factor and centre value. Holders of the same table number
 * return the same table and the same data, and a count of live holders is compared before and
 * after their scopes and threads. Several threads build and destroy holders together and read the
 * tables while doing so. The helpers are checked at exact points and across a wide range against
 * std::pow, std::ldexp and std::atan.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "dsp/modules/COptimFunction.h"
#include "dsp/modules/CTablesStatiques.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(CTablesStatiques, TailleBornesEtValeurs) {
    CTablesStatiques tables;
    const stTable* sinus = tables.GetPtrTable(kTableSinus);
    ASSERT_NE(sinus, nullptr);
    EXPECT_EQ(sinus->iNbEntrees, 8192);
    EXPECT_EQ(sinus->iDernierIndex, 8191);
    // The extra entry at index 8192 repeats entry 0 and closes the period.
    EXPECT_EQ(sinus->pDonnees[8192], sinus->pDonnees[0]);
    // Index 2048 is a quarter of 8192 entries, the sine's peak at pi/2.
    EXPECT_DOUBLE_EQ(sinus->pDonnees[2048], 1.0);
    EXPECT_DOUBLE_EQ(sinus->pDonnees[1000], std::sin(2.0 * kPi * 1000 / 8192));

    struct Cas {
        int numero;
        double intervalle, facteur, basse, haute, milieu, decalage;
    };
    // b is the semitone ratio 2^(1/12), to nine digits.
    const double b = 1.059463094;
    const Cas cas[] = {
        {kTableAtan, 14.0, 1.0 / 14.0, -1.0, 1.0, 0.0, 0.0},
        {kTableAtanFaible, 0.5, 1.0, -0.2914567944778671, 0.6107259643892086, std::atan(0.2), 0.2},
        {kTablePow48, 96.0, 1.0 / 192.0, std::pow(b, -96), std::pow(b, 96), 1.0, 0.0},
        {kTablePow96, 192.0, 1.0 / 384.0, 1.525879005604356e-05, 65535.99573276318, 1.0, 0.0},
        {kTablePow4, 8.0, 1.0 / 16.0, std::pow(b, -8), std::pow(b, 8), 1.0, 0.0},
    };
    for (const Cas& c : cas) {
        const stTable* t = tables.GetPtrTable(c.numero);
        ASSERT_NE(t, nullptr) << c.numero;
        EXPECT_EQ(t->iNbEntrees, 16385) << c.numero;
        // The centre entry 8192 of these 16385 entries holds the value at x = offset.
        EXPECT_EQ(t->iDernierIndex, 16384) << c.numero;
        EXPECT_DOUBLE_EQ(t->dIntervalle, c.intervalle) << c.numero;
        EXPECT_DOUBLE_EQ(t->dFacteurIntervalle, c.facteur) << c.numero;
        EXPECT_NEAR(t->dValeurBasse, c.basse, 1e-12 * std::fabs(c.basse)) << c.numero;
        EXPECT_NEAR(t->dValeurHaute, c.haute, 1e-12 * std::fabs(c.haute)) << c.numero;
        EXPECT_DOUBLE_EQ(t->dDecalage, c.decalage) << c.numero;
        EXPECT_DOUBLE_EQ(t->pDonnees[8192], c.milieu) << c.numero;
    }
    // The power tables' ends are their bounds; table 4 spans +-16 octaves.
    const stTable* p96 = tables.GetPtrTable(kTablePow96);
    EXPECT_DOUBLE_EQ(p96->pDonnees[0], p96->dValeurBasse);
    EXPECT_DOUBLE_EQ(p96->pDonnees[16384], p96->dValeurHaute);
    // Pow96 spans 384 semitones over 16384 steps, about 42.67 entries per semitone, so 12
    // semitones are 512 entries.
    EXPECT_NEAR(p96->pDonnees[8192 + 512], std::pow(b, 12.0), 1e-12);  // +12 semitones
    EXPECT_DOUBLE_EQ(tables.GetPtrTable(kTableAtan)->pDonnees[16384], std::atan(14.0));
}

TEST(CTablesStatiques, NumeroHorsTables) {
    CTablesStatiques tables;
    EXPECT_EQ(tables.GetPtrTable(-1), nullptr);
    EXPECT_EQ(tables.GetPtrTable(6), nullptr);
}

TEST(CTablesStatiques, PartageEntreInstances) {
    // The count is read first so the test holds whatever holders already exist.
    const int avant = CTablesStatiques::NbInstances();
    const double* donnees;
    {
        CTablesStatiques a;
        donnees = a.GetPtrTable(kTablePow96)->pDonnees;
        {
            CTablesStatiques b;
            EXPECT_EQ(b.GetPtrTable(kTablePow96), a.GetPtrTable(kTablePow96));
            EXPECT_EQ(b.GetPtrTable(kTablePow96)->pDonnees, donnees);
            EXPECT_EQ(CTablesStatiques::NbInstances(), avant + 2);
        }
        // Destroying one of two holders keeps the tables.
        EXPECT_EQ(a.GetPtrTable(kTablePow96)->pDonnees, donnees);
        EXPECT_DOUBLE_EQ(a.GetPtrTable(kTablePow96)->pDonnees[8192], 1.0);
    }
    EXPECT_EQ(CTablesStatiques::NbInstances(), avant);
    // A rebuild can be seen only when this test's holders were the only ones.
    if (avant == 0) {
        // The last holder freed them; a new one builds them again.
        CTablesStatiques c;
        ASSERT_NE(c.GetPtrTable(kTableSinus)->pDonnees, nullptr);
        EXPECT_DOUBLE_EQ(c.GetPtrTable(kTableSinus)->pDonnees[2048], 1.0);
    }
}

// Engines made and destroyed on several host threads at once never see a
// table freed under them (the sanitizer run catches any use after free).
TEST(CTablesStatiques, ConstructionsConcurrentes) {
    std::vector<std::thread> fils;
    for (int f = 0; f < 4; ++f)
        fils.emplace_back([] {
            for (int i = 0; i < 30; ++i) {
                CTablesStatiques t;
                const stTable* s = t.GetPtrTable(kTableSinus);
                double somme = 0.0;
                // 17 samples 512 apart sample a whole period evenly, and the last one repeats
                // entry 0, so the sum is 0.
                for (int k = 0; k <= 8192; k += 512) somme += s->pDonnees[k];
                ASSERT_NEAR(somme, 0.0, 1e-9);
                ASSERT_DOUBLE_EQ(t.GetPtrTable(kTablePow48)->pDonnees[8192], 1.0);
            }
        });
    for (auto& f : fils) f.join();
    EXPECT_EQ(CTablesStatiques::NbInstances(), 0);
}

TEST(COptimFunction, PowDouziemeDeux) {
    struct Cas {
        double x, attendu;
    };
    // The factor 0.08333333284 lies just below 1/12; between octaves the
    // result is the line between the two powers of two.
    const Cas cas[] = {{12.0, 1.99999999408}, {-12.0, 0.50000000296}, {6.0, 1.49999999704},
                       {0.0, 1.0},           {24.0, 3.99999997632}, {-6.0, 0.75000000148}};
    for (const Cas& c : cas)
        EXPECT_NEAR(COptimFunction::PowDouziemeDeux(c.x), c.attendu, 1e-10) << c.x;
    EXPECT_EQ(COptimFunction::PowDouziemeDeux(0.0), 1.0);
    // Within 6 % of the true power everywhere in a wide range.
    for (double x = -120.0; x <= 120.0; x += 0.37) {
        const double vrai = std::pow(2.0, x / 12.0);
        const double r = COptimFunction::PowDouziemeDeux(x) / vrai;
        ASSERT_GE(r, 1.0 - 1e-8) << x;
        // A straight line between powers of two lies above the curve, by at most about 6.2 %.
        ASSERT_LE(r, 1.062) << x;
    }
}

TEST(COptimFunction, FastExp2ExactAuxEntiers) {
    for (int n = -1022; n <= 1023; n += 7) EXPECT_EQ(COptimFunction::fast_exp2(n), std::ldexp(1.0, n)) << n;
    // Between integers the same straight line applies: -0.5 gives 0.5 x 1.5 = 0.75 and 2.25 gives
    // 4 x 1.25 = 5.
    EXPECT_DOUBLE_EQ(COptimFunction::fast_exp2(-0.5), 0.75);
    EXPECT_DOUBLE_EQ(COptimFunction::fast_exp2(2.25), 5.0);
    EXPECT_DOUBLE_EQ(COptimFunction::PowDouziemeDeuxPure(12.0), std::pow(1.059463094, 12.0));
    EXPECT_DOUBLE_EQ(COptimFunction::Atan(1.0), std::atan(1.0));
}

}  // namespace
