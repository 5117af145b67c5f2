/*
 * Times one frame of the rhythm LFO at 4 Hz. Its rate port takes a constant 0.5 buffer through
 * slot 1 at amount 1.0. Every output is fetched, and the loop reads the first sample of the first
 * output.
 */
#include <benchmark/benchmark.h>

#include "dsp/modules/CRythmLfo.h"

namespace {

constexpr int N = 44;

// Free-running at 4 Hz with a rate modulation, all five outputs in use.
class FixtureRythmLfo : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        lfo.Init(44100.0f, N);
        for (int i = 0; i < CRythmLfo::kNbSorties; ++i)
            sorties[i] = lfo.GetStructureEchangeSortie(CRythmLfo::kPremiereSortie + i);
        for (float& v : modulation) v = 0.5f;
        eModulation.pBuffer = modulation;
        lfo.ConnectionEntree(CRythmLfo::kPortVitesse, &eModulation, 1, 0, 0);
        lfo.AmountConnectionEntree(1, CRythmLfo::kPortVitesse, 0, 1.0f);
        lfo.SetFrequence(4.0f, 1.0);
    }
    void TearDown(const benchmark::State&) override { lfo.Fin(); }
    CRythmLfo lfo;
    // A plain array of N samples, filled in SetUp before its address goes into eModulation. As a
    // fixture member it lives as long as the connection that reads it.
    float modulation[N];
    stEchangeAudio eModulation;
    stEchangeAudio* sorties[CRythmLfo::kNbSorties] = {};
};

BENCHMARK_F(FixtureRythmLfo, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        lfo.Traitement();
        benchmark::DoNotOptimize(sorties[0]->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
