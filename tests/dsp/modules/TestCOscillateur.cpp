#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <complex>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/BancModule.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/TableSinusEssai.h"

// The protocol tests drive an oscillator that plays all four shapes in its mix.
template <>
struct stBancModule<COscillateur> {
    static void Init(COscillateur& m, float fFreqEch, int) {
        m.Init(fFreqEch, 1, TableSinusEssai());
        m.SetFrequence(220.0f);
        m.SetFormeOnde(1, 1, 0, 1, 1, 0);
    }
    static void Traitement(COscillateur& m) { m.Traitement(); }
    static stEchangeAudio* Prend(COscillateur& m) { return m.GetStructureEchangeSortie(0); }
    static void Libere(COscillateur& m) { m.LibereStructureEchangeSortie(0); }
    static void Active(COscillateur& m) { m.Actif(1); }
    static constexpr bool kEffacementUnique = true;
};

#include "support/ProtocoleModuleTests.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Oscillateur, ProtocoleModule, ::testing::Types<COscillateur>);

namespace {

constexpr int N = 44;
constexpr double kPi = 3.14159265358979323846;
const float kFrequencesEch[] = {44100.0f, 48000.0f, 96000.0f};

// An oscillator as a voice sets it up, without drift (so pitches are exact),
// rendering the outputs it hands out into one long buffer each.
class Banc {
public:
    explicit Banc(float fe, float freq = 440.0f, double graine = 0.3) : fFreqEch(fe) {
        COscillateur::SetValeurAleatoire(graine);
        EXPECT_EQ(osc.Init(fe, 1, tables.GetPtrTable(kTableSinus)), 0);
        osc.SetFrequence(freq);
        osc.DeTuneFreq(0.0f, 0.0f);
    }
    ~Banc() { osc.Fin(); }
    // Hands out an output at a level (outputs 1..4) and switches the oscillator on.
    stEchangeAudio* Prend(int sortie, float niveau = 1.0f) {
        if (sortie >= 1 && sortie <= 4) osc.SetLevel(niveau, sortie);
        stEchangeAudio* e = osc.GetStructureEchangeSortie(sortie);
        sorties[sortie] = e;
        osc.Actif(1);
        return e;
    }
    void Rend(int nTrames) {
        for (int t = 0; t < nTrames; ++t) {
            osc.Traitement();
            for (int s = 0; s < 5; ++s)
                if (sorties[s]) rendu[s].insert(rendu[s].end(), sorties[s]->pBuffer, sorties[s]->pBuffer + N);
            if (sorties[5])
                evenements.insert(evenements.end(), sorties[5]->pBufferEvenement,
                                  sorties[5]->pBufferEvenement + N);
        }
    }
    void RendSecondes(double s) { Rend(static_cast<int>(s * fFreqEch / N) + 1); }
    // The part of an output after the first `debut` samples.
    std::vector<float> Apres(int sortie, std::size_t debut) const {
        return std::vector<float>(rendu[sortie].begin() + std::min(debut, rendu[sortie].size()),
                                  rendu[sortie].end());
    }

    float fFreqEch;
    CTablesStatiques tables;
    COscillateur osc;
    stEchangeAudio* sorties[6] = {};
    std::vector<float> rendu[5];
    std::vector<int> evenements;
};

// Share of the samples above zero over whole periods.
double RapportCyclique(const std::vector<float>& x) {
    long premier = -1, dernier = -1;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            if (premier < 0) premier = static_cast<long>(i);
            dernier = static_cast<long>(i);
        }
    if (premier < 0 || dernier <= premier) return -1.0;
    long haut = 0;
    for (long i = premier; i < dernier; ++i) haut += x[i] > 0.0f;
    return double(haut) / double(dernier - premier);
}

// ---------------------------------------------------------------------------

TEST(Oscillateur, TrameEtSilenceAvantNiveauEtActivation) {
    for (float fe : kFrequencesEch) {
        Banc b(fe);
        EXPECT_EQ(b.osc.GetNbrEchTraitement(), 44);
        EXPECT_EQ(b.osc.GetAvance(), 88);
        // Handed out at level 0: silent. Not switched on: untouched.
        stEchangeAudio* sinus = b.osc.GetStructureEchangeSortie(COscillateur::kSortieSinus);
        stEchangeAudio* mix = b.osc.GetStructureEchangeSortie(COscillateur::kSortieMix);
        EXPECT_EQ(b.osc.OnOff(), 1);
        for (int k = 0; k < N; ++k) sinus->pBuffer[k] = 5.0f;
        b.osc.Traitement();
        for (int k = 0; k < N; ++k) ASSERT_EQ(sinus->pBuffer[k], 5.0f);
        b.osc.Actif(1);
        b.osc.SetLevel(0.9f, 0);  // index 0 changes nothing
        for (int t = 0; t < 5; ++t) {
            b.osc.Traitement();
            for (int k = 0; k < N; ++k) {
                ASSERT_EQ(sinus->pBuffer[k], 0.0f);
                ASSERT_EQ(mix->pBuffer[k], 0.0f);  // mix levels never set
            }
        }
        // The output-level glide: more than 0.01 away glides with the 50 ms coefficient.
        b.osc.SetLevel(1.0f, COscillateur::kSortieSinus);
        b.osc.Traitement();
        EXPECT_LT(mesures::Crete(sinus->pBuffer, N), 0.03);
        EXPECT_GT(mesures::Crete(sinus->pBuffer, N), 0.0);
    }
}

// The measured pitch of every shape, at notes across the range and at three rates.
TEST(Oscillateur, HauteurDesQuatreFormes) {
    const float notes[] = {55.0f, 220.0f, 1000.0f, 3520.0f, 8000.0f};
    const int formes[] = {COscillateur::kSortieSinus, COscillateur::kSortieCarre,
                          COscillateur::kSortieScie, COscillateur::kSortieTriangle};
    for (float fe : kFrequencesEch) {
        for (float f : notes) {
            Banc b(fe, f);
            for (int s : formes) b.Prend(s);
            b.RendSecondes(f < 100.0f ? 0.4 : 0.15);
            for (int s : formes) {
                const std::vector<float> x = b.Apres(s, 4 * N);
                // Crossings of the mean: a narrow band-limited pulse may stay below 0.
                const double mesure = mesures::FrequenceParPassagesZero(
                    x.data(), x.size(), fe, mesures::Moyenne(x.data(), x.size()));
                EXPECT_NEAR(mesures::EcartCents(mesure, f), 0.0, 1.0)
                    << "rate " << fe << " note " << f << " output " << s;
                EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); }));
            }
        }
    }
}

// Amplitudes: the sine from the table, square, sawtooth and triangle at +-0.5.
TEST(Oscillateur, AmplitudesDesFormes) {
    for (float fe : kFrequencesEch) {
        Banc b(fe, 110.0f);
        for (int s = 1; s <= 4; ++s) b.Prend(s, 0.8f);
        b.RendSecondes(0.2);
        EXPECT_NEAR(mesures::Crete(b.Apres(1, 8 * N)), 0.8, 0.01) << fe;
        // Band-limited steps ring slightly around the levels of +-0.5.
        for (int s = 2; s <= 4; ++s) {
            const std::vector<float> x = b.Apres(s, 8 * N);
            const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
            EXPECT_NEAR(*mx, 0.4, 0.03) << fe << " " << s;
            EXPECT_NEAR(*mn, -0.4, 0.03) << fe << " " << s;
        }
    }
}

// Output levels: handed out at its target, a level starts there without
// glide; a change of 0.01 or less is taken at the next frame; a larger one
// glides with the 50 ms per-sample coefficient.
TEST(Oscillateur, GlissementDesNiveauxDeSortie) {
    Banc a(44100.0f, 150.0f, 0.71), b(44100.0f, 150.0f, 0.71);
    a.Prend(COscillateur::kSortieSinus, 1.0f);
    b.Prend(COscillateur::kSortieSinus, 0.7f);
    COscillateur::SetValeurAleatoire(0.71);
    a.Rend(40);
    COscillateur::SetValeurAleatoire(0.71);
    b.Rend(20);
    b.osc.SetLevel(0.708f, COscillateur::kSortieSinus);
    b.Rend(1);
    b.osc.SetLevel(0.2f, COscillateur::kSortieSinus);
    b.Rend(19);
    const double c = 1.0 - std::exp(-1.0 / (50.0 * 44.1));  // 0.000453412
    double niveau = 0.708;
    for (std::size_t i = 0; i < a.rendu[1].size(); ++i) {
        double attendu;
        if (i < 20 * N) {
            attendu = 0.7;
        } else if (i < 21 * N) {
            attendu = 0.708;
        } else {
            niveau -= (niveau - 0.2) * c;
            attendu = niveau;
        }
        ASSERT_NEAR(b.rendu[1][i], a.rendu[1][i] * attendu, 2e-5) << i;
    }
}

