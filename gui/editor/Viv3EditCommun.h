#pragma once

#include "platform/vstgui/CPoint.h"
#include "platform/vstgui/CRect.h"
#include "platform/vstgui/CView.h"
#include "plugin/IndexParametres.h"

// What the source files of Viv3Edit share (its window and plug-in side, its
// pages and containers, its pop-up and hover): the pin matrices' tags and the
// point-in-view test. Included by those files only.
namespace viv3_edit {

// Pin matrices: main panel, pin-matrix page's four.
constexpr int kTagMatricePanneau = MATRICE_SWITCH;
constexpr int kTagMatriceSup = MATRICE_SWITCH_SUP;
constexpr int kTagMatriceTrigg = MATRICE_SWITCH_TRIGG;
constexpr int kTagMatriceSeqSup = MATRICE_SWITCH_SEQ_SUP;
constexpr int kTagMatriceSeqTrigg = MATRICE_SWITCH_SEQ_TRIGG;

// Inside the view's rectangle, edges included.
inline bool Dans(const VSTGUI::CView* v, const VSTGUI::CPoint& p) {
    const VSTGUI::CRect& r = v->getViewSize();
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace viv3_edit
