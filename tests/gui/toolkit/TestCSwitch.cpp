// The two switches and the momentary button, each built through its Init
// operation in a small frame and driven through the injector: the flips of
// a two-image switch, the end-to-end switch and its fine variant, the
// position and cycle modes of the multi-position switch, the button's two
// values, the hover looks, the hit areas and the drawn frames.

#include "gui/toolkit/CKick.h"
#include "gui/toolkit/CSwitch.h"
#include "gui/toolkit/CSwitchXPos.h"
#include "support/toolkit/BancControles.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::BancControles;

namespace {

constexpr int kTag = 7;
constexpr long kGauche = 2, kDroit = 8, kShift = 16, kCommande = 32;
const CColor kBlanc{255, 255, 255, 255};

using Lignes = std::vector<std::string>;

// ---- CSwitch --------------------------------------------------------------------

// A switch of n images of 30 x 20 at (100, 50).
struct BancSwitch : BancControles {
    BancSwitch(long n, float depart, int inverse = 0, int survol = 0) {
        faux.mValeurs[kTag] = depart;
        interface.vSwitchs.push_back(CTypeSwitch(Bande(n, 30, 20), survol ? Unie(30, 20 * n, kBlanc) : nullptr,
                                                 static_cast<int>(n), inverse, survol, nullptr,
                                                 Bande(n, 30, 20), nullptr));
        sw = interface.InitSwitch(100, 50, kTag, 0, 0, 0, &ecouteur, nullptr);
        faux.Efface();
    }
    CSwitch* sw = nullptr;
};

TEST(CSwitch, DeuxImagesBasculeAChaqueClic) {
    BancSwitch b(2, 0.25f);
    b.souris().Clic(110, 60);
    EXPECT_FLOAT_EQ(b.sw->getValue(), 0.75f);
    EXPECT_EQ(b.ImageEn(110, 60), 1);
    b.souris().Clic(110, 60);
    EXPECT_FLOAT_EQ(b.sw->getValue(), 0.25f);
    EXPECT_EQ(b.ImageEn(110, 60), 0);
    // Each flip inside the gesture of its click.
    EXPECT_EQ(b.journal, (Lignes{"begin 7", "value 7 0.7500", "end 7", "begin 7", "value 7 0.2500", "end 7"}));
    EXPECT_TRUE(b.faux.Journal().empty());  // a two-image switch reports no buttons

    // Command-click: the flip, then the platform's default 0, shown as the first image.
    b.journal.clear();
    b.souris().Clic(110, 60, kCommande | kGauche);
    EXPECT_EQ(b.journal, (Lignes{"begin 7", "value 7 0.7500", "value 7 0.0000", "end 7"}));
    EXPECT_EQ(b.ImageEn(110, 60), 0);
}

TEST(CSwitch, TroisImagesDUnBoutALAutre) {
    struct Cas {
        const char* nom;
        long boutons;
        float depart;
        long imageTenue;  // while pressed; -1: unchanged
        float finale;
    };
    const std::vector<Cas> cas = {
        {"plain click from position 0", kGauche, 1.f / 6, 1, 5.f / 6},
        {"plain click from position 2", kGauche, 5.f / 6, 1, 1.f / 6},
        {"Shift + left from position 0", kGauche | kShift, 1.f / 6, 2, 1.f / 6},
        {"Shift + left from position 2", kGauche | kShift, 5.f / 6, 0, 5.f / 6},
        {"a value outside the range counts as its end", kGauche, 0.f, 1, 5.f / 6},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        BancSwitch b(3, c.depart);
        b.souris().Appui(110, 60, c.boutons);
        EXPECT_EQ(b.ImageEn(110, 60), c.imageTenue);
        b.souris().Relachement(110, 60, c.boutons);
        EXPECT_NEAR(b.sw->getValue(), c.finale, 1e-6);
        EXPECT_EQ(b.ImageEn(110, 60), c.finale > 0.5f ? 2 : 0);
        const std::string t = std::to_string(c.boutons);
        EXPECT_EQ(b.faux.Journal(), (Lignes{"IndiqueBoutons(" + t + ", 7)", "IndiqueBoutons(" + t + ", 7)"}));
        EXPECT_EQ(b.journal.front(), "begin 7");
        EXPECT_EQ(b.journal.back(), "end 7");
        EXPECT_EQ(b.journal.size(), 4u);  // begin, the held value, the final value, end
    }
    // Without the left button: only the report.
    BancSwitch b(3, 1.f / 6);
    b.souris().Clic(110, 60, kDroit);
    EXPECT_EQ(b.faux.Journal(), (Lignes{"IndiqueBoutons(8, 7)"}));
    EXPECT_TRUE(b.journal.empty());
    EXPECT_NEAR(b.sw->getValue(), 1.f / 6, 1e-6);
}

TEST(CSwitch, DessinMiseAJourSurvolEtZone) {
    BancSwitch b(3, 0.5f, 1, 1);
    EXPECT_EQ(b.ImageEn(110, 60), 1);
    // Inverse: image N - 1 - k.
    b.Pousse(kTag, 0.9f);  // held at 5/6
    EXPECT_NEAR(b.sw->getValue(), 5.f / 6, 1e-6);
    EXPECT_EQ(b.ImageEn(110, 60), 0);
    b.Pousse(kTag, std::numeric_limits<float>::infinity());
    EXPECT_NEAR(b.sw->getValue(), 5.f / 6, 1e-6);
    b.Pousse(kTag, 0.f);
    EXPECT_EQ(b.ImageEn(110, 60), 2);
    EXPECT_TRUE(b.journal.empty());
    // Hover: the second look while the pointer is over the switch.
    b.souris().Deplacement(110, 60, 0);
    EXPECT_EQ(b.PixelEn(110, 60), kBlanc);
    b.souris().Deplacement(10, 10, 0);
    EXPECT_EQ(b.ImageEn(110, 60), 2);
    // Type 2: the third look.
    b.interface.ChangementTypeComposantGraphique(kTag, 2);
    EXPECT_EQ(b.ImageEn(110, 60), 2);
    // The frame hit area is the rectangle shifted by the offset (1, 0), edges included.
    EXPECT_EQ(b.interface.GetIndexVST(100, 60), -1);
    EXPECT_EQ(b.interface.GetIndexVST(101, 50), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(131, 70), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(132, 60), -1);
    // The transparency setting has no effect: the switch stays opaque.
    EXPECT_FALSE(b.sw->getTransparency());

    CView* copie = b.sw->newCopy();
    auto* s = dynamic_cast<CSwitch*>(copie);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isTypeOf("CSwitch") && s->isTypeOf("CVerticalSwitch") && s->isTypeOf("CControl"));
    copie->forget();
}

