#include "tools/vora-images/DessinsCommandes.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tools/vora-images/OutilsDessin.h"

// The drawings of the panel's controls, one function per drawing kind of
// the manifest: knobs and rings, levers, push buttons and keys, lights,
// digits, page selectors, the pin kinds and the pin matrices.
namespace dessin_images {

// ---- knobs and rings ----

// Frame k of n: the pointer at 0.5233 + k / (n - 1) x (5.7567 - 0.5233)
// radians, clockwise on the screen from straight below.
void Bouton(cairo_t* cr, const stImageManifeste& im, int k) {
    const double cx = im.Nombre("cx") + 0.5, cy = im.Nombre("cy") + 0.5, r = im.Nombre("r", 12);
    const double debut = 0.5233, fin = 5.7567;
    const double angle = debut + (im.iImages > 1 ? double(k) / (im.iImages - 1) : 0.0) * (fin - debut);
    // Screen direction of an angle measured clockwise from straight below.
    auto dx = [](double a) { return -std::sin(a); };
    auto dy = [](double a) { return std::cos(a); };
    if (im.Nombre("roue") != 0) {
        // A wheel: a slim slot behind the knob.
        Couleur(cr, kCreux);
        Arrondi(cr, cx - 5, cy - r - 24, 10, 2 * r + 48, 5);
        cairo_fill(cr);
    }
    // Scale: the travel as a thin arc with the position reached in amber.
    cairo_set_line_width(cr, 2.0);
    // cairo's angles run clockwise from the right: below is pi/2.
    const double a0 = kPi / 2 + debut, a1 = kPi / 2 + fin, ak = kPi / 2 + angle;
    Couleur(cr, kCreux);
    cairo_arc(cr, cx, cy, r + 2.5, a0, a1);
    cairo_stroke(cr);
    Couleur(cr, kAmbre, 0.9);
    cairo_arc(cr, cx, cy, r + 2.5, a0, std::fmax(a0 + 0.001, ak));
    cairo_stroke(cr);
    // Body.
    Couleur(cr, kCorpsClair);
    Disque(cr, cx, cy, r);
    cairo_fill(cr);
    Couleur(cr, kCorps);
    Disque(cr, cx, cy, r - 2);
    cairo_fill(cr);
    // Pointer.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r >= 12 ? 2.5 : 2.0);
    Couleur(cr, kTrait);
    cairo_move_to(cr, cx + dx(angle) * r * 0.25, cy + dy(angle) * r * 0.25);
    cairo_line_to(cr, cx + dx(angle) * (r - 2), cy + dy(angle) * (r - 2));
    cairo_stroke(cr);
}

// A ring of n sectors around a transparent middle; frame k marks the sector
// in which a click selects that frame (reversed when the ring inverts).
void Anneau(cairo_t* cr, const stImageManifeste& im, int k) {
    const double cx = im.Nombre("cx") + 0.5, cy = im.Nombre("cy") + 0.5;
    const double rin = im.Nombre("rin", 18), rout = im.Nombre("rout", 30);
    const int n = im.iImages;
    const int secteur = im.Nombre("inverse") != 0 ? n - 1 - k : k;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Couleur(cr, kCorpsClair);
    Disque(cr, cx, cy, rout);
    Disque(cr, cx, cy, rin);
    cairo_fill(cr);
    Couleur(cr, kCorps);
    Disque(cr, cx, cy, rout - 1.5);
    Disque(cr, cx, cy, rin + 1.5);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    const double pas = 2 * kPi / n;
    // Sector boundaries (only for a few sectors: 64 would be a grey blur).
    if (n <= 12) {
        cairo_set_line_width(cr, 1.0);
        Couleur(cr, kBord);
        for (int i = 0; i < n; ++i) {
            const double a = kPi / 2 + i * pas;
            cairo_move_to(cr, cx + std::cos(a) * (rin + 2), cy + std::sin(a) * (rin + 2));
            cairo_line_to(cr, cx + std::cos(a) * (rout - 2), cy + std::sin(a) * (rout - 2));
        }
        cairo_stroke(cr);
        // The selected sector lit.
        Couleur(cr, kAmbre, 0.35);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, rout - 2, kPi / 2 + secteur * pas, kPi / 2 + (secteur + 1) * pas);
        cairo_arc_negative(cr, cx, cy, rin + 2, kPi / 2 + (secteur + 1) * pas, kPi / 2 + secteur * pas);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // The marker at the sector's middle.
    const double a = kPi / 2 + (secteur + 0.5) * pas;
    const double rm = (rin + rout) / 2;
    Couleur(cr, kAmbre);
    Disque(cr, cx + std::cos(a) * rm, cy + std::sin(a) * rm, (rout - rin) / 2 - 2.5);
    cairo_fill(cr);
}

// ---- switches, levers, buttons ----

// A lever of p positions; frame j shows position j (p - 1 - j when the look
// inverts its images), a higher position higher (or further right).
void Levier(cairo_t* cr, const stImageManifeste& im, int k, int w, int h) {
    const int p = static_cast<int>(im.Nombre("positions", 2));
    const bool inverse = im.Nombre("inverse") != 0, horizontal = im.Nombre("horizontal") != 0;
    const bool survol = im.Nombre("survol") != 0;
    const int position = inverse ? p - 1 - k : k;
    if (horizontal) {
        const double fente = h * 0.5;
        Couleur(cr, kCreux);
        Arrondi(cr, 1, (h - fente) / 2, w - 2, fente, fente / 2);
        cairo_fill(cr);
        const double l = w / double(p);
        for (int i = 0; i < p; ++i) {
            Couleur(cr, kBord);
            Disque(cr, l * (i + 0.5), h / 2.0, 1.0);
            cairo_fill(cr);
        }
        const double cx = l * (position + 0.5);
        Couleur(cr, survol ? kAmbre : kTrait);
        Arrondi(cr, cx - l / 2 + 1, 0.5, l - 2, h - 1, 2.5);
        cairo_fill(cr);
        return;
    }
    const double fente = std::fmax(4.0, w * 0.3);
    Couleur(cr, kCreux);
    Arrondi(cr, (w - fente) / 2, 2, fente, h - 4, fente / 2);
    cairo_fill(cr);
    const double marge = 6, course = h - 2 * marge;
    for (int i = 0; i < p; ++i) {
        const double y = h - marge - (p > 1 ? course * i / (p - 1) : 0);
        Couleur(cr, kBord);
        cairo_rectangle(cr, 1, std::round(y), 3, 1);
        cairo_rectangle(cr, w - 4, std::round(y), 3, 1);
        cairo_fill(cr);
    }
    const double y = h - marge - (p > 1 ? course * position / (p - 1) : 0);
    Couleur(cr, survol ? kAmbre : kTrait);
    Arrondi(cr, w / 2.0 - 6, y - 4, 12, 8, 2.5);
    cairo_fill(cr);
    Couleur(cr, kCorps);
    cairo_rectangle(cr, w / 2.0 - 4, std::round(y), 8, 1);
    cairo_fill(cr);
}

// The faces of push buttons and keys, and the signs on them: only these
// drawings use them.
namespace {

// A key or button face: frame 0 up, frame 1 pressed or lit.
void Face(cairo_t* cr, int w, int h, bool enfonce, bool allume) {
    Couleur(cr, kCreux);
    Arrondi(cr, 0.5, 0.5, w - 1, h - 1, 3.5);
    cairo_fill(cr);
    const double d = enfonce ? 1.0 : 0.0;
    Couleur(cr, allume ? kAmbre : (enfonce ? kCorps : kCorpsClair));
    Arrondi(cr, 1.5 + d, 1.5 + d, w - 3 - d, h - 3 - d, 2.5);
    cairo_fill(cr);
}

void Marque(cairo_t* cr, const std::string& marque, double x, double y, double w, double h, const stRvb& c) {
    const double cx = x + w / 2, cy = y + h / 2, s = std::fmin(w, h) * 0.32;
    Couleur(cr, c);
    cairo_set_line_width(cr, std::fmax(1.2, s * 0.35));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (marque == "croix") {
        cairo_move_to(cr, cx - s, cy - s);
        cairo_line_to(cr, cx + s, cy + s);
        cairo_move_to(cr, cx + s, cy - s);
        cairo_line_to(cr, cx - s, cy + s);
        cairo_stroke(cr);
    } else if (marque == "coche") {
        cairo_move_to(cr, cx - s, cy);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.8);
        cairo_line_to(cr, cx + s * 1.1, cy - s * 0.8);
        cairo_stroke(cr);
    } else if (marque == "haut" || marque == "bas") {
        const double sens = marque == "haut" ? -1 : 1;
        cairo_move_to(cr, cx - s * 1.3, cy - sens * s * 0.6);
        cairo_line_to(cr, cx + s * 1.3, cy - sens * s * 0.6);
        cairo_line_to(cr, cx, cy + sens * s * 0.8);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (marque == "plus" || marque == "moins") {
        cairo_move_to(cr, cx - s * 1.2, cy);
        cairo_line_to(cr, cx + s * 1.2, cy);
        if (marque == "plus") {
            cairo_move_to(cr, cx, cy - s * 1.2);
            cairo_line_to(cr, cx, cy + s * 1.2);
        }
        cairo_stroke(cr);
    }
}

}  // namespace

void Poussoir(cairo_t* cr, const stImageManifeste& im, int k, int w, int h) {
    // "inactif=1": a key that does nothing here, drawn unpressed and dim in
    // both frames.
    const bool bInactif = im.Nombre("inactif", 0.0) != 0.0;
    if (bInactif) k = 0;
    Face(cr, w, h, k == 1, false);
    const double d = k == 1 ? 1.0 : 0.0;
    const std::string texte = im.Texte("texte");
    if (!texte.empty()) {
        Couleur(cr, bInactif ? kCorpsClair : kTexte);
        TexteCentre(cr, texte, d, d, w, h, std::fmin(10.0, h * 0.6));
    } else {
        Marque(cr, im.Texte("marque"), d, d, w, h, k == 1 ? kAmbre : kTexte);
    }
}

void Touche(cairo_t* cr, const stImageManifeste& im, int k, int w, int h) {
    Face(cr, w, h, false, k == 1);
    Couleur(cr, k == 1 ? kCorps : kTexte);
    TexteCentre(cr, im.Texte("texte"), 0, 0, w, h, std::fmin(12.0, h * 0.6));
}

void Voyant(cairo_t* cr, const stImageManifeste& im, int k, int w, int h) {
    const std::string c = im.Texte("couleur", "ambre");
    const stRvb lumiere = c == "vert" ? kVert : (c == "rouge" ? kRouge : kAmbre);
    Couleur(cr, kCreux);
    Arrondi(cr, 0.5, 0.5, w - 1, h - 1, 2.5);
    cairo_fill(cr);
    if (k == 1) {
        Couleur(cr, lumiere);
    } else {
        Couleur(cr, kCorpsClair);
    }
    Arrondi(cr, 2, 2, w - 4, h - 4, 1.5);
    cairo_fill(cr);
}

// Seven segments: a to g, each lit for the digit.
void Chiffre(cairo_t* cr, int k, int w, int h) {
    static const char* const segments[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg",
                                             "abcdfg"};
    Couleur(cr, kCreux);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    const double x0 = 3, x1 = w - 3, y0 = 3, y1 = h / 2.0, y2 = h - 3, e = 2.0;
    struct stSegment {
        char nom;
        double xa, ya, xb, yb;
    };
    const stSegment s[7] = {{'a', x0, y0, x1, y0}, {'b', x1, y0, x1, y1}, {'c', x1, y1, x1, y2}, {'d', x0, y2, x1, y2},
                            {'e', x0, y1, x0, y2}, {'f', x0, y0, x0, y1}, {'g', x0, y1, x1, y1}};
    cairo_set_line_width(cr, e);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const stSegment& seg : s) {
        const bool allume = std::strchr(segments[k % 10], seg.nom) != nullptr;
        Couleur(cr, allume ? kAmbre : kAmbreSombre, allume ? 1.0 : 0.5);
        cairo_move_to(cr, seg.xa, seg.ya);
        cairo_line_to(cr, seg.xb, seg.yb);
        cairo_stroke(cr);
    }
}

