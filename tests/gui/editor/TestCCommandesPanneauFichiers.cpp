// The panel's commands over the scripted browser tree: the bank and preset file
// flows through the file selector, and their failures shown on the menu they
// were chosen from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteCommandesPanneau.h"

TEST_F(CommandesPanneau, BankAndPresetFilesGoThroughTheSelector) {
    Construit();
    std::vector<int> vStyles;
    CNewFileSelector::setFournisseur([&](const CNewFileSelector& s, std::vector<std::string>& v) {
        vStyles.push_back(s.getStyle());
        v = {"/tmp/banks/Live set.zazu"};
        return true;
    });
    EXPECT_TRUE(Choisit(193, 6));  // Export Bank
    EXPECT_TRUE(Choisit(193, 7));  // Import Bank
    EXPECT_TRUE(Choisit(195, 6));  // Export Preset
    EXPECT_EQ(vStyles, (std::vector<int>{CNewFileSelector::kSelectSaveFile, CNewFileSelector::kSelectFile,
                                         CNewFileSelector::kSelectSaveFile}));
    EXPECT_EQ(J("ExportBanque"),
              std::vector<std::string>{"ExportBanque(\"/tmp/banks/Live set.zazu\", \"Live set.zazu\")"});
    EXPECT_EQ(J("ImportBanque"), std::vector<std::string>{"ImportBanque(\"/tmp/banks/Live set.zazu\")"});
    EXPECT_EQ(J("ExportPreset"),
              std::vector<std::string>{"ExportPreset(\"/tmp/banks/Live set.zazu\", \"Live set.zazu\")"});
    CNewFileSelector::setFournisseur({});

    // A cancel through the injector: no import, the browser menus re-ticked.
    faux.Efface();
    construction.Menu(195)->checkEntry(0, true);
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{});
    EXPECT_TRUE(Choisit(193, 7));
    EXPECT_TRUE(J("ImportBanque").empty());
    EXPECT_EQ(Coches(construction.Menu(195)), std::vector<int>{2});
    // A path too long for the buffer changes nothing.
    faux.Efface();
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{"/" + std::string(299, 'p')});
    EXPECT_TRUE(Choisit(193, 6));
    EXPECT_TRUE(J("ExportBanque").empty());
    // An answer through the injector.
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{"/x/y/Z.zazu"});
    EXPECT_TRUE(Choisit(193, 6));
    EXPECT_EQ(J("ExportBanque"), std::vector<std::string>{"ExportBanque(\"/x/y/Z.zazu\", \"Z.zazu\")"});
}

// A file command that read or wrote no preset (the plug-in answers 0 or -1)
// says so on the face of the menu it was chosen from, in place of the
// plug-in's text, until the user's next control change; one that did, or a
// cancelled dialog, leaves the plug-in's texts.
TEST_F(CommandesPanneau, AFailedBankOrPresetFileShowsOnTheMenuItWasChosenFrom) {
    Construit();
    faux.mTextesValeur[GROUPE_HAUT] = "Factory";
    faux.mTextesValeur[INFO_NOM] = "Thin";
    CNewFileSelector::setFournisseur([](const CNewFileSelector&, std::vector<std::string>& v) {
        v = {"/tmp/banks/Live set.zazu"};
        return true;
    });
    // The faces as the window's next idle computes them (bank | preset).
    auto Faces = [&] {
        commandes.MiseAJourFacesDues();
        return std::string(construction.Menu(193)->TexteFace()) + "|" + construction.Menu(195)->TexteFace();
    };
    const std::string sTextes = " Factory| Thin";
    const struct {
        int iMenu, iEntree;
        const char* sOp;
        const char* sFaces;  // shown on a failure
    } cas[] = {
        {193, 6, "ExportBanque", " Bank export failed| Thin"},
        {193, 7, "ImportBanque", " Bank import failed| Thin"},
        {195, 6, "ExportPreset", " Factory| Preset export failed"},
    };
    for (const auto& c : cas) {
        for (int iReponse : {-1, 0, 3}) {
            SCOPED_TRACE(std::string(c.sOp) + " answers " + std::to_string(iReponse));
            faux.mReponses[c.sOp] = iReponse;
            faux.Efface();
            ASSERT_TRUE(Choisit(c.iMenu, c.iEntree));
            ASSERT_EQ(J(c.sOp).size(), 1u);
            EXPECT_EQ(Faces(), iReponse > 0 ? sTextes : c.sFaces);
            // The failure stays through the plug-in's own refreshes.
            commandes.RafraichitTextes();
            EXPECT_EQ(Faces(), iReponse > 0 ? sTextes : c.sFaces);
            // Any control change answers it.
            Change(10, 0.5f);
            EXPECT_EQ(Faces(), sTextes);
        }
    }
    // A failure, then a cancelled dialog: the cancel is the user's answer,
    // and tells of no failure of its own.
    faux.mReponses["ImportBanque"] = 0;
    ASSERT_TRUE(Choisit(193, 7));
    EXPECT_EQ(Faces(), " Bank import failed| Thin");
    CNewFileSelector::setFournisseur({});
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{});
    ASSERT_TRUE(Choisit(195, 6));
    EXPECT_EQ(Faces(), sTextes);
    // A window opened again starts without it.
    faux.mReponses["ExportBanque"] = -1;
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{"/x/Z.zazu"});
    ASSERT_TRUE(Choisit(193, 6));
    ASSERT_EQ(Faces(), " Bank export failed| Thin");
    commandes.Ouverture();
    commandes.DemandeFaces();
    EXPECT_EQ(Faces(), sTextes);
}
