// The panel's builders on the panel's looks and the generated images: what
// each container holds, where the containers and a sample of controls land
// (offset rules included), the listener map they leave, the steps between
// placements, and a build without looks.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CReceptionConstruction.h"
#include "gui/editor/CViv3InterfaceGUI.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CAfficheTexte.h"
#include "gui/toolkit/CBoutonLineaire.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CBoutonRotatifDouble.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CComposant2D.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CElementClavier.h"
#include "gui/toolkit/CGestionBitMap.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CKick.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CSwitch.h"
#include "gui/toolkit/CSwitchXPos.h"
#include "gui/toolkit/CVuMetreAiguille.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CInjecteurEvenements.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/EnregistreursGui.h"
#ifdef VORA_FIN_FONTCONFIG
#include "support/vstgui/FinBibliothequesGui.h"
#endif
#include "support/vstgui/SuiteRessourcesPanneau.h"
#include "tools/vora-images/MarqueImages.h"

using namespace VSTGUI;

namespace {

#ifdef VORA_FIN_FONTCONFIG
// The pages and menus draw text: cairo's and fontconfig's caches are freed
// at the end of the program, so the leak checker sees only our own leaks.
const ::testing::Environment* const kFinBibliotheques =
    ::testing::AddGlobalTestEnvironment(new EssaisGui::FinBibliothequesGui);
#endif

// The editor's side of the steps: records them and acts on the framework.
class CEditeurEnregistreur : public CReceptionConstruction {
public:
    explicit CEditeurEnregistreur(CInterfaceComposantGraphique& i) : gui(i) {}
    void ChangementTypeComposant(int iTag, int iLook) override {
        vAppels.push_back("Type(" + std::to_string(iTag) + ", " + std::to_string(iLook) + ")");
        gui.ChangementTypeComposantGraphique(iTag, iLook);
    }
    void MiseAjourComposantGraphique(int iTag, float f) override {
        vAppels.push_back("Valeur(" + std::to_string(iTag) + ", " + std::to_string(f) + ")");
        gui.MiseAjourComposantGraphique(iTag, f);
    }
    void CheckMenuOption() override { vAppels.push_back("CheckMenuOption"); }
    void MiseAJourInfoPresets() override { vAppels.push_back("MiseAJourInfoPresets"); }

    std::vector<std::string> vAppels;
    CInterfaceComposantGraphique& gui;
};

// The count of each control kind among a container's views.
struct stGenres {
    int iBoutons = 0, iDoubles = 0, iFaders = 0, iSwitchs = 0, iXPos = 0, iKicks = 0, iMenus = 0, iTextes = 0,
        iEdits = 0, iClaviers = 0, iMatrices = 0, iJoysticks = 0, iCourbes = 0, iVuMetres = 0, iAutres = 0;
    bool operator==(const stGenres& o) const {
        return iBoutons == o.iBoutons && iDoubles == o.iDoubles && iFaders == o.iFaders && iSwitchs == o.iSwitchs &&
               iXPos == o.iXPos && iKicks == o.iKicks && iMenus == o.iMenus && iTextes == o.iTextes &&
               iEdits == o.iEdits && iClaviers == o.iClaviers && iMatrices == o.iMatrices &&
               iJoysticks == o.iJoysticks && iCourbes == o.iCourbes && iVuMetres == o.iVuMetres &&
               iAutres == o.iAutres;
    }
};

std::ostream& operator<<(std::ostream& os, const stGenres& g) {
    return os << "knobs " << g.iBoutons << ", dual " << g.iDoubles << ", faders " << g.iFaders << ", switches "
              << g.iSwitchs << ", multi " << g.iXPos << ", kicks " << g.iKicks << ", menus " << g.iMenus
              << ", texts " << g.iTextes << ", edits " << g.iEdits << ", keyboards " << g.iClaviers
              << ", matrices " << g.iMatrices << ", joysticks " << g.iJoysticks << ", curves " << g.iCourbes
              << ", needles " << g.iVuMetres << ", others " << g.iAutres;
}

stGenres Genres(const CViewContainer* c) {
    stGenres g;
    for (long i = 0; i < c->getNbViews(); ++i) {
        CView* v = c->getView(i);
        if (dynamic_cast<CBoutonRotatifDouble*>(v)) ++g.iDoubles;
        else if (dynamic_cast<CBoutonRotatif*>(v)) ++g.iBoutons;
        else if (dynamic_cast<CBoutonLineaire*>(v)) ++g.iFaders;
        else if (dynamic_cast<CSwitchXPos*>(v)) ++g.iXPos;
        else if (dynamic_cast<CSwitch*>(v)) ++g.iSwitchs;
        else if (dynamic_cast<CKick*>(v)) ++g.iKicks;
        else if (dynamic_cast<CChoix*>(v)) ++g.iMenus;
        else if (dynamic_cast<CEditTexte*>(v)) ++g.iEdits;
        else if (dynamic_cast<CAfficheTexte*>(v)) ++g.iTextes;
        else if (dynamic_cast<CElementClavier*>(v)) ++g.iClaviers;
        else if (dynamic_cast<CMatriceSwitch*>(v)) ++g.iMatrices;
        else if (dynamic_cast<CComposant2D*>(v)) ++g.iJoysticks;
        else if (dynamic_cast<CAffichageCourbe*>(v)) ++g.iCourbes;
        else if (dynamic_cast<CVuMetreAiguille*>(v)) ++g.iVuMetres;
        else ++g.iAutres;
    }
    return g;
}

// Registers one editor with the bitmap cache for the fixture's life (made
// first, gone last: after the frame has released the views and images).
struct InstanceBitMap {
    InstanceBitMap() { CGestionBitMap::EnregistrementInstance(); }
    ~InstanceBitMap() { CGestionBitMap::LiberationInstance(); }
};

CRect Rect(int l, int t, int r, int b) { return CRect(l, t, r, b); }

}  // namespace

