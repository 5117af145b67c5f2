/*
 * Loads, builds, keys and draws cairo images. Every surface is made premultiplied ARGB32 on the
 * way in, either by LitPNG through CopieARGB32 or from pixels through Premultiplie, so the pixel
 * loops read one 32-bit layout. AdopteSurface is the one path that installs a surface, and it
 * reapplies an active colour key. pImage is what gets drawn; once a key is set, pOriginal keeps
 * the unkeyed image, and every key is computed from it.
 */
#include "platform/vstgui/CBitmap.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CRessourcesModule.h"

#include <string>

namespace VSTGUI {

namespace {

// Premultiplied native-endian ARGB32 of a colour.
uint32_t Premultiplie(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Rounds to nearest: red 200 at alpha 128 gives (200 x 128 + 127) / 255 = 100.
    auto m = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
    return (static_cast<uint32_t>(a) << 24) | (m(r) << 16) | (m(g) << 8) | m(b);
}

CColor Depremultiplie(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0) return CColor{0, 0, 0, 0};
    // A channel at or above alpha gives 255; otherwise the result is rounded, so 64 at alpha 128
    // gives (16320 + 64) / 128 = 128.
    auto d = [a](uint32_t c) { return static_cast<uint8_t>(c * 255 >= a * 255 ? 255 : (c * 255 + a / 2) / a); };
    return CColor{d((p >> 16) & 0xFF), d((p >> 8) & 0xFF), d(p & 0xFF), static_cast<uint8_t>(a)};
}

// An ARGB32 copy of any image surface.
cairo_surface_t* CopieARGB32(cairo_surface_t* source) {
    const int l = cairo_image_surface_get_width(source);
    const int h = cairo_image_surface_get_height(source);
    cairo_surface_t* copie = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, l, h);
    cairo_t* cr = cairo_create(copie);
    // SOURCE replaces the destination, so alpha is copied as it is instead of being blended over
    // the blank surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushed so that callers can read the copy's pixel data directly.
    cairo_surface_flush(copie);
    return copie;
}

cairo_surface_t* LitPNG(const std::string& chemin) {
    cairo_surface_t* lue = cairo_image_surface_create_from_png(chemin.c_str());
    if (cairo_surface_status(lue) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(lue);
        return nullptr;
    }
    // A PNG may load in another cairo format; the copy turns it into ARGB32.
    cairo_surface_t* copie = CopieARGB32(lue);
    cairo_surface_destroy(lue);
    if (cairo_surface_status(copie) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copie);
        return nullptr;
    }
    return copie;
}

bool FinitPar(const std::string& texte, const char* fin) {
    const std::string f(fin);
    // The test is case-sensitive, so a path ending in .PNG does not match.
    return texte.size() >= f.size() && texte.compare(texte.size() - f.size(), f.size(), f) == 0;
}

}  // namespace

CBitmap::CBitmap(long numeroRessource) : lNumero(numeroRessource) {
    // Only PNG is decoded: a resource found under another type is missing.
    const std::string chemin = CRessourcesModule::CheminImage(numeroRessource);
    if (!chemin.empty() && FinitPar(chemin, ".png")) AdopteSurface(LitPNG(chemin));
}

CBitmap::CBitmap(long largeur, long hauteur, const uint8_t* pixelsRGBA) {
    // An empty size makes no surface and leaves a 0 x 0 bitmap; DepuisFichierPNG relies on this to
    // start empty.
    if (largeur <= 0 || hauteur <= 0) return;
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(largeur), static_cast<int>(hauteur));
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    cairo_surface_flush(image);
    unsigned char* donnees = cairo_image_surface_get_data(image);
    const int pas = cairo_image_surface_get_stride(image);
    for (long y = 0; y < hauteur; ++y) {
        // Rows are reached by the surface stride, which may be wider than 4 x largeur bytes, while
        // the input is read tightly packed.
        uint32_t* ligne = reinterpret_cast<uint32_t*>(donnees + y * pas);
        for (long x = 0; x < largeur; ++x) {
            if (pixelsRGBA) {
                const uint8_t* p = pixelsRGBA + 4 * (y * largeur + x);
                ligne[x] = Premultiplie(p[0], p[1], p[2], p[3]);
            } else {
                ligne[x] = 0;
            }
        }
    }
    // Tells cairo that the data was written directly, after the flush above allowed the writing.
    cairo_surface_mark_dirty(image);
    AdopteSurface(image);
}

