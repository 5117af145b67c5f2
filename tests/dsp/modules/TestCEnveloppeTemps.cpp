// The envelope's stage times measured in its output, and its settings and modulation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/modules/CEnveloppe.h"
#include "support/Mesures.h"
#include "TestCEnveloppeBanc.h"

using namespace banc_enveloppe;

namespace {

// One-pole coefficient of a time in ms, as a float (what the envelope stores).
double Coef(double ms, double fs) {
    return static_cast<float>(1.0 - std::exp(-1.0 / (ms * fs * 0.001)));
}

// Two one-pole smoothers in series, both starting at y0 and aiming at X; the
// second one's value after n samples (closed form of the cascade).
double Cascade(double y0, double X, double c1, double c2, long n) {
    const double a = 1.0 - c1, b = 1.0 - c2, d = y0 - X;
    return X + d * (std::pow(b, n) + (1.0 - b) * a * (std::pow(a, n) - std::pow(b, n)) / (a - b));
}

// Samples a stage lasts: the first n at which the cascade passes the level.
long DureeCascade(double y0, double X, double c1, double c2, double niveau, bool bMontant) {
    for (long n = 1; n < 10000000; ++n) {
        const double y = Cascade(y0, X, c1, c2, n);
        if (bMontant ? y > niveau : y < niveau) return n;
    }
    return -1;
}

// The release from y0 towards X = -0.2. The first smoother's new value feeds
// the second before the flush; once that value is negative the stored first
// smoother is 0 at every sample, so it then feeds X c1 each sample and the
// second smoother heads for X c1 instead of X: the tail lengthens.
long DureeReleaseAvecAnnulation(double y0, double c1, double c2, double niveau) {
    const double X = -0.2, a = 1.0 - c1, b = 1.0 - c2;
    long n1 = 1;
    while (X + (y0 - X) * std::pow(a, n1) >= 0.0) ++n1;
    for (long n = 1; n < n1; ++n)
        if (Cascade(y0, X, c1, c2, n) < niveau) return n;
    const double yN1 = b * Cascade(y0, X, c1, c2, n1 - 1) + c2 * (X + (y0 - X) * std::pow(a, n1));
    const double yInf = X * c1;
    for (long n = n1; n < 10000000; ++n)
        if (yInf + (yN1 - yInf) * std::pow(b, n - n1) < niveau) return n;
    return -1;
}

// ----------------------------------------------------------------- times

struct stCasTemps {
    float fs;
    int formeAttaque, formeDecay, formeRelease;
};

class TempsDesEtages : public ::testing::TestWithParam<stCasTemps> {};

// Attack, decay and release durations measured in the output against the
// closed form of the two smoothers: the attack aims at 1.05 A and ends above
// A - 0.001, the decay aims at 0.8 S and ends below S + 0.001, the release
// aims at -0.2 and ends below 0.001, each with the output set to its level.
TEST_P(TempsDesEtages, DureesMesureesDansLaSortie) {
    const stCasTemps c = GetParam();
    const double att = 10.0, dec = 50.0, rel = 100.0, S = 0.5;
    BancEnveloppe b(c.fs);
    b.BrancheGate();
    b.Reglages(att, dec, S, rel, 0, 0, c.formeAttaque, c.formeDecay, c.formeRelease);
    b.gate.Remplit(1.0f);
    b.Trames(static_cast<int>(0.4 * c.fs / b.N));
    ASSERT_EQ(b.env.Etat(), E::kSustain);
    const long debutRelease = static_cast<long>(b.trace.size());
    b.gate.Remplit(0.0f);
    b.Trames(static_cast<int>(2.0 * c.fs / b.N));
    ASSERT_EQ(b.env.Etat(), E::kFini);

    const double ca = Coef(att, c.fs), cd = Coef(dec, c.fs), cr = Coef(rel, c.fs);
    const long debutAttaque = b.PremierAuDessus(0, 0.0f);
    const long finAttaque = b.Premier(0, 1.0f);
    const long finDecay = b.Premier(finAttaque, 0.5f);
    const long finRelease = b.Premier(debutRelease, 0.0f);
    ASSERT_GT(debutAttaque, 0);
    ASSERT_GT(finAttaque, debutAttaque);
    ASSERT_GT(finDecay, finAttaque);
    ASSERT_GT(finRelease, debutRelease);

    const long attendueAttaque = c.formeAttaque == 0
                                     ? DureeCascade(0.0, 1.05, 1.0, ca, 0.999f, true)
                                     : DureeCascade(0.0, 1.05, ca, 0.75 * ca, 0.999f, true);
    const long attendueDecay =
        DureeCascade(1.0, 0.8 * S, cd, c.formeDecay ? 0.75 * cd : 1.0, 0.501f, false);
    const long attendueRelease =
        DureeReleaseAvecAnnulation(S, cr, c.formeRelease ? 0.75 * cr : 1.0, 0.001f);
    EXPECT_NEAR(finAttaque - debutAttaque + 1, attendueAttaque, 1);
    EXPECT_NEAR(finDecay - finAttaque, attendueDecay, 1);
    EXPECT_NEAR(finRelease - debutRelease + 1, attendueRelease, 1);
    // The sustain holds S exactly while the gate is high.
    for (long i = finDecay; i < debutRelease; ++i) ASSERT_EQ(b.trace[i], 0.5f) << i;
    // Physics: a single-pole attack lasts t x ln(1.05 / 0.051) samples per ms.
    if (c.formeAttaque == 0) {
        EXPECT_NEAR(finAttaque - debutAttaque + 1, att * c.fs * 0.001 * std::log(1.05 / 0.051),
                    2.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cadences, TempsDesEtages,
    ::testing::Values(stCasTemps{44100.0f, 0, 1, 1}, stCasTemps{48000.0f, 0, 1, 1},
                      stCasTemps{96000.0f, 0, 1, 1}, stCasTemps{44100.0f, 1, 0, 0},
                      stCasTemps{48000.0f, 1, 0, 0}, stCasTemps{96000.0f, 1, 0, 0}),
    // Named by rate and the attack, decay and release shapes, not by the struct's bytes.
    [](const ::testing::TestParamInfo<stCasTemps>& i) {
        const stCasTemps& c = i.param;
        return std::to_string(static_cast<int>(c.fs)) + "_formes" + std::to_string(c.formeAttaque) +
               std::to_string(c.formeDecay) + std::to_string(c.formeRelease);
    });

// The signed per-sample flush sets the first smoother to 0 as soon as the
// release would take it below 0, so the two-pole release lasts longer than the
// cascade aiming at -0.2 would.
TEST(Enveloppe, AnnulationSigneeAllongeLaRelease) {
    const double cr = Coef(100.0, 44100.0);
    const long avec = DureeReleaseAvecAnnulation(0.5, cr, 0.75 * cr, 0.001f);
    const long sans = DureeCascade(0.5, -0.2, cr, 0.75 * cr, 0.001f, false);
    EXPECT_GT(avec, sans + 100);
    BancEnveloppe b;
    b.BrancheGate();
    b.Reglages(1.0f, 1.0f, 0.5f, 100.0f);
    b.gate.Remplit(1.0f);
    b.Trames(50);
    b.gate.Remplit(0.0f);
    const long debut = static_cast<long>(b.trace.size());
    b.Trames(1000);
    const long fin = b.Premier(debut, 0.0f);
    EXPECT_NEAR(fin - debut + 1, avec, 1);
}

TEST(Enveloppe, ChgtFreqRecalculeLesTemps) {
    // An envelope started at 44.1 kHz and switched to 96 kHz keeps its times in ms.
    auto dureeAttaque = [](BancEnveloppe& b) {
        b.BrancheGate();
        b.Reglages(20.0f, 10.0f, 0.5f, 50.0f);
        b.env.TempsOn(10.0f);
        b.gate.Remplit(1.0f);
        b.Trames(300);
        const long d = b.PremierAuDessus(0, 0.0f);
        return std::make_pair(b.Premier(d, 1.0f) - d, b.Premier(d, 0.5f) - b.Premier(d, 1.0f));
    };
    BancEnveloppe directe(96000.0f);
    BancEnveloppe changee(44100.0f);
    changee.env.ChgtFreq(96000.0f);
    EXPECT_EQ(dureeAttaque(directe), dureeAttaque(changee));
    EXPECT_FLOAT_EQ(changee.env.CoefAttaque(), static_cast<float>(Coef(20.0, 96000.0)));
    EXPECT_EQ(changee.env.NbOn(), static_cast<int>(10.0f * 96.0f));
}

// ----------------------------------------------------------------- setters and modulation

TEST(Enveloppe, MinimumsDesTemps) {
    BancEnveloppe b;
    b.env.TempsAttaque(0.0f);
    b.env.TempsDecay(-5.0f);
    b.env.TempsRelease(0.0f);
    EXPECT_EQ(b.env.TempsAttaqueMs(), 0.001f);
    EXPECT_EQ(b.env.TempsDecayMs(), 0.1f);
    EXPECT_EQ(b.env.TempsReleaseMs(), 10.0f);
    EXPECT_EQ(b.env.CoefRelease(), static_cast<float>(Coef(10.0, 44100.0)));
    // The reference coefficients at 44100 Hz.
    EXPECT_NEAR(b.env.CoefSuivi(), 0.0112738, 1e-7);
    EXPECT_NEAR(b.env.CoefReleaseFixe(), 0.00226500, 1e-8);
    b.env.TempsAttaque(1.0f);
    EXPECT_NEAR(b.env.CoefAttaque(), 0.0224206, 1e-7);
}

// Attack-time port: a sum of +1 multiplies the time by 256, -1 divides it
// (with the 0.1 ms floor). On-time port: 0.1 adds 100 ms.
TEST(Enveloppe, ModulationDesTemps) {
    struct stCas {
        float temps, somme, tempsEffectif;
    };
    for (const stCas c :
         {stCas{0.1f, 1.0f, 25.6f}, stCas{10.0f, -1.0f, 0.1f}, stCas{5.0f, 0.125f, 10.0f}}) {
        BancEnveloppe b;
        CSourceEssai mod(b.N, c.somme);
        b.BrancheGate();
        b.Reglages(c.temps, 10.0f, 0.5f, 50.0f);
        ASSERT_EQ(b.env.ConnectionEntree(E::kPortTempsAttaque, &mod.sEchange, 9, 0, 0), 0);
        b.env.AmountConnectionEntree(9, E::kPortTempsAttaque, 0, 1.0f);
        b.gate.Remplit(1.0f);
        b.Trames(100);
        const long d = b.PremierAuDessus(0, 0.0f);
        const long attendue =
            DureeCascade(0.0, 1.05, 1.0, Coef(c.tempsEffectif, 44100.0), 0.999f, true);
        EXPECT_NEAR(b.Premier(d, 1.0f) - d + 1, attendue, 1) << c.temps << " " << c.somme;
    }
    // On time 0 plus 0.1 on the on-time port: the attack level is held 100 ms.
    BancEnveloppe b;
    CSourceEssai mod(b.N, 0.1f);
    b.BrancheGate();
    b.Reglages(1.0f, 10.0f, 0.5f, 50.0f);
    b.env.ConnectionEntree(E::kPortTempsOn, &mod.sEchange, 9, 0, 0);
    b.env.AmountConnectionEntree(9, E::kPortTempsOn, 0, 1.0f);
    b.gate.Remplit(1.0f);
    b.Trames(200);
    long nbA = 0;
    for (float v : b.trace) nbA += v == 1.0f;
    EXPECT_NEAR(nbA, 4410, 2);
}

TEST(Enveloppe, ModulationDesNiveauxEtSortiesDerivees) {
    struct stCas {
        int bip;
        float niveau;  // effective output level for a source 0.5, amount 1, level 0.8
    };
    for (const stCas c : {stCas{0, 0.4f}, stCas{1, 1.2f}}) {
        BancEnveloppe b;
        CSourceEssai mod(b.N, 0.5f), sus(b.N, 0.5f);
        b.BrancheGate();
        b.Reglages(1.0f, 1.0f, 0.8f, 50.0f);
        b.env.SetOutLevel(0.8f);
        b.env.ConnectionEntree(E::kPortNiveauSortie, &mod.sEchange, 3, c.bip, 0);
        b.env.AmountConnectionEntree(3, E::kPortNiveauSortie, 0, 1.0f);
        // Sustain port: a product, 0.8 x 0.5.
        b.env.ConnectionEntree(E::kPortSustain, &sus.sEchange, 4, 0, 0);
        b.env.AmountConnectionEntree(4, E::kPortSustain, 0, 1.0f);
        b.gate.Remplit(1.0f);
        b.Trames(20);
        b.gate.Remplit(0.0f);
        b.Trames(3);  // into the release: every output moves
        const float* e = b.sortie[0]->pBuffer;
        EXPECT_GT(e[0], e[b.N - 1]);
        for (int k = 0; k < b.N; ++k) {
            ASSERT_FLOAT_EQ(b.sortie[1]->pBuffer[k], e[k] * c.niveau);
            ASSERT_FLOAT_EQ(b.sortie[2]->pBuffer[k], 2.0f * e[k] - 1.0f);
            ASSERT_FLOAT_EQ(b.sortie[3]->pBuffer[k], (2.0f * e[k] - 1.0f) * c.niveau);
        }
        EXPECT_FLOAT_EQ(b.trace[b.N * 19], 0.4f);  // sustain 0.8 x 0.5
        // Once finished and idle, output 25 uses the level as set.
        b.Trames(1000);
        EXPECT_EQ(b.env.Etat(), E::kFini);
        EXPECT_FLOAT_EQ(b.sortie[3]->pBuffer[0], -0.8f);
        EXPECT_EQ(b.sortie[2]->pBuffer[0], -1.0f);
    }
}

TEST(Enveloppe, SustainSuitSonNiveauParLeLisseurDeDeuxMs) {
    BancEnveloppe b;
    b.BrancheGate();
    b.Reglages(1.0f, 1.0f, 0.5f, 50.0f);
    b.gate.Remplit(1.0f);
    b.Trames(20);
    ASSERT_EQ(b.env.Etat(), E::kSustain);
    b.env.NiveauSustain(0.25f);
    const long d = static_cast<long>(b.trace.size());
    b.Trames(10);
    const double c = Coef(2.0, 44100.0);
    for (long k = 0; k < 10 * b.N; k += 37)
        EXPECT_NEAR(b.trace[d + k], 0.25 + 0.25 * std::pow(1.0 - c, k + 1), 1e-6) << k;
}

// Version 1: the levels add (1 + the sum, bipolar connections as 2 x a - 1)
// and the output level is held within 0..1 of the level as set.
TEST(Enveloppe, ModulationVersionUn) {
    struct stCas {
        int bip;
        float source, pic, niveau;
    };
    for (const stCas c :
         {stCas{0, 0.5f, 1.5f, 0.8f}, stCas{1, 0.5f, 1.0f, 0.8f}, stCas{0, -0.5f, 0.5f, 0.4f}}) {
        BancEnveloppe b;
        CSourceEssai mod(b.N, c.source);
        b.env.SetVersion(1);
        b.BrancheGate();
        b.Reglages(1.0f, 1.0f, 0.2f, 20.0f);
        b.env.SetOutLevel(0.8f);
        b.env.ConnectionEntree(E::kPortNiveauAttaque, &mod.sEchange, 1, c.bip, 0);
        b.env.AmountConnectionEntree(1, E::kPortNiveauAttaque, 0, 1.0f);
        b.env.ConnectionEntree(E::kPortNiveauSortie, &mod.sEchange, 2, 0, 0);
        b.env.AmountConnectionEntree(2, E::kPortNiveauSortie, 0, 1.0f);
        // The attack level latches at the start from the last processed frame:
        // start once to run the modulation, then again.
        b.gate.Remplit(1.0f);
        b.Trames(30);
        b.gate.Remplit(0.0f);
        b.Trames(300);
        b.gate.Remplit(1.0f);
        const long d = static_cast<long>(b.trace.size());
        b.Trames(30);
        EXPECT_FLOAT_EQ(static_cast<float>(mesures::Crete(&b.trace[d], b.trace.size() - d)), c.pic)
            << c.bip << " " << c.source;
        EXPECT_FLOAT_EQ(b.env.NiveauSortieEffectif(), c.niveau);
    }
}

TEST(Enveloppe, ReleaseFixeEtReglage) {
    // Release-on 0: the release uses the 10 ms coefficient whatever its time.
    BancEnveloppe b;
    b.BrancheGate();
    b.Reglages(1.0f, 1.0f, 0.5f, 500.0f, 0, 0, 0, 0, 0);
    b.env.ReleaseOn(0);
    b.gate.Remplit(1.0f);
    b.Trames(20);
    b.gate.Remplit(0.0f);
    const long d = static_cast<long>(b.trace.size());
    b.Trames(100);
    EXPECT_NEAR(b.Premier(d, 0.0f) - d + 1,
                DureeCascade(0.5, -0.2, Coef(10.0, 44100.0), 1.0, 0.001f, false), 1);
    // The calibration scales every time; a factor that would reach 0 or below
    // is held at a small positive value so every pole stays stable.
    b.env.SetReglage(1.0f);
    EXPECT_NEAR(b.env.CoefAttaque(), Coef(1.0, 44100.0 * 1.1), 1e-6);
    b.env.SetReglage(-50.0f);
    for (float c :
         {b.env.CoefAttaque(), b.env.CoefDecay(), b.env.CoefRelease(), b.env.CoefSuivi()}) {
        EXPECT_GT(c, 0.0f);
        EXPECT_LE(c, 1.0f);
    }
}

}  // namespace
