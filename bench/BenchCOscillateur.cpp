#include <benchmark/benchmark.h>

#include "dsp/modules/COscillateur.h"
#include "dsp/modules/CTablesStatiques.h"

namespace {

// One oscillator of a voice with all four shapes in use (outputs 1..4 handed
// out at a level, drift as the voice sets it), at the frequency given as the
// benchmark's argument.
class FixtureOscillateur : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override {
        COscillateur::SetValeurAleatoire(0.2);  // fixed seed: the same drift every run
        osc.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
        N = osc.GetNbrEchTraitement();
        osc.SetFrequence(static_cast<float>(state.range(0)));
        osc.SetWidth(0.3f, 0, 0);
        osc.DeTuneFreq(0.5f, 0.0001f * 0.5f);
        for (int s = COscillateur::kSortieSinus; s <= COscillateur::kSortieTriangle; ++s) {
            osc.SetLevel(0.8f, s);
            sorties[s] = osc.GetStructureEchangeSortie(s);
        }
        osc.Actif(1);
        osc.Traitement();  // priming frame out of the timed loop
    }
    void TearDown(const benchmark::State&) override { osc.Fin(); }

    CTablesStatiques tables;
    COscillateur osc;
    stEchangeAudio* sorties[COscillateur::kNbSorties] = {};
    int N = 0;
};

BENCHMARK_DEFINE_F(FixtureOscillateur, QuatreFormes)(benchmark::State& state) {
    for (auto _ : state) {
        osc.Traitement();
        for (int s = COscillateur::kSortieSinus; s <= COscillateur::kSortieTriangle; ++s)
            benchmark::DoNotOptimize(sorties[s]->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK_REGISTER_F(FixtureOscillateur, QuatreFormes)->Arg(110)->Arg(4000);

}  // namespace
