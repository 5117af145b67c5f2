#pragma once

// The window suite of the panel tests that act as a hand does: on top of
// the shared window suite, the program loaded from the factory preset
// "Init" and a note held by the test's audio thread; clicks, the wheel and
// keys through the X server (XTest); what the panel shows read from its
// controls' faces, from the plug-in's texts and from the host's window as
// the X server holds it. Include after the project's headers (Xlib's
// macros).

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vst/EvenementsVst.h"
#include "platform/vstgui/CCaptureFenetreX11.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/plugin/ChoixPresetParNom.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "SuitePanneauFenetre.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace VSTGUI;

inline constexpr int kTagNomPreset = 208, kTagChampNom = 219, kTagInformation = 200, kTagFermer = 236;
inline constexpr int kTagMenuPreset = 195, kTagMenuGroupe = 194;
inline constexpr int kNote = 60;

class PanneauFenetre : public CSuitePanneauFenetre {
protected:
    void SetUp() override {
        CSuitePanneauFenetre::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Idle();
        // The program taken from the factory preset "Init", a note held.
        ASSERT_TRUE(ChargeInit());
        Joue(0x90, 100);
        // What the load asks of the panel (its page among it) is applied.
        Idle();
    }

    bool ChargeInit() {
        if (!ChoisitPresetParNom(*p, "Init")) return false;
        Pieces(20);
        return NomProgramme() == "Init";
    }

    void Joue(int iStatut, int iVelocite) {
        std::thread([&] {
            VstMidiEvent m = Midi(0, iStatut, kNote, iVelocite);
            VstEventsN<1> l{};
            l.numEvents = 1;
            l.events[0] = reinterpret_cast<VstEvent*>(&m);
            p->processEvents(l.Liste());
        }).join();
        Pieces(4);
    }

    std::string NomProgramme() {
        char s[kVstMaxProgNameLen + 40] = {};
        p->getProgramName(s);
        return s;
    }
    std::string Texte(int iTag) { return p->ParamToValue(iTag); }
    // The face of the main panel's preset menu, as drawn.
    std::string FacePreset() {
        edit->idle();
        CChoix* m = edit->Construction()->Menu(kTagMenuPreset);
        return m != nullptr && m->TexteFace() != nullptr ? m->TexteFace() : "";
    }
    std::string FaceBanque() {
        edit->idle();
        CChoix* m = edit->Construction()->Menu(193);
        return m != nullptr && m->TexteFace() != nullptr ? m->TexteFace() : "";
    }
    const ParamProgramme_1_0_Old& Parametres() { return p->ProgrammeCourant().mParametres; }

    // Shows the page that holds a view (nothing for the main panel).
    void MontrePageDe(CView* v) {
        static const eConteneur t[] = {kConteneurCouverture, kConteneurModules, kConteneurMatrice, kConteneurModeJeux,
                                       kConteneurSequencer,  kConteneurEntree,  kConteneurEffets};
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (v->getParentView() == edit->Construction()->Conteneur(t[k])) {
                edit->SelectionAffichage((2.0f * k + 1.0f) / 14.0f);
                Idle();
            }
    }

    void Pointe(const CPoint& c) {
        XTestFakeMotionEvent(d, DefaultScreen(d), kParentX + static_cast<int>(c.x), kParentY + static_cast<int>(c.y),
                             CurrentTime);
        XSync(d, False);
    }
    // A click of a button (4 and 5: one wheel step up and down) at a point
    // with modifier keys held, then the host's idle.
    void Clic(const CPoint& c, unsigned int iBouton = 1, const std::vector<KeySym>& tMods = {}) {
        Pointe(c);
        for (KeySym m : tMods) Touche(m, true);
        XTestFakeButtonEvent(d, iBouton, True, CurrentTime);
        XTestFakeButtonEvent(d, iBouton, False, CurrentTime);
        for (auto it = tMods.rbegin(); it != tMods.rend(); ++it) Touche(*it, false);
        XSync(d, False);
        Idle();
    }
    void Clic(CView* v, unsigned int iBouton = 1, const std::vector<KeySym>& tMods = {}) {
        Clic(Centre(v), iBouton, tMods);
    }
    // Clicks the field, empties it and types the text, then Return.
    void Remplace(CEditTexte* champ, const char* sTexte) {
        Clic(champ);
        TapeEtRetour(sTexte);
    }
    // An entry of a menu chosen (or a button's value), as the control reports it.
    void Choisit(CControl* c, float fValeur) {
        c->setMax(1000.0f);
        c->setValue(fValeur);
        edit->valueChanged(c);
    }
    void Information() { Clic(Controle(kTagInformation)); }
    void FermeInformation() { Clic(Dans<CControl>(kConteneurInformation, kTagFermer)); }
};

// What the host's window shows, read back from the X server (0xRRGGBB), in
// frame coordinates; written as a PNG into $VORA_CAPTURES_PANNEAU when set
// (to look at it).
struct stEcran {
    CCaptureFenetreX11::stImage image;
    std::uint32_t Pixel(long x, long y) const { return image.Pixel(static_cast<int>(x), static_cast<int>(y)); }
};
inline stEcran Ecran(Display* d, Window parent, const char* sNom) {
    stEcran c;
    EXPECT_TRUE(CCaptureFenetreX11::Lit(d, parent, c.image)) << sNom;
    if (const char* sDossier = std::getenv("VORA_CAPTURES_PANNEAU"))
        CCaptureFenetreX11::EcritPng(c.image, std::string(sDossier) + "/" + sNom + ".png");
    return c;
}
inline std::uint32_t Rvb(const CColor& c) {
    return (static_cast<std::uint32_t>(c.red) << 16) | (static_cast<std::uint32_t>(c.green) << 8) | c.blue;
}
// A light pixel (text or a tick on a menu's dark list).
inline bool Clair(std::uint32_t p) { return ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) > 150 && (p & 0xff) > 150; }
