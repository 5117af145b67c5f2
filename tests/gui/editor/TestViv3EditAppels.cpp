// The editor window over the recording fake: the calls of the plug-in's other
// threads kept until the next idle (their order, a full queue, a closed window,
// no allocation), and idle's steps.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CKick.h"
#include "support/CompteurAllocations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SuiteViv3Edit.h"

#ifdef VORA_MANIFESTE_IMAGES

TEST_F(FenetreViv3, FilsQuiPoussentPendantIdlesEtOuverturesDeLEditeur) {
    // Two threads push values, keys, rows and page changes as fast as they
    // can while the editor's thread idles and opens and closes the window;
    // after the last idle every knob shows the last value pushed for its tag.
    Ouvre();
    std::atomic<bool> bFin{false};
    std::atomic<int> iTours{0};
    float tLigne[16] = {};
    auto Pousseur = [&](int iDecalage) {
        int n = 0;
        while (!bFin.load()) {
            for (int iTag = iDecalage; iTag < 152; iTag += 2) edit->MiseAjourComposantGraphique(iTag, (n % 8) / 8.0f);
            edit->MiseAJourClavier(253, n % 128, n % 2);
            edit->MiseAJourCourbeSequencer(n % 6, tLigne, 16);
            edit->ChangementTypeComposant(199, n % 2);
            (void)edit->IsFenetreOuverte();
            ++n;
            iTours.fetch_add(1);
        }
        // The last values, pushed once the editor has stopped reopening.
        for (int iTag = iDecalage; iTag < 152; iTag += 2) edit->MiseAjourComposantGraphique(iTag, 0.5f + iTag / 1000.0f);
    };
    std::thread a(Pousseur, 0), b(Pousseur, 1);
    for (int i = 0; i < 50; ++i) {
        edit->idle();
        edit->idle();
        edit->close();
        Ouvre();
    }
    while (iTours.load() < 100) edit->idle();
    bFin.store(true);
    a.join();
    b.join();
    edit->idle();
    for (int iTag = 0; iTag < 152; ++iTag) {
        CControl* c = dynamic_cast<CControl*>(Cp().Controle(iTag));
        if (c == nullptr || dynamic_cast<CKick*>(c) != nullptr) continue;
        if (dynamic_cast<CBoutonRotatif*>(c) == nullptr) continue;
        EXPECT_FLOAT_EQ(c->getValue(), 0.5f + iTag / 1000.0f) << iTag;
    }
}

TEST_F(FenetreViv3, AppelsDUnAutreThreadAppliquesALIdleSeulement) {
    plugin.mValeurs[kTagBouton] = 0.125f;
    Ouvre();
    edit->idle();
    ASSERT_FLOAT_EQ(Valeur(kTagBouton), 0.125f);
    ASSERT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageCouverture);
    ASSERT_FALSE(edit->ReconstructionPresetsEnAttente());
    float tLigne[16];
    for (int i = 0; i < 16; ++i) tLigne[i] = i / 16.0f;
    float tLu[16];
    for (float& x : tLu) x = -5.0f;

    AutreThread([&] {
        edit->MiseAJourModule(6.5f / 7.0f);
        edit->MiseAjourComposantGraphique(kTagBouton, 0.75f);
        edit->MiseAJourCourbeSequencer(0, tLigne, 16);
        edit->MiseAjourMenuPreset();
        // The reading entries are not served off the editor's thread.
        edit->LectureCourbeSequencer(0, tLu, 16);
        EXPECT_EQ(edit->GetIndexVST(Centre(kTagBouton).x, Centre(kTagBouton).y), -1);
        EXPECT_EQ(edit->mouse(0, 0), 1);
        EXPECT_FALSE(edit->onWheel(1.0f));
    });
    for (float x : tLu) EXPECT_EQ(x, -5.0f);
    // Nothing reached the controls before the editor's idle.
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.125f);
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageCouverture);
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());

    CViv3Interface* pFacade = edit->Facade();
    edit->idle();
    EXPECT_EQ(edit->Facade(), pFacade);
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.75f);
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageEffets);
    // The page call did not touch the stored page.
    EXPECT_FLOAT_EQ(plugin.mValeurs[Viv3Edit::kTagPage], 1.0f / 14.0f);
    // The row was copied at the call and reached the display.
    tLigne[3] = 99.0f;
    edit->LectureCourbeSequencer(0, tLu, 16);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(tLu[i], i / 16.0f) << i;
    // The menu rebuild asked off-thread ran in the same idle.
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());
    // On the editor's thread the same calls act at once.
    edit->MiseAjourComposantGraphique(kTagBouton, 0.5f);
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.5f);
}

TEST_F(FenetreViv3, LesAppelsEnOrdrePassentAvantLesValeurs) {
    // The plug-in hides the LED digits and pushes a digit afterwards: the
    // digit must land on the control the ordered call left on screen.
    Ouvre();
    edit->idle();
    AutreThread([&] {
        edit->OpenCloseFenetreMIDI(1, 4);
        edit->MiseAjourComposantGraphique(kTagBouton, 0.25f);
    });
    EXPECT_FALSE(SurCadre(kConteneurMIDI));
    // The modal flag is the window's: the page is not open yet.
    EXPECT_EQ(edit->IsFenetreOuverte(), 0);
    edit->idle();
    EXPECT_TRUE(SurCadre(kConteneurMIDI));
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.25f);
    int iLu = -1;
    AutreThread([&] { iLu = edit->IsFenetreOuverte(); });
    EXPECT_EQ(iLu, 1);
    edit->OpenCloseFenetreMIDI(0, 4);
    EXPECT_FALSE(SurCadre(kConteneurMIDI));
    EXPECT_EQ(edit->IsFenetreOuverte(), 0);
}

