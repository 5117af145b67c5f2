#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/modules/CNoise.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

// The protocol tests watch channel 0's output 0; the channel must be switched on
// for the generator to write it.
template <>
struct stBancModule<CNoise> {
    static void Init(CNoise& m, float fFreqEch, int N) { m.Init(fFreqEch, N); }
    static void Traitement(CNoise& m) { m.Traitement(); }
    static stEchangeAudio* Prend(CNoise& m) { return m.GetStructureEchangeSortie(CNoise::kSortieChoisie, 0); }
    static void Libere(CNoise& m) { m.LibereStructureEchangeSortie(CNoise::kSortieChoisie, 0); }
    static void Active(CNoise& m) { m.ActiveVoie(0, 1); }
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Noise, ProtocoleModule, ::testing::Types<CNoise>);

namespace {

constexpr int N = 44;
constexpr double kPi = 3.14159265358979323846;

// The raw noise as the generator makes it for a given seed and map parameter:
// logistic map, shelf and DC high-pass with the module's own coefficients.
struct stReference {
    double x, r, s = 0.0, u1 = 0.0, u2 = 0.0, y1 = 0.0, y2 = 0.0;
    CNoise::stCoefficients c;
    double p;
    stReference(const CNoise& n, std::int64_t instance)
        : x(static_cast<float>(instance) / 1000.0f), r(0.999999999999999),
          c(n.GetCoefficientsPlateau()), p(n.GetPoleDC()) {
        if (x > 1.0) x = static_cast<double>(0.1f);
    }
    double Suivant() {
        x = r * 4.0 * x * (1.0 - x);
        const double u = 2.0 * x - 1.0;
        const double y = c.b0 * u + c.b1 * u1 + c.b2 * u2 - c.a1 * y1 - c.a2 * y2;
        u2 = u1;
        u1 = u;
        y2 = y1;
        y1 = y;
        s = p * s + (1.0 - p) * y;
        return y - s;
    }
    // The white value of a raw sample for gain g and level modulation m.
    static float Blanc(double brut, float g, float m) {
        return static_cast<float>(static_cast<double>(static_cast<float>(brut) * g) * (m + 1.0));
    }
};

class Noise : public ::testing::Test {
protected:
    void SetUp() override { iInstance = CNoise::NbInstancesConstruites(); }
    void Prepare(float fs) {
        freq = fs;
        ASSERT_EQ(bruit.Init(fs, N), 0);
    }
    void TearDown() override { bruit.Fin(); }
    CNoise bruit;
    std::int64_t iInstance = 0;
    float freq = 44100.0f;
};

// The shelf: gain 1 at DC and A at half the rate (the bilinear transform maps
// infinity there), the worked coefficients at 44.1 kHz, and the DC pole
// 10^(-32 / rate); all follow a change of rate.
TEST_F(Noise, CoefficientsDuPlateauEtPoleDC) {
    Prepare(44100.0f);
    const CNoise::stCoefficients c = bruit.GetCoefficientsPlateau();
    EXPECT_NEAR(c.b0, 0.8824805, 1e-7);
    EXPECT_NEAR(c.b1, -0.1336988, 1e-7);
    EXPECT_NEAR(c.b2, -0.5638170, 1e-7);
    EXPECT_NEAR(c.a1, -0.1922628, 1e-7);
    EXPECT_NEAR(c.a2, -0.6227725, 1e-7);
    EXPECT_NEAR(bruit.GetPoleDC(), 0.9983306, 1e-7);
    struct { float fs, fsInit; int mode; double A; } cas[] = {
        {44100.0f, 44100.0f, 0, std::pow(10.0, -0.1)}, {48000.0f, 48000.0f, 0, std::pow(10.0, -0.1)},
        {96000.0f, 96000.0f, 0, std::pow(10.0, -0.1)}, {96000.0f, 44100.0f, 0, std::pow(10.0, -0.1)},
        {48000.0f, 96000.0f, 1, std::pow(10.0, -0.5)}, {44100.0f, 44100.0f, 1, std::pow(10.0, -0.5)}};
    for (const auto& k : cas) {
        SCOPED_TRACE(k.fs);
        bruit.Init(k.fsInit, N);
        bruit.SetNewFilter(k.mode, 0);
        bruit.ChgtFreq(k.fs);
        const CNoise::stCoefficients d = bruit.GetCoefficientsPlateau();
        EXPECT_NEAR((d.b0 + d.b1 + d.b2) / (1.0 + d.a1 + d.a2), 1.0, 1e-12);
        EXPECT_NEAR((d.b0 - d.b1 + d.b2) / (1.0 - d.a1 + d.a2), k.A, 1e-12);
        EXPECT_EQ(bruit.GetPoleDC(), static_cast<float>(std::pow(10.0, -32.0 / k.fs)));
    }
}

// The generator is dealt out to the active channels in turn: one active channel
// takes consecutive samples across frames; with channel 0 active too, channel 0
// takes the first N samples of each frame and channel 3 the next N. A channel
// switched off keeps its last frame.
TEST_F(Noise, DistributionAuxVoiesActives) {
    Prepare(44100.0f);
    stReference ref(bruit, iInstance);
    stEchangeAudio* v0 = bruit.GetStructureEchangeSortie(CNoise::kSortieBlanc, 0);
    stEchangeAudio* v3 = bruit.GetStructureEchangeSortie(CNoise::kSortieBlanc, 3);
    stEchangeAudio* v5 = bruit.GetStructureEchangeSortie(CNoise::kSortieBlanc, 5);
    ASSERT_TRUE(v0 && v3 && v5);
    bruit.ActiveVoie(3, 1);
    for (int trame = 0; trame < 3; ++trame) {
        bruit.Traitement();
        for (int k = 0; k < N; ++k) ASSERT_EQ(v3->pBuffer[k], stReference::Blanc(ref.Suivant(), 0.25f, 0.0f));
        for (int k = 0; k < N; ++k) ASSERT_EQ(v0->pBuffer[k], 0.0f);
    }
    bruit.ActiveVoie(0, 1);
    for (int trame = 0; trame < 3; ++trame) {
        bruit.Traitement();
        for (int k = 0; k < N; ++k) ASSERT_EQ(v0->pBuffer[k], stReference::Blanc(ref.Suivant(), 0.25f, 0.0f));
        for (int k = 0; k < N; ++k) ASSERT_EQ(v3->pBuffer[k], stReference::Blanc(ref.Suivant(), 0.25f, 0.0f));
    }
    std::vector<float> garde(v3->pBuffer, v3->pBuffer + N);
    bruit.ActiveVoie(3, 0);
    bruit.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_EQ(v0->pBuffer[k], stReference::Blanc(ref.Suivant(), 0.25f, 0.0f));
    for (int k = 0; k < N; ++k) ASSERT_EQ(v3->pBuffer[k], garde[k]);
    for (int k = 0; k < N; ++k) ASSERT_EQ(v5->pBuffer[k], 0.0f);
}

// Gain 0.25 / mix count from a count of 2 on, else 0.25, times the output
// level; each channel's level port scales its white output by (m + 1).
TEST_F(Noise, LoiDeNiveau) {
    Prepare(48000.0f);
    EXPECT_FLOAT_EQ(bruit.GetGain(), 0.25f);
    struct { int appel; int nb; float gain; } suite[] = {
        {1, 1, 0.25f}, {1, 2, 0.125f}, {0, 2, 0.125f}, {2, 2, 0.125f}, {1, 3, 0.25f / 3.0f},
        {1, 4, 0.0625f}, {-1, 0, 0.25f}, {1, 1, 0.25f}, {-7, 0, 0.25f}};
    for (const auto& s : suite) {
        bruit.PonderationMixage(s.appel);
        EXPECT_EQ(bruit.GetNbMixage(), s.nb) << s.appel;
        EXPECT_FLOAT_EQ(bruit.GetGain(), s.gain) << s.appel;
    }
    for (int i = 0; i < 4; ++i) bruit.PonderationMixage(1);
    bruit.SetOutLevel(0.5f);
    const float g = 0.0625f * 0.5f;
    EXPECT_FLOAT_EQ(bruit.GetGain(), g);

    // Channel 1 level +1 (doubled), channel 2 level -1 (silent), channel 4 plain.
    CSourceEssai un(N, 1.0f, kCadenceTrame);
    un.tValeurs[2] = 50.0f;  // only the first value of a source counts
    ASSERT_EQ(bruit.ConnectionEntree(CNoise::kPortNiveau, &un.sEchange, 9, 1, 0, 0), 0);
    ASSERT_EQ(bruit.ConnectionEntree(CNoise::kPortNiveau, &un.sEchange, 9, 2, 0, 0), 0);
    bruit.AmountConnectionEntree(9, CNoise::kPortNiveau, 0, 1.0f, 1);
    bruit.AmountConnectionEntree(9, CNoise::kPortNiveau, 0, -1.0f, 2);
    stEchangeAudio* s[3] = {bruit.GetStructureEchangeSortie(CNoise::kSortieChoisie, 1),
                            bruit.GetStructureEchangeSortie(CNoise::kSortieChoisie, 2),
                            bruit.GetStructureEchangeSortie(CNoise::kSortieChoisie, 4)};
    const float m[3] = {1.0f, -1.0f, 0.0f};
    for (int v : {1, 2, 4}) bruit.ActiveVoie(v, 1);
    stReference ref(bruit, iInstance);
    for (int trame = 0; trame < 5; ++trame) {
        bruit.Traitement();
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < N; ++k) ASSERT_EQ(s[i]->pBuffer[k], stReference::Blanc(ref.Suivant(), g, m[i]));
    }
    EXPECT_FLOAT_EQ(bruit.GetNiveauVoie(1), 1.0f);
    EXPECT_FLOAT_EQ(bruit.GetNiveauVoie(2), -1.0f);
    for (int k = 0; k < N; ++k) EXPECT_EQ(s[1]->pBuffer[k], 0.0f);
    // Removing the connection restores the channel's plain level.
    bruit.DeconnectionEntree(CNoise::kPortNiveau, 9, 2);
    bruit.Traitement();
    EXPECT_EQ(bruit.GetNiveauVoie(2), 0.0f);
    EXPECT_GT(mesures::Rms(s[1]->pBuffer, N), 0.0);
}

