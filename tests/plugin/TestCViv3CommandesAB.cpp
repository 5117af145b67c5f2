// The A/B switch as the panel sends it: it saves the rows of the program
// left, runs the fade, and a step value stays in its program through a
// switch and back (CommandesEssai.h).

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CommandesEssai.h"
#include "TestCViv3Essai.h"
#include "presets/UsineEmbarquee.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace commandes_essai;

// Switching to the program already current still takes the engine's rows
// into it (the audio thread does, before its next piece) and runs the fade;
// switching to B takes them into A, the program left, and B is applied by
// the re-application.
TEST(Viv3Commandes, BasculeABSauveLesRangeesEtLanceLeFondu) {
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        // Audio running: the switch is the audio thread's to apply.
        p.EnMarche();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        FinDuFondu(*p);
        float r[128];
        for (int l = 0; l < 9; ++l) {
            for (int k = 0; k < 128; ++k) r[k] = 0.001f * static_cast<float>(k + 128 * l);
            p->Moteur().SetSeqData(l, r);
        }
        const ParamProgramme_3_0 b = ProgB(*p);
        struct {
            int iIndex;
            float v, selecteur;
        } const cas[] = {{178, 0.2f, 0.0f}, {250, 0.75f, 0.0f}, {251, 0.25f, 0.0f}};
        for (const auto& c : cas) {
            std::memset(ProgA(*p).mParametres.fSequenceur, 0, sizeof ProgA(*p).mParametres.fSequenceur);
            p->setParameterAutomated(c.iIndex, c.v);
            EXPECT_EQ(p->Chunk()->fSelecteurAB, c.selecteur);
            EXPECT_TRUE(p->FonduDemande()) << c.iIndex;
            EXPECT_TRUE(p->ReapplicationDemandee()) << c.iIndex;
            // The rows are taken by the audio thread, in order with the
            // stream, before its next piece; the program applied again
            // after the fade plays them.
            FinDuFondu(*p);
            for (int l = 0; l < 9; ++l) {
                p->Moteur().GetSeqData(l, r);
                ASSERT_EQ(std::memcmp(r, ProgA(*p).mParametres.fSequenceur[l], sizeof r), 0)
                    << c.iIndex << " row " << l;
            }
        }
        // To B: A keeps the rows, B is untouched until it is applied.
        std::memset(ProgA(*p).mParametres.fSequenceur, 0, sizeof ProgA(*p).mParametres.fSequenceur);
        float rJouees[128];
        p->Moteur().GetSeqData(4, rJouees);
        p->setParameterAutomated(251, 0.75f);
        EXPECT_EQ(p->Chunk()->fSelecteurAB, 1.0f);
        if (bEditeur) {
            // Re-identification, the place shown; the buttons lit as the
            // selector stands (B alone), before the audio thread applies it.
            EXPECT_EQ(e.Controle(251).back(), 1.0f);
            EXPECT_EQ(e.Controle(250).back(), 0.0f);
            EXPECT_GT(e.Nombre("CheckMenuGroupe2"), 0);
        }
        EXPECT_EQ(std::memcmp(&b, &ProgB(*p), sizeof b), 0);
        EXPECT_TRUE(p->ReapplicationDemandee());
        // The audio thread takes the rows into A and re-applies before its
        // next piece.
        std::vector<float> g(44), d(44);
        float* s[2] = {g.data(), d.data()};
        p->processReplacing(nullptr, s, 44);
        EXPECT_EQ(std::memcmp(rJouees, ProgA(*p).mParametres.fSequenceur[4], sizeof r), 0) << "A keeps the rows";
        p->Moteur().GetSeqData(4, r);
        EXPECT_EQ(std::memcmp(r, b.mParametres.fSequenceur[4], sizeof r), 0) << "B's rows in the engine";
    }
}

// A step value set while A plays (the user's knob on the value of the
// current step) stays in A through a switch to B and back: A's rows in the
// saved state are those the engine plays again.
TEST(Viv3Commandes, UneValeurDePasResteAuProgrammeApresUnAllerRetourAB) {
    // The switch by the host's selector or by the panel's buttons.
    for (bool bHote : {true, false}) {
        auto p = Instance();
        p.EnMarche();
        FinDuFondu(*p);
        auto bascule = [&](bool bB) {
            if (bHote)
                p->setParameter(CViv3::kParamSelecteurAB, bB ? 1.0f : 0.0f);
            else
                p->setParameterAutomated(bB ? CViv3::kParamBoutonB : CViv3::kParamBoutonA, 1.0f);
        };
        const int s = p->Moteur().GetSeqCompteur(0);
        ASSERT_GE(s, 0);
        p->setParameterAutomated(CViv3::kParamValeurSeqA + 1, 0.8125f);
        FinDuFondu(*p);
        float r[128];
        p->Moteur().GetSeqData(CViv3::kRangeesValeursSeq[1], r);
        ASSERT_EQ(r[s], 0.8125f) << "the engine plays the value at the step";
        bascule(true);
        FinDuFondu(*p);
        bascule(false);
        FinDuFondu(*p);
        void* d = nullptr;
        ASSERT_EQ(p->getChunk(&d, false), static_cast<VstInt32>(sizeof(ZoneChunk_3_0)));
        const ZoneChunk_3_0& z = *static_cast<const ZoneChunk_3_0*>(d);
        EXPECT_EQ(z.mProgrammeA.mParametres.fSequenceur[CViv3::kRangeesValeursSeq[1]][s], 0.8125f) << bHote;
        for (int l = 0; l < 9; ++l) {
            p->Moteur().GetSeqData(l, r);
            EXPECT_EQ(std::memcmp(r, z.mProgrammeA.mParametres.fSequenceur[l], sizeof r), 0) << "row " << l;
        }
    }
}
