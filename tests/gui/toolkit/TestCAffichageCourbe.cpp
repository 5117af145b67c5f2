// The sequencer curve display: what presses on empty and triggered steps do
// to triggers and partner values, the drag that keeps the press step, the
// Option quantisation, the last drag point, the bars and their half
// triggers, the legend colours, the grid and marker pixels, the zoom modes
// with their tall images, SelectEdit's mapping, and the guards on counts,
// plot height and missing images. Built through InitAffichageCourbe with the
// panel's descriptor values and images made by code, driven through the
// injector against the recording fake.

#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CTypeAffichageCourbe.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CouleurImage;
using EssaisGui::ImageDeCouleur;

namespace {

constexpr int kTag = 284;
// The display stands at (10, 10). Image 0 is 171 x 110, so in zoom mode 1
// with the panel's left margin 37: plot origin (47, 13), value margin 2,
// plot width 171 - 37 - 6 = 128, plot height 110 - 10 = 100.
constexpr long kX = 10, kY = 10;
constexpr long kOx = kX + 37, kOy = kY + 3;
constexpr int kLargeur = 171, kHauteur = 110;
constexpr long kImFond = 40;

// The row of value v in zoom mode 1.
long Rangee(double v) { return kOy + 2 + static_cast<long>(100.0 * (1.0 - v) + 0.5); }

struct Images {
    CBitmap* fond = EssaisGui::ImageUnie(kLargeur, kHauteur, CouleurImage(kImFond));
    // Tall backgrounds: frames 0, 1 (zoom 2) and 0..3 (zoom 4), 110 rows each.
    CBitmap* grande2 = EssaisGui::BandeEssai(2, kLargeur, kHauteur);
    CBitmap* grande4 = EssaisGui::BandeEssai(4, kLargeur, kHauteur);
    CBitmap* plate = EssaisGui::ImageUnie(kLargeur, 10, CouleurImage(kImFond));
    ~Images() {
        for (CBitmap* b : {fond, grande2, grande4, plate}) b->forget();
    }
};

class CCadreCourbe : public CInterfaceComposantGraphique {
public:
    explicit CCadreCourbe(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeAffichageCourbe() override {
        for (const auto& d : vAAjouter) vTypeAffichageCourbe.push_back(d);
    }
    std::vector<CTypeAffichageCourbe> vAAjouter;
};

class Courbe : public ::testing::Test {
protected:
    Courbe() : facade(&faux), cadre(200, 140), framework(cadre.frame), ecouteur(&journal) {
        framework.setInterfaceEffetVst(&facade);
        // The panel's values: capacity 128, 6 curves, 3 trigger rows, left
        // margins 37, 34, 32, legend at (0, 12), spacing 20, length 5.
        framework.vAAjouter.push_back(CTypeAffichageCourbe(images.fond, 128, 6, 3, 37, 34, 32, 0, 12, 20, 5));
        framework.vAAjouter.push_back(CTypeAffichageCourbe(images.plate, 128, 6, 3, 37, 34, 32, 0, 12, 20, 5));
    }
    // Built as the sequencer page does: tall images, velocity selection off.
    void Construit(int index = 0, bool bImages = true) {
        courbe = framework.InitAffichageCourbe(kX, kY, kTag, index, &ecouteur, nullptr);
        ASSERT_NE(courbe, nullptr);
        if (bImages) {
            courbe->setImageBouton(1, images.grande2);
            courbe->setImageBouton(2, images.grande4);
        }
        courbe->DisableSelectVelocite(1);
        Pret();
    }
    // n steps: every curve at v, every trigger row at t.
    void Pas(int n, float v = 0.0f, float t = 0.0f) {
        std::vector<float> vv(static_cast<size_t>(n), v), vt(static_cast<size_t>(n), t);
        for (int k = 0; k < 6; ++k) courbe->MiseAJourCourbe(k, vv.data(), n);
        for (int k = 0; k < 3; ++k) courbe->MiseAJourTrigg(k, vt.data(), n);
    }
    void Trigg(int ligne, int pas, float t) {
        std::vector<float> v(static_cast<size_t>(courbe->GetNbPas()));
        courbe->ExtractionTrigg(ligne, v.data(), courbe->GetNbPas());
        v[static_cast<size_t>(pas)] = t;
        courbe->MiseAJourTrigg(ligne, v.data(), courbe->GetNbPas());
    }
    void Valeur(int k, int pas, float x) {
        std::vector<float> v(static_cast<size_t>(courbe->GetNbPas()));
        courbe->ExtractionCourbe(k, v.data(), courbe->GetNbPas());
        v[static_cast<size_t>(pas)] = x;
        courbe->MiseAJourCourbe(k, v.data(), courbe->GetNbPas());
    }
    void Pret() {
        cadre.injecteur.Rendu();
        faux.Efface();
        journal.clear();
        ecouteur.nbValeurs = 0;
    }
    CColor PixelA(long x, long y) {
        cadre.injecteur.Rendu();
        return cadre.injecteur.Pixel(x, y);
    }

