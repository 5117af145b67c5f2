// The LED and the two bar meters: frames shown for states and levels (pixel
// probes on strips made by code), the LED's click and hit area, the bar
// meter's scales and its halving fall, the multi-channel meter's levels read
// from the plug-in. Built through their Init operations in a small frame,
// driven through the framework's fan-out and the injector.

#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CLed.h"
#include "gui/toolkit/CVuMetre.h"
#include "gui/toolkit/CVuMetreMulti.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CouleurImage;
using EssaisGui::ImageDeCouleur;

namespace {

constexpr int kTag = 30;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Bitmaps made by the test, released after the frame that draws them.
struct Images {
    std::vector<CBitmap*> v;
    CBitmap* Ajoute(CBitmap* b) {
        v.push_back(b);
        return b;
    }
    ~Images() {
        for (CBitmap* b : v) b->forget();
    }
};

// A framework whose hooks append the descriptors the test scripted.
class CCadreHorsPanneau : public CInterfaceComposantGraphique {
public:
    explicit CCadreHorsPanneau(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeLed() override { vTypeLed = vLeds; }
    void CreationTypeVuMetre() override { vTypeVuMetre = vVus; }
    void CreationTypeVuMetreMulti() override { vTypeVuMetreMulti = vMultis; }
    std::vector<CTypeLed> vLeds;
    std::vector<CTypeVuMetre> vVus;
    std::vector<CTypeVuMetreMulti> vMultis;
};

class LedEtVuMetres : public ::testing::Test {
protected:
    LedEtVuMetres() : facade(&faux), cadre(200, 150), framework(cadre.frame), ecouteur(&journal) {
        framework.setInterfaceEffetVst(&facade);
        // LEDs: a four-frame strip 12 x 10, plain and inverted, and a second
        // strip of another colour.
        CBitmap* bande = images.Ajoute(EssaisGui::BandeEssai(4, 12, 10));
        CBitmap* seconde = images.Ajoute(EssaisGui::ImageUnie(12, 40, CouleurImage(20)));
        framework.vLeds.push_back(CTypeLed(bande, seconde, 4, 0, false, nullptr));
        framework.vLeds.push_back(CTypeLed(bande, nullptr, 4, 1, false, nullptr));
        // Bar meter: background 30 x 120, segments 10 x 6, 8 apart, frame
        // colours 0 (off), 1, 2 and 3 (full).
        CBitmap* fond = images.Ajoute(EssaisGui::ImageUnie(30, 120, CouleurImage(40)));
        CBitmap* seg[4];
        for (int i = 0; i < 4; ++i) seg[i] = images.Ajoute(EssaisGui::ImageUnie(10, 6, CouleurImage(i)));
        framework.vVus.push_back(CTypeVuMetre(fond, seg[0], seg[1], seg[2], seg[3], 8, 14, 0, 5, 4, 1, 0, false));
        // Multi-channel meter: 3 channels of 14 segments on a 30 x 70
        // background; lower, upper and top images of colours 10, 11, 12.
        CBitmap* fondMulti = images.Ajoute(EssaisGui::ImageUnie(30, 70, CouleurImage(41)));
        CBitmap* bas = images.Ajoute(EssaisGui::ImageUnie(6, 4, CouleurImage(10)));
        CBitmap* haut = images.Ajoute(EssaisGui::ImageUnie(6, 4, CouleurImage(11)));
        CBitmap* sommet = images.Ajoute(EssaisGui::ImageUnie(6, 4, CouleurImage(12)));
        CBitmap* second = images.Ajoute(EssaisGui::ImageUnie(6, 4, CouleurImage(13)));
        framework.vMultis.push_back(CTypeVuMetreMulti(fondMulti, second, bas, haut, sommet, 3, 14, false));
    }

    // The frame shown at a point, after a redraw.
    long ImageA(long x, long y) {
        cadre.injecteur.Rendu();
        return ImageDeCouleur(cadre.injecteur.Pixel(x, y));
    }
    std::vector<std::string> Appels(const std::string& op) const { return faux.Journal(op); }

