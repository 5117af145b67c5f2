#pragma once

#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CPoint.h"
#include "platform/vstgui/CRect.h"
#include "platform/vstgui/ConstantesGui.h"

namespace VSTGUI {

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;

// A rectangle of the window that draws itself and may take the mouse. Its
// size is in its container's coordinates; mouse handlers get points in the
// same coordinates and the mouse-button word.
class CView : public CBaseObject {
public:
    explicit CView(const CRect& taille);
    ~CView() override;

    virtual void draw(CDrawContext* contexte);
    // Draws the part of the view inside the update rectangle (container
    // coordinates); views draw whole by default.
    virtual void drawRect(CDrawContext* contexte, const CRect& zone);

    // Mouse: answers of eResultatSouris.
    virtual long onMouseDown(CPoint& point, const long& boutons);
    virtual long onMouseUp(CPoint& point, const long& boutons);
    virtual long onMouseMoved(CPoint& point, const long& boutons);
    virtual bool onWheel(const CPoint& point, const float& distance, const long& boutons);
    virtual long onMouseEntered(CPoint& point, const long& boutons);
    virtual long onMouseExited(CPoint& point, const long& boutons);
    // The press this view held ends without its release: the frame closes,
    // a pop-up takes the mouse, or the view leaves the tree. Nothing by
    // default; a control ends its open gesture.
    virtual void PerteSouris() {}
    // Keys reach the frame's focus view (or its modal view): true when used.
    virtual bool onKeyDown(const stToucheClavier& touche);
    virtual bool onKeyUp(const stToucheClavier& touche);
    // Focus (the frame's focus view) given and taken away.
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    virtual void setDirty(bool sale = true) { bSale = sale; }
    virtual bool isDirty() const { return bSale; }
    // Asks the frame to redraw the view's rectangle at its next idle.
    void invalid();

    virtual void setViewSize(const CRect& taille, bool invalide = true);
    const CRect& getViewSize() const { return size; }
    CRect& getViewSize(CRect& r) const { return r = size; }
    long getWidth() const { return size.width(); }
    long getHeight() const { return size.height(); }
    // The area where presses reach the view (container coordinates; the
    // view's size unless set).
    virtual void setMouseableArea(const CRect& zone) { mouseableArea = zone; }
    const CRect& getMouseableArea() const { return mouseableArea; }
    CRect& getMouseableArea(CRect& r) const { return r = mouseableArea; }
    void setMouseEnabled(bool actif = true) { bSourisActive = actif; }
    bool getMouseEnabled() const { return bSourisActive; }
    // A transparent view lets through the presses it does not handle.
    void setTransparency(bool transparent) { bTransparent = transparent; }
    bool getTransparency() const { return bTransparent; }

    // The background (remembered while held; null removes it).
    virtual void setBackground(CBitmap* image);
    CBitmap* getBackground() const { return pBackground; }

    virtual bool isTypeOf(const char* nom) const;
    virtual CView* newCopy() const { return nullptr; }
    virtual bool isContainer() const { return false; }

    CViewContainer* getParentView() const { return pParent; }
    CFrame* getFrame() const { return pFrame; }
    // Set by the container that takes the view.
    virtual void setParentView(CViewContainer* parent) { pParent = parent; }
    virtual void setFrame(CFrame* frame) { pFrame = frame; }
    // Whether the view hangs in a frame's tree now.
    bool isAttached() const;
    // The offset from the view's container coordinates to the frame's.
    CPoint getFrameOffset() const;
    // A point of the frame in the view's container coordinates.
    CPoint frameToLocal(const CPoint& p) const;
    // The container that keeps the view aside after a removal without
    // release (null otherwise).
    CViewContainer* getKeeper() const { return pGardien; }
    void setKeeper(CViewContainer* gardien) { pGardien = gardien; }

protected:
    CRect size;
    CRect mouseableArea;
    CBitmap* pBackground = nullptr;
    CViewContainer* pParent = nullptr;
    CFrame* pFrame = nullptr;
    CViewContainer* pGardien = nullptr;
    bool bSale = true;
    bool bSourisActive = true;
    bool bTransparent = false;
};

}  // namespace VSTGUI
