#pragma once

#include <string>

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/ProtocoleVueCocoaAU.h"
#include "platform/coreaudio/ServicesAudioUnit.h"

// The host's side of a unit's editor view: reads the Cocoa view property
// (31), resolves the factory class in the bundle it names, makes the factory,
// asks it for a view and puts that view into a window of its own (a mapped
// top-level X window when the AppKit display is set, windowless otherwise).
// Closing takes the view out of the window (the view closes its editor
// then), releases the view and the window, and releases the factory.
//
// Runs on the host's main thread, the thread whose event loop then keeps
// the view alive (BoucleTournePendant, or BoucleAvance in tests).
class CVueHote {
public:
    explicit CVueHote(AudioUnit unite) : unite(unite) {}
    ~CVueHote() { Ferme(); }
    CVueHote(const CVueHote&) = delete;
    CVueHote& operator=(const CVueHote&) = delete;

    // Property 31, the bundle, the class: false with Erreur() set.
    bool CreeFabrique();
    // Asks the factory for a view; when it answers one, retains it and puts
    // it into a new window of the view's frame size. Answers the view, or
    // null (Erreur() says why; the factory may still keep a view of its own).
    NSView* Ouvre();
    // The view out of its window and released, then the window; the
    // factory stays. Harmless when nothing is open.
    void FermeVue();
    // FermeVue, then the factory released.
    void Ferme();

    ProtocoleVueCocoaAU* Fabrique() const { return pFabrique; }
    NSView* Vue() const { return pVue; }
    NSWindow* Fenetre() const { return pFenetre; }
    const std::string& Erreur() const { return sErreur; }
    // The class name that property 31 named.
    const std::string& NomClasse() const { return sClasse; }

private:
    AudioUnit unite;
    ProtocoleVueCocoaAU* pFabrique = nullptr;
    NSView* pVue = nullptr;
    NSWindow* pFenetre = nullptr;
    std::string sErreur;
    std::string sClasse;
};
