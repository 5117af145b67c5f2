#pragma once

#include <algorithm>
#include <memory>

#include "presets/PatchUsine.h"
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"

// One plug-in object over its own temporary folders: the folder hook points
// the preferences root and the factory folder there (never the real home),
// and the factory folder holds the embedded factory set unless the test asks
// for an empty one. The folders outlive the object (its shutdown writes the
// controller map into the user folder).
class CInstanceEssai {
public:
    struct stReglages {
        CMinuterie::eMode iMode = CMinuterie::eMode::Manuel;
        bool bUsine = true;   // the factory set in the factory folder
        bool bPatch = true;   // the known patch in the current program
        bool bTic = false;    // the first timer tick (the start-up's re-application) done
        audioMasterCallback hote = nullptr;
        double dPeriode = CMinuterie::kPeriodeIdle;  // the timer thread's period
    };

    CInstanceEssai() : CInstanceEssai(stReglages{}) {}
    explicit CInstanceEssai(const stReglages& r) {
        if (r.bUsine) CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        Demarre(r);
    }

    // Builds the object (again, after a reset), its folders kept.
    void Demarre(const stReglages& r) {
        p.reset();
        stOptionsViv3 o;
        o.iModeMinuterie = r.iMode;
        o.dPeriodeMinuterie = r.dPeriode;
        // No panel (the build's factory would give the real window): the
        // tests that need one attach the recording panel.
        o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
        p = std::make_unique<CViv3>(r.hote, o);
        // Program A from the default table with the known patch, applied
        // again (at once: processing has not started).
        if (r.bPatch && p->EstConstruit()) {
            p->PresetDefault();
            patch_usine::Applique(p->ProgrammeCourant());
            p->DemandeReapplication();
        }
        if (r.bTic) p->TicMinuterie();
    }
    void Ferme() { p.reset(); }
    // Resumed with the host's calls started: an empty event list, as a host
    // sends before its first block, renders nothing. From the resume on the
    // audio thread applies what the edits leave due.
    void EnMarche() {
        p->resume();
        VstEvents e{};
        p->processEvents(&e);
    }

    CViv3* operator->() const { return p.get(); }
    CViv3& operator*() const { return *p; }
    CViv3* get() const { return p.get(); }

    CEnvironnementPresets env;
    std::unique_ptr<CViv3> p;
};

// An instance whose start-up re-application has run (its first timer tick),
// optionally with a host callback.
inline CInstanceEssai InstancePrete(audioMasterCallback hote = nullptr) {
    CInstanceEssai::stReglages r;
    r.hote = hote;
    r.bTic = true;
    return CInstanceEssai(r);
}
