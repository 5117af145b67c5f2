#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/effects/CEnvFollower.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

// Each frame runs the engine's path with two input buffers, then the protocol
// path, which clears the output once when nobody uses it any more.
template <>
struct stBancModule<CEnvFollower> {
    static constexpr int kNMax = 256;
    static void Init(CEnvFollower& m, float fFreqEch, int N) { m.Init(fFreqEch, N); }
    static void Traitement(CEnvFollower& m) {
        static float a[kNMax], b[kNMax];
        for (int k = 0; k < kNMax; ++k) {
            a[k] = 0.3f * ((k % 11) - 5);
            b[k] = 0.1f;
        }
        m.TraitementBuffer(a, b);
        m.Traitement();
    }
    static stEchangeAudio* Prend(CEnvFollower& m) { return m.GetStructureEchangeSortie(); }
    static void Libere(CEnvFollower& m) { m.LibereStructureEchangeSortie(); }
    static void Active(CEnvFollower& m) { m.Actif(1); }
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(EnvFollower, ProtocoleModule, ::testing::Types<CEnvFollower>);

namespace {

constexpr int N = 44;

class Suiveur {
public:
    explicit Suiveur(float fFreqEch) : fs(fFreqEch) {
        e.Init(fFreqEch, N);
        sortie = e.GetStructureEchangeSortie();
    }
    ~Suiveur() { e.Fin(); }
    // Runs frames of a constant input split over the two buffers; returns the
    // follower state after each frame.
    std::vector<float> Constante(float c, int nTrames) {
        std::vector<float> a(N, 0.25f * c), b(N, 0.75f * c), etats;
        for (int i = 0; i < nTrames; ++i) {
            e.TraitementBuffer(a.data(), b.data());
            etats.push_back(e.GetEtat());
        }
        return etats;
    }
    float fs;
    CEnvFollower e;
    stEchangeAudio* sortie = nullptr;
};

// Time (s) at which the frame states first cross the level, in the given direction.
double Temps(const std::vector<float>& etats, float seuil, bool bMontant, float fs) {
    const long i = mesures::PremierFranchissement(etats, seuil, bMontant);
    EXPECT_GE(i, 0);
    return (i + 1) * double(N) / fs;
}

}  // namespace

// The per-sample coefficients of the default times, at 44.1 kHz as stated and
// at the other rates after a rate change.
TEST(EnvFollower, Coefficients) {
    CEnvFollower e;
    e.Init(44100.0f, N);
    EXPECT_NEAR(e.GetCoefAttaque(), 0.00226500f, 1e-8f);
    EXPECT_NEAR(e.GetCoefRelease(), 0.000453412f, 1e-9f);
    for (float fs : {48000.0f, 96000.0f}) {
        e.ChgtFreq(fs);
        EXPECT_NEAR(e.GetCoefAttaque(), 1.0 - std::exp(-1.0 / (10.0 * fs * 0.001)), 1e-8) << fs;
        EXPECT_NEAR(e.GetCoefRelease(), 1.0 - std::exp(-1.0 / (50.0 * fs * 0.001)), 1e-9) << fs;
    }
    e.Fin();
}

// A constant input c: the follower rises to 1 - 1/e of c after the attack
// time and falls back to c/e after the release time, at every rate.
TEST(EnvFollower, AttaqueEtReleaseMesurees) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        for (auto [attaque, release] : {std::pair{10.0f, 50.0f}, std::pair{2.0f, 300.0f}}) {
            SCOPED_TRACE(::testing::Message() << fs << " Hz, " << attaque << " / " << release << " ms");
            Suiveur s(fs);
            s.e.SetEnvFollower(attaque, release, 1.0f);
            const float c = 0.8f;
            const auto montee = s.Constante(c, static_cast<int>(8 * attaque * fs * 0.001f / N) + 1);
            const double dTrame = double(N) / fs;
            EXPECT_NEAR(Temps(montee, c * (1.0f - 1.0f / M_E), true, fs), attaque * 1e-3, dTrame);
            EXPECT_NEAR(montee.back(), c, 1e-3 * c);
            const float depart = s.e.GetEtat();
            const auto descente = s.Constante(0.0f, static_cast<int>(2 * release * fs * 0.001f / N));
            EXPECT_NEAR(Temps(descente, depart / M_E, false, fs), release * 1e-3, dTrame);
            // From above, a constant approaches it with the release time.
            const auto vers = s.Constante(-0.4f, static_cast<int>(release * fs * 0.001f / N));
            EXPECT_GT(vers.back(), -0.4f);
        }
    }
}

// The output is one value per frame (the follower at the frame's first
// sample, times the level), in every sample of the frame.
TEST(EnvFollower, SortieParTrame) {
    Suiveur s(44100.0f);
    s.e.SetEnvFollower(1.0f, 5.0f, 0.5f);
    std::vector<float> x(N), zero(N, 0.0f);
    for (int k = 0; k < N; ++k) x[k] = 0.02f * k;
    s.e.TraitementBuffer(x.data(), zero.data());
    EXPECT_EQ(s.sortie->iCadence, kCadenceTrame);
    // Level in force after one frame of glide from 1 towards 0.5.
    const float g = 1.0f - std::exp(-N / (10.0f * 44.1f));
    const float niveau = 1.0f + (0.5f - 1.0f) * g;
    const float premier = 0.0f;  // x[0] = 0: nothing to follow yet
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(s.sortie->pBuffer[k], premier * niveau);
    s.e.TraitementBuffer(x.data(), zero.data());
    const float etat = s.e.GetEtat();
    EXPECT_GT(etat, 0.0f);
    for (int k = 1; k < N; ++k) EXPECT_EQ(s.sortie->pBuffer[k], s.sortie->pBuffer[0]);
    EXPECT_GT(s.sortie->pBuffer[0], 0.0f);
}

