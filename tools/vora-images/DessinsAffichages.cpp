#include "tools/vora-images/DessinsAffichages.h"

#include <cmath>
#include <string>

#include "tools/vora-images/OutilsDessin.h"

// The drawings of the panel's displays and larger parts, one function per
// drawing kind of the manifest: faders, the meter and its needle, the curve
// display, the joystick and its handle, pop-up backgrounds, menus, the
// keyboard and its lit keys, and a matrix row's or column's light.
namespace dessin_images {

// ---- faders, meter, curve display, joystick ----

void Glissiere(cairo_t* cr, const stImageManifeste& im, int w, int h) {
    const int part = static_cast<int>(im.Nombre("part", 1));
    if (part == 1) {
        // The track, which also serves as the handle of no zoom: the whole
        // length framed.
        Couleur(cr, kCreux);
        Arrondi(cr, 0.5, 0.5, w - 1, h - 1, 3);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.0);
        Couleur(cr, kAmbre, 0.6);
        Arrondi(cr, 1.5, 1.5, w - 3, h - 3, 2.5);
        cairo_stroke(cr);
        return;
    }
    Couleur(cr, kAmbre);
    Arrondi(cr, 1, 0.5, w - 2, h - 1, 3);
    cairo_fill(cr);
    Couleur(cr, kCorps, 0.7);
    for (int i = -1; i <= 1; ++i) cairo_rectangle(cr, 3, std::round(h / 2.0 + 3 * i), w - 6, 1);
    cairo_fill(cr);
}

void Cadran(cairo_t* cr, const stImageManifeste& im, int w, int h) {
    const double px = im.Nombre("px") + 0.5, py = im.Nombre("py") + 0.5, rayon = im.Nombre("rayon", 38);
    Couleur(cr, kCreux);
    Arrondi(cr, 0, 0, w, h, 4);
    cairo_fill(cr);
    Couleur(cr, kToucheBlanche, 0.92);
    Arrondi(cr, 3, 3, w - 6, h - 6, 3);
    cairo_fill(cr);
    // Scale 0 to 10, from -55 to +55 degrees about the vertical.
    cairo_set_line_width(cr, 1.0);
    for (int i = 0; i <= 20; ++i) {
        const double a = (-55.0 + 110.0 * i / 20.0) * kPi / 180.0;
        const double r0 = rayon - (i % 2 == 0 ? 7 : 4);
        Couleur(cr, i >= 16 ? kRouge : kCorps);
        cairo_move_to(cr, px + std::sin(a) * r0, py - std::cos(a) * r0);
        cairo_line_to(cr, px + std::sin(a) * rayon, py - std::cos(a) * rayon);
        cairo_stroke(cr);
        if (i % 10 == 0) {
            Couleur(cr, kCorps);
            Police(cr, 7, true);
            const std::string t = std::to_string(i / 2);
            const double tx = px + std::sin(a) * (rayon - 13) - Largeur(cr, t) / 2;
            cairo_move_to(cr, std::round(tx), std::round(py - std::cos(a) * (rayon - 13) + 3));
            cairo_show_text(cr, t.c_str());
        }
    }
}

// Frame i: the needle at 0.5 x i on the 0..10 scale, full scale from 20 on.
void Aiguille(cairo_t* cr, const stImageManifeste& im, int k) {
    const double px = im.Nombre("px") + 0.5, py = im.Nombre("py") + 0.5, rayon = im.Nombre("rayon", 38);
    const double niveau = std::fmin(10.0, 0.5 * k);
    const double a = (-55.0 + 11.0 * niveau) * kPi / 180.0;
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Couleur(cr, kRouge);
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, px + std::sin(a) * (rayon - 2), py - std::cos(a) * (rayon - 2));
    cairo_stroke(cr);
    Couleur(cr, kCorps);
    Disque(cr, px, py, 3.5);
    cairo_fill(cr);
}

