// The processing calls of a factory program, run for callgrind to count:
// the built module loaded as a host loads it (its folders in a temporary
// root, no timer thread), the program's whole state handed over with
// effSetChunk, one second of blocks to settle, then an 8-note chord (notes
// 48 to 72) held for the timed length, 256-sample blocks at 44.1 kHz by
// default. Only the processReplacing calls of the held chord are collected
// (callgrind's collection is switched on around each of them), so the
// count does not depend on the load, the start-up or the machine.
// `--sans-notes` runs the same blocks without striking the chord (the
// instrument idle on a track). The program prints a hash of every output
// sample it rendered: two builds that render the same bits print the same.
//
//   valgrind --tool=callgrind --collect-atstart=no
//       ./build/bench/compte_instructions --programme 14 [--module vora3.so]
//
// (one command line)
//
// bench/compte_instructions.sh runs it for every factory program and
// prints the table of bench/README.md. Without valgrind the collection
// requests do nothing and the program just plays.

#include <stdlib.h>
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GenerateurUsine.h"
#include "platform/hote/CHoteVst.h"
#include "presets/ZoneChunk.h"

namespace {

VstMidiEvent Note(int iStatut, int iNote, int iVelocite) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.midiData[0] = static_cast<char>(iStatut);
    e.midiData[1] = static_cast<char>(iNote);
    e.midiData[2] = static_cast<char>(iVelocite);
    return e;
}

constexpr const char* kUsage =
    "usage: compte_instructions --programme N [--module vora3.so] [--sans-notes]\n"
    "         [--secondes S] [--taux HZ] [--bloc N]\n"
    "  the processing calls of factory program N (0..15) holding an 8-note chord,\n"
    "  for callgrind to count (bench/compte_instructions.sh runs it for every program)\n";

}  // namespace

int main(int argc, char** argv) {
    std::string sModule = VORA3_MODULE;
    int iProgramme = -1;
    bool bNotes = true;
    double dSecondes = 10.0, dTaux = 44100.0;
    int iBloc = 256;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool bValeur = i + 1 < argc;
        if (a == "--module" && bValeur)
            sModule = argv[++i];
        else if (a == "--programme" && bValeur)
            iProgramme = std::atoi(argv[++i]);
        else if (a == "--secondes" && bValeur)
            dSecondes = std::atof(argv[++i]);
        else if (a == "--taux" && bValeur)
            dTaux = std::atof(argv[++i]);
        else if (a == "--bloc" && bValeur)
            iBloc = std::atoi(argv[++i]);
        else if (a == "--sans-notes")
            bNotes = false;
        else if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "compte_instructions: unknown option or missing value: %s\n", a.c_str());
            return 2;
        }
    }
    if (iProgramme < 0 || iBloc <= 0 || !(dSecondes > 0.0) || !(dTaux > 0.0)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    char s[] = "/tmp/v3ciXXXXXX";
    if (mkdtemp(s) == nullptr) return 1;
    const std::string sRacine = s;
    setenv("HOME", sRacine.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (sRacine + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (sRacine + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (sRacine + "/partage").c_str(), 1);
    setenv("VORA3_MINUTERIE_MANUELLE", "1", 1);

    int iCode = 0;
    {
        CHoteVst hote;
        std::vector<ParamProgramme_3_0> programmes;
        if (!hote.Charge(sModule.c_str())) {
            std::fprintf(stderr, "%s: %s\n", sModule.c_str(), hote.Erreur().c_str());
            iCode = 1;
        } else if (!ProgrammesUsine(programmes) || iProgramme >= static_cast<int>(programmes.size())) {
            std::fprintf(stderr, "no factory program %d\n", iProgramme);
            iCode = 1;
        } else {
            hote.Demarre(dTaux, iBloc);
            const std::vector<unsigned char> b = hote.Chunk();
            ZoneChunk_3_0 z;
            if (b.size() != sizeof z) {
                std::fprintf(stderr, "unexpected state size %zu\n", b.size());
                iCode = 1;
            } else {
                std::memcpy(&z, b.data(), sizeof z);
                z.mProgrammeA = programmes[static_cast<std::size_t>(iProgramme)];
                z.mProgrammeA.mParametres.iModifie = 0;
                hote.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(sizeof z), &z);
                std::vector<float> tSorties[2], tEntrees[2];
                for (auto& t : tSorties) t.assign(static_cast<std::size_t>(iBloc), 0.0f);
                for (auto& t : tEntrees) t.assign(static_cast<std::size_t>(iBloc), 0.0f);
                float* e[2] = {tEntrees[0].data(), tEntrees[1].data()};
                float* o[2] = {tSorties[0].data(), tSorties[1].data()};
                const auto blocs = [&](double d) { return static_cast<int>(d * dTaux / iBloc + 0.5); };
                // FNV-1a over the bits of both channels, block after block.
                std::uint64_t iEmpreinte = 14695981039346656037ull;
                const auto empreinte = [&] {
                    for (const auto& t : tSorties)
                        for (float v : t) {
                            std::uint32_t u;
                            std::memcpy(&u, &v, sizeof u);
                            iEmpreinte = (iEmpreinte ^ u) * 1099511628211ull;
                        }
                };
                for (int k = 0; k < blocs(1.0); ++k) {
                    hote.Traite(e, o, iBloc);
                    empreinte();
                }
                if (bNotes) {
                    std::vector<VstMidiEvent> ev;
                    for (int n : {48, 52, 55, 59, 60, 64, 67, 72}) ev.push_back(Note(0x90, n, 100));
                    hote.EnvoieEvenements(ev.data(), static_cast<int>(ev.size()));
                }
                const int n = blocs(dSecondes);
                for (int k = 0; k < n; ++k) {
                    CALLGRIND_TOGGLE_COLLECT;
                    hote.Traite(e, o, iBloc);
                    CALLGRIND_TOGGLE_COLLECT;
                    empreinte();
                }
                std::printf("programme %d, %s, %d blocks of %d at %.0f Hz (%.3f s), output hash %016llx\n",
                            iProgramme, bNotes ? "chord" : "no notes", n, iBloc, dTaux,
                            static_cast<double>(n) * iBloc / dTaux, static_cast<unsigned long long>(iEmpreinte));
            }
        }
        hote.Decharge();
    }
    std::error_code ec;
    std::filesystem::remove_all(sRacine, ec);
    return iCode;
}
