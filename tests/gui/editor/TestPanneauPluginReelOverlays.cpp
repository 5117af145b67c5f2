// The panel on the instrument itself: its overlays, menus and file dialog
// (one overlay at a time, Escape, the page tabs under an overlay, the Misc
// sub-menu's ticks, the export dialog's names and paths).

#include "gui/toolkit/CChoix.h"
#include "platform/vstgui/CMenuDeroulant.h"
#include "platform/vstgui/CNewFileSelector.h"
#include "platform/vstgui/CPanneauFichiers.h"
#include "platform/vstgui/CTextEdit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SuitePanneauPluginReel.h"

#ifdef VORA_MANIFESTE_IMAGES

// The page selector lights the page shown: a tab clicked while an overlay
// keeps the page does not light, and after every overlay closes (by each of
// its ways) the lit tab is the page shown; the next click changes the page.
TEST_F(PanneauPluginReel, ApresChaqueOverlayLOngletAllumeEstLaPageMontree) {
    Ouvre();
    CControl* pSelecteur = Controle(SELECT_AFFICHAGE);
    ASSERT_NE(pSelecteur, nullptr);
    auto valeurPage = [](int k) { return (2.0f * k + 1.0f) / 14.0f; };
    auto pageMontree = [this] {
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (edit->PageAffichee(static_cast<Viv3Edit::ePage>(k))) return k;
        return -1;
    };
    // A control of the tag reports the value, as its click does.
    auto change = [this](int iTag, float v) {
        CTextEdit* c = new CTextEdit(CRect(0, 0, 10, 10), nullptr, iTag, nullptr);
        c->setValue(v);
        edit->valueChanged(c);
        c->forget();
    };
    auto kick = [&change](int iTag) {
        change(iTag, 0.75f);
        change(iTag, 0.25f);
    };
    auto option = [this](int i) { ASSERT_TRUE(Cp().Menu(MENU_OPTION)->ChoisitEntree(i, Cadre())); };
    const struct {
        const char* sCas;
        eConteneur eOverlay;
        std::function<void()> ouvre, ferme;
    } tCas[] = {
        {"information, closed by its key", kConteneurInformation, [&] { change(NOUVEAU_PRESET, 1.0f); },
         [&] { kick(FERMETURE); }},
        {"help, switched off", kConteneurHelp, [&] { change(BOUTON_AIDE, 1.0f); }, [&] { change(BOUTON_AIDE, 0.0f); }},
        {"help, closed by a click", kConteneurHelp, [&] { change(BOUTON_AIDE, 1.0f); }, [&] { edit->mouse(10, 10); }},
        {"about", kConteneurAbout, [&] { option(4); }, [&] { kick(FERMETURE); }},
        {"MIDI settings", kConteneurMIDI, [&] { option(2); }, [&] { kick(FERMETURE); }},
        {"delete all sequences, cancelled", kConteneurConfirmationAllSeq, [&] { kick(EFFACE_ALL_SEQ); },
         [&] { kick(BOUTON_NON); }},
    };
    for (const auto& c : tCas) {
        edit->SelectionAffichage(valeurPage(1));
        Dispatch(effEditIdle);
        ASSERT_EQ(pageMontree(), 1) << c.sCas;
        c.ouvre();
        Dispatch(effEditIdle);
        ASSERT_TRUE(edit->EstAffiche(c.eOverlay)) << c.sCas;
        // A tab clicked under the overlay.
        pSelecteur->setValue(valeurPage(5));
        edit->valueChanged(pSelecteur);
        Dispatch(effEditIdle);
        EXPECT_EQ(pageMontree(), 1) << c.sCas;
        EXPECT_EQ(Viv3Edit::PageDe(pSelecteur->getValue()), 1) << c.sCas;
        c.ferme();
        Dispatch(effEditIdle);
        ASSERT_FALSE(edit->EstAffiche(c.eOverlay)) << c.sCas;
        EXPECT_EQ(pageMontree(), 1) << c.sCas;
        EXPECT_EQ(Viv3Edit::PageDe(pSelecteur->getValue()), pageMontree()) << c.sCas;
        // Now the tab changes the page.
        pSelecteur->setValue(valeurPage(5));
        edit->valueChanged(pSelecteur);
        Dispatch(effEditIdle);
        EXPECT_EQ(pageMontree(), 5) << c.sCas;
        EXPECT_EQ(Viv3Edit::PageDe(pSelecteur->getValue()), 5) << c.sCas;
    }
}

