// The panel on the instrument itself: what it draws stays where it belongs,
// read pixel for pixel from the rendered picture (the sequencer's display
// after random settings and in its zooms, accented and long names cut on
// their faces, the failure message's bar).

#include "gui/editor/CCommandesPanneau.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CChoix.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CMenuDeroulant.h"
#include "platform/vstgui/CNewFileSelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SuitePanneauPluginReel.h"

#ifdef VORA_MANIFESTE_IMAGES

// The sequencer page after the sequencer preset menu's "Random settings"
// (steps from -1 to 1): the steps draw inside the curve display only; the
// page below it (the Sync and voices switches, the sustain knobs) is drawn
// as it was before, pixel for pixel, and again after the program's own
// sequence comes back.
TEST_F(PanneauPluginReel, ApresDesReglagesAleatoiresRienNeSeDessineHorsDeLaCourbe) {
    Ouvre();
    edit->SelectionAffichage(9.0f / 14.0f);
    Dispatch(effEditIdle);
    ASSERT_TRUE(edit->PageAffichee(Viv3Edit::kPageSequencer));
    CView* pCourbe = Cp().Controle(AFFICHAGE_COURBES);
    CViewContainer* pPage = Cp().Conteneur(kConteneurSequencer);
    ASSERT_TRUE(pCourbe != nullptr && pPage != nullptr);
    const CPoint o = Coin(pCourbe);
    const CRect rCourbe(o.x, o.y, o.x + pCourbe->getViewSize().width(), o.y + pCourbe->getViewSize().height());
    const CRect rDessous(pPage->getViewSize().left, rCourbe.bottom, pPage->getViewSize().right,
                         pPage->getViewSize().bottom);
    ASSERT_GT(rDessous.height(), 20);
    injecteur->Rendu();
    const std::vector<std::uint32_t> tDessous = Region(*injecteur, rDessous);
    const std::vector<std::uint32_t> tCourbe = Region(*injecteur, rCourbe);
    auto Menu = [&](int v) {
        Envoie(MENU_SEQUENCER, static_cast<float>(v));
        Dispatch(effEditIdle);
        injecteur->Rendu();
    };
    const int n = p->RetourneNombrePresetSequencer();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("random settings " + std::to_string(k));
        Menu(n + 1);
        EXPECT_GT(Ecarts(Region(*injecteur, rCourbe), tCourbe), 0) << "the display shows the new steps";
        EXPECT_EQ(Ecarts(Region(*injecteur, rDessous), tDessous), 0) << "nothing drawn below the display";
    }
    Menu(0);
    EXPECT_EQ(Ecarts(Region(*injecteur, rDessous), tDessous), 0);
}

