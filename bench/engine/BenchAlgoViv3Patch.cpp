#include <benchmark/benchmark.h>

#include "FixtureMoteur.h"
#include "engine/CMatricesSwitch.h"

namespace {

// The engine patched as the plug-in patches it, through its setters and
// whole matrices: three oscillators into the ladder filter, the filter into
// the amplifier under envelope 1, envelope 2 on the cutoff, the LFO on
// oscillator 1's width, the amplifier onto both channels, into the reverb
// and the ring modulator (with oscillator 3 on its other input), the reverb
// and the ring back onto the channels; delay and chorus on. Arguments: the
// rate and the number of held notes. Items are engine frames; the counter
// is the seconds of processing per second of audio (10 ms = 1 %).
class FixturePatchComplet : public FixtureMoteur {
public:
    void SetUp(const benchmark::State& state) override {
        FixtureMoteur::SetUp(state);
        for (int n = 0; n < 3; ++n) {
            m->SetOscillateurRange(n, 9);
            m->SetOscillateurCoarseTune(n, n == 1 ? 1.005f : 1.0f);
        }
        m->SetOscillateurLevel(0, 0.7f, 3);
        m->SetOscillateurLevel(1, 0.7f, 2);
        m->SetOscillateurLevel(2, 0.7f, 2);
        m->SetFiltreDynamique(8, 1500.0f, 2.0f, 0.0f, 1.0f);
        m->SetEnveloppeType(0, 1, 0, 0);
        m->SetEnveloppeType(1, 1, 0, 0);
        m->SetEnveloppeSustain(1, 0.3f);
        m->SetEnveloppeDecay(1, 500.0f);
        m->SetLfoFreq(5.0f, 1, 120.0f, 0);
        m->SetLfoWave(0, 0.5f, 0.0f, 0.0f, 1.0f);
        m->SetGainReverbe(0.5f, 1.0f, 0);
        m->SetTempsDelai(250.0f, 375.0f, 1.0f, 1.0f, 120.0f, 0);
        m->SetLevelDelai(0.5f, 0.5f);
        m->SetDryWetDelai(0.3f, 1);
        m->SetChorus(0.5f, 10.0f, 0.5f, 0.5f, 3, 1);
        Pin(0, 1, 7, 0.3f);    // oscillator 1 saw into the filter
        Pin(0, 2, 7, 0.3f);    // oscillator 2 square
        Pin(0, 4, 7, 0.3f);    // oscillator 3 square
        Pin(0, 9, 3, 1.0f);    // filter into the amplifier
        Pin(0, 11, 1, 0.1f);   // amplifier onto both channels
        Pin(0, 11, 2, 0.1f);
        Pin(0, 11, 6, 0.1f);   // into the reverb
        Pin(0, 11, 4, 0.1f);   // into the ring modulator
        Pin(0, 5, 5, 0.5f);    // oscillator 3 triangle on the ring's other input
        Pin(0, 13, 1, 0.5f);   // reverb back onto both channels
        Pin(0, 13, 2, 0.5f);
        Pin(0, 12, 1, 0.2f);   // ring onto channel 1
        Pin(1, 11, 8, 0.25f);  // envelope 2 on the cutoff
        Pin(1, 10, 0, 0.5f);   // LFO on oscillator 1's width
        Pin(2, 0, 0, 1.0f);    // keyboard trigger and gate to envelopes 1 and 2
        Pin(2, 1, 0, 1.0f);
        Pin(2, 0, 1, 1.0f);
        Pin(2, 1, 1, 1.0f);
        Pin(1, 8, 3, 1.0f);    // key pitch onto the three pitches
        Pin(1, 8, 4, 1.0f);
        Pin(1, 8, 5, 1.0f);
        const int notes = static_cast<int>(state.range(1));
        for (int k = 0; k < notes; ++k) m->TraitementNoteMidi(40 + 2 * k, 1, 100);
        for (int i = 0; i < 50; ++i) Trame();
    }
    void Pin(int mat, int l, int c, float v) {
        t[mat][l * CMatricesSwitch::NbColonnes(mat) + c] = v;
        m->SetMatriceSwitch(mat, t[mat], CMatricesSwitch::NbLignes(mat), CMatricesSwitch::NbColonnes(mat));
    }
    void Trame() {
        for (int i = 0; i < N;) i += m->Replace(nullptr, nullptr, tG + i, tD + i, N - i, 0, 2);
    }

