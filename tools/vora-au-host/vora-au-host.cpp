// vora-au-host: the project's Audio Unit driver. Audio Units are a macOS
// plug-in format and no Linux host loads them: this program plays the
// host's part towards the wrapper VORA 3 AU through its component entry,
// from a bundle tree, and prints what it did. A direct mode plays the VST
// plug-in of the same tree with exactly the calls the wrapper sends, so
// that the two renders can be compared sample for sample.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CModeAu.h"
#include "CModeDirect.h"
#include "CModeVue.h"
#include "CPartition.h"
#include "CSession.h"
#include "CTransportHote.h"
#include "au/IdentiteAu.h"
#include "platform/carbon/FichiersCarbon.h"

namespace {

void Usage(std::FILE* f) {
    std::fprintf(f,
                 "usage: vora-au-host [options]\n"
                 "  --root DIR            application-support root holding the bundle tree\n"
                 "                        (default: the tree the build staged)\n"
                 "  --direct              play the VST plug-in of the tree directly, with the wrapper's calls\n"
                 "  --midi FILE           Standard MIDI File to play (default: the demo phrase)\n"
                 "  --out FILE            WAV file to write (default au.wav)\n"
                 "  --rate HZ             44100, 48000 or 96000 (default 44100)\n"
                 "  --block N             host block size, 1..8192 (default 512)\n"
                 "  --interleaved         one interleaved stereo buffer (default: two buffers)\n"
                 "  --tail SECONDS        rendered after the last event, 0..60 (default 1)\n"
                 "  --settle SECONDS      rendered and dropped before the engine restart, 0..60 (default 2)\n"
                 "  --set ID=VALUE        sets a parameter after initialisation (repeatable)\n"
                 "  --save-state FILE     saves the unit's state after the render\n"
                 "  --restore-state FILE  restores the unit's state after initialisation\n"
                 "  --params              prints the parameter list with names\n"
                 "  --mono                initialises with a mono output (the refusal case) and stops\n"
                 "  --timer-thread        lets the plug-in run its idle timer on its own thread\n"
                 "  --view SECONDS        shows the editor through the unit's view factory for that long\n"
                 "                        (0..600; an X11 window when a display opens), then stops\n"
                 "  --screenshot FILE     with --view: writes the window as a PNG at the end\n"
                 "  --actions FILE        with --view: xdotool commands, one per line (%%W: the window)\n"
                 "  --windowless          with --view: no display, even when one could open\n");
}

bool LitNombre(const char* s, double dMin, double dMax, double& d) {
    if (s == nullptr || *s == '\0') return false;
    char* pFin = nullptr;
    errno = 0;
    const double v = std::strtod(s, &pFin);
    if (errno != 0 || *pFin != '\0' || !(v >= dMin && v <= dMax)) return false;
    d = v;
    return true;
}

std::string Code(unsigned int c) {
    std::string s;
    for (int k = 3; k >= 0; --k) s += static_cast<char>((c >> (8 * k)) & 0xFF);
    return s;
}

struct stEcoute {
    long lValeurs = 0, lGestes = 0;
};

void Ecoute(void* donnees, void*, const AudioUnitEvent* ev, UInt64, AudioUnitParameterValue) {
    stEcoute& e = *static_cast<stEcoute*>(donnees);
    if (ev->mEventType == kAudioUnitEvent_ParameterValueChange)
        ++e.lValeurs;
    else
        ++e.lGestes;
}

}  // namespace

