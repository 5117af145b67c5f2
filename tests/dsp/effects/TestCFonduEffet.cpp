#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/effects/CFonduEffet.h"

namespace {

constexpr int N = 44;

// A stand-in effect that writes a constant into the frame: the path without
// it carries 1.0 (left) and -1.0 (right), the path through it 0.25.
struct stBanc {
    CFonduEffet f;
    std::vector<float> g, d;
    explicit stBanc(float fe) { f.Init(fe, N); }
    ~stBanc() { f.Fin(); }
    // One frame with the switch; answers Melange's answer.
    bool Trame(int iOn, bool bStereo = true) {
        std::vector<float> x(N, 1.0f), y(N, -1.0f);
        float* p2 = bStereo ? y.data() : nullptr;
        if (f.Debut(iOn, x.data(), p2, N)) {
            std::fill(x.begin(), x.end(), 0.25f);
            if (bStereo) std::fill(y.begin(), y.end(), 0.25f);
        }
        const bool bFin = f.Melange(x.data(), p2, N);
        g.insert(g.end(), x.begin(), x.end());
        if (bStereo) d.insert(d.end(), y.begin(), y.end());
        return bFin;
    }
};

// Switched on, the output moves in a straight line from one path to the
// other in 5 ms at every rate and then is exactly the effect; switched off,
// back again, and the effect's lines may be cleared once, in the frame where
// its share reaches 0.
TEST(CFonduEffet, RampeDeCinqMsPuisUnSeulChemin) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        stBanc b(fe);
        const double pas = 1.0 / (0.005 * fe);
        const int n5 = static_cast<int>(std::ceil(0.005 * fe));
        const int trames = n5 / N + 3;
        EXPECT_FALSE(b.Trame(0));
        EXPECT_EQ(b.g[N - 1], 1.0f) << "off: the path without the effect";
        for (int t = 0; t < trames; ++t) EXPECT_FALSE(b.Trame(1));
        for (int i = 0; i < trames * N; ++i) {
            const double gain = std::min(1.0, (i + 1) * pas);
            const float attendu = i + 1 >= n5 ? 0.25f : static_cast<float>(1.0 + gain * (0.25 - 1.0));
            ASSERT_NEAR(b.g[N + i], attendu, 1e-5) << "rate " << fe << " sample " << i;
            ASSERT_NEAR(b.d[N + i], i + 1 >= n5 ? 0.25f : -1.0 + gain * 1.25, 1e-5) << "rate " << fe;
        }
        EXPECT_EQ(b.g.back(), 0.25f);
        EXPECT_EQ(b.f.GetGain(), 1.0f);
        int fins = 0, trameFin = -1;
        for (int t = 0; t < trames; ++t)
            if (b.Trame(0)) {
                ++fins;
                trameFin = t;
            }
        EXPECT_EQ(fins, 1) << "rate " << fe;
        EXPECT_EQ(trameFin, (n5 - 1) / N) << "rate " << fe;
        EXPECT_EQ(b.g.back(), 1.0f);
        EXPECT_EQ(b.d.back(), -1.0f);
    }
}

// Switched back before a fade ends, the fade turns round from where it is
// (no jump, no clearing); one channel works alone.
TEST(CFonduEffet, DemiTourSansSautEtMono) {
    stBanc b(48000.0f);
    EXPECT_FALSE(b.Trame(1, false));
    EXPECT_FALSE(b.Trame(1, false));
    EXPECT_FALSE(b.Trame(0, false));
    EXPECT_FALSE(b.Trame(1, false));
    for (std::size_t i = 1; i < b.g.size(); ++i)
        EXPECT_LE(std::fabs(b.g[i] - b.g[i - 1]), 0.75f / 240.0f + 1e-6f) << i;
    EXPECT_NEAR(b.f.GetGain(), 2 * N / 240.0f, 1e-5f);
    EXPECT_TRUE(b.d.empty());
}

}  // namespace
