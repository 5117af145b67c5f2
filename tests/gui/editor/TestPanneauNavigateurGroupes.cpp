// The panel's browser on the instrument itself: its groups (the factory
// groups' switch, a group deleted with its reason told, the program whose
// group was deleted then saved).
//
// Built twice: headless, and in a window of the test's own on a private X
// server (test_navigateur_fenetre).

#include "presets/CFichierInformation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "SuitePanneauNavigateur.h"

#ifdef VORA_MANIFESTE_IMAGES

namespace {

// Whether a title of the menu or of its sub-menus holds sTexte.
bool UnTitreTient(const COptionMenu* m, const std::string& sTexte) {
    for (long i = 0; m != nullptr && i < m->getNbEntries(); ++i) {
        if (std::string(m->getEntry(i)->getTitle()).find(sTexte) != std::string::npos) return true;
        if (UnTitreTient(m->getSubMenu(i), sTexte)) return true;
    }
    return false;
}

}  // namespace

// "Use Factory" is ticked while the factory presets are listed, shown as
// ticked when the bank menu opens; two switches hide every preset of a
// fresh home and list them again, the program playing on: the faces, the
// ticks and the host's program name are as they were.
TEST_F(PanneauNavigateur, UseFactoryCocheEtDeuxBasculesLaissentToutCommeAvant) {
    stInstance x(false);
    ASSERT_TRUE(x.p->EstConstruit());
    x.Idle();
    CChoix* pBanque = x.Menu(MENU_BANQUE);
    const int iEntree = x.edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueUsine);
    ASSERT_GE(iEntree, 0);
    ASSERT_EQ(Entrees(pBanque).at(static_cast<std::size_t>(iEntree)), "Use Factory");
    EXPECT_TRUE(pBanque->isCheckedEntry(iEntree));
    EXPECT_TRUE(pBanque->MontreCoche(iEntree)) << "the open menu shows the tick";
    const stVue avant = x.Vue();
    char sAvant[256] = {};
    x.p->getProgramName(sAvant);
    ASSERT_STRNE(sAvant, "-");
    auto Bascule = [&] {
        CControl choix(CRect(0, 0, 1, 1), x.edit, MENU_BANQUE);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(x.edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueUsine)));
        x.edit->valueChanged(&choix);
        x.Idle();
    };
    Bascule();
    EXPECT_EQ(x.p->RetourneUseFactory(), 0);
    char sCache[256] = {};
    x.p->getProgramName(sCache);
    EXPECT_STREQ(sCache, sAvant) << "the program plays on, named as it was";
    EXPECT_EQ(x.Vue().sPreset, avant.sPreset);
    const int iCachee = x.edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueUsine);
    EXPECT_FALSE(x.Menu(MENU_BANQUE)->isCheckedEntry(iCachee));
    EXPECT_FALSE(x.Menu(MENU_BANQUE)->MontreCoche(iCachee));
    Bascule();
    EXPECT_EQ(x.p->RetourneUseFactory(), 1);
    EXPECT_EQ(x.Vue(), avant);
    char sApres[256] = {};
    x.p->getProgramName(sApres);
    EXPECT_STREQ(sApres, sAvant);
    EXPECT_TRUE(x.Menu(MENU_BANQUE)->isCheckedEntry(iEntree));
    EXPECT_TRUE(x.Menu(MENU_BANQUE)->MontreCoche(iEntree));
}

