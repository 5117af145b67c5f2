// The editor window, opened offscreen (null parent) on the generated images
// over a plug-in double that is the recording fake: the panel built at open,
// the pages by the selector's value, the menus' faces, the factory, and
// repeated open and close cycles.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CComposant2D.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CGestionBitMap.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CKick.h"
#include "gui/toolkit/CPopUp.h"
#include "platform/vstgui/CBitmap.h"
#include "plugin/FabriqueEditeur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "SuiteViv3Edit.h"

#ifdef VORA_MANIFESTE_IMAGES

TEST_F(FenetreViv3, OuvertureConstruitLePanneauHorsEcranEtMontreLaPageStockee) {
    ERect* r = nullptr;
    ASSERT_TRUE(edit->getRect(&r));
    CBitmap* fond = CGestionBitMap::getBitmap(10000);
    ASSERT_NE(fond, nullptr);
    EXPECT_EQ(r->right, fond->getWidth());
    EXPECT_EQ(r->bottom, fond->getHeight());
    EXPECT_EQ(edit->getFrame(), nullptr);  // nothing built before open

    plugin.mValeurs[Viv3Edit::kTagPage] = 3.0f / 7.0f;  // play-mode page
    Ouvre();
    EXPECT_TRUE(edit->EstOuvert());
    EXPECT_TRUE(Cadre()->isOffscreen());
    EXPECT_EQ(Cadre()->getViewSize().width(), fond->getWidth());
    EXPECT_GT(Cp().NombrePlaces(), 200);
    EXPECT_EQ(Cp().Controle(kTagBouton)->getParentView(), Cadre());
    // One page, the stored one, stored back snapped.
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageModeJeux);
    EXPECT_FLOAT_EQ(plugin.mValeurs[Viv3Edit::kTagPage], 0.5f);
    EXPECT_FLOAT_EQ(Valeur(Viv3Edit::kTagPage), 0.5f);
    // The LED digits shown, every overlay off the frame, the pop-up made and kept aside.
    EXPECT_TRUE(SurCadre(kConteneurChiffreLed));
    for (eConteneur e : {kConteneurTexteLed, kConteneurInformation, kConteneurHelp, kConteneurAbout,
                         kConteneurChoixNouveauPreset, kConteneurEditNom, kConteneurEditRename,
                         kConteneurConfirmationPreset, kConteneurConfirmationBank, kConteneurConfirmationAllSeq,
                         kConteneurMIDI})
        EXPECT_FALSE(SurCadre(e)) << e;
    ASSERT_NE(edit->PopUp(), nullptr);
    EXPECT_FALSE(Cadre()->isChild(edit->PopUp()));
    EXPECT_TRUE(Cadre()->isKeptAside(edit->PopUp()));
    EXPECT_EQ(edit->IsFenetreOuverte(), 0);
    // The catalogue image first, the page stored, then the sequencer rows asked.
    const int iCatalogue = plugin.Cherche("InitImageDisqueRecherchePreset()");
    const int iPage = plugin.Cherche("setParameter(166, 0.5)");
    const int iLignes = plugin.Cherche("setParameter(165, 0)");
    EXPECT_GE(iCatalogue, 0);
    EXPECT_GT(iPage, iCatalogue);
    EXPECT_GT(iLignes, iPage);
    // The frame draws.
    Cadre()->draw();
}

TEST_F(FenetreViv3, SurUnPresetUsineLeBoutonSauverPrendSonAutreLook) {
    // The look change is made by open itself, before the open flag is set.
    for (int iUsine : {0, 1}) {
        plugin.mReponses["RetourneUsineCourant"] = iUsine;
        Ouvre();
        // The main panel's save button (the information overlay has another).
        CKick* k = nullptr;
        for (long i = 0; i < Cadre()->getNbViews(); ++i)
            if (auto* v = dynamic_cast<CKick*>(Cadre()->getView(i)); v != nullptr && v->getTag() == Viv3Edit::kTagSauve)
                k = v;
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->GetBackground(), CGestionBitMap::getBitmap(iUsine ? 9011 : 9010)) << iUsine;
        edit->close();
    }
}

