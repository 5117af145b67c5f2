/*
 * Times the ring modulator on two independent 44-sample buffers of seeded noise, passed straight
 * to Traitement each iteration. DC removal is on and the gain is 0.8. The loop reads the first
 * sample of the output structure fetched after Init.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/modules/CRingMod.h"

namespace {

constexpr int N = 44;

// The instrument's ring modulator on the two signals the engine hands it, with
// DC removal on.
class FixtureRingMod : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        // a and b draw from the same generator one after the other, so they hold different values.
        for (float& v : a) v = d(gen);
        for (float& v : b) v = d(gen);
        rm.Init(44100.0f, N);
        sortie = rm.GetStructureEchangeSortie();
        rm.SetRemoveDC(1);
        rm.SetGain(0.8f);
    }
    void TearDown(const benchmark::State&) override { rm.Fin(); }

    CRingMod rm;
    std::vector<float> a = std::vector<float>(N), b = std::vector<float>(N);
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixtureRingMod, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        rm.Traitement(a.data(), b.data());
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