// ---- CSwitchXPos -------------------------------------------------------------------

// A multi-position switch of n images of 30 x hauteur at (100, 50).
struct BancXPos : BancControles {
    BancXPos(long n, long hauteur, float depart, int cycle, int demiHauteur = -1, int horizontal = 0) {
        faux.mValeurs[kTag] = depart;
        interface.vSwitchsXPos.push_back(CTypeSwitchXPos(Bande(n, 30, hauteur), nullptr, static_cast<int>(n), 0, 0,
                                                         -1, demiHauteur, cycle, horizontal));
        sw = interface.InitSwitchXPos(100, 50, kTag, 0, 0, 0, &ecouteur, nullptr);
        faux.Efface();
    }
    CSwitchXPos* sw = nullptr;
};

TEST(CSwitchXPos, ModePositionCompteDepuisLeBas) {
    // Image 70 high, hit area 60 high centred: rows 55 (top edge) to 115 (bottom edge).
    const std::vector<std::pair<long, float>> cas = {
        {0, 1.f / 6}, {19, 1.f / 6}, {20, 0.5f}, {39, 0.5f}, {40, 5.f / 6}, {60, 5.f / 6}};
    for (const auto& c : cas) {
        BancXPos b(3, 70, 0.5f, 0, 30);
        ASSERT_EQ(b.sw->ZoneAppui(), CRect(100, 55, 130, 115));
        b.souris().Clic(110, 115 - c.first);
        EXPECT_NEAR(b.sw->getValue(), c.second, 1e-6) << c.first << " pixels above the bottom";
        EXPECT_EQ(b.faux.Journal(), (Lignes{"IndiqueBoutons(2, 7)", "IndiqueBoutons(0, 7)"}));
        // The press opens a gesture before its value, its release closes
        // it; every click is told, the position already held (0.5) too.
        ASSERT_EQ(b.journal.size(), 3u) << c.first;
        EXPECT_EQ(b.journal[0], "begin 7");
        EXPECT_EQ(b.journal[1].rfind("value 7 ", 0), 0u) << c.first;
        EXPECT_NEAR(std::stof(b.journal[1].substr(8)), c.second, 1e-4) << c.first;
        EXPECT_EQ(b.journal[2], "end 7");
    }
    // Above the hit area: not handled.
    BancXPos b(3, 70, 0.5f, 0, 30);
    b.souris().Clic(110, 54);
    EXPECT_TRUE(b.faux.Journal().empty());
    EXPECT_TRUE(b.journal.empty());
}

