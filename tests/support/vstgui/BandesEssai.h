#pragma once

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CColor.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// Images made by the tests' own code: strips whose frame k has a colour that
// encodes k, solid images, and PNG files of them.
namespace EssaisGui {

// The colour of frame k (k < 64): red 4k, green 100, blue 255 - 4k.
inline VSTGUI::CColor CouleurImage(long k) {
    return VSTGUI::CColor{static_cast<uint8_t>(4 * k), 100, static_cast<uint8_t>(255 - 4 * k), 255};
}

// The frame a colour encodes, -1 when it is no frame colour.
inline long ImageDeCouleur(const VSTGUI::CColor& c) {
    if (c.green != 100 || c.alpha != 255 || c.red % 4 != 0 || c.red + c.blue != 255) return -1;
    return c.red / 4;
}

// RGBA bytes of an image of one colour.
inline std::vector<uint8_t> PixelsUnis(long largeur, long hauteur, const VSTGUI::CColor& c) {
    std::vector<uint8_t> pixels(static_cast<size_t>(4 * largeur * hauteur));
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.red;
        pixels[i + 1] = c.green;
        pixels[i + 2] = c.blue;
        pixels[i + 3] = c.alpha;
    }
    return pixels;
}

// RGBA bytes of a vertical strip of nbImages frames of largeur x hauteurImage.
inline std::vector<uint8_t> PixelsBande(long nbImages, long largeur, long hauteurImage) {
    std::vector<uint8_t> pixels;
    for (long k = 0; k < nbImages; ++k) {
        const std::vector<uint8_t> image = PixelsUnis(largeur, hauteurImage, CouleurImage(k));
        pixels.insert(pixels.end(), image.begin(), image.end());
    }
    return pixels;
}

inline VSTGUI::CBitmap* BandeEssai(long nbImages, long largeur, long hauteurImage) {
    const std::vector<uint8_t> pixels = PixelsBande(nbImages, largeur, hauteurImage);
    return new VSTGUI::CBitmap(largeur, nbImages * hauteurImage, pixels.data());
}

inline VSTGUI::CBitmap* ImageUnie(long largeur, long hauteur, const VSTGUI::CColor& c) {
    const std::vector<uint8_t> pixels = PixelsUnis(largeur, hauteur, c);
    return new VSTGUI::CBitmap(largeur, hauteur, pixels.data());
}

// Writes an opaque image of one colour as a PNG file (drawn with cairo).
inline bool EcritPNGUni(const std::string& chemin, int largeur, int hauteur, const VSTGUI::CColor& c) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, largeur, hauteur);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool ecrit = cairo_surface_write_to_png(image, chemin.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return ecrit;
}

}  // namespace EssaisGui
