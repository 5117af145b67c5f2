#include <gtest/gtest.h>

#include <cmath>

#include "dsp/modules/CVca1.h"
#include "support/BancVca.h"
#include "support/ProtocoleModuleTests.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Vca1, ProtocoleModule, ::testing::Types<CVca1>);

namespace {

constexpr int N = 44;

// An amplifier as a voice sets it up, in use and active.
class Vca1 : public CBancVca<CVca1, N, 0> {};

TEST_F(Vca1, SansSignalLaSortieEstNulle) {
    CSourceEssai controle(N, 1.0f);
    Connecte(CVca1::kPortControle1, controle, 1, 1.0f);
    for (int k = 0; k < N; ++k) sortie->pBuffer[k] = 3.0f;
    vca.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], 0.0f);
}

TEST_F(Vca1, GainDeuxNulSansControleEstMuet) {
    CSourceEssai signal(N, 0.5f);
    Connecte(CVca1::kPortSignal, signal, 1, 1.0f);
    vca.SetVolume(0.0f, CVca1::kVolumeGain2);
    vca.Actif(0);
    vca.Actif(1);
    vca.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], 0.0f);
    // One per-sample control on port 1 with amount 1: signal x gain 1 x control x output level.
    CSourceEssai controle(N);
    for (int k = 0; k < N; ++k) controle.tValeurs[k] = k / float(N);
    Connecte(CVca1::kPortControle2, controle, 2, 1.0f);
    vca.SetVolume(0.8f, CVca1::kVolumeSortie);
    vca.Actif(0);
    vca.Actif(1);
    vca.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_NEAR(sortie->pBuffer[k], 0.5f * controle.tValeurs[k] * 0.8f, 1e-6f);
}

TEST_F(Vca1, SourcesParTramePublientUneValeurParTrame) {
    CSourceEssai lente(N, 0.25f, kCadenceTrame);
    lente.tValeurs[5] = 99.0f;  // only the first value of a per-frame source counts
    Connecte(CVca1::kPortSignal, lente, 1, 2.0f);
    vca.Traitement();
    EXPECT_EQ(sortie->iCadence, kCadenceTrame);
    // The frame's value fills every sample, for readers that take N values.
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(sortie->pBuffer[k], 0.5f);
    CSourceEssai rapide(N, 0.1f);
    Connecte(CVca1::kPortSignal, rapide, 2, 1.0f);
    vca.Traitement();
    EXPECT_EQ(sortie->iCadence, kCadenceEchantillon);
}

// A per-sample signal mixed with a per-frame one: the per-frame part glides
// smoothly across frames, never restarting from an audio sample.
TEST_F(Vca1, MelangeTrameEtEchantillonSansSaut) {
    CSourceEssai audio(N), lente(N, 1.0f, kCadenceTrame);
    Connecte(CVca1::kPortSignal, audio, 1, 1.0f);
    Connecte(CVca1::kPortSignal, lente, 2, 1.0f);
    float precedent = 0.0f;
    for (int t = 0; t < 40; ++t) {
        for (int k = 0; k < N; ++k) audio.tValeurs[k] = (k % 2) ? 0.9f : -0.9f;
        vca.Traitement();
        // The glide part is the output minus the audio: it must rise monotonically.
        for (int k = 0; k < N; ++k) {
            const float q = sortie->pBuffer[k] - audio.tValeurs[k];
            ASSERT_GE(q, precedent - 1e-6f) << t << " " << k;
            precedent = q;
        }
    }
    EXPECT_NEAR(precedent, 1.0f, 0.05f);
}

TEST_F(Vca1, ProduitPuisAdditifRemplaceLeProduit) {
    CSourceEssai signal(N, 1.0f), mult(N, 0.5f, kCadenceTrame), add(N, 0.75f, kCadenceTrame);
    Connecte(CVca1::kPortSignal, signal, 1, 1.0f);
    Connecte(CVca1::kPortControle1, mult, 2, 1.0f, 1, 0);  // multiplicative: bipolar ignored
    Connecte(CVca1::kPortControle1, add, 3, 1.0f, 1, 1);   // additive bipolar: 0.75 -> 0.5
    vca.SetVolume(0.0f, CVca1::kVolumeGain1);
    vca.Actif(0);
    vca.Actif(1);
    for (int t = 0; t < 200; ++t) vca.Traitement();
    // Control smoothed to 0.5 (the product 0.5 is discarded), version 0: c + level = 0.5.
    EXPECT_NEAR(sortie->pBuffer[N - 1], 0.5f, 1e-4f);
}

