// The option menu and its pop-up drawn in the frame, driven through the
// injector: choices in sub-menus, separators in the entry numbers, the style
// words by pixel probes, a long menu in columns, and the pop-up as the
// frame's modal view.

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CMenuDeroulant.h"
#include "platform/vstgui/COptionMenu.h"
#include "support/vstgui/CVueEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CadreEssai;
using EssaisGui::CEcouteurEnregistreur;
using EssaisGui::CEditeurEnregistreur;
using Journal = std::vector<std::string>;

namespace {

const CColor kBleu{0, 0, 255, 255};

// Pixels of exactly that colour (alpha ignored) inside r.
int CompteCouleur(const CInjecteurEvenements& inj, const CRect& r, const CColor& c) {
    int n = 0;
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x) {
            const CColor p = inj.Pixel(x, y);
            if (p.red == c.red && p.green == c.green && p.blue == c.blue) ++n;
        }
    return n;
}

// Light pixels (every component above 150) inside r: anti-aliased white
// text over a dark or blue ground.
int CompteClairs(const CInjecteurEvenements& inj, const CRect& r) {
    int n = 0;
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x) {
            const CColor p = inj.Pixel(x, y);
            if (p.red > 150 && p.green > 150 && p.blue > 150) ++n;
        }
    return n;
}

// Pixels that differ from the colour inside r.
int CompteAutres(const CInjecteurEvenements& inj, const CRect& r, const CColor& c) {
    return static_cast<int>(r.width() * r.height()) - CompteCouleur(inj, r, c);
}

CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// A menu on a blue face with white text, added to the frame.
COptionMenu* Menu(CFrame* frame, const CRect& r, CControlListener* l, long tag, long style,
                  std::initializer_list<const char*> titres) {
    COptionMenu* m = new COptionMenu(r, l, tag, nullptr, nullptr, style);
    m->setBackColor(kBleu);
    m->setFontColor(kWhiteCColor);
    for (const char* t : titres) m->addEntry(t);
    frame->addView(m);
    return m;
}

}  // namespace

TEST(MenuOption, UnChoixDansUnSousMenuFixeLeSousMenuEtAppelleSonEcouteur) {
    Journal j;
    CEditeurEnregistreur editeur(&j);
    CadreEssai c(300, 200, &editeur);
    CEcouteurEnregistreur ecouteur(&j);
    COptionMenu* haut = Menu(c.frame, CRect(10, 10, 90, 30), &ecouteur, 10, 1024, {"Un", "Deux"});
    COptionMenu* sous = new COptionMenu(CRect(), &ecouteur, 11, nullptr, nullptr, 1024);
    sous->addEntry("x");
    sous->addEntry("y");
    sous->addEntry("z");
    ASSERT_NE(haut->addEntry(sous, "Sous"), nullptr);
    sous->forget();  // the entry holds it
    ASSERT_TRUE(haut->setCurrent(1));

    ASSERT_TRUE(c.injecteur.ChoisitEntreeMenu(haut, {2, 2}));
    EXPECT_EQ(sous->getCurrent(), 2);
    EXPECT_FLOAT_EQ(sous->getValue(), 2.f);
    EXPECT_EQ(haut->getCurrent(), 1);  // the top menu keeps its own
    EXPECT_FLOAT_EQ(haut->getValue(), 1.f);
    const Journal attendu = {"begin 11", "editor begin 11", "value 11 2.0000", "end 11", "editor end 11"};
    EXPECT_EQ(j, attendu);
    EXPECT_FALSE(c.frame->isModal());
    EXPECT_FALSE(haut->isPopUpOpen());

    // An entry of the top menu reports the top menu.
    j.clear();
    ASSERT_TRUE(c.injecteur.ChoisitEntreeMenu(haut, {0}));
    EXPECT_EQ(haut->getCurrent(), 0);
    EXPECT_EQ(ecouteur.nbValeurs, 2);
    EXPECT_EQ(j[2], "value 10 0.0000");

    // A path through an entry without sub-menu, or to a sub-menu itself, picks nothing.
    j.clear();
    EXPECT_FALSE(c.injecteur.ChoisitEntreeMenu(haut, {0, 1}));
    EXPECT_FALSE(c.injecteur.ChoisitEntreeMenu(haut, {2}));
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(c.frame->isModal());
}

