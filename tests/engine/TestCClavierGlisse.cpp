#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/CGestionClaviers.h"

namespace {

constexpr int N = 44;
using G = CGestionClaviers;

// A keyboard of 1 to 18 voices as the engine sets it up, for glide, key
// pitches and the performance controllers.
class ClavierGlisseBase : public ::testing::Test {
protected:
    void TearDown() override { g.Fin(); }
    void Prepare(int iPoly, float fs = 44100.0f) {
        g.Init(fs, N);
        for (int v = 0; v < iPoly; ++v) g.AffectationSEM(0, v);
        g.ProgrammationClavier(0, 1, 127, -1);
    }
    void On(int note, int vel = 100) { g.TraitementNote(stNote{note, 1, vel, 0}); }
    void Off(int note) { g.TraitementNote(stNote{note, 0, 0, 0}); }
    void Trame() {
        g.LissageControles(0, 0);
        g.ReInitTrigg();
    }
    float Suivi(int k, int v) { return g.ValeurVoie(G::kSortieSuivi1 + k, v); }
    float Pitch(int v) const { return g.Clavier().GetPitchGlisse(v); }
    // Key pitch 1 with the default key scale 0.25: (pitch - 60) / 48.
    static float Suivi1(float pitch) { return (pitch - 60.0f) * 0.25f / 12.0f; }
    // The per-sample smoothing coefficient of a time in ms.
    static double Coef(double ms, double fs) { return 1.0 - std::exp(-1.0 / (ms * fs / 1000.0)); }

