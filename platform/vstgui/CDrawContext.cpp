#include "platform/vstgui/CDrawContext.h"

#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CPolicesSecours.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace VSTGUI {

namespace {
// cairo takes UTF-8 text only: a malformed byte puts the context in an
// error state in which nothing more is drawn on it. Such a text (from a
// file, a host, a cut made elsewhere) is drawn with U+FFFD for each byte
// that starts no well-formed sequence; a well-formed text is used as it is.
const char* TexteDessinable(const char* texte, std::string& tampon) {
    const std::size_t n = std::strlen(texte);
    std::size_t i = 0;
    while (i < n) {
        const int l = vst::LongueurSequenceUtf8(texte + i, n - i);
        if (l == 0) break;
        i += static_cast<std::size_t>(l);
    }
    if (i == n) return texte;
    tampon.assign(texte, i);
    while (i < n) {
        const int l = vst::LongueurSequenceUtf8(texte + i, n - i);
        if (l == 0) {
            tampon += "\xEF\xBF\xBD";
            ++i;
        } else {
            tampon.append(texte + i, static_cast<std::size_t>(l));
            i += static_cast<std::size_t>(l);
        }
    }
    return tampon.c_str();
}

void Source(cairo_t* cr, const CColor& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}
}  // namespace

CDrawContext::CDrawContext(cairo_surface_t* surface)
    : pSurface(cairo_surface_reference(surface)), cr(cairo_create(surface)), pPolice(kNormalFont) {
    // An image surface clips to its size; another kind (a window) to a
    // large rectangle until a container narrows it.
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        clip = CRect(0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    else
        clip = CRect(0, 0, 1L << 15, 1L << 15);
}

CDrawContext::~CDrawContext() {
    cairo_destroy(cr);
    cairo_surface_destroy(pSurface);
}

void CDrawContext::setClipRect(const CRect& r) { clip = r; }

void CDrawContext::PrepareDessin() {
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.width() > 0 ? clip.width() : 0, clip.height() > 0 ? clip.height() : 0);
    cairo_clip(cr);
    cairo_translate(cr, offset.x, offset.y);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void CDrawContext::moveTo(const CPoint& p) { plume = p; }

void CDrawContext::lineTo(const CPoint& p) {
    PrepareDessin();
    Source(cr, couleurTrait);
    cairo_set_line_width(cr, static_cast<double>(lLargeurTrait));
    // On pixel centres with square ends: the line covers exactly the pixels
    // from one end point to the other, both included.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr, plume.x + 0.5, plume.y + 0.5);
    cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
    cairo_stroke(cr);
    plume = p;
}

void CDrawContext::fillRect(const CRect& r) {
    if (r.isEmpty()) return;
    PrepareDessin();
    Source(cr, couleurRemplissage);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_fill(cr);
}

void CDrawContext::drawRect(const CRect& r) {
    if (r.isEmpty()) return;
    PrepareDessin();
    Source(cr, couleurTrait);
    const double l = static_cast<double>(lLargeurTrait);
    cairo_set_line_width(cr, l);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_rectangle(cr, r.left + l / 2, r.top + l / 2, r.width() - l, r.height() - l);
    cairo_stroke(cr);
}

void CDrawContext::setFont(CPolice police) { pPolice = police ? police : kNormalFont; }

namespace {
void ChoisitPolice(cairo_t* cr, CPolice police) {
    cairo_select_font_face(cr, police->getName(), CAIRO_FONT_SLANT_NORMAL,
                           police->isBold() ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, police->getSize());
    // Small interface text: stems snapped to whole pixels, so that strokes
    // come out in the font colour itself rather than in greys.
    cairo_font_options_t* options = CPolicesSecours::CreeOptions();
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// The code point of the well-formed UTF-8 sequence of l bytes at s.
unsigned long CodePoint(const char* s, int l) {
    static const unsigned char kMasqueTete[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned long c = static_cast<unsigned char>(s[0]) & kMasqueTete[l];
    for (int i = 1; i < l; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

// A text as runs of one font each: the face's font wherever it has the
// character, else the installed font fontconfig picks for it. A text the
// face's font draws whole (or whose missing characters no font has) is one
// run and is drawn and measured exactly as a plain text of the face's font.
// The face's font is the one selected on the context (ChoisitPolice); the
// runs switch faces and leave the face's font selected again.
class CTroncons {
public:
    CTroncons(cairo_t* contexte, CPolice police, const char* texte) : cr(contexte), szTexte(texte) {
        cairo_font_face_t* f = cairo_get_font_face(cr);
        pFace = cairo_font_face_reference(f);
        Decoupe(police);
    }
    ~CTroncons() {
        for (stTroncon& t : troncons)
            if (t.face) cairo_font_face_destroy(t.face);
        cairo_font_face_destroy(pFace);
    }
    CTroncons(const CTroncons&) = delete;
    CTroncons& operator=(const CTroncons&) = delete;

    // The advance of the whole text at the context's current size.
    double Avance() {
        if (troncons.empty()) {
            cairo_text_extents_t mesure;
            cairo_text_extents(cr, szTexte, &mesure);
            return mesure.x_advance;
        }
        double d = 0;
        std::string morceau;
        for (const stTroncon& t : troncons) {
            cairo_set_font_face(cr, t.face ? t.face : pFace);
            morceau.assign(szTexte + t.debut, t.fin - t.debut);
            cairo_text_extents_t mesure;
            cairo_text_extents(cr, morceau.c_str(), &mesure);
            d += mesure.x_advance;
        }
        cairo_set_font_face(cr, pFace);
        return d;
    }

    // Draws the text from the current point (on the baseline).
    void Dessine() {
        if (troncons.empty()) {
            cairo_show_text(cr, szTexte);
            return;
        }
        std::string morceau;
        for (const stTroncon& t : troncons) {
            cairo_set_font_face(cr, t.face ? t.face : pFace);
            morceau.assign(szTexte + t.debut, t.fin - t.debut);
            cairo_show_text(cr, morceau.c_str());  // moves the current point past the run
        }
        cairo_set_font_face(cr, pFace);
    }

private:
    struct stTroncon {
        std::size_t debut, fin;    // bytes of the text
        cairo_font_face_t* face;  // null: the face's font
    };

    void Decoupe(CPolice police) {
        // The face's font maps a character it lacks to glyph 0.
        cairo_glyph_t* glyphes = nullptr;
        int nGlyphes = 0;
        cairo_text_cluster_t* grappes = nullptr;
        int nGrappes = 0;
        cairo_text_cluster_flags_t drapeaux;
        if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, szTexte, -1, &glyphes, &nGlyphes,
                                             &grappes, &nGrappes, &drapeaux) != CAIRO_STATUS_SUCCESS)
            return;
        // Each cluster: its bytes, and whether the face's font lacks it.
        struct stGrappe {
            std::size_t debut, fin;
            unsigned long caractere;  // 0: the face's font draws it
        };
        std::vector<stGrappe> liste;
        std::vector<unsigned long> manquants;
        std::size_t octet = 0;
        int glyphe = 0;
        for (int i = 0; i < nGrappes; ++i) {
            stGrappe g{octet, octet + static_cast<std::size_t>(grappes[i].num_bytes), 0};
            bool bManque = false;
            for (int k = 0; k < grappes[i].num_glyphs; ++k)
                if (glyphes[glyphe + k].index == 0) bManque = true;
            if (bManque) {
                const int l = vst::LongueurSequenceUtf8(szTexte + g.debut, g.fin - g.debut);
                if (l > 0) {
                    g.caractere = CodePoint(szTexte + g.debut, l);
                    manquants.push_back(g.caractere);
                }
            }
            liste.push_back(g);
            octet = g.fin;
            glyphe += grappes[i].num_glyphs;
        }
        cairo_glyph_free(glyphes);
        cairo_text_cluster_free(grappes);
        if (manquants.empty()) return;
        std::vector<std::string> descriptions(manquants.size());
        CPolicesSecours::Choisit(police->getName(), police->isBold(), manquants.data(), manquants.size(),
                                 descriptions.data());
        // Runs of clusters that share a font; one face per description.
        std::vector<std::pair<std::string, cairo_font_face_t*>> faces;
        bool bSecours = false;
        std::size_t m = 0;
        for (const stGrappe& g : liste) {
            cairo_font_face_t* face = nullptr;
            if (g.caractere != 0) {
                const std::string& d = descriptions[m++];
                if (!d.empty()) {
                    auto it = std::find_if(faces.begin(), faces.end(), [&](const auto& f) { return f.first == d; });
                    if (it == faces.end()) {
                        faces.emplace_back(d, CPolicesSecours::Face(d));
                        it = faces.end() - 1;
                    }
                    face = it->second;
                }
            }
            if (face) bSecours = true;
            if (!troncons.empty() && troncons.back().face == face)
                troncons.back().fin = g.fin;
            else
                troncons.push_back({g.debut, g.fin, face});
        }
        for (stTroncon& t : troncons)
            if (t.face) cairo_font_face_reference(t.face);
        for (auto& f : faces)
            if (f.second) cairo_font_face_destroy(f.second);
        if (!bSecours) troncons.clear();
    }

    cairo_t* cr;
    const char* szTexte;
    cairo_font_face_t* pFace;
    std::vector<stTroncon> troncons;  // empty: the face's font draws the whole text
};
}  // namespace

long CDrawContext::getStringWidth(const char* texte) {
    if (!texte || !*texte) return 0;
    std::string tampon;
    texte = TexteDessinable(texte, tampon);
    cairo_save(cr);
    ChoisitPolice(cr, pPolice);
    double dAvance = 0;
    {
        CTroncons troncons(cr, pPolice, texte);
        dAvance = troncons.Avance();
    }
    cairo_restore(cr);
    return static_cast<long>(dAvance + 0.5);
}

long CDrawContext::LargeurTexte(const char* texte, CPolice police) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    long l = 0;
    {
        CDrawContext contexte(surface);
        contexte.setFont(police);
        l = contexte.getStringWidth(texte);
    }
    cairo_surface_destroy(surface);
    return l;
}

void CDrawContext::drawString(const char* texte, const CRect& r, bool opaque, eAlignementTexte alignement) {
    if (r.isEmpty()) return;
    if (opaque) fillRect(r);
    if (!texte || !*texte) return;
    std::string tampon;
    texte = TexteDessinable(texte, tampon);
    PrepareDessin();
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_clip(cr);
    ChoisitPolice(cr, pPolice);
    CTroncons troncons(cr, pPolice, texte);
    // The line box and the baseline are the face's font's, whatever font
    // draws each character.
    cairo_font_extents_t police;
    cairo_font_extents(cr, &police);
    double dAvance = troncons.Avance();
    // A text wider than its rectangle less a margin at each end is drawn
    // smaller, down to two thirds of its size, so that it shows whole with
    // room at both ends instead of touching them or cut.
    constexpr double kReductionMin = 2.0 / 3.0;
    constexpr double kMarge = 3.0;
    const double dPlace = std::max(1.0, r.width() - 2.0 * kMarge);
    const double dTailleMin = pPolice->getSize() * kReductionMin;
    for (double dTaille = pPolice->getSize(); dAvance > dPlace && dTaille > dTailleMin;) {
        dTaille = std::max(dTailleMin, std::min(dTaille - 0.25, dTaille * dPlace / dAvance));
        cairo_set_font_size(cr, dTaille);
        cairo_font_extents(cr, &police);
        dAvance = troncons.Avance();
    }
    // A reduced text keeps the alignment asked for, so that it lines up with
    // the texts beside it that fit at full size (entries of one menu column
    // start at one x); a centred one keeps equal room at both ends.
    double x = r.left;
    if (dAvance > r.width())
        x = r.left;  // still too wide: its beginning shows
    else if (alignement == kTexteCentre)
        x = r.left + (r.width() - dAvance) / 2.0;
    else if (alignement == kTexteDroite)
        x = r.right - dAvance;
    // The line box (ascent + descent) centred in the rectangle.
    const double y = r.top + (r.height() - (police.ascent + police.descent)) / 2.0 + police.ascent;
    Source(cr, couleurTexte);
    cairo_move_to(cr, x, y);
    troncons.Dessine();
    cairo_new_path(cr);
}

}  // namespace VSTGUI
