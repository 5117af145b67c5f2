// The sequencer's commands as the panel sends them: the step-count and
// step-position digits, curve selection and commit (over a program the
// audio thread loaded meanwhile too), and the sequence's clearing
// (CommandesEssai.h).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CommandesEssai.h"
#include "TestCViv3Essai.h"
#include "presets/UsineEmbarquee.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace commandes_essai;

namespace {

using stAppel = CEditeurEnregistreur::stAppel;
using C = CConversionsParametres;

// The right-button-or-Shift state as the panel reports it with the left
// button held (Shift) or released (no modifier).
void Shift(CViv3& p, bool bShift, int iTag) {
    p.IndiqueBoutons(bShift ? CViv3::kBoutonGauche | CViv3::kToucheShift : 0, iTag);
}

// The step count the engine runs and the one the stored 131 stands for.
int NbrPasStocke(CViv3& p) {
    float v = p.getParameter(131);
    return static_cast<int>(C::ParamVersNbrClock(&v));
}

void FixeNbrPas(CViv3& p, int n) { p.setParameter(131, C::NbrClockVersParam(static_cast<float>(n))); }

}  // namespace

// The step-count digits step the sequence's length by 1 or 10, down with
// Shift, within 2..128; the engine takes the new count.
TEST(Viv3Commandes, NombreDePasParLesChiffres) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        int iDepart, iIndex;
        bool bShift;
        int iAttendu;
    } const cas[] = {{10, 269, true, 2},   {128, 268, false, 128}, {16, 267, false, 17}, {2, 267, true, 2},
                     {16, 269, false, 26}, {125, 269, false, 128}, {64, 268, true, 63}, {3, 268, true, 2}};
    for (const auto& c : cas) {
        FixeNbrPas(*p, c.iDepart);
        ASSERT_EQ(p->Moteur().GetSeqCompteur(1), c.iDepart);
        Shift(*p, c.bShift, c.iIndex);
        e.Efface();
        p->setParameterAutomated(c.iIndex, 0.5f);
        EXPECT_EQ(NbrPasStocke(*p), c.iAttendu) << c.iDepart << " " << c.iIndex;
        EXPECT_EQ(p->Moteur().GetSeqCompteur(1), c.iAttendu) << c.iDepart << " " << c.iIndex;
        // The nested 131 redraws the three digits.
        const int d[3] = {c.iAttendu / 100, c.iAttendu / 10 % 10, c.iAttendu % 10};
        for (int k = 0; k < 3; ++k) {
            ASSERT_FALSE(e.Controle(269 - k).empty());
            EXPECT_NEAR(e.Controle(269 - k).back(), (static_cast<float>(d[k]) + 0.5f) / 10.0f, 1e-6f);
        }
        EXPECT_EQ(e.Nombre("CourbeSeq"), 6);
    }
    Shift(*p, false, 0);
    // Without a panel the digits do nothing.
    p->AttacheEditeur(nullptr);
    FixeNbrPas(*p, 16);
    p->setParameterAutomated(269, 0.5f);
    EXPECT_EQ(NbrPasStocke(*p), 16);
}

