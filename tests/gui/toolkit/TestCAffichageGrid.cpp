// The grid of timed segments: the zoom mapping both ways, elements read from
// the plug-in and drawn (pixel probes), the play position's highlight, a
// press on empty ground creating an element whose drag sets its length, the
// snap to the subdivision and the two-handle minimum width, the level bar,
// the body move, the fine press that deactivates, balanced gestures. Built
// through InitAffichageGrid in a small frame and driven through the injector
// against the recording fake.

#include "gui/toolkit/CAffichageGrid.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CouleurImage;

namespace {

constexpr int kTag = 70;
constexpr int kX = 10, kY = 10;  // where the grid is built
constexpr int kW = 200, kH = 100;
// Parameter indices of the two elements: start, end, active, level, second level.
constexpr int kE0[5] = {100, 101, 102, 103, -1};
constexpr int kE1[5] = {110, 111, 112, 113, 114};

class CCadreGrille : public CInterfaceComposantGraphique {
public:
    explicit CCadreGrille(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeAffichageGrid() override { vTypeAffichageGrid = vAAjouter; }
    std::vector<CTypeAffichageGrid> vAAjouter;
};

class Grille : public ::testing::Test {
protected:
    Grille() : cadre(240, 140, &editeur), framework(cadre.frame), facade(&faux), ecouteur(&journal) {
        framework.setInterfaceEffetVst(&facade);
        image = EssaisGui::ImageUnie(kW, kH, CouleurImage(50));
        framework.vAAjouter.push_back(CTypeAffichageGrid(image, 2, 0));
        grille = framework.InitAffichageGrid(kX, kY, kTag, 0, &ecouteur, nullptr);
        grille->AddElement(kE0[0], kE0[1], kE0[2], kE0[3], kE0[4]);
        grille->AddElement(kE1[0], kE1[1], kE1[2], kE1[3], kE1[4]);
        // The first drawing reads the elements from the plug-in.
        cadre.injecteur.Rendu();
    }
    ~Grille() override { image->forget(); }

    // Element e active from start to end (0..1) at a level.
    void Script(const int* e, float debut, float fin, float niveau) {
        faux.mValeurs[e[2]] = 1.f;
        faux.mValeurs[e[0]] = debut;
        faux.mValeurs[e[1]] = fin;
        faux.mValeurs[e[3]] = niveau;
    }
    CColor PixelGrille(long x, long y) {
        cadre.injecteur.Rendu();
        return cadre.injecteur.Pixel(kX + x, kY + y);
    }
    std::vector<float> Valeurs(int index) const {
        std::vector<float> v;
        for (const auto& a : faux.vAppels)
            if (a.sOp == "setParameterAutomated" && static_cast<int>(a.vNombres[0]) == index)
                v.push_back(static_cast<float>(a.vNombres[1]));
        return v;
    }

