// The panel on the instrument itself, in a host window of the test's own under
// a private Xvfb, the program loaded from the factory preset "Init", a note
// held; clicks, the wheel and keys go through the X server (XTest), as a hand
// gives them. Groups deleted and renamed, and the refused renames' messages.

#include "gui/toolkit/CEtiquette.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>

#include "SuitePanneauFenetreInit.h"

// "Delete : <group>" under the edited program: a group of factory presets
// alone is refused at once, with why, on the bank menu's face (no
// confirmation is asked for what is then refused); a group that holds
// the program's own user preset loses its user presets. Either way the
// program plays on: its name, its edited value and its "*" as they were.
TEST_F(PanneauFenetre, SuppressionDeGroupeLaisseLeProgrammeCommeIlEtait) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    ASSERT_NE(pGroupe, nullptr);
    const struct {
        const char* sQuoi;
        bool bUtilisateur;  // the program stored as a user preset of its group first
        const char* sFace;  // the bank menu's face after the delete (null: the bank's)
    } tCas[] = {
        {"factory group", false, " Group not deleted: it holds no user preset"},
        {"the program's own user group", true, nullptr},
    };
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sQuoi);
        // "Cross Lead" from its group's sub-menu.
        bool bCharge = false;
        for (int s = 0; s < p->RetourneNombreGroupe(7, -1) && !bCharge; ++s)
            for (int i = 0; i < p->RetourneNombrePreset(7, s, p->RetourneGroupeCourant(8)) && !bCharge; ++i) {
                char a[64] = {}, b[64] = {}, n[64] = {};
                p->RetourneNomPreset(a, b, n, s, p->RetourneGroupeCourant(8), i);
                if (std::strcmp(n, "Cross Lead") != 0) continue;
                p->ChangeGroupePreset(s, p->RetourneGroupeCourant(8), i);
                bCharge = true;
            }
        ASSERT_TRUE(bCharge);
        Pieces(20);
        Idle();
        if (x.bUtilisateur) {
            p->NouveauPreset(0);
            ASSERT_EQ(p->RetourneUsineCourant(), 0);
            Idle();
        }
        ASSERT_EQ(NomProgramme(), "Cross Lead");
        const int iUtilisateurs = p->Bibliotheque().TailleCatalogue();
        // The filter frequency turned by the wheel.
        MontrePageDe(Controle(13));
        Clic(Controle(13), 4);
        edit->SelectionAffichage(1.0f / 14.0f);
        Idle();
        const float fEdite = p->getParameter(13);
        ASSERT_EQ(Texte(kTagNomPreset), "Cross Lead*");
        Choisit(pGroupe, static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeDelete)));
        Idle();
        ASSERT_EQ(edit->Construction()->Affiche(kConteneurConfirmationBank), x.sFace == nullptr);
        if (x.sFace == nullptr) {
            Clic(Dans<CControl>(kConteneurConfirmationBank, 247));
            Pieces(20);
            Idle();
        }
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurConfirmationBank));
        const std::string sFace = FaceBanque();
        if (x.sFace != nullptr) {
            EXPECT_EQ(sFace.rfind(x.sFace, 0), 0u) << sFace;
            EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), iUtilisateurs);
        } else {
            EXPECT_EQ(sFace.find("failed"), std::string::npos) << sFace;
            EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), iUtilisateurs - 1) << "the user preset deleted";
        }
        EXPECT_EQ(NomProgramme(), "Cross Lead");
        EXPECT_EQ(p->getParameter(13), fEdite);
        EXPECT_EQ(Texte(kTagNomPreset), "Cross Lead*");
        EXPECT_EQ(FacePreset(), " Cross Lead*");
    }
}

namespace {
// The panel's clock in the test below: messages age only when it moves.
std::chrono::steady_clock::time_point sHorlogeEssai{};
std::chrono::steady_clock::time_point HorlogeEssai() { return sHorlogeEssai; }
}  // namespace