// The sequencer page zoomed in with "+" twice and out with "-" twice, over
// a sequence with steps: in every zoom the display draws within its plot.
// Below the display (Sync, the voices switch, the sustain knobs) and in its
// left gutter (the legend, the edit and show switches) the page is drawn as
// unzoomed, pixel for pixel; the plot itself shows the zoom; zoomed out
// again the whole display is as it was.
TEST_F(PanneauPluginReel, LeZoomDuSequenceurDessineDansSonTrace) {
    Ouvre();
    edit->SelectionAffichage(9.0f / 14.0f);
    Dispatch(effEditIdle);
    ASSERT_TRUE(edit->PageAffichee(Viv3Edit::kPageSequencer));
    // Steps to draw: the sequencer preset menu's "Random settings".
    Envoie(MENU_SEQUENCER, static_cast<float>(p->RetourneNombrePresetSequencer() + 1));
    Dispatch(effEditIdle);
    auto* pCourbe = dynamic_cast<CAffichageCourbe*>(Cp().Controle(AFFICHAGE_COURBES));
    CViewContainer* pPage = Cp().Conteneur(kConteneurSequencer);
    CView* pPlus = Cp().Controle(ZOOM_AVANT);
    CView* pMoins = Cp().Controle(ZOOM_ARRIERE);
    ASSERT_TRUE(pCourbe != nullptr && pPage != nullptr && pPlus != nullptr && pMoins != nullptr);
    // Frame coordinates: the display, its plot, the page below the display,
    // the gutter left of the plot.
    const CPoint o = Coin(pCourbe);
    CRect rCourbe = pCourbe->RectangleAffichage(), rTrace = pCourbe->RectangleTrace();
    const CPoint origine(o.x - pCourbe->getViewSize().left, o.y - pCourbe->getViewSize().top);
    rCourbe.offset(origine.x, origine.y);
    rTrace.offset(origine.x, origine.y);
    const CRect rPage = pPage->getViewSize();
    const CRect rDessous(rPage.left, rCourbe.bottom, rCourbe.right, rPage.bottom);
    const CRect rGouttiere(rPage.left, rPage.top, rTrace.left, rCourbe.bottom);
    ASSERT_GT(rDessous.height(), 40);
    ASSERT_GT(rGouttiere.width(), 30);
    injecteur->Rendu();
    const auto tDessous = Region(*injecteur, rDessous);
    const auto tGouttiere = Region(*injecteur, rGouttiere);
    const auto tTrace = Region(*injecteur, rTrace);
    const auto tCourbe = Region(*injecteur, rCourbe);
    const struct {
        CView* pBouton;
        int iZoom;  // the display's zoom mode after the click
    } tClics[] = {{pPlus, 2}, {pPlus, 4}, {pMoins, 2}, {pMoins, 1}};
    for (const auto& c : tClics) {
        SCOPED_TRACE(std::string(c.pBouton == pPlus ? "+" : "-") + ", zoom " + std::to_string(c.iZoom));
        const CPoint m = Centre(c.pBouton);
        injecteur->Clic(m.x, m.y);
        Dispatch(effEditIdle);
        Dispatch(effEditIdle);
        injecteur->Rendu();
        ASSERT_EQ(pCourbe->GetModeZoom(), c.iZoom);
        EXPECT_EQ(Ecarts(Region(*injecteur, rDessous), tDessous), 0) << "drawn below the display";
        EXPECT_EQ(Ecarts(Region(*injecteur, rGouttiere), tGouttiere), 0) << "drawn over the gutter";
        if (c.iZoom != 1)
            EXPECT_GT(Ecarts(Region(*injecteur, rTrace), tTrace), 0) << "the plot shows the zoom";
        else
            EXPECT_EQ(Ecarts(Region(*injecteur, rCourbe), tCourbe), 0) << "unzoomed as before";
    }
}

