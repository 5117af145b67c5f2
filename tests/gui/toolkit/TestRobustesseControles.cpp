// Every control kind under a bounded randomized storm: presses, moves,
// releases and wheels under random mouse words, and values the plug-in could
// push (NaN, +-inf, +-1e30, huge notes and looks) through every fan-out
// operation, with fixed seeds. Nothing may crash or trip the sanitizers,
// every value that reaches the plug-in or a listener must be a finite number
// in its range, a control drawn from a strip must always show one of the
// strip's frames, and no gesture is closed that was not opened.
//
// The kinds are a table: a new kind is one line naming how it is built.

#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CAffichageGrid.h"
#include "gui/toolkit/CAfficheTexte.h"
#include "gui/toolkit/CBoutonLineaire.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CBoutonRotatifDouble.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CComposant2D.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CElementClavier.h"
#include "gui/toolkit/CElementClavierNouveau.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CKick.h"
#include "gui/toolkit/CLed.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CPopUp.h"
#include "gui/toolkit/CSwitch.h"
#include "gui/toolkit/CSwitchXPos.h"
#include "gui/toolkit/CVuMetre.h"
#include "gui/toolkit/CVuMetreAiguille.h"
#include "gui/toolkit/CVuMetreMulti.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CFrame.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CouleurImage;
using EssaisGui::ImageDeCouleur;

