// The oscillator's width: its bounds, the square and sawtooth it shapes, its change at a period start, the triangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "support/Mesures.h"
#include "TestCOscillateurBanc.h"

using namespace banc_oscillateur;

namespace {

// Width clamps: [0.1, 0.9] while the triangle or the sine is needed,
// [0.01, 0.99] while only edge shapes are.
TEST(Oscillateur, BornesDeLargeur) {
    struct Cas {
        float largeur;
        bool avecSinus;
        double attendu;
    };
    const Cas cas[] = {{0.995f, true, 0.9}, {0.995f, false, 0.99}, {0.001f, true, 0.1},
                       {0.001f, false, 0.01}, {0.3f, true, 0.3},   {0.3f, false, 0.3}};
    for (const Cas& c : cas) {
        Banc b(44100.0f, 44.1f);  // 1000 samples per period: 10 at width 0.01
        b.osc.SetWidth(c.largeur, 0, 0);
        b.Prend(COscillateur::kSortieCarre);
        if (c.avecSinus) b.Prend(COscillateur::kSortieSinus);
        b.RendSecondes(0.5);
        EXPECT_NEAR(RapportCyclique(b.Apres(2, 4 * N)), c.attendu, 0.006) << c.largeur << " " << c.avecSinus;
    }
}

// The square's duty cycle follows the width; the sawtooth sweeps once over the
// longer part of the period and jumps by the shorter part's share at the
// falling edge, so at width 0.5 it sounds an octave up.
TEST(Oscillateur, LargeurCarreEtScie) {
    const double largeurs[] = {0.1, 0.25, 0.5, 0.7, 0.9};
    for (float fe : kFrequencesEch) {
        for (double w : largeurs) {
            const float f = 300.0f;
            Banc b(fe, f);
            b.osc.SetWidth(static_cast<float>(w), 0, 0);
            b.Prend(COscillateur::kSortieCarre);
            b.Prend(COscillateur::kSortieScie);
            b.RendSecondes(0.25);
            EXPECT_NEAR(RapportCyclique(b.Apres(2, 4 * N)), w, 0.01) << fe << " " << w;
            const std::vector<float> scie = b.Apres(3, 4 * N);
            // Slope of the sweep: 1 over the longer part.
            std::vector<double> d;
            for (std::size_t i = 1; i < scie.size(); ++i) d.push_back(double(scie[i]) - scie[i - 1]);
            std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
            const double pente = -1.0 / (std::max(w, 1.0 - w) * fe / f);
            EXPECT_NEAR(d[d.size() / 2], pente, 0.01 * std::fabs(pente)) << fe << " " << w;
            const double fScie = mesures::FrequenceParPassagesZero(scie, fe);
            EXPECT_NEAR(mesures::EcartCents(fScie, w == 0.5 ? 2 * f : f), 0.0, 2.0) << fe << " " << w;
        }
    }
}

// A width change outside the first frame waits for the next period start and
// glides with the 100 ms frame coefficient.
TEST(Oscillateur, ChangementDeLargeurAuDebutDePeriode) {
    Banc b(44100.0f, 441.0f);
    b.osc.SetWidth(0.5f, 0, 0);
    b.Prend(COscillateur::kSortieCarre);
    b.Rend(20);
    b.osc.SetWidth(0.2f, 0, 0);
    b.RendSecondes(2.0);  // well past the glide
    EXPECT_NEAR(RapportCyclique(b.Apres(2, b.rendu[2].size() - 4410)), 0.2, 0.01);
    // Every whole period keeps one width: high runs are whole periods' shares.
    const std::vector<float> x = b.Apres(2, 20 * N);
    long run = 0;
    std::vector<long> runs;
    for (float v : x) {
        if (v > 0.0f)
            ++run;
        else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    ASSERT_GT(runs.size(), 10u);
    for (std::size_t i = 2; i + 1 < runs.size(); ++i) ASSERT_LE(runs[i], runs[i - 1] + 1) << i;
}

// Triangle: from -0.5 to +0.5 at every width (its corners rounded by the
// band-limited steps, by a few hundredths at 110 Hz), inside the integrator's
// limit of +-0.505; the limit keeps it there while the width jumps around.
TEST(Oscillateur, TriangleEtenduEtLimite) {
    const double largeurs[] = {0.1, 0.3, 0.5, 0.8};
    for (float fe : kFrequencesEch) {
        for (double w : largeurs) {
            Banc b(fe, 110.0f);
            b.osc.SetWidth(static_cast<float>(w), 0, 0);
            b.Prend(COscillateur::kSortieTriangle);
            b.RendSecondes(0.3);
            const std::vector<float> x = b.Apres(4, b.rendu[4].size() / 2);
            const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
            EXPECT_LE(*mx, 0.5055) << fe << " " << w;
            EXPECT_GE(*mn, -0.5055) << fe << " " << w;
            EXPECT_GT(*mx - *mn, 0.97) << fe << " " << w;
            // Rising over the high part, falling over the low part.
            long montant = 0;
            for (std::size_t i = 1; i < x.size(); ++i) montant += x[i] > x[i - 1];
            EXPECT_NEAR(double(montant) / x.size(), w, 0.02) << fe << " " << w;
        }
    }
    // Width modulation jumping every few frames: the triangle input's level
    // and its steps disagree at each change, and the limit absorbs the drift.
    Banc b(44100.0f, 220.0f);
    b.osc.SetWidth(0.5f, 0, 0);
    std::vector<float> valeur(N, 0.0f);
    stEchangeAudio source;
    source.pBuffer = valeur.data();
    b.osc.ConnectionEntree(COscillateur::kPortWidth, &source, 3, 0, 0);
    b.osc.AmountConnectionEntree(3, COscillateur::kPortWidth, 0, 1.0f);
    b.Prend(COscillateur::kSortieTriangle);
    const double pas = 2.0 * 220.0 / (0.1 * 44100.0);  // steepest slope at width 0.1
    for (int t = 0; t < 1000; ++t) {
        std::fill(valeur.begin(), valeur.end(), (t / 7) % 2 ? 0.8f : -0.8f);
        b.Rend(1);
    }
    const std::vector<float> x = b.Apres(4, 4 * 13);
    EXPECT_LE(mesures::Crete(x), 0.505 + pas);
    // Back to a steady width, the triangle spans -0.5..0.5 again.
    std::fill(valeur.begin(), valeur.end(), 0.0f);
    const std::size_t debut = b.rendu[4].size() + 20 * N;
    b.RendSecondes(0.3);
    const std::vector<float> y = b.Apres(4, debut);
    const auto [mn, mx] = std::minmax_element(y.begin(), y.end());
    EXPECT_LE(*mx, 0.5055);
    EXPECT_GE(*mn, -0.5055);
    EXPECT_GT(*mx - *mn, 0.96);
}

}  // namespace
