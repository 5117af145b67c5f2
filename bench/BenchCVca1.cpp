#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/modules/CVca1.h"

namespace {

constexpr int N = 44;

// The voice's amplifier: one audio signal, an envelope-like control on port 1.
class FixtureVca1 : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& v : signal) v = d(gen);
        for (int k = 0; k < N; ++k) controle[k] = k / float(N);
        echSignal.pBuffer = signal.data();
        echControle.pBuffer = controle.data();
        vca.Init(44100.0f, N);
        sortie = vca.GetStructureEchangeSortie();
        vca.ConnectionEntree(CVca1::kPortSignal, &echSignal, 1, 0, 0);
        vca.AmountConnectionEntree(1, CVca1::kPortSignal, 0, 1.0f);
        vca.ConnectionEntree(CVca1::kPortControle2, &echControle, 2, 0, 0);
        vca.AmountConnectionEntree(2, CVca1::kPortControle2, 0, 1.0f);
        vca.SetVolume(0.0f, CVca1::kVolumeGain2);
        vca.Actif(1);
    }
    void TearDown(const benchmark::State&) override { vca.Fin(); }

    CVca1 vca;
    std::vector<float> signal = std::vector<float>(N), controle = std::vector<float>(N);
    stEchangeAudio echSignal, echControle;
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixtureVca1, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        vca.Traitement();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
