#include "platform/vstgui/CDrawContext.h"

#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CPolicesSecours.h"
#include "platform/vstgui/CTronconsTexte.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace VSTGUI {

namespace {
// cairo takes UTF-8 text only: a malformed byte puts the context in an
// error state in which nothing more is drawn on it. Such a text (from a
// file, a host, a cut made elsewhere) is drawn with U+FFFD for each byte
// that starts no well-formed sequence; a well-formed text is used as it is.
const char* TexteDessinable(const char* texte, std::string& tampon) { return vst::TexteLisible(texte, tampon); }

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
}  // namespace

long CDrawContext::getStringWidth(const char* texte) {
    if (!texte || !*texte) return 0;
    std::string tampon;
    texte = TexteDessinable(texte, tampon);
    cairo_save(cr);
    ChoisitPolice(cr, pPolice);
    double dAvance = 0;
    {
        CTronconsTexte troncons(cr, pPolice, texte);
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

std::string CDrawContext::CoupeFin(const char* texte, long lLargeur) {
    const std::string s = texte != nullptr ? texte : "";
    if (getStringWidth(s.c_str()) <= lLargeur) return s;
    // The starts of the characters (a malformed byte counts as one).
    std::vector<std::size_t> tDebuts;
    for (std::size_t i = 0; i < s.size();) {
        tDebuts.push_back(i);
        const int n = vst::LongueurSequenceUtf8(s.data() + i, s.size() - i);
        i += n > 0 ? static_cast<std::size_t>(n) : 1;
    }
    // The first k characters, trailing blanks left out, and the ellipsis.
    auto tete = [&](std::size_t k) {
        std::string t = s.substr(0, k < tDebuts.size() ? tDebuts[k] : s.size());
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t + kPoints;
    };
    // The most characters that fit, searched by halves (the width grows
    // with what is kept); none fit: the ellipsis alone.
    std::size_t a = 0, b = tDebuts.size();
    while (a < b) {
        const std::size_t m = (a + b + 1) / 2;
        if (getStringWidth(tete(m).c_str()) <= lLargeur)
            a = m;
        else
            b = m - 1;
    }
    return tete(a);
}

std::string CDrawContext::CoupeFin(const char* texte, CPolice police, long lLargeur) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    std::string s;
    {
        CDrawContext contexte(surface);
        contexte.setFont(police);
        s = contexte.CoupeFin(texte, lLargeur);
    }
    cairo_surface_destroy(surface);
    return s;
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
    CTronconsTexte troncons(cr, pPolice, texte);
    // The line box and the baseline are the face's font's, whatever font
    // draws each character.
    cairo_font_extents_t police;
    cairo_font_extents(cr, &police);
    double dAvance = troncons.Avance();
    // A text wider than its rectangle less a margin at each end is drawn
    // smaller, down to two thirds of its size, so that it shows whole with
    // room at both ends instead of touching them or cut.
    constexpr double kReductionMin = 2.0 / 3.0;
    constexpr double kMarge = static_cast<double>(kMargeTexte);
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