TEST_F(FenetreViv3, FileSatureeFinitParUneResynchronisation) {
    Ouvre();
    edit->idle();
    const int n = edit->AppelsDifferes().Capacite() + 10;
    AutreThread([&] {
        for (int i = 0; i < n; ++i) edit->SelectPinMatrix(i % 8);
    });
    EXPECT_TRUE(edit->AppelsDifferes().ResynchronisationDue());
    plugin.mValeurs[kTagBouton] = 0.375f;
    const size_t iAvant = plugin.vAppels.size();
    edit->idle();
    EXPECT_FALSE(edit->AppelsDifferes().ResynchronisationDue());
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.375f);
    EXPECT_GE(plugin.Cherche("setParameter(165, 0)", static_cast<int>(iAvant)), 0);
}

TEST_F(FenetreViv3, LesAppelsStockesFenetreFermeeSontEcartesALOuverture) {
    plugin.mValeurs[kTagBouton] = 0.5f;
    AutreThread([&] {
        edit->MiseAjourComposantGraphique(kTagBouton, 0.875f);
        edit->MiseAJourModule(1.0f);
    });
    Ouvre();
    edit->idle();
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.5f);
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageCouverture);
}

TEST_F(FenetreViv3, LesAppelsDUnAutreThreadNAllouentRien) {
    Ouvre();
    float tLigne[32] = {};
    long iAllocations = -1;
    AutreThread([&] {
        CCompteurAllocations c;
        edit->MiseAjourComposantGraphique(kTagBouton, 0.5f);
        edit->MiseAJourClavier(253, 60, 1);
        edit->ChangementTypeComposant(199, 1);
        edit->MiseAJourTriggSequencer(1, tLigne, 32);
        edit->MiseAjourMenuPresetSequencer();
        edit->setDurty();
        edit->CheckMenuGroupe2();
        iAllocations = static_cast<long>(c.Nombre());
    });
    EXPECT_EQ(iAllocations, 0);
    edit->idle();
}

TEST_F(FenetreViv3, VueModaleDuCadreLIdleNeFaitQueDessiner) {
    Ouvre();
    edit->idle();
    Cadre()->setModalView(Cp().Controle(kTagBouton));
    AutreThread([&] { edit->MiseAjourComposantGraphique(kTagBouton, 0.625f); });
    edit->MiseAjourMenuPreset();
    edit->idle();
    EXPECT_NE(Valeur(kTagBouton), 0.625f);
    EXPECT_TRUE(edit->ReconstructionPresetsEnAttente());
    Cadre()->setModalView(nullptr);
    edit->idle();
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.625f);
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());
}

TEST_F(FenetreViv3, IdleConstruitLesMenusEtMouseFermeLAide) {
    Ouvre();
    EXPECT_TRUE(edit->ReconstructionPresetsEnAttente());
    edit->idle();
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());
    edit->MiseAjourMenuPreset();
    EXPECT_TRUE(edit->ReconstructionPresetsEnAttente());
    edit->idle();
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());

    // The Help overlay closes on the old mouse entry, and its switch goes back.
    edit->Commandes().MontreOverlay(kConteneurHelp, true);
    edit->MiseAjourComposantGraphique(Viv3Edit::kTagHelp, 1.0f);
    ASSERT_GT(Valeur(Viv3Edit::kTagHelp), 0.5f);
    ASSERT_TRUE(SurCadre(kConteneurHelp));
    ASSERT_EQ(edit->IsFenetreOuverte(), 1);
    EXPECT_EQ(edit->mouse(5, 5), 1);
    EXPECT_FALSE(SurCadre(kConteneurHelp));
    EXPECT_EQ(edit->IsFenetreOuverte(), 0);
    EXPECT_LT(Valeur(Viv3Edit::kTagHelp), 0.5f);  // the switch's off position
    EXPECT_EQ(edit->mouse(5, 5), 1);
}

// The panel's idle runs the plug-in's display refresh through the
// editor-facing interface, once per idle, not while a modal page is up nor
// while the window is closed.
TEST_F(FenetreViv3, LIdleAppelleCeluiDuPluginParSonInterface) {
    edit->idle();
    EXPECT_EQ(plugin.iIdleFunction, 0) << "closed";
    Ouvre();
    const int n = plugin.iIdleFunction;
    edit->idle();
    edit->idle();
    EXPECT_EQ(plugin.iIdleFunction, n + 2);
    edit->OpenCloseFenetreMIDI(1, 0);
    ASSERT_NE(edit->IsFenetreOuverte(), 0);
    edit->idle();
    EXPECT_EQ(plugin.iIdleFunction, n + 2) << "a modal page is up";
    edit->OpenCloseFenetreMIDI(0, 0);
    edit->idle();
    EXPECT_EQ(plugin.iIdleFunction, n + 3);
}

#endif  // VORA_MANIFESTE_IMAGES
