/*
 * Times one frame of a sample and hold set to 20 Hz. Argument 0 leaves both ports unconnected.
 * Argument 1 patches seeded noise into the signal port on slot 1 and a constant 0.5 buffer into
 * the rate port on slot 2 at amount 3.0.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/modules/CSampleAndHold.h"

namespace {

constexpr int N = 44;

// A voice's sample and hold at 20 Hz; argument 0 samples its own random
// source, 1 a patched audio-rate signal with a rate modulation.
class FixtureSampleAndHold : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& v : signal) v = d(gen);
        echSignal.pBuffer = signal.data();
        // Both exchange structures point at their buffers even in case 0, where neither is
        // connected.
        echMod.pBuffer = mod.data();
        sh.Init(44100.0f, N);
        sortie = sh.GetStructureEchangeSortie();
        sh.SetSampleAndHold(20.0f, 1.0, 0, 120.0f, 1.0f);
        if (state.range(0)) {
            sh.ConnectionEntree(CSampleAndHold::kPortSignal, &echSignal, 1, 0, 0);
            sh.AmountConnectionEntree(1, CSampleAndHold::kPortSignal, 0, 1.0f);
            sh.ConnectionEntree(CSampleAndHold::kPortVitesse, &echMod, 2, 0, 0);
            sh.AmountConnectionEntree(2, CSampleAndHold::kPortVitesse, 0, 3.0f);
        }
    }
    void TearDown(const benchmark::State&) override { sh.Fin(); }

    CSampleAndHold sh;
    std::vector<float> signal = std::vector<float>(N), mod = std::vector<float>(N, 0.5f);
    stEchangeAudio echSignal, echMod;
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_DEFINE_F(FixtureSampleAndHold, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        sh.Traitement();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
// Each argument is a separate run with its own SetUp, so the case 1 connections never leak into
// case 0.
BENCHMARK_REGISTER_F(FixtureSampleAndHold, Trame)->Arg(0)->Arg(1);

}  // namespace
