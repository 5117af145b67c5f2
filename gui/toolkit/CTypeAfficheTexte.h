#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CFontDesc.h"

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the look of the text displays and edit fields: a plain
// record held by value in the control framework's vector of its kind; its
// position there is its descriptor index. The control rectangle is the size
// of the background, which a descriptor needs (a null one gives a zero size).
// Font and bitmap are not owned.
struct CTypeAfficheTexte {
    static constexpr int kLongueurTexteMax = 255;

    CTypeAfficheTexte() = default;
    // The text (the display's prefix) is copied, cut to 255 characters;
    // null leaves it empty.
    CTypeAfficheTexte(VSTGUI::CBitmap* fond, long style, VSTGUI::CFontDesc* police,
                      const VSTGUI::CColor& couleurTexte, const VSTGUI::CColor& couleurFond, const char* texte);

    VSTGUI::CBitmap* pFond = nullptr;
    // Size of the control rectangle in pixels: the background's.
    int iLargeur = 0;
    int iHauteur = 0;
    // The parameter display's style word.
    long lStyle = 0;
    VSTGUI::CFontDesc* pPolice = nullptr;
    VSTGUI::CColor couleurTexte = VSTGUI::kWhiteCColor;
    VSTGUI::CColor couleurFond = VSTGUI::kBlackCColor;
    char szTexte[kLongueurTexteMax + 1] = {};
};
