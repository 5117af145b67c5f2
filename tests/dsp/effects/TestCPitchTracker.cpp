#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/effects/CPitchTracker.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

// Each frame runs the engine's path with two input buffers, then the protocol
// path, which clears the output once when nobody uses it any more.
template <>
struct stBancModule<CPitchTracker> {
    static constexpr int kNMax = 256;
    static void Init(CPitchTracker& m, float fFreqEch, int N) { m.Init(fFreqEch, N); }
    static void Traitement(CPitchTracker& m) {
        static float a[kNMax], b[kNMax];
        static int trame = 0;
        for (int k = 0; k < kNMax; ++k) {
            a[k] = 0.5f * std::sin(0.07f * (trame * 44 + k));
            b[k] = 0.0f;
        }
        ++trame;
        m.TraitementBuffer(a, b);
        m.Traitement(0);
    }
    static stEchangeAudio* Prend(CPitchTracker& m) { return m.GetStructureEchangeSortie(); }
    static void Libere(CPitchTracker& m) { m.LibereStructureEchangeSortie(); }
    static void Active(CPitchTracker& m) { m.Actif(1); }
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(PitchTracker, ProtocoleModule, ::testing::Types<CPitchTracker>);

namespace {

constexpr int N = 44;

// The output for a frequency f against the reference, as the tracker forms it.
double Valeur(double f, double fReference) { return 17.31234 * std::log(f / fReference) / 48.0; }

// A tracker as the engine runs it: in use from the start, so its filters have
// settled on silence before a sound arrives; the middle band glides with a
// 10 ms quality (at the default 1 ms it follows each frame's candidate at 63 %
// and wanders between neighbouring estimates).
constexpr float kQualiteMs = 10.0f;

class Suiveur {
public:
    explicit Suiveur(float fFreqEch, float fNiveau = 1.0f) : fs(fFreqEch) {
        p.Init(fFreqEch, N);
        sortie = p.GetStructureEchangeSortie();
        p.SetZero(1.0f, 3, 1);
        p.SetQualite(kQualiteMs, fNiveau);
        Sinus(0.0, 0.5, 0.0f);
    }
    ~Suiveur() { p.Fin(); }
    // Feeds a sine for the given time (continuing its phase) and returns the
    // output value of each frame.
    std::vector<float> Sinus(double f, double secondes, float amplitude = 0.5f) {
        std::vector<float> valeurs, x(N), zero(N, 0.0f);
        const int nTrames = static_cast<int>(secondes * fs / N);
        for (int t = 0; t < nTrames; ++t) {
            for (int k = 0; k < N; ++k) {
                phase += 2.0 * M_PI * f / fs;
                x[k] = static_cast<float>(amplitude * std::sin(phase));
            }
            p.TraitementBuffer(x.data(), zero.data());
            for (int k = 1; k < N; ++k) EXPECT_EQ(sortie->pBuffer[k], sortie->pBuffer[0]);
            valeurs.push_back(sortie->pBuffer[0]);
        }
        return valeurs;
    }
    float fs;
    double phase = 0.0;
    CPitchTracker p;
    stEchangeAudio* sortie = nullptr;
};

}  // namespace

TEST(PitchTracker, TableDesNotes) {
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(CPitchTracker::FrequenceNote(i), 1.0f) << i;
    struct stCas {
        int i;
        float f;
    };
    for (const stCas c : {stCas{21, 27.5f}, stCas{22, 29.13f}, stCas{60, 261.62f}, stCas{69, 440.0f},
                          stCas{81, 880.0f}, stCas{108, 4186.01f}, stCas{110, 4698.64f},
                          stCas{115, 6271.93f}, stCas{120, 8372.02f}, stCas{126, 11839.82f},
                          stCas{127, 12543.85f}})
        EXPECT_FLOAT_EQ(CPitchTracker::FrequenceNote(c.i), c.f) << c.i;
    for (int i = 22; i < CPitchTracker::kNbNotes; ++i) {
        EXPECT_GT(CPitchTracker::FrequenceNote(i), CPitchTracker::FrequenceNote(i - 1)) << i;
        const double exact = 440.0 * std::pow(2.0, (i - 69) / 12.0);
        EXPECT_NEAR(CPitchTracker::FrequenceNote(i), exact, 0.0101 + 1e-6 * exact) << i;
    }
}

// The bands, their release coefficients and holds, and the smoothing
// coefficients after Init; a rate change recomputes them for the same bands.
TEST(PitchTracker, ValeursInitiales) {
    CPitchTracker p;
    p.Init(44100.0f, N);
    EXPECT_NEAR(p.GetFrequence(CPitchTracker::kBandeBasse), 445.449f, 1e-3f);
    EXPECT_EQ(p.GetFrequence(CPitchTracker::kBandeMilieu), 500.0f);
    EXPECT_NEAR(p.GetFrequence(CPitchTracker::kBandeHaute), 554.551f, 1e-3f);
    const float coef[3] = {0.0960750f, 0.107187f, 0.118163f};
    const int maintien[3] = {49, 44, 39};
    for (int b = 0; b < 3; ++b) {
        EXPECT_NEAR(p.GetCoefRelease(b), coef[b], 1e-6f) << b;
        EXPECT_EQ(p.GetLongueurMaintien(b), maintien[b]) << b;
    }
    EXPECT_NEAR(p.GetCoefQualite(), 0.631285f, 1e-6f);
    EXPECT_EQ(p.GetIndexNote(), 71);
    EXPECT_EQ(p.GetFrequenceReference(), 1.0f);
    p.ChgtFreq(96000.0f);
    EXPECT_EQ(p.GetFrequence(CPitchTracker::kBandeMilieu), 500.0f);
    EXPECT_EQ(p.GetLongueurMaintien(CPitchTracker::kBandeMilieu), 96);
    EXPECT_NEAR(p.GetCoefRelease(CPitchTracker::kBandeMilieu), 1.0 - std::exp(-500.0 / 9600.0), 1e-6);
    EXPECT_NEAR(p.GetCoefQualite(), 1.0 - std::exp(-44.0 / 96.0), 1e-6);
    p.Fin();
}

// Reference frequency from the zero and the octave code; a quality of 0
// stores 0.1 ms.
TEST(PitchTracker, ReglagesReferenceEtQualite) {
    CPitchTracker p;
    p.Init(48000.0f, N);
    const float facteurs[] = {4, 4, 2, 1, 0.5f, 0.25f, 1, 1};
    const int codes[] = {0, 1, 2, 3, 4, 5, 6, -1};
    for (int i = 0; i < 8; ++i) {
        p.SetZero(1.5f, codes[i], 1);
        EXPECT_FLOAT_EQ(p.GetFrequenceReference(), 1.5f * 261.62f * facteurs[i]) << codes[i];
    }
    p.SetQualite(0.0f, 1.0f);
    EXPECT_EQ(p.GetQualite(), 0.1f);
    EXPECT_NEAR(p.GetCoefQualite(), 1.0 - std::exp(-44.0 / (0.1 * 48.0)), 1e-6);
    p.SetQualite(-3.0f, 1.0f);
    EXPECT_EQ(p.GetQualite(), 0.1f);
    p.SetQualite(20.0f, 1.0f);
    EXPECT_NEAR(p.GetCoefQualite(), 1.0 - std::exp(-44.0 / (20.0 * 48.0)), 1e-6);
    p.Fin();
}

// Every frame of the last half second of a tone carries the expected value.
void VerifieStable(const std::vector<float>& v, float fs, double attendu, const char* quoi) {
    const size_t n = static_cast<size_t>(0.5 * fs / N);
    ASSERT_GT(v.size(), n);
    for (size_t i = v.size() - n; i < v.size(); ++i) ASSERT_NEAR(v[i], attendu, 1e-6) << quoi << " frame " << i;
}

// A steady 440 Hz tone settles at 0.1875077 (note 69 against 261.62 Hz);
// 523.25 Hz at 0.2500069 and 130.81 Hz at -0.25; the tracker follows an
// octave jump up and down; at every rate.
TEST(PitchTracker, Sinus440EtSautDOctave) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fs);
        Suiveur s(fs);
        VerifieStable(s.Sinus(440.0, 1.5), fs, 0.1875077, "440 Hz");
        EXPECT_EQ(s.p.GetIndexNote(), 69);
        // The measured period is two samples short, so the band sits a little above.
        EXPECT_NEAR(s.p.GetFrequence(CPitchTracker::kBandeMilieu), 440.0f * fs / (fs - 2.0f * 440.0f), 5.0f);
        VerifieStable(s.Sinus(880.0, 1.5), fs, Valeur(880.0, 261.62), "880 Hz");
        EXPECT_EQ(s.p.GetIndexNote(), 81);
        VerifieStable(s.Sinus(440.0, 1.5), fs, 0.1875077, "back to 440 Hz");
        VerifieStable(s.Sinus(220.0, 1.5), fs, Valeur(220.0, 261.62), "220 Hz");
        EXPECT_EQ(s.p.GetIndexNote(), 57);

        Suiveur c(fs);
        VerifieStable(c.Sinus(523.25, 1.5), fs, 0.2500069, "523.25 Hz");
        Suiveur d(fs);
        VerifieStable(d.Sinus(130.81, 1.5), fs, -0.25, "130.81 Hz");
    }
}

