// The panel's generated images against their manifest and against what the
// panel's looks and layout expect of them: which numbers exist, how many
// frames each strip holds, the sizes the geometry relies on, the marker
// pixels the editor's tests read, the drawing laws a musician sees (pointer
// angles, ring sectors, lever heights, holes where clicks land), where the
// resources finder finds them, and the generator's repeatability.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "support/vstgui/FinBibliothequesGui.h"
#include "tools/vora-images/CDessinImages.h"
#include "tools/vora-images/CManifesteImages.h"
#include "tools/vora-images/MarqueImages.h"

using namespace VSTGUI;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

const CManifesteImages& Manifeste() {
    static CManifesteImages manifeste;
    static const bool lu = manifeste.Lecture(VORA_DOSSIER_MANIFESTE);
    EXPECT_TRUE(lu) << manifeste.Erreur();
    return manifeste;
}

// The folder beside the built module, as the plug-in finds it.
std::string DossierConstruit() { return CRessourcesModule::ChercheDossier(VORA_MODULE_VST); }

// A loaded image, released at the end of its scope.
struct Image {
    explicit Image(int numero)
        : b(CBitmap::DepuisFichierPNG((DossierConstruit() + CManifesteImages::NomFichier(numero)).c_str())) {}
    ~Image() {
        if (b) b->forget();
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    CColor P(long x, long y) const { return b->getPixel(x, y); }
    CBitmap* b;
};

int Images(int numero) {
    const stImageManifeste* im = Manifeste().Image(numero);
    return im ? im->iImages : 0;
}

bool Clair(const CColor& c) { return c.alpha == 255 && c.red > 180 && c.green > 180 && c.blue > 180; }
bool Ambre(const CColor& c) { return c.alpha > 200 && c.red > 200 && c.green > 100 && c.green < 210 && c.blue < 120; }
// The palette's darkest tone (holes, plot areas), not the darker body tone.
bool Creux(const CColor& c) { return c.alpha == 255 && c.red < 29 && c.green < 29 && c.blue < 29; }

// The 135 resource numbers the panel's window, layout and looks name.
std::set<int> NumerosDuPanneau() {
    std::set<int> n;
    for (int i = 1; i <= 24; ++i) n.insert(i);
    for (int i : {1006, 1028, 2000, 2001, 3003, 3004, 3005, 4000, 7000, 7006, 9100, 9101, 9102, 10000}) n.insert(i);
    for (int i = 1030; i <= 1034; ++i) n.insert(i);
    for (int i = 1040; i <= 1051; ++i) n.insert(i);  // the envelopes' labels by type
    for (int i = 2005; i <= 2014; ++i) n.insert(i);
    for (int i = 3007; i <= 3014; ++i) n.insert(i);
    for (int i = 5000; i <= 5006; ++i) n.insert(i);
    for (int i = 6000; i <= 6029; ++i) n.insert(i);
    for (int i = 8000; i <= 8007; ++i) n.insert(i);
    for (int i = 9001; i <= 9017; ++i) n.insert(i);
    return n;
}

TEST(ManifesteImages, UneLigneParNumeroDuPanneau) {
    std::multiset<int> lus;
    for (const stImageManifeste& im : Manifeste().Images()) lus.insert(im.iNumero);
    const std::set<int> attendus = NumerosDuPanneau();
    EXPECT_EQ(attendus.size(), 135u);
    EXPECT_EQ(std::set<int>(lus.begin(), lus.end()), attendus);
    for (int n : attendus) EXPECT_EQ(lus.count(n), 1u) << n;
}

// Frame counts the looks give their strips; every strip is whole frames.
TEST(ManifesteImages, ImagesParBandeCommeLesLooks) {
    const struct {
        int numero, images;
    } cas[] = {{1, 64},    {10, 64},   {11, 64},   {9, 6},     {13, 6},    {12, 64},   {9001, 2},  {9006, 2},
               {9007, 2},  {14, 3},    {18, 3},    {19, 3},    {20, 3},    {21, 3},    {22, 3},    {23, 3},
               {24, 3},    {3, 2},     {4, 3},     {8, 3},     {17, 7},    {16, 10},   {6, 2},     {7, 2},
               {2, 5},     {6023, 8},  {15, 2},    {5, 2},     {9008, 2},  {9009, 2},  {9010, 2},  {9011, 2},
               {2007, 1},  {2011, 2},  {2010, 2},  {9016, 2},  {9017, 2},  {8004, 2},  {8005, 2},  {9014, 2},
               {1031, 2},  {1032, 2},  {2013, 2},  {7006, 27}, {10000, 1}, {7000, 1},  {1040, 2},  {1051, 2}};
    for (const auto& c : cas) EXPECT_EQ(Images(c.numero), c.images) << c.numero;
    for (const stImageManifeste& im : Manifeste().Images())
        EXPECT_EQ(im.iHauteur % im.iImages, 0) << im.iNumero << ": strip height is not whole frames";
}

TEST(ImagesPanneau, ChaqueImageSeChargeALaTailleDuManifeste) {
    const std::string dossier = DossierConstruit();
    ASSERT_FALSE(dossier.empty()) << "no resources folder beside " << VORA_MODULE_VST;
    int fichiers = 0;
    for (const auto& e : fs::directory_iterator(dossier)) fichiers += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(fichiers, 135);
    CRessourcesModule::SetDossier(dossier);
    for (const stImageManifeste& im : Manifeste().Images()) {
        CBitmap* b = new CBitmap(im.iNumero);
        EXPECT_TRUE(b->isLoaded()) << im.iNumero;
        EXPECT_EQ(b->getWidth(), im.iLargeur) << im.iNumero;
        EXPECT_EQ(b->getHeight(), im.iHauteur) << im.iNumero;
        b->forget();
    }
    CRessourcesModule::SetDossier("");
}

// ---- geometry, checked on the manifest's sizes and on the loaded images ----

struct stTaille {
    long w = 0, h = 0, n = 1;
    long hImage() const { return h / n; }
};
using Tailles = std::function<stTaille(int)>;

void VerifieGeometrie(const Tailles& t) {
    // The second look of a switch, kick or menu pair has the first's size.
    for (auto p : {std::pair<int, int>{9006, 9007}, {14, 18}, {19, 20}, {21, 22}, {23, 24}, {9008, 9009}, {9010, 9011},
                   {9003, 9002}, {9005, 9004}, {9012, 9013}}) {
        EXPECT_EQ(t(p.first).w, t(p.second).w) << p.first << " / " << p.second;
        EXPECT_EQ(t(p.first).h, t(p.second).h) << p.first << " / " << p.second;
    }
    // Pop-up backgrounds from the widest to the narrowest, each with a text
    // area above its 10 bottom pixels.
    EXPECT_GT(t(3004).w, t(3005).w);
    EXPECT_GT(t(3005).w, t(3013).w);
    EXPECT_GT(t(3013).w, t(3014).w);
    for (int n : {3004, 3005, 3013, 3014}) EXPECT_GT(t(n).h, 10) << n;
    // Needle: the face's width, 27 faces high.
    EXPECT_EQ(t(7006).w, t(7000).w);
    EXPECT_EQ(t(7006).h, 27 * t(7000).h);
    // Curve display at (24, 17) on the sequencer page: ends before the fader
    // at x 419, leaves the controls at y 170 free; the zoomed images keep its
    // width with plots twice and four times the zoom-1 plot.
    const stTaille c = t(8000);
    EXPECT_LE(24 + c.w, 419);
    EXPECT_LE(17 + c.h, 170);
    EXPECT_EQ(t(8006).w, c.w);
    EXPECT_EQ(t(8007).w, c.w);
    EXPECT_EQ(t(8006).h, 2 * (c.h - 10) + 21);
    EXPECT_EQ(t(8007).h, 4 * (c.h - 10) + 25);
    EXPECT_EQ(t(8006).h - 21, 2 * (c.h - 10));
    // Fader: the handle's length shows the zoom window, the whole track with
    // no zoom (8001 serves as both), a quarter at zoom 4, a half at zoom 2.
    EXPECT_EQ(t(8003).h * 4, t(8001).h);
    EXPECT_EQ(t(8002).h * 2, t(8001).h);
    EXPECT_EQ(t(8003).w, t(8001).w);
    EXPECT_EQ(t(8002).w, t(8001).w);
    EXPECT_LE(6 + t(8001).h, 170);  // above the zoom buttons
    // Joystick: the background is wider and taller than its element.
    EXPECT_GT(t(1033).w, t(1034).w);
    EXPECT_GT(t(1033).h, t(1034).h);
    // Keyboard: 22 white keys of 17 from x 3, keys 65 high from y 4; lit
    // images as large as their image rectangles (offsets 7 and 8).
    EXPECT_GE(t(4000).w, 3 + 22 * 17);
    EXPECT_GE(t(4000).h, 4 + 65);
    for (int n = 5001; n <= 5006; ++n) {
        EXPECT_GE(t(n).w, 7 + 17) << n;
        EXPECT_GE(t(n).h, 7 + 65) << n;
    }
    EXPECT_GE(t(5000).w, 8 + 8);
    EXPECT_GE(t(5000).h, 8 + 36);
    // Buttons placed close together.
    for (int n : {8004, 8005}) EXPECT_LE(t(n).hImage(), 10) << n;
    for (int n : {9016, 9017}) EXPECT_LE(t(n).hImage(), 14) << n;
    for (int n : {1031, 1032}) EXPECT_LE(t(n).hImage(), 12) << n;
    for (int n : {9010, 9011, 9014, 9006, 9007, 9008, 9009}) EXPECT_LE(t(n).w, 39) << n;
    // Pages about 460 x 232 (the page selector lies at y 291 = 59 + 232).
    for (int n : {3003, 3007, 3008, 3009, 3010, 3011, 3012}) {
        EXPECT_GE(t(n).w, 440) << n;
        EXPECT_LE(t(n).w, 480) << n;
        EXPECT_LE(t(n).h, 232) << n;
    }
    // Main panel about 980 x 630: the help switch at x 940 and the keyboard at
    // y 544 fit.
    const stTaille p = t(10000);
    EXPECT_GE(p.w, 940 + t(9001).w);
    EXPECT_LE(p.w, 1000);
    EXPECT_GE(p.h, 544 + t(4000).h);
    EXPECT_LE(p.h, 650);
    // The page selector at (32, 291): under the page area, above the LED
    // switch at y 310.
    EXPECT_LE(32 + t(17).w, 33 + t(3003).w);
    EXPECT_LE(291 + t(17).hImage(), 310);
    // Overlays inside the panel: the centred ones at y 100 (name entry 300),
    // the rename overlay at (10, 50), the LED area at (69, 320).
    for (int n : {2000, 2008, 2006, 2001, 2005, 2012}) {
        EXPECT_GE(p.w / 2 - t(n).w / 2, 0) << n;
        EXPECT_LE(100 + t(n).h, p.h) << n;
    }
    EXPECT_LE(300 + t(2014).h, p.h);
    EXPECT_LE(10 + t(2014).w, p.w);
    EXPECT_LE(69 + t(2009).w, 493);
    // The six step digits, 15 apart from x 0 at y -1, in the LED area.
    EXPECT_LE(105 + t(16).w, t(2009).w);
    EXPECT_LE(-1 + t(16).hImage(), t(2009).h);

    // Pin matrices: every hit cell, pin dot and light of rows x columns lies
    // in its background (pitch 9, cells 6 x 6, first cell centre (7, 4), pin
    // images from (13, 8) with their dots, at most 9 across, 4 pixels left of
    // that, column lights from x 6; rectangles half their size about their
    // centres).
    const struct {
        int fond, lignes, colonnes, ligneLumiere, yLigne, xLigne, colonneLumiere, yColonne;
    } matrices[] = {{6000, 16, 16, 6005, 6, 6, 6006, 2}, {6002, 15, 15, 6003, 7, 7, 6004, 3},
                    {6012, 6, 11, 6025, 7, 7, 6009, 3},  {6007, 6, 7, 6008, 7, 8, 6009, 3},
                    {6010, 3, 4, 6011, 7, 7, 6013, 3},   {6024, 10, 11, 6025, 7, 7, 6026, 3},
                    {6027, 6, 4, 6011, 7, 8, 6009, 3},   {6028, 3, 1, 6029, 7, 7, 6013, 3}};
    const stTaille pion = t(6001);
    for (int n : {6014, 6015, 6016, 6022, 6019, 6020, 6021}) {
        EXPECT_EQ(t(n).w, pion.w) << n;
        EXPECT_EQ(t(n).h, pion.h) << n;
    }
    auto dedans = [](const stTaille& fond, long cx, long cy, long w, long h) {
        return cx - w / 2 >= 0 && cy - h / 2 >= 0 && cx + w / 2 <= fond.w && cy + h / 2 <= fond.h;
    };
    // The trigger matrix (3 x 4) lies on the sequencer trigger matrix
    // (6 x 7) at the same corner: it ends where the fifth column's hit cells
    // begin, so those stay in sight and in reach.
    EXPECT_LE(t(6010).w, 7 + 9 * 4 - 3);
    for (const auto& m : matrices) {
        const stTaille fond = t(m.fond), rl = t(m.ligneLumiere), cl = t(m.colonneLumiere);
        for (int r = 0; r < m.lignes; ++r) {
            EXPECT_TRUE(dedans(fond, m.xLigne + ((m.colonnes - 1) * 9) / 2, m.yLigne + 9 * r, rl.w, rl.h))
                << m.fond << " row light " << r;
            for (int c = 0; c < m.colonnes; ++c) {
                EXPECT_TRUE(dedans(fond, 7 + 9 * c, 4 + 9 * r, 6, 6)) << m.fond << " cell " << r << "," << c;
                EXPECT_TRUE(dedans(fond, 13 - 4 + 9 * c, 8 + 9 * r, 9, 9)) << m.fond << " pin " << r << "," << c;
            }
        }
        for (int c = 0; c < m.colonnes; ++c)
            EXPECT_TRUE(dedans(fond, 6 + 9 * c, m.yColonne + (m.lignes * 9) / 2, cl.w, cl.h))
                << m.fond << " column light " << c;
    }
}

TEST(GeometrieImages, DuManifeste) {
    VerifieGeometrie([](int n) {
        const stImageManifeste* im = Manifeste().Image(n);
        EXPECT_NE(im, nullptr) << n;
        return im ? stTaille{im->iLargeur, im->iHauteur, im->iImages} : stTaille{};
    });
}

TEST(GeometrieImages, DesImagesChargees) {
    VerifieGeometrie([](int n) {
        Image im(n);
        EXPECT_TRUE(im.b && im.b->isLoaded()) << n;
        return im.b ? stTaille{im.b->getWidth(), im.b->getHeight(), Images(n) > 0 ? Images(n) : 1} : stTaille{};
    });
}

// ---- marker pixels ----

TEST(MarquesImages, ChaqueImageDeBandeEtChaqueFond) {
    int bandes = 0, fonds = 0;
    for (const stImageManifeste& im : Manifeste().Images()) {
        const bool fond = im.sDessin == "fond";
        if (im.iImages == 1 && !fond) continue;
        ASSERT_TRUE(im.AMarque()) << im.iNumero << ": a strip or background without a marker";
        ASSERT_LT(im.iMarqueX, im.iLargeur) << im.iNumero;
        ASSERT_LT(im.iMarqueY, im.HauteurImage()) << im.iNumero;
        Image image(im.iNumero);
        ASSERT_TRUE(image.b->isLoaded()) << im.iNumero;
        for (int k = 0; k < im.iImages; ++k) {
            const CColor c = image.P(im.iMarqueX, k * im.HauteurImage() + im.iMarqueY);
            EXPECT_EQ(marque_images::Decode(c.red, c.green, c.blue, c.alpha), fond ? im.iNumero : k)
                << im.iNumero << " frame " << k;
        }
        (fond ? fonds : bandes) += 1;
    }
    EXPECT_EQ(fonds, 16);  // main panel, seven pages, eight overlays
    EXPECT_GT(bandes, 40);
}

// The marker lies inside the drawn body: the knobs' centres as their looks
// place them, the needle's pivot, the middle of switches and buttons.
TEST(MarquesImages, AuCentreDuCorps) {
    const struct {
        int numero, x, y;
    } centres[] = {{1, 40, 32}, {10, 16, 16}, {11, 16, 42}, {7006, 45, 50}};
    for (const auto& c : centres) {
        const stImageManifeste* im = Manifeste().Image(c.numero);
        ASSERT_NE(im, nullptr);
        EXPECT_EQ(im->iMarqueX, c.x) << c.numero;
        EXPECT_EQ(im->iMarqueY, c.y) << c.numero;
    }
    EXPECT_EQ(Manifeste().Image(7006)->Nombre("px"), 45);
    EXPECT_EQ(Manifeste().Image(7006)->Nombre("py"), 50);
    for (const stImageManifeste& im : Manifeste().Images()) {
        if (im.sDessin != "levier" && im.sDessin != "touche" && im.sDessin != "poussoir" && im.sDessin != "voyant") continue;
        if (!im.AMarque()) continue;
        EXPECT_EQ(im.iMarqueX, im.iLargeur / 2) << im.iNumero;
        EXPECT_EQ(im.iMarqueY, im.HauteurImage() / 2) << im.iNumero;
    }
}

// ---- what the drawings show ----

// Screen direction of an angle measured clockwise from straight below.
double Dx(double a) { return -std::sin(a); }
double Dy(double a) { return std::cos(a); }

// Frame k of a 64-frame knob points at 0.5233 + k / 63 x (5.7567 - 0.5233).
TEST(DessinImages, PointeurDesBoutonsALAngleDuLook) {
    const struct {
        int numero, cx, cy, r;
    } boutons[] = {{1, 40, 32, 14}, {10, 16, 16, 12}, {11, 16, 42, 11}};
    for (const auto& b : boutons) {
        Image im(b.numero);
        const int h = im.b->getHeight() / 64;
        for (int k : {0, 9, 21, 32, 42, 55, 63}) {
            const double a = 0.5233 + k / 63.0 * (5.7567 - 0.5233);
            const double d = b.r * 0.65;
            const CColor sur = im.P(std::lround(b.cx + 0.5 + Dx(a) * d - 0.5), k * h + std::lround(b.cy + Dy(a) * d));
            const CColor oppose = im.P(std::lround(b.cx - Dx(a) * d), k * h + std::lround(b.cy - Dy(a) * d));
            EXPECT_TRUE(Clair(sur)) << b.numero << " frame " << k;
            EXPECT_FALSE(Clair(oppose)) << b.numero << " frame " << k;
        }
    }
}

// A ring's frame k marks the sector where a click selects it: k x 360 / n to
// (k + 1) x 360 / n clockwise from below, reversed when the look inverts.
TEST(DessinImages, AnneauMarqueLeSecteurDuClic) {
    const struct {
        int numero, cx, cy, rm;
        bool inverse;
    } anneaux[] = {{9, 37, 36, 24, false}, {13, 37, 36, 24, false}, {12, 33, 33, 24, true}};
    for (const auto& a : anneaux) {
        Image im(a.numero);
        const int n = Images(a.numero), h = im.b->getHeight() / n;
        for (int k = 0; k < n; k += (n > 8 ? 7 : 1)) {
            const int secteur = a.inverse ? n - 1 - k : k;
            auto point = [&](int s) {
                const double phi = (s + 0.5) * 2 * kPi / n;
                return im.P(std::lround(a.cx + Dx(phi) * a.rm), k * h + std::lround(a.cy + Dy(phi) * a.rm));
            };
            EXPECT_TRUE(Ambre(point(secteur))) << a.numero << " frame " << k;
            EXPECT_FALSE(Ambre(point((secteur + n / 2) % n))) << a.numero << " frame " << k;
        }
        // The middle stays clear: the centre knob is drawn under the ring.
        EXPECT_EQ(im.P(a.cx + 5, a.cy + 5).alpha, 0) << a.numero;
    }
}

TEST(DessinImages, SelecteurDePagesAllumeLaPageDeSaValeur) {
    Image im(17);
    const int n = 7, h = im.b->getHeight() / n, l = im.b->getWidth() / n;
    for (int k = 0; k < n; ++k)
        for (int cellule = 0; cellule < n; ++cellule)
            EXPECT_EQ(Ambre(im.P(cellule * l + 3, k * h + 3)), cellule == k) << "frame " << k << " cell " << cellule;
}

TEST(DessinImages, SelecteurDeBrochesAllumeLaSorteDuHaut) {
    Image im(6023);
    const int h = im.b->getHeight() / 8, cellule = h / 8;
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(Ambre(im.P(2, k * h + j * cellule + 2)), j == k) << "frame " << k << " kind " << j;
}

// The frame shown for position q is q, or n - 1 - q when the look inverts
// its images; a higher position draws the lever's cap higher.
TEST(DessinImages, LevierPlusHautPourUneValeurPlusHaute) {
    for (const stImageManifeste& im : Manifeste().Images()) {
        if (im.sDessin != "levier" || im.Nombre("horizontal") != 0) continue;
        Image image(im.iNumero);
        const int n = im.iImages, h = im.HauteurImage();
        const bool inverse = im.Nombre("inverse") != 0;
        double yPrecedent = 1e9;
        for (int q = 0; q < n; ++q) {
            const int frame = inverse ? n - 1 - q : q;
            double somme = 0;
            int compte = 0;
            for (int y = 0; y < h; ++y) {
                const CColor c = image.P(im.iLargeur / 2 - 5, frame * h + y);
                if (Clair(c) || Ambre(c)) {
                    somme += y;
                    ++compte;
                }
            }
            ASSERT_GT(compte, 0) << im.iNumero << " position " << q;
            EXPECT_LT(somme / compte, yPrecedent) << im.iNumero << " position " << q;
            yPrecedent = somme / compte;
        }
    }
}

// Frame i at 0.5 x i on the 0..10 scale: the needle swings left to right
// through the vertical at 5, and frames 20 to 26 all show full scale.
TEST(DessinImages, AiguilleSuitLeNiveau) {
    Image im(7006);
    const int w = im.b->getWidth(), h = im.b->getHeight() / 27;
    auto bout = [&](int k) {
        // The needle's mean x over its upper half.
        double somme = 0;
        int compte = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 0; x < w; ++x)
                if (im.P(x, k * h + y).alpha > 128) {
                    somme += x;
                    ++compte;
                }
        return compte > 0 ? somme / compte : -1.0;
    };
    EXPECT_LT(bout(0), 45 - 10);
    EXPECT_NEAR(bout(10), 45, 1.5);
    EXPECT_GT(bout(20), 45 + 10);
    for (int k = 1; k <= 20; ++k) EXPECT_GT(bout(k), bout(k - 1)) << k;
    for (int k = 21; k < 27; ++k)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (x == 45 && y == 50) continue;  // the marker: the frame's own index
                const CColor a = im.P(x, 20 * h + y), b = im.P(x, k * h + y);
                ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha)
                    << "frame " << k << " differs from full scale at " << x << "," << y;
            }
}

