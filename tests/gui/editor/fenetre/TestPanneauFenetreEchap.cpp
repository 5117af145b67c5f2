// The panel on the instrument itself, in a host window of the test's own under
// a private Xvfb, the program loaded from the factory preset "Init", a note
// held; clicks, the wheel and keys go through the X server (XTest), as a hand
// gives them. Escape typed on the panel's own window: it closes each overlay
// and each entry, keeping the old text.

#include "platform/vstgui/CFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SuitePanneauFenetreInit.h"

// Escape typed on the panel's own window (the host forwards no key) closes
// each overlay and confirmation, as its close key does; while one is up,
// the other keys typed there still reach the host's window, and with none
// up Escape is the host's again.
TEST_F(PanneauFenetre, EchapTapeSurLaFenetreFermeChaqueOverlay) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    ASSERT_TRUE(pGroupe != nullptr && pPreset != nullptr);
    // A user preset in a group of its own: both delete confirmations ask.
    p->NouveauPreset(0);
    Idle();
    XSelectInput(d, parent, KeyPressMask | KeyReleaseMask);
    XSync(d, False);
    // The key presses the host's window received since the last call.
    auto touchesHote = [this] {
        XSync(d, False);
        std::vector<KeySym> t;
        XEvent ev;
        while (XCheckWindowEvent(d, parent, KeyPressMask | KeyReleaseMask, &ev))
            if (ev.type == KeyPress) t.push_back(XLookupKeysym(&ev.xkey, 0));
        return t;
    };
    const struct {
        const char* sQuoi;
        eConteneur eQuel;
        std::function<void()> fOuvre;
    } tOverlays[] = {
        {"Help", kConteneurHelp, [&] { Clic(Controle(252)); }},
        {"Info", kConteneurInformation, [&] { Information(); }},
        {"MIDI settings", kConteneurMIDI, [&] { Choisit(edit->Construction()->Menu(233), 2.0f); }},
        {"About", kConteneurAbout, [&] { Choisit(edit->Construction()->Menu(233), 4.0f); }},
        {"preset delete confirmation", kConteneurConfirmationPreset,
         [&] {
             const int m = p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8));
             Choisit(pPreset, static_cast<float>(m + 5));
         }},
        {"group delete confirmation", kConteneurConfirmationBank,
         [&] { Choisit(pGroupe, static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeDelete))); }},
        {"sequences delete confirmation", kConteneurConfirmationAllSeq, [&] { Choisit(Controle(239), 1.0f); }},
    };
    // The pointer over the panel, away from its controls' text fields.
    Pointe(CPoint(300, 600));
    for (const auto& o : tOverlays) {
        SCOPED_TRACE(o.sQuoi);
        o.fOuvre();
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(o.eQuel));
        if (o.eQuel == kConteneurConfirmationBank) Ecran(d, parent, "confirmation_groupe");
        touchesHote();
        Frappe(XK_a);
        Frappe(XK_Escape);
        XSync(d, False);
        Idle();
        EXPECT_FALSE(edit->Construction()->Affiche(o.eQuel)) << "Escape typed on the window closes it";
        EXPECT_EQ(edit->IsFenetreOuverte(), 0) << "modal no more";
        EXPECT_LT(Controle(252)->getValue(), 0.5f) << "the help switch off";
        EXPECT_EQ(touchesHote(), std::vector<KeySym>{XK_a}) << "the key the panel does not use is the host's";
        // Nothing up: Escape is the host's.
        Frappe(XK_Escape);
        Idle();
        EXPECT_EQ(touchesHote(), std::vector<KeySym>{XK_Escape});
    }
    // The user preset and its sequences are still there: nothing was confirmed.
    EXPECT_EQ(p->RetourneUsineCourant(), 0);
}

