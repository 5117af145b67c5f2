#include "platform/vstgui/CFenetreX11.h"

#include "platform/vstgui/CFrame.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <poll.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace VSTGUI {

namespace {

// X protocol errors are reported to one handler for the whole process. The
// handler absorbs the errors of our own connections (a parent destroyed
// before the close, a focus asked for a window not yet viewable) and hands
// every other error to the handler that was in force before, which belongs
// to the host. Our connections are kept in a fixed table of atomics: editors
// of several instances may live on different threads.
constexpr int kNbConnexionsMax = 64;
std::atomic<Display*> sConnexions[kNbConnexionsMax];
std::atomic<long> sErreurs[kNbConnexionsMax];
std::atomic<XErrorHandler> sGestionnairePrecedent{nullptr};
std::once_flag sInstallation;

int GestionnaireErreurs(Display* d, XErrorEvent* e) {
    for (int i = 0; i < kNbConnexionsMax; ++i) {
        if (sConnexions[i].load(std::memory_order_acquire) == d) {
            sErreurs[i].fetch_add(1, std::memory_order_relaxed);
            return 0;
        }
    }
    const XErrorHandler p = sGestionnairePrecedent.load(std::memory_order_acquire);
    return p != nullptr ? p(d, e) : 0;
}

void InstalleGestionnaire() {
    std::call_once(sInstallation, [] { sGestionnairePrecedent.store(XSetErrorHandler(GestionnaireErreurs)); });
}

int Enregistre(Display* d) {
    for (int i = 0; i < kNbConnexionsMax; ++i) {
        Display* pLibre = nullptr;
        if (sConnexions[i].compare_exchange_strong(pLibre, d)) {
            sErreurs[i].store(0, std::memory_order_relaxed);
            return i;
        }
    }
    return -1;
}

// By the slot, not the pointer: once closed, a connection's address may be
// reused at once by another editor's new connection.
void Desenregistre(int i) {
    if (i >= 0) sConnexions[i].store(nullptr, std::memory_order_release);
}

// Events of the child window: drawing, the mouse, the focus, and its
// destruction (the host destroyed the parent). The keys only while the
// panel uses them: a key the child does not select goes on, by the server's
// own propagation, to the host's window around it.
constexpr long kMasqueEvenements = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                   EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask;
constexpr long kMasqueTouches = KeyPressMask | KeyReleaseMask;

// The modal loop waits this long for an event before it redraws again.
constexpr int kAttenteBoucleModaleMs = 20;

// X button numbers.
constexpr unsigned int kBoutonX1 = 1, kBoutonX2 = 2, kBoutonX3 = 3;
constexpr unsigned int kMoletteHaut = 4, kMoletteBas = 5;

}  // namespace

CFenetreX11::CFenetreX11(CFrame* frame, _XDisplay* affichage, int place, unsigned long parent)
    : pFrame(frame), pAffichage(affichage), iPlace(place), iParent(parent) {}

CFenetreX11* CFenetreX11::Cree(CFrame* frame, unsigned long fenetreParent) {
    if (frame == nullptr || fenetreParent == 0) return nullptr;
    InstalleGestionnaire();
    // The connection named by the environment's display, as every X client.
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return nullptr;
    const int i = Enregistre(d);
    if (i < 0) {
        XCloseDisplay(d);
        return nullptr;
    }
    CFenetreX11* f = new CFenetreX11(frame, d, i, fenetreParent);
    const CRect& taille = frame->getViewSize();
    if (!f->Ouvre(taille.width(), taille.height())) {
        delete f;
        return nullptr;
    }
    return f;
}

CFenetreFrame* CFenetreX11::Fabrique(CFrame* frame, void* fenetreParent) {
    return Cree(frame, static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(fenetreParent)));
}

bool CFenetreX11::ParentUtilisable(unsigned long fenetreParent) {
    if (fenetreParent == 0) return false;
    InstalleGestionnaire();
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return false;
    const int i = Enregistre(d);
    bool bUtilisable = false;
    if (i >= 0) {
        XWindowAttributes attributs;
        bUtilisable = XGetWindowAttributes(d, fenetreParent, &attributs) != 0 &&
                      sErreurs[i].load(std::memory_order_relaxed) == 0;
    }
    XCloseDisplay(d);
    Desenregistre(i);
    return bUtilisable;
}

