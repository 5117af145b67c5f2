// Every button of the panel's text entries and browser does what it says,
// on the instrument itself in a host window of the test's own under a
// private Xvfb, clicks and keys given through the X server (XTest): a
// Cancel after typing changes nothing; an information list keeps its
// new-value entry after a typed value, and the preset face's "*" follows a
// list choice at once; a group rename renames the group the faces name; a
// level-3 sub-menu of long names stays readable.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "platform/vstgui/CCaptureFenetreX11.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuDeroulant.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/CFichierInformation.h"
#include "support/plugin/ChoixPresetParNom.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "SuitePanneauFenetre.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

constexpr int kTagInformation = 200, kTagFermer = 236, kTagAnnule = 241;
constexpr int kTagMenuBanque = 193, kTagMenuGroupe = 194, kTagMenuPreset = 195;
constexpr int kTagType = LISTE_TYPE, kChampDuType = 6;
// A list's tag less this is the tag of the program's text of its field.
constexpr int kEcartTexte = LISTE_BANQUE - COURANT_BANQUE;
// "Type Name" in the "Sort By ..." sub-menus.
constexpr int kMenuTriType = 3;

// The program taken from the factory preset "Init", the browser's groups
// made of its presets' types (the scene of a typed type against the group
// the faces name).
class PanneauFenetreBoutons : public CSuitePanneauFenetreDessine {
protected:
    void AvantReprise() override { p->Bibliotheque().ChangementTriGroupe(kNiveauBas, kMenuTriType); }
    void SetUp() override {
        CSuitePanneauFenetreDessine::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ChoisitPresetParNom(*p, "Init"));
        Pieces(20);
        Idle();
    }

    std::string Texte(int iTag) { return p->ParamToValue(iTag); }
    CChoix* Menu(int iTag) { return edit->Construction()->Menu(iTag); }
    std::string Face(int iTag) {
        edit->idle();
        CChoix* m = Menu(iTag);
        return m != nullptr && m->TexteFace() != nullptr ? m->TexteFace() : "";
    }
    bool Affiche(eConteneur eQuel) { return edit->Construction()->Affiche(eQuel); }

    // An entry of a menu chosen, as the control reports it.
    void Choisit(CControl* c, float fValeur) {
        c->setMax(1000.0f);
        c->setValue(fValeur);
        edit->valueChanged(c);
        Idle();
    }
    void Information() { Clic(Controle(kTagInformation)); }
    void FermeInformation() { Clic(Dans<CControl>(kConteneurInformation, kTagFermer)); }
    // Info's list of a field, "New .." chosen: the name entry opens.
    void NouvelleValeur(int iTag, int iChamp) {
        if (!Affiche(kConteneurInformation)) Information();
        Choisit(Menu(iTag), static_cast<float>(p->RetourneNbrListeChamp(iChamp)));
    }
    // The title of a menu's entry without its leading blank.
    static std::string Titre(const COptionMenu* m, long i) {
        const CMenuItem* e = m != nullptr ? m->getEntry(i) : nullptr;
        std::string s = e != nullptr && e->getTitle() != nullptr ? e->getTitle() : "";
        return s.empty() || s[0] != ' ' ? s : s.substr(1);
    }
    // The names of the groups the group menu lists (those of the bank shown).
    std::vector<std::string> Groupes() {
        std::vector<std::string> v;
        const int b = p->RetourneGroupeCourant(8);
        for (int i = 0; i < p->RetourneNombreGroupe(7, -1); ++i) {
            char s1[256] = {}, s2[256] = {};
            p->RetourneNomGroupe(s1, s2, i, b);
            v.push_back(s1);
        }
        return v;
    }
};

}  // namespace

