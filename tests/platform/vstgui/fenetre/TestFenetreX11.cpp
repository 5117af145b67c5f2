// The editor in a real X window, under a private Xvfb: a small host of our
// own makes a parent window, loads a test plug-in whose editor's frame holds
// coloured views and a text field, and drives it through the dispatcher.
// Input goes through the X server (XTest), so the mouse-button word, the
// wheel, the keys and the focus are those a user's hand produces.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst/AudioEffectX.h"
#include "platform/vstgui/CCaptureFenetreX11.h"
#include "platform/vstgui/AEffGUIEditor.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFenetreX11.h"
#include "platform/vstgui/CFrame.h"
#include "support/vstgui/CServeurXEssai.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/vstgui/AffichageHoteEssai.h"

using namespace VSTGUI;

namespace {

// ---------------------------------------------------------------- the plug-in

// Host requests the plug-in made, in order.
struct stAppelHote {
    VstInt32 iOpcode;
    VstInt32 iIndex;
};
std::vector<stAppelHote> gAppelsHote;

VstIntPtr HoteEnregistreur(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
    gAppelsHote.push_back({opcode, index});
    return 1;
}

// A plain coloured rectangle that records what the mouse gave it.
class CVueCouleur : public CView {
public:
    CVueCouleur(const CRect& r, const CColor& c) : CView(r), couleur(c) {}
    void draw(CDrawContext* contexte) override {
        contexte->setFillColor(couleur);
        contexte->fillRect(size);
        setDirty(false);
    }
    long onMouseDown(CPoint& p, const long& boutons) override {
        ++iNbAppuis;
        lMotAppui = boutons;
        pointAppui = p;
        return kSourisTraite;
    }
    long onMouseUp(CPoint& p, const long& boutons) override {
        lMotRelachement = boutons;
        pointRelachement = p;
        return kSourisTraite;
    }
    long onMouseMoved(CPoint& p, const long& boutons) override {
        if (boutons != 0) {
            ++iNbGlisses;
            pointGlisse = p;
        }
        return kSourisTraite;
    }
    bool onWheel(const CPoint&, const float& distance, const long&) override {
        tMolette.push_back(distance);
        return true;
    }
    CColor couleur;
    int iNbAppuis = 0;
    long lMotAppui = -1, lMotRelachement = -1;
    int iNbGlisses = 0;
    CPoint pointAppui, pointGlisse, pointRelachement;
    std::vector<float> tMolette;
};

// A minimal text field: a left press makes it the frame's focus view;
// printable keys append, Return ends the edit.
class CChampEssai : public CView {
public:
    explicit CChampEssai(const CRect& r) : CView(r) {}
    void draw(CDrawContext* contexte) override {
        contexte->setFillColor(CouleurRGBA(40, 40, 40));
        contexte->fillRect(size);
        setDirty(false);
    }
    long onMouseDown(CPoint&, const long& boutons) override {
        if ((boutons & kBoutonGauche) == 0) return kSourisNonTraite;
        getFrame()->setFocusView(this);
        return kSourisTraiteSansSuite;
    }
    bool onKeyDown(const stToucheClavier& t) override {
        if (t.lToucheVirtuelle == kToucheRetour) {
            ++iNbRetours;
            getFrame()->setFocusView(nullptr);
            return true;
        }
        if (t.lCaractere >= 32 && t.lCaractere <= 126) {
            sTexte += static_cast<char>(t.lCaractere);
            return true;
        }
        return false;
    }
    bool onKeyUp(const stToucheClavier&) override { return true; }
    void takeFocus() override { bFocus = true; }
    void looseFocus() override { bFocus = false; }
    std::string sTexte;
    int iNbRetours = 0;
    bool bFocus = false;
};

constexpr long kLargeur = 200, kHauteur = 120;
const CColor kRouge = CouleurRGBA(220, 30, 30);
const CColor kVert = CouleurRGBA(30, 200, 60);
const CColor kBleu = CouleurRGBA(40, 60, 230);
const CColor kFond = CouleurRGBA(250, 200, 0);
const CColor kNoir = CouleurRGBA(0, 0, 0);  // the child window's own background

class CEditeurEssai : public AEffGUIEditor {
public:
    explicit CEditeurEssai(AudioEffect* e) : AEffGUIEditor(e) {
        rect.top = 0;
        rect.left = 0;
        rect.bottom = kHauteur;
        rect.right = kLargeur;
    }
    bool open(void* ptr) override {
        if (!AEffGUIEditor::open(ptr)) return false;
        frame = new CFrame(CRect(0, 0, kLargeur, kHauteur), ptr, this);
        frame->setBackgroundColor(kFond);
        pRouge = new CVueCouleur(CRect(10, 10, 60, 50), kRouge);
        pVert = new CVueCouleur(CRect(70, 10, 120, 50), kVert);
        pBleu = new CVueCouleur(CRect(130, 10, 190, 50), kBleu);
        pChamp = new CChampEssai(CRect(10, 70, 190, 110));
        frame->addView(pRouge);
        frame->addView(pVert);
        frame->addView(pBleu);
        frame->addView(pChamp);
        return true;
    }
    void close() override {
        pRouge = pVert = pBleu = nullptr;
        pChamp = nullptr;
        AEffGUIEditor::close();
    }
    CFenetreX11* Fenetre() const { return frame ? dynamic_cast<CFenetreX11*>(frame->getFenetre()) : nullptr; }
    CVueCouleur* pRouge = nullptr;
    CVueCouleur* pVert = nullptr;
    CVueCouleur* pBleu = nullptr;
    CChampEssai* pChamp = nullptr;
};

class CEffetEssai : public AudioEffectX {
public:
    CEffetEssai() : AudioEffectX(HoteEnregistreur, 1, 4) { setEditor(new CEditeurEssai(this)); }
    void processReplacing(float**, float**, VstInt32) override {}
    CEditeurEssai* Editeur() const { return static_cast<CEditeurEssai*>(getEditor()); }
    VstIntPtr Dispatch(VstInt32 op, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.f) {
        AEffect* e = getAeffect();
        return e->dispatcher(e, op, index, value, ptr, opt);
    }
};

// ------------------------------------------------------------------ the host

constexpr int kParentX = 30, kParentY = 20, kParentL = 400, kParentH = 300;

class FenetreX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!serveur.Demarre()) {
            if (CServeurXEssai::EnCI()) FAIL() << "window tests cannot run in CI: " << serveur.Raison();
            GTEST_SKIP() << "window tests skipped: " << serveur.Raison();
        }
        ASSERT_NO_FATAL_FAILURE(OuvreAffichageHoteXTest(serveur, d));
        parent = XCreateSimpleWindow(d, DefaultRootWindow(d), kParentX, kParentY, kParentL, kParentH, 0,
                                     BlackPixel(d, 0), WhitePixel(d, 0));
        XMapWindow(d, parent);
        XSync(d, False);
        gAppelsHote.clear();
        pEffet = new CEffetEssai;
    }
    void TearDown() override {
        delete pEffet;
        if (d != nullptr) {
            XDestroyWindow(d, parent);
            XSync(d, False);
            EXPECT_EQ(gErreursHote, 0);
            XCloseDisplay(d);
        }
    }

    void* Parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)); }
    CEditeurEssai* Ed() const { return pEffet->Editeur(); }
    // The host's idle of its editor. The editor's requests made meanwhile (a
    // key handed on, the focus given back) travel on its own connection: a
    // round trip on it afterwards makes the server handle them before the
    // test's next input or reading, however busy the machine is.
    void Idle() {
        pEffet->Dispatch(effEditIdle);
        if (Ed() != nullptr && Ed()->Fenetre() != nullptr) Ed()->Fenetre()->Synchronise();
    }

    std::vector<Window> Enfants() {
        Window racine = 0, pere = 0, *tEnfants = nullptr;
        unsigned int n = 0;
        std::vector<Window> r;
        if (XQueryTree(d, parent, &racine, &pere, &tEnfants, &n) != 0) r.assign(tEnfants, tEnfants + n);
        if (tEnfants != nullptr) XFree(tEnfants);
        return r;
    }

    // The pointer to a point of the editor (frame coordinates).
    void Pointe(int x, int y) {
        XTestFakeMotionEvent(d, DefaultScreen(d), kParentX + x, kParentY + y, CurrentTime);
        XSync(d, False);
    }
    void Touche(KeySym ks, bool bBas) {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, ks), bBas ? True : False, CurrentTime);
    }
    // A click of one button at a point with modifier keys held; the editor
    // then idles once, as the host's timer does.
    void Clic(int x, int y, unsigned int bouton, const std::vector<KeySym>& tMods = {}) {
        Pointe(x, y);
        for (KeySym m : tMods) Touche(m, true);
        XTestFakeButtonEvent(d, bouton, True, CurrentTime);
        XTestFakeButtonEvent(d, bouton, False, CurrentTime);
        for (auto it = tMods.rbegin(); it != tMods.rend(); ++it) Touche(*it, false);
        XSync(d, False);
        Idle();
    }
    void Tape(const char* texte) {
        for (const char* p = texte; *p != '\0'; ++p) {
            const KeySym ks = static_cast<KeySym>(static_cast<unsigned char>(*p));
            Touche(ks, true);
            Touche(ks, false);
        }
        XSync(d, False);
    }

    // The parent window as the screen shows it, read back by the host.
    struct stCapture {
        CCaptureFenetreX11::stImage image;
        CColor Pixel(int x, int y) const {
            const uint32_t p = image.Pixel(x, y);
            return CouleurRGBA(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
        }
    };
    stCapture Capture(const std::string& sPng) {
        stCapture c;
        if (CCaptureFenetreX11::Lit(d, parent, c.image)) CCaptureFenetreX11::EcritPng(c.image, sPng);
        return c;
    }

    CServeurXEssai serveur;
    Display* d = nullptr;
    Window parent = 0;
    CEffetEssai* pEffet = nullptr;
};

