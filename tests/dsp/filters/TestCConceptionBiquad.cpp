#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "dsp/filters/CConceptionBiquad.h"
#include "support/Mesures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kRates[] = {44100.0, 48000.0, 96000.0};

// Runs a unit sine through one section and returns the measured gain in dB
// (output over input amplitude on the second half, after settling).
double GainMesureDb(const Coefficients12dB& c, double f, double fs) {
    const int n = static_cast<int>(fs * 0.2);
    std::vector<float> x(n), y(n);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0; i < n; ++i) {
        x[i] = static_cast<float>(std::sin(2.0 * kPi * f * i / fs));
        const double v = x[i];
        const double r = c.b0 * v + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = r;
        y[i] = static_cast<float>(r);
    }
    const int h = n / 2;
    const double ain = mesures::AmplitudeA(x.data() + h, n - h, f, fs);
    const double aout = mesures::AmplitudeA(y.data() + h, n - h, f, fs);
    return mesures::EnDb(aout, ain);
}

// An analogue prototype's gain in dB at the frequency the bilinear transform
// maps to f (the prewarped frequency r tan(pi f / r) / pi).
using Prototype = std::function<std::complex<double>(std::complex<double>)>;
double GainAnalogiqueDb(const Prototype& H, double f, double fs) {
    const double fw = fs * std::tan(kPi * f / fs) / kPi;
    return 20.0 * std::log10(std::abs(H({0.0, 2.0 * kPi * fw})));
}
double OmegaPrewarp(double f, double fs) { return 2.0 * kPi * fs * std::tan(kPi * f / fs) / kPi; }

Coefficients12dB Concoit(double fs, float f, float q1, float q2, float g, int code, int bande = 0,
                         int inversion = 0) {
    CConceptionBiquad d;
    d.Init(static_cast<float>(fs));
    d.SetModeBande(bande);
    d.SetInversionAutorise(inversion);
    Coefficients12dB c;
    d.CalculCoefficientIIR(f, q1, q2, g, code, &c);
    return c;
}

bool Stable(const Coefficients12dB& c) {
    return std::isfinite(c.a1) && std::isfinite(c.a2) && std::isfinite(c.b0) &&
           std::isfinite(c.b1) && std::isfinite(c.b2) && std::fabs(c.a2) < 1.0 &&
           std::fabs(c.a1) < 1.0 + c.a2;
}

