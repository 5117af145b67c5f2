#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/modules/CLfoSin.h"
#include "support/Mesures.h"

namespace {

TEST(LfoSin, TablePropreEtDephasage) {
    CLfoSin l;
    ASSERT_EQ(l.Init(44100.0f, 1, nullptr, 0, 0.2f), 0);
    EXPECT_EQ(l.GetTailleTableSinus(), 8192);
    EXPECT_EQ(l.GetDephasage(), 2048);
    const double* t = l.GetAdrTableSinus();
    EXPECT_EQ(t[8192], t[0]);
    EXPECT_NEAR(t[2048], 1.0, 1e-15);
    // At phase 0 the shifted read is a quarter period back: sin(-pi/2).
    EXPECT_NEAR(l.SortieLFODephasee(), -1.0, 1e-6);
    l.SetDephasage(1.0f);  // half a period
    EXPECT_EQ(l.GetDephasage(), 4096);
    EXPECT_NEAR(l.SortieLFODephasee(), 0.0, 1e-6);
    // A second object adopts the table without owning it.
    CLfoSin m;
    ASSERT_EQ(m.Init(44100.0f, 1, l.GetAdrTableSinus(), l.GetTailleTableSinus(), 0.1f), 0);
    EXPECT_EQ(m.GetAdrTableSinus(), t);
    m.Fin();
    EXPECT_EQ(l.GetAdrTableSinus()[100], std::sin(2 * M_PI * 100 / 8192));
    l.Fin();
    EXPECT_EQ(l.GetAdrTableSinus(), nullptr);
    l.Fin();
}

// The sine's period measured on its output, at several rates and step counts.
TEST(LfoSin, PeriodeDuSinusMesuree) {
    struct Cas {
        float fFreqEch;
        int iPas;
        float fFreq;
        double dSecondes;
    };
    for (const Cas& c : {Cas{44100.0f, 1, 0.1f, 40.0}, Cas{48000.0f, 1, 2.0f, 5.0},
                         Cas{96000.0f, 1, 7.5f, 2.0}, Cas{44100.0f, 44, 3.0f, 5.0}}) {
        CLfoSin l;
        l.Init(c.fFreqEch, c.iPas, nullptr, 0, 0.2f);
        l.SetFrequence(c.fFreq);
        const size_t n = static_cast<size_t>(c.dSecondes * c.fFreqEch / c.iPas);
        std::vector<float> v(n);
        float fMax = 0.0f;
        for (float& x : v) {
            x = l.GestionLfo();
            fMax = std::max(fMax, std::fabs(x));
        }
        const double f = mesures::FrequenceParPassagesZero(v, c.fFreqEch / c.iPas);
        EXPECT_NEAR(f, c.fFreq, c.fFreq * 2e-3) << c.fFreqEch << " " << c.fFreq;
        EXPECT_NEAR(fMax, 1.0f, 1e-4f);
        // The first step reads one increment into the table.
        CLfoSin m;
        m.Init(c.fFreqEch, c.iPas, nullptr, 0, 0.2f);
        m.SetFrequence(c.fFreq);
        EXPECT_NEAR(m.GestionLfo(), std::sin(2 * M_PI * c.fFreq * c.iPas / c.fFreqEch), 1e-5);
    }
    CLfoSin l;
    l.Init(44100.0f, 1, nullptr, 0, 0.2f);
    l.SetFrequence(0.0f);
    EXPECT_FLOAT_EQ(l.GetFrequence(), 1e-6f);
    l.SetFrequence(-3.0f);
    EXPECT_FLOAT_EQ(l.GetFrequence(), 1e-6f);
}

// A phase between the last index and the size wraps to a small negative phase
// and reads on the line through entries 0 and 1 (never entry -1).
TEST(LfoSin, RepliementParExtrapolation) {
    double table[5] = {0.0, 1.0, 0.0, -1.0, 0.0};
    CLfoSin l;
    l.Init(1000.0f, 1, table, 4, 0.2f);
    l.SetFrequence(225.0f);  // 0.001 s x 4 entries x 225 Hz = 0.9 entries per step
    EXPECT_NEAR(l.GestionLfo(), 0.9f, 1e-5f);
    EXPECT_NEAR(l.GestionLfo(), 0.2f, 1e-5f);   // phase 1.8
    EXPECT_NEAR(l.GestionLfo(), -0.7f, 1e-5f);  // phase 2.7
    EXPECT_NEAR(l.GestionLfo(), -0.4f, 1e-5f);  // phase 3.6 -> -0.4: (1.4) x 0 - 0.4 x 1
    EXPECT_NEAR(l.GetPhase(), -0.4f, 1e-5f);
    // A rate far above the table rate folds back at once.
    l.SetFrequence(1e9f);
    const float v = l.GestionLfo();
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(l.GetPhase(), -1.0f);
    EXPECT_LE(l.GetPhase(), 3.0f);
}

// The triangle: first step falls from the seed at 0.4 per second; then its
// rate wanders between half and one and a half times the set rate.
TEST(LfoSin, TriangleErrant) {
    const float fFreqEch = 44100.0f;
    CLfoSin a, b;
    a.Init(fFreqEch, 1, nullptr, 0, 0.2f);
    b.Init(fFreqEch, 1, nullptr, 0, 0.1f);
    a.SetFrequence(2.0f);
    b.SetFrequence(2.0f);
    EXPECT_NEAR(a.GestionLfoTriangle(), 0.2 - 0.4 / fFreqEch, 1e-7);
    EXPECT_NEAR(b.GestionLfoTriangle(), 0.1 - 0.4 / fFreqEch, 1e-7);
    // From the second step the slope is 4 f per second, f near 2 Hz.
    const float v1 = a.GestionLfoTriangle(), v2 = a.GestionLfoTriangle();
    EXPECT_NEAR((v1 - v2) * fFreqEch, 4 * 2.0, 4.0);
    std::vector<float> tri(static_cast<size_t>(60 * fFreqEch));
    float fMin = 10, fMax = -10;
    for (float& x : tri) {
        x = a.GestionLfoTriangle();
        fMin = std::min(fMin, x);
        fMax = std::max(fMax, x);
    }
    EXPECT_GT(fMin, -1.01f);
    EXPECT_LT(fMax, 1.01f);
    EXPECT_LT(fMin, -0.99f);
    EXPECT_GT(fMax, 0.99f);
    // Periods between rising zero crossings: mean near the set rate, spread
    // over the wander range.
    std::vector<double> periodes;
    long dernier = -1;
    for (size_t k = 1; k < tri.size(); ++k)
        if (tri[k - 1] < 0 && tri[k] >= 0) {
            if (dernier >= 0) periodes.push_back((k - dernier) / fFreqEch);
            dernier = static_cast<long>(k);
        }
    ASSERT_GT(periodes.size(), 60u);
    double s = 0, pMin = 1e9, pMax = 0;
    for (double p : periodes) {
        s += p;
        pMin = std::min(pMin, p);
        pMax = std::max(pMax, p);
    }
    const double fMoy = periodes.size() / s;
    EXPECT_NEAR(fMoy, 2.0, 0.06);
    EXPECT_GT(pMin, 1.0 / (1.5 * 2.0) - 0.01);
    EXPECT_LT(pMax, 1.0 / (0.5 * 2.0) + 0.01);
    // The smoothed chaotic map averages near 0, so the wander is small but real.
    EXPECT_GT(pMax / pMin, 1.002);
    // Two seeds wander differently: started from the same value, their slopes
    // part from the second step.
    CLfoSin c, e;
    c.Init(fFreqEch, 1, nullptr, 0, 0.2f);
    e.Init(fFreqEch, 1, nullptr, 0, 0.1f);
    c.SetFrequence(2.0f);
    e.SetFrequence(2.0f);
    c.GestionLfoTriangle();
    e.GestionLfoTriangle();
    const double pc = c.GestionLfoTriangle() - c.GestionLfoTriangle();
    const double pe = e.GestionLfoTriangle() - e.GestionLfoTriangle();
    EXPECT_GT(std::fabs(pc - pe), 1e-9);
}

}  // namespace
