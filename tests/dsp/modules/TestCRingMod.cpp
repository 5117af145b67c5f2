#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "dsp/modules/CRingMod.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

INSTANTIATE_TYPED_TEST_SUITE_P(RingMod, ProtocoleModule, ::testing::Types<CRingMod>);

namespace {

constexpr int N = 44;
constexpr double kPi = 3.14159265358979323846;

// A ring modulator in use, fed through Traitement's two signals.
class RingMod : public ::testing::Test {
protected:
    void Prepare(float fs, float fsInit = 0.0f) {
        freq = fs;
        ASSERT_EQ(rm.Init(fsInit > 0.0f ? fsInit : fs, N), 0);
        if (fsInit > 0.0f) rm.ChgtFreq(fs);
        sortie = rm.GetStructureEchangeSortie();
    }
    void TearDown() override { rm.Fin(); }
    // Renders n samples; each signal is a function of the sample index (or absent).
    std::vector<float> Rend(long n, const std::function<double(long)>& s1,
                            const std::function<double(long)>& s2) {
        std::vector<float> y, a(N), b(N);
        while (static_cast<long>(y.size()) < n) {
            for (int k = 0; k < N; ++k) {
                if (s1) a[k] = static_cast<float>(s1(iIndex + k));
                if (s2) b[k] = static_cast<float>(s2(iIndex + k));
            }
            iIndex += N;
            rm.Traitement(s1 ? a.data() : nullptr, s2 ? b.data() : nullptr);
            y.insert(y.end(), sortie->pBuffer, sortie->pBuffer + N);
        }
        return y;
    }
    std::function<double(long)> Sinus(double f, double amplitude = 1.0, double dc = 0.0) const {
        const double w = 2.0 * kPi * f / freq;
        return [=](long i) { return dc + amplitude * std::sin(w * i); };
    }
    static std::function<double(long)> Constante(double v) {
        return [=](long) { return v; };
    }
    // dB of the component at f relative to reference, over the signal after skip samples.
    double Niveau(const std::vector<float>& y, long skip, double f) const {
        return mesures::EnDb(mesures::AmplitudeA(y.data() + skip, y.size() - skip, f, freq));
    }
    CRingMod rm;
    long iIndex = 0;
    stEchangeAudio* sortie = nullptr;
    float freq = 44100.0f;
};

// The gain of the two resampling FIRs on a constant: each polyphase branch
// 2 x 0.5035661, squared, times the taps' sum.
constexpr double kGainConstant = 1.0207293;

// The product of two sines holds their sum and difference frequencies at half
// the amplitude product, and nothing at either input frequency.
TEST_F(RingMod, ProduitDeDeuxSinus) {
    struct { float fs; double f1, f2; } cas[] = {
        {44100.0f, 1100.0, 300.0}, {48000.0f, 5000.0, 1250.0}, {96000.0f, 7000.0, 2300.0}, {44100.0f, 13000.0, 3100.0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fs);
        iIndex = 0;
        Prepare(c.fs);
        const std::vector<float> y = Rend(static_cast<long>(c.fs / 2), Sinus(c.f1, 0.9), Sinus(c.f2, 0.7));
        const long skip = 1000;
        const double somme = mesures::AmplitudeA(y.data() + skip, y.size() - skip, c.f1 + c.f2, c.fs);
        const double diff = mesures::AmplitudeA(y.data() + skip, y.size() - skip, c.f1 - c.f2, c.fs);
        EXPECT_NEAR(somme, 0.5 * 0.9 * 0.7 * kGainConstant, 0.02);
        EXPECT_NEAR(diff, 0.5 * 0.9 * 0.7 * kGainConstant, 0.02);
        EXPECT_LT(Niveau(y, skip, c.f1), mesures::EnDb(diff) - 40.0);
        EXPECT_LT(Niveau(y, skip, c.f2), mesures::EnDb(diff) - 40.0);
        rm.Fin();
    }
}

// The same through the ports: port 1 adds to the first signal, port 0 to the
// second, each by its gliding amount.
TEST_F(RingMod, EntreesParLesPorts) {
    Prepare(48000.0f);
    CSourceEssai s1(N), s2(N);
    ASSERT_EQ(rm.ConnectionEntree(CRingMod::kPortSignal1, &s1.sEchange, 1, 0, 0), 0);
    ASSERT_EQ(rm.ConnectionEntree(CRingMod::kPortSignal2, &s2.sEchange, 2, 0, 0), 0);
    rm.AmountConnectionEntree(1, CRingMod::kPortSignal1, 0, 0.5f);
    rm.AmountConnectionEntree(2, CRingMod::kPortSignal2, 0, 2.0f);
    const auto f1 = Sinus(2000.0), f2 = Sinus(700.0);
    std::vector<float> y;
    for (int trame = 0; trame < 1000; ++trame) {
        for (int k = 0; k < N; ++k) {
            s1.tValeurs[k] = static_cast<float>(f1(iIndex + k));
            s2.tValeurs[k] = static_cast<float>(f2(iIndex + k));
        }
        iIndex += N;
        rm.Traitement(nullptr, nullptr);
        y.insert(y.end(), sortie->pBuffer, sortie->pBuffer + N);
    }
    const long skip = 400 * N;  // amounts at their targets
    const double attendu = 0.5 * 0.5 * 2.0 * kGainConstant;
    EXPECT_NEAR(mesures::AmplitudeA(y.data() + skip, y.size() - skip, 2700.0, freq), attendu, 0.02);
    EXPECT_NEAR(mesures::AmplitudeA(y.data() + skip, y.size() - skip, 1300.0, freq), attendu, 0.02);
    // One signal alone (the other port disconnected, no given signal) gives silence.
    rm.DeconnectionEntree(CRingMod::kPortSignal2, 2);
    for (int i = 0; i < 5; ++i) rm.Traitement(nullptr, nullptr);
    for (int k = 0; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], 0.0f);
}

