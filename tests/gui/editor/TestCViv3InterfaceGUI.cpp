// The panel's control looks: every look of every kind builds a control
// through its Init operation on the generated images, each strip holding the
// frame count and size of the images' manifest; the stated values of each
// look; the keyboard's key geometry; the kinds the panel has no look for.

#include "gui/editor/CViv3InterfaceGUI.h"
#include "gui/editor/LooksPanneau.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CAfficheTexte.h"
#include "gui/toolkit/CBoutonLineaire.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CBoutonRotatifDouble.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CComposant2D.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CElementClavier.h"
#include "gui/toolkit/CKick.h"
#include "gui/toolkit/CLed.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CPopUp.h"
#include "gui/toolkit/CSwitch.h"
#include "gui/toolkit/CSwitchXPos.h"
#include "gui/toolkit/CVuMetreAiguille.h"
#include "gui/toolkit/CGestionBitMap.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "platform/vstgui/CView.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef VORA_MANIFESTE_IMAGES

using namespace VSTGUI;

namespace {

// One row of the images' manifest: frames and whole-strip size.
struct stImage {
    // Frame count, then the width and height of the whole strip; all zero until a manifest row
    // fills them.
    int iImages = 0, iLargeur = 0, iHauteur = 0;
};

// The manifest read by resource number (comment lines and the header skipped).
const std::map<int, stImage>& Manifeste() {
    // Built once, on the first call, through a function-local static, and then shared by every
    // test in the process.
    static const std::map<int, stImage> m = [] {
        std::map<int, stImage> lu;
        // The path comes from VORA_MANIFESTE_IMAGES, without which this whole file compiles to
        // nothing. If the file cannot be opened, getline fails at once, the map stays empty, and
        // every image lookup then fails.
        std::ifstream f(VORA_MANIFESTE_IMAGES);
        std::string ligne;
        while (std::getline(f, ligne)) {
            // Skips blank lines, '#' comment lines and the header row, which starts with "numero".
            if (ligne.empty() || ligne[0] == '#' || ligne.compare(0, 6, "numero") == 0) continue;
            std::vector<std::string> c;
            std::stringstream ss(ligne);
            std::string champ;
            while (std::getline(ss, champ, '\t')) c.push_back(champ);
            // Rows with fewer than five tab-separated fields are ignored.
            if (c.size() < 5) continue;
            // Column 0 is the resource number; columns 2 to 4 are frames, width and height; column
            // 1 is not read. A duplicate number keeps the last row, and a non-numeric field makes
            // std::stoi throw.
            lu[std::stoi(c[0])] = {std::stoi(c[2]), std::stoi(c[3]), std::stoi(c[4])};
        }
        return lu;
    }();
    return m;
}

// The panel's framework over the recording fake, in a frame large enough
// for the biggest control, with the generated images as the resources.
class LooksPanneau : public CSuiteRessourcesPanneau {
protected:
    // Members, including gui, are built before this body runs; here the shared bitmap cache is
    // registered and gui is given the facade.
    LooksPanneau() {
        CGestionBitMap::EnregistrementInstance();
        // Every plug-in call the panel makes goes through facade and is recorded by faux.
        gui.setInterfaceEffetVst(&facade);
    }
    // The body runs before the members are destroyed, so the cache is released while gui still
    // exists.
    ~LooksPanneau() override { CGestionBitMap::LiberationInstance(); }

    // The image is generated and has the manifest's size; its frame count is
    // the look's.
    static void ImageDuManifeste(const CBitmap* b, int iImagesLook, const std::string& ou) {
        // An ASSERT here returns only from this helper, so the calling test goes on to its next
        // check.
        ASSERT_NE(b, nullptr) << ou;
        // Looks up the manifest row by the bitmap's resource number.
        const auto it = Manifeste().find(static_cast<int>(b->getResourceNumber()));
        ASSERT_NE(it, Manifeste().end()) << ou << ": image " << b->getResourceNumber() << " not in the manifest";
        EXPECT_TRUE(b->isLoaded()) << ou << ": image " << b->getResourceNumber();
        // The size compared is the whole strip, not a single frame.
        EXPECT_EQ(b->getWidth(), it->second.iLargeur) << ou;
        EXPECT_EQ(b->getHeight(), it->second.iHauteur) << ou;
        // A count of 0 skips the frame-count check; the two-argument overload passes 0.
        if (iImagesLook > 0) {
            EXPECT_EQ(iImagesLook, it->second.iImages) << ou << ": image " << b->getResourceNumber();
        }
    }
    static void ImageDuManifeste(const CBitmap* b, const std::string& ou) { ImageDuManifeste(b, 0, ou); }
    // A missing bitmap gives kAucuneImage, which the tables' 0 entries for an absent image are
    // compared against.
    static int Numero(const CBitmap* b) { return b ? static_cast<int>(b->getResourceNumber()) : kAucuneImage; }

    // A control built at (5, 7) of the frame has the expected size there.
    static void Taille(const CView* v, long largeur, long hauteur, const std::string& ou) {
        // The control must sit at the (5, 7) passed to its Init operation and have the size given.
        ASSERT_NE(v, nullptr) << ou;
        EXPECT_EQ(v->getViewSize().left, 5) << ou;
        EXPECT_EQ(v->getViewSize().top, 7) << ou;
        EXPECT_EQ(v->getWidth(), largeur) << ou;
        EXPECT_EQ(v->getHeight(), hauteur) << ou;
    }
    // Height of one frame, found by integer division: a 64-frame strip 2048 high gives 32 per
    // frame.
    static long HauteurImage(const CBitmap* b, int n) { return b->getHeight() / n; }