void AttendCouleur(const CColor& obtenue, const CColor& attendue, const char* quoi) {
    EXPECT_EQ(obtenue, attendue) << quoi << ": got " << int(obtenue.red) << "," << int(obtenue.green) << ","
                                 << int(obtenue.blue);
}

}  // namespace

TEST_F(FenetreX11, RectangleAToutMomentEtFenetreEnfantDeCetteTaille) {
    ERect* pRect = nullptr;
    ASSERT_EQ(pEffet->Dispatch(effEditGetRect, 0, 0, &pRect), 1);
    EXPECT_EQ(pRect->right - pRect->left, kLargeur);
    EXPECT_EQ(pRect->bottom - pRect->top, kHauteur);
    EXPECT_TRUE(Enfants().empty());
    // The value argument (a host's own Display) is ignored.
    ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, static_cast<VstIntPtr>(0xDEAD), Parent()), 1);
    // Found at once on another connection: the open synced.
    const std::vector<Window> tEnfants = Enfants();
    ASSERT_EQ(tEnfants.size(), 1u);
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(d, tEnfants[0], &a), 0);
    EXPECT_EQ(a.width, kLargeur);
    EXPECT_EQ(a.height, kHauteur);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    pRect = nullptr;
    ASSERT_EQ(pEffet->Dispatch(effEditGetRect, 0, 0, &pRect), 1);
    EXPECT_EQ(pRect->right - pRect->left, kLargeur);
    // A second open without a close: still one child window.
    ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, Parent()), 1);
    EXPECT_EQ(Enfants().size(), 1u);
    EXPECT_EQ(pEffet->Dispatch(effEditClose), 1);
    EXPECT_TRUE(Enfants().empty());
    pRect = nullptr;
    ASSERT_EQ(pEffet->Dispatch(effEditGetRect, 0, 0, &pRect), 1);
    EXPECT_EQ(pRect->bottom - pRect->top, kHauteur);
}