// The whole panel built as the window's opening builds it, over the
// recording fake, on a frame of the main panel image's size.
class ConstructionPanneau : public CSuiteRessourcesPanneau {
protected:
    ConstructionPanneau() { gui.setInterfaceEffetVst(&facade); }
    static CFrame* NouveauCadre() {
        CBitmap* fond = CGestionBitMap::getBitmap(10000);
        const long l = fond ? fond->getWidth() : 980, h = fond ? fond->getHeight() : 630;
        CFrame* f = new CFrame(CRect(0, 0, l, h), nullptr, nullptr);
        f->setBackground(fond);
        return f;
    }
    ~ConstructionPanneau() override {
        construction.LiberationHorsCadre();
        frame->forget();
    }

    // The frame point of a container point (the main panel is the frame).
    CPoint VersCadre(eConteneur e, int x, int y) const {
        if (e == kNombreConteneurs) return CPoint(x, y);
        return CPoint(x + construction.OrigineX(e), y + construction.OrigineY(e));
    }

    InstanceBitMap instance;
    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade{&faux};
    CFrame* frame = NouveauCadre();
    CViv3InterfaceGUI gui{frame};
    std::vector<std::string> journal;
    EssaisGui::CEcouteurEnregistreur ecouteur{&journal};
    CEditeurEnregistreur editeur{gui};
    CConstructionPanneau construction{gui, frame, &ecouteur, &editeur};
};

namespace {

using Champ = int stGenres::*;
stGenres G(std::initializer_list<std::pair<Champ, int>> l) {
    stGenres g;
    for (const auto& p : l) g.*(p.first) = p.second;
    return g;
}
const Champ BOU = &stGenres::iBoutons, DBL = &stGenres::iDoubles, FAD = &stGenres::iFaders,
            SWI = &stGenres::iSwitchs, XPO = &stGenres::iXPos, KIC = &stGenres::iKicks, MEN = &stGenres::iMenus,
            TXT = &stGenres::iTextes, EDI = &stGenres::iEdits, CLA = &stGenres::iClaviers,
            MAT = &stGenres::iMatrices, JOY = &stGenres::iJoysticks, COU = &stGenres::iCourbes,
            VUM = &stGenres::iVuMetres, AUT = &stGenres::iAutres;

const char* Nom(eConteneur e) {
    static const char* const noms[] = {"play-mode", "cover", "effects", "pin-matrix", "sequencer", "input",
                                       "modules", "digit LED", "sequencer name", "information", "help", "about",
                                       "new-preset choice", "name entry", "rename", "delete preset",
                                       "delete bank", "delete all sequences", "MIDI settings"};
    return e < kNombreConteneurs ? noms[e] : "main panel";
}

}  // namespace

