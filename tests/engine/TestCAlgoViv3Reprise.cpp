#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/Mesures.h"
#include "tests/engine/TestCAlgoViv3BoutBanc.h"

// The engine's own states (output-stage coefficients, level smoothing, DC
// blockers) after finite but absurd settings or a non-finite signal: the
// output is finite again once the cause is gone, and the sound comes back.

using namespace banc_bout;

namespace {

constexpr double kFreqSinus = 261.62;
// Main matrix rows and columns used here.
constexpr int kLigneSinus = 0, kLigneEntree1 = 7, kLigneJoystickH = 14;
constexpr int kColonneCanal1 = 1, kColonneNiveau1 = 14;

// Voice 0's oscillator 1 sine at 261.62 Hz onto output channel 1 and, when
// asked, the horizontal joystick onto channel 1's level (it fills the level
// port's slots).
void Patch(stMoteur& b, bool bJoystick = true) {
    b.m->SetDetune(0.0f);
    b.m->SetOscillateurRange(0, 9);
    b.m->SetOscillateurCoarseTune(0, 1.0f);
    b.m->SetOscillateurLevel(0, 1.0f, 1);
    b.Pin(kPrincipale, kLigneSinus, kColonneCanal1, 1.0f);
    if (bJoystick) b.Pin(kPrincipale, kLigneJoystickH, kColonneNiveau1, 0.25f);
}

// Index of the first non-finite value, -1 when all are finite.
long PremierNonFini(const std::vector<float>& x) {
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i])) return static_cast<long>(i);
    return -1;
}

// A pan and a joystick target far outside their ranges act as the nearest
// bound (pan 0..1, joystick -1..1): the output equals that of the bounds,
// sample for sample. Once the values are sane again the sine comes back at
// the sane setting's level, and output 2 falls silent. Each engine renders
// alone from its construction (the oscillators' start phases are drawn from a
// shared seed reset there).
TEST(AlgoViv3Reprise, PanEtJoystickHorsBornes) {
    for (float fe : kFrequencesEch) {
        std::vector<float> g, d, gb, db, gs, ds;
        int n = 0, m = 0;
        {
            stMoteur bornes(fe);
            Patch(bornes);
            n = bornes.Echantillons(0.1);
            m = bornes.Echantillons(1.0);
            bornes.m->SetPanSynthese(1.0f, 0.0f);
            bornes.m->SetStick(-1.0f, 1.0f);
            bornes.Rendu(n, gb, db);
        }
        {
            stMoteur sain(fe);
            Patch(sain);
            sain.Rendu(n, gs, ds);
            sain.Rendu(m, gs, ds);
        }
        stMoteur a(fe);
        Patch(a);
        a.m->SetPanSynthese(1e30f, -1e30f);
        a.m->SetStick(-1e30f, 1e30f);
        a.Rendu(n, g, d);
        EXPECT_EQ(PremierNonFini(g), -1) << fe;
        EXPECT_EQ(PremierNonFini(d), -1) << fe;
        EXPECT_EQ(g, gb) << fe;
        EXPECT_EQ(d, db) << fe;

        a.m->SetPanSynthese(0.0f, 1.0f);
        a.m->SetStick(0.0f, 0.0f);
        a.Rendu(m, g, d);
        EXPECT_EQ(PremierNonFini(g), -1) << fe;
        EXPECT_EQ(PremierNonFini(d), -1) << fe;
        const int h = m / 2;
        const double ref = mesures::AmplitudeA(gs.data() + h, m - h, kFreqSinus, fe);
        ASSERT_GT(ref, 0.1) << fe;
        EXPECT_NEAR(mesures::AmplitudeA(g.data() + h, m - h, kFreqSinus, fe) / ref, 1.0, 1e-3) << fe;
        EXPECT_LT(mesures::Crete(d.data() + h, m - h), 1e-3 * ref) << fe;
    }
}

// Audio input 1 onto channel 1 and onto its level: infinite or NaN input
// samples reach the input DC blocker, the output-stage coefficients (through
// the level bus) and the output DC blockers. The output is finite again
// within 50 ms of the input turning sane, and the sine is back at its clean
// level.
TEST(AlgoViv3Reprise, EntreeNonFinieTraverseLaSortie) {
    const float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (float fe : kFrequencesEch) {
        for (float x : {kInf, -kInf, kNaN}) {
            stMoteur a(fe), sain(fe);
            for (stMoteur* p : {&a, &sain}) {
                Patch(*p, false);
                p->m->SetLevelEntreeVoie(10.0f, 0);
                p->Pin(kPrincipale, kLigneEntree1, kColonneCanal1, 1.0f);
                p->Pin(kPrincipale, kLigneEntree1, kColonneNiveau1, 1.0f);
            }
            const int n = a.Echantillons(0.05);
            std::vector<float> e(static_cast<std::size_t>(n), x), g, d, gs, ds;
            std::vector<float> silence(static_cast<std::size_t>(n), 0.0f);
            a.Rendu(n, g, d, 2, 64, e.data());
            sain.Rendu(n, gs, ds, 2, 64, silence.data());
            ASSERT_NE(PremierNonFini(g), -1) << "the fault is not reached: " << fe << " " << x;

            const int m = a.Echantillons(1.0);
            silence.assign(static_cast<std::size_t>(m), 0.0f);
            a.Rendu(m, g, d, 2, 64, silence.data());
            sain.Rendu(m, gs, ds, 2, 64, silence.data());
            // Finite after the input queue and the smoothing have let go.
            const int tampon = a.Echantillons(0.05);
            const std::vector<float> fin(g.begin() + tampon, g.end());
            EXPECT_EQ(PremierNonFini(fin), -1) << fe << " " << x;
            const int h = m / 2;
            const double ref = mesures::AmplitudeA(gs.data() + h, m - h, kFreqSinus, fe);
            ASSERT_GT(ref, 0.1) << fe;
            EXPECT_NEAR(mesures::AmplitudeA(g.data() + h, m - h, kFreqSinus, fe) / ref, 1.0, 1e-3)
                << fe << " " << x;
        }
    }
}

}  // namespace
