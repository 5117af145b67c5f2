#pragma once

#include <atomic>

#include "plugin/CInterfaceEditeurViv3.h"

// The plug-in object's side of its panel, a base of CViv3: the panel
// attached (not owned), what the panel's pointer tells (the MIDI page's
// selected parameter, the parameter under the mouse, the modifier states),
// the panel's direct-call state, and the editor idle's counters with its
// refresh request. Every word is a lone atomic any thread reads: the panel
// sets them from its thread, the dispatch and the idles read them.
class CViv3EtatPanneau {
public:
    // The panel's mouse buttons and modifier keys (CViv3::IndiqueBoutons).
    static constexpr int kBoutonGauche = 0x02, kBoutonDroit = 0x08, kToucheShift = 0x10, kToucheCommande = 0x20,
                         kToucheOption = 0x40, kToucheControl = 0x80;

    // Attaches the panel the dispatch tells what changed (not owned; null
    // detaches it). Until the panel exists nothing is attached.
    void AttacheEditeur(CInterfaceEditeurViv3* pEditeur) { pPanneau.store(pEditeur, std::memory_order_release); }
    CInterfaceEditeurViv3* Editeur() const { return pPanneau.load(std::memory_order_acquire); }
    // The MIDI page's selected parameter (-1 none), as MIDI learn sets it.
    void SetParametreMidi(int iParametre) { iParametreMidi.store(iParametre, std::memory_order_relaxed); }
    int ParametreMidi() const { return iParametreMidi.load(std::memory_order_relaxed); }
    // Asks the editor's next idle to redraw the whole panel.
    void DemandeRafraichissement() { iDemandeRafraichissement.store(1, std::memory_order_relaxed); }
    int RafraichissementDemande() const { return iDemandeRafraichissement.load(std::memory_order_relaxed); }

protected:
    // The panel (not owned), null until one is attached.
    std::atomic<CInterfaceEditeurViv3*> pPanneau{nullptr};
    // Editor pointer state: the MIDI page's selected parameter (MIDI learn waits on it), the parameter under the
    // mouse, the modifier states.
    std::atomic<int> iParametreMidi{-1}, iParametreSouris{-1};
    std::atomic<int> iDroitOuShift{0}, iOptionOuControl{0};
    // The panel's direct-call state (SetProgramEnCours): 1 between its edits; while 0 its plain setParameter calls
    // act as the user's. The only one kept: every other call's travels as the dispatch's argument.
    std::atomic<int> iAppelDirectPanneau{1};
    // Editor idle counters and the editor refresh request.
    std::atomic<int> iCompteurVumetre{0}, iCompteurIdleMoteur{0}, iDemandeRafraichissement{0};
};