    Images images;
    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade;
    EssaisGui::CadreEssai cadre;
    CCadreCourbe framework;
    std::vector<std::string> journal;
    EssaisGui::CEcouteurEnregistreur ecouteur;
    CAffichageCourbe* courbe = nullptr;
};

TEST_F(Courbe, NothingDrawnOrEditedWithoutStepsOrWithoutAnEditedCurve) {
    Construit();
    courbe->SelectEdit(0);
    // No steps: the frame's black shows through, a press edits nothing.
    EXPECT_EQ(PixelA(kX + 5, kY + 5), kBlackCColor);
    EXPECT_TRUE(courbe->isDirty());
    cadre.injecteur.Clic(kOx + 3, Rangee(0.5));
    EXPECT_EQ(ecouteur.nbValeurs, 0);
    EXPECT_EQ(courbe->GetValeurTrigg(0, 0), 0.0f);

    // Steps but no edited curve: nothing reported, nothing changed.
    Pas(16);
    courbe->SelectEdit(-1);
    EXPECT_EQ(ImageDeCouleur(PixelA(kX + 5, kY + 5)), kImFond);
    faux.Efface();
    cadre.injecteur.Glisse(kOx + 3, Rangee(0.5), kOx + 3, Rangee(0.9));
    // Only the release reports (the word 0).
    EXPECT_EQ(faux.Journal("IndiqueBoutons"), std::vector<std::string>{"IndiqueBoutons(0, 284)"});
    EXPECT_EQ(ecouteur.nbValeurs, 0);
    EXPECT_EQ(courbe->GetValeurTrigg(0, 0), 0.0f);
    EXPECT_EQ(courbe->GetValeurCourbe(0, 0), 0.0f);
}

// A press at step 3 (16 steps of 8 pixels) near the height of 0.75:
// triggers and partner values per word and per trigger found there; the
// edited curve takes the pointer's height in every case.
TEST_F(Courbe, PressesSetTriggersAndPartnerValues) {
    const struct {
        const char* nom;
        int edit;
        float avant;
        long mot;
        float apres;
        float partenaire;
    } cas[] = {
        {"plain on an empty step", 2, 0.0f, kBoutonGauche, 1.0f, 0.5f},
        {"plain on a trigger", 2, 1.0f, kBoutonGauche, 1.0f, 0.2f},
        {"plain on a half trigger", 2, 0.5f, kBoutonGauche, 0.5f, 0.2f},
        {"Command on a trigger", 3, 1.0f, kBoutonGauche | kCommande, 0.5f, 0.2f},
        {"Command on an empty step", 3, 0.0f, kBoutonGauche | kCommande, 0.5f, 0.5f},
        {"Shift on a trigger", 0, 1.0f, kBoutonGauche | kShift, 0.0f, 0.2f},
        {"right button on a trigger", 1, 1.0f, kBoutonDroit, 0.0f, 0.2f},
        {"plain on layer 2", 5, 0.0f, kBoutonGauche, 1.0f, 0.5f},
    };
    Construit();
    long y = Rangee(0.75);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new height each time: a press on the last drag point sets no value.
        ++y;
        Pas(16, 0.2f);
        const int couche = c.edit / 2, partenaire = c.edit % 2 ? c.edit - 1 : c.edit + 1;
        Trigg(couche, 3, c.avant);
        courbe->SelectEdit(c.edit);
        Pret();
        cadre.injecteur.Clic(kOx + 3 * 8 + 4, y, c.mot);
        EXPECT_EQ(courbe->GetValeurTrigg(couche, 3), c.apres);
        EXPECT_EQ(courbe->GetValeurCourbe(partenaire, 3), c.partenaire);
        EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(c.edit, 3), 1.0f - (y - kOy - 2) / 100.0f);
        EXPECT_EQ(courbe->GetValeurCourbe(c.edit, 2), 0.2f);
        EXPECT_EQ(courbe->GetValeurTrigg(couche, 2), 0.0f);
        EXPECT_EQ(faux.Journal("IndiqueBoutons"),
                  (std::vector<std::string>{"IndiqueBoutons(" + std::to_string(c.mot) + ", 284)",
                                            "IndiqueBoutons(0, 284)"}));
        // Told once, inside the gesture the press opens and the release
        // closes; the display's own value stays 0.
        EXPECT_EQ(journal, (std::vector<std::string>{"begin 284", "value 284 0.0000", "end 284"}));
    }
}