// The step-position digits move the sequencer's current step by 1 or 10,
// within the sequence, and show the step counted from 1.
TEST(Viv3Commandes, PositionDuPasParLesChiffres) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    FixeNbrPas(*p, 16);
    struct {
        int iDepart, iIndex;
        bool bShift;
        int iAttendu;
    } const cas[] = {{0, 266, false, 10}, {10, 266, false, 15}, {15, 264, false, 15}, {3, 266, true, 0},
                     {7, 265, true, 6},   {0, 264, true, 0},    {14, 265, false, 15}};
    for (const auto& c : cas) {
        p->Moteur().SetSeqCompteur(c.iDepart);
        Shift(*p, c.bShift, c.iIndex);
        e.Efface();
        p->setParameterAutomated(c.iIndex, 0.5f);
        EXPECT_EQ(p->Moteur().GetSeqCompteur(0), c.iAttendu) << c.iDepart << " " << c.iIndex;
        const auto t = e.Appels("TimeSlot");
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].a, c.iAttendu);
        const int n = c.iAttendu + 1;
        const int d[3] = {n / 100, n / 10 % 10, n % 10};
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(e.Controle(266 - k).size(), 1u);
            EXPECT_NEAR(e.Controle(266 - k)[0], (static_cast<float>(d[k]) + 0.5f) / 10.0f, 1e-6f);
        }
    }
    // 266 up from step 0 shows 0, 1, 1 (step 11 counted from 1).
    Shift(*p, false, 0);
    p->Moteur().SetSeqCompteur(0);
    e.Efface();
    p->setParameterAutomated(266, 0.5f);
    EXPECT_NEAR(e.Controle(266)[0], 0.05f, 1e-6f);
    EXPECT_NEAR(e.Controle(265)[0], 0.15f, 1e-6f);
    EXPECT_NEAR(e.Controle(264)[0], 0.15f, 1e-6f);
}

// Curve buttons: a second press of the same button selects none; the
// commit copies the display's rows of the selected layer into the program
// and the engine, for the steps in use.
TEST(Viv3Commandes, SelectionEtValidationDesCourbes) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->setParameterAutomated(272, 1.0f);
    EXPECT_EQ(p->Commandes().SelectionEdition(), 3);
    p->setParameterAutomated(272, 1.0f);
    EXPECT_EQ(p->Commandes().SelectionEdition(), 0);
    const auto sel = e.Appels("EditSeq");
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0].a, 2);
    EXPECT_EQ(sel[1].a, -1);
    EXPECT_EQ(e.Controle(272), (std::vector<float>{1.0f, 0.0f}));
    for (int i : {270, 271, 273, 274, 275}) EXPECT_EQ(e.Controle(i), (std::vector<float>{0.0f, 0.0f})) << i;

    FixeNbrPas(*p, 16);
    for (int c = 0; c < 6; ++c)
        for (int k = 0; k < 128; ++k) e.tCourbes[c][k] = 0.01f * static_cast<float>(c + 1) + 0.0001f * k;
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 128; ++k) e.tTriggs[l][k] = (k + l) % 3 == 0 ? 1.0f : 0.0f;
    // None selected: nothing taken.
    const ParamProgramme_3_0 avant = ProgA(*p);
    e.Efface();
    p->setParameterAutomated(284, 0.0f);
    EXPECT_EQ(e.Nombre("LectureCourbe"), 0);
    EXPECT_EQ(std::memcmp(&avant, &ProgA(*p), sizeof avant), 0);
    // Layer 2 (button 273, selection 4): curves 2, 3 and flag row 1 into rows 3, 4, 5.
    p->setParameterAutomated(273, 1.0f);
    p->setParameterAutomated(284, 0.0f);
    const float(&r)[9][128] = ProgA(*p).mParametres.fSequenceur;
    float m[128];
    for (int l = 0; l < 9; ++l) {
        const bool bPrise = l >= 3 && l <= 5;
        p->Moteur().GetSeqData(l, m);
        for (int k = 0; k < 128; ++k) {
            const float attendu = !bPrise || k >= 16 ? avant.mParametres.fSequenceur[l][k]
                                  : l == 5           ? e.tTriggs[1][k]
                                                     : e.tCourbes[l - 1][k];
            ASSERT_EQ(r[l][k], attendu) << "row " << l << " step " << k;
            if (bPrise) {
                ASSERT_EQ(m[k], attendu) << "engine row " << l << " step " << k;
            }
        }
    }
}

