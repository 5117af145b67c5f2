// The needle meter: the image each level picks with the 27-image table and
// with the 64-image decibel table, the tables themselves, a count without a
// table, and values that are not numbers. Built through InitVuMetreAiguille
// with a strip made by code; the level is pushed through the framework's
// fan-out and the frame drawn is read back from a pixel.

#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CTypeVuMetreAiguille.h"
#include "gui/toolkit/CVuMetreAiguille.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace VSTGUI;
using EssaisGui::ImageDeCouleur;

namespace {

// The panel's meter answers tag 254.
constexpr int kTag = 254;
constexpr long kX = 10, kY = 10;

class CCadreAiguille : public CInterfaceComposantGraphique {
public:
    explicit CCadreAiguille(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeVuMetreAiguille() override {
        for (const auto& d : vAAjouter) vTypeVuMetreAiguille.push_back(d);
    }
    std::vector<CTypeVuMetreAiguille> vAAjouter;
};

class Aiguille : public ::testing::Test {
protected:
    Aiguille() : facade(&faux), cadre(100, 60), framework(cadre.frame) { framework.setInterfaceEffetVst(&facade); }
    ~Aiguille() override {
        cadre.frame->removeAll(true);
        face->forget();
        bande->forget();
    }
    // The needle strip holds one frame per image, each 30 x 20, frame k in
    // the colour that encodes k; the face is transparent so the needle shows.
    void Construit(int nbImages) {
        bande = EssaisGui::BandeEssai(nbImages, 30, 20);
        face = new CBitmap(30, 20);
        framework.vAAjouter.push_back(CTypeVuMetreAiguille(face, bande, nbImages, true));
        aiguille = framework.InitVuMetreAiguille(kX, kY, kTag, 0, nullptr, nullptr);
        ASSERT_NE(aiguille, nullptr);
    }
    long ImagePour(float niveau) {
        framework.MiseAjourComposantGraphique(kTag, niveau);
        cadre.injecteur.Rendu();
        return ImageDeCouleur(cadre.injecteur.Pixel(kX + 15, kY + 10));
    }

    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade;
    EssaisGui::CadreEssai cadre;
    CCadreAiguille framework;
    CBitmap* face = nullptr;
    CBitmap* bande = nullptr;
    CVuMetreAiguille* aiguille = nullptr;
};

// 27 images: trunc(2 x L) below 10, image 26 from 10 on (images 20..25 never
// show), image 0 for a negative level.
TEST_F(Aiguille, TwentySevenImagesInHalfUnitSteps) {
    Construit(27);
    EXPECT_EQ(aiguille->getViewSize(), CRect(kX, kY, kX + 30, kY + 20));
    EXPECT_TRUE(aiguille->getTransparency());
    cadre.injecteur.Rendu();
    EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(kX + 15, kY + 10)), 0);  // level 0 at start
    const struct {
        float niveau;
        long image;
    } cas[] = {{0.49f, 0}, {0.5f, 1}, {0.99f, 1}, {1.0f, 2}, {4.75f, 9}, {5.0f, 10}, {9.49f, 18},
               {9.5f, 19}, {9.99f, 19}, {10.0f, 26}, {10.01f, 26}, {1e30f, 26}, {-1.0f, 0}, {0.0f, 0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.niveau);
        EXPECT_EQ(ImagePour(c.niveau), c.image);
        EXPECT_EQ(aiguille->ImagePourNiveau(c.niveau), c.image);
    }
    const auto& t = aiguille->GetTableSeuils();
    ASSERT_EQ(t.size(), 27u);
    EXPECT_EQ(t[20], 10.0f);
    EXPECT_EQ(t[26], 10.0f);
    EXPECT_EQ(aiguille->GetTableNiveaux(), t);
    // The meter never calls the plug-in.
    EXPECT_TRUE(faux.vAppels.empty());
}

// 64 images: thresholds are the amplitudes of -100 .. +6 dB; a level equal
// to a threshold finds nothing (exactly 1, that is 0 dB, shows image 0).
TEST_F(Aiguille, SixtyFourImagesOnTheDecibelScale) {
    Construit(64);
    const auto& db = aiguille->GetTableNiveaux();
    const auto& t = aiguille->GetTableSeuils();
    ASSERT_EQ(db.size(), 64u);
    EXPECT_EQ(db[0], -100.0f);
    EXPECT_EQ(db[3], -55.0f);
    EXPECT_EQ(db[10], -21.0f);
    EXPECT_EQ(db[26], -5.5f);
    EXPECT_EQ(db[33], -2.25f);
    EXPECT_EQ(db[52], 2.5f);
    EXPECT_EQ(db[53], 3.0f);  // no step at 2.75
    EXPECT_EQ(db[61], 5.0f);
    EXPECT_EQ(db[63], 6.0f);
    EXPECT_EQ(t[42], 1.0f);
    for (size_t i = 0; i + 1 < t.size(); ++i) EXPECT_LT(t[i], t[i + 1]) << i;

    const float juste = std::nextafter(1.0f, 2.0f);
    const struct {
        float niveau;
        long image;
    } cas[] = {{1.0f, 0},
               {juste, 42},
               {t[0], 0},
               {0.5f * (t[0] + t[1]), 0},
               {0.5f * (t[9] + t[10]), 9},
               {0.5f * (t[10] + t[11]), 10},
               {0.5f * (t[55] + t[56]), 55},
               {0.5f * (t[62] + t[63]), 62},
               {t[63], 0},
               {2.5f, 63},
               {-1.0f, 0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.niveau);
        EXPECT_EQ(ImagePour(c.niveau), c.image);
    }
}

// Another count has no table: both stay at zero and image 0 shows.
TEST_F(Aiguille, AnotherImageCountShowsImageZero) {
    Construit(10);
    for (float v : aiguille->GetTableSeuils()) EXPECT_EQ(v, 0.0f);
    for (float v : aiguille->GetTableNiveaux()) EXPECT_EQ(v, 0.0f);
    for (float niveau : {0.0f, 0.5f, 3.0f, 100.0f}) EXPECT_EQ(ImagePour(niveau), 0);
}

// A value that is not a number is ignored: the needle stays.
TEST_F(Aiguille, ValuesThatAreNotNumbersAreIgnored) {
    Construit(27);
    EXPECT_EQ(ImagePour(5.0f), 10);
    EXPECT_EQ(ImagePour(std::numeric_limits<float>::quiet_NaN()), 10);
    EXPECT_EQ(ImagePour(std::numeric_limits<float>::infinity()), 10);
    EXPECT_EQ(aiguille->GetNiveau(), 5.0f);
    // The update only marks the view: the frame draws it at its next idle.
    aiguille->MiseAJourComposant(kTag, 7.0f);
    EXPECT_TRUE(aiguille->isDirty());
    EXPECT_TRUE(aiguille->isTypeOf("CVuMetreAiguille"));
    CView* copie = aiguille->newCopy();
    EXPECT_EQ(static_cast<CVuMetreAiguille*>(copie)->GetNiveau(), 7.0f);
    EXPECT_NE(&static_cast<CVuMetreAiguille*>(copie)->GetTableSeuils(), &aiguille->GetTableSeuils());
    copie->forget();
}

}  // namespace
