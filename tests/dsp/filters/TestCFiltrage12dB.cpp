#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "dsp/filters/CConceptionBiquad.h"
#include "dsp/filters/CFiltrage12dB.h"
#include "dsp/filters/TablesFiltrage12dB.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ReponseSection.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int N = 44;
const double kRates[] = {44100.0, 48000.0, 96000.0};

struct stReglage {
    int type = 7;
    float f = 1000.0f, g = 0.0f, q = 0.9f;
    int correction = 1;
};

// A block filter set up as its owners do: type, tables on, correction, active,
// then frequency, gain and Q.
std::unique_ptr<CFiltrage12dB> Filtre(double fs, const stReglage& r) {
    auto p = std::make_unique<CFiltrage12dB>();
    EXPECT_EQ(p->Init(static_cast<float>(fs), N), 0);
    p->SetTypeFiltre(r.type);
    p->SetTableOn(1);
    p->SetCorrection(r.correction);
    p->SetActif(1);
    p->SetParamFiltre(r.f, r.g, r.q);
    return p;
}

// Filters a signal in place, block by block.
void Filtre(CFiltrage12dB& filtre, std::vector<float>& x, int bloc = N) {
    for (size_t i = 0; i < x.size(); i += bloc) {
        const int n = static_cast<int>(std::min<size_t>(bloc, x.size() - i));
        filtre.Filtrage12dB(x.data() + i, x.data() + i, n);
    }
}

// Measured gain (dB) of a set-up filter at f: a unit sine, the second half.
double GainDb(double fs, const stReglage& r, double f) {
    auto filtre = Filtre(fs, r);
    const int n = static_cast<int>(fs * 0.2);
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) x[i] = y[i] = static_cast<float>(std::sin(2.0 * kPi * f * i / fs));
    Filtre(*filtre, y);
    const int h = n / 2;
    return mesures::EnDb(mesures::AmplitudeA(y.data() + h, n - h, f, fs),
                         mesures::AmplitudeA(x.data() + h, n - h, f, fs));
}

double AnalogiqueDb(std::function<std::complex<double>(std::complex<double>)> H, double f) {
    return 20.0 * std::log10(std::abs(H({0.0, 2.0 * kPi * f})));
}

// ---------------------------------------------------------------- designs

// The output filters: type 7 (low-pass) and type 3 (high-pass), Q 0.9, 0 dB,
// follow the two-pole analogue responses at the corner and an octave away.
TEST(Filtrage12dB, FiltresDeSortie) {
    const double q = 0.9;
    for (double fs : kRates)
        for (float f0 : {250.0f, 1000.0f, 4000.0f}) {
            const double w = 2.0 * kPi * f0;
            auto lp = [&](std::complex<double> s) { return w * w / (s * s + w / q * s + w * w); };
            auto hp = [&](std::complex<double> s) { return s * s / (s * s + w / q * s + w * w); };
            for (double f : {f0 / 2.0, double(f0), f0 * 2.0}) {
                // Near the top of the band the base-rate designs depart from the
                // analogue model by the bilinear warping.
                const double tol = f0 >= 0.05 * fs ? 0.5 : 0.1;
                EXPECT_NEAR(GainDb(fs, {7, f0, 0.0f, 0.9f}, f), AnalogiqueDb(lp, f), tol)
                    << fs << " " << f0 << " " << f;
                EXPECT_NEAR(GainDb(fs, {3, f0, 0.0f, 0.9f}, f), AnalogiqueDb(hp, f), tol)
                    << fs << " " << f0 << " " << f;
            }
        }
}

