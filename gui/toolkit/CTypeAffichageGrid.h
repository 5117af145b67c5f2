#pragma once

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the grid display's look: a plain record held by value in the
// control framework's vector of its kind; its position there is its
// descriptor index. The grid is built on the bitmap's size. The bitmap is not
// owned.
struct CTypeAffichageGrid {
    CTypeAffichageGrid() = default;
    CTypeAffichageGrid(VSTGUI::CBitmap* pImage, int iCapacite, int iCouleurs);

    VSTGUI::CBitmap* pImage = nullptr;
    // The bitmap's size.
    int iLargeur = 0;
    int iHauteur = 0;
    // Most elements the grid holds.
    int iCapacite = 0;
    // Colour set chosen at construction (0 the first, any other the second).
    int iCouleurs = 0;
};
