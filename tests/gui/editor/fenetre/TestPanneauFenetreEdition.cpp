// How an edit made in the panel lands while audio runs, is paused (the host
// resumed but calls no process) or is suspended: the panel in a host window
// of the test's own under a private Xvfb, clicks and wheel steps through
// the X server (XTest), each audio piece rendered on a thread the test
// joins. The A/B switch and its Copy button show what a click does at once;
// a knob turned while a MIDI program change's fade waits for audio edits
// the program that comes, and the edit stays once audio returns.

#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vst/EvenementsVst.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/vstgui/CServeurXEssai.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "SuitePanneauFenetre.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace VSTGUI;

namespace {

constexpr int kBloc = 441;
// The program-change fade at 44.1 kHz: 50 blocks out, 50 in.
constexpr int kBlocsFondu = 50;
// "Cross Lead" at position 0 of the browser sorted "All"; the MIDI program
// change's preset at position 5 of the same group.
constexpr int kPositionCrossLead = 0;
constexpr int kProgrammeMidi = 5;

enum class eAudio { EnMarche, Pause, Suspendu };

const char* Nom(eAudio a) {
    constexpr const char* t[] = {"audio running", "paused", "suspended"};
    return t[static_cast<int>(a)];
}

class PanneauFenetreEdition : public CSuitePanneauFenetreDessine {
protected:
    // Suspended still: "Cross Lead" into program B, A selected again, each
    // applied at once; the browser sorted "All".
    void AvantReprise() override {
        p->Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);
        p->setParameterAutomated(CViv3::kParamBoutonB, 1.0f);
        p->ChangeGroupePreset(0, 0, kPositionCrossLead);
        p->setParameterAutomated(CViv3::kParamBoutonA, 1.0f);
    }

    // n host blocks on a thread the test joins (its end is the handshake),
    // the events with the first; then the timer's tick.
    void Pieces(int n, std::vector<VstMidiEvent> ev = {}) {
        std::thread([&] {
            if (!ev.empty()) {
                VstEventsN<8> l{};
                l.numEvents = static_cast<VstInt32>(ev.size());
                for (std::size_t i = 0; i < ev.size(); ++i) l.events[i] = reinterpret_cast<VstEvent*>(&ev[i]);
                p->processEvents(l.Liste());
            }
            std::vector<float> g(kBloc), dr(kBloc);
            float* s[2] = {g.data(), dr.data()};
            for (int i = 0; i < n; ++i) p->processReplacing(nullptr, s, kBloc);
        }).join();
        p->TicMinuterie();
    }
    // The host's idle of its editor, twice (the second one's round trip
    // lets the first one's drawing land); with audio between them only
    // while it runs.
    void Idle() {
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
        if (eEtat == eAudio::EnMarche) Pieces(1);
        e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    }
    void Audio(eAudio a) {
        eEtat = a;
        if (a == eAudio::EnMarche) return;
        e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
        if (a == eAudio::Pause) e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    }

    // A click of a button (4 and 5: one wheel step up and down), then the
    // host's idle.
    void Clic(CView* v, unsigned int iBouton = 1) {
        const CPoint c = Centre(v);
        XTestFakeMotionEvent(d, DefaultScreen(d), kParentX + static_cast<int>(c.x), kParentY + static_cast<int>(c.y),
                             CurrentTime);
        XTestFakeButtonEvent(d, iBouton, True, CurrentTime);
        XTestFakeButtonEvent(d, iBouton, False, CurrentTime);
        XSync(d, False);
        Idle();
    }
    std::string NomDe(const ParamProgramme_3_0& prog) {
        char s[sizeof prog.mInfo.sNomPreset + 1] = {};
        std::memcpy(s, prog.mInfo.sNomPreset, sizeof prog.mInfo.sNomPreset);
        return s;
    }

    eAudio eEtat = eAudio::EnMarche;
};

}  // namespace

