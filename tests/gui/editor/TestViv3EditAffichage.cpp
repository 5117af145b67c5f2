// The editor window over the recording fake: what it shows under the mouse and
// on its pages (the MIDI page's menu lit, the value pop-up's placement and the
// hover, the pin matrices' cross-lighting, the sequencer display's rows).

#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CPopUp.h"

#include <gtest/gtest.h>

#include "SuiteViv3Edit.h"

#ifdef VORA_MANIFESTE_IMAGES

TEST_F(FenetreViv3, LaPageMidiEclaireSonMenuSousLaSouris) {
    Ouvre();
    edit->idle();
    const int iSurvole = edit->DernierIndexSurvole();
    edit->OpenCloseFenetreMIDI(1, 7);
    ASSERT_EQ(edit->IsFenetreOuverte(), 1);
    CView* menu = Cp().Controle(Viv3Edit::kTagMenuMidi);
    ASSERT_NE(menu, nullptr);
    // The menu's look is 0 while the mouse is over it (this panel's look for
    // it has one face), and 1 again once it leaves.
    Cadre()->setCurrentMouseLocation(Centre(Viv3Edit::kTagMenuMidi));
    edit->idle();
    EXPECT_TRUE(edit->SourisSurMenuMidi());
    Cadre()->setCurrentMouseLocation(CPoint(Centre(Viv3Edit::kTagMenuMidi).x, 2));
    edit->idle();
    EXPECT_FALSE(edit->SourisSurMenuMidi());
    // The hover step does not run under the modal page.
    EXPECT_EQ(edit->DernierIndexSurvole(), iSurvole);
}

TEST_F(FenetreViv3, PositionDuPopUpAutourDesLimitesFixes) {
    Ouvre();
    // The pop-up's size for its text (the same text each time).
    Cadre()->setCurrentMouseLocation(Centre(kTagBouton));
    edit->SetPositionPopUp(5, 0, -1);
    const long w = edit->PopUp()->getViewSize().width(), h = edit->PopUp()->getViewSize().height();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // A point over a view of the frame where the pop-up falls on the wanted sides.
    auto Point = [&](bool bGauche, bool bDessous) {
        for (long y = 0; y < Cadre()->getViewSize().height(); y += 3)
            for (long x = 0; x < Cadre()->getViewSize().width(); x += 3) {
                const CPoint p(x, y);
                if ((x + w + 15 >= 490) == bGauche && (y - h < 45) == bDessous && Cadre()->getViewAt(p) != nullptr &&
                    Cadre()->getViewAt(p) != edit->PopUp())
                    return p;
            }
        ADD_FAILURE() << "no view where the case needs one";
        return CPoint();
    };
    // Right of the pointer left of x 490, else left of it; above the pointer
    // when it stands at least its height below y 45, else below.
    for (bool bGauche : {false, true})
        for (bool bDessous : {false, true}) {
            edit->SetPositionPopUp(-1, 0, 0);
            const CPoint m = Point(bGauche, bDessous);
            Cadre()->setCurrentMouseLocation(m);
            edit->SetPositionPopUp(5, 0, -1);
            ASSERT_TRUE(edit->PopUpAffiche());
            ASSERT_TRUE(Cadre()->isChild(edit->PopUp()));
            const int x = static_cast<int>(bGauche ? m.x - 15 - w : m.x + 15);
            const int y = static_cast<int>(bDessous ? m.y + h + 15 : m.y - 15 - h);
            EXPECT_EQ(edit->DernierePositionPopUpX(), x) << m.x << "," << m.y;
            EXPECT_EQ(edit->DernierePositionPopUpY(), y) << m.x << "," << m.y;
            Cadre()->draw();
            EXPECT_EQ(edit->PopUp()->getViewSize().left, x);
            EXPECT_EQ(edit->PopUp()->getViewSize().top, y);
        }
    // No view under the pointer: the last place again.
    const int xAvant = edit->DernierePositionPopUpX(), yAvant = edit->DernierePositionPopUpY();
    edit->SetPositionPopUp(-1, 0, 0);
    Cadre()->setCurrentMouseLocation(CPoint(-40, -40));
    edit->SetPositionPopUp(5, 0, -1);
    EXPECT_EQ(edit->DernierePositionPopUpX(), xAvant);
    EXPECT_EQ(edit->DernierePositionPopUpY(), yAvant);
    // Hidden: off the frame, kept aside.
    edit->SetPositionPopUp(-1, 0, 0);
    EXPECT_FALSE(edit->PopUpAffiche());
    EXPECT_FALSE(Cadre()->isChild(edit->PopUp()));
    EXPECT_TRUE(Cadre()->isKeptAside(edit->PopUp()));
    // The parameter set.
    for (int i : {0, 50, 106, 108, 109, 110, 128}) EXPECT_TRUE(Viv3Edit::IsIndexPopup(i)) << i;
    for (int i : {-1, 107, 111, 127, 129, 151, 298}) EXPECT_FALSE(Viv3Edit::IsIndexPopup(i)) << i;
}