// The drag keeps the step of the press; above the plot gives 1, below 0.
TEST_F(Courbe, ADragKeepsThePressStepAndClampsTheHeight) {
    Construit();
    Pas(16, 0.2f);
    courbe->SelectEdit(0);
    Pret();
    cadre.injecteur.Appui(kOx + 3 * 8 + 4, Rangee(0.3));
    EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(0, 3), 0.3f);
    cadre.injecteur.Deplacement(kOx + 6 * 8 + 4, kY - 5);
    EXPECT_EQ(courbe->GetValeurCourbe(0, 3), 1.0f);
    EXPECT_EQ(courbe->GetValeurCourbe(0, 6), 0.2f);
    cadre.injecteur.Deplacement(kOx - 30, kY + 130);
    EXPECT_EQ(courbe->GetValeurCourbe(0, 3), 0.0f);
    cadre.injecteur.Relachement(kOx - 30, kY + 130);
    EXPECT_EQ(ecouteur.nbValeurs, 3);
    EXPECT_EQ(courbe->getValue(), 0.0f);
}

// Option from the press rounds down to multiples of 1/96; Option pressed
// during a drag acts from the next move.
TEST_F(Courbe, OptionQuantisesFromThePressOrFromTheNextMove) {
    Construit();
    Pas(16);
    courbe->SelectEdit(0);
    Pret();
    const long x = kOx + 3 * 8 + 4;
    cadre.injecteur.Appui(x, Rangee(0.74), kBoutonGauche | kOption);
    EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(0, 3), 71.0f / 96.0f);
    cadre.injecteur.Relachement(x, Rangee(0.74));

    cadre.injecteur.Appui(x, Rangee(0.5));
    EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(0, 3), 0.5f);
    cadre.injecteur.Deplacement(x, Rangee(0.74), kBoutonGauche | kOption);
    EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(0, 3), 0.74f);
    cadre.injecteur.Deplacement(x, Rangee(0.73), kBoutonGauche | kOption);
    EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(0, 3), 70.0f / 96.0f);
    // Option let go: still quantised at the next move, plain after it.
    cadre.injecteur.Deplacement(x, Rangee(0.72), kBoutonGauche);
    EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(0, 3), 69.0f / 96.0f);
    cadre.injecteur.Deplacement(x, Rangee(0.71), kBoutonGauche);
    EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(0, 3), 0.71f);
    cadre.injecteur.Relachement(x, Rangee(0.71));
}

