// The oscillator restarted and its outputs taken again: rings, outputs and past cleared.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "support/Mesures.h"
#include "TestCOscillateurBanc.h"

using namespace banc_oscillateur;

namespace {

// Releasing the last user zeroes the output and restarts the generator; the
// next use primes the rings again (two frames) with a new random start, and
// the triangle starts after 4D - 1 silent samples.
TEST(Oscillateur, ReinitialisationAuDernierUtilisateur) {
    Banc b(44100.0f, 200.0f, 0.52);
    stEchangeAudio* tri = b.Prend(COscillateur::kSortieTriangle);
    stEchangeAudio* sinus = b.Prend(COscillateur::kSortieSinus);
    b.Rend(10);
    EXPECT_GT(mesures::Crete(tri->pBuffer, N), 0.0);
    b.osc.LibereStructureEchangeSortie(COscillateur::kSortieTriangle);
    b.osc.LibereStructureEchangeSortie(COscillateur::kSortieTriangle);  // no user left: nothing
    EXPECT_EQ(b.osc.OnOff(), 1);
    for (int k = 0; k < N; ++k) EXPECT_EQ(tri->pBuffer[k], 0.0f);
    b.Rend(1);
    EXPECT_GT(mesures::Crete(sinus->pBuffer, N), 0.5);  // the sine went on
    b.osc.LibereStructureEchangeSortie(COscillateur::kSortieSinus);
    EXPECT_EQ(b.osc.OnOff(), 0);
    for (int k = 0; k < N; ++k) EXPECT_EQ(sinus->pBuffer[k], 0.0f);

    // Taken again without a Traitement in between: still active, new start.
    const double r0 = COscillateur::GetValeurAleatoire();
    b.osc.GetStructureEchangeSortie(COscillateur::kSortieTriangle);
    b.osc.Traitement();
    // Two frame preparations (two drift steps), and at least one random start.
    double r = r0;
    for (int i = 0; i < 3; ++i) r = std::min(std::max(4.0 * r * (1.0 - r), 1e-16), 0.9999999999999999);
    EXPECT_NE(COscillateur::GetValeurAleatoire(), r0);
    std::vector<float> x(tri->pBuffer, tri->pBuffer + N);
    b.osc.Traitement();
    x.insert(x.end(), tri->pBuffer, tri->pBuffer + N);
    long premier = -1;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f) {
            premier = static_cast<long>(i);
            break;
        }
    EXPECT_EQ(premier, 4 * 13 - 1);

    // Without users, the next Traitement re-initialises once and switches off.
    b.osc.LibereStructureEchangeSortie(COscillateur::kSortieTriangle);
    b.osc.Traitement();
    stEchangeAudio* t2 = b.osc.GetStructureEchangeSortie(COscillateur::kSortieTriangle);
    for (int k = 0; k < N; ++k) t2->pBuffer[k] = 3.0f;
    b.osc.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_EQ(t2->pBuffer[k], 3.0f);  // inactive until Actif
}

// A restart while outputs are still taken leaves every output's frame silent,
// as Init does: a module that reads one before this oscillator processes its
// next frame (an oscillator modulating another one processed earlier) reads
// nothing of what played before.
TEST(Oscillateur, RepartDuDebutEffaceLesSorties) {
    Banc b(44100.0f, 200.0f, 0.52);
    for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s) b.Prend(s);
    b.osc.SetFormeOnde(1, 1, 0, 1, 1, 0);
    b.Rend(10);
    for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s)
        EXPECT_GT(mesures::Crete(b.sorties[s]->pBuffer, N), 0.0) << s;
    b.osc.RepartDuDebut();
    EXPECT_EQ(b.osc.OnOff(), 1);
    for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s)
        EXPECT_EQ(mesures::Crete(b.sorties[s]->pBuffer, N), 0.0) << s;
}

