#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/effects/CChorus.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

// The protocol tests drive the chorus in place on two frame buffers, as the
// engine does with its output buffers.
template <>
struct stBancModule<CChorus> {
    static inline std::vector<float> tG, tD;
    static void Init(CChorus& m, float fFreqEch, int N) {
        m.Init(fFreqEch, N);
        m.SetFreqChorus(0.5f);
        tG.assign(N, 0.1f);
        tD.assign(N, -0.1f);
    }
    static void Traitement(CChorus& m) {
        m.Traitement(tG.data(), tD.data(), tG.data(), tD.data(), static_cast<int>(tG.size()));
    }
    static stEchangeAudio* Prend(CChorus&) { return nullptr; }
    static void Libere(CChorus&) {}
    static void Active(CChorus&) {}
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Chorus, ProtocoleModule, ::testing::Types<CChorus>);

namespace {

constexpr int N = 44;
constexpr double kPi = 3.141592653589793;

// The analog prototypes of the five sections, (a2 s^2 + a1 s + a0) / (b2 s^2 + b1 s + b0).
struct Prototype {
    double a2, a1, a0, b2, b1, b0;
    std::complex<double> H(double w) const {
        const std::complex<double> s(0.0, w);
        return (a2 * s * s + a1 * s + a0) / (b2 * s * s + b1 * s + b0);
    }
};
const Prototype kPrototypes[CChorus::kNbSections] = {
    {0, 0, 1, 1.5831434e-9, 5.6278262e-5, 1},
    {1.0132118e-9, 0, 0, 1.0132118e-9, 4.5022614e-5, 1},
    {0, 0, 1, 1.1257909e-10, 1.5007538e-5, 1},
    {1.0132118e-5, 0, 0, 1.0132118e-5, 0.004502261, 1},
    {0, 444.3554, 0, 1, 444.3554, 98696.05},
};
const double kCoupures[CChorus::kNbSections] = {4000, 5000, 15000, 50, 50};

class Chorus : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        fs = GetParam();
        c = std::make_unique<CChorus>();
        c->Init(fs, N);
    }
    void TearDown() override { c->Fin(); }
    long Ech(double s) const { return std::lround(s * fs); }
    double EchParMs() const { return fs * 0.001f; }
    void Stereo(std::vector<float>& g, std::vector<float>& d) {
        for (size_t k = 0; k < g.size(); k += N) {
            const int n = static_cast<int>(std::min<size_t>(N, g.size() - k));
            c->Traitement(&g[k], &d[k], &g[k], &d[k], n);
        }
    }
    float fs = 44100.0f;
    std::unique_ptr<CChorus> c;
};

// Each section's response, measured on sines, against its analog prototype
// at the frequency the bilinear transform maps there (no prewarping).
TEST_P(Chorus, CinqFiltresFixes) {
    for (int s = 0; s < CChorus::kNbSections; ++s) {
        const stCoeffChorus& k = c->GetCoefficients(s);
        for (double r : {0.25, 0.5, 1.0, 2.0}) {
            const double f = kCoupures[s] * r;
            if (f > 0.45 * fs) continue;
            stEtatFiltreChorus e;
            const long n = Ech(1.0), debut = Ech(0.5);
            std::vector<float> y(n - debut);
            for (long i = 0; i < n; ++i) {
                const float v = e.Filtre(static_cast<float>(std::sin(2 * kPi * f * i / fs)), k);
                if (i >= debut) y[i - debut] = v;
            }
            const double mesure = mesures::AmplitudeA(y, f, fs);
            const double wa = 2.0 * fs * std::tan(kPi * f / fs);
            const double attendu = std::abs(kPrototypes[s].H(wa));
            EXPECT_NEAR(mesures::EnDb(mesure), mesures::EnDb(attendu), 0.05)
                << "section " << s << " at " << f << " Hz";
        }
    }
    // At the design frequency the low- and high-passes are 3 dB down (a little
    // more at 15 kHz, where the unwarped transform pulls the corner down), the
    // band-pass passes at unity.
    auto gain = [&](int s, double f) {
        const double wa = 2.0 * fs * std::tan(kPi * f / fs);
        return mesures::EnDb(std::abs(kPrototypes[s].H(wa)));
    };
    EXPECT_NEAR(gain(CChorus::kPasseHaut50, 50), -3.0, 0.02);
    EXPECT_NEAR(gain(CChorus::kPasseBande50, 50), 0.0, 0.01);
    EXPECT_NEAR(gain(CChorus::kPasseBas4k, 4000), -3.0, fs < 50000 ? 0.3 : 0.1);
}