// What open leaves before the first idle builds the menus: 264 listener
// entries (the 263 of the builders and the value pop-up), the curve switches
// at their first position, the copy button's look following the A/B selector,
// and the joystick at (870, 473) whose element follows the two stick
// parameters (62 across, 61 up).
TEST_F(FenetreViv3, ApresOuvertureEcouteursSwitchsBoutonCopieEtJoystick) {
    const struct {
        float fAB;
        int iImageCopie;
    } cas[] = {{0.25f, 9008}, {0.75f, 9009}};
    for (const auto& c : cas) {
        plugin.mValeurs[178] = c.fAB;
        Ouvre();
        const CInterfaceComposantGraphique* gui = edit->Framework();
        ASSERT_NE(gui, nullptr);
        int iEntrees = 0;
        for (int t = -1; t < 100000; ++t) iEntrees += gui->NombreEcouteurs(t);
        EXPECT_EQ(iEntrees, 264) << c.fAB;

        for (int t = 270; t <= 275; ++t) EXPECT_FLOAT_EQ(Valeur(t), 0.25f) << t;

        CKick* copie = nullptr;
        for (long i = 0; i < Cadre()->getNbViews(); ++i)
            if (auto* v = dynamic_cast<CKick*>(Cadre()->getView(i)); v != nullptr && v->getTag() == 198) copie = v;
        ASSERT_NE(copie, nullptr);
        EXPECT_EQ(copie->GetBackground(), CGestionBitMap::getBitmap(c.iImageCopie)) << c.fAB;
        edit->close();
    }

    Ouvre();
    CComposant2D* j = Cp().Joystick();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->getParentView(), Cadre());
    EXPECT_EQ(j->getViewSize().left, 870);
    EXPECT_EQ(j->getViewSize().top, 458);
    ASSERT_EQ(j->GetNbElements(), 1);
    const long w = j->getViewSize().width(), h = j->getViewSize().height();
    // 62 at 0 and 61 at 1: the element in the top-left corner; 62 at 1 and
    // 61 at 0: in the bottom-right corner.
    for (float f : {0.0f, 1.0f}) {
        plugin.mValeurs[62] = f;
        plugin.mValeurs[61] = 1.0f - f;
        Cadre()->draw();
        const CRect& r = j->GetRectElement(0);
        if (f == 0.0f) {
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
        } else {
            EXPECT_NEAR(static_cast<double>(r.right), static_cast<double>(w), 1.0);
            EXPECT_NEAR(static_cast<double>(r.bottom), static_cast<double>(h), 1.0);
        }
    }
}

TEST_F(FenetreViv3, SansFacadeOuvrirEchoueEtNeConstruitRien) {
    // A plug-in object that is not the instrument's extension interface.
    struct CNu : AudioEffect {
        CNu() : AudioEffect(nullptr, 1, 1) {}
        void processReplacing(float**, float**, VstInt32) override {}
    } nu;
    Viv3Edit e(&nu);
    EXPECT_FALSE(e.open(nullptr));
    EXPECT_EQ(e.getFrame(), nullptr);
    EXPECT_FALSE(e.EstOuvert());
    e.idle();
    e.MiseAjourComposantGraphique(kTagBouton, 0.5f);
}

TEST_F(FenetreViv3, LaValeurDuSelecteurChoisitLaPageEtEstStockeeAuCentre) {
    Ouvre();
    const struct {
        float v;
        int k;
    } tCas[] = {{0.0f, 0},
                {std::nextafter(1.0f / 7.0f, 0.0f), 0},
                {1.0f / 7.0f, 1},
                {3.0f / 7.0f, 3},
                {6.0f / 7.0f, 6},
                {1.0f, 6}};
    for (const auto& c : tCas) {
        edit->SelectionAffichage(c.v);
        EXPECT_EQ(PagesSurCadre(), 1 << c.k) << c.v;
        EXPECT_FLOAT_EQ(plugin.mValeurs[Viv3Edit::kTagPage], (2 * c.k + 1) / 14.0f) << c.v;
        EXPECT_FLOAT_EQ(Valeur(Viv3Edit::kTagPage), (2 * c.k + 1) / 14.0f) << c.v;
    }
    // The plug-in's page change shows the page and leaves the selector and
    // the stored value alone.
    plugin.mValeurs[Viv3Edit::kTagPage] = 0.25f;
    for (const auto& c : tCas) {
        edit->MiseAJourModule(c.v);
        EXPECT_EQ(PagesSurCadre(), 1 << c.k) << c.v;
        EXPECT_FLOAT_EQ(plugin.mValeurs[Viv3Edit::kTagPage], 0.25f);
    }
}

