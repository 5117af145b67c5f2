// The panel's commands over the scripted browser tree: the overlays' state
// machine (information, rename, delete confirmations, the new preset choice,
// the writers' results, closing).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteCommandesPanneau.h"

TEST_F(CommandesPanneau, InformationOverlayOpensAndItsButtonsCreateOrSave) {
    Change(200, 0.75f);
    EXPECT_TRUE(construction.Affiche(kConteneurInformation));
    EXPECT_EQ(commandes.EstModal(), 1);
    // Save on a factory preset creates a new preset and closes.
    faux.mReponses["RetourneUsineCourant"] = 1;
    faux.Efface();
    Change(199, 0.75f);
    EXPECT_EQ(J("NouveauPreset"), std::vector<std::string>{"NouveauPreset(0)"});
    EXPECT_TRUE(J("setParameterAutomated").empty());
    EXPECT_FALSE(construction.Affiche(kConteneurInformation));
    EXPECT_EQ(commandes.EstModal(), 0);
    // Reopened from the preset menu; a pending new list value blocks the new-preset button.
    Construit();
    EXPECT_TRUE(Choisit(195, 4));
    EXPECT_TRUE(construction.Affiche(kConteneurInformation));
    Change(229, 1.0f);  // " New Style .."
    faux.Efface();
    Change(201, 0.75f);
    EXPECT_TRUE(J("NouveauPreset").empty());
    // The name entry takes the new value: renamed, listed as the program's
    // own value (the plug-in's answers once it took it) with the new-value
    // entry after it, closed.
    const int nGenres = static_cast<int>(faux.mListes[5].size());
    faux.mValeurs[229] = static_cast<float>(nGenres);
    faux.mTextesValeur[229 - 7] = "Drone";
    Change(226, 0.0f, "Drone");
    EXPECT_EQ(J("ChangeNomGenre"), std::vector<std::string>{"ChangeNomGenre(\"Drone\")"});
    EXPECT_FALSE(construction.Affiche(kConteneurEditNom));
    EXPECT_FALSE(commandes.EnAttente(CCommandesPanneau::kAttenteNouveauGenre));
    ASSERT_EQ(construction.Menu(229)->getNbEntries(), nGenres + 2);
    EXPECT_EQ(construction.Menu(229)->getEntry(nGenres)->getTitle(), std::string(" Drone"));
    EXPECT_EQ(construction.Menu(229)->getEntry(nGenres + 1)->getTitle(), std::string(" New Style .."));
    Change(201, 0.75f);
    EXPECT_EQ(J("NouveauPreset"), std::vector<std::string>{"NouveauPreset(0)"});
    EXPECT_FALSE(construction.Affiche(kConteneurInformation));
}