// Holes at the hit cells' centres (9 + 9c, 8.5 + 9r), plate between them;
// each pin's dot 4 pixels left of its image's centre, so that it sits on
// the hole when the image is centred at (13 + 9c, 8 + 9r).
TEST(DessinImages, TrousEtBrochesLaOuLeClicTombe) {
    for (const stImageManifeste& im : Manifeste().Images()) {
        if (im.sDessin != "matrice") continue;
        Image image(im.iNumero);
        const int lignes = static_cast<int>(im.Nombre("lignes")), colonnes = static_cast<int>(im.Nombre("colonnes"));
        for (int r = 0; r < lignes; ++r)
            for (int c = 0; c < colonnes; ++c) {
                EXPECT_TRUE(Creux(image.P(9 + 9 * c, 8 + 9 * r))) << im.iNumero << " hole " << r << "," << c;
                EXPECT_FALSE(Creux(image.P(9 + 9 * c + 5, 8 + 9 * r))) << im.iNumero << " between " << r << "," << c;
            }
    }
    const struct {
        int numero;
        double valeur;
    } pions[] = {{6001, 1.0}, {6014, 0.75}, {6015, 0.5}, {6016, 0.25}, {6022, -1.0}, {6019, -0.75}, {6020, -0.5}, {6021, -0.25}};
    int taillePrecedente[2] = {1 << 30, 1 << 30};
    for (const auto& p : pions) {
        Image im(p.numero);
        const long w = im.b->getWidth(), h = im.b->getHeight();
        const CColor centre = im.P(w / 2 - 4, h / 2);
        EXPECT_EQ(centre.alpha, 255) << p.numero;
        EXPECT_EQ(im.P(w / 2 + 4, h / 2).alpha, 0) << p.numero;
        // The sign by colour, the strength by size.
        EXPECT_EQ(centre.red > centre.blue, p.valeur > 0) << p.numero;
        int opaques = 0;
        for (long y = 0; y < h; ++y)
            for (long x = 0; x < w; ++x) opaques += im.P(x, y).alpha > 128 ? 1 : 0;
        int& precedente = taillePrecedente[p.valeur > 0 ? 0 : 1];
        EXPECT_LT(opaques, precedente) << p.numero;
        precedente = opaques;
    }
}

