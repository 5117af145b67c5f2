#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/effects/CSpringReverb.h"

namespace {

constexpr int N = 44;

// A reverb with its send and modulation buses (zeros until a fixture fills
// them); each pass of the timed loop runs one frame.
class FixtureReverb : public benchmark::Fixture {
public:
    void TearDown(const benchmark::State&) override { reverb.Fin(); }
    void Boucle(benchmark::State& state) {
        for (auto _ : state) {
            reverb.Traitement(envoi.data(), modulation.data());
            benchmark::DoNotOptimize(sortie->pBuffer[0]);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * N);
    }

    CSpringReverb reverb;
    std::vector<float> envoi = std::vector<float>(N, 0.0f), modulation = std::vector<float>(N, 0.0f);
    stEchangeAudio* sortie = nullptr;
};

// The engine's reverb: a send bus of noise, a modulation bus of zeros, mix
// 0.5, in each of the three modes.
class FixtureSpringReverb : public FixtureReverb {
public:
    void SetUp(const benchmark::State& state) override {
        std::mt19937 gen(1234);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (float& v : envoi) v = d(gen);
        reverb.Init(44100.0f, N);
        reverb.ChgtFreq(48000.0f);
        reverb.SetGain(0.5f, 1.0f, static_cast<int>(state.range(0)));
        sortie = reverb.GetStructureEchangeSortie();
    }
};

BENCHMARK_DEFINE_F(FixtureSpringReverb, Trame)(benchmark::State& state) { Boucle(state); }
BENCHMARK_REGISTER_F(FixtureSpringReverb, Trame)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

namespace {

// The late tail: one impulse, then silence. A fixture starts the timing 189 s
// after the impulse (where unflushed lines once filled with denormals) and
// times the next 11 s of frames; the fresh case times the same silent frames
// on a reverb that never heard anything.
constexpr double kDebutQueueS = 189.0;
constexpr double kDureeQueueS = 11.0;
constexpr float kFreqQueue = 44100.0f;
constexpr int kTramesQueue = static_cast<int>(kDureeQueueS * kFreqQueue / N);

class FixtureQueueReverb : public FixtureReverb {
public:
    void SetUp(const benchmark::State& state) override {
        reverb.Init(kFreqQueue, N);
        reverb.SetGain(0.5f, 1.0f, static_cast<int>(state.range(0)));
        sortie = reverb.GetStructureEchangeSortie();
        if (state.range(1) == 0) return;  // fresh
        envoi[0] = 1.0f;
        reverb.Traitement(envoi.data(), modulation.data());
        envoi[0] = 0.0f;
        for (int t = 0; t < static_cast<int>(kDebutQueueS * kFreqQueue / N); ++t)
            reverb.Traitement(envoi.data(), modulation.data());
    }
};

BENCHMARK_DEFINE_F(FixtureQueueReverb, Silence)(benchmark::State& state) { Boucle(state); }
// Args: mode, then 0 fresh / 1 late tail.
BENCHMARK_REGISTER_F(FixtureQueueReverb, Silence)
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})
    ->Iterations(kTramesQueue);

}  // namespace
