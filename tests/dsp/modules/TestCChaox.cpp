#include <gtest/gtest.h>

#include <cmath>

#include "dsp/modules/CChaox.h"
#include "support/ProtocoleModuleTests.h"

// The protocol tests watch output 5.
template <>
struct stBancModule<CChaox> {
    static void Init(CChaox& m, float fFreqEch, int N) { m.Init(fFreqEch, N); }
    static void Traitement(CChaox& m) { m.Traitement(); }
    static stEchangeAudio* Prend(CChaox& m) { return m.GetStructureEchangeSortie(CChaox::kSortie1); }
    static void Libere(CChaox& m) { m.LibereStructureEchangeSortie(CChaox::kSortie1); }
    static void Active(CChaox&) {}
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Chaox, ProtocoleModule, ::testing::Types<CChaox>);

namespace {

constexpr int N = 44;

struct Etat {
    double x, y, z;
    bool operator!=(const Etat& o) const { return x != o.x || y != o.y || z != o.z; }
};
Etat Lit(const CChaox& c) { return {c.X(), c.Y(), c.Z()}; }

double Borne(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// One step of each system written out here independently of the module: the
// expected state and the two map values.
Etat PasAttendu(int type, double p, Etat s, double& m1, double& m2) {
    switch (type) {
        case 0:
            s.x = Borne(4.0 * p * s.x * (1.0 - s.x), 1e-5, 0.9999);
            s.y = Borne(4.0 * p * s.y * (1.0 - s.y), 1e-9, 0.999999999);
            m1 = s.x;
            m2 = s.y;
            break;
        case 1: {
            const double x = Borne(s.x, -2, 2), y = Borne(s.y, -2, 2);
            if (std::fabs(x) < 0.5) {
                s.x = 1.5 * x - p * y;
                s.y = 0.5 * y - p * x;
            } else {
                const double sg = x >= 0 ? 1.0 : -1.0;
                s.x = 0.5 * x + 0.5 * sg - p * y;
                s.y = 0.5 * y + p * x - p * sg;
            }
            m1 = (s.x + 1.5) / 3;
            m2 = (s.y + 1.5) / 3;
            break;
        }
        case 2: {
            const double x = Borne(s.x, -1.7, 1.7), y = Borne(s.y, -1.7, 1.7);
            s.x = p - x * x + 0.4 * y;
            s.y = x;
            m1 = (s.x + 2) / 4;
            m2 = (s.y + 2) / 4;
            break;
        }
        default: {
            // Lorenz, RK4 with dt = 0.01, written with state vectors.
            const double h = 0.01, sigma = 10.0, beta = 8.0 / 3.0;
            auto F = [&](const double v[3], double d[3]) {
                d[0] = sigma * (v[1] - v[0]);
                d[1] = v[0] * (p - v[2]) - v[1];
                d[2] = v[0] * v[1] - beta * v[2];
            };
            double v[3] = {s.x, s.y, s.z}, k[4][3], t[3];
            F(v, k[0]);
            for (int i = 0; i < 3; ++i) t[i] = v[i] + h / 2 * k[0][i];
            F(t, k[1]);
            for (int i = 0; i < 3; ++i) t[i] = v[i] + h / 2 * k[1][i];
            F(t, k[2]);
            for (int i = 0; i < 3; ++i) t[i] = v[i] + h * k[2][i];
            F(t, k[3]);
            for (int i = 0; i < 3; ++i) v[i] += h / 6 * (k[0][i] + 2 * k[1][i] + 2 * k[2][i] + k[3][i]);
            s = {v[0], v[1], v[2]};
            m1 = (s.x + 15) / 30;
            m2 = (s.y + 20) / 40;
        }
    }
    m1 = Borne(m1, 0, 1);
    m2 = Borne(m2, 0, 1);
    return s;
}

class Chaox : public ::testing::Test {
protected:
    void Prepare(float fe) {
        c.Init(fe, N);
        s5 = c.GetStructureEchangeSortie(5);
        s6 = c.GetStructureEchangeSortie(6);
        s7 = c.GetStructureEchangeSortie(7);
    }
    void SetUp() override { Prepare(44100.0f); }
    void TearDown() override { c.Fin(); }
    // Number of system steps over a number of frames (the state moves at every step).
    int ComptePas(int trames) {
        int n = 0;
        for (int t = 0; t < trames; ++t) {
            const Etat avant = Lit(c);
            c.Traitement();
            if (Lit(c) != avant) ++n;
        }
        return n;
    }
    CChaox c;
    stEchangeAudio *s5 = nullptr, *s6 = nullptr, *s7 = nullptr;
};

// The four systems, step after step, against the independent computation; the
// state carries over from one type to the next, and the map values follow it.
TEST_F(Chaox, QuatreSystemesContreCalculIndependant) {
    const struct {
        int type;
        float parametre;
        double constante;
    } cas[] = {{0, 0.25f, (0.25 * 0.4999999999989999 + 3.5) * 0.25},
               {3, 0.625f, 0.625 * 30 + 20},
               {1, 0.5f, 0.5 * 0.14999999999900004 + 0.95},
               {2, 0.75f, 0.75 * 0.3499999999990001 + 0.85},
               {3, 0.125f, 0.125 * 30 + 20}};
    for (const auto& k : cas) {
        c.Type(k.type, k.parametre, 0.1f);
        int pas = 0;
        for (int t = 0; t < 120; ++t) {
            const Etat avant = Lit(c);
            c.Traitement();
            ASSERT_NEAR(c.ParametreMappe(), k.constante, 1e-12) << k.type;
            if (Lit(c) != avant) {
                double m1, m2;
                const Etat e = PasAttendu(k.type, k.constante, avant, m1, m2);
                ASSERT_NEAR(c.X(), e.x, 1e-12 * (1 + std::fabs(e.x))) << k.type << " step " << pas;
                ASSERT_NEAR(c.Y(), e.y, 1e-12 * (1 + std::fabs(e.y))) << k.type << " step " << pas;
                if (k.type == 3) {
                    ASSERT_NEAR(c.Z(), e.z, 1e-12 * (1 + std::fabs(e.z)));
                }
                float g1, g2;
                c.GetChaox(&g1, &g2);
                ASSERT_NEAR(g1, m1, 1e-6);
                ASSERT_NEAR(g2, m2, 1e-6);
                ++pas;
            }
        }
        EXPECT_GE(pas, 5) << "type " << k.type;
    }
}

// Right after Init: type 0 runs with 4r just below 4; type 3 with parameter
// 0.5 keeps that constant (rho near 1) until the parameter changes.
TEST_F(Chaox, ConstanteInitiale) {
    EXPECT_EQ(c.ParametreMappe(), 0.999999999999999);
    c.Traitement();
    EXPECT_EQ(c.ParametreMappe(), 0.999999999999999);
    c.Type(CChaox::kLorenz, 0.5f, 0.1f);
    for (int t = 0; t < 10; ++t) c.Traitement();
    EXPECT_EQ(c.ParametreMappe(), 0.999999999999999);
    c.Type(CChaox::kLorenz, 0.25f, 0.1f);
    c.Traitement();
    EXPECT_DOUBLE_EQ(c.ParametreMappe(), 27.5);
    // The parameter port changes the parameter relatively: (P + 1) x parameter, clamped.
    CSourceEssai p(N, 0.5f);
    c.ConnectionEntree(CChaox::kPortParametre, &p.sEchange, 1, 0, 0);
    c.AmountConnectionEntree(1, CChaox::kPortParametre, 0, 1.0f);
    c.Traitement();
    EXPECT_DOUBLE_EQ(c.ParametreMappe(), 0.375 * 30 + 20);
    p.Remplit(9.0f);
    c.Traitement();
    EXPECT_DOUBLE_EQ(c.ParametreMappe(), 50.0);
    // A type outside 0..3 takes no steps.
    c.Type(7, 0.1f, 0.1f);
    EXPECT_EQ(ComptePas(200), 0);
}

// Step rates: the default 100 steps per second, Frequence(1) giving 5 steps per
// second (50 for the Lorenz system), tempo sync, rate modulation in semitones;
// at several sample rates.
TEST_F(Chaox, CadencesDesPas) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        c.Fin();
        Prepare(fe);
        const int parSeconde = static_cast<int>(std::lround(fe / N));
        c.Type(CChaox::kLogistique, 0.3f, 0.1f);
        EXPECT_NEAR(ComptePas(parSeconde), 100, 1) << fe;
        c.Frequence(1.0f, 1.0);
        EXPECT_NEAR(ComptePas(2 * parSeconde), 10, 1) << fe;
        c.Type(CChaox::kLorenz, 0.6f, 0.1f);
        EXPECT_NEAR(ComptePas(2 * parSeconde), 100, 1) << fe;
        c.Type(CChaox::kLogistique, 0.3f, 0.1f);
        c.FrequenceSynchro(1, 120.0f);
        c.Frequence(1.0f, 2.0);
        EXPECT_NEAR(ComptePas(2 * parSeconde), 8, 1) << fe;
        c.Frequence(1.0f, -2.0);
        EXPECT_NEAR(ComptePas(4 * parSeconde), 4, 1) << fe;
        // +12 semitones on the rate port doubles the rate.
        CSourceEssai v(N, 12.0f);
        c.ConnectionEntree(CChaox::kPortVitesse, &v.sEchange, 1, 0, 0);
        c.AmountConnectionEntree(1, CChaox::kPortVitesse, 0, 1.0f);
        EXPECT_NEAR(ComptePas(4 * parSeconde), 8, 1) << fe;
        EXPECT_NEAR(c.CadencePas(), 2.0f, 1e-5f);
        // The modulated rate stays within 1e-5..1000 steps per second.
        v.Remplit(400.0f);
        c.Traitement();
        EXPECT_EQ(c.CadencePas(), 1000.0f);
    }
}

