/*
 * Times the envelope follower one 44-sample frame at 48 kHz per iteration. Each iteration passes
 * the same seeded noise to TraitementBuffer, with an all-zero buffer as the second argument. The
 * result is read through the output structure fetched in SetUp.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/effects/CEnvFollower.h"

namespace {

constexpr int N = 44;

// The engine's envelope follower on a noisy input.
class FixtureEnvFollower : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& v : entree) v = d(gen);
        suiveur.Init(48000.0f, N);
        // The output structure is fetched only after Init, so the pointer comes from the
        // initialised module.
        sortie = suiveur.GetStructureEchangeSortie();
    }
    void TearDown(const benchmark::State&) override { suiveur.Fin(); }

    CEnvFollower suiveur;
    std::vector<float> entree = std::vector<float>(N), zero = std::vector<float>(N, 0.0f);
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixtureEnvFollower, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        suiveur.TraitementBuffer(entree.data(), zero.data());
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
