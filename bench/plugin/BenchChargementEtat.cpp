#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GenerateurUsine.h"
#include "platform/hote/CHoteVst.h"
#include "plugin/IndexParametres.h"
#include "presets/FloatsParIndex.h"
#include "presets/ZoneChunk.h"

// A state loaded while the instrument plays, as a host loads one: the built
// module driven through its record at 48 kHz, a chord struck with every
// load, a factory program's state loaded every 100 ms of audio (the sixteen
// in turn). Each iteration is one load: the state handed over between two
// blocks, the block that applies it, then ordinary blocks up to the next
// load. Every block is timed in the thread's CPU time; the counters are the
// median and 99th percentile of the applying block and the median ordinary
// block, as shares of the block's real-time length (1 = the whole block).
// Argument: the host's block size.
namespace {

constexpr double kFreqEch = 48000.0;
constexpr double kPeriodeChargement = 0.1;  // seconds of audio between loads

double TempsFil() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

VstMidiEvent Note(int iStatut, int iNote, int iVelocite) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.midiData[0] = static_cast<char>(iStatut);
    e.midiData[1] = static_cast<char>(iNote);
    e.midiData[2] = static_cast<char>(iVelocite);
    return e;
}

// Every effect of a program switched on and fed: reverb, delay, chorus and
// ring modulator at audible levels, both output filters low-pass, and the
// pins that send the amplifier into the reverb and the ring modulator and
// both back to the outputs.
void EffetsAllumes(ParamProgramme_3_0& p) {
    struct stValeur {
        int iIndex;
        float fValeur;
    };
    static constexpr stValeur kValeurs[] = {
        {DELAY_ON, 1.0f},         {DELAY_DRYWET, 0.5f},      {DELAY_FEEDBACK_LEFT, 0.5f},
        {DELAY_FEEDBACK_RIGHT, 0.5f}, {CHORUS_ON, 1.0f},     {CHORUS_DRYWET, 0.5f},
        {CHORUS_AMOUNT, 0.5f},    {REVERB_MIX, 0.5f},        {REVERB_LEVEL, 0.8f},
        {RING_MOD_LEVEL, 0.7f},   {OUTPUT_FILTRE_ON1, 1.0f / 6.0f}, {OUTPUT_FILTRE_ON2, 1.0f / 6.0f},
    };
    for (const stValeur& v : kValeurs)
        if (float* f = FloatParIndex(p, v.iIndex)) *f = v.fValeur;
    // Main matrix cells (row x 16 + column): amplifier (row 11) into the
    // reverb (column 6) and ring input a (4), oscillator 1 sine (row 0) into
    // ring input b (5), reverb (13) and ring modulator (12) to both outputs.
    struct stPin {
        int iLigne, iColonne;
        float fValeur;
    };
    static constexpr stPin kPins[] = {{11, 6, 0.5f}, {11, 4, 1.0f}, {0, 5, 1.0f},  {13, 1, 0.5f},
                                      {13, 2, 0.5f}, {12, 1, 0.3f}, {12, 2, 0.3f}};
    for (const stPin& c : kPins) p.mParametres.zMatrices.m2.fSwitch[c.iLigne * 16 + c.iColonne] = c.fValeur;
}

