// The pin matrix: its geometry with the panel's ints, a click that toggles
// one cell and sends the whole array once, the edges of a hit cell, disabled
// rows, the row and column lights, updates from the plug-in, drags (only the
// press toggles) and copies. Built through InitMatriceSwitch in a small
// frame, driven through the injector against the recording fake.

#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CTypeMatriceSwitch.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CouleurImage;
using EssaisGui::ImageDeCouleur;

namespace {

constexpr int kTag = 164;
// Where the matrix stands in the frame.
constexpr long kX = 20, kY = 30;

// Frame colours of the test images.
enum { kImFond = 0, kImLigne = 1, kImColonne = 2, kImPin0 = 10 };  // pins 10..17 for kinds 0..7

// Bitmaps made by code, released after the frame (declared before it).
struct Images {
    CBitmap* fond = EssaisGui::ImageUnie(50, 40, CouleurImage(kImFond));
    CBitmap* ligne = EssaisGui::ImageUnie(40, 4, CouleurImage(kImLigne));
    CBitmap* colonne = EssaisGui::ImageUnie(4, 30, CouleurImage(kImColonne));
    CBitmap* pins[8];
    Images() {
        for (int k = 0; k < 8; ++k) pins[k] = EssaisGui::ImageUnie(4, 4, CouleurImage(kImPin0 + k));
    }
    ~Images() {
        fond->forget();
        ligne->forget();
        colonne->forget();
        for (CBitmap* b : pins) b->forget();
    }
};

// The panel's geometry ints (first cell centre y 4, x 7; first row-light
// centre y 7; row-light x offset 7; column-light y offset 3; first
// column-light centre x 6; first pin centre y 8, x 13; pitches 9; cells 6 x 6)
// for a matrix of the given size.
CTypeMatriceSwitch Descripteur(const Images& im, int lignes, int colonnes, int centreLigneY = 7,
                               int decalageLigneX = 7, int decalageColonneY = 3) {
    return CTypeMatriceSwitch(im.fond, im.pins[0], im.pins[1], im.pins[2], im.pins[3], im.pins[4], im.pins[5],
                              im.pins[6], im.pins[7], nullptr, im.ligne, im.colonne, lignes, colonnes, 4, 7,
                              centreLigneY, decalageLigneX, decalageColonneY, 6, 8, 13, 9, 9, 6, 6, true);
}

class CCadreMatrice : public CInterfaceComposantGraphique {
public:
    explicit CCadreMatrice(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeMatriceSwitch() override {
        for (const auto& d : vAAjouter) vTypeMatriceSwitch.push_back(d);
    }
    std::vector<CTypeMatriceSwitch> vAAjouter;
};

class Matrice : public ::testing::Test {
protected:
    Matrice() : facade(&faux), cadre(120, 100), framework(cadre.frame), ecouteur(&journal) {
        framework.setInterfaceEffetVst(&facade);
        // The panel's descriptor 4 (3 x 4) and a one-row, three-column one.
        framework.vAAjouter.push_back(Descripteur(images, 3, 4));
        framework.vAAjouter.push_back(Descripteur(images, 1, 3));
    }
    void Construit(int index = 0) {
        matrice = framework.InitMatriceSwitch(kX, kY, kTag, index, &ecouteur, nullptr);
        ASSERT_NE(matrice, nullptr);
        cadre.injecteur.Rendu();
        faux.Efface();
        journal.clear();
    }
    // A click whose recorded point is (px, py) in the control's coordinates:
    // the matrix takes the pointer 2 pixels left of and 4 above the press.
    void ClicSurPoint(long px, long py, long b = kBoutonGauche) { cadre.injecteur.Clic(kX + px + 2, kY + py + 4, b); }
    void ClicCellule(int r, int c, long b = kBoutonGauche) {
        const CRect& z = matrice->GetRectCellule(r, c);
        ClicSurPoint((z.left + z.right) / 2, (z.top + z.bottom) / 2, b);
    }
    float Cellule(int r, int c) const { return matrice->GetValeurs()[r * matrice->GetNbColonnes() + c]; }
    // The frame drawn at a point of the control.
    long ImageA(long x, long y) {
        cadre.injecteur.Rendu();
        return ImageDeCouleur(cadre.injecteur.Pixel(kX + x, kY + y));
    }
    long ImagePin(int r, int c) {
        const CRect& z = matrice->GetRectPin(r, c);
        return ImageA((z.left + z.right) / 2, (z.top + z.bottom) / 2);
    }
    int Envois() const { return static_cast<int>(faux.Journal("SetMatriceFloat").size()); }

