// The text field driven through the injector: how an edit starts and ends,
// what is reported, the editing keys and the 255-character limit.

#include "platform/vstgui/CTextEdit.h"
#include "support/vstgui/CVueEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CadreEssai;
using Journal = std::vector<std::string>;

namespace {

// Writes "text <tag> <text> <return state>" for each report.
struct stEcouteurTexte : CControlListener {
    void valueChanged(CControl* c) override {
        auto* t = static_cast<CTextEdit*>(c);
        j.push_back("text " + std::to_string(c->getTag()) + " " + t->getText() + (t->getRetourAppuye() ? " R" : " -"));
    }
    Journal j;
};

struct stChamp {
    CadreEssai c{300, 200};
    stEcouteurTexte ecouteur;
    CTextEdit* champ;
    stChamp() {
        champ = new CTextEdit(CRect(10, 10, 150, 30), &ecouteur, 226, "old");
        c.frame->addView(champ);
    }
    void Clic() { c.injecteur.Clic(50, 20); }
};

}  // namespace

TEST(TextEdit, RetourOuEntreeRapportentUneFoisAvecLEtatRetour) {
    for (auto fin : {CInjecteurEvenements::kFinRetour, CInjecteurEvenements::kFinEntree}) {
        stChamp f;
        f.Clic();
        EXPECT_EQ(f.c.frame->getFocusView(), f.champ);
        EXPECT_TRUE(f.champ->EstEnEdition());
        // The typed text goes after the old one (the cursor starts at its end).
        for (int i = 0; i < 3; ++i) f.c.injecteur.Touche(0, kToucheRetourArriere);
        f.c.injecteur.Tape("abc", fin);
        EXPECT_EQ(f.ecouteur.j, (Journal{"text 226 abc R"}));
        EXPECT_STREQ(f.champ->getText(), "abc");
        EXPECT_EQ(f.c.frame->getFocusView(), nullptr);
        EXPECT_FALSE(f.champ->EstEnEdition());
        // Keys after the end reach nobody.
        EXPECT_FALSE(f.c.injecteur.Touche('x'));
        EXPECT_STREQ(f.champ->getText(), "abc");
        EXPECT_EQ(f.ecouteur.j.size(), 1u);
        // The state is kept until the next edit starts.
        EXPECT_TRUE(f.champ->getRetourAppuye());
        f.Clic();
        EXPECT_FALSE(f.champ->getRetourAppuye());
    }
}

TEST(TextEdit, UnAppuiAilleursRapporteSansLEtatRetour) {
    Journal jv;
    stChamp f;
    f.c.frame->addView(new EssaisGui::CVueEssai("voisine", CRect(200, 100, 280, 180), &jv));
    f.Clic();
    f.c.injecteur.Tape("ab", CInjecteurEvenements::kFinAucune);
    EXPECT_TRUE(f.ecouteur.j.empty());
    f.c.injecteur.Clic(240, 140);
    EXPECT_EQ(f.ecouteur.j, (Journal{"text 226 oldab -"}));
    EXPECT_FALSE(jv.empty());  // the press itself still reaches the view beneath
    EXPECT_EQ(f.c.frame->getFocusView(), nullptr);

    // The loss of the window's focus ends an edit the same way.
    f.Clic();
    f.c.injecteur.Tape("c", CInjecteurEvenements::kFinAucune);
    f.c.frame->TraiteFocusFenetre(false);
    EXPECT_EQ(f.ecouteur.j.back(), "text 226 oldabc -");
    EXPECT_EQ(f.ecouteur.j.size(), 2u);
}

TEST(TextEdit, EchapGardeLAncienTexteEtNeRapporteRien) {
    stChamp f;
    f.Clic();
    f.c.injecteur.Tape("xyz", CInjecteurEvenements::kFinEchap);
    EXPECT_STREQ(f.champ->getText(), "old");
    EXPECT_TRUE(f.ecouteur.j.empty());
    EXPECT_EQ(f.c.frame->getFocusView(), nullptr);
    EXPECT_FALSE(f.champ->getRetourAppuye());
    // The next press elsewhere reports nothing either: the edit is over.
    f.c.injecteur.Clic(250, 150);
    EXPECT_TRUE(f.ecouteur.j.empty());
}

TEST(TextEdit, TroisCentsCaracteresEnGardent255) {
    stChamp f;
    f.champ->setText("");
    f.Clic();
    std::string s;
    for (int i = 0; i < 300; ++i) s += static_cast<char>('a' + i % 26);
    f.c.injecteur.Tape(s.c_str());
    EXPECT_EQ(std::string(f.champ->getText()), s.substr(0, 255));
    ASSERT_EQ(f.ecouteur.j.size(), 1u);
    char tampon[256];
    f.champ->getText(tampon);
    EXPECT_EQ(std::string(tampon), s.substr(0, 255));
    // setText cuts the same way.
    f.champ->setText(s.c_str());
    EXPECT_EQ(std::string(f.champ->getText()).size(), 255u);
}

TEST(TextEdit, ToucheDEditionEtCaracteresRefuses) {
    stChamp f;
    f.champ->setText("abcd");
    f.Clic();
    struct stEtape {
        long caractere, touche, modificateurs;
        bool prise;
        const char* texte;
        int curseur;
    };
    const stEtape tEtapes[] = {
        {0, kToucheGauche, 0, true, "abcd", 3},
        {0, kToucheGauche, 0, true, "abcd", 2},
        {8, kToucheRetourArriere, 0, true, "acd", 1},
        {'X', 0, 0, true, "aXcd", 2},
        {0, kToucheDebut, 0, true, "aXcd", 0},
        {0, kToucheRetourArriere, 0, true, "aXcd", 0},
        {127, kToucheSuppr, 0, true, "Xcd", 0},
        {0, kToucheFin, 0, true, "Xcd", 3},
        {0, kToucheSuppr, 0, true, "Xcd", 3},
        {0, kToucheDroite, 0, true, "Xcd", 3},
        {' ', kToucheEspace, 0, true, "Xcd ", 4},
        // A character beyond ASCII is its UTF-8 sequence; the cursor,
        // Backspace and Delete step over whole characters.
        {0xE9, 0, 0, true, "Xcd \xC3\xA9", 6},
        {0, kToucheGauche, 0, true, "Xcd \xC3\xA9", 4},
        {0x1D11E, 0, 0, true, "Xcd \xF0\x9D\x84\x9E\xC3\xA9", 8},
        {0, kToucheSuppr, 0, true, "Xcd \xF0\x9D\x84\x9E", 8},
        {0, kToucheRetourArriere, 0, true, "Xcd ", 4},
        {0x85, 0, 0, false, "Xcd ", 4},            // a control character
        {0xD800, 0, 0, false, "Xcd ", 4},          // a surrogate is no character
        {9, kToucheTab, 0, false, "Xcd ", 4},      // no tabs
        {'s', 0, kModCommande, false, "Xcd ", 4},  // a shortcut, left to the host
        {0, kToucheHaut, 0, false, "Xcd ", 4},
        {'~', 0, kModShift, true, "Xcd ~", 5},
    };
    for (const stEtape& e : tEtapes) {
        EXPECT_EQ(f.c.injecteur.Touche(e.caractere, e.touche, e.modificateurs), e.prise) << e.texte;
        EXPECT_STREQ(f.champ->getText(), e.texte);
        EXPECT_EQ(f.champ->getCurseur(), e.curseur) << e.texte;
    }
    EXPECT_TRUE(f.ecouteur.j.empty());
}

TEST(TextEdit, SansBoutonGaucheAucuneEditionEtLeChampSeDessine) {
    stChamp f;
    f.c.injecteur.Clic(50, 20, kBoutonDroit);
    EXPECT_FALSE(f.champ->EstEnEdition());
    EXPECT_EQ(f.c.frame->getFocusView(), nullptr);
    // Its text is drawn in the font colour over its background colour.
    f.champ->setBackColor(CColor{0, 0, 255, 255});
    f.c.injecteur.Rendu();
    int nBlancs = 0;
    for (long y = 10; y < 30; ++y)
        for (long x = 10; x < 150; ++x)
            if (f.c.injecteur.Pixel(x, y).red > 150 && f.c.injecteur.Pixel(x, y).blue > 150) ++nBlancs;  // anti-aliased
    EXPECT_GT(nBlancs, 10);
    EXPECT_EQ(f.c.injecteur.Pixel(11, 11), (CColor{0, 0, 255, 255}));
    EXPECT_TRUE(f.champ->isTypeOf("CTextEdit") && f.champ->isTypeOf("CParamDisplay"));
}

// A text set longer than the 255 bytes a field keeps is cut between two
// characters, the cursor at its end.
TEST(TextEdit, UnTexteTropLongSeCoupeEntreDeuxCaracteres) {
    stChamp f;
    for (const char* c : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        std::string s = "a";
        while (s.size() < 300) s += c;
        SCOPED_TRACE(std::strlen(c));
        f.champ->setText(s.c_str());
        const std::string t = f.champ->getText();
        EXPECT_EQ(t, s.substr(0, 1 + (254 / std::strlen(c)) * std::strlen(c)));
    }
}