    std::vector<std::string> journal;
    EssaisGui::CEditeurEnregistreur editeur{&journal};
    EssaisGui::CadreEssai cadre;
    CCadreGrille framework;
    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade;
    EssaisGui::CEcouteurEnregistreur ecouteur;
    CBitmap* image;
    CAffichageGrid* grille;
};

TEST_F(Grille, ZoomMapsTheGridToTheScreenAndBack) {
    EXPECT_EQ(grille->getViewSize(), CRect(kX, kY, kX + kW, kY + kH));
    struct Cas {
        float zoom, position;
        int entree, ecran;
    };
    const Cas cas[] = {
        {0.5f, 0.3f, 0, 0},   {0.5f, 0.3f, 120, 120},  // below 1: zoom 1, no offset
        {2.f, 0.f, 0, 0},     {2.f, 0.f, 100, 200},    {2.f, 0.f, 150, 200},  // left end shown
        {2.f, 1.f, 200, 200}, {2.f, 1.f, 100, 0},      {2.f, 1.f, 150, 100},  // right end shown
        {4.f, 0.5f, 100, 100}, {4.f, 0.5f, 80, 20},
    };
    for (const Cas& c : cas) {
        grille->setZoom(c.zoom, c.position);
        EXPECT_EQ(grille->TraiteZoomInH(c.entree), c.ecran) << c.zoom << " " << c.position << " " << c.entree;
        if (c.ecran > 0 && c.ecran < kW) {
            EXPECT_EQ(grille->TraiteZoomOutH(c.ecran), c.entree);
        }
    }
    grille->setZoom(0.5f, 0.3f);
    EXPECT_EQ(grille->getZoom(), 1.0);
    EXPECT_EQ(grille->getDecalageZoom(), 0.0);
    grille->setZoom(std::nanf(""), 0.5f);
    EXPECT_EQ(grille->getZoom(), 1.0);
}

TEST_F(Grille, ElementsAreReadFromThePluginDrawnAndHighlightedByThePlayPosition) {
    Script(kE0, 0.25f, 0.5f, 0.5f);
    faux.mValeurs[kE1[2]] = 0.f;
    framework.MiseAjourComposantGraphique(kTag, 0.f);
    EXPECT_TRUE(grille->getActif(0));
    EXPECT_FALSE(grille->getActif(1));
    EXPECT_EQ(grille->getXDebut(0), 50);
    EXPECT_EQ(grille->getXFin(0), 100);
    const CColor corps = grille->getCouleur(CAffichageGrid::kCouleurCorps);
    EXPECT_EQ(PixelGrille(75, 20), corps);
    EXPECT_EQ(PixelGrille(50, 20), grille->getCouleur(CAffichageGrid::kCouleurPoigneeDebut));
    EXPECT_EQ(PixelGrille(99, 20), grille->getCouleur(CAffichageGrid::kCouleurPoigneeFin));
    // Level 0.5: y = trunc(95 x 0.5 + 0.5) + 5 = 53, the bar 4 above and below.
    EXPECT_EQ(PixelGrille(75, 52), grille->getCouleur(CAffichageGrid::kCouleurNiveau));
    EXPECT_EQ(PixelGrille(160, 22), CouleurImage(50));  // between grid lines
    grille->MajPositionCourante(0.3f);
    EXPECT_EQ(grille->getSurligne(), 0);
    EXPECT_EQ(PixelGrille(75, 20), grille->getCouleur(CAffichageGrid::kCouleurCorpsSurligne));
    grille->MajPositionCourante(0.9f);
    EXPECT_EQ(grille->getSurligne(), -1);
    EXPECT_EQ(PixelGrille(75, 20), corps);
    // Mode 1: the play line and no level bars.
    grille->setOnlyRefresh(1, 0);
    grille->MajPositionCourante(0.3f);
    grille->setColorMasque(2);
    EXPECT_EQ(PixelGrille(60, 30), CouleurRGBA(255, 0, 0));
    EXPECT_EQ(PixelGrille(75, 52), grille->getCouleur(CAffichageGrid::kCouleurCorpsSurligne));
    // Colour sets: 0, 1, 2 load; any other value changes nothing.
    const CColor avant = grille->getCouleur(CAffichageGrid::kCouleurCorps);
    grille->setColorMasque(3);
    EXPECT_EQ(grille->getCouleur(CAffichageGrid::kCouleurCorps), avant);
    grille->setColorMasque(1);
    EXPECT_NE(grille->getCouleur(CAffichageGrid::kCouleurCorps), avant);
}

TEST_F(Grille, APressOnEmptyGroundCreatesAnElementAndItsDragSetsTheLength) {
    faux.Efface();
    cadre.injecteur.Appui(kX + 60, kY + 50);
    std::vector<std::string> attendu = {
        "IndiqueBoutons(2, 70)",  "setParameter(102, 1)",  "setParameterAutomated(100, 0.3)",
        "setParameterAutomated(101, 0.34)", "setParameterAutomated(103, 0.5)",
        // The move rule at the press point: the end handle stays two handles away.
        "setParameterAutomated(100, 0.3)", "setParameterAutomated(101, 0.34)"};
    EXPECT_EQ(faux.Journal(), attendu);
    // While the press creates, pushed values do not re-read the elements.
    framework.MiseAjourComposantGraphique(kTag, 0.f);
    EXPECT_TRUE(grille->getActif(0));
    cadre.injecteur.Deplacement(kX + 130, kY + 50);
    EXPECT_EQ(grille->getXFin(0), 130);
    cadre.injecteur.Relachement(kX + 130, kY + 50);
    EXPECT_EQ(Valeurs(101).back(), 0.65f);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 70", "editor begin 70", "end 70", "editor end 70"}));
    // A second press on free ground takes the second element; a third finds none free.
    cadre.injecteur.Clic(kX + 150, kY + 50);
    EXPECT_TRUE(grille->getActif(1));
    EXPECT_EQ(faux.Journal("setParameterAutomated").back(), "setParameterAutomated(111, 0.79)");
    EXPECT_EQ(Valeurs(114), (std::vector<float>{0.5f}));
}

TEST_F(Grille, WithSnapEdgesLandOnTheUnitAndNoElementGetsNarrowerThanTwoHandles) {
    grille->SetMesure(1, 2, 4, 1);
    EXPECT_EQ(grille->getUniteAimant(), 25);
    cadre.injecteur.Appui(kX + 60, kY + 50);
    for (long x : {130L, 140L, 20L, 49L, 199L, 200L}) cadre.injecteur.Deplacement(kX + x, kY + 50);
    cadre.injecteur.Relachement(kX + 200, kY + 50);
    // Grab the start handle and drag it past the end.
    cadre.injecteur.Appui(kX + grille->getXDebut(0), kY + 50);
    for (long x : {90L, 180L, 199L, 0L}) cadre.injecteur.Deplacement(kX + x, kY + 50);
    cadre.injecteur.Relachement(kX, kY + 50);
    const std::vector<float> debuts = Valeurs(kE0[0]), fins = Valeurs(kE0[1]);
    ASSERT_EQ(debuts.size(), fins.size());
    ASSERT_GT(debuts.size(), 8u);
    // The creation itself puts the end two handles after the start; every
    // edge the mouse moves lands on the unit.
    EXPECT_EQ(fins[0] * kW, 58.f);
    for (size_t i = 1; i < debuts.size(); ++i) {
        const float d = debuts[i] * kW, f = fins[i] * kW;
        EXPECT_FLOAT_EQ(std::fmod(d, 25.f), 0.f) << i << " start " << d;
        EXPECT_FLOAT_EQ(std::fmod(f, 25.f), 0.f) << i << " end " << f;
        EXPECT_GE(f - d, 2.f * CAffichageGrid::kTaillePoignee) << i;
        EXPECT_GE(d, 0.f);
        EXPECT_LE(f, static_cast<float>(kW));
    }
    EXPECT_EQ(grille->getXDebut(0), 0);
}

TEST_F(Grille, LevelBarBodyMoveAndFinePressDeactivation) {
    Script(kE0, 0.25f, 0.5f, 0.5f);
    faux.mValeurs[kE1[2]] = 0.f;
    framework.MiseAjourComposantGraphique(kTag, 0.f);
    // Hover kinds without a press.
    struct Survol {
        long x, y;
        int curseur;
    };
    for (const Survol& s : {Survol{50, 20, 2}, Survol{100, 20, 2}, Survol{75, 53, 3}, Survol{75, 20, 9},
                            Survol{150, 20, 0}}) {
        grille->traiteMouse(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_EQ(grille->GetIndiqueCurseur(), s.curseur) << s.x << "," << s.y;
    }
    // The level bar: level := 1 - y / (H - 4), held in 0..1.
    faux.Efface();
    cadre.injecteur.Appui(kX + 75, kY + 53);
    cadre.injecteur.Deplacement(kX + 75, kY + 24);
    cadre.injecteur.Deplacement(kX + 75, kY - 30);
    cadre.injecteur.Relachement(kX + 75, kY - 30);
    const std::vector<float> niveaux = Valeurs(kE0[3]);
    ASSERT_EQ(niveaux.size(), 3u);
    EXPECT_FLOAT_EQ(niveaux[0], 1.f - 53.f / 96.f);
    EXPECT_FLOAT_EQ(niveaux[1], 0.75f);
    EXPECT_FLOAT_EQ(niveaux[2], 1.f);
    // The body keeps its width and stays inside 0..W.
    faux.Efface();
    cadre.injecteur.Appui(kX + 75, kY + 20);
    cadre.injecteur.Deplacement(kX + 95, kY + 20);
    EXPECT_EQ(grille->getXDebut(0), 70);
    EXPECT_EQ(grille->getXFin(0), 120);
    cadre.injecteur.Deplacement(kX + 230, kY + 20);
    cadre.injecteur.Relachement(kX + 230, kY + 20);
    EXPECT_EQ(grille->getXDebut(0), 150);
    EXPECT_EQ(grille->getXFin(0), 200);
    // A fine press on the element deactivates it, opens no gesture and
    // closes none at its release.
    journal.clear();
    faux.Efface();
    cadre.injecteur.Clic(kX + 175, kY + 20, kBoutonGauche | kShift);
    EXPECT_EQ(faux.Journal("setParameterAutomated"), std::vector<std::string>{"setParameterAutomated(102, 0)"});
    EXPECT_FALSE(grille->getActif(0));
    EXPECT_TRUE(journal.empty());
    // The hit test: inside the rectangle, bounds included.
    EXPECT_EQ(grille->GetIndexVST(kX, kY), kTag);
    EXPECT_EQ(grille->GetIndexVST(kX + kW, kY + kH), kTag);
    EXPECT_EQ(grille->GetIndexVST(kX - 1, kY), -1);
}

TEST_F(Grille, CapacityAndACopyThatOwnsItsElements) {
    grille->AddElement(1, 2, 3, 4, -1);
    EXPECT_EQ(grille->getNombreElements(), 2);
    Script(kE0, 0.1f, 0.2f, 0.f);
    framework.MiseAjourComposantGraphique(kTag, 0.f);
    auto* copie = static_cast<CAffichageGrid*>(grille->newCopy());
    grille->ActifElement(kE0[2], 0);
    EXPECT_FALSE(grille->getActif(0));
    EXPECT_TRUE(copie->getActif(0));
    EXPECT_EQ(copie->getXFin(0), 40);
    copie->forget();
}

}  // namespace
