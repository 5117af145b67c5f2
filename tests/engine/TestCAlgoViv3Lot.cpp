// A program applied whole inside one scope of the engine (CAlgoViv3::CLot):
// the pin matrices' analyses hold the amounts back and the scope's end sends
// them once. Random patches, menus, play modes and couplings, applied over a
// random patch that was playing, leave the engine exactly as the same calls
// without the scope: the same connections made and removed in the same
// order, the same amounts, the same sound bit for bit. The scope sends each
// standing pin's amount once where the calls alone send it at every analysis.
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "engine/TablesMatrices.h"
#include "tests/engine/JournalConnexions.h"
#include "tests/engine/TestCAlgoViv3Banc.h"

namespace {

using namespace banc_algo;

// Every request the engine carried out, in order: connections and
// disconnections as they came, amounts into the journal's last values.
class CSuiteConnexions final : public CInterfaceConnexions {
public:
    void GestionConnection(int iAction, int iSource, int iDestination, float fAmount, int iBaseCle,
                           int iVoie) override {
        if (iAction == kAmount)
            ++iNbAmounts;
        else
            tSuite.emplace_back(iAction, iDestination, iBaseCle + iSource, iVoie);
        mJournal.GestionConnection(iAction, iSource, iDestination, fAmount, iBaseCle, iVoie);
    }
    std::vector<std::tuple<int, int, int, int>> tSuite;
    CJournalConnexions mJournal;
    int iNbAmounts = 0;
};

// One program's worth of what the matrices and the play mode depend on,
// drawn at random: sparse pins of assorted strengths (negative, tiny, large)
// in the five matrices, the six menus, the play mode and the coupling. The
// noise stays out of the sound (main matrix row 6, menu source 2): its seeds
// follow the number of engines built in the process, and the two engines
// compared are two of them.
struct stPatch {
    static constexpr int kLigneBruit = 6, kChoixBruit = 2;
    float t[tables_matrices::kNbMatrices][tables_matrices::kNbCellulesMax] = {};
    int tSources[2] = {}, tDestinations[4] = {};
    int iMode = 0, iVoixParNote = 1, iTriphonique = 0, iCouplage = 0, iPolyphonie = 18;
    float fPitchBend = 48.0f;

    explicit stPatch(std::mt19937& r) {
        static constexpr float kForces[] = {1.0f, 0.5f, 0.25f, -0.5f, 0.01f, 2.0f};
        std::uniform_int_distribution<int> force(0, 5);
        std::bernoulli_distribution pin(0.07);
        for (int m = 0; m < tables_matrices::kNbMatrices; ++m)
            for (int i = 0; i < CMatricesSwitch::NbLignes(m) * CMatricesSwitch::NbColonnes(m); ++i)
                if (pin(r)) t[m][i] = kForces[force(r)];
        for (int k = 0; k < 16; ++k) t[tables_matrices::kPrincipale][kLigneBruit * 16 + k] = 0.0f;
        for (int& s : tSources)
            do
                s = std::uniform_int_distribution<int>(0, 11)(r);
            while (s == kChoixBruit);
        for (int& d : tDestinations) d = std::uniform_int_distribution<int>(0, 29)(r);
        iMode = std::uniform_int_distribution<int>(0, 5)(r);
        iVoixParNote = std::uniform_int_distribution<int>(1, 3)(r);
        iTriphonique = std::uniform_int_distribution<int>(0, 1)(r);
        iCouplage = std::bernoulli_distribution(0.3)(r) ? 1 : 0;
        iPolyphonie = std::uniform_int_distribution<int>(4, 18)(r);
        fPitchBend = static_cast<float>(std::uniform_int_distribution<int>(1, 48)(r));
    }

