#pragma once

#include <cairo.h>

#include "tools/vora-images/CManifesteImages.h"

// The drawings of the panel's displays and larger parts
// (DessinsAffichages.cpp), one function per drawing kind of the manifest,
// each drawing frame k of its row's strip (w x h: the size of one frame).
// CDessinImages chooses among them by the row's kind.
namespace dessin_images {

// A fader's track or handle, the meter's dial and its needle, the curve
// display.
void Glissiere(cairo_t* cr, const stImageManifeste& im, int w, int h);
void Cadran(cairo_t* cr, const stImageManifeste& im, int w, int h);
void Aiguille(cairo_t* cr, const stImageManifeste& im, int k);
void Courbe(cairo_t* cr, const stImageManifeste& im, int w, int h);
// The joystick's field and its handle (element), a pop-up's background, a
// menu's box.
void Manette(cairo_t* cr, int w, int h);
void Element(cairo_t* cr, int w, int h);
void Bulle(cairo_t* cr, int w, int h);
void Menu(cairo_t* cr, const stImageManifeste& im, int w, int h);
// The keyboard, one lit key, and a matrix row's or column's light.
void Clavier(cairo_t* cr, int w, int h);
void ToucheAllumee(cairo_t* cr, const stImageManifeste& im);
void Bande(cairo_t* cr, int w, int h);

}  // namespace dessin_images
