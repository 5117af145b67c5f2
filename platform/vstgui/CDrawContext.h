#pragma once

#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CRect.h"
#include "platform/vstgui/ConstantesGui.h"

#include <cairo.h>

#include <string>

namespace VSTGUI {

// Drawing on a cairo ARGB32 image surface. Coordinates given to the drawing
// calls are shifted by the origin (setOffset) and everything is clipped to
// the clip rectangle, which is in surface coordinates. Containers set both
// for their children. Lines are drawn on pixel centres, so a 1-pixel line
// from (2, 5) to (8, 5) covers exactly the pixels 2..8 of row 5.
class CDrawContext : public CBaseObject {
public:
    // Draws on the surface (which it keeps a reference to).
    explicit CDrawContext(cairo_surface_t* surface);
    ~CDrawContext() override;

    void setOffset(const CPoint& origine) { offset = origine; }
    const CPoint& getOffset() const { return offset; }
    void setClipRect(const CRect& clip);
    const CRect& getClipRect() const { return clip; }

    void setFrameColor(const CColor& c) { couleurTrait = c; }
    const CColor& getFrameColor() const { return couleurTrait; }
    void setFillColor(const CColor& c) { couleurRemplissage = c; }
    const CColor& getFillColor() const { return couleurRemplissage; }
    void setLineWidth(long largeur) { lLargeurTrait = largeur < 1 ? 1 : largeur; }
    long getLineWidth() const { return lLargeurTrait; }

    void moveTo(const CPoint& p);
    void lineTo(const CPoint& p);
    const CPoint& getPenPos() const { return plume; }
    // Fills r with the fill colour.
    void fillRect(const CRect& r);
    // The outline of r in the frame colour, inside r.
    void drawRect(const CRect& r);

    // A stock font or one's own (the context does not own it).
    void setFont(CPolice police);
    CPolice getFont() const { return pPolice; }
    void setFontColor(const CColor& c) { couleurTexte = c; }
    const CColor& getFontColor() const { return couleurTexte; }
    // Text in one line, centred vertically in r, placed horizontally as asked,
    // clipped to r. A text wider than r less kMargeTexte at each end is
    // drawn smaller, down to two thirds of the font's size (a view that must
    // keep its font gives a rectangle that wide). Opaque fills r with the
    // fill colour first. A character
    // the font lacks is drawn by the installed font that fontconfig picks
    // for it, on the font's baseline (a box only where no font has it).
    void drawString(const char* texte, const CRect& r, bool opaque = false, eAlignementTexte alignement = kTexteCentre);
    static constexpr long kMargeTexte = 3;
    // Width in pixels of the text in the current font, as drawString draws
    // it (the characters the font lacks in the fonts that draw them).
    long getStringWidth(const char* texte);
    // The same in a font, measured on a scratch context (for a view that
    // sizes itself to its text before it draws).
    static long LargeurTexte(const char* texte, CPolice police);
    // The text cut at its end to lLargeur pixels in the current font, an
    // ellipsis closing it (the text whole when it fits): the cut falls
    // between two characters, and blanks before the ellipsis go. A view
    // that must keep its font draws the cut text in a rectangle lLargeur
    // plus kMargeTexte at each end wide, where drawString never shrinks it.
    std::string CoupeFin(const char* texte, long lLargeur);
    // The same in a font, on a scratch context.
    static std::string CoupeFin(const char* texte, CPolice police, long lLargeur);
    static constexpr const char* kPoints = "\xE2\x80\xA6";  // the ellipsis

    cairo_t* getCairo() const { return cr; }
    cairo_surface_t* getSurface() const { return pSurface; }
    // Applies origin and clip to the cairo state (drawing helpers call it).
    void PrepareDessin();

private:
    cairo_surface_t* pSurface;
    cairo_t* cr;
    CPoint offset;
    CRect clip;
    CPoint plume;
    CColor couleurTrait = kBlackCColor;
    CColor couleurRemplissage = kWhiteCColor;
    CColor couleurTexte = kWhiteCColor;
    long lLargeurTrait = 1;
    CPolice pPolice;
};

}  // namespace VSTGUI
