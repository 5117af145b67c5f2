// The wrapper with the real plug-in: state, parameters, names and Reset
// reach the instrument as when it is driven directly; a damaged saved state
// never harms the process; a host thread beside the render thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "BancAuReel.h"
#include "platform/hote/CHoteVst.h"
#include "support/Mesures.h"
#include "support/OctetsAleatoires.h"

using namespace banc_au;

namespace {

// The plug-in loaded directly from the staged tree.
struct stDirect {
    CHoteVst h;
    explicit stDirect(double fe = 44100.0) {
        EXPECT_TRUE(h.Charge(ExecutableVst(kArbreBuild).c_str(), "VSTPluginMain")) << h.Erreur();
        if (h.Effet() != nullptr) h.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(fe));
    }
    void Rends(int n) {
        std::vector<float> g(512), d(512);
        float* s[2] = {g.data(), d.data()};
        for (int fait = 0; fait < n; fait += 512) h.Traite(nullptr, s, 512);
    }
    std::vector<unsigned char> Chunk() { return h.Chunk(); }
    float Parametre(int i) { return h.Effet()->getParameter(h.Effet(), i); }
};

// The bytes that differ between two chunks, outside the fields the
// plug-in rewrites on load: the nine sequencer rows of each program (program
// bytes 4172..8779), which the engine's sequencer stores back into the
// program once the loaded state has been reprogrammed.
constexpr std::size_t kDebutProgrammeA = 4, kDebutProgrammeB = 9680;
constexpr std::size_t kDebutSequenceur = 4172, kFinSequenceur = 8780;

bool RecritAuChargement(std::size_t i) {
    for (std::size_t p : {kDebutProgrammeA, kDebutProgrammeB})
        if (i >= p + kDebutSequenceur && i < p + kFinSequenceur) return true;
    return false;
}

std::vector<std::size_t> Ecarts(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::vector<std::size_t> t;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i] && !RecritAuChargement(i)) t.push_back(i);
    return t;
}

}  // namespace

// ---- State, parameters, names, Reset --------------------------------------------

TEST_F(AuReel, EtatSauveEtRestaureCommeEnDirect) {
    stUniteReelle a;
    ASSERT_EQ(a.u.mode.EcritParametre(14, 0.25f), noErr);
    const std::vector<unsigned char> b = a.Chunk();
    ASSERT_EQ(b.size(), kOctetsChunk);
    float f = 0.0f;
    std::memcpy(&f, b.data(), 4);
    EXPECT_EQ(f, 3.0f);
    std::memcpy(&f, b.data() + 84, 4);
    EXPECT_EQ(f, 0.25f) << "parameter 14 at byte 84";

    // Handed to a directly loaded instance.
    stDirect d;
    d.Rends(22050);
    ASSERT_EQ(d.h.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(b.size()), const_cast<unsigned char*>(b.data())),
              0);
    d.Rends(44100);
    for (int i = 0; i < 152; ++i) {
        float fAu = -1.0f;
        ASSERT_EQ(a.u.mode.LitParametre(static_cast<UInt32>(i), fAu), noErr);
        EXPECT_EQ(d.Parametre(i), fAu) << i;
    }
    const std::vector<unsigned char> bd = d.Chunk();
    ASSERT_EQ(bd.size(), b.size());
    EXPECT_TRUE(Ecarts(b, bd).empty()) << "first differing byte " << Ecarts(b, bd)[0];

    // A chunk saved directly restores through the unit the same way.
    d.h.Effet()->setParameter(d.h.Effet(), 20, 0.75f);
    const std::vector<unsigned char> b2 = d.Chunk();
    ASSERT_EQ(a.Restaure(b2), noErr);
    a.Rends(44100);
    float fa = 0.0f;
    ASSERT_EQ(a.u.mode.LitParametre(20, fa), noErr);
    EXPECT_EQ(fa, 0.75f);
    const std::vector<unsigned char> b3 = a.Chunk();
    ASSERT_EQ(b3.size(), b2.size());
    EXPECT_TRUE(Ecarts(b2, b3).empty()) << "first differing byte " << Ecarts(b2, b3)[0];
}

TEST_F(AuReel, NomsCourtsDesParametres) {
    stUniteReelle a;
    stDirect d;
    ASSERT_EQ(a.u.mode.ListeParametres().size(), 152u);
    for (int i = 0; i < 152; ++i) {
        char tCourt[64] = {};
        d.h.Dispatch(effGetParamName, i, 0, tCourt);
        AudioUnitParameterInfo info{};
        ASSERT_EQ(a.u.mode.InfoParametre(static_cast<UInt32>(i), info), noErr);
        EXPECT_STREQ(info.name, tCourt) << i;
        EXPECT_GT(std::strlen(info.name), 0u) << i;
    }
}