// A held reset trigger keeps restarting the step count, so a period longer
// than a frame never completes.
TEST_F(Chaox, RazTenueArreteLesPas) {
    CSourceEssai raz(N, 1.0f);
    c.ConnectionTrigg(CChaox::kPortRaz, &raz.sEchange);
    c.ConnectionTrigg(9, nullptr);  // ignored
    EXPECT_EQ(ComptePas(300), 0);
    raz.Remplit(0.0f);
    EXPECT_NEAR(ComptePas(441), 44, 1);
}

// Level control: with the bipolar flag 2 a source of -1, 0, 1 reads 0, 0.5, 1
// (reversed with a negative amount); output 7 settles at level x envelope x 0.5.
TEST_F(Chaox, NiveauUnipolaireEtSortieTrois) {
    CSourceEssai src(N);
    c.ConnectionEntree(CChaox::kPortNiveau, &src.sEchange, 1, CChaox::kBipolaireUnipolaire, 0);
    for (float amount : {1.0f, -1.0f}) {
        c.AmountConnectionEntree(1, CChaox::kPortNiveau, 0, amount);
        for (float v : {-1.0f, 0.0f, 1.0f}) {
            src.Remplit(v);
            for (int t = 0; t < 400; ++t) c.Traitement();
            const float attendu = amount > 0 ? (v + 1) * 0.5f : (1 - v) * 0.5f;
            EXPECT_NEAR(c.Niveau(), attendu, 1e-5f) << amount << " " << v;
            EXPECT_NEAR(s7->pBuffer[N - 1], attendu * 0.5f, 1e-5f);
            EXPECT_EQ(s7->iCadence, kCadenceTrame);
        }
    }
    // The level smoothing: 8 ms per frame (0.1172529 of the distance at 44.1 kHz).
    src.Remplit(0.0f);
    c.AmountConnectionEntree(1, CChaox::kPortNiveau, 0, 1.0f);
    for (int t = 0; t < 400; ++t) c.Traitement();
    src.Remplit(1.0f);
    c.Traitement();
    EXPECT_NEAR(c.Niveau(), 0.5f + 0.5f * 0.1172529f, 1e-6f);
    // Without a level connection the level is 1.
    c.DeconnectionEntree(CChaox::kPortNiveau, 1);
    c.Traitement();
    EXPECT_EQ(c.Niveau(), 1.0f);
}