// An attack time of 0 follows any rise in one sample; a release time of 0 any
// fall. Negative times count as 0 (a negative coefficient would make the
// follower overshoot and oscillate).
TEST(EnvFollower, TempsNulsEtNegatifs) {
    for (float t : {0.0f, -5.0f}) {
        Suiveur s(48000.0f);
        s.e.SetEnvFollower(t, 50.0f, 1.0f);
        EXPECT_EQ(s.e.GetCoefAttaque(), 1.0f);
        s.Constante(0.7f, 1);
        EXPECT_EQ(s.e.GetEtat(), 0.7f);
        s.e.SetEnvFollower(10.0f, t, 1.0f);
        s.Constante(-0.2f, 1);
        EXPECT_EQ(s.e.GetEtat(), -0.2f);
    }
}

// The input is not rectified: a symmetric tone settles above zero, because
// it rises at the attack rate and falls at the slower release rate.
TEST(EnvFollower, EntreeSigneeSEtablitAuDessusDeZero) {
    const float fs = 44100.0f;
    Suiveur s(fs);
    std::vector<float> x(N), zero(N, 0.0f), etats;
    for (int t = 0; t < 1000; ++t) {
        for (int k = 0; k < N; ++k) x[k] = std::sin(2.0 * M_PI * 100.0 * (t * N + k) / fs);
        s.e.TraitementBuffer(x.data(), zero.data());
        if (t >= 500) etats.push_back(s.e.GetEtat());
    }
    EXPECT_GT(mesures::Moyenne(etats.data(), etats.size()), 0.2);
    Suiveur neg(fs);
    for (int t = 0; t < 500; ++t) {
        for (int k = 0; k < N; ++k) x[k] = -std::fabs(std::sin(2.0 * M_PI * 100.0 * (t * N + k) / fs));
        neg.e.TraitementBuffer(x.data(), zero.data());
    }
    EXPECT_LT(neg.e.GetEtat(), -0.3f);
}

// A level of 0 brings the output to 0 within a few frames of the 10 ms glide,
// while the follower keeps following; without a user nothing moves.
TEST(EnvFollower, NiveauEtAbsenceDUtilisateur) {
    Suiveur s(44100.0f);
    s.Constante(0.5f, 200);
    s.e.SetEnvFollower(10.0f, 50.0f, 0.0f);
    const auto etats = s.Constante(1.0f, 50);  // 50 ms
    EXPECT_LT(std::fabs(s.sortie->pBuffer[0]), 1e-2f);
    EXPECT_GT(etats.back(), 0.99f);
    s.e.LibereStructureEchangeSortie();
    const float etat = s.e.GetEtat();
    s.sortie->pBuffer[0] = 3.0f;
    s.Constante(-1.0f, 10);
    EXPECT_EQ(s.e.GetEtat(), etat);
    EXPECT_EQ(s.sortie->pBuffer[0], 3.0f);
    EXPECT_EQ(s.e.OnOff(), 0);
}

// A rate change keeps the follower and the level; the times follow the new rate.
TEST(EnvFollower, ChangementDeFrequenceGardeLEtat) {
    Suiveur s(44100.0f);
    s.Constante(0.5f, 50);
    const float etat = s.e.GetEtat();
    s.e.ChgtFreq(96000.0f);
    EXPECT_EQ(s.e.GetEtat(), etat);
    s.e.SetEnvFollower(10.0f, 20.0f, 1.0f);
    const auto d = s.Constante(0.0f, 200);
    EXPECT_NEAR(Temps(d, etat / M_E, false, 96000.0f), 0.020, double(N) / 96000.0);
}

// On the silence the instrument feeds it, the follower comes to rest at
// exactly 0 instead of lingering among denormal values.
TEST(EnvFollower, SilenceRameneAZero) {
    Suiveur s(48000.0f);
    s.Constante(0.5f, 100);
    s.Constante(0.0f, static_cast<int>(10.0 * 48000.0 / N));
    EXPECT_EQ(s.e.GetEtat(), 0.0f);
    EXPECT_EQ(s.sortie->pBuffer[0], 0.0f);
}

// The setter and the engine's processing path allocate nothing.
TEST(EnvFollower, AucuneAllocation) {
    Suiveur s(44100.0f);
    std::vector<float> x(N), zero(N, 0.0f);
    for (int k = 0; k < N; ++k) x[k] = (k % 5) * 0.2f - 0.4f;
    CCompteurAllocations compteur;
    for (int t = 0; t < 100; ++t) {
        s.e.SetEnvFollower(t * 0.5f, 100.0f - t, 0.5f);
        if (t == 60) s.e.ChgtFreq(96000.0f);
        s.e.TraitementBuffer(x.data(), zero.data());
        s.e.TraitementMonoSampleSize(x.data(), N / 2);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}
