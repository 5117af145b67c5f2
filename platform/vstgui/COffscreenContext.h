#pragma once

#include "platform/vstgui/CDrawContext.h"

namespace VSTGUI {

// A drawing context over an image of its own, cleared to black.
class COffscreenContext : public CDrawContext {
public:
    COffscreenContext(long largeur, long hauteur);
    ~COffscreenContext() override;

    long getWidth() const { return lLargeur; }
    long getHeight() const { return lHauteur; }
    // Copies into the destination rectangle of the destination context the
    // part of this image that starts at the source point (clipped to the
    // image: nothing outside it is read).
    void copyFrom(CDrawContext* destination, const CRect& rectDestination, const CPoint& pointSource = CPoint());

private:
    long lLargeur;
    long lHauteur;
};

}  // namespace VSTGUI
