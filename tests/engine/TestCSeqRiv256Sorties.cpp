// The sequencer's outputs: gate lengths, flags, gliding values, which outputs are valid.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/CSeqRiv256.h"
#include "TestCSeqRiv256Banc.h"

using namespace banc_seq_riv;

namespace {

// ---------------------------------------------------------------- gates and values

// The gate lasts sustain x step period, in whole samples, from the first
// sample of the step's frame.
TEST_F(SeqRiv, LongueurDeGate) {
    const struct {
        float fe, hz, sustain;
        int ech;
    } cas[] = {{44100.0f, 1.0f, 0.99f, 43659}, {48000.0f, 1.0f, 0.99f, 47520},
               {96000.0f, 1.0f, 0.99f, 95040}, {44100.0f, 3.0f, 0.5f, 7350},
               {44100.0f, 1.0f, 0.0f, 0},      {44100.0f, 1.0f, -1.0f, 0}};
    for (const auto& c : cas) {
        Prepare(c.fe);
        for (int l = 0; l < 3; ++l) CoucheAllumee(l);
        seq.SetFreqClck(c.hz, 8, 0, 0, 1.0, 120.0f);
        seq.SetSustainTime(c.sustain, 1);
        seq.SetHorloge(1);
        int total = 0;
        bool bFini = false;
        for (long k = 0; k < static_cast<long>(c.fe / c.hz / N) - 2; ++k) {
            const stTrame t = Pas();
            if (bFini) {
                ASSERT_EQ(t.tGateEch[1], 0) << k;
            }
            if (t.tGateEch[1] < N) bFini = true;
            total += t.tGateEch[1];
        }
        EXPECT_EQ(total, c.ech) << c.fe << " " << c.hz << " " << c.sustain;
        EXPECT_EQ(seq.GetLongueurGate(1), c.ech);
        EXPECT_EQ(seq.GetLongueurGate(0), static_cast<int>(0.99 * 2.0 / (2.0 * c.hz) * c.fe));
    }
}

// With sustain 1.5 the gate still runs at the next step: no trigger, and the
// gate restarts, so it never falls between steps.
TEST_F(SeqRiv, SustainLongRelanceLaGateSansTrigger) {
    CoucheAllumee(0);
    seq.SetFreqClck(10.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetSustainTime(1.5f, 0);
    seq.SetHorloge(1);
    int nPas = 0;
    for (int k = 0; k < 1000; ++k) {
        const stTrame t = Pas();
        ASSERT_EQ(t.tGateEch[0], N) << k;
        if (t.iPas) {
            EXPECT_EQ(t.tTrigg[0], nPas == 0 ? 1.0f : 0.0f) << nPas;
            ++nPas;
        }
    }
    EXPECT_GE(nPas, 9);
}

// A step whose flag is 0.4 or less starts no trigger and leaves the value
// targets where they were; above 0.4 it sets them (2 v - 1) with a trigger.
TEST_F(SeqRiv, FlagAuSeuil) {
    const struct {
        float flag;
        float trigg;
        float a, b;  // outputs once settled
    } cas[] = {{0.4f, 0.0f, 1.0f, -1.0f}, {0.0f, 0.0f, 1.0f, -1.0f}, {0.41f, 1.0f, -0.5f, 0.5f},
               {1.0f, 1.0f, -0.5f, 0.5f}};
    for (const auto& c : cas) {
        Prepare(44100.0f);
        SetPas(0, 0, 1.0f);
        SetPas(1, 0, 0.0f);
        SetPas(2, 0, 1.0f);
        SetPas(0, 1, 0.25f);
        SetPas(1, 1, 0.75f);
        SetPas(2, 1, c.flag);
        seq.SetOutLevel(0, 1.0f, 1.0f, 0.1f);
        seq.SetFreqClck(1.0f, 8, 1, 0, 1.0, 120.0f);
        seq.SetSustainTime(0.01f, 0);  // a 20-frame gate, over before the next step
        seq.SetCompteur(7);
        seq.NextStep(0);
        stTrame t = Pas();
        ASSERT_EQ(t.iCompteur, 0);
        ASSERT_EQ(t.tTrigg[0], 1.0f);
        ASSERT_EQ(seq.IsTrigg(0), 1);
        for (int k = 0; k < 30; ++k) t = Pas();
        ASSERT_EQ(t.tGateEch[0], 0);
        EXPECT_EQ(t.tValeurs[0], 1.0f);
        EXPECT_EQ(t.tValeurs[1], -1.0f);
        seq.NextStep(0);
        t = Pas();
        ASSERT_EQ(t.iCompteur, 1);
        EXPECT_EQ(t.tTrigg[0], c.trigg) << c.flag;
        EXPECT_EQ(t.tGateEch[0], c.trigg == 1.0f ? N : 0) << c.flag;
        EXPECT_EQ(seq.IsTrigg(0), c.trigg == 1.0f ? 1 : 0);
        for (int k = 0; k < 3; ++k) t = Pas();
        EXPECT_NEAR(t.tValeurs[0], c.a, 1e-6f) << c.flag;
        EXPECT_NEAR(t.tValeurs[1], c.b, 1e-6f) << c.flag;
    }
}

// The value A output glides to its target with 1 - exp(-N / (t ms)) per
// frame: it passes 1 - 1/e one glide time after the step, at every rate; its
// level scales it.
TEST_F(SeqRiv, GlisseDesValeurs) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        Prepare(fe);
        CoucheAllumee(2, 1.0f, 1.0f);
        seq.SetOutLevel(2, 0.5f, 0.25f, 50.0f);
        seq.SetFreqClck(1.0f, 8, 1, 0, 1.0, 120.0f);
        seq.NextStep(0);
        const double c = 1.0 - std::exp(-N / (50.0 * fe / 1000.0));
        const double cB = 1.0 - std::exp(-N / (0.1 * fe / 1000.0));  // B glides in 0.1 ms
        long k = 1;
        for (;; ++k) {
            const stTrame t = Pas();
            ASSERT_NEAR(t.tValeurs[4], 0.5 * (1.0 - std::pow(1.0 - c, k)), 1e-5) << fe << " " << k;
            ASSERT_NEAR(t.tValeurs[5], 0.25 * (1.0 - std::pow(1.0 - cB, k)), 1e-6) << fe << " " << k;
            if (t.tValeurs[4] >= 0.5 * (1.0 - std::exp(-1.0))) break;
            ASSERT_LT(k, 10000);
        }
        EXPECT_NEAR(k * N * 1000.0 / fe, 50.0, 1000.0 * N / fe) << fe;
    }
}