// Switched off, outputs 0..4 are zeroed once and the generator waits; switched
// on again it continues the waveform where it stopped.
TEST(Oscillateur, ActifArreteEtReprend) {
    Banc a(48000.0f, 180.0f, 0.33), b(48000.0f, 180.0f, 0.33);
    for (Banc* x : {&a, &b}) x->Prend(COscillateur::kSortieScie);
    COscillateur::SetValeurAleatoire(0.33);
    a.Rend(30);
    COscillateur::SetValeurAleatoire(0.33);
    b.Rend(12);
    b.osc.Actif(0);
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sorties[3]->pBuffer[k], 0.0f);
    const double r = COscillateur::GetValeurAleatoire();
    for (int t = 0; t < 5; ++t) b.osc.Traitement();
    EXPECT_EQ(COscillateur::GetValeurAleatoire(), r);  // nothing generated
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sorties[3]->pBuffer[k], 0.0f);
    b.osc.Actif(1);
    // Same frames generated in the same order of the shared random state: the
    // waveform goes on sample for sample as if never stopped.
    b.Rend(18);
    for (std::size_t i = 0; i < a.rendu[3].size(); ++i) ASSERT_EQ(b.rendu[3][i], a.rendu[3][i]) << i;
}

// A level set while the oscillator is off is taken whole when it is switched
// on again (the voice that wakes plays what was set while it slept), on every
// shape's output; while it runs, a level set glides as ever. Checked against
// the same oscillator at unity level, never stopped: the waveform goes on
// where it stopped, so each sample is that oscillator's times the level.
TEST(Oscillateur, ActifPrendLesNiveauxPosesALArret) {
    constexpr float kAvant = 0.8f, kPose = 0.12f, kEnMarche = 0.5f;
    const double c = 1.0 - std::exp(-1.0 / (50.0 * 44.1));  // 50 ms per-sample glide
    for (int s = COscillateur::kSortieSinus; s <= COscillateur::kSortieTriangle; ++s) {
        SCOPED_TRACE("output " + std::to_string(s));
        Banc a(44100.0f, 180.0f, 0.33), b(44100.0f, 180.0f, 0.33);
        a.Prend(s, 1.0f);
        b.Prend(s, kAvant);
        COscillateur::SetValeurAleatoire(0.33);
        a.Rend(40);
        COscillateur::SetValeurAleatoire(0.33);
        b.Rend(12);
        b.osc.Actif(0);
        b.osc.SetLevel(kPose, s);
        b.osc.Traitement();
        b.osc.Actif(1);
        b.Rend(18);
        b.osc.SetLevel(kEnMarche, s);
        b.Rend(10);
        ASSERT_EQ(b.rendu[s].size(), a.rendu[s].size());
        double niveau = kPose;
        for (std::size_t i = 0; i < a.rendu[s].size(); ++i) {
            double attendu;
            if (i < 12 * N) {
                attendu = kAvant;
            } else if (i < 30 * N) {
                attendu = kPose;  // from the first sample after the switch-on
            } else {
                niveau -= (niveau - kEnMarche) * c;
                attendu = niveau;
            }
            ASSERT_NEAR(b.rendu[s][i], a.rendu[s][i] * attendu, 2e-5) << i;
        }
    }
}

// With only the sine and the sync output in use no edge is generated and the
// sync output carries "no event" throughout; with an edge shape its values
// rise by R per sample and fall at each period start.
TEST(Oscillateur, SortieSynchro) {
    {
        Banc b(44100.0f, 440.0f);
        b.Prend(COscillateur::kSortieSinus);
        b.Prend(COscillateur::kSortieSynchro);
        b.Rend(30);
        for (int v : b.evenements) ASSERT_EQ(v, kSansEvenement);
    }
    for (float fe : kFrequencesEch) {
        Banc b(fe, 440.0f);
        b.Prend(COscillateur::kSortieCarre);
        stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
        b.RendSecondes(0.1);
        EXPECT_EQ(sync->iNature, kNatureSync);
        EXPECT_EQ(sync->pBuffer, nullptr);
        EXPECT_NEAR(sync->fEchelleA, 1.0f / 440.0f, 1e-8f);
        const int R = fe <= 44100.0f ? 512 : (fe <= 48000.0f ? 1024 : 2048);
        const long long P = static_cast<long long>(static_cast<float>(R) * fe * (1.0f / 440.0f) + 0.5f);
        // (The first, partial, period counts from the random start; from the
        // first period start on the values count whole periods.)
        int debuts = 0;
        for (std::size_t i = 1; i < b.evenements.size(); ++i) {
            const int d = b.evenements[i] - b.evenements[i - 1];
            // (At a falling edge t is taken again from the phase: a unit more or less.)
            if (std::abs(d - R) <= 2) continue;
            // A period start: the rewind leaves the new count from one sample
            // before the crossing, at -1.5 to -0.5 sample from the edge.
            ASSERT_LT(d, 0) << fe << " " << i;
            ASSERT_LE(std::abs(b.evenements[i]), 3 * R / 2 + 1) << fe << " " << i;
            if (debuts > 0) {
                ASSERT_NEAR(b.evenements[i - 1] + R - P, b.evenements[i], 1) << fe << " " << i;
            }
            ++debuts;
        }
        EXPECT_NEAR(debuts, 0.1 * 440.0, 2) << fe;
        // Releasing the sync output marks its buffer "no event".
        b.osc.LibereStructureEchangeSortie(COscillateur::kSortieSynchro);
        for (int k = 0; k < N; ++k) ASSERT_EQ(sync->pBufferEvenement[k], kSansEvenement);
    }
}

// A change of sample rate keeps the waveform going and its pitch right at the
// new rate, with nothing else changed.
TEST(Oscillateur, ChangementDeFrequenceDEchantillonnage) {
    const float f = 523.25f;
    for (float depart : {44100.0f, 96000.0f}) {
        for (float arrivee : kFrequencesEch) {
            if (arrivee == depart) continue;
            Banc b(depart, f);
            for (int s = 1; s <= 4; ++s) b.Prend(s);
            b.Rend(20);
            b.osc.ChgtFreq(arrivee);
            b.fFreqEch = arrivee;
            b.Rend(2);
            const std::size_t debut = b.rendu[1].size();
            b.RendSecondes(0.1);
            for (int s = 1; s <= 4; ++s) {
                const std::vector<float> x = b.Apres(s, debut);
                const double m = mesures::FrequenceParPassagesZero(x.data(), x.size(), arrivee,
                                                                   mesures::Moyenne(x.data(), x.size()));
                EXPECT_NEAR(mesures::EcartCents(m, f), 0.0, 1.0) << depart << " -> " << arrivee << " " << s;
            }
        }
    }
}

// Frequency clamps: the period carried by the sync output and the measured pitch.
TEST(Oscillateur, BornesDeFrequence) {
    struct Cas {
        float base, pitch, attendue;
    };
    const Cas cas[] = {{20000.0f, 0.0f, 16000.0f}, {0.0f, 0.0f, 0.1f},     {-50.0f, 0.0f, 0.1f},
                       {1000.0f, 48.0f, 16000.0f}, {1000.0f, -240.0f, 0.1f}, {1000.0f, 12.0f, 2000.0f}};
    for (const Cas& c : cas) {
        Banc b(96000.0f, c.base);
        std::vector<float> valeur(N, 1.0f);
        stEchangeAudio source;
        source.pBuffer = valeur.data();
        if (c.pitch != 0.0f) {
            ASSERT_EQ(b.osc.ConnectionEntree(COscillateur::kPortPitch, &source, 5, 0, 0), 0);
            b.osc.AmountConnectionEntree(5, COscillateur::kPortPitch, 0, c.pitch);
        }
        b.Prend(COscillateur::kSortieSinus);
        stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
        b.Rend(40);  // the 1 ms pitch smoothing settles
        EXPECT_NEAR(sync->fEchelleA, 1.0f / c.attendue, 1e-6f / c.attendue) << c.base << " " << c.pitch;
        if (c.attendue > 1.0f) {
            b.RendSecondes(0.1);
            EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(b.Apres(1, 40 * N), 96000.0),
                                            c.attendue),
                        0.0, 1.0);
        }
    }
}

// A pitch sum of +12 semitones is 63 % of the way in the first frame at 44.1 kHz.
TEST(Oscillateur, LissageDeLaHauteur) {
    Banc b(44100.0f, 500.0f);
    std::vector<float> valeur(N, 1.0f);
    stEchangeAudio source;
    source.pBuffer = valeur.data();
    b.osc.ConnectionEntree(COscillateur::kPortPitch, &source, 5, 0, 0);
    b.osc.AmountConnectionEntree(5, COscillateur::kPortPitch, 0, 12.0f);
    stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
    b.Prend(COscillateur::kSortieSinus);
    b.Rend(1);  // priming: two frame preparations
    const double p1 = 12.0 * 0.631285, p2 = p1 + (12.0 - p1) * 0.631285;
    EXPECT_NEAR(sync->fEchelleA, 1.0 / (500.0 * std::pow(2.0, p2 / 12.0)), 1e-7);
    b.Rend(30);
    EXPECT_NEAR(sync->fEchelleA, 1.0 / 1000.0, 1e-8);
}

