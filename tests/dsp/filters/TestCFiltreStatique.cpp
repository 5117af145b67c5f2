#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/filters/CFiltreStatique.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

INSTANTIATE_TYPED_TEST_SUITE_P(FiltreStatique, ProtocoleModule, ::testing::Types<CFiltreStatique>);

namespace {

constexpr int N = 44;
constexpr double kPi = 3.14159265358979323846;

// A noise-colour filter as the engine sets it up: in use, active.
class FiltreStatique : public ::testing::Test {
protected:
    void SetUp() override { Prepare(44100.0f); }
    void Prepare(float fs) {
        filtre.Init(fs, N);
        sortie = filtre.GetStructureEchangeSortie();
        filtre.Actif(1);
    }
    void TearDown() override { filtre.Fin(); }
    void Connecte(CSourceEssai& s, int cle, float amount) {
        ASSERT_EQ(filtre.ConnectionEntree(CFiltreStatique::kPortAudio, &s.sEchange, cle, 0, 0), 0);
        filtre.AmountConnectionEntree(cle, CFiltreStatique::kPortAudio, 0, amount);
    }
    CFiltreStatique filtre;
    stEchangeAudio* sortie = nullptr;
};

// The defaults (high shelf at 0 dB) pass the source; a new connection starts
// at amount 0 and glides by 0.094957381 of the way per frame at 44.1 kHz.
TEST_F(FiltreStatique, AmountGlissant) {
    CSourceEssai source(N, 0.5f);
    Connecte(source, 1, 1.0f);
    const double g = 1.0 - std::exp(-N / (10.0 * 44.1));
    EXPECT_NEAR(g, 0.094957381, 1e-8);
    double a = 0.0;
    for (int t = 0; t < 5; ++t) {
        filtre.Traitement();
        a += (1.0 - a) * g;
        for (int k = 0; k < N; ++k) ASSERT_NEAR(sortie->pBuffer[k], 0.5 * a, 1e-6) << t;
    }
    // Glides until within 0.0001, then snaps.
    for (int t = 0; t < 200; ++t) filtre.Traitement();
    EXPECT_EQ(sortie->pBuffer[N - 1], 0.5f);
}

// One connection at most: the second is refused and not heard; after the
// first goes, a new one is taken.
TEST_F(FiltreStatique, UneSeuleConnexion) {
    CSourceEssai a(N, 0.25f), b(N, 1.0f);
    Connecte(a, 1, 1.0f);
    EXPECT_EQ(filtre.ConnectionEntree(CFiltreStatique::kPortAudio, &b.sEchange, 2, 0, 0), 1);
    filtre.AmountConnectionEntree(2, CFiltreStatique::kPortAudio, 0, 1.0f);
    filtre.Actif(0);
    filtre.Actif(1);
    filtre.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(sortie->pBuffer[k], 0.25f);
    EXPECT_EQ(filtre.ConnectionEntree(1, &b.sEchange, 3, 0, 0), 1);  // no port 1
    filtre.DeconnectionEntree(CFiltreStatique::kPortAudio, 1);
    filtre.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], 0.0f);
    Connecte(b, 4, 1.0f);
}

// SetFiltre chooses the high shelf (type 10) or the 12 dB low-pass (type 7)
// and passes frequency, gain and Q to the block filter, which measures as such.
TEST_F(FiltreStatique, PlateauOuPasseBas) {
    std::vector<float> bruit(N);
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        for (int plateau : {1, 0}) {
            filtre.Fin();
            Prepare(fs);
            const float g = plateau ? 12.0f : 0.0f;
            filtre.SetFiltre(plateau ? 1000.0f : 2000.0f, plateau ? 0.3f : 0.707f, g, plateau);
            CSourceEssai source(N);
            Connecte(source, 1, 1.0f);
            filtre.Actif(0);
            filtre.Actif(1);
            const int n = static_cast<int>(fs * 0.25) / N * N;
            auto gain = [&](double f) {
                std::vector<float> x(n), y(n);
                for (int t = 0; t < n / N; ++t) {
                    for (int k = 0; k < N; ++k) {
                        const int i = t * N + k;
                        x[i] = source.tValeurs[k] = static_cast<float>(std::sin(2.0 * kPi * f * i / fs));
                    }
                    filtre.Traitement();
                    std::copy(sortie->pBuffer, sortie->pBuffer + N, y.begin() + t * N);
                }
                return mesures::EnDb(mesures::AmplitudeA(y.data() + n / 2, n / 2, f, fs),
                                     mesures::AmplitudeA(x.data() + n / 2, n / 2, f, fs));
            };
            if (plateau) {
                // The shelf's low side (Q 0.3 makes a broad transition).
                EXPECT_NEAR(gain(50.0), 0.0, 0.2) << fs;
                EXPECT_NEAR(gain(0.4 * fs), 12.0, 0.6) << fs;   // its high side
                EXPECT_FLOAT_EQ(filtre.GetFiltre().GetParamBase().fQ1, 0.3f);
                EXPECT_FLOAT_EQ(filtre.GetFiltre().GetParamBase().fGain, 12.0f);
            } else {
                EXPECT_NEAR(gain(2000.0), 20.0 * std::log10(0.707), 0.1) << fs;
                EXPECT_NEAR(gain(8000.0), -24.0, 1.0) << fs;   // two octaves up, 12 dB/octave
            }
            EXPECT_EQ(filtre.GetFiltre().GetTypeEnVigueur(), plateau ? 10 : 7);
        }
    }
}

