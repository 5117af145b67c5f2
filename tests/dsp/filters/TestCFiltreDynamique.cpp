#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/filters/CFiltreDynamique.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"
#include "TestCFiltreDynamiqueBanc.h"

// The filter's Init takes the arctangent and the 192-semitone power tables.
// The protocol tests give none (no holder outlives them; without a power table
// the 12 dB mode computes the semitone ratio itself) and run the ladder.
template <>
struct stBancModule<CFiltreDynamique> {
    static void Init(CFiltreDynamique& m, float fFreqEch, int N) {
        m.Init(fFreqEch, N, nullptr, nullptr);
        // A resonant ladder, so that the protocol tests run the full path.
        m.SetFiltre(800.0f, 3.5f, 0.0f, CFiltreDynamique::kTypeLadderAleat, 1.0f, 0.0f, 0);
    }
    static void Traitement(CFiltreDynamique& m) { m.Traitement(); }
    static stEchangeAudio* Prend(CFiltreDynamique& m) { return m.GetStructureEchangeSortie(); }
    static void Libere(CFiltreDynamique& m) { m.LibereStructureEchangeSortie(); }
    static void Active(CFiltreDynamique& m) { m.Actif(1); }
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(FiltreDynamique, ProtocoleModule, ::testing::Types<CFiltreDynamique>);

using namespace banc_filtre_dynamique;

namespace {

// Port 1 mixes every value of every source with gliding amounts (a new
// connection weighs 0.0949574 of its target after one frame at 44100 Hz);
// TraitementBuffer takes the audio from a buffer instead, at most N samples.
TEST(FiltreDynamique, MelangeAudioEtTraitementBuffer) {
    Banc b(44100.0f, CFiltreDynamique::kTypeDirect);
    const double p = std::pow(10.0, -16.0 / 44100.0);
    CSourceEssai deux(N, 0.0f);
    for (int k = 0; k < N; ++k) deux.tValeurs[k] = k % 2 ? 1.0f : -1.0f;
    ASSERT_EQ(b.f.ConnectionEntree(CFiltreDynamique::kPortAudio, &deux.sEchange, 9, 0, 0), 0);
    b.f.AmountConnectionEntree(9, CFiltreDynamique::kPortAudio, 0, 1.0f);
    b.f.AmountConnectionEntree(1, CFiltreDynamique::kPortAudio, 0, 0.5f);
    b.audio.Remplit(2.0f);
    b.f.Traitement();
    // First source: 0.5 x 2 = 1 (its amount was already 1 and glides to 0.5:
    // 1 + (0.5 - 1) x 0.0949574); second: 0.0949574 x +-1.
    const double a1 = 1.0 + (0.5 - 1.0) * 0.0949574, a2 = 0.0949574;
    double etat = 0.0;  // the DC blocker, step by step
    for (int k = 0; k < N; ++k) {
        const double x = 2.0 * a1 + a2 * deux.tValeurs[k];
        etat = p * etat + (1.0 - p) * x;
        ASSERT_NEAR(b.sortie->pBuffer[k], x - etat, 1e-5) << k;
    }

    // A count above N is held to N: nothing beyond the frame is read or written.
    Banc c(44100.0f, CFiltreDynamique::kTypeDirect);
    std::vector<float> x(3 * N, 0.25f);
    c.f.TraitementBuffer(x.data(), 3 * N);
    EXPECT_NEAR(c.sortie->pBuffer[N - 1], 0.25 * std::pow(p, N), 1e-6);
    c.f.TraitementBuffer(x.data(), 4);  // a shorter count fills only its samples
    EXPECT_NEAR(c.sortie->pBuffer[3], 0.25 * std::pow(p, N + 4), 1e-6);
    EXPECT_NEAR(c.sortie->pBuffer[4], 0.25 * std::pow(p, 5), 1e-6);
}

// Quiet frames: from the 21st frame in a row whose first sample is tiny or
// negative, every frame flushes values below 1e-37; an exact 0 first sample
// neither counts nor resets, 1e-20 and above resets.
TEST(FiltreDynamique, TramesCalmesPurgeesApres21) {
    Banc b(44100.0f, CFiltreDynamique::kTypeDirect, 1000.0f, 0.0f);
    auto remplit = [&](float premier, float autres) {
        b.audio.tValeurs[0] = premier;
        for (int k = 1; k < N; ++k) b.audio.tValeurs[k] = autres;
    };
    // -1e-34 passes the DC blocker unchanged (its low-passed share flushes to 0).
    remplit(-1e-34f, 5e-38f);
    for (int t = 1; t <= 20; ++t) {
        b.f.Traitement();
        ASSERT_EQ(b.f.TramesCalmes(), t);
        ASSERT_EQ(b.sortie->pBuffer[1], 5e-38f) << t;
    }
    b.f.Traitement();  // 21st: flush, the count stays at 20
    EXPECT_EQ(b.f.TramesCalmes(), 20);
    EXPECT_EQ(b.sortie->pBuffer[0], -1e-34f);
    for (int k = 1; k < N; ++k) EXPECT_EQ(b.sortie->pBuffer[k], 0.0f) << k;
    b.f.Traitement();  // and every further quiet frame
    EXPECT_EQ(b.sortie->pBuffer[5], 0.0f);
    // An exact 0 first sample changes nothing: no flush, no reset.
    remplit(0.0f, 5e-38f);
    b.f.Traitement();
    EXPECT_EQ(b.f.TramesCalmes(), 20);
    EXPECT_EQ(b.sortie->pBuffer[5], 5e-38f);
    // A first sample at 1e-20 or above resets the count (1e-19 stays above
    // 1e-20 after the DC blocker); a tiny one counts again.
    remplit(1e-19f, 0.0f);
    b.f.Traitement();
    EXPECT_EQ(b.f.TramesCalmes(), 0);
    remplit(1e-21f, 0.0f);
    b.f.Traitement();
    EXPECT_EQ(b.f.TramesCalmes(), 1);
}

// Restart zeroes the current frame but keeps the ladder's stages ringing.
TEST(FiltreDynamique, RestartGardeLaResonanceEtEffaceLaTrame) {
    Banc b(44100.0f, CFiltreDynamique::kTypeLadder, 1000.0f, 3.9f);
    b.Silence(0.1);
    std::vector<float> x(N * 4, 0.0f);
    x[0] = 1.0f;
    const auto avant = b.Rend(x);
    const double etage = b.f.SortieEtage(3);
    ASSERT_GT(mesures::Crete(avant.data() + 3 * N, N), 0.05);
    b.f.Restart();
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sortie->pBuffer[k], 0.0f) << k;
    EXPECT_EQ(b.f.SortieEtage(3), etage);
    const auto apres = b.Silence(0.01);
    EXPECT_GT(mesures::Crete(apres.data(), N), 0.05);
}

// Switching off zeroes the frame; switching on snaps amounts, cutoff,
// resonance and level to their targets and keeps the frame; the first idle
// frame after the last user leaves clears the frame and the filter memories once.
TEST(FiltreDynamique, ActifEtRepos) {
    Banc b(44100.0f, CFiltreDynamique::kTypeLadder, 1000.0f, 3.9f);
    b.audio.Remplit(0.5f);
    b.f.Traitement();
    b.f.SetFiltre(2000.0f, 1.0f, 0.0f, CFiltreDynamique::kTypeLadder, 0.5f, 0.0f, 0);
    b.f.AmountConnectionEntree(1, CFiltreDynamique::kPortAudio, 0, 0.25f);
    b.f.Actif(0);
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sortie->pBuffer[k], 0.0f);
    b.sortie->pBuffer[0] = 3.0f;
    b.f.Actif(1);
    EXPECT_EQ(b.sortie->pBuffer[0], 3.0f);
    EXPECT_EQ(b.f.Coupure(), 2000.0f);
    EXPECT_EQ(b.f.Resonance(), 1.0f);
    EXPECT_EQ(b.f.Niveau(), 0.5f);
    b.f.Traitement();
    ASSERT_NE(b.f.SortieEtage(3), 0.0);
    ASSERT_NE(b.f.EtatDc(), 0.0f);
    b.f.LibereStructureEchangeSortie();
    b.f.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sortie->pBuffer[k], 0.0f);
    EXPECT_EQ(b.f.SortieEtage(3), 0.0);
    EXPECT_EQ(b.f.EtatDc(), 0.0f);
}

