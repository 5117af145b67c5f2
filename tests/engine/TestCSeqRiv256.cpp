#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/CSeqRiv256.h"
#include "support/BancModule.h"
#include "support/CompteurAllocations.h"
#include "support/ProtocoleModuleTests.h"

// The protocol tests watch layer 1's value A output.
template <>
struct stBancModule<CSeqRiv256> {
    static void Init(CSeqRiv256& m, float fFreqEch, int N) { m.Init(fFreqEch, N); }
    static void Traitement(CSeqRiv256& m) { m.Traitement(); }
    static stEchangeAudio* Prend(CSeqRiv256& m) {
        return m.GetStructureEchangeSortie(CSeqRiv256::kSortieValeur);
    }
    static void Libere(CSeqRiv256& m) { m.LibereStructureEchangeSortie(CSeqRiv256::kSortieValeur); }
    static void Active(CSeqRiv256&) {}
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(SeqRiv256, ProtocoleModule, ::testing::Types<CSeqRiv256>);

namespace {

// The sequencer run frame by frame as the engine does (Traitement, the voices
// read, ReInitTrigg), all twelve outputs taken.

constexpr int N = 44;

struct stTrame {
    int iCompteur = 0;
    int iPas = 0;             // the step-happened flag, read (and cleared) after the frame
    float tValeurs[6] = {};   // first value of outputs 4..9
    float tTrigg[3] = {};     // first value of outputs 10..12
    int tGateEch[3] = {};     // high samples of outputs 13..15
};

class SeqRiv : public ::testing::Test {
protected:
    void Prepare(float fe) {
        seq.Fin();
        seq.Init(fe, N);
        fFreqEch = fe;
        for (int i = 0; i < CSeqRiv256::kNbSorties; ++i)
            s[i] = seq.GetStructureEchangeSortie(CSeqRiv256::kSortieValeur + i);
    }
    void SetUp() override { Prepare(44100.0f); }
    void TearDown() override { seq.Fin(); }

    stTrame Pas() {
        seq.Traitement();
        stTrame t;
        t.iCompteur = seq.GetCompteur(0);
        t.iPas = seq.IsTrigg(3);
        for (int i = 0; i < 6; ++i) t.tValeurs[i] = s[i]->pBuffer[0];
        for (int c = 0; c < 3; ++c) {
            t.tTrigg[c] = s[6 + c]->pBuffer[0];
            for (int k = 0; k < N; ++k) t.tGateEch[c] += s[9 + c]->pBuffer[k] == 1.0f ? 1 : 0;
        }
        seq.ReInitTrigg();
        return t;
    }
    // One row of the sequence written through SetData.
    void Rangee(int r, float v) {
        std::vector<float> x(CSeqRiv256::kNbPas, v);
        seq.SetData(r, x.data());
    }
    // Every step of a layer on, its values a and b.
    void CoucheAllumee(int c, float a = 0.5f, float b = 0.5f) {
        Rangee(3 * c, a);
        Rangee(3 * c + 1, b);
        Rangee(3 * c + 2, 1.0f);
    }
    void SetPas(int r, int p, float v) {
        std::vector<float> x(CSeqRiv256::kNbPas);
        seq.GetData(r, x.data());
        x[p] = v;
        seq.SetData(r, x.data());
    }
    // Frames, counted from 0, in which a step happened (up to nTrames frames).
    std::vector<long> TramesDesPas(long nTrames, std::size_t nMax) {
        std::vector<long> v;
        for (long k = 0; k < nTrames && v.size() < nMax; ++k)
            if (Pas().iPas) v.push_back(k);
        return v;
    }

