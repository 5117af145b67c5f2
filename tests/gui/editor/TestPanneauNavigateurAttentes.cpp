// The panel's writers that wait for the user folder while another program
// or instance holds it act only on what the musician confirmed: the preset
// a Delete's Yes named, the group a Rename or a Delete named, the program a
// Save was pressed for. The musician goes on through the panel while they
// wait (another preset, another writer); once the folder is free they run
// in order, each on its own target, or write nothing and say why.
//
// The panel on the instrument itself (headless), driven as a musician
// drives it: its menus, buttons and the rename box typed into. The other
// holder of the folder is a thread of the test's own (the lock is the
// process's file lock), met by handshakes; the panel's clock stands still,
// so a writer's wait never runs out whatever the machine's pace.

#include "gui/editor/CCommandesPanneau.h"
#include "platform/vstgui/CInjecteurEvenements.h"
#include "support/presets/AutreTenantDossier.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "SuitePanneauNavigateur.h"

#ifdef VORA_MANIFESTE_IMAGES

namespace {

std::chrono::steady_clock::time_point HorlogeArretee() { return std::chrono::steady_clock::time_point{}; }

// The names of every preset the browser lists, "group/name".
std::set<std::string> Listes(CViv3& p) {
    std::set<std::string> l;
    for (int t = 0; t < p.RetourneNombreGroupe(8, -1); ++t)
        for (int s = 0; s < p.RetourneNombreSousGroupe(8, t); ++s)
            for (int i = 0; i < p.RetourneNombrePreset(7, s, t); ++i) {
                char a[64] = {}, b[64] = {}, c[64] = {};
                p.RetourneNomPreset(a, b, c, s, t, i);
                l.insert(std::string(a) + "/" + c);
            }
    return l;
}

// One case of two writers that wait: whether the musician did something
// between the two, the test's presets left once they ran, and what the
// face then says (null: nothing of ours).
struct stCasAttente {
    const char* sCas;
    bool bEntre;
    std::set<std::string> restent;
    const char* sMessage;
};

// The test's own presets the browser lists (those of the groups it made).
std::set<std::string> Nos(CViv3& p) {
    std::set<std::string> l;
    for (const std::string& s : Listes(p))
        if (s.rfind("Alpha/", 0) == 0 || s.rfind("Beta/", 0) == 0 || s.rfind("Bf/", 0) == 0) l.insert(s);
    return l;
}

// A file as the folder holds it: its inode and modification time (a store
// publishes a new file in its place).
std::string Identite(const std::string& sChemin) {
    struct stat e {};
    if (::stat(sChemin.c_str(), &e) != 0) return "none";
    return std::to_string(e.st_ino) + ":" + std::to_string(e.st_mtim.tv_sec) + "." + std::to_string(e.st_mtim.tv_nsec);
}

class PanneauNavigateurAttentes : public PanneauNavigateur {
protected:
    // One instrument whose user library holds the group Alpha (P1 to P4)
    // and the group Beta (Q1), made from a factory preset, with its panel's
    // clock stopped.
    struct stBibliotheque {
        stInstance x{false};
        int iNumeroP4 = -1;
        stBibliotheque() {
            CViv3& p = *x.p;
            if (!x.Charge("Round Bass")) return;
            p.ChangeNomType(const_cast<char*>("Alpha"));
            for (const char* s : {"P1", "P2", "P3", "P4"}) {
                p.ChangeNomPreset(const_cast<char*>(s));
                p.NouveauPreset(0);
            }
            iNumeroP4 = p.ProgrammeCourant().mInfo.iNumeroPreset;
            p.ChangeNomType(const_cast<char*>("Beta"));
            p.ChangeNomPreset(const_cast<char*>("Q1"));
            p.NouveauPreset(0);
            x.Idle();
            x.edit->Commandes().SetHorloge(&HorlogeArretee);
        }
        bool Prete() {
            const std::set<std::string> l = Listes(*x.p);
            return iNumeroP4 >= 0 && l.count("Alpha/P4") == 1 && l.count("Beta/Q1") == 1;
        }
        CCommandesPanneau& Commandes() { return x.edit->Commandes(); }
        // The preset menu's entry v, or its "Delete Preset" followed by Yes.
        void ChoisitPreset(int v) { x.Controle(MENU_PRESET, static_cast<float>(v)); }
        void EffacePreset() {
            CViv3& p = *x.p;
            const int m = p.RetourneNombrePreset(7, p.RetourneGroupeCourant(7), p.RetourneGroupeCourant(8));
            x.Controle(MENU_PRESET, static_cast<float>(m + 5));
            x.Bouton(BOUTON_OUI);
        }
        // The group menu's "Rename ..." with a name typed and Return, and its
        // "Delete : <group>" followed by Yes.
        void RenommeGroupe(const char* sNom) {
            x.Controle(MENU_GROUPE, static_cast<float>(Commandes().PositionGroupe(CCommandesPanneau::kGroupeRename)));
            CConstructionPanneau* c = x.edit->Construction();
            CViewContainer* pBoite = c->Conteneur(kConteneurEditRename);
            ASSERT_TRUE(pBoite != nullptr && x.edit->EstAffiche(kConteneurEditRename));
            CInjecteurEvenements injecteur(x.edit->getFrame());
            for (long i = 0; i < pBoite->getNbViews(); ++i)
                if (auto* t = dynamic_cast<CEditTexte*>(pBoite->getView(i))) {
                    t->setText("");
                    const CRect& r = t->getViewSize();
                    injecteur.Clic(c->OrigineX(kConteneurEditRename) + (r.left + r.right) / 2,
                                   c->OrigineY(kConteneurEditRename) + (r.top + r.bottom) / 2);
                    injecteur.Tape(sNom, CInjecteurEvenements::kFinRetour);
                    return;
                }
            ADD_FAILURE() << "the rename box has no text field";
        }
        void EffaceGroupe() {
            x.Controle(MENU_GROUPE, static_cast<float>(Commandes().PositionGroupe(CCommandesPanneau::kGroupeDelete)));
            x.Bouton(BOUTON_OUI);
        }
        // The folder freed: at the next idle every writer has run, the
        // test's presets are those of restent, and the face says sMessage
        // (null: nothing to check).
        void Libere(CAutreTenant& autre, const std::set<std::string>& restent, const char* sMessage) {
            autre.Lache();
            x.Idle();
            EXPECT_FALSE(Commandes().EcrivainEnAttente());
            EXPECT_EQ(Nos(*x.p), restent);
            if (sMessage != nullptr) {
                EXPECT_NE(Face().find(sMessage), std::string::npos) << Face();
            }
        }
        std::string Face() {
            const char* s = x.Menu(MENU_BANQUE)->TexteFace();
            return s != nullptr ? s : "";
        }
    };
};

}  // namespace