// Accented names too wide for their faces (a user preset and its group):
// names of 2-, 3- and 4-byte characters, shifted by 0 to 3 ASCII letters so
// that the cut falls at every byte of a character, and the musicians' own.
// Each face shows its name cut between two characters with an ellipsis;
// the rest of the panel (the preset arrows, Save, Info, Prog. A, Copy,
// Prog. B, the sort faces, the page) is drawn as with short names, pixel
// for pixel, also after the editor is reopened; the group face opens its
// menu.
TEST_F(PanneauPluginReel, LesNomsAccentuesSeCoupentEntreDeuxCaracteres) {
    Ouvre();
    p->NouveauPreset(0);
    Dispatch(effEditIdle);
    Dispatch(effEditIdle);
    auto Rect = [&](int iTag) {
        CChoix* m = Cp().Menu(iTag);
        const CPoint o = Coin(m);
        return CRect(o.x, o.y, o.x + m->getViewSize().width(), o.y + m->getViewSize().height());
    };
    CChoix* pGroupe = Cp().Menu(MENU_GROUPE);
    CChoix* pPreset = Cp().Menu(MENU_PRESET);
    ASSERT_TRUE(pGroupe != nullptr && pPreset != nullptr);
    const CRect rGroupe = Rect(MENU_GROUPE), rPreset = Rect(MENU_PRESET);
    const CRect rCadre = Cadre()->getViewSize();
    // The whole panel but the two faces whose names change.
    auto Reste = [&] {
        Dispatch(effEditIdle);
        injecteur->Rendu();
        std::vector<std::uint32_t> v;
        for (long y = rCadre.top; y < rCadre.bottom; ++y)
            for (long x = rCadre.left; x < rCadre.right; ++x) {
                if (rGroupe.Contient(CPoint(x, y)) || rPreset.Contient(CPoint(x, y))) continue;
                const CColor c = injecteur->Pixel(x, y);
                v.push_back((static_cast<std::uint32_t>(c.red) << 24) | (static_cast<std::uint32_t>(c.green) << 16) |
                            (static_cast<std::uint32_t>(c.blue) << 8) | c.alpha);
            }
        return v;
    };
    auto Nomme = [&](const std::string& sNom) {
        std::vector<char> t(sNom.begin(), sNom.end());
        t.push_back('\0');
        ASSERT_GT(p->ChangeAllNomGroupe(7, t.data()), 0) << sNom;
        ASSERT_NE(p->ChangeNomPreset(t.data()), nullptr) << sNom;
        Dispatch(effEditIdle);
        Dispatch(effEditIdle);
    };
    Nomme("Short");
    const std::vector<std::uint32_t> tAvant = Reste();
    ASSERT_FALSE(tAvant.empty());

    auto Repete = [](const char* c, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += c;
        return s;
    };
    std::vector<std::pair<std::string, std::string>> tNoms = {
        {"the musicians' own", "Nappe d\xE2\x80\x99\xC3\xA9t\xC3\xA9 tr\xC3\xA8s tr\xC3\xA8s douce"},
        {"the musicians' own", "Gro\xC3\x9F" "e B\xC3\xA4sse \xC3\xBC" "berm\xC3\xA4\xC3\x9Fig laut"},
        {"the musicians' own", "Ch\xC5\x93ur c\xC3\xA9leste \xC3\xA9th\xC3\xA9r\xC3\xA9 lointain"},
    };
    const struct {
        const char* sQuoi;
        const char* sCaractere;
        int iOctets;
    } tCaracteres[] = {{"2 bytes", "\xC3\xA9", 2}, {"3 bytes (CJK)", "\xE9\x9F\xB3", 3},
                       {"4 bytes", "\xF0\x9F\x98\x80", 4}};
    for (const auto& c : tCaracteres)
        for (int iDecalage = 0; iDecalage < c.iOctets; ++iDecalage)
            tNoms.push_back({std::string(c.sQuoi) + ", shifted " + std::to_string(iDecalage),
                             std::string(static_cast<std::size_t>(iDecalage), 'a') +
                                 Repete(c.sCaractere, (63 - iDecalage) / c.iOctets)});
    auto Valide = [](const std::string& s) {
        for (std::size_t i = 0; i < s.size();) {
            const int l = vst::LongueurSequenceUtf8(s.data() + i, s.size() - i);
            if (l == 0) return false;
            i += static_cast<std::size_t>(l);
        }
        return true;
    };
    const std::string kPoints = "\xE2\x80\xA6";
    for (std::size_t k = 0; k < tNoms.size(); ++k) {
        const auto& [sQuoi, sNom] = tNoms[k];
        SCOPED_TRACE(sQuoi + ": " + sNom);
        ASSERT_LE(sNom.size(), 63u);
        Nomme(sNom);
        EXPECT_EQ(Ecarts(Reste(), tAvant), 0) << "the panel drawn whole";
        for (CChoix* m : {pGroupe, pPreset}) {
            const std::string sFace = m->TexteFacePropre(), sDessine = m->TexteDessine();
            ASSERT_NE(sFace.find(sNom), std::string::npos) << sFace;
            EXPECT_TRUE(Valide(sDessine)) << "cut within a character";
            ASSERT_GT(sDessine.size(), kPoints.size()) << "too wide: cut";
            EXPECT_EQ(sDessine.substr(sDessine.size() - kPoints.size()), kPoints);
            EXPECT_EQ(sFace.rfind(sDessine.substr(0, sDessine.size() - kPoints.size()), 0), 0u);
        }
        // Reopened (the first and the last name): drawn whole again.
        if (k == 0 || k + 1 == tNoms.size()) {
            Dispatch(effEditClose);
            Ouvre();
            EXPECT_EQ(Ecarts(Reste(), tAvant), 0) << "reopened";
        }
        // The group face opens its menu, and Escape closes it.
        const CPoint m = Centre(pGroupe = Cp().Menu(MENU_GROUPE));
        pPreset = Cp().Menu(MENU_PRESET);
        injecteur->Clic(m.x, m.y);
        ASSERT_NE(pGroupe->getPopUp(), nullptr);
        EXPECT_TRUE(pGroupe->getPopUp()->EstOuvert());
        injecteur->Touche(0, kToucheEchap);
        EXPECT_FALSE(pGroupe->isPopUpOpen());
    }
}