CBitmap* CBitmap::DepuisFichierPNG(const char* chemin) {
    CBitmap* bitmap = new CBitmap(0L, 0L, nullptr);
    if (chemin) bitmap->AdopteSurface(LitPNG(chemin));
    return bitmap;
}

CBitmap::~CBitmap() {
    if (pImage) cairo_surface_destroy(pImage);
    if (pOriginal) cairo_surface_destroy(pOriginal);
}

void CBitmap::AdopteSurface(cairo_surface_t* surface) {
    // A null surface, as from a failed read, is ignored, so the bitmap keeps what it had.
    if (!surface) return;
    if (pImage) cairo_surface_destroy(pImage);
    if (pOriginal) cairo_surface_destroy(pOriginal);
    pOriginal = nullptr;
    pImage = surface;
    lLargeur = cairo_image_surface_get_width(surface);
    lHauteur = cairo_image_surface_get_height(surface);
    // A key set before the image arrived is applied now.
    if (bCleActive) setTransparentColor(couleurTransparente);
}

void CBitmap::setTransparentColor(const CColor& couleur) {
    couleurTransparente = couleur;
    // The key is stored even when there is no image, so AdopteSurface applies it later.
    bCleActive = true;
    if (!pImage) return;
    // The keyed image is made from the original, so a later key replaces an
    // earlier one instead of adding to it.
    if (!pOriginal) pOriginal = CopieARGB32(pImage);
    cairo_surface_destroy(pImage);
    pImage = CopieARGB32(pOriginal);
    unsigned char* donnees = cairo_image_surface_get_data(pImage);
    const int pas = cairo_image_surface_get_stride(pImage);
    for (long y = 0; y < lHauteur; ++y) {
        uint32_t* ligne = reinterpret_cast<uint32_t*>(donnees + y * pas);
        for (long x = 0; x < lLargeur; ++x) {
            const CColor c = Depremultiplie(ligne[x]);
            // Colours are compared after un-premultiplying. Pixels that are already transparent
            // are left alone, and matching pixels become 0, which is transparent black.
            if (c.alpha != 0 && c.red == couleur.red && c.green == couleur.green && c.blue == couleur.blue)
                ligne[x] = 0;
        }
    }
    cairo_surface_mark_dirty(pImage);
}

CColor CBitmap::getPixel(long x, long y) const {
    if (!pImage || x < 0 || y < 0 || x >= lLargeur || y >= lHauteur) return CColor{0, 0, 0, 0};
    // Flushed so that pending cairo drawing is in the data read below.
    cairo_surface_flush(pImage);
    const unsigned char* donnees = cairo_image_surface_get_data(pImage);
    const int pas = cairo_image_surface_get_stride(pImage);
    return Depremultiplie(reinterpret_cast<const uint32_t*>(donnees + y * pas)[x]);
}

void CBitmap::draw(CDrawContext* contexte, const CRect& destination, const CPoint& offset) {
    DessineAvecOpacite(contexte, destination, offset, 1.0);
}

void CBitmap::drawAlphaBlend(CDrawContext* contexte, const CRect& destination, const CPoint& offset, uint8_t alpha) {
    // An alpha of 128 gives an opacity of about 0.5.
    DessineAvecOpacite(contexte, destination, offset, alpha / 255.0);
}

void CBitmap::DessineAvecOpacite(CDrawContext* contexte, const CRect& destination, const CPoint& offset,
                                 double opacite) {
    if (!contexte || !pImage || destination.isEmpty()) return;
    // The part of the image asked for, clipped to the image: what lies
    // outside the bitmap is neither read nor drawn.
    CRect source(offset.x, offset.y, offset.x + destination.width(), offset.y + destination.height());
    source.Intersection(CRect(0, 0, lLargeur, lHauteur));
    if (source.isEmpty()) return;
    // Destination (10, 10, 40, 30) with offset (0, 20) on a 30 x 30 image gives source (0, 20, 30,
    // 40), clipped to (0, 20, 30, 30). dx 10 and dy -10 put the image origin at (10, -10), and the
    // clip (10, 10, 40, 20) draws only 10 rows.
    const long dx = destination.left - offset.x;
    const long dy = destination.top - offset.y;
    contexte->PrepareDessin();
    cairo_t* cr = contexte->getCairo();
    cairo_set_source_surface(cr, pImage, dx, dy);
    // Nearest sampling copies pixels without smoothing when the position is not whole.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, source.left + dx, source.top + dy, source.width(), source.height());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, opacite);
}

}  // namespace VSTGUI