// Every bilinear design: measured gain at the corner, an octave below and an
// octave above equals its analogue prototype at the prewarped frequencies.
TEST(ConceptionBiquad, ReponsesDesPrototypesBilineaires) {
    struct Cas {
        const char* nom;
        int code;
        float q1, q2, gain;
        int bande;
        std::function<std::complex<double>(std::complex<double>, double)> H;  // (s, w)
    };
    const float f0 = 1000.0f;
    auto A = [](float g) { return std::pow(10.0, g / 20.0); };
    const Cas cas[] = {
        {"passe-bas Q 0.7071", kCodePasseBas, 0.7071f, 0.7071f, 0.0f, 0,
         [](auto s, double w) { return w * w / (s * s + w / 0.7071 * s + w * w); }},
        {"passe-bas bande Q 2", kCodePasseBas, 2.0f, 2.0f, 0.0f, 1,
         [](auto s, double w) { return 1.0 / (2.0 * s * s / (w * w) + s / w + 2.0); }},
        {"passe-haut Q 0.7071", kCodePasseHaut, 0.7071f, 0.7071f, 0.0f, 0,
         [](auto s, double w) { return s * s / (s * s + w / 0.7071 * s + w * w); }},
        {"passe-haut bande Q 0.5", kCodePasseHaut, 0.5f, 0.5f, 0.0f, 1,
         [](auto s, double w) { return s * s / (s * s + w / 0.5 * s + w * w); }},
        {"plateau haut +12", kCodePlateauHaut, 0.707f, 0.707f, 12.0f, 0,
         [&](auto s, double w) {
             const double a = A(12.0f), ra = static_cast<float>(std::sqrt(a));
             return (a * s * s + ra * w / 0.707 * s + w * w) / (s * s + w / 0.707 * s + w * w);
         }},
        {"plateau haut decale -9", kCodePlateauHautDecale, 0.6f, 0.9f, -9.0f, 0,
         [&](auto s, double w0) {
             const double a = A(-9.0f), ra = static_cast<float>(std::sqrt(a));
             const double w = w0 * std::pow(a, 0.25);
             return (a * s * s + ra * w / 0.9 * s + w * w) / (s * s + w / 0.6 * s + w * w);
         }},
        {"plateau bas decale +8", kCodePlateauBasDecale, 1.0f, 0.0f, 8.0f, 0,
         [&](auto s, double w0) {
             const double a = A(8.0f), ra = static_cast<float>(std::sqrt(a));
             const double w = w0 / std::pow(a, 0.25);
             return (s * s + ra * w / 1.0 * s + a * w * w) / (s * s + w / 1.0 * s + w * w);
         }},
        {"plateau bas -6 bande", kCodePlateauBas, 0.8f, 0.5f, -6.0f, 1,
         [&](auto s, double w) {
             const double a = A(-6.0f), ra = static_cast<float>(std::sqrt(a));
             return (s * s + ra * w / 0.5 * s + a * w * w) / (0.8 * s * s + w * s + 0.8 * w * w);
         }},
        {"cloche +6", kCodeCloche, 1.0f, 1.0f, 6.0f, 0,
         [&](auto s, double w) {
             return (s * s + A(6.0f) * w * s + w * w) / (s * s + w * s + w * w);
         }},
        {"cloche -6", kCodeCloche, 1.0f, 1.0f, -6.0f, 0,
         [&](auto s, double w) {
             return (s * s + w * s + w * w) / (s * s + A(6.0f) * w * s + w * w);
         }},
        {"coupe-bande Q 1", kCodeCoupeBande, 1.0f, 1.0f, 3.0f, 0,
         [](auto s, double w) { return (s * s + w * w) / (s * s + w * s + w * w); }},
        {"passe-bande Q 2", kCodePasseBande, 2.0f, 2.0f, 3.0f, 0,
         [](auto s, double w) { return (w / 2.0) * s / (s * s + w / 2.0 * s + w * w); }},
    };
    for (double fs : kRates)
        for (const Cas& c : cas) {
            const Coefficients12dB k = Concoit(fs, f0, c.q1, c.q2, c.gain, c.code, c.bande);
            ASSERT_TRUE(Stable(k)) << c.nom;
            EXPECT_EQ(k.a0, 1.0);
            const double w = OmegaPrewarp(f0, fs);
            const Prototype H = [&](std::complex<double> s) { return c.H(s, w); };
            for (double f : {f0 / 2.0, double(f0), f0 * 2.0}) {
                const double attendu = GainAnalogiqueDb(H, f, fs);
                const double mesure = GainMesureDb(k, f, fs);
                if (attendu < -60.0)
                    EXPECT_LT(mesure, -55.0) << c.nom << " " << fs << " " << f;
                else
                    EXPECT_NEAR(mesure, attendu, 0.05) << c.nom << " " << fs << " " << f;
            }
        }
}

// The stated landmarks of the second-order designs.
TEST(ConceptionBiquad, PointsRemarquables) {
    for (double fs : kRates) {
        const Coefficients12dB lp = Concoit(fs, 1000.0f, 0.7071f, 0.7071f, 0.0f, kCodePasseBas);
        EXPECT_NEAR(GainMesureDb(lp, 1000.0, fs), -3.01, 0.02) << fs;
        EXPECT_NEAR(GainMesureDb(lp, 30.0, fs), 0.0, 0.02) << fs;
        const Coefficients12dB lpb = Concoit(fs, 1000.0f, 0.7071f, 0.7071f, 0.0f, kCodePasseBas, 1);
        EXPECT_NEAR(GainMesureDb(lpb, 1000.0, fs), 0.0, 0.02) << fs;
        EXPECT_NEAR(GainMesureDb(lpb, 30.0, fs), 20.0 * std::log10(1.0 / 0.7071), 0.03) << fs;
        // The bell's peak is its gain; the notch removes the centre.
        EXPECT_NEAR(GainMesureDb(Concoit(fs, 1000.0f, 1.0f, 1.0f, 6.0f, kCodeCloche), 1000.0, fs),
                    6.0, 0.02);
        EXPECT_LT(GainMesureDb(Concoit(fs, 1000.0f, 1.0f, 1.0f, 0.0f, kCodeCoupeBande), 1000.0, fs),
                  -60.0);
        // A code-7 shelf cut by 54 dB with Q2 0.41 is a low-pass whose stop band levels off.
        const Coefficients12dB p = Concoit(fs, 1000.0f, 0.7f, 0.41f, -54.0f, kCodePlateauHaut);
        EXPECT_NEAR(GainMesureDb(p, 1000.0, fs), 20.0 * std::log10(0.7), 0.1);
        const double haut = GainMesureDb(p, 0.45 * fs, fs);
        EXPECT_GT(haut, -56.0);
        EXPECT_LT(haut, -50.0);
    }
}

