#include "tools/vora-images/CDessinImages.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui/editor/NomsMatrices.h"
#include "plugin/CTableParametres.h"
#include "tools/vora-images/OutilsDessin.h"

// The panel's texts: the controls' labels from the parameter table, the
// label strips, the rows of the label table (labels, free texts, section
// titles, a matrix's row and column names) and the backgrounds that print
// them; and the measure of every printed text's box, which the layout
// tests check against the panel.

using namespace dessin_images;

namespace {

constexpr double kTailleEtiquette = 7.5;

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

// A label strip: frame k prints its parameter's label in form k (or the
// row's own words for it, "textek"), centred, its top one pixel down, at
// the labels' size (shrunk to the width).
CDessinImages::stTexteImprime CDessinImages::LigneEtiquetteForme(cairo_t* cr, const stImageManifeste& im, int k,
                                                                 bool dessine) {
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
