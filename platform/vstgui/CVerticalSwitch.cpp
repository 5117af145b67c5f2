/*
 * Shows and sets a switch of several positions whose look is one frame of a vertical image strip.
 * draw maps the value onto a frame of the strip. A left press opens an edit and then runs the move
 * rule at the press point. Each move snaps the pointer's height to a position and writes that
 * position's value. Release closes the edit, so beginEdit in the press pairs with endEdit there. A
 * default reset instead closes the edit inside the press itself.
 */
#include "platform/vstgui/CVerticalSwitch.h"

#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

// Counts below 1 become 1, so draw's multiplier lNbImages - 1 and the move rule's clamp
// lNbPositions - 1 never go negative; with one image, frame 0 is always drawn.
CVerticalSwitch::CVerticalSwitch(const CRect& taille, CControlListener* l, long t, long nbImages, long hauteurImage,
                                 long nbPositions, CBitmap* fond, const CPoint& decalage)
    : CControl(taille, l, t, fond), lNbImages(nbImages > 0 ? nbImages : 1), lHauteurImage(hauteurImage),
      lNbPositions(nbPositions > 0 ? nbPositions : 1) {
    offset = decalage;
    defaultValue = 0.f;
}

void CVerticalSwitch::draw(CDrawContext* contexte) {
    if (pBackground) {
        const float etendue = vmax - vmin;
        // The value is normalised to 0..1, and the negated comparison also sends NaN to 0.
        // Example: vmin 0, vmax 1, value 0.5, 5 images gives n 0.5 and k = lround(2.0) = 2, so the
        // strip is read from y = 2 * lHauteurImage.
        float n = etendue != 0.f ? (value - vmin) / etendue : 0.f;
        if (!(n >= 0.f)) n = 0.f;
        if (n > 1.f) n = 1.f;
        const long k = static_cast<long>(std::lround(n * static_cast<float>(lNbImages - 1)));
        pBackground->draw(contexte, size, CPoint(0, k * lHauteurImage));
    }
    setDirty(false);
}

long CVerticalSwitch::onMouseDown(CPoint& point, const long& boutons) {
    if (!(boutons & kBoutonGauche)) return kSourisNonTraite;
    beginEdit();
    // A reset to the default answers kSourisTraiteSansSuite, so no release arrives to call
    // endEdit; the edit must be closed here.
    if (checkDefaultValue(boutons)) {
        endEdit();
        return kSourisTraiteSansSuite;
    }
    onMouseMoved(point, boutons);
    return kSourisTraite;
}

long CVerticalSwitch::onMouseMoved(CPoint& point, const long& boutons) {
    if (!(boutons & kBoutonGauche)) return kSourisNonTraite;
    // The position under the pointer, each taking an equal share of the height.
    const long hauteur = size.height() > 0 ? size.height() : 1;
    // Example: height 100, 4 positions, pointer 60 below top gives 60 * 4 / 100 = 2, and the value
    // becomes vmin + (vmax - vmin) * 2 / 3.
    long position = (point.y - size.top) * lNbPositions / hauteur;
    if (position < 0) position = 0;
    if (position > lNbPositions - 1) position = lNbPositions - 1;
    const float avant = value;
    value = lNbPositions > 1 ? vmin + (vmax - vmin) * static_cast<float>(position) / static_cast<float>(lNbPositions - 1)
                             : vmin;
    // Dragging inside one band leaves the value equal, so listeners hear only real changes.
    if (value != avant) valueChanged();
    return kSourisTraite;
}

long CVerticalSwitch::onMouseUp(CPoint&, const long&) {
    endEdit();
    return kSourisTraite;
}

bool CVerticalSwitch::isTypeOf(const char* nom) const {
    // Matches its own name, then defers to the CControl chain.
    return (nom && std::strcmp(nom, "CVerticalSwitch") == 0) || CControl::isTypeOf(nom);
}

}  // namespace VSTGUI