// A rate change zeroes the filter states and recomputes the five sections.
TEST_P(Chorus, ChgtFreqRecalculeLesFiltres) {
    const stCoeffChorus avant = c->GetCoefficients(CChorus::kPasseBas4k);
    c->ChgtFreq(fs * 2);
    const stCoeffChorus apres = c->GetCoefficients(CChorus::kPasseBas4k);
    EXPECT_NE(avant.b0, apres.b0);
    c->ChgtFreq(fs);
    EXPECT_EQ(c->GetCoefficients(CChorus::kPasseBas4k).b0, avant.b0);
}

// One type's delay model: the line delays (ms) of the left and right echoes
// from the four LFO values and the depth, and the constant lag in samples
// (read before write, spline centre, filter group delay).
struct ModeleType {
    int type;
    float fFreq;       // LFO rate
    float fProf;       // depth
    double dEspaceMs;  // impulse spacing
    double dFenetreMs[2];
    // The delays (ms) of the echoes of one side, from the four LFO values and
    // the depth; answers how many (equal-weight) echoes the side has.
    std::function<int(const double* l, double d, int cote, double* retards)> retard;
    double dDecalage;  // samples, before the filter's delay
    double dTauFiltre; // seconds
    bool bDroite;      // the right side is modulated on its own LFOs
    bool bRetour;            // the line feeds back into itself
    double dPlage[2];        // the delay range, ms
    bool bUtilise[4];        // the LFOs the type reads
};

double Moyenne(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / v.size();
}
double PireEcart(const std::vector<double>& v, double moyen) {
    double p = 0;
    for (double x : v) p = std::max(p, std::fabs(x - moyen));
    return p;
}