TEST_F(ConstructionPanneau, EachContainerHoldsItsControlsByKind) {
    construction.ConstruitTout();
    const std::pair<eConteneur, stGenres> cas[] = {
        {kConteneurModeJeux, G({{BOU, 9}, {XPO, 4}, {MEN, 2}})},
        {kConteneurCouverture, G({})},
        {kConteneurEffets, G({{BOU, 8}, {XPO, 4}})},
        {kConteneurMatrice, G({{MAT, 4}, {MEN, 7}, {KIC, 2}, {XPO, 2}, {EDI, 1}})},
        {kConteneurSequencer, G({{COU, 1}, {FAD, 1}, {XPO, 14}, {KIC, 2}, {BOU, 3}})},
        {kConteneurEntree, G({{BOU, 15}, {DBL, 1}, {XPO, 1}})},
        // Two levers and the eight labels that follow them.
        {kConteneurModules, G({{BOU, 20}, {XPO, 5}, {SWI, 10}})},
        {kConteneurChiffreLed, G({{XPO, 6}})},
        {kConteneurTexteLed, G({{EDI, 1}})},
        {kConteneurInformation, G({{KIC, 3}, {EDI, 1}, {MEN, 6}, {TXT, 2}})},
        {kConteneurHelp, G({{KIC, 1}})},
        {kConteneurAbout, G({{KIC, 1}, {TXT, 1}})},
        {kConteneurChoixNouveauPreset, G({{KIC, 3}})},
        {kConteneurEditNom, G({{EDI, 1}, {KIC, 1}})},
        {kConteneurEditRename, G({{EDI, 1}, {KIC, 1}})},
        // Yes, No and the four lines its command sets: what it acts on, the
        // title, the question and the Yes button's label.
        {kConteneurConfirmationPreset, G({{KIC, 2}, {AUT, 4}})},
        {kConteneurConfirmationBank, G({{KIC, 2}, {AUT, 4}})},
        {kConteneurConfirmationAllSeq, G({{KIC, 2}, {AUT, 4}})},
        {kConteneurMIDI, G({{TXT, 1}, {EDI, 1}, {XPO, 1}, {MEN, 1}, {KIC, 1}})},
    };
    for (const auto& c : cas) {
        ASSERT_NE(construction.Conteneur(c.first), nullptr) << Nom(c.first);
        EXPECT_EQ(Genres(construction.Conteneur(c.first)), c.second) << Nom(c.first);
    }
    // The main panel on the frame: 8 menus and "Misc", the envelope's four
    // labels, and the digit-LED overlay as the one view that is no control.
    EXPECT_EQ(Genres(frame),
              G({{BOU, 40}, {DBL, 10}, {XPO, 11}, {SWI, 9}, {KIC, 12}, {MEN, 9}, {CLA, 1}, {MAT, 1}, {JOY, 1},
                 {VUM, 1}, {AUT, 1}}));
}

TEST_F(ConstructionPanneau, ContainersStandAtTheirOriginsHiddenExceptTheDigits) {
    construction.ConstruitTout();
    struct Cas {
        eConteneur e;
        int image;
        int x;  // -1: centred
        int y;
    };
    const Cas cas[] = {
        {kConteneurModeJeux, 3003, 33, 59},           {kConteneurCouverture, 3008, 33, 58},
        {kConteneurEffets, 3011, 33, 59},             {kConteneurMatrice, 3009, 33, 59},
        {kConteneurSequencer, 3010, 33, 59},          {kConteneurEntree, 3007, 33, 59},
        {kConteneurModules, 3012, 33, 59},            {kConteneurChiffreLed, 2009, 69, 319},
        {kConteneurTexteLed, 2009, 69, 320},          {kConteneurInformation, 2000, -1, 100},
        {kConteneurHelp, 2008, -1, 100},              {kConteneurAbout, 2006, -1, 100},
        {kConteneurChoixNouveauPreset, 2001, -1, 100}, {kConteneurEditNom, 2014, -1, 300},
        {kConteneurEditRename, 2014, 10, 50},         {kConteneurConfirmationPreset, 2005, -1, 100},
        {kConteneurConfirmationBank, 2005, -1, 100},  {kConteneurConfirmationAllSeq, 2005, -1, 100},
        {kConteneurMIDI, 2012, -1, 100},
    };
    for (const Cas& c : cas) {
        CViewContainer* v = construction.Conteneur(c.e);
        ASSERT_NE(v, nullptr) << Nom(c.e);
        CBitmap* b = CGestionBitMap::getBitmap(c.image);
        ASSERT_NE(b, nullptr) << c.image;
        ASSERT_GT(b->getWidth(), 0) << c.image;
        // Centred: frame width / 2 - image width / 2, each half rounded down.
        const long x = c.x >= 0 ? c.x : frame->getWidth() / 2 - b->getWidth() / 2;
        EXPECT_EQ(v->getViewSize(), Rect(x, c.y, x + b->getWidth(), c.y + b->getHeight())) << Nom(c.e);
        EXPECT_EQ(v->getBackground(), b) << Nom(c.e);
        EXPECT_EQ(construction.OrigineX(c.e), x) << Nom(c.e);
        EXPECT_EQ(construction.OrigineY(c.e), c.y) << Nom(c.e);
        const bool bChiffres = c.e == kConteneurChiffreLed;
        EXPECT_EQ(construction.Affiche(c.e), bChiffres) << Nom(c.e);
        EXPECT_EQ(frame->isChild(v), bChiffres) << Nom(c.e);
    }
    // The frame holds the 90 main panel controls, the envelope's 4 labels,
    // "Misc" and the digits.
    EXPECT_EQ(frame->getNbViews(), 96);
}

