// The oscillator's shapes: pitch, amplitudes, band limiting and the mix.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "support/Mesures.h"
#include "TestCOscillateurBanc.h"

using namespace banc_oscillateur;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The measured pitch of every shape, at notes across the range and at three rates.
TEST(Oscillateur, HauteurDesQuatreFormes) {
    const float notes[] = {55.0f, 220.0f, 1000.0f, 3520.0f, 8000.0f};
    const int formes[] = {COscillateur::kSortieSinus, COscillateur::kSortieCarre,
                          COscillateur::kSortieScie, COscillateur::kSortieTriangle};
    for (float fe : kFrequencesEch) {
        for (float f : notes) {
            Banc b(fe, f);
            for (int s : formes) b.Prend(s);
            b.RendSecondes(f < 100.0f ? 0.4 : 0.15);
            for (int s : formes) {
                const std::vector<float> x = b.Apres(s, 4 * N);
                // Crossings of the mean: a narrow band-limited pulse may stay below 0.
                const double mesure = mesures::FrequenceParPassagesZero(
                    x.data(), x.size(), fe, mesures::Moyenne(x.data(), x.size()));
                EXPECT_NEAR(mesures::EcartCents(mesure, f), 0.0, 1.0)
                    << "rate " << fe << " note " << f << " output " << s;
                EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); }));
            }
        }
    }
}

// Amplitudes: the sine from the table, square, sawtooth and triangle at +-0.5.
TEST(Oscillateur, AmplitudesDesFormes) {
    for (float fe : kFrequencesEch) {
        Banc b(fe, 110.0f);
        for (int s = 1; s <= 4; ++s) b.Prend(s, 0.8f);
        b.RendSecondes(0.2);
        EXPECT_NEAR(mesures::Crete(b.Apres(1, 8 * N)), 0.8, 0.01) << fe;
        // Band-limited steps ring slightly around the levels of +-0.5.
        for (int s = 2; s <= 4; ++s) {
            const std::vector<float> x = b.Apres(s, 8 * N);
            const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
            EXPECT_NEAR(*mx, 0.4, 0.03) << fe << " " << s;
            EXPECT_NEAR(*mn, -0.4, 0.03) << fe << " " << s;
        }
    }
}

// ---------------------------------------------------------------------------
// Band limiting

// Energy of everything but the harmonics of f0 (and DC), under a
// Blackman-Harris window whose side lobes lie below -92 dB.
double EnergieNonHarmonique(const std::vector<float>& x, double f0, double fe) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * i / n;
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        a[i] = x[i] * w;
    }
    mesures::Fft(a);
    const double binHz = fe / n;
    constexpr double kDemiMasque = 6.0;  // bins around each harmonic (main lobe: 4)
    double e = 0.0;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double f = k * binHz;
        const double h = std::round(f / f0);
        if (std::fabs(f - h * f0) <= kDemiMasque * binHz) continue;
        e += std::norm(a[k]);
    }
    return e;
}