    // Declaration order matters: faux comes before facade, which takes its address, and cadre
    // before gui, which takes cadre.frame.
    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade{&faux};
    // A 1000 by 700 frame, large enough for the biggest control.
    EssaisGui::CadreEssai cadre{1000, 700};
    CViv3InterfaceGUI gui{cadre.frame};
};

// Builds the failure label, e.g. Look("knob", 3) gives "knob 3".
std::string Look(const char* genre, int i) { return std::string(genre) + " " + std::to_string(i); }

// Every look of every kind the panel builds: the descriptor's images are the
// generated ones at their manifest's size and frame count, and the control
// built from it takes the size the kind gives it; a look past the last one
// does not exist.
TEST_F(LooksPanneau, ChaqueLookConstruitSonControleSurLesImagesGenerees) {
    // One tag for every control built; the dual knob also takes tag + 1.
    const long tag = 40;
    // Both knob images share one frame count; the control is one frame of the first strip, as wide
    // as that strip.
    for (int i = 0; i < kNbLooksBoutonRotatif; ++i) {
        const auto ou = Look("knob", i);
        CTypeBoutonRotatif* d = gui.GetTypeBoutonRotatif(i);
        ASSERT_NE(d, nullptr) << ou;
        ImageDuManifeste(d->pBitmap, d->iNbImages, ou);
        ImageDuManifeste(d->pBitmap2, d->iNbImages, ou);
        Taille(gui.InitBoutonRotatif(5, 7, tag, i, 0, 0, nullptr, nullptr), d->pBitmap->getWidth(),
               HauteurImage(d->pBitmap, d->iNbImages), ou);
    }
    for (int i = 0; i < kNbLooksBoutonRotatifDouble; ++i) {
        const auto ou = Look("dual knob", i);
        CTypeBoutonRotatifDouble* d = gui.GetTypeBoutonRotatifDouble(i);
        ASSERT_NE(d, nullptr) << ou;
        // Ring and centre each have their own frame count; only the ring sets the control's size.
        ImageDuManifeste(d->pBitmapAnneau, d->iNbImagesAnneau, ou);
        ImageDuManifeste(d->pBitmapCentre, d->iNbImagesCentre, ou);
        Taille(gui.InitBoutonRotatifDouble(5, 7, tag, tag + 1, i, 0, 0, nullptr, nullptr),
               d->pBitmapAnneau->getWidth(), HauteurImage(d->pBitmapAnneau, d->iNbImagesAnneau), ou);
    }
    {
        // The fader has one look, with single-frame handle and track; the control takes the whole
        // track image's size.
        CTypeBoutonLineaire* d = gui.GetTypeBoutonLineaire(0);
        ASSERT_NE(d, nullptr);
        ImageDuManifeste(d->pBitmapPoignee, 1, "fader handle");
        ImageDuManifeste(d->pBitmapFond, 1, "fader track");
        Taille(gui.InitBoutonLineaire(5, 7, tag, 0, 0, 0, nullptr, nullptr), d->pBitmapFond->getWidth(),
               d->pBitmapFond->getHeight(), "fader");
    }
    for (int i = 0; i < kNbLooksSwitch; ++i) {
        const auto ou = Look("switch", i);
        CTypeSwitch* d = gui.GetTypeSwitch(i);
        ASSERT_NE(d, nullptr) << ou;
        ImageDuManifeste(d->pBitmap, d->iNbImages, ou);
        // The second look of a pair has the first's frames and size.
        if (d->pBitmap2) {
            ImageDuManifeste(d->pBitmap2, d->iNbImages, ou);
            EXPECT_EQ(d->pBitmap2->getWidth(), d->pBitmap->getWidth()) << ou;
            EXPECT_EQ(d->pBitmap2->getHeight(), d->pBitmap->getHeight()) << ou;
        }
        // Size of one frame of the first image.
        Taille(gui.InitSwitch(5, 7, tag, i, 0, 0, nullptr, nullptr), d->pBitmap->getWidth(),
               HauteurImage(d->pBitmap, d->iNbImages), ou);
    }
    for (int i = 0; i < kNbLooksSwitchXPos; ++i) {
        const auto ou = Look("multi-position switch", i);
        CTypeSwitchXPos* d = gui.GetTypeSwitchXPos(i);
        ASSERT_NE(d, nullptr) << ou;
        ImageDuManifeste(d->pBitmap, d->iNbImages, ou);
        // Multi-position switches have no second image.
        EXPECT_EQ(d->pBitmap2, nullptr) << ou;
        Taille(gui.InitSwitchXPos(5, 7, tag, i, 0, 0, nullptr, nullptr), d->pBitmap->getWidth(),
               HauteurImage(d->pBitmap, d->iNbImages), ou);
    }
    for (int i = 0; i < kNbLooksKick; ++i) {
        const auto ou = Look("kick", i);
        CTypeKick* d = gui.GetTypeKick(i);
        ASSERT_NE(d, nullptr) << ou;
        ImageDuManifeste(d->pBitmap, d->iNbImages, ou);
        // The second kick image is optional and is checked only when present.
        if (d->pBitmap2) ImageDuManifeste(d->pBitmap2, d->iNbImages, ou);
        // InitKick takes an extra argument ahead of the tag, so the tag is the fourth argument
        // here.
        Taille(gui.InitKick(5, 7, 0, tag, i, 0, 0, nullptr, nullptr), d->pBitmap->getWidth(),
               HauteurImage(d->pBitmap, d->iNbImages), ou);
    }
    {
        CTypeLed* d = gui.GetTypeLed(0);
        ASSERT_NE(d, nullptr);
        // The LED's strip sets its frame count and the control's one-frame size.
        ImageDuManifeste(d->pBande, d->iNbImages, "LED");
        Taille(gui.InitLed(5, 7, tag, 0, nullptr, nullptr), d->pBande->getWidth(),
               HauteurImage(d->pBande, d->iNbImages), "LED");
    }
    {
        CTypeComposant2D* d = gui.GetTypeComposant2D(0);
        ASSERT_NE(d, nullptr);
        // The joystick's background is one frame and gives the control its size.
        ImageDuManifeste(d->pFond, 1, "joystick");
        Taille(gui.InitComposant2D(5, 7, tag, 0, nullptr, nullptr), d->pFond->getWidth(), d->pFond->getHeight(),
               "joystick");
    }
    {
        CTypeAffichageCourbe* d = gui.GetTypeAffichageCourbe(0);
        ASSERT_NE(d, nullptr);
        ImageDuManifeste(d->pImage, 1, "curve display");
        // This control and several below are built with their own fixed tags rather than tag.
        Taille(gui.InitAffichageCourbe(5, 7, 284, 0, nullptr, nullptr), d->pImage->getWidth(),
               d->pImage->getHeight(), "curve display");
    }
    // Three menu entries, passed with the count 3 to every menu look.
    const char* const entrees[] = {"a", "-", "b"};
    for (int i = 0; i < kNbLooksChoix; ++i) {
        const auto ou = Look("menu", i);
        CTypeChoix* d = gui.GetTypeChoix(i);
        ASSERT_NE(d, nullptr) << ou;
        // Any of the three menu images may be absent; only those present are checked against the
        // manifest.
        for (const CBitmap* b : {d->pFond, d->pSecond, d->pAlternatif})
            if (b) ImageDuManifeste(b, 1, ou);
        // A menu without a face has a zero rectangle.
        Taille(gui.InitChoix(5, 7, tag, i, 3, entrees, nullptr, nullptr), d->pFond ? d->pFond->getWidth() : 0,
               d->pFond ? d->pFond->getHeight() : 0, ou);
    }
    for (int i = 0; i < kNbLooksAfficheTexte; ++i) {
        const auto ou = Look("text", i);
        CTypeAfficheTexte* d = gui.GetTypeAfficheTexte(i);
        ASSERT_NE(d, nullptr) << ou;
        // One text look drives both the display and the edit field, and both take the background's
        // size.
        ImageDuManifeste(d->pFond, 1, ou);
        Taille(gui.InitAfficheTexte(5, 7, tag, i, nullptr, nullptr), d->pFond->getWidth(), d->pFond->getHeight(),
               ou);
        Taille(gui.InitEditTexte(5, 7, tag, i, nullptr, nullptr), d->pFond->getWidth(), d->pFond->getHeight(), ou);
    }
    {
        CTypePopUp* d = gui.GetTypePopUp(0);
        ASSERT_NE(d, nullptr);
        // All four pop-up backgrounds are checked; the control takes the first one's size.
        for (const CBitmap* b : d->pFonds) ImageDuManifeste(b, 1, "pop-up");
        Taille(gui.InitPopUp(5, 7, 300, 0, nullptr), d->pFonds[0]->getWidth(), d->pFonds[0]->getHeight(), "pop-up");
    }
    {
        CTypeClavier* d = gui.GetTypeClavier(0);
        ASSERT_NE(d, nullptr);
        // Eight single-frame keyboard images; the background sets the control's size.
        for (const CBitmap* b : {d->pFond, d->pNoire, d->pRe, d->pSol, d->pLa, d->pDoFa, d->pMiSi, d->pDoDernier})
            ImageDuManifeste(b, 1, "keyboard");
        Taille(gui.InitClavier(5, 7, 253, 0, nullptr, nullptr), d->pFond->getWidth(), d->pFond->getHeight(),
               "keyboard");
    }
    for (int i = 0; i < kNbLooksMatriceSwitch; ++i) {
        const auto ou = Look("pin matrix", i);
        CTypeMatriceSwitch* d = gui.GetTypeMatriceSwitch(i);
        ASSERT_NE(d, nullptr) << ou;
        // Eleven single-frame images per matrix look; the background sets the control's size.
        for (const CBitmap* b : {d->pFond, d->pPin10, d->pPin075, d->pPin05, d->pPin025, d->pPinM10, d->pPinM075,
                                 d->pPinM05, d->pPinM025, d->pLumiereLigne, d->pLumiereColonne})
            ImageDuManifeste(b, 1, ou);
        Taille(gui.InitMatriceSwitch(5, 7, 160, i, nullptr, nullptr), d->pFond->getWidth(), d->pFond->getHeight(),
               ou);
    }
    {
        CTypeVuMetreAiguille* d = gui.GetTypeVuMetreAiguille(0);
        ASSERT_NE(d, nullptr);
        ImageDuManifeste(d->pFace, 1, "needle meter face");
        // The face is a single frame, while the needle strip must hold the look's iNbImages
        // frames.
        ImageDuManifeste(d->pAiguilles, d->iNbImages, "needle strip");
        Taille(gui.InitVuMetreAiguille(5, 7, 254, 0, nullptr, nullptr), d->pFace->getWidth(), d->pFace->getHeight(),
               "needle meter");
    }

    // No look past the last of each kind.
    EXPECT_EQ(gui.GetTypeBoutonRotatif(kNbLooksBoutonRotatif), nullptr);
    // The count of each kind is the first index out of range, and it must give nullptr rather than
    // a descriptor.
    EXPECT_EQ(gui.GetTypeBoutonRotatifDouble(kNbLooksBoutonRotatifDouble), nullptr);
    EXPECT_EQ(gui.GetTypeBoutonLineaire(kNbLooksBoutonLineaire), nullptr);
    EXPECT_EQ(gui.GetTypeSwitch(kNbLooksSwitch), nullptr);
    EXPECT_EQ(gui.GetTypeSwitchXPos(kNbLooksSwitchXPos), nullptr);
    EXPECT_EQ(gui.GetTypeLed(kNbLooksLed), nullptr);
    EXPECT_EQ(gui.GetTypeKick(kNbLooksKick), nullptr);
    EXPECT_EQ(gui.GetTypeComposant2D(kNbLooksComposant2D), nullptr);
    EXPECT_EQ(gui.GetTypeAffichageCourbe(kNbLooksAffichageCourbe), nullptr);
    EXPECT_EQ(gui.GetTypeChoix(kNbLooksChoix), nullptr);
    EXPECT_EQ(gui.GetTypeAfficheTexte(kNbLooksAfficheTexte), nullptr);
    EXPECT_EQ(gui.GetTypePopUp(kNbLooksPopUp), nullptr);
    EXPECT_EQ(gui.GetTypeClavier(kNbLooksClavier), nullptr);
    EXPECT_EQ(gui.GetTypeMatriceSwitch(kNbLooksMatriceSwitch), nullptr);
    EXPECT_EQ(gui.GetTypeVuMetreAiguille(kNbLooksVuMetreAiguille), nullptr);
}

// The four kinds the panel has no look for keep empty vectors.
TEST_F(LooksPanneau, LesGenresSansLookRestentVides) {
    // Index 0 already misses for these kinds, since they hold no looks at all.
    EXPECT_EQ(gui.GetTypeAffichageGrid(0), nullptr);
    EXPECT_EQ(gui.GetTypeClavierNouveau(0), nullptr);
    EXPECT_EQ(gui.GetTypeVuMetre(0), nullptr);
    EXPECT_EQ(gui.GetTypeVuMetreMulti(0), nullptr);
}

// Every image comes from the process-wide cache: two frameworks share them,
// and a framework's hooks add each image to the cache once.
TEST_F(LooksPanneau, LesImagesViennentDuCachePartage) {
    // A second framework on the same frame; its descriptors must point at the very same cached
    // bitmaps.
    CViv3InterfaceGUI autre(cadre.frame);
    // Knob look 0's image is resource 1, read straight from the cache.
    EXPECT_EQ(gui.GetTypeBoutonRotatif(0)->pBitmap, CGestionBitMap::getBitmap(1));
    EXPECT_EQ(gui.GetTypeBoutonRotatif(1)->pBitmap, autre.GetTypeBoutonRotatif(1)->pBitmap);
    // Matrix look 0's full pin and look 7's pin both use resource 6001, and here they are one
    // object.
    EXPECT_EQ(gui.GetTypeMatriceSwitch(0)->pPin10, autre.GetTypeMatriceSwitch(7)->pPinM025);
    // The getters load a kind's images into the cache on first use. The matrix images were already
    // loaded above, and the dual knob's centre (10) is shared with knob look 1, so only the three
    // ring strips should be new.
    const int avant = CGestionBitMap::NombreImages();
    autre.GetTypeMatriceSwitch(0);
    autre.GetTypeBoutonRotatifDouble(0);
    EXPECT_EQ(CGestionBitMap::NombreImages(), avant + 3) << "ring strips 9, 12, 13; the rest is cached";
}

// The knobs' and dual knobs' stated values, with the centre and hit sizes a
// -1 leaves to the image (the small knob's strip is 32 wide, 32 per frame).
TEST_F(LooksPanneau, BoutonsValeursDesLooks) {
    const struct {
        // Resource numbers of both images, frame count, hit half-sizes and centre for each knob
        // look.
        int look1, look2, images, demiL, demiH, cx, cy;
    } rotatifs[] = {{1, 1, 64, 17, 17, 40, 32}, {10, 10, 64, 17, 17, 16, 16}, {11, 11, 64, 8, 32, 16, 42}};
    for (int i = 0; i < 3; ++i) {
        const auto& c = rotatifs[i];
        const CTypeBoutonRotatif* d = gui.GetTypeBoutonRotatif(i);
        EXPECT_EQ(Numero(d->pBitmap), c.look1) << i;
        EXPECT_EQ(Numero(d->pBitmap2), c.look2) << i;
        EXPECT_EQ(d->iNbImages, c.images) << i;
        EXPECT_TRUE(d->bTransparent) << i;
        EXPECT_EQ(d->iDemiLargeurZone, c.demiL) << i;
        EXPECT_EQ(d->iDemiHauteurZone, c.demiH) << i;
        EXPECT_EQ(d->iCentreX, c.cx) << i;
        EXPECT_EQ(d->iCentreY, c.cy) << i;
        EXPECT_FLOAT_EQ(d->fFacteurFin, 20.f) << i;
    }
    const struct {
        int anneau, imagesAnneau, cx, cy, inverse;
    } doubles[] = {{9, 6, 37, 36, 0}, {13, 6, 37, 36, 0}, {12, 64, 33, 33, 1}};
    for (int i = 0; i < 3; ++i) {
        const auto& c = doubles[i];
        const CTypeBoutonRotatifDouble* d = gui.GetTypeBoutonRotatifDouble(i);
        EXPECT_EQ(Numero(d->pBitmapAnneau), c.anneau) << i;
        EXPECT_EQ(Numero(d->pBitmapCentre), 10) << i;
        EXPECT_EQ(d->iNbImagesAnneau, c.imagesAnneau) << i;
        EXPECT_EQ(d->iNbImagesCentre, 64) << i;
        EXPECT_TRUE(d->bTransparent) << i;
        // Hit half-sizes of -1: half the ring frame.
        EXPECT_EQ(d->iDemiLargeurZone, d->iLargeur / 2) << i;
        EXPECT_EQ(d->iDemiHauteurZone, d->iHauteur / 2) << i;
        EXPECT_EQ(d->iRayonCentre, 17) << i;
        EXPECT_EQ(d->iCentreX, c.cx) << i;
        EXPECT_EQ(d->iCentreY, c.cy) << i;
        EXPECT_EQ(d->iReserve, 0) << i;
        EXPECT_EQ(d->iInverse, c.inverse) << i;
        EXPECT_FLOAT_EQ(d->fFacteurFin, 20.f) << i;
    }
    // The fader's single look: handle 8003 on track 8001, with no reserve image.
    const CTypeBoutonLineaire* f = gui.GetTypeBoutonLineaire(0);
    EXPECT_EQ(Numero(f->pBitmapPoignee), 8003);
    EXPECT_EQ(Numero(f->pBitmapFond), 8001);
    EXPECT_EQ(f->pBitmapReserve, nullptr);
    EXPECT_EQ(f->iDecalageX, 0);
    EXPECT_TRUE(f->bTransparent);
    EXPECT_EQ(f->iHorizontal, 0);
    EXPECT_FLOAT_EQ(f->fFacteurFin, 20.f);
    // Margins 0: the handle's centre runs over the whole track less half a handle.
    EXPECT_EQ(f->iPositionMin, f->pBitmapPoignee->getHeight() / 2);
    EXPECT_EQ(f->iPositionMax, f->pBitmapFond->getHeight() - f->pBitmapPoignee->getHeight() / 2);
}

TEST_F(LooksPanneau, SwitchsEtKicksValeursDesLooks) {
    const struct {
        // Looks 0 and 1 use the same pair of images swapped; look 2 has no second image.
        int look1, look2, images, inverse, survol;
    } switchs[] = {{9006, 9007, 2, 0, 0}, {9007, 9006, 2, 0, 0}, {9001, 0, 2, 0, 0}, {14, 18, 3, 1, 1},
                   {19, 20, 3, 0, 1},     {21, 22, 3, 1, 1},     {23, 24, 3, 1, 1}};
    for (int i = 0; i < 7; ++i) {
        const auto& c = switchs[i];
        const CTypeSwitch* d = gui.GetTypeSwitch(i);
        EXPECT_EQ(Numero(d->pBitmap), c.look1) << i;
        EXPECT_EQ(Numero(d->pBitmap2), c.look2) << i;
        EXPECT_EQ(d->iNbImages, c.images) << i;
        EXPECT_EQ(d->iInverse, c.inverse) << i;
        EXPECT_EQ(d->iSurvol, c.survol) << i;
        EXPECT_EQ(d->pBitmapReserve, nullptr) << i;
        EXPECT_EQ(d->pBitmap3, nullptr) << i;
        EXPECT_EQ(d->pBitmap4, nullptr) << i;
    }
    const struct {
        // A hit half-size of -1 stands for half the frame (look 3 only).
        int bande, images, inverse, demiL, demiH, cycle, horizontal;
    } xpos[] = {{3, 2, 1, 10, 15, 1, 0},     {4, 3, 1, 10, 15, 1, 0},  {8, 3, 1, 10, 15, 1, 0},
                {17, 7, 0, -1, -1, 0, 1},    {16, 10, 0, 16, 16, 0, 0}, {6, 2, 0, 10, 10, 1, 0},
                {7, 2, 0, 10, 10, 1, 1},     {2, 5, 1, 10, 20, 1, 0},  {6023, 8, 1, 10, 40, 0, 0},
                {15, 2, 0, 10, 10, 1, 1}};
    for (int i = 0; i < 10; ++i) {
        const auto& c = xpos[i];
        const CTypeSwitchXPos* d = gui.GetTypeSwitchXPos(i);
        EXPECT_EQ(Numero(d->pBitmap), c.bande) << i;
        EXPECT_EQ(d->iNbImages, c.images) << i;
        EXPECT_EQ(d->iInverse, c.inverse) << i;
        EXPECT_EQ(d->iSurvol, 0) << i;
        // -1: half the frame (the page selector's hit area is its whole cell strip).
        EXPECT_EQ(d->iDemiLargeurZone, c.demiL == -1 ? d->iLargeur / 2 : c.demiL) << i;
        EXPECT_EQ(d->iDemiHauteurZone, c.demiH == -1 ? d->iHauteur / 2 : c.demiH) << i;
        EXPECT_EQ(d->iCycle, c.cycle) << i;
        EXPECT_EQ(d->iHorizontal, c.horizontal) << i;
    }
    // Fourteen kick looks; only the first two have a second image, and look 2 is a single frame.
    const struct {
        int look1, look2, images;
    } kicks[] = {{9008, 9009, 2}, {9010, 9011, 2}, {2007, 0, 1}, {2011, 0, 2}, {2010, 0, 2},
                 {9016, 0, 2},    {9017, 0, 2},    {15, 0, 2},   {8004, 0, 2}, {8005, 0, 2},
                 {9014, 0, 2},    {1031, 0, 2},    {1032, 0, 2}, {2013, 0, 2}};
    for (int i = 0; i < 14; ++i) {
        const auto& c = kicks[i];
        const CTypeKick* d = gui.GetTypeKick(i);
        EXPECT_EQ(Numero(d->pBitmap), c.look1) << i;
        EXPECT_EQ(Numero(d->pBitmap2), c.look2) << i;
        EXPECT_EQ(d->iNbImages, c.images) << i;
        EXPECT_EQ(d->iInverse, 0) << i;
        EXPECT_EQ(d->iSurvol, 0) << i;
        EXPECT_EQ(d->pBitmap3, nullptr) << i;
    }
    // The single LED look: one two-frame strip and no transparency.
    const CTypeLed* led = gui.GetTypeLed(0);
    EXPECT_EQ(Numero(led->pBande), 5);
    EXPECT_EQ(led->pBande2, nullptr);
    EXPECT_EQ(led->pBande3, nullptr);
    EXPECT_EQ(led->iNbImages, 2);
    EXPECT_EQ(led->iInverse, 0);
    EXPECT_FALSE(led->bTransparent);
}

TEST_F(LooksPanneau, MenusTextesEtPopUpValeursDesLooks) {
    // Opaque RGBA colours used in the menus' and texts' rows.
    const CColor blanc{255, 255, 255, 255}, noir{0, 0, 0, 255}, vert{0, 255, 0, 255};
    // Fonts are compared by pointer identity, not by their description.
    CFontDesc* const N = kNormalFont;
    CFontDesc* const P = kNormalFontSmall;
    CFontDesc* const PP = kNormalFontSmaller;
    CFontDesc* const TP = kNormalFontVerySmall;
    const struct {
        // Font, first value, style word, text and background colours, and the three image resource
        // numbers (0 where absent).
        CFontDesc* police;
        long premier, style;
        CColor texte, fond;
        int image, second, alternatif;
    } choix[] = {{N, 10, 1024, blanc, vert, 9100, 0, 0},         {N, 10, 3073, blanc, vert, 9003, 9002, 9002},
                 {P, 4, 1025, blanc, noir, 9005, 9004, 9004},     {N, 10, 7169, blanc, vert, 0, 0, 0},
                 {N, 10, 3073, vert, vert, 9012, 9013, 9013},     {N, 10, 1025, blanc, vert, 1028, 0, 0},
                 {PP, 8, 1024, blanc, noir, 9100, 0, 0},          {PP, 8, 1024, blanc, noir, 9100, 0, 0},
                 {N, 10, 2048, blanc, vert, 1030, 0, 0},          {PP, 6, 3073, blanc, vert, 1028, 0, 0},
                 {TP, 4, 1024, blanc, noir, 6017, 0, 0},          {P, 4, 1024, blanc, noir, 6018, 0, 0},
                 {P, 4, 1024, blanc, noir, 9015, 0, 0}};
    for (int i = 0; i < 13; ++i) {
        const auto& c = choix[i];
        const CTypeChoix* d = gui.GetTypeChoix(i);
        EXPECT_EQ(d->pPolice, c.police) << i;
        EXPECT_EQ(d->lPremier, c.premier) << i;
        EXPECT_EQ(d->lStyle, c.style) << i;
        EXPECT_TRUE(d->couleurTexte == c.texte) << i;
        EXPECT_TRUE(d->couleurFond == c.fond) << i;
        EXPECT_EQ(Numero(d->pFond), c.image) << i;
        EXPECT_EQ(Numero(d->pSecond), c.second) << i;
        EXPECT_EQ(Numero(d->pAlternatif), c.alternatif) << i;
    }
    // Equal looks keep their own indices.
    EXPECT_NE(gui.GetTypeChoix(6), gui.GetTypeChoix(7));

    const struct {
        int fond;
        CFontDesc* police;
    } textes[] = {{9100, P}, {9101, P}, {9100, TP}, {1006, TP}, {9100, P}, {9100, P}, {1006, P}, {9102, P}};
    for (int i = 0; i < 8; ++i) {
        const CTypeAfficheTexte* d = gui.GetTypeAfficheTexte(i);
        EXPECT_EQ(Numero(d->pFond), textes[i].fond) << i;
        EXPECT_EQ(d->pPolice, textes[i].police) << i;
        EXPECT_EQ(d->lStyle, 1) << i;
        EXPECT_TRUE(d->couleurTexte == blanc) << i;
        EXPECT_TRUE(d->couleurFond == noir) << i;
        // Every text look starts with an empty text.
        EXPECT_STREQ(d->szTexte, "") << i;
    }
    EXPECT_NE(gui.GetTypeAfficheTexte(0), gui.GetTypeAfficheTexte(4));
    EXPECT_NE(gui.GetTypeAfficheTexte(4), gui.GetTypeAfficheTexte(5));

    const CTypePopUp* p = gui.GetTypePopUp(0);
    // Resource numbers of the four pop-up backgrounds, in index order.
    const int fonds[] = {3004, 3005, 3013, 3014};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Numero(p->pFonds[k]), fonds[k]) << k;
    // Widest first, each with room for its text above the 10-pixel foot.
    for (int k = 1; k < 4; ++k) EXPECT_LT(p->pFonds[k]->getWidth(), p->pFonds[k - 1]->getWidth()) << k;
    // Every background is taller than the 10-pixel foot.
    for (const CBitmap* b : p->pFonds) EXPECT_GT(b->getHeight(), 10);
}

