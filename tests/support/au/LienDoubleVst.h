/*
 * Opens the test double's shared library by path and resolves each of its exported set-up and
 * journal functions into a typed pointer member. Ouvre must return true before any pointer is
 * called, since every pointer starts null and only a successful lookup fills it. The object owns
 * the handle it opened and closes it when destroyed, which is why copying is forbidden.
 */
#pragma once

#include <dlfcn.h>

#include <string>

#include "support/au/DoubleVst.h"

// Reaches the test double's set-up and reading functions by dlopen of the
// same file a host loaded (dlopen of a loaded file answers the same module,
// so these read the journal of the instances the host made). Header-only.
class CLienDoubleVst {
public:
    CLienDoubleVst() = default;
    ~CLienDoubleVst() {
        if (pModule != nullptr) dlclose(pModule);
    }
    // A copy would hold the same handle, and both destructors would call dlclose on it.
    CLienDoubleVst(const CLienDoubleVst&) = delete;
    CLienDoubleVst& operator=(const CLienDoubleVst&) = delete;

    // True when the file loads and every function is found.
    bool Ouvre(const std::string& chemin) {
        // RTLD_NOW resolves every reference at load, so an unresolved dependency makes Ouvre fail
        // here rather than at the first call; RTLD_LOCAL keeps the module's symbols out of the
        // global namespace.
        pModule = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (pModule == nullptr) return false;
        // The && chain stops at the first missing symbol, so the pointers after it stay null even
        // though Ouvre returns false.
        return Trouve(Reinitialise, "DoubleVst_Reinitialise") &&
               Trouve(FixeNombreParametres, "DoubleVst_FixeNombreParametres") &&
               Trouve(FixeRefus, "DoubleVst_FixeRefus") && Trouve(FixeRectangle, "DoubleVst_FixeRectangle") &&
               Trouve(FixeChunk, "DoubleVst_FixeChunk") && Trouve(FixeNomParametre, "DoubleVst_FixeNomParametre") &&
               Trouve(AjouteRappel, "DoubleVst_AjouteRappel") && Trouve(NombreAppels, "DoubleVst_NombreAppels") &&
               Trouve(LitAppel, "DoubleVst_LitAppel") && Trouve(NombreEvenements, "DoubleVst_NombreEvenements") &&
               Trouve(LitEvenement, "DoubleVst_LitEvenement") && Trouve(NombreRappels, "DoubleVst_NombreRappels") &&
               Trouve(LitRappel, "DoubleVst_LitRappel") && Trouve(NombreEntrees, "DoubleVst_NombreEntrees") &&
               Trouve(LitEntree, "DoubleVst_LitEntree") && Trouve(InstancesVivantes, "DoubleVst_InstancesVivantes") &&
               Trouve(DernierChunkRecu, "DoubleVst_DernierChunkRecu") && Trouve(Parametre, "DoubleVst_Parametre");
    }

    // decltype takes each pointer's type from the declaration in DoubleVst.h, so a changed
    // signature there changes the pointer type here and breaks calls at compile time.
    decltype(&DoubleVst_Reinitialise) Reinitialise = nullptr;
    decltype(&DoubleVst_FixeNombreParametres) FixeNombreParametres = nullptr;
    decltype(&DoubleVst_FixeRefus) FixeRefus = nullptr;
    decltype(&DoubleVst_FixeRectangle) FixeRectangle = nullptr;
    decltype(&DoubleVst_FixeChunk) FixeChunk = nullptr;
    decltype(&DoubleVst_FixeNomParametre) FixeNomParametre = nullptr;
    decltype(&DoubleVst_AjouteRappel) AjouteRappel = nullptr;
    decltype(&DoubleVst_NombreAppels) NombreAppels = nullptr;
    decltype(&DoubleVst_LitAppel) LitAppel = nullptr;
    decltype(&DoubleVst_NombreEvenements) NombreEvenements = nullptr;
    decltype(&DoubleVst_LitEvenement) LitEvenement = nullptr;
    decltype(&DoubleVst_NombreRappels) NombreRappels = nullptr;
    decltype(&DoubleVst_LitRappel) LitRappel = nullptr;
    decltype(&DoubleVst_NombreEntrees) NombreEntrees = nullptr;
    decltype(&DoubleVst_LitEntree) LitEntree = nullptr;
    decltype(&DoubleVst_InstancesVivantes) InstancesVivantes = nullptr;
    decltype(&DoubleVst_DernierChunkRecu) DernierChunkRecu = nullptr;
    decltype(&DoubleVst_Parametre) Parametre = nullptr;

private:
    template <class F>
    bool Trouve(F& f, const char* nom) {
        // dlsym answers void*, hence the reinterpret_cast to the member's function-pointer type; a
        // null answer leaves the member null and fails Ouvre.
        f = reinterpret_cast<F>(dlsym(pModule, nom));
        return f != nullptr;
    }

    void* pModule = nullptr;
};
