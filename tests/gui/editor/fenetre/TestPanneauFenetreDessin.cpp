// The panel on the instrument itself, in a host window of the test's own under
// a private Xvfb, the program loaded from the factory preset "Init", a note
// held; clicks, the wheel and keys go through the X server (XTest), as a hand
// gives them. Where things are drawn, read back from the host's window: the
// messages' bar, the menus and their sub-menus, the Sequencer display's zooms.

#include "gui/toolkit/CAffichageCourbe.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuDeroulant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "SuitePanneauFenetreInit.h"

// A failure's bar under a browser face covers no section title (the
// Oscillators, Ring mod and Filter titles to the right of the faces, the
// page's title below), however long its text: it stays left of the
// Oscillators section, between the faces and the pages.
TEST_F(PanneauFenetre, LaBarreDesMessagesNeCouvreAucunTitre) {
    CChoix* pBanque = edit->Construction()->Menu(193);
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    ASSERT_TRUE(pBanque != nullptr && pPreset != nullptr && pGroupe != nullptr);
    // The title strips of the sections beside and below the faces (frame
    // coordinates): the top rows of their boxes, where their titles stand.
    const CRect tTitres[] = {CRect(497, 40, 737, 56), CRect(737, 40, 806, 56), CRect(806, 40, 977, 56),
                             CRect(33, 59, 493, 76)};
    // The group of factory presets refused a delete: the plug-in's own text.
    Choisit(pGroupe, static_cast<float>(edit->Commandes().PositionGroupe(CCommandesPanneau::kGroupeDelete)));
    Idle();
    ASSERT_TRUE(pBanque->MessageMontre());
    const std::string sLong =
        "Preset export failed: No space left on device (/home/someone/Music/VORA-lab/exports/a long folder name/"
        "and another one/Keep.zazu)";
    const struct {
        const char* sQuoi;
        CChoix* pMenu;
    } tCas[] = {{"the bank face's refusal", pBanque}, {"a long failure on the preset face", pPreset}};
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sQuoi);
        if (x.pMenu == pPreset) x.pMenu->MontreMessage(sLong.c_str());
        ASSERT_TRUE(x.pMenu->MessageMontre());
        Idle();
        const CRect r = x.pMenu->RectangleMessage();
        EXPECT_GT(r.width(), 100);
        for (const CRect& t : tTitres) EXPECT_FALSE(r.Chevauche(t)) << t.left << "," << t.top;
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, 497);
        // Drawn there: the bar's background under its text, the
        // Oscillators title as the panel prints it.
        const stEcran ecran = Ecran(d, parent, x.pMenu == pPreset ? "barre_preset" : "barre_banque");
        EXPECT_EQ(ecran.Pixel(r.left + 2, r.top + 2), Rvb(x.pMenu->getBackColor()));
        x.pMenu->MontreMessage(nullptr);
        Idle();
    }
}