TEST_F(ConstructionPanneau, ListenerMapHoldsEveryPlacementOnceAndSharedTagsReachAll) {
    construction.ConstruitTout();
    int iTotal = 0;
    for (int t = 0; t < CConstructionPanneau::kNombreTags; ++t) iTotal += gui.NombreEcouteurs(t);
    // 250 placements (12 of them envelope labels) and "Misc", the 11 dual
    // knobs under both their tags, the information overlay's name field under
    // the text it shows (208) too (the window's value pop-up, made after the
    // builders, adds one more).
    EXPECT_EQ(construction.NombrePlaces(), 251);
    EXPECT_EQ(iTotal, 263);
    const std::pair<int, int> partages[] = {{241, 6}, {236, 4}, {247, 3}, {199, 2}, {226, 2}, {166, 1},
                                            {160, 1}, {161, 1}, {162, 1}, {163, 1}, {164, 1}, {234, 1},
                                            {219, 1}, {208, 1}};
    for (const auto& p : partages) EXPECT_EQ(gui.NombreEcouteurs(p.first), p.second) << "tag " << p.first;

    // Every host parameter the panel shows has exactly one control. The
    // joystick's axes (62, 61) are its element's, not controls of their own;
    // 73 has no control on this panel.
    // The envelopes' types (111..113) also reach the four labels each that
    // name the envelope's stages by its type.
    std::set<int> sansControle;
    for (int t = 0; t < 152; ++t) {
        EXPECT_LE(gui.NombreEcouteurs(t), t >= 111 && t <= 113 ? 5 : 1) << "tag " << t;
        if (gui.NombreEcouteurs(t) == 0) sansControle.insert(t);
    }
    EXPECT_EQ(sansControle, (std::set<int>{61, 62, 73}));
}

