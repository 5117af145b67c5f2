/*
 * Builds the grid descriptor, taking its width and height from the bitmap.
 */
#include "gui/toolkit/CTypeAffichageGrid.h"

#include "platform/vstgui/CBitmap.h"

CTypeAffichageGrid::CTypeAffichageGrid(VSTGUI::CBitmap* image, int capacite, int couleurs)
    : pImage(image), iCapacite(capacite), iCouleurs(couleurs) {
    // Without a bitmap the size stays 0 by 0.
    if (pImage != nullptr) {
        iLargeur = static_cast<int>(pImage->getWidth());
        iHauteur = static_cast<int>(pImage->getHeight());
    }
}
