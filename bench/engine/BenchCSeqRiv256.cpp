#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/CSeqRiv256.h"

namespace {

constexpr int N = 44;

// The sequencer as the engine runs it: all twelve outputs in use, the clock
// free at 20 steps per second over 16 steps, three layers with random values
// and flags (fixed seed), a rate modulation on the rate port and the step
// triggers cleared after each frame.
class FixtureSeqRiv256 : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        seq.Init(44100.0f, N);
        for (int i = 0; i < CSeqRiv256::kNbSorties; ++i)
            sorties[i] = seq.GetStructureEchangeSortie(CSeqRiv256::kSortieValeur + i);
        std::uint32_t alea = 12345;
        float rangee[CSeqRiv256::kNbPas];
        for (int r = 0; r < CSeqRiv256::kNbRangees; ++r) {
            for (float& v : rangee) {
                alea = alea * 1664525u + 1013904223u;
                v = static_cast<float>(alea >> 8) / 16777216.0f;
            }
            seq.SetData(r, rangee);
        }
        for (float& v : modulation) v = 0.5f;
        eModulation.pBuffer = modulation;
        eModulation.iCadence = kCadenceTrame;
        seq.ConnectionEntree(CSeqRiv256::kPortVitesse, &eModulation, 1, 0, 0);
        seq.AmountConnectionEntree(1, CSeqRiv256::kPortVitesse, 0, 1.0f);
        for (int c = 0; c < CSeqRiv256::kNbCouches; ++c) {
            seq.SetOutLevel(c, 1.0f, 1.0f, 20.0f);
            seq.SetSustainTime(0.5f, c);
        }
        seq.SetFreqClck(20.0f, 16, 0, 0, 1.0, 120.0f);
        seq.SetHorloge(1);
    }
    void TearDown(const benchmark::State&) override { seq.Fin(); }
    CSeqRiv256 seq;
    float modulation[N];
    stEchangeAudio eModulation;
    stEchangeAudio* sorties[CSeqRiv256::kNbSorties] = {};
};

BENCHMARK_F(FixtureSeqRiv256, Trame)(benchmark::State& state) {
    for (auto _ : state) {
        seq.Traitement();
        benchmark::DoNotOptimize(sorties[0]->pBuffer[0]);
        benchmark::DoNotOptimize(sorties[11]->pBuffer[N - 1]);
        seq.ReInitTrigg();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

}  // namespace