// A sample of placements: the control lies at its row's position in its
// container, and its hit area in frame coordinates follows the row's
// offset rule: moved by the container's origin, or left at (0, 0) where the
// row says so (there the control answers at its container coordinates
// taken as frame coordinates).
TEST_F(ConstructionPanneau, PlacementsLandWhereTheirRowsAndOffsetRulesSay) {
    construction.ConstruitTout();
    struct Cas {
        eConteneur e;
        int tag, x, y;
        bool bDecalageZero;
        bool bRepondIndex;  // the kind answers GetIndexVST
    };
    const Cas cas[] = {
        {kNombreConteneurs, 14, 790, 70, false, true},  {kNombreConteneurs, 129, 29, 362, false, true},
        {kNombreConteneurs, 119, 902, 88, false, true}, {kNombreConteneurs, 263, 870, 458, false, false},
        {kNombreConteneurs, 253, 93, 544, false, false}, {kNombreConteneurs, 140, 281, 320, false, false},
        {kConteneurModules, 39, -1, 10, false, true},   {kConteneurModules, 112, 190, 95, true, true},
        {kConteneurModules, 114, 160, 152, false, true}, {kConteneurEffets, 147, 67, 85, false, true},
        {kConteneurModeJeux, 128, 4, 78, false, true},  {kConteneurMatrice, 276, 260, 150, true, true},
        {kConteneurMatrice, 190, 400, 24, true, true},  {kConteneurMatrice, 161, 65, 88, false, false},
        {kConteneurSequencer, 167, 11, 24, true, true}, {kConteneurSequencer, 89, 200, 170, false, true},
        {kConteneurSequencer, 284, 24, 17, false, false}, {kConteneurEntree, 121, 291, 72, false, false},
        {kConteneurChiffreLed, 264, 105, 0, true, true}, {kConteneurInformation, 201, 400, 115, false, false},
        {kConteneurMIDI, 280, 70, 38, false, false},    {kConteneurAbout, 249, 62, 90, false, false},
    };
    for (const Cas& c : cas) {
        const std::string ou = std::string(Nom(c.e)) + ", tag " + std::to_string(c.tag);
        CView* v = construction.Controle(c.tag);
        ASSERT_NE(v, nullptr) << ou;
        CViewContainer* parent = c.e == kNombreConteneurs ? frame : construction.Conteneur(c.e);
        EXPECT_EQ(v->getParentView(), parent) << ou;
        EXPECT_EQ(v->getViewSize().left, c.x) << ou;
        EXPECT_EQ(v->getViewSize().top, c.y) << ou;
        if (!c.bRepondIndex) continue;
        const int cx = static_cast<int>(c.x + v->getWidth() / 2), cy = static_cast<int>(c.y + v->getHeight() / 2);
        const CPoint deplace = VersCadre(c.e, cx, cy);
        const int dx = static_cast<int>(deplace.x), dy = static_cast<int>(deplace.y);
        // Asked of this control alone (hidden pages overlap in the frame).
        if (c.bDecalageZero) {
            EXPECT_EQ(gui.GetViewIndexVST(v, cx, cy), c.tag) << ou;
            EXPECT_EQ(gui.GetViewIndexVST(v, dx, dy), -1) << ou;
        } else {
            EXPECT_EQ(gui.GetViewIndexVST(v, dx, dy), c.tag) << ou;
        }
    }
    // Where no page lies, the whole map answers the main panel's controls
    // at their centres.
    for (const auto& p : {std::pair<int, CPoint>{14, CPoint(790 + 40, 70 + 32)}, {129, CPoint(29 + 40, 362 + 32)},
                          {60, CPoint(750 + 40, 453 + 32)}, {55, CPoint(740 + 40, 552 + 32)}})
        EXPECT_EQ(gui.GetIndexVST(static_cast<int>(p.second.x), static_cast<int>(p.second.y)), p.first) << p.first;
    // The joystick carries one element, on the two stick parameters.
    ASSERT_NE(construction.Joystick(), nullptr);
    EXPECT_EQ(construction.Joystick()->GetNbElements(), 1);
}

// The five pin matrices and their sizes, which must match the plug-in's
// matrices (it copies as many cells as the control asks).
TEST_F(ConstructionPanneau, PinMatricesPairTagsWithTheirSizes) {
    construction.ConstruitTout();
    const struct {
        int tag, lignes, colonnes;
        eConteneur e;
    } cas[] = {{160, 16, 16, kNombreConteneurs},
               {161, 15, 15, kConteneurMatrice},
               {163, 6, 11, kConteneurMatrice},
               {164, 6, 7, kConteneurMatrice},
               {162, 3, 4, kConteneurMatrice}};
    for (const auto& c : cas) {
        CMatriceSwitch* m = construction.Matrice(c.tag);
        ASSERT_NE(m, nullptr) << c.tag;
        EXPECT_EQ(m->GetNbLignes(), c.lignes) << c.tag;
        EXPECT_EQ(m->GetNbColonnes(), c.colonnes) << c.tag;
        EXPECT_EQ(m->getParentView(), c.e == kNombreConteneurs ? frame : construction.Conteneur(c.e)) << c.tag;
    }
    // 164 and 162 share one position.
    EXPECT_EQ(construction.Matrice(164)->getViewSize().left, construction.Matrice(162)->getViewSize().left);
    EXPECT_EQ(construction.Matrice(164)->getViewSize().top, construction.Matrice(162)->getViewSize().top);
}

