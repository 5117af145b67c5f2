#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/effects/CFrequencyShift.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"
#include "support/TableSinusEssai.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxBanc = 256;
float tEntreeBanc[kMaxBanc], tSortieBanc1[kMaxBanc], tSortieBanc2[kMaxBanc];
int iNBanc = 0;
}  // namespace

// The protocol tests run the shifter switched on, in place on a fixed stereo block.
template <>
struct stBancModule<CFrequencyShift> {
    static void Init(CFrequencyShift& m, float fFreqEch, int N) {
        iNBanc = N;
        for (int k = 0; k < kMaxBanc; ++k) tEntreeBanc[k] = std::sin(0.37f * k);
        m.Init(fFreqEch, TableSinusEssai(), N);
        m.SetGainUp(1.0f, 0.5f);
        m.SetGainDown(0.3f, 1.0f);
        m.SetDryWet(0.5f, 0.5f);
    }
    static void Traitement(CFrequencyShift& m) {
        m.Traitement(tEntreeBanc, nullptr, tSortieBanc1, tSortieBanc2, iNBanc);
        for (int k = 0; k < iNBanc; ++k)
            if (!std::isfinite(tSortieBanc1[k]) || !std::isfinite(tSortieBanc2[k])) std::abort();
    }
    static stEchangeAudio* Prend(CFrequencyShift&) { return nullptr; }
    static void Libere(CFrequencyShift&) {}
    static void Active(CFrequencyShift& m) { m.SetOnOff(1); }
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(FrequencyShift, ProtocoleModule, ::testing::Types<CFrequencyShift>);

namespace {

constexpr int N = 44;

// Renders a sine through the shifter for a duration, frame by frame, and
// answers the last half (the glides have settled by then).
std::vector<float> Decale(CFrequencyShift& fs, double fe, double fSinus, double duree,
                          bool bStereo) {
    const int nTrames = static_cast<int>(duree * fe / N);
    std::vector<float> sortie(nTrames * N), entree(N), s2(N);
    long n = 0;
    for (int t = 0; t < nTrames; ++t) {
        for (int k = 0; k < N; ++k, ++n) entree[k] = 0.5f * std::sin(2 * kPi * fSinus * n / fe);
        fs.Replace(entree.data(), bStereo ? entree.data() : nullptr, &sortie[t * N],
                   bStereo ? s2.data() : nullptr, N);
    }
    return std::vector<float>(sortie.begin() + sortie.size() / 2, sortie.end());
}

// A 1 kHz sine moves by the set amount, up through the sum and down through
// the difference, at 44.1, 48 and 96 kHz, on both processing paths; the
// unwanted sideband stays at least 40 dB down and the carrier 25 dB.
TEST(FrequencyShift, DecaleUnSinusDeLaQuantiteReglee) {
    for (double fe : {44100.0, 48000.0, 96000.0}) {
        for (double decalage : {200.0, 55.0, -200.0}) {
            for (bool bHaut : {true, false}) {
                for (bool bStereo : {false, true}) {
                    CFrequencyShift fs;
                    fs.Init(static_cast<float>(fe), TableSinusEssai(), N);
                    fs.SetFrequence(static_cast<float>(decalage));
                    fs.SetGainUp(bHaut ? 1.0f : 0.0f, bHaut ? 1.0f : 0.0f);
                    fs.SetGainDown(bHaut ? 0.0f : 1.0f, bHaut ? 0.0f : 1.0f);
                    fs.SetOnOff(1);
                    const std::vector<float> y = Decale(fs, fe, 1000.0, 0.5, bStereo);
                    const double fVoulue = 1000.0 + (bHaut ? decalage : -decalage);
                    const double fAutre = 1000.0 - (bHaut ? decalage : -decalage);
                    const double aVoulue = mesures::AmplitudeA(y, fVoulue, fe);
                    const double aAutre = mesures::AmplitudeA(y, fAutre, fe);
                    const double aPorteuse = mesures::AmplitudeA(y, 1000.0, fe);
                    SCOPED_TRACE(::testing::Message() << fe << " Hz, shift " << decalage
                                                      << (bHaut ? " up" : " down")
                                                      << (bStereo ? " stereo" : " mono"));
                    EXPECT_NEAR(aVoulue, 0.5, 0.02);
                    EXPECT_LT(mesures::EnDb(aAutre, aVoulue), -40.0);  // about 45 dB in practice
                    EXPECT_LT(mesures::EnDb(aPorteuse, aVoulue), -25.0);
                    EXPECT_NEAR(mesures::FrequenceParPassagesZero(y, fe), fVoulue, 1.0);
                }
            }
        }
    }
}

// A modulation sum of +12 semitones doubles the shift; the shift frequency
// glides once per call with a 10 ms time constant, from 0 after Init.
TEST(FrequencyShift, ModulationEtGlisseDeLaFrequence) {
    CFrequencyShift fs;
    fs.Init(44100.0f, TableSinusEssai(), N);
    fs.SetOnOff(1);
    std::vector<float> bloc(N, 0.0f), sortie(N);
    fs.Replace(bloc.data(), nullptr, sortie.data(), nullptr, N);
    EXPECT_NEAR(fs.FrequenceGlissee(), 100.0f * 0.0949574f, 1e-4f);
    CSourceEssai m(N, 6.0f);
    ASSERT_EQ(fs.ConnectionEntree(CFrequencyShift::kPortModulation, &m.sEchange, 1, 1, 1), 0);
    fs.AmountConnectionEntree(1, CFrequencyShift::kPortModulation, 0, 2.0f);
    fs.SetFrequence(200.0f);
    fs.SetGainUp(1.0f, 0.0f);
    const std::vector<float> y = Decale(fs, 44100.0, 1000.0, 0.5, false);
    EXPECT_EQ(fs.SommeModulation(), 12.0f);
    EXPECT_NEAR(fs.FrequenceGlissee(), 400.0f, 0.01f);
    EXPECT_NEAR(mesures::AmplitudeA(y, 1400.0, 44100.0), 0.5, 0.02);
}

// Gain mode per call: a gain further than 0.01 from its target makes all six
// glide for the whole call with the 10 ms per-sample coefficient; once all are
// within 0.01, the next call snaps them to their targets.
TEST(FrequencyShift, GlisseOuSautDesGains) {
    CFrequencyShift fs;
    fs.Init(44100.0f, TableSinusEssai(), N);
    fs.SetOnOff(1);
    fs.SetDryWet(1.0f, 0.5f);
    std::vector<float> un(N, 1.0f), s1(N), s2(N);
    fs.Replace(un.data(), un.data(), s1.data(), s2.data(), N);
    const double c = 1.0 - std::exp(-1.0 / (10 * 44.1));
    for (int k = 0; k < N; ++k) {
        // Up and down gains are 0: only the dry gains act.
        ASSERT_NEAR(s1[k], 1.0 - std::pow(1.0 - c, k + 1), 1e-6) << k;
        ASSERT_NEAR(s2[k], 0.5 * (1.0 - std::pow(1.0 - c, k + 1)), 1e-6) << k;
    }
    int appels = 1;
    while (s1[N - 1] != 1.0f && appels < 1000) {
        fs.Replace(un.data(), un.data(), s1.data(), s2.data(), N);
        ++appels;
    }
    EXPECT_EQ(s1[0], 1.0f);
    EXPECT_EQ(s2[0], 0.5f);
    // The snap came once both were within 0.01: about ln(100) time constants.
    EXPECT_NEAR(appels * N, std::log(100.0) / c, 2.0 * N);
}

// Switched off the outputs are left alone; switching back on restarts the up
// and down gains from 0 with clean filters and keeps the dry gains.
TEST(FrequencyShift, ArretPuisReprise) {
    CFrequencyShift fs;
    fs.Init(44100.0f, TableSinusEssai(), N);
    fs.SetGainUp(1.0f, 1.0f);
    fs.SetDryWet(0.5f, 0.5f);
    std::vector<float> e(N), s(N, 3.0f);
    for (int k = 0; k < N; ++k) e[k] = std::sin(0.1f * k);
    fs.Replace(e.data(), nullptr, s.data(), nullptr, N);
    for (float v : s) ASSERT_EQ(v, 3.0f);
    fs.SetOnOff(1);
    for (int t = 0; t < 200; ++t) fs.Replace(e.data(), nullptr, s.data(), nullptr, N);
    fs.SetOnOff(0);
    fs.Replace(e.data(), nullptr, s.data(), nullptr, N);
    fs.SetOnOff(1);
    std::vector<float> s2(N);
    fs.Replace(e.data(), nullptr, s2.data(), nullptr, N);
    // Dry 0.5 in force at once; the up gain climbs from 0 by the 10 ms glide,
    // so the shifted part stays within its gain times the signal's level.
    const double c = 1.0 - std::exp(-1.0 / (10 * 44.1));
    for (int k = 0; k < N; ++k)
        ASSERT_LE(std::fabs(s2[k] - 0.5f * e[k]), 1.5 * (1.0 - std::pow(1.0 - c, k + 1)) + 1e-7) << k;
}

// With the shift at 0 the outputs are dry x input + (up + down) x the first
// cascade's output: an allpass copy of the filtered input, same level.
TEST(FrequencyShift, DecalageNulDonneUneCopieDephasee) {
    CFrequencyShift fs;
    fs.Init(44100.0f, TableSinusEssai(), N);
    fs.SetFrequence(0.0f);
    fs.SetGainUp(0.5f, 0.5f);
    fs.SetGainDown(0.5f, 0.5f);
    fs.SetOnOff(1);
    const std::vector<float> y = Decale(fs, 44100.0, 1000.0, 0.5, false);
    EXPECT_NEAR(mesures::AmplitudeA(y, 1000.0, 44100.0), 0.5, 0.01);
    EXPECT_EQ(fs.FrequenceGlissee(), 0.0f);
}

}  // namespace
