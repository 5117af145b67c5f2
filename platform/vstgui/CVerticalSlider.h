#pragma once

#include "platform/vstgui/CControl.h"

namespace VSTGUI {

// A vertical fader: the background fills the control; the handle's centre
// lies minimum position pixels below the control's top for value 1 and
// maximum position pixels below it for value 0, shifted right by the offset's
// x. Press: without the left button not handled; Command + left sets the
// default; else the value follows the pointer until the release.
class CVerticalSlider : public CControl {
public:
    CVerticalSlider(const CRect& taille, CControlListener* listener, long tag, long positionMin, long positionMax,
                    CBitmap* poignee, CBitmap* fond, const CPoint& offset = CPoint());
    ~CVerticalSlider() override;

    void draw(CDrawContext* contexte) override;
    long onMouseDown(CPoint& point, const long& boutons) override;
    long onMouseMoved(CPoint& point, const long& boutons) override;
    long onMouseUp(CPoint& point, const long& boutons) override;
    bool isTypeOf(const char* nom) const override;

    // Replaces the handle (remembered while held).
    virtual void setHandle(CBitmap* poignee);
    CBitmap* getHandle() const { return pPoignee; }
    long getMinPos() const { return lPositionMin; }
    long getMaxPos() const { return lPositionMax; }
    // The handle's rectangle for the current value (container coordinates).
    CRect RectanglePoignee() const;

protected:
    long lPositionMin;
    long lPositionMax;
    CBitmap* pPoignee = nullptr;
};

}  // namespace VSTGUI
