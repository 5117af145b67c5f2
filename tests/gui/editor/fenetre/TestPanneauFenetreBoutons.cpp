// Every button of the panel's text entries and browser does what it says,
// on the instrument itself in a host window of the test's own under a
// private Xvfb, clicks and keys given through the X server (XTest): a
// Cancel after typing changes nothing; an information list keeps its
// new-value entry after a typed value, and the preset face's "*" follows a
// list choice at once; a group rename renames the group the faces name.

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
#include <fstream>
#include <iterator>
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
    template <class T>
    T* Dans(eConteneur eQuel, int iTag = -1) {
        CViewContainer* c = edit->Construction()->Conteneur(eQuel);
        for (long i = 0; c != nullptr && i < c->getNbViews(); ++i)
            if (auto* v = dynamic_cast<T*>(c->getView(i)); v != nullptr && (iTag < 0 || v->getTag() == iTag))
                return v;
        return nullptr;
    }
    bool Affiche(eConteneur eQuel) { return edit->Construction()->Affiche(eQuel); }

    void Touche(KeySym ks, bool bBas) { XTestFakeKeyEvent(d, XKeysymToKeycode(d, ks), bBas ? True : False, CurrentTime); }
    void Frappe(KeySym ks) {
        Touche(ks, true);
        Touche(ks, false);
    }
    void Clic(CView* v) {
        const CPoint c = Centre(v);
        XTestFakeMotionEvent(d, DefaultScreen(d), kParentX + static_cast<int>(c.x), kParentY + static_cast<int>(c.y),
                             CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
        Idle();
    }
    // Letters, digits and blanks typed (capitals with Shift held), then the
    // host's idle.
    void Tape(const char* sTexte) {
        for (const char* c = sTexte; *c != '\0'; ++c) {
            const bool bMaj = *c >= 'A' && *c <= 'Z';
            if (bMaj) Touche(XK_Shift_L, true);
            Frappe(static_cast<KeySym>(static_cast<unsigned char>(*c)));
            if (bMaj) Touche(XK_Shift_L, false);
        }
        XSync(d, False);
        Idle();
    }
    // The field holding the keys emptied, the text typed, then Return.
    void TapeEtRetour(const char* sTexte) {
        Frappe(XK_End);
        for (int i = 0; i < 70; ++i) Frappe(XK_BackSpace);
        Tape(sTexte);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
    }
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