// The refined pink filter on the channel's white frame, gain applied once more;
// it runs only for a user of output 2, or of output 0 of a channel of type 6.
TEST_F(Noise, FiltreRose) {
    Prepare(44100.0f);
    bruit.SetOutLevel(2.0f);
    const float g = 0.5f;
    stEchangeAudio* blanc = bruit.GetStructureEchangeSortie(CNoise::kSortieBlanc, 7);
    stEchangeAudio* choisie = bruit.GetStructureEchangeSortie(CNoise::kSortieChoisie, 7);
    bruit.ActiveVoie(7, 1);
    EXPECT_EQ(choisie->pBuffer, blanc->pBuffer);
    for (int i = 0; i < 5; ++i) bruit.Traitement();
    // Nobody listens to pink yet: the type-6 channel's buffer is still silent.
    bruit.SetType(CNoise::kTypeRose, 7);
    ASSERT_NE(choisie->pBuffer, blanc->pBuffer);
    float* rose7 = choisie->pBuffer;
    for (int k = 0; k < N; ++k) EXPECT_EQ(rose7[k], 0.0f);

    float q[7] = {};
    const double pole[6] = {0.99886, 0.99332, 0.969, 0.8665, 0.55, -0.7616};
    const double poids[6] = {0.0555179, 0.0750759, 0.153852, 0.3104856, 0.5329522, -0.016898};
    for (int trame = 0; trame < 20; ++trame) {
        bruit.Traitement();
        for (int k = 0; k < N; ++k) {
            const double w = blanc->pBuffer[k];
            for (int i = 0; i < 6; ++i) q[i] = static_cast<float>(pole[i] * q[i] + poids[i] * w);
            const float somme = q[0] + q[1] + q[2] + q[3] + q[4] + q[5] + q[6];
            const float attendu = static_cast<float>(0.5362 * w + somme) * g;
            q[6] = static_cast<float>(0.115926 * w);
            ASSERT_EQ(choisie->pBuffer[k], attendu) << trame << " " << k;
        }
    }
    // Back to type 5: output 0 shows white again, and pink stops (nobody uses
    // output 2 and no channel is pink).
    bruit.SetType(CNoise::kTypeBlanc, 7);
    EXPECT_EQ(choisie->pBuffer, blanc->pBuffer);
    std::vector<float> gele(rose7, rose7 + N);
    bruit.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_EQ(rose7[k], gele[k]);
    // A user of output 2 starts it again.
    stEchangeAudio* rose = bruit.GetStructureEchangeSortie(CNoise::kSortieRose, 7);
    EXPECT_EQ(rose->pBuffer, rose7);
    bruit.Traitement();
    EXPECT_NE(rose->pBuffer[0], gele[0]);
}