// The zoom-1 curve image is keyed on pure green (the page shows through its
// legend column); the tall ones, drawn through an offscreen, carry none.
TEST(DessinImages, VertPurSeulementDansLaCourbeCle) {
    for (int n : {8000, 8006, 8007}) {
        Image im(n);
        int verts = 0;
        for (long y = 0; y < im.b->getHeight(); ++y)
            for (long x = 0; x < im.b->getWidth(); ++x) {
                const CColor c = im.P(x, y);
                verts += c.red == 0 && c.green == 255 && c.blue == 0 ? 1 : 0;
            }
        EXPECT_EQ(verts > 0, n == 8000) << n;
    }
}

// The plot area lies where the display computes it from each image's size:
// zoom 1 from (37, 3), width - 37 - 6 by height - 10; zoom 2 from (34, 9)
// and zoom 4 from (32, 9), width - margin - 7 by height - 21 and - 25.
TEST(DessinImages, ZoneDeTraceAuxMargesDeLAffichage) {
    const struct {
        int numero, gauche, haut, droite, moinsHauteur;
    } cas[] = {{8000, 37, 3, 6, 10}, {8006, 34, 9, 7, 21}, {8007, 32, 9, 7, 25}};
    for (const auto& c : cas) {
        Image im(c.numero);
        const long w = im.b->getWidth(), h = im.b->getHeight();
        const long x1 = w - c.droite - 1, y1 = c.haut + (h - c.moinsHauteur) - 1;
        for (auto p : {std::pair<long, long>{c.gauche, c.haut}, {x1, c.haut}, {c.gauche, y1}, {x1, y1}})
            EXPECT_TRUE(Creux(im.P(p.first, p.second))) << c.numero << " plot corner " << p.first << "," << p.second;
        EXPECT_FALSE(Creux(im.P(c.gauche - 2, c.haut + 5))) << c.numero;
        EXPECT_FALSE(Creux(im.P(x1 + 2, c.haut + 5))) << c.numero;
        EXPECT_FALSE(Creux(im.P(c.gauche + 5, y1 + 2))) << c.numero;
    }
}

