// The instrument's panel in vora-panel's window: its pages, overlays, menu
// and pin matrix driven through the X server and read back from
// screenshots, and two instances drawing their own panels.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/hote/CHoteVst.h"
#include "platform/vstgui/CCaptureFenetreX11.h"
#include "support/vstgui/FinBibliothequesGui.h"
#include "gui/editor/DispositionPanneau.h"
#include "gui/editor/NomsMatrices.h"
#include "tools/vora-images/CDessinImages.h"
#include "tools/vora-images/CManifesteImages.h"
#include "tools/vora-images/MarqueImages.h"
#include "BancVoraPanel.h"

using namespace banc_vora_panel;

namespace {

// ------------------------------------------------- the instrument's panel

// The font caches end with the program (one registration for the program).
::testing::Environment* const sFinBibliotheques =
    ::testing::AddGlobalTestEnvironment(new EssaisGui::FinBibliothequesGui);

// A screenshot's pixels (0xRRGGBB), empty when the file does not read.
CCaptureFenetreX11::stImage LitPixels(const fs::path& p) {
    CCaptureFenetreX11::stImage im;
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        im.iLargeur = cairo_image_surface_get_width(s);
        im.iHauteur = cairo_image_surface_get_height(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        const int iPas = cairo_image_surface_get_stride(s);
        for (int y = 0; y < im.iHauteur; ++y)
            for (int x = 0; x < im.iLargeur; ++x)
                im.tPixels.push_back(reinterpret_cast<const std::uint32_t*>(d + y * iPas)[x] & 0xFFFFFFu);
    }
    cairo_surface_destroy(s);
    return im;
}

// The number a marker pixel encodes there (the resource number of a page or
// overlay background, the frame of a strip), -1 when it is no marker or
// outside the image.
int Marque(const CCaptureFenetreX11::stImage& im, int x, int y) {
    if (x < 0 || y < 0 || x >= im.iLargeur || y >= im.iHauteur) return -1;
    const std::uint32_t p = im.Pixel(x, y);
    return marque_images::Decode(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p), 255);
}

// Pixels that differ between two screenshots of one size inside a rectangle.
int Differences(const CCaptureFenetreX11::stImage& a, const CCaptureFenetreX11::stImage& b, int x0, int y0, int x1,
                int y1) {
    if (a.iLargeur != b.iLargeur || a.iHauteur != b.iHauteur) return -1;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, a.iHauteur); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, a.iLargeur); ++x) n += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    return n;
}

// Where things are on the panel (window coordinates): placements plus the
// marker points of the images' manifest.
constexpr int kFondPanneau = 10000;
// The Misc sub-menu's choices tried, the defaults (11, 15) last.
constexpr int kChoixMisc[] = {12, 13, 11, 16, 17, 15};
constexpr int kMarquePanneauX = 978, kMarquePanneauY = 628;
// Pages lie at (33, 59) (the cover one pixel higher); their markers at
// (458, 230) in the page.
constexpr int kFondCouverture = 3008, kFondModules = 3012;
constexpr int kParametrePage = 166;  // the page parameter
constexpr int kMarquePageX = 33 + 458, kMarqueCouvertureY = 58 + 230, kMarquePageY = 59 + 230;
// The page selector at (32, 291): seven cells 40 wide, 18 high, cell i
// centred at 32 + 40 i + 20; the pin-matrix cell is the third.
constexpr int kCelluleX0 = 32 + 20, kCelluleLargeur = 40, kCelluleY = 291 + 9;
constexpr int kCelluleMatriceX = kCelluleX0 + 2 * kCelluleLargeur;
// The Help switch at (940, 0), 36 x 24; the information kick at (720, 0),
// 38 x 24 (their overlays' markers come from MarqueConteneur).
constexpr int kAideX = 940 + 18, kAideY = 12;
constexpr int kInfoX = 720 + 19, kInfoY = 12;
// The option menu's face at (875, 0), 62 x 24.
constexpr int kOptionX = 875 + 31, kOptionY = 12, kOptionBas = 24;
// The main pin matrix at (575, 468): the hit cell of row r, column c is
// centred 9 + 9c, 8.5 + 9r from its corner, where the hole and the pin's dot
// are drawn.
constexpr int kMatriceX = 575, kMatriceY = 468;
constexpr int kLigne = 2, kColonne = 3;
constexpr int kTrouX = kMatriceX + 9 + 9 * kColonne, kTrouY = kMatriceY + 8 + 9 * kLigne;
constexpr int kDemiCellule = 4;
constexpr int kDemiPion = 6;  // the pin image is 12 high