// Aliasing of the square and the sawtooth against the naive wave of the same
// shape, at every step-table set. A step that stops short of its full height
// leaves a naive jump of the remainder once per edge, which alone lies about
// 40 dB below the naive wave (0.9 % at 88.2 kHz, 1.5 % at 48 kHz); the full
// step keeps aliasing well over 50 dB down above 48 kHz, where the band is cut
// before half the rate. The 48 kHz set keeps its band up to 0.44 of its rate
// and lets a little fold back. (Frequencies whose period is a whole number of
// samples fold their aliases onto their own harmonics, hiding them: the rows
// avoid them.)
TEST(Oscillateur, RepliementSousUneFormeNaive) {
    struct Cas {
        double fe;
        float f;
        double seuilDb;
    };
    const Cas cas[] = {
        {44100.0, 3000.0f, -55.0},  {44100.0, 6000.0f, -55.0},  {48000.0, 3050.0f, -44.0},
        {48000.0, 5950.0f, -44.0},  {88200.0, 3050.0f, -55.0},  {88200.0, 6000.0f, -55.0},
        {96000.0, 3050.0f, -55.0},  {96000.0, 5950.0f, -55.0},  {192000.0, 3050.0f, -55.0},
        {192000.0, 5950.0f, -55.0}, {192000.0, 11900.0f, -55.0},
    };
    for (const Cas& c : cas) {
        const double fe = c.fe;
        const int R = fe <= 44100.0 ? 512 : (fe <= 48000.0 ? 1024 : 2048);
        const float f = c.f;
        for (int s : {COscillateur::kSortieCarre, COscillateur::kSortieScie}) {
            Banc b(static_cast<float>(fe), f);
            b.osc.SetWidth(s == COscillateur::kSortieCarre ? 0.5f : 0.1f, 0, 0);
            b.Prend(s);
            const std::size_t n = fe > 100000.0 ? 32768 : 16384;
            b.Rend(static_cast<int>(n / N) + 20);
            const std::vector<float> x(b.rendu[s].begin() + 10 * N, b.rendu[s].begin() + 10 * N + n);
            // The exact period in sub-sample units, as the generator takes it.
            const long long P = static_cast<long long>(static_cast<float>(R * fe) * (1.0f / f) + 0.5f);
            const double w = s == COscillateur::kSortieCarre ? 0.5 : 0.1;
            const long long H = w == 0.5 ? P / 2 : static_cast<long long>(static_cast<float>(P) * 0.1f + 0.5f);
            const double f0 = R * fe / double(w == 0.5 ? 2 * (P / 2) : P);
            const double L = double(P - H);
            // The naive wave of the same shape: the square's levels, the
            // sawtooth's sweep and its jumps taken at whole samples.
            std::vector<float> naive(n);
            const long long Pe = w == 0.5 ? 2 * (P / 2) : P;
            for (std::size_t i = 0; i < n; ++i) {
                const long long tau = (static_cast<long long>(i) * R + 12345) % Pe;
                if (s == COscillateur::kSortieCarre)
                    naive[i] = tau < H ? 0.5f : -0.5f;
                else
                    naive[i] = static_cast<float>(tau < H ? 0.5 - tau / L : 0.5 - (tau - H) / L);
            }
            const double eOsc = EnergieNonHarmonique(x, f0, fe);
            const double eNaive = EnergieNonHarmonique(naive, f0, fe);
            const double db = 10.0 * std::log10(eOsc / eNaive);
            EXPECT_LT(db, c.seuilDb) << "rate " << fe << " note " << f << " output " << s;
        }
    }
}

// The mix adds the shapes that SetFormeOnde switches on, each at unity.
TEST(Oscillateur, MixDesFormes) {
    Banc a(44100.0f, 220.0f, 0.61), b(44100.0f, 220.0f, 0.61);
    a.osc.SetFormeOnde(1, 1, 0, 0, 1, 0);
    a.Prend(COscillateur::kSortieMix);
    for (int s : {1, 2, 3}) b.Prend(s, 1.0f);
    COscillateur::SetValeurAleatoire(0.61);
    a.Rend(30);
    COscillateur::SetValeurAleatoire(0.61);
    b.Rend(30);
    for (std::size_t i = 0; i < a.rendu[0].size(); ++i)
        ASSERT_NEAR(a.rendu[0][i], b.rendu[1][i] + b.rendu[2][i] + b.rendu[3][i], 1e-5) << i;
    // Switching every shape off clears the mix within the countdown.
    // Switching every shape off glides the mix levels down (50 ms per sample),
    // then clears the mix within the countdown.
    a.osc.SetFormeOnde(0, 0, 0, 0, 0, 0);
    a.Rend(400);
    for (int k = 0; k < N; ++k) EXPECT_EQ(a.sorties[0]->pBuffer[k], 0.0f);
}

}  // namespace
