/*
 * Runs one editor session on the main thread. OuvreEditeur sizes the window from the plug-in's
 * rectangle and opens the editor into it, Joue plays the parsed steps in order, and FermeEditeur
 * closes the editor. Each step that sends input is followed by Tic, which drains window events,
 * applies a size the host side recorded, idles the editor and sleeps to the next tick, so input
 * and idles alternate. sErreur is cleared at the start of each step and prefixed with the line
 * number when one fails. Once the window is seen closed, every later Tic returns false.
 */
#include "CSessionPanneau.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/vst/AEffect.h"
#include "platform/vst/OpcodesVst.h"
#include "platform/vst/ProprietesVst.h"

using Horloge = std::chrono::steady_clock;

// The period is 1/rate seconds in clock units, so 30 Hz gives about 33.3 ms. The first tick is due
// at construction.
CSessionPanneau::CSessionPanneau(CHotePanneau& hote, CFenetrePanneau& fenetre, double dFrequenceIdle)
    : hote(hote),
      fenetre(fenetre),
      dPeriode(std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(1.0 / dFrequenceIdle))),
      prochainTic(Horloge::now()) {}

bool CSessionPanneau::AppliqueRect() {
    ERect* pRect = nullptr;
    // A zero answer or a null pointer means no rectangle. The size is right minus left by bottom
    // minus top.
    if (hote.Dispatch(effEditGetRect, 0, 0, &pRect) == 0 || pRect == nullptr) return false;
    const int iLargeur = pRect->right - pRect->left;
    const int iHauteur = pRect->bottom - pRect->top;
    // An empty or inverted rectangle is refused rather than shrinking the window to nothing.
    if (iLargeur <= 0 || iHauteur <= 0) return false;
    fenetre.Redimensionne(iLargeur, iHauteur);
    return true;
}

bool CSessionPanneau::OuvreEditeur() {
    // A second open reports success and sends nothing.
    if (bOuvert) return true;
    if (!AppliqueRect()) {
        sErreur = "the plug-in gives no editor rectangle";
        return false;
    }
    // The window id travels in the pointer's value; value 0: the editor opens
    // its own connection, as hosts that pass no display expect.
    void* pParent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(fenetre.Id()));
    if (hote.Dispatch(effEditOpen, 0, 0, pParent) == 0) {
        sErreur = "the editor refused to open";
        return false;
    }
    bOuvert = true;
    // Its result is ignored: the window already has the size read before opening.
    AppliqueRect();
    hote.Note("editor open in window 0x%lx", fenetre.Id());
    return true;
}

void CSessionPanneau::FermeEditeur() {
    // This guard keeps a second close from sending effEditClose twice.
    if (!bOuvert) return;
    hote.Dispatch(effEditClose);
    bOuvert = false;
    hote.Note("editor closed");
}

bool CSessionPanneau::Tic() {
    // A failed event read marks the window closed, but this tick still idles and sleeps before
    // returning false.
    if (!fenetre.VideEvenements()) bFenetreFermee = true;
    int iLargeur = 0, iHauteur = 0;
    if (hote.TailleDemandee(iLargeur, iHauteur)) fenetre.Redimensionne(iLargeur, iHauteur);
    if (bOuvert) hote.Dispatch(effEditIdle);
    // A steady rate: the next tick one period after the last one, unless the
    // tool fell behind (then from now, without a burst of catching up).
    prochainTic += dPeriode;
    const Horloge::time_point maintenant = Horloge::now();
    // At 30 Hz, if a step took 100 ms the next tick is due now, rather than three ticks in quick
    // succession.
    if (prochainTic < maintenant)
        prochainTic = maintenant;
    else
        std::this_thread::sleep_until(prochainTic);
    return !bFenetreFermee;
}

bool CSessionPanneau::Attend(double dSecondes) {
    // As long as asked, and never fewer idles than the rate gives in that
    // time: what the editor counts in idles (the hover before a value
    // pop-up) happens within a wait however slowly this machine runs.
    const Horloge::duration d = std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(dSecondes));
    const Horloge::time_point fin = Horloge::now() + d;
    // At 30 Hz, "wait 0.5" gives 15 ticks, and the loop runs until both 15 ticks are done and half
    // a second has passed. "wait 0" still ticks once.
    const long long iTics = dPeriode.count() > 0 ? d / dPeriode : 0;
    long long k = 0;
    do {
        if (!Tic()) return false;
    } while (++k < iTics || Horloge::now() < fin);
    return true;
}

bool CSessionPanneau::Joue(const std::vector<stCommandePanneau>& tCommandes) {
    for (const stCommandePanneau& c : tCommandes) {
        hote.Note("> %s", c.sSource.c_str());
        if (!Joue(c)) {
            // A step that fails without its own message is a Tic that found the window closed.
            if (sErreur.empty()) sErreur = "the window was closed";
            sErreur = "line " + std::to_string(c.iLigne) + ": " + sErreur;
            return false;
        }
    }
    return true;
}

