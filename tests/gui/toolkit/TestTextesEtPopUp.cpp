// The text display, the edit field and the value pop-up: texts read from
// the plug-in and cut to their buffers, the edit field's round trip, show
// and hide by adding and removing, the pop-up's text, width choice, position
// and drawing. Built through the framework's Init operations in a small
// frame, against the recording fake.

#include "gui/toolkit/CAfficheTexte.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPopUp.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CouleurImage;
using EssaisGui::ImageDeCouleur;

namespace {

constexpr int kTagTexte = 12;
constexpr int kTagPopUp = 300;

class CCadreTextes : public CInterfaceComposantGraphique {
public:
    explicit CCadreTextes(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeAfficheTexte() override {
        for (const CTypeAfficheTexte& d : vTextes) vTypeAfficheTexte.push_back(d);
    }
    void CreationTypePopUp() override {
        for (const CTypePopUp& d : vPopUps) vTypePopUp.push_back(d);
    }
    std::vector<CTypeAfficheTexte> vTextes;
    std::vector<CTypePopUp> vPopUps;
};

// A listener that notes the edit field's text at the moment it is told.
class CEcouteurTexte : public CControlListener {
public:
    void valueChanged(CControl* c) override {
        if (auto* t = dynamic_cast<CTextEdit*>(c)) vTextes.push_back(t->getText());
    }
    std::vector<std::string> vTextes;
};

// The pixels the pop-up's text needs: its width in the pop-up's font
// (measured on a context of the kit) and 10 either side.
long Besoin(const char* texte) { return CDrawContext::LargeurTexte(texte, kNormalFontSmall) + 20; }

// The backgrounds are 200, 150, 100 and 60 wide: the narrowest that holds
// the need, the widest when none does.
int FondAttendu(long besoin) {
    const long largeurs[4] = {200, 150, 100, 60};
    for (int k = 3; k >= 0; --k)
        if (largeurs[k] >= besoin) return k;
    return 0;
}

class Textes : public ::testing::Test {
protected:
    Textes() : facade(&faux), cadre(320, 200), framework(cadre.frame) {
        framework.setInterfaceEffetVst(&facade);
        fondTexte = EssaisGui::ImageUnie(80, 16, CouleurImage(3));
        const std::string prefixeLong(200, 'p');
        framework.vTextes.push_back(
            CTypeAfficheTexte(fondTexte, 0, kNormalFontSmall, kWhiteCColor, kBlackCColor, "Cut: "));
        framework.vTextes.push_back(
            CTypeAfficheTexte(fondTexte, 0, nullptr, kWhiteCColor, kBlackCColor, prefixeLong.c_str()));
        // The pop-up's four widths, from the widest; each its own colour.
        const long largeurs[4] = {200, 150, 100, 60};
        for (int k = 0; k < 4; ++k) fonds[k] = EssaisGui::ImageUnie(largeurs[k], 30, CouleurImage(10 + k));
        framework.vPopUps.push_back(CTypePopUp(fonds[0], fonds[1], fonds[2], fonds[3]));
    }
    ~Textes() override {
        fondTexte->forget();
        for (CBitmap* f : fonds) f->forget();
    }

    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade;
    EssaisGui::CadreEssai cadre;
    CCadreTextes framework;
    CEcouteurTexte ecouteur;
    CBitmap* fondTexte;
    CBitmap* fonds[4];
};

TEST_F(Textes, DisplayShowsPrefixThenValueAndStoresPushedValues) {
    faux.mValeurs[kTagTexte] = 0.25f;
    faux.mTextesValeur[kTagTexte] = "12 Hz";
    CAfficheTexte* a = framework.InitAfficheTexte(10, 20, kTagTexte, 0, &ecouteur, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getViewSize(), CRect(10, 20, 90, 36));
    EXPECT_FLOAT_EQ(a->getValue(), 0.25f);
    EXPECT_EQ(a->getListener(), nullptr);
    EXPECT_TRUE(a->getTransparency());
    cadre.injecteur.Rendu();
    EXPECT_STREQ(a->GetTexte(), "Cut: 12 Hz");
    EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(11, 21)), 3);

