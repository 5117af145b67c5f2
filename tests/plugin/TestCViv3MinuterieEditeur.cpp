// The editor idle the timer runs: the sequencer's mirror and the step
// digits, the meter and a refresh request.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MinuterieEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace minuterie_essai;

// The engine's owner follows the rows the sequencer plays into the current
// program, and the values of each layer that triggered into its last
// values, whatever the panel does; the editor idle draws the layers that
// triggered, moves the step marker and shows the step + 1 in three digits;
// under an editor dialog nothing is drawn (what triggered waits).
TEST(Viv3Minuterie, MiroirDuSequenceurEtChiffresDuPas) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    CInstanceEssai p(r);
    Stabilise(*p);
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    CAlgoViv3& m = p->Moteur();
    // A user on a sequencer output keeps it running; every step on in every layer.
    ASSERT_NE(m.RechercheStructureEchange(CAlgoViv3::kSrcSequenceur, 0), nullptr);
    float tRangee[kNbPasSequenceur];
    for (int l = 0; l < kNbLignesSequenceur; ++l) {
        for (int s = 0; s < kNbPasSequenceur; ++s)
            tRangee[s] = (l == 2 || l == 5 || l == 8) ? 1.0f : 0.01f * static_cast<float>(l + 1) + 0.001f * s;
        m.SetSeqData(l, tRangee);
    }
    const ParamProgramme_1_0_Old& prog = p->ProgrammeCourant().mParametres;
    const int n = m.GetSeqCompteur(1);
    ASSERT_GT(n, 1);

    // Under a dialog: nothing drawn (what triggered waits); the program
    // holds the rows the engine plays all the same.
    e.iFenetre = 1;
    m.SeqNextStep(1);
    Bloc(*p, 44);
    p->IdleFunction();
    EXPECT_EQ(e.Nombre("TriggSeq"), 0);
    EXPECT_EQ(e.Nombre("TimeSlot"), 0);
    for (int l = 0; l < kNbLignesSequenceur; ++l) {
        m.GetSeqData(l, tRangee);
        EXPECT_EQ(std::memcmp(tRangee, prog.fSequenceur[l], sizeof tRangee), 0) << "row " << l;
    }
    e.iFenetre = 0;

    bool bPasZero = false;
    for (int k = 0; k <= n && !bPasZero; ++k) {
        if (k > 0) {
            m.SeqNextStep(1);
            Bloc(*p, 44);
        }
        e.Efface();
        p->IdleFunction();
        const int s = m.GetSeqCompteur(0);
        SCOPED_TRACE(testing::Message() << "step " << s);
        // Layers in order: flag display, then its two values.
        const auto trigg = e.Appels("TriggSeq");
        const auto courbes = e.Appels("CourbeSeq");
        ASSERT_EQ(trigg.size(), 3u);
        ASSERT_EQ(courbes.size(), 6u);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(trigg[static_cast<std::size_t>(c)].a, c);
            EXPECT_EQ(trigg[static_cast<std::size_t>(c)].b, n);
            EXPECT_EQ(prog.fSequenceur[CViv3::kRangeesDrapeauxSeq[c]][s], 1.0f);
        }
        for (int v = 0; v < 6; ++v) {
            const int l = CViv3::kRangeesValeursSeq[v];
            const float attendu = 0.01f * static_cast<float>(l + 1) + 0.001f * s;
            EXPECT_EQ(prog.fSequenceur[l][s], attendu) << v;
            EXPECT_EQ(prog.fDernieresValeurs[v], attendu) << v;
            EXPECT_EQ(e.Controle(140 + v), std::vector<float>{attendu}) << v;
            EXPECT_EQ(courbes[static_cast<std::size_t>(v)].a, v);
        }
        const auto slot = e.Appels("TimeSlot");
        ASSERT_EQ(slot.size(), 1u);
        EXPECT_EQ(slot[0].a, s);
        const int q = s + 1;
        EXPECT_EQ(e.Controle(266), std::vector<float>{(q / 100 + 0.5f) / 10.0f});
        EXPECT_EQ(e.Controle(265), std::vector<float>{(q % 100 / 10 + 0.5f) / 10.0f});
        EXPECT_EQ(e.Controle(264), std::vector<float>{(q % 10 + 0.5f) / 10.0f});
        bPasZero = s == 0;
        if (bPasZero) {
            EXPECT_EQ(e.Controle(266)[0], 0.05f);
            EXPECT_EQ(e.Controle(265)[0], 0.05f);
            EXPECT_EQ(e.Controle(264)[0], 0.15f);
        }
    }
    EXPECT_TRUE(bPasZero) << "the counter came round to step 0";
    // No new trigger: nothing more.
    e.Efface();
    p->IdleFunction();
    EXPECT_EQ(e.Nombre("TriggSeq"), 0);
    EXPECT_EQ(e.Nombre("TimeSlot"), 0);
    // While the panel loads a program the layers are drawn all the same: the
    // idle draws what the face holds, it never writes the engine's rows.
    m.SeqNextStep(1);
    Bloc(*p, 44);
    p->SetChargementProgramme(1);
    p->IdleFunction();
    p->SetChargementProgramme(0);
    EXPECT_EQ(e.Nombre("TriggSeq"), 3);
    m.LibereStructureEchangeSortie(CAlgoViv3::kSrcSequenceur, 0);
}

// The meter is shown every 10th, 5th or 2nd editor idle by the meter option;
// a refresh request redraws the panel once.
TEST(Viv3Minuterie, VumetreEtRafraichissement) {
    CInstanceEssai::stReglages r;
    r.bTic = true;
    CInstanceEssai p(r);
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        float fOption;
        int iDiviseur;
    } const cas[] = {{0.0f, 10}, {1.0f, 5}, {2.0f, 2}, {7.0f, 2}};
    for (const auto& c : cas) {
        p->Chunk()->fRafraichissementVumetre = c.fOption;
        EXPECT_EQ(p->RetourneRaffraichissementVumetre(), c.iDiviseur);
        e.Efface();
        for (int k = 0; k < 20; ++k) p->IdleFunction();
        EXPECT_EQ(e.Controle(254).size(), static_cast<std::size_t>(20 / c.iDiviseur)) << c.fOption;
    }
    EXPECT_EQ(e.Nombre("Durty"), 0);
    p->DemandeRafraichissement();
    p->IdleFunction();
    p->IdleFunction();
    EXPECT_EQ(e.Nombre("Durty"), 1);
    EXPECT_EQ(p->RafraichissementDemande(), 0);
}
