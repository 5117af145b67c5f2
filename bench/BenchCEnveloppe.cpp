/*
 * Times one frame of a voice envelope driven by a start trigger and a gate held high. SetUp
 * connects both trigger buffers and sets the stage times, sustain level and order. It then pulses
 * the start buffer for one untimed Traitement call and clears it, so the timed loop starts with
 * the envelope already triggered.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/modules/CEnveloppe.h"

namespace {

constexpr int N = 44;

// A voice envelope with the engine's shapes, looping in trigger mode so that
// every stage runs; all four outputs in use.
class FixtureEnveloppe : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        depart.pBuffer = valDepart.data();
        gate.pBuffer = valGate.data();
        env.Init(44100.0f, N);
        for (int s = 0; s < CEnveloppe::kNbSorties; ++s)
            sortie[s] = env.GetStructureEchangeSortie(CEnveloppe::kSortieEnveloppe + s);
        env.ConnectionTrigg(CEnveloppe::kPortDepart, &depart, 1);
        env.ConnectionTrigg(CEnveloppe::kPortGate, &gate, 2);
        env.TempsAttaque(5.0f);
        env.TempsDecay(20.0f);
        env.NiveauSustain(0.5f);
        env.TempsRelease(30.0f);
        env.TempsOff(10.0f);
        env.SetOrdre(0, 1, 1, 1, 1);
        env.SetOutLevel(0.8f);
        // A single 1 at sample 0 fires the envelope during this priming call. Resetting it to 0
        // afterwards keeps the timed frames from retriggering on every call.
        valDepart[0] = 1.0f;
        env.Traitement();
        valDepart[0] = 0.0f;
    }
    void TearDown(const benchmark::State&) override { env.Fin(); }

    CEnveloppe env;
    std::vector<float> valDepart = std::vector<float>(N, 0.0f),
                       valGate = std::vector<float>(N, 1.0f);
    stEchangeAudio depart, gate;
    stEchangeAudio* sortie[CEnveloppe::kNbSorties] = {};
};

BENCHMARK_F(FixtureEnveloppe, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(env.Traitement());
        // The fourth output's last sample is the value kept live, so that output's whole frame
        // must be computed.
        benchmark::DoNotOptimize(sortie[3]->pBuffer[N - 1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
