// The oscillator's frequency: its bounds, smoothing, the rings' delay, long periods, glide and drift.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "support/Mesures.h"
#include "TestCOscillateurBanc.h"

using namespace banc_oscillateur;

namespace {

// Frequency clamps: the period carried by the sync output and the measured pitch.
TEST(Oscillateur, BornesDeFrequence) {
    struct Cas {
        float base, pitch, attendue;
    };
    const Cas cas[] = {{20000.0f, 0.0f, 16000.0f}, {0.0f, 0.0f, 0.1f},     {-50.0f, 0.0f, 0.1f},
                       {1000.0f, 48.0f, 16000.0f}, {1000.0f, -240.0f, 0.1f}, {1000.0f, 12.0f, 2000.0f}};
    for (const Cas& c : cas) {
        Banc b(96000.0f, c.base);
        std::vector<float> valeur(N, 1.0f);
        stEchangeAudio source;
        source.pBuffer = valeur.data();
        if (c.pitch != 0.0f) {
            ASSERT_EQ(b.osc.ConnectionEntree(COscillateur::kPortPitch, &source, 5, 0, 0), 0);
            b.osc.AmountConnectionEntree(5, COscillateur::kPortPitch, 0, c.pitch);
        }
        b.Prend(COscillateur::kSortieSinus);
        stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
        b.Rend(40);  // the 1 ms pitch smoothing settles
        EXPECT_NEAR(sync->fEchelleA, 1.0f / c.attendue, 1e-6f / c.attendue) << c.base << " " << c.pitch;
        if (c.attendue > 1.0f) {
            b.RendSecondes(0.1);
            EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(b.Apres(1, 40 * N), 96000.0),
                                            c.attendue),
                        0.0, 1.0);
        }
    }
}

// A pitch sum of +12 semitones is 63 % of the way in the first frame at 44.1 kHz.
TEST(Oscillateur, LissageDeLaHauteur) {
    Banc b(44100.0f, 500.0f);
    std::vector<float> valeur(N, 1.0f);
    stEchangeAudio source;
    source.pBuffer = valeur.data();
    b.osc.ConnectionEntree(COscillateur::kPortPitch, &source, 5, 0, 0);
    b.osc.AmountConnectionEntree(5, COscillateur::kPortPitch, 0, 12.0f);
    stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
    b.Prend(COscillateur::kSortieSinus);
    b.Rend(1);  // priming: two frame preparations
    const double p1 = 12.0 * 0.631285, p2 = p1 + (12.0 - p1) * 0.631285;
    EXPECT_NEAR(sync->fEchelleA, 1.0 / (500.0 * std::pow(2.0, p2 / 12.0)), 1e-7);
    b.Rend(30);
    EXPECT_NEAR(sync->fEchelleA, 1.0 / 1000.0, 1e-8);
}

// The rings run L = 88 samples ahead of the read position: a frame is
// generated while the frame before it waits in the rings, so a change of
// frequency made before a frame is first heard one frame later, at the first
// sample of the frame then generated.
TEST(Oscillateur, RetardDe88Echantillons) {
    for (float fe : kFrequencesEch) {
        Banc a(fe, 300.0f, 0.41), b(fe, 300.0f, 0.41);
        for (Banc* x : {&a, &b}) {
            x->Prend(COscillateur::kSortieSinus);
            x->Prend(COscillateur::kSortieScie);
        }
        COscillateur::SetValeurAleatoire(0.41);
        a.Rend(12);
        COscillateur::SetValeurAleatoire(0.41);
        b.Rend(5);
        EXPECT_EQ(b.osc.GetAvance(), 88);
        b.osc.SetFrequence(450.0f);
        b.Rend(7);
        for (int s : {1, 3}) {
            long premier = -1;
            for (std::size_t i = 0; i < a.rendu[s].size(); ++i)
                if (a.rendu[s][i] != b.rendu[s][i]) {
                    premier = static_cast<long>(i);
                    break;
                }
            EXPECT_EQ(premier, 5 * N + N) << fe << " output " << s;
        }
    }
}