// Width clamps: [0.1, 0.9] while the triangle or the sine is needed,
// [0.01, 0.99] while only edge shapes are.
TEST(Oscillateur, BornesDeLargeur) {
    struct Cas {
        float largeur;
        bool avecSinus;
        double attendu;
    };
    const Cas cas[] = {{0.995f, true, 0.9}, {0.995f, false, 0.99}, {0.001f, true, 0.1},
                       {0.001f, false, 0.01}, {0.3f, true, 0.3},   {0.3f, false, 0.3}};
    for (const Cas& c : cas) {
        Banc b(44100.0f, 44.1f);  // 1000 samples per period: 10 at width 0.01
        b.osc.SetWidth(c.largeur, 0, 0);
        b.Prend(COscillateur::kSortieCarre);
        if (c.avecSinus) b.Prend(COscillateur::kSortieSinus);
        b.RendSecondes(0.5);
        EXPECT_NEAR(RapportCyclique(b.Apres(2, 4 * N)), c.attendu, 0.006) << c.largeur << " " << c.avecSinus;
    }
}

// The square's duty cycle follows the width; the sawtooth sweeps once over the
// longer part of the period and jumps by the shorter part's share at the
// falling edge, so at width 0.5 it sounds an octave up.
TEST(Oscillateur, LargeurCarreEtScie) {
    const double largeurs[] = {0.1, 0.25, 0.5, 0.7, 0.9};
    for (float fe : kFrequencesEch) {
        for (double w : largeurs) {
            const float f = 300.0f;
            Banc b(fe, f);
            b.osc.SetWidth(static_cast<float>(w), 0, 0);
            b.Prend(COscillateur::kSortieCarre);
            b.Prend(COscillateur::kSortieScie);
            b.RendSecondes(0.25);
            EXPECT_NEAR(RapportCyclique(b.Apres(2, 4 * N)), w, 0.01) << fe << " " << w;
            const std::vector<float> scie = b.Apres(3, 4 * N);
            // Slope of the sweep: 1 over the longer part.
            std::vector<double> d;
            for (std::size_t i = 1; i < scie.size(); ++i) d.push_back(double(scie[i]) - scie[i - 1]);
            std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
            const double pente = -1.0 / (std::max(w, 1.0 - w) * fe / f);
            EXPECT_NEAR(d[d.size() / 2], pente, 0.01 * std::fabs(pente)) << fe << " " << w;
            const double fScie = mesures::FrequenceParPassagesZero(scie, fe);
            EXPECT_NEAR(mesures::EcartCents(fScie, w == 0.5 ? 2 * f : f), 0.0, 2.0) << fe << " " << w;
        }
    }
}

// A width change outside the first frame waits for the next period start and
// glides with the 100 ms frame coefficient.
TEST(Oscillateur, ChangementDeLargeurAuDebutDePeriode) {
    Banc b(44100.0f, 441.0f);
    b.osc.SetWidth(0.5f, 0, 0);
    b.Prend(COscillateur::kSortieCarre);
    b.Rend(20);
    b.osc.SetWidth(0.2f, 0, 0);
    b.RendSecondes(2.0);  // well past the glide
    EXPECT_NEAR(RapportCyclique(b.Apres(2, b.rendu[2].size() - 4410)), 0.2, 0.01);
    // Every whole period keeps one width: high runs are whole periods' shares.
    const std::vector<float> x = b.Apres(2, 20 * N);
    long run = 0;
    std::vector<long> runs;
    for (float v : x) {
        if (v > 0.0f)
            ++run;
        else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    ASSERT_GT(runs.size(), 10u);
    for (std::size_t i = 2; i + 1 < runs.size(); ++i) ASSERT_LE(runs[i], runs[i - 1] + 1) << i;
}

// Triangle: from -0.5 to +0.5 at every width (its corners rounded by the
// band-limited steps, by a few hundredths at 110 Hz), inside the integrator's
// limit of +-0.505; the limit keeps it there while the width jumps around.
TEST(Oscillateur, TriangleEtenduEtLimite) {
    const double largeurs[] = {0.1, 0.3, 0.5, 0.8};
    for (float fe : kFrequencesEch) {
        for (double w : largeurs) {
            Banc b(fe, 110.0f);
            b.osc.SetWidth(static_cast<float>(w), 0, 0);
            b.Prend(COscillateur::kSortieTriangle);
            b.RendSecondes(0.3);
            const std::vector<float> x = b.Apres(4, b.rendu[4].size() / 2);
            const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
            EXPECT_LE(*mx, 0.5055) << fe << " " << w;
            EXPECT_GE(*mn, -0.5055) << fe << " " << w;
            EXPECT_GT(*mx - *mn, 0.97) << fe << " " << w;
            // Rising over the high part, falling over the low part.
            long montant = 0;
            for (std::size_t i = 1; i < x.size(); ++i) montant += x[i] > x[i - 1];
            EXPECT_NEAR(double(montant) / x.size(), w, 0.02) << fe << " " << w;
        }
    }
    // Width modulation jumping every few frames: the triangle input's level
    // and its steps disagree at each change, and the limit absorbs the drift.
    Banc b(44100.0f, 220.0f);
    b.osc.SetWidth(0.5f, 0, 0);
    std::vector<float> valeur(N, 0.0f);
    stEchangeAudio source;
    source.pBuffer = valeur.data();
    b.osc.ConnectionEntree(COscillateur::kPortWidth, &source, 3, 0, 0);
    b.osc.AmountConnectionEntree(3, COscillateur::kPortWidth, 0, 1.0f);
    b.Prend(COscillateur::kSortieTriangle);
    const double pas = 2.0 * 220.0 / (0.1 * 44100.0);  // steepest slope at width 0.1
    for (int t = 0; t < 1000; ++t) {
        std::fill(valeur.begin(), valeur.end(), (t / 7) % 2 ? 0.8f : -0.8f);
        b.Rend(1);
    }
    const std::vector<float> x = b.Apres(4, 4 * 13);
    EXPECT_LE(mesures::Crete(x), 0.505 + pas);
    // Back to a steady width, the triangle spans -0.5..0.5 again.
    std::fill(valeur.begin(), valeur.end(), 0.0f);
    const std::size_t debut = b.rendu[4].size() + 20 * N;
    b.RendSecondes(0.3);
    const std::vector<float> y = b.Apres(4, debut);
    const auto [mn, mx] = std::minmax_element(y.begin(), y.end());
    EXPECT_LE(*mx, 0.5055);
    EXPECT_GE(*mn, -0.5055);
    EXPECT_GT(*mx - *mn, 0.96);
}

// The rings run L = 88 samples ahead of the read position: a frame is
// generated while the frame before it waits in the rings, so a change of
// frequency made before a frame is first heard one frame later, at the first
// sample of the frame then generated.
TEST(Oscillateur, RetardDe88Echantillons) {
    for (float fe : kFrequencesEch) {
        Banc a(fe, 300.0f, 0.41), b(fe, 300.0f, 0.41);
        for (Banc* x : {&a, &b}) {
            x->Prend(COscillateur::kSortieSinus);
            x->Prend(COscillateur::kSortieScie);
        }
        COscillateur::SetValeurAleatoire(0.41);
        a.Rend(12);
        COscillateur::SetValeurAleatoire(0.41);
        b.Rend(5);
        EXPECT_EQ(b.osc.GetAvance(), 88);
        b.osc.SetFrequence(450.0f);
        b.Rend(7);
        for (int s : {1, 3}) {
            long premier = -1;
            for (std::size_t i = 0; i < a.rendu[s].size(); ++i)
                if (a.rendu[s][i] != b.rendu[s][i]) {
                    premier = static_cast<long>(i);
                    break;
                }
            EXPECT_EQ(premier, 5 * N + N) << fe << " output " << s;
        }
    }
}

// Level ports multiply their output by 1 + sum of amount x value, never by a
// negative factor, and leave the other outputs alone.
TEST(Oscillateur, PortsDeNiveau) {
    struct Cas {
        int port;
        float a1, v1, a2, v2;
        double facteur;
    };
    const Cas cas[] = {
        {COscillateur::kPortNiveauSinus, 0.5f, 1.0f, 0.0f, 0.0f, 1.5},
        {COscillateur::kPortNiveauCarre, -0.25f, 2.0f, 0.3f, 1.0f, 0.8},
        {COscillateur::kPortNiveauScie, 1.0f, -3.0f, 0.0f, 0.0f, 0.0},
        {COscillateur::kPortNiveauTriangle, 2.0f, 0.5f, 1.0f, -0.5f, 1.5},
    };
    for (const Cas& c : cas) {
        Banc a(44100.0f, 250.0f, 0.37), b(44100.0f, 250.0f, 0.37);
        std::vector<float> v1(N, c.v1), v2(N, c.v2);
        v1[1] = 100.0f;  // only the first value of a source counts
        stEchangeAudio s1, s2;
        s1.pBuffer = v1.data();
        s2.pBuffer = v2.data();
        b.osc.ConnectionEntree(c.port, &s1, 1, 0, 0);
        b.osc.AmountConnectionEntree(1, c.port, 0, c.a1);
        if (c.a2 != 0.0f) {
            b.osc.ConnectionEntree(c.port, &s2, 2, 0, 0);
            b.osc.AmountConnectionEntree(2, c.port, 0, c.a2);
        }
        for (Banc* x : {&a, &b})
            for (int s = 1; s <= 4; ++s) x->Prend(s, 0.7f);
        COscillateur::SetValeurAleatoire(0.37);
        a.Rend(60);
        COscillateur::SetValeurAleatoire(0.37);
        b.Rend(60);
        const int sortieVisee = c.port - COscillateur::kPortNiveauSinus + 1;
        for (int s = 1; s <= 4; ++s) {
            const double f = (s == sortieVisee) ? c.facteur : 1.0;
            for (std::size_t i = 40 * N; i < a.rendu[s].size(); ++i)
                ASSERT_NEAR(b.rendu[s][i], a.rendu[s][i] * f, 1e-5) << c.port << " output " << s << " " << i;
        }
    }
}

// Releasing the last user zeroes the output and restarts the generator; the
// next use primes the rings again (two frames) with a new random start, and
// the triangle starts after 4D - 1 silent samples.
TEST(Oscillateur, ReinitialisationAuDernierUtilisateur) {
    Banc b(44100.0f, 200.0f, 0.52);
    stEchangeAudio* tri = b.Prend(COscillateur::kSortieTriangle);
    stEchangeAudio* sinus = b.Prend(COscillateur::kSortieSinus);
    b.Rend(10);
    EXPECT_GT(mesures::Crete(tri->pBuffer, N), 0.0);
    b.osc.LibereStructureEchangeSortie(COscillateur::kSortieTriangle);
    b.osc.LibereStructureEchangeSortie(COscillateur::kSortieTriangle);  // no user left: nothing
    EXPECT_EQ(b.osc.OnOff(), 1);
    for (int k = 0; k < N; ++k) EXPECT_EQ(tri->pBuffer[k], 0.0f);
    b.Rend(1);
    EXPECT_GT(mesures::Crete(sinus->pBuffer, N), 0.5);  // the sine went on
    b.osc.LibereStructureEchangeSortie(COscillateur::kSortieSinus);
    EXPECT_EQ(b.osc.OnOff(), 0);
    for (int k = 0; k < N; ++k) EXPECT_EQ(sinus->pBuffer[k], 0.0f);

    // Taken again without a Traitement in between: still active, new start.
    const double r0 = COscillateur::GetValeurAleatoire();
    b.osc.GetStructureEchangeSortie(COscillateur::kSortieTriangle);
    b.osc.Traitement();
    // Two frame preparations (two drift steps), and at least one random start.
    double r = r0;
    for (int i = 0; i < 3; ++i) r = std::min(std::max(4.0 * r * (1.0 - r), 1e-16), 0.9999999999999999);
    EXPECT_NE(COscillateur::GetValeurAleatoire(), r0);
    std::vector<float> x(tri->pBuffer, tri->pBuffer + N);
    b.osc.Traitement();
    x.insert(x.end(), tri->pBuffer, tri->pBuffer + N);
    long premier = -1;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f) {
            premier = static_cast<long>(i);
            break;
        }
    EXPECT_EQ(premier, 4 * 13 - 1);

    // Without users, the next Traitement re-initialises once and switches off.
    b.osc.LibereStructureEchangeSortie(COscillateur::kSortieTriangle);
    b.osc.Traitement();
    stEchangeAudio* t2 = b.osc.GetStructureEchangeSortie(COscillateur::kSortieTriangle);
    for (int k = 0; k < N; ++k) t2->pBuffer[k] = 3.0f;
    b.osc.Traitement();
    for (int k = 0; k < N; ++k) EXPECT_EQ(t2->pBuffer[k], 3.0f);  // inactive until Actif
}