void Courbe(cairo_t* cr, const stImageManifeste& im, int w, int h) {
    const int zoom = static_cast<int>(im.Nombre("zoom", 1));
    const double marge = im.Nombre("marge"), haut = im.Nombre("haut"), bas = im.Nombre("bas"),
                 droite = im.Nombre("droite");
    Couleur(cr, kCorps);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    if (zoom == 1) {
        // The legend column is keyed: the page shows through it, under the
        // curve buttons placed there.
        cairo_set_source_rgb(cr, 0.0, 1.0, 0.0);
        cairo_rectangle(cr, 6, 0, marge - 8, h);
        cairo_fill(cr);
    }
    Couleur(cr, kCreux);
    cairo_rectangle(cr, marge, haut, w - marge - droite, h - haut - bas);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    Couleur(cr, kBord);
    cairo_rectangle(cr, marge - 0.5, haut - 0.5, w - marge - droite + 1, h - haut - bas + 1);
    cairo_stroke(cr);
}

void Manette(cairo_t* cr, int w, int h) {
    Couleur(cr, kCreux);
    Arrondi(cr, 0, 0, w, h, 5);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    Couleur(cr, kBord);
    cairo_move_to(cr, w / 2.0, 4);
    cairo_line_to(cr, w / 2.0, h - 4);
    cairo_move_to(cr, 4, h / 2.0);
    cairo_line_to(cr, w - 4, h / 2.0);
    cairo_stroke(cr);
    Arrondi(cr, 2.5, 2.5, w - 5, h - 5, 4);
    cairo_stroke(cr);
}

void Element(cairo_t* cr, int w, int h) {
    Couleur(cr, kAmbre);
    Disque(cr, w / 2.0, h / 2.0, std::fmin(w, h) / 2.0 - 0.5);
    cairo_fill(cr);
    Couleur(cr, kCorps);
    Disque(cr, w / 2.0, h / 2.0, std::fmin(w, h) / 6.0);
    cairo_fill(cr);
}

void Bulle(cairo_t* cr, int w, int h) {
    // Text area in the top h - 10 pixels; a small tail below it.
    Couleur(cr, kCreux, 0.95);
    Arrondi(cr, 0.5, 0.5, w - 1, h - 10, 3);
    cairo_fill(cr);
    cairo_move_to(cr, 8, h - 10);
    cairo_line_to(cr, 14, h - 10);
    cairo_line_to(cr, 8, h - 3);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    Couleur(cr, kAmbre, 0.8);
    Arrondi(cr, 1, 1, w - 2, h - 11, 3);
    cairo_stroke(cr);
}

