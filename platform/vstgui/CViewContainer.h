#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CView.h"

#include <vector>

namespace VSTGUI {

// A view holding views. Children's sizes are in the container's own
// coordinates, whose origin is the container's top-left corner; they are
// drawn in order (the last on top) over the background, translated by that
// origin and clipped to the container.
//
// Ownership: addView takes the caller's reference. removeView with release
// drops it; without release the container keeps the view aside (owned) until
// it is added somewhere again, and releases it with itself.
class CViewContainer : public CView {
public:
    CViewContainer(const CRect& taille, CFrame* frame, CBitmap* fond = nullptr);
    ~CViewContainer() override;

    virtual bool addView(CView* vue);
    virtual bool removeView(CView* vue, bool liberer = true);
    virtual bool removeAll(bool liberer = true);
    bool isChild(const CView* vue) const;
    long getNbViews() const { return static_cast<long>(enfants.size()); }
    CView* getView(long index) const;
    // The topmost child whose size holds the point (container's container
    // coordinates, as for the mouse); deep descends into child containers.
    CView* getViewAt(const CPoint& point, bool deep = false) const;

    void setBackgroundColor(const CColor& c) { couleurFond = c; }
    const CColor& getBackgroundColor() const { return couleurFond; }

    void draw(CDrawContext* contexte) override;
    void drawRect(CDrawContext* contexte, const CRect& zone) override;
    // Draws the background only (bitmap, else the background colour).
    virtual void drawBackgroundRect(CDrawContext* contexte, const CRect& zone);

    // Presses and wheel go to the children: see CFrame for the rules.
    long onMouseDown(CPoint& point, const long& boutons) override;
    bool onWheel(const CPoint& point, const float& distance, const long& boutons) override;

    bool isContainer() const override { return true; }
    bool isTypeOf(const char* nom) const override;
    void setFrame(CFrame* frame) override;
    bool isDirty() const override;

    // The topmost view at the point (this container's container
    // coordinates) for hover: a leaf, or null.
    CView* getViewUnderMouse(const CPoint& point) const;
    // A view removed without release that this container keeps aside.
    bool isKeptAside(const CView* vue) const;
    // Called by a container that takes a view this one keeps aside.
    void Relache(CView* vue);

protected:
    // Releases every child and every view kept aside.
    void LibereTout();

    std::vector<CView*> enfants;
    std::vector<CView*> misDeCote;  // removed without release, still owned
    CColor couleurFond = kBlackCColor;
};

}  // namespace VSTGUI
