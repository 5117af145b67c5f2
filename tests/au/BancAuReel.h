#pragma once

// What the tests of the wrapper with the real plug-in share: the driver run
// in a process of its own, the fixture, and one unit on the real plug-in
// past its start-up.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BancAu.h"

namespace banc_au {

constexpr const char* kHote = VORA_AU_HOST;
constexpr std::size_t kOctetsChunk = 19452;

inline stEnvPluginReel& Env() { return EnvPluginReel(); }

inline std::string Entre(const std::string& s) { return "'" + s + "'"; }

// Runs the driver in a process of its own; its output in sSortie.
// The driver's run, its output in sSortie. With iSecondesMax, a run that
// would hang (a loader blocked on a FIFO) is killed then: exit 124. With
// sDossier, it runs there (where its default output would go).
inline int Pilote(const std::string& sArguments, std::string& sSortie, int iSecondesMax = 0, const std::string& sDossier = "") {
    const std::string sJournal = Env().racine.Chemin() + "/pilote.txt";
    const std::string sBorne = iSecondesMax > 0 ? "timeout -k 5 " + std::to_string(iSecondesMax) + " " : std::string();
    const std::string sIci = sDossier.empty() ? std::string() : "cd " + Entre(sDossier) + " && ";
    const int r =
        std::system((sIci + sBorne + Entre(kHote) + " " + sArguments + " > " + Entre(sJournal) + " 2>&1").c_str());
    std::ifstream f(sJournal);
    std::stringstream ss;
    ss << f.rdbuf();
    sSortie = ss.str();
    return r;
}

class AuReel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Env().racine.Chemin().empty()); }
};

// One unit on the real plug-in, initialised and past its start-up.
struct stUniteReelle {
    CUnite u;
    explicit stUniteReelle(double fe = 44100.0) {
        EXPECT_EQ(u.Initialise(fe), noErr);
        Rends(static_cast<int>(2.0 * fe));
    }
    void Rends(int n) {
        std::vector<float> g(512), d(512);
        for (int fait = 0; fait < n; fait += 512) u.RendsDeuxTampons(g.data(), d.data(), 512);
    }
    std::vector<float> Gauche(int n) {
        std::vector<float> t, g(512), d(512);
        for (int fait = 0; fait < n; fait += 512) {
            u.RendsDeuxTampons(g.data(), d.data(), 512);
            t.insert(t.end(), g.begin(), g.end());
        }
        return t;
    }
    std::vector<unsigned char> Chunk() {
        CFPropertyListRef p = nullptr;
        UInt32 t = sizeof p;
        std::vector<unsigned char> b;
        if (AudioUnitGetProperty(u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, &t) != noErr ||
            p == nullptr)
            return b;
        CFDataRef v = static_cast<CFDataRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(p), CFSTR("data")));
        if (v != nullptr && CFGetTypeID(v) == CFDataGetTypeID())
            b.assign(CFDataGetBytePtr(v), CFDataGetBytePtr(v) + CFDataGetLength(v));
        CFRelease(p);
        return b;
    }
    OSStatus Restaure(const std::vector<unsigned char>& b) {
        CFMutableDictionaryRef d =
            CFDictionaryCreateMutable(nullptr, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        CFDataRef v = CFDataCreate(nullptr, b.data(), static_cast<CFIndex>(b.size()));
        CFDictionarySetValue(d, CFSTR("data"), v);
        CFPropertyListRef p = d;
        const OSStatus r =
            AudioUnitSetProperty(u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, sizeof p);
        CFRelease(v);
        CFRelease(d);
        return r;
    }
};

}  // namespace banc_au
