#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/filters/CFiltreDynamique.h"
#include "dsp/modules/CTablesStatiques.h"

namespace {

constexpr int N = 44;

// The cutoff modulation on port 2: none, a per-sample source that moves
// every sample (an envelope's attack), a per-sample source that holds its
// value (an envelope at its sustain).
enum eModulation { kSansModulation, kModulationMouvante, kModulationTenue };

// A voice filter as the voice runs it: one audio source (noise), a
// per-sample cutoff modulation on port 2 as asked for. Resonance in tenths
// (a Q for type 5). bExact runs the ladder's exact form (standard arctangent
// and power), the reference of the fast form it runs otherwise.
template <int Type, int ResDixiemes, int iModulation, bool bExact = false>
class FixtureFiltreDynamique : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        const int type = Type;
        const float res = ResDixiemes / 10.0f;
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& v : audio) v = d(gen);
        for (int k = 0; k < N; ++k) coupure[k] = iModulation == kModulationTenue ? 5.0f : 12.0f * k / N;
        echAudio.pBuffer = audio.data();
        echCoupure.pBuffer = coupure.data();
        f.Init(44100.0f, N, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
        sortie = f.GetStructureEchangeSortie();
        f.ConnectionEntree(CFiltreDynamique::kPortAudio, &echAudio, 1, 0, 0);
        f.AmountConnectionEntree(1, CFiltreDynamique::kPortAudio, 0, 0.5f);
        if (iModulation != kSansModulation) {
            f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &echCoupure, 2, 0, 0);
            f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
        }
        f.SetFiltre(1200.0f, res, 0.0f, type, 1.0f, 0.0f, 0);
        f.SetCalculExact(bExact ? 1 : 0);
        f.Actif(1);
    }
    void TearDown(const benchmark::State&) override { f.Fin(); }
    void Boucle(benchmark::State& state) {
        for (auto _ : state) {
            f.Traitement();
            benchmark::DoNotOptimize(sortie->pBuffer[0]);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * N);
    }

    CTablesStatiques tables;
    CFiltreDynamique f;
    std::vector<float> audio = std::vector<float>(N), coupure = std::vector<float>(N);
    stEchangeAudio echAudio, echCoupure;
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_TEMPLATE_F(FixtureFiltreDynamique, LadderType7, CFiltreDynamique::kTypeLadderAleat, 30, kModulationMouvante)
(benchmark::State& state) {
    Boucle(state);
}

BENCHMARK_TEMPLATE_F(FixtureFiltreDynamique, LadderType8, CFiltreDynamique::kTypeLadder, 30, kModulationMouvante)
(benchmark::State& state) {
    Boucle(state);
}

BENCHMARK_TEMPLATE_F(FixtureFiltreDynamique, LadderType8FormeExacte, CFiltreDynamique::kTypeLadder, 30,
                     kModulationMouvante, true)
(benchmark::State& state) {
    Boucle(state);
}

BENCHMARK_TEMPLATE_F(FixtureFiltreDynamique, LadderType8SansResonance, CFiltreDynamique::kTypeLadder, 0,
                     kSansModulation)
(benchmark::State& state) {
    Boucle(state);
}

BENCHMARK_TEMPLATE_F(FixtureFiltreDynamique, Mode12dBParTrame, CFiltreDynamique::kType12dB, 20, kSansModulation)
(benchmark::State& state) {
    Boucle(state);
}

BENCHMARK_TEMPLATE_F(FixtureFiltreDynamique, Mode12dBParEchantillon, CFiltreDynamique::kType12dB, 20,
                     kModulationMouvante)
(benchmark::State& state) {
    Boucle(state);
}

BENCHMARK_TEMPLATE_F(FixtureFiltreDynamique, Mode12dBParEchantillonTenu, CFiltreDynamique::kType12dB, 20,
                     kModulationTenue)
(benchmark::State& state) {
    Boucle(state);
}

}  // namespace