// The bank menu as drawn: every title of its list starts at one x (the
// banks' as "Rename ...", "Export Bank", "Sort By ..." and "Use Factory"),
// and a tick stands as far from "Use Factory" as from the current bank.
// A sub-menu of long entries (63 bytes) opens beside its parent at its
// entry's height, or, with no room beside its parents, right under its
// parent; inside the window, never over its parent nor over the levels it
// opens from (the presets of a long group stay clear of the bank menu), in
// a font of 9 pixels or more.
TEST_F(PanneauFenetre, LesMenusSontEnLigneEtLeursSousMenusACote) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pBanque = edit->Construction()->Menu(193);
    ASSERT_NE(pBanque, nullptr);
    ASSERT_NE(p->RetourneUseFactory(), 0);
    Clic(pBanque);
    CMenuDeroulant* pListe = pBanque->getPopUp();
    ASSERT_TRUE(pListe != nullptr && pListe->EstOuvert());
    Idle();
    const stEcran ecran = Ecran(d, parent, "menu_banque");
    // The first column, and the last, that holds a light pixel in a part of an entry's row.
    auto colonne = [&](long iEntree, long x0, long x1, bool bPremiere) {
        const CRect r = pListe->RectangleEntree(0, iEntree);
        long trouvee = -1;
        for (long x = x0; x < x1; ++x)
            for (long y = r.top; y < r.bottom; ++y)
                if (Clair(ecran.Pixel(x, y)) && (trouvee < 0 || !bPremiere)) trouvee = x;
        return trouvee;
    };
    auto debutTitre = [&](long iEntree) {
        const CRect r = pListe->RectangleEntree(0, iEntree);
        return colonne(iEntree, r.left + CMenuDeroulant::kColonneCoche, r.right, true);
    };
    const long iBanque = p->RetourneGroupeCourant(8);
    ASSERT_GE(iBanque, 0);
    const long xBanque = debutTitre(iBanque);
    ASSERT_GT(xBanque, 0);
    const struct {
        const char* sQuoi;
        int iEntree;
    } tCommandes[] = {{"Rename ...", c.PositionBanque(CCommandesPanneau::kBanqueRename)},
                      {"Export Bank", c.PositionBanque(CCommandesPanneau::kBanqueExport)},
                      {"Sort By ...", c.PositionBanque(CCommandesPanneau::kBanqueSort)},
                      {"Use Factory", c.PositionBanque(CCommandesPanneau::kBanqueUsine)}};
    for (const auto& x : tCommandes) {
        SCOPED_TRACE(x.sQuoi);
        // One x, within a glyph's own bearing.
        EXPECT_LE(std::labs(debutTitre(x.iEntree) - xBanque), 1) << "bank title at " << xBanque;
    }
    // The gap after the tick: the same for the current bank and Use Factory.
    auto ecartCoche = [&](long iEntree) {
        const CRect r = pListe->RectangleEntree(0, iEntree);
        const long xCoche = colonne(iEntree, r.left, r.left + CMenuDeroulant::kColonneCoche, false);
        EXPECT_GT(xCoche, 0) << "ticked: " << iEntree;
        return debutTitre(iEntree) - xCoche;
    };
    const long iUsine = c.PositionBanque(CCommandesPanneau::kBanqueUsine);
    EXPECT_LE(std::labs(ecartCoche(iUsine) - ecartCoche(iBanque)), 1);
    EXPECT_GE(ecartCoche(iUsine), 3) << "a gap after the tick";
    pListe->Ferme();
    Idle();

    // A user preset whose bank, group and name take 63 bytes each: the bank
    // menu's entry, its groups' sub-menu and its presets' sub-menu are as
    // wide as such names make them.
    std::string sLong = "Long Name";
    while (sLong.size() < 63) sLong += " " + std::to_string(sLong.size());
    sLong.resize(63);
    for (auto f : {&CViv3::ChangeNomPreset, &CViv3::ChangeNomBanque, &CViv3::ChangeNomAuteur,
                   &CViv3::ChangeNomProjet, &CViv3::ChangeNomGenre, &CViv3::ChangeNomType, &CViv3::ChangeNomFeeling})
        (p.get()->*f)(sLong.data());
    p->NouveauPreset(0);
    Idle();
    Idle();
    Clic(pBanque);
    pListe = pBanque->getPopUp();
    ASSERT_TRUE(pListe != nullptr && pListe->EstOuvert());
    long iLong = -1;
    for (long i = 0; i < pBanque->getNbEntries() && iLong < 0; ++i)
        if (pBanque->getEntry(i)->getTitle() == " " + sLong) iLong = i;
    ASSERT_GE(iLong, 0) << "the long bank listed";
    // The bank's groups, then the group's presets: each level beside the one
    // it opens from, within the window.
    const CRect rCadre(0, 0, edit->getFrame()->getWidth(), edit->getFrame()->getHeight());
    for (long niveau = 0; niveau < 2; ++niveau) {
        SCOPED_TRACE(niveau);
        const long iEntree = niveau == 0 ? iLong : 0;
        const CRect rEntree = pListe->RectangleEntree(niveau, iEntree);
        Clic(CPoint((rEntree.left + rEntree.right) / 2, (rEntree.top + rEntree.bottom) / 2));
        ASSERT_EQ(pListe->NbNiveaux(), niveau + 2);
        const CRect rParent = pListe->RectangleNiveau(niveau), rSous = pListe->RectangleNiveau(niveau + 1);
        const bool bACote = rSous.left >= rParent.right - CMenuDeroulant::kBord ||
                            rSous.right <= rParent.left + CMenuDeroulant::kBord;
        EXPECT_TRUE(bACote || rSous.top == rParent.bottom - CMenuDeroulant::kBord)
            << "beside its parent or right under it: " << rSous.left << ".." << rSous.right << " by "
            << rParent.left << ".." << rParent.right;
        EXPECT_TRUE(rSous.left >= rCadre.left && rSous.right <= rCadre.right && rSous.top >= rCadre.top &&
                    rSous.bottom <= rCadre.bottom)
            << "inside the window";
        for (long a = 0; a < niveau; ++a) {
            const CRect rA = pListe->RectangleNiveau(a);
            const long lLarge = std::min(rSous.right, rA.right) - std::max(rSous.left, rA.left);
            const long lHaut = std::min(rSous.bottom, rA.bottom) - std::max(rSous.top, rA.top);
            EXPECT_FALSE(lLarge > CMenuDeroulant::kBord && lHaut > CMenuDeroulant::kBord)
                << "over level " << a << ": " << rSous.left << ".." << rSous.right << " by " << rA.left << ".."
                << rA.right;
        }
        ASSERT_NE(pListe->PoliceNiveau(niveau + 1), nullptr);
        EXPECT_GE(pListe->PoliceNiveau(niveau + 1)->getSize(), 9.0);
        if (bACote && rSous.bottom < rCadre.bottom) {
            EXPECT_EQ(rSous.top + CMenuDeroulant::kBord, rEntree.top) << "at its entry's height";
        }
    }
    Idle();
    Ecran(d, parent, "sous_menus_longs");
    pListe->Ferme();
    Idle();
}