// A = the start-up program, B = "Cross Lead". A click on B, with audio
// running, paused or suspended: at once, before any block, B alone is lit
// and the Copy button shows the other direction ("B>A"); Copy then writes B
// over A (the label's direction), never A over B. A click on A turns both
// back.
TEST_F(PanneauFenetreEdition, AEtBEtCopieMontrentCeQuUnClicFait) {
    for (eAudio a : {eAudio::EnMarche, eAudio::Pause, eAudio::Suspendu}) {
        SCOPED_TRACE(Nom(a));
        CControl* pA = Controle(CViv3::kParamBoutonA);
        CControl* pB = Controle(CViv3::kParamBoutonB);
        CControl* pCopie = Controle(CViv3::kTagCopieAB);
        ASSERT_NE(pA, nullptr);
        ASSERT_NE(pB, nullptr);
        ASSERT_NE(pCopie, nullptr);
        ASSERT_GE(pA->getValue(), 0.5f);
        ASSERT_LT(pB->getValue(), 0.5f);
        CBitmap* pAVersB = pCopie->getBackground();
        const std::string sA = NomDe(p->Chunk()->mProgrammeA);
        ASSERT_NE(sA, "Cross Lead");
        Audio(a);
        Clic(pB);
        EXPECT_LT(pA->getValue(), 0.5f) << "A unlit";
        EXPECT_GE(pB->getValue(), 0.5f) << "B lit";
        EXPECT_NE(pCopie->getBackground(), pAVersB) << "Copy reads B>A";
        Clic(pCopie);
        EXPECT_EQ(NomDe(p->Chunk()->mProgrammeA), "Cross Lead") << "B copied over A";
        EXPECT_EQ(NomDe(p->Chunk()->mProgrammeB), "Cross Lead") << "B kept";
        // Back to A, and A as it was for the next case.
        Clic(pA);
        EXPECT_GE(pA->getValue(), 0.5f);
        EXPECT_LT(pB->getValue(), 0.5f);
        EXPECT_EQ(pCopie->getBackground(), pAVersB) << "Copy reads A>B";
        if (a == eAudio::Suspendu) e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        eEtat = eAudio::EnMarche;
        // Program A another preset again for the next case.
        p->ChangeGroupePreset(0, 0, kPositionCrossLead + 1);
        Pieces(2 * kBlocsFondu + 10);
        Idle();
    }
}

// A chord, a MIDI program change: its fade runs, and the host stops calling
// process (paused). The panel shows the program that comes at once; a knob
// turned one wheel step edits it; once audio returns past the fade, the
// program plays with the edit, and the knob and getParameter still show it.
TEST_F(PanneauFenetreEdition, BoutonTournePendantUnFonduEnPauseGarde) {
    CControl* pBouton = Controle(LEVEL_NOISE);
    ASSERT_NE(pBouton, nullptr);
    std::vector<float> tAvant;
    for (int i = 0; i < CViv3::kNbParametres; ++i) tAvant.push_back(p->getParameter(i));
    Pieces(5, {Midi(0, 0x90, 57, 100), Midi(0, 0x90, 60, 100), Midi(0, 0x90, 64, 100),
               Midi(200, 0xB0, 0, 0), Midi(200, 0xC0, kProgrammeMidi, 0)});
    ASSERT_TRUE(p->Fondu().Actif()) << "the chord sounds: the change fades";
    // The pause: idles only.
    eEtat = eAudio::Pause;
    Idle();
    int iChanges = 0, iBoutons = 0;
    for (int i = 0; i < CViv3::kNbParametres; ++i) {
        iChanges += p->getParameter(i) != tAvant[static_cast<std::size_t>(i)] ? 1 : 0;
        // Every knob shows the stored value (a switch shows its position's).
        const bool bSuitLeMoteur = i >= SEQ_VALUE_A && i <= SEQ_VALUE_F;
        if (auto* c = dynamic_cast<CBoutonRotatif*>(Controle(i)); c != nullptr && !bSuitLeMoteur) {
            ++iBoutons;
            EXPECT_FLOAT_EQ(c->getValue(), p->getParameter(i)) << "knob " << i;
        }
    }
    EXPECT_GT(iChanges, 10) << "the panel and getParameter show the program that comes";
    EXPECT_GT(iBoutons, 50);
    const float fAvant = p->getParameter(LEVEL_NOISE);
    Clic(pBouton, fAvant < 0.5f ? 4 : 5);
    const float fTourne = p->getParameter(LEVEL_NOISE);
    ASSERT_NE(fTourne, fAvant) << "the wheel step edits";
    EXPECT_FLOAT_EQ(pBouton->getValue(), fTourne);
    // Audio returns: past the fade's bottom and its fade-in.
    eEtat = eAudio::EnMarche;
    Pieces(2 * kBlocsFondu + 10);
    Idle();
    EXPECT_FALSE(p->Fondu().Actif());
    EXPECT_FLOAT_EQ(p->getParameter(LEVEL_NOISE), fTourne) << "the edit is kept";
    EXPECT_FLOAT_EQ(pBouton->getValue(), fTourne);
}

