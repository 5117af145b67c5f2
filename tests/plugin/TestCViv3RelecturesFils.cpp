// A host that restores its automation right after it starts an instance:
// each value it sets is the one it reads back at once, from the very first
// call, while the audio thread renders (its first blocks apply the program
// the instance loaded at start-up). Never the loaded value.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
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
    for (int k = 0; k < kInstances; ++k) {
        // A fresh instance: the test patch applied again, due at its first
        // block.
        CInstanceEssai p;
        float tCharges[std::size(tIndices)];
        for (std::size_t i = 0; i < std::size(tIndices); ++i) tCharges[i] = p->getParameter(tIndices[i]);
        p->resume();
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
        EXPECT_EQ(iEcarts, 0) << "instance " << k << ": first at call " << iPremier << ", read " << fLue << " for "
                              << fPosee;
    }
}
