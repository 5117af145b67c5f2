#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

// A momentary button drawn from a two-image strip (released, pressed).
// Press: without the left button not handled; else it keeps its entry
// value, opens the gesture and continues with the move rule (max while the
// pointer is over it, else min). Release: back to min, endEdit.
class CKickButton : public CControl {
public:
    CKickButton(const CRect& taille, CControlListener* listener, long tag, long hauteurImage, CBitmap* fond,
                const CPoint& offset = CPoint());

    void draw(CDrawContext* contexte) override;
    long onMouseDown(CPoint& point, const long& boutons) override;
    long onMouseMoved(CPoint& point, const long& boutons) override;
    long onMouseUp(CPoint& point, const long& boutons) override;
    bool isTypeOf(const char* nom) const override;

    long getHeightOfOneImage() const { return lHauteurImage; }
    // The value the press found.
    float getEntryValue() const { return fValeurEntree; }

protected:
    long lHauteurImage;
    float fValeurEntree = 0.f;
};

}  // namespace VSTGUI