// With snapping on, a tone between notes gives the nearest note; with it off
// the tracked frequency itself. The level scales the output.
TEST(PitchTracker, AccrochageAuxNotes) {
    Suiveur s(48000.0f, 0.5f);
    VerifieStable(s.Sinus(430.0, 1.5), 48000.0f, 0.5 * 0.1875077, "430 Hz snapped");
    Suiveur libre(48000.0f);
    libre.p.SetZero(1.0f, 3, 0);
    const float v = libre.Sinus(430.0, 1.5).back();
    const float milieu = libre.p.GetFrequence(CPitchTracker::kBandeMilieu);
    EXPECT_NEAR(milieu, 430.0f, 0.03f * 430.0f);
    EXPECT_NEAR(v, Valeur(milieu, 261.62), 1e-6);
    EXPECT_GT(std::fabs(v - 0.1875077f), 1e-3f);
}

// The level gate of the analysis: silence (band levels summing to 1e-8 or
// less) freezes the bands and the output keeps the last note; the gate port,
// below 0.5, and the freeze argument keep the bands from moving on the
// protocol path.
TEST(PitchTracker, PorteDeNiveau) {
    const float fs = 44100.0f;
    Suiveur s(fs);
    s.Sinus(440.0, 1.5);
    // After the tone the band levels decay (the pre-filters, both tuned to the
    // low frequency, ring on for a while and may still move the bands); once
    // the levels sum to 1e-8 or less the bands and the output stand still.
    s.Sinus(0.0, 1.0, 0.0f);
    const float milieu = s.p.GetFrequence(CPitchTracker::kBandeMilieu);
    const float valeur = s.sortie->pBuffer[0];
    for (float v : s.Sinus(0.0, 1.0, 0.0f)) ASSERT_EQ(v, valeur);
    for (float v : s.Sinus(880.0, 1.0, 1e-7f)) ASSERT_EQ(v, valeur);  // far below the gate
    EXPECT_EQ(s.p.GetFrequence(CPitchTracker::kBandeMilieu), milieu);
    EXPECT_LE(s.p.GetNiveauBande(0) + s.p.GetNiveauBande(1) + s.p.GetNiveauBande(2), 1e-8f);

    CPitchTracker p;
    p.Init(fs, N);
    p.SetZero(1.0f, 3, 1);
    p.SetQualite(kQualiteMs, 1.0f);
    stEchangeAudio* sortie = p.GetStructureEchangeSortie();
    p.Actif(1);
    CSourceEssai audio(N), porte(N, 1.0f);
    ASSERT_EQ(p.ConnectionEntree(CPitchTracker::kPortAudio, &audio.sEchange, 1, 0, 0), 0);
    p.AmountConnectionEntree(1, CPitchTracker::kPortAudio, 0, 1.0f);
    ASSERT_EQ(p.ConnectionEntree(CPitchTracker::kPortPorte, &porte.sEchange, 2, 0, 0), 0);
    double phase = 0.0;
    auto joue = [&](double f, double secondes, int iGel, double a = 0.5) {
        for (int t = 0; t < static_cast<int>(secondes * fs / N); ++t) {
            for (int k = 0; k < N; ++k) {
                phase += 2.0 * M_PI * f / fs;
                audio.tValeurs[k] = static_cast<float>(a * std::sin(phase));
            }
            p.Traitement(iGel);
        }
        return sortie->pBuffer[0];
    };
    joue(0.0, 0.5, 0, 0.0);
    EXPECT_NEAR(joue(440.0, 1.5, 0), 0.1875077f, 1e-6f);
    porte.tValeurs[30] = 0.2f;  // one value below 0.5 closes the gate
    EXPECT_NEAR(joue(880.0, 0.5, 0), 0.1875077f, 1e-6f);
    porte.Remplit(1.0f);
    EXPECT_NEAR(joue(880.0, 0.5, 1), 0.1875077f, 1e-6f);  // frozen
    EXPECT_NEAR(joue(880.0, 1.5, 0), Valeur(880.0, 261.62), 1e-6);
    // With the gate flag off the gate port is not read.
    p.SetAlgo(50.0f, 1000.0f, 0);
    porte.Remplit(0.0f);
    EXPECT_NEAR(joue(440.0, 1.5, 0), 0.1875077f, 1e-6f);
    p.Fin();
}

