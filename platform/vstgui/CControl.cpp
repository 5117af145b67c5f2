/*
 * Implements value clamping, dirty tracking and edit gestures. beginEdit and endEdit keep a depth
 * counter, so nested gestures reach the listener and the editor only once. Signale wraps a change
 * told outside any gesture in its own begin and end. Inside a gesture, it drops repeated values
 * when SansRepetition is true.
 */
#include "platform/vstgui/CControl.h"

#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CEditeurFrame.h"
#include "platform/vstgui/CFrame.h"

#include <cstring>

namespace VSTGUI {

CControl::CControl(const CRect& taille, CControlListener* l, long t, CBitmap* fond)
    : CView(taille), tag(t), listener(l) {
    if (fond) setBackground(fond);
}

void CControl::bounceValue() {
    // If vmin exceeds vmax, the second test wins and the value ends at vmin.
    if (value > vmax) value = vmax;
    if (value < vmin) value = vmin;
}

bool CControl::isDirty() const { return bSale || value != oldValue; }

void CControl::setDirty(bool sale) {
    CView::setDirty(sale);
    // Recording the drawn value keeps isDirty false until the value moves again.
    if (!sale) oldValue = value;
}

bool CControl::checkDefaultValue(long boutons) {
    if (boutons != (kCommande | kBoutonGauche)) return false;
    beginEdit();
    const float avant = value;
    value = defaultValue;
    if (value != avant) valueChanged();
    endEdit();
    return true;
}

void CControl::beginEdit() {
    if (lProfondeurGeste++ > 0) return;
    fDerniereValeurGeste = value;
    if (listener) listener->controlBeginEdit(this);
    if (pFrame && pFrame->getEditor()) pFrame->getEditor()->beginEdit(tag);
}

void CControl::endEdit() {
    // At depth 0 the end still passes on and the depth stays 0; at depth 2 it only drops to 1.
    if (lProfondeurGeste > 0 && --lProfondeurGeste > 0) return;
    if (listener) listener->controlEndEdit(this);
    if (pFrame && pFrame->getEditor()) pFrame->getEditor()->endEdit(tag);
}

void CControl::valueChanged() { Signale(false); }

void CControl::SignaleClic() { Signale(true); }

void CControl::Signale(bool bMemeRepetee) {
    if (lProfondeurGeste == 0) {
        beginEdit();
        if (listener) listener->valueChanged(this);
        endEdit();
        return;
    }
    if (!bMemeRepetee && SansRepetition() && value == fDerniereValeurGeste) return;
    fDerniereValeurGeste = value;
    if (listener) listener->valueChanged(this);
}

void CControl::PerteSouris() {
    if (lProfondeurGeste == 0) return;
    // Forcing the depth to 1 lets this endEdit reach zero and tell the listener and editor,
    // however deep the nesting was.
    lProfondeurGeste = 1;
    endEdit();
}

bool CControl::isTypeOf(const char* nom) const {
    return (nom && std::strcmp(nom, "CControl") == 0) || CView::isTypeOf(nom);
}

}  // namespace VSTGUI