    float t[5][256] = {};
};

BENCHMARK_DEFINE_F(FixturePatchComplet, Sonne)(benchmark::State& state) {
    for (auto _ : state) {
        Trame();
        benchmark::DoNotOptimize(tG[0]);
        benchmark::ClobberMemory();
    }
    Compteurs(state);
}
BENCHMARK_REGISTER_F(FixturePatchComplet, Sonne)->Args({44100, 18})->Args({96000, 18})->Args({44100, 8});

// Every note released and 30 s of silence rendered first: the frame then
// costs what an idle engine costs (no slow denormal tails).
BENCHMARK_DEFINE_F(FixturePatchComplet, SilenceApresRelache)(benchmark::State& state) {
    m->TraitementNoteMidi(-1, 0, 0);
    for (int i = 0; i < static_cast<int>(30.0 * fe / N); ++i) Trame();
    for (auto _ : state) {
        Trame();
        benchmark::DoNotOptimize(tG[0]);
        benchmark::ClobberMemory();
    }
    Compteurs(state);
}
BENCHMARK_REGISTER_F(FixturePatchComplet, SilenceApresRelache)->Args({44100, 18})->Args({44100, 0});

// One analysis with every cell of every matrix pinned (it re-sends every
// amount, on the thread that changes a parameter).
BENCHMARK_DEFINE_F(FixturePatchComplet, AnalyseMatricesPleines)(benchmark::State& state) {
    for (int mat = 0; mat < CMatricesSwitch::kNbMatrices; ++mat) {
        for (int i = 0; i < CMatricesSwitch::NbLignes(mat) * CMatricesSwitch::NbColonnes(mat); ++i) t[mat][i] = 0.5f;
        m->SetMatriceSwitch(mat, t[mat], CMatricesSwitch::NbLignes(mat), CMatricesSwitch::NbColonnes(mat));
    }
    for (auto _ : state) m->AnalyseMatriceSwitch();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_REGISTER_F(FixturePatchComplet, AnalyseMatricesPleines)->Args({44100, 0})->Unit(benchmark::kMicrosecond);

// A program's pin-matrix part as a re-application sends it: the play mode,
// the six menus and the five matrices, one call each, the program switching
// at every iteration between the patch above and the same patch with other
// menus, sequencer pins and play mode. Third argument 1: inside one scope of
// the engine (CAlgoViv3::CLot: the amounts sent once at its end); 0: call by
// call (every call's analysis sends every standing pin's amount again).
BENCHMARK_DEFINE_F(FixturePatchComplet, ProgrammeMatrices)(benchmark::State& state) {
    float u[5][256];
    for (int mat = 0; mat < 5; ++mat)
        for (int i = 0; i < 256; ++i) u[mat][i] = t[mat][i];
    u[1][13 * 15 + 3] = 0.5f;  // the first menu source on oscillator 1's pitch
    u[1][2 * 15 + 12] = 0.5f;  // the pitch tracker onto the second menu destination
    u[3][0 * 11 + 8] = 0.25f;  // layer 1 on the cutoff
    u[4][3 * 7 + 0] = 1.0f;    // layer 1's steps start envelope 1
    const bool bLot = state.range(2) != 0;
    int k = 0;
    for (auto _ : state) {
        const int b = k++ & 1;
        const float(&p)[5][256] = b != 0 ? u : t;
        auto applique = [&] {
            m->SetSeqTriphonique(b);
            m->SelectModeJeux(4, -1, 1 + b);
            for (int s = 0; s < 2; ++s) m->SetMenuSource(s, b != 0 ? 3 + s : s);
            for (int s = 0; s < 4; ++s) m->SetMenuDestination(s, b != 0 ? 10 + s : s);
            for (int mat = 0; mat < CMatricesSwitch::kNbMatrices; ++mat)
                m->SetMatriceSwitch(mat, p[mat], CMatricesSwitch::NbLignes(mat), CMatricesSwitch::NbColonnes(mat));
        };
        if (bLot) {
            CAlgoViv3::CLot lot(*m);
            applique();
        } else {
            applique();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_REGISTER_F(FixturePatchComplet, ProgrammeMatrices)
    ->Args({44100, 0, 0})
    ->Args({44100, 0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
