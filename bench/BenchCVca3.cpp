#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/modules/CVca3.h"

namespace {

constexpr int N = 44;

// Two audio paths, each under a per-sample control, with a master control.
class FixtureVca3 : public benchmark::Fixture {
public:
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
        Connecte(CVca3::kPortSignal0, &e1, 1);
        Connecte(CVca3::kPortSignal0 + 1, &e2, 2);
        Connecte(CVca3::kPortControle0, &ec, 3);
        Connecte(CVca3::kPortControle0 + 1, &ec, 4);
        Connecte(CVca3::kPortMaitre, &ec, 5);
        vca.SetVersion(1);
        vca.Actif(1);
    }
    void Connecte(int port, stEchangeAudio* e, int cle) {
        vca.ConnectionEntree(port, e, cle, 0, 0);
        vca.AmountConnectionEntree(cle, port, 0, 1.0f);
    }
    void TearDown(const benchmark::State&) override { vca.Fin(); }

    CVca3 vca;
    std::vector<float> signal1, signal2, controle;
    stEchangeAudio e1, e2, ec;
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixtureVca3, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        vca.Traitement();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