TEST(MenuOption, LesSeparateursComptentDansLesNumeros) {
    CadreEssai c;
    COptionMenu* m = Menu(c.frame, CRect(0, 0, 50, 20), nullptr, 1, 0, {"a", "-", "b", "-", "c"});
    struct stCas {
        long index;
        bool avecSeparateurs;
        bool accepte;
        long courant;
    };
    const stCas tCas[] = {
        {2, true, true, 2}, {2, false, true, 4}, {1, false, true, 2},  {0, false, true, 0},
        {4, true, true, 4}, {3, false, false, 4}, {5, true, false, 4}, {-1, true, false, 4},
    };
    for (const stCas& k : tCas) {
        EXPECT_EQ(m->setCurrent(k.index, k.avecSeparateurs), k.accepte) << k.index << " " << k.avecSeparateurs;
        EXPECT_EQ(m->getCurrent(), k.courant) << k.index << " " << k.avecSeparateurs;
        EXPECT_FLOAT_EQ(m->getValue(), static_cast<float>(k.courant));
    }
    EXPECT_TRUE(m->getEntry(1)->isSeparator());
    EXPECT_FALSE(m->getEntry(1)->isSelectable());

    // A value that already names the entry is kept (2.9 is entry 2).
    m->setValue(2.9f);
    EXPECT_EQ(m->getCurrent(), 2);
    EXPECT_TRUE(m->setCurrent(2, true));
    EXPECT_FLOAT_EQ(m->getValue(), 2.9f);
    // A value outside the entries leaves no entry current.
    m->setValue(-1.f);
    EXPECT_EQ(m->getCurrent(), -1);
    m->setValue(7.f);
    EXPECT_EQ(m->getCurrent(), -1);
}

// The face shows the title unless kStyleSansTexte; kStyleSansDessin draws
// nothing; the pop-up ticks the current entry (check style) or each checked
// entry (multiple-check style).
TEST(MenuOption, LesMotsDeStyleDessinentOuOmettentTitreEtCoches) {
    struct stCas {
        long style;
        bool face;
        bool titre;
        bool cocheCourante;  // entry 1: current, not checked
        bool cocheMarquee;   // entry 2: checked, not current
    };
    const stCas tCas[] = {
        {1024, true, true, true, false},  {3073, true, false, false, true}, {7169, false, false, false, true},
        {2048, true, false, false, false}, {1025, true, true, false, true}, {1, true, true, false, false},
    };
    for (const stCas& k : tCas) {
        CadreEssai c(300, 200);
        const CRect face(20, 20, 120, 40);
        COptionMenu* m = Menu(c.frame, face, nullptr, 1, k.style, {"WWWWWW", "MMMMMM", "HHHHHH"});
        m->setCurrent(1);
        m->checkEntry(2);
        c.injecteur.Rendu();
        const CRect coin(face.left, face.top, face.left + 3, face.top + 3);
        EXPECT_EQ(CompteCouleur(c.injecteur, coin, kBleu) == 9, k.face) << k.style;
        EXPECT_EQ(CompteClairs(c.injecteur, face) > 10, k.titre) << k.style;
        if (!k.face) {
            EXPECT_EQ(CompteCouleur(c.injecteur, face, kBlackCColor), face.width() * face.height());
        }

        c.injecteur.Clic(Centre(face).x, Centre(face).y);
        CMenuDeroulant* p = m->getPopUp();
        ASSERT_NE(p, nullptr) << k.style;
        const CColor fond = CMenuDeroulant::kCouleurFond;
        EXPECT_EQ(CompteAutres(c.injecteur, p->RectangleCoche(0, 0), fond), 0) << k.style;
        EXPECT_EQ(CompteAutres(c.injecteur, p->RectangleCoche(0, 1), fond) > 4, k.cocheCourante) << k.style;
        EXPECT_EQ(CompteAutres(c.injecteur, p->RectangleCoche(0, 2), fond) > 4, k.cocheMarquee) << k.style;
        // Each title is drawn in the list.
        for (long i = 0; i < 3; ++i) {
            CRect r = p->RectangleEntree(0, i);
            r.left += CMenuDeroulant::kColonneCoche;
            EXPECT_GT(CompteClairs(c.injecteur, r), 10) << k.style << " " << i;
        }
        c.injecteur.Touche(27, kToucheEchap);
    }
}

