// The knob and the dual knob, each built through its Init operation in a
// small frame and driven through the injector against the recording fake:
// drag scales, the fine modifier and its rebase, the unclamped start value,
// the default-value clicks, the hit areas, updates, the wheel, the ring's
// jump and the drawn frames.

#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CBoutonRotatifDouble.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/toolkit/BancControles.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::BancControles;

namespace {

constexpr int kTag = 7;
constexpr float kFin = 20.f;  // the panel's fine factor
constexpr long kGauche = 2, kDroit = 8, kShift = 16, kCommande = 32, kCtrl = 128;

using EssaisGui::CEcouteurPlugin;

// The fake's calls without the reads of a value (the knobs read the
// plug-in's value after each word and at the release).
std::vector<std::string> SansLectures(const std::vector<std::string>& v) {
    std::vector<std::string> r;
    for (const std::string& l : v)
        if (l.rfind("getParameter", 0) != 0) r.push_back(l);
    return r;
}

// A 64-image knob of 40 x 40 at (20, 300): centre (40, 320), hit area the
// whole image unless half sizes are given.
struct BancBouton : BancControles {
    explicit BancBouton(float depart, int demiLargeur = -1, int demiHauteur = -1) {
        faux.mValeurs[kTag] = depart;
        interface.vRotatifs.push_back(
            CTypeBoutonRotatif(Bande(64, 40, 40), nullptr, 64, false, demiLargeur, demiHauteur, -1, -1, kFin));
        bouton = interface.InitBoutonRotatif(20, 300, kTag, 0, 0, 0, &ecouteurPlugin, nullptr);
        faux.Efface();
    }
    CEcouteurPlugin ecouteurPlugin{&journal, &faux};
    // The value the last listener line carries.
    float DerniereValeur() const {
        for (auto it = journal.rbegin(); it != journal.rend(); ++it)
            if (it->rfind("value ", 0) == 0) return std::stof(it->substr(it->rfind(' ') + 1));
        return std::numeric_limits<float>::quiet_NaN();
    }
    CBoutonRotatif* bouton = nullptr;
};

struct Deplacement {
    long dx, dy, boutons;
};
struct CasGlisse {
    const char* nom;
    float depart;
    long boutonsAppui;
    std::vector<Deplacement> deplacements;
    std::vector<float> attendues;  // the value after each move
};

TEST(CBoutonRotatif, GlissesDeLaTable) {
    const std::vector<CasGlisse> cas = {
        {"100 pixels up", 0.2f, kGauche, {{0, -100, kGauche}}, {0.7f}},
        {"100 pixels up with Shift", 0.2f, kGauche | kShift, {{0, -100, kGauche | kShift}}, {0.225f}},
        {"right counts like up, a diagonal both", 0.2f, kGauche, {{50, 0, kGauche}, {50, -50, kGauche}}, {0.45f, 0.7f}},
        // Shift pressed at d = 100 (a point one pixel right and one lower,
        // so the distance stays 100) rebases without a jump.
        {"Shift pressed after 100 pixels",
         0.2f,
         kGauche,
         {{0, -100, kGauche}, {1, -99, kGauche | kShift}, {1, -199, kGauche | kShift}},
         {0.7f, 0.7f, 0.725f}},
        {"the right button is fine as well", 0.2f, kDroit, {{0, -100, kDroit}}, {0.225f}},
        {"an end holds until the pointer comes back",
         0.5f,
         kGauche,
         {{0, -300, kGauche}, {0, -101, kGauche}, {0, -100, kGauche}, {0, -99, kGauche}, {0, 0, kGauche}},
         {1.f, 1.f, 1.f, 0.995f, 0.5f}},
        {"down past 0", 0.1f, kGauche, {{0, 40, kGauche}, {0, 0, kGauche}}, {0.f, 0.1f}},
    };
    for (const CasGlisse& c : cas) {
        SCOPED_TRACE(c.nom);
        BancBouton b(c.depart);
        b.souris().Appui(40, 320, c.boutonsAppui);
        for (size_t i = 0; i < c.deplacements.size(); ++i) {
            const Deplacement& d = c.deplacements[i];
            b.souris().Deplacement(40 + d.dx, 320 + d.dy, d.boutons);
            EXPECT_NEAR(b.bouton->getValue(), c.attendues[i], 1e-5) << "move " << i;
            EXPECT_NEAR(b.DerniereValeur(), c.attendues[i], 1e-4) << "move " << i;
        }
        b.souris().Relachement(40, 320 + c.deplacements.back().dy, 0);
        // The plug-in hears the word at the press, every move and 0 at the release.
        const std::vector<std::string> indique = b.faux.Journal("IndiqueBoutons");
        ASSERT_EQ(indique.size(), c.deplacements.size() + 2);
        EXPECT_EQ(indique.front(), "IndiqueBoutons(" + std::to_string(c.boutonsAppui) + ", 7)");
        EXPECT_EQ(indique.back(), "IndiqueBoutons(0, 7)");
        EXPECT_EQ(b.journal[0], "begin 7");
        EXPECT_EQ(b.journal.back(), "end 7");
        EXPECT_TRUE(b.faux.Journal("SetValeurDefaut").empty());
    }
}

TEST(CBoutonRotatif, ClicsDeValeurParDefaut) {
    struct Cas {
        const char* nom;
        long boutons;
        std::vector<std::string> appelsAttendus;  // the fake's calls, press to release
        float valeurFinale;
    };
    // Default 0.8, value 0.3; each press is followed by a drag of 20 pixels up.
    const std::vector<Cas> cas = {
        {"Command-click sets the default and drags from it",
         kCommande | kGauche,
         {"GetValeurDefaut(7)", "IndiqueBoutons(34, 7)", "IndiqueBoutons(34, 7)", "IndiqueBoutons(0, 7)"},
         0.9f},
        {"Command-Shift stores the value at the press and the value reached at the release",
         kCommande | kShift | kGauche,
         {"SetValeurDefaut(7, 0.3)", "IndiqueBoutons(50, 7)", "IndiqueBoutons(50, 7)", "SetValeurDefaut(7, 0.305)",
          "IndiqueBoutons(0, 7)"},
         0.305f},
        {"Command-right does the same",
         kCommande | kDroit,
         {"SetValeurDefaut(7, 0.3)", "IndiqueBoutons(40, 7)", "IndiqueBoutons(40, 7)", "SetValeurDefaut(7, 0.305)",
          "IndiqueBoutons(0, 7)"},
         0.305f},
        {"Command-Ctrl does neither and drags plainly",
         kCommande | kCtrl | kGauche,
         {"IndiqueBoutons(162, 7)", "IndiqueBoutons(162, 7)", "IndiqueBoutons(0, 7)"},
         0.4f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        BancBouton b(0.3f);
        b.faux.mDefauts[kTag] = 0.8f;
        b.souris().Appui(40, 320, c.boutons);
        if (c.boutons == (kCommande | kGauche)) {
            EXPECT_FLOAT_EQ(b.bouton->getValue(), 0.8f);
            // Told inside the gesture the press opens.
            EXPECT_EQ(b.journal.at(0), "begin 7");
            EXPECT_EQ(b.journal.at(1), "value 7 0.8000");
        }
        b.souris().Deplacement(40, 300, c.boutons);
        b.souris().Relachement(40, 300, 0);
        EXPECT_EQ(SansLectures(b.faux.Journal()), c.appelsAttendus);
        EXPECT_NEAR(b.bouton->getValue(), c.valeurFinale, 1e-5);
    }
}

// A knob held at 0.5 (20 pixels up from 0.4) while a value comes from
// elsewhere: the plug-in's own (another's) is shown and the next 20 pixels
// go on from it; a pushed value the plug-in no longer holds (older than the
// drag's word) is not shown. After the release the knob shows the
// plug-in's value.
TEST(CBoutonRotatif, TenuSuitLaValeurQueLePluginJoue) {
    const struct {
        const char* nom;
        float fPoussee;    // what the framework pushes
        float fPlugin;     // what the plug-in then holds
        float fAffichee;   // the knob at once
        float fApres;      // after 20 pixels more
    } cas[] = {
        {"another's value", 0.8f, 0.8f, 0.8f, 0.9f},
        {"a stale push", 0.1f, 0.5f, 0.5f, 0.6f},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        BancBouton b(0.4f);
        b.souris().Appui(40, 320);
        b.souris().Deplacement(40, 300);
        ASSERT_NEAR(b.faux.mValeurs[kTag], 0.5f, 1e-5);
        b.faux.mValeurs[kTag] = c.fPlugin;
        b.bouton->MiseAJourComposant(kTag, c.fPoussee);
        EXPECT_NEAR(b.bouton->getValue(), c.fAffichee, 1e-5);
        b.souris().Deplacement(40, 280);
        EXPECT_NEAR(b.bouton->getValue(), c.fApres, 1e-5);
        EXPECT_NEAR(b.DerniereValeur(), c.fApres, 1e-4);
        // Set elsewhere again, then released without a move: shown.
        b.faux.mValeurs[kTag] = 0.25f;
        b.souris().Relachement(40, 280, 0);
        EXPECT_FLOAT_EQ(b.bouton->getValue(), 0.25f);
    }
}

TEST(CBoutonRotatif, UnAppuiHorsDeLaZoneNEstPasPris) {
    // Hit area 10 x 10 pixels each side of the centre (40, 320), edges included.
    BancBouton b(0.3f, 10, 10);
    b.souris().Appui(22, 302);  // inside the rectangle, outside the area
    b.souris().Deplacement(22, 250);
    b.souris().Relachement(22, 250);
    EXPECT_TRUE(b.faux.Journal().empty());
    EXPECT_TRUE(b.journal.empty());
    EXPECT_FLOAT_EQ(b.bouton->getValue(), 0.3f);

    b.souris().Appui(50, 330);  // the area's bottom-right corner
    b.souris().Relachement(50, 330, 0);
    EXPECT_EQ(b.faux.Journal("IndiqueBoutons").size(), 2u);

    // The frame hit area answers the tag, edges included, only while shown.
    EXPECT_EQ(b.interface.GetIndexVST(30, 310), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(50, 330), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(29, 320), -1);
    b.interface.AddRemoveComposant(kTag, 0);
    EXPECT_EQ(b.interface.GetIndexVST(40, 320), -1);
}

TEST(CBoutonRotatif, MiseAJourParLePlugIn) {
    BancBouton b(0.3f);
    b.Pousse(kTag, 1.7f);
    EXPECT_FLOAT_EQ(b.bouton->getValue(), 1.f);
    EXPECT_TRUE(b.bouton->isDirty());
    EXPECT_EQ(b.ImageEn(40, 320), 63);
    EXPECT_FALSE(b.bouton->isDirty());
    // The same value again: nothing to redraw.
    b.Pousse(kTag, 1.f);
    EXPECT_FALSE(b.bouton->isDirty());
    EXPECT_TRUE(b.cadre.frame->getDirtyRegion().isEmpty());
    // Not numbers: the knob keeps what it shows.
    for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        b.Pousse(kTag, v);
        EXPECT_FLOAT_EQ(b.bouton->getValue(), 1.f);
    }
    b.Pousse(kTag, -3.f);
    EXPECT_FLOAT_EQ(b.bouton->getValue(), 0.f);
    EXPECT_TRUE(b.journal.empty());
    EXPECT_TRUE(b.faux.Journal().empty());
}

TEST(CBoutonRotatif, ImagesDessineesSuiventLaValeur) {
    // floor(v x 63)
    const std::vector<std::pair<float, long>> cas = {
        {0.f, 0}, {0.0158f, 0}, {0.0159f, 1}, {0.5f, 31}, {0.999f, 62}, {1.f, 63}};
    BancBouton b(0.3f);
    for (const auto& c : cas) {
        b.Pousse(kTag, c.first);
        EXPECT_EQ(b.ImageEn(40, 320), c.second) << c.first;
        EXPECT_EQ(b.bouton->ImageAffichee(), c.second);
    }
}

TEST(CBoutonRotatif, MoletteEtLooks) {
    BancBouton b(0.5f);
    b.faux.fIncrementMolette = 0.01f;
    EXPECT_TRUE(b.souris().Molette(40, 320, 3.f, 0));
    EXPECT_NEAR(b.bouton->getValue(), 0.53f, 1e-6);
    EXPECT_TRUE(b.souris().Molette(40, 320, 2.f, kShift));
    EXPECT_NEAR(b.bouton->getValue(), 0.531f, 1e-6);
    // The right button does not make the wheel fine.
    EXPECT_TRUE(b.souris().Molette(40, 320, -1.f, kDroit));
    EXPECT_NEAR(b.bouton->getValue(), 0.521f, 1e-6);
    EXPECT_EQ(b.faux.Journal("IndiqueBoutons"),
              (std::vector<std::string>{"IndiqueBoutons(16, 7)", "IndiqueBoutons(8, 7)"}));
    EXPECT_EQ(b.journal.size(), 9u);  // begin, value, end for each turn
    EXPECT_EQ(b.journal[0], "begin 7");
    EXPECT_EQ(b.journal[1], "value 7 0.5300");
    // At the top a turn up changes nothing and tells nobody.
    b.Pousse(kTag, 1.f);
    b.cadre.frame->idle();  // drawn: no longer dirty
    b.journal.clear();
    b.souris().Molette(40, 320, 1.f, 0);
    EXPECT_TRUE(b.journal.empty());
    // A knob that does not take the mouse lets the wheel through.
    b.bouton->setMouseEnabled(false);
    EXPECT_FALSE(b.souris().Molette(40, 320, 1.f, 0));

    // Looks: type 1 draws the second strip, type 0 the first, others keep it.
    BancControles c;
    CBitmap* pSecond = c.Unie(40, 40 * 64, CColor{255, 255, 255, 255});
    c.faux.mReponses["GetTypeComposantGraphique"] = 1;
    c.interface.vRotatifs.push_back(CTypeBoutonRotatif(c.Bande(64, 40, 40), pSecond, 64, false, -1, -1, -1, -1, kFin));
    CBoutonRotatif* k = c.interface.InitBoutonRotatif(0, 0, 3, 0, 0, 0, &c.ecouteur, nullptr);
    EXPECT_EQ(k->GetBackground(), pSecond);
    c.interface.ChangementTypeComposantGraphique(3, 0);
    EXPECT_EQ(c.ImageEn(20, 20), 0);
    c.interface.ChangementTypeComposantGraphique(3, 5);
    EXPECT_NE(k->GetBackground(), pSecond);
    c.interface.ChangementTypeComposantGraphique(3, 1);
    EXPECT_EQ(c.PixelEn(20, 20).red, 255);
}

TEST(CBoutonRotatif, AfficheEtCacheDansSonConteneur) {
    BancControles b;
    auto* page = new CViewContainer(CRect(50, 60, 250, 260), b.cadre.frame);
    b.cadre.frame->addView(page);
    b.interface.vRotatifs.push_back(CTypeBoutonRotatif(b.Bande(8, 40, 40), nullptr, 8, true, -1, -1, -1, -1, kFin));
    CBoutonRotatif* k = b.interface.InitBoutonRotatif(10, 20, kTag, 0, 50, 60, &b.ecouteur, page);
    EXPECT_TRUE(k->getTransparency());
    // Frame coordinates: the container's origin plus the position.
    EXPECT_EQ(b.interface.GetIndexVST(60, 80), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(100, 120), kTag);
    EXPECT_EQ(b.interface.GetIndexVST(10, 20), -1);
    b.interface.AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(page->isChild(k));
    b.interface.AddRemoveComposant(kTag, 0);
    EXPECT_EQ(k->EstAffiche(), 0);
    b.interface.AddRemoveComposant(kTag, 1);
    b.interface.AddRemoveComposant(kTag, 1);
    EXPECT_TRUE(page->isChild(k));
    EXPECT_EQ(page->getNbViews(), 1);
    // A press in the page reaches the knob at its container coordinates.
    b.souris().Appui(80, 100);
    b.souris().Relachement(80, 100, 0);
    EXPECT_EQ(b.faux.Journal("IndiqueBoutons").size(), 2u);
}

TEST(CBoutonRotatif, CopieIndependante) {
    BancBouton b(0.4f);
    CView* copie = b.bouton->newCopy();
    auto* k = dynamic_cast<CBoutonRotatif*>(copie);
    ASSERT_NE(k, nullptr);
    EXPECT_FLOAT_EQ(k->getValue(), 0.4f);
    EXPECT_EQ(k->GetTagVST(), kTag);
    EXPECT_EQ(k->ZoneAppui(), b.bouton->ZoneAppui());
    EXPECT_TRUE(k->isTypeOf("CBoutonRotatif") && k->isTypeOf("CAnimKnob") && k->isTypeOf("CKnob") &&
                k->isTypeOf("CControl") && k->isTypeOf("CView"));
    EXPECT_FALSE(k->isTypeOf("CBoutonRotatifDouble"));
    copie->forget();
    b.Pousse(kTag, 0.9f);
    EXPECT_FLOAT_EQ(b.bouton->getValue(), 0.9f);
}

// ---- Dual knob ---------------------------------------------------------------

constexpr int kAnneau = 20, kCentre = 21;

// RGBA bytes of a strip whose frames are transparent inside a centred square
// of the given half side: the centre knob drawn beneath shows through.
CBitmap* BandeAnneau(long n, long cote, long demiTrou) {
    std::vector<uint8_t> pixels = EssaisGui::PixelsBande(n, cote, cote);
    for (long k = 0; k < n; ++k)
        for (long y = 0; y < cote; ++y)
            for (long x = 0; x < cote; ++x)
                if (std::labs(x - cote / 2) < demiTrou && std::labs(y - cote / 2) < demiTrou)
                    pixels[static_cast<size_t>(4 * ((k * cote + y) * cote + x) + 3)] = 0;
    return new CBitmap(cote, n * cote, pixels.data());
}

// A dual knob at (100, 200): ring 32 images of 60 x 60 with a clear middle,
// centre 16 images of 20 x 20, centre radius 10; centre point (130, 230).
struct BancDouble : BancControles {
    explicit BancDouble(float anneau, float centre, int mode = 0, int inverse = 0) {
        faux.mValeurs[kAnneau] = anneau;
        faux.mValeurs[kCentre] = centre;
        faux.iModeDualKnob = mode;
        interface.vRotatifsDoubles.push_back(CTypeBoutonRotatifDouble(
            Adopte(BandeAnneau(32, 60, 12)), Bande(16, 20, 20), 32, 16, true, -1, -1, 10, -1, -1, 0, inverse, kFin));
        bouton = interface.InitBoutonRotatifDouble(100, 200, kAnneau, kCentre, 0, 0, 0, &ecouteurPlugin, nullptr);
        faux.Efface();
    }
    CEcouteurPlugin ecouteurPlugin{&journal, &faux};
    // The values the listener heard (the editor sends each one to the plug-in).
    std::vector<std::string> Valeurs() const {
        std::vector<std::string> v;
        for (const std::string& e : journal)
            if (e.rfind("value ", 0) == 0) v.push_back(e);
        return v;
    }
    CBoutonRotatifDouble* bouton = nullptr;
};

TEST(CBoutonRotatifDouble, LAnneauSauteALAngleClique) {
    struct Cas {
        const char* nom;
        long x, y;
        int inverse;
        std::vector<Deplacement> deplacements;
        float attendue;  // the ring's value after the release; < 0: no jump
    };
    const std::vector<Cas> cas = {
        {"straight left", 105, 230, 0, {}, 0.25f},
        {"straight left, inverted", 105, 230, 1, {}, 0.75f},
        {"straight above", 130, 205, 0, {}, 0.5f},
        {"straight right", 155, 230, 0, {}, 0.75f},
        {"straight below", 130, 255, 0, {}, 0.f},
        {"below left, 45 degrees", 110, 250, 0, {}, 0.125f},
        {"a move of 1 pixel still jumps", 105, 230, 0, {{0, -1, kGauche}}, 0.25f},
        {"a move of 2 pixels does not", 105, 230, 0, {{0, -2, kGauche}}, -1.f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        BancDouble b(0.6f, 0.3f, 1, c.inverse);
        b.souris().Appui(c.x, c.y);
        for (const Deplacement& d : c.deplacements) b.souris().Deplacement(c.x + d.dx, c.y + d.dy, d.boutons);
        b.souris().Relachement(c.x, c.y, 0);
        // The values go to the listener only (the editor sends them on), each once.
        EXPECT_TRUE(b.faux.Journal("setParameterAutomated").empty());
        const std::vector<std::string> envois = b.Valeurs();
        if (c.attendue >= 0.f) {
            ASSERT_FALSE(envois.empty());
            EXPECT_NEAR(b.bouton->ValeurAnneau(), c.attendue, 1e-6);
            char sAttendu[32];
            std::snprintf(sAttendu, sizeof sAttendu, "value 20 %.4f", static_cast<double>(c.attendue));
            EXPECT_EQ(envois.back(), sAttendu);
            EXPECT_EQ(b.ImageEn(102, 202), b.bouton->ImageAnneau());
        } else {
            EXPECT_EQ(envois.size(), c.deplacements.size());
        }
        EXPECT_EQ(b.journal.front(), "begin 20");
        EXPECT_EQ(b.journal.back(), "end 20");
        EXPECT_EQ(b.faux.Journal("IndiqueBoutons").back(), "IndiqueBoutons(0, 20)");
    }
    // A fine press never jumps; a centre press neither.
    for (long boutons : {kGauche | kShift, kDroit}) {
        BancDouble b(0.6f, 0.3f);
        b.souris().Clic(105, 230, boutons);
        EXPECT_FLOAT_EQ(b.bouton->ValeurAnneau(), 0.6f);
    }
    BancDouble b(0.6f, 0.3f);
    b.souris().Clic(133, 232);
    EXPECT_TRUE(b.Valeurs().empty());
}

TEST(CBoutonRotatifDouble, SensDeLAnneauSelonLeMode) {
    struct Cas {
        int mode, inverse;
        long x;
        float depart, attendue;
    };
    // Dragged up 150 pixels from a press left (x 105) or right (x 155) of the centre.
    const std::vector<Cas> cas = {
        {0, 0, 105, 1.f, 0.f}, {0, 0, 155, 0.f, 1.f}, {1, 0, 105, 0.f, 1.f},
        {0, 1, 105, 0.f, 1.f}, {1, 1, 155, 1.f, 0.f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " inverse " << c.inverse << " x " << c.x);
        BancDouble b(c.depart, 0.5f, c.mode, c.inverse);
        b.souris().Appui(c.x, 230);
        b.souris().Deplacement(c.x, 155);
        EXPECT_NEAR(b.bouton->ValeurAnneau(), (c.depart + c.attendue) / 2.f, 1e-5);  // half way
        b.souris().Deplacement(c.x, 80);
        b.souris().Relachement(c.x, 80, 0);
        EXPECT_NEAR(b.bouton->ValeurAnneau(), c.attendue, 1e-5);
        // Told to the listener once each (the editor sends them), under the ring's tag.
        EXPECT_TRUE(b.faux.Journal("setParameterAutomated").empty());
        EXPECT_EQ(b.Valeurs().size(), 2u);
        EXPECT_EQ(b.journal.front(), "begin 20");
        EXPECT_EQ(b.journal.back(), "end 20");
        EXPECT_EQ(b.journal.size(), 4u);
    }
}

TEST(CBoutonRotatifDouble, LeCentreSousLePointeurEtSesTags) {
    BancDouble b(0.2f, 0.5f);
    b.faux.mDefauts[kCentre] = 0.9f;
    // A centre drag: 200 pixels for the whole range, the control's tag follows.
    b.souris().Appui(131, 231);
    b.souris().Deplacement(131, 211);
    b.souris().Relachement(131, 211, 0);
    EXPECT_NEAR(b.bouton->ValeurCentre(), 0.6f, 1e-5);
    EXPECT_FLOAT_EQ(b.bouton->ValeurAnneau(), 0.2f);
    EXPECT_EQ(b.journal, (std::vector<std::string>{"begin 21", "value 21 0.6000", "end 21"}));
    EXPECT_EQ(SansLectures(b.faux.Journal()),
              (std::vector<std::string>{"RetourneModeDualKnob()", "IndiqueBoutons(2, 21)", "IndiqueBoutons(2, 21)",
                                        "IndiqueBoutons(0, 21)"}));
    // Command-click on the centre: the default is told inside the press's gesture.
    b.faux.Efface();
    b.journal.clear();
    b.souris().Clic(130, 230, kCommande | kGauche);
    EXPECT_FLOAT_EQ(b.bouton->ValeurCentre(), 0.9f);
    EXPECT_EQ(b.journal, (std::vector<std::string>{"begin 21", "value 21 0.9000", "end 21"}));

    // GetIndexVST: the centre square, then the rest of the hit area.
    EXPECT_EQ(b.interface.GetIndexVST(130, 230), kCentre);
    EXPECT_EQ(b.interface.GetIndexVST(140, 240), kCentre);
    EXPECT_EQ(b.interface.GetIndexVST(141, 230), kAnneau);
    EXPECT_EQ(b.interface.GetIndexVST(100, 200), kAnneau);
    EXPECT_EQ(b.interface.GetIndexVST(160, 260), kAnneau);
    EXPECT_EQ(b.interface.GetIndexVST(161, 230), -1);
    // Values pushed for either tag reach their part.
    b.Pousse(kAnneau, 0.75f);
    b.Pousse(kCentre, 2.f);
    EXPECT_FLOAT_EQ(b.bouton->ValeurAnneau(), 0.75f);
    EXPECT_FLOAT_EQ(b.bouton->ValeurCentre(), 1.f);
}

TEST(CBoutonRotatifDouble, MoletteFineSurLeCentreSeulement) {
    struct Cas {
        long x, y, boutons;
        int tag;
        float attendue;
    };
    // Increment 0.01, distance 2: 0.02, or 0.001 on the centre with Shift.
    const std::vector<Cas> cas = {
        {130, 230, 0, kCentre, 0.52f},       {130, 230, kShift, kCentre, 0.501f},
        {110, 230, kShift, kAnneau, 0.52f},  {110, 230, 0, kAnneau, 0.52f},
        {130, 230, kDroit, kCentre, 0.52f},
    };
    for (const Cas& c : cas) {
        BancDouble b(0.5f, 0.5f);
        EXPECT_TRUE(b.souris().Molette(c.x, c.y, 2.f, c.boutons));
        const float v = c.tag == kCentre ? b.bouton->ValeurCentre() : b.bouton->ValeurAnneau();
        EXPECT_NEAR(v, c.attendue, 1e-6) << c.x << " " << c.boutons;
        // The gesture names the part under the pointer and holds its value.
        const std::string t = std::to_string(c.tag);
        char sValeur[32];
        std::snprintf(sValeur, sizeof sValeur, "value %d %.4f", c.tag, static_cast<double>(c.attendue));
        EXPECT_EQ(b.journal, (std::vector<std::string>{"begin " + t, sValeur, "end " + t}));
        EXPECT_EQ(b.faux.Journal("IndiqueBoutons").size(), c.boutons ? 1u : 0u);
    }
}

TEST(CBoutonRotatifDouble, ImagesDuCentreEtDeLAnneau) {
    // Centre: floor(v x 15); ring: min(floor(v x 32), 31).
    const std::vector<std::pair<float, std::pair<long, long>>> cas = {
        {0.f, {0, 0}}, {0.5f, {7, 16}}, {0.99f, {14, 31}}, {1.f, {15, 31}}, {0.03125f, {0, 1}}};
    BancDouble b(0.f, 0.f);
    for (const auto& c : cas) {
        b.Pousse(kCentre, c.first);
        b.Pousse(kAnneau, c.first);
        EXPECT_EQ(b.ImageEn(130, 230), c.second.first) << c.first;   // through the ring's clear middle
        EXPECT_EQ(b.ImageEn(102, 202), c.second.second) << c.first;  // the ring's corner
    }
    CView* copie = b.bouton->newCopy();
    auto* d = dynamic_cast<CBoutonRotatifDouble*>(copie);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->ValeurAnneau(), b.bouton->ValeurAnneau());
    EXPECT_TRUE(d->isTypeOf("CBoutonRotatifDouble") && d->isTypeOf("CControl") && d->isTypeOf("CView"));
    EXPECT_FALSE(d->isTypeOf("CAnimKnob"));
    copie->forget();
}

}  // namespace