TEST_F(CommandesPanneau, RenameAppliesOnEveryEndAndRefusesFactory) {
    Construit();
    // Bank: "Rename ..." shows the overlay without the modal flag; the
    // menu's face shows the current bank, not the command.
    faux.mReponses["RetourneUseFactory"] = 1;
    EXPECT_TRUE(Choisit(193, 3));
    EXPECT_TRUE(construction.Affiche(kConteneurEditRename));
    EXPECT_EQ(commandes.EstModal(), 0);
    EXPECT_EQ(construction.Menu(193)->getCurrent(), 0);
    ASSERT_NE(construction.Menu(193)->getCurrentEntry(), nullptr);
    EXPECT_STRNE(construction.Menu(193)->getCurrentEntry()->getTitle(), "Rename ...");
    // A change without Return (the field left by a click elsewhere) renames
    // as Return does: one rule for every entry.
    Change(226, 0.0f, "Other");
    EXPECT_EQ(J("ChangeAllNomGroupe"), std::vector<std::string>{"ChangeAllNomGroupe(8, \"Other\", 0)"});
    EXPECT_FALSE(construction.Affiche(kConteneurEditRename));
    faux.Efface();
    EXPECT_TRUE(Choisit(193, 3));
    Tape(kConteneurEditRename, "Keys");
    // The bank the face names (the first), as Delete takes it.
    EXPECT_EQ(J("ChangeAllNomGroupe"), std::vector<std::string>{"ChangeAllNomGroupe(8, \"Keys\", 0)"});
    EXPECT_FALSE(construction.Affiche(kConteneurEditRename));

    // Group renamed "Factory": closed, nothing renamed; an invalid name changes nothing.
    faux.Efface();
    EXPECT_TRUE(Choisit(194, 3));
    EXPECT_STRNE(construction.Menu(194)->getCurrentEntry()->getTitle(), "Rename ...");
    Tape(kConteneurEditRename, "Bad#");
    EXPECT_TRUE(construction.Affiche(kConteneurEditRename));
    EXPECT_TRUE(commandes.EnAttente(CCommandesPanneau::kAttenteRenommeGroupe));
    Tape(kConteneurEditRename, "Factory");
    EXPECT_TRUE(J("ChangeAllNomGroupe").empty());
    EXPECT_FALSE(construction.Affiche(kConteneurEditRename));
    EXPECT_FALSE(commandes.EnAttente(CCommandesPanneau::kAttenteRenommeGroupe));
}

TEST_F(CommandesPanneau, DeleteConfirmationsDeleteWhatWasAskedOnly) {
    Construit();
    // Delete-all-sequences asked then cancelled.
    Kick(239);
    EXPECT_TRUE(construction.Affiche(kConteneurConfirmationAllSeq));
    EXPECT_EQ(commandes.EstModal(), 1);
    Kick(241);
    EXPECT_FALSE(construction.Affiche(kConteneurConfirmationAllSeq));
    EXPECT_EQ(commandes.EstModal(), 0);
    // Delete preset confirmed: the preset only.
    EXPECT_TRUE(Choisit(195, 8));
    EXPECT_TRUE(construction.Affiche(kConteneurConfirmationPreset));
    EXPECT_EQ(commandes.EstModal(), 1);
    faux.Efface();
    Kick(247);
    EXPECT_EQ(J("EffacePreset"), std::vector<std::string>{"EffacePreset(1, 0, 2)"});
    EXPECT_TRUE(J("EffaceAllSeq").empty());
    EXPECT_FALSE(construction.Affiche(kConteneurConfirmationPreset));
    EXPECT_EQ(commandes.EstModal(), 0);

    // Delete bank and delete group share their confirmation.
    EXPECT_TRUE(Choisit(193, 4));
    EXPECT_TRUE(construction.Affiche(kConteneurConfirmationBank));
    Kick(247);
    EXPECT_TRUE(Choisit(194, 4));
    Kick(247);
    EXPECT_EQ(J("EffaceBanque"), (std::vector<std::string>{"EffaceBanque(8, 0)", "EffaceBanque(7, 1)"}));
    EXPECT_FALSE(construction.Affiche(kConteneurConfirmationBank));

    // The sequencer and matrix presets' deletions; a yes with nothing pending does nothing.
    faux.mReponses["RetournePresetSequencerCourant"] = 2;
    faux.mReponses["RetournePresetMatriceCourant"] = 3;
    commandes.ConstructionMenuPresetsMatrice();
    commandes.ConstructionMenuPresetsSequencer();
    EXPECT_TRUE(Choisit(282, 3 + 6));
    Kick(247);
    EXPECT_TRUE(Choisit(281, 4 + 4));
    Kick(247);
    Kick(247);
    EXPECT_EQ(J("EffacePresetSequencer"), std::vector<std::string>{"EffacePresetSequencer(2)"});
    EXPECT_EQ(J("EffacePresetMatrice"), std::vector<std::string>{"EffacePresetMatrice(3)"});
    EXPECT_EQ(J("EffacePreset").size(), 1u);
}