// Text typed into each name entry, then its Cancel button clicked: the
// entry closes and nothing changes, as with Escape: the program's values of
// the six information fields, Info's lists as they face, the preset face
// (no "*"), the group and bank names.
TEST_F(PanneauFenetreBoutons, AnnulerApresUneSaisieNeChangeRien) {
    CCommandesPanneau& c = edit->Commandes();
    p->NouveauPreset(0);
    Idle();
    const int tListes[][2] = {{LISTE_BANQUE, 0}, {LISTE_AUTEUR, 1}, {LISTE_TYPE, 6},
                              {LISTE_GENRE, 5},  {LISTE_FEELING, 4}, {LISTE_PROJET, 2}};
    // What must stay: each field's value and text, each list's face, the
    // preset, group and bank faces, the groups.
    auto etat = [&] {
        std::vector<std::string> v;
        const bool bInformation = Affiche(kConteneurInformation);
        if (!bInformation) Information();
        for (const auto& l : tListes) {
            v.push_back(std::to_string(p->getParameter(l[0])) + " " + Texte(l[0] - kEcartTexte));
            v.push_back(Menu(l[0])->TexteFace() != nullptr ? Menu(l[0])->TexteFace() : "");
        }
        if (!bInformation) FermeInformation();
        for (int iTag : {kTagMenuPreset, kTagMenuGroupe, kTagMenuBanque}) v.push_back(Face(iTag));
        for (const std::string& s : Groupes()) v.push_back(s);
        return v;
    };
    struct stSaisie {
        std::string sQuoi;
        eConteneur eQuel;
        std::function<void()> fOuvre;
    };
    std::vector<stSaisie> tSaisies = {
        {"group rename", kConteneurEditRename,
         [&] { Choisit(Menu(kTagMenuGroupe), static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeRename))); }},
        {"bank rename", kConteneurEditRename,
         [&] { Choisit(Menu(kTagMenuBanque), static_cast<float>(c.PositionBanque(CCommandesPanneau::kBanqueRename))); }},
    };
    for (const auto& l : tListes)
        tSaisies.push_back({"Info's list " + std::to_string(l[0]) + ", New ..", kConteneurEditNom,
                            [&, l] { NouvelleValeur(l[0], l[1]); }});
    for (const auto& x : tSaisies) {
        SCOPED_TRACE(x.sQuoi);
        const std::vector<std::string> avant = etat();
        x.fOuvre();
        ASSERT_TRUE(Affiche(x.eQuel));
        ASSERT_NE(dynamic_cast<CTextEdit*>(edit->getFrame()->getFocusView()), nullptr) << "the field takes the keys";
        Tape("ab");
        Clic(Dans<CControl>(x.eQuel, kTagAnnule));
        EXPECT_FALSE(Affiche(x.eQuel)) << "Cancel closes the entry";
        EXPECT_EQ(etat(), avant);
        if (Affiche(kConteneurInformation)) FermeInformation();
        EXPECT_EQ(etat(), avant) << "Info closed";
    }
}

// A type typed through Info's "New Type ..", then the preset's own type
// chosen back from the list: the list ends with "New Type .." again (no
// row of the typed value left in its place), open or reopened, and that
// entry asks for a new type; the preset face loses its "*" at once, Info
// still up.
TEST_F(PanneauFenetreBoutons, LaListeGardeNouveauTypeEtLEtoileSuitLeChoix) {
    CChoix* pType = Menu(kTagType);
    ASSERT_NE(pType, nullptr);
    const float fType = p->getParameter(kTagType);
    const std::string sType = Texte(kTagType - kEcartTexte);
    const std::string sPreset = Face(kTagMenuPreset);
    ASSERT_EQ(sPreset.find('*'), std::string::npos) << sPreset;
    NouvelleValeur(kTagType, kChampDuType);
    ASSERT_TRUE(Affiche(kConteneurEditNom));
    TapeEtRetour("Zed");
    ASSERT_EQ(Texte(kTagType - kEcartTexte), "Zed");
    EXPECT_EQ(Face(kTagMenuPreset), sPreset + "*");
    const long n = p->RetourneNbrListeChamp(kChampDuType);
    auto finDeListe = [&](const char* sQuand) {
        SCOPED_TRACE(sQuand);
        ASSERT_GE(pType->getNbEntries(), n + 1);
        EXPECT_EQ(Titre(pType, pType->getNbEntries() - 1), "New Type ..");
        for (long i = n; i + 1 < pType->getNbEntries(); ++i) EXPECT_NE(Titre(pType, i), "Zed") << i;
    };
    // The typed value listed and ticked, "New Type .." after it.
    EXPECT_EQ(Titre(pType, pType->getNbEntries() - 1), "New Type ..");
    // The preset's type chosen back, Info up.
    Choisit(pType, fType);
    ASSERT_EQ(p->getParameter(kTagType), fType);
    EXPECT_EQ(Texte(kTagType - kEcartTexte), sType);
    finDeListe("Info still up");
    EXPECT_EQ(Face(kTagMenuPreset), sPreset) << "the face's \"*\" follows at once";
    FermeInformation();
    EXPECT_EQ(Face(kTagMenuPreset), sPreset);
    Information();
    finDeListe("Info reopened");
    // Its last entry asks for a new type.
    Choisit(pType, static_cast<float>(pType->getNbEntries() - 1));
    EXPECT_TRUE(Affiche(kConteneurEditNom));
    Frappe(XK_Escape);
    Idle();
    EXPECT_EQ(p->getParameter(kTagType), fType);
}