// A group or bank rename the name entry refuses ('#') says why in the bank
// menu's message bar, and never hides the panel: the bar lies over no face,
// a press on the Group and preset faces reaches them (each opens its own menu),
// and the message goes at the first press or after its time, every face
// back at its place; the refused name stays in the field, and the musician
// mends it there (one character taken out) and renames.
TEST_F(PanneauFenetre, RenommageRefuseLaisseLesFacesLisiblesEtLeNomAReparer) {
    CCommandesPanneau& c = edit->Commandes();
    c.SetHorloge(&HorlogeEssai);
    CChoix* pBanque = edit->Construction()->Menu(193);
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    ASSERT_TRUE(pBanque != nullptr && pGroupe != nullptr && pPreset != nullptr);
    const CRect rBanque = pBanque->getViewSize();
    // The program a user preset of its group and bank: the renames land.
    p->NouveauPreset(0);
    Idle();
    CEditTexte* champ = Dans<CEditTexte>(kConteneurEditRename);
    ASSERT_NE(champ, nullptr);
    enum class eFin { AppuiGroupe, AppuiPreset, Temps };
    const struct {
        const char* sQuoi;
        CChoix* pMenu;
        const char* sRefus;
        eFin eComment;  // how the message goes
        const char* sNouveau;
    } tCas[] = {
        {"group, a press on the Group face", pGroupe, " Group not renamed: the name holds '#'", eFin::AppuiGroupe, "Pa#ds"},
        {"bank, a press on the preset face", pBanque, " Bank not renamed: the name holds '#'", eFin::AppuiPreset, "Ke#ys"},
        {"group, its time", pGroupe, " Group not renamed: the name holds '#'", eFin::Temps, "Le#ads"},
    };
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sQuoi);
        // The entry as the menu stands now (a rename moves the groups).
        Choisit(x.pMenu, static_cast<float>(x.pMenu == pGroupe ? c.PositionGroupe(CCommandesPanneau::kGroupeRename)
                                                               : c.PositionBanque(CCommandesPanneau::kBanqueRename)));
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditRename));
        Tape(x.sNouveau);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditRename)) << "the overlay stays for another";
        const std::string sFace = FaceBanque();
        EXPECT_EQ(sFace.rfind(x.sRefus, 0), 0u) << sFace;
        ASSERT_TRUE(pBanque->MessageMontre());
        // The field keeps the refused name, drawn as it is.
        EXPECT_STREQ(champ->getText(), x.sNouveau);
        Idle();
        EXPECT_STREQ(champ->getText(), x.sNouveau);
        if (x.eComment == eFin::Temps) {
            sHorlogeEssai += CCommandesPanneau::kDureeMessage / 2;
            Idle();
            EXPECT_TRUE(pBanque->MessageMontre()) << "read a while";
            sHorlogeEssai += CCommandesPanneau::kDureeMessage;
            Idle();
        } else {
            // The face beside the message: never under its bar, and its own
            // menu opens, not the bank's.
            CChoix* pSous = x.eComment == eFin::AppuiGroupe ? pGroupe : pPreset;
            ASSERT_FALSE(pBanque->RectangleMessage().Chevauche(pSous->getViewSize())) << "the bar hides no face";
            Clic(pSous);
            EXPECT_TRUE(pSous->isPopUpOpen());
            EXPECT_FALSE(pBanque->isPopUpOpen());
            pSous->looseFocus();
            Idle();
        }
        // Gone: the faces at their places, each readable.
        EXPECT_FALSE(pBanque->MessageMontre());
        EXPECT_TRUE(pBanque->getViewSize() == rBanque);
        EXPECT_EQ(FaceBanque().find("not renamed"), std::string::npos) << FaceBanque();
        EXPECT_EQ(FacePreset(), " " + NomProgramme());
        // Mended in the field: the '#' taken out, then Return.
        Clic(champ);
        Frappe(XK_End);
        const std::string sNouveau(x.sNouveau);
        for (std::size_t i = sNouveau.size(); i > sNouveau.find('#') + 1; --i) Frappe(XK_Left);
        Frappe(XK_BackSpace);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurEditRename));
        std::string sRepare = sNouveau;
        sRepare.erase(sNouveau.find('#'), 1);
        EXPECT_EQ(FaceBanque().find("not renamed"), std::string::npos) << FaceBanque();
        edit->idle();
        EXPECT_EQ(std::string(x.pMenu->TexteFace()), " " + sRepare) << "renamed";
    }
    c.SetHorloge(nullptr);
}

// A rename that cannot be done says why on the browser's face, and each
// delete confirmation names what it deletes.
TEST_F(PanneauFenetre, RenommageRefuseDitPourquoiEtConfirmationsNommentLeurCible) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    ASSERT_NE(pGroupe, nullptr);
    // The factory group renamed: it holds no user preset, and "Factory" is
    // reserved; either way the bank menu's face says why.
    const struct {
        const char* sNom;
        const char* sPourquoi;
    } tRenommages[] = {
        {"Mine", "factory presets keep their names"},
        {"Factory", "\"Factory\" is the factory bank's name"},
    };
    for (const auto& r : tRenommages) {
        Choisit(pGroupe, c.PositionGroupe(CCommandesPanneau::kGroupeRename));
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditRename)) << r.sNom;
        Tape(r.sNom);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurEditRename)) << r.sNom;
        const std::string sFace = FaceBanque();
        EXPECT_NE(sFace.find("not renamed"), std::string::npos) << sFace;
        EXPECT_NE(sFace.find(r.sPourquoi), std::string::npos) << sFace;
    }
    // A name the field refuses is not taken: the overlay stays for another,
    // and the face says why.
    Choisit(pGroupe, c.PositionGroupe(CCommandesPanneau::kGroupeRename));
    Idle();
    ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditRename));
    Tape("Pa#ds");
    Frappe(XK_Return);
    XSync(d, False);
    Idle();
    EXPECT_TRUE(edit->Construction()->Affiche(kConteneurEditRename));
    EXPECT_NE(FaceBanque().find("Group not renamed: the name holds '#'"), std::string::npos) << FaceBanque();
    Clic(Dans<CControl>(kConteneurEditRename, 241));

    // The program's group holds a user preset: its delete asks first.
    p->NouveauPreset(0);
    Idle();
    struct {
        CControl* pMenu;
        float fEntree;
        eConteneur eQuel;
        const char* sAttendu;
    } tCas[] = {
        {pGroupe, static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeDelete)), kConteneurConfirmationBank,
         "Every user preset of the group: "},
        {Controle(239), 1.0f, kConteneurConfirmationAllSeq, "Every step of the program's three sequences"},
    };
    for (const auto& x : tCas) {
        Choisit(x.pMenu, x.fEntree);
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(x.eQuel)) << x.sAttendu;
        CEtiquette* pCible = Dans<CEtiquette>(x.eQuel);
        ASSERT_NE(pCible, nullptr);
        EXPECT_EQ(std::string(pCible->Texte()).rfind(x.sAttendu, 0), 0u) << pCible->Texte();
        Clic(Dans<CControl>(x.eQuel, 241));
        EXPECT_FALSE(edit->Construction()->Affiche(x.eQuel));
    }
}