int main(int argc, char** argv) {
    std::string sRacine = VORA_ARBRE_AU_BUILD, sMidi, sSortie = "au.wav", sSauve, sRestaure;
    bool bDirect = false, bParams = false, bMono = false, bFilMinuterie = false;
    std::vector<std::pair<unsigned, float>> tReglages;
    CSession::stReglages r;
    stOptionsVue vue;
    bool bVue = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        double d = 0.0;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else if (a == "--root" && v != nullptr) {
            sRacine = argv[++i];
        } else if (a == "--direct") {
            bDirect = true;
        } else if (a == "--midi" && v != nullptr) {
            sMidi = argv[++i];
        } else if (a == "--out" && v != nullptr) {
            sSortie = argv[++i];
        } else if (a == "--rate" && LitNombre(v, 1.0, 384000.0, d) && (d == 44100.0 || d == 48000.0 || d == 96000.0)) {
            r.dFreqEch = d;
            ++i;
        } else if (a == "--block" && LitNombre(v, 1.0, 8192.0, d) && d == static_cast<int>(d)) {
            r.iTailleBloc = static_cast<int>(d);
            ++i;
        } else if (a == "--interleaved") {
            r.bEntrelace = true;
        } else if (a == "--tail" && LitNombre(v, 0.0, 60.0, d)) {
            r.dQueueSecondes = d;
            ++i;
        } else if (a == "--settle" && LitNombre(v, 0.0, 60.0, d)) {
            r.dStabilisation = d;
            ++i;
        } else if (a == "--set" && v != nullptr) {
            const std::string s = argv[++i];
            const std::size_t egal = s.find('=');
            double id = 0.0, val = 0.0;
            if (egal == std::string::npos || !LitNombre(s.substr(0, egal).c_str(), 0.0, 1e6, id) ||
                !LitNombre(s.substr(egal + 1).c_str(), 0.0, 1.0, val)) {
                std::fprintf(stderr, "vora-au-host: bad --set %s (ID=VALUE, VALUE 0..1)\n", s.c_str());
                return 1;
            }
            tReglages.emplace_back(static_cast<unsigned>(id), static_cast<float>(val));
        } else if (a == "--save-state" && v != nullptr) {
            sSauve = argv[++i];
        } else if (a == "--restore-state" && v != nullptr) {
            sRestaure = argv[++i];
        } else if (a == "--params") {
            bParams = true;
        } else if (a == "--mono") {
            bMono = true;
        } else if (a == "--view" && LitNombre(v, 0.0, 600.0, d)) {
            bVue = true;
            vue.dSecondes = d;
            ++i;
        } else if (a == "--screenshot" && v != nullptr) {
            vue.sCapture = argv[++i];
        } else if (a == "--actions" && v != nullptr) {
            vue.sActions = argv[++i];
        } else if (a == "--windowless") {
            vue.bSansFenetre = true;
        } else if (a == "--timer-thread") {
            bFilMinuterie = true;
        } else {
            std::fprintf(stderr, "vora-au-host: bad option or value: %s\n", a.c_str());
            Usage(stderr);
            return 1;
        }
    }
    // Renders run faster than real time: unless asked, the plug-in runs
    // without its timer thread and the session ticks it at fixed places of
    // the stream, so that two runs give the same samples.
    if (!bFilMinuterie) setenv("VORA3_MINUTERIE_MANUELLE", "1", 1);
    FixeRacineSupportApplication(sRacine.c_str());

    std::printf("unit \"%s\" type '%s' subtype '%s' maker '%s', bundle identifier %s\n", identite_au::kNom,
                Code(identite_au::kType).c_str(), Code(identite_au::kSousType).c_str(),
                Code(identite_au::kFabricant).c_str(), identite_au::kIdentifiantBundle);

    CPartition partition;
    if (sMidi.empty()) {
        partition.ChargeDemo();
    } else if (!partition.ChargeFichier(sMidi)) {
        std::fprintf(stderr, "vora-au-host: %s\n", partition.Erreur().c_str());
        return 2;
    }

    CTransportHote transport;
    CSession session;
    int iNombreParametres = 0;
    stEcoute ecoute;
    if (bDirect) {
        const std::string sModule = CModeAu::CheminBundleVst(sRacine) + "/" + identite_au::kDossierExecutable + "/" +
                                    identite_au::kExecutableVst;
        std::printf("direct mode: %s\n", sModule.c_str());
        CModeDirect mode(sModule, transport);
        r.apresInitialisation = [&] {
            if (!sRestaure.empty()) {
                // The unit's saved state, played as the unit plays it, or refused.
                std::ifstream f(sRestaure, std::ios::binary);
                const std::vector<unsigned char> t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
                std::string sRaison = "the file is missing or empty";
                if (t.empty() || !mode.RestaureEtat(t, sRaison)) {
                    std::fprintf(stderr, "vora-au-host: state %s refused: %s\n", sRestaure.c_str(), sRaison.c_str());
                    return false;
                }
                std::printf("state restored from %s (%zu bytes)\n", sRestaure.c_str(), t.size());
            }
            iNombreParametres = mode.Effet()->numParams;
            for (const auto& p : tReglages) mode.Effet()->setParameter(mode.Effet(), static_cast<VstInt32>(p.first), p.second);
            return true;
        };
        if (!session.Joue(mode, partition, r)) {
            std::fprintf(stderr, "vora-au-host: %s\n", session.Erreur().c_str());
            return 3;
        }
    } else {
        AUEventListenerRef ecouteur = nullptr;
        AUEventListenerCreate(&Ecoute, &ecoute, &ecouteur);
        CModeAu mode(sRacine, transport);
        if (bVue) {
            if (!mode.Ouvre()) {
                std::fprintf(stderr, "vora-au-host: %s\n", mode.Erreur().c_str());
                return 2;
            }
            const OSStatus s = mode.InitialiseAvec(r.dFreqEch, 2, false);
            if (s != noErr) {
                std::fprintf(stderr, "vora-au-host: Initialize answered %d\n", static_cast<int>(s));
                return 2;
            }
            // The parameter list first, as a host fetches it: the unit hands
            // the panel's edits and gestures to listeners only after that.
            mode.ListeParametres();
            const int iVue = CModeVue::Montre(mode.Unite(), vue);
            mode.Ferme();
            AUListenerDispose(ecouteur);
            std::printf("listener heard %ld value changes and %ld gestures\n", ecoute.lValeurs, ecoute.lGestes);
            return iVue;
        }
        if (bMono) {
            if (!mode.Ouvre()) {
                std::fprintf(stderr, "vora-au-host: %s\n", mode.Erreur().c_str());
                return 2;
            }
            const OSStatus s = mode.InitialiseAvec(r.dFreqEch, 1, false);
            std::printf("Initialize with a mono output answered %d\n", static_cast<int>(s));
            return s == kAudioUnitErr_FormatNotSupported ? 0 : 3;
        }
        r.apresInitialisation = [&] {
            if (!sRestaure.empty()) {
                std::ifstream f(sRestaure, std::ios::binary);
                const std::vector<unsigned char> t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
                const OSStatus s = mode.RestaureEtat(t);
                std::printf("state restored from %s (%zu bytes): %d\n", sRestaure.c_str(), t.size(), static_cast<int>(s));
                if (s != noErr) return false;
            }
            AudioUnitCocoaViewInfo vue{};
            UInt32 taille = sizeof vue;
            const OSStatus sVue =
                AudioUnitGetProperty(mode.Unite(), kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &vue, &taille);
            if (sVue == noErr) {
                char tChemin[1024] = {};
                CFURLGetFileSystemRepresentation(vue.mCocoaAUViewBundleLocation, 1, reinterpret_cast<UInt8*>(tChemin),
                                                 sizeof tChemin);
                std::printf("view: class %s in %s\n", CFStringGetCStringPtr(vue.mCocoaAUViewClass[0], kCFStringEncodingUTF8),
                            tChemin);
                CFRelease(vue.mCocoaAUViewBundleLocation);
                CFRelease(vue.mCocoaAUViewClass[0]);
            } else {
                std::printf("view: property 31 answered %d\n", static_cast<int>(sVue));
            }
            void* pObjet = nullptr;
            taille = sizeof pObjet;
            if (AudioUnitGetProperty(mode.Unite(), 64100, kAudioUnitScope_Global, 0, &pObjet, &taille) == noErr)
                std::printf("unit object at %p (property 64100)\n", pObjet);
            const std::vector<AudioUnitParameterID> ids = mode.ListeParametres();
            iNombreParametres = static_cast<int>(ids.size());
            if (bParams)
                for (AudioUnitParameterID id : ids) {
                    AudioUnitParameterInfo info{};
                    float f = 0.0f;
                    mode.InfoParametre(id, info);
                    mode.LitParametre(id, f);
                    std::printf("parameter %3u %-8s %.6f\n", id, info.name, static_cast<double>(f));
                }
            for (const auto& p : tReglages) {
                const OSStatus s = mode.EcritParametre(p.first, p.second);
                if (s != noErr) std::printf("parameter %u: SetParameter answered %d\n", p.first, static_cast<int>(s));
            }
            return true;
        };
        if (!session.Joue(mode, partition, r)) {
            std::fprintf(stderr, "vora-au-host: %s\n", session.Erreur().c_str());
            return 3;
        }
        if (!sSauve.empty()) {
            std::vector<unsigned char> t;
            const OSStatus s = mode.SauveEtat(t);
            std::ofstream f(sSauve, std::ios::binary);
            f.write(reinterpret_cast<const char*>(t.data()), static_cast<std::streamsize>(t.size()));
            std::printf("state saved to %s (%zu bytes): %d\n", sSauve.c_str(), t.size(), static_cast<int>(s));
        }
        mode.Ferme();
        AUListenerDispose(ecouteur);
        std::printf("listener heard %ld value changes and %ld gestures\n", ecoute.lValeurs, ecoute.lGestes);
    }
    std::printf("%d parameters, %.0f Hz, host blocks of %d, %s\n", iNombreParametres, r.dFreqEch, r.iTailleBloc,
                r.bEntrelace ? "interleaved" : "two buffers");
    for (const CPartition::stNote& n : partition.Notes())
        std::printf("note %3d %-4s channel %2d velocity %3d at %8.3f s for %6.3f s\n", n.iNote,
                    CPartition::NomNote(n.iNote).c_str(), n.iCanal + 1, n.iVelocite, n.dDebut, n.dDuree);
    if (!session.EcritWav(sSortie)) {
        std::fprintf(stderr, "vora-au-host: %s\n", session.Erreur().c_str());
        return 3;
    }
    std::printf("played %zu notes from %s: %ld samples written to %s\n", partition.Notes().size(),
                partition.Origine().c_str(), session.NombreEchantillons(), sSortie.c_str());
    std::printf("peak %.2f dBFS, RMS %.2f dBFS%s\n", session.CreteDb(), session.RmsDb(),
                session.CreteDb() <= -400.0 ? " (silent)" : "");
    return 0;
}
