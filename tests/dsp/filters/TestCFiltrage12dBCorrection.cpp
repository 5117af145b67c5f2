// The block filter's correction towards the analogue model: its fade, its use in series,
// the sinc output and direct design, close changes, no IIR out of place.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "dsp/filters/CConceptionBiquad.h"
#include "dsp/filters/CFiltrage12dB.h"
#include "support/Mesures.h"
#include "support/ReponseSection.h"
#include "TestCFiltrage12dBBanc.h"

using namespace banc_filtrage_12db;

namespace {

// ---------------------------------------------------------------- correction

// A 6 dB high-pass at 4000 Hz with the correction: length 10, sinc 81, flat
// share 0.5. Designed over three blocks, committed with the cross-fade at 0,
// which then rises by the 2 ms coefficient and passes 0.99 after about 9.2 ms.
TEST(Filtrage12dB, CorrectionEtFondu) {
    const double fs = 44100.0;
    auto f = Filtre(fs, {2, 4000.0f, 0.0f, 0.7f});
    std::vector<float> x(N, 0.0f);
    f->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_EQ(f->RetourneLongueurImpulsion(), 10);
    EXPECT_EQ(f->RetourneLongueurSinusCard(), 81);
    EXPECT_EQ(f->EtapeConception(), CFiltrage12dB::kEtapeImpulsions);
    EXPECT_EQ(f->GetLongueurCorrection(), 0);
    f->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_EQ(f->EtapeConception(), CFiltrage12dB::kEtapeFir);
    EXPECT_EQ(f->GetNewCorrection(), 0);
    f->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_EQ(f->EtapeConception(), CFiltrage12dB::kEtapeFinie);
    EXPECT_EQ(f->GetNewCorrection(), 1);
    EXPECT_EQ(f->GetNewCorrection(), 0);
    EXPECT_EQ(f->GetLongueurCorrection(), 10);
    const double k = f->GetCoefLissage();
    EXPECT_NEAR(f->GetPositionFondu(), 1.0 - std::pow(1.0 - k, N), 1e-5);
    int blocs = 1;
    while (f->GetPositionFondu() <= 0.99f) {
        f->Filtrage12dB(x.data(), x.data(), N);
        ++blocs;
    }
    EXPECT_NEAR(blocs * N / fs * 1000.0, 9.2, 1.1);
    // The FIR: the four-times-rate impulse (the windowed sinc through the
    // four-times design) at every fourth sample from the sinc centre, minus
    // the base-rate impulse, times five flat taps and a falling half Blackman.
    int L = 0;
    const float* fir = f->GetCorrection(&L);
    ASSERT_EQ(L, 10);
    const int Ns = 81;
    const float decal = 0.516f;
    const float d = (2.0f * decal - 1.0f) * 0.5f + 0.375f;
    const double m = (16.0 * d + Ns - 7) * 0.5;
    std::vector<double> sinc(Ns), imp4(401, 0.0);
    for (int i = 0; i < Ns; ++i) {
        const double x = (i - m) * kPi * 0.25;
        const double t = i - d;
        sinc[i] = (0.42 - 0.5 * std::cos(2 * kPi * t / (Ns - 1)) + 0.08 * std::cos(4 * kPi * t / (Ns - 1))) *
                  (x == 0.0 ? 1.0 : std::sin(x) / x);
    }
    CConceptionBiquad c4;
    c4.Init(static_cast<float>(fs));
    Coefficients12dB k4;
    c4.CalculCoefficientSurEch(4000.0f, 0.7f, 0.7f, 0.0f, kCodePasseHaut6, &k4);
    double x1 = 0, y1 = 0;
    for (int i = 0; i < 401; ++i) {
        const double v = i < Ns ? sinc[i] : 0.0;
        imp4[i] = k4.b0 * v + k4.b1 * x1 - k4.a1 * y1;
        x1 = v;
        y1 = imp4[i];
    }
    const Coefficients12dB& b = f->GetRecord(CFiltrage12dB::kRecImpulsion1);
    std::vector<double> h(L);
    h[0] = b.b0;
    h[1] = b.b1 - b.a1 * b.b0;
    h[2] = b.b2 - b.a1 * h[1] - b.a2 * b.b0;
    for (int n = 3; n < L; ++n) h[n] = -b.a1 * h[n - 1] - b.a2 * h[n - 2];
    for (int k = 0; k < L; ++k) {
        double w = 1.0;
        if (k >= 5) {
            const double v = 0.5 * (k - 5) + 0.5 * 5;
            w = 0.42 - 0.5 * std::cos(2 * kPi * v / 5) + 0.08 * std::cos(4 * kPi * v / 5);
        }
        EXPECT_NEAR(fir[k], (imp4[(Ns - 1) / 2 + 4 * k] - h[k]) * w, 2e-6) << k;
    }
    EXPECT_NE(fir[0], 0.0f);
}

// With the correction on, the 6 dB high-pass follows the one-pole analogue
// model more closely than the base-rate design alone near Nyquist.
TEST(Filtrage12dB, CorrectionRapprocheDuModele) {
    const double fs = 44100.0, f0 = 4000.0;
    auto H = [&](std::complex<double> s) { return s / (s + 2.0 * kPi * f0); };
    double errAvec = 0, errSans = 0;
    for (double f : {6000.0, 10000.0, 15000.0, 19000.0}) {
        errAvec += std::fabs(GainDb(fs, {2, 4000.0f, 0.0f, 0.7f, 1}, f) - AnalogiqueDb(H, f));
        errSans += std::fabs(GainDb(fs, {2, 4000.0f, 0.0f, 0.7f, 0}, f) - AnalogiqueDb(H, f));
    }
    EXPECT_LT(errAvec, errSans);
}

// Largest deviation (dB) of a set-up filter from an analogue response, from
// 20 Hz to 0.4 x the rate: the impulse response, taken once the design and its
// cross-fade are done, against H at 40 log-spaced frequencies.
double EcartAnalogiqueDb(double fs, const stReglage& r,
                         const std::function<std::complex<double>(std::complex<double>)>& H) {
    auto filtre = Filtre(fs, r);
    std::vector<float> h(N, 0.0f);
    for (int b = 0; b < 40; ++b) Filtre(*filtre, h);
    h.assign(4096, 0.0f);
    h[0] = 1.0f;
    Filtre(*filtre, h);
    double e = 0.0;
    for (int k = 0; k < 40; ++k) {
        const double f = 20.0 * std::pow(0.4 * fs / 20.0, k / 39.0);
        const double g = mesures::GainDepuisImpulsion(h, f, fs);
        e = std::max(e, std::fabs(20.0 * std::log10(g) - AnalogiqueDb(H, f)));
    }
    return e;
}

// The Shelf and Bell correction data: against the analogue shelf (corner
// raised or lowered by A^(1/4)) and the constant-Q bell, the response with the
// correction is never farther off than the plain design's, on grid points and
// between them, at 44.1, 48 and 96 kHz; where the data keep a correction it
// brings the response clearly closer.
TEST(Filtrage12dB, CorrectionsPlateauxEtClochesNeDegradentPas) {
    struct Cas {
        int type;
        float f, q, g;
        bool bAide;  // the correction must at least halve the error here
    };
    std::vector<Cas> cas = {{10, 2500.0f, 1.7f, -15.0f, true}, {14, 14000.0f, 0.5f, -12.0f, true},
                            {14, 17000.0f, 0.5f, -12.0f, true}};
    for (int type : {10, 11})
        for (float f : {1000.0f, 2500.0f, 5000.0f, 10000.0f, 17000.0f})
            for (float q : {0.7f, 1.7f})
                for (float g : {-15.0f, 6.0f}) cas.push_back({type, f, q, g, false});
    for (float f : {1000.0f, 5000.0f, 12000.0f, 14000.0f, 18500.0f})
        for (float q : {0.5f, 2.5f})
            for (float g : {-12.0f, 9.0f}) cas.push_back({14, f, q, g, false});
    for (double fs : kRates)
        for (const Cas& c : cas) {
            const double f0 = c.f * fs / 44100.0, q = c.q;
            const double A = std::pow(10.0, c.g / 20.0), rA = std::sqrt(A);
            std::function<std::complex<double>(std::complex<double>)> H;
            if (c.type == 10) {
                const double w = 2.0 * kPi * f0 * std::pow(A, 0.25);
                H = [=](std::complex<double> s) { return (A * s * s + rA * w / q * s + w * w) / (s * s + w / q * s + w * w); };
            } else if (c.type == 11) {
                const double w = 2.0 * kPi * f0 / std::pow(A, 0.25);
                H = [=](std::complex<double> s) { return (s * s + rA * w / q * s + A * w * w) / (s * s + w / q * s + w * w); };
            } else {
                // A cut is the exact inverse of the boost of the same size.
                const double w = 2.0 * kPi * f0, a = A >= 1.0 ? A : 1.0 / A;
                H = [=](std::complex<double> s) {
                    const std::complex<double> b = (s * s + a * w / q * s + w * w) / (s * s + w / q * s + w * w);
                    return A >= 1.0 ? b : 1.0 / b;
                };
            }
            const stReglage r{c.type, static_cast<float>(f0), c.g, c.q};
            stReglage sans = r;
            sans.correction = 0;
            const double eAvec = EcartAnalogiqueDb(fs, r, H);
            const double eSans = EcartAnalogiqueDb(fs, sans, H);
            SCOPED_TRACE(testing::Message() << fs << " Hz, type " << c.type << ", " << f0 << " Hz, Q "
                                            << c.q << ", " << c.g << " dB: " << eAvec << " / " << eSans);
            EXPECT_LE(eAvec, eSans + 1e-3);
            if (c.bAide) {
                EXPECT_LT(eAvec, 0.5 * eSans);
            }
        }
}

// The series arrangement (FIR after the IIR, correction prefiltered by the
// inverse of section 1) gives the same response as the parallel one.
TEST(Filtrage12dB, CorrectionEnSerie) {
    for (float f0 : {2000.0f, 4000.0f, 7000.0f}) {
        auto par = Filtre(44100.0, {2, f0, 0.0f, 0.7f});
        auto ser = Filtre(44100.0, {2, f0, 0.0f, 0.7f});
        auto sans = Filtre(44100.0, {2, f0, 0.0f, 0.7f, 0});
        ser->SetFIRSurIIR(1, 0);
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        std::vector<float> a(44100), b, c;
        for (float& v : a) v = d(gen);
        b = c = a;
        Filtre(*par, a);
        Filtre(*ser, b);
        Filtre(*sans, c);
        ASSERT_GT(ser->GetLongueurCorrection(), 0);
        double e = 0, e0 = 0, s = 0;
        for (size_t i = a.size() / 2; i < a.size(); ++i) {
            e += (a[i] - b[i]) * (a[i] - b[i]);
            e0 += (a[i] - c[i]) * (a[i] - c[i]);
            s += a[i] * a[i];
        }
        EXPECT_LT(std::sqrt(e / s), 0.002) << f0;
        EXPECT_GT(std::sqrt(e0 / s), 0.03) << f0;  // the correction itself matters
    }
}

// The test output plays the four-times-rate impulse cyclically instead of
// filtering: by steps of 1 from 0 over a period of 44 + 5720 x samples, and
// holds the cross-fade at 1; CalculFiltreDirecte designs in one call.
TEST(Filtrage12dB, SortieSinusCardEtConceptionDirecte) {
    auto f = Filtre(44100.0, {2, 4000.0f, 0.0f, 0.7f});
    f->CalculFiltreDirecte();
    EXPECT_EQ(f->EtapeConception(), CFiltrage12dB::kEtapeFinie);
    EXPECT_EQ(f->GetLongueurCorrection(), 10);
    EXPECT_EQ(f->GetNewCorrection(), 1);
    f->SetSortieSinusCard(0.0f, 1, 0);
    std::vector<float> a(N, 0.0f), b(N, 0.0f), c(N, 0.0f);
    f->Filtrage12dB(a.data(), a.data(), N);
    f->Filtrage12dB(b.data(), b.data(), N);
    EXPECT_EQ(f->GetPositionFondu(), 1.0f);
    double e = 0;
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(a[i], b[i]) << i;
        e += a[i] * a[i];
    }
    EXPECT_GT(e, 0.0);
    // Steps of 4 from 2: the same impulse at every fourth sample.
    f->SetSortieSinusCard(0.0f, 1, 1);
    f->Filtrage12dB(c.data(), c.data(), N);
    for (int i = 0; i + 1 < N / 4; ++i) EXPECT_EQ(c[i], a[2 + 4 * i]) << i;
    f->SetSortieSinusCard(0.0f, 0, 0);
    std::vector<float> x(N, 0.0f);
    f->Filtrage12dB(x.data(), x.data(), N);
    for (float v : x) EXPECT_EQ(v, 0.0f);  // filtering silence again
}

