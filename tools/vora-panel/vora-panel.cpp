// vora-panel: a small window host of our own for looking at a plug-in's
// panel. Loads the module with dlopen as a Linux host does, opens its editor
// in a top-level X11 window of its own, idles it at a steady rate, logs the
// panel's requests to the host and runs a script of clicks, drags, keys,
// waits and screenshots.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "CFenetrePanneau.h"
#include "COptionNombre.h"
#include "CHotePanneau.h"
#include "CScriptPanneau.h"
#include "CSessionPanneau.h"
#include "platform/vst/AEffect.h"
#include "platform/vst/OpcodesVst.h"
#include "platform/vst/TypesVst.h"
#include "tools/commun/CLienSortie.h"

namespace {

// Exit codes, each its own so that a script or a test can tell them apart.
enum : int {
    kSortieOk = 0,
    kSortieUsage = 1,        // bad options or an unreadable or wrong script
    kSortieChargement = 2,   // the module did not load or start
    kSortieSansEditeur = 3,  // the plug-in has no editor
    kSortieAffichage = 4,    // no X display or no XTest extension
    kSortieOuverture = 5,    // the editor refused to open
    kSortieScript = 6,       // a step of the script failed
};

constexpr double kFrequenceIdleDefaut = 30.0;  // Hz, within what Linux hosts use (15 to 60)
constexpr double kFrequenceIdleMin = 1.0;
constexpr double kFrequenceIdleMax = 200.0;
constexpr double kFrequenceEchantillonnage = 44100.0;
constexpr int kTailleBloc = 512;

void Usage(std::FILE* f) {
    std::fputs(
        "usage: vora-panel [options] PLUGIN.so\n"
        "  --script FILE    run the commands of FILE once the panel is open\n"
        "  --seconds S      keep the panel open S seconds after the script (without a\n"
        "                   script and without this option: until the window is closed)\n"
        "  --log FILE       write the log there (default: standard output)\n"
        "  --rate HZ        idle rate of the editor (default 30)\n"
        "script commands, one per line ('#' starts a comment), coordinates in the window:\n"
        "  wait SECONDS | move X Y | click X Y [BUTTON] [MODIFIERS]\n"
        "  drag X1 Y1 X2 Y2 [BUTTON] [MODIFIERS] (MODIFIERS: ctrl, ctrl+shift, ctrl+super...)\n"
        "  wheel X Y up|down [COUNT] | key NAME (ctrl+shift+a, Return, F1...)\n"
        "  screenshot FILE.png | open | close | vendor CODE VALUE [OPT] | param INDEX\n"
        "log lines: '0 automate INDEX VALUE', '43 beginEdit INDEX', '44 endEdit INDEX',\n"
        "  '15 sizeWindow W H', '> COMMAND' for each step, '= ...' for its answer\n"
        "exit: 0 done, 1 usage or script, 2 module not loaded, 3 no editor,\n"
        "  4 no X display or XTest, 5 editor refused to open, 6 a script step failed\n",
        f);
}

}  // namespace