// One Escape, typed on the window or sent by the host (effEditKeyDown),
// closes a text entry with what was typed in it: the group and bank
// renames, the name entry over the information overlay (a new author, a new
// type) and the overlay's own name field. The old text is kept (no rename,
// no new list value, the program's name), and what lay beneath stays up
// for the next Escape.
TEST_F(PanneauFenetre, UnEchapFermeChaqueSaisieEtGardeLAncienTexte) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    CChoix* pBanque = edit->Construction()->Menu(193);
    ASSERT_TRUE(pGroupe != nullptr && pBanque != nullptr);
    // The program a user preset of its group and bank: a rename would land.
    p->NouveauPreset(0);
    Idle();
    auto nomGroupe = [&](bool bBanque) {
        char sBas[256] = {}, sHaut[256] = {};
        p->RetourneNomGroupe(sBas, sHaut, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8));
        return std::string(bBanque ? sHaut : sBas);
    };
    auto liste = [&](int iTag, int iChamp) {
        return std::to_string(p->RetourneNbrListeChamp(iChamp)) + " values, the program's " + Texte(iTag);
    };
    auto nouvelleValeur = [&](int iTag, int iChamp) {
        Information();
        Choisit(edit->Construction()->Menu(iTag), static_cast<float>(p->RetourneNbrListeChamp(iChamp)));
        Idle();
    };
    const struct {
        const char* sQuoi;
        eConteneur eSaisie;
        bool bSurInformation;  // the information overlay beneath it
        std::function<void()> fOuvre;
        std::function<std::string()> fTexte;  // what must be kept
    } tSaisies[] = {
        {"group rename", kConteneurEditRename, false,
         [&] {
             Choisit(pGroupe, static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeRename)));
             Idle();
         },
         [&] { return nomGroupe(false); }},
        {"bank rename", kConteneurEditRename, false,
         [&] {
             Choisit(pBanque, static_cast<float>(c.PositionBanque(CCommandesPanneau::kBanqueRename)));
             Idle();
         },
         [&] { return nomGroupe(true); }},
        {"new author over Info", kConteneurEditNom, true, [&] { nouvelleValeur(228, 1); },
         [&] { return liste(228, 1); }},
        {"new type over Info", kConteneurEditNom, true, [&] { nouvelleValeur(230, 6); },
         [&] { return liste(230, 6); }},
        {"Info's name field", kConteneurInformation, false,
         [&] {
             Information();
             Clic(Dans<CEditTexte>(kConteneurInformation, kTagChampNom));
         },
         [&] { return NomProgramme(); }},
    };
    const struct {
        const char* sQuoi;
        std::function<void()> fEchap;
    } tTouches[] = {
        {"Escape typed on the window",
         [&] {
             Frappe(XK_Escape);
             XSync(d, False);
         }},
        {"Escape sent by the host",
         [&] { EXPECT_EQ(e->dispatcher(e, effEditKeyDown, 0, kToucheEchap, nullptr, 0.0f), 1); }},
    };
    Pointe(CPoint(300, 600));
    for (const auto& t : tTouches)
        for (const auto& x : tSaisies) {
            SCOPED_TRACE(std::string(x.sQuoi) + ", " + t.sQuoi);
            const std::string sAvant = x.fTexte();
            x.fOuvre();
            ASSERT_TRUE(edit->Construction()->Affiche(x.eSaisie));
            auto* pChamp = dynamic_cast<CTextEdit*>(edit->getFrame()->getFocusView());
            ASSERT_NE(pChamp, nullptr) << "the field takes the keys";
            Tape("ab");
            ASSERT_TRUE(pChamp->EstEnEdition());
            t.fEchap();
            Idle();
            EXPECT_FALSE(edit->Construction()->Affiche(x.eSaisie)) << "one Escape closes the entry";
            EXPECT_FALSE(pChamp->EstEnEdition());
            EXPECT_EQ(edit->getFrame()->getFocusView(), nullptr);
            EXPECT_EQ(x.fTexte(), sAvant) << "the old text kept";
            EXPECT_EQ(edit->Construction()->Affiche(kConteneurInformation), x.bSurInformation)
                << "what lay beneath stays";
            if (x.bSurInformation) {
                EXPECT_EQ(edit->IsFenetreOuverte(), 1);
                t.fEchap();
                Idle();
                EXPECT_FALSE(edit->Construction()->Affiche(kConteneurInformation)) << "the next Escape closes Info";
            }
            EXPECT_EQ(edit->IsFenetreOuverte(), 0);
            EXPECT_EQ(x.fTexte(), sAvant);
        }
}