// Colour modulation: r = (S + 1) x base, held within [0.1, 0.999999999999999].
// At S = -1 the map dies, is held at 1e-16, and the output dies away through
// the DC high-pass. SetCouleur sets the base (at most 1, and no lower than 0.1).
TEST_F(Noise, ModulationDeCouleurBornee) {
    Prepare(96000.0f);
    bruit.ActiveVoie(2, 1);
    stEchangeAudio* s = bruit.GetStructureEchangeSortie(CNoise::kSortieBlanc, 2);
    CSourceEssai couleur(N, 0.0f, kCadenceTrame);
    // The colour port ignores the channel number, even an invalid one.
    ASSERT_EQ(bruit.ConnectionEntree(CNoise::kPortCouleur, &couleur.sEchange, 4, 99, 0, 0), 0);
    bruit.AmountConnectionEntree(4, CNoise::kPortCouleur, 0, 2.0f, -3);
    struct { float valeur; double r; } cas[] = {
        {0.0f, 0.999999999999999}, {5.0f, 0.999999999999999}, {-0.25f, 0.5 * 0.999999999999999},
        {-0.4f, static_cast<double>(1.0f - 0.8f) * 0.999999999999999}, {-0.5f, 0.1}, {-3.0f, 0.1}};
    for (const auto& c : cas) {
        couleur.Remplit(c.valeur);
        bruit.Traitement();
        EXPECT_DOUBLE_EQ(bruit.GetParametre(), c.r) << c.valeur;
    }
    for (int i = 0; i < 96000 / N; ++i) bruit.Traitement();
    EXPECT_LT(mesures::Crete(s->pBuffer, N), 1e-6);
    // Back to full colour, the generator recovers from its floor.
    couleur.Remplit(0.0f);
    for (int i = 0; i < 100; ++i) bruit.Traitement();
    EXPECT_GT(mesures::Rms(s->pBuffer, N), 0.01);
    bruit.DeconnectionEntree(CNoise::kPortCouleur, 4, 0);

    struct { float couleur; double base; } reglages[] = {
        {0.0f, 0.996}, {0.5f, 0.996 + 0.002}, {1.0f, 1.0}, {3.0f, 1.0}, {-1e9f, 0.1}};
    for (const auto& r : reglages) {
        bruit.SetCouleur(r.couleur);
        EXPECT_NEAR(bruit.GetParametreBase(), r.base, 1e-15) << r.couleur;
        for (int i = 0; i < 10; ++i) bruit.Traitement();
        EXPECT_EQ(bruit.GetParametre(), bruit.GetParametreBase());
        for (int k = 0; k < N; ++k) ASSERT_TRUE(std::isfinite(s->pBuffer[k])) << r.couleur;
    }
}

