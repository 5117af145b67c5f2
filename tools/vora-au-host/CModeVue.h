#pragma once

#include <string>

#include "platform/coreaudio/ServicesAudioUnit.h"

// The driver's view mode: shows the unit's editor through its Cocoa view
// factory in a window of the driver's own (an X11 top-level window when a
// display opens, windowless otherwise), keeps it alive with the main
// thread's event loop for a given time, optionally runs a script of pointer
// actions through xdotool and writes a PNG screenshot of the window, then
// takes the view out, releases it and releases the factory.
//
// The actions file holds one xdotool command per line (its arguments, as
// typed after "xdotool"); "%W" stands for the window's id; "wait SECONDS"
// runs the loop that long; blank lines and lines starting with '#' are
// skipped. Each command runs while the loop goes on.
struct stOptionsVue {
    double dSecondes = 2.0;
    std::string sCapture;      // PNG file, or empty
    std::string sActions;      // actions file, or empty
    bool bSansFenetre = false; // no display even when one could open
};

class CModeVue {
public:
    // The display the view will use, opened before the unit loads (nullptr
    // with --windowless or when none opens). A screenshot or actions asked
    // without one: sRefus says why (the driver's one line), else it is empty.
    static void* OuvreAffichage(const stOptionsVue& options, std::string& sRefus);
    // Shows the view on that display (closed here). 0 shown and closed; 2
    // no view (the factory answered none, or the property or the class is
    // missing); 3 a step failed (screenshot, actions). Prints what it does.
    static int Montre(AudioUnit unite, const stOptionsVue& options, void* affichage);
};