// A type typed and not saved on a user preset: the group face and
// "Delete : <group>" name the preset's group; Group › Rename renames that
// group (the one the faces name, as Delete deletes it), and the program
// keeps its typed type.
TEST_F(PanneauFenetreBoutons, RenommerLeGroupeRenommeCeluiQueNommentLesFaces) {
    CCommandesPanneau& c = edit->Commandes();
    p->NouveauPreset(0);
    Idle();
    const std::string sGroupe = Face(kTagMenuGroupe);
    ASSERT_FALSE(sGroupe.empty());
    NouvelleValeur(kTagType, kChampDuType);
    TapeEtRetour("Zed");
    FermeInformation();
    ASSERT_EQ(Texte(kTagType - kEcartTexte), "Zed");
    EXPECT_EQ(Face(kTagMenuGroupe), sGroupe) << "the group face names the preset's group";
    EXPECT_EQ(Titre(Menu(kTagMenuGroupe), c.PositionGroupe(CCommandesPanneau::kGroupeDelete)),
              "Delete :" + sGroupe);
    Choisit(Menu(kTagMenuGroupe), static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeRename)));
    ASSERT_TRUE(Affiche(kConteneurEditRename));
    TapeEtRetour("Base");
    EXPECT_FALSE(Affiche(kConteneurEditRename));
    EXPECT_EQ(Face(kTagMenuBanque).find("not renamed"), std::string::npos) << Face(kTagMenuBanque);
    EXPECT_EQ(Face(kTagMenuGroupe), " Base") << "renamed";
    const std::vector<std::string> g = Groupes();
    EXPECT_NE(std::find(g.begin(), g.end(), "Base"), g.end());
    EXPECT_EQ(Texte(kTagType - kEcartTexte), "Zed") << "the typed type kept";
}

