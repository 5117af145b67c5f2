/*
 * Holds the display the host handed over in an atomic pointer and turns view and window frames
 * into X calls on it. Each call reads the display first and does nothing, answering 0, empty or
 * false, when none is set or the window id is 0. Each change ends with XSync, so the server has
 * applied it before the next query. Frames in doubles are clamped into X's ranges before use.
 * Without VORA_APPKIT_X11 the same entry points are empty, and NSAffichageDisponible reports which
 * build this is.
 */
#include "platform/appkit/FenetresX.h"

#include <atomic>
#include <cmath>

#include "platform/appkit/AffichageAppKit.h"

#ifdef VORA_APPKIT_X11
#include <X11/Xlib.h>
#endif

namespace {
// Stored with release and loaded with acquire, so a thread that reads the pointer sees it as it
// was set.
std::atomic<void*> pAffichage{nullptr};
}  // namespace

extern "C" {
void NSFixeAffichage(void* affichage) { pAffichage.store(affichage, std::memory_order_release); }
void* NSAffichage() { return pAffichage.load(std::memory_order_acquire); }
Boolean NSAffichageDisponible() {
#ifdef VORA_APPKIT_X11
    return 1;
#else
    return 0;
#endif
}
}  // extern "C"

namespace fenetres_x {

#ifdef VORA_APPKIT_X11

namespace {
Display* D() { return static_cast<Display*>(pAffichage.load(std::memory_order_acquire)); }
// X sizes are at least 1 pixel and at most 32767.
unsigned int Dimension(double v) {
    // The negated test sends NaN to 1 as well: 0.4 gives 1, 99.6 rounds to 100, and 40000 gives
    // 32767.
    if (!(v >= 1.0)) return 1;
    return v > 32767.0 ? 32767u : static_cast<unsigned int>(std::lround(v));
}
// Infinite or NaN coordinates become 0; others are clamped to X's 16-bit range, so -50000.0 gives
// -32768.
int Position(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, v))));
}
}  // namespace

bool Active() { return D() != nullptr; }

unsigned long CreeFenetre(const NSRect& cadre, bool bHaut) {
    Display* d = D();
    if (d == nullptr) return 0;
    // A child of the root in both cases, with border width 0 and a white background.
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), Position(cadre.origin.x), Position(cadre.origin.y),
                                         Dimension(cadre.size.width), Dimension(cadre.size.height), 0,
                                         BlackPixel(d, DefaultScreen(d)), WhitePixel(d, DefaultScreen(d)));
    // Only a top-level is mapped here; a view's window stays unmapped until PlaceDans puts it into
    // a parent.
    if (bHaut) XMapWindow(d, w);
    XSync(d, False);
    return w;
}

void Detruit(unsigned long fenetre) {
    Display* d = D();
    if (d == nullptr || fenetre == 0) return;
    XDestroyWindow(d, fenetre);
    XSync(d, False);
}

void PlaceDans(unsigned long fenetre, unsigned long parent, const NSRect& cadre) {
    Display* d = D();
    if (d == nullptr || fenetre == 0 || parent == 0) return;
    XReparentWindow(d, fenetre, parent, Position(cadre.origin.x), Position(cadre.origin.y));
    XMapWindow(d, fenetre);
    XSync(d, False);
}

void Detache(unsigned long fenetre) {
    Display* d = D();
    if (d == nullptr || fenetre == 0) return;
    XUnmapWindow(d, fenetre);
    // Reparenting to the root keeps the window alive when its old parent is destroyed; it waits
    // there unmapped at 0,0.
    XReparentWindow(d, fenetre, DefaultRootWindow(d), 0, 0);
    XSync(d, False);
}

void Deplace(unsigned long fenetre, const NSRect& cadre) {
    Display* d = D();
    if (d == nullptr || fenetre == 0) return;
    XMoveResizeWindow(d, fenetre, Position(cadre.origin.x), Position(cadre.origin.y), Dimension(cadre.size.width),
                      Dimension(cadre.size.height));
    XSync(d, False);
}

std::vector<unsigned long> Enfants(unsigned long fenetre) {
    std::vector<unsigned long> t;
    Display* d = D();
    if (d == nullptr || fenetre == 0) return t;
    Window racine = 0, parent = 0;
    Window* enfants = nullptr;
    unsigned int n = 0;
    // XQueryTree answers 0 on failure, which leaves t empty; its list comes bottom-most first and
    // is freed with XFree.
    if (XQueryTree(d, fenetre, &racine, &parent, &enfants, &n) != 0) {
        t.assign(enfants, enfants + n);
        if (enfants != nullptr) XFree(enfants);
    }
    return t;
}

bool Geometrie(unsigned long fenetre, NSRect& cadre) {
    Display* d = D();
    if (d == nullptr || fenetre == 0) return false;
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, fenetre, &a) == 0) return false;
    // Position relative to the parent, size in pixels.
    cadre = NSMakeRect(a.x, a.y, a.width, a.height);
    return true;
}

#else

bool Active() { return false; }
unsigned long CreeFenetre(const NSRect&, bool) { return 0; }
void Detruit(unsigned long) {}
void PlaceDans(unsigned long, unsigned long, const NSRect&) {}
void Detache(unsigned long) {}
void Deplace(unsigned long, const NSRect&) {}
std::vector<unsigned long> Enfants(unsigned long) { return {}; }
bool Geometrie(unsigned long, NSRect&) { return false; }

#endif

}  // namespace fenetres_x