void Menu(cairo_t* cr, const stImageManifeste& im, int w, int h) {
    const bool survol = im.Nombre("survol") != 0;
    Couleur(cr, kCreux);
    Arrondi(cr, 0, 0, w, h, 2.5);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    Couleur(cr, survol ? kAmbre : kBord);
    Arrondi(cr, 0.5, 0.5, w - 1, h - 1, 2.5);
    cairo_stroke(cr);
    const std::string texte = im.Texte("texte");
    if (!texte.empty()) {
        Couleur(cr, kTexte);
        TexteCentre(cr, texte, 2, 0, w - (im.Nombre("fleche") != 0 ? h : 4), h, 9.0, false);
    }
    if (im.Nombre("fleche") != 0) {
        const double s = std::fmin(3.5, h * 0.25), cx = w - h / 2.0 - 1, cy = h / 2.0;
        Couleur(cr, kAmbre);
        cairo_move_to(cr, cx - s, cy - s * 0.5);
        cairo_line_to(cr, cx + s, cy - s * 0.5);
        cairo_line_to(cr, cx, cy + s * 0.7);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// ---- keyboard ----

// The keys' shapes serve only the keyboard and the lit keys.
namespace {

// The key geometry of the panel's keyboard: start x 3, key top 4, white
// keys 17 wide and 65 high with their notches 38 high, black keys 8 x 36.
constexpr int kDebutX = 3, kHautTouche = 4, kAvance = 17, kHauteurBlanche = 65, kHauteurEncoche = 38;
constexpr int kLargeurNoire = 8, kHauteurNoire = 36;
// Left notch width and right notch start per white kind (C, D, E, F, G, A, B).
struct stEncoches {
    int gauche;  // 0 none
    int droite;  // kAvance none
};
stEncoches Encoches(const std::string& genre) {
    if (genre == "D") return {3, 13};
    if (genre == "G") return {3, 12};
    if (genre == "A") return {3, 14};
    if (genre == "CF") return {0, 11};
    if (genre == "EB") return {5, kAvance};
    return {0, kAvance};  // the last C: no black key on either side
}

// A white key's outline (main rectangle less its notches) at (x, y).
void CheminBlanche(cairo_t* cr, double x, double y, const stEncoches& e) {
    cairo_move_to(cr, x + e.gauche, y);
    cairo_line_to(cr, x + e.droite, y);
    cairo_line_to(cr, x + e.droite, y + kHauteurEncoche);
    cairo_line_to(cr, x + kAvance, y + kHauteurEncoche);
    cairo_line_to(cr, x + kAvance, y + kHauteurBlanche);
    cairo_line_to(cr, x, y + kHauteurBlanche);
    cairo_line_to(cr, x, y + kHauteurEncoche);
    cairo_line_to(cr, x + e.gauche, y + kHauteurEncoche);
    cairo_close_path(cr);
}

void ToucheBlanche(cairo_t* cr, double x, double y, const stEncoches& e, const stRvb& c) {
    // 1 pixel of gap on the right and at the notches, so keys read apart.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, kAvance - 1, kHauteurBlanche);
    cairo_clip(cr);
    CheminBlanche(cr, x, y, e);
    Couleur(cr, c);
    cairo_fill(cr);
    cairo_rectangle(cr, x, y + kHauteurBlanche - 4, kAvance - 1, 4);
    Couleur(cr, kCorps, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
}

void ToucheNoire(cairo_t* cr, double x, double y, const stRvb& c, const stRvb& reflet) {
    Couleur(cr, c);
    cairo_rectangle(cr, x, y, kLargeurNoire, kHauteurNoire);
    cairo_fill(cr);
    Couleur(cr, reflet);
    cairo_rectangle(cr, x + 2, y + 1, kLargeurNoire - 4, kHauteurNoire - 6);
    cairo_fill(cr);
}

}  // namespace

void Clavier(cairo_t* cr, int w, int h) {
    Couleur(cr, kCreux);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // Octaves 4 to 7 and the top C: 22 white keys, then the black keys over
    // them where each starts at the right notch of the white key before it.
    static const char* const kBlanches[7] = {"CF", "D", "EB", "CF", "G", "A", "EB"};
    const int nBlanches = 22;
    for (int i = 0; i < nBlanches; ++i) {
        const std::string genre = i == nBlanches - 1 ? "Cfin" : kBlanches[i % 7];
        ToucheBlanche(cr, kDebutX + i * kAvance, kHautTouche, Encoches(genre), kToucheBlanche);
    }
    for (int i = 0; i < nBlanches - 1; ++i) {
        const std::string genre = kBlanches[i % 7];
        const stEncoches e = Encoches(genre);
        if (e.droite >= kAvance) continue;
        ToucheNoire(cr, kDebutX + i * kAvance + e.droite, kHautTouche, kToucheNoire, kCorpsClair);
    }
}

// A lit key: the key's own shape tinted, at the image offset (7, 7) for
// white keys and (8, 8) for black ones; the rest of the image is clear.
void ToucheAllumee(cairo_t* cr, const stImageManifeste& im) {
    const std::string genre = im.Texte("genre");
    if (genre == "noire") {
        ToucheNoire(cr, 8, 8, kAmbreSombre, kAmbre);
        return;
    }
    ToucheBlanche(cr, 7, 7, Encoches(genre), kAmbre);
}

void Bande(cairo_t* cr, int w, int h) {
    Couleur(cr, kAmbre, 0.30);
    Arrondi(cr, 0, 0, w, h, 3);
    cairo_fill(cr);
}

}  // namespace dessin_images