    faux.mTextesValeur[kTagTexte] = "440 Hz";
    framework.MiseAjourComposantGraphique(kTagTexte, 0.5f);
    EXPECT_FLOAT_EQ(a->getValue(), 0.5f);
    EXPECT_TRUE(a->isDirty());
    for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        framework.MiseAjourComposantGraphique(kTagTexte, v);
        EXPECT_FLOAT_EQ(a->getValue(), 0.5f);
    }
    cadre.injecteur.Rendu();
    EXPECT_STREQ(a->GetTexte(), "Cut: 440 Hz");

    // A 200-character prefix and a 100-character value: cut to 255.
    faux.mTextesValeur[kTagTexte] = std::string(100, 'v');
    CAfficheTexte* b = framework.InitAfficheTexte(10, 60, kTagTexte, 1, &ecouteur, nullptr);
    ASSERT_NE(b, nullptr);
    cadre.injecteur.Rendu();
    EXPECT_EQ(std::string(b->GetTexte()), std::string(200, 'p') + std::string(55, 'v'));
    for (const char* nom : {"CAfficheTexte", "CParamDisplay", "CControl", "CView"}) EXPECT_TRUE(b->isTypeOf(nom));
}

TEST_F(Textes, EditFieldHandsTheTypedTextToItsListenerThenShowsThePluginTextAgain) {
    faux.mTextesValeur[kTagTexte] = "Init";
    CEditTexte* e = framework.InitEditTexte(20, 40, kTagTexte, 0, &ecouteur, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getViewSize(), CRect(20, 40, 100, 56));
    EXPECT_EQ(e->getFont(), kNormalFontSmall);
    EXPECT_TRUE(e->getTransparency());
    cadre.injecteur.Rendu();
    EXPECT_STREQ(e->getText(), "Init");

    cadre.injecteur.Clic(50, 48);
    ASSERT_TRUE(e->EstEnEdition());
    // Redraws while the user types keep the typing.
    cadre.injecteur.Tape("Pad", CInjecteurEvenements::kFinAucune);
    cadre.injecteur.Rendu();
    EXPECT_STREQ(e->getText(), "InitPad");
    cadre.injecteur.Touche('\r', kToucheRetour);
    EXPECT_EQ(ecouteur.vTextes, (std::vector<std::string>{"InitPad"}));
    // The plug-in keeps its own text (the editor decides what to take).
    EXPECT_FALSE(e->EstEnEdition());
    cadre.injecteur.Rendu();
    EXPECT_STREQ(e->getText(), "Init");

    // An update ignores the value and reads the text again.
    faux.mTextesValeur[kTagTexte] = "Lead";
    framework.MiseAjourComposantGraphique(kTagTexte, std::numeric_limits<float>::quiet_NaN());
    EXPECT_STREQ(e->getText(), "Lead");
    EXPECT_TRUE(e->isDirty());
    for (const char* nom : {"CEditTexte", "CTextEdit", "CParamDisplay", "CControl", "CView"})
        EXPECT_TRUE(e->isTypeOf(nom));
}

TEST_F(Textes, ShowingAShownControlOrHidingAHiddenOneDoesNothing) {
    auto* page = new CViewContainer(CRect(0, 100, 320, 200), cadre.frame);
    cadre.frame->addView(page);
    CAfficheTexte* a = framework.InitAfficheTexte(5, 5, kTagTexte, 0, &ecouteur, page);
    CEditTexte* e = framework.InitEditTexte(5, 30, kTagTexte, 0, &ecouteur, page);
    CPopUp* p = framework.InitPopUp(100, 5, kTagTexte, 0, page);
    ASSERT_TRUE(a && e && p);
    EXPECT_EQ(page->getNbViews(), 3);

    framework.AddRemoveComposant(kTagTexte, 1);
    EXPECT_EQ(page->getNbViews(), 3);
    framework.AddRemoveComposant(kTagTexte, 0);
    EXPECT_EQ(page->getNbViews(), 0);
    EXPECT_TRUE(page->isKeptAside(a) && page->isKeptAside(e) && page->isKeptAside(p));
    framework.AddRemoveComposant(kTagTexte, 0);
    EXPECT_EQ(page->getNbViews(), 0);
    framework.AddRemoveComposant(kTagTexte, 7);
    EXPECT_EQ(page->getNbViews(), 3);
    EXPECT_TRUE(page->isChild(a) && page->isChild(e) && page->isChild(p));
}