// A group or bank Delete acts on what its entry names, the group or bank
// the faces name (which need not be the browser's place), and only while
// the browser still lists it there when the musician says Yes.
TEST_F(CommandesPanneau, DeleteOfAGroupDeletesTheOneTheFacesNameWhileItIsListed) {
    const struct {
        const char* sQuoi;
        int iMenu;             // 193 bank, 194 group
        const char* sFace;     // the face's text (GROUPE_HAUT or GROUPE_BAS)
        bool bRenomme;         // the tree changes under the confirmation
        const char* sAttendu;  // the delete asked of the plug-in (null: none)
    } tCas[] = {
        {"group named apart from the place", 194, "Bass", false, "EffaceBanque(7, 0)"},
        {"bank named apart from the place", 193, "Mine", false, "EffaceBanque(8, 1)"},
        {"group renamed under the confirmation", 194, "Bass", true, nullptr},
        {"bank renamed under the confirmation", 193, "Mine", true, nullptr},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        faux.vBanques = {{"Factory", {{"Bass", {"Saw"}}, {"Lead", {"Sync", "Thin"}}}}, {"Mine", {{"Pad", {"Air"}}}}};
        faux.iBanque = 0;
        faux.iGroupe = 1;
        faux.mTextesValeur.clear();
        faux.mTextesValeur[c.iMenu == 193 ? GROUPE_HAUT : GROUPE_BAS] = c.sFace;
        Construit();
        const int iDelete = c.iMenu == 193 ? commandes.PositionBanque(CCommandesPanneau::kBanqueDelete)
                                           : commandes.PositionGroupe(CCommandesPanneau::kGroupeDelete);
        EXPECT_EQ(std::string(construction.Menu(c.iMenu)->getEntry(iDelete)->getTitle()),
                  std::string("Delete : ") + c.sFace);
        ASSERT_TRUE(Choisit(c.iMenu, iDelete));
        ASSERT_TRUE(construction.Affiche(kConteneurConfirmationBank));
        if (c.bRenomme) {
            faux.vBanques[0].vGroupes[0].sNom = "Bass 2";
            faux.vBanques[1].sNom = "Mine 2";
        }
        faux.Efface();
        Kick(247);
        EXPECT_FALSE(construction.Affiche(kConteneurConfirmationBank));
        if (c.sAttendu != nullptr) {
            EXPECT_EQ(J("EffaceBanque"), std::vector<std::string>{c.sAttendu});
        } else {
            EXPECT_TRUE(J("EffaceBanque").empty());
            commandes.MiseAJourFacesDues();
            EXPECT_NE(std::string(construction.Menu(193)->TexteFace()).find(std::string(c.sFace) + " is listed no more"),
                      std::string::npos);
        }
    }
}

TEST_F(CommandesPanneau, NewPresetChoiceCreatesMatrixAndSequencerPresets) {
    Construit();
    const struct {
        int iMenu, iEntree, iBouton;
        const char* sAttendu;
    } cas[] = {
        {281, 4 + 1, 237, "NouveauPresetMatrice(1)"},
        {281, 4 + 1, 238, "NouveauPresetMatrice(0)"},
        {282, 3 + 3, 237, "NouveauPresetSequencer(1)"},
        {282, 3 + 3, 238, "NouveauPresetSequencer(0)"},
    };
    for (const auto& c : cas) {
        faux.Efface();
        EXPECT_TRUE(Choisit(c.iMenu, c.iEntree));
        EXPECT_TRUE(construction.Affiche(kConteneurChoixNouveauPreset));
        EXPECT_EQ(commandes.EstModal(), 1);
        Kick(c.iBouton);
        std::vector<std::string> v = J("NouveauPresetMatrice"), s = J("NouveauPresetSequencer");
        v.insert(v.end(), s.begin(), s.end());
        EXPECT_EQ(v, std::vector<std::string>{c.sAttendu});
        EXPECT_FALSE(construction.Affiche(kConteneurChoixNouveauPreset));
        EXPECT_EQ(commandes.EstModal(), 0);
    }
    // The sequencer menu turns the LED area to the name; the LED switch back.
    EXPECT_TRUE(construction.Affiche(kConteneurTexteLed));
    EXPECT_FALSE(construction.Affiche(kConteneurChiffreLed));
    Change(283, 0.25f);
    EXPECT_FALSE(construction.Affiche(kConteneurTexteLed));
    EXPECT_TRUE(construction.Affiche(kConteneurChiffreLed));
}