// One-pole designs: closed forms of their coefficients, and their responses.
TEST(ConceptionBiquad, PremierOrdre) {
    const double fs = 44100.0;
    const float f = 1000.0f;
    const Coefficients12dB hp = Concoit(fs, f, 0.7f, 0.7f, 0.0f, kCodePasseHaut6);
    const double t = f * kPi * static_cast<float>(1.0f / 44100.0f) - 1.0, p = t * t;
    EXPECT_NEAR(hp.a1, -p, 1e-12);
    EXPECT_NEAR(hp.b0, 1.0 / (2.0 - p), 1e-12);
    EXPECT_NEAR(hp.b1, -1.0 / (2.0 - p), 1e-12);
    EXPECT_EQ(hp.a2, 0.0);
    EXPECT_EQ(hp.b2, 0.0);
    const Coefficients12dB hpb = Concoit(fs, f, 0.7f, 0.7f, 0.0f, kCodePasseHaut6, 1);
    EXPECT_NEAR(hpb.b0 / hp.b0, 1.4125375 * 1.1885022, 1e-6);  // +4.5 dB in band mode
    const Coefficients12dB lp = Concoit(fs, f, 0.7f, 0.7f, 0.0f, kCodePasseBas6);
    const double v = 1.0 - fs / (kPi * f), g = 1.0 / (2.0 - v);
    EXPECT_NEAR(lp.a1, v * g, 1e-9);
    EXPECT_NEAR(lp.b0, g, 1e-9);
    EXPECT_NEAR(lp.b1, g, 1e-9);
    for (double r : kRates) {
        // The one-pole low-pass is the unwarped bilinear image of w / (s + w).
        const Coefficients12dB l = Concoit(r, f, 0.7f, 0.7f, 0.0f, kCodePasseBas6);
        EXPECT_NEAR(GainMesureDb(l, 20.0, r), 0.0, 0.02);
        for (double x : {500.0, 1000.0, 2000.0}) {
            const double W = 2.0 * r * std::tan(kPi * x / r), w = 2.0 * kPi * f;
            EXPECT_NEAR(GainMesureDb(l, x, r), -10.0 * std::log10(1.0 + (W / w) * (W / w)), 0.02);
        }
        // The one-pole high-pass (pole (pi f T - 1)^2, a first-order match of
        // exp(-2 pi f T)): 3 to 3.7 dB down at its corner, rising by about
        // 6 dB per octave below it, within 0.6 dB of unity towards Nyquist.
        const Coefficients12dB h = Concoit(r, f, 0.7f, 0.7f, 0.0f, kCodePasseHaut6);
        const double coin = GainMesureDb(h, 1000.0, r);
        EXPECT_LT(coin, -3.0) << r;
        EXPECT_GT(coin, -3.7) << r;
        EXPECT_NEAR(GainMesureDb(h, 500.0, r) - coin, -4.1, 0.2) << r;
        EXPECT_NEAR(GainMesureDb(h, 125.0, r) - GainMesureDb(h, 62.5, r), 6.0, 0.1) << r;
        EXPECT_NEAR(GainMesureDb(h, 2000.0, r) - coin, 2.2, 0.2) << r;
        const double haut = GainMesureDb(h, 0.45 * r, r);
        EXPECT_LT(haut, 0.0) << r;
        EXPECT_GT(haut, -0.6) << r;
    }
}

