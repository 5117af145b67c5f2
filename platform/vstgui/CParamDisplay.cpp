/*
 * Draws a control's value as text. draw makes the text (the converter when one is set, else two
 * decimals) and hands it to drawText, which other controls such as the menu also call with their
 * own text and face. drawText paints background, frame and text in that order, so the text sits on
 * top, and clears the dirty flag on each path.
 */
#include "platform/vstgui/CParamDisplay.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <cstdio>
#include <cstring>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& taille, CBitmap* fond, long style)
    : CControl(taille, nullptr, 0, fond), pPolice(kNormalFont), lStyle(style) {}

void CParamDisplay::draw(CDrawContext* contexte) {
    // The converter is not given the buffer's size: it must write at most 256 bytes, ending with
    // its terminator.
    char texte[256];
    if (fConversion)
        fConversion(value, texte);
    else
        std::snprintf(texte, sizeof(texte), "%2.2f", static_cast<double>(value));
    drawText(contexte, texte);
}

void CParamDisplay::drawText(CDrawContext* contexte, const char* texte, CBitmap* fondRemplacement) {
    if (!contexte) return;
    // No-draw style paints nothing but still clears the dirty flag.
    if (lStyle & kStyleSansDessin) {
        setDirty(false);
        return;
    }
    CBitmap* fond = fondRemplacement ? fondRemplacement : pBackground;
    if (fond) {
        fond->draw(contexte, size);
    } else if (!bTexteTransparent) {
        contexte->setFillColor(couleurFond);
        contexte->fillRect(size);
    }
    // The three-dimensional frames are drawn as a plain frame.
    if ((lStyle & (kStyleCadreCreux | kStyleCadreBombe)) && !(lStyle & kStyleSansCadre)) {
        contexte->setFrameColor(couleurCadre);
        contexte->setLineWidth(1);
        contexte->drawRect(size);
    }
    if (texte && *texte && !(lStyle & kStyleSansTexte)) {
        contexte->setFont(pPolice);
        contexte->setFontColor(couleurTexte);
        contexte->drawString(texte, size, false, alignement);
    }
    setDirty(false);
}

bool CParamDisplay::isTypeOf(const char* nom) const {
    // A null name matches no type here and is passed on to CControl.
    return (nom && std::strcmp(nom, "CParamDisplay") == 0) || CControl::isTypeOf(nom);
}

}  // namespace VSTGUI
