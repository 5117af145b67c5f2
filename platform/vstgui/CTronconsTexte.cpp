/*
 * Splits a UTF-8 line into runs by font, then measures or draws them on one cairo context. The
 * constructor references the context's current face, and Decoupe finds the clusters that face maps
 * to glyph 0, asks CPolicesSecours for their fonts and merges neighbouring clusters with the same
 * face into runs. Avance and Dessine walk the runs through Prepare, which switches the context's
 * face, and both select the original face again afterwards.
 */
#include "platform/vstgui/CTronconsTexte.h"

#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CPolicesSecours.h"

#include <algorithm>
#include <string>
#include <utility>

namespace VSTGUI {

namespace {
// The code point of the well-formed UTF-8 sequence of l bytes at s.
unsigned long CodePoint(const char* s, int l) {
    // Example, é is C3 A9: (0xC3 & 0x1F) = 3, then (3 << 6) | (0xA9 & 0x3F) = 0xE9.
    static const unsigned char kMasqueTete[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned long c = static_cast<unsigned char>(s[0]) & kMasqueTete[l];
    for (int i = 1; i < l; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}
}  // namespace

CTronconsTexte::CTronconsTexte(cairo_t* contexte, CPolice police, const char* texte)
    : cr(contexte), szTexte(texte), pFace(cairo_font_face_reference(cairo_get_font_face(contexte))) {
    Decoupe(police);
}

CTronconsTexte::~CTronconsTexte() {
    for (stTroncon& t : troncons)
        if (t.face) cairo_font_face_destroy(t.face);
    cairo_font_face_destroy(pFace);
}

const char* CTronconsTexte::Prepare(const stTroncon& t) {
    cairo_set_font_face(cr, t.face ? t.face : pFace);
    // Cairo's text calls take a NUL-terminated string, so the run's bytes are copied with one
    // appended.
    sMorceau.assign(szTexte + t.debut, szTexte + t.fin);
    sMorceau.push_back('\0');
    return sMorceau.data();
}

double CTronconsTexte::Avance() {
    cairo_text_extents_t mesure;
    if (troncons.empty()) {
        cairo_text_extents(cr, szTexte, &mesure);
        return mesure.x_advance;
    }
    double d = 0;
    for (const stTroncon& t : troncons) {
        cairo_text_extents(cr, Prepare(t), &mesure);
        d += mesure.x_advance;
    }
    // Measuring leaves the last run's face selected; this puts the face's font back.
    cairo_set_font_face(cr, pFace);
    return d;
}

void CTronconsTexte::Dessine() {
    if (troncons.empty()) {
        cairo_show_text(cr, szTexte);
        return;
    }
    for (const stTroncon& t : troncons) cairo_show_text(cr, Prepare(t));
    cairo_set_font_face(cr, pFace);
}

void CTronconsTexte::Decoupe(CPolice police) {
    // The face's font maps a character it lacks to glyph 0.
    cairo_glyph_t* glyphes = nullptr;
    int nGlyphes = 0;
    cairo_text_cluster_t* grappes = nullptr;
    int nGrappes = 0;
    cairo_text_cluster_flags_t drapeaux;
    // On failure troncons stays empty and the face's font draws the whole text.
    if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, szTexte, -1, &glyphes, &nGlyphes, &grappes,
                                         &nGrappes, &drapeaux) != CAIRO_STATUS_SUCCESS)
        return;
    // Each cluster: its bytes, and the character when the face's font lacks it.
    struct stGrappe {
        std::size_t debut, fin;
        unsigned long caractere;  // 0: the face's font draws it
    };
    std::vector<stGrappe> liste;
    std::vector<unsigned long> manquants;
    std::size_t octet = 0;
    int glyphe = 0;
    for (int i = 0; i < nGrappes; ++i) {
        // Clusters are consecutive, so each starts where the previous one ended; glyphe tracks the
        // matching offset in the glyph array.
        stGrappe g{octet, octet + static_cast<std::size_t>(grappes[i].num_bytes), 0};
        bool bManque = false;
        for (int k = 0; k < grappes[i].num_glyphs; ++k)
            if (glyphes[glyphe + k].index == 0) bManque = true;
        if (bManque) {
            // When no positive sequence length is found, the cluster keeps 0 and stays with the
            // face's font.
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
            // Descriptions come back in the order of manquants, so m advances once per missing
            // cluster.
            const std::string& d = descriptions[m++];
            if (!d.empty()) {
                // Each description is turned into a face once, however many clusters use it.
                auto it = std::find_if(faces.begin(), faces.end(), [&](const auto& f) { return f.first == d; });
                if (it == faces.end()) {
                    faces.emplace_back(d, CPolicesSecours::Face(d));
                    it = faces.end() - 1;
                }
                face = it->second;
            }
        }
        if (face) bSecours = true;
        // Neighbours with the same face, null included, join one run.
        if (!troncons.empty() && troncons.back().face == face)
            troncons.back().fin = g.fin;
        else
            troncons.push_back({g.debut, g.fin, face});
    }
    // Each run takes its own reference; the references Face returned are then dropped, so a face
    // that no run kept is freed.
    for (stTroncon& t : troncons)
        if (t.face) cairo_font_face_reference(t.face);
    for (auto& f : faces)
        if (f.second) cairo_font_face_destroy(f.second);
    // Only characters no installed font has: the face's font draws the text
    // whole, as before.
    if (!bSecours) troncons.clear();
}

}  // namespace VSTGUI
