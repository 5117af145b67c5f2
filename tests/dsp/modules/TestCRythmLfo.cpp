#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/modules/CRythmLfo.h"
#include "support/ProtocoleModuleTests.h"

// The protocol tests watch the first output, gate8.
template <>
struct stBancModule<CRythmLfo> {
    static void Init(CRythmLfo& m, float fFreqEch, int N) {
        m.Init(fFreqEch, N);
        m.SetFrequence(30.0f, 1.0);
    }
    static void Traitement(CRythmLfo& m) { m.Traitement(); }
    static stEchangeAudio* Prend(CRythmLfo& m) { return m.GetStructureEchangeSortie(CRythmLfo::kGate8); }
    static void Libere(CRythmLfo& m) { m.LibereStructureEchangeSortie(CRythmLfo::kGate8); }
    static void Active(CRythmLfo&) {}
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(RythmLfo, ProtocoleModule, ::testing::Types<CRythmLfo>);

namespace {

constexpr int N = 44;

struct Trame {
    double p;  // position after the frame's advance
    double L;
    float v[5];  // gate8, gate16, gate6, ramp, burst
};

class RythmLfo : public ::testing::Test {
protected:
    void Prepare(float fe) {
        lfo.Init(fe, N);
        for (int i = 0; i < 5; ++i) s[i] = lfo.GetStructureEchangeSortie(CRythmLfo::kGate8 + i);
    }
    void SetUp() override { Prepare(44100.0f); }
    void TearDown() override { lfo.Fin(); }
    Trame Pas() {
        lfo.Traitement();
        Trame t{lfo.Position(), lfo.LongueurCycle(), {}};
        for (int i = 0; i < 5; ++i) {
            t.v[i] = s[i]->pBuffer[0];
            EXPECT_EQ(s[i]->pBuffer[N - 1], t.v[i]);
            EXPECT_EQ(s[i]->iCadence, kCadenceTrame);
        }
        return t;
    }
    // Frames until the next cycle boundary (the position falls back below N).
    std::vector<Trame> CycleSuivant() {
        std::vector<Trame> c;
        double precedent = -1;
        for (int k = 0; k < 100000; ++k) {
            Trame t = Pas();
            if (t.p < precedent) {
                c.push_back(t);
                return c;
            }
            precedent = t.p;
            c.push_back(t);
        }
        return c;
    }
    CRythmLfo lfo;
    stEchangeAudio* s[5] = {};
};

// The gates rise in the first frame whose position reaches 5L/6, 7L/8 and
// 15L/16 and all fall at the cycle's end; the ramp climbs by 8N/L per frame
// from 7L/8 to about 1; the burst jumps to 1, 0.75, 0.5, 0.25 at 31L/32 and
// each L/128 later, falling by 128N/L times its height per frame. Rate 1 Hz
// free at 44.1, 48 and 96 kHz.
TEST_F(RythmLfo, GatesRampeEtRafaleDansLeCycle) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        lfo.Fin();
        Prepare(fe);
        lfo.SetFrequence(1.0f, 1.0);
        Pas();
        EXPECT_EQ(lfo.LongueurCycle(), fe);
        CycleSuivant();  // to the start of a clean cycle
        const std::vector<Trame> c = CycleSuivant();
        const double L = fe;
        ASSERT_NEAR(c.size(), L / N, 1.5);
        const struct {
            int sortie;
            double debut;
        } gates[] = {{0, 7 * L / 8}, {1, 15 * L / 16}, {2, 5 * L / 6}};
        for (const auto& g : gates) {
            for (std::size_t k = 0; k + 1 < c.size(); ++k) {
                const bool haut = c[k].p >= g.debut;
                ASSERT_EQ(c[k].v[g.sortie], haut ? 1.0f : 0.0f) << fe << " output " << g.sortie << " frame " << k;
            }
            EXPECT_EQ(c.back().v[g.sortie], 0.0f);  // fallen at the boundary
        }
        // Ramp.
        const float pas = static_cast<float>(8.0 * N / L);
        float rampe = 0.0f;
        for (std::size_t k = 0; k + 1 < c.size(); ++k) {
            if (c[k].p >= 7 * L / 8) rampe += pas;
            ASSERT_FLOAT_EQ(c[k].v[3], rampe) << k;
        }
        EXPECT_NEAR(c[c.size() - 2].v[3], 1.0f, pas);
        // Burst.
        const float dec = static_cast<float>(128.0 * N / L);
        int etape = 0;
        float rafale = 0.0f;
        const float hauteurs[4] = {1.0f, 0.75f, 0.5f, 0.25f};
        for (std::size_t k = 0; k + 1 < c.size(); ++k) {
            while (etape < 4 && c[k].p >= 31 * L / 32 + etape * L / 128) rafale = hauteurs[etape++];
            if (etape > 0) rafale -= dec * hauteurs[etape - 1];
            ASSERT_NEAR(c[k].v[4], rafale, 1e-6f) << k;
        }
        EXPECT_EQ(etape, 4);
    }
}

