/*
 * A momentary button that follows one press-and-release gesture: the press records the value it
 * found, opens the edit with beginEdit and applies the move rule at once; each move sets vmax over
 * the button or the recorded value off it; the release forces vmin and closes the edit. The draw
 * picks the strip image from the current value.
 */
#include "platform/vstgui/CKickButton.h"

#include "platform/vstgui/CBitmap.h"

#include <cstring>

namespace VSTGUI {

CKickButton::CKickButton(const CRect& taille, CControlListener* l, long t, long hauteurImage, CBitmap* fond,
                         const CPoint& decalage)
    : CControl(taille, l, t, fond), lHauteurImage(hauteurImage) {
    offset = decalage;
}

void CKickButton::draw(CDrawContext* contexte) {
    if (pBackground) {
        // Above the midpoint of the range means pressed: with vmin 0 and vmax 1, a value of 1
        // gives k = 1, so the image is read from y = lHauteurImage in the strip.
        const long k = value > (vmin + vmax) / 2.f ? 1 : 0;
        pBackground->draw(contexte, size, CPoint(0, k * lHauteurImage));
    }
    setDirty(false);
}

long CKickButton::onMouseDown(CPoint& point, const long& boutons) {
    if (!(boutons & kBoutonGauche)) return kSourisNonTraite;
    fValeurEntree = value;
    beginEdit();
    // Running the move rule here shows the button pressed as soon as it is pressed, without
    // waiting for a move.
    onMouseMoved(point, boutons);
    return kSourisTraite;
}

long CKickButton::onMouseMoved(CPoint& point, const long& boutons) {
    if (!(boutons & kBoutonGauche)) return kSourisNonTraite;
    // Pressed while the pointer is over the button, the entry value when not.
    const float avant = value;
    value = size.Contient(point) ? vmax : fValeurEntree;
    if (value != avant) valueChanged();
    return kSourisTraite;
}

long CKickButton::onMouseUp(CPoint&, const long&) {
    const float avant = value;
    value = vmin;
    if (value != avant) valueChanged();
    // The release checks no button, so every press that reached beginEdit is closed here.
    endEdit();
    return kSourisTraite;
}

bool CKickButton::isTypeOf(const char* nom) const {
    return (nom && std::strcmp(nom, "CKickButton") == 0) || CControl::isTypeOf(nom);
}

}  // namespace VSTGUI
