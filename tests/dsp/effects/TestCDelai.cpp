#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/effects/CDelai.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

// The protocol tests drive the delay in place on two frame buffers, as the
// engine does with its output buffers.
template <>
struct stBancModule<CDelai> {
    static inline std::vector<float> tG, tD;
    static void Init(CDelai& m, float fFreqEch, int N) {
        m.Init(fFreqEch, N);
        tG.assign(N, 0.1f);
        tD.assign(N, -0.1f);
    }
    static void Traitement(CDelai& m) {
        m.TraitementStereo(nullptr, nullptr, tG.data(), tD.data(), tG.data(), tD.data(),
                           static_cast<long>(tG.size()));
    }
    static stEchangeAudio* Prend(CDelai&) { return nullptr; }
    static void Libere(CDelai&) {}
    static void Active(CDelai&) {}
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Delai, ProtocoleModule, ::testing::Types<CDelai>);

namespace {

constexpr int N = 44;

// A delay as the engine runs it: stereo, in place, frame by frame.
class Delai : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        fs = GetParam();
        d = std::make_unique<CDelai>();
        d->Init(fs, N);
    }
    void TearDown() override { d->Fin(); }
    float EchParMs() const { return fs * 0.001f; }
    long Echantillons(double secondes) const { return static_cast<long>(secondes * fs); }
    // Runs the delay in place over whole buffers, frame by frame.
    void Stereo(std::vector<float>& g, std::vector<float>& r, float* pModG = nullptr) {
        for (size_t k = 0; k < g.size(); k += N) {
            const long n = static_cast<long>(std::min<size_t>(N, g.size() - k));
            d->TraitementStereo(pModG, nullptr, &g[k], &r[k], &g[k], &r[k], n);
        }
    }
    void Mono(std::vector<float>& x) {
        for (size_t k = 0; k < x.size(); k += N) {
            const long n = static_cast<long>(std::min<size_t>(N, x.size() - k));
            d->TraitementMono(nullptr, &x[k], &x[k], n);
        }
    }
    // Lets every glide settle on silence.
    void Repos(double secondes = 3.0) {
        std::vector<float> g(Echantillons(secondes)), r(g.size());
        Stereo(g, r);
    }
    void ReposMono(double secondes = 3.0) {
        std::vector<float> x(Echantillons(secondes));
        Mono(x);
    }
    // Centroid (in samples after the impulse) and sum of an echo in a window.
    static void Echo(const std::vector<float>& y, long debut, long fin, double& centre, double& somme) {
        double s = 0, m = 0;
        for (long k = std::max(0L, debut); k < std::min<long>(fin, y.size()); ++k) {
            s += y[k];
            m += static_cast<double>(k) * y[k];
        }
        somme = s;
        centre = s != 0 ? m / s : -1;
    }
    // Delay in samples read from a wet output fed with the ramp e x n: the
    // negated spline read of a ramp is the ramp 1.5 samples (read before write)
    // plus the delay behind, times the line's gain.
    static double RetardRampe(const std::vector<float>& y, long k, double e, double gain) {
        return k - 1.5 + y[k] / (gain * e);
    }
    float fs = 44100.0f;
    std::unique_ptr<CDelai> d;
};