// Mean power density (Welch, Hann, 4096-point segments) in octave bands
// [f, 2f), in dB, for f = 125 Hz ... 8 kHz.
std::vector<double> DensitesParOctave(const std::vector<float>& x, double fs) {
    constexpr std::size_t kTaille = 4096;
    std::vector<double> p(kTaille / 2, 0.0);
    std::vector<std::complex<double>> a(kTaille);
    for (std::size_t debut = 0; debut + kTaille <= x.size(); debut += kTaille / 2) {
        for (std::size_t i = 0; i < kTaille; ++i)
            a[i] = x[debut + i] * (0.5 - 0.5 * std::cos(2.0 * kPi * i / kTaille));
        mesures::Fft(a);
        for (std::size_t i = 0; i < kTaille / 2; ++i) p[i] += std::norm(a[i]);
    }
    std::vector<double> bandes;
    for (double f = 125.0; f <= 8000.0; f *= 2.0) {
        const std::size_t i0 = static_cast<std::size_t>(std::ceil(f * kTaille / fs));
        const std::size_t i1 = static_cast<std::size_t>(std::floor(2.0 * f * kTaille / fs));
        double s = 0.0;
        for (std::size_t i = i0; i < i1; ++i) s += p[i];
        bandes.push_back(10.0 * std::log10(s / (i1 - i0)));
    }
    return bandes;
}