TEST(MenuOption, UnMenuDe152EntreesTientDansLeCadre) {
    struct stCadre {
        long w, h;
        CRect face;
    };
    // The panel's size and its option menu's place; a smaller window; a
    // menu at the bottom right corner.
    const stCadre tCadres[] = {{1000, 600, CRect(875, 0, 990, 20)},
                               {640, 480, CRect(10, 10, 100, 30)},
                               {800, 500, CRect(700, 470, 790, 490)}};
    for (const stCadre& k : tCadres) {
        CadreEssai c(k.w, k.h);
        COptionMenu* m = Menu(c.frame, k.face, nullptr, 280, 1024, {});
        char nom[64];
        for (int i = 0; i < 152; ++i) {
            std::snprintf(nom, sizeof nom, "Sequencer Param %03d", i);
            m->addEntry(nom);
        }
        c.injecteur.Clic(Centre(k.face).x, Centre(k.face).y);
        CMenuDeroulant* p = m->getPopUp();
        ASSERT_NE(p, nullptr);
        const CRect cadre(0, 0, k.w, k.h);
        const CRect boite = p->RectangleNiveau(0);
        EXPECT_GE(boite.left, 0) << k.w;
        EXPECT_GE(boite.top, 0) << k.w;
        EXPECT_LE(boite.right, k.w) << k.w;
        EXPECT_LE(boite.bottom, k.h) << k.w;
        EXPECT_GT(p->NbColonnes(0), 1) << k.w;
        for (long i = 0; i < 152; ++i) {
            const CRect r = p->RectangleEntree(0, i);
            ASSERT_TRUE(cadre.Contient(r.getTopLeft()) && r.right <= k.w && r.bottom <= k.h) << k.w << " " << i;
        }
        // The last entry is shown and can be picked where it is drawn.
        const CRect derniere = p->RectangleEntree(0, 151);
        CRect texte = derniere;
        texte.left += CMenuDeroulant::kColonneCoche;
        EXPECT_GT(CompteClairs(c.injecteur, texte), 10);
        c.injecteur.Clic(Centre(derniere).x, Centre(derniere).y);
        EXPECT_EQ(m->getCurrent(), 151) << k.w;
        EXPECT_FALSE(c.frame->isModal());
    }
}

TEST(MenuOption, LePopUpEstModalEtNeChoisitQueParUnClicSurUneEntree) {
    Journal j;
    CadreEssai c(300, 200);
    CEcouteurEnregistreur ecouteur(&j);
    auto* voisine = new EssaisGui::CVueEssai("voisine", CRect(200, 150, 290, 190), &j);
    c.frame->addView(voisine);
    COptionMenu* m = Menu(c.frame, CRect(10, 10, 90, 30), &ecouteur, 3, 1024, {"a", "-", "b", "c"});
    m->setEntryEnabled(3, false);
    const CPoint face = Centre(m->getViewSize());

    // Right button: nothing opens.
    c.injecteur.Clic(face.x, face.y, kBoutonDroit);
    EXPECT_FALSE(m->isPopUpOpen());

    // Open: the frame is modal, a press elsewhere reaches no view and closes
    // the pop-up without a choice.
    c.injecteur.Clic(face.x, face.y);
    ASSERT_TRUE(m->isPopUpOpen());
    EXPECT_TRUE(c.frame->isModal());
    EXPECT_EQ(c.frame->getModalView(), m->getPopUp());
    EXPECT_EQ(c.injecteur.Pixel(Centre(m->getPopUp()->RectangleNiveau(0)).x, m->getPopUp()->RectangleNiveau(0).top + 1),
              CMenuDeroulant::kCouleurFond);
    c.injecteur.Clic(250, 170);
    EXPECT_FALSE(m->isPopUpOpen());
    EXPECT_FALSE(c.frame->isModal());
    EXPECT_TRUE(j.empty());

    // Escape picks nothing; so does looseFocus.
    c.injecteur.Clic(face.x, face.y);
    ASSERT_TRUE(m->isPopUpOpen());
    EXPECT_TRUE(c.injecteur.Touche(27, kToucheEchap));
    EXPECT_FALSE(m->isPopUpOpen());
    c.injecteur.Clic(face.x, face.y);
    m->looseFocus();
    EXPECT_FALSE(m->isPopUpOpen());
    EXPECT_FALSE(c.frame->isModal());
    EXPECT_TRUE(j.empty());

    // A separator and a disabled entry cannot be chosen: the pop-up stays.
    c.injecteur.Clic(face.x, face.y);
    CMenuDeroulant* p = m->getPopUp();
    ASSERT_NE(p, nullptr);
    for (long i : {1L, 3L}) {
        const CPoint e = Centre(p->RectangleEntree(0, i));
        c.injecteur.Clic(e.x, e.y);
        EXPECT_TRUE(m->isPopUpOpen()) << i;
    }
    EXPECT_TRUE(j.empty());
    // A click on an entry picks it.
    const CPoint b = Centre(p->RectangleEntree(0, 2));
    c.injecteur.Clic(b.x, b.y);
    EXPECT_FALSE(m->isPopUpOpen());
    EXPECT_EQ(m->getCurrent(), 2);
    EXPECT_EQ(j, (Journal{"begin 3", "value 3 2.0000", "end 3"}));

    // After closing, the frame hands presses to the views again.
    j.clear();
    c.injecteur.Clic(250, 170);
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j[0], "voisine down 250,170 2");
}

