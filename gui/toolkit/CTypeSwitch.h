#pragma once

#include "platform/vstgui/CBitmap.h"

// Descriptor of the switch's look: a plain record held by value in the
// control framework's vector of its kind; its position there is its
// descriptor index. The control rectangle is one image: width x image height.
struct CTypeSwitch {
    CTypeSwitch() = default;
    CTypeSwitch(VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2, int nbImages, int inverse, int survol,
                VSTGUI::CBitmap* pReserve, VSTGUI::CBitmap* pLook3, VSTGUI::CBitmap* pLook4)
        : pBitmap(pLook1), pBitmap2(pLook2), pBitmap3(pLook3), pBitmap4(pLook4), pBitmapReserve(pReserve),
          iLargeur(pLook1 ? static_cast<int>(pLook1->getWidth()) : 0),
          // A count of 0 or less counts as one image (no division by zero).
          iHauteur(pLook1 ? static_cast<int>(pLook1->getHeight()) / (nbImages > 0 ? nbImages : 1) : 0),
          iNbImages(nbImages), iSurvol(survol), iInverse(inverse) {}

    // Looks of component types 0 to 3; the first is the look without the
    // pointer over the control, the second the look with it.
    VSTGUI::CBitmap* pBitmap = nullptr;
    VSTGUI::CBitmap* pBitmap2 = nullptr;
    VSTGUI::CBitmap* pBitmap3 = nullptr;
    VSTGUI::CBitmap* pBitmap4 = nullptr;
    // Not used by the framework.
    VSTGUI::CBitmap* pBitmapReserve = nullptr;
    int iLargeur = 0;
    int iHauteur = 0;  // one image
    int iNbImages = 1;
    // Non-zero swaps the first and second looks as the pointer enters and leaves.
    int iSurvol = 0;
    // Non-zero reverses the image order.
    int iInverse = 0;
    int iReserve = 0;
};
