/*
 * Times the formant filter on seeded noise, one 44-sample frame per iteration, in two cases that
 * share one SetUp. Trame runs with only the audio connection and the vowel fixed by SetFormant.
 * TrameVoyelleModulee also connects a control buffer to the vowel port before its loop starts.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/filters/CFiltreFormant.h"

namespace {

constexpr int N = 44;

// One audio source, vowel settled; and the same with a connected vowel
// control (sections redesigned every frame).
class FixtureFiltreFormant : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& x : signal) x = d(gen);
        eSignal.pBuffer = signal.data();
        // Only the first control sample is set to 0.3. The other 43 stay at zero from the vector's
        // construction.
        controle[0] = 0.3f;
        eControle.pBuffer = controle.data();
        f.Init(44100.0f, N);
        sortie = f.GetStructureEchangeSortie();
        f.ConnectionEntree(CFiltreFormant::kPortAudio, &eSignal, 1, 0, 0);
        f.AmountConnectionEntree(1, CFiltreFormant::kPortAudio, 0, 1.0f);
        f.SetFormant(0.5f, 0.6f);
        f.Actif(1);
    }
    void TearDown(const benchmark::State&) override { f.Fin(); }
    CFiltreFormant f;
    std::vector<float> signal = std::vector<float>(N), controle = std::vector<float>(N);
    stEchangeAudio eSignal, eControle;
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixtureFiltreFormant, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        f.Traitement();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

BENCHMARK_F(FixtureFiltreFormant, TrameVoyelleModulee)(benchmark::State& state) {
    // The connection is made in the benchmark body rather than in SetUp, so Trame never has it.
    // Slot 2 keeps it separate from the audio on slot 1.
    f.ConnectionEntree(CFiltreFormant::kPortVoyelle, &eControle, 2, 0, 0);
    f.AmountConnectionEntree(2, CFiltreFormant::kPortVoyelle, 0, 1.0f);
    for (auto _ : state) {
        f.Traitement();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
