/*
 * Draws one manifest row's image strip. Dessine first checks the drawing kind against a fixed
 * list, then creates an ARGB surface of the whole strip. It draws each frame in its own band
 * through DessineImage, which picks the drawing for the row's kind. Marker pixels are written
 * straight into the surface memory only after the cairo context is gone.
 */
#include "tools/vora-images/CDessinImages.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "tools/vora-images/DessinsAffichages.h"
#include "tools/vora-images/DessinsCommandes.h"
#include "tools/vora-images/MarqueImages.h"
#include "tools/vora-images/OutilsDessin.h"

// The drawing of one image: the strip's frames drawn one by one, each by
// the drawing of its row's kind (DessinsCommandes, DessinsAffichages, the
// texts and backgrounds of CDessinImagesEtiquettes.cpp), then the marker
// pixels written.

using namespace dessin_images;

namespace {

// Writes one marker pixel directly into the surface's memory. The flush makes earlier cairo
// drawing land first, and mark_dirty tells cairo the data changed behind its back. A point outside
// the surface is silently skipped.
void EcritMarque(cairo_surface_t* surface, int x, int y, int valeur) {
    cairo_surface_flush(surface);
    unsigned char* donnees = cairo_image_surface_get_data(surface);
    const int pas = cairo_image_surface_get_stride(surface);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return;
    const marque_images::stCouleur c = marque_images::Code(valeur);
    // ARGB32 in native order, opaque: premultiplied equals straight.
    const uint32_t pixel = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    // Row y begins y*stride bytes in, and each pixel is 4 bytes: x=3, y=2 with a stride of 400
    // gives byte offset 812.
    std::memcpy(donnees + y * pas + 4 * x, &pixel, 4);
    cairo_surface_mark_dirty(surface);
}

}  // namespace

// w and h are one frame's size, not the strip's. A kind with no branch here draws nothing, leaving
// the frame transparent.
void CDessinImages::DessineImage(cairo_t* cr, const stImageManifeste& im, int k) const {
    const int w = im.iLargeur, h = im.HauteurImage();
    const std::string& d = im.sDessin;
    if (d == "bouton") Bouton(cr, im, k);
    else if (d == "anneau") Anneau(cr, im, k);
    else if (d == "levier") Levier(cr, im, k, w, h);
    else if (d == "touche") Touche(cr, im, k, w, h);
    else if (d == "poussoir") Poussoir(cr, im, k, w, h);
    else if (d == "voyant") Voyant(cr, im, k, w, h);
    else if (d == "chiffres") Chiffre(cr, k, w, h);
    else if (d == "pages") Pages(cr, im, k, w, h);
    else if (d == "broches") Broches(cr, k, w, h);
    else if (d == "matrice") Matrice(cr, im);
    else if (d == "pion") Pion(cr, w / 2.0 - 4, h / 2.0, im.Nombre("valeur", 1.0));
    else if (d == "bande") Bande(cr, w, h);
    else if (d == "etiquette_forme") LigneEtiquetteForme(cr, im, k, true);
    else if (d == "glissiere") Glissiere(cr, im, w, h);
    else if (d == "cadran") Cadran(cr, im, w, h);
    else if (d == "aiguille") Aiguille(cr, im, k);
    else if (d == "courbe") Courbe(cr, im, w, h);
    else if (d == "manette") Manette(cr, w, h);
    else if (d == "element") Element(cr, w, h);
    else if (d == "bulle") Bulle(cr, w, h);
    else if (d == "menu") Menu(cr, im, w, h);
    else if (d == "clavier") Clavier(cr, w, h);
    else if (d == "touche_allumee") ToucheAllumee(cr, im);
    else if (d == "fond") DessineFond(cr, im);
}

cairo_surface_t* CDessinImages::Dessine(const stImageManifeste& im) const {
    static const char* const kGenres[] = {"bouton", "anneau", "levier", "touche", "poussoir", "voyant", "chiffres", "pages",
                                          "broches", "matrice", "pion", "bande", "glissiere", "cadran", "aiguille",
                                          "courbe", "manette", "element", "bulle", "menu", "clavier",
                                          "touche_allumee", "fond", "etiquette_forme"};
    // This list must name the same kinds DessineImage handles. A kind missing here gets nullptr; a
    // kind missing only there gets a blank image.
    bool connu = false;
    for (const char* g : kGenres) connu = connu || im.sDessin == g;
    if (!connu) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, im.iLargeur, im.iHauteur);
    cairo_t* cr = cairo_create(surface);
    OptionsPolice(cr);
    const int hImage = im.HauteurImage();
    // Frame k covers rows k*hImage up to (k+1)*hImage: with hImage 40, frame 2 is clipped to
    // 80..120 and shifted by 80, so each drawing works from a top of 0. Save and restore drop the
    // clip and shift before the next frame.
    for (int k = 0; k < im.iImages; ++k) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, k * hImage, im.iLargeur, hImage);
        cairo_clip(cr);
        cairo_translate(cr, 0, k * hImage);
        DessineImage(cr, im, k);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // Each frame's marker sits at iMarqueY below that frame's top. A background carries the row's
    // iNumero instead of the frame index.
    if (im.AMarque()) {
        const bool fond = im.sDessin == "fond";
        for (int k = 0; k < im.iImages; ++k)
            EcritMarque(surface, im.iMarqueX, k * hImage + im.iMarqueY, fond ? im.iNumero : k);
    }
    return surface;
}
