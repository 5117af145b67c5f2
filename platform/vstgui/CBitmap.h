#pragma once

#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CRect.h"

#include <cairo.h>
#include <cstdint>

namespace VSTGUI {

class CDrawContext;

// An image. Built from a resource number (the file "bmp%05d" found by the
// resources finder; only PNG is decoded) or from pixels. A missing image is
// a 0 x 0 bitmap that draws nothing. Draws copy the part of the image that
// starts at the source offset, clipped to the image: no pixel outside it is
// ever read.
class CBitmap : public CBaseObject {
public:
    // The image of resource number n (0 x 0 when missing).
    explicit CBitmap(long numeroRessource);
    // An image of the given size from non-premultiplied RGBA bytes, row by
    // row (4 x largeur bytes per row); null pixels give a transparent image.
    CBitmap(long largeur, long hauteur, const uint8_t* pixelsRGBA = nullptr);
    // An image read from a PNG file (0 x 0 when it cannot be read).
    static CBitmap* DepuisFichierPNG(const char* chemin);
    ~CBitmap() override;

    long getWidth() const { return lLargeur; }
    long getHeight() const { return lHauteur; }
    long getResourceNumber() const { return lNumero; }
    bool isLoaded() const { return pImage != nullptr; }

    // Copies the image from the source offset into the destination rectangle
    // (in the context's coordinates), with the image's alpha.
    void draw(CDrawContext* contexte, const CRect& destination, const CPoint& offset = CPoint());
    // The same at a global opacity (0 transparent .. 255 as drawn).
    void drawAlphaBlend(CDrawContext* contexte, const CRect& destination, const CPoint& offset = CPoint(),
                        uint8_t alpha = 128);

    // From now on, pixels whose red, green and blue equal this colour's are
    // fully transparent in every draw (the colour's alpha is not compared:
    // a key is named by its hue).
    void setTransparentColor(const CColor& couleur);
    const CColor& getTransparentColor() const { return couleurTransparente; }
    bool hasTransparentColor() const { return bCleActive; }

    // The pixel at (x, y), non-premultiplied (transparent black outside).
    CColor getPixel(long x, long y) const;
    cairo_surface_t* getSurface() const { return pImage; }

private:
    void DessineAvecOpacite(CDrawContext* contexte, const CRect& destination, const CPoint& offset, double opacite);
    void AdopteSurface(cairo_surface_t* surface);

    long lNumero = -1;
    long lLargeur = 0;
    long lHauteur = 0;
    cairo_surface_t* pImage = nullptr;     // drawn (keyed when a transparent colour is set)
    cairo_surface_t* pOriginal = nullptr;  // the image before keying
    CColor couleurTransparente = kCouleurTransparente;
    bool bCleActive = false;
};

}  // namespace VSTGUI