    G g;
};

struct stCasGlisse {
    float fsInit;  // rate at Init and SetGlide
    float fs;      // rate in force while gliding
};

void PrintTo(const stCasGlisse& c, std::ostream* os) { *os << c.fsInit << " Hz then " << c.fs << " Hz"; }

class ClavierGlisse : public ClavierGlisseBase, public ::testing::WithParamInterface<stCasGlisse> {};

// A 100 ms glide time moves 0.127 notes per engine frame at 44.1 kHz, the
// same speed in notes per second at every rate (whether the rate came before
// or after the glide setting), and stops exactly on the new note: a jump of
// 12 notes takes 12 / 0.127 frames of 44.1 kHz, about 94.3 ms.
TEST_P(ClavierGlisse, DouzeNotesEnCentMs) {
    const stCasGlisse c = GetParam();
    Prepare(1, c.fsInit);
    g.SetGlide(100.0f, 1, 0, 0, 0, -1, 0);
    g.ChgtFreq(c.fs);
    const float pas = g.Clavier().GetPasGlisse(0);
    EXPECT_NEAR(pas * c.fs / 44100.0f, 0.127f, 1e-6f);
    On(72);  // voice 0 rests on pitch 60
    int trames = 0;
    float precedent = 60.0f;
    while (Pitch(0) < 72.0f && trames < 1000) {
        Trame();
        ++trames;
        const float p = Pitch(0);
        ASSERT_LE(p, 72.0f);
        if (p < 72.0f) {
            EXPECT_NEAR(p - precedent, pas, 2e-5f) << trames;
        }
        EXPECT_FLOAT_EQ(Suivi(0, 0), Suivi1(p)) << trames;
        precedent = p;
    }
    EXPECT_EQ(Pitch(0), 72.0f);
    const double ms = trames * N * 1000.0 / c.fs;
    const double attenduMs = 12.0 / (0.127 * 44.1 / N);
    EXPECT_NEAR(ms, attenduMs, N * 1000.0 / c.fs);
    Trame();
    EXPECT_EQ(Pitch(0), 72.0f);
    EXPECT_FLOAT_EQ(Suivi(0, 0), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Cadences, ClavierGlisse,
                         ::testing::Values(stCasGlisse{44100.0f, 44100.0f}, stCasGlisse{48000.0f, 48000.0f},
                                           stCasGlisse{96000.0f, 96000.0f}, stCasGlisse{44100.0f, 96000.0f},
                                           stCasGlisse{96000.0f, 48000.0f}));

class ClavierControles : public ClavierGlisseBase {
protected:
    void SetUp() override { Prepare(18); }
};

// Glissando: the key pitches step by whole notes (the glide pitch rounded
// down) while the stored glide pitch moves smoothly, upward and downward.
TEST_F(ClavierControles, GlissandoArrondi) {
    g.Fin();
    Prepare(1);
    g.SetGlide(100.0f, 1, 0, 1, 0, -1, 0);
    for (int note : {72, 53}) {
        On(note);
        bool bFractionVue = false;
        for (int t = 0; t < 200; ++t) {
            Trame();
            const float p = Pitch(0);
            bFractionVue |= p != std::floor(p);
            EXPECT_FLOAT_EQ(Suivi(0, 0), Suivi1(std::floor(p))) << note << " " << t;
        }
        EXPECT_TRUE(bFractionVue);
        EXPECT_EQ(Pitch(0), static_cast<float>(note));
        Off(note);
    }
}

// After a note-off the released voice glides on to its last note with
// portamento on; with portamento off its key pitches stay where they were.
TEST_F(ClavierControles, VoieRelacheeEtGlisse) {
    struct {
        int portamento;
        float suiviApres;  // key pitch 1 long after the release
    } cas[] = {{1, Suivi1(72.0f)}, {0, Suivi1(72.0f)}};
    for (const auto& c : cas) {
        g.Fin();
        Prepare(1);
        g.SetGlide(100.0f, c.portamento, 0, 0, 0, -1, 0);
        On(72);
        for (int t = 0; t < 10; ++t) Trame();
        Off(72);
        const float p = Pitch(0);
        Trame();
        if (c.portamento) {
            EXPECT_GT(Pitch(0), p);  // still gliding
        } else {
            EXPECT_EQ(Suivi(0, 0), c.suiviApres);
        }
        for (int t = 0; t < 200; ++t) Trame();
        EXPECT_EQ(Pitch(0), 72.0f);
        EXPECT_FLOAT_EQ(Suivi(0, 0), c.suiviApres);
        EXPECT_EQ(g.ValeurVoie(G::kSortieGate, 0), 0.0f);
    }
}

// All notes off leaves each released voice resting where its key pitches
// are: with portamento on, no glide starts in its release.
TEST_F(ClavierControles, ToutesNotesOffSansGlisse) {
    g.Fin();
    Prepare(1);
    g.SetGlide(100.0f, 1, 0, 0, 0, -1, 0);
    On(72);
    for (int t = 0; t < 120; ++t) Trame();
    ASSERT_EQ(Pitch(0), 72.0f);
    g.TraitementNote(stNote{kNoteToutesOff, 0, 0, 0});
    EXPECT_EQ(g.ValeurVoie(G::kSortieGate, 0), 0.0f);
    for (int t = 0; t < 50; ++t) {
        Trame();
        EXPECT_FLOAT_EQ(Suivi(0, 0), Suivi1(72.0f)) << t;
    }
    // The next note glides from the resting pitch 60.
    On(48);
    Trame();
    EXPECT_LT(Pitch(0), 60.0f);
    EXPECT_GT(Pitch(0), 59.0f);
}

// Key pitches with the engine's ranges: key pitch 1 = (note - 60) x p105 / 24,
// key pitch 2 with p106, key pitches 3 and 4 = (note - 60) / 48; outputs 17
// and 18 copy key pitch 1 and the velocity of the voice last updated.
TEST_F(ClavierControles, SuiviDeClavier) {
    struct {
        float p105, p106;
        int note;
        float k1, k2, k3;
    } cas[] = {
        {1.0f, 0.5f, 72, 0.5f, 0.25f, 0.25f},   {1.0f, 0.5f, 48, -0.5f, -0.25f, -0.25f},
        {0.0f, 1.0f, 84, 0.0f, 1.0f, 0.5f},     {0.5f, 0.5f, 60, 0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 127, 67.0f / 24.0f, 67.0f / 24.0f, 67.0f / 48.0f},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.note);
        g.SetControllerRange(1.0f, 0.5f, 1.0f, 2.0f * c.p105, 2.0f * c.p106, 1.0f, 1.0f);
        On(c.note, 127);
        Trame();
        int v = -1;
        for (int i = 0; i < G::kNbVoies; ++i)
            if (g.Clavier().GetNoteVoie(i) == c.note) v = i;
        ASSERT_GE(v, 0);
        EXPECT_FLOAT_EQ(Suivi(0, v), c.k1);
        EXPECT_FLOAT_EQ(Suivi(1, v), c.k2);
        EXPECT_FLOAT_EQ(Suivi(2, v), c.k3);
        EXPECT_FLOAT_EQ(Suivi(3, v), c.k3);
        EXPECT_FLOAT_EQ(g.ValeurVoie(G::kSortieVelocite, v), 0.5f);
        EXPECT_FLOAT_EQ(g.Clavier().ValeurSortie(CClavier::kSortieSuiviCopie), c.k1);
        EXPECT_FLOAT_EQ(g.Clavier().ValeurSortie(CClavier::kSortieVelociteCopie), 0.5f);
        Off(c.note);
    }
}

// Pitch bend: a target further than 0.5 is followed with the 10 ms
// coefficient, then with the 50 ms one; a smaller move uses the 50 ms one
// throughout; a change under 0.0001 is taken at once.
TEST_F(ClavierControles, PitchBendCoefficients) {
    struct {
        float fs, cible;
    } cas[] = {{44100.0f, 1.0f}, {48000.0f, -1.0f}, {96000.0f, 1.0f}, {44100.0f, 0.3f},
               {96000.0f, -0.45f}, {48000.0f, 0.00005f}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fs);
        SCOPED_TRACE(c.cible);
        g.Fin();
        Prepare(18, c.fs);
        const float* w = g.GetStructureEchangeSortie(CClavier::kSortiePitchBend, 0, 0)->pBuffer;
        g.SetPitchBend(c.cible, -1);
        float courant = 0.0f;
        int rapides = 0, lentes = 0;
        for (int t = 0; t < 400; ++t) {
            const float d0 = std::fabs(courant - c.cible);
            Trame();
            if (d0 < 0.0001f) {
                EXPECT_EQ(w[0], c.cible);
                break;
            }
            const double coef = (c.cible - w[1]) / static_cast<double>(c.cible - w[0]);
            const double attendu = d0 > 0.5f ? Coef(10.0, c.fs) : Coef(50.0, c.fs);
            if (d0 > 0.01f) {
                EXPECT_NEAR(1.0 - coef, attendu, attendu * 0.02) << t;
                (d0 > 0.5f ? rapides : lentes)++;
            }
            courant = w[N - 1];
        }
        const float saut = std::fabs(c.cible);
        EXPECT_EQ(rapides > 0, saut > 0.5f);
        EXPECT_EQ(lentes > 0, saut >= 0.0001f);
    }
}

