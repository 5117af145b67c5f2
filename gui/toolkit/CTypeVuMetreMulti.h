#pragma once

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the multi-channel bar meter's look: a plain record held by
// value in the control framework's vector of its kind; its position there is
// its descriptor index. The meter is built on the background's size; each
// channel is a column 6 pixels wide of segments 4 pixels high, drawn from the
// lower, upper (the two under the top one) and top images. The second image
// is kept but not drawn. Bitmaps are not owned.
struct CTypeVuMetreMulti {
    CTypeVuMetreMulti() = default;
    CTypeVuMetreMulti(VSTGUI::CBitmap* pFond, VSTGUI::CBitmap* pSecond, VSTGUI::CBitmap* pBas, VSTGUI::CBitmap* pHaut,
                      VSTGUI::CBitmap* pSommet, int iNbVoies, int iNbSegments, bool bTransparent)
        : pFond(pFond), pSecond(pSecond), pBas(pBas), pHaut(pHaut), pSommet(pSommet), iNbVoies(iNbVoies),
          iNbSegments(iNbSegments), bTransparent(bTransparent) {}

    VSTGUI::CBitmap* pFond = nullptr;
    VSTGUI::CBitmap* pSecond = nullptr;
    VSTGUI::CBitmap* pBas = nullptr;
    VSTGUI::CBitmap* pHaut = nullptr;
    VSTGUI::CBitmap* pSommet = nullptr;
    int iNbVoies = 0;
    int iNbSegments = 0;
    // Handed to the view's setTransparency when the meter is built.
    bool bTransparent = false;
};
