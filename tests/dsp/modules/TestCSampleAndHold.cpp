#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dsp/modules/CSampleAndHold.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

INSTANTIATE_TYPED_TEST_SUITE_P(SampleAndHold, ProtocoleModule, ::testing::Types<CSampleAndHold>);

namespace {

constexpr int N = 44;

// A sample and hold in use; its signal port optionally fed by a counter
// source whose value is the sample index plus one, so each tick holds a new value.
class SampleAndHold : public ::testing::Test {
protected:
    void Prepare(float fs, bool bCompteur) {
        freq = fs;
        sh.Init(fs, N);
        sortie = sh.GetStructureEchangeSortie();
        if (bCompteur) {
            ASSERT_EQ(sh.ConnectionEntree(CSampleAndHold::kPortSignal, &compteur.sEchange, 1, 0, 0), 0);
            sh.AmountConnectionEntree(1, CSampleAndHold::kPortSignal, 0, 1.0f);
        }
    }
    void TearDown() override { sh.Fin(); }
    // Renders n samples (whole frames), advancing the counter source.
    std::vector<float> Rend(long n) {
        std::vector<float> y;
        while (static_cast<long>(y.size()) < n) {
            for (int k = 0; k < N; ++k) compteur.tValeurs[k] = static_cast<float>(iIndex + k + 1);
            iIndex += N;
            sh.Traitement();
            y.insert(y.end(), sortie->pBuffer, sortie->pBuffer + N);
        }
        return y;
    }
    // Indices of the samples where the output changes.
    static std::vector<long> Ticks(const std::vector<float>& y) {
        std::vector<long> t;
        float precedent = 0.0f;
        for (long i = 0; i < static_cast<long>(y.size()); ++i) {
            if (y[i] != precedent) t.push_back(i);
            precedent = y[i];
        }
        return t;
    }
    CSampleAndHold sh;
    CSourceEssai compteur{N};
    long iIndex = 0;
    stEchangeAudio* sortie = nullptr;
    float freq = 44100.0f;
};

struct stCasHorloge {
    float fs;
    float vitesseHz;
    double facteur;
    int sync;
    float tempo;
    double periode;  // expected samples between ticks
};

class SampleAndHoldHorloge : public SampleAndHold, public ::testing::WithParamInterface<stCasHorloge> {};

// The clock ticks every fs x 2 / base rate samples: the set rate in Hz, or the
// tempo's beats times the factor (a negative factor divides). Each tick holds
// the port sum of that very sample; the phase carries its remainder.
TEST_P(SampleAndHoldHorloge, PeriodeDesTicks) {
    const stCasHorloge c = GetParam();
    Prepare(c.fs, true);
    sh.SetSampleAndHold(c.vitesseHz, c.facteur, c.sync, c.tempo, 1.0f);
    const std::vector<float> y = Rend(static_cast<long>(std::ceil(6.5 * c.periode)));
    const std::vector<long> t = Ticks(y);
    ASSERT_EQ(t.size(), 6u);
    // The first tick comes once the phase reaches the period, on the sample
    // processed that many samples after Init.
    EXPECT_EQ(t[0] + 1, static_cast<long>(std::ceil(c.periode - 1e-9)));
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Index i of the held value is the counter, times the amount that has
        // glided to 1 by then (several hundred frames after the connection).
        if (t[i] > 200 * N) {
            EXPECT_EQ(y[t[i]], static_cast<float>(t[i] + 1)) << i;
        }
        EXPECT_NEAR(t[i] + 1, (i + 1) * c.periode, 1.0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cadences, SampleAndHoldHorloge,
    ::testing::Values(stCasHorloge{44100.0f, 1.0f, 0.0, 0, 120.0f, 44100.0},
                      stCasHorloge{48000.0f, 30.0f, 0.0, 0, 120.0f, 1600.0},
                      stCasHorloge{96000.0f, 7.0f, 0.0, 0, 120.0f, 96000.0 / 7.0},
                      stCasHorloge{44100.0f, 5.0f, 4.0, 1, 120.0f, 44100.0 / 8.0},     // 4 per beat
                      stCasHorloge{48000.0f, 5.0f, -2.0, 1, 90.0f, 48000.0 * 4 / 3},  // 1 per 2 beats
                      stCasHorloge{96000.0f, 5.0f, 3.0, 1, 100.0f, 96000.0 * 0.2}),
    // Named by rate and clock: printed, the struct's padding bytes would name
    // the cases anew at each run.
    [](const ::testing::TestParamInfo<stCasHorloge>& i) {
        const stCasHorloge& c = i.param;
        const std::string s = std::to_string(static_cast<int>(c.fs)) + "_";
        if (c.sync == 0) return s + std::to_string(static_cast<int>(c.vitesseHz)) + "Hz";
        const int f = static_cast<int>(c.facteur);
        return s + (f < 0 ? "par" + std::to_string(-f) : "fois" + std::to_string(f)) + "_" +
               std::to_string(static_cast<int>(c.tempo)) + "bpm";
    });

// The base rate stays within [0.0001, 1000]: a rate of 0, a sync factor of 0,
// negative rates, tempos or NaN give the slowest clock, never a stopped or
// backward one.
TEST_F(SampleAndHold, LimitesDeLaVitesse) {
    Prepare(44100.0f, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct { float hz; double facteur; int sync; float tempo; float attendu; } cas[] = {
        {0.0f, 1.0, 0, 120.0f, 0.0001f},   {600.0f, 1.0, 0, 120.0f, 1000.0f},
        {-3.0f, 1.0, 0, 120.0f, 0.0001f},  {nan, 1.0, 0, 120.0f, 0.0001f},
        {2.0f, 0.0, 1, 120.0f, 0.0001f},   {2.0f, 1.0, 1, -120.0f, 0.0001f},
        {2.0f, 1000.0, 1, 120.0f, 1000.0f}, {2.0f, -4.0, 1, 120.0f, 1.0f},
        {0.25f, 0.0, 0, 0.0f, 0.5f},
    };
    for (const auto& c : cas) {
        sh.SetSampleAndHold(c.hz, c.facteur, c.sync, c.tempo, 1.0f);
        EXPECT_FLOAT_EQ(sh.GetVitesseBase(), c.attendu) << c.hz << " " << c.facteur << " " << c.sync;
    }
}

// +12 semitones on the rate port doubles the tick rate from the next frame's
// period; the port sums first values by their target amounts, without glide.
TEST_F(SampleAndHold, ModulationDeVitesseEnDemiTons) {
    for (const float fs : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fs);
        Prepare(fs, true);
        CSourceEssai mod(N, 6.0f, kCadenceTrame);
        mod.tValeurs[3] = 100.0f;  // only the first value of each source counts
        ASSERT_EQ(sh.ConnectionEntree(CSampleAndHold::kPortVitesse, &mod.sEchange, 2, 0, 0), 0);
        sh.AmountConnectionEntree(2, CSampleAndHold::kPortVitesse, 0, 2.0f);
        sh.SetSampleAndHold(20.0f, 0.0, 0, 120.0f, 1.0f);
        const std::vector<long> t = Ticks(Rend(static_cast<long>(fs)));
        ASSERT_GE(t.size(), 30u);
        const double periode = static_cast<double>(t.back() - t[0]) / (t.size() - 1);
        EXPECT_NEAR(periode, fs / 40.0, 1.0);
        EXPECT_NEAR(sh.GetVitesse(), 80.0f, 1e-4f);
        iIndex = 0;
        sh.Fin();
    }
}

// Without a signal the module holds samples of its own random source, low-passed
// with a corner near 58.6 Hz at every rate: held values 1/500 s apart keep a
// correlation of 10^(-160/500) = 0.48, also after a change of rate.
TEST_F(SampleAndHold, GenerateurPropreLisse) {
    struct { float fsInit, fs; } cas[] = {
        {44100.0f, 44100.0f}, {48000.0f, 48000.0f}, {96000.0f, 96000.0f}, {44100.0f, 96000.0f}, {96000.0f, 48000.0f}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fs);
        Prepare(c.fsInit, false);
        sh.ChgtFreq(c.fs);
        EXPECT_NEAR(sh.GetPoleAleatoire(), std::pow(10.0, -160.0 / c.fs), 1e-7);
        sh.SetSampleAndHold(500.0f, 0.0, 0, 120.0f, 1.0f);
        const long P = static_cast<long>(c.fs / 500.0f);
        const std::vector<float> y = Rend(4 * static_cast<long>(c.fs));
        std::vector<double> v;
        for (long i = 10 * P; i < static_cast<long>(y.size()); i += P) v.push_back(y[i]);
        double moyenne = 0.0, var = 0.0, cov = 0.0, crete = 0.0;
        for (double x : v) moyenne += x / v.size();
        for (std::size_t i = 0; i < v.size(); ++i) {
            var += (v[i] - moyenne) * (v[i] - moyenne);
            if (i) cov += (v[i] - moyenne) * (v[i - 1] - moyenne);
            crete = std::fmax(crete, std::fabs(v[i]));
        }
        EXPECT_LT(crete, 1.0);
        // A white map value (variance 1/2) through the one-pole low-pass a:
        // variance 0.5 (1 - a) / (1 + a).
        const double a = std::pow(10.0, -160.0 / c.fs);
        EXPECT_NEAR(std::sqrt(var / v.size()), std::sqrt(0.5 * (1.0 - a) / (1.0 + a)), 0.004);
        EXPECT_NEAR(moyenne, 0.0, 0.05);
        EXPECT_NEAR(cov / var, std::pow(10.0, -160.0 / 500.0), 0.07);
        sh.Fin();
    }
}

// A connected signal replaces the random source from the next frame: the held
// value is the port sum, each source weighted by its gliding amount and read
// as N values whatever its cadence.
TEST_F(SampleAndHold, EchantillonneLaSommeDuPort) {
    Prepare(44100.0f, false);
    sh.SetSampleAndHold(500.0f, 0.0, 0, 120.0f, 1.0f);  // a tick every 88.2 samples
    for (int i = 0; i < 10; ++i) sh.Traitement();
    CSourceEssai a(N, 0.5f), b(N, 0.25f, kCadenceTrame);
    b.tValeurs[1] = 9.0f;
    ASSERT_EQ(sh.ConnectionEntree(CSampleAndHold::kPortSignal, &a.sEchange, 1, 0, 0), 0);
    ASSERT_EQ(sh.ConnectionEntree(CSampleAndHold::kPortSignal, &b.sEchange, 2, 0, 0), 0);
    sh.AmountConnectionEntree(1, CSampleAndHold::kPortSignal, 0, 1.0f);
    sh.AmountConnectionEntree(2, CSampleAndHold::kPortSignal, 0, -0.5f);
    // Ticks fall on the sample counts ceil(88.2 n) since Init: samples 440
    // (frame 10, k = 0) and 529 (frame 12, k = 1), where the per-frame source
    // reads 9. Amounts have glided three steps by frame 12.
    const double g = 1.0 - std::exp(-N / 441.0);
    for (int i = 0; i < 4; ++i) sh.Traitement();
    const double w = 1.0 - std::pow(1.0 - g, 3);
    EXPECT_NEAR(sortie->pBuffer[N - 1], w * (0.5 - 0.5 * 9.0), 1e-5);
    bool bVuPremier = false, bVuAutre = false;
    for (int i = 0; i < 500; ++i) {  // ticks drift by 0.2 sample per tick through the frame
        sh.Traitement();
        if (i < 200) continue;  // amounts at their targets
        for (int k = 0; k < N; ++k) {
            const float v = sortie->pBuffer[k];
            ASSERT_TRUE(v == 0.375f || v == -4.0f) << v;
            bVuPremier |= v == -4.0f;
            bVuAutre |= v == 0.375f;
        }
    }
    EXPECT_TRUE(bVuPremier && bVuAutre);
}

// The output level glides by the 10 ms frame glide; after a pause it starts
// again from 0.
TEST_F(SampleAndHold, NiveauGlisseEtRepartDeZero) {
    for (const float fs : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fs);
        Prepare(fs, false);
        CSourceEssai s(N, 0.6f);
        ASSERT_EQ(sh.ConnectionEntree(CSampleAndHold::kPortSignal, &s.sEchange, 1, 0, 0), 0);
        sh.AmountConnectionEntree(1, CSampleAndHold::kPortSignal, 0, 1.0f);
        sh.SetSampleAndHold(500.0f, 0.0, 0, 120.0f, 1.0f);
        for (int i = 0; i < 300; ++i) sh.Traitement();
        ASSERT_FLOAT_EQ(sortie->pBuffer[0], 0.6f);
        const double g = 1.0 - std::exp(-N / (10.0 * fs / 1000.0));
        sh.SetSampleAndHold(500.0f, 0.0, 0, 120.0f, 0.25f);
        double niveau = 1.0;
        for (int trame = 0; trame < 30; ++trame) {
            sh.Traitement();
            niveau += (0.25 - niveau) * g;
            for (int k = 0; k < N; ++k) ASSERT_NEAR(sortie->pBuffer[k], 0.6 * niveau, 1e-6) << trame;
        }
        sh.LibereStructureEchangeSortie();
        sh.Traitement();
        for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f);
        ASSERT_EQ(sh.GetStructureEchangeSortie(), sortie);
        sh.Traitement();
        EXPECT_NEAR(sortie->pBuffer[N - 1], 0.6 * 0.25 * g, 1e-6);
        sh.Fin();
    }
}

TEST_F(SampleAndHold, SettersEtTraitementSansAllocation) {
    Prepare(44100.0f, true);
    CCompteurAllocations compteurAlloc;
    for (int i = 0; i < 200; ++i) {
        sh.SetSampleAndHold(0.5f * i, i % 5 - 2, i % 2, 60.0f + i, 0.01f * i);
        if (i % 50 == 0) sh.ChgtFreq(i % 100 ? 48000.0f : 96000.0f);
        sh.Restart();
        sh.Traitement();
    }
    EXPECT_EQ(compteurAlloc.Nombre(), 0u);
}

}  // namespace
