// The panel's commands over the scripted browser tree: the browser and library
// menus' contents, the commands' positions in them and their ticks.

#include "gui/toolkit/CChoix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteCommandesPanneau.h"

TEST_F(CommandesPanneau, BrowserMenusHoldTheTreeAndTheCommandsAtTheirPositions) {
    Construit();
    CChoix* pBanque = construction.Menu(193);
    EXPECT_EQ(Titres(pBanque), (std::vector<std::string>{" Factory", " Mine", "-", "Rename ...", "Delete : Factory",
                                                         "-", "Export Bank", "Import Bank", "-", "Sort By ...", "-",
                                                         "Use Factory"}));
    EXPECT_EQ(Titres(pBanque->getSubMenu(0)), (std::vector<std::string>{" Bass", " Lead"}));
    EXPECT_EQ(Titres(pBanque->getSubMenu(0)->getSubMenu(1)), (std::vector<std::string>{" Saw", " Sync", " Thin"}));
    EXPECT_EQ(pBanque->getSubMenu(1)->getSubMenu(0)->getTag(), 598 + 299);
    EXPECT_EQ(pBanque->getSubMenu(0)->getSubMenu(1)->getTag(), 598 + 1);
    EXPECT_EQ(Titres(pBanque->getSubMenu(9)), (std::vector<std::string>{"Bank Name", "Author Name", "Project Name",
                                                                       "Type Name", "Style Name", "Feeling Name",
                                                                       "All Presets"}));
    EXPECT_EQ(pBanque->getSubMenu(9)->getTag(), 189);

    CChoix* pGroupe = construction.Menu(194);
    EXPECT_EQ(Titres(pGroupe),
              (std::vector<std::string>{" Bass", " Lead", "-", "Rename ...", "Delete : Lead", "-", "Sort By ..."}));
    EXPECT_EQ(pGroupe->getSubMenu(0)->getTag(), 299);
    EXPECT_EQ(pGroupe->getSubMenu(6)->getTag(), 188);

    // A user preset has its delete entry.
    EXPECT_EQ(Titres(construction.Menu(195)),
              (std::vector<std::string>{" Saw", " Sync", " Thin", "-", "Open Preset Information", "-",
                                        "Export Preset", "-", "Delete Preset : Thin"}));
    // The information lists: the factory bank is offered disabled.
    CChoix* pListeBanque = construction.Menu(227);
    EXPECT_EQ(Titres(pListeBanque), (std::vector<std::string>{" Factory", " Mine", " New Bank .."}));
    EXPECT_FALSE(pListeBanque->getEntry(0)->isEnabled());
    EXPECT_TRUE(pListeBanque->getEntry(1)->isEnabled());
    EXPECT_EQ(Titres(construction.Menu(228)), (std::vector<std::string>{" Ann", " Bob", " New Author .."}));

    // The positions the commands act on follow the build: "Use Factory".
    faux.Efface();
    EXPECT_TRUE(Choisit(193, 11));
    EXPECT_EQ(faux.Journal("ChangementUsine").size(), 1u);
}

// Info's Bank list offers back the bank the program's preset holds: the
// factory bank enabled only for a preset that holds it; a bank the library
// lists not (its presets hidden) listed past the library's values and the
// program's typed one, before "New Bank ..", and chosen as a listed value
// is (its text asked again when chosen); the typed one chosen again
// changes nothing.
TEST_F(CommandesPanneau, InfoListsOfferThePresetsOwnValue) {
    constexpr int kListeBanque = 227, kTexteBanque = 220;
    const struct {
        const char* sQuoi;
        const char* sDuPreset;
        float fValeur;  // the program's value in the list (2: none listed)
        std::vector<std::string> titres;
        bool bUsineActive;
        long iDuPreset;  // the entry that gives the preset's bank back (-1: a listed one)
    } cas[] = {
        {"a preset of the factory bank", "Factory", 0.0f, {" Factory", " Mine", " New Bank .."}, true, -1},
        {"a user preset", "Mine", 1.0f, {" Factory", " Mine", " New Bank .."}, false, -1},
        {"no preset claimed", "", 1.0f, {" Factory", " Mine", " New Bank .."}, false, -1},
        {"a bank typed over the factory bank", "Factory", 2.0f, {" Factory", " Mine", " Qq", " New Bank .."}, true, -1},
        {"a bank the library lists not", "Lost", 0.0f, {" Factory", " Mine", " Lost", " New Bank .."}, false, 2},
        {"a bank typed over one the library lists not", "Lost", 2.0f,
         {" Factory", " Mine", " Qq", " Lost", " New Bank .."}, false, 3},
    };
    faux.mTextesValeur[kTexteBanque] = "Qq";
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sQuoi);
        faux.mDuPreset[0] = c.sDuPreset;
        faux.mValeurs[kListeBanque] = c.fValeur;
        commandes.ConstructionListe(1);
        CChoix* pListe = construction.Menu(kListeBanque);
        ASSERT_EQ(Titres(pListe), c.titres);
        EXPECT_EQ(pListe->getEntry(0)->isEnabled(), c.bUsineActive) << "the factory bank";
        for (long i = 1; i < pListe->getNbEntries(); ++i) EXPECT_TRUE(pListe->getEntry(i)->isEnabled()) << i;
        if (c.iDuPreset >= 0) {
            faux.Efface();
            EXPECT_TRUE(Choisit(kListeBanque, static_cast<int>(c.iDuPreset)));
            EXPECT_EQ(J("ChangeNomBanque"), std::vector<std::string>{std::string("ChangeNomBanque(\"") + c.sDuPreset + "\")"});
            EXPECT_FALSE(construction.Affiche(kConteneurEditNom));
        }
        if (c.fValeur >= 2.0f) {
            commandes.ConstructionListe(1);
            faux.Efface();
            EXPECT_TRUE(Choisit(kListeBanque, 2));
            EXPECT_TRUE(J("ChangeNomBanque").empty()) << "the typed bank chosen again";
            EXPECT_FALSE(construction.Affiche(kConteneurEditNom));
        }
    }
}

