#pragma once

#include "platform/vstgui/CFenetreFrame.h"
#include "platform/vstgui/ConstantesGui.h"

#include <cairo.h>

// Xlib's own types, named without its header (whose macros None, True,
// Status... would leak into every file that includes this one).
struct _XDisplay;
union _XEvent;

namespace VSTGUI {

class CFrame;

// The X11 window of a frame: a child window of the host's window, on an Xlib
// connection of its own (never the host's Display, never XInitThreads: a
// plug-in cannot be the first Xlib caller of a process). One connection per
// open editor, used only on the editor's thread, closed with the frame.
//
// Open makes the child window with the frame's size, selects exposure,
// button, motion, enter/leave, focus and structure events, maps it and
// syncs the connection, so a host that looks for the child at once finds it.
// The frame's backing image is shown through a cairo Xlib surface, damaged
// rectangles only.
//
// Events become the mouse-button word: buttons 1, 2, 3 give left (2),
// middle (4), right (8); Shift 16; Ctrl 32 (the Command role); Alt 64
// (Option); Super 128 (the Control role). Buttons 4 and 5 are the wheel,
// +1 and -1 at the pointer; 6 and 7 are ignored. Keys are selected only
// while the frame has a modal or focus view (PrendTouches): then they go
// through XLookupString to that view, and a key it does not use is sent on
// to the parent window; otherwise the server itself passes every key on to
// the host's window. Leaving the window
// puts the frame's mouse location outside it.
//
// The pump reads every pending event without blocking and dispatches it. It
// is never re-entered: a pump asked for while an event is being dispatched
// (an editor command that ends with its own idle) reads nothing. The modal
// loop (a blocking panel) is the one place that reads events inside a
// dispatch.
class CFenetreX11 : public CFenetreFrame {
public:
    // Opens the connection and the child window of the parent window id;
    // null when no display can be opened or the parent is not a window.
    static CFenetreX11* Cree(CFrame* frame, unsigned long fenetreParent);
    // The factory handed to CFrame::setFabriqueFenetre (the parent window id
    // is the pointer's value).
    static CFenetreFrame* Fabrique(CFrame* frame, void* fenetreParent);
    // Whether a display can be opened and the id names a window on it.
    static bool ParentUtilisable(unsigned long fenetreParent);
    ~CFenetreX11() override;

    void Montre(cairo_surface_t* image, const CRect& zone) override;
    void Pompe() override;
    void DemandeFocus(bool prendre) override;
    void PrendTouches(bool prendre) override;
    bool AFocus() const override { return bFocus; }
    bool BoucleModale(bool (*continuer)(void* donnees), void* donnees) override;
    void* RetourneFenetre() const override;

    // Waits until the server has handled every request made so far (drawing
    // included): for a test host that reads the window back.
    void Synchronise();
    // The window was destroyed under us (the parent went away).
    bool EstDetruite() const { return bDetruite; }
    _XDisplay* getDisplay() const { return pAffichage; }
    unsigned long getWindow() const { return iFenetre; }
    // X protocol errors seen on this connection (they are absorbed).
    long NombreErreurs() const;

    // The mouse-button word of an X pointer state (modifier and button
    // masks) with the button that changed (1..3, 0 for none).
    static long MotBoutons(unsigned int etat, unsigned int bouton);
    // A key as the frame takes it, from the keysym and the text that
    // XLookupString gave and the X modifier state.
    static stToucheClavier ToucheDepuisX(unsigned long keysym, const char* texte, int longueur, unsigned int etat);

private:
    CFenetreX11(CFrame* frame, _XDisplay* affichage, int place, unsigned long parent);
    bool Ouvre(long largeur, long hauteur);
    void Traite(_XEvent& evenement);
    void LitEvenements();
    // A key the panel did not use, sent on to the parent window (a release
    // only when its press was).
    void TransmetAuParent(_XEvent& evenement);

    CFrame* pFrame;
    _XDisplay* pAffichage;
    int iPlace;  // the connection's slot in the error handler's table
    unsigned long iParent;
    unsigned long iFenetre = 0;
    cairo_surface_t* pSurfaceX = nullptr;
    bool bDansPompe = false;
    bool bDetruite = false;
    bool bFocus = false;
    bool bTouches = false;          // key events selected
    bool tTransmises[256] = {};     // keycodes whose press was handed on
};

}  // namespace VSTGUI
