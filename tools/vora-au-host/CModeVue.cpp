/*
 * Runs the view mode. It opens an X display when it can and shows the unit's Cocoa editor in a
 * driver-owned window through CVueHote. The main thread's event loop keeps turning for the asked
 * time, after which an xdotool script and a screenshot may follow, and then the view, the factory
 * and the display are closed in that order. OuvreAffichage is called before the unit loads, and
 * its display is handed to Montre, which closes it. Each xdotool command runs as a child process
 * that is polled between loop slices, so the editor keeps idling meanwhile.
 */
#include "CModeVue.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "CVueHote.h"
#include "platform/appkit/AffichageAppKit.h"
#include "platform/carbon/BoucleEvenements.h"

#ifdef VORA_HOTE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif
#ifdef VORA_HOTE_CAPTURE
#include "platform/vstgui/CCaptureFenetreX11.h"
#endif

// posix_spawnp is given the driver's own environment, so xdotool sees the same DISPLAY.
extern char** environ;

namespace {

// xdotool's exit is checked once per slice, and the loop runs between checks.
constexpr double kTranche = 0.01;  // the loop's slice while a command runs

#ifdef VORA_HOTE_X11
// The driver's own connection: its events are read and dropped (the editor
// drains its own connection at each idle).
void VideEvenements(void* p) {
    Display* d = static_cast<Display*>(p);
    // Drains without blocking: the loop stops as soon as no event is pending.
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
    }
}
#endif

// Runs xdotool with the line's arguments while the loop goes on.
bool LanceCommande(const std::string& sLigne, unsigned long iFenetre, EventLoopRef boucle) {
    std::istringstream in(sLigne);
    std::vector<std::string> tArgs{"xdotool"};
    for (std::string s; in >> s;) {
        // Arguments are split on whitespace with no quoting, and every %W becomes the window id in
        // decimal, so "windowmove %W 10 10" for window 4194305 runs "xdotool windowmove 4194305 10
        // 10".
        for (std::size_t p; (p = s.find("%W")) != std::string::npos;) s.replace(p, 2, std::to_string(iFenetre));
        tArgs.push_back(s);
    }
    std::vector<char*> argv;
    // argv points into the strings of tArgs, which outlive the spawn.
    for (auto& s : tArgs) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "vora-au-host: xdotool could not be started\n");
        return false;
    }
    int iEtat = 0;
    for (;;) {
        // Polled without blocking: while the child runs, waitpid answers 0 and the loop turns one
        // slice, so the editor stays live while xdotool drives it.
        const pid_t r = waitpid(pid, &iEtat, WNOHANG);
        if (r == pid) break;
        if (r < 0) return false;
        BoucleTournePendant(boucle, kTranche);
    }
    // Success only for a normal exit with status 0; a child ended by a signal counts as a failure.
    return WIFEXITED(iEtat) && WEXITSTATUS(iEtat) == 0;
}

bool JoueActions(const std::string& sFichier, unsigned long iFenetre, EventLoopRef boucle) {
    std::ifstream f(sFichier);
    if (!f) {
        std::fprintf(stderr, "vora-au-host: cannot read %s\n", sFichier.c_str());
        return false;
    }
    for (std::string s; std::getline(f, s);) {
        // Leading spaces and tabs are dropped, and blank lines and comment lines are skipped.
        const std::size_t debut = s.find_first_not_of(" \t");
        if (debut == std::string::npos || s[debut] == '#') continue;
        s = s.substr(debut);
        if (s.rfind("wait ", 0) == 0) {
            // A wait outside 0 to 600 seconds, or one that does not parse, turns the loop for 0
            // seconds instead.
            const double d = std::strtod(s.c_str() + 5, nullptr);
            BoucleTournePendant(boucle, d > 0.0 && d < 600.0 ? d : 0.0);
            continue;
        }
        // Each command is echoed before it runs, and the first failure stops the script.
        std::printf("xdotool %s\n", s.c_str());
        if (!LanceCommande(s, iFenetre, boucle)) {
            std::fprintf(stderr, "vora-au-host: xdotool %s failed\n", s.c_str());
            return false;
        }
    }
    return true;
}

bool Capture(void* affichage, unsigned long iFenetre, const std::string& sFichier) {
#if defined(VORA_HOTE_CAPTURE)
    // Only builds with VORA_HOTE_CAPTURE can write a screenshot; any other build answers false.
    return CCaptureFenetreX11::Capture(affichage, iFenetre, sFichier);
#else
    (void)affichage;
    (void)iFenetre;
    (void)sFichier;
    return false;
#endif
}

