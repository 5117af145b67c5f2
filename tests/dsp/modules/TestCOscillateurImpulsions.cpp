// The oscillator's pulse trains: slicing, count and width changes at any point, sync inside a train.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/Mesures.h"
#include "TestCOscillateurBanc.h"

using namespace banc_oscillateur;

namespace {

// Runs of the high (+) and low (-) states of a square, in samples.
std::vector<long> Paliers(const std::vector<float>& x) {
    std::vector<long> runs;
    long run = 1;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if ((x[i] > 0.0f) == (x[i - 1] > 0.0f)) {
            ++run;
        } else {
            runs.push_back((x[i - 1] > 0.0f) ? run : -run);
            run = 1;
        }
    }
    return runs;
}

// Periods of a pulse train at 100 Hz and width 0.6 (44.1 kHz): after each low
// part, 2n + 1 alternating slices of equal length fill the high part. Answers
// the number of whole periods found; every one must match.
int PeriodesDuTrain(const std::vector<long>& runs, int n) {
    const double tranche = 0.6 * 441.0 / (2 * n + 1);
    const double bas = 0.4 * 441.0;
    int vus = 0;
    for (std::size_t i = 1; i + 2 * n + 2 < runs.size(); ++i) {
        if (runs[i - 1] > -150 || runs[i] < 0) continue;  // start after a low part
        for (int k = 0; k <= 2 * n; ++k) {
            const long attendu = (k % 2 == 0) ? 1 : -1;
            EXPECT_EQ(runs[i + k] > 0 ? 1 : -1, attendu) << "slice " << k;
            EXPECT_NEAR(std::labs(runs[i + k]), tranche, 1.5) << "slice " << k;
        }
        EXPECT_NEAR(-runs[i + 2 * n + 1], bas, 1.5);
        ++vus;
    }
    return vus;
}

// A pulse count from a caller is held where 2n + 1 slices stay a valid int
// (the sanitizer run catches an overflow); the square stays within its levels.
TEST(Oscillateur, TrainDImpulsionsDeCompteExtreme) {
    for (int n : {std::numeric_limits<int>::max(), -5}) {
        Banc b(44100.0f, 100.0f);
        b.osc.SetWidth(0.6f, 0, 0);
        b.osc.SetFormeOnde(0, 1, 0, 0, 0, n);
        b.Prend(COscillateur::kSortieCarre);
        b.RendSecondes(0.1);
        for (float v : b.rendu[COscillateur::kSortieCarre]) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
        }
    }
}

// The pulse train cuts the high part into 2n + 1 equal slices; the sawtooth
// ignores the inner edges.
TEST(Oscillateur, TrainDImpulsions) {
    for (int n : {1, 2}) {
        Banc a(44100.0f, 100.0f, 0.44), b(44100.0f, 100.0f, 0.44);
        for (Banc* x : {&a, &b}) {
            x->osc.SetWidth(0.6f, 0, 0);
            x->osc.SetFormeOnde(1, 1, 0, 0, 0, x == &a ? 0 : n);
            x->Prend(COscillateur::kSortieCarre);
            x->Prend(COscillateur::kSortieScie);
        }
        COscillateur::SetValeurAleatoire(0.44);
        a.RendSecondes(0.3);
        COscillateur::SetValeurAleatoire(0.44);
        b.RendSecondes(0.3);
        EXPECT_GT(PeriodesDuTrain(Paliers(b.Apres(2, 20 * N)), n), 20) << n;
        // The sawtooth is the same as without a train.
        for (std::size_t i = 0; i < a.rendu[3].size(); ++i)
            // (The extra rewinds round the phase, moving later edges by a
            // sub-sample unit: a few thousandths near the steps.)
            ASSERT_NEAR(b.rendu[3][i], a.rendu[3][i], 5e-3) << n << " " << i;
    }
}

// Lowering the pulse count while a train plays keeps every high part finite:
// the next periods follow the new count.
TEST(Oscillateur, ChangementDuNombreDImpulsions) {
    Banc b(44100.0f, 100.0f);
    b.osc.SetWidth(0.6f, 0, 0);
    b.osc.SetFormeOnde(0, 1, 0, 0, 0, 2);
    b.Prend(COscillateur::kSortieCarre);
    for (int t = 0; t < 60; ++t) {
        b.Rend(1);
        // Change at frames that fall at various places of the 441-sample period.
        if (t == 41) b.osc.SetFormeOnde(0, 1, 0, 0, 0, 1);
    }
    const std::size_t debut = b.rendu[2].size() + 20 * N;
    b.RendSecondes(0.3);
    EXPECT_GT(PeriodesDuTrain(Paliers(b.Apres(2, debut)), 1), 20);
    EXPECT_LE(mesures::Crete(b.rendu[2]), 0.55);
}

