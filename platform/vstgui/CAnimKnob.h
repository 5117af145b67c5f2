#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

// A knob drawn from a vertical strip of images: image
// floor(value x (count - 1)) of the background. A vertical drag turns it
// (200 pixels for the whole range); Command + left sets the default.
class CAnimKnob : public CControl {
public:
    CAnimKnob(const CRect& taille, CControlListener* listener, long tag, long nbImages, long hauteurImage,
              CBitmap* fond, const CPoint& offset = CPoint());

    void draw(CDrawContext* contexte) override;
    long onMouseDown(CPoint& point, const long& boutons) override;
    long onMouseMoved(CPoint& point, const long& boutons) override;
    long onMouseUp(CPoint& point, const long& boutons) override;
    bool onWheel(const CPoint& point, const float& distance, const long& boutons) override;
    bool isTypeOf(const char* nom) const override;

    long getNbImages() const { return lNbImages; }
    long getHeightOfOneImage() const { return lHauteurImage; }
    // The strip image shown for a value.
    long ImagePourValeur(float v) const;

    static constexpr float kPixelsCourseEntiere = 200.f;

protected:
    long lNbImages;
    long lHauteurImage;
    long lYAppui = 0;
    float fValeurAppui = 0.f;
};

}  // namespace VSTGUI