// Echo centroids of an impulse train against the model. The model's LFO
// values come from four reference table LFOs stepped once per sample from
// Init at the stated rates (the chorus's own LFOs must match them: any wrong
// rate factor, LFO or delay formula shows in the residuals). Answers the
// residuals in samples and the measured line delays in ms.
void MesureRetards(CChorus& c, float fs, const ModeleType& m, const double* rapports,
                   std::vector<double> residus[2], std::vector<double> retards[2]) {
    const double epm = fs * 0.001f;
    const long espace = std::lround(m.dEspaceMs * fs / 1000);
    const long repos = std::lround(3.0 * fs), n = repos + std::lround(4.0 * fs);
    std::vector<float> g(n), d(n);
    for (long k = repos; k < n; k += espace) {
        g[k] = 1.0f;
        if (m.bDroite) d[k] = 1.0f;
    }
    for (long k = 0; k < n; k += N) {
        const int b = static_cast<int>(std::min<long>(N, n - k));
        c.Traitement(&g[k], &d[k], &g[k], &d[k], b);
    }
    static const float kGraines[4] = {0.2f, 0.1f, 0.3f, 0.15f};
    CLfoSin ref[4];
    std::vector<float> l[4];
    for (int j = 0; j < 4; ++j) {
        ref[j].Init(fs, 1, nullptr, 0, kGraines[j]);
        ref[j].SetFrequence(static_cast<float>(m.fFreq * rapports[j]));
        l[j].resize(n);
        for (long k = 0; k < n; ++k) l[j][k] = ref[j].GestionLfo();
    }
    auto lfo = [&](double e, double* v) {
        const long i = std::clamp(static_cast<long>(e), 0L, n - 2);
        const double f = e - i;
        for (int j = 0; j < 4; ++j) v[j] = (1 - f) * l[j][i] + f * l[j][i + 1];
    };
    for (int cote = 0; cote < (m.bDroite ? 2 : 1); ++cote) {
        const std::vector<float>& y = cote == 0 ? g : d;
        for (long t = repos; t + espace < n; t += espace) {
            long a = t + std::lround(m.dFenetreMs[0] * epm), b = t + std::lround(m.dFenetreMs[1] * epm);
            if (m.bRetour) {
                // The feedback repeats earlier impulses: keep only the main
                // echo, the largest, and the few samples its filter spreads over.
                long pic = a;
                for (long k = a; k < b; ++k)
                    if (std::fabs(y[k]) > std::fabs(y[pic])) pic = k;
                a = pic - 10;
                b = pic + 17;
            }
            double s = 0, mom = 0;
            for (long k = a; k < b; ++k) {
                s += y[k];
                mom += static_cast<double>(k) * y[k];
            }
            const double centre = mom / s;
            // Each echo comes out at te = t + lag + D(te) (a few fixed-point
            // steps). A delay moving by D' samples per sample stretches its
            // echo to a sum of 1 / (1 - D'), which weights the echoes' common
            // centroid.
            double v[4], r[2];
            const double lag = m.dDecalage + m.dTauFiltre * fs;
            auto retardEch = [&](double e, int i) {
                lfo(e - m.dTauFiltre * fs, v);
                m.retard(v, m.fProf, cote, r);
                return r[i] * epm;
            };
            lfo(t, v);
            const int nb = m.retard(v, m.fProf, cote, r);
            double te = 0, poids = 0;
            for (int i = 0; i < nb; ++i) {
                double e = t + lag + r[i] * epm;
                for (int it = 0; it < 6; ++it) e = t + lag + retardEch(e, i);
                const double pente = (retardEch(e + 1, i) - retardEch(e - 1, i)) / 2;
                const double w = 1.0 / (1.0 - pente);
                te += w * e;
                poids += w;
            }
            te /= poids;
            residus[cote].push_back(centre - te);
            retards[cote].push_back((centre - t - lag) / epm);
        }
    }
}