// The square's mean over whole periods of a pulse train at width 0.6: n + 1
// high slices of 2n + 1 in the high part.
double MoyenneDuTrain(int n) {
    const double haut = 0.6 * (n + 1) / (2 * n + 1);
    return 0.5 * haut - 0.5 * (1.0 - haut);
}

// The largest magnitude of a steady pulse train: the two levels with the
// ringing of its steps (which grows where steps come close together).
double CreteDuTrain(float fe, float freq, float w, int n) {
    Banc b(fe, freq);
    b.osc.SetWidth(w, 0, 0);
    b.osc.SetFormeOnde(0, 1, 0, 0, 0, n);
    b.Prend(COscillateur::kSortieCarre);
    b.RendSecondes(0.05);
    return mesures::Crete(b.rendu[2]);
}

// A pulse count changed anywhere in the period (frames 20..29 cover the
// 441-sample period at 100 Hz, so each slice, high or low, is hit) leaves the
// square at its two levels: once the new count is in force, the mean over
// whole periods is the new train's, and at no time does a sample stray beyond
// what a steady train of either count shows. A count lowered in a low slice
// that then becomes the last one must close the high part with a step of 0,
// not -1; a count whose slicing puts an edge before the phase, or one that
// has already passed, must neither insert it at once nor hold the high part
// past its end.
TEST(Oscillateur, NombreDImpulsionsChangeEnToutPoint) {
    struct Cas {
        int avant, apres;
    };
    const Cas cas[] = {{2, 1}, {2, 0}, {3, 1}, {1, 0}, {3, 0}, {0, 2}, {1, 3}, {3, 2}, {0, 3}};
    const int kPeriodeEch = 441;
    const double kMarge = 0.01;
    for (const Cas& c : cas) {
        const double crete =
            std::max(CreteDuTrain(44100.0f, 100.0f, 0.6f, c.avant), CreteDuTrain(44100.0f, 100.0f, 0.6f, c.apres));
        for (int t0 = 20; t0 < 30; ++t0) {
            Banc b(44100.0f, 100.0f);
            b.osc.SetWidth(0.6f, 0, 0);
            b.osc.SetFormeOnde(0, 1, 0, 0, 0, c.avant);
            b.Prend(COscillateur::kSortieCarre);
            b.Rend(t0);
            b.osc.SetFormeOnde(0, 1, 0, 0, 0, c.apres);
            b.Rend(40);
            const std::size_t debut = b.rendu[2].size();
            b.Rend(20 * kPeriodeEch / N + 1);
            const std::vector<float> x(b.rendu[2].begin() + debut, b.rendu[2].begin() + debut + 20 * kPeriodeEch);
            EXPECT_NEAR(mesures::Moyenne(x.data(), x.size()), MoyenneDuTrain(c.apres), 0.01)
                << c.avant << " -> " << c.apres << " at frame " << t0;
            EXPECT_LE(mesures::Crete(b.rendu[2]), crete + kMarge)
                << c.avant << " -> " << c.apres << " at frame " << t0;
        }
    }
    // Counts drawn at random every few frames, over rates, pitches (slices
    // down to a few samples) and widths on both sides of 0.5, then held: the
    // square never strays beyond a steady train's peak and returns to the
    // held train's mean (checked where whole periods fit the window).
    struct Hasard {
        float fe, freq, w;
        unsigned graine, nbComptes;  // counts drawn from 0 .. nbComptes - 1
    };
    const Hasard tirages[] = {{44100.0f, 100.0f, 0.6f, 12345u, 4}, {44100.0f, 100.0f, 0.6f, 777u, 5},
                              {48000.0f, 1500.0f, 0.5f, 777u, 5},  {96000.0f, 440.0f, 0.3f, 777u, 5},
                              {44100.0f, 4000.0f, 0.9f, 777u, 5}};
    for (const Hasard& h : tirages) {
        double crete = 0.0;
        for (unsigned n = 0; n < h.nbComptes; ++n) crete = std::max(crete, CreteDuTrain(h.fe, h.freq, h.w, int(n)));
        Banc b(h.fe, h.freq);
        b.osc.SetWidth(h.w, 0, 0);
        b.Prend(COscillateur::kSortieCarre);
        unsigned graine = h.graine;
        auto hasard = [&graine](unsigned n) {
            graine = graine * 1664525u + 1013904223u;
            return (graine >> 16) % n;
        };
        for (int t = 0; t < 2000;) {
            b.osc.SetFormeOnde(0, 1, 0, 0, 0, static_cast<int>(hasard(h.nbComptes)));
            const int pas = 1 + static_cast<int>(hasard(7));
            b.Rend(pas);
            t += pas;
        }
        EXPECT_LE(mesures::Crete(b.rendu[2]), crete + kMarge) << h.fe << " " << h.freq << " " << h.graine;
        if (h.freq == 100.0f) {
            b.osc.SetFormeOnde(0, 1, 0, 0, 0, 1);
            b.Rend(40);
            const std::size_t debut = b.rendu[2].size();
            b.Rend(20 * kPeriodeEch / N + 1);
            EXPECT_NEAR(mesures::Moyenne(b.rendu[2].data() + debut, 20 * kPeriodeEch), MoyenneDuTrain(1), 0.01);
        }
    }
}

