#pragma once

#include <vector>

#include "platform/appkit/NSObject.h"

// The X calls behind our AppKit stand-in's views and windows, on the display
// the host handed over (AffichageAppKit.h). Each change is synced, so a
// child the next call looks for is there. Without X11 in the build every
// call does nothing and answers 0 or empty. Internal to the services.
namespace fenetres_x {

bool Active();  // a display is open
unsigned long CreeFenetre(const NSRect& cadre, bool bHaut);  // unmapped child of the root, or a mapped top-level
void Detruit(unsigned long fenetre);
// Reparented into `parent` at the frame's place, and mapped.
void PlaceDans(unsigned long fenetre, unsigned long parent, const NSRect& cadre);
// Unmapped and reparented to the root.
void Detache(unsigned long fenetre);
void Deplace(unsigned long fenetre, const NSRect& cadre);
// The children, bottom first.
std::vector<unsigned long> Enfants(unsigned long fenetre);
bool Geometrie(unsigned long fenetre, NSRect& cadre);

}  // namespace fenetres_x
