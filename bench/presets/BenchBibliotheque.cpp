// The preset library's cost as it grows: a scan of the library (the
// recovery of the folders, then the catalogue and the browser tree, as the
// presets tool's scan makes them) and the start of a whole instance, over
// 30, 300 and 3,000 user presets (EcritPresetsNombreux). Growth about
// linear: a per-preset time that stays flat.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CServicesPresetsFactice.h"
#include "EnvironnementPresets.h"
#include "plugin/CViv3.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CDossiersPresets.h"
#include "support/presets/BibliothequeNombreuse.h"

namespace {

// A library of n user presets (1001..1000 + n) beside the factory set.
class CBibliothequeEssai {
public:
    explicit CBibliothequeEssai(int n) {
        CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        // The folders as a first start makes them.
        {
            CServicesPresetsFactice s;
            CBibliothequePresets b(s);
            b.LectureRepertoireInstall();
        }
        EcritPresetsNombreux(env.Utilisateur(), env.Usine(), n);
    }
    CEnvironnementPresets env;
};

// The library's scan: the folders' recovery at start, then the catalogue,
// the sorted list and the tree.
void BM_ScanBibliotheque(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBibliothequeEssai x(n);
    for (auto _ : state) {
        CServicesPresetsFactice s;
        CBibliothequePresets b(s);
        b.LectureRepertoireInstall();
        b.InitImageDisquePresets();
        if (b.TailleCatalogue() < n) state.SkipWithError("presets missing from the catalogue");
        benchmark::DoNotOptimize(b.TailleCatalogue());
    }
    state.counters["presets"] = n;
    state.counters["par_preset"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScanBibliotheque)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

// A whole instance started (no panel, the timer driven by hand) and shut
// down, over the library.
void BM_DemarrageInstance(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBibliothequeEssai x(n);
    for (auto _ : state) {
        stOptionsViv3 o;
        o.iModeMinuterie = CMinuterie::eMode::Manuel;
        o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
        auto p = std::make_unique<CViv3>(nullptr, o);
        if (!p->EstConstruit()) state.SkipWithError("the instance did not start");
        benchmark::DoNotOptimize(p.get());
    }
    state.counters["presets"] = n;
    state.counters["par_preset"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DemarrageInstance)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
