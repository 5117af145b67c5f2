#pragma once

#include "platform/vstgui/CBitmap.h"

// Descriptor of the fader's look: a plain record held by value in the control
// framework's vector of its kind; its position there is its descriptor index.
// The control takes the background's size.
struct CTypeBoutonLineaire {
    CTypeBoutonLineaire() = default;
    // The handle's centre runs from the top margin plus half the handle's
    // height down to the background's height less the bottom margin and half
    // the handle's height (halving rounds toward zero).
    CTypeBoutonLineaire(VSTGUI::CBitmap* pPoignee, VSTGUI::CBitmap* pFond, int decalageXPoignee, int margeBas,
                        int margeHaut, bool transparent, VSTGUI::CBitmap* pReserve, float facteurFin, int horizontal)
        : pBitmapPoignee(pPoignee), pBitmapFond(pFond), pBitmapReserve(pReserve), bTransparent(transparent),
          iHorizontal(horizontal), iPositionMin(HauteurDe(pPoignee) / 2 + margeHaut),
          iPositionMax(HauteurDe(pFond) - margeBas - HauteurDe(pPoignee) / 2), iDecalageX(decalageXPoignee),
          fFacteurFin(facteurFin) {}

    VSTGUI::CBitmap* pBitmapPoignee = nullptr;
    // Its size is the control's size.
    VSTGUI::CBitmap* pBitmapFond = nullptr;
    // Not used by the framework.
    VSTGUI::CBitmap* pBitmapReserve = nullptr;
    // Handed to the view's setTransparency when the control is built.
    bool bTransparent = false;
    // Non-zero makes the fader horizontal.
    int iHorizontal = 0;
    int iPositionMin = 0;
    int iPositionMax = 0;
    // The handle's left edge from the control's left edge.
    int iDecalageX = 0;
    float fFacteurFin = 1.f;

private:
    static int HauteurDe(const VSTGUI::CBitmap* b) { return b ? static_cast<int>(b->getHeight()) : 0; }
};