// The Sequencer display zoomed (2 and 4, scrolled to either end and the
// middle): its step lines stay inside the plot, the plot's lower border is
// drawn whole, and the gutter below it (down to the playing step's marker)
// keeps the unzoomed look.
TEST_F(PanneauFenetre, LesZoomsDuSequencerRestentDansLeurTrace) {
    edit->SelectionAffichage(9.0f / 14.0f);
    Idle();
    CAffichageCourbe* pCourbe = edit->Construction()->AffichageCourbe();
    ASSERT_NE(pCourbe, nullptr);
    // The display's top-left corner in the frame.
    CPoint o(0, 0);
    for (CViewContainer* x = pCourbe->getParentView(); x != nullptr && x != edit->getFrame(); x = x->getParentView())
        o.offset(x->getViewSize().left, x->getViewSize().top);
    const CRect rFenetre = pCourbe->RectangleFenetreZoom();
    const long x0 = o.x + rFenetre.left, x1 = o.x + rFenetre.right, yBord = o.y + rFenetre.bottom;
    const long yMarqueur = o.y + pCourbe->RectangleAffichage().bottom - 2;
    // The unzoomed look of the border and the gutter, to compare with.
    edit->SelectZoomOctave(0, 0.0f);
    Idle();
    const stEcran dePlat = Ecran(d, parent, "sequenceur_zoom1");
    const struct {
        int iSelecteur;
        float fPosition;
        const char* sNom;
    } tCas[] = {{2, 0.0f, "sequenceur_zoom2_bas"}, {2, 0.5f, "sequenceur_zoom2_milieu"},
                {2, 1.0f, "sequenceur_zoom2_haut"}, {1, 0.0f, "sequenceur_zoom4_bas"},
                {1, 0.5f, "sequenceur_zoom4_milieu"}, {1, 1.0f, "sequenceur_zoom4_haut"}};
    const std::uint32_t kBordTrace = dePlat.Pixel(x0 + 1, yBord);
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sNom);
        edit->SelectZoomOctave(x.iSelecteur, x.fPosition);
        Idle();
        const stEcran ecran = Ecran(d, parent, x.sNom);
        int iBordManquant = 0, iGouttiere = 0, iLignes = 0;
        for (long X = x0; X < x1; ++X) {
            iBordManquant += ecran.Pixel(X, yBord) != kBordTrace;
            for (long Y = yBord + 1; Y < yMarqueur; ++Y) iGouttiere += ecran.Pixel(X, Y) != dePlat.Pixel(X, Y);
            // The step lines drawn inside the plot, down to its last row.
            iLignes += ecran.Pixel(X, yBord - 1) == Rvb(kCouleurNoirClair) ||
                       ecran.Pixel(X, yBord - 1) == Rvb(kCouleurNoirMoyen);
        }
        EXPECT_EQ(iBordManquant, 0) << "the lower border drawn";
        EXPECT_EQ(iGouttiere, 0) << "nothing of the plot in the gutter";
        EXPECT_GE(iLignes, 4) << "the step lines reach the plot's last row";
    }
    edit->SelectZoomOctave(0, 0.0f);
    Idle();
}
