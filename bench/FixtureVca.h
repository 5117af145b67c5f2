#pragma once

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/modules/stEchangeAudio.h"

// The benchmark fixture shape of the amplifiers: two random audio signals
// (fixed seed), a rising control ramp, the amplifier at 44.1 kHz with its
// output taken, the amplifier's own patch (Branche), then switched on. The
// timed loop runs one frame per iteration.
template <class tVca>
class FixtureVca : public benchmark::Fixture {
public:
    static constexpr int N = 44;

    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (auto* v : {&signal1, &signal2}) {
            v->resize(N);
            for (float& x : *v) x = d(gen);
        }
        controle.resize(N);
        for (int k = 0; k < N; ++k) controle[k] = k / float(N);
        e1.pBuffer = signal1.data();
        e2.pBuffer = signal2.data();
        ec.pBuffer = controle.data();
        vca.Init(44100.0f, N);
        sortie = vca.GetStructureEchangeSortie();
        Branche();
        vca.Actif(1);
    }
    void TearDown(const benchmark::State&) override { vca.Fin(); }

    // The amplifier's patch and settings.
    virtual void Branche() = 0;
    void Connecte(int port, stEchangeAudio* e, int cle) {
        vca.ConnectionEntree(port, e, cle, 0, 0);
        vca.AmountConnectionEntree(cle, port, 0, 1.0f);
    }

    void Mesure(benchmark::State& state) {
        for (auto _ : state) {
            vca.Traitement();
            benchmark::DoNotOptimize(sortie->pBuffer[0]);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * N);
    }

    tVca vca;
    std::vector<float> signal1, signal2, controle;
    stEchangeAudio e1, e2, ec;
    stEchangeAudio* sortie = nullptr;
};

// The mixers' patch: two audio paths, each under the per-sample control, the
// master under it too, version 1.
template <class tVca>
class FixtureMixeurVca : public FixtureVca<tVca> {
public:
    void Branche() override {
        this->Connecte(tVca::kPortSignal0, &this->e1, 1);
        this->Connecte(tVca::kPortSignal0 + 1, &this->e2, 2);
        this->Connecte(tVca::kPortControle0, &this->ec, 3);
        this->Connecte(tVca::kPortControle0 + 1, &this->ec, 4);
        this->Connecte(tVca::kPortMaitre, &this->ec, 5);
        this->vca.SetVersion(1);
    }
};