// Every named row and column of the pin matrices a background carries is
// printed on the screen: where the generator's own measure puts its name
// (beside its row, above its column, the holes' centres 9 + 9c and
// 8.5 + 9r from the matrix's corner), the screenshot shows light type.
constexpr int kFondMatrice = 3009;
void VerifieNomsDesMatrices(const CCaptureFenetreX11::stImage& im, int iFond) {
    ASSERT_GT(im.iLargeur, 0);
    CManifesteImages manifeste;
    ASSERT_TRUE(manifeste.Lecture(VORA_DOSSIER_MANIFESTE)) << manifeste.Erreur();
    int ox = 0, oy = 0;
    if (iFond == kFondMatrice) {
        ox = sTableConteneurs[kConteneurMatrice].x;
        oy = sTableConteneurs[kConteneurMatrice].y;
    }
    int nMatrices = 0;
    for (const stEtiquette& e : manifeste.Etiquettes()) {
        if (e.iFond != iFond || e.sGenre != "matrice") continue;
        const stNomsMatrice* noms = NomsMatrice(e.iTag);
        ASSERT_NE(noms, nullptr) << e.iTag;
        ++nMatrices;
        const std::vector<CDessinImages::stTexteImprime> textes = CDessinImages::TextesImprimes(e);
        std::size_t i = 0;
        auto verifie = [&](const char* nom, bool colonne, int k) {
            if (nom == nullptr) return;  // a menu names it
            ASSERT_LT(i, textes.size());
            const CDessinImages::stTexteImprime& t = textes[i++];
            EXPECT_EQ(t.sTexte, nom);
            const std::string ou = "matrix " + std::to_string(e.iTag) + (colonne ? " column " : " row ") +
                                   std::to_string(k) + " \"" + nom + "\"";
            if (colonne)
                EXPECT_NEAR(t.x + t.w / 2, e.iX + 9 + 9 * k, 3.0) << ou;
            else
                EXPECT_NEAR(t.y + t.h / 2, e.iY + 8.5 + 9 * k, 3.0) << ou;
            int clairs = 0;
            for (int y = static_cast<int>(t.y); y <= static_cast<int>(t.y + t.h); ++y)
                for (int x = static_cast<int>(t.x); x <= static_cast<int>(t.x + t.w); ++x) {
                    if (x + ox >= im.iLargeur || y + oy >= im.iHauteur) continue;
                    const std::uint32_t p = im.Pixel(x + ox, y + oy);
                    clairs += ((p >> 16) & 0xFF) > 140 && ((p >> 8) & 0xFF) > 140 && (p & 0xFF) > 140 ? 1 : 0;
                }
            EXPECT_GE(clairs, 4) << ou << ": no type on the screen";
        };
        for (int r = 0; r < noms->iNbLignes; ++r) verifie(noms->pLignes[r], false, r);
        for (int c = 0; c < noms->iNbColonnes; ++c) verifie(noms->pColonnes[c], true, c);
        EXPECT_EQ(i, textes.size()) << e.iTag;
    }
    EXPECT_EQ(nMatrices, iFond == kFondMatrice ? 3 : 1);
}

bool InstrumentAEditeur() {
    CHoteVst hote;
    return hote.Charge(VORA3_MODULE) && (hote.Effet()->flags & effFlagsHasEditor) != 0;
}