// Clock mode 0 with the clock off: the value outputs are 0 unless the
// keyboard is connected. Clock modes 1 and 2 always let them through, from a
// fresh instance on.
TEST_F(SeqRiv, ValidationDesSorties) {
    const struct {
        int mode, clavier;
        float attendu;
    } cas[] = {{0, 0, 0.0f}, {0, 1, 1.0f}, {1, 0, 1.0f}, {2, 0, 1.0f}, {1, 1, 1.0f}};
    CSourceEssai porte(N, 0.0f, kCadenceTrame), un(N, 1.0f, kCadenceTrame);
    for (const auto& c : cas) {
        Prepare(44100.0f);
        CoucheAllumee(0, 1.0f, 1.0f);
        seq.ConnectionEntree(CSeqRiv256::kPortPorte, &porte.sEchange, 1, 0, 0);
        // In clock mode 2 the gate also records the value inputs: 1.0 -> 1.0.
        for (int p : {CSeqRiv256::kPortValeurA, CSeqRiv256::kPortValeurB}) {
            seq.ConnectionEntree(p, &un.sEchange, 2, 0, 0);
            seq.AmountConnectionEntree(2, p, 1.0f);
        }
        seq.SetFreqClck(1.0f, 8, c.mode, 0, 1.0, 120.0f);
        seq.SetKeybConnecte(c.clavier);
        // The step arrives by an advance request (modes 0 and 1) or a gate (mode 2).
        porte.Remplit(c.mode == 2 ? 1.0f : 0.0f);
        if (c.mode != 2) seq.NextStep(0);
        stTrame t = Pas();
        EXPECT_EQ(t.iPas, 1);
        porte.Remplit(0.0f);
        for (int k = 0; k < 10; ++k) t = Pas();
        EXPECT_NEAR(t.tValeurs[0], c.attendu, 1e-6f) << c.mode << " " << c.clavier;
        EXPECT_NEAR(t.tValeurs[1], c.attendu, 1e-6f) << c.mode << " " << c.clavier;
    }
}

// IsTrigg reads once: the layer marks and the step-happened flag are cleared
// by the reading; other indices answer 0.
TEST_F(SeqRiv, IsTriggLitUneFois) {
    CoucheAllumee(0);
    CoucheAllumee(2);
    seq.NextStep(0);
    seq.Traitement();
    const struct {
        int quoi, premiere, seconde;
    } cas[] = {{0, 1, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cas) {
        EXPECT_EQ(seq.IsTrigg(c.quoi), c.premiere) << c.quoi;
        EXPECT_EQ(seq.IsTrigg(c.quoi), c.seconde) << c.quoi;
    }
}

}  // namespace
