#include "tools/vora-images/OutilsDessin.h"

#include <cmath>

// The drawing's shared tools: the palette's use, rounded boxes and discs,
// and the type every drawing of text goes through.
namespace dessin_images {

namespace {
const char* const kPolice = "DejaVu Sans";
}  // namespace

void Couleur(cairo_t* cr, const stRvb& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void Arrondi(cairo_t* cr, double x, double y, double w, double h, double rayon) {
    const double r = std::fmin(rayon, std::fmin(w, h) / 2.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Disque(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

void Police(cairo_t* cr, double taille, bool gras) {
    cairo_select_font_face(cr, kPolice, CAIRO_FONT_SLANT_NORMAL, gras ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, taille);
}

double Largeur(cairo_t* cr, const std::string& t) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.c_str(), &e);
    return e.x_advance;
}

// A line of text whose top lies at y; x is its left end, centre or right
// end by the alignment.
stLigne MiseEnPage(cairo_t* cr, const std::string& t, double x, double y, double place, char alignement,
                   double taille, bool gras) {
    Police(cr, taille, gras);
    while (place > 0 && Largeur(cr, t) > place && taille > 6.0) {
        taille -= 0.5;
        Police(cr, taille, gras);
    }
    const double w = Largeur(cr, t);
    double x0 = x;
    if (alignement == 'c') x0 = x - w / 2;
    if (alignement == 'r') x0 = x - w;
    return {taille, std::round(x0), std::round(y + taille * 0.95), place > 0 && w > place + 0.5};
}

// The ink box of a line laid out by MiseEnPage (its font selected).
CDessinImages::stTexteImprime Encre(cairo_t* cr, const std::string& t, const stLigne& l) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.c_str(), &e);
    return {t, l.x0 + e.x_bearing, l.base + e.y_bearing, e.width, e.height, l.coupe, l.taille, false};
}

// Text centred in a box, one line.
void TexteCentre(cairo_t* cr, const std::string& t, double x, double y, double w, double h, double taille,
                 bool gras) {
    Police(cr, taille, gras);
    while (Largeur(cr, t) > w - 2 && taille > 5.5) {
        taille -= 0.5;
        Police(cr, taille, gras);
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double tw = Largeur(cr, t);
    cairo_move_to(cr, std::round(x + (w - tw) / 2), std::round(y + (h + fe.ascent - fe.descent) / 2));
    cairo_show_text(cr, t.c_str());
}

// Whole-pixel text positions, no subpixel hinting that could vary.
void OptionsPolice(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace dessin_images