// A knob held by the hand while something else sets its parameter: the
// host's automation (before the release, or with the drag going on after
// it) or a MIDI program change. The drag goes on from the value that plays
// then (never from one computed before it), and after the release the knob
// shows what plays: the value getParameter gives.
TEST_F(PanneauFenetreEdition, UnBoutonTenuFinitSurCeQuiJoue) {
    // A knob of the main panel whose value the MIDI program changes (0.7 in
    // the program that comes).
    constexpr int kBoutonTenu = 3;
    auto* pBouton = dynamic_cast<CBoutonRotatif*>(Controle(kBoutonTenu));
    ASSERT_NE(pBouton, nullptr);
    const CPoint c = Centre(pBouton);
    auto Pointe = [&](long dy) {
        XTestFakeMotionEvent(d, DefaultScreen(d), kParentX + static_cast<int>(c.x),
                             kParentY + static_cast<int>(c.y + dy), CurrentTime);
        XSync(d, False);
    };
    auto Bouton = [&](bool bBas) {
        XTestFakeButtonEvent(d, 1, bBas ? True : False, CurrentTime);
        XSync(d, False);
    };
    auto Hote = [&](float v) { std::thread([&] { e->setParameter(e, kBoutonTenu, v); }).join(); };
    enum class eAutre { HoteAvantRelachement, HotePendantLeGlisse, ProgrammeMidi };
    const struct {
        const char* sQuoi;
        eAutre eQui;
        bool bGlisseEncore;  // the hand drags 20 pixels further up
    } tCas[] = {
        {"the host automates, then the release", eAutre::HoteAvantRelachement, false},
        {"the host automates, the drag goes on", eAutre::HotePendantLeGlisse, true},
        {"a MIDI program change, the drag goes on", eAutre::ProgrammeMidi, true},
    };
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sQuoi);
        Hote(0.3f);
        Pieces(1);
        Idle();
        ASSERT_FLOAT_EQ(pBouton->getValue(), 0.3f);
        // Pressed, then 40 pixels up: a fifth of the range.
        Pointe(0);
        Bouton(true);
        Idle();
        Pointe(-40);
        Idle();
        ASSERT_NEAR(p->getParameter(kBoutonTenu), 0.5f, 1e-4f);
        float fAutre = 0.8f;
        if (x.eQui == eAutre::ProgrammeMidi) {
            Pieces(2 * kBlocsFondu + 10, {Midi(0, 0xB0, 0, 0), Midi(0, 0xC0, kProgrammeMidi, 0)});
            fAutre = p->getParameter(kBoutonTenu);
            ASSERT_GT(std::fabs(fAutre - 0.5f), 0.01f) << "the program changes the knob's parameter";
        } else {
            Hote(fAutre);
            Pieces(1);
        }
        Idle();
        EXPECT_FLOAT_EQ(pBouton->getValue(), fAutre) << "the knob shows what plays";
        float fFin = fAutre;
        if (x.bGlisseEncore) {
            Pointe(-60);
            Idle();
            fFin = std::min(1.0f, fAutre + 0.1f);
            EXPECT_NEAR(p->getParameter(kBoutonTenu), fFin, 1e-4f) << "the drag goes on from what played";
        }
        Bouton(false);
        Idle();
        Pieces(1);
        Idle();
        EXPECT_NEAR(p->getParameter(kBoutonTenu), fFin, 1e-4f);
        EXPECT_FLOAT_EQ(pBouton->getValue(), p->getParameter(kBoutonTenu)) << "after the release";
        Pointe(0);
    }
}
