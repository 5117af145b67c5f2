// The panel's commands on the whole panel built headless over a recording fake
// with a scripted browser tree: the routing of control changes, and the Misc
// and option menus.

#include "gui/toolkit/CChoix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteCommandesPanneau.h"

namespace {

#ifdef VORA_FIN_FONTCONFIG
const ::testing::Environment* const kFinBibliothequesCommandes =
    ::testing::AddGlobalTestEnvironment(new EssaisGui::FinBibliothequesGui);
#endif

}  // namespace

TEST_F(CommandesPanneau, TagsOutsideTheCommandsBecomeAutomatedParameterChanges) {
    // Below the commands, the sort menus, the unlisted tags among the
    // commands and the tags above them up to 298.
    for (int iTag : {0, 151, 165, 188, 189, 192, 198, 250, 251, 253, 257, 260, 263, 276, 278, 284, 298}) {
        faux.Efface();
        iIdles = 0;
        Change(iTag, 0.375f);
        EXPECT_EQ(J("setParameterAutomated"),
                  std::vector<std::string>{"setParameterAutomated(" + std::to_string(iTag) + ", 0.375)"})
            << iTag;
        EXPECT_EQ(iIdles, 1) << "every path ends with the window's idle";
    }
}

TEST_F(CommandesPanneau, CommandTagsRouteToTheirOwnActions) {
    // The save button sends 1 then 0 on a press and nothing on release.
    faux.Efface();
    Change(199, 0.75f);
    Change(199, 0.25f);
    EXPECT_EQ(J("setParameterAutomated"),
              (std::vector<std::string>{"setParameterAutomated(199, 1)", "setParameterAutomated(199, 0)"}));

    // The controller field sets the raw controller number.
    faux.Efface();
    Change(277, 0.0f, "12");
    EXPECT_EQ(J("setParameter"), std::vector<std::string>{"setParameter(277, 12)"});
    EXPECT_TRUE(J("setParameterAutomated").empty());

    // An information list: a value of the list is given to the program as
    // the name entry gives one (the field's rename with the listed text),
    // the entry after them opens the name entry (not modal).
    faux.Efface();
    Change(230, 2.0f);
    EXPECT_EQ(J("ChangeNomType"), std::vector<std::string>{"ChangeNomType(\"" + faux.mListes[6].at(2) + "\")"});
    EXPECT_TRUE(J("setParameterAutomated").empty());
    Change(230, 3.0f);
    EXPECT_TRUE(construction.Affiche(kConteneurEditNom));
    EXPECT_EQ(commandes.EstModal(), 0);
    EXPECT_TRUE(commandes.EnAttente(CCommandesPanneau::kAttenteNouveauType));
    EXPECT_EQ(J("ChangeNomType").size(), 1u);

    // The page selector: shown when no modal overlay is open, ignored otherwise.
    Change(166, 0.5f);
    Change(200, 0.75f);  // the information overlay, modal
    ASSERT_EQ(commandes.EstModal(), 1);
    Change(166, 0.9f);
    EXPECT_EQ(vPages, std::vector<float>{0.5f});

    // The parameter menu of the MIDI page and the clear-sequences button.
    faux.Efface();
    Change(280, 7.0f);
    Change(240, 0.75f);
    EXPECT_EQ(J("IndiqueBoutons"), std::vector<std::string>{"IndiqueBoutons(160, 7)"});
    EXPECT_EQ(J("EffaceAllSeq"), std::vector<std::string>{"EffaceAllSeq(1)"});
}