// Each type's LFO rates and delay range read from the modulation of its
// output.
TEST_P(Chorus, RetardsEtLfoMesuresParType) {
    const double tau4k = 5.6278262e-5;
    const std::vector<ModeleType> modeles = {
        // Type 0: the left echo at 50 ms + depth x (-2 l1 + 0.2 l2), through the
        // 4 kHz low-pass, read before the line is written.
        // Impulses 170 ms apart, so that no repeat of an earlier impulse
        // (k x 47.8 .. 52.2 ms later, halved each time) sits on a main echo.
        {0, 0.5f, 1.0f, 170.0, {40.0, 62.0},
         [](const double* l, double d, int, double* r) { r[0] = 50.0 + d * (-2 * l[0] + 0.2 * l[1]); return 1; }, 1.5, tau4k, false,
         true, {47.8, 52.2}, {true, true, false, false}},
        // Type 2: the left echo at 2.52 + 0.39 (l1 d - l2 d + 2) ms, behind the
        // 4 kHz low-pass, line written before it is read.
        {2, 3.0f, 0.8f, 10.0, {1.0, 9.5},
         [](const double* l, double d, int, double* r) { r[0] = 2.52 + 0.39 * (l[0] * d - l[1] * d + 2); return 1; }, 0.5, tau4k, false,
         false, {2.52 + 0.39 * 0.4, 2.52 + 0.39 * 3.6}, {true, true, false, false}},
        // Types 3 to 5: 1.5 (l1 d + 2) ms left and 1.5 (l3 d + 2) right; sub-modes
        // 1 and 2 add an equal echo at 2.4 (l2 d + 2), 2.4 (l4 d + 2).
        {3, 3.0f, 1.0f, 10.0, {0.9, 9.5},
         [](const double* l, double d, int cote, double* r) { r[0] = 1.5 * (l[cote == 0 ? 0 : 2] * d + 2); return 1; }, 0.5, 0.0, true,
         false, {1.5, 4.5}, {true, false, true, false}},
        {4, 3.0f, 0.7f, 10.0, {0.9, 9.5},
         [](const double* l, double d, int cote, double* r) {
             r[0] = 1.5 * (l[cote == 0 ? 0 : 2] * d + 2);
             r[1] = 2.4 * (l[cote == 0 ? 1 : 3] * d + 2);
             return 2;
         }, 0.5, 0.0, true, false, {0.5 * (1.5 * 1.3 + 2.4 * 1.3), 0.5 * (1.5 * 2.7 + 2.4 * 2.7)},
         {true, true, true, true}},
        {5, 3.0f, 1.0f, 10.0, {0.9, 9.5},
         [](const double* l, double d, int cote, double* r) {
             r[0] = 1.5 * (l[cote == 0 ? 0 : 2] * d + 2);
             r[1] = 2.4 * (l[cote == 0 ? 1 : 3] * d + 2);
             return 2;
         }, 0.5, 0.0, true, false, {0.5 * (1.5 + 2.4), 0.5 * (1.5 * 3 + 2.4 * 3)}, {true, true, true, true}},
    };
    for (const ModeleType& m : modeles) {
        SCOPED_TRACE(m.type);
        c->Init(fs, N);
        c->SetParamChorus(10.0f, m.fProf, 1.0f, m.type, 0, 1.0f);
        c->SetFreqChorus(m.fFreq);
        // LFO 2 and 4 rates of quality 0: 0.11 and 0.111 r, or 2.1 and 2.101 r in sub-mode 2.
        const double r2 = m.type == 5 ? 2.1 : 0.11, r4 = m.type == 5 ? 2.101 : 0.111;
        const double rapports[4] = {1.0, r2, 1.01, r4};
        std::vector<double> res[2], ret[2];
        MesureRetards(*c, fs, m, rapports, res, ret);
        const double epm = fs * 0.001f;
        for (int cote = 0; cote < (m.bDroite ? 2 : 1); ++cote) {
            SCOPED_TRACE(cote);
            ASSERT_GT(res[cote].size(), 20u);
            const double moyen = Moyenne(res[cote]);
            // The base delay: the echoes sit where the model puts them (the
            // filter's spread leaves a constant of a sample at most).
            EXPECT_LT(std::fabs(moyen) / epm, 0.02);  // ms
            // The modulation: its shape follows the model within a tenth of a
            // sample plus 0.2 % of its swing (the model leaves out the
            // curvature of the fastest sweeps).
            const double tol = 0.1 + 0.002 * (m.dPlage[1] - m.dPlage[0]) * epm;
            EXPECT_LT(PireEcart(res[cote], moyen), tol);  // samples
            // The range the delays swept stays inside the type's range.
            const auto [lo, hi] = std::minmax_element(ret[cote].begin(), ret[cote].end());
            EXPECT_GT(*lo, m.dPlage[0] - 0.02);
            EXPECT_LT(*hi, m.dPlage[1] + 0.02);
            EXPECT_GT(*hi - *lo, 0.6 * (m.dPlage[1] - m.dPlage[0]));
        }
        // Any LFO 10 % off its rate misses by far more.
        for (int j = 0; j < 4; ++j) {
            if (!m.bUtilise[j]) continue;
            double faux[4] = {1.0, r2, 1.01, r4};
            faux[j] *= 1.1;
            std::vector<double> resFaux[2], retFaux[2];
            c->Init(fs, N);
            c->SetParamChorus(10.0f, m.fProf, 1.0f, m.type, 0, 1.0f);
            c->SetFreqChorus(m.fFreq);
            MesureRetards(*c, fs, m, faux, resFaux, retFaux);
            double pire = 0;
            for (int cote = 0; cote < (m.bDroite ? 2 : 1); ++cote)
                pire = std::max(pire, PireEcart(resFaux[cote], Moyenne(resFaux[cote])));
            EXPECT_GT(pire, 2 * (0.1 + 0.002 * (m.dPlage[1] - m.dPlage[0]) * epm)) << "LFO " << j + 1;
        }
    }
}