namespace {

// The menu m (its face at face) given a sub-menu of those titles as its
// third entry (titled sTitre), opened, then that entry clicked: the pop-up
// (null when none opened) and the parent's entry (entree).
CMenuDeroulant* OuvreSousMenu(CadreEssai& c, COptionMenu* m, const CRect& face, const char* sTitre,
                              const std::vector<std::string>& tTitres, CRect& entree) {
    COptionMenu* sous = new COptionMenu(CRect(), nullptr, 2, nullptr, nullptr, 1024);
    for (const std::string& t : tTitres) sous->addEntry(t.c_str());
    m->addEntry(sous, sTitre);
    sous->forget();
    c.injecteur.Clic(Centre(face).x, Centre(face).y);
    CMenuDeroulant* p = m->getPopUp();
    if (p == nullptr) return nullptr;
    entree = p->RectangleEntree(0, 2);
    c.injecteur.Clic(Centre(entree).x, Centre(entree).y);
    return p;
}

}  // namespace

TEST(MenuOption, UnSousMenuSOuvreACoteDeSonEntree) {
    struct stCas {
        CRect face;
        bool aDroite;
    };
    const stCas tCas[] = {{CRect(10, 10, 90, 30), true}, {CRect(330, 10, 395, 30), false}};
    for (const stCas& k : tCas) {
        CadreEssai c(400, 300);
        COptionMenu* m = Menu(c.frame, k.face, nullptr, 1, 1024, {"a", "b"});
        CRect entree;
        CMenuDeroulant* p = OuvreSousMenu(c, m, k.face, "Sous", {"Un long titre de sous-menu"}, entree);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->NbNiveaux(), 2);
        EXPECT_EQ(p->MenuNiveau(1), m->getSubMenu(2));
        const CRect boite = p->RectangleNiveau(1);
        if (k.aDroite)
            EXPECT_EQ(boite.left, entree.right);
        else
            EXPECT_EQ(boite.right, entree.left);
        EXPECT_EQ(boite.top, entree.top - CMenuDeroulant::kBord);
        EXPECT_EQ(c.injecteur.Pixel(boite.left + 1, boite.top + 1), CMenuDeroulant::kCouleurFond);
        c.injecteur.Touche(27, kToucheEchap);
        EXPECT_FALSE(c.frame->isModal());
    }
}