// With the design tables the 12 dB low-pass follows the analogue two-pole
// response up to the top of the band (where the plain bilinear design falls
// towards its zero at Nyquist), at the corner, half and 1.3 times it.
TEST(Filtrage12dB, PasseBasSuitLeModeleAnalogique) {
    for (double fs : kRates)
        for (float f0 : {5000.0f, 10000.0f, 13000.0f})
            for (float q : {0.5f, 0.7f, 2.0f, 10.0f}) {
                const double F0 = f0 * fs / 44100.0;
                const double w = 2.0 * kPi * F0;
                auto lp = [&](std::complex<double> s) { return w * w / (s * s + w / q * s + w * w); };
                for (double r : {0.5, 1.0, 1.3}) {
                    const double f = F0 * r;
                    EXPECT_NEAR(GainDb(fs, {7, static_cast<float>(F0), 0.0f, q}, f),
                                AnalogiqueDb(lp, f), r == 1.0 ? 0.1 : 1.2)
                        << fs << " " << F0 << " " << q << " " << f;
                }
            }
}

// 1000 Hz, Q 0.9 at 44.1 kHz lands on frequency point 4 between Q 0.7 and 1:
// code 7, Q2 0.41, -54 dB, direct frequency and Q, no correction; at 88.2 kHz
// the same request lands on point 3 (500 Hz x 2).
TEST(Filtrage12dB, ConceptionPasseBasSurLaGrille) {
    auto f = Filtre(44100.0, {7, 1000.0f, 0.0f, 0.9f});
    std::vector<float> x(N, 0.0f);
    f->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_EQ(f->EtapeConception(), CFiltrage12dB::kEtapeFinie);
    const auto& p = f->GetParamBase();
    EXPECT_EQ(p.iCode, kCodePlateauHaut);
    EXPECT_FLOAT_EQ(p.fFreq, 1000.0f);
    EXPECT_FLOAT_EQ(p.fQ1, 0.9f);
    EXPECT_FLOAT_EQ(p.fQ2, 0.41f);
    EXPECT_FLOAT_EQ(p.fGain, -54.0f);
    EXPECT_EQ(f->RetourneLongueurImpulsion(), 0);
    EXPECT_EQ(f->GetLongueurCorrection(), 0);
    auto g = Filtre(88200.0, {7, 1000.0f, 0.0f, 0.9f});
    g->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_FLOAT_EQ(g->GetParamBase().fGain, sTableGainIIR_Lp[3 * kNbResLp + 5]);
    EXPECT_FLOAT_EQ(g->GetParamBase().fFreq, 1000.0f);
    // Without the correction the plain two-pole design stands.
    auto h = Filtre(44100.0, {7, 1000.0f, 0.0f, 0.9f, 0});
    h->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_EQ(h->GetParamBase().iCode, kCodePasseBas);
    // A hand-fitted row: 7000 Hz, Q 0.7 designs at 6000 Hz, Q 0.65 / 0.38, -20 dB,
    // and at 96 kHz the request twice as high lands on the same row, its design
    // frequency scaled with the rate.
    auto r = Filtre(44100.0, {7, 7000.0f, 0.0f, 0.7f});
    r->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_FLOAT_EQ(r->GetParamBase().fFreq, 6000.0f);
    EXPECT_FLOAT_EQ(r->GetParamBase().fQ1, 0.65f);
    EXPECT_FLOAT_EQ(r->GetParamBase().fQ2, 0.38f);
    EXPECT_FLOAT_EQ(r->GetParamBase().fGain, -20.0f);
    auto r2 = Filtre(88200.0, {7, 14000.0f, 0.0f, 0.7f});
    r2->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_FLOAT_EQ(r2->GetParamBase().fFreq, 12000.0f);
}

