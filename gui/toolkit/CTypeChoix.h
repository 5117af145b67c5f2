#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CFontDesc.h"

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the option menu's look: a plain record held by value in the
// control framework's vector of its kind; its position there is its
// descriptor index. The menu's rectangle is the size of its background image
// (all zero without one). Fonts and bitmaps are not owned: the stock fonts
// and the process-wide bitmap cache hold them.
struct CTypeChoix {
    CTypeChoix() = default;
    CTypeChoix(VSTGUI::CFontDesc* police, long premier, long style, VSTGUI::CColor couleurTexte,
               VSTGUI::CColor couleurFond, VSTGUI::CBitmap* fond, VSTGUI::CBitmap* second,
               VSTGUI::CBitmap* alternatif);

    // Font of the menu's text (null: the kit's default font).
    VSTGUI::CFontDesc* pPolice = nullptr;
    // Kept and handed to the menu; it changes nothing.
    long lPremier = 0;
    // The option menu's style word.
    long lStyle = 0;
    VSTGUI::CColor couleurTexte = VSTGUI::kWhiteCColor;
    // Kept; the menu does not draw with it.
    VSTGUI::CColor couleurFond = VSTGUI::kBlackCColor;
    // The menu's face. Null: no background, and a zero rectangle.
    VSTGUI::CBitmap* pFond = nullptr;
    // Kept by the menu; it changes nothing.
    VSTGUI::CBitmap* pSecond = nullptr;
    // The face of the menu's second look, also shown while it is clicked.
    VSTGUI::CBitmap* pAlternatif = nullptr;
    // The background's size, 0 and 0 without one.
    int iLargeur = 0;
    int iHauteur = 0;
};
