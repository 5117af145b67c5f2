#pragma once

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the LED's look: a plain record held by value in the control
// framework's vector of its kind; its position there is its descriptor index.
// The LED is built on the strip's width by one frame's height. The strips are
// not owned (the bitmap cache holds them); the third strip and the
// transparency flag are kept for the look's record but not handed to the LED.
struct CTypeLed {
    CTypeLed() = default;
    // A strip of iNbImages frames; the frame height is the strip's height
    // divided by the image count (a count below 1 counts as 1).
    CTypeLed(VSTGUI::CBitmap* pBande, VSTGUI::CBitmap* pBande2, int iNbImages, int iInverse, bool bTransparent,
             VSTGUI::CBitmap* pBande3);

    VSTGUI::CBitmap* pBande = nullptr;
    VSTGUI::CBitmap* pBande2 = nullptr;
    VSTGUI::CBitmap* pBande3 = nullptr;
    // The strip's width, and the height of one frame.
    int iLargeur = 0;
    int iHauteurImage = 0;
    int iNbImages = 1;
    bool bTransparent = false;
    // Non-zero: frame N - 1 - i is shown for frame i.
    int iInverse = 0;
};
