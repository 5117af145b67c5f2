#pragma once

#include "platform/vstgui/CRect.h"

namespace VSTGUI {
class CBitmap;
class CDrawContext;
}  // namespace VSTGUI

// Drawing one frame of a strip (frames of equal height stacked vertically)
// and the guarded float-to-index conversion every control uses for frames,
// steps, keys, entries and pixels.
class CBandeImages {
public:
    // x turned into an index of lMin .. lMax: a value that is not a number
    // gives lMin, one outside the range its nearest end, others are
    // truncated toward zero. Converting NaN or 1e10 straight to an int is
    // undefined and could name a frame far outside the strip.
    static long IndexBorne(double x, long lMin, long lMax);

    // The frames a strip really holds for this frame height: its height
    // divided by the frame height, at least 1 (a missing or short strip and a
    // non-positive height count as one frame, drawn from the top).
    static long ImagesContenues(const VSTGUI::CBitmap* pBande, long lHauteurImage);

    // The frame actually drawn for frame k of a control that counts
    // lNbImages frames: k clamped to the frames the control counts and to
    // those the strip holds, so a one-frame strip shows its only frame
    // whatever k asks (the kit's clipping stays as a second guard).
    static long ImageSure(const VSTGUI::CBitmap* pBande, long k, long lNbImages, long lHauteurImage);

    // Draws frame k (made safe as above) of the strip into the rectangle, the
    // source taken at (0, k x frame height). A null strip draws nothing.
    // Answers the frame drawn, -1 when nothing was.
    static long Dessine(VSTGUI::CBitmap* pBande, VSTGUI::CDrawContext* pContexte, const VSTGUI::CRect& destination,
                        long k, long lNbImages, long lHauteurImage);
};