// Seven labelled cells side by side; frame k lights cell k.
void Pages(cairo_t* cr, const stImageManifeste& im, int k, int w, int h) {
    std::vector<std::string> noms;
    std::string liste = im.Texte("cellules");
    std::string::size_type debut = 0;
    while (debut <= liste.size()) {
        const std::string::size_type virgule = liste.find(',', debut);
        noms.push_back(liste.substr(debut, virgule == std::string::npos ? std::string::npos : virgule - debut));
        if (virgule == std::string::npos) break;
        debut = virgule + 1;
    }
    const int n = static_cast<int>(noms.size());
    const double l = double(w) / n;
    for (int i = 0; i < n; ++i) {
        Couleur(cr, i == k ? kAmbre : kCorpsClair);
        Arrondi(cr, i * l + 0.5, 0.5, l - 1, h - 1, 2.5);
        cairo_fill(cr);
        Couleur(cr, i == k ? kCorps : kTexte);
        TexteCentre(cr, noms[i], i * l, 0, l, h, 8.5, false);
    }
}

// The pin of a kind: strength by the dot's size, sign by its colour.
const double kValeursBroches[8] = {1.0, 0.75, 0.5, 0.25, -1.0, -0.75, -0.5, -0.25};
void Pion(cairo_t* cr, double x, double y, double valeur) {
    const double force = std::fabs(valeur);
    const double r = 1.2 + 2.6 * force;
    Couleur(cr, kCreux);
    Disque(cr, x, y, r + 0.8);
    cairo_fill(cr);
    Couleur(cr, valeur > 0 ? kAmbre : kBleu);
    Disque(cr, x, y, r);
    cairo_fill(cr);
}