// A press on the last drag point sets no value until the pointer moves; the
// trigger still changes.
TEST_F(Courbe, APressOnTheLastDragPointWaitsForAMove) {
    Construit();
    Pas(16);
    courbe->SelectEdit(0);
    Pret();
    const long x = kOx + 3 * 8 + 4, y = Rangee(0.75);
    cadre.injecteur.Clic(x, y);
    ASSERT_FLOAT_EQ(courbe->GetValeurCourbe(0, 3), 0.75f);
    Valeur(0, 3, 0.2f);
    Trigg(0, 3, 0.0f);
    cadre.injecteur.Appui(x, y);
    EXPECT_EQ(courbe->GetValeurTrigg(0, 3), 1.0f);
    EXPECT_EQ(courbe->GetValeurCourbe(0, 3), 0.2f);
    cadre.injecteur.Deplacement(x, y + 1);
    EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(0, 3), 0.74f);
    cadre.injecteur.Relachement(x, y + 1);
}

// Bars at value 0.6 (rows 55 and 54), length factor 0.5 (4 of 8 pixels):
// drawn only where the trigger is above 0.4; a half trigger on the next
// step (step 0 after the last) stretches the bar over its whole step.
TEST_F(Courbe, BarsFollowTriggersAndHalfTriggersStretchThem) {
    Construit();
    Pas(16, 0.6f);
    courbe->SetTemps(0, 0.5f);
    const float triggs[16] = {0.59f, 0, 0.41f, 0.4f, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    courbe->MiseAJourTrigg(0, triggs, 16);
    const long y = Rangee(0.6);
    ASSERT_EQ(y, 55);
    const CColor fond = CouleurImage(kImFond);
    enum { kRien, kBarre, kEtiree };
    const int attendu[16] = {kBarre, kRien, kBarre, kRien, kEtiree, kBarre, kRien, kRien,
                             kRien,  kRien, kRien, kRien, kRien, kRien, kRien, kEtiree};
    for (int s = 0; s < 16; ++s) {
        SCOPED_TRACE(s);
        const long x0 = kOx + 8 * s;
        for (long yy : {y, y - 1}) {
            const CColor debut = PixelA(x0 + 2, yy), fin = PixelA(x0 + 6, yy);
            if (attendu[s] == kRien) {
                EXPECT_EQ(debut, fond);
                EXPECT_EQ(fin, fond);
                continue;
            }
            EXPECT_EQ(debut, kCouleur1);
            if (attendu[s] == kEtiree) {
                EXPECT_EQ(fin, kCouleur1);
            } else {
                // The greyed rest: kCouleur1 at alpha 100 over the background.
                EXPECT_NE(fin, kCouleur1);
                EXPECT_NE(fin, fond);
                EXPECT_NEAR(fin.red, (251 * 100 + fond.red * 155) / 255, 2);
            }
        }
        // Nothing on the row above the bar in zoom mode 1.
        EXPECT_EQ(PixelA(x0 + 2, y - 2), fond);
    }
}

// Curve 1 is drawn in kCouleur2 with its legend at (0, 32) from the
// display's corner; with velocity selection on, curves 2k and 2k + 1 share
// colour k and legend row k.
TEST_F(Courbe, CurveColoursAndLegendRows) {
    Construit();
    Pas(16, 0.6f, 1.0f);
    courbe->SelectCourbe(1, 1);
    EXPECT_EQ(PixelA(kX + 0, kY + 12), kCouleur1);
    EXPECT_EQ(PixelA(kX + 5, kY + 13), kCouleur1);
    EXPECT_EQ(PixelA(kX + 0, kY + 32), kCouleur2);
    EXPECT_EQ(PixelA(kX + 5, kY + 33), kCouleur2);
    EXPECT_EQ(PixelA(kX + 6, kY + 32), CouleurImage(kImFond));
    EXPECT_EQ(courbe->GetCouleur(1), kCouleur2);
    EXPECT_EQ(courbe->GetCouleurGrisee(1), kCouleur2grisee);
    EXPECT_EQ(kCouleur2grisee.alpha, 100);
    // Curves past the eighth repeat the eighth pair.
    EXPECT_EQ(courbe->GetCouleur(5), kCouleur6);

    // Velocity selection on: curve 1 alone is drawn with colour 0 on legend row 0.
    courbe->DisableSelectVelocite(0);
    courbe->SelectCourbe(0, 0);  // index 0 names curve 0 while the velocity mode is off
    EXPECT_EQ(courbe->GetAffiche(0), 0);
    EXPECT_EQ(courbe->GetAffiche(1), 1);
    EXPECT_EQ(PixelA(kX + 0, kY + 12), kCouleur1);
    EXPECT_EQ(PixelA(kX + 0, kY + 32), CouleurImage(kImFond));
    EXPECT_EQ(PixelA(kOx + 8 * 3 + 2, Rangee(0.6)), kCouleur1);
}

// 64 steps of 2 pixels: grid lines at 47 + 2i, darker every 4, doubled to
// the right every 16, tripled to the left every 32, none closing the last
// step; the marker under step 5 on the last two rows; zoom mode 1's guides.
TEST_F(Courbe, GridMarkerAndGuidePixels) {
    Construit();
    Pas(64);
    courbe->MiseAJourTimeSlotCourant(5);
    const CColor fond = CouleurImage(kImFond);
    const struct {
        long x;
        CColor c;
    } colonnes[] = {{47, kCouleurNoirClair}, {48, fond},          {49, kCouleurNoirClair}, {55, kCouleurNoirMoyen},
                    {79, kCouleurNoirMoyen}, {80, kCouleurNoirMoyen}, {81, kCouleurNoirClair}, {78, fond},
                    {109, kCouleurNoirClair}, {110, kCouleurNoirMoyen}, {111, kCouleurNoirMoyen},
                    {112, kCouleurNoirMoyen}, {173, kCouleurNoirClair}, {174, fond},          {175, fond}};
    for (const auto& c : colonnes) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(PixelA(c.x, 20), c.c);
        EXPECT_EQ(PixelA(c.x, kOy), c.c);
        EXPECT_EQ(PixelA(c.x, kOy + 100), c.c);
    }
    EXPECT_EQ(PixelA(47, kOy - 1), fond);
    EXPECT_EQ(PixelA(47, kOy + 101), fond);
    // Marker: from 47 + trunc(5 x 2 + 1.5) = 58 to 47 + trunc(6 x 2 + 0.5) = 59.
    const long bas = kY + kHauteur - 1;
    for (long y : {bas - 1, bas}) {
        EXPECT_EQ(PixelA(57, y), fond);
        EXPECT_EQ(PixelA(58, y), kCouleurLight);
        EXPECT_EQ(PixelA(59, y), kCouleurLight);
        EXPECT_EQ(PixelA(60, y), fond);
    }
    // Guides at the rows of 0.5, 0.75 and 0.25, between two grid lines.
    EXPECT_EQ(PixelA(48, Rangee(0.5)), kCouleurNoirMoyen);
    EXPECT_EQ(PixelA(48, Rangee(0.75)), kCouleurNoirClair);
    EXPECT_EQ(PixelA(48, Rangee(0.25)), kCouleurNoirClair);
    EXPECT_EQ(PixelA(48, Rangee(0.5) + 1), fond);
    EXPECT_EQ(PixelA(176, Rangee(0.5)), fond);
}

