// The voice filter's response: slope, -3 dB point, self-oscillation, cutoff modulation and
// bounds, effective resonance, the linear type, the DC blocker.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/filters/CFiltreDynamique.h"
#include "support/Mesures.h"
#include "TestCFiltreDynamiqueBanc.h"

using namespace banc_filtre_dynamique;

namespace {

TEST(FiltreDynamique, PenteVingtQuatreDbParOctaveSansResonance) {
    for (float fs : kFreqsEch) {
        for (float fc : {200.0f, 1000.0f}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
            Banc b(fs, CFiltreDynamique::kTypeLadder, fc, 0.0f);
            const auto h = b.ReponseImpulsion(0.5);
            const double fe = fc;
            // The slope steepens towards the four poles' 24 dB per octave.
            const double p1 = GainDb(h, 2 * fe, fs) - GainDb(h, 4 * fe, fs);
            const double p2 = GainDb(h, 4 * fe, fs) - GainDb(h, 8 * fe, fs);
            EXPECT_NEAR(p1, 21.3, 0.5);
            EXPECT_NEAR(p2, 23.5, 0.7);
            EXPECT_GT(p2, p1);
            // Pass band: the mix gains 2.84 (+9.05 dB) at half the output level.
            EXPECT_NEAR(GainLadderDb(h, fe / 10, fs), 9.05, 0.1);
        }
    }
}

TEST(FiltreDynamique, MoinsTroisDbSuitLaCoupure) {
    struct Cas {
        float fc;
        double tolerance;  // relative; the tables flatten the response near the top
    };
    const Cas cas[] = {{40, 0.02}, {100, 0.02}, {300, 0.02}, {1000, 0.02}, {3000, 0.02},
                       {8000, 0.03}, {16000, 0.1}};
    for (float fs : kFreqsEch) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << c.fc);
            Banc b(fs, CFiltreDynamique::kTypeLadder, c.fc, 0.0f);
            const auto h = b.ReponseImpulsion(c.fc < 100 ? 1.0 : 0.3);
            const double fe = c.fc;
            const double g0 = GainLadderDb(h, fe / 10, fs);
            const double f3 = Franchissement(h, fs, g0 - 3.0, fe / 10, fs * 0.49);
            EXPECT_NEAR(f3 / fe, kRapportMoinsTrois, kRapportMoinsTrois * c.tolerance);
        }
    }
}

// At (and near) the highest resonance the ladder rings at the cutoff; at 4 it
// oscillates on its own from the generator noise, without any audio.
TEST(FiltreDynamique, ResonanceMaximaleSonneALaCoupure) {
    for (float fs : kFreqsEch) {
        for (float fc : {100.0f, 440.0f, 1000.0f, 3000.0f, 8000.0f}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
            Banc b(fs, CFiltreDynamique::kTypeLadder, fc, 4.0f);
            b.f.DeconnectionEntree(CFiltreDynamique::kPortAudio, 1);
            const auto y = b.Silence(1.5);
            EXPECT_GT(mesures::Crete(y.data() + y.size() / 2, y.size() / 2), 0.01);
            const double fo = FrequenceOscillation(y, fs);
            EXPECT_LT(std::fabs(mesures::EcartCents(fo, fc)), kToleranceCents) << fo;
        }
    }
    // At 3.9 an impulse rings on for a while at the cutoff.
    Banc b(44100.0f, CFiltreDynamique::kTypeLadder, 1000.0f, 3.9f);
    auto h = b.ReponseImpulsion(0.3);
    const double fo = mesures::FrequenceParPassagesZero(h.data() + 441, 4410, 44100.0);
    EXPECT_LT(std::fabs(mesures::EcartCents(fo, 1000.0)), 15.0) << fo;
    EXPECT_GT(mesures::Crete(h.data() + 4410, 441), 0.01);
}

// Port 2 counts in semitones: +12 doubles the cutoff, +3 with the compatibility flag.
TEST(FiltreDynamique, ModulationDeCoupureEnDemiTons) {
    struct Cas {
        int compat;
        float demiTons;
    };
    for (const Cas c : {Cas{0, 12.0f}, Cas{1, 3.0f}, Cas{0, -12.0f}}) {
        for (float fs : kFreqsEch) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, compat " << c.compat << ", " << c.demiTons);
            Banc b(fs, CFiltreDynamique::kTypeLadder, 1000.0f, 4.0f);
            b.f.DeconnectionEntree(CFiltreDynamique::kPortAudio, 1);
            b.f.SetCompatibiliteV111(c.compat);
            CSourceEssai mod(N, c.demiTons, kCadenceTrame);
            b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &mod.sEchange, 2, 0, 0);
            b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
            const auto y = b.Silence(1.5);
            const double attendu = c.demiTons > 0 ? 2000.0 : 500.0;
            EXPECT_NEAR(b.f.QuartCoupure(), 0.25 * attendu, 0.25 * attendu * 1e-4);
            const double fo = FrequenceOscillation(y, fs);
            EXPECT_LT(std::fabs(mesures::EcartCents(fo, attendu)), kToleranceCents) << fo;
        }
    }
}

