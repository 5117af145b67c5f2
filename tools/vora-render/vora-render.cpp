// vora-render: a small VST 2.4 host for the command line. Loads a plug-in
// module as a Linux host does, plays a Standard MIDI File (or a built-in demo
// phrase) through it and writes the result to a WAV file, then prints what
// it played (the plug-in's own count of the notes it played and dropped,
// when it keeps one) and the output's peak and RMS levels.
//
// Exit codes: 0 written, 1 bad options, 2 the MIDI file or the plug-in
// refused, 3 the render or the output file failed, memory ran out (nothing
// is left then). SIGINT, SIGTERM or SIGHUP ends it by that signal, after
// one line saying so (and nothing is left either).

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "COptionNombre.h"
#include "COptionTexte.h"
#include "PrincipalProtege.h"
#include "CPartition.h"
#include "CProgrammesUsine.h"
#include "CRendu.h"
#include "CSortieAudio.h"
#include "platform/hote/CHoteVst.h"
#include "tools/commun/CNombreMot.h"

namespace {

// The rates the instrument plays at: below 22.05 kHz its output section
// leaves nothing audible. A rate is a whole number of hertz (a sound file
// holds no other), so "44100.5" and "48000.0" are refused, not rounded.
constexpr double kFreqMin = 22050.0;
constexpr double kFreqMax = 384000.0;

// The plug-in where `cmake --install` puts it.
#ifdef VORA_PLUGIN_INSTALLE
constexpr const char* kPluginInstalle = VORA_PLUGIN_INSTALLE;
#else
constexpr const char* kPluginInstalle = "/usr/local/lib/vst/vora3.so";
#endif

// What --group-sort takes, in the menu's order.
constexpr const char* kPermisTri = "Bank, Author, Project, Type, Style, Feeling or All";

void Usage(std::FILE* f) {
    std::fprintf(f,
                 "usage: vora-render [options] [PLUGIN.so]\n"
                 "  --plugin PATH   plug-in module (default %s)\n"
                 "  --midi FILE     Standard MIDI File to play (default: the demo phrase)\n"
                 "  --out FILE      file to write, .wav .flac .ogg or .aiff (default demo.wav);\n"
                 "                  .ogg up to %d Hz\n"
                 "  --rate HZ       sample rate in whole Hz, %.0f..%.0f (default 44100)\n"
                 "  --block N       block size in samples, 1..65536 (default 512)\n"
                 "  --tail SECONDS  rendered after the last event, 0..60 (default: until the sound\n"
                 "                  has stayed below %.0f dBFS for %g s, at most %g s)\n"
                 "  --tempo BPM     the host's transport tempo, 1..999 (default 120)\n"
                 "  --max-seconds S the render stops there, notes still held sounding to it,\n"
                 "                  1..86400 (default 3600)\n"
                 "  --program P     the factory program to play, by number or name (default: the\n"
                 "                  instance's own, Init)\n"
                 "  --group-sort ENTRY  the preset browser's second sort menu, as set on the panel:\n"
                 "                  Bank, Author, Project, Type, Style, Feeling or All (default: the\n"
                 "                  instance's own, Type); MIDI program changes choose in its groups\n"
                 "  --no-program-changes  leave out the file's MIDI program changes (the\n"
                 "                  instrument plays them, and they choose its preset)\n"
                 "  --verbose       one line per note of the score\n"
                 "factory programs:\n",
                 kPluginInstalle, CSortieAudio::kFreqMaxVorbis, kFreqMin, kFreqMax, CRendu::kSeuilSilenceDb,
                 CRendu::kSilenceSecondes, CRendu::kQueueMaxSecondes);
    const CProgrammesUsine programmes;
    for (const CProgrammesUsine::stEntree& e : programmes.Entrees())
        std::fprintf(f, "  %2d  %-20s %s\n", e.iNumero, e.sNom.c_str(), e.sType.c_str());
}

// The temporary output being written, removed if the process is stopped by
// a signal, and the output's name, for the line that says so. The handler
// uses only what is async-signal-safe (unlink, write, raise).
char tTemporaireEnCours[4096] = {};
char tSortieEnCours[4096] = {};

struct stSignal {
    int iSignal;
    const char* sNom;
};
// The signals that stop a render, each reported by name.
const stSignal kSignaux[] = {
    {SIGINT, "SIGINT (interrupted)"}, {SIGTERM, "SIGTERM (terminated)"}, {SIGHUP, "SIGHUP (hang-up)"},
    {SIGABRT, "SIGABRT (aborted)"},
};

void EcritTexte(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    while (n > 0) {
        const ssize_t k = write(STDERR_FILENO, s, n);
        if (k <= 0) return;
        s += k;
        n -= static_cast<std::size_t>(k);
    }
}

extern "C" void Interrompu(int iSignal) {
    if (tTemporaireEnCours[0] != '\0') unlink(tTemporaireEnCours);
    // One line: what stopped the render, and that nothing was written.
    // Standard output is line-buffered, so every line printed before is out.
    EcritTexte("vora-render: stopped by ");
    const char* sNom = "a signal";
    for (const stSignal& s : kSignaux)
        if (s.iSignal == iSignal) sNom = s.sNom;
    EcritTexte(sNom);
    if (tSortieEnCours[0] != '\0') {
        EcritTexte(" before the render ended; nothing written to ");
        EcritTexte(tSortieEnCours);
        EcritTexte("\n");
    } else {
        EcritTexte("; nothing written\n");
    }
    std::signal(iSignal, SIG_DFL);
    std::raise(iSignal);
}

// "1 note", "2 notes".
std::string Nombre(std::size_t n, const char* sUn, const char* sPlusieurs) {
    return std::to_string(n) + " " + (n == 1 ? sUn : sPlusieurs);
}

int Principal(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
    // Every line printed is out at once: a render stopped by a signal has
    // said all it said before.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    for (const stSignal& s : kSignaux) std::signal(s.iSignal, Interrompu);
    return PrincipalProtege("vora-render", [&] { return Principal(argc, argv); });
}

namespace {

int Principal(int argc, char** argv) {
    // The render runs faster than real time: the instrument runs without its
    // timer thread, and the render ticks it at fixed places of the stream, so
    // that its MIDI program changes are the same on every run. A caller's
    // own setting is kept.
    setenv("VORA3_MINUTERIE_MANUELLE", "1", 0);
    std::string sPlugin, sMidi, sSortie = "demo.wav";
    const CProgrammesUsine programmes;
    bool bBavard = false;
    bool bSansChangements = false;
    CRendu::stReglages reglages;
    double dBloc = reglages.iTailleBloc;
    const COptionNombre tNombres[] = {
        {"--rate", kFreqMin, kFreqMax, true, "Hz", &reglages.dFreqEch},
        {"--block", 1.0, 65536.0, true, "samples", &dBloc},
        {"--tail", 0.0, 60.0, false, "s", &reglages.dQueueSecondes},
        {"--tempo", 1.0, 999.0, false, "BPM", &reglages.dTempo},
        {"--max-seconds", 1.0, 86400.0, false, "s", &reglages.dMaxSecondes},
    };
    const std::string sPermisProgramme = "a factory program's number " +
                                         std::to_string(programmes.Entrees().front().iNumero) + " to " +
                                         std::to_string(programmes.Entrees().back().iNumero) +
                                         " or its name; --help lists them";
    const COptionTexte tTextes[] = {{"--plugin", &sPlugin}, {"--midi", &sMidi}, {"--out", &sSortie}};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* pValeur = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        if (a == "--verbose") {
            bBavard = true;
            continue;
        }
        if (a == "--no-program-changes") {
            bSansChangements = true;
            continue;
        }
        const int iNombre = COptionNombre::LitDans(tNombres, "vora-render", a, pValeur);
        const int iTexte = COptionTexte::LitDans(tTextes, "vora-render", a, pValeur);
        if (iNombre == 0 || iTexte == 0) return 1;
        bool bConnue = iNombre > 0 || iTexte > 0;
        if (a == "--program") {
            // A word in the number syntax every option shares is a number
            // (a whole one, in the list's range: "+5" is 5); any other word
            // is a name.
            double dProgramme = 0.0;
            const COptionNombre oProgramme{"--program", static_cast<double>(programmes.Entrees().front().iNumero),
                                           static_cast<double>(programmes.Entrees().back().iNumero), true, "",
                                           &dProgramme, sPermisProgramme.c_str()};
            const bool bNombre = pValeur == nullptr || CNombreMot::FauteSyntaxe(pValeur, false) == nullptr;
            if (bNombre && !oProgramme.Lit("vora-render", pValeur)) return 1;
            reglages.pProgramme =
                bNombre ? programmes.ParNumero(static_cast<int>(dProgramme)) : programmes.ParNom(pValeur);
            if (reglages.pProgramme == nullptr) {
                oProgramme.Refuse("vora-render", pValeur,
                                  bNombre ? "no factory program has that number" : "no factory program has that name");
                return 1;
            }
            bConnue = true;
        }
        if (a == "--group-sort") {
            reglages.iTriGroupes = pValeur != nullptr ? CRendu::EntreeTri(pValeur) : -1;
            if (reglages.iTriGroupes < 0) {
                if (pValeur == nullptr)
                    std::fprintf(stderr, "vora-render: --group-sort needs a value (%s)\n", kPermisTri);
                else
                    std::fprintf(stderr, "vora-render: bad value for --group-sort: \"%s\" (allowed: %s)\n", pValeur,
                                 kPermisTri);
                return 1;
            }
            bConnue = true;
        }
        if (bConnue) {
            ++i;
        } else if (!a.empty() && a[0] != '-' && sPlugin.empty()) {
            sPlugin = a;
        } else if (!a.empty() && a[0] != '-') {
            std::fprintf(stderr, "vora-render: one plug-in only (--plugin PATH or PATH): %s after %s\n", a.c_str(),
                         sPlugin.c_str());
            return 1;
        } else {
            std::fprintf(stderr, "vora-render: unknown option %s (--help lists the options)\n", a.c_str());
            return 1;
        }
    }
    reglages.iTailleBloc = static_cast<int>(dBloc);
    if (sPlugin.empty()) sPlugin = kPluginInstalle;

