// The preset library's cost as it grows: a scan of the library (the
// recovery of the folders, then the catalogue and the browser tree, as the
// presets tool's scan makes them), the start of a whole instance, a Save, a
// New, an import of 50 presets, another instance's marker poll after a Save
// and the plug-in's side of an editor's reopening, over 30 and 300 user
// presets (EcritPresetsNombreux), and over 3,000 and 10,000 when
// VORA_BENCH_PRESETS_GRANDS is set (writing those libraries takes a while:
// the brief runs leave them out). A start grows
// about linearly (a per-preset time that stays flat); the others should
// not grow with the library.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "CServicesPresetsFactice.h"
#include "EnvironnementPresets.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "plugin/IndexParametres.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CDossiersPresets.h"
#include "presets/GroupesPresets.h"
#include "support/presets/BibliothequeNombreuse.h"

namespace {

constexpr int kParametreSon = 10;  // a knob that makes presets sound apart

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

std::unique_ptr<CViv3> Instance() {
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
    return std::make_unique<CViv3>(nullptr, o);
}

void Compteurs(benchmark::State& state, int n) {
    state.counters["presets"] = n;
    state.counters["par_preset"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The library sizes: the big ones on demand.
void Tailles(benchmark::internal::Benchmark* b) {
    b->Arg(30)->Arg(300);
    if (const char* s = std::getenv("VORA_BENCH_PRESETS_GRANDS"); s != nullptr && s[0] != '\0' && s[0] != '0')
        b->Arg(3000)->Arg(10000);
}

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
    Compteurs(state, n);
}
BENCHMARK(BM_ScanBibliotheque)->Apply(Tailles)->Unit(benchmark::kMillisecond);

// A whole instance started (no panel, the timer driven by hand) and shut
// down, over the library.
void BM_DemarrageInstance(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBibliothequeEssai x(n);
    for (auto _ : state) {
        auto p = Instance();
        if (!p->EstConstruit()) state.SkipWithError("the instance did not start");
        benchmark::DoNotOptimize(p.get());
    }
    Compteurs(state, n);
}
BENCHMARK(BM_DemarrageInstance)->Apply(Tailles)->Unit(benchmark::kMillisecond);

// Save of a user preset loaded with a knob turned, as the panel's button
// sends it (the store and the picture the audio thread reads, brought up
// to date).
void BM_Save(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBibliothequeEssai x(n);
    auto p = Instance();
    if (p->Bibliotheque().LecturePreset(1001 + n / 2) != 0) state.SkipWithError("the preset did not load");
    float f = 0.0f;
    for (auto _ : state) {
        f = f < 0.5f ? 0.75f : 0.25f;
        p->setParameterAutomated(kParametreSon, f);
        p->setParameterAutomated(SAUVEGARDE, 1.0f);
        p->setParameterAutomated(SAUVEGARDE, 0.0f);
    }
    if (p->Bibliotheque().TailleCatalogue() != 16 + n) state.SkipWithError("Save did not write the preset over itself");
    Compteurs(state, n);
}
BENCHMARK(BM_Save)->Apply(Tailles)->Unit(benchmark::kMillisecond);

// New: the program stored as a new preset (the library grows by one per
// iteration, five times).
void BM_New(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBibliothequeEssai x(n);
    auto p = Instance();
    for (auto _ : state) p->NouveauPreset(0);
    Compteurs(state, n);
}
BENCHMARK(BM_New)->Apply(Tailles)->Iterations(5)->Unit(benchmark::kMillisecond);

// An import of a bank file of 50 presets through the panel's import.
void BM_Import50(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBibliothequeEssai x(n);
    const std::string sBanque = x.env.sRacine + "/cinquante.zazu";
    EcritFichier(sBanque, BanqueNombreuse(x.env.Usine(), 50));
    auto p = Instance();
    for (auto _ : state)
        if (p->ImportBanque(const_cast<char*>(sBanque.c_str())) != 50) state.SkipWithError("the import did not take 50");
    Compteurs(state, n);
}
BENCHMARK(BM_Import50)->Apply(Tailles)->Iterations(3)->Unit(benchmark::kMillisecond);

// Another instance's marker poll after a Save: instance a turns a knob and
// saves a user preset (not timed), then instance b's timer runs to its poll
// (ten ticks: the poll, the rescan of what the marker named, the picture
// brought up to date).
void BM_SondeAutreInstance(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBibliothequeEssai x(n);
    auto a = Instance();
    auto b = Instance();
    if (a->Bibliotheque().LecturePreset(1001 + n / 2) != 0) state.SkipWithError("the preset did not load");
    float f = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        f = f < 0.5f ? 0.75f : 0.25f;
        a->setParameterAutomated(kParametreSon, f);
        a->setParameterAutomated(SAUVEGARDE, 1.0f);
        a->setParameterAutomated(SAUVEGARDE, 0.0f);
        // a answers its own marker, so that b always finds a fresh one.
        for (int k = 0; k < 10; ++k) a->TicMinuterie();
        state.ResumeTiming();
        for (int k = 0; k < 10; ++k) b->TicMinuterie();
    }
    if (b->Bibliotheque().TailleCatalogue() != 16 + n) state.SkipWithError("b's catalogue lost presets");
    Compteurs(state, n);
}
BENCHMARK(BM_SondeAutreInstance)->Apply(Tailles)->Unit(benchmark::kMillisecond);

// What an editor's opening asks of the plug-in: the library looked at again
// (the catalogue's image), then the preset menu of the browser's group and
// the menus of the information fields, as its first idle builds them (the
// panel's own controls cost the same at every size).
void BM_RouvertureEditeur(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBibliothequeEssai x(n);
    auto p = Instance();
    CViv3Fonctions& f = *p;
    for (auto _ : state) {
        f.InitImageDisqueRecherchePreset();
        const int s = f.RetourneGroupeCourant(kNiveauBas), t = f.RetourneGroupeCourant(kNiveauHaut);
        const int m = f.RetourneNombrePreset(kNiveauBas, s, t);
        char a[64], b[64], c[64];
        for (int k = 0; k < m; ++k) f.RetourneNomPreset(a, b, c, s, t, k);
        for (int iChamp = 0; iChamp < kNbChampsGroupe; ++iChamp) benchmark::DoNotOptimize(f.ListeNomsChamp(iChamp));
        benchmark::DoNotOptimize(c);
    }
    Compteurs(state, n);
}
BENCHMARK(BM_RouvertureEditeur)->Apply(Tailles)->Unit(benchmark::kMillisecond);

}  // namespace
