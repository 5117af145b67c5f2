// The 2-D control (the panel's joystick): the worked example (background
// 100 x 100, element 20 x 20), each move applying the point of the event
// before, the drawn rectangle per x range mode, sub-images, the lock mode
// with its quarter scale and its unlocking, the capacity, and the element
// operations. Built through InitComposant2D in a small frame, driven through
// the injector against the recording fake.

#include "gui/toolkit/CComposant2D.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CTypeComposant2D.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CouleurImage;
using EssaisGui::ImageDeCouleur;

namespace {

// The panel's joystick: tag 263, X tag 62, Y tag 61.
constexpr int kTag = 263, kTagX = 62, kTagY = 61;
// The control stands at (200, 200) of a frame large enough for the wide
// rectangle of a locked control (five times its size).
constexpr long kX = 200, kY = 200;

// The strip's sub-images are frames 0..3.
enum { kImFond = 30, kImElement = 31, kImSecond = 32 };

struct Images {
    CBitmap* fond = EssaisGui::ImageUnie(100, 100, CouleurImage(kImFond));
    CBitmap* element = EssaisGui::ImageUnie(20, 20, CouleurImage(kImElement));
    CBitmap* second = EssaisGui::ImageUnie(20, 20, CouleurImage(kImSecond));
    // Four sub-images of 20 x 20 (frames 0..3 of the strip colours).
    CBitmap* bande = EssaisGui::BandeEssai(4, 20, 20);
    ~Images() {
        for (CBitmap* b : {fond, element, second, bande}) b->forget();
    }
};

class CCadre2D : public CInterfaceComposantGraphique {
public:
    explicit CCadre2D(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeComposant2D() override {
        for (const auto& d : vAAjouter) vTypeComposant2D.push_back(d);
    }
    std::vector<CTypeComposant2D> vAAjouter;
};

class Joystick : public ::testing::Test {
protected:
    Joystick() : facade(&faux), cadre(600, 600), framework(cadre.frame), ecouteur(&journal) {
        framework.setInterfaceEffetVst(&facade);
        // The panel's descriptor: capacity 9, flag true.
        framework.vAAjouter.push_back(CTypeComposant2D(images.fond, 9, true));
        faux.mValeurs[kTagX] = 0.5f;
        faux.mValeurs[kTagY] = 0.5f;
        joy = framework.InitComposant2D(kX, kY, kTag, 0, &ecouteur, nullptr);
    }
    // As the panel builder: lock on, then one element (images both the same
    // unless given, image-index tag -1, one image, no reverse, mode 0).
    void ElementDuPanneau(bool bLock = true) {
        if (bLock) joy->SetLockMouse(1);
        joy->AddElement(images.element, images.element, kTagX, kTagY, -1, 1, 0, 0);
        Pret();
    }
    void Pret() {
        cadre.injecteur.Rendu();
        faux.Efface();
        journal.clear();
    }
    // Points in the control's coordinates.
    void Appui(long x, long y, long b = kBoutonGauche) { cadre.injecteur.Appui(kX + x, kY + y, b); }
    void Deplace(long x, long y, long b = kBoutonGauche) { cadre.injecteur.Deplacement(kX + x, kY + y, b); }
    void Relache(long x, long y, long b = kBoutonGauche) { cadre.injecteur.Relachement(kX + x, kY + y, b); }
    long ImageA(long x, long y) {
        cadre.injecteur.Rendu();
        return ImageDeCouleur(cadre.injecteur.Pixel(kX + x, kY + y));
    }
    std::vector<std::string> Envois() const { return faux.Journal("setParameterAutomated"); }
    static std::string Envoi(int tag, float v) {
        char t[64];
        std::snprintf(t, sizeof t, "setParameterAutomated(%d, %g)", tag, static_cast<double>(v));
        return t;
    }

