/*
 * Drives a frame without a window: each call feeds one input through the frame's entry points and
 * then runs idle, so the backing image shows its result, and Pixel and EcritPNG read that image
 * back. Clic, Glisse and Tape are built from single calls, so each step gets its own idle.
 */
#include "platform/vstgui/CInjecteurEvenements.h"

#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CFrame.h"

#include <cstring>

namespace VSTGUI {

void CInjecteurEvenements::FinTour() { pFrame->idle(); }

void CInjecteurEvenements::Appui(long x, long y, long boutons) {
    pFrame->TraiteAppui(CPoint(x, y), boutons);
    FinTour();
}

void CInjecteurEvenements::Deplacement(long x, long y, long boutons) {
    pFrame->TraiteDeplacement(CPoint(x, y), boutons);
    FinTour();
}

void CInjecteurEvenements::Relachement(long x, long y, long boutons) {
    pFrame->TraiteRelachement(CPoint(x, y), boutons);
    FinTour();
}

void CInjecteurEvenements::Clic(long x, long y, long boutons) {
    // The press and the release each get their own idle.
    Appui(x, y, boutons);
    Relachement(x, y, boutons);
}

void CInjecteurEvenements::Glisse(long x0, long y0, long x1, long y1, long boutons, int nbPas) {
    // A count below 1 becomes 1; moves use integer steps, so 0 to 10 in 3 steps passes 3, 6 and
    // 10, always ending on the target.
    if (nbPas < 1) nbPas = 1;
    Appui(x0, y0, boutons);
    for (int i = 1; i <= nbPas; ++i)
        Deplacement(x0 + (x1 - x0) * i / nbPas, y0 + (y1 - y0) * i / nbPas, boutons);
    Relachement(x1, y1, boutons);
}

bool CInjecteurEvenements::Molette(long x, long y, float distance, long boutons) {
    const bool prise = pFrame->TraiteMolette(CPoint(x, y), distance, boutons);
    FinTour();
    return prise;
}

// Only the stored location changes: no event is dispatched and there is no idle.
void CInjecteurEvenements::PositionSouris(long x, long y) { pFrame->setCurrentMouseLocation(CPoint(x, y)); }

bool CInjecteurEvenements::Touche(long caractere, long toucheVirtuelle, long modificateurs) {
    stToucheClavier touche;
    touche.lCaractere = caractere;
    touche.lToucheVirtuelle = toucheVirtuelle;
    touche.lModificateurs = modificateurs;
    // The release always follows, but only the press's answer is returned.
    const bool prise = pFrame->TraiteToucheEnfoncee(touche);
    pFrame->TraiteToucheRelachee(touche);
    FinTour();
    return prise;
}

void CInjecteurEvenements::Tape(const char* texte, eFinSaisie fin) {
    // One key per character, as the window gives it: its Unicode code point
    // (a byte that starts no UTF-8 sequence goes as it is).
    const std::size_t n = texte != nullptr ? std::strlen(texte) : 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(texte[i]);
        const int l = vst::LongueurSequenceUtf8(texte + i, n - i);
        // A length of 1 or less sends the single byte as it is.
        if (l <= 1) {
            Touche(c);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload (0x1F, 0x0F, 0x07 for 2, 3, 4 bytes); each
        // continuation adds 6 bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        unsigned long u = c & (0xFFu >> (l + 1));
        for (int k = 1; k < l; ++k) u = (u << 6) | (static_cast<unsigned char>(texte[i + k]) & 0x3Fu);
        Touche(static_cast<long>(u));
        i += static_cast<std::size_t>(l);
    }
    switch (fin) {
        // As the window delivers them: a virtual key without a character.
        case kFinRetour: Touche(0, kToucheRetour); break;
        case kFinEntree: Touche(0, kToucheEntree); break;
        case kFinEchap: Touche(0, kToucheEchap); break;
        case kFinAucune: break;
    }
}

void CInjecteurEvenements::Rendu() {
    // The whole frame is invalidated, so idle redraws everything.
    pFrame->invalidRect(pFrame->getViewSize());
    pFrame->idle();
}

CColor CInjecteurEvenements::Pixel(long x, long y) const {
    cairo_surface_t* image = pFrame->getBackingImage();
    if (!image || x < 0 || y < 0 || x >= cairo_image_surface_get_width(image) ||
        y >= cairo_image_surface_get_height(image))
        return CColor{0, 0, 0, 0};
    // Pending drawing is flushed before the raw bytes are read.
    cairo_surface_flush(image);
    const unsigned char* donnees = cairo_image_surface_get_data(image);
    // Rows are found through the stride, then pixels are read as native 32-bit words, so the
    // shifts give A, R, G, B on any byte order.
    const uint32_t p = reinterpret_cast<const uint32_t*>(donnees + y * cairo_image_surface_get_stride(image))[x];
    const uint32_t a = p >> 24;
    if (a == 0) return CColor{0, 0, 0, 0};
    // Undoes cairo's premultiplied alpha with rounding: a = 128 and a stored 64 give (64·255 + 64)
    // / 128 = 128; a stored value at or above alpha gives 255.
    auto d = [a](uint32_t c) { return static_cast<uint8_t>(c >= a ? 255 : (c * 255 + a / 2) / a); };
    return CColor{d((p >> 16) & 0xFF), d((p >> 8) & 0xFF), d(p & 0xFF), static_cast<uint8_t>(a)};
}

bool CInjecteurEvenements::EcritPNG(const char* chemin) const {
    cairo_surface_t* image = pFrame->getBackingImage();
    // False for a null image or path, or any cairo write error.
    return image && chemin && cairo_surface_write_to_png(image, chemin) == CAIRO_STATUS_SUCCESS;
}

}  // namespace VSTGUI