namespace {

// Every builder registers its control under this tag unless told otherwise, and the fake plug-in's
// values, matrix, texts, name and unit are seeded under it.
constexpr int kTag = 20;   // a host parameter
// Seeded to 0.7 in the fake so the second axis starts away from the first (0.3).
constexpr int kTag2 = 21;  // the dual knob's centre, the joystick's Y
// Top-left corner for every control except the old keyboard, which is placed at (0, 10).
constexpr long kX = 40, kY = 30;
// With a probe every 40 events this gives 75 scheduled looks at a strip control (n = 0, 40, ...,
// 2960), well above the 3000 / 100 = 30 the final check demands.
constexpr int kNombreEvenements = 3000;

// A framework whose descriptor vectors the builders fill directly (each
// hook then finds its vector filled and is not needed).
class CCadreRobuste : public CInterfaceComposantGraphique {
public:
    // Only forwards the frame; the kinds fill the descriptor vectors made visible below before
    // calling the matching Init method.
    explicit CCadreRobuste(CFrame* f) : CInterfaceComposantGraphique(f) {}
    using CInterfaceComposantGraphique::vTypeAffichageCourbe;
    using CInterfaceComposantGraphique::vTypeAffichageGrid;
    using CInterfaceComposantGraphique::vTypeAfficheTexte;
    using CInterfaceComposantGraphique::vTypeBoutonLineaire;
    using CInterfaceComposantGraphique::vTypeBoutonRotatif;
    using CInterfaceComposantGraphique::vTypeBoutonRotatifDouble;
    using CInterfaceComposantGraphique::vTypeChoix;
    using CInterfaceComposantGraphique::vTypeClavier;
    using CInterfaceComposantGraphique::vTypeClavierNouveau;
    using CInterfaceComposantGraphique::vTypeComposant2D;
    using CInterfaceComposantGraphique::vTypeKick;
    using CInterfaceComposantGraphique::vTypeLed;
    using CInterfaceComposantGraphique::vTypeMatriceSwitch;
    using CInterfaceComposantGraphique::vTypePopUp;
    using CInterfaceComposantGraphique::vTypeSwitch;
    using CInterfaceComposantGraphique::vTypeSwitchXPos;
    using CInterfaceComposantGraphique::vTypeVuMetre;
    using CInterfaceComposantGraphique::vTypeVuMetreAiguille;
    using CInterfaceComposantGraphique::vTypeVuMetreMulti;
};

// Bitmaps made here, released after the frame.
struct Images {
    // Every bitmap the helpers made, in creation order; the destructor releases each one once.
    std::vector<CBitmap*> v;
    // Strip of n frames, each w x h, whose colours ImageDeCouleur maps back to the frame index;
    // the probe check relies on that.
    CBitmap* Bande(long n, long w, long h) { return Garde(EssaisGui::BandeEssai(n, w, h)); }
    // Solid bitmap in the colour of frame index couleur, 63 by default.
    CBitmap* Unie(long w, long h, long couleur = 63) { return Garde(EssaisGui::ImageUnie(w, h, CouleurImage(couleur))); }
    // Records the bitmap and hands it back, so a builder can create and keep it inside one
    // argument list.
    CBitmap* Garde(CBitmap* b) {
        v.push_back(b);
        return b;
    }
    ~Images() {
        for (CBitmap* b : v) b->forget();
    }
};

// A listener that checks every value it is told: a finite number inside the
// control's range.
class CEcouteurVerifiant : public CControlListener {
public:
    // Tolerates 1e-5 beyond the control's min and max so rounding at an end is not counted; NaN
    // and infinities always count.
    void valueChanged(CControl* c) override {
        const float v = c->getValue();
        if (!std::isfinite(v) || v < c->getMin() - 1e-5f || v > c->getMax() + 1e-5f) {
            // Only the first fault's text is kept; later ones just raise the count.
            if (sPremiereFaute.empty())
                sPremiereFaute = "listener told " + std::to_string(v) + " for tag " + std::to_string(c->getTag());
            ++nbFautes;
        }
    }
    // Gestures: one end for each begin, never an end without a begin.
    void controlBeginEdit(CControl*) override { ++iGestesOuverts; }
    // An end with no open gesture is counted, and the counter is reset to 0 so that later balanced
    // pairs are not miscounted.
    void controlEndEdit(CControl*) override {
        if (--iGestesOuverts < 0) {
            ++nbFinsSansDebut;
            iGestesOuverts = 0;
        }
    }
    // Values outside the control's range or not finite.
    int nbFautes = 0;
    // Gestures begun and not yet ended.
    int iGestesOuverts = 0;
    // Ends that found no gesture open.
    int nbFinsSansDebut = 0;
    std::string sPremiereFaute;
};

// What a builder hands back: the control, the tags it answers to, and for a
// control drawn from a strip of n frames the point (frame coordinates) where
// one of them always shows.
struct stControle {
    // Left null when Init returns nothing; the test then stops at its ASSERT.
    CView* pVue = nullptr;
    // The tags the storm pushes values to; one entry is picked at random for each push.
    std::vector<int> vTags{kTag};
    // Zero for a control not drawn from a strip, which makes VerifieImage return at once.
    long lNbImages = 0;
    // Frame coordinates of the pixel read back; only set by Bande.
    CPoint sonde;
};

// What each builder needs: the framework to register and build with, the bitmap keeper, and the
// listener to attach.
struct stContexte {
    CCadreRobuste& fw;
    Images& images;
    CControlListener* pEcouteur;
};

using Constructeur = std::function<stControle(stContexte&)>;

// The probe defaults to the view's centre; a non-negative dx or dy offsets from the left or top
// edge instead. A 24 x 24 knob at (40, 30) is probed at (52, 42); the dual knob with dx = dy = 2
// is probed at (42, 32).
stControle Bande(CView* vue, long n, long dx = -1, long dy = -1) {
    stControle c;
    c.pVue = vue;
    c.lNbImages = n;
    if (vue != nullptr) {
        const CRect& r = vue->getViewSize();
        c.sonde = CPoint(dx < 0 ? (r.left + r.right) / 2 : r.left + dx, dy < 0 ? (r.top + r.bottom) / 2 : r.top + dy);
    }
    return c;
}
// No strip to check: lNbImages stays 0.
stControle Simple(CView* vue, std::vector<int> tags = {kTag}) {
    stControle c;
    c.pVue = vue;
    c.vTags = std::move(tags);
    return c;
}

// One kind of control: its name, used for the test name and in fault messages, and how to build
// it.
struct stGenre {
    const char* sNom;
    Constructeur construit;
    // The control's own rules close a gesture at every release, also after a
    // press that opened none.
    bool bFinSansDebutAdmise = false;
};
// Lets googletest print a parameter by its name rather than as raw bytes.
void PrintTo(const stGenre& g, std::ostream* os) { *os << g.sNom; }

// The kinds covered: one line each.
const stGenre sGenres[] = {
    {"BoutonLineaire",
     [](stContexte& k) {
         // Knob bitmap 10 x 6 on a 14 x 60 track, with the fifth-from-last argument false; the
         // next kind passes true with transposed sizes.
         k.fw.vTypeBoutonLineaire.push_back(
             CTypeBoutonLineaire(k.images.Unie(10, 6, 1), k.images.Unie(14, 60, 2), 2, 3, 3, false, nullptr, 10.f, 0));
         return Simple(k.fw.InitBoutonLineaire(kX, kY, kTag, 0, 0, 0, k.pEcouteur, nullptr));
     }},
    {"BoutonLineaireHorizontal",
     [](stContexte& k) {
         k.fw.vTypeBoutonLineaire.push_back(
             CTypeBoutonLineaire(k.images.Unie(6, 10, 1), k.images.Unie(60, 14, 2), 2, 3, 3, true, nullptr, 0.f, 1));
         return Simple(k.fw.InitBoutonLineaire(kX, kY, kTag, 0, 5, 5, k.pEcouteur, nullptr));
     }},
    {"BoutonRotatif",
     [](stContexte& k) {
         // 64-frame strip, so a probe must always read a frame between 0 and 63.
         k.fw.vTypeBoutonRotatif.push_back(
             CTypeBoutonRotatif(k.images.Bande(64, 24, 24), k.images.Bande(32, 24, 24), 64, false, -1, -1, -1, -1, 10.f));
         return Bande(k.fw.InitBoutonRotatif(kX, kY, kTag, 0, 0, 0, k.pEcouteur, nullptr), 64);
     }},
    {"BoutonRotatifDouble",
     [](stContexte& k) {
         // The outer ring uses a 48-frame strip and the centre a 16-frame strip; only the outer
         // one is probed.
         k.fw.vTypeBoutonRotatifDouble.push_back(CTypeBoutonRotatifDouble(
             k.images.Bande(48, 30, 30), k.images.Bande(16, 10, 10), 48, 16, false, -1, -1, 5, 15, 15, 0, 1, 0.f));
         stControle c = Bande(k.fw.InitBoutonRotatifDouble(kX, kY, kTag, kTag2, 0, 0, 0, k.pEcouteur, nullptr), 48, 2, 2);
         // Both rings answer, so the storm pushes values to either tag.
         c.vTags = {kTag, kTag2};
         return c;
     }},
    {"Switch",
     [](stContexte& k) {
         k.fw.vTypeSwitch.push_back(
             CTypeSwitch(k.images.Bande(3, 16, 10), k.images.Bande(3, 16, 10), 3, 0, 1, nullptr, nullptr, nullptr));
         return Bande(k.fw.InitSwitch(kX, kY, kTag, 0, 0, 0, k.pEcouteur, nullptr), 3);
     }},
    {"SwitchDeuxImages",
     [](stContexte& k) {
         // Two frames and no second strip.
         k.fw.vTypeSwitch.push_back(CTypeSwitch(k.images.Bande(2, 16, 10), nullptr, 2, 1, 0, nullptr, nullptr, nullptr));
         return Bande(k.fw.InitSwitch(kX, kY, kTag, 0, 0, 0, k.pEcouteur, nullptr), 2);
     }},
    {"SwitchXPosCycle",
     [](stContexte& k) {
         k.fw.vTypeSwitchXPos.push_back(CTypeSwitchXPos(k.images.Bande(3, 20, 12), nullptr, 3, 0, 0, -1, -1, 1, 0));
         return Bande(k.fw.InitSwitchXPos(kX, kY, kTag, 0, 0, 0, k.pEcouteur, nullptr), 3);
     }},
    {"SwitchXPosPosition",
     [](stContexte& k) {
         k.fw.vTypeSwitchXPos.push_back(CTypeSwitchXPos(k.images.Bande(2, 20, 4), nullptr, 2, 1, 1, 0, 0, 0, 1));
         return Bande(k.fw.InitSwitchXPos(kX, kY, kTag, 0, 0, 0, k.pEcouteur, nullptr), 2);
     }},
    {"KickUneImage",
     [](stContexte& k) {
         // A single-frame strip: any value must still land on frame 0.
         k.fw.vTypeKick.push_back(CTypeKick(k.images.Bande(1, 16, 10), nullptr, 1, 0, 1, nullptr, nullptr, nullptr));
         return Bande(k.fw.InitKick(kX, kY, 0, kTag, 0, 0, 0, k.pEcouteur, nullptr), 1);
     }},
    {"Kick",
     [](stContexte& k) {
         k.fw.vTypeKick.push_back(
             CTypeKick(k.images.Bande(2, 16, 10), k.images.Bande(2, 16, 10), 2, 1, 0, nullptr, nullptr, nullptr));
         return Bande(k.fw.InitKick(kX, kY, 1, kTag, 0, 0, 0, k.pEcouteur, nullptr), 2);
     }},
    {"Led",
     [](stContexte& k) {
         k.fw.vTypeLed.push_back(CTypeLed(k.images.Bande(4, 12, 10), k.images.Bande(4, 12, 10), 4, 1, false, nullptr));
         return Bande(k.fw.InitLed(kX, kY, kTag, 0, k.pEcouteur, nullptr), 4);
     }},
    {"Choix",
     [](stContexte& k) {
         k.fw.vTypeChoix.push_back(CTypeChoix(kNormalFontSmall, 0, 0, kWhiteCColor, kBlackCColor, k.images.Unie(60, 16),
                                              nullptr, k.images.Unie(60, 16, 62)));
         // Four entries, one of them "-", offered through the menu.
         const char* entrees[] = {"a", "-", "b", "c"};
         return Simple(k.fw.InitChoix(kX, kY, kTag, 0, 4, entrees, k.pEcouteur, nullptr));
     }},
    {"EditTexte",
     [](stContexte& k) {
         k.fw.vTypeAfficheTexte.push_back(
             CTypeAfficheTexte(k.images.Unie(60, 16), 0, kNormalFontSmall, kWhiteCColor, kBlackCColor, "p "));
         return Simple(k.fw.InitEditTexte(kX, kY, kTag, 0, k.pEcouteur, nullptr));
     }},
    {"AfficheTexte",
     [](stContexte& k) {
         k.fw.vTypeAfficheTexte.push_back(
             CTypeAfficheTexte(k.images.Unie(60, 16), 0, kNormalFontSmall, kWhiteCColor, kBlackCColor, "p "));
         return Simple(k.fw.InitAfficheTexte(kX, kY, kTag, 0, k.pEcouteur, nullptr));
     }},
    {"PopUp",
     [](stContexte& k) {
         k.fw.vTypePopUp.push_back(CTypePopUp(k.images.Unie(200, 20), k.images.Unie(150, 20), k.images.Unie(100, 20),
                                              k.images.Unie(60, 20)));
         // Built with no listener, so the listener's checks only see what other controls send.
         return Simple(k.fw.InitPopUp(kX, kY, kTag, 0, nullptr));
     }},
    {"Clavier",
     [](stContexte& k) {
         Images& im = k.images;
         k.fw.vTypeClavier.push_back(CTypeClavier(
             im.Unie(380, 73), im.Unie(12, 40, 1), 36, 8, 8, 8, im.Unie(20, 60, 2), 65, 17, 7, 7, 3, 38, 13, 38,
             im.Unie(20, 60, 3), 65, 17, 7, 7, 3, 38, 12, 38, im.Unie(20, 60, 4), 65, 17, 7, 7, 3, 38, 14, 38,
             im.Unie(20, 60, 5), 65, 17, 7, 7, 11, 38, im.Unie(20, 60, 6), 65, 17, 7, 7, 5, 38, im.Unie(20, 60, 7), 65,
             17, 7, 7, 3, 4, 4, 7, 0, 0, true));
         // Placed at the frame's left edge; its 380-pixel background would not fit from kX in a
         // 260-pixel frame.
         return Simple(k.fw.InitClavier(0, 10, kTag, 0, k.pEcouteur, nullptr));
     }},
    {"ClavierNouveau",
     [](stContexte& k) {
         // One descriptor per key kind, each with its own strip.
         CTypeClavierNouveau::stGenreTouche genres[CTypeClavierNouveau::kNombreGenres];
         const int nbImages[3] = {2, 3, 8};
         for (int n = 0; n < CTypeClavierNouveau::kNombreGenres; ++n) {
             // Strips of 2, 3 and 8 frames in turn, so each kind has a different frame count; the
             // fifth field alternates 0 and 1 with n.
             const int nb = nbImages[n % 3];
             genres[n] = {k.images.Bande(nb, 8, 30), nb, 30, 8, n % 2, 8, 1, -2, 2, 10, 2, 10};
         }
         k.fw.vTypeClavierNouveau.push_back(
             CTypeClavierNouveau(k.images.Unie(150, 40), genres, 2, 3, 3, 4, 5, 7, false));
         return Simple(k.fw.InitClavierNouveau(kX, kY, kTag, 0, k.pEcouteur, nullptr));
     }},
    {"MatriceSwitch",
     [](stContexte& k) {
         Images& im = k.images;
         CBitmap* pins[8];
         // Eight solid pins, one colour each (frame indices 10 to 17).
         for (int i = 0; i < 8; ++i) pins[i] = im.Unie(4, 4, 10 + i);
         k.fw.vTypeMatriceSwitch.push_back(CTypeMatriceSwitch(im.Unie(50, 40), pins[0], pins[1], pins[2], pins[3],
                                                              pins[4], pins[5], pins[6], pins[7], nullptr,
                                                              im.Unie(40, 4, 1), im.Unie(4, 30, 2), 3, 4, 4, 7, 7, 7,
                                                              3, 6, 8, 13, 9, 9, 6, 6, true));
         return Simple(k.fw.InitMatriceSwitch(kX, kY, kTag, 0, k.pEcouteur, nullptr));
     }},
    {"Composant2D",
     [](stContexte& k) {
         // A 100 x 80 pad for the joystick.
         k.fw.vTypeComposant2D.push_back(CTypeComposant2D(k.images.Unie(100, 80), 9, true));
         CComposant2D* j = k.fw.InitComposant2D(kX, kY, kTag, 0, k.pEcouteur, nullptr);
         if (j != nullptr) {
             // Called before the elements are added.
             j->SetLockMouse(1);
             // Both elements share kTag and kTag2, and the first also names tag 22, which is why
             // the kind answers all three tags.
             j->AddElement(k.images.Unie(20, 20, 3), k.images.Bande(4, 20, 5), kTag, kTag2, 22, 4, 1, 0);
             j->AddElement(k.images.Unie(10, 10, 4), nullptr, kTag, kTag2, -1, 1, 0, 2);
         }
         return Simple(j, {kTag, kTag2, 22});
     }},
    {"AffichageCourbe",
     [](stContexte& k) {
         k.fw.vTypeAffichageCourbe.push_back(
             CTypeAffichageCourbe(k.images.Unie(160, 90), 128, 6, 3, 10, 12, 14, 0, 32, 12, 20));
         CAffichageCourbe* c = k.fw.InitAffichageCourbe(kX, kY, kTag, 0, k.pEcouteur, nullptr);
         if (c != nullptr) {
             // Values cycle 0, 1/6, ..., 1 because i % 7 runs 0 to 6, with one NaN and one huge
             // value mixed in.
             std::vector<float> valeurs(140);
             for (size_t i = 0; i < valeurs.size(); ++i) valeurs[i] = static_cast<float>(i % 7) / 6.f;
             valeurs[3] = std::numeric_limits<float>::quiet_NaN();
             valeurs[5] = 1e30f;
             for (int i = 0; i < 6; ++i) {
                 c->MiseAJourCourbe(i, valeurs.data(), 100 + 10 * i);
                 // Each of the six curves is shown as well as filled.
                 c->SelectCourbe(i, 1);
             }
             for (int i = 0; i < 3; ++i) c->MiseAJourTrigg(i, valeurs.data(), 140);
             c->SelectEdit(2);
         }
         return Simple(c);
     },
     true},
    {"AffichageGrid",
     [](stContexte& k) {
         k.fw.vTypeAffichageGrid.push_back(CTypeAffichageGrid(k.images.Unie(150, 80), 3, 1));
         CAffichageGrid* g = k.fw.InitAffichageGrid(kX, kY, kTag, 0, k.pEcouteur, nullptr);
         if (g != nullptr) {
             // Two elements are registered, the first with -1 as its last field.
             g->AddElement(30, 31, 32, 33, -1);
             g->AddElement(40, 41, 42, 43, 44);
             g->SetMesure(2, 3, 4, 1);
             // Zoom is set before the storm, so the storm's events meet a zoomed view.
             g->setZoom(3.f, 0.4f);
             g->setOnlyRefresh(2, 0);
         }
         return Simple(g);
     }},
    {"VuMetre",
     [](stContexte& k) {
         Images& im = k.images;
         k.fw.vTypeVuMetre.push_back(CTypeVuMetre(im.Unie(30, 120), im.Unie(10, 6, 0), im.Unie(10, 6, 1),
                                                  im.Unie(10, 6, 2), im.Unie(10, 6, 3), 8, 29, 1, 5, 4, 1, 0, true));
         return Simple(k.fw.InitVuMetre(kX, kY, kTag, 0, k.pEcouteur, nullptr));
     }},
    {"VuMetreMulti",
     [](stContexte& k) {
         Images& im = k.images;
         k.fw.vTypeVuMetreMulti.push_back(CTypeVuMetreMulti(im.Unie(30, 70), im.Unie(6, 4, 1), im.Unie(6, 4, 2),
                                                            im.Unie(6, 4, 3), im.Unie(6, 4, 4), 4, 14, false));
         return Simple(k.fw.InitVuMetreMulti(kX, kY, kTag, 0, k.pEcouteur, nullptr));
     }},
    {"VuMetreAiguille27",
     [](stContexte& k) {
         // 27 frames, the count that has the half-unit threshold table.
         k.fw.vTypeVuMetreAiguille.push_back(
             CTypeVuMetreAiguille(k.images.Unie(40, 40), k.images.Bande(27, 40, 40), 27, false));
         return Bande(k.fw.InitVuMetreAiguille(kX, kY, kTag, 0, k.pEcouteur, nullptr), 27);
     }},
    {"VuMetreAiguille64",
     [](stContexte& k) {
         // 64 frames, the count that has the decibel table.
         k.fw.vTypeVuMetreAiguille.push_back(
             CTypeVuMetreAiguille(k.images.Unie(40, 40), k.images.Bande(64, 40, 40), 64, true));
         return Bande(k.fw.InitVuMetreAiguille(kX, kY, kTag, 0, k.pEcouteur, nullptr), 64);
     }},
};

// Values a plug-in could push, the wild ones often.
float ValeurSauvage(std::mt19937& rng) {
    // Non-numbers, infinities, the float extremes, the smallest denormal and a few ordinary
    // values.
    static const float sSauvages[] = {std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      1e30f,
                                      -1e30f,
                                      std::numeric_limits<float>::max(),
                                      std::numeric_limits<float>::denorm_min(),
                                      0.f,
                                      1.f,
                                      -1.f,
                                      0.5f,
                                      2.9f,
                                      127.f,
                                      1e10f};
    // Half the time one of the 14 entries above, otherwise uniform over [-1.5, 2.5), which reaches
    // past both ends of the 0..1 range.
    if (rng() % 2 == 0) return sSauvages[rng() % (sizeof sSauvages / sizeof sSauvages[0])];
    return std::uniform_real_distribution<float>(-1.5f, 2.5f)(rng);
}

// Mouse-button words for presses, moves, releases and wheels.
long MotSouris(std::mt19937& rng) {
    // Mostly the left button, with random modifiers; sometimes anything.
    if (rng() % 4 == 0) return static_cast<long>(rng() % 256);
    // Right button one time in five, left otherwise; each of the four modifiers is then added with
    // chance 1/5.
    long mot = (rng() % 5 == 0) ? kBoutonDroit : kBoutonGauche;
    const long modificateurs[] = {kShift, kCommande, kOption, kControle};
    for (long m : modificateurs)
        if (rng() % 5 == 0) mot |= m;
    return mot;
}

// One instance per entry of sGenres.
class Robustesse : public ::testing::TestWithParam<stGenre> {};

TEST_P(Robustesse, RandomEventsAndWildValuesKeepEveryOutputFiniteInRangeAndInsideItsStrip) {
    // Builds the kind on a fresh frame, then runs a fixed-seed event storm, checking as it goes
    // and again at the end.
    const stGenre& genre = GetParam();
    Images images;
    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade(&faux);
    EssaisGui::CadreEssai cadre(260, 190);
    CCadreRobuste fw(cadre.frame);
    // Linked both ways: the framework reaches the plug-in through the facade, and the facade can
    // call back into the framework.
    fw.setInterfaceEffetVst(&facade);
    facade.setInterfaceComposantGraphique(&fw);
    CEcouteurVerifiant ecouteur;
    // Starting values inside 0..1, so any bad value seen later came from the storm.
    faux.mValeurs[kTag] = 0.3f;
    faux.mValeurs[kTag2] = 0.7f;
    // A 64-cell matrix with one NaN and one -inf cell, to see whether such cells are passed on.
    faux.mMatrices[kTag] = std::vector<float>(64, 0.25f);
    faux.mMatrices[kTag][1] = std::numeric_limits<float>::quiet_NaN();
    faux.mMatrices[kTag][2] = -std::numeric_limits<float>::infinity();
    // 300-character value text and name, far longer than any field built here.
    faux.mTextesValeur[kTag] = std::string(300, 'v');
    faux.mNoms[kTag] = std::string(300, 'n');
    faux.mUnites[kTag] = "dB";

    stContexte contexte{fw, images, &ecouteur};
    const stControle c = genre.construit(contexte);
    ASSERT_NE(c.pVue, nullptr) << genre.sNom;
    const CRect zone = c.pVue->getViewSize();

    // A fixed base plus the low 16 bits of the name's hash, so each kind gets its own sequence,
    // repeatable from run to run with a given standard library.
    std::mt19937 rng(0x5eed0000u + static_cast<unsigned>(std::hash<std::string>()(genre.sNom) & 0xffff));
    // Writes a random point to x and y.
    auto Point = [&](long& x, long& y) {
        // Mostly inside the control, sometimes around it or anywhere.
        const long marge = 12;
        // One time in six anywhere from -20 to 279 across and -20 to 209 down, past every edge of
        // the 260 x 190 frame.
        if (rng() % 6 == 0) {
            x = static_cast<long>(rng() % 300) - 20;
            y = static_cast<long>(rng() % 230) - 20;
        } else {
            // Otherwise within the control grown by 12 pixels on each side; the +1 makes the far
            // edge reachable.
            x = zone.left - marge + static_cast<long>(rng() % static_cast<unsigned>(zone.width() + 2 * marge + 1));
            y = zone.top - marge + static_cast<long>(rng() % static_cast<unsigned>(zone.height() + 2 * marge + 1));
        }
    };
    // Picks one of the control's tags, so a two-tag control gets values on both.
    auto Tag = [&]() { return c.vTags[rng() % c.vTags.size()]; };

    int nbFautesValeurs = 0, nbFautesImages = 0, nbSondes = 0;
    std::string premiereFaute;
    // Keeps the first fault's text across both counters, so the message shown points at the
    // earliest failure.
    auto Faute = [&](int& compteur, const std::string& s) {
        if (premiereFaute.empty()) premiereFaute = s;
        ++compteur;
    };
    // Every call the fake received since the last look.
    auto VerifieAppels = [&]() {
        for (const auto& a : faux.vAppels) {
            const bool valeur = a.sOp == "setParameter" || a.sOp == "setParameterAutomated" || a.sOp == "SetValeurDefaut";
            if (valeur && a.vNombres.size() >= 2) {
                const double v = a.vNombres[1];
                if (!std::isfinite(v) || v < 0.0 || v > 1.0) Faute(nbFautesValeurs, a.sLigne);
            }
            if (a.sOp == "TraitEvenement" && a.vNombres.size() >= 2) {
                if (a.vNombres[0] < 0 || a.vNombres[0] > 127 || a.vNombres[1] < 0 || a.vNombres[1] > 127)
                    Faute(nbFautesValeurs, a.sLigne);
            }
        }
        for (const auto& m : faux.vMatricesRecues)
            for (float v : m)
                if (!std::isfinite(v) || v < -1.f || v > 1.f) Faute(nbFautesValeurs, "matrix cell " + std::to_string(v));
        // Clears the log so the next look sees only calls made since this one.
        faux.Efface();
        faux.vMatricesRecues.clear();
    };
    auto VerifieImage = [&](const char* quand) {
        // Nothing to check for a control without a strip, or while AddRemoveComposant has hidden
        // it.
        if (c.lNbImages <= 0 || !c.pVue->isAttached()) return;
        cadre.injecteur.Rendu();
        ++nbSondes;
        // Renders, then maps the probe pixel back to a frame index; for the 27-image meter
        // anything outside 0..26, a negative answer included, is a fault.
        const long k = ImageDeCouleur(cadre.injecteur.Pixel(c.sonde.x, c.sonde.y));
        if (k < 0 || k >= c.lNbImages) Faute(nbFautesImages, std::string("frame ") + std::to_string(k) + " " + quand);
    };

    for (int n = 0; n < kNombreEvenements; ++n) {
        // 30% gestures, 10% wheel, 8% bare moves, 27% value pushes, then 5% each for menu updates,
        // look changes, show and hide, keyboard notes and hit queries.
        const unsigned choix = rng() % 100;
        long x, y;
        Point(x, y);
        if (choix < 30) {
            // A gesture: press, a few moves (the word may change), release.
            const long mot = MotSouris(rng);
            cadre.injecteur.Appui(x, y, mot);
            // Sometimes probed mid-gesture, while the control is still held.
            if (rng() % 4 == 0) VerifieImage("while pressed");
            // Zero to six moves; each move may carry a different word than the press.
            const int nbDeplacements = static_cast<int>(rng() % 7);
            for (int d = 0; d < nbDeplacements; ++d) {
                Point(x, y);
                cadre.injecteur.Deplacement(x, y, rng() % 3 == 0 ? MotSouris(rng) : mot);
            }
            // The release word may also differ from the press word, so the control must cope with
            // mismatched press and release.
            cadre.injecteur.Relachement(x, y, rng() % 3 == 0 ? MotSouris(rng) : mot);
        } else if (choix < 40) {
            // Distances include zero, NaN, infinity and 1e30; half the time the wheel carries no
            // modifiers.
            const float distances[] = {1.f, -1.f, 0.5f, 3.f, -7.f, 0.f, std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(), 1e30f};
            cadre.injecteur.Molette(x, y, distances[rng() % 9], rng() % 2 ? 0 : MotSouris(rng));
        } else if (choix < 48) {
            cadre.injecteur.Deplacement(x, y, 0);
        } else if (choix < 75) {
            fw.MiseAjourComposantGraphique(Tag(), ValeurSauvage(rng));
        } else if (choix < 80) {
            fw.MiseAJourMenuSousMenu(Tag(), ValeurSauvage(rng), ValeurSauvage(rng));
        } else if (choix < 85) {
            // Looks include negatives, values past any descriptor, and the extremes of long.
            const long looks[] = {-1, 0, 1, 2, 3, 4, 7, 1000, LONG_MIN, LONG_MAX};
            fw.ChangementTypeComposantGraphique(Tag(), looks[rng() % 10]);
        } else if (choix < 90) {
            // Three of the six choices show the control, so it is shown more often than hidden; -3
            // and 7 are out-of-range requests.
            const int affiches[] = {0, 1, 1, 1, -3, 7};
            fw.AddRemoveComposant(Tag(), affiches[rng() % 6]);
        } else if (choix < 95) {
            // Notes below 0, past 127 and at the extremes of int, with states beyond 0 and 1.
            const int notes[] = {-1, -1000, 0, 11, 47, 48, 60, 61, 84, 85, 127, 128, 1000000, INT_MIN, INT_MAX};
            const int etats[] = {0, 1, -1, 5};
            fw.MiseAJourClavier(Tag(), notes[rng() % 15], etats[rng() % 4]);
        } else {
            // Index lookups at points that may lie outside the frame, also for this view and for a
            // null view.
            fw.GetIndexVST(static_cast<int>(x), static_cast<int>(y));
            fw.GetViewIndexVST(c.pVue, static_cast<int>(x), static_cast<int>(y));
            fw.GetViewIndexVST(nullptr, static_cast<int>(x), static_cast<int>(y));
        }
        // Also runs at n = 0, so the first probe happens before any event.
        if (n % 40 == 0) {
            // Shown again now and then, so that the mouse keeps reaching it.
            for (int t : c.vTags) fw.AddRemoveComposant(t, 1);
            VerifieImage("between gestures");
        }
        // Checked every 100 events, so a fault is found close to the calls that caused it.
        if (n % 100 == 0) VerifieAppels();
    }
    // Catches calls made after the last multiple of 100.
    VerifieAppels();
    // One last draw of the final state, so drawing after the last event is also exercised.
    cadre.injecteur.Rendu();
    EXPECT_EQ(nbFautesValeurs, 0) << genre.sNom << ": " << premiereFaute;
    EXPECT_EQ(nbFautesImages, 0) << genre.sNom << ": " << premiereFaute;
    EXPECT_EQ(ecouteur.nbFautes, 0) << genre.sNom << ": " << ecouteur.sPremiereFaute;
    // Skipped only for kinds flagged in their table entry.
    if (!genre.bFinSansDebutAdmise) {
        EXPECT_EQ(ecouteur.nbFinsSansDebut, 0) << genre.sNom << ": a gesture closed that was not opened";
    }
    // A strip control was looked at many times while shown.
    if (c.lNbImages > 0) {
        // Fewer probes than this would mean the control was seldom shown, and the frame check
        // would prove little.
        EXPECT_GT(nbSondes, kNombreEvenements / 100) << genre.sNom;
    }
}

// Each test is named after its kind's sNom.
INSTANTIATE_TEST_SUITE_P(ToutesSortes, Robustesse, ::testing::ValuesIn(sGenres),
                         [](const ::testing::TestParamInfo<stGenre>& info) { return std::string(info.param.sNom); });

}  // namespace
