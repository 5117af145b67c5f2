// The block filter's coefficients latched and glided: output gain, restart, blocks cut anywhere.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dsp/filters/CFiltrage12dB.h"
#include "TestCFiltrage12dBBanc.h"

using namespace banc_filtrage_12db;

namespace {

// ---------------------------------------------------------------- latching and glides

// Parameters take effect only at the next block; a new design glides per
// sample with the 2 ms coefficient until the summed change is at most 0.001,
// then the block runs on the targets.
TEST(Filtrage12dB, LatchEtGlissementDesCoefficients) {
    for (double fs : kRates) {
        auto f = Filtre(fs, {7, 1000.0f, 0.0f, 0.9f});
        std::vector<float> x(N, 0.0f);
        for (int b = 0; b < 200; ++b) f->Filtrage12dB(x.data(), x.data(), N);
        const Coefficients12dB avant = f->GetCoefficientsCourants(0);
        EXPECT_EQ(avant.a1, f->GetCoefficientsCibles(0).a1);  // settled
        f->SetParamFiltre(1100.0f, 0.0f, 0.9f);
        EXPECT_EQ(f->EtapeConception(), CFiltrage12dB::kEtapeFinie);  // not latched yet
        EXPECT_FLOAT_EQ(f->GetParamBase().fFreq, 1000.0f);
        f->Filtrage12dB(x.data(), x.data(), N);
        EXPECT_FLOAT_EQ(f->GetParamBase().fFreq, 1100.0f);
        const Coefficients12dB cible = f->GetCoefficientsCibles(0);
        const Coefficients12dB c = f->GetCoefficientsCourants(0);
        const double k = f->GetCoefLissage();
        EXPECT_NEAR(k, 1.0 - std::exp(-1.0 / (2.0 * fs * 0.001)), 1e-7);
        const double reste = std::pow(1.0 - k, N);
        EXPECT_NEAR(c.a1 - cible.a1, (avant.a1 - cible.a1) * reste, 1e-9);
        EXPECT_NEAR(c.b0 - cible.b0, (avant.b0 - cible.b0) * reste, 1e-9);
        // The glide ends once the summed change is small; then currents are targets.
        int blocs = 1;
        while (f->GetCoefficientsCourants(0).a1 != cible.a1 && blocs < 1000) {
            f->Filtrage12dB(x.data(), x.data(), N);
            ++blocs;
        }
        EXPECT_LT(blocs, 1000);
        EXPECT_GT(blocs, 3);
    }
}

// The output gain glides per sample with the same coefficient (type 16 uses
// 10^(gain / 20)); a 0 dB bell copies its input exactly.
TEST(Filtrage12dB, GainDeSortieEtClocheNeutre) {
    auto f = Filtre(44100.0, {16, 1000.0f, 6.0f, 0.7f});
    std::vector<float> x(N, 0.0f);
    f->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_NEAR(f->GetGainSortieCible(), std::pow(10.0, 6.0 / 20.0), 1e-6);
    const double k = f->GetCoefLissage();
    EXPECT_NEAR(f->GetGainSortie(), 1.0 + (std::pow(10.0, 0.3) - 1.0) * (1.0 - std::pow(1.0 - k, N)),
                1e-4);
    auto b = Filtre(44100.0, {14, 3000.0f, 0.0f, 2.0f});
    std::vector<float> in(N), out(N, 5.0f);
    for (int i = 0; i < N; ++i) in[i] = std::sin(0.1f * i);
    b->Filtrage12dB(in.data(), out.data(), N);  // type 14 is not yet in force: designed
    b->Filtrage12dB(in.data(), out.data(), N);
    for (int i = 0; i < N; ++i) EXPECT_EQ(out[i], in[i]);
}

// `ReStart` after a four-section design leaves no glide pending.
TEST(Filtrage12dB, ReStartPrendLesCibles) {
    auto f = Filtre(48000.0, {17, 2000.0f, 0.0f, 0.8f});
    std::vector<float> x(N, 0.3f);
    f->Filtrage12dB(x.data(), x.data(), N);
    f->ReStart();
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(f->GetCoefficientsCourants(s).a1, f->GetCoefficientsCibles(s).a1) << s;
        EXPECT_EQ(f->GetCoefficientsCourants(s).b0, f->GetCoefficientsCibles(s).b0) << s;
    }
    EXPECT_NE(f->GetCoefficientsCibles(3).a1, 0.0);  // section 4 designed
}

// Blocks of any size, split where they reach the end of the history, give
// the same output as whole frames once the design is settled.
TEST(Filtrage12dB, BlocsCoupesSansCouture) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> bruit(44100);
    for (float& v : bruit) v = d(gen);
    for (stReglage r : {stReglage{7, 3000.0f, 0.0f, 2.0f}, stReglage{2, 4000.0f, 0.0f, 0.7f},
                        stReglage{10, 7000.0f, -6.0f, 0.7f}}) {
        auto a = Filtre(44100.0, r), b = Filtre(44100.0, r);
        std::vector<float> s(N * 8, 0.0f);
        Filtre(*a, s);  // settle both on silence
        std::fill(s.begin(), s.end(), 0.0f);
        Filtre(*b, s);
        for (int k = 0; k < 60; ++k) {
            std::fill(s.begin(), s.end(), 0.0f);
            Filtre(*a, s);
            std::fill(s.begin(), s.end(), 0.0f);
            Filtre(*b, s, 13);
        }
        std::vector<float> ya = bruit, yb = bruit;
        Filtre(*a, ya);
        Filtre(*b, yb, 13);
        for (size_t i = 0; i < ya.size(); ++i) ASSERT_NEAR(ya[i], yb[i], 1e-6f) << r.type << " " << i;
    }
}

}  // namespace