// A sub-menu too wide for either side of its parent in its own font: laid
// out in the roomier side's width (a smaller font, its titles starting at
// one x), beside its parent and inside the frame, never over the parent.
TEST(MenuOption, UnSousMenuTropLargeSeReserreACoteDeSonParent) {
    struct stCas {
        CRect face;
        bool aDroite;
    };
    const std::string sLong(60, 'W');
    const stCas tCas[] = {{CRect(10, 10, 90, 30), true}, {CRect(300, 10, 395, 30), false}};
    for (const stCas& k : tCas) {
        SCOPED_TRACE(k.aDroite ? "right" : "left");
        CadreEssai c(640, 300);
        COptionMenu* m = Menu(c.frame, k.face, nullptr, 1, 1024, {" a bank", "Rename ..."});
        CRect entree;
        CMenuDeroulant* p = OuvreSousMenu(c, m, k.face, " the long ones", {" " + sLong, "Rename ..."}, entree);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->NbNiveaux(), 2);
        const CRect parent = p->RectangleNiveau(0), boite = p->RectangleNiveau(1);
        if (k.aDroite)
            EXPECT_EQ(boite.left, parent.right - CMenuDeroulant::kBord);
        else
            EXPECT_EQ(boite.right, parent.left + CMenuDeroulant::kBord);
        EXPECT_GE(boite.left, 0);
        EXPECT_LE(boite.right, 640);
        EXPECT_EQ(boite.top, entree.top - CMenuDeroulant::kBord);
        EXPECT_LT(p->PoliceNiveau(1)->getSize(), kNormalFont->getSize()) << "a smaller font";
        // Both titles of the sub-menu start at one x, the blank before the
        // first one left out.
        auto debut = [&](long i) {
            const CRect r = p->RectangleEntree(1, i);
            for (long x = r.left + CMenuDeroulant::kColonneCoche; x < r.right; ++x)
                for (long y = r.top; y < r.bottom; ++y)
                    if (!(c.injecteur.Pixel(x, y) == CMenuDeroulant::kCouleurFond)) return x;
            return -1L;
        };
        c.injecteur.Rendu();
        EXPECT_GT(debut(0), 0);
        EXPECT_LE(std::labs(debut(0) - debut(1)), 1);
        c.injecteur.Touche(27, kToucheEchap);
    }
}

// A third level (a sub-menu of a sub-menu) covers neither level it opens
// from: beside them both in a smaller font where that fits (on their right,
// or on the left of the first level when the right has no room), else,
// with no room beside them for any list, right under its parent and clear
// of the first level; its titles whole, inside the frame.
TEST(MenuOption, UnTroisiemeNiveauNeCouvreAucunDeSesParents) {
    enum class ePlace { Droite, Gauche, Dessous };
    struct stCas {
        const char* sQuoi;
        long lFace;  // the face's left
        long lLargeurCadre;
        ePlace eOu;
    };
    const stCas tCas[] = {{"a smaller font on their right", 10, 800, ePlace::Droite},
                          {"a smaller font on their left", 330, 820, ePlace::Gauche},
                          {"right under its parent", 10, 560, ePlace::Dessous}};
    const std::string sMoyen(30, 'm'), sLong(45, 'a');
    for (const stCas& k : tCas) {
        SCOPED_TRACE(k.sQuoi);
        CadreEssai c(k.lLargeurCadre, 300);
        const CRect face(k.lFace, 10, k.lFace + 80, 30);
        COptionMenu* m = Menu(c.frame, face, nullptr, 1, 1024, {"a", "b"});
        COptionMenu* sous = new COptionMenu(CRect(), nullptr, 2, nullptr, nullptr, 1024);
        COptionMenu* sous2 = new COptionMenu(CRect(), nullptr, 3, nullptr, nullptr, 1024);
        sous2->addEntry(sLong.c_str());
        sous2->addEntry("b");
        sous->addEntry(sous2, sMoyen.c_str());
        sous2->forget();
        m->addEntry(sous, "Sous");
        sous->forget();
        c.injecteur.Clic(Centre(face).x, Centre(face).y);
        CMenuDeroulant* p = m->getPopUp();
        ASSERT_NE(p, nullptr);
        c.injecteur.Clic(Centre(p->RectangleEntree(0, 2)).x, Centre(p->RectangleEntree(0, 2)).y);
        const CRect entree = p->RectangleEntree(1, 0);
        c.injecteur.Clic(Centre(entree).x, Centre(entree).y);
        ASSERT_EQ(p->NbNiveaux(), 3);
        const CRect r0 = p->RectangleNiveau(0), r1 = p->RectangleNiveau(1), r2 = p->RectangleNiveau(2);
        ASSERT_GT(r1.left, r0.left) << "the second level right of the first";
        for (const CRect& r : {r0, r1}) {
            const long lLarge = std::min(r2.right, r.right) - std::max(r2.left, r.left);
            const long lHaut = std::min(r2.bottom, r.bottom) - std::max(r2.top, r.top);
            EXPECT_FALSE(lLarge > CMenuDeroulant::kBord && lHaut > CMenuDeroulant::kBord)
                << r2.left << ".." << r2.right << " x " << r2.top << ".." << r2.bottom << " over " << r.left << ".."
                << r.right << " x " << r.top << ".." << r.bottom;
        }
        EXPECT_TRUE(r2.left >= 0 && r2.right <= k.lLargeurCadre && r2.top >= 0 && r2.bottom <= 300);
        if (k.eOu == ePlace::Dessous) {
            EXPECT_EQ(r2.top, r1.bottom - CMenuDeroulant::kBord);
        } else {
            if (k.eOu == ePlace::Droite)
                EXPECT_EQ(r2.left, r1.right - CMenuDeroulant::kBord);
            else
                EXPECT_EQ(r2.right, r0.left + CMenuDeroulant::kBord);
            EXPECT_EQ(r2.top, entree.top - CMenuDeroulant::kBord);
            EXPECT_LT(p->PoliceNiveau(2)->getSize(), kNormalFont->getSize()) << "a smaller font";
        }
        // Whole titles: the longest one's width fits its column.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        {
            CDrawContext mesure(s);
            mesure.setFont(p->PoliceNiveau(2));
            EXPECT_LE(mesure.getStringWidth(sLong.c_str()) + CMenuDeroulant::kColonneCoche + CMenuDeroulant::kEcartCoche +
                          CMenuDeroulant::kColonneFleche,
                      p->RectangleEntree(2, 0).width());
        }
        cairo_surface_destroy(s);
        c.injecteur.Touche(27, kToucheEchap);
        EXPECT_FALSE(c.frame->isModal());
    }
}