// Second-order coefficients match the closed forms of the prewarped bilinear
// low-, high- and band-pass and notch (w0 = 2 pi f / fs, alpha = sin w0 / 2Q).
TEST(ConceptionBiquad, CoefficientsDeFormesFermees) {
    struct Cas { double fs; float f, q; };
    const Cas cas[] = {{44100, 1000, 0.7071f}, {48000, 5000, 2.0f}, {96000, 200, 0.5f}};
    for (const Cas& c : cas) {
        const double w0 = 2.0 * kPi * c.f / c.fs, cw = std::cos(w0), al = std::sin(w0) / (2.0 * c.q);
        const double a0 = 1.0 + al;
        auto verifie = [&](const Coefficients12dB& k, double b0, double b1, double b2) {
            EXPECT_NEAR(k.a1, -2.0 * cw / a0, 2e-6) << c.f;
            EXPECT_NEAR(k.a2, (1.0 - al) / a0, 2e-6) << c.f;
            EXPECT_NEAR(k.b0, b0 / a0, 2e-6) << c.f;
            EXPECT_NEAR(k.b1, b1 / a0, 2e-6) << c.f;
            EXPECT_NEAR(k.b2, b2 / a0, 2e-6) << c.f;
        };
        verifie(Concoit(c.fs, c.f, c.q, c.q, 0, kCodePasseBas), (1 - cw) / 2, 1 - cw, (1 - cw) / 2);
        verifie(Concoit(c.fs, c.f, c.q, c.q, 0, kCodePasseHaut), (1 + cw) / 2, -(1 + cw), (1 + cw) / 2);
        verifie(Concoit(c.fs, c.f, c.q, c.q, 0, kCodePasseBande), al, 0, -al);
        verifie(Concoit(c.fs, c.f, c.q, c.q, 0, kCodeCoupeBande), 1, -2 * cw, 1);
    }
}

// The Orfanidis bells reach their gain exactly at the centre; code 12's cut is
// the exact inverse of its boost, and so is code 10's.
TEST(ConceptionBiquad, ClochesOrfanidis) {
    for (double fs : kRates) {
        for (float g : {3.0f, 10.0f, -12.0f}) {
            const Coefficients12dB c11 = Concoit(fs, 1000.0f, 1.0f, 1.0f, g, kCodeClocheOrfanidis);
            ASSERT_TRUE(Stable(c11));
            EXPECT_NEAR(GainMesureDb(c11, 1000.0, fs), g, 0.03) << fs << " " << g;
            const double dessous = GainMesureDb(c11, 250.0, fs);
            EXPECT_LT(std::fabs(dessous), std::fabs(g) * 0.5);
        }
        // At a high centre the Nyquist gain follows the analogue bell, not 0 dB.
        const Coefficients12dB haut = Concoit(fs, 0.3f * fs, 1.0f, 1.0f, 12.0f, kCodeClocheOrfanidis);
        EXPECT_NEAR(GainMesureDb(haut, 0.3 * fs, fs), 12.0, 0.05);
        const Coefficients12dB p = Concoit(fs, 2000.0f, 2.0f, 2.0f, 10.0f, kCodeClocheOrfanidis2);
        const Coefficients12dB m = Concoit(fs, 2000.0f, 2.0f, 2.0f, -10.0f, kCodeClocheOrfanidis2);
        ASSERT_TRUE(Stable(p) && Stable(m));
        EXPECT_NEAR(GainMesureDb(p, 2000.0, fs), 10.0, 0.03);
        const Coefficients12dB cp = Concoit(fs, 2000.0f, 2.0f, 2.0f, 6.0f, kCodeCloche);
        const Coefficients12dB cm = Concoit(fs, 2000.0f, 2.0f, 2.0f, -6.0f, kCodeCloche);
        for (double f : {500.0, 1000.0, 2000.0, 4000.0, 8000.0}) {
            EXPECT_NEAR(GainMesureDb(p, f, fs) + GainMesureDb(m, f, fs), 0.0, 0.01) << f;
            EXPECT_NEAR(GainMesureDb(cp, f, fs) + GainMesureDb(cm, f, fs), 0.0, 0.01) << f;
        }
        // Q of exactly 0 is the identity of both Orfanidis bells.
        const Coefficients12dB z = Concoit(fs, 2000.0f, 0.0f, 0.0f, 10.0f, kCodeClocheOrfanidis);
        EXPECT_EQ(z.b0, 1.0);
        EXPECT_EQ(z.a1, 0.0);
    }
}

