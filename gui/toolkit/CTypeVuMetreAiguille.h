#pragma once

namespace VSTGUI {
class CBitmap;
}

// Descriptor of a needle meter's look: a plain record held by value in the
// control framework's vector of its kind; its position there is its
// descriptor index. The control is sized to the face.
struct CTypeVuMetreAiguille {
    CTypeVuMetreAiguille() = default;
    CTypeVuMetreAiguille(VSTGUI::CBitmap* face, VSTGUI::CBitmap* aiguilles, int nbImages, bool transparent)
        : pFace(face), pAiguilles(aiguilles), iNbImages(nbImages), bTransparent(transparent) {}

    // The meter's background; its size is the control's size (not owned).
    VSTGUI::CBitmap* pFace = nullptr;
    // The needle images stacked vertically, each as high as the face.
    VSTGUI::CBitmap* pAiguilles = nullptr;
    // 27 or 64 (the two threshold tables the meter knows).
    int iNbImages = 0;
    // Handed to the view's setTransparency when the control is built.
    bool bTransparent = false;
};