    Images images;
    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade;
    EssaisGui::CadreEssai cadre;
    CCadre2D framework;
    std::vector<std::string> journal;
    EssaisGui::CEcouteurEnregistreur ecouteur;
    CComposant2D* joy = nullptr;
};

// Background 100 x 100, element 20 x 20: the pointer at (60, 30) sends
// X = (60 - 10) / 80 = 0.625 and 1 - Y = 1 - 20 / 80 = 0.75, and the element
// is drawn centred there. Each move applies the point of the event before.
TEST_F(Joystick, TheWorkedExampleWithTheMoveOneEventBehind) {
    ElementDuPanneau(false);
    EXPECT_EQ(joy->GetRectElement(0), CRect(40, 40, 60, 60));
    Appui(50, 50);
    // The press moves the grabbed element to the press point, where it
    // stands already: the plug-in's values, not sent again.
    EXPECT_TRUE(Envois().empty());
    EXPECT_EQ(journal, std::vector<std::string>{"begin 263"});
    Deplace(60, 30);
    EXPECT_TRUE(Envois().empty());  // the move applied the press point again: nothing new
    Deplace(60, 30);
    EXPECT_EQ(Envois(), (std::vector<std::string>{Envoi(kTagX, 0.625f), Envoi(kTagY, 0.75f)}));
    Relache(60, 30);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 263", "end 263"}));
    EXPECT_EQ(faux.Journal("IndiqueBoutons"),
              (std::vector<std::string>{"IndiqueBoutons(2, 263)", "IndiqueBoutons(0, 263)"}));
    // The listener is never told a value.
    EXPECT_EQ(ecouteur.nbValeurs, 0);

    // Drawn centred on (60, 30): the rectangle (50, 20, 70, 40).
    EXPECT_EQ(ImageA(50, 20), kImElement);
    EXPECT_EQ(ImageA(69, 39), kImElement);
    EXPECT_EQ(ImageA(49, 30), kImFond);
    EXPECT_EQ(ImageA(70, 30), kImFond);
    EXPECT_EQ(ImageA(60, 19), kImFond);
    EXPECT_EQ(ImageA(60, 40), kImFond);
    EXPECT_EQ(joy->GetRectElement(0), CRect(50, 20, 70, 40));
}

// The drawn rectangle from the two values read back, per x range mode
// (0 whole width, 1 left half, 2 right half); values outside 0..1 and
// values that are not finite count as 0.
TEST_F(Joystick, TheDrawnRectangleFollowsTheValuesPerRangeMode) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int mode;
        float x, y;
        CRect rect;
    } cas[] = {
        {0, 0.0f, 1.0f, CRect(0, 0, 20, 20)},     {0, 1.0f, 0.0f, CRect(80, 80, 100, 100)},
        {0, 0.25f, 0.75f, CRect(20, 20, 40, 40)}, {1, 1.0f, 0.5f, CRect(30, 40, 50, 60)},
        {2, 0.0f, 0.5f, CRect(50, 40, 70, 60)},   {2, 0.5f, 0.5f, CRect(65, 40, 85, 60)},
        {0, 7.0f, -3.0f, CRect(80, 80, 100, 100)}, {0, nan, nan, CRect(0, 80, 20, 100)},
        {0, 1e30f, std::numeric_limits<float>::infinity(), CRect(80, 80, 100, 100)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.mode);
        CCadre2D autre(cadre.frame);
        autre.setInterfaceEffetVst(&facade);
        autre.vAAjouter.push_back(CTypeComposant2D(images.fond, 9, true));
        CComposant2D* j = autre.InitComposant2D(0, 0, kTag, 0, nullptr, nullptr);
        j->AddElement(images.element, images.element, kTagX, kTagY, -1, 1, 0, c.mode);
        faux.mValeurs[kTagX] = c.x;
        faux.mValeurs[kTagY] = c.y;
        cadre.injecteur.Rendu();
        EXPECT_EQ(j->GetRectElement(0), c.rect);
        EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(c.rect.left + 1, c.rect.top + 1)), kImElement);
        cadre.frame->removeView(j, true);
    }
}

// In range mode 2 the offset is half the background: the pointer 9 pixels
// right of the half and of the element's half width gives 9 / 30.
TEST_F(Joystick, RangeModesShiftAndShortenTheTravel) {
    joy->AddElement(images.element, images.element, kTagX, kTagY, -1, 1, 0, 2);
    faux.mValeurs[kTagX] = 0.0f;
    Pret();
    ASSERT_EQ(joy->GetRectElement(0), CRect(50, 40, 70, 60));
    Appui(69, 50);
    // The height is the element's already: only x is sent.
    ASSERT_EQ(Envois().size(), 1u);
    EXPECT_EQ(Envois()[0], Envoi(kTagX, 9.0f / 30.0f));
    Relache(69, 50);
}