// The tracked range: both pre-filters and the clamp follow SetAlgo.
TEST(PitchTracker, PlageSuivie) {
    Suiveur haut(48000.0f);
    haut.p.SetAlgo(80.0f, 800.0f, 1);
    haut.p.SetZero(1.0f, 3, 0);
    haut.Sinus(1200.0, 1.0);
    EXPECT_LE(haut.p.GetFrequence(CPitchTracker::kBandeMilieu), 800.0f);
    Suiveur bas(48000.0f);
    bas.p.SetAlgo(80.0f, 800.0f, 1);
    bas.Sinus(60.0, 1.0);
    EXPECT_GE(bas.p.GetFrequence(CPitchTracker::kBandeMilieu), 80.0f);
}

// Without a user nothing is analysed and the output keeps its last frame; a
// reference frequency that is not positive gives 0 rather than no number.
TEST(PitchTracker, SansUtilisateurEtReferenceNulle) {
    Suiveur s(44100.0f);
    s.Sinus(440.0, 0.5);
    s.p.LibereStructureEchangeSortie();
    const float milieu = s.p.GetFrequence(CPitchTracker::kBandeMilieu);
    s.sortie->pBuffer[0] = 3.0f;
    std::vector<float> x(N, 0.3f);
    s.p.TraitementBuffer(x.data(), x.data());
    EXPECT_EQ(s.sortie->pBuffer[0], 3.0f);
    EXPECT_EQ(s.p.GetFrequence(CPitchTracker::kBandeMilieu), milieu);

    Suiveur z(44100.0f);
    z.p.SetZero(0.0f, 3, 1);
    for (float v : z.Sinus(440.0, 0.3)) ASSERT_EQ(v, 0.0f);
}