void Broches(cairo_t* cr, int k, int w, int h) {
    const int n = 8;
    const double l = double(h) / n;
    for (int i = 0; i < n; ++i) {
        Couleur(cr, i == k ? kAmbre : kCreux);
        cairo_rectangle(cr, 0.5, i * l + 0.5, w - 1, l - 1);
        cairo_fill(cr);
        Pion(cr, w / 2.0, i * l + l / 2, kValeursBroches[i]);
    }
}

// ---- pin matrices ----

void Matrice(cairo_t* cr, const stImageManifeste& im) {
    const int lignes = static_cast<int>(im.Nombre("lignes")), colonnes = static_cast<int>(im.Nombre("colonnes"));
    Couleur(cr, kPlaque);
    Arrondi(cr, 0, 0, im.iLargeur, im.iHauteur, 3);
    cairo_fill(cr);
    // Faint guides every fourth row and column, then the holes where a click
    // toggles the cell: centred at 9 + 9c, 8.5 + 9r.
    cairo_set_line_width(cr, 1.0);
    Couleur(cr, kCorpsClair, 0.6);
    for (int c = 4; c < colonnes; c += 4) {
        const double x = 9 + 9 * c - 4.5;
        cairo_move_to(cr, std::floor(x) + 0.5, 2);
        cairo_line_to(cr, std::floor(x) + 0.5, 8.5 + 9 * (lignes - 1) + 5);
    }
    for (int r = 4; r < lignes; r += 4) {
        const double y = 8.5 + 9 * r - 4.5;
        cairo_move_to(cr, 2, std::floor(y) + 0.5);
        cairo_line_to(cr, 9 + 9 * (colonnes - 1) + 5, std::floor(y) + 0.5);
    }
    cairo_stroke(cr);
    for (int r = 0; r < lignes; ++r)
        for (int c = 0; c < colonnes; ++c) {
            Couleur(cr, kCreux);
            Disque(cr, 9 + 9 * c, 8.5 + 9 * r, 2.6);
            cairo_fill(cr);
        }
}

}  // namespace dessin_images