// The restart reaches the engine: a held note is cut.
TEST_F(AuReel, ResetRedemarreLeMoteur) {
    stUniteReelle a;
    ASSERT_EQ(MusicDeviceMIDIEvent(a.u.Unite(), 0x90, 57, 110, 0), noErr);
    const std::vector<float> avant = a.Gauche(22050);
    const double dAvant = mesures::Rms(avant.data() + 11025, 11025);
    ASSERT_GT(dAvant, 1e-3) << "the held note sounds";
    ASSERT_EQ(AudioUnitReset(a.u.Unite(), kAudioUnitScope_Global, 0), noErr);
    const std::vector<float> apres = a.Gauche(22050);
    const double dApres = mesures::Rms(apres.data() + 11025, 11025);
    EXPECT_LT(dApres, 0.1 * dAvant) << "before " << dAvant << " after " << dApres;
}

// ---- Damaged saved states -----------------------------------------------------------

// Random keys, "data" of every type, random bytes of 0..40000 and mutated
// real chunks: RestoreState answers, the process survives (under the
// sanitizers too), and the unit still renders finite audio and saves.
TEST_F(AuReel, RestaurationDEtatsAleatoiresEtMutes) {
    stUniteReelle a;
    const std::vector<unsigned char> reel = a.Chunk();
    ASSERT_EQ(reel.size(), kOctetsChunk);
    std::mt19937 alea(20261212);
    auto Entier = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    for (int essai = 0; essai < 120; ++essai) {
        CFMutableDictionaryRef d =
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        for (int k = Entier(3); k > 0; --k) {
            const std::string sCle = "k" + std::to_string(alea());
            CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &k);
            CFDictionarySetValue(d, CFChaineConstante(sCle.c_str()), n);
            CFRelease(n);
        }
        CFTypeRef v = nullptr;
        std::vector<unsigned char> b;
        switch (Entier(6)) {
            case 0: v = CFStringCreateWithCString(nullptr, "data", kCFStringEncodingUTF8); break;
            case 1: { const double x = 3.0; v = CFNumberCreate(nullptr, kCFNumberFloat64Type, &x); break; }
            case 2: v = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks); break;
            case 3:
                b.resize(static_cast<std::size_t>(Entier(40001)));
                for (auto& o : b) o = static_cast<unsigned char>(alea());
                break;
            default:
                b = reel;
                for (int m = 1 + Entier(40); m > 0; --m) b[static_cast<std::size_t>(Entier(static_cast<int>(b.size())))] = static_cast<unsigned char>(alea());
                if (Entier(4) == 0) b.resize(static_cast<std::size_t>(Entier(static_cast<int>(b.size()))));
                break;
        }
        if (v == nullptr) v = CFDataCreate(nullptr, b.data(), static_cast<CFIndex>(b.size()));
        if (Entier(8) != 0) CFDictionarySetValue(d, CFSTR("data"), v);
        CFRelease(v);
        CFPropertyListRef p = d;
        const OSStatus r =
            AudioUnitSetProperty(a.u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, sizeof p);
        EXPECT_TRUE(r == noErr || r == kErrAutreEchec) << r;
        CFRelease(d);
        if (essai % 10 == 0) a.Rends(4096);
    }
    const std::vector<float> g = a.Gauche(44100);
    for (float x : g) ASSERT_TRUE(std::isfinite(x));
    EXPECT_EQ(a.Chunk().size(), kOctetsChunk);
}

// A render thread beside a host thread on parameters, properties and state,
// MIDI delivered before each block on the render thread (run under the
// thread sanitizer by name).
TEST_F(AuReel, ConcurrentRenduEtHotePlugInReel) {
    stUniteReelle a;
    ASSERT_EQ(a.u.mode.ListeParametres().size(), 152u);
    std::atomic<bool> bFin{false};
    std::thread rendu([&] {
        std::vector<float> t(2 * 1000);
        // About a minute of audio: a few seconds under the thread sanitizer.
        for (int k = 0; k < 3000; ++k) {
            if (k % 20 == 0) MusicDeviceMIDIEvent(a.u.Unite(), 0x90, 48 + (k / 20) % 24, 100, 17);
            if (k % 20 == 10) MusicDeviceMIDIEvent(a.u.Unite(), 0x80, 48 + (k / 20) % 24, 0, 3);
            a.u.RendsEntrelace(t.data(), 1000);
        }
        bFin.store(true);
    });
    int n = 0;
    while (!bFin.load()) {
        const UInt32 id = static_cast<UInt32>(n % 152);
        a.u.mode.EcritParametre(id, static_cast<float>(n % 7) / 7.0f);
        float f = 0.0f;
        a.u.mode.LitParametre(id, f);
        AudioUnitParameterInfo info{};
        a.u.mode.InfoParametre(id, info);
        if (n % 50 == 0) {
            std::vector<unsigned char> etat;
            a.u.mode.SauveEtat(etat);
        }
        ++n;
    }
    rendu.join();
    EXPECT_GT(n, 0);
}