bool CFenetreX11::Ouvre(long largeur, long hauteur) {
    if (largeur <= 0 || hauteur <= 0) return false;
    Display* d = pAffichage;
    const long lErreursAvant = NombreErreurs();
    // A parent that is not a window (a wrong id) fails here, absorbed by the
    // handler: the open answers failure instead of the host dying.
    XWindowAttributes attributs;
    if (XGetWindowAttributes(d, iParent, &attributs) == 0 || NombreErreurs() != lErreursAvant) return false;
    iFenetre = XCreateSimpleWindow(d, iParent, 0, 0, static_cast<unsigned int>(largeur),
                                   static_cast<unsigned int>(hauteur), 0, BlackPixel(d, DefaultScreen(d)),
                                   BlackPixel(d, DefaultScreen(d)));
    XSelectInput(d, iFenetre, kMasqueEvenements);
    XMapWindow(d, iFenetre);
    // The child has the parent's visual (CopyFromParent).
    pSurfaceX = cairo_xlib_surface_create(d, iFenetre, attributs.visual, static_cast<int>(largeur),
                                          static_cast<int>(hauteur));
    // Synced, not only flushed: the child exists and is mapped on the server
    // when open returns.
    XSync(d, False);
    return NombreErreurs() == lErreursAvant && cairo_surface_status(pSurfaceX) == CAIRO_STATUS_SUCCESS;
}

CFenetreX11::~CFenetreX11() {
    Display* d = pAffichage;
    if (pSurfaceX != nullptr) {
        cairo_surface_finish(pSurfaceX);
        cairo_surface_destroy(pSurfaceX);
    }
    if (iFenetre != 0 && !bDetruite) XDestroyWindow(d, iFenetre);
    // Errors of the last requests (a parent already gone) still reach our
    // handler while the connection is registered.
    XSync(d, False);
    XCloseDisplay(d);
    Desenregistre(iPlace);
}

long CFenetreX11::NombreErreurs() const { return sErreurs[iPlace].load(std::memory_order_relaxed); }

void* CFenetreX11::RetourneFenetre() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(iFenetre)); }

void CFenetreX11::Montre(cairo_surface_t* image, const CRect& zone) {
    if (bDetruite || pSurfaceX == nullptr || image == nullptr || zone.isEmpty()) return;
    cairo_t* cr = cairo_create(pSurfaceX);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_rectangle(cr, static_cast<double>(zone.left), static_cast<double>(zone.top),
                    static_cast<double>(zone.width()), static_cast<double>(zone.height()));
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(pSurfaceX);
    XFlush(pAffichage);
}

void CFenetreX11::Synchronise() { XSync(pAffichage, False); }

void CFenetreX11::Pompe() {
    if (bDansPompe) return;
    bDansPompe = true;
    // A round trip first: every event the server produced before this call
    // (input injected by another client included) is then in our queue.
    XSync(pAffichage, False);
    LitEvenements();
    bDansPompe = false;
}

void CFenetreX11::LitEvenements() {
    while (XPending(pAffichage) > 0) {
        XEvent e;
        XNextEvent(pAffichage, &e);
        Traite(e);
    }
}

bool CFenetreX11::BoucleModale(bool (*continuer)(void* donnees), void* donnees) {
    if (continuer == nullptr) return !bDetruite;
    // Events are read here although a dispatch is under way; a pump asked
    // for meanwhile (the frame's own idle) still reads nothing.
    const bool bAncien = bDansPompe;
    bDansPompe = true;
    while (!bDetruite && continuer(donnees)) {
        if (XPending(pAffichage) > 0) {
            XEvent e;
            XNextEvent(pAffichage, &e);
            Traite(e);
            continue;
        }
        pFrame->idle();
        pollfd p{ConnectionNumber(pAffichage), POLLIN, 0};
        poll(&p, 1, kAttenteBoucleModaleMs);
    }
    bDansPompe = bAncien;
    return !bDetruite;
}