// An element as large as the background leaves no travel: the range counts
// as one pixel where it divides, and the values stay finite and in 0..1.
TEST_F(Joystick, ATravelBelowOnePixelCountsAsOne) {
    CBitmap* grand = EssaisGui::ImageUnie(100, 100, CouleurImage(kImElement));
    joy->AddElement(grand, grand, kTagX, kTagY, -1, 1, 0, 0);
    Pret();
    Appui(50, 50);
    Deplace(80, 90);
    Deplace(80, 90);
    Relache(80, 90);
    ASSERT_EQ(faux.vAppels.empty(), false);
    for (const auto& a : faux.vAppels)
        if (a.sOp == "setParameterAutomated") {
            EXPECT_TRUE(std::isfinite(a.vNombres[1]));
            EXPECT_GE(a.vNombres[1], 0.0);
            EXPECT_LE(a.vNombres[1], 1.0);
        }
    // (80 - 0 - 50) / 1 and (90 - 50) / 1, held at 1: X = 1 and 1 - Y = 0.
    const auto e = Envois();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[2], Envoi(kTagX, 1.0f));
    EXPECT_EQ(e[3], Envoi(kTagY, 0.0f));
    cadre.frame->removeAll(true);
    grand->forget();
}

// Lock mode: a Shift-click on the element locks it; after the release it
// follows the pointer at a quarter of the scale (X = 0 still at the left of
// its range), without buttons too and outside the control, until a move
// is made with Shift (or the right button) newly held. One gesture.
TEST_F(Joystick, ShiftClickLocksQuarterScaleUntilShiftIsNewlyHeld) {
    ElementDuPanneau();
    const long shiftClic = kBoutonGauche | kShift;
    Appui(50, 50, shiftClic);
    EXPECT_TRUE(joy->EstVerrouille());
    EXPECT_EQ(joy->getMouseableArea(), CRect(0, 0, 500, 500));
    // (50 - 10) / (4 x 80) = 0.125 and 1 - 0.125.
    EXPECT_EQ(Envois(), (std::vector<std::string>{Envoi(kTagX, 0.125f), Envoi(kTagY, 0.875f)}));
    Relache(50, 50, shiftClic);
    EXPECT_TRUE(joy->EstVerrouille());
    EXPECT_EQ(journal, std::vector<std::string>{"begin 263"});  // the gesture stays open

    // Shift let go: moves without buttons, outside the control, still drive it.
    Deplace(130, 90, 0);
    Deplace(130, 90, 0);
    ASSERT_EQ(Envois().size(), 4u);
    EXPECT_EQ(Envois()[2], Envoi(kTagX, 120.0f / 320.0f));
    EXPECT_EQ(Envois()[3], Envoi(kTagY, 1.0f - 80.0f / 320.0f));
    // Left of the control (its own rectangle starts at 0): X held at 0.
    Deplace(-150, 90, 0);
    Deplace(-150, 90, 0);
    EXPECT_EQ(Envois()[4], Envoi(kTagX, 0.0f));
    EXPECT_TRUE(joy->EstVerrouille());

    // Shift newly held: unlocked; moves without buttons then do nothing.
    Deplace(-150, 90, kShift);
    EXPECT_FALSE(joy->EstVerrouille());
    EXPECT_EQ(joy->getMouseableArea(), joy->getViewSize());
    const size_t n = Envois().size();
    Deplace(60, 60, 0);
    Deplace(70, 70, 0);
    EXPECT_EQ(Envois().size(), n);

    // The next press and release close the one gesture.
    cadre.injecteur.Rendu();
    const CRect r = joy->GetRectElement(0);
    Appui(r.left + 5, r.top + 5);
    Relache(r.left + 5, r.top + 5);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 263", "end 263"}));
}

// The right button locks as Shift does; a press that grabs the element
// without the fine modifier unlocks; a press that grabs nothing changes
// nothing of the lock.
TEST_F(Joystick, APlainPressOnTheElementUnlocks) {
    ElementDuPanneau();
    Appui(50, 50, kBoutonDroit);
    Relache(50, 50, kBoutonDroit);
    ASSERT_TRUE(joy->EstVerrouille());
    cadre.injecteur.Rendu();
    const CRect r = joy->GetRectElement(0);
    // Still locked after the release: the plain press's own release closes.
    Appui(r.left + 5, r.top + 5);
    EXPECT_FALSE(joy->EstVerrouille());
    Relache(r.left + 5, r.top + 5);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 263", "end 263"}));
    // Without lock mode a Shift-click does not lock.
    joy->SetLockMouse(0);
    cadre.injecteur.Rendu();
    const CRect r2 = joy->GetRectElement(0);
    Appui(r2.left + 5, r2.top + 5, kBoutonGauche | kShift);
    EXPECT_FALSE(joy->EstVerrouille());
    Relache(r2.left + 5, r2.top + 5);
}