// Every choice of the Misc sub-menu's two groups (wheel increment, meter
// update) shows its tick whole inside the menu, while music plays and the
// meter redraws beneath it; the other choices of the group show none.
TEST_F(PanneauPluginReel, LeMenuMiscMontreLaCocheEntiereDeChaqueChoix) {
    Ouvre();
    CChoix* pOption = Cp().Menu(MENU_OPTION);
    ASSERT_NE(pOption, nullptr);
    const std::vector<std::vector<long>> tGroupes = {{11, 12, 13}, {15, 16, 17}};
    for (const auto& groupe : tGroupes) {
        for (long iChoix : groupe) {
            const long chemin[] = {0, iChoix};
            ASSERT_TRUE(CMenuDeroulant::ChoixParChemin(*injecteur, pOption, chemin, 2)) << iChoix;
            Dispatch(effEditIdle);
            // The sub-menu open again, over a playing instrument.
            CRect face = pOption->getMouseableArea();
            const CPoint o = pOption->getFrameOffset();
            face.offset(o.x, o.y);
            injecteur->Clic((face.left + face.right) / 2, (face.top + face.bottom) / 2);
            CMenuDeroulant* pPopUp = pOption->getPopUp();
            ASSERT_NE(pPopUp, nullptr);
            const CRect misc = pPopUp->RectangleEntree(0, 0);
            injecteur->Clic((misc.left + misc.right) / 2, (misc.top + misc.bottom) / 2);
            ASSERT_EQ(pPopUp->NbNiveaux(), 2) << iChoix;
            p->processEvents(nullptr);
            for (int k = 0; k < 3; ++k) {
                Rendu(2048);
                Dispatch(effEditIdle);
            }
            for (long j : groupe) {
                // The light pixels of the entry's tick column, and how far
                // across the column they reach.
                const CRect r = pPopUp->RectangleCoche(1, j);
                int iClairs = 0;
                long xMin = r.right, xMax = r.left;
                for (long y = r.top; y < r.bottom; ++y)
                    for (long x = r.left; x < r.right; ++x) {
                        const CColor c = injecteur->Pixel(x, y);
                        if (c.red > 180 && c.green > 180 && c.blue > 180) {
                            ++iClairs;
                            xMin = std::min(xMin, x);
                            xMax = std::max(xMax, x);
                        }
                    }
                if (j == iChoix) {
                    EXPECT_GE(iClairs, 12) << "choice " << iChoix << ": tick of entry " << j;
                    EXPECT_GE(xMax - xMin, 6) << "choice " << iChoix << ": tick of entry " << j;
                } else {
                    EXPECT_EQ(iClairs, 0) << "choice " << iChoix << ": entry " << j;
                }
            }
            injecteur->Touche(0, kToucheEchap);
            Dispatch(effEditIdle);
        }
    }
}

// Escape, from the panel's window or from the host, closes Help (the help
// switch off again), the MIDI settings page (opened from the Options menu
// or by a learn click) and About, as their close keys do; with no overlay
// up the key is left to the host.
TEST_F(PanneauPluginReel, EchapFermeAideReglagesMidiEtAPropos) {
    Ouvre();
    const struct {
        const char* sQuoi;
        eConteneur eQuel;
        std::function<void()> fOuvre;
    } tOverlays[] = {
        {"Help", kConteneurHelp, [&] { Envoie(BOUTON_AIDE, 1.0f); }},
        {"MIDI settings (Options menu)", kConteneurMIDI, [&] { Envoie(MENU_OPTION, 2.0f); }},
        {"MIDI settings (learn click)", kConteneurMIDI, [&] {
             edit->OpenCloseFenetreMIDI(1, 5);
             Dispatch(effEditIdle);
         }},
        {"About", kConteneurAbout, [&] { Envoie(MENU_OPTION, 4.0f); }},
    };
    const struct {
        const char* sQuoi;
        std::function<bool()> fEchap;
    } tTouches[] = {
        {"the window's key", [&] { return injecteur->Touche(0, kToucheEchap); }},
        {"the host's key", [&] { return e->dispatcher(e, effEditKeyDown, 0, kToucheEchap, nullptr, 0.0f) == 1; }},
    };
    for (const auto& t : tTouches)
        for (const auto& o : tOverlays) {
            SCOPED_TRACE(std::string(o.sQuoi) + ", " + t.sQuoi);
            o.fOuvre();
            ASSERT_TRUE(Cp().Affiche(o.eQuel));
            ASSERT_EQ(edit->IsFenetreOuverte(), 1);
            EXPECT_TRUE(t.fEchap());
            Dispatch(effEditIdle);
            EXPECT_FALSE(Cp().Affiche(o.eQuel));
            EXPECT_EQ(edit->IsFenetreOuverte(), 0) << "modal no more";
            EXPECT_LT(Controle(BOUTON_AIDE)->getValue(), 0.5f) << "the help switch off";
            // Nothing up: the key is the host's.
            EXPECT_FALSE(t.fEchap());
        }
}

