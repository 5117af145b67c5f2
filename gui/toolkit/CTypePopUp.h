#pragma once

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the value pop-up's look: a plain record held by value in the
// control framework's vector of its kind; its position there is its
// descriptor index. Four backgrounds, from the widest (first) to the
// narrowest (fourth): one look in four widths. The pop-up's rectangle is the
// size of the first. Not owned: the process-wide bitmap cache holds them.
struct CTypePopUp {
    static constexpr int kNombreFonds = 4;

    CTypePopUp() = default;
    CTypePopUp(VSTGUI::CBitmap* premier, VSTGUI::CBitmap* deuxieme, VSTGUI::CBitmap* troisieme,
               VSTGUI::CBitmap* quatrieme)
        : pFonds{premier, deuxieme, troisieme, quatrieme} {}

    VSTGUI::CBitmap* pFonds[kNombreFonds] = {nullptr, nullptr, nullptr, nullptr};
};