// At 192 kHz and 0.1 Hz the period (3.9e9 sub-sample units) exceeds an int;
// the wave is still slow and correct.
TEST(Oscillateur, PeriodeLongueA192kHz) {
    const float fe = 192000.0f;
    Banc b(fe, 1.0f);
    std::vector<float> valeur(N, 1.0f);
    stEchangeAudio source;
    source.pBuffer = valeur.data();
    b.osc.ConnectionEntree(COscillateur::kPortPitch, &source, 5, 0, 0);
    b.osc.AmountConnectionEntree(5, COscillateur::kPortPitch, 0, -60.0f);  // deep negative modulation
    stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
    b.Prend(COscillateur::kSortieScie);
    b.Prend(COscillateur::kSortieCarre);
    b.RendSecondes(1.5);
    EXPECT_NEAR(sync->fEchelleA, 10.0f, 1e-4f);
    const std::size_t debut = 200 * N;
    // Event values rise by R = 2048 per sample (up to the int range).
    long montees = 0, total = 0;
    for (std::size_t i = debut + 1; i < b.evenements.size(); ++i) {
        ++total;
        montees += b.evenements[i] - b.evenements[i - 1] == 2048 || b.evenements[i] == INT_MAX;
        ASSERT_GE(b.evenements[i], 0) << i;
    }
    EXPECT_GE(montees, total - 2);
    // The sawtooth falls by 1 over the low part (0.9 x 10 s).
    const std::vector<float> scie = b.Apres(3, debut);
    std::vector<double> pentes;
    for (std::size_t i = 0; i + 4400 < scie.size(); i += 4400) pentes.push_back((double(scie[i + 4400]) - scie[i]) / 4400.0);
    std::nth_element(pentes.begin(), pentes.begin() + pentes.size() / 2, pentes.end());
    const double attendue = -1.0 / (0.9 * 10.0 * fe);
    EXPECT_NEAR(pentes[pentes.size() / 2], attendue, 0.01 * std::fabs(attendue));
    for (float v : b.Apres(2, debut)) ASSERT_LE(std::fabs(v), 0.53f);
}

// The base frequency glides with the 5 ms frame coefficient, once per frame;
// the first frame after a (re)start takes it at once. The frequency in force
// is the period that the sync output carries.
TEST(Oscillateur, GlissementDeLaFrequenceDeBase) {
    struct Cas {
        float fe;
        double coef;  // 1 - exp(-44 / (5 x samples per ms))
    };
    const Cas cas[] = {{44100.0f, 0.180898}, {48000.0f, 0.167509}, {96000.0f, 0.0875908}};
    for (const Cas& c : cas) {
        Banc b(c.fe, 440.0f);
        stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
        b.Prend(COscillateur::kSortieSinus);
        b.Rend(1);
        EXPECT_FLOAT_EQ(1.0f / sync->fEchelleA, 440.0f) << c.fe;  // no glide from the reset value
        b.Rend(10);
        b.osc.SetFrequence(880.0f);
        double attendue = 440.0;
        for (int k = 1; k <= 40; ++k) {
            b.Rend(1);
            attendue += (880.0 - attendue) * c.coef;
            ASSERT_NEAR(1.0 / sync->fEchelleA, attendue, 2e-3) << c.fe << " frame " << k;
            if (k == 1 && c.fe == 44100.0f) {
                EXPECT_NEAR(1.0 / sync->fEchelleA, 519.6, 0.05);
            }
        }
        // The glide is heard: the sine's pitch reaches 880 Hz.
        b.RendSecondes(0.05);
        const std::size_t debut = b.rendu[1].size();
        b.RendSecondes(0.1);
        EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(b.Apres(1, debut), c.fe), 880.0), 0.0, 1.0)
            << c.fe;
    }
}

