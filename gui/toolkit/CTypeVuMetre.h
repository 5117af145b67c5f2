#pragma once

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the segment bar meter's look: a plain record held by value
// in the control framework's vector of its kind; its position there is its
// descriptor index. The meter is built on the background's size; each
// segment is drawn from one of four segment images (off, one third, two
// thirds, full), all as large as the off image. Bitmaps are not owned.
struct CTypeVuMetre {
    CTypeVuMetre() = default;
    CTypeVuMetre(VSTGUI::CBitmap* pFond, VSTGUI::CBitmap* pEteint, VSTGUI::CBitmap* pTiers, VSTGUI::CBitmap* pDeuxTiers,
                 VSTGUI::CBitmap* pPlein, int iEspacement, int iNbSegments, int iEchelle, int iDecalageX,
                 int iDecalageY, int iCorrectionX, int iCorrectionY, bool bTransparent)
        : pFond(pFond), pEteint(pEteint), pTiers(pTiers), pDeuxTiers(pDeuxTiers), pPlein(pPlein),
          iEspacement(iEspacement), iNbSegments(iNbSegments), iDecalageX(iDecalageX), iDecalageY(iDecalageY),
          iCorrectionX(iCorrectionX), iCorrectionY(iCorrectionY), iEchelle(iEchelle), bTransparent(bTransparent) {}

    VSTGUI::CBitmap* pFond = nullptr;
    VSTGUI::CBitmap* pEteint = nullptr;
    VSTGUI::CBitmap* pTiers = nullptr;
    VSTGUI::CBitmap* pDeuxTiers = nullptr;
    VSTGUI::CBitmap* pPlein = nullptr;
    // Pixels from one segment's top to the next one's.
    int iEspacement = 0;
    int iNbSegments = 0;
    // Where the lowest segments start: offset minus correction, from the
    // meter's top-left.
    int iDecalageX = 0;
    int iDecalageY = 0;
    int iCorrectionX = 0;
    int iCorrectionY = 0;
    // Chooses between the two 29-segment scales (0: 3 dB steps).
    int iEchelle = 0;
    // Handed to the view's setTransparency when the meter is built.
    bool bTransparent = false;
};
