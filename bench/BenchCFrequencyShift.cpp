/*
 * Times the frequency shifter on two independent channels of seeded noise, one 44-sample frame per
 * iteration. Init takes the sine table held by the fixture's CTablesStatiques. Replace is given
 * gauche and droite as inputs and s1 and s2 as separate output buffers.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/effects/CFrequencyShift.h"
#include "dsp/modules/CTablesStatiques.h"

namespace {

constexpr int N = 44;

// Stereo in place, both sidebands and the dry signal mixed.
class FixtureFrequencyShift : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& x : gauche) x = d(gen);
        for (float& x : droite) x = d(gen);
        fs.Init(44100.0f, tables.GetPtrTable(kTableSinus), N);
        // The shift is 150 Hz. The up and down sideband gains take mirrored value pairs, and the
        // dry/wet pair is set equal.
        fs.SetFrequence(150.0f);
        fs.SetGainUp(1.0f, 0.5f);
        fs.SetGainDown(0.5f, 1.0f);
        fs.SetDryWet(0.3f, 0.3f);
        fs.SetOnOff(1);
    }
    void TearDown(const benchmark::State&) override { fs.Fin(); }
    CTablesStatiques tables;
    CFrequencyShift fs;
    std::vector<float> gauche = std::vector<float>(N), droite = std::vector<float>(N);
    std::vector<float> s1 = std::vector<float>(N), s2 = std::vector<float>(N);
};

BENCHMARK_F(FixtureFrequencyShift, Stereo)(benchmark::State& state) {
    for (auto _ : state) {
        fs.Replace(gauche.data(), droite.data(), s1.data(), s2.data(), N);
        benchmark::DoNotOptimize(s1[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