// Type 1 works on the 50 Hz band: its delays are read from the zero crossings
// of a 50 Hz sine (the band-pass has no phase shift there): 3.6 + 1.2 (l1 - l2)
// ms, 1.2 .. 6 ms, LFO 2 at 0.11 times the rate, and the depth does not move them.
TEST_P(Chorus, Type1RetardsSurLaBandeDe50Hz) {
    const float r = 2.0f;
    c->SetParamChorus(10.0f, 0.0f, 1.0f, 1, 0, 1.0f);
    c->SetFreqChorus(r);
    const long repos = Ech(2.0), n = repos + Ech(6.0);
    std::vector<float> g(n), d(n, 0.0f);
    for (long k = 0; k < n; ++k) g[k] = static_cast<float>(std::sin(2 * kPi * 50.0 * k / fs));
    Stereo(g, d);
    const double epm = EchParMs();
    auto mesure = [&](double k2) {
        CLfoSin l1, l2;
        l1.Init(fs, 1, nullptr, 0, 0.2f);
        l2.Init(fs, 1, nullptr, 0, 0.1f);
        l1.SetFrequence(r);
        l2.SetFrequence(static_cast<float>(r * k2));
        std::vector<double> modele(n);
        for (long k = 0; k < n; ++k) modele[k] = 3.6 + 1.2 * (l1.GestionLfo() - l2.GestionLfo());
        std::vector<double> res, ms;
        const double periode = fs / 50.0;
        for (long k = repos; k < n - 1; ++k) {
            if (!(g[k] < 0 && g[k + 1] >= 0)) continue;
            const double tz = k + g[k] / (g[k] - g[k + 1]);
            // The input crossing 1 .. 7 ms before (crossings are 20 ms apart).
            const double tin = std::floor((tz - 0.5 - 1.0 * epm) / periode) * periode;
            const double retard = (tz - 0.5 - tin) / epm;
            ms.push_back(retard);
            res.push_back((retard - modele[k]) * epm);
        }
        return std::make_pair(res, ms);
    };
    const auto [res, ms] = mesure(0.11);
    ASSERT_GT(res.size(), 250u);
    const double moyen = Moyenne(res);
    EXPECT_LT(std::fabs(moyen) / epm, 0.02);          // ms
    EXPECT_LT(PireEcart(res, moyen), 0.1 + 0.002 * 4.8 * epm);  // samples
    const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
    EXPECT_GT(*lo, 1.2 - 0.02);
    EXPECT_LT(*hi, 6.0 + 0.02);
    EXPECT_GT(*hi - *lo, 0.8 * 4.8);
    const auto [resFaux, msFaux] = mesure(0.11 * 1.1);
    EXPECT_GT(PireEcart(resFaux, Moyenne(resFaux)), 2 * (0.1 + 0.002 * 4.8 * epm));
}