TEST_F(FenetreViv3, LePopUpDeSurvolApresSixToursSurUnParametreDeLEnsemble) {
    plugin.mValeurs[181] = 1.0f;
    plugin.mValeurs[183] = 1.0f;
    Ouvre();
    edit->idle();
    for (int iTag : {107, 111}) {
        if (Cp().Controle(iTag) == nullptr) continue;
        MontrePageDe(iTag);
        Cadre()->setCurrentMouseLocation(Centre(iTag));
        for (int t = 0; t < 10; ++t) edit->idle();
        EXPECT_EQ(edit->DernierIndexSurvole(), iTag);
        EXPECT_FALSE(edit->PopUpAffiche()) << iTag;
    }
    ASSERT_NE(Cp().Controle(128), nullptr);
    MontrePageDe(128);
    Cadre()->setCurrentMouseLocation(Centre(128));
    for (int t = 0; t < 5; ++t) edit->idle();
    EXPECT_FALSE(edit->PopUpAffiche());
    edit->idle();
    EXPECT_TRUE(edit->PopUpAffiche());
    EXPECT_TRUE(Cadre()->isChild(edit->PopUp()));
    // Leaving for nothing hides it.
    Cadre()->setCurrentMouseLocation(CPoint(-50, -50));
    edit->idle();
    EXPECT_FALSE(edit->PopUpAffiche());
    EXPECT_EQ(edit->DernierIndexSurvole(), -1);
}

TEST_F(FenetreViv3, SansSurvolLePopUpSuitLeGlisser) {
    plugin.mValeurs[181] = 1.0f;
    plugin.mValeurs[183] = 0.0f;
    Ouvre();
    edit->idle();
    MontrePageDe(kTagBouton);
    Cadre()->setCurrentMouseLocation(Centre(kTagBouton));
    for (int t = 0; t < 10; ++t) edit->idle();
    EXPECT_FALSE(edit->PopUpAffiche());
    // A drag of that knob: the pop-up at once, for the pressed parameter.
    Cadre()->setCurrentMouseLocation(CPoint(-50, -50));
    edit->idle();
    plugin.mReponses["RetourneIndexEnCours"] = kTagBouton;
    edit->controlBeginEdit(nullptr);
    edit->idle();
    EXPECT_TRUE(edit->PopUpAffiche());
    EXPECT_EQ(edit->DernierIndexSurvole(), kTagBouton);
    edit->controlEndEdit(nullptr);
    // Once the drag ends, another control hides it.
    Cadre()->setCurrentMouseLocation(Centre(15));
    edit->idle();
    EXPECT_FALSE(edit->PopUpAffiche());
}

TEST_F(FenetreViv3, LesMatricesDeLaPageSEclairentEnCroix) {
    Ouvre();
    edit->SelectionAffichage(2.5f / 7.0f);
    ASSERT_TRUE(edit->PageAffichee(Viv3Edit::kPageMatrice));
    CMatriceSwitch* m164 = Cp().Matrice(164);
    CMatriceSwitch* m162 = Cp().Matrice(162);
    ASSERT_NE(m164, nullptr);
    ASSERT_NE(m162, nullptr);
    const CRect& r = m164->getViewSize();
    const int ox = Cp().OrigineX(kConteneurMatrice), oy = Cp().OrigineY(kConteneurMatrice);
    // The hit cell of row l, column c, in the frame.
    auto Cellule = [&](int l, int c) { return CPoint(ox + r.left + 9 + 9 * c, oy + r.top + 8 + 9 * l); };
    const struct {
        int l, c;
        int iLigne, iColonne, iEtat;  // what matrix 162 shows
    } tCas[] = {{1, 2, 1, -1, 1}, {4, 2, -1, -1, -1}, {1, 0, -1, 0, 1}, {0, 3, 0, -1, 1}};
    for (const auto& c : tCas) {
        Cadre()->setCurrentMouseLocation(Cellule(c.l, c.c));
        edit->idle();
        ASSERT_EQ(m164->GetLigneEclairee(), c.l);
        ASSERT_EQ(m164->GetColonneEclairee(), c.c);
        EXPECT_EQ(m162->GetLigneEclairee(), c.iLigne) << c.l << "," << c.c;
        EXPECT_EQ(m162->GetColonneEclairee(), c.iColonne) << c.l << "," << c.c;
        EXPECT_EQ(m162->GetEtatEclaire(), c.iEtat) << c.l << "," << c.c;
    }
}

TEST_F(FenetreViv3, LaffichageDuSequencerRecoitLesLignes) {
    Ouvre();
    ASSERT_NE(Cp().AffichageCourbe(), nullptr);
    float tCourbe[16], tTrigg[16];
    for (int i = 0; i < 16; ++i) {
        tCourbe[i] = (i % 5) / 4.0f;
        tTrigg[i] = (i % 2) ? 1.0f : 0.0f;
    }
    edit->MiseAJourCourbeSequencer(2, tCourbe, 16);
    edit->MiseAJourTriggSequencer(1, tTrigg, 16);
    edit->SelectEditSequencer(1);
    edit->SelectCourbe(2, 1);
    edit->SelectZoomOctave(1, 0.5f);
    edit->MiseAJourTimeSlotSequencer(3);
    edit->MiseAJourTempsStep(0.5f, 0);
    float tLu[16] = {}, tLuT[16] = {};
    edit->LectureCourbeSequencer(2, tLu, 16);
    edit->LectureTriggSequencer(1, tLuT, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(tLu[i], tCourbe[i]) << i;
        EXPECT_FLOAT_EQ(tLuT[i], tTrigg[i]) << i;
    }
}

#endif  // VORA_MANIFESTE_IMAGES
