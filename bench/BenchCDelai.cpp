#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/effects/CDelai.h"

namespace {

constexpr int N = 44;

// The engine's delay: stereo, in place on its output buffers, with feedback,
// cross-feedback and its two time-modulation buffers.
class FixtureDelai : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (auto* v : {&g, &d}) {
            v->resize(N);
            for (float& x : *v) x = u(gen);
        }
        modG.assign(N, 0.01f);
        modD.assign(N, -0.01f);
        delai.Init(44100.0f, N);
        delai.SetTemps(375.0f, 500.0f, 0.0, 0.0, 120.0f, 0);
        delai.SetLevel(0.6f, 0.5f, 0.2f, 0.2f);
        delai.SetDryWet(0.4f);
    }
    void TearDown(const benchmark::State&) override { delai.Fin(); }

    CDelai delai;
    std::vector<float> g, d, modG, modD;
};

BENCHMARK_F(FixtureDelai, Stereo)(benchmark::State& state) {
    for (auto _ : state) {
        delai.TraitementStereo(modG.data(), modD.data(), g.data(), d.data(), g.data(), d.data(), N);
        benchmark::DoNotOptimize(g[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

BENCHMARK_F(FixtureDelai, Mono)(benchmark::State& state) {
    for (auto _ : state) {
        delai.TraitementMono(modG.data(), g.data(), g.data(), N);
        benchmark::DoNotOptimize(g[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

// Restart empties both 10 s lines (2 x 960006 doubles) by clearing a few
// places of each: its cost per call.
BENCHMARK_F(FixtureDelai, Restart)(benchmark::State& state) {
    for (auto _ : state) {
        delai.Restart();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace
