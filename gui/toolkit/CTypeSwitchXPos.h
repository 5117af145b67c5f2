#pragma once

#include "platform/vstgui/CBitmap.h"

// Descriptor of the multi-position switch's look: a plain record held by
// value in the control framework's vector of its kind; its position there is
// its descriptor index. The control rectangle is one image: width x image
// height.
struct CTypeSwitchXPos {
    CTypeSwitchXPos() = default;
    // A hit half-size of exactly -1 takes half the image's width or height.
    CTypeSwitchXPos(VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2, int nbImages, int inverse, int survol,
                    int demiLargeurZone, int demiHauteurZone, int cycle, int horizontal)
        : pBitmap(pLook1), pBitmap2(pLook2), iLargeur(pLook1 ? static_cast<int>(pLook1->getWidth()) : 0),
          iHauteur(pLook1 ? static_cast<int>(pLook1->getHeight()) / (nbImages > 0 ? nbImages : 1) : 0),
          iNbImages(nbImages), iInverse(inverse), iCycle(cycle), iHorizontal(horizontal), iSurvol(survol),
          iDemiLargeurZone(demiLargeurZone == -1 ? iLargeur / 2 : demiLargeurZone),
          iDemiHauteurZone(demiHauteurZone == -1 ? iHauteur / 2 : demiHauteurZone) {}

    VSTGUI::CBitmap* pBitmap = nullptr;
    VSTGUI::CBitmap* pBitmap2 = nullptr;
    int iLargeur = 0;
    int iHauteur = 0;  // one image
    int iNbImages = 1;
    int iInverse = 0;
    // Non-zero: clicks and drags step the switch; zero: a click selects the
    // position under the pointer.
    int iCycle = 0;
    // Positions run left to right instead of bottom to top.
    int iHorizontal = 0;
    int iSurvol = 0;
    int iDemiLargeurZone = 0;
    int iDemiHauteurZone = 0;
};
