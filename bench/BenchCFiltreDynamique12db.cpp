/*
 * Times the dynamic 12 dB filter as a band-pass on seeded noise, one 44-sample frame per
 * iteration. Init takes the arctangent and power tables from the fixture's own CTablesStatiques,
 * which lives exactly as long as the filter. Argument 0 leaves the cutoff port unconnected.
 * Argument 1 connects a rising ramp to it.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/filters/CFiltreDynamique12db.h"
#include "dsp/modules/CTablesStatiques.h"

namespace {

constexpr int N = 44;

// One audio source through the band-pass; the case argument 1 adds a
// per-sample cutoff modulation (a redesign every sample).
class FixtureFiltreDynamique12db : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& x : signal) x = d(gen);
        // The ramp rises across the frame: sample 0 is 0 and sample 43 is 6 * 43 / 44, about 5.86.
        // Every sample therefore carries a different cutoff value.
        for (int k = 0; k < N; ++k) modulation[k] = 6.0f * k / N;
        eSignal.pBuffer = signal.data();
        eModulation.pBuffer = modulation.data();
        f.Init(44100.0f, N, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
        sortie = f.GetStructureEchangeSortie();
        // The noise enters on connection slot 1 at amount 1.0. The cutoff ramp, when used, takes
        // slot 2.
        f.ConnectionEntree(CFiltreDynamique12db::kPortAudio, &eSignal, 1, 0, 0);
        f.AmountConnectionEntree(1, CFiltreDynamique12db::kPortAudio, 0, 1.0f);
        if (state.range(0) == 1) {
            f.ConnectionEntree(CFiltreDynamique12db::kPortCoupure, &eModulation, 2, 0, 0);
            f.AmountConnectionEntree(2, CFiltreDynamique12db::kPortCoupure, 0, 1.0f);
        }
        // The base settings are identical in both cases, so the timing difference between
        // arguments 0 and 1 comes only from the port 2 connection.
        f.SetFiltre(1200.0f, 3.0f, 0.0f, CFiltreDynamique12db::kTypePasseBande);
        f.Actif(1);
    }
    void TearDown(const benchmark::State&) override { f.Fin(); }
    CTablesStatiques tables;
    CFiltreDynamique12db f;
    std::vector<float> signal = std::vector<float>(N), modulation = std::vector<float>(N);
    stEchangeAudio eSignal, eModulation;
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_DEFINE_F(FixtureFiltreDynamique12db, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        f.Traitement();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK_REGISTER_F(FixtureFiltreDynamique12db, Trame)->Arg(0)->Arg(1);

}  // namespace
