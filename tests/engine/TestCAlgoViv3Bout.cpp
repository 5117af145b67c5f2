#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "tests/engine/TestCAlgoViv3BoutBanc.h"

using namespace banc_bout;

namespace {

std::set<int> Toutes() {
    std::set<int> s;
    for (int v = 0; v < 18; ++v) s.insert(v);
    return s;
}

// Voice 0's oscillator 1 sine at 261.62 Hz, level 1, no drift.
void Sinus(stMoteur& b) {
    b.m->SetDetune(0.0f);
    b.m->SetOscillateurRange(0, 9);
    b.m->SetOscillateurCoarseTune(0, 1.0f);
    b.m->SetOscillateurLevel(0, 1.0f, 1);
}
constexpr double kFreqSinus = 261.62;

// ---------------------------------------------------------------- connections through the engine

// Main matrix row 0, column 8: oscillator 1 sine onto its own pitch on all
// 18 voices, key 125, amount 0.5 x 54; a new strength re-weights; removal
// disconnects all 18.
TEST(AlgoViv3Bout, PinPrincipalSurDixHuitVoix) {
    stMoteur b(44100.0f);
    b.Pin(kPrincipale, 0, 8, 0.5f);
    ASSERT_EQ(b.j.Voies(0, 125), Toutes());
    for (int v = 0; v < 18; ++v) EXPECT_FLOAT_EQ(b.j.Amount(0, 125, v), 27.0f);
    b.Pin(kPrincipale, 0, 8, 0.25f);
    for (int v = 0; v < 18; ++v) EXPECT_FLOAT_EQ(b.j.Amount(0, 125, v), 13.5f);
    b.Pin(kPrincipale, 0, 8, 0.0f);
    EXPECT_EQ(b.j.Taille(), 0u);
    EXPECT_EQ(b.j.iOrphelines, 0);
}

// Supplementary row 13 follows menu source slot 0: 90 -> 91 moves key 1826 to 1827.
TEST(AlgoViv3Bout, MenuSourceDeplaceLaCle) {
    stMoteur b(44100.0f);
    b.Pin(kSup, 13, 3, 0.5f);
    ASSERT_EQ(b.j.Voies(0, 1826), Toutes());
    b.m->SetMenuSource(0, 0);
    EXPECT_TRUE(b.j.Voies(0, 1826).empty());
    EXPECT_EQ(b.j.Voies(0, 1827), Toutes());
    EXPECT_FLOAT_EQ(b.j.Amount(0, 1827, 17), 24.0f);
    EXPECT_EQ(b.m->Matrices().MenuSource(0), 91);
    b.m->SetMenuSource(0, 99);  // out of range: nothing
    EXPECT_EQ(b.m->Matrices().MenuSource(0), 91);
}

// The sequencer's voice groups follow the play mode set by the plug-in's calls.
TEST(AlgoViv3Bout, GroupesDeVoixDuSequenceur) {
    stMoteur b(44100.0f);
    b.m->SetSeqTriphonique(1);
    b.m->SelectModeJeux(4, -1, 2);
    b.Pin(kSeqSup, 2, 0, 1.0f);
    b.Pin(kSeqTrigg, 5, 1, 1.0f);
    EXPECT_EQ(b.j.Voies(1, 496 + 114), (std::set<int>{2, 3}));
    EXPECT_EQ(b.j.Voies(72, 620 + 120), (std::set<int>{4, 5}));
    b.m->SetSeqTriphonique(0);
    EXPECT_EQ(b.j.Voies(1, 496 + 114), Toutes());
    EXPECT_EQ(b.j.Voies(72, 620 + 120), (std::set<int>{0, 1}));
    EXPECT_EQ(b.j.Voies(71, 620 + 123), (std::set<int>{0, 1}));
    EXPECT_EQ(b.j.iOrphelines, 0);
    EXPECT_EQ(b.j.iDoublons, 0);
}

// The joystick pinned to the ring modulator's port 0 for all voices stands
// there 15 times (the port's 15 active slots): with 0.02 on the vertical axis
// the ring's second signal is 15 x 0.02 = 0.3, so the sine on its first
// input comes out at 0.3 of its level. Removing the pin empties the port.
TEST(AlgoViv3Bout, JoystickQuinzeFoisSurLeRing) {
    stMoteur r(44100.0f), b(44100.0f);
    for (stMoteur* p : {&r, &b}) Sinus(*p);
    r.Pin(kPrincipale, 0, 1, 1.0f);  // reference: the sine straight to channel 1
    b.Pin(kPrincipale, 0, 4, 1.0f);  // sine into ring input a
    b.Pin(kPrincipale, 15, 4, 1.0f); // joystick vertical onto ring port 0
    b.Pin(kPrincipale, 12, 1, 1.0f); // ring output to channel 1
    EXPECT_EQ(b.j.Voies(158, 124 + 106), Toutes()) << "one request per voice";
    b.m->SetStick(0.0f, 0.02f);
    std::vector<float> g, d, gr, dr;
    const int n = r.Echantillons(0.5);
    r.Rendu(n, gr, dr);
    b.Rendu(n, g, d);
    const double aRef = mesures::AmplitudeA(gr.data() + n / 2, n / 2, kFreqSinus, 44100.0);
    const double a = mesures::AmplitudeA(g.data() + n / 2, n / 2, kFreqSinus, 44100.0);
    ASSERT_GT(aRef, 0.1);
    EXPECT_NEAR(a / aRef, 0.3, 0.01);
    b.Pin(kPrincipale, 15, 4, 0.0f);
    b.Rendu(n, g, d);
    EXPECT_LT(mesures::Crete(g.data() + n / 2, n / 2), 1e-4);
}

// A 0 -> 1 amount on voice 0 (always active) glides once per frame:
// 1 - (1 - kF)^k in the k-th frame, constant within it, at every rate. The
// sine goes to channel 2 at amount 1 from the start (the reference) and to
// channel 1 from the pin on.
TEST(AlgoViv3Bout, GlisseDAmountParTrame) {
    for (float fe : kFrequencesEch) {
        stMoteur b(fe);
        Sinus(b);
        b.Pin(kPrincipale, 0, 2, 1.0f);
        std::vector<float> g, d;
        b.Rendu(N * 200, g, d, 2, N);
        b.Pin(kPrincipale, 0, 1, 1.0f);
        const double kF = b.m->GetCoefGlisseTrame();
        EXPECT_NEAR(kF, 1.0 - std::exp(-44.0 / (70.0 * fe / 1000.0)), 1e-6);
        b.Rendu(N * 100, g, d, 2, N);
        for (int k = 1; k <= 100; k += 11) {
            const float* x = &g[(k - 1) * N];
            const float* y = &d[(k - 1) * N];
            double xy = 0.0, yy = 0.0;
            for (int i = 0; i < N; ++i) {
                xy += x[i] * y[i];
                yy += y[i] * y[i];
            }
            ASSERT_GT(yy, 1e-2);
            EXPECT_NEAR(xy / yy, 1.0 - std::pow(1.0 - kF, k), 2e-3) << "rate " << fe << " frame " << k;
        }
    }
}

// The voices' amplifiers onto channel 2 from the start and onto channel 1
// by a pin laid just before the note that wakes a voice: both lists take
// their amount at once, so both outputs are the same from the first frame.
// Laid again while the voice is awake, the pin glides in from 0.
TEST(AlgoViv3Bout, AmountPrisAuReveil) {
    stMoteur b(44100.0f);
    Sinus(b);
    b.Pin(kPrincipale, 0, 3, 1.0f);
    b.Pin(kTrigg, 0, 0, 1.0f);
    b.Pin(kTrigg, 1, 0, 1.0f);
    b.Pin(kPrincipale, 11, 2, 1.0f);
    std::vector<float> g, d;
    b.Rendu(N * 50, g, d, 2, N);
    b.Pin(kPrincipale, 11, 1, 1.0f);
    b.m->TraitementNoteMidi(60, 1, 100);
    b.Rendu(N * 20, g, d, 2, N);
    ASSERT_GT(mesures::Crete(g), 0.1);
    EXPECT_EQ(g, d) << "amount 1 from the first frame";
    b.Pin(kPrincipale, 11, 1, 0.0f);
    b.Pin(kPrincipale, 11, 1, 1.0f);
    b.Rendu(N, g, d, 2, N);
    double xy = 0.0, yy = 0.0;
    for (int i = 0; i < N; ++i) {
        xy += g[i] * d[i];
        yy += d[i] * d[i];
    }
    ASSERT_GT(yy, 1e-3);
    EXPECT_LT(xy / yy, 0.05) << "laid while awake: it glides in";
}

// Pan 0.5 on channel 1 puts it half on each output once the 70 ms glide is over.
TEST(AlgoViv3Bout, PanAuMilieu) {
    stMoteur r(48000.0f), b(48000.0f);
    for (stMoteur* p : {&r, &b}) {
        Sinus(*p);
        p->Pin(kPrincipale, 0, 1, 1.0f);
    }
    b.m->SetPanSynthese(0.5f, 1.0f);
    std::vector<float> g, d, gr, dr;
    r.Rendu(48000, gr, dr);
    b.Rendu(48000, g, d);
    const double ref = mesures::Rms(gr.data() + 24000, 24000);
    ASSERT_GT(ref, 0.1);
    EXPECT_EQ(mesures::Crete(dr.data() + 24000, 24000), 0.0);
    EXPECT_NEAR(mesures::Rms(g.data() + 24000, 24000) / ref, 0.5, 1e-3);
    EXPECT_NEAR(mesures::Rms(d.data() + 24000, 24000) / ref, 0.5, 1e-3);
}

// Level modulation of channel 1 from the joystick, pinned to the engine's
// level port for all voices (15 slots): m = 15 x 0.25 x J. With two outputs
// it adds to the channel's gain (1 + m, silence below 0); with one output it
// multiplies the channel by m.
TEST(AlgoViv3Bout, ModulationDeNiveauUneOuDeuxSorties) {
    const struct {
        int iSorties;
        float fJoystick;
        double dGain;
    } cas[] = {{2, 0.1f, 1.375}, {1, 0.1f, 0.375}, {2, -0.5f, 0.0}, {1, -0.5f, 1.875}};
    for (const auto& c : cas) {
        stMoteur r(44100.0f), b(44100.0f);
        for (stMoteur* p : {&r, &b}) {
            Sinus(*p);
            p->Pin(kPrincipale, 0, 1, 1.0f);
        }
        b.Pin(kPrincipale, 15, 14, 0.25f);
        b.m->SetStick(0.0f, c.fJoystick);
        std::vector<float> g, d, gr, dr;
        r.Rendu(44100, gr, dr, c.iSorties);
        b.Rendu(44100, g, d, c.iSorties);
        const double ref = mesures::Rms(gr.data() + 22050, 22050);
        ASSERT_GT(ref, 0.1);
        EXPECT_NEAR(mesures::Rms(g.data() + 22050, 22050) / ref, c.dGain, 5e-3)
            << c.iSorties << " output(s), joystick " << c.fJoystick;
    }
}

// The meter on audio input 1: 2 |first sample| x amount, rising at once and
// falling by (1 - kV) per frame (10 ms); with the port empty it reads 0.
TEST(AlgoViv3Bout, VuMetreMonteEtRetombe) {
    for (float fe : kFrequencesEch) {
        stMoteur b(fe);
        b.m->SetLevelEntreeVoie(1.0f, 0);
        b.m->SetGateEntree(-100.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        b.Pin(kPrincipale, 7, 0, 0.5f);
        const int n = b.Echantillons(0.5);
        std::vector<float> e(n), zero(n, 0.0f), g(N), d(N);
        for (int i = 0; i < n; ++i) e[i] = i % 2 ? 0.25f : -0.25f;
        auto trame = [&](const float* x) {
            b.m->Replace(const_cast<float*>(x), nullptr, g.data(), d.data(), N, 1, 2);
            return b.m->GetVuMetre();
        };
        for (int k = 0; k < n / N; ++k) trame(&e[k * N]);
        EXPECT_NEAR(b.m->GetVuMetre(), 0.25, 1e-3) << "rate " << fe;
        const double kV = b.m->GetCoefVuMetre();
        EXPECT_NEAR(kV, 1.0 - std::exp(-44.0 / (10.0 * fe / 1000.0)), 1e-6);
        float avant = b.m->GetVuMetre();
        int k = 0, nbChutes = 0;
        for (; k < n / N && avant > 0.01f; ++k) {
            const float v = trame(&zero[k * N]);
            if (v < avant - 1e-4f) {
                EXPECT_NEAR(v / avant, 1.0 - kV, 1e-3) << "rate " << fe << " frame " << k;
                ++nbChutes;
            }
            avant = v;
        }
        EXPECT_GT(nbChutes, 5);
        // Instant rise: the first frame that sees the input again reads it all.
        float v = 0.0f;
        for (k = 0; k < 10 && v < 0.02f; ++k) v = trame(&e[k * N]);
        EXPECT_NEAR(v, 0.25, 2e-3) << "rate " << fe;
        b.Pin(kPrincipale, 7, 0, 0.0f);
        EXPECT_EQ(trame(&e[0]), 0.0f);
    }
}

// ---------------------------------------------------------------- computed setters

TEST(AlgoViv3Bout, CouleurDuBruit) {
    stMoteur b(44100.0f);
    const struct {
        float fCouleur;
        float fAmount;
    } cas[] = {{0.5f, 1.0f},  {0.25f, 1.6788f}, {1.0f, 0.031623f}, {0.0f, 3.9355f}, {7.0f, 0.031623f},
               {-2.0f, 3.9355f}, {0.96875f, 0.053088f}};
    for (const auto& c : cas) {
        b.m->SetCouleurNoise(c.fCouleur, 0.0f);
        EXPECT_NEAR(b.m->GetAmountCouleurBruit(), c.fAmount, 1e-3 * c.fAmount) << c.fCouleur;
        for (int v = 0; v < 18; ++v) EXPECT_FLOAT_EQ(b.j.AmountDemande(150, 99, v), b.m->GetAmountCouleurBruit()) << v;
    }
    // Non-finite arguments change nothing (NaN once indexed past the table).
    b.m->SetCouleurNoise(0.5f, 0.0f);
    for (float x : {std::nanf(""), INFINITY, -INFINITY}) {
        b.m->SetCouleurNoise(x, 0.0f);
        b.m->SetCouleurNoise(0.25f, x);
        EXPECT_FLOAT_EQ(b.m->GetAmountCouleurBruit(), 1.0f);
    }
}

TEST(AlgoViv3Bout, SuiveurDeHauteur) {
    stMoteur b(44100.0f);
    const struct {
        float fNiveauDb;
        int iCode;
        float fGain;
        int iReglage;
    } cas[] = {{-95.0f, 9, 0.0f, 3}, {-90.0f, 3, 3.1623e-5f, 3}, {0.0f, 6, 1.0f, 0},
               {-6.0f, 11, 0.50119f, 5}, {6.0f, 12, 1.99526f, 3}, {-120.0f, 8, 0.0f, 2}};
    for (const auto& c : cas) {
        b.m->SetPitchTracker(10.0f, 1.0f, c.iCode, 0, c.fNiveauDb);
        EXPECT_NEAR(b.m->GetGainPitchTracker(), c.fGain, 1e-4 * c.fGain + 1e-9) << c.fNiveauDb;
        EXPECT_EQ(b.m->GetOctavePitchTracker(), c.iReglage) << c.iCode;
    }
    b.m->SetPitchTracker(10.0f, 1.0f, 7, 0, std::nanf(""));
    EXPECT_EQ(b.m->GetOctavePitchTracker(), 2) << "the call with a NaN is ignored";
}

TEST(AlgoViv3Bout, EtendueDuPitchBend) {
    stMoteur b(44100.0f);
    EXPECT_EQ(b.m->GetPitchBendRange(), 48.0f);
    b.m->SetPitchBendRange(12.0f);
    for (int d : {0, 8, 16})
        for (int v = 0; v < 18; ++v) EXPECT_FLOAT_EQ(b.j.AmountDemande(d, 44, v), 12.0f);
    b.m->SetPitchBendRange(std::nanf(""));
    EXPECT_EQ(b.m->GetPitchBendRange(), 12.0f);
}

// Coupling takes the keyboard pins off, lays the three built-in links and
// plays in mode 4; twice in a row changes nothing; uncoupling lays exactly
// the pins back and restores the mode; uncoupling uncoupled changes nothing.
TEST(AlgoViv3Bout, CouplageClavierSequenceur) {
    stMoteur b(44100.0f);
    b.m->SelectModeJeux(0, -1, 1);
    b.Pin(kTrigg, 0, 0, 1.0f);
    b.Pin(kSeqTrigg, 0, 4, 1.0f);
    b.Pin(kSup, 8, 4, 0.5f);
    const auto avant = b.j.Lignes();
    b.m->SetSeqClavier(0);
    EXPECT_EQ(b.j.Lignes(), avant);
    b.m->SetSeqClavier(1);
    EXPECT_EQ(b.m->GetModeAffectation(), 4);
    EXPECT_EQ(b.m->GetSeqClavier(), 1);
    EXPECT_TRUE(b.j.Voies(61, 372 + 53).empty());
    EXPECT_TRUE(b.j.Voies(168, 620 + 60).empty());
    EXPECT_TRUE(b.j.Voies(8, 248 + 56).empty());
    EXPECT_EQ(b.j.Voies(165, 60), std::set<int>{0});
    EXPECT_FLOAT_EQ(b.j.Amount(166, 61, 0), 1.0f);
    EXPECT_FLOAT_EQ(b.j.Amount(167, 62, 0), 1.0f);
    const auto couple = b.j.Lignes();
    b.m->SetSeqClavier(1);
    EXPECT_EQ(b.j.Lignes(), couple);
    b.m->SetSeqClavier(0);
    EXPECT_EQ(b.j.Lignes(), avant);
    EXPECT_EQ(b.m->GetModeAffectation(), 0);
    EXPECT_EQ(b.j.iDoublons, 0);
    EXPECT_EQ(b.j.iOrphelines, 0);
}

// Every setter with a non-finite value leaves the engine as it was: the
// sine on channel 1 keeps its level, pitch and place.
TEST(AlgoViv3Bout, SettersIgnorentLesNonFinis) {
    const float nan = std::nanf("");
    stMoteur b(44100.0f);
    Sinus(b);
    b.Pin(kPrincipale, 0, 1, 1.0f);
    std::vector<float> g, d;
    const int n = 22050;
    b.Rendu(n, g, d);
    const double rms = mesures::Rms(g), f = mesures::FrequenceParPassagesZero(g, 44100.0);
    b.m->SetGainOut(nan, nan, INFINITY);
    b.m->SetPanSynthese(nan, -INFINITY);
    b.m->SetOscillateurCoarseTune(0, nan);
    b.m->SetOscillateurLevel(0, INFINITY, 1);
    b.m->SetGeneralTune(nan);
    b.m->SetFreqFiltreOut(0, nan, 1);
    b.m->SetChorus(nan, 1.0f, 1.0f, 1.0f, 0, 1);
    b.m->SetDryWetDelai(nan, 1);
    b.m->SetStick(nan, nan);
    b.m->SetLevelNoise(nan);
    b.m->SetEnveloppeAttaque(7, 5.0f);  // no such envelope
    b.m->SetOscillateurRange(-1, 3);
    b.Rendu(n, g, d);
    EXPECT_NEAR(mesures::Rms(g), rms, 2e-3);
    EXPECT_NEAR(mesures::FrequenceParPassagesZero(g, 44100.0), f, 0.05);
    EXPECT_EQ(mesures::Crete(d), 0.0);
    EXPECT_EQ(b.m->GetGainSortieCourant(), 1.0f);
}

// ---------------------------------------------------------------- an audible patch

// Semitones per unit of the keyboard's key pitch outputs.
double DemiTonsParUnite(stMoteur& b) {
    (void)b;
    CGestionClaviers c;
    c.Init(44100.0f, N);
    c.AffectationSEM(0, 0);
    c.SetNbrPolyphonie(0, 1);
    c.TraitementNote(stNote{72, 1, 100, 0});
    c.LissageControles(0, 0);
    const double k = c.ValeurVoie(CGestionClaviers::kSortieSuivi1, 0);
    c.Fin();
    return 12.0 / k;
}

// Oscillator 1 sine into the amplifier, the amplifier onto both outputs,
// envelope 1 (ADSR) started and held by the keyboard through the trigger
// matrix, key pitch 1 onto the oscillator's pitch through the supplementary
// matrix.
void PatchAudible(stMoteur& b, float fSustain) {
    Sinus(b);
    b.m->SetEnveloppeType(0, 1, 0, 0);
    b.m->SetEnveloppeAttaque(0, 5.0f);
    b.m->SetEnveloppeDecay(0, 30.0f);
    b.m->SetEnveloppeSustain(0, fSustain);
    b.m->SetEnveloppeRelease(0, 20.0f);
    b.Pin(kPrincipale, 0, 3, 1.0f);
    b.Pin(kPrincipale, 11, 1, 1.0f);
    b.Pin(kPrincipale, 11, 2, 1.0f);
    b.Pin(kTrigg, 0, 0, 1.0f);
    b.Pin(kTrigg, 1, 0, 1.0f);
    b.Pin(kSup, 8, 3, static_cast<float>(DemiTonsParUnite(b) / 48.0));
}

double FrequenceNote(int note) { return kFreqSinus * std::pow(2.0, (note - 60) / 12.0); }

TEST(AlgoViv3Bout, UneNoteHauteurNiveauEtSilence) {
    for (float fe : kFrequencesEch) {
        stMoteur b(fe), h(fe);
        PatchAudible(b, 0.5f);
        PatchAudible(h, 1.0f);
        std::vector<float> g, d, gh, dh;
        b.Rendu(b.Echantillons(0.1), g, d);
        EXPECT_LT(mesures::Crete(g), 1e-6) << "silent before the note";
        for (stMoteur* p : {&b, &h}) p->m->TraitementNoteMidi(69, 1, 100);
        const int n = b.Echantillons(1.0);
        b.Rendu(n, g, d);
        h.Rendu(n, gh, dh);
        const double f = mesures::FrequenceParPassagesZero(g.data() + n / 2, n / 2, fe);
        EXPECT_NEAR(mesures::EcartCents(f, 440.0), 0.0, 1.0) << "rate " << fe << " measured " << f;
        EXPECT_EQ(g, d) << "the same on both outputs";
        EXPECT_NEAR(mesures::Rms(g.data() + n / 2, n / 2) / mesures::Rms(gh.data() + n / 2, n / 2), 0.5, 0.01)
            << "the level settles at the sustain";
        b.m->TraitementNoteMidi(69, 0, 0);
        b.Rendu(b.Echantillons(0.5), g, d);
        EXPECT_LT(mesures::Crete(g.data() + g.size() / 2, g.size() / 2), 1e-5) << "silence after the release";
    }
}

TEST(AlgoViv3Bout, AccordDeHuitNotes) {
    stMoteur b(48000.0f), s(48000.0f);
    PatchAudible(b, 1.0f);
    PatchAudible(s, 1.0f);
    const int notes[8] = {48, 52, 55, 59, 62, 65, 69, 72};
    for (int n : notes) b.m->TraitementNoteMidi(n, 1, 100);
    s.m->TraitementNoteMidi(60, 1, 100);
    std::vector<float> g, d, gs, ds;
    const int n = 48000;
    b.Rendu(n, g, d);
    s.Rendu(n, gs, ds);
    const double a1 = mesures::AmplitudeA(gs.data() + n / 2, n / 2, FrequenceNote(60), 48000.0);
    ASSERT_GT(a1, 0.1);
    for (int k : notes)
        EXPECT_NEAR(mesures::AmplitudeA(g.data() + n / 2, n / 2, FrequenceNote(k), 48000.0) / a1, 1.0, 0.05)
            << "note " << k;
}

// The pitch of each period of a clean tone (rising zero crossings located by
// interpolation), as a note number of the test's tuning, stamped at the
// period's middle in seconds from the buffer's start.
struct stPeriode {
    double t, note;
};
std::vector<stPeriode> HauteursParPeriode(const std::vector<float>& x, double fe) {
    std::vector<stPeriode> h;
    double precedent = -1.0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (!(x[i - 1] < 0.0f && x[i] >= 0.0f)) continue;
        const double t = (i - 1) + x[i - 1] / static_cast<double>(x[i - 1] - x[i]);
        if (precedent >= 0.0)
            h.push_back({0.5 * (t + precedent) / fe, 60.0 + 12.0 * std::log2(fe / (t - precedent) / kFreqSinus)});
        precedent = t;
    }
    return h;
}

// Slope (notes per second) of the least-squares line through the periods
// whose middles lie in [t0, t1].
double Pente(const std::vector<stPeriode>& h, double t0, double t1) {
    double n = 0, st = 0, sp = 0, stt = 0, stp = 0;
    for (const stPeriode& q : h) {
        if (q.t < t0 || q.t > t1) continue;
        n += 1;
        st += q.t;
        sp += q.note;
        stt += q.t * q.t;
        stp += q.t * q.note;
    }
    return n < 3 ? 0.0 : (n * stp - st * sp) / (n * stt - st * st);
}

// Twelve notes played legato on one voice (mono play mode, polyphony 1, as
// the plug-in sets a monophonic line; the play mode alone leaves the
// allocation circular, so with 18 voices each note would take a fresh voice
// gliding from its own last pitch while the released one's tail sounds on)
// with portamento: the voice goes on
// sounding from note to note, and its pitch, measured period by period,
// glides monotonically from the old note to the new one at the keyboard's
// speed (127 / (10 T) x 44100 / rate notes per 44-sample frame, the same in
// notes per second at every rate), arrives after |interval| / speed and
// settles on the new note, up and down, for several glide times.
TEST(AlgoViv3Bout, GlissandoDeDouzeNotes) {
    struct stCas {
        float fe, fGlisseMs;
    };
    const stCas cas[] = {{44100.0f, 200.0f}, {48000.0f, 100.0f}, {96000.0f, 150.0f}};
    const int notes[12] = {57, 64, 52, 60, 72, 66, 59, 71, 62, 55, 67, 60};
    // The measured arrival may lag by the frame in which the note takes
    // effect, the oscillator's 1 ms smoothing of its pitch input and the
    // periods over which the measure averages.
    constexpr double kRetardMax = 0.003;    // s, plus 1.5 periods of the new note
    constexpr double kPresDeLaNote = 0.02; // notes: arrived
    constexpr double kBruit = 1e-3;        // notes: measurement noise
    for (const stCas& c : cas) {
        SCOPED_TRACE(testing::Message() << "rate " << c.fe << ", glide " << c.fGlisseMs << " ms");
        stMoteur b(c.fe);
        PatchAudible(b, 1.0f);
        b.m->SelectModeJeux(4, -1, 1);
        b.m->SetNbrPolyphonie(1);
        b.m->SetGlide(c.fGlisseMs, 1, 0, 0, 0, -1);
        const double pasParTrame = 127.0 / (10.0 * c.fGlisseMs) * 44100.0 / c.fe;
        const double vitesse = pasParTrame * c.fe / N;  // notes per second
        std::vector<float> g, d;
        int precedente = -1;
        for (int note : notes) {
            b.m->TraitementNoteMidi(note, 1, 100);
            if (precedente >= 0) b.m->TraitementNoteMidi(precedente, 0, 0);
            b.Rendu(b.Echantillons(0.4), g, d);
            const int n = static_cast<int>(g.size());
            const double fin = mesures::FrequenceParPassagesZero(g.data() + n / 2, n / 2, c.fe);
            EXPECT_NEAR(mesures::EcartCents(fin, FrequenceNote(note)), 0.0, 1.0) << "note " << note;
            if (precedente < 0) {
                precedente = note;
                continue;
            }
            EXPECT_GT(mesures::Rms(g.data(), n / 40), 0.5 * mesures::Rms(g.data() + n / 2, n / 2))
                << "no gap, note " << note;
            const std::vector<stPeriode> h = HauteursParPeriode(g, c.fe);
            ASSERT_GT(h.size(), 20u);
            const double sens = note > precedente ? 1.0 : -1.0;
            const double duree = std::abs(note - precedente) / vitesse;
            // From the old note to the new one, never back, never beyond.
            double arrivee = -1.0;
            for (std::size_t i = 0; i < h.size(); ++i) {
                const double fait = sens * (h[i].note - precedente), reste = sens * (note - h[i].note);
                EXPECT_GT(fait, -kBruit) << "behind the old note at " << h[i].t << " s, note " << note;
                EXPECT_GT(reste, -kBruit) << "beyond the new note at " << h[i].t << " s, note " << note;
                if (i > 0) {
                    EXPECT_GT(sens * (h[i].note - h[i - 1].note), -kBruit)
                        << "turns back at " << h[i].t << " s, note " << note;
                }
                if (arrivee < 0.0 && reste < kPresDeLaNote) arrivee = h[i].t;
            }
            EXPECT_NEAR(Pente(h, 0.1 * duree, 0.9 * duree), sens * vitesse, 0.005 * vitesse)
                << "speed, note " << note;
            EXPECT_GE(arrivee, duree) << "arrives too soon, note " << note;
            EXPECT_LE(arrivee, duree + kRetardMax + 1.5 / FrequenceNote(note)) << "arrives too late, note " << note;
            precedente = note;
        }
    }
}

// ---------------------------------------------------------------- allocations and threads

TEST(AlgoViv3Bout, AucuneAllocationAvecMatricesEtSetters) {
    stMoteur b(44100.0f);
    PatchAudible(b, 0.7f);
    std::vector<float> g(4096), d(4096);
    float m[5][256];
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 256; ++i) m[k][i] = (i * 7 + k) % 5 == 0 ? 0.5f : 0.0f;
    b.m->SetObservateurConnexions(nullptr);
    CCompteurAllocations compteur;
    for (int r = 0; r < 20; ++r) {
        b.m->TraitementNoteMidi(50 + r, 1, 100);
        for (int i = 0; i < 1000;) i += b.m->Replace(nullptr, nullptr, &g[i], &d[i], 1000 - i, 0, 2);
        b.m->SetMatriceSwitch(r % 5, m[r % 5], CMatricesSwitch::NbLignes(r % 5), CMatricesSwitch::NbColonnes(r % 5));
        b.m->SetMenuSource(r % 2, r % 12);
        b.m->SetMenuDestination(r % 4, r % 30);
        b.m->SetSeqClavier(r % 3 == 0);
        b.m->SetPitchBendRange(static_cast<float>(r));
        b.m->SetCouleurNoise(r / 20.0f, 0.0f);
        b.m->SetPitchTracker(10.0f, 1.0f, r, 0, -6.0f);
        b.m->SetLfoWave(r % 6, 0.5f, 10.0f, 10.0f, 1.0f);
        b.m->SetSeqClock(2.0f, 8, 0, 0, 1, 120.0f);
        b.m->SetTempsDelai(200.0f, 300.0f, 1.0f, 1.0f, 120.0f, 0);
        b.m->SetGlide(10.0f, r % 2, 0, 0, 0, -1);
        b.m->SelectModeJeux(r % 6, -1, 1 + r % 3);
        b.m->SetSeqTriphonique(r % 2);
        b.m->TraitementNoteMidi(50 + r, 0, 0);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// Matrix and menu edits between the frames of a render (the thread that
// renders owns the engine; the plug-in hands edits over to it): the output
// stays finite, and the connections left are exactly those the final
// matrices make.
TEST(AlgoViv3Bout, EditionsDeMatricesPendantLeRendu) {
    stMoteur b(44100.0f);
    PatchAudible(b, 0.8f);
    std::atomic<int> nonFinis{0};
    std::vector<float> g(256), d(256);
    for (int r = 0; r < 150; ++r) {
        const int mat = r % 5;
        const int l = (r * 7) % CMatricesSwitch::NbLignes(mat);
        const int c = (r * 3) % CMatricesSwitch::NbColonnes(mat);
        b.Pin(mat, l, c, (r % 4) * 0.25f);
        if (r % 10 == 0) b.m->SetMenuSource(r % 2, r % 12);
        if (r % 15 == 0) b.m->SetMenuDestination(r % 4, r % 30);
        if (r % 25 == 0) b.m->SetSeqTriphonique(r % 2);
        if (r % 40 == 0) b.m->TraitementNoteMidi(48 + r % 24, 1, 100);
        // 50 samples: the edits fall on every phase of the engine frame.
        for (int i = 0; i < 50;) i += b.m->Replace(nullptr, nullptr, &g[i], &d[i], 50 - i, 0, 2);
        for (int i = 0; i < 50; ++i)
            if (!std::isfinite(g[i])) nonFinis.fetch_add(1);
    }
    EXPECT_EQ(nonFinis.load(), 0);
    EXPECT_EQ(b.j.iDoublons, 0);
    EXPECT_EQ(b.j.iOrphelines, 0);
    // A fresh engine given the final matrices and menus lays the same links.
    stMoteur r(44100.0f);
    r.m->SetSeqTriphonique(b.m->GetTriphonique());
    for (int s = 0; s < 2; ++s)
        for (int ch = 0; ch < 12; ++ch)
            if (tables_matrices::kTableMenuSource[ch] == b.m->Matrices().MenuSource(s)) {
                r.m->SetMenuSource(s, ch);
                break;
            }
    for (int s = 0; s < 4; ++s)
        for (int ch = 0; ch < 30; ++ch)
            if (tables_matrices::kTableMenuDestination[ch] == b.m->Matrices().MenuDestination(s)) {
                r.m->SetMenuDestination(s, ch);
                break;
            }
    r.j.mLiens.clear();
    for (int mat = 0; mat < 5; ++mat) {
        std::copy(b.t[mat], b.t[mat] + 256, r.t[mat]);
        r.m->SetMatriceSwitch(mat, r.t[mat], CMatricesSwitch::NbLignes(mat), CMatricesSwitch::NbColonnes(mat));
    }
    // The patch's own pins were laid before the journal of b saw them too.
    EXPECT_EQ(b.j.Lignes(), r.j.Lignes());
}

}  // namespace