// With L/128 shorter than a frame several burst steps happen in one frame and
// the burst takes the last one's value less its decrement.
TEST_F(RythmLfo, PlusieursEtapesDeRafaleParTrame) {
    lfo.SetFrequence(20.0f, 1.0);  // L = 2205, L/128 = 17.2 samples
    Pas();
    CycleSuivant();
    const std::vector<Trame> c = CycleSuivant();
    const double L = 2205.0;
    bool vu = false;
    for (std::size_t k = 0; k + 1 < c.size() && !vu; ++k) {
        if (c[k].p >= 31 * L / 32 + 3 * L / 128) {
            // All four steps in this frame or by this frame: 0.25 less its decrement.
            EXPECT_NEAR(c[k].v[4], 0.25f - 0.25f * 128.0f * N / 2205.0f, 1e-6f);
            vu = true;
        }
    }
    EXPECT_TRUE(vu);
}

// Before any rate is set the cycle is 0 long: every frame is a boundary, the
// gates read 1, the ramp 0 and the burst 0.25.
TEST_F(RythmLfo, AvantToutReglage) {
    const Trame t = Pas();
    EXPECT_EQ(t.L, 0.0);
    EXPECT_EQ(t.v[0], 1.0f);
    EXPECT_EQ(t.v[1], 1.0f);
    EXPECT_EQ(t.v[2], 1.0f);
    EXPECT_EQ(t.v[3], 0.0f);
    EXPECT_EQ(t.v[4], 0.25f);
}

// SetPhase selects 97 settings: 0.5 restarts a reset cycle at 0.48 L, and a
// reset held high holds the cycle there.
TEST_F(RythmLfo, PhaseEtRazTenue) {
    lfo.SetFrequence(1.0f, 1.0);
    Pas();
    lfo.SetPhase(0.5f);
    EXPECT_FLOAT_EQ(lfo.Phase(), 0.48f);
    lfo.SetPhase(1.0f);
    EXPECT_FLOAT_EQ(lfo.Phase(), 0.96f);
    lfo.SetPhase(0.5f);
    for (int k = 0; k < 100; ++k) Pas();
    CSourceEssai raz(N, 1.0f);
    lfo.ConnectionTrigg(CRythmLfo::kPortRaz, &raz.sEchange);
    for (int k = 0; k < 5; ++k) {
        const Trame t = Pas();
        EXPECT_NEAR(t.p, 0.48 * 44100.0 + N, 1e-3);
        EXPECT_EQ(t.v[2], 0.0f);
    }
    raz.Remplit(0.0f);
    EXPECT_NEAR(Pas().p, 0.48 * 44100.0 + 2 * N, 1e-3);
    lfo.DeconnectionTrigg(CRythmLfo::kPortRaz);
}

// A new rate, set or modulated, takes effect at the next cycle boundary.
TEST_F(RythmLfo, ChangementDeVitesseALaFrontiere) {
    lfo.SetFrequence(1.0f, 1.0);
    Pas();
    for (int k = 0; k < 300; ++k) Pas();
    lfo.SetFrequence(2.0f, 1.0);
    std::vector<Trame> c = CycleSuivant();
    for (std::size_t k = 0; k + 1 < c.size(); ++k) ASSERT_EQ(c[k].L, 44100.0);
    EXPECT_EQ(c.back().L, 22050.0);
    // +12 semitones on the rate port doubles the rate at the next boundary.
    CSourceEssai v(N, 12.0f);
    lfo.ConnectionEntree(CRythmLfo::kPortVitesse, &v.sEchange, 1, 0, 0);
    lfo.AmountConnectionEntree(1, CRythmLfo::kPortVitesse, 0, 1.0f);
    c = CycleSuivant();
    EXPECT_EQ(c.front().L, 22050.0);
    EXPECT_NEAR(c.back().L, 44100.0 / 4 / 1.0000011, 0.1);
    // Removing the modulation returns to the set rate at the next boundary.
    lfo.DeconnectionEntree(CRythmLfo::kPortVitesse, 1);
    CycleSuivant();
    EXPECT_EQ(lfo.LongueurCycle(), 22050.0);
}