// Every matrix and sequencer writer the panel reaches, answering that
// nothing was stored: the overlay that asked closes all the same, nothing
// pending (the failure's message says why), the library menus tick the
// presets the plug-in still holds, and a name field shows the stored name
// again instead of the typed one. A refused factory copy renames nothing.
TEST_F(CommandesPanneau, WritersThatStoreNothingCloseTheirOverlayAndShowTheStoredName) {
    faux.mReponses["RetournePresetMatriceCourant"] = 2;
    faux.mReponses["RetournePresetSequencerCourant"] = 1;
    Construit();
    using A = CCommandesPanneau;
    const struct {
        const char* sEcrivain;
        int iMenu, iEntree, iBouton;  // the menu entry that asks, the overlay's button
        eConteneur eOverlay;
        A::eAttente eAttente;
    } overlays[] = {
        {"NouveauPresetMatrice", 281, 4 + 1, 237, kConteneurChoixNouveauPreset, A::kAttenteNouveauPresetMatrice},
        {"NouveauPresetMatrice", 281, 4 + 1, 238, kConteneurChoixNouveauPreset, A::kAttenteNouveauPresetMatrice},
        {"NouveauPresetSequencer", 282, 3 + 3, 237, kConteneurChoixNouveauPreset, A::kAttenteNouveauPresetSequencer},
        {"NouveauPresetSequencer", 282, 3 + 3, 238, kConteneurChoixNouveauPreset, A::kAttenteNouveauPresetSequencer},
        {"EffacePresetMatrice", 281, 4 + 4, 247, kConteneurConfirmationPreset, A::kAttenteEffacePresetMatrice},
        {"EffacePresetSequencer", 282, 3 + 6, 247, kConteneurConfirmationPreset, A::kAttenteEffacePresetSequencer},
    };
    for (const auto& c : overlays) {
        SCOPED_TRACE(std::string(c.sEcrivain) + " " + std::to_string(c.iBouton));
        faux.mReponses[c.sEcrivain] = 1;
        faux.Efface();
        EXPECT_TRUE(Choisit(c.iMenu, c.iEntree));
        EXPECT_TRUE(construction.Affiche(c.eOverlay));
        Kick(c.iBouton);
        EXPECT_EQ(J(c.sEcrivain).size(), 1u);
        EXPECT_FALSE(construction.Affiche(c.eOverlay));
        EXPECT_EQ(commandes.EstModal(), 0);
        EXPECT_FALSE(commandes.EnAttente(c.eAttente));
        EXPECT_EQ(Coches(construction.Menu(281)), std::vector<int>{2});
        EXPECT_EQ(Coches(construction.Menu(196)), std::vector<int>{2});
        EXPECT_EQ(Coches(construction.Menu(282)), std::vector<int>{1});
        // Asked again and stored: the overlay closes as usual.
        faux.mReponses[c.sEcrivain] = 0;
        EXPECT_TRUE(Choisit(c.iMenu, c.iEntree));
        Kick(c.iBouton);
        EXPECT_EQ(J(c.sEcrivain).size(), 2u);
        EXPECT_FALSE(construction.Affiche(c.eOverlay));
        EXPECT_EQ(commandes.EstModal(), 0);
        EXPECT_FALSE(commandes.EnAttente(c.eAttente));
    }

    // The name fields: a refused rename, or a refused user copy of a factory
    // preset (then nothing is renamed), shows the stored name at once.
    const struct {
        int iTag;
        const char* sUsine;
        int iUsine;
        const char* sRefuse;
        const char* sRenomme;
        std::size_t iRenommages;
    } champs[] = {
        {204, "RetourneUsineMatriceCourant", 0, "ChangeNomPresetMatrice", "ChangeNomPresetMatrice", 1},
        {204, "RetourneUsineMatriceCourant", 1, "NouveauPresetMatrice", "ChangeNomPresetMatrice", 0},
        {205, "RetourneUsineSequencerCourant", 0, "ChangeNomPresetSequencer", "ChangeNomPresetSequencer", 1},
        {205, "RetourneUsineSequencerCourant", 1, "NouveauPresetSequencer", "ChangeNomPresetSequencer", 0},
    };
    for (const auto& c : champs) {
        SCOPED_TRACE(std::string(c.sRefuse) + " " + std::to_string(c.iUsine));
        auto* champ = dynamic_cast<CEditTexte*>(construction.Controle(c.iTag));
        ASSERT_NE(champ, nullptr);
        faux.mTextesValeur[c.iTag] = "Stored";
        faux.mReponses[c.sUsine] = c.iUsine;
        faux.mReponses[c.sRefuse] = 1;
        faux.Efface();
        champ->setText("Typed");
        Change(c.iTag, 0.0f, "Typed");
        EXPECT_EQ(J(c.sRenomme).size(), c.iRenommages);
        EXPECT_STREQ(champ->getText(), "Stored");
        // Stored: the field is left to the plug-in's own refresh.
        faux.mReponses[c.sRefuse] = 0;
        champ->setText("Typed");
        Change(c.iTag, 0.0f, "Typed");
        EXPECT_EQ(J(c.sRenomme).size(), c.iRenommages + 1);
        EXPECT_STREQ(champ->getText(), "Typed");
        faux.mReponses[c.sUsine] = 0;
    }
}