TEST_F(FenetreViv3, FermerPuisRouvrirReconstruitToutEtMontreLaPageStockee) {
    Ouvre();
    edit->SelectionAffichage(5.5f / 7.0f);
    edit->idle();
    edit->close();
    EXPECT_EQ(edit->getFrame(), nullptr);
    EXPECT_EQ(edit->Construction(), nullptr);
    // Calls into the closed window do nothing, the reading ones answer as closed.
    edit->MiseAjourComposantGraphique(kTagBouton, 0.5f);
    edit->ChangementTypeComposant(199, 1);
    edit->MiseAJourModule(0.0f);
    edit->SelectPinMatrix(2);
    edit->draw(nullptr);
    EXPECT_EQ(edit->mouse(1, 2), 1);
    EXPECT_EQ(edit->GetIndexVST(800, 80), -1);
    float t[4] = {7, 7, 7, 7};
    edit->LectureCourbeSequencer(0, t, 4);
    edit->LectureTriggSequencer(0, t, 4);
    for (float x : t) EXPECT_EQ(x, 7.0f);
    edit->idle();

    Ouvre();
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageEntree);
    EXPECT_TRUE(SurCadre(kConteneurChiffreLed));
}

TEST_F(FenetreViv3, LaFabriqueDonneLaFenetre) {
    std::unique_ptr<AEffEditor> e(CreationEditeurViv3(&plugin));
    ASSERT_NE(e, nullptr);
    EXPECT_NE(dynamic_cast<Viv3Edit*>(e.get()), nullptr);
    EXPECT_NE(dynamic_cast<CInterfaceEditeurViv3*>(e.get()), nullptr);
}

TEST_F(FenetreViv3, VingtOuverturesEtFermeturesNeLaissentRien) {
    // Under the sanitizer build the leak check sees what the cycles leave.
    const int iInstances = CGestionBitMap::NombreInstances();
    for (int i = 0; i < 20; ++i) {
        Ouvre();
        edit->SelectionAffichage((i % 7 + 0.5f) / 7.0f);
        edit->idle();
        if (i % 3 == 0) edit->Commandes().MontreOverlay(kConteneurAbout, true);
        if (i % 4 == 0) edit->OpenCloseFenetreMIDI(1, 0);
        edit->close();
        EXPECT_EQ(edit->getFrame(), nullptr);
    }
    EXPECT_EQ(CGestionBitMap::NombreInstances(), iInstances);
    edit.reset();
    EXPECT_EQ(CGestionBitMap::NombreInstances(), iInstances - 1);
}