// P1, a user preset alone in its group "Mine", plays; its group is deleted,
// then Save: P1 is stored as a new preset under its own name and texts,
// and the preset face, the menus (the tick and "Delete Preset : P1"), the
// information overlay's name field, the host's program name, the catalogue
// and the state all say "P1"; what happened is said on the bank menu's
// face, never in a name. Through the panel (name and type typed, New, the
// group menu's Delete, the Save button) and through the plug-in object
// (New keeping the name of the preset it came from, the group renamed,
// deleted, the save command).
TEST_F(PanneauNavigateur, ApresLEffacementDeSonGroupeSaveGardeLeNomDuProgramme) {
    const struct {
        const char* sCas;
        bool bPanneau;
    } cas[] = {
        {"through the panel", true},
        {"through the plug-in object, New keeping the name from Round Bass", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        // A plug-in command pressed and released, as a panel's button sends it.
        auto Commande = [&](int iTag) {
            p.SetProgramEnCours(0);
            p.setParameter(iTag, 1.0f);
            p.setParameter(iTag, 0.0f);
            p.SetProgramEnCours(1);
        };
        ASSERT_TRUE(x.Charge("Round Bass"));
        p.ChangeNomPreset(const_cast<char*>("P1"));
        if (c.bPanneau) {
            p.ChangeNomType(const_cast<char*>("Mine"));
            x.Bouton(NOUVEAU_PRESET);  // the information overlay
            x.Bouton(CREE_PRESET);
        } else {
            Commande(NOUVEAU_PRESET);
            ASSERT_EQ(p.ChangeAllNomGroupe(7, const_cast<char*>("Mine")), 1);
        }
        x.Idle();
        ASSERT_EQ(p.RetourneUsineCourant(), 0);
        ASSERT_STREQ(p.ProgrammeCourant().mInfo.sNomPreset, "P1");
        ASSERT_STREQ(p.ProgrammeCourant().mInfo.sNomType, "Mine");
        ASSERT_GE(x.Groupe("Mine"), 0);
        if (c.bPanneau) {
            x.Controle(MENU_GROUPE, static_cast<float>(x.edit->Commandes().PositionGroupe(CCommandesPanneau::kGroupeDelete)));
            ASSERT_TRUE(x.edit->EstAffiche(kConteneurConfirmationBank));
            x.Controle(BOUTON_OUI, 0.0f);
        } else {
            ASSERT_EQ(p.EffaceBanque(7, p.RetourneGroupeCourant(7)), 1);
        }
        x.Idle();
        ASSERT_EQ(x.Groupe("Mine"), -1) << "the group is gone";
        if (c.bPanneau) {
            x.Bouton(SAUVEGARDE);
        } else {
            Commande(SAUVEGARDE);
        }
        x.Idle();
        // A new preset (its number the lowest free one again, maybe P1's own).
        const int n = p.ProgrammeCourant().mInfo.iNumeroPreset;
        EXPECT_GE(n, 1001);
        InfoPreset lu;
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &lu, x.env.Utilisateur()), 0);
        EXPECT_STREQ(lu.sNomPreset, "P1");
        EXPECT_STREQ(lu.sNomType, "Mine");
        EXPECT_STREQ(p.Bibliotheque().Catalogue().mCatalogue.at(n).sNomPreset, "P1");
        const stVue v = x.Vue();
        EXPECT_EQ(v.sPreset, " P1");
        EXPECT_EQ(v.sPresetCoche, " P1");
        EXPECT_EQ(v.sPresetCocheGroupe, " P1");
        EXPECT_EQ(v.sNomInformation, "P1");
        const std::vector<std::string> entrees = Entrees(x.Menu(MENU_PRESET));
        EXPECT_NE(std::find(entrees.begin(), entrees.end(), "Delete Preset : P1"), entrees.end());
        char sHote[256] = {};
        p.getProgramName(sHote);
        EXPECT_STREQ(sHote, "P1");
        const std::vector<unsigned char> etat = EtatDe(p);
        const std::string sEtat(etat.begin(), etat.end());
        EXPECT_EQ(sEtat.find("stored as new"), std::string::npos);
        for (int iTag : {MENU_PRESET, MENU_GROUPE, MENU_BANQUE}) {
            EXPECT_FALSE(UnTitreTient(x.Menu(iTag), "stored as new")) << iTag;
        }
        EXPECT_EQ(v.sBanque, " Saved as new preset " + std::to_string(n) + " \"P1\": the preset it came from was deleted");
        // Saved again: over its own new preset, nothing more to say.
        x.Bouton(SAUVEGARDE);
        x.Idle();
        EXPECT_EQ(p.ProgrammeCourant().mInfo.iNumeroPreset, n);
        EXPECT_EQ(x.Vue().sPreset, " P1");
    }
}