// Sum frequencies beyond half the rate are removed, not folded back. At the
// alias fs - (f1 + f2) also land the products of each input with the other's
// upsampling image; the upsampler's two 32-tap phases (taps 0 and 65 unused)
// hold those images about 61 dB down, so the alias term lies at least 54 dB
// below the difference term (a folded sum would lie level with it).
TEST_F(RingMod, SommeAuDelaDeNyquistSupprimee) {
    for (const float fs : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fs);
        iIndex = 0;
        Prepare(fs);
        const double f1 = 0.27 * fs, f2 = 0.38 * fs;
        const std::vector<float> y = Rend(static_cast<long>(fs / 2), Sinus(f1), Sinus(f2));
        const long skip = 1000;
        const double diff = Niveau(y, skip, f2 - f1);
        EXPECT_NEAR(diff, mesures::EnDb(0.5 * kGainConstant), 0.5);
        EXPECT_LT(Niveau(y, skip, fs - (f1 + f2)), diff - 54.0);
        rm.Fin();
    }
}

// The FIR's own response at the doubled rate: symmetric, taps summing to
// 1.0063234527635552, flat to 0.4 of the engine's rate, -6.8 dB at 0.44 and at
// least 78 dB down from half the engine's rate on.
TEST(RingModFir, ReponseDuFiltre) {
    const double* h = CRingMod::sCoefficients;
    double somme = 0.0;
    for (int i = 0; i < CRingMod::kNbCoefficients; ++i) {
        EXPECT_EQ(h[i], h[CRingMod::kNbCoefficients - 1 - i]) << i;
        somme += h[i];
    }
    EXPECT_NEAR(somme, 1.0063234527635552, 1e-14);
    // f is a fraction of the engine's rate; the filter runs at twice that rate.
    auto Db = [&](double f) {
        std::complex<double> H = 0.0;
        for (int i = 0; i < CRingMod::kNbCoefficients; ++i) H += h[i] * std::polar(1.0, -kPi * f * i);
        return 20.0 * std::log10(std::abs(H) / somme);
    };
    for (double f = 0.0; f <= 0.4; f += 0.001) ASSERT_NEAR(Db(f), 0.0, 0.2) << f;
    EXPECT_NEAR(Db(0.44), -6.8, 0.1);
    for (double f = 0.5; f <= 1.0; f += 0.0005) ASSERT_LT(Db(f), -78.0) << f;
}

