#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/filters/CFiltreFormant.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"
#include "support/ReponseSection.h"

INSTANTIATE_TYPED_TEST_SUITE_P(FiltreFormant, ProtocoleModule, ::testing::Types<CFiltreFormant>);

namespace {

constexpr int N = 44;
constexpr double kPi = 3.14159265358979323846;

// A formant filter in use and active, fed from one audio source.
class FiltreFormant : public ::testing::Test {
protected:
    void Prepare(float fe) {
        f.Init(fe, N);
        sortie = f.GetStructureEchangeSortie();
        ASSERT_EQ(f.ConnectionEntree(CFiltreFormant::kPortAudio, &audio.sEchange, 1, 0, 0), 0);
        f.AmountConnectionEntree(1, CFiltreFormant::kPortAudio, 0, 1.0f);
    }
    void SetUp() override { Prepare(44100.0f); }
    void TearDown() override { f.Fin(); }
    // Renders a signal frame by frame.
    std::vector<float> Rend(const std::vector<float>& x) {
        std::vector<float> y(x.size());
        for (std::size_t t = 0; t + N <= x.size(); t += N) {
            for (int k = 0; k < N; ++k) audio.tValeurs[k] = x[t + k];
            f.Traitement();
            for (int k = 0; k < N; ++k) y[t + k] = sortie->pBuffer[k];
        }
        return y;
    }
    CFiltreFormant f;
    CSourceEssai audio{N};
    stEchangeAudio* sortie = nullptr;
};

// Magnitude of the response at one frequency from an impulse response (Goertzel).
double Module(const std::vector<float>& h, double freq, double fe) {
    const double w = 2 * kPi * freq / fe, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : h) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::abs(std::complex<double>(s1 - s2 * std::cos(w), s2 * std::sin(w)));
}

// The vowel peaks: the impulse response of each vowel (small input, so the
// soft clip stays linear) has a local maximum within 3 % of every boosted
// formant frequency of the table, at 44.1, 48 and 96 kHz.
TEST_F(FiltreFormant, PicsDesVoyellesAuxFrequencesDeLaTable) {
    const double F[5][4] = {{980, 100, 1500, 2500},
                            {410, 580, 1200, 2180},
                            {2430, 500, 3700, 5000},
                            {400, 1500, 840, 2600},
                            {150, 460, 1600, 2050}};
    const double G[5][4] = {
        {18, -12, 12, 6}, {18, -6, 11, 5}, {15, -12, 11, 8}, {18, -9, 11, 8}, {18, -12, 18, 10}};
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        for (int v = 0; v < 5; ++v) {
            f.Fin();
            Prepare(fe);
            f.SetFormant(0.1f + 0.2f * v, 0.25f);
            f.Actif(1);
            ASSERT_EQ(f.Voyelle(), v);
            std::vector<float> x(static_cast<std::size_t>(fe * 0.15f) / N * N, 0.0f);
            x[0] = 1e-3f;
            const std::vector<float> h = Rend(x);
            for (int s = 0; s < 4; ++s) {
                if (G[v][s] <= 0) continue;
                double meilleur = 0, fMeilleur = 0;
                for (double r = 0.85; r <= 1.15; r += 0.0025) {
                    const double m = Module(h, F[v][s] * r, fe);
                    if (m > meilleur) {
                        meilleur = m;
                        fMeilleur = F[v][s] * r;
                    }
                }
                EXPECT_NEAR(fMeilleur / F[v][s], 1.0, 0.03)
                    << fe << " Hz, vowel " << v << " section " << s + 1;
            }
        }
    }
}