    // Everything outside is checked before any audio is made: the output
    // (a folder or a FIFO there is said to be one), its format and place,
    // then the whole MIDI file.
    const int iFreqEch = static_cast<int>(std::lround(reglages.dFreqEch));
    if (!CSortieAudio::RefusCible(sSortie).empty()) {
        std::fprintf(stderr, "vora-render: --out %s\n", CSortieAudio::RefusCible(sSortie).c_str());
        return 3;
    }
    if (!CSortieAudio::RefusFormat(sSortie, iFreqEch).empty()) {
        std::fprintf(stderr, "vora-render: --out %s\n", CSortieAudio::RefusFormat(sSortie, iFreqEch).c_str());
        return 1;
    }
    CPartition partition;
    if (sMidi.empty()) {
        partition.ChargeDemo();
    } else if (!partition.ChargeFichier(sMidi)) {
        std::fprintf(stderr, "vora-render: --midi %s\n", partition.Erreur().c_str());
        return 2;
    }
    if (bSansChangements) {
        const std::size_t n = partition.RetireChangementsProgramme();
        if (n > 0)
            std::printf("%zu program change%s of %s left out (--no-program-changes)\n", n, n == 1 ? "" : "s",
                        partition.Origine().c_str());
    }
    const CPartition::stCoupe coupe = partition.CoupeA(reglages.dMaxSecondes, reglages.dFreqEch);
    if (coupe.uEvenements > 0)
        std::printf("the render stops at %g s (--max-seconds): %s left out, %zu of them %s; %s to the end\n",
                    reglages.dMaxSecondes, Nombre(coupe.uEvenements, "later event", "later events").c_str(),
                    coupe.uNotesNonJouees, coupe.uNotesNonJouees == 1 ? "a note-on" : "note-ons",
                    (Nombre(coupe.uNotesTenues, "held note", "held notes") + (coupe.uNotesTenues == 1 ? " sounds" : " sound")).c_str());