// Two changes in quick succession: the first correction is never committed
// and the running FIR stays the one from before both.
TEST(Filtrage12dB, ChangementsRapprochesNeCommitentPas) {
    auto f = Filtre(44100.0, {2, 4000.0f, 0.0f, 0.7f});
    std::vector<float> x(N, 0.0f);
    for (int b = 0; b < 30; ++b) f->Filtrage12dB(x.data(), x.data(), N);
    int L = 0;
    std::vector<float> avant(f->GetCorrection(&L), f->GetCorrection(&L) + 10);
    f->GetNewCorrection();
    f->SetParamFiltre(5000.0f, 0.0f, 0.7f);
    f->Filtrage12dB(x.data(), x.data(), N);  // stage 0
    f->SetParamFiltre(3000.0f, 0.0f, 0.7f);
    f->Filtrage12dB(x.data(), x.data(), N);  // restarts at stage 0
    EXPECT_EQ(f->GetNewCorrection(), 0);
    const float* en = f->GetCorrection(&L);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(en[i], avant[i]);
    f->Filtrage12dB(x.data(), x.data(), N);
    f->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_EQ(f->GetNewCorrection(), 1);
    EXPECT_EQ(f->GetLongueurCorrection(), 5);  // 3000 Hz
}

// With the IIR off (a design where the correction alone carries the
// response), an out-of-place call never returns the old output buffer.
TEST(Filtrage12dB, SansIIRHorsPlace) {
    auto f = Filtre(44100.0, {2, 8000.0f, 0.0f, 0.7f});
    std::vector<float> in(N), out(N);
    for (int b = 0; b < 40; ++b) {
        for (int i = 0; i < N; ++i) in[i] = std::sin(0.05f * (b * N + i));
        std::fill(out.begin(), out.end(), 1000.0f);
        f->Filtrage12dB(in.data(), out.data(), N);
    }
    EXPECT_EQ(f->GetIIROn(), 0);
    EXPECT_EQ(f->GetIIRMarche(), 0);
    for (int i = 0; i < N; ++i) EXPECT_LT(std::fabs(out[i]), 2.0f);
}

}  // namespace