namespace {
// A listener that takes the menu off its container (releasing it) when told.
struct stEcouteurQuiRetire : CControlListener {
    void valueChanged(CControl* controle) override {
        ++n;
        controle->getParentView()->removeView(controle, true);
    }
    int n = 0;
};
}  // namespace

TEST(MenuOption, UnEcouteurQuiRetireLeMenuPendantLeChoixNeLaissePasDeTrace) {
    CadreEssai c(300, 200);
    stEcouteurQuiRetire ecouteur;
    COptionMenu* m = Menu(c.frame, CRect(10, 10, 90, 30), &ecouteur, 4, 1024, {"a", "b"});
    EXPECT_TRUE(c.injecteur.ChoisitEntreeMenu(m, {1}));
    EXPECT_EQ(ecouteur.n, 1);
    EXPECT_EQ(c.frame->getNbViews(), 0);
    EXPECT_FALSE(c.frame->isModal());
    c.injecteur.Clic(50, 20);  // nothing left there
    EXPECT_EQ(ecouteur.n, 1);
}

TEST(MenuOption, ViderLeMenuFermeSonPopUpEtOublieLeCourant) {
    CadreEssai c(300, 200);
    COptionMenu* m = Menu(c.frame, CRect(10, 10, 90, 30), nullptr, 1, 1024, {"a", "b"});
    m->setCurrent(1);
    c.injecteur.Clic(50, 20);
    ASSERT_TRUE(m->isPopUpOpen());
    m->removeAllEntry();
    EXPECT_FALSE(m->isPopUpOpen());
    EXPECT_FALSE(c.frame->isModal());
    EXPECT_EQ(m->getNbEntries(), 0);
    EXPECT_EQ(m->getCurrent(), -1);
    // An empty menu opens nothing.
    c.injecteur.Clic(50, 20);
    EXPECT_FALSE(m->isPopUpOpen());
    EXPECT_TRUE(m->isTypeOf("COptionMenu") && m->isTypeOf("CParamDisplay") && m->isTypeOf("CControl"));
}