// An impulse comes back after the set time as -0.25 on the two samples after
// it (half of it enters the line, and the negated spline read splits it),
// and nothing else, on both sides.
TEST_P(Delai, ImpulsionRevientApresLeTemps) {
    d->SetTemps(250.0f, 400.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(0, 0, 0, 0);
    d->SetDryWet(1.0f);
    Repos();
    std::vector<float> g(Echantillons(0.6)), r(g.size());
    g[0] = 1.0f;
    r[0] = 1.0f;
    Stereo(g, r);
    const long TG = std::lround(250.0 * fs / 1000), TD = std::lround(400.0 * fs / 1000);
    for (long k = 0; k < static_cast<long>(g.size()); ++k) {
        const float eg = (k == TG + 1 || k == TG + 2) ? -0.25f : 0.0f;
        const float ed = (k == TD + 1 || k == TD + 2) ? -0.25f : 0.0f;
        // The samples-per-ms factor is a float (96.0000076 at 96 kHz), so a
        // whole-ms time may sit a few thousandths of a sample off the grid.
        ASSERT_NEAR(g[k], eg, 2e-3f) << k;
        ASSERT_NEAR(r[k], ed, 2e-3f) << k;
    }
    double cG, sG, cD, sD;
    Echo(g, 1, g.size(), cG, sG);
    Echo(r, 1, r.size(), cD, sD);
    EXPECT_NEAR(cG, 250.0f * EchParMs() + 1.5, 1e-3);
    EXPECT_NEAR(cD, 400.0f * EchParMs() + 1.5, 1e-3);
    // Mono form, no feedback filter: two samples of -0.5.
    d->SetTemps(100.0f, 100.0f, 0.0, 0.0, 120.0f, 0);
    ReposMono();
    std::vector<float> x(Echantillons(0.3));
    x[0] = 1.0f;
    Mono(x);
    const long T = std::lround(100.0 * fs / 1000);
    double c, s;
    Echo(x, 1, x.size(), c, s);
    EXPECT_NEAR(x[T + 1], -0.5f, 2e-3f);
    EXPECT_NEAR(x[T + 2], -0.5f, 2e-3f);
    EXPECT_NEAR(s, -1.0, 1e-5);
    EXPECT_NEAR(c, 100.0f * EchParMs() + 1.5, 1e-3);
}

// Tempo-synchronised times: a factor multiplies the beat, a negative one
// divides it; the tempo is held to 1..350 BPM and times to 10 s.
TEST_P(Delai, TempsSynchronisesAuTempo) {
    struct Cas {
        float g, r;
        double kg, kr;
        float tempo;
        int sync;
        float attG, attD;
    };
    const Cas cas[] = {
        {100, 100, 0.5, -3, 120, 1, 250.0f, 166.66667f},
        {100, 700, 0.5, -3, 0, 1, 100.0f, 700.0f},        // tempo 0: the ms stay
        {20000, -5, 0, 0, 120, 0, 10000.0f, 0.0f},        // capped, negative to 0
        {1, 1, 1, -1, 400, 1, 60000.0f / 350, 60000.0f / 350},
        {1, 1, 1, 0.25, 0.5f, 1, 10000.0f, 10000.0f},     // tempo 1: 60 s beat, capped
        {1, 1, 2, -4, -50, 1, 10000.0f, 10000.0f},        // a negative tempo is held at 1
    };
    for (const Cas& c : cas) {
        d->SetTemps(c.g, c.r, c.kg, c.kr, c.tempo, c.sync);
        EXPECT_NEAR(d->GetTempsReglage(0), c.attG, 1e-3f) << c.tempo;
        EXPECT_NEAR(d->GetTempsReglage(1), c.attD, 1e-3f) << c.tempo;
    }
    // Measured: 120 BPM, factors 0.5 and -3 give echoes at 250 and 166.667 ms.
    d->SetLevel(0, 0, 0, 0);
    d->SetTemps(100, 100, 0.5, -3, 120, 1);
    Repos();
    std::vector<float> g(Echantillons(0.5)), r(g.size());
    g[0] = r[0] = 1.0f;
    Stereo(g, r);
    double cG, sG, cD, sD;
    Echo(g, 1, g.size(), cG, sG);
    Echo(r, 1, r.size(), cD, sD);
    EXPECT_NEAR(cG, 250.0f * EchParMs() + 1.5, 0.02);
    EXPECT_NEAR(cD, static_cast<float>(60000.0f / 120 / 3) * EchParMs() + 1.5, 0.02);
    EXPECT_NEAR(sG, -0.5, 1e-5);
    EXPECT_NEAR(sD, -0.5, 1e-5);
}

// The longest time: 10 s below 48 kHz; from 48 kHz on the line's reach of
// 480000 samples, heard exactly that late.
TEST_P(Delai, TempsLongJusquALaPortee) {
    d->SetTemps(10000.0f, 10000.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(0, 0, 0, 0);
    Repos();
    const double attendu = std::min(10000.0f * EchParMs(), 480000.0f);
    std::vector<float> g(static_cast<size_t>(attendu) + 200), r(g.size());
    g[0] = 1.0f;
    Stereo(g, r);
    double c, s;
    Echo(g, 1, g.size(), c, s);
    EXPECT_NEAR(s, -0.5, 1e-5);
    EXPECT_NEAR(c, attendu + 1.5, 1e-3);
}

// Feedback above 0.99 is capped, and each line's feedback plus the cross
// level it receives stays at 0.99.
TEST_P(Delai, PlafondsDuRetourEtDuCroise) {
    d->SetLevel(1.0f, 0.5f, 0.6f, 0.2f);
    EXPECT_FLOAT_EQ(d->GetNiveauReglage(CDelai::kNiveauRetourGauche), 0.99f);
    EXPECT_FLOAT_EQ(d->GetNiveauReglage(CDelai::kNiveauRetourDroit), 0.5f);
    EXPECT_FLOAT_EQ(d->GetNiveauReglage(CDelai::kNiveauCroiseDG), 0.0f);
    EXPECT_FLOAT_EQ(d->GetNiveauReglage(CDelai::kNiveauCroiseGD), 0.49f);
    d->SetLevel(0.9f, 0.0f, 0.5f, 0.5f);
    EXPECT_NEAR(d->GetNiveauReglage(CDelai::kNiveauCroiseDG), 0.09f, 1e-6f);
    EXPECT_FLOAT_EQ(d->GetNiveauReglage(CDelai::kNiveauCroiseGD), 0.5f);

    // Measured: feedback 5 acts as 0.99; through the filter (g = 0.5) and the
    // negated read each round trip multiplies an echo by -0.495.
    d->SetTemps(10.0f, 10.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(5.0f, 0.0f, 0.0f, 0.0f);
    Repos();
    std::vector<float> g(Echantillons(0.1)), r(g.size());
    g[0] = 1.0f;
    Stereo(g, r);
    const double T = 10.0f * EchParMs() + 1.5;
    double c, s[5];
    for (int e = 1; e <= 4; ++e) {
        Echo(g, std::lround(e * T - T / 2), std::lround(e * T + T / 2), c, s[e]);
        EXPECT_NEAR(c, e * T, 0.01) << e;
    }
    EXPECT_NEAR(s[1], -0.5, 1e-5);
    for (int e = 2; e <= 4; ++e) EXPECT_NEAR(s[e] / s[e - 1], -0.495, 1e-4) << e;

    // Cross-feedback: the left line's output enters the right line (without
    // the filter) and comes out after both times.
    d->SetTemps(10.0f, 15.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(0.0f, 0.0f, 0.5f, 0.0f);
    Repos();
    std::fill(g.begin(), g.end(), 0.0f);
    std::fill(r.begin(), r.end(), 0.0f);
    g[0] = 1.0f;
    Stereo(g, r);
    const double TD = 15.0f * EchParMs() + 1.5;
    double cD, sD, cG, sG;
    Echo(r, 1, r.size(), cD, sD);
    EXPECT_NEAR(sD, 0.25, 1e-4);  // the level's float glide lands within 1e-4 of 0.5
    EXPECT_NEAR(cD, T + TD, 0.01);
    Echo(g, std::lround(T + T / 2), g.size(), cG, sG);
    EXPECT_NEAR(sG, 0.0, 1e-6);  // nothing returns left
}

// A damping setting beyond the filter's stable range is held inside it.
TEST_P(Delai, AmortissementStable) {
    d->SetTemps(3.0f, 5.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(0.99f, 0.99f, 0.0f, 0.0f);
    d->SetDamp(10.0f);
    std::vector<float> g(Echantillons(2.0)), r(g.size());
    std::uint32_t a = 7;
    for (size_t k = 0; k < g.size(); ++k) {
        a = a * 1664525u + 1013904223u;
        g[k] = r[k] = k < g.size() / 4 ? ((a >> 9) / 8388608.0f - 1.0f) : 0.0f;
    }
    Stereo(g, r);
    EXPECT_LT(mesures::Crete(g), 3.0);
    EXPECT_LT(mesures::Crete(r.data() + r.size() / 2, r.size() / 2), mesures::Crete(r.data(), r.size() / 4));
}

// The mix glides with a 30 ms time constant: a step of the input through an
// empty line shows 1 - mix.
TEST_P(Delai, GlisseDuMix) {
    d->SetTemps(1000.0f, 1000.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(0, 0, 0, 0);
    d->SetDryWet(0.0f);  // mix in force still 1
    std::vector<float> g(Echantillons(0.2), 1.0f), r(g.size(), 1.0f);
    Stereo(g, r);
    const long k = mesures::PremierFranchissement(g, 1.0 - std::exp(-1.0), true);
    EXPECT_NEAR(k / EchParMs(), 30.0, 0.1);
    EXPECT_NEAR(g[Echantillons(0.09)], 1.0 - std::exp(-3.0), 2e-3);
    // Mix 0: the outputs are the inputs.
    Repos();
    Repos();
    std::vector<float> x(N * 10), y(N * 10);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.1f * i);
    y = x;
    Stereo(y, y);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(y[i], x[i]);
}

// The levels glide with 30 ms too: the left feedback read back from the
// quasi-static gain of a short line on a constant input.
TEST_P(Delai, GlisseDesNiveaux) {
    d->SetTemps(1.0f, 1.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(0.9f, 0, 0, 0);
    std::vector<float> g(Echantillons(3.0), 1.0f), r(g.size(), 1.0f);
    Stereo(g, r);
    // Line value L = 0.5 (1 + fb y) with y = -L: fb = -1/y - 2.
    EXPECT_NEAR(-1.0 / g.back() - 2.0, 0.9, 1e-3);
    d->SetLevel(0.2f, 0, 0, 0);
    std::vector<float> h(Echantillons(0.2), 1.0f), q(h.size(), 1.0f);
    Stereo(h, q);
    std::vector<float> fb(h.size());
    for (size_t k = 0; k < h.size(); ++k) fb[k] = static_cast<float>(-1.0 / h[k] - 2.0);
    const long k = mesures::PremierFranchissement(fb, 0.2 + 0.7 * std::exp(-1.0), false);
    EXPECT_NEAR(k / EchParMs(), 30.0, 3.0);
    EXPECT_NEAR(fb.back(), 0.2, 0.01);
}

// The times glide with a 100 ms time constant, read from a ramp.
TEST_P(Delai, GlisseDesTemps) {
    d->SetTemps(100.0f, 100.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(0, 0, 0, 0);
    const double e = 1e-6;
    const long n0 = Echantillons(3.0), n1 = Echantillons(0.6);
    std::vector<float> g(n0 + n1), r(g.size());
    for (long k = 0; k < n0 + n1; ++k) g[k] = static_cast<float>(e * k);
    std::vector<float> a(g.begin(), g.begin() + n0), b(n0);
    Stereo(a, b);
    EXPECT_NEAR(RetardRampe(a, n0 - 1, e, 0.5), 100.0f * EchParMs(), 0.1);
    d->SetTemps(200.0f, 200.0f, 0.0, 0.0, 120.0f, 0);
    std::vector<float> c(g.begin() + n0, g.end()), z(n1);
    Stereo(c, z);
    for (double t : {0.05, 0.1, 0.2, 0.4}) {
        // Sample k after the switch is sample n0 + k of the ramp.
        const long k = Echantillons(t);
        const double retard = (n0 + k - 1.5 + c[k] / (0.5 * e)) - 0;
        EXPECT_NEAR(retard / EchParMs(), 200.0 - 100.0 * std::exp(-t / 0.1), 0.3) << t;
    }
}

// Time modulation: 0.5 on port 0 halves the left time in stereo and
// quarters it in mono.
TEST_P(Delai, ModulationDuTemps) {
    CSourceEssai m(N, 0.5f, kCadenceTrame);
    ASSERT_EQ(d->ConnectionEntree(CDelai::kPortTempsGauche, &m.sEchange, 1, 0, 0), 0);
    d->AmountConnectionEntree(1, CDelai::kPortTempsGauche, 0, 1.0f);
    d->SetTemps(200.0f, 200.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(0, 0, 0, 0);
    const double e = 1e-6;
    std::vector<float> g(Echantillons(3.0)), r(g.size());
    for (size_t k = 0; k < g.size(); ++k) g[k] = r[k] = static_cast<float>(e * k);
    Stereo(g, r);
    const long k = g.size() - 1;
    EXPECT_NEAR(RetardRampe(g, k, e, 0.5) / EchParMs(), 100.0, 0.05);
    EXPECT_NEAR(RetardRampe(r, k, e, 0.5) / EchParMs(), 200.0, 0.05);  // right unmodulated
    std::vector<float> x(Echantillons(3.0));
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(e * i);
    Mono(x);
    EXPECT_NEAR(RetardRampe(x, k, e, 1.0) / EchParMs(), 50.0, 0.05);
    // A port modulation beyond the range holds the time at 1 ms .. 10 s.
    m.Remplit(-10.0f);
    Repos(5.0);
    EXPECT_FLOAT_EQ(d->GetTempsEnCours(0), 10000.0f);
    m.Remplit(10.0f);
    Repos(5.0);
    EXPECT_FLOAT_EQ(d->GetTempsEnCours(0), 1.0f);
}

// Mono output keeps the dry signal: (1 - mix) dry + mix wet.
TEST_P(Delai, MonoAvecSignalDirect) {
    d->SetTemps(100.0f, 100.0f, 0.0, 0.0, 120.0f, 0);
    d->SetLevel(0, 0, 0, 0);
    d->SetDryWet(0.5f);
    ReposMono();
    std::vector<float> x(Echantillons(0.3));
    x[0] = 1.0f;
    Mono(x);
    const long T = std::lround(100.0 * fs / 1000);
    EXPECT_NEAR(x[0], 0.5f, 1e-4f);
    EXPECT_NEAR(x[T + 1], -0.25f, 2e-3f);
    EXPECT_NEAR(x[T + 2], -0.25f, 2e-3f);
    // Mix 0: silence in the wet path, the input passes unchanged.
    d->SetDryWet(0.0f);
    ReposMono();
    std::vector<float> s(N * 20), t(N * 20);
    for (size_t i = 0; i < s.size(); ++i) s[i] = std::cos(0.05f * i);
    t = s;
    Mono(t);
    for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(t[i], s[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Frequences, Delai, ::testing::Values(44100.0f, 48000.0f, 96000.0f));

// Restart empties both lines and keeps levels, times and mix.
TEST(DelaiRestart, SilenceLesLignes) {
    CDelai d;
    d.Init(44100.0f, N);
    d.SetTemps(20.0f, 30.0f, 0, 0, 120, 0);
    d.SetLevel(0.5f, 0.5f, 0, 0);
    std::vector<float> g(N * 1000), r(N * 1000);
    for (size_t k = 0; k < g.size(); ++k) g[k] = r[k] = std::sin(0.01f * k);
    for (size_t k = 0; k < g.size(); k += N) d.TraitementStereo(nullptr, nullptr, &g[k], &r[k], &g[k], &r[k], N);
    const float tG = d.GetTempsEnCours(0);
    d.Restart();
    EXPECT_EQ(d.GetTempsEnCours(0), tG);
    EXPECT_FLOAT_EQ(d.GetNiveauReglage(0), 0.5f);
    std::vector<float> z(N * 10, 0.0f), y(N * 10, 0.0f);
    for (size_t k = 0; k < z.size(); k += N) d.TraitementStereo(nullptr, nullptr, &z[k], &y[k], &z[k], &y[k], N);
    EXPECT_EQ(mesures::Crete(z), 0.0);
    EXPECT_EQ(mesures::Crete(y), 0.0);
    d.Fin();
}

// A call longer than one engine frame runs as consecutive frames.
TEST(DelaiBlocs, AppelLongCommeDesTrames) {
    CDelai a, b;
    a.Init(48000.0f, N);
    b.Init(48000.0f, N);
    for (CDelai* d : {&a, &b}) {
        d->SetTemps(2.0f, 3.5f, 0, 0, 120, 0);
        d->SetLevel(0.6f, 0.3f, 0.2f, 0.1f);
        d->SetDryWet(0.7f);
    }
    const long n = 5 * N + 17;
    std::vector<float> g(n), r(n), m(n);
    for (long k = 0; k < n; ++k) {
        g[k] = std::sin(0.2f * k);
        r[k] = std::cos(0.13f * k);
        m[k] = 0.01f * std::sin(0.05f * k);
    }
    std::vector<float> g2 = g, r2 = r;
    a.TraitementStereo(m.data(), nullptr, g.data(), r.data(), g.data(), r.data(), n);
    for (long k = 0; k < n; k += N) {
        const long c = std::min<long>(N, n - k);
        b.TraitementStereo(&m[k], nullptr, &g2[k], &r2[k], &g2[k], &r2[k], c);
    }
    for (long k = 0; k < n; ++k) {
        ASSERT_EQ(g[k], g2[k]) << k;
        ASSERT_EQ(r[k], r2[k]) << k;
    }
    a.Fin();
    b.Fin();
}

// Setters, both processing forms and Restart allocate nothing.
TEST(DelaiAllocations, AucuneAllocation) {
    CDelai d;
    d.Init(44100.0f, N);
    std::vector<float> g(N, 0.3f), r(N, -0.2f), m(N, 0.1f);
    CSourceEssai s(N, 0.2f);
    CCompteurAllocations compteur;
    for (int i = 0; i < 50; ++i) {
        d.SetTemps(10.0f + i, 20.0f, 0.5, -2, 100.0f + i, i & 1);
        d.SetLevel(0.5f, 0.4f, 0.3f, 0.2f);
        d.SetDryWet(0.5f);
        d.SetDamp(0.3f);
        d.ConnectionEntree(CDelai::kPortMix, &s.sEchange, 1, 0, 0);
        d.AmountConnectionEntree(1, CDelai::kPortMix, 0, 0.5f);
        d.TraitementStereo(m.data(), m.data(), g.data(), r.data(), g.data(), r.data(), N);
        d.TraitementMono(m.data(), g.data(), g.data(), N);
        d.TraitementMonoStereo(m.data(), nullptr, g.data(), g.data(), r.data(), N);
        d.DeconnectionEntree(CDelai::kPortMix, 1);
        if (i == 25) d.Restart();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
    d.Fin();
}

}  // namespace