// The gate: a rise silences the envelope, which waits the delay and then
// fades in; a dip between 0.1 and 0.4 keeps it rising; a fall below 0.1 then
// a rise restarts it from 0.
TEST_F(Chaox, PorteEtFonduRetarde) {
    CSourceEssai porte(N, 0.0f);
    c.Delay(10.0f, 20.0f);  // 10 ms = 10 frames at 44.1 kHz
    c.ConnectionTrigg(CChaox::kPortPorte, &porte.sEchange);
    c.Traitement();
    EXPECT_EQ(c.Enveloppe(), 1.0f);  // a gate that never rose freezes the level
    porte.Remplit(1.0f);
    c.Traitement();
    EXPECT_EQ(c.Enveloppe(), 0.0f);
    for (int t = 0; t < 9; ++t) c.Traitement();
    EXPECT_EQ(c.Enveloppe(), 0.0f);
    c.Traitement();
    const float coef = static_cast<float>(1.0 - std::exp(-44.0 / (20.0 * 44.1)));
    EXPECT_NEAR(c.Enveloppe(), coef, 1e-6f);
    porte.Remplit(0.25f);
    c.Traitement();
    EXPECT_GT(c.Enveloppe(), coef);
    const float haut = c.Enveloppe();
    porte.Remplit(0.05f);
    c.Traitement();
    EXPECT_EQ(c.Enveloppe(), haut);
    porte.Remplit(0.9f);
    c.Traitement();
    EXPECT_EQ(c.Enveloppe(), 0.0f);
    // Without a gate source the envelope follows the output level at once.
    c.DeconnectionTrigg(CChaox::kPortPorte);
    c.OutLevel(0.6f);
    c.Traitement();
    EXPECT_EQ(c.Enveloppe(), 0.6f);
}

