#include "platform/vstgui/CPolicesSecours.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace VSTGUI {

namespace {

typedef std::tuple<std::string, bool, unsigned long> tCle;

// Known choices, the empty text for a character no font has. Bounded: a
// library of names in many scripts starts the table afresh past the bound.
std::mutex sVerrou;
std::map<tCle, std::string> sChoix;
constexpr std::size_t kChoixMax = 8192;

// What a description keeps of the font set up for drawing: the font itself
// and how it is rendered (its character set and languages are left out).
FcObjectSet* ObjetsGardes() {
    return FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE,
                            FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER, FC_EMBEDDED_BITMAP, FC_EMBOLDEN, FC_MATRIX,
                            FC_VERTICAL_LAYOUT, FC_VARIABLE, FC_FONT_VARIATIONS, nullptr);
}

// The face's request as cairo makes it for the face's own font (family,
// upright, weight), completed by the configuration and the drawing options.
FcPattern* Demande(const char* famille, bool gras) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(famille));
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(p, FC_WEIGHT, gras ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    cairo_font_options_t* options = CPolicesSecours::CreeOptions();
    cairo_ft_font_options_substitute(options, p);
    cairo_font_options_destroy(options);
    FcDefaultSubstitute(p);
    return p;
}

// Fontconfig's choice for each character, in one pass over its sorted list.
void Cherche(const char* famille, bool gras, const std::vector<unsigned long>& caracteres,
             std::vector<std::string>& descriptions) {
    descriptions.assign(caracteres.size(), std::string());
    FcPattern* demande = Demande(famille, gras);
    FcResult resultat = FcResultNoMatch;
    FcFontSet* liste = FcFontSort(nullptr, demande, FcTrue, nullptr, &resultat);
    if (liste) {
        FcObjectSet* gardes = ObjetsGardes();
        for (std::size_t i = 0; i < caracteres.size(); ++i) {
            for (int f = 0; f < liste->nfont; ++f) {
                FcCharSet* jeu = nullptr;
                if (FcPatternGetCharSet(liste->fonts[f], FC_CHARSET, 0, &jeu) != FcResultMatch) continue;
                if (!FcCharSetHasChar(jeu, static_cast<FcChar32>(caracteres[i]))) continue;
                FcPattern* preparee = FcFontRenderPrepare(nullptr, demande, liste->fonts[f]);
                if (!preparee) break;
                FcPattern* gardee = FcPatternFilter(preparee, gardes);
                FcPatternDestroy(preparee);
                if (!gardee) break;
                FcChar8* texte = FcNameUnparse(gardee);
                FcPatternDestroy(gardee);
                if (texte) {
                    descriptions[i] = reinterpret_cast<const char*>(texte);
                    FcStrFree(texte);
                }
                break;
            }
        }
        FcObjectSetDestroy(gardes);
        FcFontSetDestroy(liste);
    }
    FcPatternDestroy(demande);
}

}  // namespace

cairo_font_options_t* CPolicesSecours::CreeOptions() {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    return options;
}

void CPolicesSecours::Choisit(const char* famille, bool gras, const unsigned long* caracteres, std::size_t n,
                              std::string* descriptions) {
    std::vector<unsigned long> inconnus;
    {
        std::lock_guard<std::mutex> verrou(sVerrou);
        for (std::size_t i = 0; i < n; ++i) {
            const auto it = sChoix.find(tCle(famille, gras, caracteres[i]));
            if (it != sChoix.end())
                descriptions[i] = it->second;
            else
                inconnus.push_back(caracteres[i]);
        }
    }
    if (inconnus.empty()) return;
    // Fontconfig may read its configuration on first use: not under the lock.
    std::vector<std::string> trouvees;
    Cherche(famille, gras, inconnus, trouvees);
    std::lock_guard<std::mutex> verrou(sVerrou);
    if (sChoix.size() + inconnus.size() > kChoixMax) sChoix.clear();
    for (std::size_t i = 0; i < inconnus.size(); ++i) sChoix[tCle(famille, gras, inconnus[i])] = trouvees[i];
    for (std::size_t i = 0; i < n; ++i) {
        const auto it = sChoix.find(tCle(famille, gras, caracteres[i]));
        if (it != sChoix.end()) descriptions[i] = it->second;
    }
}

cairo_font_face_t* CPolicesSecours::Face(const std::string& description) {
    if (description.empty()) return nullptr;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(description.c_str()));
    if (!p) return nullptr;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(p);
    FcPatternDestroy(p);
    // A font that cannot be opened (its file gone since it was chosen) would
    // put the drawing context in an error state in which nothing more is
    // drawn: such a font is none, and the face's font draws the character.
    cairo_matrix_t taille, identite;
    cairo_matrix_init_scale(&taille, 12, 12);
    cairo_matrix_init_identity(&identite);
    cairo_font_options_t* options = CreeOptions();
    cairo_scaled_font_t* essai = cairo_scaled_font_create(face, &taille, &identite, options);
    cairo_font_options_destroy(options);
    const bool bUtilisable = cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS &&
                             cairo_scaled_font_status(essai) == CAIRO_STATUS_SUCCESS;
    cairo_scaled_font_destroy(essai);
    if (!bUtilisable) {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return face;
}

}  // namespace VSTGUI