// A restart while outputs are still taken leaves every output's frame silent,
// as Init does: a module that reads one before this oscillator processes its
// next frame (an oscillator modulating another one processed earlier) reads
// nothing of what played before.
TEST(Oscillateur, RepartDuDebutEffaceLesSorties) {
    Banc b(44100.0f, 200.0f, 0.52);
    for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s) b.Prend(s);
    b.osc.SetFormeOnde(1, 1, 0, 1, 1, 0);
    b.Rend(10);
    for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s)
        EXPECT_GT(mesures::Crete(b.sorties[s]->pBuffer, N), 0.0) << s;
    b.osc.RepartDuDebut();
    EXPECT_EQ(b.osc.OnOff(), 1);
    for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s)
        EXPECT_EQ(mesures::Crete(b.sorties[s]->pBuffer, N), 0.0) << s;
}

// A restart leaves nothing of what the oscillator played, however often it
// is restarted and whatever it played in between (a restart with nothing
// played since finds its rings at rest and leaves them): two oscillators
// with different pasts, each restarted twice in a row, then one frame at
// different pitches and widths, then restarted again, render every output,
// the sync events included, bit for bit alike.
TEST(Oscillateur, RepartDuDebutEffaceLePasse) {
    for (float fe : kFrequencesEch) {
        const struct {
            float fAvant, fLargeur, fTrame;
        } passes[2] = {{1234.5f, 0.2f, 97.0f}, {55.0f, 0.7f, 3001.0f}};
        Banc b0(fe, passes[0].fAvant, 0.77), b1(fe, passes[1].fAvant, 0.31);
        Banc* bancs[2] = {&b0, &b1};
        for (int k = 0; k < 2; ++k) {
            Banc& b = *bancs[k];
            for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s) b.Prend(s, 0.7f);
            b.Prend(5);
            b.osc.SetFormeOnde(1, 1, 0, 1, 1, 0);
            b.osc.SetWidth(passes[k].fLargeur, 0, 0);
            b.Rend(25);
            b.osc.RepartDuDebut();
            b.osc.RepartDuDebut();
            b.osc.SetFrequence(passes[k].fTrame);
            b.Rend(1);
            b.osc.RepartDuDebut();
            b.osc.SetWidth(0.4f, 0, 0);
            b.osc.SetFrequence(330.0f);
            COscillateur::SetValeurAleatoire(0.41);
            for (auto& r : b.rendu) r.clear();
            b.evenements.clear();
            b.Rend(40);
        }
        for (int s = COscillateur::kSortieMix; s <= COscillateur::kSortieTriangle; ++s) {
            ASSERT_EQ(b0.rendu[s].size(), b1.rendu[s].size());
            EXPECT_GT(mesures::Crete(b0.rendu[s]), 0.0) << s;
            for (std::size_t i = 0; i < b0.rendu[s].size(); ++i)
                ASSERT_EQ(b0.rendu[s][i], b1.rendu[s][i]) << fe << " Hz, output " << s << ", sample " << i;
        }
        EXPECT_EQ(b0.evenements, b1.evenements) << fe;
    }
}

// A shape connected while a note holds at a steady frequency plays at once at
// its pitch and level.
TEST(Oscillateur, FormeConnecteeEnCoursDeNote) {
    for (float fe : kFrequencesEch) {
        const float f = 330.0f;
        // Edge shapes running, then the sine.
        {
            Banc b(fe, f);
            b.Prend(COscillateur::kSortieCarre);
            b.Rend(30);
            b.Prend(COscillateur::kSortieSinus, 0.9f);
            b.Rend(1);
            const std::size_t debut = b.rendu[1].size();
            b.RendSecondes(0.1);
            const std::vector<float> x = b.Apres(1, debut);
            EXPECT_NEAR(mesures::Crete(x), 0.9, 0.01) << fe;
            EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(x, fe), f), 0.0, 1.0) << fe;
        }
        // The sine running, then the sawtooth and the triangle.
        {
            Banc b(fe, f);
            b.Prend(COscillateur::kSortieSinus);
            b.Rend(30);
            b.Prend(COscillateur::kSortieScie, 1.0f);
            b.Prend(COscillateur::kSortieTriangle, 1.0f);
            b.Rend(3);
            const std::size_t debut = b.rendu[3].size();
            b.RendSecondes(0.1);
            for (int s : {3, 4}) {
                const std::vector<float> x = b.Apres(s, debut);
                const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
                // Full swing from the first frames on (band-limited corners
                // and ringing move the extremes by a few hundredths).
                EXPECT_GT(*mx - *mn, 0.9) << fe << " " << s;
                EXPECT_LT(*mx, 0.6) << fe << " " << s;
                EXPECT_GT(*mn, -0.6) << fe << " " << s;
                EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(x, fe), f), 0.0, 1.0)
                    << fe << " " << s;
            }
        }
    }
}

