/*
 * Renders small drawing scenes into a test frame and checks the result by reading single pixels
 * back. Each scene is a function wrapped in CVueFonction and added to a fresh CadreEssai frame.
 * The frame's injector renders it with Rendu and reads pixels with Pixel, and probes of areas left
 * untouched expect black. The CasDessin table covers strip frames, colour keys, alpha, offscreen
 * copies, lines and rectangles. Separate tests cover text placement and clipping, container
 * clipping, dirty-region redraws during idle, bitmap size queries and malformed UTF-8 text.
 */
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/COffscreenContext.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CVueEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/FinBibliothequesGui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CadreEssai;
using EssaisGui::CouleurImage;

namespace {

// A view whose drawing is a function of the test.
class CVueFonction : public CView {
public:
    // A view that owns its drawing function and hands that function the same context the frame
    // gives the view.
    CVueFonction(const CRect& taille, std::function<void(CDrawContext*)> f) : CView(taille), fDessin(std::move(f)) {}
    void draw(CDrawContext* contexte) override {
        // The scene runs first, then the dirty flag is cleared so the view counts as drawn.
        fDessin(contexte);
        setDirty(false);
    }

private:
    // Whatever the scene captures must still be alive when the frame renders, which is why each
    // test renders inside the scope that built the scene.
    std::function<void(CDrawContext*)> fDessin;
};

// One pixel probe: frame coordinates, the expected colour, and a tolerance that Proche applies to
// red, green, blue and alpha alike; 0 demands an exact match.
struct stSonde {
    long x, y;
    CColor attendue;
    int tolerance;
};

// A named scene with its probes; nom goes to SCOPED_TRACE so that a failing probe names its case.
struct stCasDessin {
    const char* nom;
    std::function<void(CDrawContext*)> dessin;
    std::vector<stSonde> sondes;
};

constexpr long kH = 10;  // height of one strip frame
// Opaque red background, used by cases to show which pixels a later draw left untouched.
const CColor kRouge{255, 0, 0, 255};
const CColor kNoir = kBlackCColor;
const CColor kBlanc = kWhiteCColor;

// Fills r with opaque red, so a probe that still reads kRouge proves the later draw wrote nothing
// there.
void FondRouge(CDrawContext* c, const CRect& r) {
    c->setFillColor(kRouge);
    c->fillRect(r);
}

// Draws a 10 x kH window of a three-frame test strip at the view's origin, reading the strip from
// (0, decalage). The strip stacks its frames vertically kH rows apart, so decalage = i * kH shows
// frame i; for example, 20 selects frame 2.
void DessineBande(CDrawContext* c, long decalage) {
    CBitmap* bande = EssaisGui::BandeEssai(3, 10, kH);
    bande->draw(c, CRect(0, 0, 10, kH), CPoint(0, decalage));
    bande->forget();
}

// A 100 x 300 image whose row y is red (y mod 256), green 50 + 150 for rows
// from 256, blue 0.
CBitmap* ImageLignes() {
    // Four bytes per pixel, rows of 100 pixels, 300 rows.
    std::vector<uint8_t> pixels(4 * 100 * 300);
    for (long y = 0; y < 300; ++y)
        for (long x = 0; x < 100; ++x) {
            // Byte index of pixel (x, y) is 4 * (y * 100 + x); for (5, 2) that is 4 * 205 = 820.
            uint8_t* p = &pixels[static_cast<size_t>(4 * (y * 100 + x))];
            // y & 0xFF wraps the red channel, so row 280 has red 24.
            p[0] = static_cast<uint8_t>(y & 0xFF);
            p[1] = y >= 256 ? 200 : 50;
            p[2] = 0;
            p[3] = 255;
        }
    return new CBitmap(100, 300, pixels.data());
}

// Paints ImageLignes into a 100 x 300 offscreen context, then copies the 100 x 50 block whose
// top-left in that context is (0, ySource) to the view's origin. Each destination row then tells,
// by its red and green, which source row it came from.
void CopieHorsEcran(CDrawContext* c, long ySource) {
    COffscreenContext hors(100, 300);
    CBitmap* image = ImageLignes();
    image->draw(&hors, CRect(0, 0, 100, 300));
    image->forget();
    // The destination block is 50 rows tall, so row 50 of the view stays black; from ySource 280
    // only 20 source rows remain.
    hors.copyFrom(c, CRect(0, 0, 100, 50), CPoint(0, ySource));
}

// An image of four pixels: pure green, blue, pure green at half alpha, blue.
CBitmap* ImageCle() {
    const uint8_t pixels[] = {0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 128, 0, 0, 255, 255};
    return new CBitmap(4, 1, pixels);
}

// Built once, on the first call, as a function-local static that every run of the test shares.
const std::vector<stCasDessin>& CasDessin() {
    static const std::vector<stCasDessin> cas = {
        {"strip frame 0", [](CDrawContext* c) { DessineBande(c, 0); }, {{5, 5, CouleurImage(0), 0}}},
        {"strip frame 1", [](CDrawContext* c) { DessineBande(c, kH); }, {{0, 0, CouleurImage(1), 0}, {9, 9, CouleurImage(1), 0}}},
        {"strip frame 2", [](CDrawContext* c) { DessineBande(c, 2 * kH); }, {{5, 5, CouleurImage(2), 0}, {10, 5, kNoir, 0}}},
        {"strip offset past its end draws nothing",
         [](CDrawContext* c) {
             FondRouge(c, CRect(0, 0, 10, kH));
             // Offset 3 * kH = 30 equals the strip's full height of three 10-row frames, so no
             // source row falls inside the window and the red stays.
             DessineBande(c, 3 * kH);
         },
         {{0, 0, kRouge, 0}, {9, 9, kRouge, 0}}},
        {"strip offset half past its end draws the half inside",
         [](CDrawContext* c) {
             FondRouge(c, CRect(0, 0, 10, kH));
             // Offset 25 reads strip rows 25..29, the lower half of frame 2, into view rows 0..4.
             // View rows 5..9 would need row 30 onward, past the strip, so they stay red, as the
             // probes at y 4 and y 5 check.
             DessineBande(c, 2 * kH + kH / 2);
         },
         {{5, kH / 2 - 1, CouleurImage(2), 0}, {5, kH / 2, kRouge, 0}, {5, kH - 1, kRouge, 0}}},
        {"negative offset starts the image lower",
         [](CDrawContext* c) {
             FondRouge(c, CRect(0, 0, 10, kH));
             // Offset -3 moves the image three rows down: view rows 0..2 keep the red, and row 3
             // shows strip row 0, which is frame 0.
             DessineBande(c, -3);
         },
         {{5, 2, kRouge, 0}, {5, 3, CouleurImage(0), 0}}},
        {"keyed pure green keeps the background",
         [](CDrawContext* c) {
             FondRouge(c, CRect(0, 0, 4, 1));
             CBitmap* image = ImageCle();
             // The key's alpha is 0 while the green pixels are opaque or half alpha, yet the
             // probes expect both green pixels to leave the red untouched, so the key match is
             // expected to disregard alpha; the blue pixel between them is drawn as is.
             image->setTransparentColor(CColor{0, 255, 0, 0});
             image->draw(c, CRect(0, 0, 4, 1));
             image->forget();
         },
         {{0, 0, kRouge, 0}, {1, 0, CColor{0, 0, 255, 255}, 0}, {2, 0, kRouge, 0}}},
        {"the key holds in a draw from an offset and in a blended draw",
         [](CDrawContext* c) {
             FondRouge(c, CRect(0, 0, 4, 2));
             CBitmap* image = ImageCle();
             image->setTransparentColor(kGreenCColor);
             // A 2 x 1 draw from source offset (2, 0) copies pixels 2 and 3, so the keyed
             // half-alpha green lands on (0, 0) and the blue on (1, 0).
             image->draw(c, CRect(0, 0, 2, 1), CPoint(2, 0));
             // The blended draw at full alpha covers row 1 with all four pixels; (0, 1) receives a
             // keyed pixel and must still read red.
             image->drawAlphaBlend(c, CRect(0, 1, 4, 2), CPoint(), 255);
             image->forget();
         },
         {{0, 0, kRouge, 0}, {1, 0, CColor{0, 0, 255, 255}, 0}, {0, 1, kRouge, 0}, {3, 1, CColor{0, 0, 255, 255}, 0}}},
        {"half-transparent pixel over black gives half its colour",
         [](CDrawContext* c) {
             // Over the black view, alpha 128 scales each channel by 128/255: 200 gives 100.4, 100
             // gives 50.2 and 50 gives 25.1, hence tolerance 1 on (100, 50, 25) with an opaque
             // result.
             const uint8_t pixel[] = {200, 100, 50, 128};
             CBitmap* image = new CBitmap(1, 1, pixel);
             image->draw(c, CRect(3, 3, 4, 4));
             image->forget();
         },
         {{3, 3, CColor{100, 50, 25, 255}, 1}}},
        {"offscreen copy from (0, 200) puts row 200 at the top",
         [](CDrawContext* c) { CopieHorsEcran(c, 200); },
         {{0, 0, CColor{200, 50, 0, 255}, 0}, {99, 49, CColor{249, 50, 0, 255}, 0}, {0, 50, kNoir, 0}}},
        {"offscreen copy near its bottom reads no row past it",
         [](CDrawContext* c) { CopieHorsEcran(c, 280); },
         {{0, 0, CColor{24, 200, 0, 255}, 0}, {0, 19, CColor{43, 200, 0, 255}, 0}, {0, 20, kNoir, 0}}},
        {"1-pixel line from (2, 5) to (8, 5)",
         [](CDrawContext* c) {
             // The probes expect both end points, (2, 5) and (8, 5), to be lit and only row 5 to
             // be touched.
             c->setFrameColor(kBlanc);
             c->setLineWidth(1);
             c->moveTo(CPoint(2, 5));
             c->lineTo(CPoint(8, 5));
         },
         {{1, 5, kNoir, 0},
          {2, 5, kBlanc, 0},
          {5, 5, kBlanc, 0},
          {8, 5, kBlanc, 0},
          {9, 5, kNoir, 0},
          {5, 4, kNoir, 0},
          {5, 6, kNoir, 0}}},
        {"rectangle outline inside its rectangle",
         [](CDrawContext* c) {
             c->setFrameColor(kBlanc);
             // The probes expect the outline on the rectangle's first and last rows and columns,
             // 10 and 19, nothing on 20, and a black inside.
             c->drawRect(CRect(10, 10, 20, 20));
         },
         {{10, 10, kBlanc, 0}, {19, 19, kBlanc, 0}, {15, 10, kBlanc, 0}, {15, 15, kNoir, 0}, {20, 15, kNoir, 0}, {15, 9, kNoir, 0}}},
    };
    return cas;
}

// True when each of the four channels differs by at most tolerance; with 0 this is exact equality.
bool Proche(const CColor& a, const CColor& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// Formats a colour as (r, g, b, a) for failure messages.
std::string Texte(const CColor& c) {
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ", " +
           std::to_string(c.alpha) + ")";
}

}  // namespace

TEST(DessinVstgui, PixelProbesOfTheDrawingCalls) {
    // Each case gets its own 120 x 60 frame and view, so drawing from one case cannot show in the
    // next; SCOPED_TRACE adds the case name to every failure inside the iteration.
    for (const stCasDessin& cas : CasDessin()) {
        SCOPED_TRACE(cas.nom);
        CadreEssai cadre(120, 60);
        cadre.frame->addView(new CVueFonction(CRect(0, 0, 120, 60), cas.dessin));
        // Rendu must draw the frame before any pixel is read.
        cadre.injecteur.Rendu();
        for (const stSonde& s : cas.sondes) {
            const CColor lue = cadre.injecteur.Pixel(s.x, s.y);
            EXPECT_TRUE(Proche(lue, s.attendue, s.tolerance))
                << "pixel (" << s.x << ", " << s.y << ") is " << Texte(lue) << ", expected " << Texte(s.attendue);
        }
    }
}

// Draws one white string centred in zone for each of four font sizes, then measures the ink's
// bounding box from the rendered pixels.
TEST(DessinVstgui, CentredWhiteTextStaysInsideItsRectangle) {
    const CRect zone(20, 20, 140, 50);
    for (CPolice police : {kNormalFont, kNormalFontSmall, kNormalFontSmaller, kNormalFontVerySmall}) {
        SCOPED_TRACE(police->getSize());
        CadreEssai cadre(160, 70);
        // The lambda captures police and zone by reference, which holds only because Rendu runs
        // within the same iteration.
        cadre.frame->addView(new CVueFonction(CRect(0, 0, 160, 70), [&](CDrawContext* c) {
            c->setFont(police);
            c->setFontColor(kWhiteCColor);
            c->drawString("Vora 3 Wide", zone);
        }));
        cadre.injecteur.Rendu();
        // The sentinels 1000 and -1 lie outside the 160 x 70 frame, so a maxX still at -1 after
        // the scan means no ink was found inside zone.
        long minX = 1000, maxX = -1, minY = 1000, maxY = -1, dehors = 0;
        for (long y = 0; y < 70; ++y)
            for (long x = 0; x < 160; ++x) {
                const CColor c = cadre.injecteur.Pixel(x, y);
                // Any pixel that is not black counts as ink, faint antialiased edges included.
                if (c.red == 0 && c.green == 0 && c.blue == 0) continue;
                // Ink outside zone is counted, not measured.
                if (!zone.Contient(CPoint(x, y))) {
                    ++dehors;
                    continue;
                }
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        EXPECT_EQ(dehors, 0);
        ASSERT_GE(maxX, 0) << "no white pixel inside the rectangle";
        // The frame pixel at the middle of the ink's box must be opaque.
        EXPECT_EQ(cadre.injecteur.Pixel((minX + maxX) / 2, (minY + maxY) / 2).alpha, 255);
        // Centred: the ink's middle near the rectangle's middle.
        EXPECT_NEAR((minX + maxX) / 2.0, (zone.left + zone.right - 1) / 2.0, 3.0);
        // The middle of columns 20..139 is (20 + 140 - 1) / 2 = 79.5, and rows 20..49 give 34.5;
        // the vertical tolerance is 4, against 3 across.
        EXPECT_NEAR((minY + maxY) / 2.0, (zone.top + zone.bottom - 1) / 2.0, 4.0);
    }
}

// A text a little wider than its box (the information overlay's bank menu
// naming a factory set that could not be written) is drawn smaller, whole:
// its ink starts after the box's left edge and ends before its right edge.
TEST(DessinVstgui, TextWiderThanItsBoxShrinksToShowWhole) {
    const CRect zone(10, 10, 150, 28);  // the bank menu's face, 140 x 18
    CadreEssai cadre(160, 40);
    cadre.frame->addView(new CVueFonction(CRect(0, 0, 160, 40), [&](CDrawContext* ctx) {
        ctx->setFont(kNormalFont);
        ctx->setFontColor(kWhiteCColor);
        ctx->drawString("Factory presets not installed", zone);
    }));
    cadre.injecteur.Rendu();
    long minX = 1000, maxX = -1;
    // Only the box's rows are scanned, but across the whole frame width, so ink spilling past
    // either side would be found; red > 0 catches any white ink.
    for (long y = zone.top; y < zone.bottom; ++y)
        for (long x = 0; x < 160; ++x)
            if (cadre.injecteur.Pixel(x, y).red > 0) minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, 0);
    // Ink must start strictly after column 10 and end strictly before column 149, the box's last
    // column.
    EXPECT_GT(minX, zone.left) << "cut at the left";
    EXPECT_LT(maxX, zone.right - 1) << "cut at the right";
    // Centred, and still most of the box wide.
    EXPECT_NEAR((minX + maxX) / 2.0, (zone.left + zone.right - 1) / 2.0, 3.0);
    // 140 * 3 / 4 is 105 in integer arithmetic, so the shrunken text must still span more than 105
    // columns.
    EXPECT_GT(maxX - minX, zone.width() * 3 / 4);
}

// Draws "ii" left- and right-aligned in a 30 x 20 box and checks which edge band holds ink, then
// checks that an overlong string stays inside its own box.
TEST(DessinVstgui, TextIsClippedToItsRectangleAndPlacedAsAsked) {
    const CRect zone(10, 10, 40, 30);
    struct stCas {
        eAlignementTexte alignement;
        bool encreAGauche, encreADroite;  // ink in the left / right fifth of the rectangle
    } cas[] = {{kTexteGauche, true, false}, {kTexteDroite, false, true}};
    for (const stCas& c : cas) {
        CadreEssai cadre(80, 40);
        // The lambda captures c by reference, which holds because rendering happens in the same
        // iteration.
        cadre.frame->addView(new CVueFonction(CRect(0, 0, 80, 40), [&](CDrawContext* ctx) {
            ctx->setFontColor(kWhiteCColor);
            ctx->drawString("ii", zone, false, c.alignement);
            // Longer than the rectangle: nothing outside it.
            ctx->drawString("WWWWWWWWWWWW", CRect(10, 32, 40, 40));
        }));
        cadre.injecteur.Rendu();
        bool gauche = false, droite = false;
        for (long y = zone.top; y < zone.bottom; ++y) {
            // Each band is six columns wide, a fifth of the 30-column box: columns 10..15 and
            // 34..39.
            for (long x = zone.left; x < zone.left + 6; ++x) gauche |= cadre.injecteur.Pixel(x, y).red > 0;
            for (long x = zone.right - 6; x < zone.right; ++x) droite |= cadre.injecteur.Pixel(x, y).red > 0;
        }
        EXPECT_EQ(gauche, c.encreAGauche);
        EXPECT_EQ(droite, c.encreADroite);
        // Columns 9 and 40 lie just outside the box (10, 32, 40, 40) on either side, so red there
        // would mean the long string escaped its clip.
        for (long y = 32; y < 40; ++y) {
            EXPECT_EQ(cadre.injecteur.Pixel(9, y).red, 0);
            EXPECT_EQ(cadre.injecteur.Pixel(40, y).red, 0);
        }
    }
}

// The container at (30, 40) offsets its child by that origin: the child's (10, 10) is (40, 50) in
// the frame, and the probes expect nothing drawn at or past x 80 or y 90.
TEST(DessinVstgui, ContainerDrawsChildrenTranslatedAndClipped) {
    CadreEssai cadre(200, 150);
    // Built with the frame as its second argument, and added to the frame after its child.
    CViewContainer* conteneur = new CViewContainer(CRect(30, 40, 80, 90), cadre.frame);
    conteneur->setBackgroundColor(CColor{0, 0, 255, 255});
    // The child reaches past the container's right and bottom edges.
    auto* enfant = new EssaisGui::CVueEssai("child", CRect(10, 10, 200, 200), nullptr);
    enfant->couleur = CColor{255, 0, 0, 255};
    conteneur->addView(enfant);
    cadre.frame->addView(conteneur);
    cadre.injecteur.Rendu();
    struct {
        long x, y;
        CColor attendue;
    } sondes[] = {
        {30, 40, CColor{0, 0, 255, 255}},  // container background
        {39, 49, CColor{0, 0, 255, 255}},  // just before the child's origin (10, 10) + (30, 40)
        {40, 50, CColor{255, 0, 0, 255}},  // the child's origin
        {79, 89, CColor{255, 0, 0, 255}},  // the container's last pixel
        {80, 60, kBlackCColor},            // clipped at the container's right edge
        {60, 90, kBlackCColor},            // and at its bottom edge
        {29, 45, kBlackCColor},
    };
    // Each failing probe reports its coordinates.
    for (const auto& s : sondes) EXPECT_EQ(cadre.injecteur.Pixel(s.x, s.y), s.attendue) << s.x << ", " << s.y;
}

// Builds a blue view covered by two red halves and draws them all once through idle. It then
// changes both halves' colours but marks only the left half dirty.
TEST(DessinVstgui, IdleRedrawsOnlyTheDirtyRegionWithTheViewsBeneath) {
    CadreEssai cadre(100, 50);
    auto* dessous = new EssaisGui::CVueEssai("below", CRect(0, 0, 100, 50), nullptr);
    dessous->couleur = CColor{0, 0, 255, 255};
    auto* gauche = new EssaisGui::CVueEssai("left", CRect(0, 0, 50, 50), nullptr);
    auto* droite = new EssaisGui::CVueEssai("right", CRect(50, 0, 100, 50), nullptr);
    gauche->couleur = droite->couleur = CColor{255, 0, 0, 255};
    cadre.frame->addView(dessous);
    cadre.frame->addView(gauche);
    cadre.frame->addView(droite);
    // The first idle draws all three views, so the left half reads red.
    cadre.frame->idle();
    EXPECT_EQ(cadre.injecteur.Pixel(25, 25), (CColor{255, 0, 0, 255}));
    // Only the left view is dirty: the right one keeps what was drawn even
    // though its colour changed; the left one is drawn over the view beneath.
    gauche->couleur = CColor{0, 255, 0, 128};
    droite->couleur = CColor{255, 255, 255, 255};
    // Only this view is marked dirty; the probe at (75, 25) expects the right view's new colour
    // not to show, since nothing marked it dirty.
    gauche->setDirty(true);
    cadre.frame->idle();
    EXPECT_EQ(cadre.injecteur.Pixel(75, 25), (CColor{255, 0, 0, 255}));
    // Green 255 at alpha 128 over the blue view beneath gives green 255 * 128 / 255 = 128, blue
    // 255 * 127 / 255 = 127 and red 0.
    const CColor melange = cadre.injecteur.Pixel(25, 25);
    EXPECT_NEAR(melange.green, 128, 1);
    EXPECT_NEAR(melange.blue, 127, 1);
    EXPECT_EQ(melange.red, 0);
    // idle leaves the frame no longer dirty once the region is redrawn.
    EXPECT_FALSE(cadre.frame->isDirty());
}

TEST(DessinVstgui, BitmapFromPixelsAndMissingImage) {
    // BandeEssai(3, 7, 5) stacks three 7 x 5 frames into a 7 x 15 bitmap: pixel (6, 14) is in
    // frame 2, and (7, 0), one column past the width, reads alpha 0.
    CBitmap* bande = EssaisGui::BandeEssai(3, 7, 5);
    EXPECT_EQ(bande->getWidth(), 7);
    EXPECT_EQ(bande->getHeight(), 15);
    EXPECT_EQ(bande->getPixel(6, 14), CouleurImage(2));
    EXPECT_EQ(bande->getPixel(7, 0).alpha, 0);
    bande->forget();
}

// The font caches end with the program (one registration for the program).
static ::testing::Environment* const sFinBibliotheques =
    ::testing::AddGlobalTestEnvironment(new EssaisGui::FinBibliothequesGui);

// A text that is not well-formed UTF-8 (a cut sequence, a stray
// continuation byte, a Latin-1 byte) leaves the context drawing: it is
// drawn (each bad byte as a replacement mark), measured, and the fills and
// texts after it still show, in the same context and in the next view.
TEST(DessinVstgui, AMalformedTextLeavesTheContextDrawing) {
    const char* const tTextes[] = {"abc\xC3", "\x80z", "d\xE9t\xE9", "\xF0\x9F\x98", "ok \xED\xA0\x80"};
    for (const char* sTexte : tTextes) {
        SCOPED_TRACE(sTexte);
        CadreEssai cadre(160, 60);
        // Set from inside the lambda by reference and read only after Rendu.
        long lLargeur = 0;
        cadre.frame->addView(new CVueFonction(CRect(0, 0, 160, 30), [&](CDrawContext* ctx) {
            ctx->setFontColor(kWhiteCColor);
            // The width is measured before drawing, so both the measuring and the drawing of the
            // bad text run in the same context.
            lLargeur = ctx->getStringWidth(sTexte);
            ctx->drawString(sTexte, CRect(0, 0, 80, 30));
            // A fill after the text in the same view shows the context still draws.
            ctx->setFillColor(CouleurImage(1));
            ctx->fillRect(CRect(100, 5, 150, 25));
        }));
        // A second view covers the lower half; its fill shows that the next view still draws.
        cadre.frame->addView(new CVueFonction(CRect(0, 30, 160, 60), [](CDrawContext* ctx) {
            ctx->setFillColor(CouleurImage(2));
            ctx->fillRect(CRect(100, 35, 150, 55));
        }));
        cadre.injecteur.Rendu();
        EXPECT_GT(lLargeur, 0);
        bool bEncre = false;
        for (long y = 0; y < 30; ++y)
            for (long x = 0; x < 80; ++x) bEncre |= cadre.injecteur.Pixel(x, y).red > 100;
        EXPECT_TRUE(bEncre) << "the text drawn";
        EXPECT_EQ(cadre.injecteur.Pixel(120, 15), CouleurImage(1)) << "a fill after it";
        EXPECT_EQ(cadre.injecteur.Pixel(120, 45), CouleurImage(2)) << "the next view";
    }
}
