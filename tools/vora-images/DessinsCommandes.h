#pragma once

#include <cairo.h>

#include "tools/vora-images/CManifesteImages.h"

// The drawings of the panel's controls (DessinsCommandes.cpp), one function
// per drawing kind of the manifest, each drawing frame k of its row's strip
// (w x h: the size of one frame). CDessinImages chooses among them by the
// row's kind.
namespace dessin_images {

// Knobs (a pointer over a scale) and rings of sectors.
void Bouton(cairo_t* cr, const stImageManifeste& im, int k);
void Anneau(cairo_t* cr, const stImageManifeste& im, int k);
// Levers of a few positions, push buttons, keys and lights.
void Levier(cairo_t* cr, const stImageManifeste& im, int k, int w, int h);
void Poussoir(cairo_t* cr, const stImageManifeste& im, int k, int w, int h);
void Touche(cairo_t* cr, const stImageManifeste& im, int k, int w, int h);
void Voyant(cairo_t* cr, const stImageManifeste& im, int k, int w, int h);
// A seven-segment digit, and a row of page cells.
void Chiffre(cairo_t* cr, int k, int w, int h);
void Pages(cairo_t* cr, const stImageManifeste& im, int k, int w, int h);
// A pin of a strength (its sign by the colour) centred at (x, y), the
// strip of the eight pin kinds, and a pin matrix's holes.
void Pion(cairo_t* cr, double x, double y, double valeur);
void Broches(cairo_t* cr, int k, int w, int h);
void Matrice(cairo_t* cr, const stImageManifeste& im);

}  // namespace dessin_images