// A press away from every element grabs none: it sends nothing.
TEST_F(Joystick, APressBesideTheElementSendsNothing) {
    ElementDuPanneau();
    Appui(5, 5);
    Deplace(30, 30);
    Deplace(40, 40);
    Relache(40, 40);
    EXPECT_TRUE(Envois().empty());
    EXPECT_EQ(joy->GetElementActif(), -1);
}

TEST_F(Joystick, ATenthElementReplacesTheNinth) {
    for (int i = 0; i < 10; ++i) joy->AddElement(images.element, images.element, 100 + i, 200 + i, -1, 1, 0, 0);
    EXPECT_EQ(joy->GetNbElements(), 9);
    Pret();
    cadre.frame->draw();
    const auto lus = faux.Journal("getParameter");
    auto lu = [&](int t) {
        return std::find(lus.begin(), lus.end(), "getParameter(" + std::to_string(t) + ")") != lus.end();
    };
    EXPECT_TRUE(lu(107));
    EXPECT_FALSE(lu(108));
    EXPECT_TRUE(lu(109));
    EXPECT_TRUE(lu(209));
}

// Sub-image k = trunc((count - 1) x v) of the value under the image-index
// tag (1 - v with reverse); a value that is not a number counts as 0.
TEST_F(Joystick, TheImageIndexTagPicksTheSubImage) {
    constexpr int kTagIndex = 70;
    const struct {
        float v;
        int reverse;
        long image;
    } cas[] = {{0.0f, 0, 0}, {0.7f, 0, 2}, {1.0f, 0, 3}, {0.7f, 1, 0}, {0.2f, 1, 2},
               {1e30f, 0, 3}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.v);
        CCadre2D autre(cadre.frame);
        autre.setInterfaceEffetVst(&facade);
        autre.vAAjouter.push_back(CTypeComposant2D(images.fond, 9, true));
        CComposant2D* j = autre.InitComposant2D(0, 0, kTag, 0, nullptr, nullptr);
        j->AddElement(images.bande, images.bande, kTagX, kTagY, kTagIndex, 4, c.reverse, 0);
        j->ChangementImageSource(0, 1);
        faux.mValeurs[kTagIndex] = c.v;
        cadre.injecteur.Rendu();
        const CRect& r = j->GetRectElement(0);
        EXPECT_EQ(r.height(), 20);
        EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(r.left + 2, r.top + 2)), c.image);
        cadre.frame->removeView(j, true);
    }
}

// Image source 0 draws the second image, non-zero the first; an inactive
// element is not drawn and not grabbed; alpha 0 hides it.
TEST_F(Joystick, SourceActiveAndAlpha) {
    joy->AddElement(images.element, images.second, kTagX, kTagY, -1, 1, 0, 0);
    Pret();
    EXPECT_EQ(ImageA(50, 50), kImSecond);
    joy->ChangementImageSource(0, 1);
    EXPECT_EQ(ImageA(50, 50), kImElement);
    joy->AlphaElement(kTagX, kTagY, 0);
    EXPECT_EQ(ImageA(50, 50), kImFond);
    joy->AlphaElement(kTagX, kTagY, 255);
    joy->ActifElement(kTagX, kTagY + 1, 0);  // another pair of tags: no change
    EXPECT_EQ(ImageA(50, 50), kImElement);
    joy->ActifElement(kTagX, kTagY, 0);
    EXPECT_EQ(ImageA(50, 50), kImFond);
    faux.Efface();
    Appui(50, 50);
    Relache(50, 50);
    EXPECT_TRUE(Envois().empty());
}

TEST_F(Joystick, AnUpdateRedrawsTheValuesReadBack) {
    ElementDuPanneau();
    EXPECT_EQ(joy->GetTagVST(), kTag);
    EXPECT_TRUE(joy->getTransparency());
    faux.mValeurs[kTagX] = 1.0f;
    faux.mValeurs[kTagY] = 1.0f;
    framework.MiseAjourComposantGraphique(kTag, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ImageA(90, 10), kImElement);
    EXPECT_TRUE(journal.empty());
    std::unique_ptr<CView, void (*)(CView*)> copie(joy->newCopy(), [](CView* v) { v->forget(); });
    auto* c = dynamic_cast<CComposant2D*>(copie.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetNbElements(), 1);
    joy->AddElement(images.element, images.element, 1, 2, -1, 1, 0, 0);
    EXPECT_EQ(c->GetNbElements(), 1);
}

}  // namespace