// A preset exported through the file dialog's own panel, driven as the
// musician does: a name typed with an accent is taken whole (the field
// shows the accent, the file bears it); a path of 255 bytes is written, one
// of 256 is refused in the dialog with the reason shown, nothing written,
// and the dialog stays up until cancelled.
TEST_F(PanneauPluginReel, LeDialogueDeFichierPrendLesAccentsEtDitPourquoiUnCheminEstTropLong) {
    Ouvre();
    const int iExport = p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8)) + 3;
    auto Exporte = [&](CNewFileSelector::PiloteFichiers pilote) {
        CNewFileSelector::setPiloteProchain(std::move(pilote));
        CControl choix(CRect(0, 0, 1, 1), edit, MENU_PRESET);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(iExport));
        edit->valueChanged(&choix);
        CNewFileSelector::EffaceReponseProchaine();
        Dispatch(effEditIdle);
    };
    auto Existe = [](const std::string& sChemin) { return std::ifstream(sChemin).good(); };

    // An accented name.
    const std::string sDossier = env.sRacine + "/exports";
    ASSERT_EQ(::mkdir(sDossier.c_str(), 0700), 0);
    bool bPilote = false;
    Exporte([&](CPanneauFichiers& panneau) {
        bPilote = true;
        ASSERT_TRUE(panneau.VaDans(sDossier));
        const CRect rChamp = panneau.RectangleZone(CPanneauFichiers::kZoneNom);
        injecteur->Tape("with space ", CInjecteurEvenements::kFinAucune);
        injecteur->Rendu();
        const auto tSansAccent = Region(*injecteur, rChamp);
        injecteur->Tape("\xC3\xA9", CInjecteurEvenements::kFinAucune);
        EXPECT_STREQ(panneau.Nom(), "with space \xC3\xA9");
        injecteur->Rendu();
        EXPECT_GT(Ecarts(Region(*injecteur, rChamp), tSansAccent), 0) << "the field shows the accent";
        injecteur->Touche(0, kToucheRetour);
        EXPECT_TRUE(panneau.EstRepondu());
        EXPECT_TRUE(panneau.Message().empty());
    });
    ASSERT_TRUE(bPilote);
    EXPECT_TRUE(Existe(sDossier + "/with space \xC3\xA9.zazu"));
    EXPECT_FALSE(Existe(sDossier + "/with space .zazu"));

    // Paths of 255 and 256 bytes, the name ending in an accent (2 bytes).
    const std::string sProfond = env.sRacine + "/deep";
    ASSERT_EQ(::mkdir(sProfond.c_str(), 0700), 0);
    for (const std::size_t iTaille : {std::size_t{255}, std::size_t{256}}) {
        SCOPED_TRACE(std::to_string(iTaille) + " bytes");
        const std::size_t iNom = iTaille - sProfond.size() - 1 - std::strlen(".zazu");
        ASSERT_GE(iNom, 3u);
        ASSERT_LE(iNom, 255u);
        const std::string sNom = std::string(iNom - 2, 'n') + "\xC3\xA9";
        const std::string sChemin = sProfond + "/" + sNom + ".zazu";
        ASSERT_EQ(sChemin.size(), iTaille);
        const bool bTropLong = iTaille > 255;
        bPilote = false;
        Exporte([&](CPanneauFichiers& panneau) {
            bPilote = true;
            ASSERT_TRUE(panneau.VaDans(sProfond));
            const CRect rAnnuler = panneau.RectangleZone(CPanneauFichiers::kZoneAnnuler);
            const CRect rBoite = panneau.RectangleBoite();
            const CRect rMessage(rBoite.left, rAnnuler.top, rAnnuler.left, rAnnuler.bottom);
            injecteur->Tape(sNom.c_str(), CInjecteurEvenements::kFinAucune);
            injecteur->Rendu();
            const auto tAvant = Region(*injecteur, rMessage);
            injecteur->Touche(0, kToucheRetour);
            EXPECT_EQ(panneau.EstRepondu(), !bTropLong);
            if (!bTropLong) return;
            EXPECT_NE(panneau.Message().find("too long"), std::string::npos) << panneau.Message();
            EXPECT_NE(panneau.Message().find("256"), std::string::npos) << panneau.Message();
            injecteur->Rendu();
            EXPECT_GT(Ecarts(Region(*injecteur, rMessage), tAvant), 0) << "the reason shown";
            EXPECT_FALSE(Existe(sChemin));
            // Still up: the musician cancels.
            injecteur->Touche(0, kToucheEchap);
            EXPECT_TRUE(panneau.EstRepondu());
        });
        ASSERT_TRUE(bPilote);
        EXPECT_EQ(Existe(sChemin), !bTropLong);
        EXPECT_FALSE(Cp().Menu(MENU_BANQUE)->MessageMontre()) << "no failure: written, or cancelled";
    }
}