// The noise-colour filter: type 10 at 1000 Hz, Q 0.3 sits on frequency point 6
// and resonance point 0 where the tables hold no correction: code 6 with the
// direct values and output gain 1, for every gain; its response is the raised
// high shelf.
TEST(Filtrage12dB, FiltreCouleurDeBruit) {
    std::vector<float> x(N, 0.0f);
    for (double fs : kRates)
        for (float g : {-30.0f, -12.0f, -4.0f, 3.0f, 12.0f, 30.0f}) {
            auto f = Filtre(fs, {10, 1000.0f, g, 0.3f});
            f->Filtrage12dB(x.data(), x.data(), N);
            EXPECT_EQ(f->EtapeConception(), CFiltrage12dB::kEtapeFinie);
            EXPECT_EQ(f->GetLongueurCorrection(), 0);
            const auto& p = f->GetParamBase();
            EXPECT_EQ(p.iCode, kCodePlateauHautDecale) << g;
            EXPECT_FLOAT_EQ(p.fFreq, 1000.0f);
            EXPECT_FLOAT_EQ(p.fQ1, 0.3f);
            EXPECT_FLOAT_EQ(p.fQ2, 0.3f);
            EXPECT_FLOAT_EQ(p.fGain, g);
            EXPECT_EQ(f->GetGainSortieCible(), 1.0f);  // a table gain of 0 is "direct"
            const double A = std::pow(10.0, g / 20.0), ra = static_cast<float>(std::sqrt(A));
            const double w = 2.0 * kPi * 1000.0 * std::pow(A, 0.25);
            auto H = [&](std::complex<double> s) {
                return (A * s * s + ra * w / 0.3 * s + w * w) / (s * s + w / 0.3 * s + w * w);
            };
            for (double fm : {100.0, 500.0, 1000.0, 2000.0, 4000.0}) {
                const double fw = fs * std::tan(kPi * fm / fs) / kPi;
                EXPECT_NEAR(GainDb(fs, {10, 1000.0f, g, 0.3f}, fm), AnalogiqueDb(H, fw), 0.05)
                    << fs << " " << g << " " << fm;
            }
        }
}

// Shelf gain placement, low shelves, bells and the band above the bell grid.
TEST(Filtrage12dB, RecherchesEnTables) {
    std::vector<float> x(N, 0.0f);
    auto conc = [&](double fs, stReglage r) {
        auto f = Filtre(fs, r);
        f->Filtrage12dB(x.data(), x.data(), N);
        return f;
    };
    // A low shelf with the correction designs code 8 with the requested gain.
    auto bas = conc(44100.0, {11, 500.0f, -7.0f, 0.7f});
    EXPECT_EQ(bas->GetParamBase().iCode, kCodePlateauBasDecale);
    EXPECT_FLOAT_EQ(bas->GetParamBase().fGain, -7.0f);
    // A high shelf boost at 5000 Hz: a correction (alone or beside the
    // section) brings it no closer to the analogue shelf, so the fitted data
    // hold none and the base-rate section stands.
    auto seul = conc(44100.0, {10, 5000.0f, 6.0f, 0.7f});
    EXPECT_EQ(seul->GetParamBase().iCode, kCodePlateauHautDecale);
    EXPECT_EQ(seul->RetourneLongueurImpulsion(), 0);
    EXPECT_EQ(seul->GetIIROn(), 1);
    // Bell at 21 kHz, +20 dB, 44.1 kHz: Air point 9 (gain >= 15), length 24, IIR off.
    auto air = conc(44100.0, {14, 21000.0f, 20.0f, 1.0f});
    EXPECT_EQ(air->RetourneLongueurImpulsion(), 24);
    EXPECT_EQ(air->RetourneLongueurSinusCard(), 301);
    EXPECT_EQ(air->GetParamBase().iCode, kCodeCloche);
    EXPECT_FLOAT_EQ(air->GetParamBase().fFreq, 30000.0f);
    EXPECT_FLOAT_EQ(air->GetParamBase().fGain, 30.0f);
    for (int k = 0; k < 4; ++k) air->Filtrage12dB(x.data(), x.data(), N);
    EXPECT_EQ(air->GetIIROn(), 0);
    // Bell at 1000 Hz, Q 1, +10 dB: the plain bell (code 12, the requested Q)
    // already measures as the constant-Q bell the four-times-rate design makes
    // (code 10), and a correction there only adds its truncation error: the
    // fitted data hold none.
    auto cl = conc(44100.0, {14, 1000.0f, 10.0f, 1.0f});
    EXPECT_EQ(cl->GetParamBase().iCode, kCodeClocheOrfanidis2);
    EXPECT_EQ(cl->GetParamSurEch().iCode, kCodeCloche);
    EXPECT_EQ(cl->RetourneLongueurImpulsion(), 0);
    EXPECT_FLOAT_EQ(cl->GetParamBase().fQ1, 1.0f);
    const double A = std::pow(10.0, 0.5);
    for (double f : {500.0, 1000.0, 1300.0}) {
        const double w = 2.0 * kPi * 1000.0;
        auto H = [&](std::complex<double> s) { return (s * s + A * w * s + w * w) / (s * s + w * s + w * w); };
        CConceptionBiquad d;
        d.Init(44100.0f);
        Coefficients12dB c;
        const auto& p = cl->GetParamBase();
        d.CalculCoefficientIIR(p.fFreq, p.fQ1, p.fQ2, p.fGain, p.iCode, &c);
        const double m = 20.0 * std::log10(GainSection(c, f, 44100.0));
        EXPECT_NEAR(m, AnalogiqueDb(H, f), 0.05) << f;
    }
    // Loudness: a low-shelf part (code 9) and a high-shelf part (code 7), no correction.
    // At 1000 Hz (position 0.5) with +12 dB the high-shelf weight is 0.6, the
    // weighted 7.2 dB lies 0.2 of the way from 6 to 12 dB on the gain axis.
    auto loud = conc(44100.0, {20, 1000.0f, 12.0f, 0.7f});
    EXPECT_EQ(loud->GetParamBase().iCode, kCodePlateauHaut);
    EXPECT_NEAR(loud->GetParamBase().fGain, 13.2f, 1e-4);
    EXPECT_NEAR(loud->GetParamBase().fFreq, 11600.0f, 1e-2);
    EXPECT_NEAR(loud->GetParamBase().fQ1, 0.436f, 1e-5);
    EXPECT_NEAR(loud->GetParamBase().fQ2, 0.422f, 1e-5);
    EXPECT_EQ(loud->GetLongueurCorrection(), 0);
    EXPECT_EQ(loud->EtapeConception(), CFiltrage12dB::kEtapeFinie);
}

