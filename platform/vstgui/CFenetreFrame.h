#pragma once

#include "platform/vstgui/CRect.h"

#include <cairo.h>

namespace VSTGUI {

class CFrame;

// The window that shows a frame, as the frame sees it. A window backend
// implements it; the frame owns it and deletes it with itself. Everything
// runs on the editor's thread.
class CFenetreFrame {
public:
    virtual ~CFenetreFrame() = default;
    // Shows that rectangle (frame coordinates) of the frame's backing image.
    virtual void Montre(cairo_surface_t* image, const CRect& zone) = 0;
    // Reads the pending window events without blocking and hands them to the
    // frame. A call made while an event is being handled reads nothing.
    virtual void Pompe() {}
    // Asks the window system for the keyboard focus (a text field starts an
    // edit) or gives it back to the parent window (the edit ended).
    virtual void DemandeFocus(bool /*prendre*/) {}
    // Whether the panel uses keys now (a focus view or a modal view is set):
    // while it does not, the window leaves every key to its parent (the
    // host's window), as if the panel were not there.
    virtual void PrendTouches(bool /*prendre*/) {}
    // Whether the window holds the keyboard focus now.
    virtual bool AFocus() const { return false; }
    // Runs events until continuer answers false (a blocking panel); answers
    // false when the window went away meanwhile.
    virtual bool BoucleModale(bool (*continuer)(void* donnees), void* donnees) {
        (void)continuer;
        (void)donnees;
        return false;
    }
    // The system window (an X window id carried in the pointer value).
    virtual void* RetourneFenetre() const { return nullptr; }
};

// Makes the window of a frame given a parent window; set by the window
// backend. Null when none (the frame then stays offscreen).
typedef CFenetreFrame* (*FabriqueFenetreFrame)(CFrame* frame, void* fenetreParent);

}  // namespace VSTGUI
