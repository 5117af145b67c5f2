#pragma once

#include <vector>

#include "platform/appkit/NSObject.h"

class NSWindow;

// A view: a frame, an ordered list of subviews (retained; the last is the
// topmost), a superview and a window (not retained), and an X window when
// the display is open (AffichageAppKit.h).
//
// viewWillMoveToSuperview and viewWillMoveToWindow are sent before each
// move; nil when the view is detached from its superview, or from a window
// higher up (every view of a detached subtree hears viewWillMoveToWindow
// with nil).
class VORA_SERVICES_AU NSView : public NSObject {
public:
    NSView() = default;

    virtual NSView* initWithFrame(NSRect cadre);
    virtual NSRect frame();
    virtual void setFrame(NSRect cadre);

    // In order, the topmost last; X children made by others included.
    virtual std::vector<NSView*> subviews();
    virtual NSView* superview() { return pSuperVue; }
    virtual NSWindow* window() { return pFenetre; }
    // Retains the view (detached first from its earlier superview).
    virtual void addSubview(NSView* vue);
    // Detaches this view and releases it (it may be deallocated then).
    virtual void removeFromSuperview();
    virtual void viewWillMoveToSuperview(NSView* /*nouvelle*/) {}
    virtual void viewWillMoveToWindow(NSWindow* /*nouvelle*/) {}

    // Our own: the X window (0 when windowless), and whether this view
    // made it (a view made for another's X child does not).
    virtual unsigned long FenetreX() const { return iFenetreX; }
    virtual bool FenetrePropre() const { return bFenetrePropre; }

    // For NSWindow: the window of this view and of its whole subtree, with
    // viewWillMoveToWindow sent to each before.
    virtual void ChangeFenetre(NSWindow* fenetre);

protected:
    void dealloc() override;

private:
    // The list brought up to date with the X window's children.
    void SuitEnfantsX();
    void DetacheEnfantsEtrangers();
    // A view standing for an X child someone else made (never destroyed here).
    static NSView* AdopteEnfantX(unsigned long fenetre, NSView* parent);

    NSRect cadre = NSZeroRect;
    std::vector<NSView*> tSousVues;
    NSView* pSuperVue = nullptr;
    NSWindow* pFenetre = nullptr;
    unsigned long iFenetreX = 0;
    bool bFenetrePropre = false;
};
