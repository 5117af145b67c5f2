#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dsp/modules/CVoltageProcessor.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

INSTANTIATE_TYPED_TEST_SUITE_P(VoltageProcessor, ProtocoleModule, ::testing::Types<CVoltageProcessor>);

namespace {

constexpr int N = 44;
constexpr int kTramesGlisse = 200;  // enough frames for a gliding amount to reach its target

// A voltage processor in use with one input source at amount 1 (glide done).
class VoltageProcessor : public ::testing::Test {
protected:
    void Prepare(float fs) {
        freq = fs;
        vp.Init(fs, N);
        sortie = vp.GetStructureEchangeSortie();
        ASSERT_EQ(vp.ConnectionEntree(CVoltageProcessor::kPortEntree, &source.sEchange, 1, 0, 0), 0);
        vp.AmountConnectionEntree(1, CVoltageProcessor::kPortEntree, 0, 1.0f);
        for (int i = 0; i < kTramesGlisse; ++i) vp.Traitement();
    }
    void TearDown() override { vp.Fin(); }
    // Renders n samples (whole frames) of the output.
    std::vector<float> Rend(long n) {
        std::vector<float> y;
        while (static_cast<long>(y.size()) < n) {
            vp.Traitement();
            y.insert(y.end(), sortie->pBuffer, sortie->pBuffer + N);
        }
        return y;
    }
    CVoltageProcessor vp;
    CSourceEssai source{N, 0.0f};
    stEchangeAudio* sortie = nullptr;
    float freq = 44100.0f;
};

struct stCasLag {
    float fs;
    float monteeMs, descenteMs;
    bool bChgtFreq;  // Init at 44.1 kHz, then a change to fs
};

class VoltageProcessorLag : public VoltageProcessor, public ::testing::WithParamInterface<stCasLag> {};

// A step from 0 to 1 reaches 1 - 1/e after the rise time, and the return to 0
// reaches 1/e after the fall time, at every rate and after a change of rate.
TEST_P(VoltageProcessorLag, MonteeEtDescenteMesurees) {
    const stCasLag c = GetParam();
    Prepare(c.bChgtFreq ? 44100.0f : c.fs);
    if (c.bChgtFreq) vp.ChgtFreq(c.fs);
    vp.SetVoltageProcessor(c.monteeMs, c.descenteMs, 1.0f, 0, 0);
    for (int i = 0; i < 10; ++i) vp.Traitement();  // level glide done, z at 0

    source.Remplit(1.0f);
    const long nMontee = std::lround(c.monteeMs * c.fs / 1000.0f);
    std::vector<float> y = Rend(8 * nMontee + N);
    const long iMontee = mesures::PremierFranchissement(y, 1.0 - std::exp(-1.0), true);
    // z after n samples is 1 - (1 - c)^n; the crossing lands on sample n - 1.
    EXPECT_NEAR(iMontee + 1, nMontee, 1) << c.fs;
    EXPECT_NEAR(y.back(), 1.0f, 1e-3f);

    // From z0 the fall reaches z0 / e after the fall time.
    const double z0 = y.back();
    source.Remplit(0.0f);
    const long nDescente = std::lround(c.descenteMs * c.fs / 1000.0f);
    y = Rend(2 * nDescente);
    const long iDescente = mesures::PremierFranchissement(y, z0 * std::exp(-1.0), false);
    EXPECT_NEAR(iDescente + 1, nDescente, 1) << c.fs;
}

INSTANTIATE_TEST_SUITE_P(Cadences, VoltageProcessorLag,
                         ::testing::Values(stCasLag{44100.0f, 10.0f, 1000.0f, false},
                                           stCasLag{48000.0f, 10.0f, 1000.0f, false},
                                           stCasLag{96000.0f, 10.0f, 1000.0f, false},
                                           stCasLag{44100.0f, 250.0f, 3.0f, false},
                                           stCasLag{96000.0f, 25.0f, 50.0f, true},
                                           stCasLag{48000.0f, 25.0f, 50.0f, true}),
                         // Named by rate and times: the struct's padding bytes
                         // would otherwise name the cases anew at each run.
                         [](const ::testing::TestParamInfo<stCasLag>& i) {
                             const stCasLag& c = i.param;
                             return std::to_string(static_cast<int>(c.fs)) + "_" +
                                    std::to_string(static_cast<int>(c.monteeMs)) + "_" +
                                    std::to_string(static_cast<int>(c.descenteMs)) + (c.bChgtFreq ? "_apres44100" : "");
                         });

// A time of 0, a negative time or NaN: that direction follows the input at
// once and the state never diverges.
TEST_F(VoltageProcessor, TempsNulsOuNegatifsSuiventAussitot) {
    Prepare(44100.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float temps[][2] = {{0.0f, 0.0f}, {-5.0f, -1000.0f}, {nan, -0.01f}};
    for (const auto& t : temps) {
        vp.SetVoltageProcessor(t[0], t[1], 1.0f, 0, 0);
        EXPECT_EQ(vp.GetCoefMontee(), 1.0f);
        EXPECT_EQ(vp.GetCoefDescente(), 1.0f);
        for (int trame = 0; trame < 2000; ++trame) {
            for (int k = 0; k < N; ++k) source.tValeurs[k] = ((trame * N + k) % 37) / 18.0f - 1.0f;
            vp.Traitement();
            for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], source.tValeurs[k]) << trame;
        }
    }
}