    CSeqRiv256 seq;
    stEchangeAudio* s[CSeqRiv256::kNbSorties] = {};
    float fFreqEch = 44100.0f;
};


// Clock rate for a step rate in steps per second (twice the step rate).
double Periode(double fe, double hz) { return fe * 2.0 / static_cast<float>(2.0 * hz); }

// ---------------------------------------------------------------- clock

// A running clock steps in the first frame whose phase reaches the period
// (sample rate x 2 / clock rate) and keeps the remainder: counted from the
// start frame, step m comes in frame ceil(m P / N), so nothing drifts over
// 100 steps, and the step times in ms agree at every rate within one frame,
// a rate change before the start included.
TEST_F(SeqRiv, PasAuPremierFranchissementSansDerive) {
    const struct {
        float feInit, fe;
        float hz;
        int nPas;
    } cas[] = {
        {44100.0f, 44100.0f, 1.0f, 100}, {48000.0f, 48000.0f, 1.0f, 30},
        {96000.0f, 96000.0f, 1.0f, 30},  {44100.0f, 96000.0f, 1.0f, 30},
        {44100.0f, 44100.0f, 3.7f, 100}, {96000.0f, 96000.0f, 3.7f, 100},
        {48000.0f, 48000.0f, 13.0f, 100},
    };
    for (const auto& c : cas) {
        Prepare(c.feInit);
        if (c.fe != c.feInit) seq.ChgtFreq(c.fe);
        seq.SetFreqClck(c.hz, 8, 0, 0, 1.0, 120.0f);
        seq.SetHorloge(1);
        const double P = Periode(c.fe, c.hz);
        const std::vector<long> pas =
            TramesDesPas(static_cast<long>((c.nPas + 1) * P / N) + 2, c.nPas + 1);
        ASSERT_EQ(pas.size(), static_cast<std::size_t>(c.nPas + 1)) << c.fe << " " << c.hz;
        EXPECT_EQ(pas[0], 0) << "the start plays at once";
        const double dureeTrameMs = 1000.0 * N / c.fe;
        for (int m = 1; m <= c.nPas; ++m) {
            ASSERT_EQ(pas[m], static_cast<long>(std::ceil(m * P / N)))
                << c.fe << " Hz " << c.hz << " step " << m;
            const double ms = pas[m] * dureeTrameMs;
            ASSERT_LE(ms - m * 1000.0 / c.hz, dureeTrameMs);
            ASSERT_GE(ms - m * 1000.0 / c.hz, 0.0);
        }
    }
}

// At 44.1 kHz and 1 Hz the 44100-sample period leaves 32, then 20, then 8
// samples of phase after the first three steps.
TEST_F(SeqRiv, ResteDePhaseConserve) {
    seq.SetFreqClck(1.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetHorloge(1);
    const double restes[] = {32.0, 20.0, 8.0, 40.0};
    Pas();
    for (double r : restes) {
        while (!Pas().iPas) {
        }
        EXPECT_EQ(seq.GetPhase(), r);
    }
}

// A step in progress keeps its length in ms across a change of sample rate:
// half a second at 44.1 kHz, the rest at 96 kHz, the step one second after
// the start (within the frame that reaches it).
TEST_F(SeqRiv, ChangementDeFrequenceEnCoursDePas) {
    seq.SetFreqClck(1.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetHorloge(1);
    ASSERT_EQ(Pas().iPas, 1);  // the start frame: phase 0
    for (int k = 0; k < 500; ++k) ASSERT_EQ(Pas().iPas, 0);
    const double msAvant = 500.0 * N / 44.1;
    seq.ChgtFreq(96000.0f);
    long trames = 1;
    while (!Pas().iPas) ASSERT_LT(++trames, 5000);
    const double ms = msAvant + trames * N / 96.0;
    EXPECT_GE(ms, 1000.0);
    EXPECT_LT(ms, 1000.0 + N / 96.0);
}

// Length and clock-rate clamps, and the tempo sync: clock rate = 2 BPM / 60,
// times a positive factor or divided by a negative one's magnitude.
TEST_F(SeqRiv, BornesDeLongueurEtDeVitesse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float hz;
        int longueur, synchro;
        double facteur;
        float bpm;
        int longueurAttendue;
        float vitesse;
    } cas[] = {
        {1.0f, 1, 0, 1.0, 120.0f, 2, 2.0f},        {1.0f, 200, 0, 1.0, 120.0f, 128, 2.0f},
        {1.0f, 16, 0, 1.0, 120.0f, 16, 2.0f},      {1.0f, -5, 0, 1.0, 120.0f, 2, 2.0f},
        {10000.0f, 8, 0, 1.0, 120.0f, 8, 10000.0f}, {20000.0f, 8, 0, 1.0, 120.0f, 8, 10000.0f},
        {0.1f, 8, 0, 1.0, 120.0f, 8, 1.0f},        {0.0f, 8, 0, 1.0, 120.0f, 8, 1.0f},
        {nan, 8, 0, 1.0, 120.0f, 8, 1.0f},         {inf, 8, 0, 1.0, 120.0f, 8, 10000.0f},
        {5.0f, 8, 1, 2.0, 120.0f, 8, 8.0f},        {5.0f, 8, 1, -4.0, 120.0f, 8, 1.0f},
        {5.0f, 8, 1, 0.0, 120.0f, 8, 4.0f},        {5.0f, 8, 1, 1.0, 350.0f, 8, 350.0f / 30.0f},
        {5.0f, 8, 1, 2.0, nan, 8, 1.0f},           {5.0f, 8, 1, 1e300, 120.0f, 8, 10000.0f},
    };
    for (const auto& c : cas) {
        seq.SetFreqClck(c.hz, c.longueur, 0, c.synchro, c.facteur, c.bpm);
        EXPECT_EQ(seq.GetCompteur(1), c.longueurAttendue) << c.hz << " " << c.longueur;
        EXPECT_FLOAT_EQ(seq.GetVitesseHorloge(), c.vitesse) << c.hz << " " << c.facteur << " " << c.bpm;
    }
}

// Switching the clock on plays the current step first, in either direction.
TEST_F(SeqRiv, DemarrageJoueLePasCourant) {
    for (int sens : {0, 1}) {
        Prepare(44100.0f);
        SetPas(2, 5, 1.0f);  // only step 5 of layer 1 is on
        seq.SetReverse(sens);
        seq.SetCompteur(5);
        seq.SetFreqClck(1.0f, 8, 0, 0, 1.0, 120.0f);
        seq.SetHorloge(1);
        const stTrame t = Pas();
        EXPECT_EQ(t.iCompteur, 5) << sens;
        EXPECT_EQ(t.tTrigg[0], 1.0f) << sens;
        EXPECT_EQ(t.tTrigg[1], 0.0f) << sens;
        // The next step moves in the direction.
        long k = 0;
        stTrame u;
        while (!(u = Pas()).iPas) ASSERT_LT(++k, 2000);
        EXPECT_EQ(u.iCompteur, sens == 0 ? 6 : 4);
    }
}

// Forward once: the pass plays to the last step, advancing from it plays
// step 0 and switches the clock off; no step follows. A start at step 0
// plays the whole pass.
TEST_F(SeqRiv, UneFoisJoueLePas0PuisArrete) {
    const struct {
        int depart;
        std::vector<int> pas;
    } cas[] = {{3, {3, 0}}, {0, {0, 1, 2, 3, 0}}, {2, {2, 3, 0}}};
    for (const auto& c : cas) {
        Prepare(44100.0f);
        CoucheAllumee(0);
        seq.SetFreqClck(10.0f, 4, 0, 0, 1.0, 120.0f);
        seq.SetReverse(2);
        seq.SetCompteur(c.depart);
        seq.SetHorloge(1);
        std::vector<int> joues;
        for (int k = 0; k < 100 * 100; ++k) {  // 10 s at 10 steps per second
            const stTrame t = Pas();
            if (t.iPas) {
                joues.push_back(t.iCompteur);
                EXPECT_EQ(t.tTrigg[0], 1.0f);
            }
        }
        EXPECT_EQ(joues, c.pas) << c.depart;
        EXPECT_EQ(seq.GetHorloge(), 0);
        EXPECT_EQ(seq.GetCompteur(0), 0);
    }
}

// A reset plays step 0 (forward) or the last step (backward) in the same
// frame; in clock mode 2 going forward it arms the counter at -1 and the next
// gate input plays and records step 0.
TEST_F(SeqRiv, Reset) {
    const struct {
        int mode, sens;
        int compteur;  // after the reset's frame
        int pas;       // a step was played in it
    } cas[] = {{0, 0, 0, 1}, {0, 1, 7, 1}, {0, 2, 0, 1}, {1, 0, 0, 1},
               {1, 1, 7, 1}, {2, 0, -1, 1}, {2, 1, 7, 1}};
    CSourceEssai porte(N, 0.0f, kCadenceTrame);
    for (const auto& c : cas) {
        Prepare(44100.0f);
        CoucheAllumee(0);
        seq.ConnectionEntree(CSeqRiv256::kPortPorte, &porte.sEchange, 1, 0, 0);
        porte.Remplit(0.0f);
        seq.SetFreqClck(1.0f, 8, c.mode, 0, 1.0, 120.0f);
        seq.SetReverse(c.sens);
        seq.SetCompteur(4);
        seq.SetReset();
        const stTrame t = Pas();
        EXPECT_EQ(t.iCompteur, c.compteur) << c.mode << " " << c.sens;
        EXPECT_EQ(t.tTrigg[0], c.compteur >= 0 ? 1.0f : 0.0f) << c.mode << " " << c.sens;
        if (c.compteur < 0) {
            EXPECT_EQ(seq.GetValeur(0), 0.0f);  // nothing to read while armed
            for (int k = 0; k < 10; ++k) EXPECT_EQ(Pas().iCompteur, -1);
            porte.Remplit(1.0f);
            const stTrame u = Pas();
            EXPECT_EQ(u.iCompteur, 0);
            EXPECT_EQ(u.tTrigg[0], 1.0f);
            std::vector<float> flags(CSeqRiv256::kNbPas);
            seq.GetData(2, flags.data());
            EXPECT_EQ(flags[0], 1.0f);
        }
    }
}

// One step in each direction, for an advance request and a manual step, with
// the wraps; a counter beyond a shorter length wraps to 0 forward and counts
// down backward.
TEST_F(SeqRiv, DeplacementsDuCompteur) {
    const struct {
        int manuel, sens, longueurAvant, depart, longueur, attendu;
    } cas[] = {
        {0, 0, 8, 3, 8, 4}, {0, 1, 8, 3, 8, 2}, {0, 2, 8, 3, 8, 4}, {1, 0, 8, 3, 8, 2},
        {1, 1, 8, 3, 8, 4}, {1, 2, 8, 3, 8, 4}, {0, 0, 8, 7, 8, 0}, {0, 1, 8, 0, 8, 7},
        {1, 0, 8, 0, 8, 7}, {1, 1, 8, 7, 8, 0}, {0, 0, 8, 6, 4, 0}, {0, 1, 8, 6, 4, 5},
        {0, 0, 128, 127, 128, 0},
    };
    for (const auto& c : cas) {
        Prepare(44100.0f);
        seq.SetFreqClck(1.0f, c.longueurAvant, 0, 0, 1.0, 120.0f);
        seq.SetCompteur(c.depart);
        seq.SetFreqClck(1.0f, c.longueur, 0, 0, 1.0, 120.0f);
        seq.SetReverse(c.sens);
        seq.NextStep(c.manuel);
        const stTrame t = Pas();
        EXPECT_EQ(t.iCompteur, c.attendu) << c.manuel << " " << c.sens << " " << c.depart;
        EXPECT_EQ(t.iPas, 1);
        EXPECT_EQ(Pas().iCompteur, c.attendu);  // a request is taken once
    }
}

// A clock that ran too fast for the frame and then slows down steps at its
// new rate, without racing to make up the steps it could not play.
TEST_F(SeqRiv, HorlogeTropRapidePuisLente) {
    seq.SetFreqClck(10000.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetHorloge(1);
    const std::vector<long> rapides = TramesDesPas(10 * 1002, 1 << 20);  // about 10 s
    EXPECT_NEAR(static_cast<double>(rapides.size()), 10 * 1002 / 2.0, 2.0);  // one step every other frame
    seq.SetFreqClck(1.0f, 8, 0, 0, 1.0, 120.0f);
    const std::vector<long> lents = TramesDesPas(3 * 1003, 10);
    ASSERT_GE(lents.size(), 2u);
    EXPECT_GE(lents[0], 1001);
    EXPECT_LE(lents[0], 1003);
    EXPECT_EQ(lents[1] - lents[0], 1002);
}

// Nobody listens: the counter and the clock stand still.
TEST_F(SeqRiv, SansUtilisateurRienNeBouge) {
    for (int i = 0; i < CSeqRiv256::kNbSorties; ++i)
        seq.LibereStructureEchangeSortie(CSeqRiv256::kSortieValeur + i);
    EXPECT_EQ(seq.OnOff(), 0);
    seq.SetFreqClck(100.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetHorloge(1);
    for (int k = 0; k < 1000; ++k) seq.Traitement();
    EXPECT_EQ(seq.GetCompteur(0), 0);
    EXPECT_EQ(seq.IsTrigg(3), 0);
    // One user is enough to run it.
    ASSERT_NE(seq.GetStructureEchangeSortie(CSeqRiv256::kSortieGate + 2), nullptr);
    seq.Traitement();
    EXPECT_EQ(seq.IsTrigg(3), 1);
    EXPECT_EQ(seq.GetStructureEchangeSortie(3), nullptr);
    EXPECT_EQ(seq.GetStructureEchangeSortie(16), nullptr);
}

// ---------------------------------------------------------------- gates and values

// The gate lasts sustain x step period, in whole samples, from the first
// sample of the step's frame.
TEST_F(SeqRiv, LongueurDeGate) {
    const struct {
        float fe, hz, sustain;
        int ech;
    } cas[] = {{44100.0f, 1.0f, 0.99f, 43659}, {48000.0f, 1.0f, 0.99f, 47520},
               {96000.0f, 1.0f, 0.99f, 95040}, {44100.0f, 3.0f, 0.5f, 7350},
               {44100.0f, 1.0f, 0.0f, 0},      {44100.0f, 1.0f, -1.0f, 0}};
    for (const auto& c : cas) {
        Prepare(c.fe);
        for (int l = 0; l < 3; ++l) CoucheAllumee(l);
        seq.SetFreqClck(c.hz, 8, 0, 0, 1.0, 120.0f);
        seq.SetSustainTime(c.sustain, 1);
        seq.SetHorloge(1);
        int total = 0;
        bool bFini = false;
        for (long k = 0; k < static_cast<long>(c.fe / c.hz / N) - 2; ++k) {
            const stTrame t = Pas();
            if (bFini) {
                ASSERT_EQ(t.tGateEch[1], 0) << k;
            }
            if (t.tGateEch[1] < N) bFini = true;
            total += t.tGateEch[1];
        }
        EXPECT_EQ(total, c.ech) << c.fe << " " << c.hz << " " << c.sustain;
        EXPECT_EQ(seq.GetLongueurGate(1), c.ech);
        EXPECT_EQ(seq.GetLongueurGate(0), static_cast<int>(0.99 * 2.0 / (2.0 * c.hz) * c.fe));
    }
}

// With sustain 1.5 the gate still runs at the next step: no trigger, and the
// gate restarts, so it never falls between steps.
TEST_F(SeqRiv, SustainLongRelanceLaGateSansTrigger) {
    CoucheAllumee(0);
    seq.SetFreqClck(10.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetSustainTime(1.5f, 0);
    seq.SetHorloge(1);
    int nPas = 0;
    for (int k = 0; k < 1000; ++k) {
        const stTrame t = Pas();
        ASSERT_EQ(t.tGateEch[0], N) << k;
        if (t.iPas) {
            EXPECT_EQ(t.tTrigg[0], nPas == 0 ? 1.0f : 0.0f) << nPas;
            ++nPas;
        }
    }
    EXPECT_GE(nPas, 9);
}

// A step whose flag is 0.4 or less starts no trigger and leaves the value
// targets where they were; above 0.4 it sets them (2 v - 1) with a trigger.
TEST_F(SeqRiv, FlagAuSeuil) {
    const struct {
        float flag;
        float trigg;
        float a, b;  // outputs once settled
    } cas[] = {{0.4f, 0.0f, 1.0f, -1.0f}, {0.0f, 0.0f, 1.0f, -1.0f}, {0.41f, 1.0f, -0.5f, 0.5f},
               {1.0f, 1.0f, -0.5f, 0.5f}};
    for (const auto& c : cas) {
        Prepare(44100.0f);
        SetPas(0, 0, 1.0f);
        SetPas(1, 0, 0.0f);
        SetPas(2, 0, 1.0f);
        SetPas(0, 1, 0.25f);
        SetPas(1, 1, 0.75f);
        SetPas(2, 1, c.flag);
        seq.SetOutLevel(0, 1.0f, 1.0f, 0.1f);
        seq.SetFreqClck(1.0f, 8, 1, 0, 1.0, 120.0f);
        seq.SetSustainTime(0.01f, 0);  // a 20-frame gate, over before the next step
        seq.SetCompteur(7);
        seq.NextStep(0);
        stTrame t = Pas();
        ASSERT_EQ(t.iCompteur, 0);
        ASSERT_EQ(t.tTrigg[0], 1.0f);
        ASSERT_EQ(seq.IsTrigg(0), 1);
        for (int k = 0; k < 30; ++k) t = Pas();
        ASSERT_EQ(t.tGateEch[0], 0);
        EXPECT_EQ(t.tValeurs[0], 1.0f);
        EXPECT_EQ(t.tValeurs[1], -1.0f);
        seq.NextStep(0);
        t = Pas();
        ASSERT_EQ(t.iCompteur, 1);
        EXPECT_EQ(t.tTrigg[0], c.trigg) << c.flag;
        EXPECT_EQ(t.tGateEch[0], c.trigg == 1.0f ? N : 0) << c.flag;
        EXPECT_EQ(seq.IsTrigg(0), c.trigg == 1.0f ? 1 : 0);
        for (int k = 0; k < 3; ++k) t = Pas();
        EXPECT_NEAR(t.tValeurs[0], c.a, 1e-6f) << c.flag;
        EXPECT_NEAR(t.tValeurs[1], c.b, 1e-6f) << c.flag;
    }
}

// The value A output glides to its target with 1 - exp(-N / (t ms)) per
// frame: it passes 1 - 1/e one glide time after the step, at every rate; its
// level scales it.
TEST_F(SeqRiv, GlisseDesValeurs) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        Prepare(fe);
        CoucheAllumee(2, 1.0f, 1.0f);
        seq.SetOutLevel(2, 0.5f, 0.25f, 50.0f);
        seq.SetFreqClck(1.0f, 8, 1, 0, 1.0, 120.0f);
        seq.NextStep(0);
        const double c = 1.0 - std::exp(-N / (50.0 * fe / 1000.0));
        const double cB = 1.0 - std::exp(-N / (0.1 * fe / 1000.0));  // B glides in 0.1 ms
        long k = 1;
        for (;; ++k) {
            const stTrame t = Pas();
            ASSERT_NEAR(t.tValeurs[4], 0.5 * (1.0 - std::pow(1.0 - c, k)), 1e-5) << fe << " " << k;
            ASSERT_NEAR(t.tValeurs[5], 0.25 * (1.0 - std::pow(1.0 - cB, k)), 1e-6) << fe << " " << k;
            if (t.tValeurs[4] >= 0.5 * (1.0 - std::exp(-1.0))) break;
            ASSERT_LT(k, 10000);
        }
        EXPECT_NEAR(k * N * 1000.0 / fe, 50.0, 1000.0 * N / fe) << fe;
    }
}

// Clock mode 0 with the clock off: the value outputs are 0 unless the
// keyboard is connected. Clock modes 1 and 2 always let them through, from a
// fresh instance on.
TEST_F(SeqRiv, ValidationDesSorties) {
    const struct {
        int mode, clavier;
        float attendu;
    } cas[] = {{0, 0, 0.0f}, {0, 1, 1.0f}, {1, 0, 1.0f}, {2, 0, 1.0f}, {1, 1, 1.0f}};
    CSourceEssai porte(N, 0.0f, kCadenceTrame), un(N, 1.0f, kCadenceTrame);
    for (const auto& c : cas) {
        Prepare(44100.0f);
        CoucheAllumee(0, 1.0f, 1.0f);
        seq.ConnectionEntree(CSeqRiv256::kPortPorte, &porte.sEchange, 1, 0, 0);
        // In clock mode 2 the gate also records the value inputs: 1.0 -> 1.0.
        for (int p : {CSeqRiv256::kPortValeurA, CSeqRiv256::kPortValeurB}) {
            seq.ConnectionEntree(p, &un.sEchange, 2, 0, 0);
            seq.AmountConnectionEntree(2, p, 1.0f);
        }
        seq.SetFreqClck(1.0f, 8, c.mode, 0, 1.0, 120.0f);
        seq.SetKeybConnecte(c.clavier);
        // The step arrives by an advance request (modes 0 and 1) or a gate (mode 2).
        porte.Remplit(c.mode == 2 ? 1.0f : 0.0f);
        if (c.mode != 2) seq.NextStep(0);
        stTrame t = Pas();
        EXPECT_EQ(t.iPas, 1);
        porte.Remplit(0.0f);
        for (int k = 0; k < 10; ++k) t = Pas();
        EXPECT_NEAR(t.tValeurs[0], c.attendu, 1e-6f) << c.mode << " " << c.clavier;
        EXPECT_NEAR(t.tValeurs[1], c.attendu, 1e-6f) << c.mode << " " << c.clavier;
    }
}

// IsTrigg reads once: the layer marks and the step-happened flag are cleared
// by the reading; other indices answer 0.
TEST_F(SeqRiv, IsTriggLitUneFois) {
    CoucheAllumee(0);
    CoucheAllumee(2);
    seq.NextStep(0);
    seq.Traitement();
    const struct {
        int quoi, premiere, seconde;
    } cas[] = {{0, 1, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cas) {
        EXPECT_EQ(seq.IsTrigg(c.quoi), c.premiere) << c.quoi;
        EXPECT_EQ(seq.IsTrigg(c.quoi), c.seconde) << c.quoi;
    }
}

// ---------------------------------------------------------------- inputs and recording

// The gate input records the value inputs ((v + 1) / 2, weighted by their
// amounts) and its own unweighted sum as the flag into the current layer's
// current step; in clock mode 2 it advances first.
TEST_F(SeqRiv, EnregistrementDepuisLaPorte) {
    const struct {
        int mode;
        int pasEnregistre;
    } cas[] = {{0, 7}, {1, 7}, {2, 0}};
    for (const auto& c : cas) {
        Prepare(44100.0f);
        CSourceEssai porte(N, 0.0f, kCadenceTrame), a(N, 0.2f, kCadenceTrame), b(N, -0.6f, kCadenceTrame);
        seq.ConnectionEntree(CSeqRiv256::kPortPorte, &porte.sEchange, 1, 0, 0);
        seq.AmountConnectionEntree(1, CSeqRiv256::kPortPorte, 0.25f);  // no effect
        seq.ConnectionEntree(CSeqRiv256::kPortValeurA, &a.sEchange, 2, 0, 0);
        seq.AmountConnectionEntree(2, CSeqRiv256::kPortValeurA, 1.0f);
        seq.ConnectionEntree(CSeqRiv256::kPortValeurB, &b.sEchange, 3, 0, 0);
        seq.AmountConnectionEntree(3, CSeqRiv256::kPortValeurB, 0.5f);
        seq.SetKeybConnecte(1);
        seq.SetFreqClck(1.0f, 8, c.mode, 0, 1.0, 120.0f);
        seq.SetLayerCourant(1);
        seq.SetCompteur(7);
        Pas();
        EXPECT_EQ(seq.IsTrigg(3), 0);
        porte.Remplit(0.8f);
        const stTrame t = Pas();
        EXPECT_EQ(t.iPas, 1) << c.mode;
        EXPECT_EQ(t.iCompteur, c.pasEnregistre) << c.mode;
        std::vector<float> r(CSeqRiv256::kNbPas);
        for (int rangee = 0; rangee < 9; ++rangee) {
            seq.GetData(rangee, r.data());
            for (int p = 0; p < CSeqRiv256::kNbPas; ++p) {
                float attendu = rangee % 3 == 2 ? 0.0f : 0.5f;
                if (p == c.pasEnregistre && rangee == 3) attendu = 0.6f;
                if (p == c.pasEnregistre && rangee == 4) attendu = 0.35f;
                if (p == c.pasEnregistre && rangee == 5) attendu = 0.8f;
                ASSERT_FLOAT_EQ(r[p], attendu) << c.mode << " row " << rangee << " step " << p;
            }
        }
        // In clock mode 2 the recorded step plays at once with its new values.
        if (c.mode == 2) {
            EXPECT_EQ(t.tTrigg[1], 1.0f);
        }
    }
}

// The clock command ports read their sources unweighted: a 0.25 amount does
// not keep a 1.0 source from starting, stopping or resetting the clock.
TEST_F(SeqRiv, CommandesNonPonderees) {
    CSourceEssai depart(N, 0.0f, kCadenceTrame), arret(N, 0.0f, kCadenceTrame),
        reset(N, 0.0f, kCadenceTrame);
    seq.ConnectionEntree(CSeqRiv256::kPortDepart, &depart.sEchange, 1, 0, 0);
    seq.ConnectionEntree(CSeqRiv256::kPortArret, &arret.sEchange, 2, 0, 0);
    seq.ConnectionEntree(CSeqRiv256::kPortReset, &reset.sEchange, 3, 0, 0);
    seq.AmountConnectionEntree(1, CSeqRiv256::kPortDepart, 0.25f);
    seq.AmountConnectionEntree(2, CSeqRiv256::kPortArret, 0.25f);
    seq.AmountConnectionEntree(3, CSeqRiv256::kPortReset, 0.0f);
    seq.SetFreqClck(1.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetCompteur(3);
    depart.Remplit(1.0f);
    stTrame t = Pas();
    EXPECT_EQ(seq.GetHorloge(), 1);
    EXPECT_EQ(t.iCompteur, 3);  // the start plays the current step
    EXPECT_EQ(t.iPas, 1);
    depart.Remplit(0.0f);
    reset.Remplit(1.0f);
    t = Pas();
    EXPECT_EQ(t.iCompteur, 0);
    EXPECT_EQ(t.iPas, 1);
    reset.Remplit(0.0f);
    arret.Remplit(1.0f);
    Pas();
    EXPECT_EQ(seq.GetHorloge(), 1);  // the stop acts on the fall
    arret.Remplit(0.0f);
    Pas();
    EXPECT_EQ(seq.GetHorloge(), 0);
}

// The rate port raises the clock by semitones (x 2^(1/12) each): +12
// semitones halves the step period.
TEST_F(SeqRiv, VitesseEnDemiTons) {
    CSourceEssai demiTons(N, 12.0f, kCadenceTrame);
    seq.ConnectionEntree(CSeqRiv256::kPortVitesse, &demiTons.sEchange, 1, 0, 0);
    seq.AmountConnectionEntree(1, CSeqRiv256::kPortVitesse, 1.0f);
    seq.SetFreqClck(1.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetHorloge(1);
    const std::vector<long> pas = TramesDesPas(3000, 5);
    ASSERT_EQ(pas.size(), 5u);
    EXPECT_EQ(pas[1], static_cast<long>(std::ceil(22050.0 / N)));
}

// SetEraseAll(1) clears only the current layer's current step; SetEraseAll(0)
// clears the whole sequence and the layers' states.
TEST_F(SeqRiv, Effacement) {
    for (int r = 0; r < 9; ++r) Rangee(r, 0.9f);
    seq.SetLayerCourant(1);
    seq.SetCompteur(7);
    seq.SetEraseAll(1);
    std::vector<float> x(CSeqRiv256::kNbPas);
    for (int r = 0; r < 9; ++r) {
        seq.GetData(r, x.data());
        for (int p = 0; p < CSeqRiv256::kNbPas; ++p) {
            const bool efface = p == 7 && r >= 3 && r <= 5;
            ASSERT_EQ(x[p], efface ? (r == 5 ? 0.0f : 0.5f) : 0.9f) << r << " " << p;
        }
    }
    seq.NextStep(0);
    stTrame t;
    for (int k = 0; k < 5; ++k) t = Pas();
    seq.SetKeybConnecte(1);
    t = Pas();
    EXPECT_NE(t.tValeurs[0], 0.0f);
    seq.SetEraseAll(0);
    t = Pas();
    for (float v : t.tValeurs) EXPECT_EQ(v, 0.0f);
    for (int r = 0; r < 9; ++r) {
        seq.GetData(r, x.data());
        for (float v : x) ASSERT_EQ(v, r % 3 == 2 ? 0.0f : 0.5f);
    }
    EXPECT_EQ(seq.IsTrigg(0), 0);
}

// Values at the current step, rows, layers and indices: what lies outside its
// range is ignored and touches nothing.
TEST_F(SeqRiv, IndicesHorsPlageIgnores) {
    std::vector<float> avant[9];
    for (int r = 0; r < 9; ++r) {
        avant[r].resize(CSeqRiv256::kNbPas);
        for (int p = 0; p < CSeqRiv256::kNbPas; ++p) avant[r][p] = 0.01f * r + 0.001f * p;
        seq.SetData(r, avant[r].data());
    }
    seq.SetCompteur(5);
    std::vector<float> x(CSeqRiv256::kNbPas, 0.0f);
    const std::vector<float> garde(CSeqRiv256::kNbPas, -7.0f);
    for (int r : {-1, 9, 100}) {
        seq.SetData(r, garde.data());
        x.assign(CSeqRiv256::kNbPas, -3.0f);
        seq.GetData(r, x.data());
        EXPECT_EQ(x[0], -3.0f) << r;
    }
    seq.SetData(0, nullptr);
    seq.GetData(0, nullptr);
    for (int i : {-1, 6, 1000}) {
        seq.SetValeur(i, 0.123f);
        EXPECT_EQ(seq.GetValeur(i), 0.0f) << i;
    }
    seq.SetLayerCourant(3);
    seq.SetLayerCourant(-1);
    seq.SetSustainTime(0.1f, 3);
    seq.SetSustainTime(0.1f, -1);
    seq.SetOutLevel(3, 9.0f, 9.0f, 1.0f);
    seq.SetOutLevel(-1, 9.0f, 9.0f, 1.0f);
    seq.SetReverse(3);
    seq.SetReverse(-1);
    seq.SetEraseAll(1);  // current layer is still 0: only row 0..2 at step 5
    EXPECT_EQ(seq.GetLongueurGate(0), 87318);  // clock rate 1 from Init: 2 s steps
    EXPECT_EQ(seq.GetLongueurGate(3), 0);
    for (int r = 0; r < 9; ++r) {
        seq.GetData(r, x.data());
        for (int p = 0; p < CSeqRiv256::kNbPas; ++p) {
            const float attendu = (r < 3 && p == 5) ? (r == 2 ? 0.0f : 0.5f) : avant[r][p];
            ASSERT_EQ(x[p], attendu) << r << " " << p;
        }
    }
    // Values at the current step, 1A 1B 2A 2B 3A 3B.
    for (int i = 0; i < 6; ++i) {
        seq.SetValeur(i, 0.1f * i);
        EXPECT_EQ(seq.GetValeur(i), 0.1f * i);
        seq.GetData(3 * (i / 2) + i % 2, x.data());
        EXPECT_EQ(x[5], 0.1f * i);
    }
    // The counter is clamped to the length; the direction stayed forward.
    const struct {
        int demande, attendu;
    } compteurs[] = {{-5, 0}, {1000, 7}, {3, 3}};
    for (const auto& c : compteurs) {
        seq.SetCompteur(c.demande);
        EXPECT_EQ(seq.GetCompteur(0), c.attendu);
    }
    seq.NextStep(0);
    EXPECT_EQ(Pas().iCompteur, 4);
    // A clock mode outside 0..2 keeps the one in force.
    for (int mode : {3, -1, 1000}) {
        seq.SetFreqClck(1.0f, 8, 1, 0, 1.0, 120.0f);
        seq.SetFreqClck(1.0f, 8, mode, 0, 1.0, 120.0f);
        EXPECT_EQ(seq.GetModeHorloge(), 1) << mode;
    }
    // A port the sequencer does not have is refused.
    CSourceEssai src(N, 1.0f);
    for (int port : {4, 15, 20, -1}) EXPECT_EQ(seq.ConnectionEntree(port, &src.sEchange, 1, 0, 0), 1) << port;
    for (int port : {0, 3, 16, 19}) EXPECT_EQ(seq.ConnectionEntree(port, &src.sEchange, 9, 0, 0), 0) << port;
}

// The external step port advances on its rising side (from below 0.5 to
// above 0.4) in clock modes 1 and 2, and does nothing in clock mode 0. The
// two thresholds overlap: a level held between 0.4 and 0.5 counts as a rise
// in every frame.
TEST_F(SeqRiv, PasExterne) {
    const struct {
        int mode;
        std::vector<float> entree;
        std::vector<int> compteurs;
    } cas[] = {
        {1, {0.0f, 1.0f, 1.0f, 0.0f, 0.45f, 0.45f, 0.6f, 0.0f}, {0, 1, 1, 1, 2, 3, 4, 4}},
        {2, {0.0f, 1.0f, 0.0f, 1.0f}, {0, 1, 1, 2}},
        {0, {0.0f, 1.0f, 0.0f, 1.0f}, {0, 0, 0, 0}},
    };
    for (const auto& c : cas) {
        Prepare(44100.0f);
        CSourceEssai pas(N, 0.0f, kCadenceTrame);
        seq.ConnectionEntree(CSeqRiv256::kPortPasExterne, &pas.sEchange, 1, 0, 0);
        seq.SetFreqClck(1.0f, 8, c.mode, 0, 1.0, 120.0f);
        for (std::size_t k = 0; k < c.entree.size(); ++k) {
            pas.Remplit(c.entree[k]);
            EXPECT_EQ(Pas().iCompteur, c.compteurs[k]) << c.mode << " " << k;
        }
    }
}

// ---------------------------------------------------------------- robustness

// After Init, nothing allocates: processing, setters, connections, rate
// changes and the queries.
TEST_F(SeqRiv, AucuneAllocationApresInit) {
    CSourceEssai src(N, 0.7f, kCadenceTrame);
    std::vector<float> x(CSeqRiv256::kNbPas, 0.6f);
    CCompteurAllocations compteur;
    for (int k = 0; k < 5000; ++k) {
        const int p = (k % 8 < 4) ? k % 4 : 16 + k % 4;
        if (k % 7 == 0) seq.ConnectionEntree(p, &src.sEchange, k % 5, 0, 0);
        if (k % 11 == 0) seq.DeconnectionEntree(p, k % 5);
        seq.AmountConnectionEntree(k % 5, p, 0.5f);
        src.Remplit((k % 13) < 3 ? 1.0f : 0.0f);
        seq.SetFreqClck(50.0f + k % 10, 8 + k % 50, k % 3, k % 2, 1.0 + k % 3, 120.0f);
        if (k % 97 == 0) seq.SetHorloge(k % 2);
        if (k % 89 == 0) seq.SetReset();
        if (k % 83 == 0) seq.NextStep(k % 2);
        seq.SetSustainTime(0.5f, k % 3);
        seq.SetOutLevel(k % 3, 1.0f, 1.0f, 20.0f);
        seq.SetData(k % 9, x.data());
        seq.GetData(k % 9, x.data());
        seq.SetValeur(k % 6, 0.3f);
        if (k == 2500) seq.ChgtFreq(96000.0f);
        Pas();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// Non-finite values from sources and callers leave every output finite and
// the sequencer working.
TEST_F(SeqRiv, ValeursNonFinies) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CSourceEssai mauvaise(N, nan, kCadenceTrame), infinie(N, inf, kCadenceTrame);
    for (int p : {0, 1, 2, 3, 16, 17, 18, 19}) {
        seq.ConnectionEntree(p, &mauvaise.sEchange, 1, 0, 0);
        seq.ConnectionEntree(p, &infinie.sEchange, 2, 0, 0);
        seq.AmountConnectionEntree(1, p, 1.0f);
        seq.AmountConnectionEntree(2, p, nan);
    }
    std::vector<float> x(CSeqRiv256::kNbPas, nan);
    x[1] = inf;
    for (int r = 0; r < 9; ++r) seq.SetData(r, x.data());
    seq.SetValeur(0, inf);
    seq.SetSustainTime(nan, 0);
    seq.SetSustainTime(inf, 1);
    seq.SetOutLevel(0, nan, inf, nan);
    seq.SetOutLevel(1, 1.0f, 1.0f, -inf);
    seq.SetFreqClck(nan, 8, 0, 1, nan, inf);
    seq.SetHorloge(1);
    for (int k = 0; k < 500; ++k) {
        if (k == 250) seq.ChgtFreq(nan);
        Pas();
        for (int i = 0; i < CSeqRiv256::kNbSorties; ++i)
            for (int n = 0; n < N; ++n) ASSERT_TRUE(std::isfinite(s[i]->pBuffer[n])) << k << " " << i;
    }
    // Once the bad sources are gone, the sequencer steps as usual.
    for (int p : {0, 1, 2, 3, 16, 17, 18, 19}) {
        seq.DeconnectionEntree(p, 1);
        seq.DeconnectionEntree(p, 2);
    }
    CoucheAllumee(0, 1.0f, 1.0f);
    seq.SetOutLevel(0, 1.0f, 1.0f, 0.1f);
    seq.SetFreqClck(10.0f, 8, 0, 0, 1.0, 120.0f);
    seq.SetHorloge(0);
    seq.SetHorloge(1);
    const std::vector<long> pas = TramesDesPas(1000, 3);
    ASSERT_EQ(pas.size(), 3u);
    EXPECT_EQ(pas[1] - pas[0], static_cast<long>(std::ceil(4410.0 / N)));
    EXPECT_NEAR(Pas().tValeurs[0], 1.0f, 1e-6f);
}

}  // namespace