TEST_F(Vca1, VersionsDuGainUn) {
    struct Cas {
        int version;
        float controle, niveau, attendu;
    };
    const Cas cas[] = {{1, 0.0f, 0.7f, 0.7f}, {0, 0.0f, 0.7f, 0.7f}, {1, 1.0f, 0.7f, 1.4f},
                       {0, 1.0f, 0.7f, 1.7f}};
    for (const Cas& c : cas) {
        CVca1 v;
        v.Init(44100.0f, N);
        stEchangeAudio* s = v.GetStructureEchangeSortie();
        CSourceEssai signal(N, 1.0f), controle(N, c.controle);
        v.ConnectionEntree(CVca1::kPortSignal, &signal.sEchange, 1, 0, 0);
        v.AmountConnectionEntree(1, CVca1::kPortSignal, 0, 1.0f);
        v.ConnectionEntree(CVca1::kPortControle1, &controle.sEchange, 2, 0, 0);
        v.AmountConnectionEntree(2, CVca1::kPortControle1, 0, 1.0f);
        v.SetVersion(c.version);
        v.SetVolume(c.niveau, CVca1::kVolumeGain1);
        v.Actif(1);
        v.Traitement();
        for (int k = 0; k < N; ++k) ASSERT_NEAR(s->pBuffer[k], c.attendu, 1e-6f) << c.version;
        v.Fin();
    }
}

TEST_F(Vca1, NiveauDeSortieGlisseEtSAccroche) {
    CSourceEssai signal(N, 1.0f);
    Connecte(CVca1::kPortSignal, signal, 1, 1.0f);
    vca.SetVolume(0.5f, CVca1::kVolumeSortie);
    vca.Traitement();
    // Per-sample glide with the 10 ms coefficient from 1 towards 0.5.
    const double c = 0.0022650;
    for (int k = 0; k < N; ++k)
        EXPECT_NEAR(sortie->pBuffer[k], 0.5 + 0.5 * std::pow(1.0 - c, k + 1), 1e-5) << k;
    for (int t = 0; t < 200; ++t) vca.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], 0.5f);
}

TEST_F(Vca1, PremiereTrameDUneConnexionGlissante) {
    CSourceEssai signal(N, 1.0f);
    ASSERT_EQ(vca.ConnectionEntree(CVca1::kPortSignal, &signal.sEchange, 1, 0, 0), 0);
    vca.Traitement();
    EXPECT_EQ(sortie->pBuffer[0], 0.0f);  // silent until its amount is set
    vca.AmountConnectionEntree(1, CVca1::kPortSignal, 0, 1.0f);
    vca.Traitement();
    EXPECT_NEAR(sortie->pBuffer[0], 0.0949574f, 1e-6f);
    vca.Actif(0);
    for (int k = 0; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], 0.0f);  // switch-off zeroes
    vca.Actif(1);  // switch-on: no glide
    vca.Traitement();
    EXPECT_EQ(sortie->pBuffer[0], 1.0f);
}

TEST_F(Vca1, ChgtFreqGardeLesConnexions) {
    CSourceEssai signal(N, 0.5f);
    Connecte(CVca1::kPortSignal, signal, 1, 1.0f);
    vca.ChgtFreq(96000.0f);
    vca.SetVolume(0.0f, CVca1::kVolumeSortie);
    vca.Traitement();
    // The 10 ms per-sample coefficient follows the rate: 1 - exp(-1/960).
    const double c = 1.0 - std::exp(-1.0 / 960.0);
    EXPECT_NEAR(sortie->pBuffer[0], 0.5 * (1.0 - c), 1e-6);
}

TEST(Vca1Instances, ComptageDesInstances) {
    const auto avant = CVca1::NbInstances();
    {
        CVca1 a, b;
        EXPECT_EQ(CVca1::NbInstances(), avant + 2);
    }
    EXPECT_EQ(CVca1::NbInstances(), avant);
}

}  // namespace