// A triangle released and taken again while the sine keeps the oscillator
// running starts cleanly: its rings were cleared and its integrator restarts.
TEST(Oscillateur, TriangleRepris) {
    for (float fe : kFrequencesEch) {
        Banc b(fe, 262.0f);
        b.Prend(COscillateur::kSortieSinus);
        b.Prend(COscillateur::kSortieTriangle);
        b.Rend(30);
        b.osc.LibereStructureEchangeSortie(COscillateur::kSortieTriangle);
        b.Rend(7);
        b.Prend(COscillateur::kSortieTriangle);
        b.Rend(3);
        const std::size_t debut = b.rendu[4].size();
        b.RendSecondes(0.1);
        const std::vector<float> x = b.Apres(4, debut);
        const auto [mn, mx] = std::minmax_element(x.begin(), x.end());
        // Full swing; at width 0.1 the rise takes 17 samples, so the corner
        // value may pass the limit by one step before it acts.
        EXPECT_GT(*mx - *mn, 0.93) << fe;
        EXPECT_LT(*mx, 0.505 + 1.0 / (0.1 * fe / 262.0)) << fe;
        EXPECT_GT(*mn, -0.505 - 1.0 / (0.9 * fe / 262.0)) << fe;
        EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(x, fe), 262.0), 0.0, 1.0) << fe;
    }
}

// A record without value buffer (a sync output) patched to a modulation port
// counts as 0 instead of being read.
TEST(Oscillateur, SourceSansValeursSurUnPortDeModulation) {
    Banc b(44100.0f, 440.0f);
    stEchangeAudio evenements;
    evenements.iNature = kNatureSync;
    ASSERT_EQ(b.osc.ConnectionEntree(COscillateur::kPortPitch, &evenements, 9, 0, 0), 0);
    b.osc.AmountConnectionEntree(9, COscillateur::kPortPitch, 0, 12.0f);
    stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
    b.Prend(COscillateur::kSortieSinus);
    b.Rend(10);
    EXPECT_NEAR(sync->fEchelleA, 1.0f / 440.0f, 1e-8f);
}

// At 192 kHz and 0.1 Hz the period (3.9e9 sub-sample units) exceeds an int;
// the wave is still slow and correct.
TEST(Oscillateur, PeriodeLongueA192kHz) {
    const float fe = 192000.0f;
    Banc b(fe, 1.0f);
    std::vector<float> valeur(N, 1.0f);
    stEchangeAudio source;
    source.pBuffer = valeur.data();
    b.osc.ConnectionEntree(COscillateur::kPortPitch, &source, 5, 0, 0);
    b.osc.AmountConnectionEntree(5, COscillateur::kPortPitch, 0, -60.0f);  // deep negative modulation
    stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
    b.Prend(COscillateur::kSortieScie);
    b.Prend(COscillateur::kSortieCarre);
    b.RendSecondes(1.5);
    EXPECT_NEAR(sync->fEchelleA, 10.0f, 1e-4f);
    const std::size_t debut = 200 * N;
    // Event values rise by R = 2048 per sample (up to the int range).
    long montees = 0, total = 0;
    for (std::size_t i = debut + 1; i < b.evenements.size(); ++i) {
        ++total;
        montees += b.evenements[i] - b.evenements[i - 1] == 2048 || b.evenements[i] == INT_MAX;
        ASSERT_GE(b.evenements[i], 0) << i;
    }
    EXPECT_GE(montees, total - 2);
    // The sawtooth falls by 1 over the low part (0.9 x 10 s).
    const std::vector<float> scie = b.Apres(3, debut);
    std::vector<double> pentes;
    for (std::size_t i = 0; i + 4400 < scie.size(); i += 4400) pentes.push_back((double(scie[i + 4400]) - scie[i]) / 4400.0);
    std::nth_element(pentes.begin(), pentes.begin() + pentes.size() / 2, pentes.end());
    const double attendue = -1.0 / (0.9 * 10.0 * fe);
    EXPECT_NEAR(pentes[pentes.size() / 2], attendue, 0.01 * std::fabs(attendue));
    for (float v : b.Apres(2, debut)) ASSERT_LE(std::fabs(v), 0.53f);
}

// ---------------------------------------------------------------------------
// Band limiting

// Energy of everything but the harmonics of f0 (and DC), under a
// Blackman-Harris window whose side lobes lie below -92 dB.
double EnergieNonHarmonique(const std::vector<float>& x, double f0, double fe) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * i / n;
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        a[i] = x[i] * w;
    }
    mesures::Fft(a);
    const double binHz = fe / n;
    constexpr double kDemiMasque = 6.0;  // bins around each harmonic (main lobe: 4)
    double e = 0.0;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double f = k * binHz;
        const double h = std::round(f / f0);
        if (std::fabs(f - h * f0) <= kDemiMasque * binHz) continue;
        e += std::norm(a[k]);
    }
    return e;
}

// Aliasing of the square and the sawtooth against the naive wave of the same
// shape, at every step-table set. A step that stops short of its full height
// leaves a naive jump of the remainder once per edge, which alone lies about
// 40 dB below the naive wave (0.9 % at 88.2 kHz, 1.5 % at 48 kHz); the full
// step keeps aliasing well over 50 dB down above 48 kHz, where the band is cut
// before half the rate. The 48 kHz set keeps its band up to 0.44 of its rate
// and lets a little fold back. (Frequencies whose period is a whole number of
// samples fold their aliases onto their own harmonics, hiding them: the rows
// avoid them.)
TEST(Oscillateur, RepliementSousUneFormeNaive) {
    struct Cas {
        double fe;
        float f;
        double seuilDb;
    };
    const Cas cas[] = {
        {44100.0, 3000.0f, -55.0},  {44100.0, 6000.0f, -55.0},  {48000.0, 3050.0f, -44.0},
        {48000.0, 5950.0f, -44.0},  {88200.0, 3050.0f, -55.0},  {88200.0, 6000.0f, -55.0},
        {96000.0, 3050.0f, -55.0},  {96000.0, 5950.0f, -55.0},  {192000.0, 3050.0f, -55.0},
        {192000.0, 5950.0f, -55.0}, {192000.0, 11900.0f, -55.0},
    };
    for (const Cas& c : cas) {
        const double fe = c.fe;
        const int R = fe <= 44100.0 ? 512 : (fe <= 48000.0 ? 1024 : 2048);
        const float f = c.f;
        for (int s : {COscillateur::kSortieCarre, COscillateur::kSortieScie}) {
            Banc b(static_cast<float>(fe), f);
            b.osc.SetWidth(s == COscillateur::kSortieCarre ? 0.5f : 0.1f, 0, 0);
            b.Prend(s);
            const std::size_t n = fe > 100000.0 ? 32768 : 16384;
            b.Rend(static_cast<int>(n / N) + 20);
            const std::vector<float> x(b.rendu[s].begin() + 10 * N, b.rendu[s].begin() + 10 * N + n);
            // The exact period in sub-sample units, as the generator takes it.
            const long long P = static_cast<long long>(static_cast<float>(R * fe) * (1.0f / f) + 0.5f);
            const double w = s == COscillateur::kSortieCarre ? 0.5 : 0.1;
            const long long H = w == 0.5 ? P / 2 : static_cast<long long>(static_cast<float>(P) * 0.1f + 0.5f);
            const double f0 = R * fe / double(w == 0.5 ? 2 * (P / 2) : P);
            const double L = double(P - H);
            // The naive wave of the same shape: the square's levels, the
            // sawtooth's sweep and its jumps taken at whole samples.
            std::vector<float> naive(n);
            const long long Pe = w == 0.5 ? 2 * (P / 2) : P;
            for (std::size_t i = 0; i < n; ++i) {
                const long long tau = (static_cast<long long>(i) * R + 12345) % Pe;
                if (s == COscillateur::kSortieCarre)
                    naive[i] = tau < H ? 0.5f : -0.5f;
                else
                    naive[i] = static_cast<float>(tau < H ? 0.5 - tau / L : 0.5 - (tau - H) / L);
            }
            const double eOsc = EnergieNonHarmonique(x, f0, fe);
            const double eNaive = EnergieNonHarmonique(naive, f0, fe);
            const double db = 10.0 * std::log10(eOsc / eNaive);
            EXPECT_LT(db, c.seuilDb) << "rate " << fe << " note " << f << " output " << s;
        }
    }
}

