#include <gtest/gtest.h>

#include <cmath>

#include "dsp/modules/CVca3.h"
#include "support/BancVca.h"
#include "support/ProtocoleModuleTests.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Vca3, ProtocoleModule, ::testing::Types<CVca3>);

namespace {

constexpr int N = 44;

class Vca3 : public CBancVca<CVca3, N, 0> {};

// Path gain by version and control value, on each of the three paths: version
// 0 adds the control to the level, version 1 multiplies (control + 1) by it,
// version 2 and above clamp (control + 1) at 0, so a low control silences
// instead of inverting.
TEST_F(Vca3, TableDesVersionsEtDesFormes) {
    struct Cas {
        int version;
        float controle;
        int bipolaire;
        float gain;  // with level 0.7
    };
    const Cas cas[] = {
        {0, 0.0f, 0, 0.7f},  {0, -1.0f, 0, -0.3f}, {0, 1.0f, 0, 1.7f}, {0, -3.0f, 0, -2.3f},
        {1, 0.0f, 0, 0.7f},  {1, -1.0f, 0, 0.0f},  {1, 1.0f, 0, 1.4f}, {1, -3.0f, 0, -1.4f},
        {2, 0.0f, 0, 0.7f},  {2, -1.0f, 0, 0.0f},  {2, 1.0f, 0, 1.4f}, {2, -3.0f, 0, 0.0f},
        {7, -3.0f, 0, 0.0f},
        // The bipolar flag: ignored by the product forms, read as 2v - 1 from version 2.
        {1, 0.0f, 1, 0.7f},  {2, 0.0f, 1, 0.0f},  {2, 0.75f, 1, 1.05f},
    };
    for (int chemin = 0; chemin < CVca3::kNbChemins; ++chemin) {
        for (const Cas& c : cas) {
            CVca3 v;
            CSourceEssai signal(N), controle(N, c.controle);
            for (int k = 0; k < N; ++k) signal.tValeurs[k] = std::sin(0.3f * k);
            stEchangeAudio* s =
                TraiteUnChemin(v, N, chemin, signal, controle, c.bipolaire, c.version, 0.7f);
            for (int k = 0; k < N; ++k)
                ASSERT_NEAR(s->pBuffer[k], c.gain * signal.tValeurs[k], 1e-6f)
                    << "path " << chemin << " version " << c.version << " control " << c.controle;
            EXPECT_EQ(s->iCadence, kCadenceEchantillon);
            v.Fin();
        }
    }
}

// A path without gain control is scaled by its level alone, and the three
// paths add; a per-frame source is still read at every sample, and the output
// stays per-sample.
TEST_F(Vca3, SommeDesCheminsEtNiveauxSeuls) {
    CSourceEssai a(N, 0.5f), b(N, 0.25f, kCadenceTrame), c(N);
    for (int k = 0; k < N; ++k) b.tValeurs[k] = 0.25f + 0.01f * k;
    for (int k = 0; k < N; ++k) c.tValeurs[k] = -0.1f * k;
    vca.SetVolume(2.0f, 0);
    vca.SetVolume(3.0f, 1);
    vca.SetVolume(-1.0f, 2);
    Connecte(CVca3::kPortSignal0, a, 1, 1.0f);
    Connecte(CVca3::kPortSignal0 + 1, b, 2, 1.0f);
    Connecte(CVca3::kPortSignal0 + 2, c, 3, 0.5f);
    vca.Traitement();
    EXPECT_EQ(sortie->iCadence, kCadenceEchantillon);
    for (int k = 0; k < N; ++k)
        ASSERT_NEAR(sortie->pBuffer[k], 2.0f * 0.5f + 3.0f * b.tValeurs[k] - 0.5f * c.tValeurs[k], 1e-5f);
    // Removing every signal connection gives silence.
    for (int p = 0; p < 3; ++p) vca.DeconnectionEntree(CVca3::kPortSignal0 + p, p + 1);
    vca.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f);
}

