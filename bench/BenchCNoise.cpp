#include <benchmark/benchmark.h>

#include "dsp/modules/CNoise.h"

namespace {

constexpr int N = 44;

// The instrument's noise: every voice channel active, each voice reading its
// channel's output 0; the argument adds a user of the pink output.
class FixtureNoise : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override {
        bruit.Init(44100.0f, N);
        for (int v = 0; v < CNoise::kNbVoies; ++v) {
            bruit.GetStructureEchangeSortie(CNoise::kSortieChoisie, v);
            bruit.ActiveVoie(v, 1);
        }
        if (state.range(0)) bruit.GetStructureEchangeSortie(CNoise::kSortieRose, 0);
        sortie = bruit.GetStructureEchangeSortie(CNoise::kSortieBlanc, 17);
        bruit.SetOutLevel(0.7f);
    }
    void TearDown(const benchmark::State&) override { bruit.Fin(); }

    CNoise bruit;
    stEchangeAudio* sortie = nullptr;
};

// Items: samples of all 18 channels.
BENCHMARK_DEFINE_F(FixtureNoise, Trame18Voies)(benchmark::State& state) {
    for (auto _ : state) {
        bruit.Traitement();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N * CNoise::kNbVoies);
}
BENCHMARK_REGISTER_F(FixtureNoise, Trame18Voies)->Arg(0)->Arg(1);

}  // namespace