TEST(CSwitchXPos, ModeCycleParPasDeSixPixels) {
    // Four positions: 1/8, 3/8, 5/8, 7/8.
    BancXPos b(4, 40, 1.f / 8, 1);
    b.souris().Appui(115, 80);
    EXPECT_NEAR(b.sw->getValue(), 3.f / 8, 1e-6);
    struct Pas {
        long y;
        float attendue;
    };
    const std::vector<Pas> pas = {
        {74, 5.f / 8},  // 6 pixels above the press: one step
        {73, 5.f / 8},  // 1 pixel past the last step point: nothing
        {40, 7.f / 8},  // far above: still one step
        {20, 7.f / 8},  // at the end: no wrap
        {27, 5.f / 8},  // 7 pixels down from the last step point
    };
    for (const Pas& p : pas) {
        b.souris().Deplacement(115, p.y);
        EXPECT_NEAR(b.sw->getValue(), p.attendue, 1e-6) << p.y;
    }
    b.souris().Relachement(115, 27, 0);
    // Inside one gesture, each value once (the end of travel repeats none).
    EXPECT_EQ(b.journal, (Lignes{"begin 7", "value 7 0.3750", "value 7 0.6250", "value 7 0.8750", "value 7 0.6250",
                                 "end 7"}));
    EXPECT_EQ(b.ImageEn(115, 70), 2);

    // Clicks wrap: left on the last gives the first, right on the first the last.
    BancXPos haut(4, 40, 7.f / 8, 1);
    haut.souris().Clic(115, 70);
    EXPECT_NEAR(haut.sw->getValue(), 1.f / 8, 1e-6);
    BancXPos bas(4, 40, 1.f / 8, 1);
    bas.souris().Clic(115, 70, kDroit);
    EXPECT_NEAR(bas.sw->getValue(), 7.f / 8, 1e-6);
    bas.souris().Clic(115, 70, kDroit);
    EXPECT_NEAR(bas.sw->getValue(), 5.f / 8, 1e-6);
}

TEST(CSwitchXPos, DeuxPositionsFinRevientAuRelachement) {
    // Cycle mode: flips at the press, stays flipped while held, flips back.
    BancXPos c(2, 40, 0.25f, 1);
    c.souris().Appui(115, 70, kGauche | kShift);
    EXPECT_FLOAT_EQ(c.sw->getValue(), 0.75f);
    c.souris().Deplacement(115, 70, kGauche | kShift);
    EXPECT_FLOAT_EQ(c.sw->getValue(), 0.75f);
    EXPECT_EQ(c.ImageEn(115, 70), 1);
    c.souris().Relachement(115, 70, 0);
    EXPECT_FLOAT_EQ(c.sw->getValue(), 0.25f);
    EXPECT_EQ(c.ImageEn(115, 70), 0);
    EXPECT_EQ(c.journal, (Lignes{"begin 7", "value 7 0.7500", "value 7 0.2500", "end 7"}));
    // Position mode: the position clicked lasts while the button is held.
    BancXPos p(2, 40, 0.25f, 0);
    p.souris().Appui(115, 52, kDroit);
    EXPECT_FLOAT_EQ(p.sw->getValue(), 0.75f);
    p.souris().Relachement(115, 52, 0);
    EXPECT_FLOAT_EQ(p.sw->getValue(), 0.25f);
    // Without the fine modifier the position stays.
    BancXPos q(2, 40, 0.25f, 0);
    q.souris().Clic(115, 52);
    EXPECT_FLOAT_EQ(q.sw->getValue(), 0.75f);
}

TEST(CSwitchXPos, AffichageEtZone) {
    BancXPos b(3, 20, 0.5f, 0);
    EXPECT_EQ(b.interface.GetIndexVST(100, 50), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(130, 70), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(131, 60), -1);
    b.interface.AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(b.cadre.frame->isChild(b.sw));
    b.interface.AddRemoveComposant(kTag, 1);
    EXPECT_TRUE(b.cadre.frame->isChild(b.sw));
    b.Pousse(kTag, 0.f);
    EXPECT_NEAR(b.sw->getValue(), 1.f / 6, 1e-6);
    EXPECT_EQ(b.ImageEn(110, 60), 0);
    CView* copie = b.sw->newCopy();
    ASSERT_NE(dynamic_cast<CSwitchXPos*>(copie), nullptr);
    EXPECT_TRUE(copie->isTypeOf("CSwitchXPos") && copie->isTypeOf("CVerticalSwitch"));
    copie->forget();
}