// On P2 of P1..P4: Delete and Yes (it waits), then a second Delete and
// Yes that waits behind it, the folder freed. After the next preset, P2
// and P3, the two confirmed, are deleted, and P4, which the second place
// holds once P2 is gone, is kept. Confirmed twice on P2, P2 is deleted
// once and the second writes nothing and says why. While they wait the
// face names what the first one deletes.
TEST_F(PanneauNavigateurAttentes, UnEffacementQuiAttendEffaceLePresetConfirme) {
    // Between the two: the next preset.
    const stCasAttente tCas[] = {
        {"the next preset between the two", true, {"Alpha/P1", "Alpha/P4", "Beta/Q1"}, nullptr},
        {"P2 confirmed twice", false, {"Alpha/P1", "Alpha/P3", "Alpha/P4", "Beta/Q1"},
         "Preset not deleted: P2 is listed no more"},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sCas);
        stBibliotheque b;
        ASSERT_TRUE(b.Prete());
        stInstance& x = b.x;
        ASSERT_TRUE(x.Charge("P2"));
        CAutreTenant autre(x.env.Utilisateur());
        b.EffacePreset();
        ASSERT_TRUE(b.Commandes().EcrivainEnAttente());
        EXPECT_NE(b.Face().find("P2"), std::string::npos) << "the waiting Delete names its preset: " << b.Face();
        if (c.bEntre) {
            x.Fais({eGeste::Suivant, nullptr, 0});
            x.Idle();
            ASSERT_STREQ(x.p->ProgrammeCourant().mInfo.sNomPreset, "P3");
        }
        b.EffacePreset();
        x.Idle();
        EXPECT_EQ(Listes(*x.p).count("Alpha/P2"), 1u) << "nothing is deleted while the folder is held";
        b.Libere(autre, c.restent, c.sMessage);
    }
}

