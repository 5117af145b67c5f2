/*
 * Times the keyboard manager's per-frame work at 44.1 kHz with 44-sample frames. SetUp assigns
 * every voice, requests each voice's outputs, sets the keyboard range, glide and aftertouch, and
 * seeds the key generator. Each iteration sets the pitch bend, runs control smoothing and clears
 * the triggers; Trame first adds one note-on and one note-off on random keys from 36 to 96. One
 * voice's output value is kept live against optimisation.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "engine/CGestionClaviers.h"

namespace {

constexpr int N = 44;

// The keyboard with 18 voices, every output in use, portamento on, and two
// note events per frame (random keys, fixed seed): the per-frame keyboard
// work of a busy engine frame.
class FixtureClavier : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        g.Init(44100.0f, N);
        for (int v = 0; v < CGestionClaviers::kNbVoies; ++v) {
            g.AffectationSEM(0, v);
            for (int s = 0; s < CGestionClaviers::kNbSortiesVoie; ++s) g.GetStructureEchangeSortie(s, 0, v);
        }
        for (int s : {8, 9, 10, 11, 12}) g.GetStructureEchangeSortie(s, 0, 0);
        g.ProgrammationClavier(0, 1, 127, -1);
        g.SetGlide(200.0f, 1, 0, 0, 0, -1, 0);
        g.SetAfterTouch(0.5f, -1, -1);
        // Re-seeding in every SetUp makes each run of Trame draw the same sequence of keys.
        gen.seed(1234);
    }
    void TearDown(const benchmark::State&) override { g.Fin(); }

    CGestionClaviers g;
    std::mt19937 gen;
};

BENCHMARK_F(FixtureClavier, TrameSansNote)(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        g.SetPitchBend((i++ % 2) ? 0.8f : -0.8f, -1);
        g.LissageControles(0, 0);
        g.ReInitTrigg();
        benchmark::DoNotOptimize(g.ValeurVoie(CGestionClaviers::kSortieSuivi1, 5));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_F(FixtureClavier, Trame)(benchmark::State& state) {
    std::uniform_int_distribution<int> note(36, 96);
    int i = 0;
    for (auto _ : state) {
        g.TraitementNote(stNote{note(gen), 1, 100, 0});
        // A velocity of 0 with the second field 0 releases a key, so each frame strikes one key
        // and releases another.
        g.TraitementNote(stNote{note(gen), 0, 0, 0});
        g.SetPitchBend((i++ % 2) ? 0.8f : -0.8f, -1);
        g.LissageControles(0, 0);
        g.ReInitTrigg();
        benchmark::DoNotOptimize(g.ValeurVoie(CGestionClaviers::kSortieSuivi1, 5));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());  // one item: one engine frame
}

}  // namespace
