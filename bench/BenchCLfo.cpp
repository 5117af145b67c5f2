/*
 * Times one frame of a voice LFO with rate and width modulation connected and a fade gate held
 * high. SetUp fills the rate buffer with seeded noise within plus or minus 0.5 and holds the width
 * at 0.2. It connects rate on slot 1 and width on slot 2, then hooks the gate as a trigger. The
 * loop reads the last sample of the first output.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/modules/CLfo.h"
#include "dsp/modules/CTablesStatiques.h"

namespace {

constexpr int N = 44;

// A voice LFO on the mix with every wave computed, its rate and width
// modulated (the per-frame power and slope recomputation), a fade gate high.
class FixtureLfo : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        // Rate values change on every sample, whereas width stays constant across the frame.
        std::uniform_real_distribution<float> d(-0.5f, 0.5f);
        for (float& v : valFrequence) v = d(gen);
        valLargeur.assign(N, 0.2f);
        // The gate stays at 1 for the whole frame and is never lowered, so the fade always sees a
        // high gate.
        valGate.assign(N, 1.0f);
        frequence.pBuffer = valFrequence.data();
        largeur.pBuffer = valLargeur.data();
        gate.pBuffer = valGate.data();
        lfo.Init(44100.0f, tables.GetPtrTable(kTableSinus), N, 0, 0);
        for (int s = 0; s < CLfo::kNbSorties; ++s)
            sortie[s] = lfo.GetStructureEchangeSortie(CLfo::kPremiereSortie + s);
        lfo.LfoFrequence(3.0f, 1.0);
        // The fourth flag is 0, so one wave is left off here.
        lfo.LfoWave(1, 1, 1, 0, 1, 1);
        lfo.LfoDelay(10.0f, 50.0f);
        lfo.ConnectionEntree(CLfo::kPortFrequence, &frequence, 1, 0, 0);
        lfo.AmountConnectionEntree(1, CLfo::kPortFrequence, 0, 1.0f);
        lfo.ConnectionEntree(CLfo::kPortLargeur, &largeur, 2, 0, 0);
        lfo.AmountConnectionEntree(2, CLfo::kPortLargeur, 0, 1.0f);
        lfo.ConnectionTrigg(CLfo::kPortFondu, &gate);
    }
    void TearDown(const benchmark::State&) override { lfo.Fin(); }

    CTablesStatiques tables;
    CLfo lfo;
    std::vector<float> valFrequence = std::vector<float>(N), valLargeur, valGate;
    stEchangeAudio frequence, largeur, gate;
    stEchangeAudio* sortie[CLfo::kNbSorties] = {};
};

BENCHMARK_F(FixtureLfo, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        lfo.Traitement();
        benchmark::DoNotOptimize(sortie[0]->pBuffer[N - 1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
