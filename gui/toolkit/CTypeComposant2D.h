#pragma once

#include "platform/vstgui/CBitmap.h"

// Descriptor of a 2-D control's look (the panel's joystick): a plain record
// held by value in the control framework's vector of its kind; its position
// there is its descriptor index. The control is sized to the background.
struct CTypeComposant2D {
    CTypeComposant2D() = default;
    // Background, element capacity and a flag the framework does not use
    // (the control is always made transparent).
    CTypeComposant2D(VSTGUI::CBitmap* fond, int capacite, bool drapeau)
        : pFond(fond),
          iLargeur(fond ? static_cast<int>(fond->getWidth()) : 0),
          iHauteur(fond ? static_cast<int>(fond->getHeight()) : 0),
          iCapacite(capacite),
          bDrapeau(drapeau) {}

    VSTGUI::CBitmap* pFond = nullptr;  // not owned
    // The background's size, the size of the control rectangle.
    int iLargeur = 0;
    int iHauteur = 0;
    // Elements the control holds at most.
    int iCapacite = 0;
    bool bDrapeau = false;
};