// A group or bank delete that would delete nothing says its true reason at
// once, before any confirmation, and deletes nothing; one that holds a user
// preset asks first. A mixed group (factory presets and the user preset
// that plays) deleted with the factory presets shown leaves every factory
// group and bank listed, "Use Factory" ticked, and ▲/▼ stepping in the
// program's group, after the musician's earlier steps (the overlay's Save
// of a just-saved preset, a menu load that lands nowhere).
TEST_F(PanneauNavigateur, UnEffacementDeGroupeDitSaVraieRaisonEtGardeLesGroupesUsine) {
    const struct {
        const char* sCas;
        bool bUtilisateur;  // a user preset stored from Round Bass in its group first
        bool bNonPlace;     // a restored program whose group the browser lacks
        const char* sType;  // the playing user preset's type edited since its store (null: none)
        int iNiveau;
        const char* sRefus;  // the bank face at once (null: a confirmation)
    } cas[] = {
        {"a factory group", false, false, nullptr, 7,
         " Group not deleted: it holds no user preset (factory presets cannot be deleted)"},
        {"the factory bank", false, false, nullptr, 8,
         " Bank not deleted: it holds no user preset (factory presets cannot be deleted)"},
 {"an unplaced program's group", false, true, nullptr, 7, " Group not deleted: no group of the browser holds the program"},
        {"a mixed group", true, false, nullptr, 7, nullptr},
        {"a mixed group, the program's type edited since", true, false, "Wobble", 7, nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        CCommandesPanneau& k = x.edit->Commandes();
        if (c.bUtilisateur) {
            // A user bank of its own beside the factory one.
            ASSERT_TRUE(x.Charge("Cross Lead"));
            p.ChangeNomPreset(const_cast<char*>("U1"));
            p.ChangeNomBanque(const_cast<char*>("Aaa"));
            p.ChangeNomAuteur(const_cast<char*>("Aaa"));
            p.NouveauPreset(0);
            x.Idle();
        }
        ASSERT_TRUE(x.Charge("Round Bass"));
        // The browser's entries of a menu: those before its commands.
        auto Navigateur = [&](int iTag) {
            std::vector<std::string> v = Entrees(x.Menu(iTag));
            v.erase(std::find(v.begin(), v.end(), "-"), v.end());
            return v;
        };
        const std::vector<std::string> groupesAvant = Navigateur(MENU_GROUPE);
        const std::vector<std::string> banquesAvant = Navigateur(MENU_BANQUE);
        if (c.bUtilisateur) {
            p.ChangeNomPreset(const_cast<char*>("P1"));
            p.NouveauPreset(0);
            x.Idle();
            // The overlay's Save of the just-saved preset, then a bank
            // sub-menu entry past its group's presets: nothing loads.
            x.Bouton(NOUVEAU_PRESET);
            x.Bouton(SAUVEGARDE);
            x.Controle(CCommandesPanneau::kTagPremiereBanque + 200, 0.0f);
            x.Idle();
            ASSERT_STREQ(p.ProgrammeCourant().mInfo.sNomPreset, "P1");
            if (c.sType != nullptr) {
                p.ChangeNomType(const_cast<char*>(c.sType));
                x.Idle();
            }
        }
        if (c.bNonPlace) {
            std::vector<unsigned char> etat;
            {
                stInstance source(false);
                source.p->ChangeNomPreset(const_cast<char*>("Zork"));
                source.p->ChangeNomType(const_cast<char*>("Zorktype"));
                source.p->NouveauPreset(0);
                etat = EtatDe(*source.p);
            }
            ASSERT_EQ(p.setChunk(etat.data(), static_cast<VstInt32>(etat.size()), false), 0);
            x.Idle();
            ASSERT_EQ(x.Groupe("Zorktype"), -1);
        }
        const int iTaille = p.Bibliotheque().TailleCatalogue();
        const int iPosition = c.iNiveau == 8 ? k.PositionBanque(CCommandesPanneau::kBanqueDelete)
                                             : k.PositionGroupe(CCommandesPanneau::kGroupeDelete);
        if (iPosition >= 0) {
            x.Controle(c.iNiveau == 8 ? MENU_BANQUE : MENU_GROUPE, static_cast<float>(iPosition));
            EXPECT_EQ(x.edit->EstAffiche(kConteneurConfirmationBank), c.sRefus == nullptr) << "asked only when it may";
            if (c.sRefus != nullptr) {
                x.Idle();
                EXPECT_EQ(x.Vue().sBanque.rfind(c.sRefus, 0), 0u) << x.Vue().sBanque;
            } else {
                x.Controle(BOUTON_OUI, 0.0f);
                x.Idle();
            }
        } else {
            // The menu offers no Delete (the program is in no group): the
            // plug-in object asked as a host would.
            EXPECT_TRUE(c.bNonPlace);
        }
        if (c.sRefus != nullptr) {
            // The plug-in object says the same reason, before and after it is asked.
            char sTexte[256] = {};
            EXPECT_NE(p.RefusEffaceBanque(c.iNiveau, p.RetourneGroupeCourant(c.iNiveau), sTexte, sizeof sTexte), 0);
            EXPECT_EQ(std::string(" ") + sTexte, c.sRefus);
            EXPECT_LT(p.EffaceBanque(c.iNiveau, p.RetourneGroupeCourant(c.iNiveau)), 0);
            p.RetourneEchec(sTexte, sizeof sTexte);
            EXPECT_EQ(std::string(" ") + sTexte, c.sRefus);
            EXPECT_EQ(p.Bibliotheque().TailleCatalogue(), iTaille) << "nothing deleted";
            continue;
        }
        EXPECT_EQ(p.Bibliotheque().TailleCatalogue(), iTaille - 1) << "the user preset deleted";
        EXPECT_STREQ(p.ProgrammeCourant().mInfo.sNomPreset, "P1") << "the program plays on";
        // Every factory group and bank still listed, "Use Factory" ticked.
        EXPECT_EQ(p.RetourneUseFactory(), 1);
        EXPECT_EQ(Navigateur(MENU_GROUPE), groupesAvant);
        EXPECT_EQ(Navigateur(MENU_BANQUE), banquesAvant);
        EXPECT_TRUE(x.Menu(MENU_BANQUE)->isCheckedEntry(k.PositionBanque(CCommandesPanneau::kBanqueUsine)));
        // ▼ steps into the group the group face names: the program's own
        // (Round Bass's), or, its type edited since to one no group bears,
        // the group the browser stands on for it (a group it lists).
        const std::string sGroupeFace = x.Vue().sGroupe;
        if (c.sType == nullptr) {
            EXPECT_EQ(sGroupeFace, " Bass");
        }
        EXPECT_GT(p.RetourneNombrePreset(7, p.RetourneGroupeCourant(7), p.RetourneGroupeCourant(8)), 0)
            << "a group the browser lists: " << sGroupeFace;
        x.Fais({eGeste::Suivant, nullptr, 0});
        x.Idle();
        EXPECT_EQ(std::string(" ") + p.ProgrammeCourant().mInfo.sNomType, sGroupeFace);
        EXPECT_EQ(x.Vue().sBanque.find("No group"), std::string::npos) << x.Vue().sBanque;
        EXPECT_EQ(p.RetourneUseFactory(), 1);
    }
}

#endif  // VORA_MANIFESTE_IMAGES
