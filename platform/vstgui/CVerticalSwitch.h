#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

// A switch of several positions drawn from a vertical strip; default 0.
// Press: without the left button not handled; else beginEdit, then
// checkDefaultValue (true: handled, no further events), else the move rule
// with the press. Move: the position under the pointer. Release: endEdit.
class CVerticalSwitch : public CControl {
public:
    CVerticalSwitch(const CRect& taille, CControlListener* listener, long tag, long nbImages, long hauteurImage,
                    long nbPositions, CBitmap* fond, const CPoint& offset = CPoint());

    void draw(CDrawContext* contexte) override;
    long onMouseDown(CPoint& point, const long& boutons) override;
    long onMouseMoved(CPoint& point, const long& boutons) override;
    long onMouseUp(CPoint& point, const long& boutons) override;
    bool isTypeOf(const char* nom) const override;

    long getNbImages() const { return lNbImages; }
    long getHeightOfOneImage() const { return lHauteurImage; }

protected:
    long lNbImages;
    long lHauteurImage;
    long lNbPositions;
};

}  // namespace VSTGUI
