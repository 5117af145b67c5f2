#pragma once

#include "platform/cf/TypesCF.h"

// The X display our AppKit stand-in backs its views and windows with. The
// host opens it and hands it over before making any view; with none (or in
// a build without X11) every view and window is windowless: they keep their
// geometry and their tree, and have no X window (0).
//
// With a display, a view owns an X window of its frame's size: unmapped
// while the view has no superview or window, reparented and mapped when the
// view is added to one. The X children that someone else created in a
// view's window (an editor's own window) appear among its subviews, in
// stacking order, the topmost last; the view never destroys them.
// Everything is done on the thread that made the views (the host's main
// thread); the display is used from that thread only.
extern "C" {
VORA_SERVICES_AU void NSFixeAffichage(void* affichage);  // a Display*, or null
VORA_SERVICES_AU void* NSAffichage();
// True when the services were built with the X11 backing.
VORA_SERVICES_AU Boolean NSAffichageDisponible();
}
