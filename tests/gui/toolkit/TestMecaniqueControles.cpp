// The mechanics every control shares: the flags of the mouse-button word,
// the guarded float-to-index conversion, the strip drawing that never asks
// for a frame past the strip, and showing and hiding by add and remove.

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CPresenceVue.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace VSTGUI;

namespace {

TEST(CConventionsSouris, DrapeauxDuMot) {
    struct Cas {
        long mot, fin, gauche, commande;
    };
    const std::vector<Cas> cas = {
        {2, 0, 2, 0},     // left
        {18, 16, 0, 0},   // Shift + left: fine, the left flag cleared
        {8, 8, 0, 0},     // right: fine
        {34, 0, 2, 32},   // Command + left
        {162, 0, 2, 0},   // Command + Ctrl + left: no Command
        {50, 16, 0, 32},  // Command + Shift + left
        {40, 8, 0, 32},   // Command + right
        {4, 0, 0, 0},     // middle
        {0, 0, 0, 0},
    };
    for (const Cas& c : cas) {
        const stDrapeauxSouris d = CConventionsSouris::Drapeaux(c.mot);
        EXPECT_EQ(d.lFin, c.fin) << c.mot;
        EXPECT_EQ(d.lGauche, c.gauche) << c.mot;
        EXPECT_EQ(d.lCommande, c.commande) << c.mot;
    }
    EXPECT_TRUE(CConventionsSouris::DansZone(CRect(10, 10, 20, 20), 20, 20));
    EXPECT_FALSE(CConventionsSouris::DansZone(CRect(10, 10, 20, 20), 21, 15));
}

TEST(CBandeImages, IndexBorneSurUneValeurFinie) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(CBandeImages::IndexBorne(nan, 0, 63), 0);
    EXPECT_EQ(CBandeImages::IndexBorne(1e10, 0, 63), 63);
    EXPECT_EQ(CBandeImages::IndexBorne(inf, 0, 63), 63);
    EXPECT_EQ(CBandeImages::IndexBorne(-inf, 0, 63), 0);
    EXPECT_EQ(CBandeImages::IndexBorne(-1e30, 2, 5), 2);
    EXPECT_EQ(CBandeImages::IndexBorne(4.99, 2, 5), 4);
    EXPECT_EQ(CBandeImages::IndexBorne(3.0, 0, -1), 0);  // an empty range answers its low end
}

TEST(CBandeImages, JamaisUneImageAuDelaDeLaBande) {
    EssaisGui::CadreEssai cadre(60, 20);
    CBitmap* une = EssaisGui::BandeEssai(1, 20, 20);
    CBitmap* quatre = EssaisGui::BandeEssai(4, 20, 20);
    {
        CDrawContext contexte(cadre.frame->getBackingImage());
        // A one-frame strip asked for frame 1 shows its only frame.
        EXPECT_EQ(CBandeImages::Dessine(une, &contexte, CRect(0, 0, 20, 20), 1, 2, 20), 0);
        // The control's count bounds the frame as well as the strip does.
        EXPECT_EQ(CBandeImages::Dessine(quatre, &contexte, CRect(20, 0, 40, 20), 9, 3, 20), 2);
        EXPECT_EQ(CBandeImages::Dessine(quatre, &contexte, CRect(40, 0, 60, 20), -5, 4, 20), 0);
        EXPECT_EQ(CBandeImages::Dessine(nullptr, &contexte, CRect(40, 0, 60, 20), 0, 4, 20), -1);
    }
    cairo_surface_flush(cadre.frame->getBackingImage());
    EXPECT_EQ(EssaisGui::ImageDeCouleur(cadre.injecteur.Pixel(10, 10)), 0);
    EXPECT_EQ(EssaisGui::ImageDeCouleur(cadre.injecteur.Pixel(30, 10)), 2);
    EXPECT_EQ(EssaisGui::ImageDeCouleur(cadre.injecteur.Pixel(50, 19)), 0);
    EXPECT_EQ(CBandeImages::ImagesContenues(quatre, 0), 1);
    EXPECT_EQ(CBandeImages::ImagesContenues(quatre, 30), 2);
    une->forget();
    quatre->forget();
}

TEST(CPresenceVue, AfficheEtCacheUneFois) {
    EssaisGui::CadreEssai cadre;
    auto* vue = new CView(CRect(0, 0, 10, 10));
    cadre.frame->addView(vue);
    int iAffiche = 1;
    EXPECT_FALSE(CPresenceVue::AfficheOuCache(vue, cadre.frame, iAffiche, 1));
    EXPECT_TRUE(CPresenceVue::AfficheOuCache(vue, cadre.frame, iAffiche, 0));
    EXPECT_EQ(iAffiche, 0);
    EXPECT_FALSE(cadre.frame->isChild(vue));
    EXPECT_TRUE(cadre.frame->isKeptAside(vue));  // removed, not released
    EXPECT_FALSE(CPresenceVue::AfficheOuCache(vue, cadre.frame, iAffiche, 0));
    EXPECT_TRUE(CPresenceVue::AfficheOuCache(vue, cadre.frame, iAffiche, 5));
    EXPECT_EQ(iAffiche, 1);
    EXPECT_TRUE(cadre.frame->isChild(vue));
    EXPECT_EQ(cadre.frame->getNbViews(), 1);
    EXPECT_FALSE(CPresenceVue::AfficheOuCache(vue, nullptr, iAffiche, 0));
}

}  // namespace