// With no connection the output is silence and the block filter waits: on a
// new connection it resumes from the memories it had, exactly as a twin that
// never had the silent frame.
TEST_F(FiltreStatique, SansConnexionLeFiltreAttend) {
    CFiltreStatique jumeau;
    jumeau.Init(44100.0f, N);
    stEchangeAudio* sortieJumeau = jumeau.GetStructureEchangeSortie();
    jumeau.Actif(1);
    CSourceEssai source(N);
    for (int k = 0; k < N; ++k) source.tValeurs[k] = std::sin(0.3f * k);
    for (CFiltreStatique* f : {&filtre, &jumeau}) {
        f->SetFiltre(500.0f, 0.707f, 0.0f, 0);
        ASSERT_EQ(f->ConnectionEntree(0, &source.sEchange, 1, 0, 0), 0);
        f->AmountConnectionEntree(1, 0, 0, 1.0f);
        f->Actif(0);
        f->Actif(1);
        for (int t = 0; t < 3; ++t) f->Traitement();
        f->DeconnectionEntree(0, 1);
    }
    filtre.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], 0.0f);
    for (CFiltreStatique* f : {&filtre, &jumeau}) {
        ASSERT_EQ(f->ConnectionEntree(0, &source.sEchange, 2, 0, 0), 0);
        f->AmountConnectionEntree(2, 0, 0, 1.0f);
        f->Traitement();
    }
    for (int k = 0; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], sortieJumeau->pBuffer[k]) << k;
    EXPECT_NE(sortie->pBuffer[N - 1], 0.0f);
    jumeau.Fin();
}

// Restart (not called by the engine) clears the frame and the filter and lets
// the connection take its target amount; the generic removal helper removes
// every slot holding a key.
TEST_F(FiltreStatique, RestartEtRetraitGenerique) {
    CSourceEssai source(N, 0.5f);
    Connecte(source, 1, 0.8f);
    filtre.Traitement();
    EXPECT_LT(sortie->pBuffer[0], 0.1f);  // still gliding from 0
    filtre.Restart();
    for (int k = 0; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], 0.0f);
    filtre.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(sortie->pBuffer[k], 0.4f);
    stEntree table[2] = {{5, nullptr, 1, 1, 0, 0}, {6, nullptr, 1, 1, 0, 0}};
    int nb = 1;
    CFiltreStatique::Deconnection(7, table, &nb, 2);
    EXPECT_EQ(nb, 1);
    CFiltreStatique::Deconnection(5, table, &nb, 2);
    EXPECT_EQ(nb, 0);
    EXPECT_EQ(table[0].iCle, 6);  // the rest shifted down
}

// ChgtFreq keeps the connection and the filter; setters and processing with
// a rate change allocate nothing.
TEST_F(FiltreStatique, ChangementDeFrequenceSansAllocation) {
    CSourceEssai source(N, 0.5f);
    Connecte(source, 1, 1.0f);
    filtre.Actif(0);
    filtre.Actif(1);
    CCompteurAllocations compteur;
    filtre.SetFiltre(1000.0f, 0.3f, -6.0f, 1);
    for (int t = 0; t < 5; ++t) filtre.Traitement();
    filtre.ChgtFreq(96000.0f);
    filtre.SetFiltre(3000.0f, 0.9f, 0.0f, 0);
    for (int t = 0; t < 5; ++t) filtre.Traitement();
    EXPECT_EQ(compteur.Nombre(), 0);
    EXPECT_NE(sortie->pBuffer[N - 1], 0.0f);
}

}  // namespace