// Where a container's background carries its marker on the screen (window
// coordinates) and the number it encodes: the container's place (centred
// overlays at half the panel's width less half their own) plus the marker
// point of its background in the images' manifest.
struct stMarqueEcran {
    int x = -1, y = -1, iNumero = -1;
};
stMarqueEcran MarqueConteneur(eConteneur e) {
    static const CManifesteImages manifeste = [] {
        CManifesteImages m;
        if (!m.Lecture(VORA_DOSSIER_MANIFESTE)) ADD_FAILURE() << m.Erreur();
        return m;
    }();
    constexpr int kLargeurPanneau = 980;
    const stConteneur& c = sTableConteneurs[e];
    for (const stImageManifeste& im : manifeste.Images()) {
        if (im.iNumero != c.iImage || !im.AMarque()) continue;
        const int x0 = c.x == kCentre ? kLargeurPanneau / 2 - im.iLargeur / 2 : c.x;
        return {x0 + im.iMarqueX, c.y + im.iMarqueY, c.iImage};
    }
    ADD_FAILURE() << "no marker for container " << e;
    return {};
}

// Whether the container's marker shows in the screenshot.
bool Montre(const CCaptureFenetreX11::stImage& im, eConteneur e) {
    const stMarqueEcran m = MarqueConteneur(e);
    return Marque(im, m.x, m.y) == m.iNumero;
}

