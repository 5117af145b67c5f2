/*
 * Lets the tests reach the VST test double's configuration and journal. Ouvre loads the double's
 * module and fills one typed function pointer for each DoubleVst_ export. Appels, Tous and
 * Evenements then read the journal by index through those pointers and copy it into vectors. Ouvre
 * must succeed before any pointer or reader is used, since every pointer starts null.
 */
#pragma once

#include <dlfcn.h>

#include <string>

#include "support/au/DoubleVst.h"

// The test double's configuration and journal, reached by dlopen of the
// very file the wrapper loaded (the same handle) and dlsym of each name.
namespace banc_au {

class CDouble {
public:
    bool Ouvre(const std::string& sChemin) {
        // RTLD_NOW binds every symbol of the module at load, so an unresolved one makes dlopen
        // fail here and Ouvre return false.
        pModule = dlopen(sChemin.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (pModule == nullptr) return false;
// Each use gives member nom the address of DoubleVst_nom, cast to that function's own type; an
// export dlsym cannot find leaves its member null instead of failing the build.
#define VORA_RESOUT(nom) nom = reinterpret_cast<decltype(&::DoubleVst_##nom)>(dlsym(pModule, "DoubleVst_" #nom))
        VORA_RESOUT(Reinitialise);
        VORA_RESOUT(FixeNombreParametres);
        VORA_RESOUT(FixeRefus);
        VORA_RESOUT(FixeRectangle);
        VORA_RESOUT(FixeChunk);
        VORA_RESOUT(FixeNomParametre);
        VORA_RESOUT(AjouteRappel);
        VORA_RESOUT(NombreAppels);
        VORA_RESOUT(LitAppel);
        VORA_RESOUT(NombreEvenements);
        VORA_RESOUT(LitEvenement);
        VORA_RESOUT(NombreRappels);
        VORA_RESOUT(LitRappel);
        VORA_RESOUT(NombreEntrees);
        VORA_RESOUT(LitEntree);
        VORA_RESOUT(InstancesVivantes);
        VORA_RESOUT(DernierChunkRecu);
        VORA_RESOUT(Parametre);
#undef VORA_RESOUT
        // Success needs only these three resolved; the other members may still be null afterwards.
        return Reinitialise != nullptr && Parametre != nullptr && LitAppel != nullptr;
    }

    // The journal's calls of one opcode (all instances when iInstance < 0).
    std::vector<double_vst::stAppel> Appels(std::int32_t iOpcode, int iInstance = -1) const {
        std::vector<double_vst::stAppel> t;
        // The journal is read in index order, so the result keeps the order of the calls; for
        // example, opcode 24 with iInstance -1 returns every instance's set-chunk call in turn.
        for (int i = 0; i < NombreAppels(); ++i) {
            double_vst::stAppel a{};
            LitAppel(i, &a);
            if (a.iOpcode == iOpcode && (iInstance < 0 || a.iInstance == iInstance)) t.push_back(a);
        }
        return t;
    }
    std::vector<double_vst::stAppel> Tous() const {
        std::vector<double_vst::stAppel> t;
        for (int i = 0; i < NombreAppels(); ++i) {
            // Zero-initialised first, so any field LitAppel does not write reads as zero.
            double_vst::stAppel a{};
            LitAppel(i, &a);
            t.push_back(a);
        }
        return t;
    }
    std::vector<double_vst::stEvenement> Evenements() const {
        std::vector<double_vst::stEvenement> t;
        for (int i = 0; i < NombreEvenements(); ++i) {
            double_vst::stEvenement e{};
            LitEvenement(i, &e);
            t.push_back(e);
        }
        return t;
    }

    decltype(&::DoubleVst_Reinitialise) Reinitialise = nullptr;
    decltype(&::DoubleVst_FixeNombreParametres) FixeNombreParametres = nullptr;
    decltype(&::DoubleVst_FixeRefus) FixeRefus = nullptr;
    decltype(&::DoubleVst_FixeRectangle) FixeRectangle = nullptr;
    decltype(&::DoubleVst_FixeChunk) FixeChunk = nullptr;
    decltype(&::DoubleVst_FixeNomParametre) FixeNomParametre = nullptr;
    decltype(&::DoubleVst_AjouteRappel) AjouteRappel = nullptr;
    decltype(&::DoubleVst_NombreAppels) NombreAppels = nullptr;
    decltype(&::DoubleVst_LitAppel) LitAppel = nullptr;
    decltype(&::DoubleVst_NombreEvenements) NombreEvenements = nullptr;
    decltype(&::DoubleVst_LitEvenement) LitEvenement = nullptr;
    decltype(&::DoubleVst_NombreRappels) NombreRappels = nullptr;
    decltype(&::DoubleVst_LitRappel) LitRappel = nullptr;
    decltype(&::DoubleVst_NombreEntrees) NombreEntrees = nullptr;
    decltype(&::DoubleVst_LitEntree) LitEntree = nullptr;
    decltype(&::DoubleVst_InstancesVivantes) InstancesVivantes = nullptr;
    decltype(&::DoubleVst_DernierChunkRecu) DernierChunkRecu = nullptr;
    decltype(&::DoubleVst_Parametre) Parametre = nullptr;

private:
    // The dlopen handle, used only by Ouvre's dlsym lookups.
    void* pModule = nullptr;
};

}  // namespace banc_au