// Linear interpolation in a short table at position x (n - 1), x held in 0..1.
TEST(Filtrage12dB, ParamVersTable) {
    const float t[] = {0.0f, 10.0f, 30.0f};
    EXPECT_FLOAT_EQ(CFiltrage12dB::ParamVersTable(0.25f, t, 3), 5.0f);
    EXPECT_FLOAT_EQ(CFiltrage12dB::ParamVersTable(0.75f, t, 3), 20.0f);
    EXPECT_FLOAT_EQ(CFiltrage12dB::ParamVersTable(1.0f, t, 3), 30.0f);
    EXPECT_FLOAT_EQ(CFiltrage12dB::ParamVersTable(-3.0f, t, 3), 0.0f);
    EXPECT_FLOAT_EQ(CFiltrage12dB::ParamVersTable(7.0f, t, 3), 30.0f);
}

// Correction lengths above the capacity are limited to it: 50 taps with the
// 401-sample four-times-rate impulse (the fitted tables stay within it; a
// hand-set length of 59 is held).
TEST(Filtrage12dB, LongueurDeCorrectionLimitee) {
    auto f = Filtre(44100.0, {14, 20000.0f, 10.0f, 0.05f});
    f->SetTableOn(0);
    f->SetParamFiltreSepare(CFiltrage12dB::kSepareSection1, 20000.0f, 0.05f, 0.05f, 10.0f,
                            kCodeClocheOrfanidis2);
    f->SetParamFiltreSepare(CFiltrage12dB::kSepareSurEch1, 20000.0f, 0.05f, 0.05f, 10.0f, kCodeCloche);
    f->SetCalageCorrection(0.5f, 300);
    f->SetLongueurCorrection(59, 0, 0.5f);
    std::vector<float> x(N);
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int b = 0; b < 50; ++b) {
        for (float& v : x) v = d(gen);
        f->Filtrage12dB(x.data(), x.data(), N);
        for (float v : x) ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_EQ(f->RetourneLongueurImpulsion(), CFiltrage12dB::kCapaciteCorrection);
    EXPECT_EQ(f->GetLongueurCorrection(), 50);
}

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