// Modulation wheel: 3 ms smoothing per sample, times the wheel range; the
// bipolar output is 2 x wheel - 1.
TEST_F(ClavierControles, Molette) {
    for (float fs : {44100.0f, 96000.0f}) {
        SCOPED_TRACE(fs);
        g.Fin();
        Prepare(18, fs);
        const float* w = g.GetStructureEchangeSortie(CClavier::kSortieMolette, 0, 0)->pBuffer;
        const float* b = g.GetStructureEchangeSortie(CClavier::kSortieMoletteBipolaire, 0, 0)->pBuffer;
        g.SetControllerRange(0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        g.SetMolette(1.0f, -1);
        Trame();
        const double c3 = Coef(3.0, fs);
        for (int k : {0, N - 1}) {
            EXPECT_NEAR(w[k], 0.5 * (1.0 - std::pow(1.0 - c3, k + 1)), 1e-5) << k;
            EXPECT_NEAR(b[k], 2.0f * w[k] - 1.0f, 1e-6f);
        }
        for (int t = 0; t < 100; ++t) Trame();
        EXPECT_FLOAT_EQ(w[N - 1], 0.5f);
        EXPECT_FLOAT_EQ(b[0], 0.0f);
    }
}

// Aftertouch: per voice, 30 ms smoothing toward target x range; polyphonic
// aftertouch reaches the voices holding its key, channel aftertouch every
// voice; a released voice's target drops to 0; out of use the output reads 0.
TEST_F(ClavierControles, AfterTouch) {
    g.SetControllerRange(1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f);
    On(60);  // voice 1
    On(62);  // voice 2
    const float* w1 = g.GetStructureEchangeSortie(G::kSortieAfterTouch, 0, 1)->pBuffer;
    const float* w2 = g.GetStructureEchangeSortie(G::kSortieAfterTouch, 0, 2)->pBuffer;
    g.SetAfterTouch(0.8f, 60, -1);
    g.SetAfterTouch(0.9f, 0, -1);    // outside the note range: dropped
    g.SetAfterTouch(0.9f, 200, -1);  // idem
    Trame();
    const double c30 = Coef(30.0, 44100.0);
    EXPECT_NEAR(w1[0], 0.4 * c30, 1e-7);
    EXPECT_NEAR(w1[N - 1], 0.4 * (1.0 - std::pow(1.0 - c30, N)), 1e-6);
    EXPECT_EQ(w2[N - 1], 0.0f);
    for (int t = 0; t < 300; ++t) Trame();
    EXPECT_NEAR(w1[N - 1], 0.4f, 1e-4f);
    g.SetAfterTouch(0.2f, -1, -1);
    for (int t = 0; t < 300; ++t) Trame();
    EXPECT_NEAR(w1[N - 1], 0.1f, 1e-4f);
    EXPECT_NEAR(w2[N - 1], 0.1f, 1e-4f);
    Off(62);
    EXPECT_EQ(g.AfterTouchCible(2), 0.0f);
    g.LibereStructureEchangeSortie(G::kSortieAfterTouch, 0, 1);
    Trame();
    EXPECT_EQ(w1[0], 0.0f);
    EXPECT_EQ(w1[N - 1], 0.0f);
}

// A change of glide settings with no voice in use leaves the first listed
// voice released and resting.
TEST_F(ClavierControles, ReglageDeGlisseAuRepos) {
    g.SetGlide(50.0f, 1, 1, 0, 0, -1, 0);
    Trame();
    EXPECT_LE(g.Clavier().GetNoteVoie(0), 0);
    EXPECT_EQ(g.ValeurVoie(G::kSortieGate, 0), 0.0f);
    EXPECT_EQ(Pitch(0), 60.0f);
    // One voice's portamento alone.
    g.SetPortamentoOnOff(0, 0, -1);
    g.SetPortamentoOnOff(1, 0, 3);
    On(61);  // voice 1: no glide
    Trame();
    EXPECT_EQ(Pitch(1), 61.0f);
    On(62);
    On(72);  // voice 3 glides from 60
    Trame();
    EXPECT_GT(Pitch(3), 60.0f);
    EXPECT_LT(Pitch(3), 72.0f);
}

}  // namespace
