// vora-au-host: the project's Audio Unit driver. Audio Units are a macOS
// plug-in format and no Linux host loads them: this program plays the
// host's part towards the wrapper VORA 3 AU through its component entry,
// from a bundle tree, and prints what it did. A direct mode plays the VST
// plug-in of the same tree with exactly the calls the wrapper sends, so
// that the two renders can be compared sample for sample.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CEtatSauve.h"
#include "CModeAu.h"
#include "CModeDirect.h"
#include "CModeVue.h"
#include "COptionNombre.h"
#include "CPartition.h"
#include "COptionTexte.h"
#include "PrincipalProtege.h"
#include "CSession.h"
#include "CSortieAudio.h"
#include "CTransportHote.h"
#include "au/IdentiteAu.h"
#include "platform/carbon/FichiersCarbon.h"
#include "presets/CEcritureSure.h"
#include "tools/commun/CLienSortie.h"

namespace {

void Usage(std::FILE* f) {
    std::fprintf(f,
                 "usage: vora-au-host [options]\n"
                 "  --root DIR            application-support root holding the bundle tree\n"
                 "                        (default: the tree the build staged)\n"
                 "  --direct              play the VST plug-in of the tree directly, with the wrapper's calls\n"
                 "  --midi FILE           Standard MIDI File to play (default: the demo phrase)\n"
                 "  --out FILE            WAV file to write, .wav (32-bit float; default au.wav)\n"
                 "  --rate HZ             44100, 48000 or 96000 (default 44100)\n"
                 "  --block N             host block size, 1..8192 (default 512)\n"
                 "  --interleaved         one interleaved stereo buffer (default: two buffers)\n"
                 "  --tail SECONDS        rendered after the last event, 0..60 (default 1)\n"
                 "  --settle SECONDS      rendered and dropped before the engine restart, 0..60 (default 2)\n"
                 "  --set ID=VALUE        sets a parameter after initialisation (repeatable; one the\n"
                 "                        unit refuses stops the driver, exit 3)\n"
                 "  --save-state FILE     saves the unit's state after the render (with --direct, the\n"
                 "                        plug-in's chunk in the same form)\n"
                 "  --restore-state FILE  restores the unit's state after initialisation\n"
                 "  --params              prints the parameter list (id, name, value) after initialisation\n"
                 "                        and stops: nothing is rendered or written\n"
                 "  --mono                initialises with a mono output (the refusal case) and stops\n"
                 "  --timer-thread        lets the plug-in run its idle timer on its own thread\n"
                 "  --view SECONDS        shows the editor through the unit's view factory for that long\n"
                 "                        (0..600; an X11 window when a display opens), then stops\n"
                 "  --screenshot FILE     with --view: writes the window as a PNG at the end\n"
                 "  --actions FILE        with --view: xdotool commands, one per line (%%W: the window)\n"
                 "  --windowless          with --view: no display, even when one could open\n");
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

// One line of the parameter list, the same in both modes.
void ImprimeParametre(unsigned id, const char* sNom, float f) {
    std::printf("parameter %3u %-8s %.6f\n", id, sNom, static_cast<double>(f));
}

// The end of --params: the count, and nothing rendered.
int ImprimeNombreParametres(int iNombre) {
    std::printf("%d parameters; nothing rendered (--params)\n", iNombre);
    return 0;
}

// The line for a --set the unit or the plug-in refused.
std::string RefusReglage(const std::pair<unsigned, float>& p, const std::string& sRaison) {
    char t[64];
    std::snprintf(t, sizeof t, "--set %u=%g: ", p.first, static_cast<double>(p.second));
    return t + sRaison + "; nothing written";
}

// A saved state written whole beside the target, then renamed over it: an
// old file stays until the new one is complete. A symbolic link is written
// through, as --out is (its place was checked before the render). False
// after the line that says why.
bool EcritEtat(const std::string& sSauve, const std::vector<unsigned char>& t) {
    CEcritureSure::OublieEchec();
    std::string sLien;
    const std::string sFichier = CLienSortie::Resout(sSauve, sLien);
    if (!sLien.empty()) {
        std::fprintf(stderr, "vora-au-host: --save-state %s\n", sLien.c_str());
        return false;
    }
    if (CEcritureSure::Ecrit(sFichier, t.data(), t.size()) == CEcritureSure::kReussi) return true;
    std::fprintf(stderr, "vora-au-host: --save-state %s\n", CEcritureSure::Rapport("writing the state", sSauve).c_str());
    return false;
}

int Principal(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
    return PrincipalProtege("vora-au-host", [&] { return Principal(argc, argv); });
}

namespace {

int Principal(int argc, char** argv) {
    std::string sRacine = VORA_ARBRE_AU_BUILD, sMidi, sSortie, sSauve, sRestaure;
    bool bDirect = false, bParams = false, bMono = false, bFilMinuterie = false;
    std::vector<std::pair<unsigned, float>> tReglages;
    CSession::stReglages r;
    stOptionsVue vue;
    bool bVue = false;
    double dFreq = r.dFreqEch, dBloc = r.iTailleBloc, dVue = 0.0;
    const COptionNombre tNombres[] = {
        {"--rate", 44100.0, 96000.0, true, "Hz", &dFreq, "44100, 48000 or 96000 Hz"},
        {"--block", 1.0, 8192.0, true, "samples", &dBloc},
        {"--tail", 0.0, 60.0, false, "s", &r.dQueueSecondes},
        {"--settle", 0.0, 60.0, false, "s", &r.dStabilisation},
        {"--view", 0.0, 600.0, false, "s", &dVue},
    };
    const COptionTexte tTextes[] = {
        {"--root", &sRacine},        {"--midi", &sMidi},           {"--out", &sSortie},
        {"--save-state", &sSauve},   {"--restore-state", &sRestaure}, {"--screenshot", &vue.sCapture},
        {"--actions", &vue.sActions},
    };
    // The options without a value.
    const struct {
        const char* sNom;
        bool* pValeur;
    } tDrapeaux[] = {{"--direct", &bDirect}, {"--interleaved", &r.bEntrelace}, {"--params", &bParams},
                     {"--mono", &bMono},     {"--windowless", &vue.bSansFenetre}, {"--timer-thread", &bFilMinuterie}};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        bool bConnue = false;
        for (const auto& o : tDrapeaux) {
            if (a != o.sNom) continue;
            *o.pValeur = true;
            bConnue = true;
        }
        if (bConnue) continue;
        const int iNombre = COptionNombre::LitDans(tNombres, "vora-au-host", a, v);
        if (iNombre == 0) return 1;
        if (a == "--rate" && dFreq != 44100.0 && dFreq != 48000.0 && dFreq != 96000.0) {
            tNombres[0].Refuse("vora-au-host", v, "not one of the rates the unit takes");
            return 1;
        }
        if (a == "--view") bVue = true;
        const int iTexte = COptionTexte::LitDans(tTextes, "vora-au-host", a, v);
        if (iTexte == 0) return 1;
        bConnue = iNombre > 0 || iTexte > 0;
        if (a == "--set" && v == nullptr) {
            std::fprintf(stderr, "vora-au-host: --set needs a value (ID=VALUE, VALUE 0 to 1)\n");
            return 1;
        }
        if (a == "--set") {
            const std::string s = v;
            const std::size_t egal = s.find('=');
            double id = 0.0, val = 0.0;
            const COptionNombre oId{"--set ID", 0.0, 999999.0, true, "", &id};
            const COptionNombre oVal{"--set VALUE", 0.0, 1.0, false, "", &val};
            if (egal == std::string::npos || !oId.Lit("vora-au-host", s.substr(0, egal).c_str()) ||
                !oVal.Lit("vora-au-host", s.substr(egal + 1).c_str())) {
                if (egal == std::string::npos)
                    std::fprintf(stderr,
                                 "vora-au-host: bad value for --set: \"%s\": no \"=\" (allowed: ID=VALUE, VALUE 0 to 1)\n",
                                 s.c_str());
                return 1;
            }
            tReglages.emplace_back(static_cast<unsigned>(id), static_cast<float>(val));
            bConnue = true;
        }
        if (!bConnue) {
            std::fprintf(stderr, "vora-au-host: unknown option %s (--help lists the options)\n", a.c_str());
            return 1;
        }
        ++i;
    }
    r.dFreqEch = dFreq;
    r.iTailleBloc = static_cast<int>(dBloc);
    // --params: the list after initialisation, and nothing else.
    r.bSansRendu = bParams;
    vue.dSecondes = dVue;
    // A mode that renders nothing writes neither a sound file nor a state:
    // an output asked of it is refused, not passed over.
    const bool bSortieDemandee = !sSortie.empty();
    if (bSortieDemandee || !sSauve.empty()) {
        const char* sModeMuet = bMono ? "--mono" : bVue ? "--view" : bParams ? "--params" : nullptr;
        if (sModeMuet != nullptr) {
            std::fprintf(stderr, "vora-au-host: %s %s: %s renders nothing, so nothing would be written there\n",
                         bSortieDemandee ? "--out" : "--save-state", bSortieDemandee ? sSortie.c_str() : sSauve.c_str(),
                         sModeMuet);
            return 1;
        }
    }
    // The other combinations, before anything loads either: what acts only
    // in the view mode needs --view, and one mode at a time (the direct
    // mode has neither a view nor a mono start). None is passed over.
    const struct {
        bool bDonnee;
        const char* sLigne;
    } tCombinaisons[] = {
        {!bVue && !vue.sCapture.empty(), "--screenshot acts only with --view"},
        {!bVue && !vue.sActions.empty(), "--actions acts only with --view"},
        {!bVue && vue.bSansFenetre, "--windowless acts only with --view"},
        {bVue && bMono, "--view and --mono: one mode at a time"},
        {bVue && bParams, "--view and --params: one mode at a time"},
        {bMono && bParams, "--mono and --params: one mode at a time"},
        {bDirect && bVue, "--direct and --view: the direct mode shows no view"},
        {bDirect && bMono, "--direct and --mono: the direct mode has no mono start"},
    };
    for (const auto& c : tCombinaisons) {
        if (!c.bDonnee) continue;
        std::fprintf(stderr, "vora-au-host: %s\n", c.sLigne);
        return 1;
    }
    if (!bSortieDemandee) sSortie = "au.wav";
    // What comes from outside is checked before anything loads: the output
    // (a folder or a FIFO there is said to be one, exit 3 as below), its
    // name (32-bit float WAV only) and the saved state to restore.
    const bool bRendu = !bMono && !bVue && !bParams;
    const std::string sRefusCible = bRendu ? CSortieAudio::RefusCible(sSortie) : std::string();
    if (!sRefusCible.empty()) {
        std::fprintf(stderr, "vora-au-host: --out %s\n", sRefusCible.c_str());
        return 3;
    }
    const std::string sRefusSortie =
        CSortieAudio::RefusFormat(sSortie, static_cast<int>(dFreq), CSortieAudio::eFormats::WavFlottant);
    if (!sRefusSortie.empty()) {
        std::fprintf(stderr, "vora-au-host: --out %s\n", sRefusSortie.c_str());
        return 1;
    }
    // The output's place too: a missing folder is found before the render,
    // not after it (exit 3, as the render tool's).
    const std::string sRefusPlace = bRendu ? CSortieAudio::RefusPlace(sSortie) : std::string();
    if (!sRefusPlace.empty()) {
        std::fprintf(stderr, "vora-au-host: --out %s\n", sRefusPlace.c_str());
        return 3;
    }
    // The state's place likewise, in both modes: a missing folder or a
    // target that is no regular file is refused before the render.
    const std::string sRefusEtat = sSauve.empty() ? std::string() : CSortieAudio::RefusPlace(sSauve);
    if (!sRefusEtat.empty()) {
        std::fprintf(stderr, "vora-au-host: --save-state %s\n", sRefusEtat.c_str());
        return 3;
    }
    CEtatSauve etat;
    if (!sRestaure.empty() && !etat.Lit(sRestaure)) {
        std::fprintf(stderr, "vora-au-host: --restore-state %s\n", etat.Erreur().c_str());
        return 1;
    }
    // The score is checked whole before the unit loads.
    CPartition partition;
    if (sMidi.empty()) {
        partition.ChargeDemo();
    } else if (!partition.ChargeFichier(sMidi)) {
        std::fprintf(stderr, "vora-au-host: --midi %s\n", partition.Erreur().c_str());
        return 2;
    }

    // The view's display, before the unit loads: a screenshot or actions
    // that could not be had stop here, on one line and with nothing else.
    void* affichage = nullptr;
    if (bVue) {
        std::string sRefusAffichage;
        affichage = CModeVue::OuvreAffichage(vue, sRefusAffichage);
        if (!sRefusAffichage.empty()) {
            std::fprintf(stderr, "vora-au-host: %s\n", sRefusAffichage.c_str());
            return 4;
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

    CTransportHote transport;
    CSession session;
    // A refusal made after initialisation, said instead of the session's.
    std::string sRefus;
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
                std::string sRaison;
                if (!mode.RestaureEtat(etat.Octets(), sRaison)) {
                    sRefus = "--restore-state " + sRestaure + ": " + sRaison;
                    return false;
                }
                std::printf("state restored from %s (%zu bytes)\n", sRestaure.c_str(), etat.Octets().size());
            }
            iNombreParametres = mode.Effet()->numParams;
            for (const auto& p : tReglages) {
                // The unit refuses an id past the plug-in's parameters: so does
                // the direct mode, which the plug-in itself would not tell.
                if (p.first >= static_cast<unsigned>(iNombreParametres)) {
                    sRefus = RefusReglage(p, "the plug-in has " + std::to_string(iNombreParametres) + " parameters");
                    return false;
                }
                mode.Effet()->setParameter(mode.Effet(), static_cast<VstInt32>(p.first), p.second);
            }
            if (bParams)
                for (int id = 0; id < iNombreParametres; ++id)
                    ImprimeParametre(static_cast<unsigned>(id), mode.NomParametre(id).c_str(),
                                     mode.Effet()->getParameter(mode.Effet(), static_cast<VstInt32>(id)));
            return true;
        };
        if (!session.Joue(mode, partition, r)) {
            std::fprintf(stderr, "vora-au-host: %s\n", sRefus.empty() ? session.Erreur().c_str() : sRefus.c_str());
            return 3;
        }
        if (bParams) return ImprimeNombreParametres(iNombreParametres);
        if (!sSauve.empty()) {
            // The plug-in's chunk in the unit's own form: either mode restores it.
            std::vector<unsigned char> t;
            std::string sRaison;
            if (!mode.SauveEtat(t, sRaison)) {
                std::fprintf(stderr, "vora-au-host: --save-state %s: %s\n", sSauve.c_str(), sRaison.c_str());
                return 3;
            }
            if (!EcritEtat(sSauve, t)) return 3;
            std::printf("state saved to %s (%zu bytes)\n", sSauve.c_str(), t.size());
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
            const int iVue = CModeVue::Montre(mode.Unite(), vue, affichage);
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
                const OSStatus s = mode.RestaureEtat(etat.Octets());
                if (s != noErr) {
                    sRefus = "--restore-state " + sRestaure + ": the unit refused the saved state (it answered " +
                             std::to_string(s) + ")";
                    return false;
                }
                std::printf("state restored from %s (%zu bytes): %d\n", sRestaure.c_str(), etat.Octets().size(),
                            static_cast<int>(s));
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
            for (const auto& p : tReglages) {
                const OSStatus s = mode.EcritParametre(p.first, p.second);
                if (s != noErr) {
                    sRefus = RefusReglage(p, "the unit refused it (SetParameter answered " + std::to_string(s) + ")");
                    return false;
                }
            }
            if (bParams)
                for (AudioUnitParameterID id : ids) {
                    AudioUnitParameterInfo info{};
                    float f = 0.0f;
                    mode.InfoParametre(id, info);
                    mode.LitParametre(id, f);
                    ImprimeParametre(id, info.name, f);
                }
            return true;
        };
        if (!session.Joue(mode, partition, r)) {
            std::fprintf(stderr, "vora-au-host: %s\n", sRefus.empty() ? session.Erreur().c_str() : sRefus.c_str());
            return 3;
        }
        if (bParams) {
            mode.Ferme();
            AUListenerDispose(ecouteur);
            return ImprimeNombreParametres(iNombreParametres);
        }
        if (!sSauve.empty()) {
            std::vector<unsigned char> t;
            const OSStatus s = mode.SauveEtat(t);
            if (s != noErr) {
                std::fprintf(stderr, "vora-au-host: --save-state %s: the unit gave no state (it answered %d)\n",
                             sSauve.c_str(), static_cast<int>(s));
                return 3;
            }
            if (!EcritEtat(sSauve, t)) return 3;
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
        std::fprintf(stderr, "vora-au-host: --out %s\n", session.Erreur().c_str());
        return 3;
    }
    std::printf("played %zu notes from %s: %ld samples written to %s\n", partition.Notes().size(),
                partition.Origine().c_str(), session.NombreEchantillons(), sSortie.c_str());
    std::printf("peak %.2f dBFS, RMS %.2f dBFS%s\n", session.CreteDb(), session.RmsDb(),
                session.CreteDb() <= -400.0 ? " (silent)" : "");
    return 0;
}

}  // namespace
