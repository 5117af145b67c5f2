/*
 * Builds, on first use, the shared setup that the editor-view tests read. bPret ends true only
 * when placing the bundle, opening the double and all four symbol lookups succeed, so a test
 * should check it before calling any journal pointer. Editeur copies the journal entry by entry,
 * and Compte counts one opcode in that copy.
 */
#pragma once

#include <dlfcn.h>
#include <pthread.h>

#include <cstdint>
#include <vector>

#include "BancAu.h"
#include "DoubleAu.h"
#include "support/au/DoubleVst.h"

// The editor view's tests: one root per process with the double placed in
// it, and the double's editor journal (reached by dlsym of the same module).
namespace banc_au {

struct stEnvVue {
    CRacineTemp racine;
    CDouble d;
    void* pModule = nullptr;
    decltype(&::DoubleVst_NombreAppelsEditeur) NombreAppelsEditeur = nullptr;
    decltype(&::DoubleVst_LitAppelEditeur) LitAppelEditeur = nullptr;
    decltype(&::DoubleVst_Chevauchements) Chevauchements = nullptr;
    decltype(&::DoubleVst_FenetreEditeur) FenetreEditeur = nullptr;
    bool bPret = false;

    stEnvVue() {
        // The bundle is placed before the double opens it; an empty root path leaves bPret false,
        // though the root is still set below.
        bPret = !racine.Chemin().empty() && PlaceBundle(racine.Chemin(), VORA_DOUBLE_VST);
        FixeRacineSupportApplication(racine.Chemin().c_str());
        bPret = bPret && d.Ouvre(ExecutableVst(racine.Chemin()));
        pModule = dlopen(ExecutableVst(racine.Chemin()).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (pModule == nullptr) {
            bPret = false;
            return;
        }
        NombreAppelsEditeur = reinterpret_cast<decltype(NombreAppelsEditeur)>(dlsym(pModule, "DoubleVst_NombreAppelsEditeur"));
        LitAppelEditeur = reinterpret_cast<decltype(LitAppelEditeur)>(dlsym(pModule, "DoubleVst_LitAppelEditeur"));
        Chevauchements = reinterpret_cast<decltype(Chevauchements)>(dlsym(pModule, "DoubleVst_Chevauchements"));
        FenetreEditeur = reinterpret_cast<decltype(FenetreEditeur)>(dlsym(pModule, "DoubleVst_FenetreEditeur"));
        // Any missing symbol leaves bPret false while the other pointers stay set.
        bPret = bPret && NombreAppelsEditeur && LitAppelEditeur && Chevauchements && FenetreEditeur;
    }

    std::vector<double_vst::stAppelEditeur> Editeur() const {
        std::vector<double_vst::stAppelEditeur> t;
        // The count is read again on each pass, so the loop also reads entries logged while it
        // runs.
        for (int i = 0; i < NombreAppelsEditeur(); ++i) {
            double_vst::stAppelEditeur a{};
            LitAppelEditeur(i, &a);
            t.push_back(a);
        }
        return t;
    }
    // The editor calls of one opcode.
    int Compte(std::int32_t iOpcode) const {
        int n = 0;
        // Each match adds 1. For opcodes {14, 19, 19, 15}, Compte(kOpEditIdle) answers 2.
        for (const auto& a : Editeur()) n += a.iOpcode == iOpcode;
        return n;
    }
};

inline stEnvVue& EnvVue() {
    // A function-local static is built once, on the first call, and lives until the process exits.
    static stEnvVue e;
    return e;
}

inline std::uint64_t FilCourant() { return static_cast<std::uint64_t>(pthread_self()); }

// The opcode values that Compte is called with.
constexpr std::int32_t kOpOpen = 0, kOpClose = 1, kOpEditOpen = 14, kOpEditClose = 15, kOpEditIdle = 19,
                       kOpVendeur = 50;

}  // namespace banc_au
