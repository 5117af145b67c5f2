#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CRect.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reference renderings of one line of text made with cairo and fontconfig
// directly, to hold the kit's text drawing against:
// - "alone": the face's font draws every character, as the kit drew before
//   it looked for other fonts (a character the font lacks is its box);
// - "matched": each character the face's font lacks is drawn by the font
//   fontconfig matches for the face's family with that character required
//   (the face's font where no installed font has it).
// Both with the kit's text options (grey antialiasing, full hinting, hinted
// metrics), white on black, the baseline at (x, y).
namespace EssaisGui {

struct stPoliceEssai {
    const char* famille;
    double taille;
    bool gras;
};

inline cairo_font_options_t* OptionsTexteEssai() {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    return o;
}

inline void PoliceEssai(cairo_t* cr, const stPoliceEssai& p) {
    cairo_select_font_face(cr, p.famille, CAIRO_FONT_SLANT_NORMAL,
                           p.gras ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, p.taille);
    cairo_font_options_t* o = OptionsTexteEssai();
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// The characters of a well-formed UTF-8 text, each as its own UTF-8 text.
inline std::vector<std::string> CaracteresEssai(const std::string& s) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t l = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        v.push_back(s.substr(i, l));
        i += l;
    }
    return v;
}

inline unsigned long CodePointEssai(const std::string& c) {
    const unsigned char b = static_cast<unsigned char>(c[0]);
    unsigned long u = c.size() == 1 ? b : c.size() == 2 ? (b & 0x1F) : c.size() == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < c.size(); ++i) u = (u << 6) | (static_cast<unsigned char>(c[i]) & 0x3F);
    return u;
}

// Whether the face's font (selected on cr) has the character.
inline bool PoliceAEssai(cairo_t* cr, const std::string& c) {
    cairo_glyph_t* g = nullptr;
    int n = 0;
    cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, c.c_str(), -1, &g, &n, nullptr, nullptr, nullptr);
    const bool b = n > 0 && g[0].index != 0;
    cairo_glyph_free(g);
    return b;
}

// The face fontconfig matches for the family with the character required,
// or null when the font it answers lacks the character too (no installed
// font has it). The family name of the match in *famille.
inline cairo_font_face_t* FaceAvecEssai(const stPoliceEssai& police, unsigned long c, std::string* famille = nullptr) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(police.famille));
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(p, FC_WEIGHT, police.gras ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
    FcCharSet* jeu = FcCharSetCreate();
    FcCharSetAddChar(jeu, static_cast<FcChar32>(c));
    FcPatternAddCharSet(p, FC_CHARSET, jeu);
    FcCharSetDestroy(jeu);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    cairo_font_options_t* o = OptionsTexteEssai();
    cairo_ft_font_options_substitute(o, p);
    cairo_font_options_destroy(o);
    FcDefaultSubstitute(p);
    FcResult r = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &r);
    FcPatternDestroy(p);
    if (!m) return nullptr;
    FcCharSet* a = nullptr;
    cairo_font_face_t* face = nullptr;
    if (FcPatternGetCharSet(m, FC_CHARSET, 0, &a) == FcResultMatch && FcCharSetHasChar(a, static_cast<FcChar32>(c))) {
        face = cairo_ft_font_face_create_for_pattern(m);
        FcChar8* f = nullptr;
        if (famille && FcPatternGetString(m, FC_FAMILY, 0, &f) == FcResultMatch) *famille = reinterpret_cast<char*>(f);
    }
    FcPatternDestroy(m);
    return face;
}