// The steps between placements, in the order the builders reach them: the
// pin selector set to 1, the six curve switches to 0, the information
// overlay filled, the option menu ticked, the copy button's look from the
// A/B selector; parameter 131 applied again through the facade.
TEST_F(ConstructionPanneau, StepsBetweenPlacementsRunInBuildOrder) {
    const struct {
        float fAB;
        int iLook;
    } cas[] = {{0.75f, 1}, {0.5f, 1}, {0.49f, 0}, {0.0f, 0}};
    for (const auto& c : cas) {
        CFrame* f = NouveauCadre();
        {
            CViv3InterfaceGUI g(f);
            g.setInterfaceEffetVst(&facade);
            CEditeurEnregistreur e(g);
            CConstructionPanneau cp(g, f, &ecouteur, &e);
            faux.Efface();
            faux.mValeurs[178] = c.fAB;
            faux.mValeurs[131] = 0.3f;
            cp.ConstruitTout();
            const std::vector<std::string> attendu = {
                "Valeur(276, 1.000000)", "Valeur(270, 0.000000)", "Valeur(271, 0.000000)",
                "Valeur(272, 0.000000)", "Valeur(273, 0.000000)", "Valeur(274, 0.000000)",
                "Valeur(275, 0.000000)", "MiseAJourInfoPresets", "CheckMenuOption",
                "Type(198, " + std::to_string(c.iLook) + ")"};
            EXPECT_EQ(e.vAppels, attendu) << "A/B " << c.fAB;
            // The values reached their controls.
            // 1.0 on the eight-position selector is its last position, 15/16.
            EXPECT_FLOAT_EQ(static_cast<CControl*>(cp.Controle(276))->getValue(), 15.0f / 16.0f);
            // The curve switches (two positions) take 0.0 as their first
            // position and hold it as 0.25.
            for (int t = 270; t <= 275; ++t)
                EXPECT_FLOAT_EQ(static_cast<CControl*>(cp.Controle(t))->getValue(), 0.25f) << t;
            const std::vector<std::string> reapplique = faux.Journal("setParameter");
            ASSERT_EQ(reapplique.size(), 1u);
            EXPECT_EQ(reapplique[0].rfind("setParameter(131, 0.3", 0), 0u) << reapplique[0];
            cp.LiberationHorsCadre();
        }
        f->forget();
    }
}

// The menus the builders fill: the MIDI parameter menu with the 152 names
// the facade gives in its pop-up form, the option menu with "Misc" first
// (the "Misc" menu itself on the frame at (30, 10)), and each menu of a
// fixed list with that list and its parameter's entry.
TEST_F(ConstructionPanneau, MenusReceiveTheirEntriesAtBuildTime) {
    for (int i = 0; i < 152; ++i) faux.mNoms[i] = "P" + std::to_string(i);
    faux.mValeurs[189] = 2.9f;
    faux.mValeurs[188] = 5.0f;
    faux.mValeurs[175] = 1.0f;
    faux.mValeurs[176] = 17.0f;
    faux.mValeurs[154] = 3.0f;
    faux.mValeurs[159] = 29.0f;
    construction.ConstruitTout();

    CChoix* midi = construction.Menu(280);
    ASSERT_NE(midi, nullptr);
    ASSERT_EQ(midi->getNbEntries(), 152);
    EXPECT_STREQ(midi->getEntry(0)->getTitle(), "P0");
    EXPECT_STREQ(midi->getEntry(151)->getTitle(), "P151");
    for (const std::string& l : faux.Journal("ParamName")) EXPECT_NE(l.find(", 1)"), std::string::npos) << l;

    CChoix* option = construction.Menu(233);
    CChoix* misc = construction.MenuMisc();
    ASSERT_NE(option, nullptr);
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(misc->getParentView(), frame);
    EXPECT_EQ(misc->getViewSize().left, 30);
    EXPECT_EQ(misc->getViewSize().top, 10);
    EXPECT_EQ(misc->getTag(), 234);
    ASSERT_GE(option->getNbEntries(), 1);
    EXPECT_EQ(option->getEntry(0)->getSubmenu(), misc);
    EXPECT_STREQ(option->getEntry(0)->getTitle(), "Misc");

    EXPECT_EQ(option->getNbEntries(), 5);
    EXPECT_STREQ(option->getEntry(4)->getTitle(), "VORA 3 About");
    EXPECT_EQ(misc->getNbEntries(), 18);
    EXPECT_STREQ(misc->getEntry(17)->getTitle(), "Vumeter update : fast");

    // Each menu of a fixed list: its size, its first and last entries and
    // the entry of its own parameter, truncated.
    const struct {
        int tag;
        int nombre;
        const char* premier;
        const char* dernier;
        long courant;
    } cas[] = {{189, 7, "Bank", "All", 2},          {188, 7, "Bank", "All", 5},
               {175, 6, "Circular Poly", "Uni6", 1}, {176, 18, "1", "18", 17},
               {154, 12, "S&H", "Osc2 Sqr", 3},      {155, 12, "S&H", "Osc2 Sqr", 0},
               {156, 30, "S&H In", "Noise Lv", 0},   {159, 30, "S&H In", "Noise Lv", 29}};
    for (const auto& c : cas) {
        CChoix* m = construction.Menu(c.tag);
        ASSERT_NE(m, nullptr) << c.tag;
        ASSERT_EQ(m->getNbEntries(), c.nombre) << c.tag;
        EXPECT_STREQ(m->getEntry(0)->getTitle(), c.premier) << c.tag;
        EXPECT_STREQ(m->getEntry(c.nombre - 1)->getTitle(), c.dernier) << c.tag;
        EXPECT_EQ(m->getCurrent(), c.courant) << c.tag;
    }
    // The browser and library menus are left empty for the editor's menu building.
    for (int t : {193, 194, 195, 196, 281, 282}) {
        ASSERT_NE(construction.Menu(t), nullptr) << t;
        EXPECT_EQ(construction.Menu(t)->getNbEntries(), 0) << t;
    }
}