// Processing, the setters and a rate change allocate nothing.
TEST(PitchTracker, AucuneAllocation) {
    Suiveur s(44100.0f);
    std::vector<float> x(N), zero(N, 0.0f);
    for (int k = 0; k < N; ++k) x[k] = 0.5f * std::sin(0.05f * k);
    CCompteurAllocations compteur;
    for (int t = 0; t < 200; ++t) {
        if (t == 50) s.p.SetAlgo(60.0f, 900.0f, 1);
        if (t == 80) s.p.SetQualite(5.0f, 0.7f);
        if (t == 90) s.p.SetZero(1.0f, 2, 0);
        if (t == 100) s.p.ChgtFreq(96000.0f);
        s.p.TraitementBuffer(x.data(), zero.data());
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// A neighbour band holding 80 % or more of its pair's level makes the middle
// band jump (to 0.33 or 2.63 times its frequency): that frame carries the
// unsnapped middle frequency, the others a note.
TEST(PitchTracker, SautsPortentLaFrequenceNonAccrochee) {
    const float fs = 48000.0f;
    int nSauts = 0;
    for (double f : {120.0, 150.0, 180.0, 1300.0, 1600.0, 2000.0}) {
        Suiveur s(fs);
        s.p.SetAlgo(50.0f, 4000.0f, 1);
        double phase = 0.0;
        std::vector<float> x(N), zero(N, 0.0f);
        for (int t = 0; t < static_cast<int>(0.5 * fs / N); ++t) {
            const float avant = s.p.GetFrequence(CPitchTracker::kBandeMilieu);
            for (int k = 0; k < N; ++k) {
                phase += 2.0 * M_PI * f / fs;
                x[k] = static_cast<float>(0.5 * std::sin(phase));
            }
            s.p.TraitementBuffer(x.data(), zero.data());
            const float milieu = s.p.GetFrequence(CPitchTracker::kBandeMilieu);
            const double note = Valeur(CPitchTracker::FrequenceNote(s.p.GetIndexNote()), 261.62);
            if (s.p.GetSaut() == 1) {
                EXPECT_LT(milieu, avant);
                ++nSauts;
                ASSERT_NEAR(s.sortie->pBuffer[0], Valeur(milieu, 261.62), 1e-6) << f << " frame " << t;
            } else {
                ASSERT_NEAR(s.sortie->pBuffer[0], note, 1e-6) << f << " frame " << t;
            }
        }
    }
    // Downward jumps happen while a tone starts (the band holds keep the lower
    // band's first peaks); an upward one would need the upper band four times
    // above the middle one, which two semitones of band slope never give.
    EXPECT_GT(nSauts, 0);
}

// Initialised at 44.1 kHz and moved to another rate, as the engine does: the
// filters and coefficients follow, and a 440 Hz tone still gives note 69.
TEST(PitchTracker, ApresChangementDeFrequence) {
    for (float fs : {48000.0f, 96000.0f}) {
        Suiveur s(44100.0f);
        s.p.ChgtFreq(fs);
        s.fs = fs;
        s.Sinus(0.0, 0.3, 0.0f);
        VerifieStable(s.Sinus(440.0, 1.5), fs, 0.1875077, "440 Hz after a rate change");
        VerifieStable(s.Sinus(880.0, 1.5), fs, Valeur(880.0, 261.62), "880 Hz after a rate change");
    }
}

namespace {

// The hold counter of a band stops once past its limit instead of growing
// with every silent sample (it would overflow after 2^31 samples, 13.5 h at
// 44.1 kHz): started just below the ceiling, or far above any hold length,
// it stays put while the level keeps its release.
TEST(PitchTracker, CompteurDeMaintienBorne) {
    CPitchTracker p;
    p.Init(44100.0f, N);
    const std::vector<float> zeros(4096, 0.0f);
    const int H = p.GetLongueurMaintien(CPitchTracker::kBandeMilieu);
    const float c = p.GetCoefRelease(CPitchTracker::kBandeMilieu);
    for (int h0 : {H + 1, (1 << 30) - 5, std::numeric_limits<int>::max() - 5}) {
        int h = h0;
        const float niv = p.AnalyseNiveau(zeros.data(), 0.5f, c, &h, H, static_cast<int>(zeros.size()), 0);
        EXPECT_GE(h, h0);
        EXPECT_GT(h, H);
        EXPECT_LE(h, std::max(h0, 1 << 30));
        // Released at every sample, as past the hold: 0.5^2 x (1 - c)^n.
        EXPECT_NEAR(niv, std::sqrt(0.25 * std::pow(1.0 - c, 4096.0)), 1e-6);
    }
    // A counter counting up from 0 reaches the hold and stops at the ceiling,
    // not beyond: the level then releases exactly as before.
    int h = 0;
    p.AnalyseNiveau(zeros.data(), 0.5f, c, &h, H, 100, 0);
    EXPECT_EQ(h, 100);
    p.Fin();
}

}  // namespace