    Images images;
    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade;
    EssaisGui::CadreEssai cadre;
    CCadreHorsPanneau framework;
    std::vector<std::string> journal;
    EssaisGui::CEcouteurEnregistreur ecouteur;
};

// ---- LED ------------------------------------------------------------------------

TEST_F(LedEtVuMetres, LedBuildsOnOneFrameAndStartsFromThePluginValue) {
    faux.mValeurs[kTag] = 0.6f;
    CLed* led = framework.InitLed(20, 30, kTag, 0, &ecouteur, nullptr);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->getViewSize(), CRect(20, 30, 32, 40));
    EXPECT_FLOAT_EQ(led->getValue(), 0.6f);
    EXPECT_EQ(framework.NombreEcouteurs(kTag), 1);
    EXPECT_TRUE(led->isTypeOf("CLed") && led->isTypeOf("CVerticalSwitch") && led->isTypeOf("CControl"));
    EXPECT_EQ(framework.InitLed(0, 0, kTag, 2, &ecouteur, nullptr), nullptr);
    EXPECT_EQ(framework.NombreEcouteurs(kTag), 1);
}

TEST_F(LedEtVuMetres, LedFollowingThePluginShowsTheFrameOfItsStateHeldInsideTheStrip) {
    struct Cas {
        long descripteur;
        float etat;
        long image;
        float valeurTenue;
    };
    const Cas cas[] = {
        {0, 0.f, 0, 0.125f},  {0, 1.f, 3, 0.875f}, {0, 0.5f, 2, 0.5f}, {0, 0.3f, 1, 0.3f},
        {1, 1.f, 0, 0.875f},  {1, 0.f, 3, 0.125f}, {0, -5.f, 0, 0.125f}, {0, 1e30f, 3, 0.875f},
        {0, kNaN, 0, 0.125f}, {0, kInf, 0, 0.125f},  // a state that is not a number counts as 0
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "descriptor " << c.descripteur << " state " << c.etat);
        CLed* led = framework.InitLed(20, 30, kTag, c.descripteur, &ecouteur, nullptr);
        faux.fEtatLed = c.etat;
        EXPECT_EQ(ImageA(25, 35), c.image);
        EXPECT_EQ(led->getImageDessinee(), c.image);
        EXPECT_FLOAT_EQ(led->getValue(), c.valeurTenue);
        framework.removeParameterListener(kTag, led);
        cadre.frame->removeView(led);
    }
    EXPECT_FALSE(faux.Journal("GetEtatLed").empty());
}

TEST_F(LedEtVuMetres, LedNotFollowingShowsPushedValuesAndIgnoresNonFiniteOnes) {
    CLed* led = framework.InitLed(20, 30, kTag, 0, &ecouteur, nullptr);
    led->setLedParametre(0);
    framework.MiseAjourComposantGraphique(kTag, 1.f);
    EXPECT_EQ(ImageA(25, 35), 3);
    faux.Efface();
    for (float v : {kNaN, kInf, -kInf}) framework.MiseAjourComposantGraphique(kTag, v);
    EXPECT_FLOAT_EQ(led->getValue(), 0.875f);
    EXPECT_EQ(ImageA(25, 35), 3);
    framework.MiseAjourComposantGraphique(kTag, 0.f);
    EXPECT_EQ(ImageA(25, 35), 0);
    EXPECT_TRUE(faux.Journal("GetEtatLed").empty());
}

TEST_F(LedEtVuMetres, LedLeftClickSetsZeroRightClickIsNotHandledAndGesturesStayBalanced) {
    auto* editeur = new EssaisGui::CEditeurEnregistreur(&journal);
    EssaisGui::CadreEssai cadreEditeur(100, 80, editeur);
    CCadreHorsPanneau fw(cadreEditeur.frame);
    fw.setInterfaceEffetVst(&facade);
    fw.vLeds = framework.vLeds;
    fw.InitLed(20, 30, kTag, 0, &ecouteur, nullptr);
    faux.Efface();
    cadreEditeur.injecteur.Clic(25, 35, kBoutonDroit);
    EXPECT_TRUE(faux.Journal("setParameterAutomated").empty());
    cadreEditeur.injecteur.Clic(25, 35, kBoutonGauche);
    EXPECT_EQ(faux.Journal("setParameterAutomated"), std::vector<std::string>{"setParameterAutomated(30, 0)"});
    int ouverts = 0;
    for (const std::string& l : journal) {
        if (l.rfind("begin", 0) == 0 || l.rfind("editor begin", 0) == 0) ++ouverts;
        if (l.rfind("end", 0) == 0 || l.rfind("editor end", 0) == 0) --ouverts;
        EXPECT_GE(ouverts, 0) << l;
    }
    delete editeur;
}

