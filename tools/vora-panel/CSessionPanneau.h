#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "CFenetrePanneau.h"
#include "CHotePanneau.h"
#include "CScriptPanneau.h"

// One look at a plug-in's panel: the editor opened into the tool's window,
// idled at a steady rate (the window's events are read at each tick, and a
// size the plug-in asked for is applied there), and the script's steps run
// between ticks. Everything here runs on the main thread, the editor's.
class CSessionPanneau {
public:
    CSessionPanneau(CHotePanneau& hote, CFenetrePanneau& fenetre, double dFrequenceIdle);

    // effEditGetRect, the window at that size, effEditOpen with the window's
    // id, the rectangle again (it may change once open). False with Erreur()
    // set when the editor refuses.
    bool OuvreEditeur();
    void FermeEditeur();
    bool EditeurOuvert() const { return bOuvert; }

    // Idles for that long (at least one tick); false once the window was closed.
    bool Attend(double dSecondes);
    // Runs the steps in order; false at the first that fails (Erreur() says
    // which) or when the window is closed.
    bool Joue(const std::vector<stCommandePanneau>& tCommandes);

    const std::string& Erreur() const { return sErreur; }
    bool FenetreFermee() const { return bFenetreFermee; }

    // A drag moves the pointer by at most this many pixels per tick.
    static constexpr int kPasGlisse = 5;

private:
    // One idle period: the window's events, a pending size, effEditIdle, then
    // a sleep to the next tick of the steady rate.
    bool Tic();
    bool Joue(const stCommandePanneau& c);
    // Holds down or lets go of a click's or drag's modifier keys (none: nothing).
    bool Modificateurs(const stCommandePanneau& c, bool bAppui);
    bool AppliqueRect();

    CHotePanneau& hote;
    CFenetrePanneau& fenetre;
    std::chrono::steady_clock::duration dPeriode;
    std::chrono::steady_clock::time_point prochainTic;
    bool bOuvert = false;
    bool bFenetreFermee = false;
    std::string sErreur;
};
