#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "dsp/modules/COscillateur.h"
#include "engine/CAlgoViv3.h"

// The fixture shape of the whole-engine benchmarks: the engine made, started
// and set up at the rate given as the first argument, with the oscillators'
// random start fixed; frames of N samples into two output buffers. A derived
// fixture calls this SetUp first, then lays its patch.
class FixtureMoteur : public benchmark::Fixture {
public:
    static constexpr int N = 44;

    void SetUp(const benchmark::State& state) override {
        fe = static_cast<double>(state.range(0));
        COscillateur::SetValeurAleatoire(0.37);
        m = std::make_unique<CAlgoViv3>();
        m->RunFine();
        m->Init(static_cast<float>(fe));
    }
    void TearDown(const benchmark::State&) override {
        m->Fin();
        m.reset();
    }

    // Items are engine frames; the counter is the seconds of processing per
    // second of audio (shown as a time: 10 ms is a 1 % share of real time).
    void Compteurs(benchmark::State& state) const {
        state.SetItemsProcessed(state.iterations());
        state.counters["cpu_par_seconde_audio"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * N / fe, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    std::unique_ptr<CAlgoViv3> m;
    double fe = 44100.0;
    float tG[N] = {}, tD[N] = {};
};