TEST(MenuOption, UnPopUpRetireDuCadreOuUnCadreDetruitPendantQuIlEstOuvert) {
    {
        CadreEssai c(300, 200);
        COptionMenu* m = Menu(c.frame, CRect(10, 10, 90, 30), nullptr, 1, 1024, {"a", "b"});
        m->remember();
        c.injecteur.Clic(50, 20);
        ASSERT_TRUE(m->isPopUpOpen());
        // Everything taken off the frame (as a window's close does).
        c.frame->removeAll(false);
        EXPECT_FALSE(m->isPopUpOpen());
        EXPECT_FALSE(c.frame->isModal());
        // Put back, the menu opens again.
        c.frame->addView(m);
        c.injecteur.Clic(50, 20);
        EXPECT_TRUE(m->isPopUpOpen());
        EXPECT_TRUE(c.injecteur.ChoisitEntreeMenu(m, {1}));
        EXPECT_EQ(m->getCurrent(), 1);
        m->forget();
    }
    {
        // The frame goes with the pop-up open (ASan watches).
        CadreEssai c(300, 200);
        Menu(c.frame, CRect(10, 10, 90, 30), nullptr, 1, 1024, {"a", "b"});
        c.injecteur.Clic(50, 20);
        EXPECT_TRUE(c.frame->isModal());
    }
}

TEST(MenuOption, LaFaceMontreSonFondCliqueTantQueLePopUpEstOuvert) {
    CadreEssai c(300, 200);
    const auto Uni = [](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> px(80 * 20 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = 255;
        }
        return new CBitmap(80, 20, px.data());
    };
    CBitmap* fond = Uni(200, 0, 0);
    CBitmap* clique = Uni(0, 200, 0);
    auto* m = new COptionMenu(CRect(10, 10, 90, 30), nullptr, 1, fond, clique, 2048);
    fond->forget();  // the menu holds both
    clique->forget();
    m->addEntry("a");
    c.frame->addView(m);
    c.injecteur.Rendu();
    EXPECT_EQ(c.injecteur.Pixel(12, 12), (CColor{200, 0, 0, 255}));
    c.injecteur.Clic(50, 20);
    EXPECT_EQ(c.injecteur.Pixel(12, 12), (CColor{0, 200, 0, 255}));
    c.injecteur.Touche(27, kToucheEchap);
    EXPECT_EQ(c.injecteur.Pixel(12, 12), (CColor{200, 0, 0, 255}));
}

// Every entry's title starts at one x, the longest ones too (they set the
// column's width and were once drawn smaller and centred, so shifted right
// of the others), in a menu of one column and in a sub-menu; and the
// longest title is drawn at the size of the others (as tall).
TEST(MenuOption, LesTitresDUneColonneCommencentAuMemeX) {
    Journal j;
    CadreEssai c(400, 300);
    CEcouteurEnregistreur ecouteur(&j);
    const std::vector<const char*> tTitres = {"M", "Mm short", "Mmmm of a middle size", "Mmmmmmmm the longest of all"};
    COptionMenu* m = Menu(c.frame, CRect(10, 10, 90, 30), &ecouteur, 3, 1024, {});
    for (const char* t : tTitres) m->addEntry(t);
    c.injecteur.Clic(Centre(m->getViewSize()).x, Centre(m->getViewSize()).y);
    ASSERT_TRUE(m->isPopUpOpen());
    c.injecteur.Rendu();
    CMenuDeroulant* pop = m->getPopUp();
    // The first light column of an entry's title, the last one, and the
    // first and last light rows of its first letter (the columns from the
    // first one to 4 pixels right of it).
    auto Encre = [&](long i) {
        const CRect r = pop->RectangleEntree(0, i);
        auto Clair = [&](long x, long y) {
            const CColor p = c.injecteur.Pixel(x, y);
            return p.red > 150 && p.green > 150 && p.blue > 150;
        };
        CRect e(r.right, r.bottom, r.left - 1, r.top - 1);
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = r.left + CMenuDeroulant::kColonneCoche; x < r.right; ++x)
                if (Clair(x, y)) e.left = std::min(e.left, x), e.right = std::max(e.right, x);
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = e.left; x < e.left + 5; ++x)
                if (Clair(x, y)) e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
        return e;
    };
    const CRect e0 = Encre(0);
    ASSERT_LT(e0.left, e0.right);
    for (long i = 1; i < static_cast<long>(tTitres.size()); ++i) {
        const CRect e = Encre(i);
        EXPECT_EQ(e.left, e0.left) << tTitres[static_cast<std::size_t>(i)];
        // As tall as the first one: the same "M" at the same size.
        EXPECT_EQ(e.bottom - e.top, e0.bottom - e0.top) << tTitres[static_cast<std::size_t>(i)];
    }
    c.injecteur.Touche(27, kToucheEchap);
}