// A restart leaves nothing of what the oscillator played, however often it
// is restarted and whatever it played in between (a restart with nothing
// played since finds its rings at rest and leaves them): two oscillators
// with different pasts, each restarted twice in a row, then one frame at
// different pitches and widths, then restarted again, render every output,
// the sync events included, bit for bit alike.
TEST(Oscillateur, RepartDuDebutEffaceLePasse) {
    for (float fe : kFrequencesEch) {
        const struct {
            float fAvant, fLargeur, fTrame;
        } passes[2] = {{1234.5f, 0.2f, 97.0f}, {55.0f, 0.7f, 3001.0f}};
        Banc b0(fe, passes[0].fAvant, 0.77), b1(fe, passes[1].fAvant, 0.31);
        Banc* bancs[2] = {&b0, &b1};
        for (int k = 0; k < 2; ++k) {
            Banc& b = *bancs[k];
            for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s) b.Prend(s, 0.7f);
            b.Prend(5);
            b.osc.SetFormeOnde(1, 1, 0, 1, 1, 0);
            b.osc.SetWidth(passes[k].fLargeur, 0, 0);
            b.Rend(25);
            b.osc.RepartDuDebut();
            b.osc.RepartDuDebut();
            b.osc.SetFrequence(passes[k].fTrame);
            b.Rend(1);
            b.osc.RepartDuDebut();
            b.osc.SetWidth(0.4f, 0, 0);
            b.osc.SetFrequence(330.0f);
            COscillateur::SetValeurAleatoire(0.41);
            for (auto& r : b.rendu) r.clear();
            b.evenements.clear();
            b.Rend(40);
        }
        for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s) {
            ASSERT_EQ(b0.rendu[s].size(), b1.rendu[s].size());
            EXPECT_GT(mesures::Crete(b0.rendu[s]), 0.0) << s;
            for (std::size_t i = 0; i < b0.rendu[s].size(); ++i)
                ASSERT_EQ(b0.rendu[s][i], b1.rendu[s][i]) << fe << " Hz, output " << s << ", sample " << i;
        }
        EXPECT_EQ(b0.evenements, b1.evenements) << fe;
    }
}

// A shape connected while a note holds at a steady frequency plays at once at
// its pitch and level.
TEST(Oscillateur, FormeConnecteeEnCoursDeNote) {
    for (float fe : kFrequencesEch) {
        const float f = 330.0f;
        // Edge shapes running, then the sine.
        {
            Banc b(fe, f);
            b.Prend(COscillateur::kSortieCarre);
            b.Rend(30);
            b.Prend(COscillateur::kSortieSinus, 0.9f);
            b.Rend(1);
            const std::size_t debut = b.rendu[1].size();
            b.RendSecondes(0.1);
            const std::vector<float> x = b.Apres(1, debut);
            EXPECT_NEAR(mesures::Crete(x), 0.9, 0.01) << fe;
            EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(x, fe), f), 0.0, 1.0) << fe;
        }
        // The sine running, then the sawtooth and the triangle.
        {
            Banc b(fe, f);
            b.Prend(COscillateur::kSortieSinus);
            b.Rend(30);
            b.Prend(COscillateur::kSortieScie, 1.0f);
            b.Prend(COscillateur::kSortieTriangle, 1.0f);
            b.Rend(3);
            const std::size_t debut = b.rendu[3].size();
            b.RendSecondes(0.1);
            for (int s : {3, 4}) {
                const std::vector<float> x = b.Apres(s, debut);
                const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
                // Full swing from the first frames on (band-limited corners
                // and ringing move the extremes by a few hundredths).
                EXPECT_GT(*mx - *mn, 0.9) << fe << " " << s;
                EXPECT_LT(*mx, 0.6) << fe << " " << s;
                EXPECT_GT(*mn, -0.6) << fe << " " << s;
                EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(x, fe), f), 0.0, 1.0)
                    << fe << " " << s;
            }
        }
    }
}

// A triangle released and taken again while the sine keeps the oscillator
// running starts cleanly: its rings were cleared and its integrator restarts.
TEST(Oscillateur, TriangleRepris) {
    for (float fe : kFrequencesEch) {
        Banc b(fe, 262.0f);
        b.Prend(COscillateur::kSortieSinus);
        b.Prend(COscillateur::kSortieTriangle);
        b.Rend(30);
        b.osc.LibereStructureEchangeSortie(COscillateur::kSortieTriangle);
        b.Rend(7);
        b.Prend(COscillateur::kSortieTriangle);
        b.Rend(3);
        const std::size_t debut = b.rendu[4].size();
        b.RendSecondes(0.1);
        const std::vector<float> x = b.Apres(4, debut);
        const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
        // Full swing; at width 0.1 the rise takes 17 samples, so the corner
        // value may pass the limit by one step before it acts.
        EXPECT_GT(*mx - *mn, 0.93) << fe;
        EXPECT_LT(*mx, 0.505 + 1.0 / (0.1 * fe / 262.0)) << fe;
        EXPECT_GT(*mn, -0.505 - 1.0 / (0.9 * fe / 262.0)) << fe;
        EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(x, fe), 262.0), 0.0, 1.0) << fe;
    }
}

}  // namespace