// The table's numbers: vowel thresholds, gains x articulation x 4 dB, Qs x
// (articulation + 1), output level by articulation and vowel.
TEST_F(FiltreFormant, ValeursDeLaTable) {
    f.SetFormant(0.0f, 0.5f);
    const double gains[4] = {36, -24, 24, 12}, qs[4] = {9, 0.75, 60, 24};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(f.CibleGain(k), gains[k], 1e-5);
        EXPECT_NEAR(f.CibleQ(k), qs[k], 1e-6);
    }
    EXPECT_NEAR(20 * std::log10(f.CibleNiveau()), -17.0, 1e-9);
    const struct {
        float voyelle, articulation;
        int attendue;
        double niveauDb;
    } cas[] = {{0.2f, 1.0f, 1, -50}, {0.1999f, 1.0f, 0, -50}, {1.3f, 1.0f, 4, -55},
               {0.8f, 0.0f, 4, 0},   {-2.0f, 0.25f, 0, -4},   {0.5f, 0.85f, 2, -42.5},
               {0.9f, 0.85f, 4, -44.5}};
    for (const auto& c : cas) {
        f.SetFormant(c.voyelle, c.articulation);
        EXPECT_EQ(f.Voyelle(), c.attendue) << c.voyelle;
        EXPECT_NEAR(20 * std::log10(f.CibleNiveau()), c.niveauDb, 1e-4) << c.voyelle;
    }
    // The variation scales the frequencies at the next vowel computation only.
    f.SetFormant(0.0f, 1.0f);
    f.SetVariation(0.5f);
    EXPECT_EQ(f.CibleFrequence(0), 980.0);
    f.SetFormant(0.0f, 1.0f);
    EXPECT_EQ(f.CibleFrequence(0), 490.0);
    // A connected vowel control moves the vowel at every frame.
    CSourceEssai c(N, 0.5f);
    f.ConnectionEntree(CFiltreFormant::kPortVoyelle, &c.sEchange, 2, 0, 0);
    f.AmountConnectionEntree(2, CFiltreFormant::kPortVoyelle, 0, 1.0f);
    f.Actif(1);
    f.Traitement();
    EXPECT_EQ(f.Voyelle(), 2);
}

// Articulation 0: every section flat and the level 0 dB, so the output is the
// arctangent of the DC-blocked, 800 Hz low-passed input.
TEST_F(FiltreFormant, ArticulationNulleLaisseLePreFiltreSeul) {
    f.SetFormant(0.3f, 0.0f);
    f.Actif(1);
    std::vector<float> x(40 * N);
    for (std::size_t n = 0; n < x.size(); ++n) x[n] = 1.5f * std::sin(0.05f * n) + 0.3f;
    const std::vector<float> y = Rend(x);
    const double d = std::pow(10.0, -16.0 / 44100.0);
    const double K = 44100.0 / (800.0 * kPi);
    const double b = 1 / (1 + K), a1 = (1 - K) / (1 + K);
    EXPECT_NEAR(b, 0.0539176, 1e-7);
    EXPECT_NEAR(a1, -0.892165, 1e-6);
    double s = 0, x1 = 0, y1 = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        s = static_cast<float>(float(d) * s + (1.0f - float(d)) * x[n]);
        const double u = static_cast<float>(x[n] - s);
        const double v = b * u + b * x1 - a1 * y1;
        x1 = u;
        y1 = v;
        ASSERT_NEAR(y[n], std::atan(static_cast<float>(v)), 2e-6) << n;
    }
}

// A new vowel: each section parameter moves by 0.0197569 of its remaining
// distance per frame until all are within 0.1 of their targets.
TEST_F(FiltreFormant, GlisseDesParametres) {
    f.SetFormant(0.0f, 1.0f);
    f.Actif(1);
    f.Traitement();
    EXPECT_EQ(f.Frequence(0), 980.0);
    f.SetFormant(0.5f, 1.0f);  // vowel 2: section 1 at 2430 Hz
    double attendu = 980.0;
    for (int t = 0; t < 5; ++t) {
        f.Traitement();
        attendu -= (attendu - 2430.0) * 0.0197569;
        EXPECT_NEAR(f.Frequence(0), attendu, 1e-3) << t;
    }
    for (int t = 0; t < 2000; ++t) f.Traitement();
    EXPECT_NEAR(f.Frequence(0), 2430.0, 0.1);
}

// TraitementBuffer: a count below N shortens every later frame; a count above
// N processes at most N samples.
TEST_F(FiltreFormant, TraitementBufferBorneAuTrameAllouee) {
    f.Actif(1);
    std::vector<float> entree(200, 0.25f);
    f.TraitementBuffer(entree.data(), 32);
    EXPECT_EQ(f.NbEchantillons(), 32);
    f.Traitement();
    EXPECT_EQ(f.NbEchantillons(), 32);
    for (int k = 0; k < N; ++k) sortie->pBuffer[k] = 9.0f;
    f.TraitementBuffer(entree.data(), 200);
    EXPECT_EQ(f.NbEchantillons(), N);
    for (int k = 0; k < N; ++k) ASSERT_NE(sortie->pBuffer[k], 9.0f) << k;
}