// Over three seconds: the white output is roughly flat (the shelf takes at most
// 2 dB off the top), and pink falls 3 dB per octave, at every rate.
TEST_F(Noise, SpectresBlancEtRose) {
    for (const float fs : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fs);
        Prepare(fs);
        stEchangeAudio* b = bruit.GetStructureEchangeSortie(CNoise::kSortieBlanc, 0);
        stEchangeAudio* r = bruit.GetStructureEchangeSortie(CNoise::kSortieRose, 0);
        bruit.ActiveVoie(0, 1);
        bruit.ActiveVoie(9, 1);  // a second channel draws on the same generator
        std::vector<float> blanc, rose;
        for (long i = 0; i < static_cast<long>(3 * fs) / N; ++i) {
            bruit.Traitement();
            blanc.insert(blanc.end(), b->pBuffer, b->pBuffer + N);
            rose.insert(rose.end(), r->pBuffer, r->pBuffer + N);
        }
        const std::vector<double> db = DensitesParOctave(blanc, fs);
        const std::vector<double> dr = DensitesParOctave(rose, fs);
        // Least-squares slopes in dB per octave.
        double pb = 0.0, pr = 0.0, nx = 0.0;
        const double xm = (db.size() - 1) / 2.0;
        double mb = 0.0, mr = 0.0;
        for (std::size_t i = 0; i < db.size(); ++i) {
            mb += db[i] / db.size();
            mr += dr[i] / dr.size();
        }
        for (std::size_t i = 0; i < db.size(); ++i) {
            pb += (i - xm) * (db[i] - mb);
            pr += (i - xm) * (dr[i] - mr);
            nx += (i - xm) * (i - xm);
        }
        pb /= nx;
        pr /= nx;
        EXPECT_NEAR(pb, -0.15, 0.2);         // the shelf's gentle tilt
        EXPECT_NEAR(pr - pb, -3.01, 0.15);   // pink against white
        EXPECT_NEAR(pr, -3.15, 0.3);
        for (std::size_t i = 0; i < db.size(); ++i) {
            EXPECT_NEAR(db[i], mb, 1.5) << "white, octave " << i;
            EXPECT_NEAR(dr[i] - db[i] - (dr[0] - db[0]), -3.01 * i, 0.6) << "pink, octave " << i;
        }
        bruit.Fin();
    }
}

// Output numbers outside 0..2 and channels outside 0..17 are refused and never
// used as indices; a release of an output nobody took leaves the others in use.
TEST_F(Noise, IndicesInvalidesIgnores) {
    Prepare(44100.0f);
    CSourceEssai src(N, 0.5f);
    EXPECT_EQ(bruit.GetStructureEchangeSortie(3, 0), nullptr);
    EXPECT_EQ(bruit.GetStructureEchangeSortie(-1, 0), nullptr);
    EXPECT_EQ(bruit.GetStructureEchangeSortie(0, 18), nullptr);
    EXPECT_EQ(bruit.GetStructureEchangeSortie(1, -1), nullptr);
    EXPECT_EQ(bruit.OnOff(), 0);
    EXPECT_EQ(bruit.ConnectionEntree(CNoise::kPortNiveau, &src.sEchange, 1, 18, 0, 0), 1);
    EXPECT_EQ(bruit.ConnectionEntree(CNoise::kPortNiveau, &src.sEchange, 1, -1, 0, 0), 1);
    EXPECT_EQ(bruit.ConnectionEntree(5, &src.sEchange, 1, 0, 0, 0), 1);
    bruit.AmountConnectionEntree(1, CNoise::kPortNiveau, 0, 1.0f, 18);
    bruit.DeconnectionEntree(CNoise::kPortNiveau, 1, 1000);
    bruit.ActiveVoie(18, 1);
    bruit.ActiveVoie(-5, 1);
    bruit.SetType(CNoise::kTypeRose, 18);
    bruit.LibereStructureEchangeSortie(7, 0);
    bruit.LibereStructureEchangeSortie(0, 40);
    EXPECT_EQ(bruit.GetNiveauVoie(18), 0.0f);

    stEchangeAudio* b = bruit.GetStructureEchangeSortie(CNoise::kSortieBlanc, 17);
    ASSERT_NE(b, nullptr);
    bruit.ActiveVoie(17, 1);
    bruit.LibereStructureEchangeSortie(CNoise::kSortieRose, 17);  // never taken
    bruit.LibereStructureEchangeSortie(CNoise::kSortieChoisie, 3);
    EXPECT_EQ(bruit.OnOff(), 1);
    EXPECT_EQ(bruit.GetNbUtilisateurs(CNoise::kSortieBlanc), 1);
    EXPECT_EQ(bruit.GetNbUtilisateurs(CNoise::kSortieRose), 0);
    bruit.Traitement();
    EXPECT_GT(mesures::Rms(b->pBuffer, N), 0.0);
    // The last real release stops the module; its buffers are cleared once.
    bruit.LibereStructureEchangeSortie(CNoise::kSortieBlanc, 17);
    EXPECT_EQ(bruit.OnOff(), 0);
    bruit.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_EQ(b->pBuffer[k], 0.0f);
}

