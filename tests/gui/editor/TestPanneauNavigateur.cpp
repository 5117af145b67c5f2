// The panel's browser and library texts on the instrument itself, while
// audio renders on a thread of its own: the menus' faces, their ticks and
// the information overlay's name follow the program that plays, at every
// idle, as they do with no audio at all, after a restore too. The audio
// thread and the editor's thread meet by handshakes: the editor's thread
// asks for a number of blocks and waits until they are rendered, so every
// run takes the same steps in the same order.
//
// Built twice: headless, and in a window of the test's own on a private X
// server (test_navigateur_fenetre).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SuitePanneauNavigateur.h"

#ifdef VORA_MANIFESTE_IMAGES

namespace {

// Whether some entry's title starts with sDebut.
bool EntreeCommencePar(const COptionMenu* m, const std::string& sDebut) {
    for (const std::string& s : Entrees(m))
        if (s.compare(0, sDebut.size(), sDebut) == 0) return true;
    return false;
}

}  // namespace

// Lead's first preset from the group menu, then "next" while its fade is
// still running, then the rest of the walk: after every step and at every
// idle on the way the faces, ticks and names are those of the program that
// plays, and the same as without audio.
TEST_F(PanneauNavigateur, ConcurrentFacesEtCochesSuiventLeProgrammeQuiJoue) {
    const stGeste tGestes[] = {
        {eGeste::Groupe, "Lead", 20},  {eGeste::Suivant, nullptr, 160},  {eGeste::Suivant, nullptr, 160},
        {eGeste::Suivant, nullptr, 8}, {eGeste::Precedent, nullptr, 160}, {eGeste::Groupe, "Bass", 160},
        {eGeste::Precedent, nullptr, 160},
    };
    stInstance avec(true), sans(false);
    ASSERT_TRUE(avec.p->EstConstruit());
    ASSERT_TRUE(sans.p->EstConstruit());
    ASSERT_GE(avec.Groupe("Lead"), 0);
    avec.Joue(40);
    int iEtape = 0;
    for (const stGeste& g : tGestes) {
        ++iEtape;
        for (stInstance* x : {&avec, &sans}) x->Fais(g);
        for (int k = 0; k < g.iBlocs; k += kBlocsParIdle) {
            avec.Joue(kBlocsParIdle);
            // At every idle the faces are the plug-in's texts of the moment.
            char s208[64], s202[64];
            std::snprintf(s208, sizeof s208, " %s", avec.p->ParamToValue(INFO_NOM));
            std::snprintf(s202, sizeof s202, " %s", avec.p->ParamToValue(GROUPE_BAS));
            ASSERT_EQ(avec.Vue().sPreset, s208) << "step " << iEtape << " block " << k;
            ASSERT_EQ(avec.Vue().sGroupe, s202) << "step " << iEtape << " block " << k;
        }
        sans.Joue(g.iBlocs);
        EXPECT_EQ(avec.Vue(), avec.Attendue()) << "step " << iEtape << " with audio";
        EXPECT_EQ(sans.Vue(), sans.Attendue()) << "step " << iEtape << " without audio";
        EXPECT_EQ(avec.Vue(), sans.Vue()) << "step " << iEtape;
        EXPECT_STREQ(avec.p->ProgrammeCourant().mInfo.sNomPreset, sans.p->ProgrammeCourant().mInfo.sNomPreset);
    }
    // The walk went somewhere: Lead's presets, then Bass's last.
    EXPECT_EQ(std::string(avec.p->ProgrammeCourant().mInfo.sNomType), "Bass");
}

// A knob turned on the panel marks the program modified: the preset menu's
// face reads the name with "*", as the browser's preset text (208) has it,
// the information overlay's name field the name alone; choosing the preset
// again takes the mark away.
TEST_F(PanneauNavigateur, LaMarqueDeModificationSeLitOuSeLitLeNom) {
    stInstance x(false);
    ASSERT_TRUE(x.p->EstConstruit());
    x.Fais({eGeste::Groupe, "Lead", 0});
    x.Idle();
    const std::string sNom = std::string(" ") + x.p->ProgrammeCourant().mInfo.sNomPreset;
    ASSERT_EQ(x.Vue().sPreset, sNom);
    CControl bouton(CRect(0, 0, 1, 1), x.edit, 14);
    bouton.setValue(0.3f);
    x.edit->valueChanged(&bouton);
    x.Idle();
    EXPECT_EQ(x.Vue().sPreset, sNom + "*");
    EXPECT_EQ(" " + x.Vue().sNomInformation, sNom);
    EXPECT_EQ(x.Vue().sPresetCoche, sNom) << "the menu's entry is the name";
    x.Fais({eGeste::Groupe, "Lead", 0});
    x.Idle();
    EXPECT_EQ(x.Vue().sPreset, sNom);
    EXPECT_EQ(" " + x.Vue().sNomInformation, sNom);
}