TEST_F(LedEtVuMetres, LedLooksHitAreaAndShowHide) {
    CViewContainer* page = new CViewContainer(CRect(10, 10, 150, 120), cadre.frame);
    cadre.frame->addView(page);
    CLed* led = framework.InitLed(20, 30, kTag, 0, &ecouteur, page);
    led->setLedParametre(0);
    framework.MiseAjourComposantGraphique(kTag, 0.f);
    // The hit area is the rectangle moved by the background offset (1, 0),
    // every edge included, shown or not.
    EXPECT_EQ(framework.GetIndexVST(21, 30), kTag);
    EXPECT_EQ(framework.GetIndexVST(33, 40), kTag);
    EXPECT_EQ(framework.GetIndexVST(20, 35), -1);
    EXPECT_EQ(framework.GetIndexVST(34, 35), -1);
    // Type 1: the second strip becomes the background; type 2 without a
    // third strip changes nothing.
    framework.ChangementTypeComposantGraphique(kTag, 1);
    EXPECT_FALSE(led->isDirty());
    led->setDirty(true);
    EXPECT_EQ(ImageA(35, 45), 20);
    framework.ChangementTypeComposantGraphique(kTag, 2);
    EXPECT_EQ(led->GetBackground(), framework.GetTypeLed(0)->pBande2);
    framework.AddRemoveComposant(kTag, 0);
    framework.AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(page->isChild(led));
    EXPECT_EQ(led->getShown(), 0);
    EXPECT_EQ(framework.GetIndexVST(25, 35), kTag);
    framework.AddRemoveComposant(kTag, 1);
    EXPECT_TRUE(page->isChild(led));
    EXPECT_EQ(page->getNbViews(), 1);
}

// ---- Bar meter --------------------------------------------------------------------

TEST_F(LedEtVuMetres, BarMeterFillsBySegmentsWithThirdsAndHalvesOnZero) {
    CVuMetre* vu = framework.InitVuMetre(40, 10, kTag, 0, &ecouteur, nullptr);
    ASSERT_NE(vu, nullptr);
    EXPECT_EQ(vu->getViewSize(), CRect(40, 10, 70, 130));
    // Segment i's probe: centre of its rectangle (x 40 + 5 - 1, y 10 + 4 - 0 + (13 - i) x 8).
    auto Segment = [&](int i) {
        const CRect r = vu->RectSegment(i);
        return ImageA((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    EXPECT_EQ(vu->RectSegment(13), CRect(44, 14, 54, 20));
    EXPECT_EQ(vu->RectSegment(0), CRect(44, 118, 54, 124));
    framework.MiseAjourComposantGraphique(kTag, 0.95f);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(Segment(i), 3) << i;
    EXPECT_EQ(Segment(13), 2);
    framework.MiseAjourComposantGraphique(kTag, 1.2f);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Segment(i), 3) << i;
    // -6 dB sits between -9 and -6 dB (0.355 .. 0.501): 0.4 is in its first third.
    framework.MiseAjourComposantGraphique(kTag, 0.4f);
    EXPECT_EQ(Segment(9), 3);
    EXPECT_EQ(Segment(10), 1);
    EXPECT_EQ(Segment(11), 0);
    // Each 0 halves the level; values that are not numbers change nothing.
    framework.MiseAjourComposantGraphique(kTag, 0.8f);
    for (float attendu : {0.4f, 0.2f, 0.1f}) {
        framework.MiseAjourComposantGraphique(kTag, 0.f);
        EXPECT_FLOAT_EQ(vu->getNiveau(), attendu);
    }
    for (float v : {kNaN, kInf, -kInf}) framework.MiseAjourComposantGraphique(kTag, v);
    EXPECT_FLOAT_EQ(vu->getNiveau(), 0.1f);
    EXPECT_TRUE(faux.vAppels.empty());  // the bar meter asks nothing
}

TEST_F(LedEtVuMetres, BarMeterScalesBySegmentCount) {
    struct Cas {
        int segments, echelle, i;
        float db;
    };
    const Cas cas[] = {
        {14, 0, 0, -100}, {14, 0, 7, -15},  {14, 0, 13, 0},   {25, 0, 0, -140}, {25, 0, 16, -5},  {25, 0, 24, 6},
        {29, 1, 0, -100}, {29, 1, 20, -2.5f}, {29, 1, 28, 3}, {29, 0, 0, -84},  {29, 0, 10, -54}, {29, 0, 28, 0},
        {10, 0, 0, -100}, {10, 0, 5, -50},  {10, 0, 6, -16},  {10, 0, 9, -13},
    };
    for (const Cas& c : cas) {
        std::vector<float> v;
        CVuMetre::TableDecibels(c.segments, c.echelle, v);
        ASSERT_EQ(static_cast<int>(v.size()), c.segments);
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(c.i)], c.db) << c.segments << " " << c.echelle << " " << c.i;
    }
    // Thresholds are 10 ^ (dB / 20).
    CVuMetre* vu = framework.InitVuMetre(40, 10, kTag, 0, &ecouteur, nullptr);
    EXPECT_NEAR(vu->getSeuil(10), 0.501187f, 1e-5f);
    EXPECT_NEAR(vu->getSeuil(13), 1.f, 1e-6f);
}

