#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "presets/PatchUsine.h"
#include "platform/hote/CHoteVst.h"
#include "platform/vst/EvenementsVst.h"
#include "presets/ZoneChunk.h"
#include "support/AppelsVst.h"

// The bench of the tests that reach the instrument only as a host does: the
// built module loaded with dlopen, driven through its record and dispatcher.
// Every folder the instrument looks at comes from the environment when an
// instance starts: the home, the preferences root and the data folders are
// pointed into a temporary folder of the instance (never the real home).
namespace banc_vora3 {

constexpr const char* kModule = VORA3_MODULE;
// The build's configured factory folder, searched before any other.
constexpr const char* kDossierUsineConfigure = VORA3_DOSSIER_USINE_CONFIGURE;

// A short temporary root with the environment pointed into it: home, the
// preferences ("config"), the per-user data ("data", where the factory set
// is installed from the module's embedded copy) and the shared data folders
// ("partage"). With an unusable root ("/dev/null/x") no folder can be made.
class CRacine {
public:
    explicit CRacine(bool bUtilisable = true) {
        if (bUtilisable) {
            char s[] = "/tmp/v3XXXXXX";
            if (mkdtemp(s) != nullptr) sRacine = s;
        }
        const std::string r = sRacine.empty() ? std::string("/dev/null/x") : sRacine;
        setenv("HOME", r.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (r + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (r + "/data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (r + "/partage").c_str(), 1);
    }
    ~CRacine() {
        std::error_code e;
        if (!sRacine.empty()) std::filesystem::remove_all(sRacine, e);
    }
    CRacine(const CRacine&) = delete;
    CRacine& operator=(const CRacine&) = delete;
    std::string Utilisateur() const { return sRacine + "/config/VORA-lab/VORA 3/User/"; }
    std::string sRacine;
};

// True when the build's configured factory folder holds a factory set (an
// installed instrument): an instance then always finds preset 0 there.
inline bool UsineInstallee() {
    return std::filesystem::exists(std::string(kDossierUsineConfigure) + "preset0000.inf");
}

// One loaded and started instance.
class CInstance {
public:
    // bUtilisable false: no folder can be made (no preferences, no data).
    // bPatch: program A becomes the default table's program (an empty
    // default-settings file makes the start-up fill it) with the known patch
    // laid over it through a stored state, whatever the factory presets hold.
    explicit CInstance(double dFreqEch = 44100.0, int iBloc = 512, bool bUtilisable = true, bool bPatch = true)
        : racine(bUtilisable) {
        bPatch = bPatch && bUtilisable;
        if (bPatch) {
            std::filesystem::create_directories(racine.Utilisateur() + "Matrix");
            std::filesystem::create_directories(racine.Utilisateur() + "Sequencer");
            std::ofstream(racine.Utilisateur() + "InitSettings", std::ios::binary);
        }
        // Renders run far faster than real time: no timer thread, so every
        // re-application after a fade is the audio thread's, at a fixed place.
        setenv("VORA3_MINUTERIE_MANUELLE", "1", 1);
        bCharge = hote.Charge(kModule);
        if (bCharge) hote.Demarre(dFreqEch, iBloc);
        fe = dFreqEch;
        if (bCharge && bPatch) {
            std::vector<unsigned char> b = Chunk();
            if (b.size() == sizeof(ZoneChunk_3_0)) {
                ZoneChunk_3_0 z;
                std::memcpy(&z, b.data(), sizeof z);
                patch_usine::Applique(z.mProgrammeA);
                z.mProgrammeA.mParametres.iModifie = 0;
                std::memcpy(b.data(), &z, sizeof z);
                // Resumed with no block yet: the state is applied at once,
                // in place from the first sample.
                bPatchPose = SetChunk(b) == 0;
            }
        }
    }
    bool PatchPose() const { return bPatchPose; }
    bool Charge() const { return bCharge; }
    int Echantillons(double s) const { return static_cast<int>(s * fe); }

    // Renders n samples in blocks of iBloc into both channels (appended).
    void Rendu(int n, int iBloc, std::vector<float>& g, std::vector<float>& d) {
        std::vector<float> tg(static_cast<std::size_t>(iBloc)), td(static_cast<std::size_t>(iBloc));
        float* s[2] = {tg.data(), td.data()};
        for (int fait = 0; fait < n; fait += iBloc) {
            const int k = std::min(iBloc, n - fait);
            hote.Traite(nullptr, s, k);
            g.insert(g.end(), tg.begin(), tg.begin() + k);
            d.insert(d.end(), td.begin(), td.begin() + k);
        }
    }
    std::vector<float> Gauche(int n, int iBloc = 512) {
        std::vector<float> g, d;
        Rendu(n, iBloc, g, d);
        return g;
    }
    // Past the start: the engine's glides and the notes' settling, with
    // some margin.
    void Stabilise() {
        EXPECT_TRUE(bPatchPose) << "the known patch";
        Gauche(Echantillons(1.6));
    }

    void Evenements(const std::vector<VstMidiEvent>& e) {
        hote.EnvoieEvenements(e.data(), static_cast<int>(e.size()));
    }
    float LitParametre(int i) { return hote.Effet()->getParameter(hote.Effet(), i); }
    void EcritParametre(int i, float v) { hote.Effet()->setParameter(hote.Effet(), i, v); }

    // The stored-state block as the host saves it.
    std::vector<unsigned char> Chunk() { return hote.Chunk(); }
    VstIntPtr SetChunk(std::vector<unsigned char> b) {
        return hote.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(b.size()), b.data());
    }

    // Declared first: the folders outlive the module's shutdown, which writes into them.
    CRacine racine;
    CHoteVst hote;
    double fe = 44100.0;

private:
    bool bCharge = false;
    bool bPatchPose = false;
};

}  // namespace banc_vora3