TEST_F(CommandesPanneau, BrowserSubMenuEntriesChangeThePresetWithinTheirRanges) {
    Construit();
    faux.Efface();
    // The group menu's second group, third preset, in the current bank.
    EXPECT_TRUE(Choisit(construction.Menu(194)->getSubMenu(1), 2));
    // The bank menu: second bank, its first group, first preset.
    COptionMenu* pBanque1 = construction.Menu(193)->getSubMenu(1);
    ASSERT_NE(pBanque1, nullptr);
    EXPECT_TRUE(Choisit(pBanque1->getSubMenu(0), 0));
    EXPECT_EQ(J("ChangeGroupePreset"),
              (std::vector<std::string>{"ChangeGroupePreset(1, 0, 2)", "ChangeGroupePreset(0, 1, 0)"}));
    // A group beyond the bank's count, a bank beyond the tree, a group
    // beyond the group menu: nothing.
    faux.Efface();
    Change(598 + 299 * 1 + 1, 0.0f);
    Change(598 + 299 * 2, 0.0f);
    Change(299 + 2, 0.0f);
    EXPECT_TRUE(J("ChangeGroupePreset").empty());
}

TEST_F(CommandesPanneau, MiscEntriesInOrderWithTheirActions) {
    faux.mValeurs = {{185, 0.0f}, {187, 0.7f}, {184, 0.2f}, {181, 1.0f}, {182, 0.49f}, {183, 0.5f}};
    const std::vector<std::vector<std::string>> attendu = {
        {"MiseAJourTableValeurDefaut(1)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(185, 1)"},
        {"SetProgramEnCours(0)", "setParameter(187, 0)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(184, 1)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(181, 0)"},
        {"SetProgramEnCours(0)", "setParameter(182, 1)"},
        {"SetProgramEnCours(0)", "setParameter(183, 0)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(180, 0)"},
        {"SetProgramEnCours(0)", "setParameter(180, 1)"},
        {"SetProgramEnCours(0)", "setParameter(180, 2)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(186, 0)"},
        {"SetProgramEnCours(0)", "setParameter(186, 1)"},
        {"SetProgramEnCours(0)", "setParameter(186, 2)"},
    };
    CChoix* pMisc = construction.MenuMisc();
    ASSERT_NE(pMisc, nullptr);
    ASSERT_EQ(pMisc->getNbEntries(), 18);
    for (int e = 0; e < 18; ++e) {
        faux.mValeurs = {{185, 0.0f}, {187, 0.7f}, {184, 0.2f}, {181, 1.0f}, {182, 0.49f}, {183, 0.5f}};
        faux.Efface();
        Change(234, static_cast<float>(e));
        std::vector<std::string> actions;
        for (const auto& l : faux.Journal())
            if (l.rfind("getParameter", 0) != 0) actions.push_back(l);
        EXPECT_EQ(actions, attendu[static_cast<size_t>(e)]) << "entry " << e << " " << pMisc->getEntry(e)->getTitle();
    }
}

TEST_F(CommandesPanneau, OptionMenuTicksFollowTheOptions) {
    CChoix* pMisc = construction.MenuMisc();
    faux.mValeurs = {{184, 0.5f}, {185, 0.49f}, {187, 1.0f}, {181, 0.0f}, {182, 0.8f}, {183, 0.6f},
                     {180, 1.0f}, {186, 0.4f}};
    pMisc->checkEntry(0, true);
    commandes.CheckMenuOption();
    EXPECT_EQ(Coches(pMisc), (std::vector<int>{3, 5, 8, 9, 12, 17}));
    faux.mValeurs = {{180, 0.0f}, {186, 0.0f}};
    commandes.CheckMenuOption();
    EXPECT_EQ(Coches(pMisc), (std::vector<int>{11, 15}));

    // About (modal) and the MIDI settings page's request.
    faux.Efface();
    EXPECT_TRUE(Choisit(233, 4));
    EXPECT_TRUE(construction.Affiche(kConteneurAbout));
    EXPECT_EQ(commandes.EstModal(), 1);
    EXPECT_TRUE(Choisit(233, 2));
    EXPECT_EQ(J("IndiqueBoutons"), std::vector<std::string>{"IndiqueBoutons(160, 0)"});
    // The close button (on release) closes About and clears the flag.
    Kick(236);
    EXPECT_FALSE(construction.Affiche(kConteneurAbout));
    EXPECT_EQ(commandes.EstModal(), 0);
}