    Images images;
    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade;
    EssaisGui::CadreEssai cadre;
    CCadreMatrice framework;
    std::vector<std::string> journal;
    EssaisGui::CEcouteurEnregistreur ecouteur;
    CMatriceSwitch* matrice = nullptr;
};

TEST_F(Matrice, GeometryFromThePanelIntsHalvesTowardZero) {
    Construit();
    // Hit cell (r, c): centre (7 + 9c, 4 + 9r), 6 x 6.
    EXPECT_EQ(matrice->GetRectCellule(0, 0), CRect(4, 1, 10, 7));
    EXPECT_EQ(matrice->GetRectCellule(2, 3), CRect(31, 19, 37, 25));
    // Pin (r, c): centre (13 + 9c, 8 + 9r), the 4 x 4 pin image.
    EXPECT_EQ(matrice->GetRectPin(1, 2), CRect(29, 15, 33, 19));
    // Row light: centre x 7 + (3 x 9) / 2 = 20 (13.5 toward zero), y 7 + 9r.
    EXPECT_EQ(matrice->GetRectLumiereLigne(1), CRect(0, 14, 40, 18));
    // Column light: centre x 6 + 9c, y 3 + (3 x 9) / 2 = 16.
    EXPECT_EQ(matrice->GetRectLumiereColonne(3), CRect(31, 1, 35, 31));
    // The control takes the background's size at its position.
    EXPECT_EQ(matrice->getViewSize(), CRect(kX, kY, kX + 50, kY + 40));
    EXPECT_TRUE(matrice->getTransparency());
    // The values were fetched once through the facade at construction.
    EXPECT_EQ(matrice->GetNbCellules(), 12);

    // The panel's 16 x 16 matrix (descriptor 0: row light centre y 6,
    // x offset 6, column-light y offset 2): 6 + (15 x 9) / 2 = 73 and
    // 2 + (16 x 9) / 2 = 74.
    CBitmap* ligne = EssaisGui::ImageUnie(10, 2, CouleurImage(1));
    CBitmap* colonne = EssaisGui::ImageUnie(2, 10, CouleurImage(2));
    Images grand;
    CTypeMatriceSwitch d = Descripteur(grand, 16, 16, 6, 6, 2);
    d.pLumiereLigne = ligne;
    d.pLumiereColonne = colonne;
    framework.vAAjouter.clear();
    CCadreMatrice autre(cadre.frame);
    autre.setInterfaceEffetVst(&facade);
    autre.vAAjouter.push_back(d);
    CMatriceSwitch* m16 = autre.InitMatriceSwitch(0, 0, 160, 0, nullptr, nullptr);
    ASSERT_NE(m16, nullptr);
    EXPECT_EQ(m16->GetRectLumiereLigne(0), CRect(68, 5, 78, 7));
    EXPECT_EQ(m16->GetRectLumiereColonne(15), CRect(140, 69, 142, 79));
    EXPECT_EQ(m16->GetRectCellule(15, 15), CRect(139, 136, 145, 142));
    cadre.frame->removeView(m16, true);
    ligne->forget();
    colonne->forget();
}

// Every pin kind: a click on an empty cell stores the kind's value and sends
// the whole array once; the cell is drawn with the kind's image; a second
// click clears it. A kind outside 0..7 places 1.0.
TEST_F(Matrice, EachPinKindIsPlacedSentOnceDrawnAndCleared) {
    Construit();
    const struct {
        int kind;
        float valeur;
        long image;
    } cas[] = {{0, 1.0f, kImPin0},      {1, 0.75f, kImPin0 + 1},  {2, 0.5f, kImPin0 + 2},
               {3, 0.25f, kImPin0 + 3}, {4, -1.0f, kImPin0 + 4},  {5, -0.75f, kImPin0 + 5},
               {6, -0.5f, kImPin0 + 6}, {7, -0.25f, kImPin0 + 7}, {9, 1.0f, kImPin0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.kind);
        faux.Efface();
        faux.vMatricesRecues.clear();
        matrice->SelectPin(c.kind);
        ClicCellule(1, 2);
        EXPECT_EQ(Cellule(1, 2), c.valeur);
        ASSERT_EQ(faux.vMatricesRecues.size(), 1u);
        EXPECT_EQ(faux.Journal("SetMatriceFloat"), std::vector<std::string>{"SetMatriceFloat(164, cells, 12)"});
        EXPECT_EQ(faux.vMatricesRecues[0][1 * 4 + 2], c.valeur);
        EXPECT_EQ(ImagePin(1, 2), c.image);
        ClicCellule(1, 2);
        EXPECT_EQ(Cellule(1, 2), 0.0f);
        EXPECT_EQ(ImagePin(1, 2), kImFond);
    }
}

// Kind 5 on a cell holding 0.5 clears it (it does not replace the pin); the
// calls of one click in order: the word at the press and again by the move
// rule, the whole array, the word 0 at the release; one gesture.
TEST_F(Matrice, AClickOnAnotherPinClearsItWithTheCallsInOrder) {
    faux.mMatrices[kTag] = std::vector<float>(12, 0.0f);
    faux.mMatrices[kTag][0] = 0.5f;
    Construit();
    ASSERT_EQ(Cellule(0, 0), 0.5f);
    matrice->SelectPin(5);
    ClicCellule(0, 0);
    EXPECT_EQ(Cellule(0, 0), 0.0f);
    EXPECT_EQ(faux.Journal(), (std::vector<std::string>{"IndiqueBoutons(2, 164)", "IndiqueBoutons(2, 164)",
                                                        "SetMatriceFloat(164, cells, 12)", "IndiqueBoutons(0, 164)"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 164", "end 164"}));
}

// The recorded point is 2 pixels left of and 4 above the pointer; a cell
// holds left <= x < right and top < y <= bottom. Cell (1, 2) is (22, 10, 28, 16).
TEST_F(Matrice, HitCellEdgesLeftAndBottomInRightAndTopOut) {
    Construit();
    const struct {
        long px, py;
        bool touche;
    } cas[] = {
        {22, 10, false},  // the click 2 right of and 4 below the corner: left edge in, top edge out
        {22, 11, true},   // left edge, just under the top edge
        {28, 13, false},  // right edge
        {27, 16, true},   // bottom edge
        {27, 17, false},  // under the bottom edge
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        faux.vMatricesRecues.clear();
        ClicSurPoint(c.px, c.py);
        EXPECT_EQ(faux.vMatricesRecues.size(), c.touche ? 1u : 0u);
        EXPECT_EQ(Cellule(1, 2), c.touche ? 1.0f : 0.0f);
        if (c.touche) ClicSurPoint(c.px, c.py);  // clear again
    }
}

TEST_F(Matrice, ADisabledRowIsNeitherToggledNorLitButStillDrawn) {
    faux.mMatrices[kTag] = std::vector<float>(12, 0.0f);
    faux.mMatrices[kTag][1 * 4 + 0] = -1.0f;
    Construit();
    matrice->DisableLigne(1, 1);
    ClicCellule(1, 1);
    EXPECT_EQ(Cellule(1, 1), 0.0f);
    EXPECT_EQ(Envois(), 0);
    EXPECT_EQ(ImagePin(1, 0), kImPin0 + 4);

    // Lit at (0, 1) first; then the pointer over the disabled row keeps it.
    CPoint p(kX + 9 + 2, kY + 4 + 4);
    EXPECT_EQ(matrice->EclaireLigneColonne(0, 0, p), 1);
    EXPECT_EQ(matrice->GetLigneEclairee(), 0);
    EXPECT_EQ(matrice->GetColonneEclairee(), 0);
    CPoint q(kX + 16 + 2, kY + 13 + 4);  // cell (1, 1)
    EXPECT_EQ(matrice->EclaireLigneColonne(0, 0, q), 1);
    EXPECT_EQ(matrice->GetLigneEclairee(), 0);
    EXPECT_EQ(matrice->GetColonneEclairee(), 0);

    // A disabled column too; enabled again, the cell takes clicks.
    matrice->DisableLigne(1, 0);
    matrice->DisableColonne(1, 1);
    ClicCellule(1, 1);
    EXPECT_EQ(Envois(), 0);
    matrice->DisableColonne(1, 0);
    ClicCellule(1, 1);
    EXPECT_EQ(Cellule(1, 1), 1.0f);
}

TEST_F(Matrice, LightsFollowThePointerKeepTheirPlaceBetweenCellsAndGoOffOutside) {
    Construit();
    // Probes: row 2's light at (1, 24), column 3's at (32, 2).
    auto lumieres = [&] { return std::make_pair(ImageA(1, 24), ImageA(32, 2)); };
    EXPECT_EQ(lumieres(), std::make_pair(long{kImFond}, long{kImFond}));

    CPoint p(kX + 34 + 2, kY + 22 + 4);  // inside cell (2, 3)
    EXPECT_EQ(matrice->EclaireLigneColonne(0, 0, p), 1);
    EXPECT_EQ(matrice->GetLigneEclairee(), 2);
    EXPECT_EQ(matrice->GetColonneEclairee(), 3);
    EXPECT_EQ(lumieres(), std::make_pair(long{kImLigne}, long{kImColonne}));

    CPoint entre(kX + 1, kY + 1);  // in the control, over no cell
    EXPECT_EQ(matrice->EclaireLigneColonne(0, 0, entre), 1);
    EXPECT_EQ(matrice->GetLigneEclairee(), 2);
    EXPECT_EQ(matrice->GetColonneEclairee(), 3);
    EXPECT_EQ(lumieres(), std::make_pair(long{kImLigne}, long{kImColonne}));

    // The control's right and bottom edges still belong to it.
    CPoint bord(kX + 50, kY + 40);
    EXPECT_EQ(matrice->EclaireLigneColonne(0, 0, bord), 1);
    CPoint dehors(kX + 51, kY + 10);
    EXPECT_EQ(matrice->EclaireLigneColonne(0, 0, dehors), -1);
    EXPECT_EQ(matrice->GetEtatEclaire(), -1);
    EXPECT_EQ(lumieres(), std::make_pair(long{kImFond}, long{kImFond}));

    // noRow and noColumn clear each.
    EXPECT_EQ(matrice->EclaireLigneColonne(1, 0, p), 1);
    EXPECT_EQ(matrice->GetLigneEclairee(), -1);
    EXPECT_EQ(matrice->GetColonneEclairee(), 3);
    EXPECT_EQ(lumieres(), std::make_pair(long{kImFond}, long{kImColonne}));
    EXPECT_EQ(matrice->EclaireLigneColonne(0, 1, p), 1);
    EXPECT_EQ(matrice->GetLigneEclairee(), 2);
    EXPECT_EQ(matrice->GetColonneEclairee(), -1);

    // Set from outside, as the editor's idle does.
    matrice->SetLigneColonneEclairee(0, 0, 1);
    EXPECT_EQ(ImageA(1, 6), kImLigne);
    matrice->SetLigneColonneEclairee(0, 0, -1);
    EXPECT_EQ(ImageA(1, 6), kImFond);
}

TEST_F(Matrice, AOneRowMatrixLightsColumnsButNeverARow) {
    Construit(1);
    for (int c = 0; c < 3; ++c) {
        CPoint p(kX + 7 + 9 * c + 2, kY + 4 + 4);
        EXPECT_EQ(matrice->EclaireLigneColonne(0, 0, p), 1);
        EXPECT_EQ(matrice->GetLigneEclairee(), -1);
        EXPECT_EQ(matrice->GetColonneEclairee(), c);
    }
}

// Whatever the value pushed, the matrix reads every cell again; a cell that
// is not a number counts as 0; the listener is not told.
TEST_F(Matrice, AnUpdateRereadsEveryCell) {
    Construit();
    std::vector<float> v(12, 0.0f);
    v[0] = 0.25f;
    v[5] = std::numeric_limits<float>::quiet_NaN();
    v[11] = -0.5f;
    faux.mMatrices[kTag] = v;
    framework.MiseAjourComposantGraphique(kTag, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(faux.Journal(), std::vector<std::string>{"GetMatriceFloat(164, cells, 12)"});
    EXPECT_EQ(Cellule(0, 0), 0.25f);
    EXPECT_EQ(Cellule(1, 1), 0.0f);
    EXPECT_EQ(Cellule(2, 3), -0.5f);
    EXPECT_EQ(ImagePin(0, 0), kImPin0 + 3);
    EXPECT_EQ(ImagePin(2, 3), kImPin0 + 6);
    EXPECT_TRUE(journal.empty());
}

// Cell values drawn by band: above 0.75 the 1.0 pin ... any other negative
// value the -0.25 pin.
TEST_F(Matrice, ValuesAreDrawnByBand) {
    const struct {
        float v;
        long image;
    } cas[] = {{0.9f, kImPin0},      {0.76f, kImPin0},      {0.75f, kImPin0 + 1}, {0.51f, kImPin0 + 1},
               {0.5f, kImPin0 + 2},  {0.26f, kImPin0 + 2},  {0.25f, kImPin0 + 3}, {0.01f, kImPin0 + 3},
               {-0.8f, kImPin0 + 4}, {-0.75f, kImPin0 + 5}, {-0.5f, kImPin0 + 6}, {-0.3f, kImPin0 + 6},
               {-0.25f, kImPin0 + 7}, {-0.01f, kImPin0 + 7}, {0.0f, kImFond}};
    Construit();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.v);
        faux.mMatrices[kTag] = std::vector<float>(12, c.v);
        matrice->MiseAJourComposant(kTag, 0.0f);
        EXPECT_EQ(ImagePin(2, 1), c.image);
    }
}

// A drag across three cells toggles only the pressed one and sends once.
TEST_F(Matrice, ADragAcrossCellsTogglesOnlyThePressedCell) {
    Construit();
    const CRect& a = matrice->GetRectCellule(0, 0);
    const CRect& b = matrice->GetRectCellule(0, 3);
    cadre.injecteur.Glisse(kX + a.left + 4, kY + a.top + 6, kX + b.left + 4, kY + b.top + 6, kBoutonGauche, 9);
    EXPECT_EQ(Cellule(0, 0), 1.0f);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(Cellule(0, c), 0.0f);
    EXPECT_EQ(Envois(), 1);
    // Every move still reports the word; the release reports 0.
    EXPECT_EQ(faux.Journal("IndiqueBoutons").back(), "IndiqueBoutons(0, 164)");
    EXPECT_GT(faux.Journal("IndiqueBoutons").size(), 4u);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 164", "end 164"}));
}

TEST_F(Matrice, ACopyHasItsOwnCells) {
    Construit();
    ClicCellule(2, 2);
    std::unique_ptr<CView, void (*)(CView*)> copie(matrice->newCopy(), [](CView* v) { v->forget(); });
    auto* m = dynamic_cast<CMatriceSwitch*>(copie.get());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isTypeOf("CMatriceSwitch"));
    EXPECT_NE(m->GetValeurs(), matrice->GetValeurs());
    EXPECT_EQ(m->GetValeurs()[2 * 4 + 2], 1.0f);
    ClicCellule(2, 2);
    EXPECT_EQ(m->GetValeurs()[2 * 4 + 2], 1.0f);
}

TEST_F(Matrice, ADescriptorIndexOutsideTheVectorBuildsNothing) {
    EXPECT_EQ(framework.InitMatriceSwitch(0, 0, kTag, 5, &ecouteur, nullptr), nullptr);
    EXPECT_EQ(framework.NombreEcouteurs(kTag), 0);
}

}  // namespace