// Group › Rename "Alpha" to "Bf" (it waits), then Group › Delete and Yes
// (it waits), the folder freed: Alpha's presets are in Bf. With Beta
// chosen between the two, Beta is deleted and the renamed group keeps its
// presets, though it took the place Beta had in the menu. With the delete
// confirmed for Alpha, the name the rename takes away, nothing is deleted
// and the face says why.
TEST_F(PanneauNavigateurAttentes, UnRenommagePuisUnEffacementQuiAttendentAgissentSurLeursGroupes) {
    // Between the two: Beta chosen.
    const stCasAttente tCas[] = {
        {"Beta deleted", true, {"Bf/P1", "Bf/P2", "Bf/P3", "Bf/P4"}, nullptr},
        {"Alpha deleted", false, {"Bf/P1", "Bf/P2", "Bf/P3", "Bf/P4", "Beta/Q1"},
         "Group not deleted: Alpha is listed no more"},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sCas);
        stBibliotheque b;
        ASSERT_TRUE(b.Prete());
        stInstance& x = b.x;
        ASSERT_TRUE(x.Charge("P1"));
        CAutreTenant autre(x.env.Utilisateur());
        b.RenommeGroupe("Bf");
        ASSERT_TRUE(b.Commandes().EcrivainEnAttente());
        if (c.bEntre) {
            x.Fais({eGeste::Groupe, "Beta", 0});
            x.Idle();
            ASSERT_STREQ(x.p->ProgrammeCourant().mInfo.sNomPreset, "Q1");
        }
        b.EffaceGroupe();
        x.Idle();
        b.Libere(autre, c.restent, c.sMessage);
    }
}

// P1 edited, Save (it waits), P4 chosen from the preset menu, the folder
// freed: P4's files are not touched, and the face says that nothing was
// saved and why (the program Save was pressed for is no longer there).
TEST_F(PanneauNavigateurAttentes, UneSauvegardeQuiAttendNEcritQueLeProgrammeConfirme) {
    stBibliotheque b;
    ASSERT_TRUE(b.Prete());
    stInstance& x = b.x;
    CViv3& p = *x.p;
    ASSERT_TRUE(x.Charge("P1"));
    const float fAvant = p.getParameter(0);
    x.Controle(0, fAvant < 0.5f ? 0.9f : 0.1f);
    x.Idle();
    const std::string sP4 = p.Bibliotheque().CheminPreset(b.iNumeroP4, ".prt");
    const std::string sP4Info = p.Bibliotheque().CheminPreset(b.iNumeroP4, ".inf");
    const std::string avant = Identite(sP4) + "/" + Identite(sP4Info);
    CAutreTenant autre(x.env.Utilisateur());
    x.Bouton(SAUVEGARDE);
    ASSERT_TRUE(b.Commandes().EcrivainEnAttente());
    int iP4 = -1;
    for (int i = 0; i < p.RetourneNombrePreset(7, p.RetourneGroupeCourant(7), p.RetourneGroupeCourant(8)); ++i) {
        char a[64] = {}, c[64] = {}, n[64] = {};
        p.RetourneNomPreset(a, c, n, p.RetourneGroupeCourant(7), p.RetourneGroupeCourant(8), i);
        if (std::string(n) == "P4") iP4 = i;
    }
    ASSERT_GE(iP4, 0);
    b.ChoisitPreset(iP4);
    x.Idle();
    ASSERT_STREQ(p.ProgrammeCourant().mInfo.sNomPreset, "P4");
    autre.Lache();
    x.Idle();
    EXPECT_FALSE(b.Commandes().EcrivainEnAttente());
    EXPECT_EQ(Identite(sP4) + "/" + Identite(sP4Info), avant) << "P4 was never saved";
    EXPECT_NE(b.Face().find("Nothing was saved"), std::string::npos) << b.Face();
    EXPECT_NE(b.Face().find("P1"), std::string::npos) << b.Face();
}