TEST_F(FenetreX11, ClicsAvecModificateursDonnentLeMotDesBoutons) {
    ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, Parent()), 1);
    Idle();
    const struct {
        std::vector<KeySym> tMods;
        unsigned int iBouton;
        long lMot;
    } tCas[] = {
        {{}, 1, 2},           {{XK_Shift_L}, 1, 18}, {{XK_Control_L}, 1, 34}, {{XK_Alt_L}, 1, 66},
        {{XK_Super_L}, 1, 130}, {{}, 3, 8},          {{}, 2, 4},
        // The MIDI-learn click: Command and Control roles together.
        {{XK_Control_L, XK_Super_L}, 1, 2 | 32 | 128},
    };
    for (const auto& c : tCas) {
        CVueCouleur* pVue = Ed()->pRouge;
        const int iAvant = pVue->iNbAppuis;
        Clic(35, 27, c.iBouton, c.tMods);
        ASSERT_EQ(pVue->iNbAppuis, iAvant + 1) << "word " << c.lMot;
        EXPECT_EQ(pVue->lMotAppui, c.lMot);
        EXPECT_EQ(pVue->lMotRelachement, c.lMot);
        // The point in the view's container coordinates (the frame's).
        EXPECT_EQ(pVue->pointAppui, CPoint(35, 27));
    }
    // The wheel: button 4 up (+1), 5 down (-1), at the pointer; 6 and 7 are
    // ignored.
    for (unsigned int b : {4u, 5u, 6u, 7u}) Clic(95, 30, b);
    EXPECT_EQ(Ed()->pVert->tMolette, (std::vector<float>{1.f, -1.f}));
    EXPECT_EQ(Ed()->pVert->iNbAppuis, 0);
    // A drag that leaves the window: the moves and the release still come
    // (X's implicit grab), in frame coordinates past its edge.
    Pointe(35, 27);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    Pointe(250, 150);
    Pointe(300, 200);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    Idle();
    EXPECT_GE(Ed()->pRouge->iNbGlisses, 1);
    EXPECT_EQ(Ed()->pRouge->pointGlisse, CPoint(300, 200));
    EXPECT_EQ(Ed()->pRouge->pointRelachement, CPoint(300, 200));
    EXPECT_EQ(Ed()->pRouge->lMotRelachement, 2);
    // Leaving the window puts the mouse location outside the frame.
    Pointe(100, 60);
    Idle();
    EXPECT_EQ(Ed()->getFrame()->getCurrentMouseLocation(), CPoint(100, 60));
    Pointe(300, 200);
    Idle();
    const CPoint p = Ed()->getFrame()->getCurrentMouseLocation();
    EXPECT_TRUE(p.x < 0 || p.y < 0 || p.x >= kLargeur || p.y >= kHauteur) << p.x << "," << p.y;
    EXPECT_EQ(Ed()->Fenetre()->NombreErreurs(), 0);
}