// Two constant inputs of 1: without DC removal the output settles at
// 1.0207293 x gain; with it the output decays with the high-pass's time
// constant (about 27 ms at every rate, also after a change of rate), and sines
// riding on offsets lose the input-frequency terms the offsets would make.
TEST_F(RingMod, RetraitDuContinu) {
    struct { float fs, fsInit; } cas[] = {
        {44100.0f, 0.0f}, {48000.0f, 0.0f}, {96000.0f, 0.0f}, {96000.0f, 44100.0f}, {44100.0f, 96000.0f}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fs);
        iIndex = 0;
        Prepare(c.fs, c.fsInit);
        rm.SetGain(0.5f);
        rm.Traitement(nullptr, nullptr);
        rm.Restart();
        std::vector<float> y = Rend(static_cast<long>(c.fs / 4), Constante(1.0), Constante(1.0));
        EXPECT_NEAR(y.back(), 0.5 * kGainConstant, 1e-5);

        rm.Restart();
        rm.SetRemoveDC(1);
        rm.SetGain(1.0f);
        for (int i = 0; i < 100; ++i) rm.Traitement(nullptr, nullptr);  // gain glide done, DC states at 0
        y = Rend(static_cast<long>(c.fs / 2), Constante(1.0), Constante(1.0));
        // Each input decays as a^n from 1 once the high-pass starts, so their
        // product reaches e^-2 after tau = 1 / (1 - a) samples, a = 10^(-16/fs).
        const double tau = 1.0 / (1.0 - std::pow(10.0, -16.0 / c.fs));
        long crete = 0;
        for (long j = 0; j < static_cast<long>(y.size()); ++j)
            if (y[j] > y[crete]) crete = j;
        const long i = crete + mesures::PremierFranchissement(y.data() + crete, y.size() - crete,
                                                              kGainConstant * std::exp(-2.0), false);
        // Within the resampling filters' delay (under 1 ms).
        EXPECT_NEAR(i / c.fs, tau / c.fs, 0.001);
        EXPECT_NEAR(tau / c.fs, 1.0 / (16.0 * std::log(10.0)), 0.0003);
        EXPECT_LT(std::fabs(y.back()), 1e-6);

        // Offsets of 0.5 and 0.8 under sines at f1 and f2.
        const double f1 = 0.031 * c.fs, f2 = 0.007 * c.fs;
        y = Rend(static_cast<long>(c.fs / 2), Sinus(f1, 1.0, 0.5), Sinus(f2, 1.0, 0.8));
        const long skip = static_cast<long>(c.fs / 4);
        const double ref = Niveau(y, skip, f1 + f2);
        EXPECT_LT(Niveau(y, skip, f1), ref - 40.0);
        EXPECT_LT(Niveau(y, skip, f2), ref - 40.0);
        rm.SetRemoveDC(0);
        y = Rend(static_cast<long>(c.fs / 2), Sinus(f1, 1.0, 0.5), Sinus(f2, 1.0, 0.8));
        EXPECT_GT(Niveau(y, skip, f1), ref + 3.0);  // 0.8 x 1 against 0.5
        rm.Fin();
    }
}

// The output is held within +-5 whatever the gain.
TEST_F(RingMod, LimiteAPlusOuMoinsCinq) {
    for (const float fs : {44100.0f, 96000.0f}) {
        iIndex = 0;
        Prepare(fs);
        rm.SetGain(10.0f);
        const std::vector<float> y = Rend(static_cast<long>(fs / 4), Sinus(440.0), Sinus(1000.0));
        EXPECT_EQ(mesures::Crete(y), 5.0);
        long nbLimites = 0;
        for (float v : y) nbLimites += std::fabs(v) == 5.0f;
        EXPECT_GT(nbLimites, static_cast<long>(y.size() / 10));
        rm.Fin();
    }
}

// After a pause the gain starts again from 0 and rises with the 10 ms frame
// glide; Restart clears the histories (and the output) but not the gain.
TEST_F(RingMod, GainRepartDeZeroApresUnePause) {
    Prepare(44100.0f);
    std::vector<float> un(N, 1.0f);
    for (int i = 0; i < 50; ++i) rm.Traitement(un.data(), un.data());
    EXPECT_NEAR(sortie->pBuffer[N - 1], kGainConstant, 1e-5);
    rm.LibereStructureEchangeSortie();
    rm.Traitement(un.data(), un.data());
    for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f);
    ASSERT_EQ(rm.GetStructureEchangeSortie(), sortie);
    rm.Traitement(un.data(), un.data());
    const double g = 1.0 - std::exp(-N / 441.0);
    EXPECT_NEAR(sortie->pBuffer[N - 1], kGainConstant * g, 1e-5);
    rm.Restart();
    for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f);
    // With the histories empty, the first value depends on no earlier input:
    // the products of the first sample use only the zeros before it.
    rm.Traitement(un.data(), nullptr);
    for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f);
}

TEST_F(RingMod, SettersEtTraitementSansAllocation) {
    Prepare(44100.0f);
    std::vector<float> a(N, 0.3f), b(N, -0.7f);
    CCompteurAllocations compteur;
    for (int i = 0; i < 200; ++i) {
        rm.SetGain(0.01f * i);
        rm.SetRemoveDC(i % 3);
        if (i % 50 == 0) rm.ChgtFreq(i % 100 ? 48000.0f : 96000.0f);
        if (i % 70 == 0) rm.Restart();
        rm.Traitement(i % 4 ? a.data() : nullptr, b.data());
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

}  // namespace
