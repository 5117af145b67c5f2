/*
 * Times the engine's chorus one 44-sample frame per iteration on half-scale noise that is seeded
 * the same way every run. SetUp fills both channels, initialises the chorus and picks its type and
 * quality from the benchmark argument. Each loop overwrites g and d in place, so every iteration
 * after the first processes the previous output rather than the original noise.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/effects/CChorus.h"

namespace {

constexpr int N = 44;

// The engine's chorus: stereo, in place on its output buffers, one type per
// benchmark argument (0 to 5 at quality 0; 6 is type 3 at quality 1, the
// bucket-brigade/compander path).
class FixtureChorus : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (auto* v : {&g, &d}) {
            v->resize(N);
            // Scaling by 0.5 keeps every input sample within plus or minus 0.5.
            for (float& x : *v) x = 0.5f * u(gen);
        }
        const int arg = static_cast<int>(state.range(0));
        chorus.Init(44100.0f, N);
        chorus.SetParamChorus(10.0f, 0.7f, 0.5f, arg == 6 ? 3 : arg, arg == 6 ? 1 : 0, 1.0f);
        chorus.SetFreqChorus(0.8f);
    }
    void TearDown(const benchmark::State&) override { chorus.Fin(); }

    CChorus chorus;
    std::vector<float> g, d;
};

BENCHMARK_DEFINE_F(FixtureChorus, Stereo)(benchmark::State& state) {
    for (auto _ : state) {
        chorus.Traitement(g.data(), d.data(), g.data(), d.data(), N);
        benchmark::DoNotOptimize(g[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK_REGISTER_F(FixtureChorus, Stereo)->DenseRange(0, 6);

BENCHMARK_DEFINE_F(FixtureChorus, Mono)(benchmark::State& state) {
    for (auto _ : state) {
        chorus.TraitementMono(g.data(), g.data(), N);
        benchmark::DoNotOptimize(g[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
// Mono is registered only for arguments 0 and 3, both at quality 0; the bucket-brigade case 6 is
// timed in stereo only.
BENCHMARK_REGISTER_F(FixtureChorus, Mono)->Arg(0)->Arg(3);

}  // namespace
