/*
 * Drives the panel host's own X11 window. Ouvre connects, checks for XTest, creates and maps the
 * window and blocks until it is mapped; Ferme destroys both the window and the connection. The
 * input and window methods return early, or answer false, while the display is null. Input is
 * synthesized through XTest at root coordinates translated from window coordinates. A key text is
 * split on '+' into modifiers and a final key, pressed in order and released in reverse.
 */
#include "CFenetrePanneau.h"

#include "platform/vstgui/CCaptureFenetreX11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <sstream>
#include <vector>

namespace {

// The modifier names a key line may carry, and their keys.
struct stModificateur {
    const char* pNom;
    KeySym touche;
};
constexpr stModificateur kModificateurs[] = {
    {"shift", XK_Shift_L}, {"ctrl", XK_Control_L}, {"alt", XK_Alt_L}, {"super", XK_Super_L}};

// The words of a key or modifier text joined by '+'.
std::vector<std::string> Mots(const std::string& s) {
    std::vector<std::string> t;
    std::istringstream in(s);
    // getline yields no empty last field, so "ctrl+" splits into just {"ctrl"}, and an empty text
    // gives no words.
    for (std::string m; std::getline(in, m, '+');) t.push_back(m);
    return t;
}

KeySym Modificateur(const std::string& sNom) {
    for (const stModificateur& m : kModificateurs)
        if (sNom == m.pNom) return m.touche;
    return NoSymbol;
}

}  // namespace

bool CFenetrePanneau::SontDesModificateurs(const std::string& sModificateurs) {
    const std::vector<std::string> t = Mots(sModificateurs);
    // A trailing '+' is checked on the text itself, since the split above drops it.
    if (t.empty() || sModificateurs.back() == '+') return false;
    for (const std::string& m : t)
        if (Modificateur(m) == NoSymbol) return false;
    return true;
}

bool CFenetrePanneau::Ouvre(int iLargeur, int iHauteur, const char* pTitre) {
    // Closing first makes a second Ouvre drop the previous window and connection rather than keep
    // them open.
    Ferme();
    sErreur.clear();
    pAffichage = XOpenDisplay(nullptr);
    if (pAffichage == nullptr) {
        sErreur = "cannot open the X display (is DISPLAY set?)";
        return false;
    }
    int iEvenement = 0, iErreur = 0, iMajeure = 0, iMineure = 0;
    if (!XTestQueryExtension(pAffichage, &iEvenement, &iErreur, &iMajeure, &iMineure)) {
        sErreur = "the X server has no XTest extension";
        Ferme();
        return false;
    }
    const int ecran = DefaultScreen(pAffichage);
    // Zero or negative sizes are clamped to 1, as X refuses windows of zero width or height.
    iFenetre = XCreateSimpleWindow(pAffichage, RootWindow(pAffichage, ecran), 0, 0,
                                   static_cast<unsigned>(iLargeur > 0 ? iLargeur : 1),
                                   static_cast<unsigned>(iHauteur > 0 ? iHauteur : 1), 0,
                                   BlackPixel(pAffichage, ecran), BlackPixel(pAffichage, ecran));
    XStoreName(pAffichage, iFenetre, pTitre);
    // Registering WM_DELETE_WINDOW makes the close button arrive as a ClientMessage, which
    // VideEvenements watches for.
    Atom atome = XInternAtom(pAffichage, "WM_DELETE_WINDOW", False);
    iAtomeFermeture = atome;
    XSetWMProtocols(pAffichage, iFenetre, &atome, 1);
    // Only structure events are selected, which is what the wait below filters on.
    XSelectInput(pAffichage, iFenetre, StructureNotifyMask);
    XMapRaised(pAffichage, iFenetre);
    // Mapped before the editor makes its child in it.
    for (XEvent e;;) {
        // XWindowEvent blocks for the next event of the mask; other structure events such as
        // ConfigureNotify are skipped until MapNotify.
        XWindowEvent(pAffichage, iFenetre, StructureNotifyMask, &e);
        if (e.type == MapNotify) break;
    }
    XSync(pAffichage, False);
    return true;
}

void CFenetrePanneau::Ferme() {
    if (pAffichage == nullptr) return;
    // iFenetre stays 0 when Ouvre failed before creating the window, e.g. on a missing XTest.
    if (iFenetre != 0) XDestroyWindow(pAffichage, iFenetre);
    XCloseDisplay(pAffichage);
    pAffichage = nullptr;
    iFenetre = 0;
}

void CFenetrePanneau::Redimensionne(int iLargeur, int iHauteur) {
    if (pAffichage == nullptr || iLargeur <= 0 || iHauteur <= 0) return;
    XResizeWindow(pAffichage, iFenetre, static_cast<unsigned>(iLargeur), static_cast<unsigned>(iHauteur));
    XSync(pAffichage, False);
}

bool CFenetrePanneau::VideEvenements() {
    if (pAffichage == nullptr) return false;
    while (XPending(pAffichage) > 0) {
        XEvent e;
        XNextEvent(pAffichage, &e);
        // For this protocol data.l[0] holds the atom, compared with the one stored in Ouvre; once
        // set, the flag keeps every later call answering false.
        if (e.type == ClientMessage && static_cast<unsigned long>(e.xclient.data.l[0]) == iAtomeFermeture)
            bFermetureDemandee = true;
    }
    return !bFermetureDemandee;
}

void CFenetrePanneau::Synchronise() {
    if (pAffichage != nullptr) XSync(pAffichage, False);
}

void CFenetrePanneau::Deplace(int x, int y) {
    if (pAffichage == nullptr) return;
    int rx = 0, ry = 0;
    Window enfant = 0;
    const int ecran = DefaultScreen(pAffichage);
    // XTest moves the pointer in root coordinates, so a window at (100, 50) on the root sends
    // window point (10, 20) to (110, 70).
    XTranslateCoordinates(pAffichage, iFenetre, RootWindow(pAffichage, ecran), x, y, &rx, &ry, &enfant);
    XTestFakeMotionEvent(pAffichage, ecran, rx, ry, CurrentTime);
    XFlush(pAffichage);
}

void CFenetrePanneau::Bouton(int iBouton, bool bAppui) {
    if (pAffichage == nullptr) return;
    XTestFakeButtonEvent(pAffichage, static_cast<unsigned>(iBouton), bAppui ? True : False, CurrentTime);
    // XFlush sends the request without waiting for the server to handle it; Synchronise waits.
    XFlush(pAffichage);
}

bool CFenetrePanneau::Touche(const std::string& sTouche) {
    if (pAffichage == nullptr) return false;
    std::vector<KeyCode> tCodes;
    const std::vector<std::string> tNoms = Mots(sTouche);
    if (tNoms.empty()) return false;
    for (std::size_t i = 0; i < tNoms.size(); ++i) {
        // Every word but the last must be a modifier name and the last is an X key name, so
        // "ctrl+shift+s" gives Control_L, Shift_L, s.
        const KeySym touche = i + 1 < tNoms.size() ? Modificateur(tNoms[i]) : XStringToKeysym(tNoms[i].c_str());
        const KeyCode code = touche != NoSymbol ? XKeysymToKeycode(pAffichage, touche) : 0;
        // A name without a key code on the current keymap fails the whole text before any key is
        // pressed.
        if (code == 0) return false;
        tCodes.push_back(code);
    }
    for (KeyCode c : tCodes) XTestFakeKeyEvent(pAffichage, c, True, CurrentTime);
    // Releasing in reverse keeps the modifiers down until the key itself is up.
    for (auto it = tCodes.rbegin(); it != tCodes.rend(); ++it) XTestFakeKeyEvent(pAffichage, *it, False, CurrentTime);
    XFlush(pAffichage);
    return true;
}

bool CFenetrePanneau::Modificateurs(const std::string& sModificateurs, bool bAppui) {
    // The names are all checked first, so an unknown one answers false with nothing pressed.
    if (pAffichage == nullptr || !SontDesModificateurs(sModificateurs)) return false;
    std::vector<KeyCode> tCodes;
    for (const std::string& m : Mots(sModificateurs)) {
        const KeyCode code = XKeysymToKeycode(pAffichage, Modificateur(m));
        if (code == 0) return false;
        tCodes.push_back(code);
    }
    if (bAppui) {
        for (KeyCode c : tCodes) XTestFakeKeyEvent(pAffichage, c, True, CurrentTime);
    } else {
        // Releases reverse the order of the words, so the release should pass the same text as the
        // press.
        for (auto it = tCodes.rbegin(); it != tCodes.rend(); ++it) XTestFakeKeyEvent(pAffichage, *it, False, CurrentTime);
    }
    XFlush(pAffichage);
    return true;
}

bool CFenetrePanneau::Capture(const std::string& sFichier) {
    return CCaptureFenetreX11::Capture(pAffichage, iFenetre, sFichier);
}