// Lit keys drawn on the key geometry: a white key's notches (where the black
// keys lie) stay clear; the keyboard's black keys lie in those notches.
TEST(DessinImages, TouchesSurLaGeometrieDuClavier) {
    const struct {
        int numero, x, y;
        bool opaque;
    } cas[] = {{5001, 1, 10, false}, {5001, 15, 10, false}, {5001, 8, 10, true}, {5001, 1, 50, true},
               {5004, 2, 10, true},  {5004, 12, 10, false}, {5004, 12, 50, true}, {5005, 3, 10, false},
               {5005, 8, 10, true},  {5002, 13, 10, false}, {5002, 11, 10, true}, {5003, 15, 10, false},
               {5003, 13, 10, true}, {5006, 2, 10, true},   {5006, 14, 10, true}};
    for (const auto& c : cas) {
        Image im(c.numero);
        EXPECT_EQ(im.P(7 + c.x, 7 + c.y).alpha == 255, c.opaque) << c.numero << " at " << c.x << "," << c.y;
        EXPECT_EQ(im.P(6, 7 + c.y).alpha, 0) << c.numero;
    }
    Image noire(5000);
    EXPECT_EQ(noire.P(8 + 4, 8 + 20).alpha, 255);
    EXPECT_EQ(noire.P(4, 8 + 20).alpha, 0);
    // Background: C sharp from x 3 + 11, its 8 pixels dark; C below the notch
    // and D beside the black key light.
    Image clavier(4000);
    for (int x = 3 + 11; x < 3 + 11 + 8; ++x) EXPECT_FALSE(Clair(clavier.P(x, 4 + 20))) << x;
    EXPECT_TRUE(Clair(clavier.P(3 + 5, 4 + 50)));
    EXPECT_TRUE(Clair(clavier.P(3 + 17 + 8, 4 + 20)));
}