// The instrument's panel driven through the X server as a hand would, with a
// screenshot of every page and every overlay (kept in the test's folder to
// be looked at): each cell of the page selector shows its page; a
// main-matrix hole clicked toggles its cell, clicked again toggles it back;
// the option menu draws its pop-up below its face, and its entries open the
// MIDI settings page and the About overlay; the information kick, the Help
// switch, the menus' commands (a new bank's name, a rename, a new matrix
// preset, the deletions) and the sequencer's Del. all and Digits / Name
// keys show their overlays, each closed by its own key; the name-entry field
// takes what is typed at once; a knob under the mouse shows its value
// pop-up, and Ctrl+Super-click on it opens the MIDI settings page. What is
// shown is read from the backgrounds' marker pixels.
TEST_F(FenetrePanneau, InstrumentPanelPagesOverlaysMenuAndMatrixThroughTheServer) {
    if (!InstrumentAEditeur()) GTEST_SKIP() << "the instrument has no editor";
    CDossierEssai dossier("vora3_panel");
    const fs::path r = dossier.racine;
    auto P = [&](const std::string& sNom) { return (r / sNom).string(); };
    std::ostringstream s;
    auto Clic = [&](int x, int y) { s << "click " << x << " " << y << "\nwait 0.3\n"; };
    auto Capture = [&](const std::string& sNom) { s << "screenshot " << P(sNom) << "\n"; };

    // The pages, in the selector's order (cells 40 wide from x 32).
    const struct {
        eConteneur e;
        const char* pFichier;
    } tPages[] = {
        {kConteneurCouverture, "01_cover_page.png"},   {kConteneurModules, "02_modules_page.png"},
        {kConteneurMatrice, "03_matrix_page.png"},     {kConteneurModeJeux, "04_play_page.png"},
        {kConteneurSequencer, "05_sequencer_page.png"}, {kConteneurEntree, "06_input_page.png"},
        {kConteneurEffets, "07_effects_page.png"},
    };
    s << "wait 0.5\n";
    for (int i = 0; i < 7; ++i) {
        if (i > 0) Clic(kCelluleX0 + kCelluleLargeur * i, kCelluleY);
        Capture(tPages[i].pFichier);
    }
    // The main matrix, under the effects page.
    s << "move " << kTrouX << " " << kTrouY << "\nwait 0.2\n";
    Capture("matrix_0.png");
    Clic(kTrouX, kTrouY);
    Capture("matrix_1.png");
    Clic(kTrouX, kTrouY);
    Capture("matrix_2.png");

    // The option menu (its face at (875, 0), 62 x 24; entries 32 high from
    // y 20: Misc, the MIDI settings panel, About).
    s << "move " << kOptionX << " " << kOptionY << "\nwait 0.2\n";
    Capture("menu_0.png");
    Clic(kOptionX, kOptionY);
    Capture("08_option_menu.png");
    Clic(821, 35);
    Capture("09_option_misc_menu.png");
    s << "key Escape\nwait 0.2\nkey Escape\nwait 0.2\n";
    // Each choice of the Misc sub-menu's two groups (wheel increment 11..13,
    // meter update 15..17; entries 16 high, entry e centred at y 35 + 16 e),
    // then the sub-menu opened again; the defaults chosen last.
    for (int e : kChoixMisc) {
        Clic(kOptionX, kOptionY);
        Clic(821, 35);
        Clic(600, 35 + 16 * e);
        Clic(kOptionX, kOptionY);
        Clic(821, 35);
        Capture("misc_tick_" + std::to_string(e) + ".png");
        s << "key Escape\nwait 0.2\nkey Escape\nwait 0.2\n";
    }
    Clic(kOptionX, kOptionY);
    Clic(873, 67);
    Capture("10_midi_page.png");
    Clic(692, 127);  // its close key at (420, 15) on the page at (260, 100)
    Capture("midi_closed.png");
    Clic(kOptionX, kOptionY);
    Clic(851, 99);
    Capture("11_about_overlay.png");
    Clic(352, 122);  // its close key at (30, 10) on the overlay at (310, 100)

    // The information overlay; its bank list's last entry asks for a new
    // bank's name: the name-entry overlay, which takes the keys at once.
    Clic(kInfoX, kInfoY);
    Capture("12_information_overlay.png");
    Clic(569, 221);  // the bank list at (249, 112) on the overlay at (250, 100)
    Capture("13_information_bank_list.png");
    Clic(553, 257);  // its "New Bank .." entry
    Capture("14_name_entry_overlay.png");
    s << "key a\nkey b\nwait 0.2\n";
    Capture("15_name_entry_typed.png");
    Clic(567, 333);  // Cancel at (200, 21) on the overlay at (335, 300)
    // Its new-preset key at (400, 115): the program stored as a user preset
    // of its bank, which a bank delete then asks to confirm (a bank of
    // factory presets alone is refused at once); the overlay closes.
    Clic(662, 227);
    Clic(kAideX, kAideY);
    Capture("16_help_overlay.png");
    Clic(kAideX, kAideY);

    // The bank menu (face at (91, 6)): Rename, then Delete.
    Clic(155, 17);
    Capture("17_bank_menu.png");
    Clic(140, 67);
    Capture("18_rename_overlay.png");
    Clic(242, 83);  // Cancel at (200, 21) on the overlay at (10, 50)
    Clic(155, 17);
    Clic(158, 82);
    Capture("19_delete_bank_overlay.png");
    Clic(615, 203);  // No at (303, 91) on the overlay at (280, 100)

    // The matrix page's preset menu: a new matrix preset (from the initial
    // settings, stored in the test's home), then its deletion, refused.
    Clic(kCelluleMatriceX, kCelluleY);
    Clic(97, 101);
    Capture("20_matrix_preset_menu.png");
    Clic(108, 183);
    Capture("21_new_preset_choice_overlay.png");
    Clic(615, 203);  // From init
    Clic(97, 101);
    Capture("22_matrix_preset_menu_user.png");
    Clic(153, 247);
    Capture("23_delete_preset_overlay.png");
    Clic(615, 203);

    // The sequencer's Del. all key, then its Digits / Name switch.
    Clic(43, 497);
    Capture("24_delete_all_sequences_overlay.png");
    Clic(615, 203);
    Clic(77, 316);
    Capture("25_sequencer_name_overlay.png");
    Clic(77, 316);
    Capture("led_digits.png");

    // A knob under the mouse (parameter 14 at (790, 70)) shows its value;
    // Ctrl+Super-click starts its MIDI learn on the MIDI settings page.
    s << "move 960 600\nwait 0.5\n";
    Capture("popup_0.png");
    s << "move 830 102\nwait 1.0\n";
    Capture("26_value_popup.png");
    s << "click 830 102 1 ctrl+super\nwait 0.3\n";
    Capture("27_midi_learn.png");
    Clic(692, 127);
    s << "close\n";
    // Under a sanitizer build the tool's leak checker reads the test run's
    // suppression file (cairo's and fontconfig's process caches).
    const stResultat res = Lance(r, VORA3_MODULE, s.str());
    ASSERT_EQ(res.iSortie, kSortieOk) << res.sErreurs << res.sJournal;

    auto L = [&](const char* pNom) { return LitPixels(r / pNom); };
    const auto ouvert = L("01_cover_page.png");
    ASSERT_EQ(ouvert.iLargeur, 980);
    ASSERT_EQ(ouvert.iHauteur, 630);
    EXPECT_EQ(Marque(ouvert, kMarquePanneauX, kMarquePanneauY), kFondPanneau);
    EXPECT_EQ(Marque(ouvert, kMarquePageX, kMarqueCouvertureY), kFondCouverture);

    // Each page shows its own background and no other page's.
    for (const auto& page : tPages) {
        SCOPED_TRACE(page.pFichier);
        const auto im = L(page.pFichier);
        for (const auto& autre : tPages) EXPECT_EQ(Montre(im, autre.e), autre.e == page.e) << autre.pFichier;
    }

    // The cell's own square changes and comes back; the rest of the matrix
    // (its other holes) stays as it was.
    const auto m0 = L("matrix_0.png"), m1 = L("matrix_1.png"), m2 = L("matrix_2.png");
    const int x0 = kTrouX - kDemiCellule, y0 = kTrouY - kDemiCellule;
    const int x1 = kTrouX + kDemiCellule + 1, y1 = kTrouY + kDemiCellule + 1;
    EXPECT_GT(Differences(m0, m1, x0, y0, x1, y1), 4) << "the clicked hole did not change";
    EXPECT_EQ(Differences(m0, m2, x0, y0, x1, y1), 0) << "a second click did not toggle the cell back";
    EXPECT_EQ(Differences(m0, m1, kMatriceX, kMatriceY, kMatriceX + 158, kTrouY - kDemiPion), 0)
        << "rows above the cell changed";

    // Every overlay in its screenshot, and in none of the pages'.
    const struct {
        const char* pFichier;
        eConteneur e;
    } tOverlays[] = {
        {"10_midi_page.png", kConteneurMIDI},
        {"11_about_overlay.png", kConteneurAbout},
        {"12_information_overlay.png", kConteneurInformation},
        {"14_name_entry_overlay.png", kConteneurEditNom},
        {"16_help_overlay.png", kConteneurHelp},
        {"18_rename_overlay.png", kConteneurEditRename},
        {"19_delete_bank_overlay.png", kConteneurConfirmationBank},
        {"21_new_preset_choice_overlay.png", kConteneurChoixNouveauPreset},
        {"23_delete_preset_overlay.png", kConteneurConfirmationPreset},
        {"24_delete_all_sequences_overlay.png", kConteneurConfirmationAllSeq},
        {"25_sequencer_name_overlay.png", kConteneurTexteLed},
        {"27_midi_learn.png", kConteneurMIDI},
    };
    for (const auto& o : tOverlays) {
        SCOPED_TRACE(o.pFichier);
        EXPECT_TRUE(Montre(L(o.pFichier), o.e));
        EXPECT_FALSE(Montre(ouvert, o.e));
    }
    // The MIDI page closes with its key; the sequencer's display shows its
    // name in place of its digits, then its digits again.
    EXPECT_FALSE(Montre(L("midi_closed.png"), kConteneurMIDI));
    EXPECT_TRUE(Montre(ouvert, kConteneurChiffreLed));
    EXPECT_FALSE(Montre(L("25_sequencer_name_overlay.png"), kConteneurChiffreLed));
    EXPECT_TRUE(Montre(L("led_digits.png"), kConteneurChiffreLed));

    // The typed letters reach the name-entry field at once (its field at
    // (10, 26) on the overlay, 140 x 18).
    EXPECT_GT(Differences(L("14_name_entry_overlay.png"), L("15_name_entry_typed.png"), 345, 326, 485, 344), 10)
        << "the keys did not reach the name field";

    // The labelled grids: the main matrix on the panel, the page's matrices.
    VerifieNomsDesMatrices(ouvert, kFondPanneau);
    VerifieNomsDesMatrices(L("03_matrix_page.png"), kFondMatrice);

    // The pop-ups: the option menu below its face, its Misc sub-menu, the
    // preset menus, the value of the knob under the mouse.
    const auto menu0 = L("menu_0.png"), menu1 = L("08_option_menu.png");
    EXPECT_GT(Differences(menu0, menu1, 0, kOptionBas, 980, 630), 400) << "no pop-up drawn";
    EXPECT_GT(Differences(menu1, L("09_option_misc_menu.png"), 0, kOptionBas, 980, 630), 400) << "no Misc sub-menu";
    // The chosen entry's tick whole in its column (x 500 to 515: the sub-menu
    // opens beside its parent, on its left here, the titles from x 519),
    // none on the other choices of its group.
    auto clairsCoche = [](const CCaptureFenetreX11::stImage& im, int e) {
        int n = 0;
        for (int y = 27 + 16 * e; y < 43 + 16 * e; ++y)
            for (int x = 500; x <= 515; ++x) {
                const std::uint32_t p = im.Pixel(x, y);
                n += (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) > 180 && (p & 0xFF) > 180 ? 1 : 0;
            }
        return n;
    };
    for (int e : kChoixMisc) {
        const auto im = L(("misc_tick_" + std::to_string(e) + ".png").c_str());
        const int iPremier = e < 15 ? 11 : 15;
        for (int j = iPremier; j < iPremier + 3; ++j) {
            if (j == e)
                EXPECT_GE(clairsCoche(im, j), 12) << "choice " << e << ": its tick is not whole";
            else
                EXPECT_EQ(clairsCoche(im, j), 0) << "choice " << e << ": a tick on entry " << j;
        }
    }
    EXPECT_GT(Differences(L("03_matrix_page.png"), L("20_matrix_preset_menu.png"), 33, 110, 300, 290), 400)
        << "no matrix preset menu";
    EXPECT_GT(Differences(L("popup_0.png"), L("26_value_popup.png"), 600, 50, 980, 100), 200) << "no value pop-up";
    EXPECT_EQ(Differences(L("popup_0.png"), L("27_midi_learn.png"), 600, 50, 980, 100), 0)
        << "the value pop-up stays over the MIDI page";
}

