/*
 * Reads back an X window's contents and saves them as a PNG file. Lit asks the server for the
 * whole window as a ZPixmap and converts each pixel into 0xRRGGBB through the visual's channel
 * masks. EcritPng copies those values into a cairo RGB24 surface and writes it to the file.
 * Capture chains the two and stops at the first failure.
 */
#include "platform/vstgui/CCaptureFenetreX11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

namespace {

// One colour channel of a pixel scaled to 0..255, whatever the visual's mask.
std::uint32_t Composante(unsigned long lPixel, unsigned long lMasque) {
    if (lMasque == 0) return 0;
    // For the 5-bit mask 0xF800 the shift is 11 and the maximum 31; a raw 16 gives 16 x 255 / 31 =
    // 131, and a raw 31 gives 255.
    const int iDecalage = __builtin_ctzl(lMasque);
    const unsigned long lMax = lMasque >> iDecalage;
    const unsigned long v = (lPixel & lMasque) >> iDecalage;
    return static_cast<std::uint32_t>(v * 255u / lMax);
}

}  // namespace

bool CCaptureFenetreX11::Lit(void* pAffichage, unsigned long iFenetre, stImage& image) {
    // Reset first, so every false return leaves an empty image.
    image = stImage{};
    Display* d = static_cast<Display*>(pAffichage);
    if (d == nullptr || iFenetre == 0) return false;
    XWindowAttributes a{};
    // A window that is unmapped, not viewable or empty is refused before XGetImage is asked for
    // it.
    if (XGetWindowAttributes(d, iFenetre, &a) == 0 || a.map_state != IsViewable || a.width <= 0 || a.height <= 0)
        return false;
    XImage* x = XGetImage(d, iFenetre, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                          ZPixmap);
    if (x == nullptr) return false;
    image.iLargeur = a.width;
    image.iHauteur = a.height;
    image.tPixels.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int i = 0; i < a.width; ++i) {
            const unsigned long v = XGetPixel(x, i, y);
            image.tPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(i)] =
                Composante(v, x->red_mask) << 16 | Composante(v, x->green_mask) << 8 | Composante(v, x->blue_mask);
        }
    XDestroyImage(x);
    return true;
}

bool CCaptureFenetreX11::EcritPng(const stImage& image, const std::string& sFichier) {
    if (image.iLargeur <= 0 || image.iHauteur <= 0) return false;
    // RGB24 stores each pixel as a 32-bit word with the top byte unused, so 0xRRGGBB values are
    // copied as they are.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.iLargeur, image.iHauteur);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    // Flushed before the data is written directly, and marked dirty after, as cairo needs for
    // direct access.
    cairo_surface_flush(s);
    unsigned char* p = cairo_image_surface_get_data(s);
    const int iPas = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.iHauteur; ++y) {
        std::uint32_t* pLigne = reinterpret_cast<std::uint32_t*>(p + y * iPas);
        for (int x = 0; x < image.iLargeur; ++x) pLigne[x] = image.Pixel(x, y);
    }
    cairo_surface_mark_dirty(s);
    const bool bOk = cairo_surface_write_to_png(s, sFichier.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return bOk;
}

bool CCaptureFenetreX11::Capture(void* pAffichage, unsigned long iFenetre, const std::string& sFichier) {
    stImage image;
    // The && stops at the first failure, so no file is written when reading fails.
    return Lit(pAffichage, iFenetre, image) && EcritPng(image, sFichier);
}