int main(int argc, char** argv) {
    std::string sModule, sScript, sJournal;
    double dSecondes = -1.0;
    double dFrequence = kFrequenceIdleDefaut;
    const COptionNombre tNombres[] = {
        {"--seconds", 0.0, CScriptPanneau::kAttenteMax, false, "s", &dSecondes},
        {"--rate", kFrequenceIdleMin, kFrequenceIdleMax, false, "Hz", &dFrequence},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool bSuite = i + 1 < argc;
        const int iNombre = COptionNombre::LitDans(tNombres, "vora-panel", a, bSuite ? argv[i + 1] : nullptr);
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return kSortieOk;
        } else if (iNombre == 0) {
            return kSortieUsage;
        } else if (iNombre > 0) {
            ++i;
        } else if (a == "--script" && bSuite) {
            sScript = argv[++i];
        } else if (a == "--log" && bSuite) {
            sJournal = argv[++i];
        } else if (a == "--script" || a == "--log") {
            std::fprintf(stderr, "vora-panel: %s needs a value\n", a.c_str());
            return kSortieUsage;
        } else if (a.rfind("-", 0) != 0 && sModule.empty()) {
            sModule = a;
        } else if (a.rfind("-", 0) != 0) {
            std::fprintf(stderr, "vora-panel: one plug-in only: %s after %s\n", a.c_str(), sModule.c_str());
            return kSortieUsage;
        } else {
            std::fprintf(stderr, "vora-panel: unknown option %s (--help lists the options)\n", a.c_str());
            return kSortieUsage;
        }
    }
    if (sModule.empty()) {
        std::fprintf(stderr, "vora-panel: no plug-in given (usage: vora-panel [options] PLUGIN.so; --help for more)\n");
        return kSortieUsage;
    }

    CScriptPanneau script;
    if (!sScript.empty() && !script.LitFichier(sScript)) {
        std::fprintf(stderr, "vora-panel: %s: %s\n", sScript.c_str(), script.Erreur().c_str());
        return kSortieUsage;
    }
    std::FILE* pJournal = stdout;
    if (!sJournal.empty()) {
        // Only a regular file is written: a folder or a FIFO there is said
        // to be one (a FIFO would wait for a reader). A symbolic link is
        // written through; one that names no file is refused, naming it.
        std::string sLien;
        const std::string sFichier = CLienSortie::Resout(sJournal, sLien);
        if (!sLien.empty()) {
            std::fprintf(stderr, "vora-panel: --log %s\n", sLien.c_str());
            return kSortieUsage;
        }
        struct stat st {};
        const bool bAutre = ::stat(sFichier.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        pJournal = bAutre ? nullptr : std::fopen(sFichier.c_str(), "w");
        if (pJournal == nullptr) {
            std::fprintf(stderr, "vora-panel: --log %s: %s\n", sJournal.c_str(),
                         bAutre ? (S_ISDIR(st.st_mode) ? "a folder, not a regular file" : "not a regular file")
                                : (std::string("cannot write: ") + std::strerror(errno)).c_str());
            return kSortieUsage;
        }
    }

    int iSortie = kSortieOk;
    {
        CHotePanneau hote(pJournal);
        if (!hote.Charge(sModule.c_str())) {
            std::fprintf(stderr, "vora-panel: %s\n", hote.Erreur().c_str());
            iSortie = kSortieChargement;
        } else {
            hote.Demarre(kFrequenceEchantillonnage, kTailleBloc);
            char tNom[kVstMaxEffectNameLen + 1] = {};
            hote.Dispatch(effGetEffectName, 0, 0, tNom);
            hote.Note("loaded %s (%s)", sModule.c_str(), tNom);
            CFenetrePanneau fenetre;
            if ((hote.Effet()->flags & effFlagsHasEditor) == 0) {
                std::fprintf(stderr, "vora-panel: %s has no editor\n", sModule.c_str());
                hote.Note("no editor");
                iSortie = kSortieSansEditeur;
            } else if (!fenetre.Ouvre(1, 1, tNom[0] != '\0' ? tNom : "vora-panel")) {
                std::fprintf(stderr, "vora-panel: %s\n", fenetre.Erreur().c_str());
                iSortie = kSortieAffichage;
            } else {
                CSessionPanneau session(hote, fenetre, dFrequence);
                if (!session.OuvreEditeur()) {
                    std::fprintf(stderr, "vora-panel: %s\n", session.Erreur().c_str());
                    iSortie = kSortieOuverture;
                } else if (!session.Joue(script.Commandes()) && !session.FenetreFermee()) {
                    std::fprintf(stderr, "vora-panel: %s: %s\n", sScript.c_str(), session.Erreur().c_str());
                    iSortie = kSortieScript;
                } else if (!session.FenetreFermee()) {
                    // Without a script and a duration: until the window is closed.
                    if (dSecondes >= 0.0)
                        session.Attend(dSecondes);
                    else if (sScript.empty())
                        while (session.Attend(1.0)) {
                        }
                }
                session.FermeEditeur();
                fenetre.Ferme();
            }
            hote.Note("exit %d", iSortie);
            hote.Decharge();
        }
    }
    if (pJournal != stdout) std::fclose(pJournal);
    // The caches cairo and fontconfig keep for the life of the process (the
    // panel drew text through them): freed once the plug-in is gone, so that
    // a sanitizer build's leak check reports only real leaks.
    cairo_debug_reset_static_data();
    FcFini();
    return iSortie;
}
