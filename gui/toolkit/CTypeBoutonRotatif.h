#pragma once

#include "platform/vstgui/CBitmap.h"

// Descriptor of the knob's look: a plain record held by value in the control
// framework's vector of its kind; its position there is its descriptor index.
// The control rectangle is one image of the strip: width x image height.
struct CTypeBoutonRotatif {
    CTypeBoutonRotatif() = default;
    // A hit half-size or centre coordinate of exactly -1 takes half the
    // image's width or height (halving rounds toward zero).
    CTypeBoutonRotatif(VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2, int nbImages, bool transparent,
                       int demiLargeurZone, int demiHauteurZone, int centreX, int centreY, float facteurFin)
        : pBitmap(pLook1), pBitmap2(pLook2), iLargeur(pLook1 ? static_cast<int>(pLook1->getWidth()) : 0),
          // A count of 0 or less counts as one image (no division by zero).
          iHauteur(pLook1 ? static_cast<int>(pLook1->getHeight()) / (nbImages > 0 ? nbImages : 1) : 0),
          iNbImages(nbImages), bTransparent(transparent),
          iDemiLargeurZone(demiLargeurZone == -1 ? iLargeur / 2 : demiLargeurZone),
          iDemiHauteurZone(demiHauteurZone == -1 ? iHauteur / 2 : demiHauteurZone),
          iCentreX(centreX == -1 ? iLargeur / 2 : centreX), iCentreY(centreY == -1 ? iHauteur / 2 : centreY),
          fFacteurFin(facteurFin) {}

    // First-look strip (all knob positions stacked vertically) and the strip
    // drawn instead for component type 1.
    VSTGUI::CBitmap* pBitmap = nullptr;
    VSTGUI::CBitmap* pBitmap2 = nullptr;
    // Width of the strip and height of one image: the control's size.
    int iLargeur = 0;
    int iHauteur = 0;
    int iNbImages = 1;
    // Handed to the view's setTransparency when the control is built.
    bool bTransparent = false;
    // Fixed members that no control reads.
    bool bReserve = false;
    float fAngleDebut = 0.5233f;
    float fAngleFin = 5.7567f;
    // The hit area's half sizes around the centre, and the centre from the
    // control's top-left corner.
    int iDemiLargeurZone = 0;
    int iDemiHauteurZone = 0;
    int iCentreX = 0;
    int iCentreY = 0;
    // The divisor applied while the fine modifier is held.
    float fFacteurFin = 1.f;
    // Fixed members that no control reads.
    bool bReserve1 = true;
    bool bReserve2 = false;
    bool bReserve3 = false;
    float fReserve = 0.5f;
    void* pReserve = nullptr;
    bool bReserve4 = false;
};
