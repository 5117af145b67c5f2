#include "tools/vora-images/CDessinImages.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "gui/editor/NomsMatrices.h"
#include "plugin/CTableParametres.h"
#include "tools/vora-images/MarqueImages.h"

namespace {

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

const char* const kPolice = "DejaVu Sans";

void Couleur(cairo_t* cr, const stRvb& c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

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

void Police(cairo_t* cr, double taille, bool gras = false) {
    cairo_select_font_face(cr, kPolice, CAIRO_FONT_SLANT_NORMAL, gras ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, taille);
}

double Largeur(cairo_t* cr, const std::string& t) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.c_str(), &e);
    return e.x_advance;
}

// Where a line of text lands: its size after shrinking (down to 6) until
// it fits its room, its start and baseline, and whether it still overflows.
struct stLigne {
    double taille, x0, base;
    bool coupe;
};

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
                 bool gras = true) {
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

// A label strip: frame k prints its parameter's label in form k (or the
// row's own words for it, "textek"), centred, its top one pixel down, at
// the labels' size (shrunk to the width).
constexpr double kTailleEtiquette = 7.5;
CDessinImages::stTexteImprime LigneEtiquetteForme(cairo_t* cr, const stImageManifeste& im, int k, bool dessine) {
    // A row may give its frames shorter words where the room is narrow.
    std::string t = im.Texte("texte" + std::to_string(k));
    if (t.empty()) t = CDessinImages::EtiquetteParametre(static_cast<int>(im.Nombre("parametre", -1)), k);
    const stLigne l = MiseEnPage(cr, t, im.iLargeur / 2.0, 1, im.iLargeur, 'c', kTailleEtiquette, false);
    if (dessine) {
        Couleur(cr, kTexte);
        cairo_move_to(cr, l.x0, l.base);
        cairo_show_text(cr, t.c_str());
    }
    return Encre(cr, t, l);
}

void Bande(cairo_t* cr, int w, int h) {
    Couleur(cr, kAmbre, 0.30);
    Arrondi(cr, 0, 0, w, h, 3);
    cairo_fill(cr);
}

void EcritMarque(cairo_surface_t* surface, int x, int y, int valeur) {
    cairo_surface_flush(surface);
    unsigned char* donnees = cairo_image_surface_get_data(surface);
    const int pas = cairo_image_surface_get_stride(surface);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return;
    const marque_images::stCouleur c = marque_images::Code(valeur);
    // ARGB32 in native order, opaque: premultiplied equals straight.
    const uint32_t pixel = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    std::memcpy(donnees + y * pas + 4 * x, &pixel, 4);
    cairo_surface_mark_dirty(surface);
}

// Whole-pixel text positions, no subpixel hinting that could vary.
void OptionsPolice(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// One name: a line whose right end is at x, centred on y; or, vertical,
// rotated a quarter turn, starting at y and reading upwards, centred on x.
// Shrunk to its room; drawn when dessine, its box added to sortie.
void ImprimeUnNom(cairo_t* cr, const std::string& t, double x, double y, double place, bool vertical, double taille,
                  bool dessine, std::vector<CDessinImages::stTexteImprime>* sortie) {
    cairo_font_extents_t fe;
    stLigne l = MiseEnPage(cr, t, 0, 0, place, vertical ? 'l' : 'r', taille, false);
    cairo_font_extents(cr, &fe);
    const double milieu = std::round((fe.ascent - fe.descent) / 2);
    cairo_text_extents_t te;
    cairo_text_extents(cr, t.c_str(), &te);
    CDessinImages::stTexteImprime boite{t, 0, 0, 0, 0, l.coupe, l.taille, vertical};
    if (!vertical) {
        l.x0 += x;
        l.base = std::round(y) + milieu;
        boite.x = l.x0 + te.x_bearing;
        boite.y = l.base + te.y_bearing;
        boite.w = te.width;
        boite.h = te.height;
    } else {
        // Rotated a quarter turn: the text starts at y and reads upwards.
        const double bx = std::round(x) + milieu, by = std::round(y);
        boite.x = bx + te.y_bearing;
        boite.y = by - te.x_bearing - te.width;
        boite.w = te.height;
        boite.h = te.width;
        if (dessine) {
            cairo_save(cr);
            cairo_translate(cr, bx, by);
            cairo_rotate(cr, -kPi / 2);
            cairo_move_to(cr, 0, 0);
            cairo_show_text(cr, t.c_str());
            cairo_restore(cr);
        }
    }
    if (dessine && !vertical) {
        cairo_move_to(cr, l.x0, l.base);
        cairo_show_text(cr, t.c_str());
    }
    if (sortie) sortie->push_back(boite);
}

// A matrix's names: each row's name ends 3 pixels left of the matrix and is
// centred on the row's holes (9 + 9c, 8.5 + 9r from the matrix's origin);
// each column's name reads upwards from 3 pixels above the matrix, centred
// on the column's holes. The label row's width and height are the rooms of
// the row names and of the column names.
constexpr double kTailleNomsMatrice = 8.0;
void ImprimeNomsMatrice(cairo_t* cr, const stEtiquette& e, bool dessine,
                        std::vector<CDessinImages::stTexteImprime>* sortie) {
    const stNomsMatrice* noms = NomsMatrice(e.iTag);
    if (noms == nullptr) return;
    auto imprime = [&](const char* nom, double x, double y, double place, bool vertical) {
        if (nom != nullptr) ImprimeUnNom(cr, nom, x, y, place, vertical, kTailleNomsMatrice, dessine, sortie);
    };
    Couleur(cr, kTexte);
    for (int r = 0; r < noms->iNbLignes; ++r)
        imprime(noms->pLignes[r], e.iX - 3, e.iY + 8.5 + 9 * r, e.iLargeur, false);
    for (int c = 0; c < noms->iNbColonnes; ++c)
        imprime(noms->pColonnes[c], e.iX + 9 + 9 * c, e.iY - 3, e.iHauteur, true);
}

// The texts of one row of the label table, drawn when dessine, their boxes
// added to sortie when given. A title's box itself is drawn by the caller.
void Imprime(cairo_t* cr, const stEtiquette& e, bool dessine, std::vector<CDessinImages::stTexteImprime>* sortie) {
    if (e.sGenre == "matrice") {
        ImprimeNomsMatrice(cr, e, dessine, sortie);
        return;
    }
    std::string texte = e.sTexte;
    double x = e.iX, y = e.iY, place = e.iLargeur, taille = 7.5;
    char alignement = e.cAlignement;
    bool gras = false;
    if (e.sGenre == "titre") {
        const bool droite = e.cAlignement == 'r';
        x = droite ? e.iX + e.iLargeur - 5 : e.iX + 5;
        y = e.iY + 2;
        place = e.iLargeur - 10;
        alignement = droite ? 'r' : 'l';
        taille = 8.0;
        gras = true;
        Couleur(cr, kAmbre);
    } else if (e.sGenre == "texte") {
        taille = e.iHauteur;
        gras = e.iHauteur >= 12;
        Couleur(cr, e.iHauteur >= 12 ? kAmbre : (e.iHauteur <= 8 ? kTexteDoux : kTexte));
    } else {
        if (texte.empty()) texte = CDessinImages::EtiquetteParametre(e.iTag);
        Couleur(cr, kTexte);
        if (alignement == 'u') {
            // Reading upwards from y, centred on x: a label under a narrow
            // column of controls.
            ImprimeUnNom(cr, texte, x, y, place, true, taille, dessine, sortie);
            return;
        }
    }
    const stLigne l = MiseEnPage(cr, texte, x, y, place, alignement, taille, gras);
    if (dessine) {
        cairo_move_to(cr, l.x0, l.base);
        cairo_show_text(cr, texte.c_str());
    }
    if (sortie) sortie->push_back(Encre(cr, texte, l));
}

}  // namespace

std::string CDessinImages::EtiquetteParametre(int tag, int forme) {
    const stParametre* ligne = CTableParametres::Ligne(tag);
    if (ligne == nullptr || ligne->sNomLong == nullptr) return std::string();
    char nomForme[kTailleNomLong + 8];
    std::string nom = CTableParametres::NomLongDeForme(tag, forme, nomForme, static_cast<int>(sizeof nomForme));
    while (!nom.empty() && nom.back() == ' ') nom.pop_back();
    // The section's title already names the module: keep what tells the
    // control apart within it.
    static const char* const kPrefixes[] = {"Vca Envelop ", "Sup1 Envelop ", "Sup2 Envelop ", "Sequencer ", "Input Gate ",
                                            "Pitch Extr. ", "Env.Follow ", "Vco1 ", "Vco2 ", "Vco3 ", "Delay ",
                                            "Chorus ", "Noise ", "Filter ", "Lfo ", "S&H ", "Proc. ", "Transient ",
                                            "Pitch ", "Reverb ", "Ring Mod "};
    for (const char* prefixe : kPrefixes) {
        const std::size_t n = std::strlen(prefixe);
        if (nom.size() > n && nom.compare(0, n, prefixe) == 0) {
            nom = nom.substr(n);
            break;
        }
    }
    static const struct {
        const char* long_;
        const char* court;
    } kAbreges[] = {{" Level", " Lev."}, {" Time", ""}, {"Frequency", "Freq."},
                    {"FeedBackLevel", "Fdbk Lev."}, {"FeedBack", "Fdbk"}, {" Range", " Rng"}};
    if (nom.size() > 12)
        for (const auto& a : kAbreges) {
            const std::string::size_type p = nom.find(a.long_);
            if (p != std::string::npos) nom = nom.substr(0, p) + a.court + nom.substr(p + std::strlen(a.long_));
        }
    return nom;
}

void CDessinImages::DessineFond(cairo_t* cr, const stImageManifeste& image) const {
    const int w = image.iLargeur, h = image.iHauteur;
    const bool page = image.iNumero >= 3003 && image.iNumero <= 3012;
    const bool panneau = image.iNumero == 10000;
    Couleur(cr, panneau ? kFondPanneau : (page ? kPlaque : kFondPanneau));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    if (!panneau) {
        cairo_set_line_width(cr, 1.0);
        Couleur(cr, page ? kBord : kAmbre, page ? 1.0 : 0.7);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_stroke(cr);
    }
    if (image.iNumero == 2009) {
        Couleur(cr, kCreux);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    }
    if (panneau) {
        // The recess that the pages cover.
        Couleur(cr, kCreux);
        cairo_rectangle(cr, 31, 57, 464, 236);
        cairo_fill(cr);
    }
    for (const stEtiquette& e : mManifeste.Etiquettes()) {
        if (e.iFond != image.iNumero) continue;
        if (e.sGenre == "titre") {
            Couleur(cr, page ? kFondPanneau : kPlaque, page ? 0.55 : 1.0);
            Arrondi(cr, e.iX, e.iY, e.iLargeur, e.iHauteur, 4);
            cairo_fill(cr);
            cairo_set_line_width(cr, 1.0);
            Couleur(cr, kBord);
            Arrondi(cr, e.iX + 0.5, e.iY + 0.5, e.iLargeur - 1, e.iHauteur - 1, 4);
            cairo_stroke(cr);
            Imprime(cr, e, true, nullptr);
        }
    }
    for (const stEtiquette& e : mManifeste.Etiquettes())
        if (e.iFond == image.iNumero && e.sGenre != "titre") Imprime(cr, e, true, nullptr);
}

std::vector<CDessinImages::stTexteImprime> CDessinImages::TextesImprimes(const stEtiquette& e) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    OptionsPolice(cr);
    std::vector<stTexteImprime> textes;
    Imprime(cr, e, false, &textes);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return textes;
}

std::vector<CDessinImages::stTexteImprime> CDessinImages::TextesEtiquetteForme(const stImageManifeste& image) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    OptionsPolice(cr);
    std::vector<stTexteImprime> textes;
    for (int k = 0; k < image.iImages; ++k) textes.push_back(LigneEtiquetteForme(cr, image, k, false));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return textes;
}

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
    bool connu = false;
    for (const char* g : kGenres) connu = connu || im.sDessin == g;
    if (!connu) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, im.iLargeur, im.iHauteur);
    cairo_t* cr = cairo_create(surface);
    OptionsPolice(cr);
    const int hImage = im.HauteurImage();
    for (int k = 0; k < im.iImages; ++k) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, k * hImage, im.iLargeur, hImage);
        cairo_clip(cr);
        cairo_translate(cr, 0, k * hImage);
        DessineImage(cr, im, k);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    if (im.AMarque()) {
        const bool fond = im.sDessin == "fond";
        for (int k = 0; k < im.iImages; ++k)
            EcritMarque(surface, im.iMarqueX, k * hImage + im.iMarqueY, fond ? im.iNumero : k);
    }
    return surface;
}