TEST_F(FenetreX11, LaCaptureDuParentMontreChaqueVueASaPlace) {
    ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, Parent()), 1);
    Idle();
    Idle();  // the second idle's round trip lets the first one's drawing land
    const std::string sPng = ::testing::TempDir() + "vora_fenetre_x11.png";
    const stCapture c = Capture(sPng);
    ASSERT_FALSE(c.image.tPixels.empty());
    const struct {
        int x, y;
        CColor couleur;
        const char* quoi;
    } tSondes[] = {
        {35, 30, kRouge, "red view"},         {11, 11, kRouge, "red view's corner"},
        {59, 49, kRouge, "red view's far corner"},
        {95, 30, kVert, "green view"},        {160, 30, kBleu, "blue view"},
        {65, 30, kFond, "frame between views"}, {5, 5, kFond, "frame's corner"},
        {100, 90, CouleurRGBA(40, 40, 40), "text field"},
        {kLargeur + 5, 30, kWhiteCColor, "parent beside the editor"},
        {30, kHauteur + 5, kWhiteCColor, "parent below the editor"},
    };
    for (const auto& s : tSondes) AttendCouleur(c.Pixel(s.x, s.y), s.couleur, s.quoi);
    // The host hides and shows its window again: the server lost the
    // picture, and the exposure makes the editor draw it anew at its idle.
    XUnmapWindow(d, parent);
    XMapWindow(d, parent);
    XSync(d, False);
    AttendCouleur(Capture(sPng).Pixel(95, 30), kNoir, "green view before the editor's idle");
    Idle();
    Idle();
    const stCapture c2 = Capture(sPng);
    for (const auto& s : tSondes) AttendCouleur(c2.Pixel(s.x, s.y), s.couleur, s.quoi);
    // The picture is on disk for a person to look at.
    FILE* f = std::fopen(sPng.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) std::fclose(f);
}