bool CSessionPanneau::Modificateurs(const stCommandePanneau& c, bool bAppui) {
    if (c.sTexte.empty()) return true;
    if (fenetre.Modificateurs(c.sTexte, bAppui)) return true;
    sErreur = "unknown modifier key in \"" + c.sTexte + "\"";
    return false;
}

bool CSessionPanneau::Joue(const stCommandePanneau& c) {
    sErreur.clear();
    const double* t = c.tNombres;
    // Truncates toward zero. The parser already made coordinates, buttons and counts whole.
    const auto Entier = [](double v) { return static_cast<int>(v); };
    switch (c.eGenre) {
        case stCommandePanneau::kAttente:
            return Attend(t[0]);
        case stCommandePanneau::kDeplace:
            fenetre.Deplace(Entier(t[0]), Entier(t[1]));
            return Tic();
        case stCommandePanneau::kClic:
            fenetre.Deplace(Entier(t[0]), Entier(t[1]));
            // Modifiers are held before the press and let go after the release, with a tick
            // between each change.
            if (!Modificateurs(c, true) || !Tic()) return false;
            fenetre.Bouton(Entier(t[2]), true);
            if (!Tic()) return false;
            fenetre.Bouton(Entier(t[2]), false);
            return Modificateurs(c, false) && Tic();
        case stCommandePanneau::kGlisse: {
            // Pressed at the start, moved in small steps with an idle between
            // them (as a hand moves), released at the end.
            const int x1 = Entier(t[0]), y1 = Entier(t[1]), x2 = Entier(t[2]), y2 = Entier(t[3]);
            const int iBouton = Entier(t[4]);
            // The step count is the larger distance divided by kPasGlisse, rounded up. "drag 0 0
            // 12 3" gives 3 steps, through (4,1), (8,2) and (12,3).
            const int iPas = std::max(1, (std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + kPasGlisse - 1) / kPasGlisse);
            fenetre.Deplace(x1, y1);
            if (!Modificateurs(c, true) || !Tic()) return false;
            fenetre.Bouton(iBouton, true);
            if (!Tic()) return false;
            for (int i = 1; i <= iPas; ++i) {
                // Multiplying before dividing puts the last step exactly on x2,y2.
                fenetre.Deplace(x1 + (x2 - x1) * i / iPas, y1 + (y2 - y1) * i / iPas);
                if (!Tic()) return false;
            }
            fenetre.Bouton(iBouton, false);
            return Modificateurs(c, false) && Tic();
        }
        case stCommandePanneau::kMolette: {
            // Buttons 4 and 5 are the wheel's notches up and down.
            const int iBouton = t[2] > 0.0 ? 4 : 5;
            fenetre.Deplace(Entier(t[0]), Entier(t[1]));
            if (!Tic()) return false;
            // Each notch is a press and a release with one tick after it.
            for (int i = 0; i < Entier(t[3]); ++i) {
                fenetre.Bouton(iBouton, true);
                fenetre.Bouton(iBouton, false);
                if (!Tic()) return false;
            }
            return true;
        }
        case stCommandePanneau::kTouche:
            if (!fenetre.Touche(c.sTexte)) {
                sErreur = "unknown key \"" + c.sTexte + "\"";
                return false;
            }
            return Tic();
        case stCommandePanneau::kCapture:
            // Two ticks so that what the last step changed is drawn, then the
            // server has handled both connections' requests.
            if (!Tic() || !Tic()) return false;
            fenetre.Synchronise();
            if (!fenetre.Capture(c.sTexte)) {
                sErreur = "cannot write the screenshot " + c.sTexte;
                return false;
            }
            hote.Note("= screenshot %s", c.sTexte.c_str());
            return true;
        case stCommandePanneau::kOuvre:
            return OuvreEditeur() && Tic();
        case stCommandePanneau::kFerme:
            FermeEditeur();
            return Tic();
        case stCommandePanneau::kVendeur: {
            // Code, value and OPT go straight to effVendorSpecific with a null pointer. The answer
            // is logged, not checked.
            const VstIntPtr r = hote.Dispatch(effVendorSpecific, static_cast<VstInt32>(t[0]),
                                              static_cast<VstIntPtr>(t[1]), nullptr, static_cast<float>(t[2]));
            hote.Note("= vendor %ld", static_cast<long>(r));
            return Tic();
        }
        case stCommandePanneau::kParametre: {
            AEffect* e = hote.Effet();
            const int i = Entier(t[0]);
            // The index must be below numParams, and a plug-in with no getParameter has no
            // parameter to read.
            if (e == nullptr || i >= e->numParams || e->getParameter == nullptr) {
                sErreur = "no parameter " + std::to_string(i);
                return false;
            }
            // Logs the value with no tick after it: this step sends nothing to the window.
            hote.Note("= param %d %f", i, static_cast<double>(e->getParameter(e, i)));
            return true;
        }
    }
    // Reached only by a value outside the listed kinds.
    return true;
}