// Draws the text from (x, y) on cr, alone or matched; its advance. The
// characters that one font draws in a row go in one call, as a text of one
// font is drawn (where anti-aliased edges of neighbours overlap, one call
// adds their coverage, two calls lay one over the other).
inline double TraceEssai(cairo_t* cr, const std::string& texte, const stPoliceEssai& police, bool bApparie, double x,
                         double y) {
    PoliceEssai(cr, police);
    cairo_move_to(cr, x, y);
    if (!bApparie) {
        cairo_show_text(cr, texte.c_str());
    } else {
        cairo_font_face_t* propre = cairo_font_face_reference(cairo_get_font_face(cr));
        std::string suite, familleSuite;
        cairo_font_face_t* faceSuite = nullptr;
        auto Montre = [&]() {
            cairo_set_font_face(cr, faceSuite ? faceSuite : propre);
            cairo_show_text(cr, suite.c_str());
            cairo_set_font_face(cr, propre);
            if (faceSuite) cairo_font_face_destroy(faceSuite);
            suite.clear();
        };
        for (const std::string& c : CaracteresEssai(texte)) {
            std::string famille;
            cairo_font_face_t* autre = PoliceAEssai(cr, c) ? nullptr : FaceAvecEssai(police, CodePointEssai(c), &famille);
            if (!suite.empty() && famille != familleSuite) Montre();
            if (suite.empty()) {
                faceSuite = autre;
                familleSuite = famille;
            } else if (autre) {
                cairo_font_face_destroy(autre);
            }
            suite += c;
        }
        if (!suite.empty()) Montre();
        cairo_font_face_destroy(propre);
    }
    double xf = 0, yf = 0;
    cairo_get_current_point(cr, &xf, &yf);
    return xf - x;
}

// Pixels cut to the box of those that differ from the ground.
struct stEncreEssai {
    long largeur = 0, hauteur = 0;
    std::vector<VSTGUI::CColor> pixels;
    bool operator==(const stEncreEssai& o) const {
        if (largeur != o.largeur || hauteur != o.hauteur) return false;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const VSTGUI::CColor& a = pixels[i];
            const VSTGUI::CColor& b = o.pixels[i];
            if (a.red != b.red || a.green != b.green || a.blue != b.blue) return false;
        }
        return true;
    }
};

inline stEncreEssai EncreEssai(const std::function<VSTGUI::CColor(long, long)>& pixel, const VSTGUI::CRect& r,
                               const VSTGUI::CColor& fond) {
    auto Encre = [&](long x, long y) {
        const VSTGUI::CColor p = pixel(x, y);
        return p.red != fond.red || p.green != fond.green || p.blue != fond.blue;
    };
    long x0 = r.right, x1 = r.left - 1, y0 = r.bottom, y1 = r.top - 1;
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x)
            if (Encre(x, y)) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
    stEncreEssai e;
    if (x1 < x0) return e;
    e.largeur = x1 - x0 + 1;
    e.hauteur = y1 - y0 + 1;
    for (long y = y0; y <= y1; ++y)
        for (long x = x0; x <= x1; ++x) e.pixels.push_back(pixel(x, y));
    return e;
}

// The pixel (x, y) of an ARGB32 image surface, without its alpha.
inline VSTGUI::CColor PixelSurfaceEssai(cairo_surface_t* s, long x, long y) {
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    const uint32_t p = reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s))[x];
    return VSTGUI::CColor{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
}

// The ink of the text as a reference draws it in the colour on the ground,
// the pen at a whole pixel or half a pixel right or down (the four are
// answered: where the kit centres a text, its pen may fall between pixels).
// Cut at the pen's left: the kit clips a text to its rectangle, which starts
// at the pen for a left-aligned text.
inline std::vector<stEncreEssai> EncresReferenceEssai(const std::string& texte, const stPoliceEssai& police,
                                                      bool bApparie, const VSTGUI::CColor& couleur,
                                                      const VSTGUI::CColor& fond, bool bCoupeAGauche = false) {
    std::vector<stEncreEssai> v;
    for (double dy : {0.0, 0.5})
        for (double dx : {0.0, 0.5}) {
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 80);
            cairo_t* cr = cairo_create(s);
            cairo_set_source_rgb(cr, fond.red / 255.0, fond.green / 255.0, fond.blue / 255.0);
            cairo_paint(cr);
            if (bCoupeAGauche) {
                cairo_rectangle(cr, 20, 0, 580, 80);
                cairo_clip(cr);
            }
            cairo_set_source_rgba(cr, couleur.red / 255.0, couleur.green / 255.0, couleur.blue / 255.0,
                                  couleur.alpha / 255.0);
            TraceEssai(cr, texte, police, bApparie, 20 + dx, 50 + dy);
            cairo_destroy(cr);
            v.push_back(EncreEssai([s](long x, long y) { return PixelSurfaceEssai(s, x, y); }, VSTGUI::CRect(0, 0, 600, 80),
                                   fond));
            cairo_surface_destroy(s);
        }
    return v;
}

inline bool EncreParmiEssai(const stEncreEssai& e, const std::vector<stEncreEssai>& v) {
    for (const stEncreEssai& r : v)
        if (e == r) return true;
    return false;
}

}  // namespace EssaisGui