// The output level glides by the 10 ms frame glide; after a pause it restarts
// from 0 while the lag state keeps its value.
TEST_F(VoltageProcessor, NiveauGlisseEtRepartDeZero) {
    for (const float fs : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fs);
        Prepare(fs);
        vp.SetVoltageProcessor(0.0f, 0.0f, 1.0f, 0, 0);
        source.Remplit(0.8f);
        vp.Traitement();
        const double g = 1.0 - std::exp(-N / (10.0 * fs / 1000.0));
        vp.SetVoltageProcessor(0.0f, 0.0f, 0.5f, 0, 0);
        double niveau = 1.0;
        for (int trame = 0; trame < 30; ++trame) {
            vp.Traitement();
            niveau += (0.5 - niveau) * g;
            for (int k = 0; k < N; ++k) ASSERT_NEAR(sortie->pBuffer[k], 0.8 * niveau, 1e-5) << trame;
        }
        // Pause: the output is cleared once, the level drops to 0, z stays.
        vp.SetVoltageProcessor(1000.0f, 1000.0f, 0.5f, 0, 0);
        vp.LibereStructureEchangeSortie();
        vp.Traitement();
        for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f);
        EXPECT_FLOAT_EQ(vp.GetEtat(), 0.8f);
        ASSERT_EQ(vp.GetStructureEchangeSortie(), sortie);
        vp.Traitement();
        EXPECT_NEAR(sortie->pBuffer[N - 1], 0.8 * 0.5 * g, 1e-5);
        vp.Fin();
    }
}

// Without any connection the input is 0: the output falls by the fall time.
TEST_F(VoltageProcessor, SansConnexionRetombeAZero) {
    Prepare(48000.0f);
    vp.SetVoltageProcessor(0.0f, 20.0f, 1.0f, 0, 0);
    source.Remplit(1.0f);
    vp.Traitement();
    vp.DeconnectionEntree(CVoltageProcessor::kPortEntree, 1);
    std::vector<float> y = Rend(48000);
    EXPECT_NEAR(mesures::PremierFranchissement(y, std::exp(-1.0), false) + 1, 960, 1);
    EXPECT_LT(y.back(), 1e-6f);
}

// Several sources sum, each by its own (glided) amount, N values read from each.
TEST_F(VoltageProcessor, SommeDesEntrees) {
    Prepare(44100.0f);
    vp.SetVoltageProcessor(0.0f, 0.0f, 1.0f, 0, 0);
    CSourceEssai lente(N, 0.5f, kCadenceTrame);
    lente.tValeurs[7] = 3.0f;  // a per-frame source is still read as N values
    ASSERT_EQ(vp.ConnectionEntree(CVoltageProcessor::kPortEntree, &lente.sEchange, 2, 0, 0), 0);
    vp.AmountConnectionEntree(2, CVoltageProcessor::kPortEntree, 0, -2.0f);
    source.Remplit(0.25f);
    for (int i = 0; i < kTramesGlisse; ++i) vp.Traitement();
    for (int k = 0; k < N; ++k)
        EXPECT_NEAR(sortie->pBuffer[k], 0.25f - 2.0f * lente.tValeurs[k], 1e-6f) << k;
}

TEST_F(VoltageProcessor, SettersEtTraitementSansAllocation) {
    Prepare(44100.0f);
    CCompteurAllocations compteur;
    for (int i = 0; i < 100; ++i) {
        vp.SetVoltageProcessor(1.0f + i, 100.0f - i, 0.01f * i, i, -i);
        vp.ChgtFreq(i % 2 ? 48000.0f : 96000.0f);
        vp.Restart();
        vp.Traitement();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

}  // namespace
