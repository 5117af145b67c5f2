#pragma once

// The idle timer's tests' helpers: host blocks, MIDI sent as a host sends
// it, a user preset written by hand, and two instances sharing one user
// folder.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/CFichierInformation.h"
#include "presets/EnvironnementPresets.h"
#include "support/AppelsVst.h"

namespace minuterie_essai {

inline void Bloc(CViv3& p, int n) {
    std::vector<float> g(static_cast<std::size_t>(n)), d(static_cast<std::size_t>(n));
    float* s[2] = {g.data(), d.data()};
    p.processReplacing(nullptr, s, n);
}

// Through the start-up's fade: the engine renders frames afterwards.
inline void Stabilise(CViv3& p) {
    for (int k = 0; k < 60; ++k) Bloc(p, 441);
    p.TicMinuterie();
    for (int k = 0; k < 60; ++k) Bloc(p, 441);
}

inline void Midi3(CViv3& p, int iStatut, int d1, int d2) {
    VstMidiEvent e = Midi(0, iStatut, d1, d2);
    VstEventsN<1> l{};
    l.numEvents = 1;
    l.events[0] = reinterpret_cast<VstEvent*>(&e);
    p.processEvents(l.Liste());
    // A program change is taken at its sample by the rendering, and applied
    // there over silence, else at the end of its half-second fade-out.
    if (iStatut == 0xC0)
        for (int k = 0; k < 30; ++k) Bloc(p, 1024);
}

// A user preset: its information file and an empty value file.
inline void PresetUtilisateur(const std::string& u, int iNumero, const char* sAuteur, const char* sNom) {
    InfoPreset i{};
    CFichierInformation::Defauts(&i, iNumero);
    std::strcpy(i.sNomPreset, sNom);
    std::strcpy(i.sNomBanque, "Bank");
    std::strcpy(i.sNomAuteur, sAuteur);
    std::strcpy(i.sNomType, "T");
    ASSERT_EQ(CFichierInformation::EcritureInformationPreset(u, i), 0);
    EcritFichier(CFichierInformation::NomFichier(u, iNumero, ".prt"), "");
}

inline int NumeroCourant(CViv3& p) { return p.ProgrammeCourant().mInfo.iNumeroPreset; }

struct stDeuxInstances {
    stDeuxInstances() {
        CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        stOptionsViv3 o;
        o.iModeMinuterie = CMinuterie::eMode::Manuel;
        a = std::make_unique<CViv3>(nullptr, o);
        b = std::make_unique<CViv3>(nullptr, o);
    }
    std::string Carte() const { return LitFichier(env.Utilisateur() + "ControlMIDI"); }
    CEnvironnementPresets env;
    std::unique_ptr<CViv3> a, b;
};

inline void Tics(CViv3& p, int n) {
    for (int k = 0; k < n; ++k) p.TicMinuterie();
}

}  // namespace minuterie_essai