TEST_F(Courbe, ZoomSelectorsAndTallImagesScrollWithThePosition) {
    Construit();
    Pas(16);
    const struct {
        int selecteur;
        float position;
        int mode;
        float positionGardee;
        long image;  // frame of the tall image near the plot's top-left corner (inside its own plot)
    } cas[] = {{1, 0.0f, 4, 0.0f, 3}, {1, 0.5f, 4, 0.5f, 1}, {1, 1.0f, 4, 1.0f, 0}, {2, 0.0f, 2, 0.0f, 1},
               {2, 1.0f, 2, 1.0f, 0}, {0, 0.7f, 1, 0.0f, kImFond}, {3, 0.7f, 1, 0.0f, kImFond},
               {4, 0.7f, 1, 0.0f, kImFond}, {-1, 0.7f, 1, 0.0f, kImFond}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.selecteur);
        courbe->SelectZoomOctave(c.selecteur, c.position);
        EXPECT_EQ(courbe->GetModeZoom(), c.mode);
        EXPECT_EQ(courbe->GetPositionZoom(), c.positionGardee);
        EXPECT_EQ(ImageDeCouleur(PixelA(kX + 37 + 2, kY + 12)), c.image);
        // The gutter left of the plot keeps the unzoomed image in every mode.
        // So does the window's top above a tall plot shown from its top (its
        // own margin and border stay out of the window).
        if (c.image == 0) {
            EXPECT_EQ(ImageDeCouleur(PixelA(kX + 37 + 2, kY + 5)), kImFond);
        }
        EXPECT_EQ(ImageDeCouleur(PixelA(kX + 5, kY + 5)), kImFond);
    }
    // Zoom mode 2: plot origin (10 + 34, 10 + 9), value margin 4, height
    // 220 - 21 = 199, scroll (220 - 110) x (1 - position); bars four rows.
    courbe->SelectZoomOctave(2, 1.0f);
    courbe->SelectEdit(0);
    Pas(16, 0.0f);
    // Step width 130 / 16 = 8.125: x = 44 + 21 lies in step 2 (x0 = 16).
    cadre.injecteur.Clic(kX + 34 + 21, kY + 9 + 4 + 50);  // v = 1 - 50 / 199
    EXPECT_FLOAT_EQ(courbe->GetValeurCourbe(0, 2), 1.0f - 50.0f / 199.0f);
    EXPECT_EQ(courbe->GetValeurTrigg(0, 2), 1.0f);
    const long R = static_cast<long>(199.0 * (50.0 / 199.0) + 0.5) + 4;
    for (long r = 0; r < 4; ++r) EXPECT_EQ(PixelA(kX + 34 + 16 + 2, kY + 9 + R - r), kCouleur1);
    EXPECT_NE(PixelA(kX + 34 + 16 + 2, kY + 9 + R - 4), kCouleur1);
    EXPECT_NE(PixelA(kX + 34 + 16 + 2, kY + 9 + R + 1), kCouleur1);
}

