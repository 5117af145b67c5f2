#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "tools/vora-images/CManifesteImages.h"

// Draws the panel's images in the project's own flat style: one palette,
// simple functional shapes, clear type. Each image is drawn from its
// manifest row (and, for backgrounds, the label table), then its marker
// pixels are written (one per frame of a strip, one per background).
// Its code: the drawing of an image (CDessinImages.cpp) and the texts and
// backgrounds (CDessinImagesEtiquettes.cpp), over the drawings of each kind
// (DessinsCommandes, DessinsAffichages) and the shared tools (OutilsDessin).
class CDessinImages {
public:
    // A text as a background prints it: its words and the box its ink
    // covers on the background (measured with the drawing's own fonts and
    // sizes); cut when it does not fit its room even at the smallest size.
    struct stTexteImprime {
        std::string sTexte;
        double x = 0, y = 0, w = 0, h = 0;
        bool bCoupe = false;
        double dTaille = 0;     // the type size it is printed at, in pixels
        bool bVertical = false; // reads upwards (a matrix's column name)
    };

    explicit CDessinImages(const CManifesteImages& manifeste) : mManifeste(manifeste) {}

    // A new ARGB image of the row's size, drawn; the caller destroys it.
    // nullptr for an unknown drawing kind.
    cairo_surface_t* Dessine(const stImageManifeste& image) const;

    // The short label of a parameter tag, from the parameter table's long
    // name without the section's prefix; empty when the tag has no name. An
    // envelope parameter's label in a form of its envelope (the parameter
    // table's forms: 0 trapezoid, 1 ADSR) comes from that form's name.
    static std::string EtiquetteParametre(int tag, int forme = 0);

    // The texts a label strip ("etiquette_forme": frame k the label of its
    // parameter in form k, or the row's shorter words "textek") prints, one per frame, each box in its frame's
    // coordinates.
    static std::vector<stTexteImprime> TextesEtiquetteForme(const stImageManifeste& image);

    // Every text a row of the label table prints: one for a label, a free
    // text or a section title, one per named row and column for a matrix's
    // names.
    static std::vector<stTexteImprime> TextesImprimes(const stEtiquette& e);

private:
    void DessineImage(cairo_t* cr, const stImageManifeste& image, int k) const;
    void DessineFond(cairo_t* cr, const stImageManifeste& image) const;
    // Frame k of a label strip: drawn when dessine; its text's box either way.
    static stTexteImprime LigneEtiquetteForme(cairo_t* cr, const stImageManifeste& image, int k, bool dessine);

    const CManifesteImages& mManifeste;
};