// A temporary root for every folder the instrument looks at (never the real
// home), the module loaded and started, and the sixteen factory programs as
// whole states (the instance's own block with program A replaced). The
// module is the build's, or the one VORA3_BANC_MODULE names in the
// environment (another build's, timed by the same bench program).
class CBanc {
public:
    CBanc(int iBloc, bool bEffets, double dFreqEch = kFreqEch) : iBloc(iBloc) {
        char s[] = "/tmp/v3bXXXXXX";
        if (mkdtemp(s) == nullptr) return;
        sRacine = s;
        setenv("HOME", sRacine.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (sRacine + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (sRacine + "/data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (sRacine + "/partage").c_str(), 1);
        // No timer thread: everything the load leaves due is the audio thread's.
        setenv("VORA3_MINUTERIE_MANUELLE", "1", 1);
        const char* pModule = getenv("VORA3_BANC_MODULE");
        if (!hote.Charge(pModule != nullptr && *pModule != '\0' ? pModule : VORA3_MODULE)) return;
        hote.Demarre(dFreqEch, iBloc);
        std::vector<ParamProgramme_3_0> programmes;
        const std::vector<unsigned char> b = hote.Chunk();
        if (!ProgrammesUsine(programmes) || b.size() != sizeof(ZoneChunk_3_0)) return;
        for (const ParamProgramme_3_0& p : programmes) {
            ZoneChunk_3_0 z;
            std::memcpy(&z, b.data(), sizeof z);
            z.mProgrammeA = p;
            z.mProgrammeA.mParametres.iModifie = 0;
            if (bEffets) EffetsAllumes(z.mProgrammeA);
            etats.emplace_back(sizeof z);
            std::memcpy(etats.back().data(), &z, sizeof z);
        }
        for (auto& t : tSorties) t.assign(static_cast<std::size_t>(iBloc), 0.0f);
        for (auto& t : tEntrees) t.assign(static_cast<std::size_t>(iBloc), 0.0f);
        // Past the start-up.
        for (int k = 0; k < static_cast<int>(dFreqEch) / iBloc; ++k) Bloc();
    }
    ~CBanc() {
        hote.Decharge();
        std::error_code e;
        if (!sRacine.empty()) std::filesystem::remove_all(sRacine, e);
    }
    bool Pret() const { return !etats.empty(); }

    // One block; answers its thread CPU time in seconds.
    double Bloc() {
        float* e[2] = {tEntrees[0].data(), tEntrees[1].data()};
        float* s[2] = {tSorties[0].data(), tSorties[1].data()};
        const double t0 = TempsFil();
        hote.Traite(e, s, iBloc);
        return TempsFil() - t0;
    }

    // State k handed over as a host's setChunk, and a chord for the block
    // that applies it.
    void Charge(int k) {
        ChargeSeul(k);
        Accord({48, 55, 60, 64, 67, 72}, 0x90);
    }
    void ChargeSeul(int k) {
        std::vector<unsigned char>& c = etats[static_cast<std::size_t>(k) % etats.size()];
        hote.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(c.size()), c.data());
    }
    // Notes struck (0x90) or released (0x80) for the next block.
    void Accord(std::initializer_list<int> notes, int iStatut) {
        std::vector<VstMidiEvent> e;
        for (int n : notes) e.push_back(Note(iStatut, n, 100));
        hote.EnvoieEvenements(e.data(), static_cast<int>(e.size()));
    }

    const int iBloc;
    std::string sRacine;
    CHoteVst hote;
    std::vector<std::vector<unsigned char>> etats;
    std::vector<float> tSorties[2], tEntrees[2];
};

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One instance per block size and program set for the whole program:
// loading the module and starting it is not what is timed. Closed before
// the program ends, while the module's own static objects still live.
std::unique_ptr<CBanc> tBancs[3][2];
std::unique_ptr<CBanc> mBancAccord;

// The instance of slot s (made at its first use); null, the benchmark
// skipped, when it could not be made.
CBanc* Banc(benchmark::State& state, std::unique_ptr<CBanc>& s, int iBloc, bool bEffets,
           double dFreqEch = kFreqEch) {
    if (!s) s = std::make_unique<CBanc>(iBloc, bEffets, dFreqEch);
    if (s->Pret()) return s.get();
    state.SkipWithError("the module or the factory programs could not be loaded");
    return nullptr;
}

void BM_ChargementEtat(benchmark::State& state) {
    const int iBloc = static_cast<int>(state.range(0));
    const bool bEffets = state.range(1) != 0;
    CBanc* banc = Banc(state, tBancs[iBloc <= 64 ? 0 : 1][bEffets ? 1 : 0], iBloc, bEffets);
    if (banc == nullptr) return;
    const double dDureeBloc = iBloc / kFreqEch;
    const int iBlocsParChargement = static_cast<int>(kPeriodeChargement * kFreqEch / iBloc + 0.5);
    std::vector<double> applique, ordinaire;
    int k = 0;
    for (auto _ : state) {
        banc->Charge(k++);
        applique.push_back(banc->Bloc() / dDureeBloc);
        for (int b = 1; b < iBlocsParChargement; ++b) ordinaire.push_back(banc->Bloc() / dDureeBloc);
    }
    state.counters["applique_median"] = Quantile(applique, 0.5);
    state.counters["applique_p99"] = Quantile(applique, 0.99);
    state.counters["applique_max"] = Quantile(applique, 1.0);
    state.counters["ordinaire_median"] = Quantile(ordinaire, 0.5);
    state.counters["ordinaire_p99"] = Quantile(ordinaire, 0.99);
}

BENCHMARK(BM_ChargementEtat)
    ->ArgNames({"bloc", "effets"})
    ->ArgsProduct({{64, 256}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Host automation while another thread keeps the instrument busy as an
// open panel does (values set, the state read and loaded, as fast as it
// can). autre_fil 0: four setParameter calls on the audio thread between
// each two 64-sample blocks at 48 kHz. autre_fil 1: the same four calls and
// a getParameter on a host's other thread, the blocks rendered meanwhile on
// a thread of their own. Each call is timed on the wall clock (a call that
// waited shows there). The counters are the median, 99.9th percentile and
// longest call in microseconds, and the longest as a share of the block's
// real-time length.
void BM_ParametreAudioPanneauOccupe(benchmark::State& state) {
    constexpr int kBlocPetit = 64;
    const bool bAutreFil = state.range(0) != 0;
    CBanc* banc = Banc(state, tBancs[0][0], kBlocPetit, false);
    if (banc == nullptr) return;
    AEffect* e = banc->hote.Effet();
    std::atomic<bool> bFin{false};
    std::thread panneau([&] {
        for (int k = 0; !bFin.load(std::memory_order_relaxed); ++k) {
            e->setParameter(e, k % 150, 0.3f + 0.001f * static_cast<float>(k % 300));
            e->getParameter(e, (k + 7) % 150);
            if (k % 50 == 0) {
                void* d = nullptr;
                const VstIntPtr n = e->dispatcher(e, effGetChunk, 0, 0, &d, 0.0f);
                if (k % 200 == 0 && n > 0) {
                    std::vector<unsigned char> c(static_cast<const unsigned char*>(d),
                                                 static_cast<const unsigned char*>(d) + n);
                    e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(c.size()), c.data(), 0.0f);
                }
            }
        }
    });
    std::thread rendu;
    if (bAutreFil)
        rendu = std::thread([&] {
            while (!bFin.load(std::memory_order_relaxed)) banc->Bloc();
        });
    std::vector<double> appels;
    const auto chrono = [&appels](auto f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        appels.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    };
    int k = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i)
            chrono([&] { e->setParameter(e, (4 * k + i) % 150, 0.25f + 0.0005f * static_cast<float>(k % 1000)); });
        if (bAutreFil)
            chrono([&] { benchmark::DoNotOptimize(e->getParameter(e, k % 150)); });
        else
            banc->Bloc();
        ++k;
    }
    bFin.store(true);
    panneau.join();
    if (rendu.joinable()) rendu.join();
    state.counters["appel_median_us"] = Quantile(appels, 0.5);
    state.counters["appel_p999_us"] = Quantile(appels, 0.999);
    state.counters["appel_max_us"] = Quantile(appels, 1.0);
    state.counters["appel_max_bloc"] = Quantile(appels, 1.0) * 1e-6 / (kBlocPetit / kFreqEch);
}

BENCHMARK(BM_ParametreAudioPanneauOccupe)->ArgName("autre_fil")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Host automation of 50 parameters on the thread that renders: between each
// two 64-sample blocks at 48 kHz, one setParameter per parameter (each
// timed on the wall clock), then the block. The counters: the median and
// 99.9th percentile call in microseconds; the 50 calls of a pause and the
// block after them, medians as shares of the block's real-time length.
void BM_AutomationFilRendu(benchmark::State& state) {
    constexpr int kBlocPetit = 64;
    constexpr int kParametres = 50;
    CBanc* banc = Banc(state, tBancs[0][0], kBlocPetit, false);
    if (banc == nullptr) return;
    AEffect* e = banc->hote.Effet();
    std::vector<double> appels, pauses, blocs;
    int k = 0;
    for (auto _ : state) {
        double dPause = 0.0;
        for (int i = 0; i < kParametres; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            e->setParameter(e, i, 0.25f + 0.5f * static_cast<float>((k + i) % 64) / 64.0f);
            const double d = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            appels.push_back(d);
            dPause += d;
        }
        pauses.push_back(dPause * 1e-6 / (kBlocPetit / kFreqEch));
        blocs.push_back(banc->Bloc() / (kBlocPetit / kFreqEch));
        ++k;
    }
    state.counters["appel_median_us"] = Quantile(appels, 0.5);
    state.counters["appel_p999_us"] = Quantile(appels, 0.999);
    state.counters["pause_median_bloc"] = Quantile(pauses, 0.5);
    state.counters["bloc_median"] = Quantile(blocs, 0.5);
}

BENCHMARK(BM_AutomationFilRendu)->Unit(benchmark::kMicrosecond);

// A silent instance: no note, no edit, 64-sample blocks at 48 kHz; the
// median block's thread CPU time as a share of its real-time length (the
// cost of an instrument left idle on a track).
void BM_InstanceSilencieuse(benchmark::State& state) {
    constexpr int kBlocPetit = 64;
    CBanc* banc = Banc(state, tBancs[2][0], kBlocPetit, false);
    if (banc == nullptr) return;
    std::vector<double> blocs;
    for (auto _ : state) blocs.push_back(banc->Bloc() / (kBlocPetit / kFreqEch));
    state.counters["bloc_median"] = Quantile(blocs, 0.5);
    state.counters["bloc_p99"] = Quantile(blocs, 0.99);
}

BENCHMARK(BM_InstanceSilencieuse)->Unit(benchmark::kMicrosecond);

// An 8-note chord of a factory program held for 10 s at 44.1 kHz in
// 256-sample blocks, as a musician plays it: each iteration loads the
// program, lets a second pass, strikes the chord, times the audio thread's
// CPU over the next 10 s of blocks (the iteration's time), then releases
// the chord and lets 2 s of its tail pass untimed. The counter is that CPU
// time as a share of the 10 s (the share of one core the chord costs).
// Arguments: the factory program's number (0 Init .. 15 Spring Keys, every
// factory program), and accord 0 for the same blocks with no chord struck
// (Init: the instrument idle on a track).
void BM_AccordUsine(benchmark::State& state) {
    constexpr double kFreqAccord = 44100.0;
    constexpr int kBlocAccord = 256;
    constexpr double kDureeTenue = 10.0;
    CBanc* banc = Banc(state, mBancAccord, kBlocAccord, false, kFreqAccord);
    if (banc == nullptr) return;
    const auto blocs = [](double s) { return static_cast<int>(s * kFreqAccord / kBlocAccord + 0.5); };
    double dCpu = 0.0, dAudio = 0.0;
    for (auto _ : state) {
        banc->ChargeSeul(static_cast<int>(state.range(0)));
        for (int b = 0; b < blocs(1.0); ++b) banc->Bloc();
        const bool bAccord = state.range(1) != 0;
        if (bAccord) banc->Accord({48, 52, 55, 59, 60, 64, 67, 72}, 0x90);
        double t = 0.0;
        for (int b = 0; b < blocs(kDureeTenue); ++b) t += banc->Bloc();
        state.SetIterationTime(t);
        dCpu += t;
        dAudio += blocs(kDureeTenue) * kBlocAccord / kFreqAccord;
        if (bAccord) banc->Accord({48, 52, 55, 59, 60, 64, 67, 72}, 0x80);
        for (int b = 0; b < blocs(2.0); ++b) banc->Bloc();
    }
    state.counters["part_coeur"] = dAudio > 0.0 ? dCpu / dAudio : 0.0;
}

BENCHMARK(BM_AccordUsine)
    ->ArgNames({"programme", "accord"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int p = 0; p < 16; ++p) b->Args({p, 1});
        b->Args({0, 0});
    })
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& t : tBancs)
        for (auto& b : t) b.reset();
    mBancAccord.reset();
    return 0;
}
