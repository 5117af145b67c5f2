// The sequencer's inputs: recording from the gate, unweighted commands, the
// speed in semitones, erasing, indices out of range, the external step.

#include <gtest/gtest.h>

#include <vector>

#include "engine/CSeqRiv256.h"
#include "TestCSeqRiv256Banc.h"

using namespace banc_seq_riv;

namespace {

// ---------------------------------------------------------------- inputs and recording

// The gate input records the value inputs ((v + 1) / 2, weighted by their
// amounts) and its own unweighted sum as the flag into the current layer's
// current step; in clock mode 2 it advances first.
TEST_F(SeqRiv, EnregistrementDepuisLaPorte) {
    const struct {
        int mode;
        int pasEnregistre;
    } cas[] = {{0, 7}, {1, 7}, {2, 0}};
    for (const auto& c : cas) {
        Prepare(44100.0f);
        CSourceEssai porte(N, 0.0f, kCadenceTrame), a(N, 0.2f, kCadenceTrame), b(N, -0.6f, kCadenceTrame);
        seq.ConnectionEntree(CSeqRiv256::kPortPorte, &porte.sEchange, 1, 0, 0);
        seq.AmountConnectionEntree(1, CSeqRiv256::kPortPorte, 0.25f);  // no effect
        seq.ConnectionEntree(CSeqRiv256::kPortValeurA, &a.sEchange, 2, 0, 0);
        seq.AmountConnectionEntree(2, CSeqRiv256::kPortValeurA, 1.0f);
        seq.ConnectionEntree(CSeqRiv256::kPortValeurB, &b.sEchange, 3, 0, 0);
        seq.AmountConnectionEntree(3, CSeqRiv256::kPortValeurB, 0.5f);
        seq.SetKeybConnecte(1);
        seq.SetFreqClck(1.0f, 8, c.mode, 0, 1.0, 120.0f);
        seq.SetLayerCourant(1);
        seq.SetCompteur(7);
        Pas();
        EXPECT_EQ(seq.IsTrigg(3), 0);
        porte.Remplit(0.8f);
        const stTrame t = Pas();
        EXPECT_EQ(t.iPas, 1) << c.mode;
        EXPECT_EQ(t.iCompteur, c.pasEnregistre) << c.mode;
        std::vector<float> r(CSeqRiv256::kNbPas);
        for (int rangee = 0; rangee < 9; ++rangee) {
            seq.GetData(rangee, r.data());
            for (int p = 0; p < CSeqRiv256::kNbPas; ++p) {
                float attendu = rangee % 3 == 2 ? 0.0f : 0.5f;
                if (p == c.pasEnregistre && rangee == 3) attendu = 0.6f;
                if (p == c.pasEnregistre && rangee == 4) attendu = 0.35f;
                if (p == c.pasEnregistre && rangee == 5) attendu = 0.8f;
                ASSERT_FLOAT_EQ(r[p], attendu) << c.mode << " row " << rangee << " step " << p;
            }
        }
        // In clock mode 2 the recorded step plays at once with its new values.
        if (c.mode == 2) {
            EXPECT_EQ(t.tTrigg[1], 1.0f);
        }
    }
}

// The clock command ports read their sources unweighted: a 0.25 amount does
// not keep a 1.0 source from starting, stopping or resetting the clock.
TEST_F(SeqRiv, CommandesNonPonderees) {
    CSourceEssai depart(N, 0.0f, kCadenceTrame), arret(N, 0.0f, kCadenceTrame),
        reset(N, 0.0f, kCadenceTrame);
    seq.ConnectionEntree(CSeqRiv256::kPortDepart, &depart.sEchange, 1, 0, 0);
    seq.ConnectionEntree(CSeqRiv256::kPortArret, &arret.sEchange, 2, 0, 0);
    seq.ConnectionEntree(CSeqRiv256::kPortReset, &reset.sEchange, 3, 0, 0);
    seq.AmountConnectionEntree(1, CSeqRiv256::kPortDepart, 0.25f);
    seq.AmountConnectionEntree(2, CSeqRiv256::kPortArret, 0.25f);
    seq.AmountConnectionEntree(3, CSeqRiv256::kPortReset, 0.0f);
    seq.SetFreqClck(1.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetCompteur(3);
    depart.Remplit(1.0f);
    stTrame t = Pas();
    EXPECT_EQ(seq.GetHorloge(), 1);
    EXPECT_EQ(t.iCompteur, 3);  // the start plays the current step
    EXPECT_EQ(t.iPas, 1);
    depart.Remplit(0.0f);
    reset.Remplit(1.0f);
    t = Pas();
    EXPECT_EQ(t.iCompteur, 0);
    EXPECT_EQ(t.iPas, 1);
    reset.Remplit(0.0f);
    arret.Remplit(1.0f);
    Pas();
    EXPECT_EQ(seq.GetHorloge(), 1);  // the stop acts on the fall
    arret.Remplit(0.0f);
    Pas();
    EXPECT_EQ(seq.GetHorloge(), 0);
}

// The rate port raises the clock by semitones (x 2^(1/12) each): +12
// semitones halves the step period.
TEST_F(SeqRiv, VitesseEnDemiTons) {
    CSourceEssai demiTons(N, 12.0f, kCadenceTrame);
    seq.ConnectionEntree(CSeqRiv256::kPortVitesse, &demiTons.sEchange, 1, 0, 0);
    seq.AmountConnectionEntree(1, CSeqRiv256::kPortVitesse, 1.0f);
    seq.SetFreqClck(1.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetHorloge(1);
    const std::vector<long> pas = TramesDesPas(3000, 5);
    ASSERT_EQ(pas.size(), 5u);
    EXPECT_EQ(pas[1], static_cast<long>(std::ceil(22050.0 / N)));
}

// SetEraseAll(1) clears only the current layer's current step; SetEraseAll(0)
// clears the whole sequence and the layers' states.
TEST_F(SeqRiv, Effacement) {
    for (int r = 0; r < 9; ++r) Rangee(r, 0.9f);
    seq.SetLayerCourant(1);
    seq.SetCompteur(7);
    seq.SetEraseAll(1);
    std::vector<float> x(CSeqRiv256::kNbPas);
    for (int r = 0; r < 9; ++r) {
        seq.GetData(r, x.data());
        for (int p = 0; p < CSeqRiv256::kNbPas; ++p) {
            const bool efface = p == 7 && r >= 3 && r <= 5;
            ASSERT_EQ(x[p], efface ? (r == 5 ? 0.0f : 0.5f) : 0.9f) << r << " " << p;
        }
    }
    seq.NextStep(0);
    stTrame t;
    for (int k = 0; k < 5; ++k) t = Pas();
    seq.SetKeybConnecte(1);
    t = Pas();
    EXPECT_NE(t.tValeurs[0], 0.0f);
    seq.SetEraseAll(0);
    t = Pas();
    for (float v : t.tValeurs) EXPECT_EQ(v, 0.0f);
    for (int r = 0; r < 9; ++r) {
        seq.GetData(r, x.data());
        for (float v : x) ASSERT_EQ(v, r % 3 == 2 ? 0.0f : 0.5f);
    }
    EXPECT_EQ(seq.IsTrigg(0), 0);
}

// Values at the current step, rows, layers and indices: what lies outside its
// range is ignored and touches nothing.
TEST_F(SeqRiv, IndicesHorsPlageIgnores) {
    std::vector<float> avant[9];
    for (int r = 0; r < 9; ++r) {
        avant[r].resize(CSeqRiv256::kNbPas);
        for (int p = 0; p < CSeqRiv256::kNbPas; ++p) avant[r][p] = 0.01f * r + 0.001f * p;
        seq.SetData(r, avant[r].data());
    }
    seq.SetCompteur(5);
    std::vector<float> x(CSeqRiv256::kNbPas, 0.0f);
    const std::vector<float> garde(CSeqRiv256::kNbPas, -7.0f);
    for (int r : {-1, 9, 100}) {
        seq.SetData(r, garde.data());
        x.assign(CSeqRiv256::kNbPas, -3.0f);
        seq.GetData(r, x.data());
        EXPECT_EQ(x[0], -3.0f) << r;
    }
    seq.SetData(0, nullptr);
    seq.GetData(0, nullptr);
    for (int i : {-1, 6, 1000}) {
        seq.SetValeur(i, 0.123f);
        EXPECT_EQ(seq.GetValeur(i), 0.0f) << i;
    }
    seq.SetLayerCourant(3);
    seq.SetLayerCourant(-1);
    seq.SetSustainTime(0.1f, 3);
    seq.SetSustainTime(0.1f, -1);
    seq.SetOutLevel(3, 9.0f, 9.0f, 1.0f);
    seq.SetOutLevel(-1, 9.0f, 9.0f, 1.0f);
    seq.SetReverse(3);
    seq.SetReverse(-1);
    seq.SetEraseAll(1);  // current layer is still 0: only row 0..2 at step 5
    EXPECT_EQ(seq.GetLongueurGate(0), 87318);  // clock rate 1 from Init: 2 s steps
    EXPECT_EQ(seq.GetLongueurGate(3), 0);
    for (int r = 0; r < 9; ++r) {
        seq.GetData(r, x.data());
        for (int p = 0; p < CSeqRiv256::kNbPas; ++p) {
            const float attendu = (r < 3 && p == 5) ? (r == 2 ? 0.0f : 0.5f) : avant[r][p];
            ASSERT_EQ(x[p], attendu) << r << " " << p;
        }
    }
    // Values at the current step, 1A 1B 2A 2B 3A 3B.
    for (int i = 0; i < 6; ++i) {
        seq.SetValeur(i, 0.1f * i);
        EXPECT_EQ(seq.GetValeur(i), 0.1f * i);
        seq.GetData(3 * (i / 2) + i % 2, x.data());
        EXPECT_EQ(x[5], 0.1f * i);
    }
    // The counter is clamped to the length; the direction stayed forward.
    const struct {
        int demande, attendu;
    } compteurs[] = {{-5, 0}, {1000, 7}, {3, 3}};
    for (const auto& c : compteurs) {
        seq.SetCompteur(c.demande);
        EXPECT_EQ(seq.GetCompteur(0), c.attendu);
    }
    seq.NextStep(0);
    EXPECT_EQ(Pas().iCompteur, 4);
    // A clock mode outside 0..2 keeps the one in force.
    for (int mode : {3, -1, 1000}) {
        seq.SetFreqClck(1.0f, 8, 1, 0, 1.0, 120.0f);
        seq.SetFreqClck(1.0f, 8, mode, 0, 1.0, 120.0f);
        EXPECT_EQ(seq.GetModeHorloge(), 1) << mode;
    }
    // A port the sequencer does not have is refused.
    CSourceEssai src(N, 1.0f);
    for (int port : {4, 15, 20, -1}) EXPECT_EQ(seq.ConnectionEntree(port, &src.sEchange, 1, 0, 0), 1) << port;
    for (int port : {0, 3, 16, 19}) EXPECT_EQ(seq.ConnectionEntree(port, &src.sEchange, 9, 0, 0), 0) << port;
}

// The external step port advances on its rising side (from below 0.5 to
// above 0.4) in clock modes 1 and 2, and does nothing in clock mode 0. The
// two thresholds overlap: a level held between 0.4 and 0.5 counts as a rise
// in every frame.
TEST_F(SeqRiv, PasExterne) {
    const struct {
        int mode;
        std::vector<float> entree;
        std::vector<int> compteurs;
    } cas[] = {
        {1, {0.0f, 1.0f, 1.0f, 0.0f, 0.45f, 0.45f, 0.6f, 0.0f}, {0, 1, 1, 1, 2, 3, 4, 4}},
        {2, {0.0f, 1.0f, 0.0f, 1.0f}, {0, 1, 1, 2}},
        {0, {0.0f, 1.0f, 0.0f, 1.0f}, {0, 0, 0, 0}},
    };
    for (const auto& c : cas) {
        Prepare(44100.0f);
        CSourceEssai pas(N, 0.0f, kCadenceTrame);
        seq.ConnectionEntree(CSeqRiv256::kPortPasExterne, &pas.sEchange, 1, 0, 0);
        seq.SetFreqClck(1.0f, 8, c.mode, 0, 1.0, 120.0f);
        for (std::size_t k = 0; k < c.entree.size(); ++k) {
            pas.Remplit(c.entree[k]);
            EXPECT_EQ(Pas().iCompteur, c.compteurs[k]) << c.mode << " " << k;
        }
    }
}

}  // namespace