// One overlay at a time: each way of opening one (the Options menu's MIDI
// settings and About, the information button, the help switch, the
// delete-all-sequences button, the learn click's MIDI page from the
// plug-in) closes the one up first; the name entry of an information list
// alone opens over the information overlay it answers. The modal flag
// follows what is shown.
TEST_F(PanneauPluginReel, UnSeulOverlayALaFois) {
    Ouvre();
    struct stOuverture {
        const char* sQuoi;
        eConteneur eQuel;
        std::function<void()> fOuvre;
    };
    const stOuverture tOuvertures[] = {
        {"MIDI settings (Options menu)", kConteneurMIDI, [&] { Envoie(MENU_OPTION, 2.0f); }},
        {"About (Options menu)", kConteneurAbout, [&] { Envoie(MENU_OPTION, 4.0f); }},
        {"information button", kConteneurInformation, [&] { Envoie(NOUVEAU_PRESET, 1.0f); }},
        {"help switch", kConteneurHelp, [&] { Envoie(BOUTON_AIDE, 1.0f); }},
        {"delete every sequence", kConteneurConfirmationAllSeq, [&] { Envoie(EFFACE_ALL_SEQ, 1.0f); }},
        {"MIDI settings (learn click)", kConteneurMIDI, [&] {
             edit->OpenCloseFenetreMIDI(1, 5);
             Dispatch(effEditIdle);
         }},
    };
    const eConteneur tTous[] = {kConteneurInformation,        kConteneurHelp,           kConteneurAbout,
                                kConteneurChoixNouveauPreset, kConteneurEditNom,        kConteneurEditRename,
                                kConteneurConfirmationPreset, kConteneurConfirmationBank, kConteneurConfirmationAllSeq,
                                kConteneurMIDI};
    auto Montres = [&] {
        std::vector<int> v;
        for (eConteneur x : tTous)
            if (Cp().Affiche(x)) v.push_back(static_cast<int>(x));
        return v;
    };
    for (const stOuverture& a : tOuvertures)
        for (const stOuverture& b : tOuvertures) {
            if (&a == &b) continue;
            SCOPED_TRACE(std::string(a.sQuoi) + ", then " + b.sQuoi);
            a.fOuvre();
            ASSERT_EQ(Montres(), std::vector<int>{static_cast<int>(a.eQuel)});
            b.fOuvre();
            EXPECT_EQ(Montres(), std::vector<int>{static_cast<int>(b.eQuel)});
            EXPECT_EQ(edit->IsFenetreOuverte(), 1);
            edit->FermetureDialogueOuverts();
            Dispatch(effEditIdle);
            ASSERT_TRUE(Montres().empty());
            EXPECT_EQ(edit->IsFenetreOuverte(), 0);
        }
    // The name entry of a list answers the information overlay: both up.
    Envoie(NOUVEAU_PRESET, 1.0f);
    const int c = p->RetourneNbrListeChamp(1);
    Envoie(LISTE_AUTEUR, static_cast<float>(c + 1));
    EXPECT_EQ(Montres(),
              (std::vector<int>{static_cast<int>(kConteneurInformation), static_cast<int>(kConteneurEditNom)}));
    EXPECT_EQ(edit->IsFenetreOuverte(), 1);
}

#endif  // VORA_MANIFESTE_IMAGES