// Design frequencies stay below 0.45 of the sample rate and above 0: no
// setting gives a non-finite output from 22.05 to 192 kHz.
TEST_F(FiltreFormant, AucunReglageNeDiverge) {
    for (float fe : {22050.0f, 44100.0f, 192000.0f}) {
        for (float variation : {-3.0f, 0.0f, 1e-6f, 4.0f, 100.0f}) {
            for (float voyelle : {0.0f, 0.5f, 1.0f}) {
                f.Fin();
                Prepare(fe);
                f.SetVariation(variation);
                f.SetFormant(voyelle, 1.0f);
                f.Actif(1);
                std::vector<float> x(20 * N);
                for (std::size_t n = 0; n < x.size(); ++n) x[n] = (n % 7) * 0.3f - 0.9f;
                const std::vector<float> y = Rend(x);
                for (float v : y) ASSERT_TRUE(std::isfinite(v)) << fe << " " << variation;
                EXPECT_LE(mesures::Crete(y), kPi / 2);
            }
        }
    }
    // The section design itself at the clamp: finite and stable poles.
    const Coefficients12dB c = f.CalculCoefficient(1e6, 40, 72);
    EXPECT_LT(std::fabs(c.a2), 1.0);
    EXPECT_TRUE(std::isfinite(c.b0));
}

}  // namespace

namespace {

// The prewarped frequency maps an analogue corner onto the digital one: rate
// x tan(pi f / rate) / pi, near f at low frequencies, rate / pi at a quarter
// of the rate.
TEST_F(FiltreFormant, TransformationFrequence) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        f.Fin();
        Prepare(fe);
        SCOPED_TRACE(fe);
        EXPECT_NEAR(f.TransformationFrequence(10.0f), 10.0, 1e-4);
        EXPECT_NEAR(f.TransformationFrequence(fe / 4), fe / kPi, fe * 1e-6);
        for (float fr : {100.0f, 1000.0f, 5000.0f, 15000.0f})
            EXPECT_NEAR(f.TransformationFrequence(fr), fe * std::tan(kPi * fr / fe) / kPi, fr * 1e-6) << fr;
    }
}

// The bilinear transform of an analogue peaking prototype at the prewarped
// frequency is a section with the prototype's gain at that frequency and 0 dB
// at DC and at half the rate, the same section as the section design gives.
TEST_F(FiltreFormant, TransformationBilineaireDUnPrototype) {
    struct Cas {
        double F, Q, g;
    };
    const Cas cas[] = {{980, 12, 18}, {2430, 24, 30}, {500, 2.8, -24}, {5000, 40, 44}, {150, 0.75, -12}};
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        f.Fin();
        Prepare(fe);
        for (const Cas& c : cas) {
            SCOPED_TRACE(testing::Message() << fe << " Hz, " << c.F << " Hz, Q " << c.Q << ", " << c.g << " dB");
            // (s^2 + A w / Q s + w^2) / (s^2 + w / Q s + w^2); a cut swaps the
            // two middle terms with A for 1 / A.
            const double w = 2.0 * kPi * f.TransformationFrequence(static_cast<float>(c.F));
            const double A = std::pow(10.0, std::fabs(c.g) / 20.0);
            Coefficients12dB& p = f.Conception();
            p.a0 = w * w;
            p.a2 = 1.0;
            p.b0 = w * w;
            p.b2 = 1.0;
            p.a1 = c.g >= 0 ? w / c.Q : A * w / c.Q;
            p.b1 = c.g >= 0 ? A * w / c.Q : w / c.Q;
            f.TransformationBilineaire();
            const Coefficients12dB numerique = f.Conception();
            EXPECT_EQ(numerique.a0, 1.0);
            EXPECT_NEAR(20.0 * std::log10(GainSection(numerique, c.F, fe)), c.g, 1e-3);
            EXPECT_NEAR(20.0 * std::log10(GainSection(numerique, 0.0, fe)), 0.0, 1e-6);
            EXPECT_NEAR(20.0 * std::log10(GainSection(numerique, fe / 2, fe)), 0.0, 1e-6);
            const Coefficients12dB concue = f.CalculCoefficient(c.F, c.Q, c.g);
            const double v1[5] = {numerique.a1, numerique.a2, numerique.b0, numerique.b1, numerique.b2};
            const double v2[5] = {concue.a1, concue.a2, concue.b0, concue.b1, concue.b2};
            for (int i = 0; i < 5; ++i) EXPECT_NEAR(v1[i], v2[i], 1e-5 * std::max(1.0, std::fabs(v2[i]))) << i;
        }
    }
}

}  // namespace
