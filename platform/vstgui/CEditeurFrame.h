#pragma once

#include "platform/vstgui/ConstantesGui.h"

namespace VSTGUI {

// What a frame needs of the editor that owns it: the edit gestures of its
// controls (a control's beginEdit and endEdit end here, with the control's
// tag). The plug-in's editor implements it and passes the gestures on to
// the host for the tags it knows.
class CEditeurFrame {
public:
    virtual ~CEditeurFrame() = default;
    virtual void beginEdit(long index) = 0;
    virtual void endEdit(long index) = 0;
    // A mouse press reached the frame, before any view takes it (a message
    // the editor shows over its views may go).
    virtual void AppuiCadre() {}
    // A key pressed while no modal view is up that no view took (nothing
    // had the focus, or the view that had it left the key): the editor's
    // own keys. True when the editor took it.
    virtual bool ToucheCadre(const stToucheClavier& /*touche*/) { return false; }
};

}  // namespace VSTGUI