// ---- labels, the finder, the generator ----

TEST(EtiquettesPanneau, ChaqueEtiquetteAUnTexteSurUnFondDuPanneau) {
    int etiquettes = 0;
    for (const stEtiquette& e : Manifeste().Etiquettes()) {
        const stImageManifeste* fond = Manifeste().Image(e.iFond);
        ASSERT_NE(fond, nullptr) << e.iFond;
        EXPECT_EQ(fond->sDessin, "fond") << e.iFond;
        const std::string texte = e.sTexte.empty() ? CDessinImages::EtiquetteParametre(e.iTag) : e.sTexte;
        EXPECT_FALSE(texte.empty()) << e.iFond << " tag " << e.iTag;
        EXPECT_GE(e.iY, 0) << e.iFond << " " << texte;
        EXPECT_LE(e.iY + 8, fond->iHauteur) << e.iFond << " " << texte;
        EXPECT_GE(e.iX, 0) << e.iFond << " " << texte;
        EXPECT_LE(e.iX, fond->iLargeur) << e.iFond << " " << texte;
        etiquettes += e.sGenre == "etiquette" ? 1 : 0;
    }
    EXPECT_GT(etiquettes, 150);
    // Names come from the parameter table without the section's prefix.
    EXPECT_EQ(CDessinImages::EtiquetteParametre(14), "Freq.");
    EXPECT_EQ(CDessinImages::EtiquetteParametre(89), "Sustain L1");
    EXPECT_EQ(CDessinImages::EtiquetteParametre(200), "");
}

