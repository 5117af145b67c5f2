// A thread that only reads (the state, values, names, value texts, the
// browser's names, the editor's idle) never changes what plays: a fixed
// MIDI stream renders bit for bit the same with and without it, in real
// time and offline, in blocks of 64, 256 and 1000 samples. The reader runs
// from before the render's first block to after its last; the render does
// a fixed amount of work, and what it must equal does not depend on the
// reader's speed.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"

namespace {

constexpr int kFe = 44100;
constexpr int kLongueur = 150000;

// Program changes over silence with a note at the same sample, changes
// under notes, pitch bend and wheel sweeps, MIDI matrix presets (64 and
// up) and bank selects.
std::vector<stEvenementPartition> Flux() {
    std::vector<stEvenementPartition> ev;
    auto ajoute = [&ev](long t, int s, int d1, int d2) { ev.push_back({t, Midi(0, s, d1, d2)}); };
    ajoute(0, 0xC0, 1, 0);
    ajoute(0, 0x90, 48, 100);
    ajoute(0, 0x90, 55, 90);
    for (int k = 0; k < 40; ++k) {
        ajoute(2000 + 300 * k, 0xE0, 0, (64 + 2 * k) & 0x7F);
        ajoute(2150 + 300 * k, 0xB0, 1, 3 * k);
    }
    ajoute(16000, 0xC0, 70, 0);
    ajoute(20000, 0xB0, 0, 1);
    ajoute(21000, 0xC0, 3, 0);
    ajoute(60000, 0xB0, 123 + 1, 0);
    ajoute(60000, 0x80, 48, 0);
    ajoute(60000, 0x80, 55, 0);
    // Over silence once the release has died away, a note at the change's
    // own sample, then a matrix preset and a bank select under it.
    ajoute(100000, 0xC0, 2, 0);
    ajoute(100000, 0x90, 60, 110);
    ajoute(104000, 0xC0, 66, 0);
    ajoute(106000, 0xB0, 0, 0);
    for (int k = 0; k < 20; ++k) ajoute(108000 + 500 * k, 0xE0, 0, (40 + 3 * k) & 0x7F);
    ajoute(120000, 0xC0, 5, 0);
    ajoute(122000, 0x90, 64, 100);
    return ev;
}

// Reads everything a host, its automation view and an open panel read,
// round after round, until told to stop.
class CLecteur {
public:
    explicit CLecteur(CViv3& p) : mPlugin(p) {
        mFil = std::thread([this] {
            bool bPremier = true;
            while (!bFin.load(std::memory_order_acquire)) {
                Tour();
                if (bPremier) iTours.store(1, std::memory_order_release);
                bPremier = false;
            }
        });
        // The render starts once the reader has read everything once.
        while (iTours.load(std::memory_order_acquire) == 0) std::this_thread::yield();
    }
    void Arrete() {
        bFin.store(true, std::memory_order_release);
        mFil.join();
    }

private:
    void Tour() {
        void* d = nullptr;
        mPlugin.getChunk(&d, false);
        char s[256];
        for (int i = 0; i < CViv3::kNbParametres; ++i) {
            mPlugin.getParameter(i);
            mPlugin.getParameterName(i, s);
            mPlugin.ParamToValue(i);
            mPlugin.ParamToUnit(i);
        }
        mPlugin.getProgramName(s);
        char a[64], b[64], c[64];
        mPlugin.RetourneNomPreset(a, b, c, 0, 0, 0);
        mPlugin.RetourneNomPresetMatrice(a, 0);
        mPlugin.IdleFunction();
    }

    CViv3& mPlugin;
    std::thread mFil;
    std::atomic<bool> bFin{false};
    std::atomic<int> iTours{0};
};

std::vector<float> Rendu(CViv3& p, int iNiveau, int iBloc, bool bLecteur) {
    return DansUnProcessus([&] {
        gNiveauHote.store(iNiveau);
        p.resume();
        std::unique_ptr<CLecteur> pLecteur;
        if (bLecteur) pLecteur = std::make_unique<CLecteur>(p);
        std::vector<float> r = RenduSurInstance(p, Flux(), iBloc, true, kLongueur);
        if (pLecteur) pLecteur->Arrete();
        return r;
    });
}

// Runs with the reader per block size: in real time 100 for each of the
// three sizes, so that a fault of 1 % of the runs shows with a chance of
// 95 %; offline, where the audio thread waits for another thread's edit
// anyway, fewer. Under a sanitizer and in the 32-bit build a few, at every
// level and block size.
int Essais(int iNiveau) { return cas_reduits::Nombre(iNiveau == 4 ? 20 : 100, 3); }

}  // namespace

TEST(Viv3LecteurFils, UnFilQuiLitNeChangePasLeRendu) {
    CInstanceEssai p = InstanceAForker();
    for (int iNiveau : {2, 4})
        for (int iBloc : {64, 256, 1000}) {
            const std::vector<float> ref = Rendu(*p, iNiveau, iBloc, false);
            ASSERT_EQ(ref.size(), 2u * kLongueur);
            // The change at 100000 comes over silence (below -100 dBFS).
            float fCrete = 0.0f;
            for (int t = 99000; t < 100000; ++t)
                for (int c = 0; c < 2; ++c)
                    fCrete = std::max(fCrete, std::fabs(ref[static_cast<std::size_t>(2 * iBloc * (t / iBloc) +
                                                                                    c * iBloc + t % iBloc)]));
            EXPECT_LT(fCrete, 1e-5f) << "blocks of " << iBloc;
            int iDifferents = 0;
            const int n = Essais(iNiveau);
            for (int k = 0; k < n; ++k)
                if (Rendu(*p, iNiveau, iBloc, true) != ref) ++iDifferents;
            EXPECT_EQ(iDifferents, 0) << "level " << iNiveau << ", blocks of " << iBloc << ", of " << n;
        }
}