// The master stage: without a master control the master and output levels do
// nothing; with a control of 0 the output is scaled by master x output level;
// the output level changes only at switch-on.
TEST_F(Vca3, EtageMaitre) {
    CSourceEssai signal(N, 1.0f), maitre(N, 0.0f);
    Connecte(CVca3::kPortSignal0, signal, 1, 1.0f);
    vca.SetVolume(0.5f, CVca3::kVolumeMaitre);
    vca.SetVolume(0.4f, CVca3::kVolumeSortie);
    Relance();
    vca.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_FLOAT_EQ(sortie->pBuffer[k], 1.0f);
    Connecte(CVca3::kPortMaitre, maitre, 2, 1.0f);
    vca.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_FLOAT_EQ(sortie->pBuffer[k], 0.5f * 0.4f);
    // Master control 0.25: (master level + control) x output level.
    maitre.Remplit(0.25f);
    vca.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_FLOAT_EQ(sortie->pBuffer[k], 0.75f * 0.4f);
    // A new output level waits for the next switch-on.
    vca.SetVolume(1.0f, CVca3::kVolumeSortie);
    vca.Traitement();
    EXPECT_FLOAT_EQ(sortie->pBuffer[0], 0.75f * 0.4f);
    Relance();
    vca.Traitement();
    EXPECT_FLOAT_EQ(sortie->pBuffer[0], 0.75f);
    // Master switch off: the last master buffer keeps acting.
    vca.SetGeneral(0);
    maitre.Remplit(5.0f);
    vca.Traitement();
    EXPECT_FLOAT_EQ(sortie->pBuffer[0], 0.75f);
    vca.SetGeneral(1);
    vca.Traitement();
    EXPECT_FLOAT_EQ(sortie->pBuffer[0], 5.5f);
}

// Levels glide once per frame with the 10 ms frame coefficient towards their
// target times the setting factor.
TEST_F(Vca3, GlisseDesNiveauxEtReglage) {
    CSourceEssai signal(N, 1.0f);
    Connecte(CVca3::kPortSignal0 + 2, signal, 1, 1.0f);
    vca.SetReglage(3);
    vca.Traitement();
    const float g = 0.0949574f;
    EXPECT_NEAR(sortie->pBuffer[0], 1.0f + (0.7f - 1.0f) * g, 1e-5f);
    for (int t = 0; t < 300; ++t) vca.Traitement();
    EXPECT_NEAR(sortie->pBuffer[N - 1], 0.7f, 1e-5f);
}

// A per-frame gain control follows its value sample by sample with the 2 ms
// per-sample coefficient, from the state it kept (0 after Init).
TEST_F(Vca3, ControleParTrameLisseParEchantillon) {
    CSourceEssai signal(N, 1.0f), controle(N, 1.0f, kCadenceTrame);
    Connecte(CVca3::kPortSignal0, signal, 1, 1.0f);
    Connecte(CVca3::kPortControle0, controle, 2, 1.0f);
    vca.SetVolume(0.0f, 0);
    Relance();
    vca.Traitement();
    const double c = 1.0 - std::exp(-1.0 / (2.0 * 44.1));
    EXPECT_NEAR(c, 0.0112738, 1e-7);
    for (int k = 0; k < N; ++k)
        ASSERT_NEAR(sortie->pBuffer[k], 1.0 - std::pow(1.0 - c, k + 1), 1e-5) << k;
    for (int t = 0; t < 100; ++t) vca.Traitement();
    EXPECT_NEAR(sortie->pBuffer[N - 1], 1.0f, 1e-5f);
}

TEST_F(Vca3, ArretEtNumerosHorsTable) {
    CSourceEssai signal(N, 1.0f);
    EXPECT_EQ(vca.ConnectionEntree(7, &signal.sEchange, 1, 0, 0), 1);
    vca.SetVolume(9.0f, 5);  // no such index
    Connecte(CVca3::kPortSignal0, signal, 1, 1.0f);
    vca.Traitement();
    EXPECT_FLOAT_EQ(sortie->pBuffer[0], 1.0f);
    vca.Actif(0);
    for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f);
}

}  // namespace