TEST_F(LedEtVuMetres, BarMeterShowHideAndANewLook) {
    CVuMetre* vu = framework.InitVuMetre(40, 10, kTag, 0, &ecouteur, nullptr);
    framework.MiseAjourComposantGraphique(kTag, 2.f);
    framework.AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(cadre.frame->isChild(vu));
    framework.AddRemoveComposant(kTag, 1);
    EXPECT_TRUE(cadre.frame->isChild(vu));
    // A new look with 25 segments starts again from level 0.
    const CTypeVuMetre& d = *framework.GetTypeVuMetre(0);
    vu->ModifVuMetre(0, 25, 4, 0, 0, 0, 0, d.pFond, d.pEteint, d.pTiers, d.pDeuxTiers, d.pPlein);
    EXPECT_EQ(vu->getNbSegments(), 25);
    EXPECT_FLOAT_EQ(vu->getNiveau(), 0.f);
    EXPECT_EQ(ImageA(45, 12), 0);
}

// ---- Multi-channel meter ------------------------------------------------------------

TEST_F(LedEtVuMetres, MultiMeterLightsEachChannelUpToItsLevelFromThePluginArray) {
    faux.mMatrices[kTag] = {0.5f, 1.5f, kNaN};
    CVuMetreMulti* vu = framework.InitVuMetreMulti(100, 20, kTag, 0, &ecouteur, nullptr);
    ASSERT_NE(vu, nullptr);
    EXPECT_EQ(vu->getViewSize(), CRect(100, 20, 130, 90));
    EXPECT_EQ(faux.Journal("GetMatriceFloat").front(), "GetMatriceFloat(30, cells, 3)");
    EXPECT_EQ(vu->SegmentsAllumes(0), 10);  // stops at -6 dB: 0.5 does not pass 0.501
    EXPECT_EQ(vu->SegmentsAllumes(1), 14);
    EXPECT_EQ(vu->SegmentsAllumes(2), 0);  // not a number counts as 0
    // Segment s of channel c: x 101 + 6c .. 107 + 6c, y from the bottom row 20 + 56 + 3 up.
    EXPECT_EQ(vu->RectSegment(0, 0), CRect(101, 75, 107, 79));
    auto Segment = [&](int c, int s) {
        const CRect r = vu->RectSegment(c, s);
        return ImageA(r.left + 2, r.top + 2);
    };
    EXPECT_EQ(Segment(0, 0), 10);
    EXPECT_EQ(Segment(0, 9), 10);
    EXPECT_EQ(Segment(0, 10), 41);  // the background
    EXPECT_EQ(Segment(1, 10), 10);
    EXPECT_EQ(Segment(1, 11), 11);
    EXPECT_EQ(Segment(1, 12), 11);
    EXPECT_EQ(Segment(1, 13), 12);
    EXPECT_EQ(Segment(2, 0), 41);
    // Every drawing reads the levels again; a pushed value only redraws.
    faux.mMatrices[kTag] = {0.f, 0.f, 1.5f};
    framework.MiseAjourComposantGraphique(kTag, 0.3f);
    EXPECT_EQ(Segment(0, 0), 41);
    EXPECT_EQ(Segment(2, 13), 12);
}

}  // namespace
