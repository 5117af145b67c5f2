// A host that restores its automation right after it starts an instance:
// each value it sets is the one it reads back at once, from the very first
// call, while the audio thread renders (its first blocks apply the program
// the instance loaded at start-up), also when the host's own thread rendered
// the first block before its audio thread took over. Never the loaded value.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "platform/vst/OpcodesVst.h"
#include "plugin/IndexParametres.h"
#include "support/CasReduits.h"

namespace {

constexpr int kBloc = 256;
constexpr int kInstances = cas_reduits::Nombre(40, 4);
constexpr int kRelectures = 5000;

// The indices set in turn, each to values other than the loaded one (the
// first one's is 0.8 in the test patch).
constexpr int tIndices[] = {LEVEL_SINE_OSCILLATEUR1, FREQUENCE_FILTRE};

}  // namespace

TEST(Viv3RelecturesFils, LesPremieresRelecturesDUneInstanceNeuveRendentLaValeurPosee) {
    // Every other instance, the host's thread renders the first block
    // itself before its audio thread takes over (its first values are then
    // the owner's own, until that thread's first block).
    for (int k = 0; k < 2 * kInstances; ++k) {
        const bool bPremierBlocHote = k % 2 == 1;
        // A fresh instance: the test patch applied again, due at its first
        // block.
        CInstanceEssai p;
        float tCharges[std::size(tIndices)];
        for (std::size_t i = 0; i < std::size(tIndices); ++i) tCharges[i] = p->getParameter(tIndices[i]);
        p->resume();
        if (bPremierBlocHote) {
            std::vector<float> g(kBloc), d(kBloc);
            float* s[2] = {g.data(), d.data()};
            p->processReplacing(nullptr, s, kBloc);
        }
        // The audio thread renders until the host's thread is done; both
        // start together.
        std::atomic<int> iPrets{0};
        std::atomic<bool> bFini{false};
        std::thread audio([&] {
            std::vector<float> g(kBloc), d(kBloc);
            float* s[2] = {g.data(), d.data()};
            iPrets.fetch_add(1, std::memory_order_acq_rel);
            while (iPrets.load(std::memory_order_acquire) < 2) std::this_thread::yield();
            while (!bFini.load(std::memory_order_acquire)) p->processReplacing(nullptr, s, kBloc);
        });
        int iEcarts = 0, iPremier = -1;
        float fLue = 0.0f, fPosee = 0.0f;
        iPrets.fetch_add(1, std::memory_order_acq_rel);
        while (iPrets.load(std::memory_order_acquire) < 2) std::this_thread::yield();
        for (int n = 0; n < kRelectures; ++n) {
            const std::size_t i = static_cast<std::size_t>(n) % std::size(tIndices);
            // Values that never equal the loaded one.
            float v = static_cast<float>(n % 97 + 1) / 100.0f;
            if (v == tCharges[i]) v += 0.005f;
            p->setParameter(tIndices[i], v);
            const float l = p->getParameter(tIndices[i]);
            if (l != v) {
                if (iPremier < 0) {
                    iPremier = n;
                    fLue = l;
                    fPosee = v;
                }
                ++iEcarts;
            }
        }
        bFini.store(true, std::memory_order_release);
        audio.join();
        EXPECT_EQ(iEcarts, 0) << "instance " << k << (bPremierBlocHote ? " (first block on the host's thread)" : "")
                              << ": first at call " << iPremier << ", read " << fLue << " for " << fPosee;
    }
}

// The host moves its rendering to another thread: the thread that rendered
// sets a value between its blocks (the owner's own value, published with
// the next block), then, while the new audio thread's first block is under
// way (held in its call for the transport, before it publishes), reads it
// back. Read there, it is the value set, never the face's older one.
namespace {

struct stPassage {
    std::mutex m;
    std::condition_variable cv;
    bool bDansBloc = false;
    bool bLu = false;
    bool bAttend = false;
};
stPassage* pPassage = nullptr;

VstIntPtr HotePassage(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode != audioMasterGetTime || pPassage == nullptr) return 0;
    std::unique_lock<std::mutex> l(pPassage->m);
    if (!pPassage->bAttend) return 0;
    pPassage->bAttend = false;
    pPassage->bDansBloc = true;
    pPassage->cv.notify_all();
    pPassage->cv.wait(l, [] { return pPassage->bLu; });
    return 0;
}

}  // namespace

TEST(Viv3RelecturesFils, UneValeurDuFilQuiRendaitSeRelitQuandLeRenduPasseAUnAutreFil) {
    const int iIndice = LEVEL_SINE_OSCILLATEUR1;
    for (int k = 0; k < cas_reduits::Nombre(4, 1); ++k) {
        stPassage passage;
        pPassage = &passage;
        CInstanceEssai::stReglages r;
        r.hote = HotePassage;
        CInstanceEssai p(r);
        const float fChargee = p->getParameter(iIndice);
        p->resume();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        // This thread renders, then sets the value between its blocks.
        p->processReplacing(nullptr, s, kBloc);
        const float v = 0.25f + 0.125f * static_cast<float>(k);
        ASSERT_NE(v, fChargee);
        p->setParameter(iIndice, v);
        ASSERT_EQ(p->getParameter(iIndice), v);
        {
            std::lock_guard<std::mutex> l(passage.m);
            passage.bAttend = true;
        }
        std::thread audio([&] {
            std::vector<float> g2(kBloc), d2(kBloc);
            float* s2[2] = {g2.data(), d2.data()};
            p->processReplacing(nullptr, s2, kBloc);
        });
        float fPendant = 0.0f;
        {
            std::unique_lock<std::mutex> l(passage.m);
            passage.cv.wait(l, [&] { return passage.bDansBloc; });
        }
        // The other thread's block is under way: read here.
        fPendant = p->getParameter(iIndice);
        {
            std::lock_guard<std::mutex> l(passage.m);
            passage.bLu = true;
        }
        passage.cv.notify_all();
        audio.join();
        EXPECT_EQ(fPendant, v) << "round " << k << " (loaded " << fChargee << ")";
        EXPECT_EQ(p->getParameter(iIndice), v) << "round " << k << ", after the block";
        pPassage = nullptr;
    }
}