std::string Parent(const std::string& chemin) { return chemin.substr(0, chemin.rfind('/') + 1); }

TEST(RessourcesImages, TrouveesBesideLeModuleEtDansLArbreAu) {
    EXPECT_EQ(DossierConstruit(), Parent(VORA_MODULE_VST) + "vora3.resources/");
    auto toutes = [](const std::string& dossier) {
        CRessourcesModule::SetDossier(dossier);
        for (int n : NumerosDuPanneau())
            EXPECT_EQ(CRessourcesModule::CheminImage(n), dossier + CManifesteImages::NomFichier(n)) << dossier;
        CRessourcesModule::SetDossier("");
    };
    toutes(DossierConstruit());
    const std::string moduleArbre = VORA_MODULE_ARBRE_AU;
    if (!fs::exists(moduleArbre)) GTEST_SKIP() << "no staged bundle tree (" << moduleArbre << ")";
    // The staged copy is named "VORA 3.so": the finder falls back to the
    // installed folder name beside it.
    const std::string dossier = CRessourcesModule::ChercheDossier(moduleArbre);
    EXPECT_EQ(dossier, Parent(moduleArbre) + "vora3.resources/");
    toutes(dossier);
}

std::string Contenu(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(GenerateurImages, DeuxPassagesDonnentLesMemesOctets) {
    char modele[] = "/tmp/vora-images-XXXXXX";
    const char* d = mkdtemp(modele);
    ASSERT_NE(d, nullptr);
    const std::string base = d;
    // The generator's own leak check is off, as in the build.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    for (const char* sous : {"/un", "/deux"}) {
        const std::string commande = std::string("'") + VORA_GENERATEUR_IMAGES + "' '" + VORA_DOSSIER_MANIFESTE +
                                     "' '" + base + sous + "'";
        ASSERT_EQ(std::system(commande.c_str()), 0) << commande;
    }
    for (int n : NumerosDuPanneau()) {
        const std::string nom = CManifesteImages::NomFichier(n);
        const std::string un = Contenu(base + "/un/" + nom);
        EXPECT_FALSE(un.empty()) << nom;
        EXPECT_TRUE(un == Contenu(base + "/deux/" + nom)) << nom << " differs between two runs";
        EXPECT_TRUE(un == Contenu(DossierConstruit() + nom)) << nom << " differs from the build's";
    }
    fs::remove_all(base);
    // A manifest that cannot be read is an error, not an empty folder.
    const std::string mauvais = std::string("'") + VORA_GENERATEUR_IMAGES + "' /nonexistent '" + base + "' 2>/dev/null";
    EXPECT_NE(std::system(mauvais.c_str()), 0);
}

}  // namespace