// Two instances of the instrument in one host process, each with its panel
// in a window of the host's own (one above the other on a private screen):
// both draw at once, each its own state (knob 14 at opposite ends), and
// closing the first panel leaves the second one drawing and following its
// plug-in.
TEST(FenetresPanneau, TwoInstancesDrawTheirOwnPanelsAndOneOutlivesTheOther) {
    if (!InstrumentAEditeur()) GTEST_SKIP() << "the instrument has no editor";
    constexpr int kLargeur = 980, kHauteur = 630, kEcart = 650;
    CServeurXEssai serveur;
    if (!serveur.Demarre(kLargeur + 20, kEcart + kHauteur + 20)) {
        if (CServeurXEssai::EnCI()) FAIL() << "window tests cannot run in CI: " << serveur.Raison();
        GTEST_SKIP() << "window tests skipped: " << serveur.Raison();
    }
    setenv("DISPLAY", serveur.Nom().c_str(), 1);
    CDossierEssai dossier("vora3_two_instances");
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const int ecran = DefaultScreen(d);
    constexpr int kInstances = 2;
    Window tFenetres[kInstances] = {};
    CHoteVst tHotes[kInstances];
    // Knob 14's look: 64 frames, its marker at (40, 32) from its place (790, 70).
    constexpr int kTagBouton = 14, kMarqueBoutonX = 790 + 40, kMarqueBoutonY = 70 + 32;
    const float tValeurs[kInstances] = {0.0f, 1.0f};
    const int tImages[kInstances] = {0, 63};
    for (int i = 0; i < kInstances; ++i) {
        tFenetres[i] = XCreateSimpleWindow(d, RootWindow(d, ecran), 0, i * kEcart, kLargeur, kHauteur, 0,
                                           BlackPixel(d, ecran), BlackPixel(d, ecran));
        XSelectInput(d, tFenetres[i], StructureNotifyMask);
        XMapRaised(d, tFenetres[i]);
        for (XEvent e;;) {
            XWindowEvent(d, tFenetres[i], StructureNotifyMask, &e);
            if (e.type == MapNotify) break;
        }
        XSync(d, False);
        ASSERT_TRUE(tHotes[i].Charge(VORA3_MODULE)) << tHotes[i].Erreur();
        tHotes[i].Demarre(44100.0, 512);
        // Set before opening: the panel is built from its plug-in's state.
        AEffect* e = tHotes[i].Effet();
        e->setParameter(e, kTagBouton, tValeurs[i]);
        void* pParent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(tFenetres[i]));
        ASSERT_NE(tHotes[i].Dispatch(effEditOpen, 0, 0, pParent), 0) << "instance " << i;
    }
    // Idles as a host does, both editors in turn, then reads the windows.
    const auto Idle = [&](bool bPremier) {
        for (int k = 0; k < 15; ++k) {
            for (int i = bPremier ? 0 : 1; i < kInstances; ++i) tHotes[i].Dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XSync(d, False);
    };
    Idle(true);
    CCaptureFenetreX11::stImage tAvant[kInstances];
    for (int i = 0; i < kInstances; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(CCaptureFenetreX11::Lit(d, tFenetres[i], tAvant[i]));
        CCaptureFenetreX11::EcritPng(tAvant[i], (dossier.racine / ("both_open_" + std::to_string(i) + ".png")).string());
        EXPECT_EQ(Marque(tAvant[i], kMarquePanneauX, kMarquePanneauY), kFondPanneau);
        EXPECT_EQ(Marque(tAvant[i], kMarqueBoutonX, kMarqueBoutonY), tImages[i]);
    }

    // The first closes; the second still follows its plug-in: the page
    // parameter set to the modules page's value shows that page.
    tHotes[0].Dispatch(effEditClose);
    AEffect* e = tHotes[1].Effet();
    EXPECT_EQ(Marque(tAvant[1], kMarquePageX, kMarqueCouvertureY), kFondCouverture);
    e->setParameter(e, kParametrePage, 3.0f / 14.0f);
    Idle(false);
    CCaptureFenetreX11::stImage premier, second;
    ASSERT_TRUE(CCaptureFenetreX11::Lit(d, tFenetres[0], premier));
    ASSERT_TRUE(CCaptureFenetreX11::Lit(d, tFenetres[1], second));
    CCaptureFenetreX11::EcritPng(second, (dossier.racine / "second_after_first_closed.png").string());
    EXPECT_NE(Marque(premier, kMarquePanneauX, kMarquePanneauY), kFondPanneau) << "the closed panel is still there";
    EXPECT_EQ(Marque(second, kMarquePanneauX, kMarquePanneauY), kFondPanneau);
    EXPECT_EQ(Marque(second, kMarquePageX, kMarquePageY), kFondModules);
    EXPECT_EQ(Marque(second, kMarqueBoutonX, kMarqueBoutonY), tImages[1]);

    tHotes[1].Dispatch(effEditClose);
    for (int i = 0; i < kInstances; ++i) {
        tHotes[i].Decharge();
        XDestroyWindow(d, tFenetres[i]);
    }
    XCloseDisplay(d);
}

}  // namespace