// The quarter cutoff is held to 10..18000 Hz: cutoffs 5 to 40 Hz act alike.
TEST(FiltreDynamique, BornesDuQuartDeCoupure) {
    const float cas[][2] = {{40000.0f, 10000.0f}, {80000.0f, 18000.0f}, {20.0f, 10.0f}, {5.0f, 10.0f}};
    for (const auto& c : cas) {
        Banc b(44100.0f, CFiltreDynamique::kTypeLadder, c[0], 0.0f);
        b.f.Traitement();
        EXPECT_NEAR(b.f.QuartCoupure(), c[1], c[1] * 1e-5) << c[0];
    }
    // Type 7 jitters the quarter cutoff by up to +-5 % every sample.
    Banc b(44100.0f, CFiltreDynamique::kTypeLadderAleat, 4000.0f, 0.0f);
    float lo = 1e9f, hi = 0.0f;
    for (int k = 0; k < 2000; ++k) {
        b.f.TraitementBuffer(b.audio.tValeurs.data(), 1);
        lo = std::min(lo, b.f.QuartCoupure());
        hi = std::max(hi, b.f.QuartCoupure());
    }
    EXPECT_GE(lo, 950.0f * 0.9999f);
    EXPECT_LE(hi, 1050.0f * 1.0001f);
    EXPECT_LT(lo, 960.0f);
    EXPECT_GT(hi, 1040.0f);
}

// Effective resonance: the glided value plus 4 x port 3's first value, held
// to 0..4 with a jump to 4.1 and fixed noise and leak amounts at the top.
TEST(FiltreDynamique, ResonanceEffectiveEtBruit) {
    struct Cas {
        float res, mod, attendue;
        double bruit, fuite;
    };
    const Cas cas[] = {
        {0.0f, 0.0f, 0.0f, 0.0, 0.0},
        {-1.0f, 0.0f, 0.0f, 0.0, 0.0},
        {2.0f, 0.0f, 2.0f, 0.00005 * 16.0, 0.00125 * 2.0},
        {1.0f, 0.25f, 2.0f, 0.00005 * 16.0, 0.00125 * 2.0},
        {3.99f, 0.0f, 3.99f, 0.00005 * std::pow(3.99, 4), 0.00125 * 3.99},
        {4.0f, 0.0f, 4.1f, 0.014128803328512693, 0.0051249997662380364},
        {3.0f, 1.0f, 4.1f, 0.014128803328512693, 0.0051249997662380364},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.res << " + 4 x " << c.mod);
        Banc b(44100.0f, CFiltreDynamique::kTypeLadder, 1000.0f, c.res);
        CSourceEssai mod(N, 0.0f);
        mod.tValeurs[0] = c.mod;  // only the first value of the frame counts
        for (int k = 1; k < N; ++k) mod.tValeurs[k] = 1.0f;
        b.f.ConnectionEntree(CFiltreDynamique::kPortResonance, &mod.sEchange, 3, 0, 0);
        b.f.AmountConnectionEntree(3, CFiltreDynamique::kPortResonance, 0, 1.0f);
        b.f.Traitement();
        EXPECT_FLOAT_EQ(b.f.ResonanceEffective(), c.attendue);
        EXPECT_NEAR(b.f.Bruit(), c.bruit, c.bruit * 1e-6);
        EXPECT_NEAR(b.f.Fuite(), c.fuite, c.fuite * 1e-6);
    }
    // The saturated amounts are the formulas' values at 4.1 in single-precision factors.
    EXPECT_DOUBLE_EQ(static_cast<double>(0.00125f) * 4.1f, 0.0051249997662380364);
    EXPECT_NEAR(static_cast<double>(0.00005f) * std::pow(static_cast<double>(4.1f), 4),
                0.014128803328512693, 1e-17);
}

// Type 8 at resonance 0 is linear and deterministic: twice the same input from
// the same (silent) state gives the same output, and twice the input twice it.
TEST(FiltreDynamique, Type8SansResonanceEstLineaire) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> x(N * 50);
    for (float& v : x) v = d(gen);
    std::vector<float> x2(x);
    for (float& v : x2) v *= 2.0f;
    Banc a(48000.0f), b(48000.0f);
    a.Silence(0.2);
    b.Silence(0.2);
    const auto ya = a.Rend(x), yb = b.Rend(x2);
    for (size_t i = 0; i < ya.size(); ++i) ASSERT_NEAR(2.0f * ya[i], yb[i], 1e-5f * (1.0f + std::fabs(yb[i]))) << i;
}

// The DC blocker: a one-pole high-pass with its corner at 16 ln 10 / 2 pi =
// 5.86 Hz at every rate; types other than 5, 7 and 8 give it unfiltered.
TEST(FiltreDynamique, BloqueurDeContinuA586Hz) {
    const double coin = 16.0 * std::log(10.0) / (2.0 * kPi);
    EXPECT_NEAR(coin, 5.864, 0.001);
    for (float fs : kFreqsEch) {
        for (int type : {CFiltreDynamique::kTypeDirect, 3, 6}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, type " << type);
            Banc b(fs, type, 1000.0f, 2.0f);
            std::vector<float> x(static_cast<size_t>(fs) / N * N, 0.0f);
            x[0] = 1.0f;
            const auto h = b.Rend(x);
            EXPECT_NEAR(GainDb(h, coin, fs), -3.0103, 0.01);
            EXPECT_NEAR(GainDb(h, 100.0, fs), 0.0, 0.02);
            EXPECT_LT(GainDb(h, 0.5, fs), -21.0);
            // The output is the input minus its low-passed copy, nothing more.
            const double p = std::pow(10.0, -16.0 / fs);
            EXPECT_NEAR(h[0], p, 1e-6);
            EXPECT_NEAR(h[1], -(1.0 - p) * p, 1e-7);
        }
    }
}

}  // namespace