// Hard sync: in mode 1 every master period start resets the slave; in mode 2
// only past three quarters of its own period.
TEST(Oscillateur, SynchronisationForcee) {
    CTablesStatiques tables;
    for (int mode : {1, 2}) {
        COscillateur::SetValeurAleatoire(0.3);
        COscillateur maitre, esclave;
        maitre.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
        esclave.Init(44100.0f, 2, tables.GetPtrTable(kTableSinus));
        for (COscillateur* o : {&maitre, &esclave}) o->DeTuneFreq(0.0f, 0.0f);
        maitre.SetFrequence(100.0f);
        esclave.SetFrequence(mode == 1 ? 130.0f : 90.0f);
        stEchangeAudio* sync = maitre.GetStructureEchangeSortie(COscillateur::kSortieSynchro);
        maitre.GetStructureEchangeSortie(COscillateur::kSortieCarre);  // edges make sync events
        maitre.Actif(1);
        // Port 6 refuses a record that carries no sync events.
        stEchangeAudio signal;
        EXPECT_EQ(esclave.ConnectionEntree(COscillateur::kPortSynchro, &signal, 1, 0, 0), 1);
        EXPECT_EQ(esclave.ConnectionEntree(COscillateur::kPortSynchro, sync, 1, 0, 0), 0);
        esclave.SetSynchro(mode);
        esclave.SetLevel(1.0f, COscillateur::kSortieScie);
        stEchangeAudio* scie = esclave.GetStructureEchangeSortie(COscillateur::kSortieScie);
        esclave.Actif(1);
        std::vector<float> x;
        for (int t = 0; t < 800; ++t) {
            maitre.Traitement();
            esclave.Traitement();
            x.insert(x.end(), scie->pBuffer, scie->pBuffer + N);
        }
        const std::vector<float> y(x.begin() + 200 * N, x.end());
        const double fMesure = mesures::FrequenceParPassagesZero(y, 44100.0);
        // Mode 1: every master start resets the 130 Hz slave. Mode 2: each
        // master start comes at 0.9 of the 90 Hz slave's period, past three
        // quarters, and resets it. Either way the slave repeats at 100 Hz.
        EXPECT_NEAR(mesures::EcartCents(fMesure, 100.0), 0.0, 5.0) << mode;
        maitre.Fin();
        esclave.Fin();
    }
    // Mode 2 ignores a master start before three quarters of the own period:
    // a 100 Hz master cannot pull a 190 Hz slave (its starts come at 0.53 of
    // every other slave period), which then keeps its own pitch.
    COscillateur::SetValeurAleatoire(0.3);
    COscillateur maitre, esclave;
    maitre.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
    esclave.Init(44100.0f, 2, tables.GetPtrTable(kTableSinus));
    for (COscillateur* o : {&maitre, &esclave}) o->DeTuneFreq(0.0f, 0.0f);
    maitre.SetFrequence(100.0f);
    esclave.SetFrequence(190.0f);
    stEchangeAudio* sync = maitre.GetStructureEchangeSortie(COscillateur::kSortieSynchro);
    maitre.GetStructureEchangeSortie(COscillateur::kSortieCarre);
    maitre.Actif(1);
    esclave.ConnectionEntree(COscillateur::kPortSynchro, sync, 1, 0, 0);
    esclave.SetSynchro(2);
    esclave.SetLevel(1.0f, COscillateur::kSortieCarre);
    stEchangeAudio* carre = esclave.GetStructureEchangeSortie(COscillateur::kSortieCarre);
    esclave.Actif(1);
    std::vector<float> x;
    for (int t = 0; t < 800; ++t) {
        maitre.Traitement();
        esclave.Traitement();
        x.insert(x.end(), carre->pBuffer, carre->pBuffer + N);
    }
    const std::vector<float> y(x.begin() + 200 * N, x.end());
    EXPECT_GT(mesures::FrequenceParPassagesZero(y, 44100.0), 150.0);
    maitre.Fin();
    esclave.Fin();
}

// Runs of the high (+) and low (-) states of a square, in samples.
std::vector<long> Paliers(const std::vector<float>& x) {
    std::vector<long> runs;
    long run = 1;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if ((x[i] > 0.0f) == (x[i - 1] > 0.0f)) {
            ++run;
        } else {
            runs.push_back((x[i - 1] > 0.0f) ? run : -run);
            run = 1;
        }
    }
    return runs;
}

// Periods of a pulse train at 100 Hz and width 0.6 (44.1 kHz): after each low
// part, 2n + 1 alternating slices of equal length fill the high part. Answers
// the number of whole periods found; every one must match.
int PeriodesDuTrain(const std::vector<long>& runs, int n) {
    const double tranche = 0.6 * 441.0 / (2 * n + 1);
    const double bas = 0.4 * 441.0;
    int vus = 0;
    for (std::size_t i = 1; i + 2 * n + 2 < runs.size(); ++i) {
        if (runs[i - 1] > -150 || runs[i] < 0) continue;  // start after a low part
        for (int k = 0; k <= 2 * n; ++k) {
            const long attendu = (k % 2 == 0) ? 1 : -1;
            EXPECT_EQ(runs[i + k] > 0 ? 1 : -1, attendu) << "slice " << k;
            EXPECT_NEAR(std::labs(runs[i + k]), tranche, 1.5) << "slice " << k;
        }
        EXPECT_NEAR(-runs[i + 2 * n + 1], bas, 1.5);
        ++vus;
    }
    return vus;
}

// A pulse count from a caller is held where 2n + 1 slices stay a valid int
// (the sanitizer run catches an overflow); the square stays within its levels.
TEST(Oscillateur, TrainDImpulsionsDeCompteExtreme) {
    for (int n : {std::numeric_limits<int>::max(), -5}) {
        Banc b(44100.0f, 100.0f);
        b.osc.SetWidth(0.6f, 0, 0);
        b.osc.SetFormeOnde(0, 1, 0, 0, 0, n);
        b.Prend(COscillateur::kSortieCarre);
        b.RendSecondes(0.1);
        for (float v : b.rendu[COscillateur::kSortieCarre]) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
        }
    }
}

// The pulse train cuts the high part into 2n + 1 equal slices; the sawtooth
// ignores the inner edges.
TEST(Oscillateur, TrainDImpulsions) {
    for (int n : {1, 2}) {
        Banc a(44100.0f, 100.0f, 0.44), b(44100.0f, 100.0f, 0.44);
        for (Banc* x : {&a, &b}) {
            x->osc.SetWidth(0.6f, 0, 0);
            x->osc.SetFormeOnde(1, 1, 0, 0, 0, x == &a ? 0 : n);
            x->Prend(COscillateur::kSortieCarre);
            x->Prend(COscillateur::kSortieScie);
        }
        COscillateur::SetValeurAleatoire(0.44);
        a.RendSecondes(0.3);
        COscillateur::SetValeurAleatoire(0.44);
        b.RendSecondes(0.3);
        EXPECT_GT(PeriodesDuTrain(Paliers(b.Apres(2, 20 * N)), n), 20) << n;
        // The sawtooth is the same as without a train.
        for (std::size_t i = 0; i < a.rendu[3].size(); ++i)
            // (The extra rewinds round the phase, moving later edges by a
            // sub-sample unit: a few thousandths near the steps.)
            ASSERT_NEAR(b.rendu[3][i], a.rendu[3][i], 5e-3) << n << " " << i;
    }
}

// Lowering the pulse count while a train plays keeps every high part finite:
// the next periods follow the new count.
TEST(Oscillateur, ChangementDuNombreDImpulsions) {
    Banc b(44100.0f, 100.0f);
    b.osc.SetWidth(0.6f, 0, 0);
    b.osc.SetFormeOnde(0, 1, 0, 0, 0, 2);
    b.Prend(COscillateur::kSortieCarre);
    for (int t = 0; t < 60; ++t) {
        b.Rend(1);
        // Change at frames that fall at various places of the 441-sample period.
        if (t == 41) b.osc.SetFormeOnde(0, 1, 0, 0, 0, 1);
    }
    const std::size_t debut = b.rendu[2].size() + 20 * N;
    b.RendSecondes(0.3);
    EXPECT_GT(PeriodesDuTrain(Paliers(b.Apres(2, debut)), 1), 20);
    EXPECT_LE(mesures::Crete(b.rendu[2]), 0.55);
}

// The square's mean over whole periods of a pulse train at width 0.6: n + 1
// high slices of 2n + 1 in the high part.
double MoyenneDuTrain(int n) {
    const double haut = 0.6 * (n + 1) / (2 * n + 1);
    return 0.5 * haut - 0.5 * (1.0 - haut);
}

// The largest magnitude of a steady pulse train: the two levels with the
// ringing of its steps (which grows where steps come close together).
double CreteDuTrain(float fe, float freq, float w, int n) {
    Banc b(fe, freq);
    b.osc.SetWidth(w, 0, 0);
    b.osc.SetFormeOnde(0, 1, 0, 0, 0, n);
    b.Prend(COscillateur::kSortieCarre);
    b.RendSecondes(0.05);
    return mesures::Crete(b.rendu[2]);
}