TEST_F(Courbe, SelectEditMapsTheIndex) {
    Construit();
    courbe->SelectEdit(7);
    EXPECT_EQ(courbe->GetEditIndex(), 5);
    courbe->SelectEdit(-1);
    EXPECT_EQ(courbe->GetEditIndex(), -1);
    courbe->SelectEdit(2);
    EXPECT_EQ(courbe->GetEditIndex(), 2);
    // Velocity selection on: 2i, or 2i + 1 in velocity mode.
    courbe->DisableSelectVelocite(0);
    courbe->SelectEdit(1);
    EXPECT_EQ(courbe->GetEditIndex(), 2);
    courbe->SelectVelocite(1);
    EXPECT_EQ(courbe->GetEditIndex(), 3);
    courbe->SelectEdit(1);
    EXPECT_EQ(courbe->GetEditIndex(), 3);
    courbe->SelectEdit(4);
    EXPECT_EQ(courbe->GetEditIndex(), 5);
}

// Counts above the capacity are held at 128: nothing is read or written
// past the rows; a zero plot height or a zoom mode without its image
// draws and edits as with no steps.
TEST_F(Courbe, CountsPlotHeightAndMissingImagesAreGuarded) {
    Construit();
    std::vector<float> entree(300, 0.5f), sortie(300, -7.0f);
    courbe->MiseAJourCourbe(0, entree.data(), 300);
    EXPECT_EQ(courbe->GetNbPas(), 128);
    courbe->MiseAJourTrigg(0, entree.data(), -5);
    EXPECT_EQ(courbe->GetNbPas(), 0);
    courbe->ExtractionCourbe(0, sortie.data(), 300);
    EXPECT_EQ(courbe->GetNbPas(), 128);
    EXPECT_EQ(sortie[127], 0.5f);
    EXPECT_EQ(sortie[128], -7.0f);
    // Indices outside the counts change nothing.
    courbe->MiseAJourCourbe(6, entree.data(), 16);
    courbe->MiseAJourTrigg(-1, entree.data(), 16);
    EXPECT_EQ(courbe->GetNbPas(), 128);
    cadre.injecteur.Rendu();

    // Zoom mode 2 without its image: nothing drawn, nothing edited.
    CCadreCourbe autre(cadre.frame);
    autre.setInterfaceEffetVst(&facade);
    autre.vAAjouter = framework.vAAjouter;
    CAffichageCourbe* sans = autre.InitAffichageCourbe(kX, kY, kTag + 1, 0, &ecouteur, nullptr);
    cadre.frame->removeView(courbe, true);
    std::vector<float> zeros(16, 0.0f);
    sans->MiseAJourCourbe(0, zeros.data(), 16);
    sans->MiseAJourTrigg(0, zeros.data(), 16);
    sans->SelectEdit(0);
    sans->SelectZoomOctave(2, 0.5f);
    EXPECT_EQ(PixelA(kX + 5, kY + 5), kBlackCColor);
    ecouteur.nbValeurs = 0;
    cadre.injecteur.Glisse(kOx + 20, kY + 40, kOx + 20, kY + 60);
    EXPECT_EQ(ecouteur.nbValeurs, 0);
    EXPECT_EQ(sans->GetValeurTrigg(0, 2), 0.0f);
    cadre.frame->removeView(sans, true);

    // A plot 0 pixels high (image 10 rows): no edit, no division by it.
    CAffichageCourbe* plat = autre.InitAffichageCourbe(kX, kY, kTag + 2, 1, &ecouteur, nullptr);
    plat->MiseAJourCourbe(0, zeros.data(), 16);
    plat->MiseAJourTrigg(0, zeros.data(), 16);
    plat->SelectEdit(0);
    cadre.injecteur.Rendu();
    cadre.injecteur.Glisse(kOx + 20, kY + 5, kOx + 20, kY + 8);
    EXPECT_EQ(ecouteur.nbValeurs, 0);
    EXPECT_EQ(plat->GetValeurTrigg(0, 2), 0.0f);
}