// Synced: 120 beats per minute with ratio 1 is one beat per cycle, with ratio
// -4 four beats.
TEST_F(RythmLfo, SynchroTempo) {
    for (float fe : {44100.0f, 96000.0f}) {
        lfo.Fin();
        Prepare(fe);
        lfo.SetFrequenceSynchro(1, 120.0f);
        lfo.SetFrequence(1.0f, 1.0);
        Pas();
        EXPECT_DOUBLE_EQ(lfo.LongueurCycle(), fe * 0.5);
        lfo.SetFrequence(1.0f, -4.0);
        CycleSuivant();
        EXPECT_DOUBLE_EQ(lfo.LongueurCycle(), fe * 2.0);
        // A tempo of 0 holds the rate at its floor of 1e-5 Hz: a finite, very long cycle.
        lfo.SetFrequenceSynchro(1, 0.0f);
        CycleSuivant();
        EXPECT_NEAR(lfo.LongueurCycle(), fe * 1e5, fe);
    }
}

// Depth and fade are computed as in the LFO but leave the shapes as they are.
// Depth 0.5 (a source at 0 read through the one-sided bipolar flag with
// amount -1: -1 x (0 - 1) / 2) and level 0.3, both away from their defaults.
TEST_F(RythmLfo, ProfondeurEtFonduNeTouchentPasLesFormes) {
    lfo.SetFrequence(1.0f, 1.0);
    CSourceEssai d(N, 0.0f), porte(N, 1.0f);
    lfo.ConnectionEntree(CRythmLfo::kPortProfondeur, &d.sEchange, 1, CRythmLfo::kBipolaireUnipolaire, 0);
    lfo.AmountConnectionEntree(1, CRythmLfo::kPortProfondeur, 0, -1.0f);
    lfo.ConnectionTrigg(CRythmLfo::kPortPorte, &porte.sEchange);
    lfo.SetOutLevel(0.3f);
    lfo.SetDelay(0.0f, 5.0f);
    for (int k = 0; k < 980; ++k) Pas();
    EXPECT_NEAR(lfo.Profondeur(), 0.5f, 1e-5f);
    EXPECT_NEAR(lfo.Niveau(), 0.3f, 1e-5f);
    const Trame t = Pas();
    EXPECT_EQ(t.v[2], 1.0f);  // gate6 stays a plain 0/1 gate
    EXPECT_EQ(t.v[0], 1.0f);  // so does gate8, unscaled by depth and level
}

// A rate change keeps the cycle's length in seconds: synced at 120 beats per
// minute (one beat, 0.5 s, per cycle) and set going at 44.1 kHz, the module
// moved to another rate plays 40 cycles in 20 s there, each of rate x 0.5
// samples, and the cycle goes on at the fraction it had reached.
TEST_F(RythmLfo, ChangementDeFrequenceGardeLeCycleEnSecondes) {
    for (float fe : {48000.0f, 88200.0f, 96000.0f}) {
        SCOPED_TRACE(fe);
        lfo.Fin();
        Prepare(44100.0f);
        lfo.SetFrequenceSynchro(1, 120.0f);
        lfo.SetFrequence(1.0f, 1.0);
        for (int k = 0; k < 1234; ++k) Pas();
        ASSERT_DOUBLE_EQ(lfo.LongueurCycle(), 22050.0);
        const double fraction = lfo.Position() / lfo.LongueurCycle();
        lfo.ChgtFreq(fe);
        EXPECT_DOUBLE_EQ(lfo.LongueurCycle(), fe * 0.5);
        EXPECT_NEAR(lfo.Position() / lfo.LongueurCycle(), fraction, 1e-12);
        int cycles = 0;
        double precedent = lfo.Position();
        const int trames = static_cast<int>(20.0 * fe / N);
        for (int k = 0; k < trames; ++k) {
            const Trame t = Pas();
            if (t.p < precedent) ++cycles;
            precedent = t.p;
            ASSERT_DOUBLE_EQ(t.L, fe * 0.5);
        }
        EXPECT_EQ(cycles, 40);
    }
}

TEST(RythmLfoSansInit, SortiesAvantInit) {
    CRythmLfo lfo;
    EXPECT_EQ(lfo.GetStructureEchangeSortie(CRythmLfo::kGate8), nullptr);
    lfo.LibereStructureEchangeSortie(CRythmLfo::kGate8);
    lfo.Init(44100.0f, N);
    EXPECT_NE(lfo.GetStructureEchangeSortie(CRythmLfo::kRafale), nullptr);
    EXPECT_EQ(lfo.GetStructureEchangeSortie(9), nullptr);
    EXPECT_EQ(lfo.GetStructureEchangeSortie(3), nullptr);
    lfo.Fin();
}

}  // namespace
