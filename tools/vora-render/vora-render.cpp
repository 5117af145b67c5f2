// vora-render: a small VST 2.4 host for the command line. Loads a plug-in
// module as a Linux host does, plays a Standard MIDI File (or a built-in demo
// phrase) through it and writes the result to a WAV file, then prints what
// it played and the output's peak and RMS levels.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CPartition.h"
#include "CRendu.h"
#include "platform/hote/CHoteVst.h"

namespace {

void Usage(std::FILE* f) {
    std::fprintf(f,
                 "usage: vora-render [options] [PLUGIN.so]\n"
                 "  --plugin PATH   plug-in module (default ~/.vst/vora3.so)\n"
                 "  --midi FILE     Standard MIDI File to play (default: the demo phrase)\n"
                 "  --out FILE      WAV file to write (default demo.wav)\n"
                 "  --rate HZ       sample rate, 8000..384000 (default 44100)\n"
                 "  --block N       block size in samples, 1..65536 (default 512)\n"
                 "  --tail SECONDS  rendered after the last event, 0..60 (default 1)\n"
                 "  --tempo BPM     the host's transport tempo, 1..999 (default 120)\n");
}

// A number within [min, max] from a whole option argument, or false.
bool LitNombre(const char* s, double dMin, double dMax, double& dValeur) {
    if (s == nullptr || *s == '\0') return false;
    char* pFin = nullptr;
    errno = 0;
    const double d = std::strtod(s, &pFin);
    if (errno != 0 || *pFin != '\0' || !(d >= dMin && d <= dMax)) return false;
    dValeur = d;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The render runs faster than real time: the instrument runs without its
    // timer thread, and the render ticks it at fixed places of the stream, so
    // that its MIDI program changes are the same on every run. A caller's
    // own setting is kept.
    setenv("VORA3_MINUTERIE_MANUELLE", "1", 0);
    std::string sPlugin, sMidi, sSortie = "demo.wav";
    CRendu::stReglages reglages;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* pValeur = i + 1 < argc ? argv[i + 1] : nullptr;
        double d = 0.0;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else if (a == "--plugin" && pValeur != nullptr) {
            sPlugin = argv[++i];
        } else if (a == "--midi" && pValeur != nullptr) {
            sMidi = argv[++i];
        } else if (a == "--out" && pValeur != nullptr) {
            sSortie = argv[++i];
        } else if (a == "--rate" && LitNombre(pValeur, 8000.0, 384000.0, d)) {
            reglages.dFreqEch = d;
            ++i;
        } else if (a == "--block" && LitNombre(pValeur, 1.0, 65536.0, d)) {
            reglages.iTailleBloc = static_cast<int>(d);
            ++i;
        } else if (a == "--tail" && LitNombre(pValeur, 0.0, 60.0, d)) {
            reglages.dQueueSecondes = d;
            ++i;
        } else if (a == "--tempo" && LitNombre(pValeur, 1.0, 999.0, d)) {
            reglages.dTempo = d;
            ++i;
        } else if (!a.empty() && a[0] != '-' && sPlugin.empty()) {
            sPlugin = a;
        } else {
            std::fprintf(stderr, "vora-render: bad option or value: %s\n", a.c_str());
            Usage(stderr);
            return 1;
        }
    }
    if (sPlugin.empty()) {
        const char* pMaison = std::getenv("HOME");
        sPlugin = std::string(pMaison != nullptr ? pMaison : ".") + "/.vst/vora3.so";
    }

    CPartition partition;
    if (sMidi.empty()) {
        partition.ChargeDemo();
    } else if (!partition.ChargeFichier(sMidi)) {
        std::fprintf(stderr, "vora-render: %s\n", partition.Erreur().c_str());
        return 2;
    }

    CHoteVst hote;
    if (!hote.Charge(sPlugin.c_str())) {
        std::fprintf(stderr, "vora-render: cannot load %s: %s\n", sPlugin.c_str(), hote.Erreur().c_str());
        return 2;
    }
    char tNom[kVstMaxEffectNameLen] = {};
    hote.Dispatch(effGetEffectName, 0, 0, tNom);
    std::printf("plug-in %s \"%s\" (entry %s), %d outputs, %.0f Hz, blocks of %d\n", sPlugin.c_str(), tNom,
                hote.EntreeUtilisee().c_str(), hote.Effet()->numOutputs, reglages.dFreqEch, reglages.iTailleBloc);

    for (const CPartition::stNote& n : partition.Notes())
        std::printf("note %3d %-4s channel %2d velocity %3d at %8.3f s for %6.3f s\n", n.iNote,
                    CPartition::NomNote(n.iNote).c_str(), n.iCanal + 1, n.iVelocite, n.dDebut, n.dDuree);

    CRendu rendu;
    if (!rendu.Rends(hote, partition, reglages)) {
        std::fprintf(stderr, "vora-render: %s\n", rendu.Erreur().c_str());
        return 3;
    }
    hote.Decharge();
    if (!rendu.EcritWav(sSortie)) {
        std::fprintf(stderr, "vora-render: %s\n", rendu.Erreur().c_str());
        return 3;
    }
    const double dDuree = static_cast<double>(rendu.NombreEchantillons()) / reglages.dFreqEch;
    std::printf("played %zu notes from %s: %.3f s (%ld samples) written to %s\n", partition.Notes().size(),
                partition.Origine().c_str(), dDuree, rendu.NombreEchantillons(), sSortie.c_str());
    std::printf("peak %.2f dBFS, RMS %.2f dBFS%s\n", rendu.CreteDb(), rendu.RmsDb(),
                rendu.CreteDb() <= -400.0 ? " (silent)" : "");
    return 0;
}