TEST_F(LooksPanneau, JoystickCourbesEtAiguilleValeursDesLooks) {
    // The joystick's single look.
    const CTypeComposant2D* j = gui.GetTypeComposant2D(0);
    EXPECT_EQ(Numero(j->pFond), 1033);
    EXPECT_EQ(j->iCapacite, 9);
    EXPECT_TRUE(j->bDrapeau);

    // The curve display's single look, with its capacity, curve and trigger counts, margins and
    // legend layout.
    const CTypeAffichageCourbe* c = gui.GetTypeAffichageCourbe(0);
    EXPECT_EQ(Numero(c->pImage), 8000);
    EXPECT_EQ(c->iCapacite, 128);
    EXPECT_EQ(c->iNbCourbes, 6);
    EXPECT_EQ(c->iNbTrigg, 3);
    EXPECT_EQ(c->iMargeGauche1, 37);
    EXPECT_EQ(c->iMargeGauche2, 34);
    EXPECT_EQ(c->iMargeGauche4, 32);
    EXPECT_EQ(c->iLegendeX, 0);
    EXPECT_EQ(c->iLegendeY, 12);
    EXPECT_EQ(c->iEspaceLegende, 20);
    EXPECT_EQ(c->iLongueurLegende, 5);
    // The display's image is keyed on pure green.
    EXPECT_TRUE(c->pImage->hasTransparentColor());

    const CTypeVuMetreAiguille* a = gui.GetTypeVuMetreAiguille(0);
    EXPECT_EQ(Numero(a->pFace), 7000);
    EXPECT_EQ(Numero(a->pAiguilles), 7006);
    // The needle strip holds 27 frames.
    EXPECT_EQ(a->iNbImages, 27);
    EXPECT_TRUE(a->bTransparent);
    // Each needle frame is as high as the face.
    EXPECT_EQ(a->pAiguilles->getHeight(), 27 * a->pFace->getHeight());
}