// Designs that read the gain are the identity at exactly 0 dB; code 14 always;
// the shelf inversion turns a cut into the exact inverse of the boost.
TEST(ConceptionBiquad, IdentitesEtInversion) {
    for (int code : {6, 7, 8, 9, 10, 11, 12, 14}) {
        const Coefficients12dB c = Concoit(44100, 3000.0f, 0.8f, 0.6f, 0.0f, code);
        EXPECT_EQ(c.a0, 1.0) << code;
        EXPECT_EQ(c.a1, 0.0) << code;
        EXPECT_EQ(c.a2, 0.0) << code;
        EXPECT_EQ(c.b0, 1.0) << code;
        EXPECT_EQ(c.b1, 0.0) << code;
        EXPECT_EQ(c.b2, 0.0) << code;
    }
    // Codes outside 2..15 leave the record untouched.
    CConceptionBiquad d;
    d.Init(44100.0f);
    Coefficients12dB r{1, 0.25, 0.5, 2, 3, 4};
    d.CalculCoefficientIIR(1000.0f, 1.0f, 1.0f, 6.0f, 1, &r);
    EXPECT_EQ(r.a1, 0.25);
    EXPECT_EQ(r.b2, 4.0);
    // The designed IIR switched off gives the identity at the base rate only.
    d.SetIIROn(0);
    d.CalculCoefficientIIR(1000.0f, 1.0f, 1.0f, 6.0f, kCodePasseBas, &r);
    EXPECT_EQ(r.b0, 1.0);
    EXPECT_EQ(r.a1, 0.0);
    d.CalculCoefficientSurEch(1000.0f, 1.0f, 1.0f, 6.0f, kCodePasseBas, &r);
    Coefficients12dB x;
    d.CalculCoefficientTaux(4.0f * 44100.0f, 1000.0f, 1.0f, 1.0f, 6.0f, kCodePasseBas, &x);
    EXPECT_EQ(r.a1, x.a1);
    EXPECT_NE(r.a1, 0.0);
    for (double fs : kRates) {
        const Coefficients12dB p = Concoit(fs, 1500.0f, 0.7f, 0.5f, 12.0f, kCodePlateauHaut, 0, 1);
        const Coefficients12dB m = Concoit(fs, 1500.0f, 0.7f, 0.5f, -12.0f, kCodePlateauHaut, 0, 1);
        for (double f : {300.0, 1500.0, 6000.0})
            EXPECT_NEAR(GainMesureDb(p, f, fs) + GainMesureDb(m, f, fs), 0.0, 0.01) << f;
    }
}

// Design frequencies are held below 0.45 x the design rate and above 0, Qs
// above 0: no request yields an unstable or non-finite section.
TEST(ConceptionBiquad, FrequencesBornees) {
    for (double fs : {22050.0, 44100.0, 96000.0, 192000.0}) {
        for (int code = 2; code <= 15; ++code) {
            const Coefficients12dB borne =
                Concoit(fs, static_cast<float>(0.45 * fs), 0.7f, 0.7f, 9.0f, code);
            for (float f : {0.0f, -50.0f, static_cast<float>(0.5 * fs), static_cast<float>(fs),
                            1e6f, NAN})
                for (float q : {0.0f, -1.0f, 0.01f, 1000.0f})
                    for (float g : {-120.0f, 30.0f, 1e6f}) {
                        const Coefficients12dB c = Concoit(fs, f, q, q, g, code);
                        ASSERT_TRUE(Stable(c)) << code << " " << f << " " << q << " " << g;
                    }
            const Coefficients12dB c = Concoit(fs, static_cast<float>(fs), 0.7f, 0.7f, 9.0f, code);
            EXPECT_EQ(c.a1, borne.a1) << code;
            EXPECT_EQ(c.b0, borne.b0) << code;
        }
    }
}

}  // namespace