// Every generator of the process starts from its own seed; the records carry
// the scales 0.001 and 1000.
TEST(NoiseInstances, DeuxGenerateursDifferents) {
    const std::int64_t avant = CNoise::NbInstancesConstruites();
    CNoise a, b;
    EXPECT_EQ(CNoise::NbInstancesConstruites(), avant + 2);  // never counted down
    a.Init(44100.0f, N);
    b.Init(44100.0f, N);
    stEchangeAudio* sa = a.GetStructureEchangeSortie(CNoise::kSortieBlanc, 0);
    stEchangeAudio* sb = b.GetStructureEchangeSortie(CNoise::kSortieBlanc, 0);
    EXPECT_FLOAT_EQ(sa->fEchelleA, 0.001f);
    EXPECT_FLOAT_EQ(sa->fEchelleB, 1000.0f);
    a.ActiveVoie(0, 1);
    b.ActiveVoie(0, 1);
    int nbEgaux = 0;
    for (int i = 0; i < 10; ++i) {
        a.Traitement();
        b.Traitement();
        for (int k = 0; k < N; ++k) nbEgaux += sa->pBuffer[k] == sb->pBuffer[k];
    }
    EXPECT_LT(nbEgaux, 3);
    a.Fin();
    b.Fin();
}

// The four-map generator and the strong shelf give finite noise of a larger level.
TEST_F(Noise, GenerateurAQuatreEtats) {
    Prepare(48000.0f);
    stEchangeAudio* s = bruit.GetStructureEchangeSortie(CNoise::kSortieBlanc, 0);
    bruit.ActiveVoie(0, 1);
    std::vector<float> un, quatre;
    for (int i = 0; i < 1000; ++i) {
        bruit.Traitement();
        un.insert(un.end(), s->pBuffer, s->pBuffer + N);
    }
    bruit.SetNewFilter(0, 1);
    for (int i = 0; i < 1000; ++i) {
        bruit.Traitement();
        quatre.insert(quatre.end(), s->pBuffer, s->pBuffer + N);
    }
    // Four independent maps: twice the RMS of one.
    EXPECT_NEAR(mesures::Rms(quatre) / mesures::Rms(un), 2.0, 0.15);
    for (float v : quatre) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(Noise, SettersEtTraitementSansAllocation) {
    Prepare(44100.0f);
    CSourceEssai src(N, 0.1f);
    bruit.GetStructureEchangeSortie(CNoise::kSortieChoisie, 0);
    bruit.GetStructureEchangeSortie(CNoise::kSortieRose, 1);
    CCompteurAllocations compteur;
    for (int i = 0; i < 300; ++i) {
        bruit.ActiveVoie(i % 18, i % 3);
        bruit.SetType(i % 2 ? CNoise::kTypeRose : CNoise::kTypeBlanc, i % 18);
        bruit.SetOutLevel(0.01f * i);
        bruit.SetCouleur(0.003f * i);
        bruit.PonderationMixage(i % 4 - 1);
        if (i % 40 == 0) bruit.SetNewFilter(i % 80 ? 1 : 0, i % 120 ? 0 : 1);
        if (i % 100 == 0) bruit.ChgtFreq(i % 200 ? 48000.0f : 96000.0f);
        bruit.ConnectionEntree(CNoise::kPortNiveau, &src.sEchange, i % 5, i % 18, 0, 0);
        bruit.AmountConnectionEntree(i % 5, CNoise::kPortNiveau, 0, 0.5f, i % 18);
        if (i % 7 == 0) bruit.DeconnectionEntree(CNoise::kPortNiveau, i % 5, (i + 3) % 18);
        bruit.Traitement();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

}  // namespace
