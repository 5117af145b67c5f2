// The fader built through InitBoutonLineaire in a small frame and driven
// through the injector: the press on the handle only (the common press rule
// before it), the drag over the travel and its fine scale without rebase,
// the geometry after a change of look, the wheel, updates and the drawing.

#include "gui/toolkit/CBoutonLineaire.h"
#include "support/toolkit/BancControles.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::BancControles;

namespace {

constexpr int kTag = 7;
constexpr long kGauche = 2, kShift = 16, kCommande = 32;
const CColor kCouleurFond{10, 200, 10, 255};
const CColor kCouleurPoignee{200, 10, 10, 255};

// A vertical fader at (50, 20): background 20 x 140, handle 20 x 20, margins
// 10 and 10, so the handle's centre runs from 20 to 120 pixels below the
// top (travel 100); fine factor 20.
struct BancFader : BancControles {
    explicit BancFader(float depart, int decalageX = 0, int horizontal = 0, long largeurFond = 20,
                       long hauteurFond = 140) {
        faux.mValeurs[kTag] = depart;
        faux.mDefauts[kTag] = 0.6f;
        interface.vLineaires.push_back(CTypeBoutonLineaire(Unie(20, 20, kCouleurPoignee),
                                                           Unie(largeurFond, hauteurFond, kCouleurFond), decalageX,
                                                           10, 10, false, nullptr, 20.f, horizontal));
        fader = interface.InitBoutonLineaire(50, 20, kTag, 0, 0, 0, &ecouteurPlugin, nullptr);
        faux.Efface();
    }
    EssaisGui::CEcouteurPlugin ecouteurPlugin{&journal, &faux};
    bool PoigneeEn(long x, long y) { return PixelEn(x, y) == kCouleurPoignee; }
    CBoutonLineaire* fader = nullptr;
};

TEST(CBoutonLineaire, AppuiHorsDeLaPoignee) {
    BancFader b(0.25f);
    ASSERT_EQ(b.fader->RectPoignee(), CRect(50, 105, 70, 125));
    // Away from the handle: reported, not handled, no gesture; a drag after it moves nothing.
    b.souris().Appui(60, 40);
    b.souris().Deplacement(60, 30);
    b.souris().Relachement(60, 30);
    EXPECT_EQ(b.faux.Journal(), (std::vector<std::string>{"IndiqueBoutons(2, 7)"}));
    EXPECT_TRUE(b.journal.empty());
    EXPECT_FLOAT_EQ(b.fader->getValue(), 0.25f);
    // A Command-click there still resets to the default.
    b.faux.Efface();
    b.souris().Clic(60, 40, kCommande | kGauche);
    EXPECT_EQ(b.faux.Journal(), (std::vector<std::string>{"GetValeurDefaut(7)", "IndiqueBoutons(34, 7)"}));
    EXPECT_EQ(b.journal, (std::vector<std::string>{"begin 7", "value 7 0.6000", "end 7"}));
    EXPECT_FLOAT_EQ(b.fader->getValue(), 0.6f);
    // The handle's edges are inside.
    b.faux.Efface();
    b.souris().Appui(69, 85);
    b.souris().Relachement(69, 85, 0);
    EXPECT_EQ(b.journal.back(), "end 7");
}

TEST(CBoutonLineaire, GlisseSurLaCourseEtModificateurFinSansRebase) {
    BancFader b(0.25f);
    b.souris().Appui(60, 115);
    b.souris().Deplacement(60, 65);
    EXPECT_FLOAT_EQ(b.fader->getValue(), 0.75f);
    // Shift now: the value jumps to what the fine scale gives for the same distance.
    b.souris().Deplacement(60, 65, kGauche | kShift);
    EXPECT_NEAR(b.fader->getValue(), 0.275f, 1e-6);
    b.souris().Deplacement(60, 300);
    EXPECT_FLOAT_EQ(b.fader->getValue(), 0.f);
    b.souris().Relachement(60, 300, 0);
    EXPECT_EQ(b.journal, (std::vector<std::string>{"begin 7", "value 7 0.7500", "value 7 0.2750", "value 7 0.0000",
                                                   "end 7"}));
    EXPECT_EQ(b.faux.Journal("IndiqueBoutons"),
              (std::vector<std::string>{"IndiqueBoutons(2, 7)", "IndiqueBoutons(2, 7)", "IndiqueBoutons(18, 7)",
                                        "IndiqueBoutons(2, 7)", "IndiqueBoutons(0, 7)"}));

    // Command with the fine modifier stores the value as the default at the
    // press and at every move.
    BancFader c(0.25f);
    c.souris().Appui(60, 115, kCommande | kShift | kGauche);
    c.souris().Deplacement(60, 95, kCommande | kShift | kGauche);
    c.souris().Relachement(60, 95, 0);
    EXPECT_EQ(c.faux.Journal("SetValeurDefaut"),
              (std::vector<std::string>{"SetValeurDefaut(7, 0.25)", "SetValeurDefaut(7, 0.26)"}));
}

// The fader held at 0.75 (50 pixels up from 0.25) while a value comes from
// elsewhere (the host sets the parameter): the plug-in's value is shown at
// once and the next 10 pixels go on from it, never from the handle's old
// place; a pushed value the plug-in no longer holds (older than the drag's
// word) is not shown. After the release the fader shows the plug-in's value.
TEST(CBoutonLineaire, TenuSuitLaValeurQueLePluginJoue) {
    const struct {
        const char* nom;
        float fPoussee;   // what the framework pushes
        float fPlugin;    // what the plug-in then holds
        float fAffichee;  // the fader at once
        float fApres;     // after 10 pixels more
    } cas[] = {
        {"the host's value", 0.4f, 0.4f, 0.4f, 0.5f},
        {"the host's value, near the top", 0.95f, 0.95f, 0.95f, 1.0f},
        {"a stale push", 0.1f, 0.75f, 0.75f, 0.85f},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        BancFader b(0.25f);
        b.souris().Appui(60, 115);
        b.souris().Deplacement(60, 65);
        ASSERT_NEAR(b.faux.mValeurs[kTag], 0.75f, 1e-5);
        b.faux.mValeurs[kTag] = c.fPlugin;
        b.fader->MiseAJourComposant(kTag, c.fPoussee);
        EXPECT_NEAR(b.fader->getValue(), c.fAffichee, 1e-5);
        b.souris().Deplacement(60, 55);
        EXPECT_NEAR(b.fader->getValue(), c.fApres, 1e-5);
        EXPECT_NEAR(b.faux.mValeurs[kTag], c.fApres, 1e-5) << "what the fader writes";
        // Set elsewhere again, then released without a move: shown.
        b.faux.mValeurs[kTag] = 0.3f;
        b.souris().Relachement(60, 55, 0);
        EXPECT_FLOAT_EQ(b.fader->getValue(), 0.3f);
    }
    // Set by the host with no push at all (the update comes later): the next
    // move starts from the value the plug-in holds.
    BancFader b(0.25f);
    b.souris().Appui(60, 115);
    b.souris().Deplacement(60, 65);
    b.faux.mValeurs[kTag] = 0.2f;
    b.souris().Deplacement(60, 55);
    EXPECT_NEAR(b.fader->getValue(), 0.3f, 1e-5);
    b.souris().Relachement(60, 55, 0);
}

TEST(CBoutonLineaire, PoigneeDessineeALaValeur) {
    // Centre = top + 20 + trunc(100 x (1 - v)), the handle 20 high around it.
    const std::vector<std::pair<float, long>> cas = {{1.f, 30}, {0.f, 130}, {0.25f, 105}, {0.505f, 79}};
    BancFader b(0.f);
    for (const auto& c : cas) {
        b.Pousse(kTag, c.first);
        EXPECT_TRUE(b.PoigneeEn(60, c.second + 10)) << c.first;
        EXPECT_TRUE(b.PoigneeEn(60, c.second)) << c.first;
        EXPECT_EQ(b.PixelEn(60, c.second - 1), kCouleurFond) << c.first;
        EXPECT_EQ(b.PixelEn(60, c.second + 20), c.second + 20 < 160 ? kCouleurFond : kBlackCColor) << c.first;
    }
    // Pushed values are clamped, values that are not numbers ignored; the listener hears none.
    b.Pousse(kTag, 1.7f);
    EXPECT_FLOAT_EQ(b.fader->getValue(), 1.f);
    b.Pousse(kTag, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(b.fader->getValue(), 1.f);
    EXPECT_TRUE(b.journal.empty());
}

TEST(CBoutonLineaire, ChangementDeLookRecalculeLaGeometrie) {
    BancFader b(1.f);
    // Type 0: the same handle, now running the whole background.
    b.interface.ChangementTypeComposantGraphique(kTag, 0);
    EXPECT_EQ(b.fader->PositionMin(), 10);
    EXPECT_EQ(b.fader->Course(), 120);
    EXPECT_EQ(b.fader->RectPoignee(), CRect(50, 20, 70, 40));
    b.Pousse(kTag, 0.f);
    EXPECT_EQ(b.fader->RectPoignee(), CRect(50, 140, 70, 160));
    EXPECT_TRUE(b.PoigneeEn(60, 159));
    // A drag now covers 120 pixels for the whole range.
    b.souris().Appui(60, 150);
    b.souris().Deplacement(60, 90);
    b.souris().Relachement(60, 90, 0);
    EXPECT_FLOAT_EQ(b.fader->getValue(), 0.5f);

    // A second handle look, 10 high: type 1 takes it; a type without a look keeps it.
    BancFader c(0.5f);
    c.fader->setImageBouton(1, c.Unie(20, 10, kCouleurPoignee));
    c.fader->setImageBouton(3, c.Unie(20, 30, kCouleurPoignee));  // ignored
    c.interface.ChangementTypeComposantGraphique(kTag, 2);  // no look 2: the handle stays, the geometry follows it
    EXPECT_EQ(c.fader->PositionMin(), 10);
    EXPECT_EQ(c.fader->Course(), 120);
    c.interface.ChangementTypeComposantGraphique(kTag, 1);
    EXPECT_EQ(c.fader->PositionMin(), 5);
    EXPECT_EQ(c.fader->Course(), 130);
    EXPECT_EQ(c.fader->RectPoignee(), CRect(50, 85, 70, 95));

    // Horizontal: widths, right increases.
    BancFader h(0.25f, 0, 1, 140, 20);
    h.interface.ChangementTypeComposantGraphique(kTag, 0);
    EXPECT_EQ(h.fader->Course(), 120);
    EXPECT_EQ(h.fader->RectPoignee(), CRect(80, 20, 100, 40));
    h.souris().Appui(90, 30);
    h.souris().Deplacement(150, 30);
    h.souris().Relachement(150, 30, 0);
    EXPECT_FLOAT_EQ(h.fader->getValue(), 0.75f);
}

TEST(CBoutonLineaire, MoletteZoneEtAffichage) {
    BancFader b(0.5f, 3);
    b.faux.fIncrementMolette = 0.05f;
    EXPECT_TRUE(b.souris().Molette(60, 60, 2.f, 0));
    EXPECT_NEAR(b.fader->getValue(), 0.6f, 1e-6);
    EXPECT_TRUE(b.souris().Molette(60, 60, -2.f, kShift));
    EXPECT_NEAR(b.fader->getValue(), 0.595f, 1e-6);
    // The frame hit area is the frame rectangle shifted by the offset (3, 0), edges included.
    EXPECT_EQ(b.interface.GetIndexVST(52, 50), -1);
    EXPECT_EQ(b.interface.GetIndexVST(53, 20), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(73, 160), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(74, 50), -1);
    // Hidden and shown again; the hit test does not consult the flag.
    b.interface.AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(b.cadre.frame->isChild(b.fader));
    EXPECT_EQ(b.interface.GetIndexVST(60, 50), kTag);
    b.interface.AddRemoveComposant(kTag, 1);
    EXPECT_TRUE(b.cadre.frame->isChild(b.fader));

    CView* copie = b.fader->newCopy();
    auto* f = dynamic_cast<CBoutonLineaire*>(copie);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->RectPoignee(), b.fader->RectPoignee());
    EXPECT_TRUE(f->isTypeOf("CBoutonLineaire") && f->isTypeOf("CSlider") && f->isTypeOf("CControl"));
    copie->forget();
}

}  // namespace