void CFenetreX11::PrendTouches(bool prendre) {
    if (bDetruite || iFenetre == 0 || prendre == bTouches) return;
    bTouches = prendre;
    XSelectInput(pAffichage, iFenetre, prendre ? kMasqueEvenements | kMasqueTouches : kMasqueEvenements);
    XFlush(pAffichage);
}

void CFenetreX11::TransmetAuParent(XEvent& e) {
    // The key's press went on, so its release goes too (and only then).
    const unsigned int k = e.xkey.keycode;
    if (k >= sizeof tTransmises) return;
    if (e.type == KeyPress) tTransmises[k] = true;
    else if (!tTransmises[k]) return;
    else tTransmises[k] = false;
    XEvent copie = e;
    copie.xkey.window = iParent;
    copie.xkey.subwindow = iFenetre;
    XSendEvent(pAffichage, iParent, True, e.type == KeyPress ? KeyPressMask : KeyReleaseMask, &copie);
    XFlush(pAffichage);
}

void CFenetreX11::DemandeFocus(bool prendre) {
    if (bDetruite || iFenetre == 0) return;
    // A window that is not viewable refuses the focus (an error the handler
    // absorbs); the focus then simply stays where it was.
    XSetInputFocus(pAffichage, prendre ? iFenetre : iParent, RevertToParent, CurrentTime);
    XFlush(pAffichage);
}

long CFenetreX11::MotBoutons(unsigned int etat, unsigned int bouton) {
    long mot = 0;
    if ((etat & Button1Mask) != 0 || bouton == kBoutonX1) mot |= kBoutonGauche;
    if ((etat & Button2Mask) != 0 || bouton == kBoutonX2) mot |= kBoutonMilieu;
    if ((etat & Button3Mask) != 0 || bouton == kBoutonX3) mot |= kBoutonDroit;
    if ((etat & ShiftMask) != 0) mot |= kShift;
    if ((etat & ControlMask) != 0) mot |= kCommande;
    if ((etat & Mod1Mask) != 0) mot |= kOption;
    if ((etat & Mod4Mask) != 0) mot |= kControle;
    return mot;
}

stToucheClavier CFenetreX11::ToucheDepuisX(unsigned long keysym, const char* texte, int longueur, unsigned int etat) {
    stToucheClavier t;
    if ((etat & ShiftMask) != 0) t.lModificateurs |= kModShift;
    if ((etat & Mod1Mask) != 0) t.lModificateurs |= kModAlt;
    if ((etat & ControlMask) != 0) t.lModificateurs |= kModCommande;
    if ((etat & Mod4Mask) != 0) t.lModificateurs |= kModControle;
    switch (keysym) {
        case XK_BackSpace: t.lToucheVirtuelle = kToucheRetourArriere; return t;
        case XK_Tab:
        case XK_ISO_Left_Tab: t.lToucheVirtuelle = kToucheTab; return t;
        case XK_Return: t.lToucheVirtuelle = kToucheRetour; return t;
        case XK_KP_Enter: t.lToucheVirtuelle = kToucheEntree; return t;
        case XK_Escape: t.lToucheVirtuelle = kToucheEchap; return t;
        case XK_Home:
        case XK_KP_Home: t.lToucheVirtuelle = kToucheDebut; return t;
        case XK_End:
        case XK_KP_End: t.lToucheVirtuelle = kToucheFin; return t;
        case XK_Left:
        case XK_KP_Left: t.lToucheVirtuelle = kToucheGauche; return t;
        case XK_Up:
        case XK_KP_Up: t.lToucheVirtuelle = kToucheHaut; return t;
        case XK_Right:
        case XK_KP_Right: t.lToucheVirtuelle = kToucheDroite; return t;
        case XK_Down:
        case XK_KP_Down: t.lToucheVirtuelle = kToucheBas; return t;
        case XK_Delete:
        case XK_KP_Delete: t.lToucheVirtuelle = kToucheSuppr; return t;
        default: break;
    }
    // A printable ASCII character as typed (Shift applied); with Ctrl held
    // XLookupString gives a control code, so the keysym's own character is
    // taken instead. Space is a plain character like the others. Beyond
    // ASCII the character is the keysym's Unicode code point: the Latin-1
    // keysyms are their code points, and a keysym 0x01000000 + U stands
    // for U (what keyboard layouts give for other letters).
    constexpr unsigned long kPremierImprimable = 0x20, kDernierImprimable = 0x7E;
    constexpr unsigned long kPremierLatin1 = 0xA0, kDernierLatin1 = 0xFF;
    constexpr unsigned long kBaseUnicode = 0x01000000, kPremierUnicode = 0x01000100, kDernierUnicode = 0x0110FFFF;
    if (longueur == 1 && texte != nullptr && static_cast<unsigned char>(texte[0]) >= kPremierImprimable &&
        static_cast<unsigned char>(texte[0]) <= kDernierImprimable)
        t.lCaractere = static_cast<unsigned char>(texte[0]);
    else if ((keysym >= kPremierImprimable && keysym <= kDernierImprimable) ||
             (keysym >= kPremierLatin1 && keysym <= kDernierLatin1))
        t.lCaractere = static_cast<long>(keysym);
    else if (keysym >= kPremierUnicode && keysym <= kDernierUnicode)
        t.lCaractere = static_cast<long>(keysym - kBaseUnicode);
    return t;
}

