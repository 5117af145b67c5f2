// The voice filter's approximations: the separation tables, the precise variant and the
// cutoff at every rate, the fast functions within their error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/filters/CFiltreDynamique.h"
#include "dsp/filters/FonctionsRapides.h"
#include "dsp/filters/TablesSeparationLadder.h"
#include "support/Mesures.h"
#include "TestCFiltreDynamiqueBanc.h"

using namespace banc_filtre_dynamique;

namespace {

// The separation families: the measured rows as given, the filled rows between
// their neighbours, every value positive (the stage needs a positive frequency).
TEST(FiltreDynamique, TablesDeSeparation) {
    using namespace separation_ladder;
    EXPECT_EQ(sTableAdrFreqSeparationTable[0][27], 11000.0f);
    EXPECT_EQ(sTableAdrFreqSeparationTable[13][27], 26500.0f);
    EXPECT_EQ(sTableAdrFreqSeparationTable[5][29], 160000.0f);
    EXPECT_EQ(sTableAdrCSeparationTable[1][29], sTableAdrCSeparationTable[0][29]);
    EXPECT_EQ(sTableAdrLSeparationTable[13][29], 0.4f);
    const float* const* familles[] = {sTableAdrFreqSeparationTable, sTableAdrCSeparationTable,
                                      sTableAdrLSeparationTable};
    const int mesurees[] = {0, 5, 13};  // resonance 0, 2, 4
    for (const float* const* fam : familles) {
        for (int c = 0; c < 30; ++c) {
            for (int s = 0; s < 2; ++s) {
                const float a = fam[mesurees[s]][c], z = fam[mesurees[s + 1]][c];
                for (int j = mesurees[s] + 1; j < mesurees[s + 1]; ++j) {
                    EXPECT_GE(fam[j][c], std::min(a, z) * 0.9999f) << j << " " << c;
                    EXPECT_LE(fam[j][c], std::max(a, z) * 1.0001f) << j << " " << c;
                }
            }
            for (int j = 0; j < 14; ++j) EXPECT_GT(fam[j][c], 0.0f);
        }
    }
}

// The precise variant designs its stages at the full cutoff for four times
// the rate, so its -3 dB point sits at the same share of the cutoff at every rate.
TEST(FiltreDynamique, VariantePreciseSuitLaCoupureATouteCadence) {
    for (float fs : kFreqsEch) {
        for (float fc : {300.0f, 3000.0f}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
            Banc b(fs, CFiltreDynamique::kTypeDirect, fc, 0.0f);
            std::vector<float> x(N, 0.0f), h;
            for (int t = 0; t < static_cast<int>(0.5 * fs / N); ++t) {
                x[0] = t == static_cast<int>(0.2 * fs / N) ? 1.0f : 0.0f;
                b.f.TraitementBuffer(x.data(), N);
                b.f.CalculFiltreMLadderPrec(N);
                if (t >= static_cast<int>(0.2 * fs / N)) h.insert(h.end(), b.sortie->pBuffer, b.sortie->pBuffer + N);
            }
            const double g0 = GainLadderDb(h, fc / 10, fs);
            EXPECT_NEAR(g0, 9.05, 0.1);
            const double f3 = Franchissement(h, fs, g0 - 3.0, fc / 10, fs * 0.49);
            EXPECT_NEAR(f3 / fc, kRapportMoinsTrois, kRapportMoinsTrois * 0.02);
        }
    }
}

// The same setting sounds the same at every rate: the self-oscillation pitch
// at resonance 4 and the -3 dB point at resonance 0 of a 1000 Hz setting
// agree within 30 cents across 44.1, 48, 88.2 and 96 kHz.
TEST(FiltreDynamique, MemeCoupureATouteCadence) {
    const float cadences[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f};
    constexpr double fc = 1000.0;
    double hauteurMin = 1e9, hauteurMax = 0.0, coinMin = 1e9, coinMax = 0.0;
    for (float fs : cadences) {
        SCOPED_TRACE(testing::Message() << fs << " Hz");
        Banc osc(fs, CFiltreDynamique::kTypeLadder, static_cast<float>(fc), 4.0f);
        osc.f.DeconnectionEntree(CFiltreDynamique::kPortAudio, 1);
        const double fo = FrequenceOscillation(osc.Silence(1.5), fs);
        EXPECT_LT(std::fabs(mesures::EcartCents(fo, fc)), kToleranceCents) << fo;
        hauteurMin = std::min(hauteurMin, fo);
        hauteurMax = std::max(hauteurMax, fo);

        Banc lin(fs, CFiltreDynamique::kTypeLadder, static_cast<float>(fc), 0.0f);
        const auto h = lin.ReponseImpulsion(0.3);
        const double g0 = GainLadderDb(h, fc / 10, fs);
        const double f3 = Franchissement(h, fs, g0 - 3.0, fc / 10, fs * 0.49);
        EXPECT_NEAR(f3 / fc, kRapportMoinsTrois, kRapportMoinsTrois * 0.02);
        coinMin = std::min(coinMin, f3);
        coinMax = std::max(coinMax, f3);
    }
    EXPECT_LT(mesures::EcartCents(hauteurMax, hauteurMin), 30.0) << hauteurMin << " .. " << hauteurMax;
    EXPECT_LT(mesures::EcartCents(coinMax, coinMin), 30.0) << coinMin << " .. " << coinMax;
}

// The fast arctangent and power of two keep their stated errors, with
// their edges: the switch to 1 / x at |x| = 1, huge and infinite arguments,
// exponents at the rounding boundary and out of range.
TEST(FiltreDynamique, FonctionsRapidesDansLeurErreur) {
    using namespace fonctions_rapides;
    double eAtan = 0.0;
    for (double x = -50.0; x <= 50.0; x += 0.00037) eAtan = std::max(eAtan, std::fabs(AtanRapide(x) - std::atan(x)));
    for (double x : {1.0, -1.0, std::nextafter(1.0, 2.0), 1e6, -1e300, 1e-300, 0.0})
        eAtan = std::max(eAtan, std::fabs(AtanRapide(x) - std::atan(x)));
    EXPECT_LE(eAtan, kErreurMaxAtan);
    EXPECT_GT(eAtan, kErreurMaxAtan / 100.0);  // the stated bound is a real one, not a wide margin
    EXPECT_DOUBLE_EQ(AtanRapide(HUGE_VAL), kPi / 2);
    EXPECT_DOUBLE_EQ(AtanRapide(-HUGE_VAL), -kPi / 2);
    double eExp2 = 0.0;
    for (double x = -60.0; x <= 60.0; x += 0.00071)
        eExp2 = std::max(eExp2, std::fabs(Exp2Rapide(x) / std::exp2(x) - 1.0));
    for (double x : {-1000.0, 1000.0, 0.5, -0.5, 2.5, -2.5, 0.0})
        eExp2 = std::max(eExp2, std::fabs(Exp2Rapide(x) / std::exp2(x) - 1.0));
    EXPECT_LE(eExp2, kErreurMaxExp2);
    EXPECT_DOUBLE_EQ(Exp2Rapide(1e9), Exp2Rapide(1000.0));
    EXPECT_DOUBLE_EQ(Exp2Rapide(std::nan("")), Exp2Rapide(-1000.0));
}

// The fast ladder against its exact form (standard arctangent and power,
// stages one after the other): noise through sweeps of the cutoff (per-sample
// modulation over 8 octaves) at fixed resonances up to self-oscillation, and a
// resonance sweep, at 44.1, 48 and 96 kHz, types 7 and 8; the difference stays
// 90 dB below the exact output (relative RMS).
TEST(FiltreDynamique, FormeRapideAMoinsQuatreVingtDixDb) {
    struct Cas {
        int type;
        float res;         // fixed resonance, or the start of the sweep
        bool bBalayageRes;  // resonance swept 0 -> 4.2 through port 3
        bool bCompat;
    };
    const Cas cas[] = {{8, 0.0f, false, false}, {8, 1.0f, false, false}, {8, 3.0f, false, false},
                       {8, 3.9f, false, false}, {8, 4.0f, false, false}, {7, 3.5f, false, false},
                       {7, 4.0f, false, true},  {8, 0.0f, true, false},  {7, 0.0f, true, false}};
    for (float fs : kFreqsEch) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, type " << c.type << ", res " << c.res
                                            << (c.bBalayageRes ? " swept" : ""));
            std::vector<float> sorties[2];
            for (int exact = 0; exact < 2; ++exact) {
                Banc b(fs, c.type, 100.0f, c.res);
                b.f.SetCalculExact(exact);
                b.f.SetCompatibiliteV111(c.bCompat ? 1 : 0);
                CSourceEssai coupure(N), res(N, 0.0f, kCadenceTrame);
                b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &coupure.sEchange, 2, 0, 0);
                b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
                b.f.ConnectionEntree(CFiltreDynamique::kPortResonance, &res.sEchange, 3, 0, 0);
                b.f.AmountConnectionEntree(3, CFiltreDynamique::kPortResonance, 0, 1.0f);
                std::mt19937 gen(5);
                std::uniform_real_distribution<float> d(-0.5f, 0.5f);
                const int trames = static_cast<int>(1.0 * fs / N);
                for (int t = 0; t < trames; ++t) {
                    // Cutoff from 100 Hz up 8 octaves and back (a triangle), per sample.
                    for (int k = 0; k < N; ++k) {
                        const double phase = static_cast<double>(t * N + k) / (trames * N);
                        const double demiTons = 96.0 * (1.0 - std::fabs(2.0 * phase - 1.0));
                        coupure.tValeurs[k] = static_cast<float>(c.bCompat ? demiTons / 4.0 : demiTons);
                        b.audio.tValeurs[k] = d(gen);
                    }
                    if (c.bBalayageRes) res.Remplit(1.05f * t / trames);
                    b.f.Traitement();
                    sorties[exact].insert(sorties[exact].end(), b.sortie->pBuffer, b.sortie->pBuffer + N);
                }
            }
            double e = 0.0, r = 0.0;
            for (size_t i = 0; i < sorties[0].size(); ++i) {
                const double diff = static_cast<double>(sorties[0][i]) - sorties[1][i];
                e += diff * diff;
                r += static_cast<double>(sorties[1][i]) * sorties[1][i];
            }
            ASSERT_GT(r, 0.0);
            EXPECT_LT(10.0 * std::log10(e / r), -90.0);
        }
    }
}

}  // namespace