TEST_F(FenetreX11, UnChampPrisParUnClicRecoitLesTouchesTapees) {
    ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, Parent()), 1);
    Idle();
    // Keys forwarded by the host: refused while no field edits.
    EXPECT_EQ(pEffet->Dispatch(effEditKeyDown, 'x', 0), 0);
    EXPECT_EQ(pEffet->Dispatch(effEditKeyUp, 'x', 0), 0);
    Clic(100, 90, 1);
    ASSERT_TRUE(Ed()->pChamp->bFocus);
    ASSERT_EQ(Ed()->getFrame()->getFocusView(), Ed()->pChamp);
    // The pointer leaves the editor: the keys still reach the field, through
    // the input focus the editor asked for.
    Pointe(300, 200);
    Tape("ab1");
    Idle();
    EXPECT_TRUE(Ed()->Fenetre()->AFocus());
    EXPECT_EQ(Ed()->pChamp->sTexte, "ab1");
    // A key the host forwards reaches the focused field and is taken.
    EXPECT_EQ(pEffet->Dispatch(effEditKeyDown, 'Z', 0), 1);
    EXPECT_EQ(pEffet->Dispatch(effEditKeyUp, 'Z', 0), 1);
    EXPECT_EQ(Ed()->pChamp->sTexte, "ab1Z");
    // Return ends the edit: the focus goes back to the host's window.
    Touche(XK_Return, true);
    Touche(XK_Return, false);
    XSync(d, False);
    Idle();
    EXPECT_EQ(Ed()->pChamp->iNbRetours, 1);
    EXPECT_FALSE(Ed()->pChamp->bFocus);
    Window iFocus = 0;
    int iRetour = 0;
    XGetInputFocus(d, &iFocus, &iRetour);
    EXPECT_EQ(iFocus, parent);
    EXPECT_EQ(pEffet->Dispatch(effEditKeyDown, 'x', 0), 0);
}

// The host's window holds the keyboard focus: keys typed with the pointer
// over the panel reach it while no field edits (the space bar that starts
// the host's transport), reach the field while it edits, and a key the
// field does not use goes on to the host.
TEST_F(FenetreX11, LesTouchesQueLePanneauNUtilisePasVontALHote) {
    XSelectInput(d, parent, KeyPressMask | KeyReleaseMask);
    ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, Parent()), 1);
    Idle();
    XSetInputFocus(d, parent, RevertToParent, CurrentTime);
    XSync(d, False);
    // The key presses the host's window received since the last call.
    auto touchesHote = [this](bool bSynthetiques) {
        XSync(d, False);
        std::vector<KeySym> t;
        XEvent e;
        while (XCheckWindowEvent(d, parent, KeyPressMask | KeyReleaseMask, &e))
            if (e.type == KeyPress && (bSynthetiques || !e.xkey.send_event))
                t.push_back(XLookupKeysym(&e.xkey, 0));
        return t;
    };
    touchesHote(true);
    const std::vector<KeySym> tTapees = {XK_space, XK_a, XK_space};
    for (const bool bDessus : {true, false}) {
        Pointe(bDessus ? 100 : 300, bDessus ? 30 : 200);
        for (KeySym ks : tTapees) {
            Touche(ks, true);
            Touche(ks, false);
        }
        Idle();
        EXPECT_EQ(touchesHote(false), tTapees) << (bDessus ? "pointer over the panel" : "pointer beside it");
    }
    EXPECT_EQ(Ed()->pChamp->sTexte, "");
    // A field edits: its keys reach it, not the host; a key it does not use
    // (F5) is handed on.
    Clic(100, 90, 1);
    ASSERT_TRUE(Ed()->pChamp->bFocus);
    touchesHote(true);
    Pointe(100, 30);
    Tape("ab");
    Touche(XK_F5, true);
    Touche(XK_F5, false);
    XSync(d, False);
    Idle();
    EXPECT_EQ(Ed()->pChamp->sTexte, "ab");
    EXPECT_EQ(touchesHote(true), std::vector<KeySym>{XK_F5});
    // The host's own forwarding: a key the panel does not use is answered 0.
    EXPECT_EQ(pEffet->Dispatch(effEditKeyDown, 0, kToucheEchap, 0), 0);
    // Return ends the edit; keys go to the host again.
    Touche(XK_Return, true);
    Touche(XK_Return, false);
    XSync(d, False);
    Idle();
    ASSERT_FALSE(Ed()->pChamp->bFocus);
    touchesHote(true);
    Tape("c");
    Idle();
    EXPECT_EQ(touchesHote(false), std::vector<KeySym>{XK_c});
    EXPECT_EQ(Ed()->pChamp->sTexte, "ab");
    pEffet->Dispatch(effEditClose);
}

