#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/hote/CHoteVst.h"
#include "platform/vst/EvenementsVst.h"

// The bench of the tests that reach the instrument only as a host does: the
// built module loaded with dlopen, driven through its record and dispatcher.
// The user folder goes into the test's own folder (the preferences root is
// taken from the environment when an instance starts).
namespace banc_vora3 {

constexpr const char* kModule = VORA3_MODULE;

inline std::string DossierEssais(const char* sNom) { return std::string(VORA3_DOSSIER_ESSAIS) + "/" + sNom; }

// The preferences root: a folder under the test folder, or an absolute root
// such as "/dev/null/x" where no folder can be made.
inline void Preferences(const std::string& sRacine) { setenv("XDG_CONFIG_HOME", sRacine.c_str(), 1); }

inline VstMidiEvent Midi(int iDecalage, int iStatut, int iDonnee1, int iDonnee2) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = iDecalage;
    e.midiData[0] = static_cast<char>(iStatut);
    e.midiData[1] = static_cast<char>(iDonnee1);
    e.midiData[2] = static_cast<char>(iDonnee2);
    return e;
}

// One loaded and started instance.
class CInstance {
public:
    explicit CInstance(double dFreqEch = 44100.0, int iBloc = 512, const char* sDossier = "prefs") {
        Preferences(sDossier[0] == '/' ? std::string(sDossier) : DossierEssais(sDossier));
        // Renders run far faster than real time: no timer thread, so every
        // re-application after a fade is the audio thread's, at a fixed place.
        setenv("VORA3_MINUTERIE_MANUELLE", "1", 1);
        bCharge = hote.Charge(kModule);
        if (bCharge) hote.Demarre(dFreqEch, iBloc);
        fe = dFreqEch;
    }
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
    // Past the start-up fade: fade-out, the wait for the re-application and
    // the fade-in, with some margin.
    void Stabilise() { Gauche(Echantillons(1.6)); }

    void Evenements(const std::vector<VstMidiEvent>& e) {
        hote.EnvoieEvenements(e.data(), static_cast<int>(e.size()));
    }
    float LitParametre(int i) { return hote.Effet()->getParameter(hote.Effet(), i); }
    void EcritParametre(int i, float v) { hote.Effet()->setParameter(hote.Effet(), i, v); }

    // The stored-state block as the host saves it.
    std::vector<unsigned char> Chunk() {
        void* p = nullptr;
        const VstIntPtr n = hote.Dispatch(effGetChunk, 0, 0, &p);
        if (p == nullptr || n <= 0) return {};
        const unsigned char* c = static_cast<const unsigned char*>(p);
        return std::vector<unsigned char>(c, c + n);
    }
    VstIntPtr SetChunk(std::vector<unsigned char> b) {
        return hote.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(b.size()), b.data());
    }

    CHoteVst hote;
    double fe = 44100.0;

private:
    bool bCharge = false;
};

}  // namespace banc_vora3
