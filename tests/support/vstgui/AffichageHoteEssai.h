#pragma once

// The test host's side of a window test: its own connection to the private
// X server, and the count of the X errors on it. Include after the project's
// headers (Xlib's macros).

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/vstgui/CServeurXEssai.h"

#include <X11/Xlib.h>
#if __has_include(<X11/extensions/XTest.h>)
#include <X11/extensions/XTest.h>
#endif

// Errors on the test host's own connection (the plug-in's connections have
// their own count).
inline long gErreursHote = 0;
inline int CompteErreurHote(Display*, XErrorEvent*) {
    ++gErreursHote;
    return 0;
}

// Points DISPLAY at the server (the plug-in's connections open the display of
// the environment, as every X client's do), installs the error counter once
// per process (before any plug-in code runs, which chains its own handler to
// it), zeroes the count and opens d on the server. Call it through
// ASSERT_NO_FATAL_FAILURE.
inline void OuvreAffichageHote(const CServeurXEssai& serveur, Display*& d) {
    setenv("DISPLAY", serveur.Nom().c_str(), 1);
    static bool bGestionnaire = false;
    if (!bGestionnaire) {
        XSetErrorHandler(CompteErreurHote);
        bGestionnaire = true;
    }
    gErreursHote = 0;
    d = XOpenDisplay(serveur.Nom().c_str());
    ASSERT_NE(d, nullptr);
}

#if __has_include(<X11/extensions/XTest.h>)
// The same, for a test that clicks and types through the server: the XTest
// extension must be there (link XTest).
inline void OuvreAffichageHoteXTest(const CServeurXEssai& serveur, Display*& d) {
    ASSERT_NO_FATAL_FAILURE(OuvreAffichageHote(serveur, d));
    int iEv = 0, iErr = 0, iMaj = 0, iMin = 0;
    ASSERT_TRUE(XTestQueryExtension(d, &iEv, &iErr, &iMaj, &iMin));
}
#endif