TEST_F(CommandesPanneau, PresetMenusForFactoryEmptyAndUserCases) {
    // A factory preset: no delete entry; the matrix page offers no save for a
    // factory matrix preset; a user sequencer preset numbered 0 can be saved
    // but not deleted.
    faux.mReponses["RetourneUsineCourant"] = 1;
    faux.mReponses["RetourneUsineMatriceCourant"] = 1;
    faux.mReponses["RetournePresetSequencerCourant"] = 0;
    Construit();
    EXPECT_EQ(Titres(construction.Menu(195)), (std::vector<std::string>{" Saw", " Sync", " Thin", "-",
                                                                       "Open Preset Information", "-",
                                                                       "Export Preset"}));
    EXPECT_EQ(Titres(construction.Menu(281)),
              (std::vector<std::string>{" Init", " Wide", " Cross", " My routing", "-", "New Matrix Preset"}));
    EXPECT_EQ(Titres(construction.Menu(196)), (std::vector<std::string>{" Init", " Wide", " Cross", " My routing"}));
    EXPECT_EQ(Titres(construction.Menu(282)),
              (std::vector<std::string>{" Basic", " Steps", " Arp", "-", "Random settings", "-",
                                        "New Sequencer Preset", "Save Sequencer Preset: Basic"}));

    // User matrix and sequencer presets.
    faux.mReponses["RetourneUsineMatriceCourant"] = 0;
    faux.mReponses["RetournePresetMatriceCourant"] = 3;
    faux.mReponses["RetournePresetSequencerCourant"] = 2;
    commandes.ConstructionMenuPresetsMatrice();
    commandes.ConstructionMenuPresetsSequencer();
    EXPECT_EQ(Titres(construction.Menu(281)),
              (std::vector<std::string>{" Init", " Wide", " Cross", " My routing", "-", "New Matrix Preset",
                                        "Save Matrix Preset: My routing", "-", "Delete Matrix Preset: My routing"}));
    EXPECT_EQ(Coches(construction.Menu(281)), std::vector<int>{3});
    EXPECT_EQ(Coches(construction.Menu(196)), std::vector<int>{3});
    EXPECT_EQ(Titres(construction.Menu(282)).back(), "Delete Sequencer Preset: Arp");
    EXPECT_EQ(Coches(construction.Menu(282)), std::vector<int>{2});

    // No current group: only the notice.
    faux.iGroupe = -1;
    commandes.ConstructionMenuPresets();
    EXPECT_EQ(Titres(construction.Menu(195)), std::vector<std::string>{"No Presets available"});
    // An empty tree: the bank menu has its commands only, at their offsets
    // from 0; Delete keeps its row (no bank or group holds the program: it
    // is refused when chosen).
    faux.vBanques.clear();
    faux.iBanque = faux.iGroupe = -1;
    commandes.ConstructionMenuGroupe2();
    EXPECT_EQ(construction.Menu(193)->getNbEntries(), 10);
    EXPECT_EQ(commandes.PositionBanque(CCommandesPanneau::kBanqueRename), 1);
    EXPECT_EQ(commandes.PositionBanque(CCommandesPanneau::kBanqueDelete), 2);
    EXPECT_EQ(commandes.PositionBanque(CCommandesPanneau::kBanqueUsine), 9);
    EXPECT_EQ(commandes.PositionGroupe(CCommandesPanneau::kGroupeDelete), 2);
    EXPECT_EQ(commandes.PositionGroupe(CCommandesPanneau::kGroupeSort), 4);
}

