#include <gtest/gtest.h>

#include <cmath>

#include "dsp/modules/CVca2.h"
#include "support/BancVca.h"
#include "support/ProtocoleModuleTests.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Vca2, ProtocoleModule, ::testing::Types<CVca2>);

namespace {

constexpr int N = 44;
constexpr float kG = 0.0949574f;  // frame coefficient at 44100 Hz, N = 44

class Vca2 : public CBancVca<CVca2, N, 1> {};

// Path gain by version: 0 adds the control to the level, every other version
// multiplies (control + 1) by it; the controls always multiply, whatever the
// flags of their connections.
TEST_F(Vca2, TableDesVersionsEtDesFormes) {
    struct Cas {
        int version;
        float controle;
        float gain;  // with level 0.7
    };
    const Cas cas[] = {{0, 0.0f, 0.7f}, {0, -1.0f, -0.3f}, {0, 1.0f, 1.7f},  {0, -3.0f, -2.3f},
                       {1, 0.0f, 0.7f}, {1, -1.0f, 0.0f},  {1, 1.0f, 1.4f},  {1, -3.0f, -1.4f},
                       {2, -3.0f, -1.4f}, {5, 1.0f, 1.4f}};
    for (int chemin = 0; chemin < CVca2::kNbChemins; ++chemin) {
        for (const Cas& c : cas) {
            for (int cadence : {kCadenceEchantillon, kCadenceTrame}) {
                CVca2 v;
                CSourceEssai signal(N, 0.5f, cadence), controle(N, c.controle);
                // Bipolar and additive flags set: neither is read.
                stEchangeAudio* s =
                    TraiteUnChemin(v, N, chemin, signal, controle, 1, c.version, 0.7f);
                EXPECT_EQ(s->iCadence, cadence);
                for (int k = 0; k < N; ++k)
                    ASSERT_NEAR(s->pBuffer[k], 0.5f * c.gain, 1e-6f)
                        << "path " << chemin << " version " << c.version << " control "
                        << c.controle << " rate " << cadence;
                v.Fin();
            }
        }
    }
}

// Per-frame sources on both paths publish one value per frame (filling the
// whole buffer), the master stage included; one per-sample source on path 1
// turns the output back to per-sample with path 0's value added at every sample.
TEST_F(Vca2, CheminsUniquesPuisParEchantillon) {
    CSourceEssai a(N, 0.5f, kCadenceTrame), b(N, 0.25f, kCadenceTrame), m(N, 0.1f, kCadenceTrame);
    a.tValeurs[3] = 50.0f;  // only the first value of a per-frame source counts
    vca.SetVolume(2.0f, 0);
    vca.SetVolume(4.0f, 1);
    vca.SetVolume(9.0f, 2);  // no level at index 2
    Connecte(CVca2::kPortSignal0, a, 1, 1.0f);
    Connecte(CVca2::kPortSignal0 + 1, b, 2, 1.0f);
    vca.Traitement();
    EXPECT_EQ(sortie->iCadence, kCadenceTrame);
    for (int k = 0; k < N; ++k) ASSERT_FLOAT_EQ(sortie->pBuffer[k], 0.5f * 2.0f + 0.25f * 4.0f);
    // Master control 0.1 at amount 1 (its per-frame value reached after the
    // 2 ms per-sample glide), master level 0.5, output level 0.5.
    vca.SetVolume(0.5f, CVca2::kVolumeMaitre);
    vca.SetVolume(0.5f, CVca2::kVolumeSortie);
    Connecte(CVca2::kPortMaitre, m, 3, 1.0f);
    for (int t = 0; t < 50; ++t) vca.Traitement();
    EXPECT_EQ(sortie->iCadence, kCadenceTrame);
    for (int k = 0; k < N; ++k) ASSERT_NEAR(sortie->pBuffer[k], 2.0f * 0.6f * 0.5f, 1e-5f);

    vca.DeconnectionEntree(CVca2::kPortMaitre, 3);
    CSourceEssai c(N);
    for (int k = 0; k < N; ++k) c.tValeurs[k] = 0.01f * k;
    vca.DeconnectionEntree(CVca2::kPortSignal0 + 1, 2);
    Connecte(CVca2::kPortSignal0 + 1, c, 4, 1.0f);
    vca.Traitement();
    EXPECT_EQ(sortie->iCadence, kCadenceEchantillon);
    for (int k = 0; k < N; ++k) ASSERT_NEAR(sortie->pBuffer[k], 1.0f + 4.0f * c.tValeurs[k], 1e-5f);
}

// A path with both kinds of sources: the per-frame part joins through a
// per-sample glide with the frame coefficient, starting from the path's state.
TEST_F(Vca2, CheminMixteGlisseParEchantillon) {
    CSourceEssai audio(N), lente(N, 1.0f, kCadenceTrame);
    for (int k = 0; k < N; ++k) audio.tValeurs[k] = (k % 2) ? 0.3f : -0.3f;
    Connecte(CVca2::kPortSignal0, audio, 1, 1.0f);
    Connecte(CVca2::kPortSignal0, lente, 2, 1.0f);
    vca.Traitement();
    double H = 0.0;
    for (int k = 0; k < N; ++k) {
        H += (1.0 - H) * kG;
        ASSERT_NEAR(sortie->pBuffer[k], audio.tValeurs[k] + H, 1e-5) << k;
    }
    vca.Traitement();
    EXPECT_GT(sortie->pBuffer[0] - audio.tValeurs[0], H);  // carries on from its state
}

// The master stage on a per-sample output, the output level at switch-on only,
// and the master switch keeping the last master buffer.
TEST_F(Vca2, EtageMaitreEtInterrupteur) {
    CSourceEssai signal(N, 1.0f), maitre(N, 0.0f);
    Connecte(CVca2::kPortSignal0, signal, 1, 1.0f);
    vca.SetVolume(0.5f, CVca2::kVolumeMaitre);
    vca.SetVolume(0.4f, CVca2::kVolumeSortie);
    Relance();
    vca.Traitement();
    EXPECT_FLOAT_EQ(sortie->pBuffer[0], 1.0f);  // no master control: levels do nothing
    Connecte(CVca2::kPortMaitre, maitre, 2, 1.0f);
    vca.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_FLOAT_EQ(sortie->pBuffer[k], 0.2f);
    vca.SetGeneral(0);
    maitre.Remplit(1.0f);
    vca.Traitement();
    EXPECT_FLOAT_EQ(sortie->pBuffer[0], 0.2f);
    vca.SetGeneral(1);
    vca.Traitement();
    EXPECT_FLOAT_EQ(sortie->pBuffer[0], 1.5f * 0.4f);
    vca.SetReglage(3);
    for (int t = 0; t < 400; ++t) vca.Traitement();
    // Path level 1 -> 0.7, master level 0.5 -> 0.35.
    EXPECT_NEAR(sortie->pBuffer[0], 0.7f * (0.35f + 1.0f) * 0.4f, 1e-5f);
}

// SetVolume with index 2 names no level: setting 9 there changes nothing on
// either path nor on the master stage (a wrong index would land on the master
// level and multiply the output by 9.5 / 1.5).
TEST_F(Vca2, VolumeIndiceDeuxSansEffet) {
    CSourceEssai signal0(N, 1.0f), signal1(N, 0.5f), maitre(N, 1.0f), gain(N, 0.5f);
    Connecte(CVca2::kPortSignal0, signal0, 1, 1.0f);
    Connecte(CVca2::kPortSignal0 + 1, signal1, 2, 1.0f);
    Connecte(CVca2::kPortControle0, gain, 3, 1.0f);
    Connecte(CVca2::kPortMaitre, maitre, 4, 1.0f);
    vca.SetVolume(0.5f, CVca2::kVolumeMaitre);
    Relance();
    vca.Traitement();
    const float avant = sortie->pBuffer[0];
    // Path 0: 1 x (0.5 + 1); path 1: 0.5 x 1; master (0.5 + 1) x output level 1.
    EXPECT_FLOAT_EQ(avant, (1.5f + 0.5f) * 1.5f);
    vca.SetVolume(9.0f, 2);
    for (int t = 0; t < 200; ++t) vca.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_FLOAT_EQ(sortie->pBuffer[k], avant) << k;
    Relance();  // the switch-on snap takes every target at once
    vca.Traitement();
    EXPECT_FLOAT_EQ(sortie->pBuffer[0], avant);
}

}  // namespace
