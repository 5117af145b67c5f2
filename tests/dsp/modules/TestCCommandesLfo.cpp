/*
 * Checks CCommandesLfo's fade and delay timing and its depth and reset inputs; rates are given in
 * kHz, so Init(44.1f, N) means 44.1 kHz. The fade coefficient stays 1 until SetDelai sets it, then
 * follows each ChgtFreq.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/modules/CCommandesLfo.h"
#include "support/BancModule.h"

namespace {

constexpr int N = 44;

TEST(CommandesLfo, FonduImmediatTantQueRienNEstRegle) {
    CCommandesLfo c;
    c.Init(44.1f, N);
    EXPECT_EQ(c.CoefFondu(), 1.0f);
    EXPECT_EQ(c.NbTramesDelai(), 0);
    c.ChgtFreq(96.0f);  // a new rate keeps an unset fade immediate
    EXPECT_EQ(c.CoefFondu(), 1.0f);
    c.SetDelai(20.0f, 30.0f);
    // 96 × 20 / 44 = 43.6, truncated to 43 frames.
    EXPECT_EQ(c.NbTramesDelai(), static_cast<int>(96.0f * 20.0f / N));
    EXPECT_NEAR(c.CoefFondu(), 1.0 - std::exp(-N / (30.0 * 96.0)), 1e-6);
    c.ChgtFreq(44.1f);  // a set fade follows the rate
    EXPECT_EQ(c.NbTramesDelai(), static_cast<int>(44.1f * 20.0f / N));
    EXPECT_NEAR(c.CoefFondu(), 1.0 - std::exp(-N / (30.0 * 44.1)), 1e-6);
    c.SetDelai(-10.0f, 0.0f);  // no negative delay; the shortest fade time
    EXPECT_EQ(c.NbTramesDelai(), 0);
    // A fade time of 0 is taken as 0.01 ms.
    EXPECT_NEAR(c.CoefFondu(), 1.0 - std::exp(-N / (0.01 * 44.1)), 1e-6);
}

TEST(CommandesLfo, ProfondeurEtDeclencheurs) {
    CCommandesLfo c;
    c.Init(44.1f, N);
    CPortEntree<5> port;
    CSourceEssai silence(N), src(N, 0.6f), reset(N, 0.41f);
    port.Vide(&silence.sEchange);
    c.PasProfondeur(port);
    EXPECT_EQ(c.Profondeur(), 1.0f);  // no connection: full depth
    port.Ajoute(&src.sEchange, 1, 0, 0);
    port.Ajoute(&src.sEchange, 2, CCommandesLfo::kBipolaireDemiPlage, 0);
    port.SetAmount(1, 0.5f);   // 0.6 x 0.5 = 0.3
    port.SetAmount(2, -1.0f);  // -1 x (0.6 - 1) / 2 = 0.2
    // Depth is smoothed, so it takes many steps to reach the sum of both connections.
    for (int i = 0; i < 400; ++i) c.PasProfondeur(port);
    // 0.3 + 0.2 = 0.5.
    EXPECT_NEAR(c.Profondeur(), 0.5f, 1e-5);
    EXPECT_FALSE(c.ResetHaut());
    c.ConnecteReset(&reset.sEchange);
    // A reset level of 0.41 reads high; 0.4 does not.
    EXPECT_TRUE(c.ResetHaut());
    reset.Remplit(0.4f);
    EXPECT_FALSE(c.ResetHaut());
    c.DeconnecteReset();
    EXPECT_FALSE(c.ResetConnecte());
}

}  // namespace