TEST_F(CommandesPanneau, ClosingEveryOverlayClosesNameEntryAloneFirst) {
    Change(200, 0.75f);  // information, modal
    Change(228, 2.0f);   // name entry for a new author
    ASSERT_TRUE(construction.Affiche(kConteneurEditNom));
    commandes.FermetureDialogueOuverts();
    EXPECT_FALSE(construction.Affiche(kConteneurEditNom));
    EXPECT_FALSE(commandes.EnAttente(CCommandesPanneau::kAttenteNouvelAuteur));
    EXPECT_TRUE(construction.Affiche(kConteneurInformation));
    EXPECT_EQ(commandes.EstModal(), 1);
    commandes.FermetureDialogueOuverts();
    EXPECT_FALSE(construction.Affiche(kConteneurInformation));
    EXPECT_EQ(commandes.EstModal(), 0);

    // Help: on shows it modal, the switch off closes it; closing all resets the switch.
    Change(252, 0.75f);
    EXPECT_TRUE(construction.Affiche(kConteneurHelp));
    EXPECT_EQ(commandes.EstModal(), 1);
    Change(252, 0.25f);
    EXPECT_FALSE(construction.Affiche(kConteneurHelp));
    Change(252, 0.75f);
    gui.MiseAjourComposantGraphique(252, 0.75f);
    commandes.FermetureDialogueOuverts();
    EXPECT_FALSE(construction.Affiche(kConteneurHelp));
    auto* pHelp = dynamic_cast<CControl*>(construction.Controle(252));
    ASSERT_NE(pHelp, nullptr);
    EXPECT_LT(pHelp->getValue(), 0.5f);
    // The MIDI page opened by the plug-in object closes with a yes.
    commandes.SetMidiOuvertParPlugin(true);
    commandes.MontreOverlay(kConteneurMIDI, true);
    Kick(247);
    EXPECT_FALSE(construction.Affiche(kConteneurMIDI));
    EXPECT_FALSE(commandes.MidiOuvertParPlugin());
}