// The pin matrices' looks; the first five match the plug-in's matrices
// (16 x 16, 15 x 15, 6 x 11, 6 x 7, 3 x 4), and each background holds the
// last cell, pin and light of its grid.
TEST_F(LooksPanneau, MatricesValeursDesLooks) {
    // The eight pins in the order +1, +0.75, +0.5, +0.25, then the four negatives. The full set
    // has eight images, the simple set reuses 6014 for every positive pin, the positive-only set
    // repeats the positives for the negatives, and the single set is 6001 throughout.
    const int pinsPleins[8] = {6001, 6014, 6015, 6016, 6022, 6019, 6020, 6021};
    const int pinsSimples[8] = {6014, 6014, 6014, 6014, 6022, 6019, 6020, 6021};
    const int pinsPositifs[8] = {6001, 6014, 6015, 6016, 6001, 6014, 6015, 6016};
    const int pinsUniques[8] = {6001, 6001, 6001, 6001, 6001, 6001, 6001, 6001};
    const struct {
        int fond;
        const int* pins;
        int ligne, colonne, lignes, colonnes, lumiereY, decalageX, decalageY;
    } cas[] = {{6000, pinsPleins, 6005, 6006, 16, 16, 8, 9, 4},  {6002, pinsPleins, 6003, 6004, 15, 15, 8, 9, 4},
               {6012, pinsPleins, 6025, 6009, 6, 11, 8, 9, 4},   {6007, pinsSimples, 6008, 6009, 6, 7, 8, 9, 4},
               {6010, pinsSimples, 6011, 6013, 3, 4, 8, 9, 4},   {6024, pinsPositifs, 6025, 6026, 10, 11, 8, 9, 4},
               {6027, pinsUniques, 6011, 6009, 6, 4, 8, 9, 4},   {6028, pinsUniques, 6029, 6013, 3, 1, 8, 9, 4}};
    for (int i = 0; i < 8; ++i) {
        const auto& c = cas[i];
        const CTypeMatriceSwitch* d = gui.GetTypeMatriceSwitch(i);
        EXPECT_EQ(Numero(d->pFond), c.fond) << i;
        const CBitmap* pins[8] = {d->pPin10, d->pPin075, d->pPin05, d->pPin025,
                                  d->pPinM10, d->pPinM075, d->pPinM05, d->pPinM025};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(Numero(pins[k]), c.pins[k]) << i << " pin " << k;
        EXPECT_EQ(d->pReserve, nullptr) << i;
        EXPECT_EQ(Numero(d->pLumiereLigne), c.ligne) << i;
        EXPECT_EQ(Numero(d->pLumiereColonne), c.colonne) << i;
        EXPECT_EQ(d->iNbLignes, c.lignes) << i;
        EXPECT_EQ(d->iNbColonnes, c.colonnes) << i;
        // The cell, pin, pitch and light values from here on are the same for every look.
        EXPECT_EQ(d->iCentreCelluleY, 4) << i;
        EXPECT_EQ(d->iCentreCelluleX, 7) << i;
        EXPECT_EQ(d->iCentreLumiereLigneY, c.lumiereY) << i;
        EXPECT_EQ(d->iDecalageLumiereLigneX, c.decalageX) << i;
        EXPECT_EQ(d->iDecalageLumiereColonneY, c.decalageY) << i;
        // The lights over the holes (9 + 9c, 8.5 + 9r).
        EXPECT_EQ(d->iCentreLumiereColonneX, 9) << i;
        EXPECT_EQ(d->iCentrePinY, 8) << i;
        EXPECT_EQ(d->iCentrePinX, 13) << i;
        EXPECT_EQ(d->iPasColonne, 9) << i;
        EXPECT_EQ(d->iPasLigne, 9) << i;
        EXPECT_EQ(d->iHauteurCellule, 6) << i;
        EXPECT_EQ(d->iLargeurCellule, 6) << i;
        EXPECT_TRUE(d->bTransparent) << i;
        // The last pin, centred on its point, shows inside the background:
        // its dot (4 pixels left of the image's centre, at most 9 across) and
        // the image's height.
        const long xPin = 13 + 9 * (c.colonnes - 1), yPin = 8 + 9 * (c.lignes - 1);
        // 9 / 2 is 4 in integer division, so for look 0 the background must be at least 148 - 4 +
        // 4 = 148 wide.
        EXPECT_LE(xPin - 4 + 9 / 2, d->pFond->getWidth()) << i;
        EXPECT_LE(yPin + d->pPin10->getHeight() / 2, d->pFond->getHeight()) << i;
    }
}

