/*
 * A knob drawn from a vertical strip of images: the value picks which image of the strip is copied
 * into the view. A left-button drag turns it relative to where it was pressed, and the wheel
 * nudges it. Each change is reported through valueChanged between beginEdit and endEdit.
 */
#include "platform/vstgui/CAnimKnob.h"

#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

CAnimKnob::CAnimKnob(const CRect& taille, CControlListener* l, long t, long nbImages, long hauteurImage,
                     CBitmap* fond, const CPoint& decalage)
    : CControl(taille, l, t, fond), lNbImages(nbImages > 0 ? nbImages : 1), lHauteurImage(hauteurImage) {
    offset = decalage;
}

long CAnimKnob::ImagePourValeur(float v) const {
    const float etendue = vmax - vmin;
    float n = etendue != 0.f ? (v - vmin) / etendue : 0.f;
    // The test is negated so that a NaN value also lands on image 0.
    if (!(n >= 0.f)) n = 0.f;
    if (n > 1.f) n = 1.f;
    // With range 0 to 1 and 10 images, v 0.55 gives 0.55 x 9 = 4.95, which is image 4; only v at
    // vmax reaches image 9.
    long k = static_cast<long>(std::floor(n * static_cast<float>(lNbImages - 1)));
    if (k > lNbImages - 1) k = lNbImages - 1;
    return k;
}

void CAnimKnob::draw(CDrawContext* contexte) {
    // The image index times the image height is the y offset into the strip.
    if (pBackground) pBackground->draw(contexte, size, CPoint(0, ImagePourValeur(value) * lHauteurImage));
    setDirty(false);
}

long CAnimKnob::onMouseDown(CPoint& point, const long& boutons) {
    if (!(boutons & kBoutonGauche)) return kSourisNonTraite;
    if (checkDefaultValue(boutons)) return kSourisTraiteSansSuite;
    beginEdit();
    lYAppui = point.y;
    fValeurAppui = value;
    return kSourisTraite;
}

long CAnimKnob::onMouseMoved(CPoint& point, const long& boutons) {
    if (!(boutons & kBoutonGauche)) return kSourisNonTraite;
    const float avant = value;
    // The value is measured from the press, not from the last move, so steps do not pile up: 50
    // pixels up over range 0..1 gives the press value + 0.25.
    value = fValeurAppui + static_cast<float>(lYAppui - point.y) / kPixelsCourseEntiere * (vmax - vmin);
    bounceValue();
    if (value != avant) valueChanged();
    return kSourisTraite;
}

long CAnimKnob::onMouseUp(CPoint&, const long&) {
    endEdit();
    return kSourisTraite;
}

bool CAnimKnob::onWheel(const CPoint&, const float& distance, const long&) {
    beginEdit();
    const float avant = value;
    // One wheel unit moves 1% of the range.
    value += distance * (vmax - vmin) / 100.f;
    bounceValue();
    if (value != avant) valueChanged();
    endEdit();
    return true;
}

bool CAnimKnob::isTypeOf(const char* nom) const {
    // The knob also claims CKnob, so code that asks for a knob type matches this one.
    return (nom && (std::strcmp(nom, "CAnimKnob") == 0 || std::strcmp(nom, "CKnob") == 0)) || CControl::isTypeOf(nom);
}

}  // namespace VSTGUI
