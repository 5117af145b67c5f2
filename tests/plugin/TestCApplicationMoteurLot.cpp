// A whole program applied in one scope of the engine (AppliqueProgramme)
// gives the engine the 192 single calls of the parameter dispatch give it:
// the same setter calls in the same order, and over the real engine, factory
// programs loaded over other factory programs that were playing, at three
// rates, from the start (a whole state loaded) or under held notes, the
// sound afterwards the same bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "GenerateurUsine.h"
#include "dsp/modules/COscillateur.h"
#include "engine/CAlgoViv3.h"
#include "plugin/CApplicationMoteur.h"
#include "plugin/FauxEtatParametres.h"
#include "plugin/IndexParametres.h"
#include "plugin/MoteurEnregistreur.h"
#include "support/Mesures.h"

namespace {

// What the dispatch sends the engine when it re-applies a program: indices
// 0..191 one by one, the sequencer rows (165) preceded by the keyboard's
// connection to the sequencer stored as 1 (not coupled) and back.
template <class TMoteur>
void ParIndex(ParamProgramme_3_0& p, TMoteur& m, const CConversionsParametres& c, stContexteApplication x) {
    auto applique = [&](int i) {
        if constexpr (std::is_same_v<TMoteur, CAlgoViv3>)
            CApplicationMoteur::Applique(i, p, m, c, x);
        else
            CApplicationMoteur::AppliqueVers(i, p, m, c, x);
    };
    for (int i = 0; i < CApplicationMoteur::kNbIndexMoteur; ++i) {
        if (i == SEQUENCEUR) {
            float* f = CTableParametres::AdresseValeur(p, SEQ_CONNECTION_CLAVIER);
            const float v = *f;
            *f = x.fValeurAppel = 1.0f;
            applique(SEQ_CONNECTION_CLAVIER);
            *f = x.fValeurAppel = v;
            applique(SEQ_CONNECTION_CLAVIER);
        }
        x.fValeurAppel = CApplicationMoteur::Brut(p, i);
        applique(i);
    }
}

struct stCas {
    int iAvant, iApres;  // factory program numbers
    float fe;
    bool bDuDebut;        // a whole state: the engine starts again from the beginning
    bool bCouple;         // the loaded program couples the keyboard to the sequencer
};

class ApplicationMoteurLot : public ::testing::Test {
protected:
    void SetUp() override {
        std::string e;
        ASSERT_TRUE(ProgrammesUsine(programmes, &e)) << e;
        ASSERT_GE(programmes.size(), 16u);
        // The noise draws from seeds that follow the number of engines built
        // in the process: it stays silent, as two engines are compared.
        for (ParamProgramme_3_0& p : programmes) *CTableParametres::AdresseValeur(p, LEVEL_NOISE) = 0.0f;
        ctx.iChargementProgramme = 1;
        ctx.iAppelDirect = 1;
    }

    // A fresh engine plays program `iAvant` with a chord, then program
    // `iApres` is applied as a re-application does (restart, the program,
    // then from the beginning or not, every target taken at once), and a
    // second chord plays over it. Both outputs, one after the other.
    std::vector<float> Joue(const stCas& c, bool bLot) {
        COscillateur::SetValeurAleatoire(0.37);
        auto m = std::make_unique<CAlgoViv3>();
        m->RunFine();
        m->Init(c.fe);
        ParamProgramme_3_0 avant = programmes[c.iAvant], apres = programmes[c.iApres];
        if (c.bCouple) *CTableParametres::AdresseValeur(apres, SEQ_CONNECTION_CLAVIER) = 0.0f;
        ParIndex(avant, *m, conv, ctx);
        m->RepartDuDebut();
        m->PrendCiblesImmediatement();
        for (int n : {48, 55, 64, 67}) m->TraitementNoteMidi(n, 1, 100);
        std::vector<float> g, d, tout;
        Rendu(*m, static_cast<int>(c.fe / 5), g, d);
        m->Restart();
        if (bLot)
            CApplicationMoteur::AppliqueProgramme(apres, *m, conv, ctx);
        else
            ParIndex(apres, *m, conv, ctx);
        if (c.bDuDebut) m->RepartDuDebut();
        m->PrendCiblesImmediatement();
        for (int n : {60, 72}) m->TraitementNoteMidi(n, 1, 90);
        Rendu(*m, static_cast<int>(c.fe / 2), g, d);
        tout = g;
        tout.insert(tout.end(), d.begin(), d.end());
        return tout;
    }

    static void Rendu(CAlgoViv3& m, int n, std::vector<float>& g, std::vector<float>& d) {
        g.assign(n, 0.0f);
        d.assign(n, 0.0f);
        for (int i = 0; i < n;) i += m.Replace(nullptr, nullptr, &g[i], &d[i], std::min(256, n - i), 0, 2);
    }

    std::vector<ParamProgramme_3_0> programmes;
    CFauxEtatParametres etat;
    CConversionsParametres conv{etat};
    stContexteApplication ctx;
};

// The calls themselves, recorded: every factory program, coupled or not,
// reaches the setters as the dispatch's calls one by one, in that order.
TEST_F(ApplicationMoteurLot, MemesAppelsQueLaDistribution) {
    for (ParamProgramme_3_0 p : programmes)
        for (float fCouplage : {0.0f, 1.0f}) {
            *CTableParametres::AdresseValeur(p, SEQ_CONNECTION_CLAVIER) = fCouplage;
            CMoteurEnregistreur a, b;
            a.pBase = b.pBase = &p;
            ParIndex(p, a, conv, ctx);
            CApplicationMoteur::AppliqueProgrammeVers(p, b, conv, ctx);
            ASSERT_GT(a.tJournal.size(), 192u);
            EXPECT_EQ(a.tJournal, b.tJournal) << p.mInfo.sNomPreset << ", coupling " << fCouplage;
        }
}

TEST_F(ApplicationMoteurLot, MemeSonQueLesAppelsUnParUn) {
    const stCas cas[] = {
        {0, 5, 44100.0f, true, false},   {5, 0, 48000.0f, false, false}, {3, 11, 96000.0f, true, false},
        {11, 3, 44100.0f, false, true},  {7, 15, 48000.0f, true, true},  {15, 9, 96000.0f, false, false},
        {9, 7, 48000.0f, false, false},  {12, 2, 44100.0f, true, false},
    };
    int iSonores = 0;
    for (const stCas& c : cas) {
        SCOPED_TRACE(::testing::Message() << c.iAvant << " -> " << c.iApres << " at " << c.fe << " Hz"
                                          << (c.bDuDebut ? ", from the start" : ", under notes")
                                          << (c.bCouple ? ", coupled" : ""));
        const std::vector<float> a = Joue(c, false);
        const std::vector<float> b = Joue(c, true);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << "bit for bit";
        if (mesures::Rms(a) > 1e-3) ++iSonores;
    }
    EXPECT_GE(iSonores, 6) << "the programs compared are heard";
}

}  // namespace