// ---------------------------------------------------------------- silence

// After 21 blocks whose first sample is tiny (and not 0), samples below
// 1e-37 are flushed; blocks starting with an exact 0 leave the count alone.
// A 0 dB shelf passes its input unchanged, so the flush is all that acts. The
// count runs per processed piece: blocks of 26 samples never straddle the end
// of the 78-sample history, so each block is one piece here.
TEST(Filtrage12dB, SilenceFlush) {
    constexpr int n = 26;
    CFiltrage12dB filtre;
    ASSERT_EQ(filtre.Init(44100.0f, n), 0);
    CFiltrage12dB* f = &filtre;
    f->SetTypeFiltre(10);
    f->SetParamFiltre(1000.0f, 0.0f, 0.7f);
    std::vector<float> x(n);
    auto bloc = [&](float premier) {
        std::fill(x.begin(), x.end(), 5e-38f);
        x[0] = premier;
        f->Filtrage12dB(x.data(), x.data(), n);
    };
    for (int k = 0; k < 20; ++k) {
        bloc(k % 2 ? 0.0f : 1e-30f);  // ten quiet blocks, ten that do not count
        EXPECT_EQ(x[1], 5e-38f);
    }
    for (int k = 0; k < 10; ++k) bloc(-0.5f);  // any negative first sample counts too
    EXPECT_EQ(x[1], 5e-38f);
    bloc(1e-30f);  // the 21st
    EXPECT_EQ(x[0], 1e-30f);
    for (int i = 1; i < n; ++i) EXPECT_EQ(x[i], 0.0f) << i;
    bloc(1e-30f);  // and every further one
    EXPECT_EQ(x[1], 0.0f);
    bloc(1e-19f);  // a block at 1e-20 or more resets the count
    EXPECT_EQ(x[1], 5e-38f);
}

// ---------------------------------------------------------------- extremes

// White noise through every type at every rate with extreme settings stays
// finite (design frequencies held below 0.45 x the rate).
TEST(Filtrage12dB, ExtremesFinis) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(N);
    for (double fs : {22050.0, 44100.0, 96000.0, 192000.0}) {
        for (int type = 0; type <= 21; ++type)
            for (int corr = 0; corr <= 1; ++corr) {
                auto f = Filtre(fs, {type, 1000.0f, 0.0f, 0.7f, corr});
                for (float fr : {0.0f, 5.0f, 19000.0f, 21000.0f, static_cast<float>(fs * 0.5),
                                 static_cast<float>(fs), 100000.0f})
                    for (float q : {0.0f, 0.01f, 40.0f, 200.0f})
                        for (float g : {-60.0f, 0.0f, 30.0f}) {
                            f->SetParamFiltre(fr, g, q);
                            for (int b = 0; b < 4; ++b) {
                                for (float& v : x) v = d(gen);
                                f->Filtrage12dB(x.data(), x.data(), N);
                                for (float v : x)
                                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1e6f)
                                        << fs << " type " << type << " f " << fr << " q " << q
                                        << " g " << g << " corr " << corr;
                            }
                        }
            }
    }
}

// Processing, setters and designs allocate nothing.
TEST(Filtrage12dB, SansAllocation) {
    auto f = Filtre(44100.0, {2, 4000.0f, 0.0f, 0.7f});
    std::vector<float> x(N, 0.1f);
    CCompteurAllocations compteur;
    for (int type = 2; type <= 20; ++type) {
        f->SetTypeFiltre(type);
        f->SetParamFiltre(500.0f + 400.0f * type, 6.0f, 1.0f);
        for (int b = 0; b < 4; ++b) f->Filtrage12dB(x.data(), x.data(), N);
    }
    f->ChgtFreq(96000.0f);
    f->Filtrage12dB(x.data(), x.data(), N);
    f->ReStart();
    EXPECT_EQ(compteur.Nombre(), 0);
}

}  // namespace
