#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/filters/CFiltrage12dB.h"
#include "dsp/filters/CFiltreStatique.h"

namespace {

constexpr int N = 44;

// The block filter on white noise, one engine frame per iteration, in place.
// Range argument: the user type code; the second: the frequency in Hz.
class FixtureFiltrage12dB : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& v : bruit) v = d(gen);
        filtre.Init(44100.0f, N);
        filtre.SetTypeFiltre(static_cast<int>(state.range(0)));
        filtre.SetTableOn(1);
        filtre.SetCorrection(1);
        filtre.SetActif(1);
        filtre.SetParamFiltre(static_cast<float>(state.range(1)), 6.0f, 0.9f);
        for (int k = 0; k < 100; ++k) filtre.Filtrage12dB(bruit.data(), trame.data(), N);
    }
    void TearDown(const benchmark::State&) override { filtre.Fin(); }

    CFiltrage12dB filtre;
    std::vector<float> bruit = std::vector<float>(N), trame = std::vector<float>(N);
};

BENCHMARK_DEFINE_F(FixtureFiltrage12dB, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        trame = bruit;
        filtre.Filtrage12dB(trame.data(), trame.data(), N);
        benchmark::DoNotOptimize(trame[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
// Output filters (7, 3), noise colour (10 at 1000 Hz), a four-section band-pass
// (17), and corrected designs: 6 dB high-pass at 4000 Hz (10 taps), high shelf
// at 10 kHz (IIR + correction).
BENCHMARK_REGISTER_F(FixtureFiltrage12dB, Trame)
    ->Args({7, 1000})
    ->Args({3, 1000})
    ->Args({10, 1000})
    ->Args({17, 2000})
    ->Args({2, 4000})
    ->Args({10, 10000});

// The noise-colour filter module: one connection, amount glide, block filter.
class FixtureFiltreStatique : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& v : bruit) v = d(gen);
        source.pBuffer = bruit.data();
        filtre.Init(44100.0f, N);
        sortie = filtre.GetStructureEchangeSortie();
        filtre.SetFiltre(1000.0f, 0.3f, -6.0f, 1);
        filtre.ConnectionEntree(0, &source, 1, 0, 0);
        filtre.AmountConnectionEntree(1, 0, 0, 0.8f);
        filtre.Actif(1);
    }
    void TearDown(const benchmark::State&) override { filtre.Fin(); }

    CFiltreStatique filtre;
    std::vector<float> bruit = std::vector<float>(N);
    stEchangeAudio source;
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixtureFiltreStatique, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        filtre.Traitement();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
