#include <benchmark/benchmark.h>

#include "dsp/modules/COscillateur.h"
#include "dsp/modules/CTablesStatiques.h"
#include "engine/CSem.h"

namespace {

constexpr int N = 44;
constexpr double kFreqEch = 44100.0;

// One awake voice as a patch plays it: three oscillators (saw, square,
// triangle, detuned apart) into the ladder filter, the filter into the
// amplifier under envelope 1, envelope 2 sweeping the cutoff; the envelopes
// held by a start pulse and a gate. Items are engine frames; the second
// counter is the share of one core's real time the voice costs at 44.1 kHz.
class FixtureSem : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        COscillateur::SetValeurAleatoire(0.37);
        v.Init(static_cast<float>(kFreqEch), 0.0f, tables.GetPtrTable(kTableSinus),
               tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96),
               tables.GetPtrTable(kTablePow48));
        depart.pBuffer = tDepart;
        gate.pBuffer = tGate;
        depart.iCadence = gate.iCadence = kCadenceTrame;
        Connecte(26, 26, 1.0f);  // envelope 1 to the amplifier's gain control 2
        v.VCA1Level(0, 1.0f, 0);
        v.VCA1Level(0, 0.0f, 3);
        v.VCA1Level(0, 1.0f, 4);
        v.AdsrNiveauSustain(0, 0.8f);
        v.AdsrNiveauSustain(1, 0.3f);
        v.AdsrTempsDecay(1, 500.0f);
        const float tCoarse[3] = {1.0f, 1.005f, 0.5f};
        const int tForme[3] = {3, 2, 4};  // saw, square, triangle outputs
        for (int n = 0; n < 3; ++n) {
            v.OscillateurRange(n, 9);
            v.OscillateurCoarseTune(n, tCoarse[n]);
            v.OscillateurWidth(n, 0.5f, 0, 0);
            v.OscillateurLevel(n, 0.5f, tForme[n]);
            Connecte(6 * n + tForme[n], 139, 0.3f);  // into the filter's audio
        }
        v.DetuneVoie(0.5f);
        v.SetFiltreDynamique(0, 1500.0f, 2.0f, 0.0f, CFiltreDynamique::kTypeLadder, 1.0f, 0.0f, 0);
        Connecte(95, 25, 1.0f);   // filter into the amplifier
        Connecte(30, 140, 2.0f);  // envelope 2 onto the cutoff
        for (int e : {61, 72}) v.InitStructureEchange(e, 124 + 53, &depart, 0, 0);
        for (int e : {60, 71}) v.InitStructureEchange(e, 124 + 54, &gate, 0, 0);
        sortie = v.RechercheStructureEchange(18);
        v.ActivitePermanente(1);
        for (float& x : tGate) x = 1.0f;
        for (float& x : tDepart) x = 1.0f;
        Trame();
        for (float& x : tDepart) x = 0.0f;
    }
    void TearDown(const benchmark::State&) override { v.Fin(); }

    void Connecte(int iSource, int iDestination, float fAmount) {
        v.InitStructureEchange(iDestination, iSource, v.RechercheStructureEchange(iSource), 0, 0);
        v.InitAmountStructureEchange(iDestination, iSource, 0, fAmount, 0, 0);
    }
    void Trame() {
        v.TraitementEnveloppes();
        v.Traitement();
    }

    CTablesStatiques tables;
    CSem v;
    float tDepart[N] = {}, tGate[N] = {};
    stEchangeAudio depart, gate;
    stEchangeAudio* sortie = nullptr;
};

BENCHMARK_F(FixtureSem, VoixEveilleeTroisOscillateurs)(benchmark::State& state) {
    for (auto _ : state) {
        Trame();
        benchmark::DoNotOptimize(sortie->pBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    // Seconds of processing per second of audio (shown as a time: 10 ms is a
    // 1 % share of real time). Real time needs 44100 / 44 = 1002.3 frames per second.
    state.counters["cpu_par_seconde_audio"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * N / kFreqEch,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace
