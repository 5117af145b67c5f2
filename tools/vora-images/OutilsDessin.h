#pragma once

#include <cairo.h>

#include <string>

#include "tools/vora-images/CDessinImages.h"

// What every drawing of the panel's images shares (OutilsDessin.cpp, the
// drawings of each kind and CDessinImages): the palette, rounded boxes and
// discs, and the type (the font, a line shrunk to its room, its ink box,
// text centred in a box).
namespace dessin_images {

constexpr double kPi = 3.14159265358979323846;

// The palette: a dark blue-grey panel, lighter section plates, amber for
// what is lit or selected, light grey type, cool blue for negative pins.
struct stRvb {
    double r, g, b;
};
constexpr stRvb kFondPanneau{0.165, 0.180, 0.208};
constexpr stRvb kPlaque{0.204, 0.224, 0.259};
constexpr stRvb kBord{0.325, 0.353, 0.400};
constexpr stRvb kCreux{0.082, 0.090, 0.106};
constexpr stRvb kCorps{0.118, 0.129, 0.149};
constexpr stRvb kCorpsClair{0.250, 0.271, 0.310};
constexpr stRvb kTrait{0.850, 0.870, 0.890};
constexpr stRvb kTexte{0.860, 0.875, 0.895};
constexpr stRvb kTexteDoux{0.600, 0.630, 0.670};
constexpr stRvb kAmbre{1.000, 0.690, 0.220};
constexpr stRvb kAmbreSombre{0.380, 0.270, 0.110};
constexpr stRvb kBleu{0.330, 0.650, 1.000};
constexpr stRvb kVert{0.400, 0.850, 0.450};
constexpr stRvb kRouge{0.950, 0.330, 0.300};
constexpr stRvb kToucheBlanche{0.925, 0.915, 0.890};
constexpr stRvb kToucheNoire{0.090, 0.090, 0.100};

void Couleur(cairo_t* cr, const stRvb& c, double alpha = 1.0);
void Arrondi(cairo_t* cr, double x, double y, double w, double h, double rayon);
void Disque(cairo_t* cr, double x, double y, double r);
void Police(cairo_t* cr, double taille, bool gras = false);
double Largeur(cairo_t* cr, const std::string& t);

// Where a line of text lands: its size after shrinking (down to 6) until
// it fits its room, its start and baseline, and whether it still overflows.
struct stLigne {
    double taille, x0, base;
    bool coupe;
};

// A line of text whose top lies at y; x is its left end, centre or right
// end by the alignment.
stLigne MiseEnPage(cairo_t* cr, const std::string& t, double x, double y, double place, char alignement,
                   double taille, bool gras);

// The ink box of a line laid out by MiseEnPage (its font selected).
CDessinImages::stTexteImprime Encre(cairo_t* cr, const std::string& t, const stLigne& l);

// Text centred in a box, one line.
void TexteCentre(cairo_t* cr, const std::string& t, double x, double y, double w, double h, double taille,
                 bool gras = true);

// Whole-pixel text positions, no subpixel hinting that could vary.
void OptionsPolice(cairo_t* cr);

}  // namespace dessin_images