// A failure's message bar and a long group name leave every face readable:
// with a failure up on the bank menu (a bank or preset export into a folder
// that does not exist), each face of the browser's row is drawn as before,
// pixel for pixel, the message whole in its bar, which lies over no face;
// a group named with 63 characters is cut with an ellipsis left of its
// face's arrow, the arrow drawn as with a short name.
TEST_F(PanneauPluginReel, LesMessagesEtLesNomsLongsLaissentLireLesFaces) {
    Ouvre();
    const int tFaces[] = {MENU_BANQUE, MENU_GROUPE, MENU_PRESET, TRI_NIVEAU1, TRI_NIVEAU2, MENU_OPTION};
    auto Rect = [&](int iTag) {
        CChoix* m = Cp().Menu(iTag);
        const CPoint o = Coin(m);
        return CRect(o.x, o.y, o.x + m->getViewSize().width(), o.y + m->getViewSize().height());
    };
    std::map<int, CRect> mRects;
    for (int iTag : tFaces) {
        ASSERT_NE(Cp().Menu(iTag), nullptr) << iTag;
        mRects[iTag] = Rect(iTag);
    }
    auto Faces = [&] {
        Dispatch(effEditIdle);
        injecteur->Rendu();
        std::map<int, std::vector<std::uint32_t>> m;
        for (int iTag : tFaces) m[iTag] = Region(*injecteur, mRects[iTag]);
        return m;
    };
    const auto tAvant = Faces();
    const struct {
        const char* sQuoi;
        int iMenu;
        int iEntree;
    } tCas[] = {
        {"bank export", MENU_BANQUE, edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueExport)},
        // A writer's failure shows on the bank menu, whichever menu asked.
        {"preset export", MENU_PRESET,
         p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8)) + 3},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        CNewFileSelector::setReponseProchaine({env.sRacine + "/no folder/live.zazu"});
        CControl choix(CRect(0, 0, 1, 1), edit, c.iMenu);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(c.iEntree));
        edit->valueChanged(&choix);
        CNewFileSelector::EffaceReponseProchaine();
        const auto tPendant = Faces();
        CChoix* m = Cp().Menu(MENU_BANQUE);
        ASSERT_TRUE(m->MessageMontre());
        EXPECT_NE(std::string(m->TexteFace()).find("failed"), std::string::npos) << m->TexteFace();
        const CRect rBarre = m->RectangleMessage();
        EXPECT_GE(rBarre.width(), CDrawContext::LargeurTexte(m->TexteFace(), m->PoliceMessage())) << "whole";
        for (int iTag : tFaces) {
            EXPECT_EQ(Ecarts(tPendant.at(iTag), tAvant.at(iTag)), 0) << "face " << iTag << " as before";
            EXPECT_FALSE(rBarre.Chevauche(mRects[iTag])) << "the bar over face " << iTag;
        }
        // Its time over (a click on the panel): the faces as they were.
        edit->AppuiCadre();
        Dispatch(effEditIdle);
        EXPECT_FALSE(m->MessageMontre());
    }

    // A group of the program's own, named with 63 characters.
    p->NouveauPreset(0);
    Dispatch(effEditIdle);
    Dispatch(effEditIdle);
    CChoix* pGroupe = Cp().Menu(MENU_GROUPE);
    const CRect rGroupe = mRects[MENU_GROUPE];
    const long h = rGroupe.height();
    const CRect rFleche(rGroupe.right - h, rGroupe.top, rGroupe.right, rGroupe.bottom);
    injecteur->Rendu();
    const std::vector<std::uint32_t> tFleche = Region(*injecteur, rFleche);
    ASSERT_EQ(std::string(pGroupe->TexteDessine()), pGroupe->TexteFacePropre()) << "a short name whole";
    const std::string sLong = "Long group " + std::string(52, 'n');
    ASSERT_EQ(sLong.size(), 63u);
    std::vector<char> sNom(sLong.begin(), sLong.end());
    sNom.push_back('\0');
    ASSERT_GT(p->ChangeAllNomGroupe(7, sNom.data()), 0);
    Faces();
    EXPECT_EQ(std::string(pGroupe->TexteFacePropre()), " " + sLong);
    const std::string sDessine = pGroupe->TexteDessine();
    ASSERT_GE(sDessine.size(), 3u);
    EXPECT_EQ(sDessine.substr(sDessine.size() - 3), "\xE2\x80\xA6") << sDessine;
    EXPECT_EQ(std::string(" " + sLong).rfind(sDessine.substr(0, sDessine.size() - 3), 0), 0u) << sDessine;
    EXPECT_LE(CDrawContext::LargeurTexte(sDessine.c_str(), pGroupe->getFont()), rGroupe.width() - h);
    EXPECT_EQ(Ecarts(Region(*injecteur, rFleche), tFleche), 0) << "the arrow drawn as with a short name";
}

#endif  // VORA_MANIFESTE_IMAGES