// A pulse count changed anywhere in the period (frames 20..29 cover the
// 441-sample period at 100 Hz, so each slice, high or low, is hit) leaves the
// square at its two levels: once the new count is in force, the mean over
// whole periods is the new train's, and at no time does a sample stray beyond
// what a steady train of either count shows. A count lowered in a low slice
// that then becomes the last one must close the high part with a step of 0,
// not -1; a count whose slicing puts an edge before the phase, or one that
// has already passed, must neither insert it at once nor hold the high part
// past its end.
TEST(Oscillateur, NombreDImpulsionsChangeEnToutPoint) {
    struct Cas {
        int avant, apres;
    };
    const Cas cas[] = {{2, 1}, {2, 0}, {3, 1}, {1, 0}, {3, 0}, {0, 2}, {1, 3}, {3, 2}, {0, 3}};
    const int kPeriodeEch = 441;
    const double kMarge = 0.01;
    for (const Cas& c : cas) {
        const double crete =
            std::max(CreteDuTrain(44100.0f, 100.0f, 0.6f, c.avant), CreteDuTrain(44100.0f, 100.0f, 0.6f, c.apres));
        for (int t0 = 20; t0 < 30; ++t0) {
            Banc b(44100.0f, 100.0f);
            b.osc.SetWidth(0.6f, 0, 0);
            b.osc.SetFormeOnde(0, 1, 0, 0, 0, c.avant);
            b.Prend(COscillateur::kSortieCarre);
            b.Rend(t0);
            b.osc.SetFormeOnde(0, 1, 0, 0, 0, c.apres);
            b.Rend(40);
            const std::size_t debut = b.rendu[2].size();
            b.Rend(20 * kPeriodeEch / N + 1);
            const std::vector<float> x(b.rendu[2].begin() + debut, b.rendu[2].begin() + debut + 20 * kPeriodeEch);
            EXPECT_NEAR(mesures::Moyenne(x.data(), x.size()), MoyenneDuTrain(c.apres), 0.01)
                << c.avant << " -> " << c.apres << " at frame " << t0;
            EXPECT_LE(mesures::Crete(b.rendu[2]), crete + kMarge)
                << c.avant << " -> " << c.apres << " at frame " << t0;
        }
    }
    // Counts drawn at random every few frames, over rates, pitches (slices
    // down to a few samples) and widths on both sides of 0.5, then held: the
    // square never strays beyond a steady train's peak and returns to the
    // held train's mean (checked where whole periods fit the window).
    struct Hasard {
        float fe, freq, w;
        unsigned graine, nbComptes;  // counts drawn from 0 .. nbComptes - 1
    };
    const Hasard tirages[] = {{44100.0f, 100.0f, 0.6f, 12345u, 4}, {44100.0f, 100.0f, 0.6f, 777u, 5},
                              {48000.0f, 1500.0f, 0.5f, 777u, 5},  {96000.0f, 440.0f, 0.3f, 777u, 5},
                              {44100.0f, 4000.0f, 0.9f, 777u, 5}};
    for (const Hasard& h : tirages) {
        double crete = 0.0;
        for (unsigned n = 0; n < h.nbComptes; ++n) crete = std::max(crete, CreteDuTrain(h.fe, h.freq, h.w, int(n)));
        Banc b(h.fe, h.freq);
        b.osc.SetWidth(h.w, 0, 0);
        b.Prend(COscillateur::kSortieCarre);
        unsigned graine = h.graine;
        auto hasard = [&graine](unsigned n) {
            graine = graine * 1664525u + 1013904223u;
            return (graine >> 16) % n;
        };
        for (int t = 0; t < 2000;) {
            b.osc.SetFormeOnde(0, 1, 0, 0, 0, static_cast<int>(hasard(h.nbComptes)));
            const int pas = 1 + static_cast<int>(hasard(7));
            b.Rend(pas);
            t += pas;
        }
        EXPECT_LE(mesures::Crete(b.rendu[2]), crete + kMarge) << h.fe << " " << h.freq << " " << h.graine;
        if (h.freq == 100.0f) {
            b.osc.SetFormeOnde(0, 1, 0, 0, 0, 1);
            b.Rend(40);
            const std::size_t debut = b.rendu[2].size();
            b.Rend(20 * kPeriodeEch / N + 1);
            EXPECT_NEAR(mesures::Moyenne(b.rendu[2].data() + debut, 20 * kPeriodeEch), MoyenneDuTrain(1), 0.01);
        }
    }
}

// A width reaching a pulse train waits for the next period start: taken at an
// inner edge it would move the end of the high part, perhaps behind the phase
// (one period at 0.9 then 0.3 ends its high part before the phase stands).
// Widths drawn at random every few frames (gliding between them) never take
// the square beyond what a steady train of any width shows.
TEST(Oscillateur, LargeurChangeDansUnTrain) {
    const float largeurs[] = {0.01f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.99f};
    struct Cas {
        float fe, freq;
    };
    const Cas cas[] = {{44100.0f, 100.0f}, {48000.0f, 440.0f}, {96000.0f, 440.0f}, {44100.0f, 1500.0f}};
    for (const Cas& c : cas) {
        double crete = 0.0;
        for (int i = 0; i < 50; ++i) crete = std::max(crete, CreteDuTrain(c.fe, c.freq, 0.01f + 0.02f * i, 3));
        Banc b(c.fe, c.freq);
        b.osc.SetWidth(0.5f, 0, 0);
        b.osc.SetFormeOnde(0, 1, 0, 0, 0, 3);
        b.Prend(COscillateur::kSortieCarre);
        unsigned graine = 999u;
        auto hasard = [&graine](unsigned n) {
            graine = graine * 1664525u + 1013904223u;
            return (graine >> 16) % n;
        };
        for (int t = 0; t < 2000;) {
            b.osc.SetWidth(largeurs[hasard(7)], 0, 0);
            const int pas = 1 + static_cast<int>(hasard(7));
            b.Rend(pas);
            t += pas;
        }
        EXPECT_LE(mesures::Crete(b.rendu[2]), crete + 0.01) << c.fe << " " << c.freq;
    }
}

// A sync reset starts the period again, pulse train included: the square goes
// high (also from a low slice) and the slicing starts over. A 100 Hz slave at
// width 0.6 with two pulses has slices of 52.9 samples; a master whose period
// ends in slice 1 (low) or slice 2 (high) gives a square at the master's pitch
// whose high share follows from the slices.
TEST(Oscillateur, SynchroDansUnTrain) {
    struct Cas {
        double periodeMaitre;  // samples at 44.1 kHz
        double partHaute;      // high share of each master period
    };
    const double tranche = 0.6 * 441.0 / 5.0;
    const Cas cas[] = {{80.0, tranche / 80.0}, {130.0, (130.0 - tranche) / 130.0}};
    CTablesStatiques tables;
    for (const Cas& c : cas) {
        COscillateur::SetValeurAleatoire(0.3);
        COscillateur maitre, esclave;
        maitre.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
        esclave.Init(44100.0f, 2, tables.GetPtrTable(kTableSinus));
        for (COscillateur* o : {&maitre, &esclave}) o->DeTuneFreq(0.0f, 0.0f);
        maitre.SetFrequence(static_cast<float>(44100.0 / c.periodeMaitre));
        esclave.SetFrequence(100.0f);
        esclave.SetWidth(0.6f, 0, 0);
        esclave.SetFormeOnde(0, 1, 0, 0, 0, 2);
        stEchangeAudio* sync = maitre.GetStructureEchangeSortie(COscillateur::kSortieSynchro);
        maitre.GetStructureEchangeSortie(COscillateur::kSortieCarre);
        maitre.Actif(1);
        esclave.ConnectionEntree(COscillateur::kPortSynchro, sync, 1, 0, 0);
        esclave.SetSynchro(1);
        esclave.SetLevel(1.0f, COscillateur::kSortieCarre);
        stEchangeAudio* carre = esclave.GetStructureEchangeSortie(COscillateur::kSortieCarre);
        esclave.Actif(1);
        std::vector<float> x;
        for (int t = 0; t < 400; ++t) {
            maitre.Traitement();
            esclave.Traitement();
            x.insert(x.end(), carre->pBuffer, carre->pBuffer + N);
        }
        const std::vector<float> y(x.begin() + 100 * N, x.end());
        EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(y, 44100.0), 44100.0 / c.periodeMaitre),
                    0.0, 5.0)
            << c.periodeMaitre;
        EXPECT_NEAR(RapportCyclique(y), c.partHaute, 0.01) << c.periodeMaitre;
        EXPECT_LE(mesures::Crete(y), 0.53) << c.periodeMaitre;
        maitre.Fin();
        esclave.Fin();
    }
}