    CSortieAudio sortie;
    if (!sortie.Ouvre(sSortie, iFreqEch)) {
        std::fprintf(stderr, "vora-render: --out %s\n", sortie.Erreur().c_str());
        return 3;
    }
    std::snprintf(tSortieEnCours, sizeof tSortieEnCours, "%s", sSortie.c_str());
    std::snprintf(tTemporaireEnCours, sizeof tTemporaireEnCours, "%s", sortie.CheminTemporaire().c_str());

    CHoteVst hote;
    if (!hote.Charge(sPlugin.c_str())) {
        std::fprintf(stderr, "vora-render: cannot load the plug-in %s (--plugin): %s\n", sPlugin.c_str(),
                     hote.Erreur().c_str());
        // Memory that ran out is no fault of the plug-in's.
        return hote.FauteDeMemoire() ? 3 : 2;
    }
    char tNom[kVstMaxEffectNameLen] = {};
    hote.Dispatch(effGetEffectName, 0, 0, tNom);
    std::printf("plug-in %s \"%s\" (entry %s), %d outputs, %.0f Hz, blocks of %d\n", sPlugin.c_str(), tNom,
                hote.EntreeUtilisee().c_str(), hote.Effet()->numOutputs, reglages.dFreqEch, reglages.iTailleBloc);
    if (reglages.pProgramme != nullptr)
        std::printf("factory program %d \"%s\"\n", reglages.pProgramme->iNumero, reglages.pProgramme->sNom.c_str());