// The keyboard: C4 to C7 (octaves 4 to 6 and the closing C of octave 7, 22
// white keys), white keys 17 apart from x 3, 65 high from y 4, black keys 8
// wide and 36 high, notches 38 deep where a black key covers a white one.
TEST_F(LooksPanneau, ClavierGeometrieDesTouches) {
    // The single keyboard look.
    const CTypeClavier* d = gui.GetTypeClavier(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Numero(d->pFond), 4000);
    EXPECT_EQ(Numero(d->pNoire), 5000);
    EXPECT_EQ(Numero(d->pDoDernier), 5006);
    EXPECT_EQ(d->iHauteurNoire, 36);
    EXPECT_EQ(d->iLargeurNoire, 8);
    EXPECT_EQ(d->iOffsetImageXNoire, 8);
    EXPECT_EQ(d->iOffsetImageYNoire, 8);
    const struct {
        const char* nom;
        const CTypeClavier::stToucheBlanche& t;
        const CBitmap* image;
        int numero, largeurGauche, hauteurGauche, debutDroite, hauteurDroite;
    } blanches[] = {{"D", d->re, d->pRe, 5001, 3, 38, 13, 38},   {"G", d->sol, d->pSol, 5002, 3, 38, 12, 38},
                    {"A", d->la, d->pLa, 5003, 3, 38, 14, 38},   {"C F", d->doFa, d->pDoFa, 5004, 0, 0, 11, 38},
                    {"E B", d->miSi, d->pMiSi, 5005, 5, 38, 0, 0}};
    for (const auto& b : blanches) {
        EXPECT_EQ(Numero(b.image), b.numero) << b.nom;
        EXPECT_EQ(b.t.iHauteur, 65) << b.nom;
        EXPECT_EQ(b.t.iAvance, 17) << b.nom;
        EXPECT_EQ(b.t.iOffsetImageX, 7) << b.nom;
        EXPECT_EQ(b.t.iOffsetImageY, 7) << b.nom;
        EXPECT_EQ(b.t.iLargeurEncocheGauche, b.largeurGauche) << b.nom;
        EXPECT_EQ(b.t.iHauteurEncocheGauche, b.hauteurGauche) << b.nom;
        EXPECT_EQ(b.t.iDebutEncocheDroite, b.debutDroite) << b.nom;
        EXPECT_EQ(b.t.iHauteurEncocheDroite, b.hauteurDroite) << b.nom;
        // A notch reaches at least as deep as the black key that sits in it.
        if (b.hauteurGauche > 0) {
            EXPECT_GE(b.t.iHauteurEncocheGauche, d->iHauteurNoire) << b.nom;
        }
        if (b.hauteurDroite > 0) {
            EXPECT_GE(b.t.iHauteurEncocheDroite, d->iHauteurNoire) << b.nom;
        }
    }
    EXPECT_EQ(d->iDebutX, 3);
    EXPECT_EQ(d->iHautTouches, 4);
    EXPECT_EQ(d->iOctavePremiere, 4);
    EXPECT_EQ(d->iOctaveDerniere, 7);
    // Note 0 at both ends, so the range runs from C of octave 4 to C of octave 7.
    EXPECT_EQ(d->iNotePremiere, 0);
    EXPECT_EQ(d->iNoteDerniere, 0);
    EXPECT_TRUE(d->bDrapeau);
    // Each black key lies in the right notch of the white key on its left
    // and the left notch of the one on its right: together they are at
    // least the black key's width (C#, D#, F#, G#, A#).
    const struct {
        const char* nom;
        const CTypeClavier::stToucheBlanche &gauche, &droite;
    } noires[] = {{"C#", d->doFa, d->re}, {"D#", d->re, d->miSi}, {"F#", d->doFa, d->sol},
                  {"G#", d->sol, d->la},  {"A#", d->la, d->miSi}};
    for (const auto& n : noires)
        EXPECT_GE((n.gauche.iAvance - n.gauche.iDebutEncocheDroite) + n.droite.iLargeurEncocheGauche,
                  d->iLargeurNoire)
            << n.nom;
    // The background holds the 22 white keys from x 3 and their height from y 4.
    EXPECT_GE(d->iLargeur, 3 + 22 * 17);
    // At least 4 + 65 = 69 high.
    EXPECT_GE(d->iHauteur, 4 + 65);
}

}  // namespace

#endif  // VORA_MANIFESTE_IMAGES