TEST_F(Textes, PopUpTextIsNameValueAndUnitAskedInTurn) {
    faux.mNoms[6] = "Cutoff";
    faux.mTextesValeur[6] = "12.5";
    faux.mUnites[6] = "Hz";
    CPopUp* p = framework.InitPopUp(40, 50, kTagPopUp, 0, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getViewSize(), CRect(40, 50, 240, 80));
    EXPECT_STREQ(p->GetTexte(), " ");
    faux.Efface();

    p->SetIndexParametre(6, 1);
    EXPECT_STREQ(p->GetTexte(), "Cutoff : 12.5 Hz");
    EXPECT_EQ(faux.Journal(),
              (std::vector<std::string>{"ParamName(6, 0)", "ParamToValue(6)", "ParamToUnit(6)"}));
    // The text's width in the pop-up's font and 10 pixels either side: the
    // narrowest background at least that wide.
    p->SelectTaille();
    EXPECT_EQ(p->GetFondCourant(), fonds[FondAttendu(Besoin("Cutoff : 12.5 Hz"))]);
    p->SetIndexParametre(6, 0);
    EXPECT_STREQ(p->GetTexte(), "12.5 Hz");
    p->SelectTaille();
    EXPECT_EQ(p->GetFondCourant(), fonds[FondAttendu(Besoin("12.5 Hz"))]);

    // -1 stores the index and leaves the text.
    faux.Efface();
    p->SetIndexParametre(-1, 1);
    EXPECT_EQ(p->GetIndexParametre(), -1);
    EXPECT_STREQ(p->GetTexte(), "12.5 Hz");
    EXPECT_TRUE(faux.Journal().empty());

    // Name, value and unit past 131 characters together: cut there.
    faux.mNoms[7] = std::string(100, 'n');
    faux.mTextesValeur[7] = std::string(100, 'v');
    faux.mUnites[7] = "u";
    p->SetIndexParametre(7, 1);
    EXPECT_EQ(std::string(p->GetTexte()), std::string(100, 'n') + " : " + std::string(28, 'v'));
}

TEST_F(Textes, PopUpTakesTheNarrowestBackgroundWideEnoughAndStretchesTheWidestPastIt) {
    CPopUp* p = framework.InitPopUp(0, 0, kTagPopUp, 0, nullptr);
    ASSERT_NE(p, nullptr);
    // Value texts of n - 1 characters and an empty unit: the need is their
    // width in the pop-up's font and 20 pixels; "W" is wider than "i".
    int vus[4] = {0, 0, 0, 0};
    int etires = 0;
    for (const char c : {'i', 'x', 'W'}) {
        for (int n = 1; n <= 60; ++n) {
            faux.mTextesValeur[9] = std::string(static_cast<size_t>(n - 1), c);
            p->SetIndexParametre(9, 0);
            const long besoin = Besoin(p->GetTexte());
            EXPECT_EQ(p->LargeurNecessaire(), besoin);
            p->SelectTaille();
            const int k = FondAttendu(besoin);
            ++vus[k];
            EXPECT_EQ(p->GetFondCourant(), fonds[k]) << n << c;
            EXPECT_EQ(p->getBackground(), fonds[k]) << n << c;
            // Wider than the widest: the widest, stretched to the need,
            // within the frame that holds the pop-up.
            const long attendue =
                besoin > fonds[0]->getWidth() ? std::min(besoin, cadre.frame->getWidth()) : fonds[k]->getWidth();
            etires += besoin > fonds[0]->getWidth() ? 1 : 0;
            EXPECT_EQ(p->getViewSize().width(), attendue) << n << c;
            EXPECT_EQ(p->GetLargeur(), attendue) << n << c;
        }
    }
    for (int k = 0; k < 4; ++k) EXPECT_GT(vus[k], 0) << "background " << k;
    EXPECT_GT(etires, 0);
}