// A matrix or sequencer preset's Save from its menu (it waits) acts on the
// preset current when it was asked: with M2 chosen from the menu before
// the folder is freed, M2's file is not touched and the menu's face says
// why; with nothing chosen between, M1 is stored.
TEST_F(PanneauNavigateurAttentes, UneSauvegardeDeMatriceOuDeSequenceQuiAttendNEcritQueSonPreset) {
    const struct {
        const char* sCas;
        bool bMatrice;
        bool bEntre;
    } tCas[] = {
        {"matrix, M2 chosen between", true, true},
        {"matrix, nothing between", true, false},
        {"sequence, M2 chosen between", false, true},
        {"sequence, nothing between", false, false},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sCas);
        stBibliotheque b;
        ASSERT_TRUE(b.Prete());
        stInstance& x = b.x;
        CViv3& p = *x.p;
        ASSERT_TRUE(x.Charge("P1"));
        CBibliothequePetitsPresets& l = c.bMatrice ? p.PresetsMatrice() : p.PresetsSequencer();
        // The menu that chooses (and says why nothing was stored), and the
        // menu whose Save entry follows the catalogue's entries.
        const int iMenu = c.bMatrice ? MENU_MATRICE_PANNEAU : MENU_SEQUENCER;
        const int iMenuSauve = c.bMatrice ? MENU_MATRICE_PAGE : MENU_SEQUENCER;
        const int iSauve = c.bMatrice ? 2 : 4;
        int tIndex[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(c.bMatrice ? p.NouveauPresetMatrice(0) : p.NouveauPresetSequencer(0), 0);
            const char* sNom = k == 0 ? "M1" : "M2";
            ASSERT_EQ(c.bMatrice ? p.ChangeNomPresetMatrice(const_cast<char*>(sNom))
                                 : p.ChangeNomPresetSequencer(const_cast<char*>(sNom)),
                      0);
            tIndex[k] = l.RetournePresetCourant();
        }
        x.Idle();
        const std::vector<int> numeros = l.NumerosParIndex();
        const std::string sM1 = l.CheminValeurs(numeros[tIndex[0]]), sM2 = l.CheminValeurs(numeros[tIndex[1]]);
        x.Controle(iMenu, static_cast<float>(tIndex[0]));
        x.Idle();
        ASSERT_EQ(l.RetournePresetCourant(), tIndex[0]);
        const std::string m1 = Identite(sM1), m2 = Identite(sM2);
        CAutreTenant autre(x.env.Utilisateur());
        x.Controle(iMenuSauve, static_cast<float>(l.RetourneNombrePreset() + iSauve));
        ASSERT_TRUE(b.Commandes().EcrivainEnAttente());
        if (c.bEntre) {
            x.Controle(iMenu, static_cast<float>(tIndex[1]));
            x.Idle();
            ASSERT_EQ(l.RetournePresetCourant(), tIndex[1]);
        }
        autre.Lache();
        x.Idle();
        EXPECT_FALSE(b.Commandes().EcrivainEnAttente());
        const char* sFace = x.Menu(iMenu)->TexteFace();
        const std::string face = sFace != nullptr ? sFace : "";
        EXPECT_EQ(Identite(sM2), m2) << "M2 was never saved";
        if (c.bEntre) {
            EXPECT_EQ(Identite(sM1), m1) << "nothing was saved";
            EXPECT_NE(face.find("not saved: another was chosen over M1"), std::string::npos) << face;
        } else {
            EXPECT_NE(Identite(sM1), m1) << "M1 was saved";
        }
    }
}

#endif  // VORA_MANIFESTE_IMAGES