TEST_F(FenetreX11, CinquanteOuverturesFermeturesNeLaissentRien) {
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, Parent()), 1) << "cycle " << i;
        Idle();
        if (i % 10 == 0) Clic(35, 27, 1);
        ASSERT_NE(Ed()->Fenetre(), nullptr);
        EXPECT_EQ(Ed()->Fenetre()->NombreErreurs(), 0) << "cycle " << i;
        ASSERT_EQ(pEffet->Dispatch(effEditClose), 1);
    }
    EXPECT_TRUE(Enfants().empty());
    XSync(d, False);
    EXPECT_EQ(gErreursHote, 0);
}

TEST_F(FenetreX11, RoutageDesRequetesEtGestesVersLHote) {
    AEffect* e = pEffet->getAeffect();
    EXPECT_EQ(e->flags & effFlagsHasEditor, effFlagsHasEditor);
    ERect* pRect = nullptr;
    EXPECT_EQ(pEffet->Dispatch(effEditGetRect, 0, 0, &pRect), 1);
    // A parent id that names no window: the open fails, without an X error
    // reaching the host.
    EXPECT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x3FFFFF))), 0);
    EXPECT_FALSE(Ed()->isOpen());
    EXPECT_EQ(Ed()->getFrame(), nullptr);
    EXPECT_TRUE(Enfants().empty());
    ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, Parent()), 1);
    EXPECT_TRUE(Ed()->isOpen());
    // The idle request pumps the window's events: a click arrives with it.
    Clic(35, 27, 1);
    EXPECT_EQ(Ed()->pRouge->iNbAppuis, 1);
    // Gestures of host parameters reach the host as 43 and 44; others stop.
    gAppelsHote.clear();
    Ed()->beginEdit(5);
    Ed()->endEdit(5);
    Ed()->beginEdit(151);
    Ed()->endEdit(151);
    Ed()->beginEdit(152);
    Ed()->endEdit(200);
    Ed()->beginEdit(-1);
    ASSERT_EQ(gAppelsHote.size(), 4u);
    const stAppelHote tAttendus[] = {{audioMasterBeginEdit, 5}, {audioMasterEndEdit, 5},
                                     {audioMasterBeginEdit, 151}, {audioMasterEndEdit, 151}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(gAppelsHote[i].iOpcode, tAttendus[i].iOpcode);
        EXPECT_EQ(gAppelsHote[i].iIndex, tAttendus[i].iIndex);
    }
    EXPECT_EQ(pEffet->Dispatch(effEditClose), 1);
    EXPECT_FALSE(Ed()->isOpen());
    EXPECT_EQ(Ed()->getFrame(), nullptr);
    EXPECT_TRUE(Enfants().empty());
    // Idle and keys after the close do nothing and take nothing.
    EXPECT_EQ(pEffet->Dispatch(effEditIdle), 0);
    EXPECT_EQ(pEffet->Dispatch(effEditKeyDown, 'x', 0), 0);
}

TEST_F(FenetreX11, SansParentLeFrameEstHorsEcranEtLeThreadEstCeluiDeLEditeur) {
    ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, nullptr), 1);
    ASSERT_NE(Ed()->getFrame(), nullptr);
    EXPECT_TRUE(Ed()->getFrame()->isOffscreen());
    EXPECT_TRUE(Enfants().empty());
    EXPECT_TRUE(Ed()->EstThreadEditeur());
    bool bAutre = true;
    std::thread([&] { bAutre = Ed()->EstThreadEditeur(); }).join();
    EXPECT_FALSE(bAutre);
    // An idle from another thread while the editor is open (a host that
    // idles from its audio thread inside a callback) is ignored: it returns
    // at once, and the editor stays the opening thread's.
    bool bIdleAilleurs = true;
    std::thread([&] {
        Idle();
        bIdleAilleurs = Ed()->EstThreadEditeur();
    }).join();
    EXPECT_FALSE(bIdleAilleurs);
    EXPECT_TRUE(Ed()->EstThreadEditeur());
    // draw(null) renders the whole frame into its backing image.
    Ed()->draw(nullptr);
    cairo_surface_t* s = Ed()->getFrame()->getBackingImage();
    const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                         30 * cairo_image_surface_get_stride(s))[35];
    EXPECT_EQ(p & 0xFFFFFFu, (uint32_t(kRouge.red) << 16) | (uint32_t(kRouge.green) << 8) | kRouge.blue);
    EXPECT_EQ(pEffet->Dispatch(effEditClose), 1);
}