    const std::vector<CPartition::stNote> tNotes = partition.Notes();
    if (bBavard) {
        for (const CPartition::stNote& n : tNotes)
            std::printf("note %3d %-4s channel %2d velocity %3d at %8.3f s for %6.3f s%s\n", n.iNote,
                        CPartition::NomNote(n.iNote).c_str(), n.iCanal + 1, n.iVelocite, n.dDebut, n.dDuree,
                        n.bTenue ? " (held to the end)" : "");
    }

    CRendu rendu;
    const bool bRendu = rendu.Rends(hote, partition, reglages, sortie);
    hote.Decharge();
    if (!bRendu || !sortie.Termine()) {
        std::fprintf(stderr, "vora-render: %s\n", !bRendu ? rendu.Erreur().c_str() : sortie.Erreur().c_str());
        return 3;
    }
    tTemporaireEnCours[0] = '\0';
    tSortieEnCours[0] = '\0';
    const double dDuree = static_cast<double>(rendu.NombreEchantillons()) / reglages.dFreqEch;
    if (rendu.QueueAuPlafond())
        std::printf("the sound had not died away (below %.0f dBFS) when the render stopped at %.3f s (the tail "
                    "goes on %g s at most; --tail sets it)\n",
                    CRendu::kSeuilSilenceDb, dDuree, CRendu::kQueueMaxSecondes);
    // What was played is what the plug-in says it took, not what the file holds.
    stCompteNotesMidi notes;
    if (rendu.NotesDuPlugin(notes)) {
        std::printf("played %s from %s: %.3f s (%ld samples) written to %s\n",
                    Nombre(notes.uJouees, "note", "notes").c_str(), partition.Origine().c_str(), dDuree, rendu.NombreEchantillons(), sSortie.c_str());
        std::printf("notes: %zu in the score, %u played, %u dropped by the plug-in\n", tNotes.size(), notes.uJouees,
                    notes.uPerdues);
    } else {
        std::printf("rendered %s: %.3f s (%ld samples) written to %s\n", partition.Origine().c_str(), dDuree,
                    rendu.NombreEchantillons(), sSortie.c_str());
        std::printf("notes: %zu in the score; the plug-in does not report what it played\n", tNotes.size());
    }
    // A press of a key that is down by the instrument's keyboard rule (one
    // state per key for all channels, any release lets it up): no new note.
    const std::size_t uSurTenue = partition.AppuisSurToucheTenue();
    if (uSurTenue > 0)
        std::printf("%s a key already down (one state per key, all channels): no new note\n",
                    Nombre(uSurTenue, "note-on pressed", "note-ons pressed").c_str());
    std::printf("peak %.2f dBFS, RMS %.2f dBFS%s\n", rendu.CreteDb(), rendu.RmsDb(),
                rendu.CreteDb() <= -400.0 ? " (silent)" : "");
    return 0;
}

}  // namespace