TEST_F(CommandesPanneau, TicksShowTheCurrentPlaceAndTheSortCodes) {
    Construit();
    faux.mReponses["RetourneUseFactory"] = 1;
    commandes.CheckMenuGroupe2();
    CChoix* pBanque = construction.Menu(193);
    CChoix* pGroupe = construction.Menu(194);
    EXPECT_EQ(Coches(construction.Menu(195)), std::vector<int>{2});
    EXPECT_EQ(construction.Menu(195)->getCurrent(), 2);
    EXPECT_EQ(Coches(pGroupe), std::vector<int>{1});
    EXPECT_EQ(Coches(pGroupe->getSubMenu(1)), std::vector<int>{2});
    EXPECT_EQ(Coches(pGroupe->getSubMenu(0)), std::vector<int>{});
    EXPECT_EQ(Coches(pBanque), (std::vector<int>{0, 11}));
    EXPECT_EQ(Coches(pBanque->getSubMenu(0)), std::vector<int>{1});
    EXPECT_EQ(Coches(pBanque->getSubMenu(0)->getSubMenu(1)), std::vector<int>{2});

    // Grouping field code -> sort entry, for both levels.
    const int entree[7] = {0, 1, 2, 6, 5, 4, 3};
    for (int k = 0; k < 7; ++k) {
        faux.mReponses["RetourneTriCourant"] = k;
        commandes.CheckMenuGroupe2();
        EXPECT_EQ(Coches(pGroupe->getSubMenu(6)), std::vector<int>{entree[k]}) << k;
        EXPECT_EQ(Coches(pBanque->getSubMenu(9)), std::vector<int>{entree[k]}) << k;
    }
    // A new place: the old ticks go.
    faux.iBanque = 1;
    faux.iGroupe = 0;
    faux.iPreset = 0;
    faux.mReponses["RetourneUseFactory"] = 0;
    commandes.CheckMenuGroupe2();
    EXPECT_EQ(Coches(pBanque), std::vector<int>{1});
    EXPECT_EQ(Coches(pBanque->getSubMenu(0)), std::vector<int>{});
    EXPECT_EQ(Coches(pBanque->getSubMenu(1)->getSubMenu(0)), std::vector<int>{0});

    // A closed window or a tree in error ticks nothing.
    for (bool bFerme : {true, false}) {
        bOuvert = !bFerme;
        faux.bArbreVide = !bFerme;
        faux.iPreset = 1;
        commandes.CheckMenuGroupe2();
        EXPECT_EQ(Coches(construction.Menu(195)), std::vector<int>{0});
    }
}

TEST_F(CommandesPanneau, GroupMenuShowsAtMost299GroupsAndRebuildsReleaseTheOldSubMenus) {
    CFauxArbre::stBanque grande{"Big", {}};
    for (int i = 0; i < 300; ++i) grande.vGroupes.push_back({"G" + std::to_string(i), {"p"}});
    faux.vBanques = {grande};
    faux.iBanque = 0;
    faux.iGroupe = 0;
    faux.iPreset = 0;
    commandes.ConstructionMenuGroupe2();
    CChoix* pGroupe = construction.Menu(194);
    EXPECT_EQ(pGroupe->getNbEntries(), 299 + 5);
    EXPECT_EQ(pGroupe->getSubMenu(298)->getTag(), 597);
    EXPECT_EQ(commandes.PositionGroupe(CCommandesPanneau::kGroupeRename), 300);
    EXPECT_EQ(construction.Menu(193)->getSubMenu(0)->getNbEntries(), 299);

    // Rebuilds leave the frame and the listener map as the first build did.
    faux.vBanques = {{"A", {{"a", {"x", "y"}}, {"b", {"z"}}}}, {"B", {{"c", {"w"}}}}};
    commandes.ConstructionMenuGroupe2();
    const long nVues = frame->getNbViews();
    const int nEcouteurs = gui.NombreEcouteurs(598) + gui.NombreEcouteurs(299) + gui.NombreEcouteurs(188) +
                           gui.NombreEcouteurs(189) + gui.NombreEcouteurs(598 + 299);
    for (int i = 0; i < 200; ++i) commandes.ConstructionMenuGroupe2();
    EXPECT_EQ(frame->getNbViews(), nVues);
    EXPECT_EQ(gui.NombreEcouteurs(598) + gui.NombreEcouteurs(299) + gui.NombreEcouteurs(188) +
                  gui.NombreEcouteurs(189) + gui.NombreEcouteurs(598 + 299),
              nEcouteurs);
    EXPECT_EQ(gui.NombreEcouteurs(598 + 2), 0);
    // The last build answers: bank B, group c, preset w.
    faux.Efface();
    EXPECT_TRUE(Choisit(construction.Menu(193)->getSubMenu(1)->getSubMenu(0), 0));
    EXPECT_EQ(J("ChangeGroupePreset"), std::vector<std::string>{"ChangeGroupePreset(0, 1, 0)"});
}