// No non-finite output: white noise with extreme settings at rates
// from 22050 to 192000 Hz, with per-sample cutoff and resonance modulation.
TEST(FiltreDynamique, BruitBlancReglagesExtremesResteFini) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    struct Reglage {
        int type;
        float fc, res;
    };
    const Reglage reglages[] = {
        {8, 5.0f, 0.0f},   {8, 10000.0f, 4.0f}, {7, 1e6f, 4.0f},   {7, 5.0f, 100.0f},
        {8, 20000.0f, -3.0f}, {5, 5.0f, 0.2f},  {5, 10000.0f, 40.0f}, {5, 1e6f, 1000.0f},
        {5, 20000.0f, 0.0f}, {9, 1000.0f, 1.0f}};
    for (float fs : {22050.0f, 44100.0f, 96000.0f, 192000.0f}) {
        for (const Reglage& r : reglages) {
            for (float modulation : {0.0f, 200.0f, -200.0f}) {
                SCOPED_TRACE(testing::Message() << fs << " Hz, type " << r.type << ", fc " << r.fc
                                                << ", res " << r.res << ", mod " << modulation);
                Banc b(fs, r.type, r.fc, r.res);
                CSourceEssai coupure(N), res(N);
                b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &coupure.sEchange, 2, 0, 0);
                b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
                b.f.ConnectionEntree(CFiltreDynamique::kPortResonance, &res.sEchange, 3, 0, 0);
                b.f.AmountConnectionEntree(3, CFiltreDynamique::kPortResonance, 0, 1.0f);
                b.f.SetCompatibiliteV111(modulation < 0 ? 1 : 0);
                for (int t = 0; t < 200; ++t) {
                    for (int k = 0; k < N; ++k) {
                        b.audio.tValeurs[k] = 4.0f * d(gen);
                        coupure.tValeurs[k] = modulation * d(gen);
                        res.tValeurs[k] = modulation != 0.0f ? d(gen) : 0.0f;
                    }
                    b.f.Traitement();
                    for (int k = 0; k < N; ++k) ASSERT_TRUE(std::isfinite(b.sortie->pBuffer[k])) << t;
                }
            }
        }
    }
}

// Setters, restarts, switching and the unused entry points allocate nothing.
TEST(FiltreDynamique, AucuneAllocationDansLesReglages) {
    Banc b(44100.0f, CFiltreDynamique::kTypeLadderAleat, 800.0f, 3.0f);
    CSourceEssai mod(N, 0.5f);
    b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &mod.sEchange, 2, 0, 0);
    std::vector<float> x(N, 0.25f);
    CCompteurAllocations compteur;
    for (int t = 0; t < 50; ++t) {
        b.f.SetFiltre(300.0f + 50.0f * t, 0.1f * (t % 40), 0.0f, 5 + (t % 4), 0.8f, 0.0f, 0);
        b.f.SetTune(1.0f + 0.01f * t);
        b.f.SetCompatibiliteV111(t & 1);
        b.f.SetQuality(t);
        if (t % 7 == 0) b.f.Restart();
        if (t % 11 == 0) {
            b.f.Actif(0);
            b.f.Actif(1);
        }
        b.f.Traitement();
        b.f.TraitementBuffer(x.data(), N / 2);
        b.f.TraitementModulation();
        if (t == 25) b.f.ChgtFreq(48000.0f);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

}  // namespace
