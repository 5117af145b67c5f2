// The block filter: its designs and tables, silence, extreme settings, no allocation.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "dsp/filters/CConceptionBiquad.h"
#include "dsp/filters/CFiltrage12dB.h"
#include "dsp/filters/TablesFiltrage12dB.h"
#include "support/CompteurAllocations.h"
#include "support/ReponseSection.h"
#include "TestCFiltrage12dBBanc.h"

using namespace banc_filtrage_12db;

namespace {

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
