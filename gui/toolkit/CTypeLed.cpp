/*
 * Builds the LED descriptor, taking the strip's width and one frame's height.
 */
#include "gui/toolkit/CTypeLed.h"

#include "platform/vstgui/CBitmap.h"

CTypeLed::CTypeLed(VSTGUI::CBitmap* bande, VSTGUI::CBitmap* bande2, int nbImages, int inverse, bool transparent,
                   VSTGUI::CBitmap* bande3)
    : pBande(bande), pBande2(bande2), pBande3(bande3), iNbImages(nbImages > 0 ? nbImages : 1),
      bTransparent(transparent), iInverse(inverse) {
    if (pBande != nullptr) {
        iLargeur = static_cast<int>(pBande->getWidth());
        // iNbImages is at least 1 here, so this never divides by zero; a 120-pixel strip of 4
        // frames gives 30.
        iHauteurImage = static_cast<int>(pBande->getHeight() / iNbImages);
    }
}