// A background's marker point from the images' manifest ((-1, -1) without).
CPoint MarqueDuManifeste(int numero) {
    std::ifstream f(VORA_MANIFESTE_IMAGES);
    std::string ligne;
    while (std::getline(f, ligne)) {
        std::vector<std::string> c;
        std::stringstream ss(ligne);
        std::string champ;
        while (std::getline(ss, champ, '\t')) c.push_back(champ);
        if (c.size() >= 10 && c[0] == std::to_string(numero) && c[8] != "-")
            return CPoint(std::stol(c[8]), std::stol(c[9]));
    }
    return CPoint(-1, -1);
}

// Every page shown in turn on the offscreen frame, one at a time, as the
// window shows them: the frame then draws that page's own background at
// the page's origin (its marker pixel, read in the frame, names it).
TEST_F(ConstructionPanneau, EveryPageDrawsItsBackgroundAtItsOrigin) {
    construction.ConstruitTout();
    CInjecteurEvenements injecteur(frame);
    const std::pair<eConteneur, int> pages[] = {{kConteneurCouverture, 3008}, {kConteneurModules, 3012},
                                                {kConteneurMatrice, 3009},    {kConteneurModeJeux, 3003},
                                                {kConteneurSequencer, 3010},  {kConteneurEntree, 3007},
                                                {kConteneurEffets, 3011}};
    for (const auto& p : pages) {
        CViewContainer* c = construction.Conteneur(p.first);
        const CPoint m = MarqueDuManifeste(p.second);
        ASSERT_GE(m.x, 0) << p.second;
        ASSERT_TRUE(frame->addView(c)) << Nom(p.first);
        frame->draw();
        const CColor px = injecteur.Pixel(construction.OrigineX(p.first) + m.x, construction.OrigineY(p.first) + m.y);
        EXPECT_EQ(marque_images::Decode(px.red, px.green, px.blue, px.alpha), p.second) << Nom(p.first);
        frame->removeView(c, false);
        frame->draw();
        EXPECT_FALSE(frame->isChild(c)) << Nom(p.first);
    }
}

// Without looks (a framework whose kinds have no descriptors) the builders
// still make every container and run their steps, and place nothing.
TEST(ConstructionPanneauSansLooks, BuildsContainersAndNoControls) {
    InstanceBitMap instance;
    CFrame* f = new CFrame(CRect(0, 0, 980, 630), nullptr, nullptr);
    {
        CInterfaceComposantGraphique g(f);
        CConstructionPanneau cp(g, f, nullptr, nullptr);
        cp.ConstruitTout();
        EXPECT_EQ(cp.NombrePlaces(), 0);
        for (int e = 0; e < kNombreConteneurs; ++e)
            EXPECT_NE(cp.Conteneur(static_cast<eConteneur>(e)), nullptr) << Nom(static_cast<eConteneur>(e));
        // Only the digit-LED overlay went on the frame.
        EXPECT_EQ(f->getNbViews(), 1);
        EXPECT_TRUE(f->isChild(cp.Conteneur(kConteneurChiffreLed)));
        EXPECT_EQ(cp.Menu(233), nullptr);
        EXPECT_EQ(cp.Joystick(), nullptr);
        cp.LiberationHorsCadre();
    }
    f->forget();
}
