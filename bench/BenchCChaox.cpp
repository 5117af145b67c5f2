#include <benchmark/benchmark.h>

#include "dsp/modules/CChaox.h"

namespace {

constexpr int N = 44;

// The Lorenz system at its default rate (about one step per frame), all three
// outputs in use.
class FixtureChaox : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        c.Init(44100.0f, N);
        for (int s = 0; s < CChaox::kNbSorties; ++s) sorties[s] = c.GetStructureEchangeSortie(CChaox::kSortie1 + s);
        c.Type(CChaox::kLorenz, 0.6f, 5.0f);
    }
    void TearDown(const benchmark::State&) override { c.Fin(); }
    CChaox c;
    stEchangeAudio* sorties[CChaox::kNbSorties] = {};
};

BENCHMARK_F(FixtureChaox, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        c.Traitement();
        benchmark::DoNotOptimize(sorties[0]->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