// The base frequency glides with the 5 ms frame coefficient, once per frame;
// the first frame after a (re)start takes it at once. The frequency in force
// is the period that the sync output carries.
TEST(Oscillateur, GlissementDeLaFrequenceDeBase) {
    struct Cas {
        float fe;
        double coef;  // 1 - exp(-44 / (5 x samples per ms))
    };
    const Cas cas[] = {{44100.0f, 0.180898}, {48000.0f, 0.167509}, {96000.0f, 0.0875908}};
    for (const Cas& c : cas) {
        Banc b(c.fe, 440.0f);
        stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
        b.Prend(COscillateur::kSortieSinus);
        b.Rend(1);
        EXPECT_FLOAT_EQ(1.0f / sync->fEchelleA, 440.0f) << c.fe;  // no glide from the reset value
        b.Rend(10);
        b.osc.SetFrequence(880.0f);
        double attendue = 440.0;
        for (int k = 1; k <= 40; ++k) {
            b.Rend(1);
            attendue += (880.0 - attendue) * c.coef;
            ASSERT_NEAR(1.0 / sync->fEchelleA, attendue, 2e-3) << c.fe << " frame " << k;
            if (k == 1 && c.fe == 44100.0f) {
                EXPECT_NEAR(1.0 / sync->fEchelleA, 519.6, 0.05);
            }
        }
        // The glide is heard: the sine's pitch reaches 880 Hz.
        b.RendSecondes(0.05);
        const std::size_t debut = b.rendu[1].size();
        b.RendSecondes(0.1);
        EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(b.Apres(1, debut), c.fe), 880.0), 0.0, 1.0)
            << c.fe;
    }
}

// Drift: a one-pole (coefficient c per frame) of the noise 1 - 2r, r the
// shared logistic map, scales the frequency by 1 + depth x state. Read back
// from the frequency in force frame by frame, the noise must obey the map
// (x' = 2x^2 - 1 for x = 1 - 2r) and stay within [-1, 1].
TEST(Oscillateur, DeriveSuitLaSuiteLogistique) {
    const double d = 0.5, c = 0.5, base = 1000.0;
    Banc b(44100.0f, static_cast<float>(base), 0.3);
    b.osc.DeTuneFreq(static_cast<float>(d), static_cast<float>(c));
    stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
    b.Prend(COscillateur::kSortieSinus);
    b.Rend(2);
    auto etat = [&] { return (1.0 / sync->fEchelleA / base - 1.0) / d; };
    double sPrec = etat(), xPrec = 0.0;
    int vus = 0;
    for (int k = 0; k < 200; ++k) {
        b.Rend(1);
        const double s = etat();
        const double x = sPrec + (s - sPrec) / c;  // the noise that moved the state
        ASSERT_LE(std::fabs(x), 1.0 + 1e-4) << k;
        if (k > 0) {
            ASSERT_NEAR(x, 2.0 * xPrec * xPrec - 1.0, 1e-3) << k;
            ++vus;
        }
        sPrec = s;
        xPrec = x;
    }
    EXPECT_EQ(vus, 199);
}

// Drift at the settings the instrument uses (Init's defaults, and a depth d
// with the coefficient 0.0001 x d as the voice passes them): the frequency
// stays within base x (1 +- d), moves by at most 2 c d x base per frame, and
// its spread matches the one-pole's: the noise has variance 1/2 and no
// correlation, so the state's RMS is sqrt(c / (2 - c) / 2).
TEST(Oscillateur, AmpleurEtLenteurDeLaDerive) {
    struct Cas {
        double d, c;
        bool bDefauts;
    };
    const Cas cas[] = {{0.002, 0.01, true}, {20.0 / 1000.0 * 10.0, 0.0001 * 20.0, false}, {0.05, 0.05, false}};
    const double base = 1000.0;
    for (const Cas& k : cas) {
        Banc b(48000.0f, static_cast<float>(base), 0.61);
        if (k.bDefauts) {
            b.osc.DeTuneFreq(0.002f, 0.01f);  // Init's values (the bench turned drift off)
        } else {
            b.osc.DeTuneFreq(static_cast<float>(k.d), static_cast<float>(k.c));
        }
        stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
        b.Prend(COscillateur::kSortieSinus);
        b.Rend(2);
        const int nTrames = 40000;
        double fPrec = 1.0 / sync->fEchelleA, somme = 0.0, somme2 = 0.0, pasMax = 0.0;
        for (int t = 0; t < nTrames; ++t) {
            b.osc.Traitement();
            const double f = 1.0 / sync->fEchelleA;
            ASSERT_LE(std::fabs(f / base - 1.0), k.d * (1.0 + 1e-5)) << k.d << " " << t;
            pasMax = std::max(pasMax, std::fabs(f - fPrec));
            const double s = (f / base - 1.0) / k.d;
            somme += s;
            somme2 += s * s;
            fPrec = f;
        }
        EXPECT_LE(pasMax, 2.0 * k.c * k.d * base * (1.0 + 1e-3) + 1e-4) << k.d;
        EXPECT_GT(pasMax, 0.2 * k.c * k.d * base) << k.d;  // it does move
        const double rms = std::sqrt(somme2 / nTrames);
        EXPECT_NEAR(rms, std::sqrt(k.c / (2.0 - k.c) / 2.0), 0.25 * std::sqrt(k.c / (2.0 - k.c) / 2.0)) << k.d;
        EXPECT_LT(std::fabs(somme / nTrames), 0.5 * rms) << k.d;
    }
}

// The mix adds the shapes that SetFormeOnde switches on, each at unity.
TEST(Oscillateur, MixDesFormes) {
    Banc a(44100.0f, 220.0f, 0.61), b(44100.0f, 220.0f, 0.61);
    a.osc.SetFormeOnde(1, 1, 0, 0, 1, 0);
    a.Prend(COscillateur::kSortieMix);
    for (int s : {1, 2, 3}) b.Prend(s, 1.0f);
    COscillateur::SetValeurAleatoire(0.61);
    a.Rend(30);
    COscillateur::SetValeurAleatoire(0.61);
    b.Rend(30);
    for (std::size_t i = 0; i < a.rendu[0].size(); ++i)
        ASSERT_NEAR(a.rendu[0][i], b.rendu[1][i] + b.rendu[2][i] + b.rendu[3][i], 1e-5) << i;
    // Switching every shape off clears the mix within the countdown.
    // Switching every shape off glides the mix levels down (50 ms per sample),
    // then clears the mix within the countdown.
    a.osc.SetFormeOnde(0, 0, 0, 0, 0, 0);
    a.Rend(400);
    for (int k = 0; k < N; ++k) EXPECT_EQ(a.sorties[0]->pBuffer[k], 0.0f);
}

// Setters, connection changes and a rate change allocate nothing.
TEST(Oscillateur, SansAllocationAvecSynchroEtSetters) {
    CTablesStatiques tables;
    COscillateur maitre, esclave;
    maitre.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
    esclave.Init(44100.0f, 2, tables.GetPtrTable(kTableSinus));
    stEchangeAudio* sync = maitre.GetStructureEchangeSortie(COscillateur::kSortieSynchro);
    maitre.SetLevel(1.0f, COscillateur::kSortieScie);
    maitre.GetStructureEchangeSortie(COscillateur::kSortieScie);
    maitre.Actif(1);
    std::vector<float> valeur(N, 0.3f);
    stEchangeAudio source;
    source.pBuffer = valeur.data();
    for (int s = 0; s < 6; ++s) esclave.GetStructureEchangeSortie(s);
    esclave.Actif(1);
    CCompteurAllocations compteur;
    for (int t = 0; t < 300; ++t) {
        esclave.SetFrequence(100.0f + t);
        esclave.SetWidth(0.2f + 0.002f * t, 0, 0);
        esclave.SetLevel(0.5f, 1 + t % 4);
        esclave.DeTuneFreq(0.01f, 0.0001f);
        esclave.SetFormeOnde(t & 1, 1, 0, (t >> 1) & 1, 1, t % 3);
        esclave.SetSynchro(t % 3);
        if (t % 50 == 0) esclave.ConnectionEntree(COscillateur::kPortSynchro, sync, 1, 0, 0);
        if (t % 50 == 25) esclave.DeconnectionEntree(COscillateur::kPortSynchro, 1);
        esclave.ConnectionEntree(7 + t % 6, &source, t % 5, 0, 0);
        esclave.AmountConnectionEntree(t % 5, 7 + t % 6, 0, 0.5f);
        if (t % 7 == 0) esclave.DeconnectionEntree(7 + t % 6, t % 5);
        if (t == 150) esclave.ChgtFreq(192000.0f);
        if (t == 200) esclave.ChgtFreq(48000.0f);
        if (t == 250) esclave.LibereStructureEchangeSortie(0);
        maitre.Traitement();
        esclave.Traitement();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
    maitre.Fin();
    esclave.Fin();
}

}  // namespace
