#pragma once

// What every window test of the panel sets up: a private Xvfb (skipped
// without one outside CI, a failure in CI), the test host's own connection
// with XTest, the instrument built with its timer ticked by the test over
// temporary preset folders holding the factory set, at 44.1 kHz, resumed,
// and its editor opened in a host window of the test's own. The tear-down
// closes the editor, destroys the window and checks that the host's
// connection saw no X error. Include after the project's headers (Xlib's
// macros).

#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/CFichierInformation.h"
#include "presets/EnvironnementPresets.h"
#include "support/vstgui/CServeurXEssai.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/vstgui/AffichageHoteEssai.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CSuitePanneauFenetre : public CSuiteRessourcesPanneau {
protected:
    // Where the host window stands on the screen.
    static constexpr int kParentX = 10, kParentY = 10;

    static VstIntPtr HoteMuet(AEffect*, VstInt32 iOpcode, VstInt32, VstIntPtr, void*, float) {
        return iOpcode == audioMasterVersion ? 2400 : 0;
    }

    // A suite that calls it first in its own SetUp returns at once when it
    // skipped or failed (IsSkipped(), HasFatalFailure()).
    void SetUp() override {
        if (!serveur.Demarre(1280, 1024)) {
            if (CServeurXEssai::EnCI()) FAIL() << "window tests cannot run in CI: " << serveur.Raison();
            GTEST_SKIP() << "window tests skipped: " << serveur.Raison();
        }
        ASSERT_NO_FATAL_FAILURE(OuvreAffichageHoteXTest(serveur, d));

        CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        stOptionsViv3 o;
        o.iModeMinuterie = CMinuterie::eMode::Manuel;
        p = std::make_unique<CViv3>(HoteMuet, o);
        ASSERT_TRUE(p->EstConstruit());
        p->TicMinuterie();
        p->setSampleRate(44100.0f);
        ASSERT_NO_FATAL_FAILURE(AvantReprise());
        p->resume();
        e = p->getAeffect();
        edit = dynamic_cast<Viv3Edit*>(p->getEditor());
        ASSERT_NE(edit, nullptr);

        ERect* r = nullptr;
        ASSERT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &r, 0.0f), 1);
        parent = XCreateSimpleWindow(d, DefaultRootWindow(d), kParentX, kParentY, r->right - r->left,
                                     r->bottom - r->top, 0, BlackPixel(d, 0), WhitePixel(d, 0));
        XMapWindow(d, parent);
        XSync(d, False);
        ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                                0.0f),
                  1);
    }
    void TearDown() override {
        if (p) {
            if (edit != nullptr && edit->EstOuvert()) e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
            p.reset();
        }
        if (d != nullptr) {
            XDestroyWindow(d, parent);
            XSync(d, False);
            EXPECT_EQ(gErreursHote, 0);
            XCloseDisplay(d);
        }
    }
    // What a suite does to the instrument while it is still suspended, before
    // the editor opens.
    virtual void AvantReprise() {}
    // A user preset's two files left in the user folder as a hand or another
    // machine leaves them: its information as given (a user preset whose
    // identity is its number), the values of factory preset 1.
    void EcritPresetUtilisateur(InfoPreset info, int iNumero) {
        std::ifstream f(CFichierInformation::NomFichier(env.Usine(), 1, ".prt"), std::ios::binary);
        const std::string sValeurs((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        info.iUsine = 0;
        info.iIdentite = iNumero;
        std::ofstream(CFichierInformation::NomFichier(env.Utilisateur(), iNumero, ".inf"), std::ios::binary)
            << CFichierInformation::Rendu(info, 1);
        std::ofstream(CFichierInformation::NomFichier(env.Utilisateur(), iNumero, ".prt"), std::ios::binary)
            << sValeurs;
    }

    // A view's centre in frame (and parent window) coordinates.
    VSTGUI::CPoint Centre(VSTGUI::CView* v) {
        VSTGUI::CPoint c(v->getViewSize().left + v->getViewSize().width() / 2,
                         v->getViewSize().top + v->getViewSize().height() / 2);
        for (VSTGUI::CViewContainer* x = v->getParentView(); x != nullptr && x != edit->getFrame();
             x = x->getParentView())
            c.offset(x->getViewSize().left, x->getViewSize().top);
        return c;
    }
    VSTGUI::CControl* Controle(int iTag) {
        return dynamic_cast<VSTGUI::CControl*>(edit->Construction()->Controle(iTag));
    }
    // A key pressed or released through XTest; pressed then released.
    void Touche(KeySym ks, bool bBas) { XTestFakeKeyEvent(d, XKeysymToKeycode(d, ks), bBas ? True : False, CurrentTime); }
    void Frappe(KeySym ks) {
        Touche(ks, true);
        Touche(ks, false);
    }
    // Typed as on a US keyboard: capitals and the signs above the digits
    // with Shift held.
    void FrappeTexte(const char* sTexte) {
        for (const char* c = sTexte; *c != '\0'; ++c) {
            const bool bMaj = (*c >= 'A' && *c <= 'Z') || std::strchr("#&()_+", *c) != nullptr;
            if (bMaj) Touche(XK_Shift_L, true);
            Frappe(static_cast<KeySym>(static_cast<unsigned char>(*c)));
            if (bMaj) Touche(XK_Shift_L, false);
        }
    }
    // The first view of type T (of tag iTag, or any) in an overlay's container.
    template <class T>
    T* Dans(eConteneur eQuel, int iTag = -1) {
        VSTGUI::CViewContainer* c = edit->Construction()->Conteneur(eQuel);
        for (long i = 0; c != nullptr && i < c->getNbViews(); ++i)
            if (auto* v = dynamic_cast<T*>(c->getView(i)); v != nullptr && (iTag < 0 || v->getTag() == iTag))
                return v;
        return nullptr;
    }
    // The text typed, then the host's idle.
    void Tape(const char* sTexte) {
        FrappeTexte(sTexte);
        XSync(d, False);
        Idle();
    }
    // The field holding the keys emptied, the text typed, then Return.
    void TapeEtRetour(const char* sTexte) {
        Frappe(XK_End);
        for (int i = 0; i < 70; ++i) Frappe(XK_BackSpace);
        Tape(sTexte);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
    }
    // A click at a view's centre, then the host's idle.
    void Clic(VSTGUI::CView* v) {
        const VSTGUI::CPoint c = Centre(v);
        XTestFakeMotionEvent(d, DefaultScreen(d), kParentX + static_cast<int>(c.x), kParentY + static_cast<int>(c.y),
                             CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
        Idle();
    }

    // The audio thread's work: pieces of 441 samples, each on a thread the
    // test joins (its end is the handshake); then the timer's tick.
    void Pieces(int n) {
        std::thread([&] {
            std::vector<float> g(441), dr(441);
            float* s[2] = {g.data(), dr.data()};
            for (int i = 0; i < n; ++i) p->processReplacing(nullptr, s, 441);
        }).join();
        p->TicMinuterie();
    }
    // The host's idle of its editor, twice (the second one's round trip lets
    // the first one's drawing land), with audio between them.
    void Idle() {
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
        if (p) Pieces(1);
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    }

    CServeurXEssai serveur;
    Display* d = nullptr;
    Window parent = 0;
    CEnvironnementPresets env;
    std::unique_ptr<CViv3> p;
    AEffect* e = nullptr;
    Viv3Edit* edit = nullptr;
};

// The same, the panel drawn once before each test: four pieces rendered,
// then one idle.
class CSuitePanneauFenetreDessine : public CSuitePanneauFenetre {
protected:
    void SetUp() override {
        CSuitePanneauFenetre::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Pieces(4);
        Idle();
    }
};