    // In the order the program's indices reach the engine: play mode and
    // polyphony, the coupling, the pitch-bend range, the six menus, the five
    // matrices, then the coupling switched off and back (as the sequencer
    // rows' index does).
    void Applique(CAlgoViv3& m) const {
        m.SetNbrPolyphonie(iPolyphonie);
        m.SetSeqTriphonique(iTriphonique);
        m.SelectModeJeux(iMode, -1, iVoixParNote);
        m.SetSeqClavier(iCouplage);
        m.SetPitchBendRange(fPitchBend);
        for (int s = 0; s < 2; ++s) m.SetMenuSource(s, tSources[s]);
        for (int s = 0; s < 4; ++s) m.SetMenuDestination(s, tDestinations[s]);
        for (int k = 0; k < tables_matrices::kNbMatrices; ++k)
            m.SetMatriceSwitch(k, t[k], CMatricesSwitch::NbLignes(k), CMatricesSwitch::NbColonnes(k));
        m.SetSeqClavier(0);
        m.SetSeqClavier(iCouplage);
    }
};

struct stResultat {
    std::vector<std::tuple<int, int, int, int>> tSuite;
    std::vector<std::string> tLiens;
    int iNbAmounts = 0;
    std::vector<float> g, d;
};

// A fresh engine plays patch `avant` for a while with a chord, then patch
// `apres` is applied (inside one scope or call by call) while the chord
// holds; then a second chord over the new patch.
stResultat Joue(float fe, const stPatch& avant, const stPatch& apres, bool bLot) {
    auto m = Moteur(fe);
    m->RepartDuDebut();  // the shared draws from their first value
    PatchSinus(*m);
    avant.Applique(*m);
    for (int n : {48, 55, 64}) m->TraitementNoteMidi(n, 1, 100);
    std::vector<float> g, d;
    Rendu(*m, 4410, 256, g, d);
    stResultat r;
    CSuiteConnexions suite;
    m->SetObservateurConnexions(&suite);
    if (bLot) {
        CAlgoViv3::CLot lot(*m);
        apres.Applique(*m);
    } else {
        apres.Applique(*m);
    }
    m->SetObservateurConnexions(nullptr);
    for (int n : {60, 67, 72}) m->TraitementNoteMidi(n, 1, 90);
    Rendu(*m, 8820, 256, r.g, r.d);
    r.tSuite = suite.tSuite;
    r.tLiens = suite.mJournal.Lignes();
    r.iNbAmounts = suite.iNbAmounts;
    return r;
}

TEST(AlgoViv3Lot, MemeMoteurQueLesAppelsUnParUn) {
    int iAmountsLot = 0, iAmountsAppels = 0;
    for (int graine = 0; graine < 24; ++graine) {
        const float fe = kFrequencesEch[graine % 3];
        std::mt19937 r(static_cast<unsigned>(1000 + graine));
        const stPatch avant(r), apres(r);
        const stResultat a = Joue(fe, avant, apres, false);
        const stResultat b = Joue(fe, avant, apres, true);
        SCOPED_TRACE(::testing::Message() << "seed " << graine << " at " << fe << " Hz");
        EXPECT_EQ(a.tSuite, b.tSuite) << "connections made and removed, in order";
        EXPECT_EQ(a.tLiens, b.tLiens) << "links standing and their amounts";
        EXPECT_TRUE(a.g == b.g && a.d == b.d) << "the sound, bit for bit";
        iAmountsAppels += a.iNbAmounts;
        iAmountsLot += b.iNbAmounts;
    }
    // The analyses ran a dozen times: the scope sends far fewer amounts.
    EXPECT_LT(iAmountsLot * 4, iAmountsAppels);
}

// Nested scopes send at the outermost end; a frame rendered or a restart
// made inside a scope finds every amount already sent.
TEST(AlgoViv3Lot, ImbricationEtTrameDansLeLot) {
    std::mt19937 r(7);
    stPatch avant(r), apres(r);
    // Oscillator 1's sine through the ladder filter to output 1, envelope 1
    // on its cutoff at another strength after: a restart takes the filter's
    // amounts at their targets.
    for (stPatch* p : {&avant, &apres}) {
        p->t[tables_matrices::kPrincipale][0 * 16 + 7] = 1.0f;
        p->t[tables_matrices::kPrincipale][9 * 16 + 1] = 1.0f;
    }
    avant.t[tables_matrices::kPrincipale][10 * 16 + 13] = 0.2f;
    apres.t[tables_matrices::kPrincipale][10 * 16 + 13] = 0.6f;
    // Call by call, or inside two nested scopes; with a frame rendered, a
    // restart made or neither after the program (inside the outer scope).
    enum eApres { kRien, kTrame, kRedemarre };
    auto joue = [&](int iCas, eApres apresProgramme) {
        auto m = Moteur(48000.0f);
        m->RepartDuDebut();
        PatchSinus(*m);
        avant.Applique(*m);
        m->TraitementNoteMidi(60, 1, 100);
        std::vector<float> g, d, tout;
        auto ensuite = [&] {
            if (apresProgramme == kTrame) Rendu(*m, 441, 441, g, d);
            if (apresProgramme == kRedemarre) m->Restart();
        };
        if (iCas == 0) {
            apres.Applique(*m);
            ensuite();
        } else {
            CAlgoViv3::CLot exterieur(*m);
            {
                CAlgoViv3::CLot interieur(*m);
                apres.Applique(*m);
            }
            EXPECT_TRUE(m->Matrices().AmountsDus()) << "held until the outermost end";
            ensuite();
        }
        EXPECT_FALSE(m->Matrices().AmountsDus());
        tout = g;
        Rendu(*m, 4410, 256, g, d);
        tout.insert(tout.end(), g.begin(), g.end());
        tout.insert(tout.end(), d.begin(), d.end());
        return tout;
    };
    for (eApres e : {kRien, kTrame, kRedemarre}) EXPECT_EQ(joue(0, e), joue(1, e)) << e;
}

}  // namespace
