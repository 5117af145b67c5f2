#pragma once

#include "platform/appkit/NSView.h"

// A minimal window for the host: a content view (retained), and with the
// display open a mapped top-level X window of the content rectangle's size
// (windowless otherwise). Setting another content view, or nil, detaches the
// earlier one (viewWillMoveToWindow nil through its subtree) and releases it.
class VORA_SERVICES_AU NSWindow : public NSObject {
public:
    NSWindow() = default;

    virtual NSWindow* initWithContentRect(NSRect cadre);
    virtual NSView* contentView() { return pVueContenu; }
    virtual void setContentView(NSView* vue);
    virtual NSRect frame() { return cadre; }
    virtual unsigned long FenetreX() const { return iFenetreX; }

protected:
    void dealloc() override;

private:
    NSRect cadre = NSZeroRect;
    NSView* pVueContenu = nullptr;
    unsigned long iFenetreX = 0;
};
