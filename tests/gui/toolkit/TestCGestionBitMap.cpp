// The process-wide bitmap cache: one image per resource number shared by all
// editors, kept while one editor is registered, emptied with the last one
// and loaded again afterwards; concurrent first requests get one image.
// Images are PNG files written by the test into a temporary resources folder.

#include "gui/toolkit/CGestionBitMap.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "support/vstgui/BandesEssai.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace VSTGUI;
namespace fs = std::filesystem;

namespace {

std::string NomImage(int n) {
    char t[32];
    std::snprintf(t, sizeof t, "bmp%05d.png", n);
    return t;
}

// A temporary resources folder for the cache's loads; the cache is empty
// before and after each test.
struct CacheImages : ::testing::Test {
    void SetUp() override {
        char modele[] = "/tmp/vora-cache-XXXXXX";
        const char* d = mkdtemp(modele);
        ASSERT_NE(d, nullptr);
        sDossier = std::string(d) + "/";
        CRessourcesModule::SetDossier(sDossier);
        ASSERT_EQ(CGestionBitMap::NombreImages(), 0);
        ASSERT_EQ(CGestionBitMap::NombreInstances(), 0);
    }
    void TearDown() override {
        while (CGestionBitMap::NombreInstances() > 0) CGestionBitMap::LiberationInstance();
        CGestionBitMap::forgetAll();
        CRessourcesModule::SetDossier("");
        std::error_code e;
        fs::remove_all(sDossier, e);
    }
    void Ecrit(int n, int largeur, int hauteur) {
        ASSERT_TRUE(EssaisGui::EcritPNGUni(sDossier + NomImage(n), largeur, hauteur, EssaisGui::CouleurImage(3)));
    }
    std::string sDossier;
};

TEST_F(CacheImages, LeMemeNumeroDonneLaMemeImageADeuxEditeursQuiNeLaLiberentPas) {
    Ecrit(10000, 30, 20);
    CGestionBitMap::EnregistrementInstance();
    CGestionBitMap::EnregistrementInstance();
    // Two frameworks (two editors) asking for one number.
    CInterfaceComposantGraphique premier(nullptr), second(nullptr);
    (void)premier;
    (void)second;
    CBitmap* a = CGestionBitMap::getBitmap(10000);
    CBitmap* b = CGestionBitMap::getBitmap(10000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(CGestionBitMap::getTransparentBitmap(10000), a);
    EXPECT_EQ(a->getWidth(), 30);
    EXPECT_EQ(a->getHeight(), 20);
    EXPECT_EQ(a->getPixel(5, 5).red, EssaisGui::CouleurImage(3).red);
    // The cache holds the one reference.
    EXPECT_EQ(a->NombreReferences(), 1);
    EXPECT_EQ(CGestionBitMap::NombreImages(), 1);
}

TEST_F(CacheImages, LeCacheSurvitAuPremierEditeurSeVideAvecLeSecondPuisRecharge) {
    Ecrit(8001, 12, 40);
    CGestionBitMap::EnregistrementInstance();
    CGestionBitMap::EnregistrementInstance();
    CBitmap* a = CGestionBitMap::getBitmap(8001);
    ASSERT_EQ(a->getHeight(), 40);

    CGestionBitMap::LiberationInstance();
    EXPECT_EQ(CGestionBitMap::NombreImages(), 1);
    EXPECT_EQ(CGestionBitMap::getBitmap(8001), a);

    CGestionBitMap::LiberationInstance();
    EXPECT_EQ(CGestionBitMap::NombreImages(), 0);

    // A later request loads the file again: a changed file shows it.
    Ecrit(8001, 12, 24);
    CGestionBitMap::EnregistrementInstance();
    CBitmap* c = CGestionBitMap::getBitmap(8001);
    EXPECT_EQ(c->getHeight(), 24);
    EXPECT_EQ(CGestionBitMap::NombreImages(), 1);

    // A release without a registration never drives the count below 0.
    CGestionBitMap::LiberationInstance();
    CGestionBitMap::LiberationInstance();
    EXPECT_EQ(CGestionBitMap::NombreInstances(), 0);
    CGestionBitMap::EnregistrementInstance();
    EXPECT_EQ(CGestionBitMap::NombreInstances(), 1);
}

TEST_F(CacheImages, UneImageManquanteEstGardeeCommeLesAutres) {
    CGestionBitMap::EnregistrementInstance();
    CBitmap* m = CGestionBitMap::getBitmap(4242);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->isLoaded());
    EXPECT_EQ(m->getWidth(), 0);
    EXPECT_EQ(CGestionBitMap::getBitmap(4242), m);
}

TEST_F(CacheImages, DeuxFilsQuiDemandentLesMemesNumerosObtiennentLesMemesImages) {
    // One editor built on a loading thread while another loads on the
    // user-interface thread: each number is loaded once.
    for (int n = 0; n < 8; ++n) Ecrit(100 + n, 4, 4);
    std::vector<CBitmap*> vus[2];
    auto demande = [&](int k) {
        CGestionBitMap::EnregistrementInstance();
        for (int tour = 0; tour < 50; ++tour)
            for (int n = 0; n < 8; ++n) vus[k].push_back(CGestionBitMap::getBitmap(100 + (n + k * 3 + tour) % 8));
    };
    std::thread t0(demande, 0), t1(demande, 1);
    t0.join();
    t1.join();
    EXPECT_EQ(CGestionBitMap::NombreInstances(), 2);
    EXPECT_EQ(CGestionBitMap::NombreImages(), 8);
    for (auto& v : vus)
        for (CBitmap* b : v) EXPECT_EQ(b, CGestionBitMap::getBitmap(static_cast<int>(b->getResourceNumber())));
}

}  // namespace