void CFenetreX11::Traite(XEvent& e) {
    switch (e.type) {
        case Expose:
            pFrame->invalidRect(CRect(e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                                      e.xexpose.y + e.xexpose.height));
            break;
        case ButtonPress: {
            const CPoint p(e.xbutton.x, e.xbutton.y);
            const unsigned int b = e.xbutton.button;
            if (b >= kBoutonX1 && b <= kBoutonX3)
                pFrame->TraiteAppui(p, MotBoutons(e.xbutton.state, b));
            else if (b == kMoletteHaut || b == kMoletteBas)
                pFrame->TraiteMolette(p, b == kMoletteHaut ? 1.f : -1.f, MotBoutons(e.xbutton.state, 0));
            // Buttons 6 and 7 (horizontal wheel) and above are ignored.
            break;
        }
        case ButtonRelease: {
            const unsigned int b = e.xbutton.button;
            if (b >= kBoutonX1 && b <= kBoutonX3)
                pFrame->TraiteRelachement(CPoint(e.xbutton.x, e.xbutton.y), MotBoutons(e.xbutton.state, b));
            break;
        }
        case MotionNotify:
            pFrame->TraiteDeplacement(CPoint(e.xmotion.x, e.xmotion.y), MotBoutons(e.xmotion.state, 0));
            break;
        case EnterNotify:
            if (e.xcrossing.mode == NotifyNormal)
                pFrame->TraiteDeplacement(CPoint(e.xcrossing.x, e.xcrossing.y), MotBoutons(e.xcrossing.state, 0));
            break;
        case LeaveNotify:
            if (e.xcrossing.mode == NotifyNormal) pFrame->TraiteSortieFenetre();
            break;
        case KeyPress:
        case KeyRelease: {
            char tTexte[8] = {};
            KeySym ks = 0;
            const int n = XLookupString(&e.xkey, tTexte, sizeof tTexte, &ks, nullptr);
            const stToucheClavier t = ToucheDepuisX(ks, tTexte, n, e.xkey.state);
            // Selected while a field or a pop-up takes keys: a key it does
            // not use is handed on to the host's window.
            const bool bPrise = e.type == KeyPress ? pFrame->TraiteToucheEnfoncee(t) : pFrame->TraiteToucheRelachee(t);
            const unsigned int k = e.xkey.keycode;
            if (e.type == KeyPress) {
                if (!bPrise) TransmetAuParent(e);
                else if (k < sizeof tTransmises) tTransmises[k] = false;
            } else if (!bPrise) {
                TransmetAuParent(e);
            }
            break;
        }
        case FocusIn:
        case FocusOut:
            // Focus that only follows the pointer, and the passing changes of
            // a keyboard grab, are not the window's own.
            if (e.xfocus.detail == NotifyPointer || e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab)
                break;
            bFocus = e.type == FocusIn;
            pFrame->TraiteFocusFenetre(bFocus);
            break;
        case DestroyNotify:
            if (e.xdestroywindow.window == iFenetre) bDetruite = true;
            break;
        default:
            break;
    }
}

}  // namespace VSTGUI