// Why there is no display: asked for none, none named, or the one named
// does not open.
const char* SansAffichage(const stOptionsVue& o) {
    const char* sAffichage = std::getenv("DISPLAY");
    // Checked in that order, so --windowless is named even when DISPLAY is also unset.
    return o.bSansFenetre                                 ? "--windowless asks for none"
           : sAffichage == nullptr || *sAffichage == '\0' ? "DISPLAY is not set"
                                                          : "the one DISPLAY names does not open";
}

}  // namespace

void* CModeVue::OuvreAffichage(const stOptionsVue& o, std::string& sRefus) {
    sRefus.clear();
    void* affichage = nullptr;
#ifdef VORA_HOTE_X11
    // Opened only with X11 built in, without --windowless, and when the AppKit layer reports a
    // display available; otherwise affichage stays null.
    if (!o.bSansFenetre && NSAffichageDisponible()) affichage = XOpenDisplay(nullptr);
#endif
    // A screenshot or xdotool actions need the window: without a display,
    // the refusal, before anything loads.
    if (affichage == nullptr && (!o.sCapture.empty() || !o.sActions.empty()))
        sRefus = std::string("--screenshot and --actions need an X display, and ") + SansAffichage(o) +
                 " (run it under xvfb-run)";
    // A null display with no screenshot or actions asked is not refused, and the view then runs
    // windowless.
    return affichage;
}

int CModeVue::Montre(AudioUnit unite, const stOptionsVue& o, void* affichage) {
    // The AppKit layer is pointed at this display, or at none, before any view is made.
    NSFixeAffichage(affichage);
    std::printf("view: %s\n", affichage != nullptr ? "in an X11 window" : "windowless (no display)");
    EventLoopRef boucle = GetCurrentEventLoop();
#ifdef VORA_HOTE_X11
    // The connection's descriptor is handed to the loop with VideEvenements as its handler.
    if (affichage != nullptr)
        BoucleSurveille(boucle, ConnectionNumber(static_cast<Display*>(affichage)), VideEvenements, affichage);
#endif
    int iResultat = 0;
    {
        // The scope ends the life of CVueHote before the watch is removed and the display closed.
        CVueHote hote(unite);
        if (!hote.CreeFabrique()) {
            std::fprintf(stderr, "vora-au-host: %s\n", hote.Erreur().c_str());
            iResultat = 2;
        } else {
            std::printf("view factory: class %s\n", hote.NomClasse().c_str());
            NSView* v = hote.Ouvre();
            if (v == nullptr) {
                // Without a display the editor cannot open: that is why, said
                // before what the factory answered.
                const std::string sPourquoi =
                    affichage != nullptr ? hote.Erreur()
                                         : std::string("there is no display (") + SansAffichage(o) +
                                               "), so the editor could not open and " + hote.Erreur();
                std::printf("view: did not open: %s\n", sPourquoi.c_str());
                std::fprintf(stderr, "vora-au-host: the view did not open: %s\n", sPourquoi.c_str());
                iResultat = 2;
                // The factory's view (if any) still idles until released.
                BoucleTournePendant(boucle, o.dSecondes);
            } else {
                const NSRect f = v->frame();
                std::printf("view: %.0f x %.0f, window 0x%lx\n", f.size.width, f.size.height,
                            hote.Fenetre()->FenetreX());
                // The editor gets the asked seconds before the actions and the screenshot, so both
                // act on a window that has already idled.
                BoucleTournePendant(boucle, o.dSecondes);
                // A failed script sets 3, but the screenshot is still tried.
                if (!o.sActions.empty() && !JoueActions(o.sActions, hote.Fenetre()->FenetreX(), boucle)) iResultat = 3;
                if (!o.sCapture.empty()) {
                    if (Capture(affichage, hote.Fenetre()->FenetreX(), o.sCapture)) {
                        std::printf("screenshot written to %s\n", o.sCapture.c_str());
                    } else {
                        std::fprintf(stderr, "vora-au-host: no screenshot (it needs a display and cairo)\n");
                        iResultat = 3;
                    }
                }
            }
            // Reached whether or not the view opened, so the factory is released in both cases.
            hote.Ferme();
            std::printf("view closed\n");
        }
        NSVidePoolAutorelease();
    }
    // The watch is removed and the AppKit layer unpointed before the display closes, so nothing
    // touches the closed connection.
    BoucleSurveille(boucle, -1, nullptr, nullptr);
    NSFixeAffichage(nullptr);
#ifdef VORA_HOTE_X11
    if (affichage != nullptr) XCloseDisplay(static_cast<Display*>(affichage));
#endif
    return iResultat;
}