// A width reaching a pulse train waits for the next period start: taken at an
// inner edge it would move the end of the high part, perhaps behind the phase
// (one period at 0.9 then 0.3 ends its high part before the phase stands).
// Widths drawn at random every few frames (gliding between them) never take
// the square beyond what a steady train of any width shows.
TEST(Oscillateur, LargeurChangeDansUnTrain) {
    const float largeurs[] = {0.01f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.99f};
    struct Cas {
        float fe, freq;
    };
    const Cas cas[] = {{44100.0f, 100.0f}, {48000.0f, 440.0f}, {96000.0f, 440.0f}, {44100.0f, 1500.0f}};
    for (const Cas& c : cas) {
        double crete = 0.0;
        for (int i = 0; i < 50; ++i) crete = std::max(crete, CreteDuTrain(c.fe, c.freq, 0.01f + 0.02f * i, 3));
        Banc b(c.fe, c.freq);
        b.osc.SetWidth(0.5f, 0, 0);
        b.osc.SetFormeOnde(0, 1, 0, 0, 0, 3);
        b.Prend(COscillateur::kSortieCarre);
        unsigned graine = 999u;
        auto hasard = [&graine](unsigned n) {
            graine = graine * 1664525u + 1013904223u;
            return (graine >> 16) % n;
        };
        for (int t = 0; t < 2000;) {
            b.osc.SetWidth(largeurs[hasard(7)], 0, 0);
            const int pas = 1 + static_cast<int>(hasard(7));
            b.Rend(pas);
            t += pas;
        }
        EXPECT_LE(mesures::Crete(b.rendu[2]), crete + 0.01) << c.fe << " " << c.freq;
    }
}

// A sync reset starts the period again, pulse train included: the square goes
// high (also from a low slice) and the slicing starts over. A 100 Hz slave at
// width 0.6 with two pulses has slices of 52.9 samples; a master whose period
// ends in slice 1 (low) or slice 2 (high) gives a square at the master's pitch
// whose high share follows from the slices.
TEST(Oscillateur, SynchroDansUnTrain) {
    struct Cas {
        double periodeMaitre;  // samples at 44.1 kHz
        double partHaute;      // high share of each master period
    };
    const double tranche = 0.6 * 441.0 / 5.0;
    const Cas cas[] = {{80.0, tranche / 80.0}, {130.0, (130.0 - tranche) / 130.0}};
    CTablesStatiques tables;
    for (const Cas& c : cas) {
        COscillateur::SetValeurAleatoire(0.3);
        COscillateur maitre, esclave;
        maitre.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
        esclave.Init(44100.0f, 2, tables.GetPtrTable(kTableSinus));
        for (COscillateur* o : {&maitre, &esclave}) o->DeTuneFreq(0.0f, 0.0f);
        maitre.SetFrequence(static_cast<float>(44100.0 / c.periodeMaitre));
        esclave.SetFrequence(100.0f);
        esclave.SetWidth(0.6f, 0, 0);
        esclave.SetFormeOnde(0, 1, 0, 0, 0, 2);
        stEchangeAudio* sync = maitre.GetStructureEchangeSortie(COscillateur::kSortieSynchro);
        maitre.GetStructureEchangeSortie(COscillateur::kSortieCarre);
        maitre.Actif(1);
        esclave.ConnectionEntree(COscillateur::kPortSynchro, sync, 1, 0, 0);
        esclave.SetSynchro(1);
        esclave.SetLevel(1.0f, COscillateur::kSortieCarre);
        stEchangeAudio* carre = esclave.GetStructureEchangeSortie(COscillateur::kSortieCarre);
        esclave.Actif(1);
        std::vector<float> x;
        for (int t = 0; t < 400; ++t) {
            maitre.Traitement();
            esclave.Traitement();
            x.insert(x.end(), carre->pBuffer, carre->pBuffer + N);
        }
        const std::vector<float> y(x.begin() + 100 * N, x.end());
        EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(y, 44100.0), 44100.0 / c.periodeMaitre),
                    0.0, 5.0)
            << c.periodeMaitre;
        EXPECT_NEAR(RapportCyclique(y), c.partHaute, 0.01) << c.periodeMaitre;
        EXPECT_LE(mesures::Crete(y), 0.53) << c.periodeMaitre;
        maitre.Fin();
        esclave.Fin();
    }
}

}  // namespace
