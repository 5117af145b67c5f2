/*
 * A fader whose value maps linearly onto the handle's vertical position between the two positions.
 * RectanglePoignee goes from value to pixels for drawing, and onMouseMoved goes back from the
 * pointer's y to a value. A press brackets the drag with beginEdit and endEdit.
 */
#include "platform/vstgui/CVerticalSlider.h"

#include "platform/vstgui/CBitmap.h"

#include <cstring>

namespace VSTGUI {

CVerticalSlider::CVerticalSlider(const CRect& taille, CControlListener* l, long t, long positionMin,
                                 long positionMax, CBitmap* poignee, CBitmap* fond, const CPoint& decalage)
    : CControl(taille, l, t, fond), lPositionMin(positionMin), lPositionMax(positionMax) {
    offset = decalage;
    setHandle(poignee);
}

CVerticalSlider::~CVerticalSlider() {
    if (pPoignee) pPoignee->forget();
}

void CVerticalSlider::setHandle(CBitmap* poignee) {
    // Remembered before the old one is forgotten, so passing the current handle does not release
    // it in between.
    if (poignee) poignee->remember();
    if (pPoignee) pPoignee->forget();
    pPoignee = poignee;
    setDirty(true);
}

CRect CVerticalSlider::RectanglePoignee() const {
    const long largeur = pPoignee ? pPoignee->getWidth() : size.width();
    const long hauteur = pPoignee ? pPoignee->getHeight() : 0;
    const float etendue = vmax - vmin;
    const float n = etendue != 0.f ? (value - vmin) / etendue : 0.f;
    const long centre =
        size.top + lPositionMax - static_cast<long>(static_cast<float>(lPositionMax - lPositionMin) * n);
    const long haut = centre - hauteur / 2;
    return CRect(size.left + offset.x, haut, size.left + offset.x + largeur, haut + hauteur);
}

void CVerticalSlider::draw(CDrawContext* contexte) {
    if (pBackground) pBackground->draw(contexte, size);
    if (pPoignee) pPoignee->draw(contexte, RectanglePoignee());
    setDirty(false);
}

long CVerticalSlider::onMouseDown(CPoint& point, const long& boutons) {
    if (!(boutons & kBoutonGauche)) return kSourisNonTraite;
    if (checkDefaultValue(boutons)) return kSourisTraiteSansSuite;
    beginEdit();
    // The value jumps to the pointer at the press itself.
    onMouseMoved(point, boutons);
    return kSourisTraite;
}

long CVerticalSlider::onMouseMoved(CPoint& point, const long& boutons) {
    if (!(boutons & kBoutonGauche)) return kSourisNonTraite;
    const long course = lPositionMax - lPositionMin;
    // No travel means nothing to divide by, so the value stays.
    if (course <= 0) return kSourisTraite;
    const float avant = value;
    // Inverse of RectanglePoignee: with the numbers above, y 65 gives (10 + 105 - 65) / 100 = 0.5.
    const float n = static_cast<float>(size.top + lPositionMax - point.y) / static_cast<float>(course);
    value = vmin + n * (vmax - vmin);
    bounceValue();
    if (value != avant) valueChanged();
    return kSourisTraite;
}

long CVerticalSlider::onMouseUp(CPoint&, const long&) {
    endEdit();
    return kSourisTraite;
}

bool CVerticalSlider::isTypeOf(const char* nom) const {
    return (nom && (std::strcmp(nom, "CVerticalSlider") == 0 || std::strcmp(nom, "CSlider") == 0)) ||
           CControl::isTypeOf(nom);
}

}  // namespace VSTGUI