// The save key's factory look says a save does nothing there: its text is
// dim (no light pixel, where the ordinary look's is light) and a press
// changes nothing (both frames alike but for the marker).
TEST(ImagesPanneau, LaToucheSaveUsineEstDessineeInactive) {
    const stImageManifeste* im = Manifeste().Image(9011);
    ASSERT_NE(im, nullptr);
    Image actif(9010), inactif(9011);
    ASSERT_TRUE(actif.b->isLoaded() && inactif.b->isLoaded());
    const long w = im->iLargeur, h = im->HauteurImage();
    int iClairsActif = 0, iClairsInactif = 0, iDifferences = 0;
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            iClairsActif += Clair(actif.P(x, y)) ? 1 : 0;
            iClairsInactif += Clair(inactif.P(x, y)) || Clair(inactif.P(x, h + y)) ? 1 : 0;
            const CColor a = inactif.P(x, y), b = inactif.P(x, h + y);
            const bool bMarque = x == im->iMarqueX && y == im->iMarqueY;
            if (!bMarque && (a.red != b.red || a.green != b.green || a.blue != b.blue || a.alpha != b.alpha))
                ++iDifferences;
        }
    EXPECT_GT(iClairsActif, 10);
    EXPECT_EQ(iClairsInactif, 0);
    EXPECT_EQ(iDifferences, 0);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new EssaisGui::FinBibliothequesGui);
    return RUN_ALL_TESTS();
}
