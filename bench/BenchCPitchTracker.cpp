#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/effects/CPitchTracker.h"

namespace {

constexpr int N = 44;

// The engine's pitch tracker following a 440 Hz tone (its five block filters
// retuned every frame).
class FixturePitchTracker : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        tracker.Init(48000.0f, N);
        tracker.SetZero(1.0f, 3, 1);
        tracker.SetQualite(10.0f, 1.0f);
        sortie = tracker.GetStructureEchangeSortie();
        // One second of the tone, whole frames, read in a loop (fixed content).
        for (size_t i = 0; i < entree.size(); ++i)
            entree[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * i / 48000.0));
    }
    void TearDown(const benchmark::State&) override { tracker.Fin(); }

    CPitchTracker tracker;
    std::vector<float> entree = std::vector<float>(1090 * N), zero = std::vector<float>(N, 0.0f);
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixturePitchTracker, Trame)(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        tracker.TraitementBuffer(entree.data() + i, zero.data());
        i = (i + N) % entree.size();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
