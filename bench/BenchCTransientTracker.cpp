/*
 * Times one 44-sample frame of the transient tracker at 48 kHz. SetUp fills the input with
 * fixed-seed noise, initialises and configures the tracker, then takes its outputs before any
 * frame runs. Each timed iteration feeds the same noise with a zero buffer as the second input,
 * and the follower's first sample is kept live so the frame is not optimised away.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/effects/CTransientTracker.h"

namespace {

constexpr int N = 44;

// The engine's transient tracker on a noisy input, with its trigger and
// follower outputs in use (the ones the engine reads).
class FixtureTransientTracker : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& v : entree) v = d(gen);
        tracker.Init(48000.0f, N);
        tracker.SetTransientTracker(0.5f, 0.3f, 40.0f, 1.0f);
        sortie = tracker.GetStructureEchangeSortie(CTransientTracker::kSortieSuiveur);
        tracker.GetStructureEchangeSortie(CTransientTracker::kSortieTrigger);
    }
    void TearDown(const benchmark::State&) override { tracker.Fin(); }

    CTransientTracker tracker;
    std::vector<float> entree = std::vector<float>(N), zero = std::vector<float>(N, 0.0f);
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixtureTransientTracker, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        tracker.TraitementBuffer(entree.data(), zero.data());
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    // Items count samples (iterations × 44), so the reported rate is samples per second.
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