// A state restored into a fresh home, then the library scanned again: the
// group face, the group and bank menus, the preset menu and their ticks
// follow the program that plays. One the library does not confirm (not in
// it, its number deleted or reused by another preset) ticks no preset, is
// named by its own texts (its group face by its own type) and offers no
// Delete of a preset; a factory or confirmed user program is ticked at its
// place, with its group. Either way the group and bank menus tick the group
// and bank the faces name, and offer their Delete in its row.
TEST_F(PanneauNavigateur, UneRestaurationMetFacesMenusEtCochesAuProgrammeQuiJoue) {
    stInstance source(false);
    ASSERT_TRUE(source.p->EstConstruit());
    CViv3& sp = *source.p;
    // "Zork", user preset 1001 of the source's home.
    sp.ChangeNomPreset(const_cast<char*>("Zork"));
    sp.ChangeNomBanque(const_cast<char*>("Mine"));
    sp.NouveauPreset(0);
    ASSERT_EQ(sp.ProgrammeCourant().mInfo.iNumeroPreset, 1001);
    const std::vector<unsigned char> zork = EtatDe(sp);
    // The factory program "Cross Lead".
    int iUsine = -1;
    for (const auto& e : sp.Bibliotheque().Catalogue().mCatalogue)
        if (std::strcmp(e.second.sNomPreset, "Cross Lead") == 0) iUsine = e.first;
    ASSERT_GE(iUsine, 0);
    ASSERT_EQ(sp.Bibliotheque().LecturePreset(iUsine), 0);
    const std::vector<unsigned char> usine = EtatDe(sp);

    const struct {
        const char* sCas;
        const std::vector<unsigned char>* pEtat;
        const char* sAutre;  // a preset the home holds at 1001 (null: none)
        bool bEfface;        // that preset deleted again
        bool bSource;        // restored into the source's own home
        const char* sNom;
        bool bPlace;  // the browser holds it
        bool bUtilisateur;
    } cas[] = {
        {"a program not in the library", &zork, nullptr, false, false, "Zork", false, true},
        {"its number deleted", &zork, "Other", true, false, "Zork", false, true},
        {"its number reused by another preset", &zork, "Other", false, false, "Zork", false, true},
        {"a factory program", &usine, nullptr, false, false, "Cross Lead", true, false},
        {"a confirmed user preset", &zork, nullptr, false, true, "Zork", true, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        std::unique_ptr<stInstance> cible;
        if (!c.bSource) cible = std::make_unique<stInstance>(false);
        stInstance& x = c.bSource ? source : *cible;
        if (c.sAutre != nullptr) {
            x.p->ChangeNomPreset(const_cast<char*>(c.sAutre));
            x.p->NouveauPreset(0);
            ASSERT_EQ(x.p->ProgrammeCourant().mInfo.iNumeroPreset, 1001);
            if (c.bEfface) {
                int s = 0, t = 0, q = 0;
                x.p->Bibliotheque().PlaceCourante(s, t, q);
                ASSERT_EQ(x.p->EffacePreset(s, t, q), 0);
            }
        }
        x.Idle();
        std::vector<unsigned char> copie = *c.pEtat;
        ASSERT_EQ(x.p->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        for (const char* sQuand : {"restored", "after a rescan"}) {
            SCOPED_TRACE(sQuand);
            x.Idle();
            const std::string sNom = std::string(" ") + c.sNom;
            const std::string sType = std::string(" ") + x.p->ProgrammeCourant().mInfo.sNomType;
            const stVue v = x.Vue();
            EXPECT_EQ(v.sPreset, sNom);
            EXPECT_EQ(v.sGroupe, sType) << "the group face names the program's own group";
            EXPECT_EQ(v.sPresetCoche, c.bPlace ? sNom : "");
            EXPECT_EQ(v.sGroupeCoche, sType);
            EXPECT_EQ(v.sPresetCocheGroupe, c.bPlace ? sNom : "");
            char sHote[256] = {};
            x.p->getProgramName(sHote);
            EXPECT_EQ(std::string(" ") + sHote, sNom);
            // Only the program's own preset may be deleted from the preset
            // menu; the group and bank menus name what their faces name.
            EXPECT_EQ(EntreeCommencePar(x.Menu(MENU_PRESET), "Delete Preset : "), c.bPlace && c.bUtilisateur);
            if (c.bPlace && c.bUtilisateur) {
                EXPECT_TRUE(EntreeCommencePar(x.Menu(MENU_PRESET), "Delete Preset : Zork"));
            }
            EXPECT_TRUE(EntreeCommencePar(x.Menu(MENU_GROUPE), "Delete :" + sType));
            EXPECT_TRUE(EntreeCommencePar(x.Menu(MENU_BANQUE),
                                          std::string("Delete : ") + x.p->ParamToValue(GROUPE_HAUT)));
            // The bank menu ticks the program's bank entry (and "Use Factory").
            CChoix* pBanque = x.Menu(MENU_BANQUE);
            const int iUsineEntree = x.edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueUsine);
            std::string sBanqueCochee;
            for (long i = 0; i < pBanque->getNbEntries(); ++i)
                if (i != iUsineEntree && pBanque->isCheckedEntry(i)) sBanqueCochee += pBanque->getEntry(i)->getTitle();
            EXPECT_EQ(sBanqueCochee, std::string(" ") + x.p->ParamToValue(GROUPE_HAUT));
            EXPECT_TRUE(pBanque->isCheckedEntry(iUsineEntree));
            x.p->InitImageDisqueRecherchePreset();
        }
    }
}

// A restored program the browser cannot place: its preset menu lists the
// group its face names, ticking none, and ▲/▼ step through that group;
// when no group bears its names, the menu offers no preset and a step
// loads nothing and says why. Never another group's presets.
TEST_F(PanneauNavigateur, UnProgrammeNonPlaceListeLeGroupeQueNommeSaFace) {
    const struct {
        const char* sCas;
        const char* sType;  // the program's own type (the group level)
        bool bGroupe;       // a group of the home bears it
    } cas[] = {
        {"its type a group of the home", "Lead", true},
        {"its type no group of the home", "Zorktype", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        std::vector<unsigned char> etat;
        {
            stInstance source(false);
            ASSERT_TRUE(source.p->EstConstruit());
            source.p->ChangeNomPreset(const_cast<char*>("Zork"));
            source.p->ChangeNomType(const_cast<char*>(c.sType));
            source.p->NouveauPreset(0);
            etat = EtatDe(*source.p);
        }
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        // The first group's first preset plays before the restore.
        x.Fais({eGeste::Groupe, "Bass", 0});
        x.Idle();
        ASSERT_EQ(x.p->setChunk(etat.data(), static_cast<VstInt32>(etat.size()), false), 0);
        x.Idle();
        const stVue v = x.Vue();
        ASSERT_EQ(v.sPreset, " Zork");
        EXPECT_EQ(v.sGroupe, std::string(" ") + c.sType);
        EXPECT_EQ(v.sPresetCoche, "");
        // The presets the menu lists: those of the group the face names.
        std::vector<std::string> attendus;
        const int g = x.Groupe(c.sType);
        EXPECT_EQ(g >= 0, c.bGroupe);
        for (int k = 0; g >= 0 && k < x.p->RetourneNombrePreset(7, g, 0); ++k) {
            char a[64] = {}, b[64] = {}, n[64] = {};
            x.p->RetourneNomPreset(a, b, n, g, 0, k);
            attendus.push_back(std::string(" ") + n);
        }
        if (!c.bGroupe) attendus.push_back("No Presets available");
        std::vector<std::string> listes = Entrees(x.Menu(MENU_PRESET));
        listes.resize(std::min(listes.size(), attendus.size()));
        EXPECT_EQ(listes, attendus);
        for (eGeste e : {eGeste::Suivant, eGeste::Precedent}) {
            const std::string sAvant = x.Vue().sPreset;
            x.Fais({e, nullptr, 0});
            x.Idle();
            if (c.bGroupe) {
                // A preset of that group, never another group's.
                EXPECT_STREQ(x.p->ProgrammeCourant().mInfo.sNomType, c.sType);
                EXPECT_NE(x.Vue().sPreset, " Zork");
            } else {
                EXPECT_EQ(x.Vue().sPreset, " Zork");
                EXPECT_EQ(x.Vue().sBanque.rfind(" No group of the browser holds the program", 0), 0u) << x.Vue().sBanque;
            }
            if (c.bGroupe) break;
            EXPECT_EQ(x.Vue().sPreset, sAvant);
        }
    }
}

// After the panel's own change takes the program that plays out of the
// browser (its own preset deleted with its group or its bank, the factory
// presets hidden while one plays), the faces name what plays as the
// browser now holds it: the group and bank faces a group the browser lists
// (under the program's own bank, still listed), the preset menu that
// group's presets with none ticked, ▼ its first preset; the preset face
// the program, with "*" once its preset is gone (a hidden one still
// exists: no "*"). A rescan of the library leaves it so.
TEST_F(PanneauNavigateur, LesFacesNommentCeQuiJoueCommeLeNavigateurLeTient) {
    enum class eChange { Groupe, Banque, Usine };
    const struct {
        const char* sCas;
        eChange e;
        const char* sFace;  // the preset face after it
    } cas[] = {
        {"its group deleted", eChange::Groupe, " P1*"},
        {"its bank deleted", eChange::Banque, " P1*"},
        {"Use Factory off while a factory preset plays", eChange::Usine, " Round Bass"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        CCommandesPanneau& k = x.edit->Commandes();
        // P1, a user preset of a group of its own, stored with the overlay's New.
        ASSERT_TRUE(x.Charge("Round Bass"));
        p.ChangeNomPreset(const_cast<char*>("P1"));
        p.ChangeNomType(const_cast<char*>("Mine"));
        x.Bouton(NOUVEAU_PRESET);
        x.Bouton(CREE_PRESET);
        x.Idle();
        ASSERT_EQ(p.RetourneUsineCourant(), 0);
        ASSERT_STREQ(p.ProgrammeCourant().mInfo.sNomPreset, "P1");
        if (c.e == eChange::Usine) {
            ASSERT_TRUE(x.Charge("Round Bass"));
            x.Controle(MENU_BANQUE, static_cast<float>(k.PositionBanque(CCommandesPanneau::kBanqueUsine)));
            ASSERT_EQ(p.RetourneUseFactory(), 0);
        } else {
            const bool bBanque = c.e == eChange::Banque;
            const int iPosition = bBanque ? k.PositionBanque(CCommandesPanneau::kBanqueDelete)
                                          : k.PositionGroupe(CCommandesPanneau::kGroupeDelete);
            ASSERT_GE(iPosition, 0);
            x.Controle(bBanque ? MENU_BANQUE : MENU_GROUPE, static_cast<float>(iPosition));
            ASSERT_TRUE(x.edit->EstAffiche(kConteneurConfirmationBank));
            x.Controle(BOUTON_OUI, 0.0f);
            ASSERT_EQ(x.Groupe("Mine"), -1) << "the group is gone";
        }
        x.Idle();
        x.Idle();
        const stVue v = x.Vue();
        EXPECT_EQ(v.sPreset, c.sFace);
        EXPECT_EQ(v.sPresetCoche, "");
        // The group and bank faces name the browser's place, a group it lists.
        const int t = p.RetourneGroupeCourant(8), s = p.RetourneGroupeCourant(7);
        ASSERT_GE(t, 0);
        ASSERT_GE(s, 0);
        const int n = p.RetourneNombrePreset(7, s, t);
        ASSERT_GT(n, 0);
        char sBas[64] = {}, sHaut[64] = {};
        p.RetourneNomGroupe(sBas, sHaut, s, t);
        EXPECT_EQ(v.sGroupe, std::string(" ") + sBas);
        EXPECT_EQ(v.sBanque, std::string(" ") + sHaut);
        EXPECT_STREQ(sHaut, p.ProgrammeCourant().mInfo.sNomAuteur);
        // The preset menu lists that group's presets.
        std::vector<std::string> attendus;
        for (int i = 0; i < n; ++i) {
            char a[64] = {}, b[64] = {}, sNom[64] = {};
            p.RetourneNomPreset(a, b, sNom, s, t, i);
            attendus.push_back(std::string(" ") + sNom);
        }
        std::vector<std::string> listes = Entrees(x.Menu(MENU_PRESET));
        listes.resize(std::min(listes.size(), attendus.size()));
        EXPECT_EQ(listes, attendus);
        p.InitImageDisqueRecherchePreset();
        x.Idle();
        EXPECT_EQ(x.Vue(), v) << "after a rescan";
        // ▼ loads that group's first preset.
        x.Fais({eGeste::Suivant, nullptr, 0});
        x.Idle();
        EXPECT_EQ(std::string(" ") + p.ProgrammeCourant().mInfo.sNomPreset, attendus.front());
        EXPECT_EQ(x.Vue().sPresetCoche, attendus.front());
        EXPECT_EQ(x.Vue().sGroupe, std::string(" ") + sBas);
    }
}

#endif  // VORA_MANIFESTE_IMAGES
