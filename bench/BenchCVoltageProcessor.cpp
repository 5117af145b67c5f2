/*
 * Times one 44-sample frame of the voltage processor at 44.1 kHz, its single input fed from
 * fixed-seed noise through an exchange structure. SetUp points echSignal at that buffer,
 * initialises the processor, takes its output, sets its parameters, then connects the input port
 * and gives it an amount of 1. Traitement takes no arguments, so it reaches the noise only through
 * that connection.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/modules/CVoltageProcessor.h"

namespace {

constexpr int N = 44;

// A voice's lag processor on one audio-rate input.
class FixtureVoltageProcessor : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& v : signal) v = d(gen);
        echSignal.pBuffer = signal.data();
        vp.Init(44100.0f, N);
        sortie = vp.GetStructureEchangeSortie();
        vp.SetVoltageProcessor(5.0f, 50.0f, 0.8f, 0, 0);
        vp.ConnectionEntree(CVoltageProcessor::kPortEntree, &echSignal, 1, 0, 0);
        vp.AmountConnectionEntree(1, CVoltageProcessor::kPortEntree, 0, 1.0f);
    }
    void TearDown(const benchmark::State&) override { vp.Fin(); }

    CVoltageProcessor vp;
    std::vector<float> signal = std::vector<float>(N);
    stEchangeAudio echSignal;
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixtureVoltageProcessor, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        vp.Traitement();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    // Items count samples (iterations × 44), so the reported rate is samples per second.
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
