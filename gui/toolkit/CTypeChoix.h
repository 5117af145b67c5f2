#pragma once

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the option menu's look: a plain record held by value in the
// control framework's vector of its kind; its position there is its
// descriptor index. The menu's rectangle is the size of its background image
// (all zero without one); the control's own fields stand beside it.
struct CTypeChoix {
    // Not owned: the process-wide bitmap cache holds it. Null: no background.
    VSTGUI::CBitmap* pFond = nullptr;
};