// Mono output: the right side's result computed with the dry input intact,
// exactly the stereo right output for the same input on both sides.
TEST_P(Chorus, MonoGardeLeSignalDirect) {
    for (int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        CChorus s;
        s.Init(fs, N);
        c->Init(fs, N);
        for (CChorus* x : {c.get(), &s}) {
            x->SetParamChorus(10.0f, 0.6f, 0.5f, type, 0, 1.0f);
            x->SetFreqChorus(1.3f);
        }
        const long n = Ech(0.5);
        std::vector<float> in(n);
        std::uint32_t a = 99;
        for (long k = 0; k < n; ++k) {
            a = a * 1664525u + 1013904223u;
            in[k] = 0.5f * std::sin(0.01f * k) + 0.2f * ((a >> 9) / 8388608.0f - 1.0f);
        }
        std::vector<float> mono = in, gs = in, ds = in;
        for (long k = 0; k < n; k += N) {
            const int b = static_cast<int>(std::min<long>(N, n - k));
            c->TraitementMono(&mono[k], &mono[k], b);
            s.Traitement(&gs[k], &ds[k], &gs[k], &ds[k], b);
        }
        double ecart = 0;
        for (long k = 0; k < n; ++k) ecart = std::max(ecart, static_cast<double>(std::fabs(mono[k] - ds[k])));
        if (type == 5)
            EXPECT_GT(ecart, 1e-4);  // mono keeps LFO 4 at 2.103 r, stereo sets 2.101 r
        else
            EXPECT_EQ(ecart, 0.0);
        s.Fin();
    }
    // At mix 0 mono passes its input (after the mix has glided down).
    c->Init(fs, N);
    c->SetParamChorus(10.0f, 1.0f, 0.0f, 1, 0, 1.0f);
    c->SetFreqChorus(1.0f);
    std::vector<float> z(Ech(9.0), 0.0f);
    for (size_t k = 0; k < z.size(); k += N) c->TraitementMono(&z[k], &z[k], std::min<int>(N, z.size() - k));
    std::vector<float> x(N * 20), y;
    for (size_t k = 0; k < x.size(); ++k) x[k] = std::sin(0.3f * k);
    y = x;
    for (size_t k = 0; k < y.size(); k += N) c->TraitementMono(&y[k], &y[k], N);
    for (size_t k = 0; k < x.size(); ++k) ASSERT_EQ(y[k], x[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(Frequences, Chorus, ::testing::Values(44100.0f, 48000.0f, 96000.0f));

// With the mix at 0 every type passes its inputs (types 3 to 5 once the spread
// has settled at 0.5); type 6 and above process nothing.
TEST(ChorusMix, MixNulPasseLesEntrees) {
    for (int type = 0; type <= 6; ++type) {
        CChorus c;
        c.Init(44100.0f, N);
        c.SetParamChorus(10.0f, 1.0f, 0.0f, type, 0, 1.0f);
        c.SetFreqChorus(0.7f);
        std::vector<float> g(44100 * 9 / N * N), d(g.size());
        for (size_t k = 0; k < g.size(); k += N) c.Traitement(&g[k], &d[k], &g[k], &d[k], N);
        std::vector<float> x(N * 10), y(N * 10), xg, xd;
        for (size_t k = 0; k < x.size(); ++k) {
            x[k] = std::sin(0.2f * k);
            y[k] = std::cos(0.07f * k);
        }
        xg = x;
        xd = y;
        for (size_t k = 0; k < x.size(); k += N) c.Traitement(&xg[k], &xd[k], &xg[k], &xd[k], N);
        for (size_t k = 0; k < x.size(); ++k) {
            ASSERT_NEAR(xg[k], x[k], 1e-6f) << type << " " << k;
            ASSERT_NEAR(xd[k], y[k], 1e-6f) << type << " " << k;
        }
        c.Fin();
    }
}

// Type 0 at mix 0.25: the dry part is 0.5 and the 5 kHz high-passed input
// enters at 0.5 x 0.25; the wet echo comes only 47.8 ms later.
TEST(ChorusMix, Type0AuQuartDeMix) {
    CChorus c;
    c.Init(44100.0f, N);
    c.SetParamChorus(10.0f, 1.0f, 0.25f, 0, 0, 1.0f);
    c.SetFreqChorus(0.7f);
    std::vector<float> g(44100 * 9 / N * N), d(g.size());
    for (size_t k = 0; k < g.size(); k += N) c.Traitement(&g[k], &d[k], &g[k], &d[k], N);
    std::vector<float> x(N * 10, 0.0f), y(N * 10, 0.0f);
    x[0] = 1.0f;
    for (size_t k = 0; k < x.size(); k += N) c.Traitement(&x[k], &y[k], &x[k], &y[k], N);
    const stCoeffChorus& hp = c.GetCoefficients(CChorus::kPasseHaut5k);
    // The mix's float glide settles within about 1e-4 of 0.25.
    EXPECT_NEAR(x[0], 0.5f + 0.125f * hp.b0, 3e-4f);
    // The next samples are the high-pass's impulse response alone, scaled.
    stEtatFiltreChorus e;
    e.Filtre(1.0f, hp);
    for (int k = 1; k < 10; ++k) EXPECT_NEAR(x[k], 0.125f * e.Filtre(0.0f, hp), 5e-5f) << k;
    EXPECT_EQ(mesures::Crete(y), 0.0);
    c.Fin();
}

// LFO rates by quality and sub-mode; the sub-mode outlives a change to a type
// below 3; the SetFreqChorus form of sub-mode 2 runs LFO 4 at 2.103 r.
TEST(ChorusLfo, FrequencesParQualiteEtSousMode) {
    struct Cas {
        int type, qualite;
        double r2, r4;
    };
    const Cas cas[] = {{3, 0, 0.11, 0.111}, {4, 0, 0.11, 0.111}, {5, 0, 2.1, 2.101},
                       {3, 1, 1.42, 1.43},  {4, 1, 1.284, 1.285}, {5, 2, 9.46, 9.461}};
    const float r = 0.8f, fs = 48000.0f;
    for (const Cas& k : cas) {
        CChorus c;
        c.Init(fs, N);
        c.SetParamChorus(10.0f, 1.0f, 0.5f, k.type, k.qualite, 1.0f);
        c.SetFreqChorus(r);
        std::vector<float> g(N), d(N);
        c.Traitement(g.data(), d.data(), g.data(), d.data(), N);
        EXPECT_FLOAT_EQ(c.GetFreqLfo(0), r);
        EXPECT_FLOAT_EQ(c.GetFreqLfo(1), static_cast<float>(r * k.r2)) << k.type << k.qualite;
        EXPECT_FLOAT_EQ(c.GetFreqLfo(2), static_cast<float>(r * 1.01));
        EXPECT_FLOAT_EQ(c.GetFreqLfo(3), static_cast<float>(r * k.r4)) << k.type << k.qualite;
        c.Fin();
    }
    CChorus c;
    c.Init(fs, N);
    c.SetParamChorus(10.0f, 1.5f, 0.5f, 5, 0, 1.0f);
    EXPECT_EQ(c.GetProfondeurReglage(), 1.0f);
    c.SetFreqChorus(r);
    EXPECT_FLOAT_EQ(c.GetFreqLfo(3), static_cast<float>(r * 2.103));
    c.SetParamChorus(10.0f, 1.0f, 0.5f, 1, 0, 1.0f);
    EXPECT_EQ(c.GetSousMode(), 2);
    std::vector<float> g(N), d(N);
    c.Traitement(g.data(), d.data(), g.data(), d.data(), N);
    EXPECT_FLOAT_EQ(c.GetFreqLfo(1), static_cast<float>(r * 2.1));
    EXPECT_FLOAT_EQ(c.GetFreqLfo(3), static_cast<float>(r * 2.101));
    // Rate modulation on port 0, in semitones, held to 1e-6 .. 100 Hz.
    CSourceEssai m(N, 12.0f);
    c.ConnectionEntree(CChorus::kPortRate, &m.sEchange, 1, 0, 0);
    c.AmountConnectionEntree(1, CChorus::kPortRate, 0, 1.0f);
    c.Traitement(g.data(), d.data(), g.data(), d.data(), N);
    EXPECT_NEAR(c.GetFreqLfo(0), 2 * r, 1e-5);
    m.Remplit(200.0f);
    c.Traitement(g.data(), d.data(), g.data(), d.data(), N);
    EXPECT_FLOAT_EQ(c.GetFreqLfo(0), 100.0f);
    m.Remplit(-400.0f);
    c.Traitement(g.data(), d.data(), g.data(), d.data(), N);
    EXPECT_FLOAT_EQ(c.GetFreqLfo(0), 1e-6f);
    c.Fin();
}

// A depth far below -22 would ask for negative delays: the reads hold at the
// newest value and the output stays bounded.
TEST(ChorusProfondeur, ProfondeurNegativeBornee) {
    CChorus c;
    c.Init(44100.0f, N);
    for (int type : {0, 2, 3, 4}) {
        c.SetParamChorus(10.0f, -60.0f, 1.0f, type, 0, 1.0f);
        c.SetFreqChorus(5.0f);
        std::vector<float> g(44100), d(44100);
        for (size_t k = 0; k < g.size(); ++k) g[k] = d[k] = std::sin(0.05f * k);
        for (size_t k = 0; k + N <= g.size(); k += N) c.Traitement(&g[k], &d[k], &g[k], &d[k], N);
        for (size_t k = 0; k < g.size(); ++k) ASSERT_TRUE(std::isfinite(g[k]));
        EXPECT_LT(mesures::Crete(g), 1e4) << type;
    }
    c.Fin();
}

// The bucket-brigade/compander algorithm (quality 1 or more): a chorus of the
// input at about its level; with the left-input flag the right input is unused.
TEST(ChorusBBD, Traitement4synthex) {
    for (int type = 3; type <= 5; ++type) {
        CChorus a, b;
        a.Init(44100.0f, N);
        b.Init(44100.0f, N);
        for (CChorus* c : {&a, &b}) {
            c->SetParamChorus(10.0f, 0.5f, 1.0f, type, 1, 1.0f);
            c->SetFreqChorus(0.8f);
            c->SetQuality(1);  // left input on both sides
        }
        const size_t n = 44100 / N * N;
        std::vector<float> g(n), d1(n), g2(n), d2(n);
        for (size_t k = 0; k < n; ++k) {
            g[k] = g2[k] = 0.3f * std::sin(2 * 3.14159265f * 440 * k / 44100);
            d1[k] = 0.0f;
            d2[k] = 0.5f * std::sin(0.37f * k);
        }
        for (size_t k = 0; k < n; k += N) {
            a.Traitement(&g[k], &d1[k], &g[k], &d1[k], N);
            b.Traitement(&g2[k], &d2[k], &g2[k], &d2[k], N);
        }
        for (size_t k = 0; k < n; ++k) {
            ASSERT_EQ(g[k], g2[k]) << k;
            ASSERT_EQ(d1[k], d2[k]) << k;
        }
        const double rms = mesures::Rms(g.data() + n / 2, n / 2);
        EXPECT_GT(rms, 0.3 / std::sqrt(2.0) * 0.1) << type;
        EXPECT_LT(rms, 0.3 / std::sqrt(2.0) * 10) << type;
        a.Fin();
        b.Fin();
    }
}

// Setters and both processing forms allocate nothing.
TEST(ChorusAllocations, AucuneAllocation) {
    CChorus c;
    c.Init(44100.0f, N);
    std::vector<float> g(3 * N, 0.3f), d(3 * N, -0.2f);
    CCompteurAllocations compteur;
    for (int i = 0; i < 60; ++i) {
        c.SetParamChorus(10.0f, 0.5f, 0.5f, i % 7, i % 3 == 0 ? 1 : 0, 1.0f);
        c.SetFreqChorus(0.3f + 0.01f * i);
        c.Traitement(g.data(), d.data(), g.data(), d.data(), N);
        c.TraitementMono(g.data(), g.data(), 3 * N);
        if (i == 30) c.Restart();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
    c.Fin();
}

}  // namespace