namespace {

// Two user presets per script whose bank, author, project, style, type,
// feeling and (for one) name take 63 bytes of wide Cyrillic capitals
// (without descenders or accents) or Japanese characters, one word
// repeated; the other's name is the word alone: one level-3 list holds
// both.
struct stEcriture {
    const char* sQuoi;
    const char* sMot;  // repeated to 63 bytes
    const char* sCourt;
};
const stEcriture kEcritures[] = {
    {"Cyrillic", "\xD0\xA8\xD0\x96\xD0\xAE\xD0\x9C", "\xD0\xA8\xD0\x96\xD0\xAE\xD0\x9C"},
    {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\x90\x8D", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\x90\x8D"},
};

std::string Long63(const char* sMot) {
    std::string s;
    while (s.size() < 63) s += sMot;
    // Cut to 63 bytes at a character's start.
    std::size_t n = 63;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
}

bool Utf8Valide(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

class PanneauFenetreNomsLongs : public PanneauFenetreBoutons {
protected:
    void AvantReprise() override {
        PanneauFenetreBoutons::AvantReprise();
        int iNumero = 1001;
        for (const stEcriture& x : kEcritures) {
            const std::string sLong = Long63(x.sMot);
            for (const std::string& sNom : {sLong, std::string(x.sCourt)}) {
                InfoPreset info{};
                CFichierInformation::Defauts(&info, iNumero);
                for (char* s : {info.sNomBanque, info.sNomAuteur, info.sNomProjet, info.sNomGenre, info.sNomType,
                                info.sNomFeeling})
                    std::snprintf(s, 64, "%s", sLong.c_str());
                std::snprintf(info.sNomPreset, sizeof info.sNomPreset, "%s", sNom.c_str());
                EcritPresetUtilisateur(info, iNumero);
                ++iNumero;
            }
        }
    }
    void ClicEn(const CRect& r) {
        XTestFakeMotionEvent(d, DefaultScreen(d), kParentX + static_cast<int>((r.left + r.right) / 2),
                             kParentY + static_cast<int>((r.top + r.bottom) / 2), CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
        Idle();
    }
};

// A light pixel (text on a menu's dark list).
bool Clair(std::uint32_t p) { return ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) > 150 && (p & 0xff) > 150; }

}  // namespace

// The bank menu's level-3 list of a bank and group of 63-byte Cyrillic or
// Japanese names: its font is 9 px or more, and each title is drawn in it,
// cut with an ellipsis between two characters where the room ends, never
// shrunk: the long name's glyphs stand as tall as the short one's.
TEST_F(PanneauFenetreNomsLongs, UnSousMenuDeNomsLongsResteLisible) {
    CChoix* pBanque = Menu(kTagMenuBanque);
    ASSERT_NE(pBanque, nullptr);
    for (const stEcriture& x : kEcritures) {
        SCOPED_TRACE(x.sQuoi);
        const std::string sLong = Long63(x.sMot);
        Clic(pBanque);
        CMenuDeroulant* pListe = pBanque->getPopUp();
        ASSERT_TRUE(pListe != nullptr && pListe->EstOuvert());
        long iBanque = -1;
        for (long i = 0; i < pBanque->getNbEntries() && iBanque < 0; ++i)
            if (Titre(pBanque, i) == sLong) iBanque = i;
        ASSERT_GE(iBanque, 0) << "the bank listed";
        ClicEn(pListe->RectangleEntree(0, iBanque));
        ASSERT_EQ(pListe->NbNiveaux(), 2);
        ClicEn(pListe->RectangleEntree(1, 0));
        ASSERT_EQ(pListe->NbNiveaux(), 3);
        COptionMenu* pPresets = pListe->MenuNiveau(2);
        ASSERT_EQ(pPresets->getNbEntries(), 2);
        CPolice police = pListe->PoliceNiveau(2);
        ASSERT_NE(police, nullptr);
        EXPECT_GE(police->getSize(), 9.0);
        CCaptureFenetreX11::stImage ecran;
        ASSERT_TRUE(CCaptureFenetreX11::Lit(d, parent, ecran));
        if (const char* sDossier = std::getenv("VORA_CAPTURES_PANNEAU"))
            CCaptureFenetreX11::EcritPng(ecran, std::string(sDossier) + "/noms_longs_" + x.sQuoi + ".png");
        long tHauteurs[2] = {};
        for (long i = 0; i < 2; ++i) {
            const std::string sTitre = pPresets->getEntry(i)->getTitle();
            const std::string sDessine = pListe->TitreAffiche(2, i);
            const CRect r = pListe->RectangleEntree(2, i);
            const long lPlace = r.width() - CMenuDeroulant::kColonneCoche - CMenuDeroulant::kEcartCoche -
                                CMenuDeroulant::kColonneFleche - 2 * CDrawContext::kMargeTexte;
            EXPECT_LE(CDrawContext::LargeurTexte(sDessine.c_str(), police), lPlace) << "drawn in the level's font";
            EXPECT_TRUE(Utf8Valide(sDessine));
            // Whole, or its beginning and an ellipsis.
            const std::string kPoints = "\xE2\x80\xA6";
            const std::string sNom = sTitre.substr(sTitre.find_first_not_of(' '));
            const bool bEntier = sDessine == sNom;
            const bool bCoupe = sDessine.size() > kPoints.size() &&
                                sDessine.compare(sDessine.size() - kPoints.size(), kPoints.size(), kPoints) == 0 &&
                                sNom.rfind(sDessine.substr(0, sDessine.size() - kPoints.size()), 0) == 0;
            EXPECT_TRUE(bEntier || bCoupe) << sDessine;
            // The height of the glyphs' ink in the row.
            long yHaut = r.bottom, yBas = r.top - 1;
            for (long y = r.top; y < r.bottom; ++y)
                for (long xx = r.left + CMenuDeroulant::kColonneCoche; xx < r.right - CMenuDeroulant::kColonneFleche; ++xx)
                    if (Clair(ecran.Pixel(static_cast<int>(xx), static_cast<int>(y)))) {
                        yHaut = std::min(yHaut, y);
                        yBas = std::max(yBas, y);
                    }
            tHauteurs[i] = yBas - yHaut + 1;
        }
        const long iLong = Titre(pPresets, 0) == sLong ? 0 : 1;
        EXPECT_GE(tHauteurs[iLong], tHauteurs[1 - iLong] - 1) << "the long name's glyphs as tall as the short one's";
        pListe->Ferme();
        Idle();
    }
}