// Smoothing and fade times of 0 or below never make the outputs diverge.
TEST_F(Chaox, TempsNulsOuNegatifsBornes) {
    for (float t : {0.0f, -5.0f, 1e-9f}) {
        c.Type(CChaox::kHenon, 0.8f, t);
        c.Delay(-3.0f, t);
        for (int k = 0; k < 300; ++k) {
            c.Traitement();
            for (stEchangeAudio* s : {s5, s6, s7}) {
                ASSERT_TRUE(std::isfinite(s->pBuffer[0]));
                ASSERT_GE(s->pBuffer[0], -1e-6f);
                ASSERT_LE(s->pBuffer[0], 1.0f + 1e-6f);
            }
        }
        // The shortest smoothing makes output 5 follow the map value at once.
        float m1, m2;
        c.GetChaox(&m1, &m2);
        EXPECT_NEAR(s5->pBuffer[0], m1, 1e-6f);
        EXPECT_NEAR(s6->pBuffer[0], m2, 1e-6f);
    }
    EXPECT_EQ(c.GetStructureEchangeSortie(4), nullptr);
    EXPECT_EQ(c.GetStructureEchangeSortie(8), nullptr);
}

}  // namespace

namespace {

// Before Init there is no buffer: no record is handed out and nothing is
// counted; after Init the same request gives a record with its buffer.
TEST(ChaoxSansInit, SortiesAvantInit) {
    CChaox c;
    for (int s = CChaox::kSortie1; s < CChaox::kSortie1 + CChaox::kNbSorties; ++s)
        EXPECT_EQ(c.GetStructureEchangeSortie(s), nullptr) << s;
    c.LibereStructureEchangeSortie(CChaox::kSortie1);
    EXPECT_EQ(c.OnOff(), 0);
    c.Init(44100.0f, N);
    stEchangeAudio* s = c.GetStructureEchangeSortie(CChaox::kSortie1);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->pBuffer, nullptr);
    EXPECT_EQ(c.OnOff(), 1);
    c.Fin();
    EXPECT_EQ(c.GetStructureEchangeSortie(CChaox::kSortie1 + 1), nullptr);
}

// After a burst at full level and a long silence (level source at 0) the
// smoothed outputs reach 0 rather than settling on a subnormal value, for
// short and long smoothing times and every system.
TEST(ChaoxSansInit, SilenceSansValeurSousNormale) {
    struct Cas {
        int type;
        float lissageMs;
    };
    const Cas cas[] = {{CChaox::kLogistique, 0.1f}, {CChaox::kLogistique, 5.0f},
                       {CChaox::kHenon, 50.0f},     {CChaox::kLorenz, 1.0f},
                       {CChaox::kLineaireParMorceaux, 200.0f}};
    for (float fe : {44100.0f, 96000.0f}) {
        for (const Cas& k : cas) {
            CChaox c;
            c.Init(fe, N);
            stEchangeAudio* s[3];
            for (int i = 0; i < 3; ++i) s[i] = c.GetStructureEchangeSortie(CChaox::kSortie1 + i);
            CSourceEssai niveau(N, 1.0f, kCadenceTrame);
            c.ConnectionEntree(CChaox::kPortNiveau, &niveau.sEchange, 1, 0, 0);
            c.AmountConnectionEntree(1, CChaox::kPortNiveau, 0, 1.0f);
            c.Type(k.type, 0.6f, k.lissageMs);
            for (int t = 0; t < 500; ++t) c.Traitement();
            ASSERT_GT(c.ValeurSortie(2), 0.1f);  // the burst reached the outputs
            niveau.Remplit(0.0f);
            const int silence = static_cast<int>(fe / N * 60.0f);  // one minute
            for (int t = 0; t < silence; ++t) c.Traitement();
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(testing::Message() << fe << " Hz, type " << k.type << ", "
                                                << k.lissageMs << " ms, output " << i);
                EXPECT_NE(std::fpclassify(c.ValeurSortie(i)), FP_SUBNORMAL) << c.ValeurSortie(i);
                EXPECT_EQ(c.ValeurSortie(i), 0.0f);
                EXPECT_EQ(s[i]->pBuffer[0], 0.0f);
            }
            EXPECT_NE(std::fpclassify(c.Niveau()), FP_SUBNORMAL);
            EXPECT_NE(std::fpclassify(c.Enveloppe()), FP_SUBNORMAL);
            c.Fin();
        }
    }
}

}  // namespace