// In its container (the frame), the stretched box stays within its width;
// drawn, the widest background fills it from one end to the other.
TEST_F(Textes, PopUpStretchedStaysInItsContainerAndKeepsItsEnds) {
    CPopUp* p = framework.InitPopUp(0, 0, kTagPopUp, 0, nullptr);
    ASSERT_NE(p, nullptr);
    faux.mTextesValeur[9] = std::string(25, 'W');
    p->SetIndexParametre(9, 0);
    p->SelectTaille();
    ASSERT_GT(Besoin(p->GetTexte()), 200);
    EXPECT_EQ(p->getViewSize().width(), std::min<long>(Besoin(p->GetTexte()), 320));
    faux.mTextesValeur[9] = std::string(100, 'W');
    p->SetIndexParametre(9, 0);
    p->SelectTaille();
    EXPECT_EQ(p->getViewSize().width(), 320) << "the frame's width";
    faux.mTextesValeur[9] = std::string(30, 'x');
    p->SetIndexParametre(9, 0);
    p->SelectTaille();
    const long w = p->getViewSize().width();
    ASSERT_GT(w, 200);
    p->SetPosition(0, 100);
    p->invalid();
    cadre.injecteur.Rendu();
    // The whole box in the widest background's colour, its ends included.
    EXPECT_EQ(w, Besoin(p->GetTexte()));
    for (long x : {0L, 1L, 100L, 199L, w - 2, w - 1})
        EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(x, 125)), 10) << x;
}

TEST_F(Textes, PopUpMovesAtTheNextSizingAndDrawsItsBackgroundThere) {
    faux.mTextesValeur[6] = "1";
    CPopUp* p = framework.InitPopUp(0, 0, kTagPopUp, 0, nullptr);
    ASSERT_NE(p, nullptr);
    // As the editor does it: text, size, then position.
    p->SetIndexParametre(6, 0);
    p->SelectTaille();
    p->SetPosition(150, 120);
    EXPECT_EQ(p->getViewSize(), CRect(10, 10, 70, 40));
    framework.MiseAjourComposantGraphique(kTagPopUp, 0.0f);
    EXPECT_TRUE(p->isDirty());
    cadre.injecteur.Rendu();
    EXPECT_EQ(p->getViewSize(), CRect(150, 120, 210, 150));
    // The fourth background at (150, 120), its corners clear of the text.
    EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(151, 121)), 13);
    EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(208, 148)), 13);
    EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(211, 148)), -1);
    EXPECT_FALSE(p->isDirty());
    // The text is drawn in white over the upper part.
    bool bBlanc = false;
    for (long x = 150; x < 210; ++x)
        for (long y = 120; y < 140; ++y) bBlanc = bBlanc || cadre.injecteur.Pixel(x, y).red > 200;
    EXPECT_TRUE(bBlanc);
}

TEST_F(Textes, DescriptorIndexOutsideItsVectorBuildsNothing) {
    const long nbVues = cadre.frame->getNbViews();
    EXPECT_EQ(framework.InitAfficheTexte(0, 0, kTagTexte, 2, &ecouteur, nullptr), nullptr);
    EXPECT_EQ(framework.InitEditTexte(0, 0, kTagTexte, -1, &ecouteur, nullptr), nullptr);
    EXPECT_EQ(framework.InitPopUp(0, 0, kTagPopUp, 1, nullptr), nullptr);
    EXPECT_EQ(cadre.frame->getNbViews(), nbVues);
    EXPECT_EQ(framework.NombreEcouteurs(kTagTexte), 0);
    EXPECT_EQ(framework.NombreEcouteurs(kTagPopUp), 0);
    EXPECT_TRUE(faux.Journal().empty());
}

TEST_F(Textes, CopiesOfTheTextControlsKeepTheirOwnTexts) {
    faux.mTextesValeur[kTagTexte] = "Init";
    CAfficheTexte* a = framework.InitAfficheTexte(10, 20, kTagTexte, 0, &ecouteur, nullptr);
    CEditTexte* e = framework.InitEditTexte(10, 60, kTagTexte, 0, &ecouteur, nullptr);
    ASSERT_TRUE(a && e);
    framework.MiseAjourComposantGraphique(kTagTexte, 0.75f);
    faux.Efface();
    auto* ca = dynamic_cast<CAfficheTexte*>(a->newCopy());
    auto* ce = dynamic_cast<CEditTexte*>(e->newCopy());
    ASSERT_TRUE(ca && ce);
    // A copy asks the plug-in nothing when it is made.
    EXPECT_TRUE(faux.Journal().empty());
    EXPECT_STREQ(ca->GetPrefixe(), "Cut: ");
    EXPECT_FLOAT_EQ(ca->getValue(), 0.75f);
    EXPECT_EQ(ca->getViewSize(), a->getViewSize());
    EXPECT_STREQ(ce->getText(), "Init");
    ce->setText("autre");
    EXPECT_STREQ(e->getText(), "Init");
    ca->forget();
    ce->forget();
}

}  // namespace