// The faces of the browser and library menus are the plug-in's texts of the
// applied state (202 group, 203 bank, 208 preset with its modified mark,
// 204 and 205 the matrix and sequencer presets with theirs), not their
// entries' titles; they are computed again when the plug-in's applied-state
// generation moves, when the plug-in pushes one of those texts, and after a
// resynchronisation, which leaves the menus' current entries to the ticks.
TEST_F(FenetreViv3, LesFacesDesMenusSontLesTextesDeLEtatApplique) {
    plugin.mReponses["RetourneNombrePresetMatrice"] = 3;
    plugin.mReponses["RetournePresetMatriceCourant"] = 2;
    plugin.mReponses["RetourneNombrePresetSequencer"] = 1;
    plugin.mTextes["RetourneNomPresetMatrice"] = "Init";
    plugin.mTextes["RetourneNomPresetSequencer"] = "Init";
    auto Textes = [&](const char* sGroupe, const char* sPreset, const char* sMatrice, const char* sSequence) {
        plugin.mTextesValeur[GROUPE_BAS] = sGroupe;
        plugin.mTextesValeur[GROUPE_HAUT] = "VORA-lab";
        plugin.mTextesValeur[INFO_NOM] = sPreset;
        plugin.mTextesValeur[NOM_PRESET_MATRICE] = sMatrice;
        plugin.mTextesValeur[NOM_PRESET_SEQUENCER] = sSequence;
    };
    auto Face = [&](int iTag) { return std::string(Cp().Menu(iTag)->TexteFace()); };
    auto Faces = [&] {
        return Face(MENU_BANQUE) + "|" + Face(MENU_GROUPE) + "|" + Face(MENU_PRESET) + "|" +
               Face(MENU_MATRICE_PANNEAU) + "|" + Face(MENU_MATRICE_PAGE) + "|" + Face(MENU_SEQUENCER);
    };
    Textes("Lead", "Cross Lead", "Init", "Init");
    Ouvre();
    edit->idle();
    EXPECT_EQ(Faces(), " VORA-lab| Lead| Cross Lead| Init| Init| Init");

    // The state changes where it plays; nothing is said yet: the faces stay.
    Textes("Bass", "Round Bass*", "Init*", "Init*");
    edit->idle();
    EXPECT_EQ(Faces(), " VORA-lab| Lead| Cross Lead| Init| Init| Init");
    // The applied-state generation moves: every face at the next idle.
    ++plugin.iGenerationAppliquee;
    edit->idle();
    EXPECT_EQ(Faces(), " VORA-lab| Bass| Round Bass*| Init*| Init*| Init*");

    // A modified mark the plug-in pushes from another thread (208): at the idle.
    Textes("Bass", "Round Bass", "Init", "Init");
    AutreThread([&] { edit->MiseAjourComposantGraphique(INFO_NOM, 0.0f); });
    edit->idle();
    EXPECT_EQ(Faces(), " VORA-lab| Bass| Round Bass| Init| Init| Init");

    // A resynchronisation does not put the menus on entry 0 (the value 0
    // their tags read): the current matrix preset stays ticked and current.
    ASSERT_EQ(Cp().Menu(MENU_MATRICE_PANNEAU)->getCurrent(), 2);
    AutreThread([&] {
        for (int i = 0; i < edit->AppelsDifferes().Capacite() + 10; ++i) edit->SelectPinMatrix(i % 8);
    });
    edit->idle();
    for (int iTag : {MENU_MATRICE_PANNEAU, MENU_MATRICE_PAGE}) {
        EXPECT_EQ(Cp().Menu(iTag)->getCurrent(), 2) << iTag;
        EXPECT_TRUE(Cp().Menu(iTag)->isCheckedEntry(2)) << iTag;
    }
    EXPECT_EQ(Faces(), " VORA-lab| Bass| Round Bass| Init| Init| Init");
}

// The information overlay's name field reads the program's name (208)
// without the face's modified mark, is told when it changes, and a rename
// typed into it still goes out under its own tag (219), from the name
// without the mark.
TEST_F(FenetreViv3, LeNomDeLaFenetreInformationNePortePasLaMarqueDeModification) {
    plugin.mTextesValeur[COURANT_NOM] = "Init";
    plugin.mTextesValeur[INFO_NOM] = "Init";
    Ouvre();
    edit->idle();
    auto* champ = dynamic_cast<CEditTexte*>(Cp().Controle(COURANT_NOM));
    ASSERT_NE(champ, nullptr);
    EXPECT_EQ(champ->getTag(), COURANT_NOM);
    auto Texte = [&] {
        char s[256] = {};
        champ->getText(s);
        return std::string(s);
    };
    plugin.mTextesValeur[INFO_NOM] = "Zork*";
    AutreThread([&] { edit->MiseAjourComposantGraphique(INFO_NOM, 0.0f); });
    edit->idle();
    EXPECT_EQ(Texte(), "Zork");
    champ->takeFocus();
    EXPECT_EQ(Texte(), "Zork");
}

#endif  // VORA_MANIFESTE_IMAGES