// Drift: a one-pole (coefficient c per frame) of the noise 1 - 2r, r the
// shared logistic map, scales the frequency by 1 + depth x state. Read back
// from the frequency in force frame by frame, the noise must obey the map
// (x' = 2x^2 - 1 for x = 1 - 2r) and stay within [-1, 1].
TEST(Oscillateur, DeriveSuitLaSuiteLogistique) {
    const double d = 0.5, c = 0.5, base = 1000.0;
    Banc b(44100.0f, static_cast<float>(base), 0.3);
    b.osc.DeTuneFreq(static_cast<float>(d), static_cast<float>(c));
    stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
    b.Prend(COscillateur::kSortieSinus);
    b.Rend(2);
    auto etat = [&] { return (1.0 / sync->fEchelleA / base - 1.0) / d; };
    double sPrec = etat(), xPrec = 0.0;
    int vus = 0;
    for (int k = 0; k < 200; ++k) {
        b.Rend(1);
        const double s = etat();
        const double x = sPrec + (s - sPrec) / c;  // the noise that moved the state
        ASSERT_LE(std::fabs(x), 1.0 + 1e-4) << k;
        if (k > 0) {
            ASSERT_NEAR(x, 2.0 * xPrec * xPrec - 1.0, 1e-3) << k;
            ++vus;
        }
        sPrec = s;
        xPrec = x;
    }
    EXPECT_EQ(vus, 199);
}

// Drift at the settings the instrument uses (Init's defaults, and a depth d
// with the coefficient 0.0001 x d as the voice passes them): the frequency
// stays within base x (1 +- d), moves by at most 2 c d x base per frame, and
// its spread matches the one-pole's: the noise has variance 1/2 and no
// correlation, so the state's RMS is sqrt(c / (2 - c) / 2).
TEST(Oscillateur, AmpleurEtLenteurDeLaDerive) {
    struct Cas {
        double d, c;
        bool bDefauts;
    };
    const Cas cas[] = {{0.002, 0.01, true}, {20.0 / 1000.0 * 10.0, 0.0001 * 20.0, false}, {0.05, 0.05, false}};
    const double base = 1000.0;
    for (const Cas& k : cas) {
        Banc b(48000.0f, static_cast<float>(base), 0.61);
        if (k.bDefauts) {
            b.osc.DeTuneFreq(0.002f, 0.01f);  // Init's values (the bench turned drift off)
        } else {
            b.osc.DeTuneFreq(static_cast<float>(k.d), static_cast<float>(k.c));
        }
        stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
        b.Prend(COscillateur::kSortieSinus);
        b.Rend(2);
        const int nTrames = 40000;
        double fPrec = 1.0 / sync->fEchelleA, somme = 0.0, somme2 = 0.0, pasMax = 0.0;
        for (int t = 0; t < nTrames; ++t) {
            b.osc.Traitement();
            const double f = 1.0 / sync->fEchelleA;
            ASSERT_LE(std::fabs(f / base - 1.0), k.d * (1.0 + 1e-5)) << k.d << " " << t;
            pasMax = std::max(pasMax, std::fabs(f - fPrec));
            const double s = (f / base - 1.0) / k.d;
            somme += s;
            somme2 += s * s;
            fPrec = f;
        }
        EXPECT_LE(pasMax, 2.0 * k.c * k.d * base * (1.0 + 1e-3) + 1e-4) << k.d;
        EXPECT_GT(pasMax, 0.2 * k.c * k.d * base) << k.d;  // it does move
        const double rms = std::sqrt(somme2 / nTrames);
        EXPECT_NEAR(rms, std::sqrt(k.c / (2.0 - k.c) / 2.0), 0.25 * std::sqrt(k.c / (2.0 - k.c) / 2.0)) << k.d;
        EXPECT_LT(std::fabs(somme / nTrames), 0.5 * rms) << k.d;
    }
}

}  // namespace
