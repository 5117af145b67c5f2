#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/CSeqRiv256.h"
#include "support/BancModule.h"
#include "support/ProtocoleModuleTests.h"
#include "TestCSeqRiv256Banc.h"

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

using namespace banc_seq_riv;

namespace {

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

}  // namespace
