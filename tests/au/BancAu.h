#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "CModeAu.h"
#include "CTransportHote.h"
#include "au/IdentiteAu.h"
#include "au/WrapperAu.h"
#include "platform/carbon/FichiersCarbon.h"
#include "platform/carbon/RessourcesCarbon.h"
#include "platform/cf/BundlesCF.h"

// The bench of the wrapper's tests: a short temporary application-support
// root per process, the VST bundle placed in it from a built module, and a
// unit opened through the wrapper's entry from the tree the build staged.
// The bundle loads once per process, so every test program (and under
// CTest every test) runs in a process of its own.
namespace banc_au {

constexpr const char* kArbreBuild = VORA_ARBRE_AU_BUILD;

class CRacineTemp {
public:
    CRacineTemp() {
        char s[] = "/tmp/auXXXXXX";
        if (mkdtemp(s) != nullptr) sChemin = s;
    }
    ~CRacineTemp() {
        std::error_code e;
        if (!sChemin.empty()) std::filesystem::remove_all(sChemin, e);
    }
    CRacineTemp(const CRacineTemp&) = delete;
    CRacineTemp& operator=(const CRacineTemp&) = delete;
    const std::string& Chemin() const { return sChemin; }

private:
    std::string sChemin;
};

inline std::string DossierExecutableVst(const std::string& sRacine) {
    return CModeAu::CheminBundleVst(sRacine) + "/" + identite_au::kDossierExecutable;
}
inline std::string ExecutableVst(const std::string& sRacine) {
    return DossierExecutableVst(sRacine) + "/" + identite_au::kExecutableVst;
}

// Copies a built module in as the VST bundle's executable.
inline bool PlaceBundle(const std::string& sRacine, const std::string& sModule) {
    std::error_code e;
    std::filesystem::create_directories(DossierExecutableVst(sRacine), e);
    if (e) return false;
    return std::filesystem::copy_file(sModule, ExecutableVst(sRacine),
                                      std::filesystem::copy_options::overwrite_existing, e) &&
           !e;
}

// One unit: opened through the staged wrapper, with the driver's transport.
class CUnite {
public:
    explicit CUnite(bool bOuvre = true) : mode(kArbreBuild, transport) {
        if (bOuvre) bOuverte = mode.Ouvre();
    }
    bool Ouverte() const { return bOuverte; }
    OSStatus Initialise(double dFreqEch = 44100.0, UInt32 iCanaux = 2) {
        return mode.InitialiseAvec(dFreqEch, iCanaux, false);
    }
    AudioUnit Unite() const { return mode.Unite(); }
    // The wrapper object, through its private property.
    WrapperAu* Objet() {
        WrapperAu* p = nullptr;
        UInt32 taille = sizeof p;
        if (AudioUnitGetProperty(Unite(), WrapperAu::kProprieteWrapper, kAudioUnitScope_Global, 0, &p, &taille) !=
            noErr)
            return nullptr;
        return p;
    }
    OSStatus RendsDeuxTampons(float* g, float* d, UInt32 n, UInt32 drapeaux = 0) {
        AudioBufferListN<2> l{};
        l.mNumberBuffers = 2;
        l.mBuffers[0] = {1, static_cast<UInt32>(n * sizeof(float)), g};
        l.mBuffers[1] = {1, static_cast<UInt32>(n * sizeof(float)), d};
        iDrapeaux = drapeaux;
        AudioTimeStamp t{};
        return AudioUnitRender(Unite(), &iDrapeaux, &t, 0, n, l.Liste());
    }
    OSStatus RendsEntrelace(float* p, UInt32 n, UInt32 drapeaux = 0) {
        AudioBufferListN<1> l{};
        l.mNumberBuffers = 1;
        l.mBuffers[0] = {2, static_cast<UInt32>(2 * n * sizeof(float)), p};
        iDrapeaux = drapeaux;
        AudioTimeStamp t{};
        return AudioUnitRender(Unite(), &iDrapeaux, &t, 0, n, l.Liste());
    }

    CTransportHote transport;
    CModeAu mode;
    AudioUnitRenderActionFlags iDrapeaux = 0;

private:
    bool bOuverte = false;
};

// The process's set-up for the tests against the real plug-in: every folder
// the instrument uses points into a temporary root of the process, the
// plug-in's reprogramming runs without its timer thread (renders are
// deterministic), and the application-support root is the staged tree.
struct stEnvPluginReel {
    CRacineTemp racine;
    stEnvPluginReel() {
        const std::string r = racine.Chemin();
        setenv("HOME", r.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (r + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (r + "/data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (r + "/partage").c_str(), 1);
        setenv("VORA3_MINUTERIE_MANUELLE", "1", 1);
        FixeRacineSupportApplication(kArbreBuild);
    }
};

inline stEnvPluginReel& EnvPluginReel() {
    static stEnvPluginReel e;
    return e;
}

}  // namespace banc_au