TEST_F(FenetreX11, BoucleModaleLitLesEvenementsEtFinitQuandLaFenetreDisparait) {
    ASSERT_EQ(pEffet->Dispatch(effEditOpen, 0, 0, Parent()), 1);
    Idle();
    CFenetreX11* f = Ed()->Fenetre();
    ASSERT_NE(f, nullptr);
    // A click waiting on the server: the loop reads it and stops when asked.
    Pointe(35, 27);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    CVueCouleur* pRouge = Ed()->pRouge;
    auto fSansAppui = [](void* p) { return static_cast<CVueCouleur*>(p)->iNbAppuis == 0; };
    EXPECT_TRUE(f->BoucleModale(fSansAppui, pRouge));
    EXPECT_EQ(pRouge->iNbAppuis, 1);
    // The host destroys its window under an open editor: the loop answers
    // that the window went away; the close after it stays quiet.
    XDestroyWindow(d, parent);
    XSync(d, False);
    parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);  // for TearDown
    auto fToujours = [](void*) { return true; };
    EXPECT_FALSE(f->BoucleModale(fToujours, nullptr));
    EXPECT_TRUE(f->EstDetruite());
    EXPECT_EQ(pEffet->Dispatch(effEditClose), 1);
}

TEST(FenetreX11Mots, TouchesDepuisX) {
    const struct {
        unsigned long ks;
        const char* texte;
        unsigned int etat;
        long lCar, lVirt, lMods;
    } tCas[] = {
        {XK_a, "a", 0, 'a', 0, 0},
        {XK_A, "A", ShiftMask, 'A', 0, kModShift},
        {XK_space, " ", 0, ' ', 0, 0},
        {XK_a, "\x01", ControlMask, 'a', 0, kModCommande},  // Ctrl gives a control code
        {XK_Return, "\r", 0, 0, kToucheRetour, 0},
        {XK_KP_Enter, "\r", 0, 0, kToucheEntree, 0},
        {XK_Escape, "\x1b", Mod1Mask, 0, kToucheEchap, kModAlt},
        {XK_BackSpace, "\b", Mod4Mask, 0, kToucheRetourArriere, kModControle},
        {XK_Delete, "\x7f", 0, 0, kToucheSuppr, 0},
        {XK_Left, "", 0, 0, kToucheGauche, 0},
        {XK_Right, "", 0, 0, kToucheDroite, 0},
        {XK_Home, "", 0, 0, kToucheDebut, 0},
        {XK_End, "", 0, 0, kToucheFin, 0},
        // Beyond ASCII: the Unicode code point, from a Latin-1 keysym or a
        // Unicode one (0x01000000 + U).
        {XK_eacute, "\xe9", 0, 0xE9, 0, 0},
        {0x010020ACUL, "", 0, 0x20AC, 0, 0},
        {0x0100263AUL, "", 0, 0x263A, 0, 0},
        {0x0101D11EUL, "", 0, 0x1D11E, 0, 0},
        {XK_F1, "", 0, 0, 0, 0},  // no character
    };
    for (const auto& c : tCas) {
        const int n = static_cast<int>(std::string(c.texte).size());
        const stToucheClavier t = CFenetreX11::ToucheDepuisX(c.ks, c.texte, n, c.etat);
        EXPECT_EQ(t.lCaractere, c.lCar) << "keysym " << c.ks;
        EXPECT_EQ(t.lToucheVirtuelle, c.lVirt) << "keysym " << c.ks;
        EXPECT_EQ(t.lModificateurs, c.lMods) << "keysym " << c.ks;
    }
}