TEST_F(Courbe, UpdatesLooksAndCopies) {
    Construit();
    EXPECT_EQ(courbe->GetTagVST(), kTag);
    EXPECT_EQ(courbe->GetIndexVST(kX + 5, kY + 5), -1);
    EXPECT_TRUE(courbe->getTransparency());
    // The image's pure green is transparent.
    EXPECT_TRUE(images.fond->hasTransparentColor());
    courbe->ChangementTypeComposant(kTag, 1);
    EXPECT_EQ(courbe->getBackground(), images.grande2);
    courbe->ChangementTypeComposant(kTag, 7);
    EXPECT_EQ(courbe->getBackground(), images.grande2);
    Pas(16, 0.3f, 1.0f);
    cadre.injecteur.Rendu();
    EXPECT_FALSE(courbe->isDirty());
    framework.MiseAjourComposantGraphique(kTag, 0.9f);
    EXPECT_EQ(courbe->getValue(), 0.0f);

    std::unique_ptr<CView, void (*)(CView*)> copie(courbe->newCopy(), [](CView* v) { v->forget(); });
    auto* c = dynamic_cast<CAffichageCourbe*>(copie.get());
    ASSERT_NE(c, nullptr);
    Valeur(0, 4, 0.9f);
    EXPECT_EQ(c->GetValeurCourbe(0, 4), 0.3f);
    EXPECT_EQ(c->GetNbPas(), 16);
}

}  // namespace
