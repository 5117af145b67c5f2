#pragma once

#include "platform/vstgui/CBitmap.h"

// Descriptor of the dual knob's look (an outer ring and a centre knob, each
// drawn from its own strip): a plain record held by value in the control
// framework's vector of its kind; its position there is its descriptor
// index. The control rectangle is one ring image: ring width x ring image
// height.
struct CTypeBoutonRotatifDouble {
    CTypeBoutonRotatifDouble() = default;
    // A hit half-size of exactly -1 takes half the ring image's width or
    // height; a negative centre coordinate is resolved by the control.
    CTypeBoutonRotatifDouble(VSTGUI::CBitmap* pAnneau, VSTGUI::CBitmap* pCentre, int nbImagesAnneau,
                             int nbImagesCentre, bool transparent, int demiLargeurZone, int demiHauteurZone,
                             int rayonCentre, int centreX, int centreY, int reserve, int inverse, float facteurFin)
        : pBitmapAnneau(pAnneau), pBitmapCentre(pCentre),
          iLargeur(pAnneau ? static_cast<int>(pAnneau->getWidth()) : 0),
          iHauteur(pAnneau ? static_cast<int>(pAnneau->getHeight()) / (nbImagesAnneau > 0 ? nbImagesAnneau : 1) : 0),
          iNbImagesAnneau(nbImagesAnneau), iLargeurCentre(pCentre ? static_cast<int>(pCentre->getWidth()) : 0),
          iHauteurCentre(pCentre ? static_cast<int>(pCentre->getHeight()) / (nbImagesCentre > 0 ? nbImagesCentre : 1)
                                 : 0),
          iNbImagesCentre(nbImagesCentre), bTransparent(transparent), iReserve(reserve), iInverse(inverse),
          iDemiLargeurZone(demiLargeurZone == -1 ? iLargeur / 2 : demiLargeurZone),
          iDemiHauteurZone(demiHauteurZone == -1 ? iHauteur / 2 : demiHauteurZone), iRayonCentre(rayonCentre),
          iCentreX(centreX), iCentreY(centreY), fFacteurFin(facteurFin) {}

    VSTGUI::CBitmap* pBitmapAnneau = nullptr;
    VSTGUI::CBitmap* pBitmapCentre = nullptr;
    // Ring width and ring image height: the control's size.
    int iLargeur = 0;
    int iHauteur = 0;
    int iNbImagesAnneau = 1;
    int iLargeurCentre = 0;
    int iHauteurCentre = 0;
    int iNbImagesCentre = 1;
    // Handed to the view's setTransparency when the control is built.
    bool bTransparent = false;
    // Kept by the control, read by nothing.
    int iReserve = 0;
    // Non-zero reverses the ring's sense.
    int iInverse = 0;
    int iDemiLargeurZone = 0;
    int iDemiHauteurZone = 0;
    // Presses nearer than this to the centre act on the centre knob.
    int iRayonCentre = 0;
    // From the control's top-left corner; negative means the ring's middle.
    int iCentreX = -1;
    int iCentreY = -1;
    float fFacteurFin = 1.f;
};