// A switch built on an out-of-range value (the constructor reads the plug-in's
// value unclamped) and then pushed that same value holds the position it
// means, (2k + 1) / (2N), and not the raw value.
TEST(CSwitchXPos, UnePousseEgaleALaValeurHorsPlageLaRameneDansLaPlage) {
    const struct {
        long n;
        float depart, pousse, attendu;
    } cas[] = {{2, 0.f, 0.f, 0.25f}, {2, 1.f, 1.f, 0.75f}, {3, 0.f, 0.f, 1.f / 6}, {8, 1.f, 1.f, 15.f / 16}};
    for (const auto& c : cas) {
        BancXPos b(c.n, 20, c.depart, 1);
        EXPECT_FLOAT_EQ(b.sw->getValue(), c.depart) << c.n;  // read as given
        b.Pousse(kTag, c.pousse);
        EXPECT_FLOAT_EQ(b.sw->getValue(), c.attendu) << c.n;
        EXPECT_TRUE(b.journal.empty()) << c.n;  // the listener is not told
    }
}

// ---- CKick -----------------------------------------------------------------------

struct BancKick : BancControles {
    BancKick(long n, int indexVST, int survol = 0) {
        faux.mValeurs[kTag] = 0.25f;
        interface.vKicks.push_back(CTypeKick(Bande(n, 30, 20), survol ? Unie(30, 20 * n, kBlanc) : nullptr,
                                             static_cast<int>(n), 0, survol, nullptr, nullptr, nullptr));
        kick = interface.InitKick(200, 50, indexVST, kTag, 0, 0, 0, &ecouteur, nullptr);
        faux.Efface();
    }
    CKick* kick = nullptr;
};

TEST(CKick, EnvoieTroisQuartsPuisUnQuart) {
    BancKick b(2, 0);
    b.souris().Appui(210, 60);
    EXPECT_FLOAT_EQ(b.kick->getValue(), 0.75f);
    EXPECT_EQ(b.ImageEn(210, 60), 1);
    b.souris().Deplacement(212, 61);
    b.souris().Relachement(212, 61, 0);
    EXPECT_FLOAT_EQ(b.kick->getValue(), 0.25f);
    EXPECT_EQ(b.ImageEn(210, 60), 0);
    EXPECT_EQ(b.journal, (Lignes{"begin 7", "value 7 0.7500", "value 7 0.2500", "end 7"}));
    EXPECT_EQ(b.faux.Journal(), (Lignes{"IndiqueBoutons(2, 7)", "IndiqueBoutons(0, 7)"}));
    // The index flag 0: no parameter under the button.
    EXPECT_EQ(b.interface.GetIndexVST(210, 60), -1);
    BancKick c(2, 1);
    EXPECT_EQ(c.interface.GetIndexVST(210, 60), kTag);
    EXPECT_EQ(c.interface.GetIndexVST(200, 60), -1);  // shifted by (1, 0)

    // Without the left button the value stays pressed: the platform takes no further events.
    BancKick d(2, 0);
    d.souris().Clic(210, 60, kDroit);
    EXPECT_FLOAT_EQ(d.kick->getValue(), 0.75f);
    EXPECT_EQ(d.journal, (Lignes{"begin 7", "value 7 0.7500", "end 7"}));
    EXPECT_EQ(d.faux.Journal(), (Lignes{"IndiqueBoutons(8, 7)"}));
}

TEST(CKick, BandeDUneImageEtSurvol) {
    // One image only: it shows while pressed as well (never a frame past the strip).
    BancKick b(1, 0);
    b.souris().Appui(210, 60);
    EXPECT_EQ(b.ImageEn(210, 60), 0);
    b.souris().Relachement(210, 60, 0);
    EXPECT_EQ(b.ImageEn(210, 60), 0);
    // A pushed value is kept as it comes; the drawing holds it to 0.25..0.75.
    b.Pousse(kTag, 0.9f);
    EXPECT_FLOAT_EQ(b.kick->getValue(), 0.9f);
    b.cadre.frame->idle();
    EXPECT_FLOAT_EQ(b.kick->getValue(), 0.75f);

    BancKick s(2, 0, 1);
    s.souris().Deplacement(210, 60, 0);
    EXPECT_EQ(s.PixelEn(210, 60), kBlanc);
    s.souris().Deplacement(10, 10, 0);
    EXPECT_EQ(s.ImageEn(210, 60), 0);
    CView* copie = s.kick->newCopy();
    ASSERT_NE(dynamic_cast<CKick*>(copie), nullptr);
    EXPECT_TRUE(copie->isTypeOf("CKick") && copie->isTypeOf("CKickButton") && copie->isTypeOf("CControl"));
    copie->forget();
}

}  // namespace