// A curve drawn writes the steps the user changed from what the display was
// given: a program the audio thread loaded meanwhile (a MIDI program change
// the panel has not redrawn yet) keeps its other steps, in the program and
// in the engine.
TEST(Viv3Commandes, UneCourbeDessineeEcritSesPasSurUnProgrammeVenuEntreTemps) {
    auto p = Instance();
    p.EnMarche();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    FinDuFondu(*p);
    // Layer 1's rows drawn whole, then shown (the step count redraws them).
    constexpr int kPas = 16;
    for (int c = 0; c < 6; ++c)
        for (int k = 0; k < 128; ++k) e.tCourbes[c][k] = 0.01f * static_cast<float>(c + 1) + 0.0001f * k;
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 128; ++k) e.tTriggs[l][k] = k % 2 == 0 ? 1.0f : 0.0f;
    FixeNbrPas(*p, kPas);
    p->setParameterAutomated(270, 1.0f);
    p->setParameterAutomated(284, 0.0f);
    FixeNbrPas(*p, kPas);
    FinDuFondu(*p);
    // A MIDI program change, applied and published by the audio thread; the
    // panel's idle has not redrawn the display yet: it shows the rows drawn.
    EnvoieMidi(*p, {Midi(0, 0xC0, 2, 0)});
    std::vector<float> g(441), d(441);
    float* s[2] = {g.data(), d.data()};
    for (int k = 0; k < 40; ++k) p->processReplacing(nullptr, s, 441);
    void* z = nullptr;
    p->getChunk(&z, false);
    const ParamProgramme_3_0 charge = static_cast<const ZoneChunk_3_0*>(z)->mProgrammeA;
    ASSERT_NE(charge.mParametres.fSequenceur[0][3], e.tCourbes[0][3]) << "the program brings rows of its own";
    // One step of curve 1 drawn on what the display shows.
    e.tCourbes[0][5] = 0.777f;
    p->setParameterAutomated(284, 0.0f);
    FinDuFondu(*p);
    float m[128];
    for (int l = 0; l < 9; ++l) {
        p->Moteur().GetSeqData(l, m);
        for (int k = 0; k < 128; ++k) {
            const float attendu = l == 0 && k == 5 ? 0.777f : charge.mParametres.fSequenceur[l][k];
            ASSERT_EQ(ProgA(*p).mParametres.fSequenceur[l][k], attendu) << "row " << l << " step " << k;
            ASSERT_EQ(m[k], attendu) << "engine row " << l << " step " << k;
        }
    }
}

// EffaceAllSeq: mode 0 clears every row, mode 1 the current step of the
// current layer; the program takes the engine's rows and the display redraws.
TEST(Viv3Commandes, EffacementDeLaSequence) {
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        p->setParameter(129, 0.0f);  // layer 1
        FixeNbrPas(*p, 16);
        float r[128];
        auto remplit = [&] {
            for (int l = 0; l < 9; ++l) {
                for (int k = 0; k < 128; ++k) r[k] = l % 3 == 2 ? 1.0f : 0.9f;
                p->Moteur().SetSeqData(l, r);
            }
        };
        remplit();
        p->Moteur().SetSeqCompteur(3);
        e.Efface();
        p->EffaceAllSeq(1);
        for (int l = 0; l < 9; ++l) {
            p->Moteur().GetSeqData(l, r);
            for (int k = 0; k < 128; ++k) {
                const bool bEfface = l < 3 && k == 3;
                const float attendu = !bEfface ? (l % 3 == 2 ? 1.0f : 0.9f) : (l == 2 ? 0.0f : 0.5f);
                ASSERT_EQ(r[k], attendu) << l << " " << k;
                ASSERT_EQ(ProgA(*p).mParametres.fSequenceur[l][k], attendu) << l << " " << k;
            }
        }
        EXPECT_EQ(e.Nombre("CourbeSeq"), bEditeur ? 6 : 0);
        EXPECT_EQ(e.Nombre("TriggSeq"), bEditeur ? 3 : 0);
        p->EffaceAllSeq(0);
        for (int l = 0; l < 9; ++l)
            for (int k = 0; k < 128; ++k)
                ASSERT_EQ(ProgA(*p).mParametres.fSequenceur[l][k], l % 3 == 2 ? 0.0f : 0.5f) << l << " " << k;
        for (const stAppel& a : e.Appels("CourbeSeq")) EXPECT_EQ(a.b, 16);
    }
}
