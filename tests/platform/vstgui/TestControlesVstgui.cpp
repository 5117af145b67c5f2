/*
 * Tests the plug-in GUI controls by placing each one in a test frame, driving it with injected
 * mouse events or direct calls, and then checking its value, the pixels it drew and a journal of
 * strings. The recording listener, the recording editor and the host callback all append to the
 * same Journal, so one expected vector fixes the relative order of gesture begin, value and end
 * lines across all three. Image strips whose frames are told apart by colour let ImageDeCouleur
 * report which frame a control drew. Bitmaps are passed to a control first and released with
 * forget afterwards.
 */
#include "platform/vst/AudioEffectX.h"
#include "platform/vst/OpcodesVst.h"
#include "platform/vstgui/CAnimKnob.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CKickButton.h"
#include "platform/vstgui/CParamDisplay.h"
#include "platform/vstgui/CVerticalSlider.h"
#include "platform/vstgui/CVerticalSwitch.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CadreEssai;
using EssaisGui::CEcouteurEnregistreur;
using EssaisGui::CEditeurEnregistreur;
using EssaisGui::CouleurImage;
using EssaisGui::ImageDeCouleur;

namespace {

// Journals are compared as whole vectors, so the count and order of lines matter, not just which
// lines appear.
typedef std::vector<std::string> Journal;

// The host's side of the gesture path: a callback that writes the begin and
// end requests it receives.
Journal* sJournalHote = nullptr;

// Only the begin-edit and end-edit opcodes are logged, with their numeric value and index. Nothing
// is logged while sJournalHote is null, and the gesture test sets and clears it around each case.
// The callback returns 0 for every opcode.
VstIntPtr HoteEnregistreur(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
    if (sJournalHote && (opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit))
        sJournalHote->push_back("host " + std::to_string(opcode) + " " + std::to_string(index));
    return 0;
}

class CEffetEssai : public AudioEffectX {
public:
    CEffetEssai() : AudioEffectX(&HoteEnregistreur, 1, 152) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

// The editor's rule for gestures: only parameter indices 0..151 reach the
// host (a host knows no other index).
class CEditeurVersEffet : public CEditeurFrame {
public:
    explicit CEditeurVersEffet(AudioEffectX* e) : pEffet(e) {}
    // An index outside 0..151 stops here. The tag 200 case below therefore has listener lines but
    // no host lines.
    void beginEdit(long index) override {
        if (index >= 0 && index < 152) pEffet->beginEdit(static_cast<VstInt32>(index));
    }
    void endEdit(long index) override {
        if (index >= 0 && index < 152) pEffet->endEdit(static_cast<VstInt32>(index));
    }

private:
    AudioEffectX* pEffet;
};

}  // namespace

// For tag 5, the listener's begin comes before the host's begin, and its end comes before the
// host's end. The press tells 1 and the release tells 0.
TEST(ControlesVstgui, GesturesGoThroughTheListenerAndTheFrameEditorToTheHost) {
    struct stCas {
        long tag;
        Journal attendu;
    } cas[] = {
        {5, {"begin 5", "host 43 5", "value 5 1.0000", "value 5 0.0000", "end 5", "host 44 5"}},
        {200, {"begin 200", "value 200 1.0000", "value 200 0.0000", "end 200"}},
    };
    for (const stCas& c : cas) {
        SCOPED_TRACE(c.tag);
        Journal journal;
        sJournalHote = &journal;
        CEffetEssai effet;
        CEditeurVersEffet editeur(&effet);
        CEcouteurEnregistreur ecouteur(&journal);
        {
            CadreEssai cadre(100, 100, &editeur);
            CBitmap* bande = EssaisGui::BandeEssai(2, 20, 20);
            cadre.frame->addView(new CKickButton(CRect(10, 10, 30, 30), &ecouteur, c.tag, 20, bande));
            bande->forget();
            cadre.injecteur.Clic(15, 15);
        }
        sJournalHote = nullptr;
        EXPECT_EQ(journal, c.attendu);
    }
}

// Only the word 34 resets the knob. Adding bit 128 to 34 is refused, so the match is exact. In the
// second case the value is already at the default: the gesture still opens and closes, but no
// value line is logged.
TEST(ControlesVstgui, CheckDefaultValueActsOnCommandLeftOnly) {
    struct stCas {
        long mot;
        float valeur;
        bool repond;
        Journal attendu;
    } cas[] = {
        {34, 0.8f, true, {"begin 9", "editor begin 9", "value 9 0.5000", "end 9", "editor end 9"}},
        {34, 0.5f, true, {"begin 9", "editor begin 9", "end 9", "editor end 9"}},  // already there: not told
        {50, 0.8f, false, {}},
        {32, 0.8f, false, {}},
        {2, 0.8f, false, {}},
        {34 | 128, 0.8f, false, {}},
    };
    for (const stCas& c : cas) {
        SCOPED_TRACE(c.mot);
        Journal journal;
        CEcouteurEnregistreur ecouteur(&journal);
        CEditeurEnregistreur editeur(&journal);
        CadreEssai cadre(100, 100, &editeur);
        auto* bouton = new CAnimKnob(CRect(0, 0, 10, 10), &ecouteur, 9, 8, 10, nullptr);
        cadre.frame->addView(bouton);
        bouton->setDefaultValue(0.5f);
        bouton->setValue(c.valeur);
        EXPECT_EQ(bouton->checkDefaultValue(c.mot), c.repond);
        EXPECT_FLOAT_EQ(bouton->getValue(), c.repond ? 0.5f : c.valeur);
        EXPECT_EQ(journal, c.attendu);
    }
}

// The switch shows 3 positions, each 10 pixels high, in a 30-pixel rectangle, and its default is
// 0.
TEST(ControlesVstgui, VerticalSwitchPressRules) {
    Journal journal;
    CEcouteurEnregistreur ecouteur(&journal);
    CEditeurEnregistreur editeur(&journal);
    CadreEssai cadre(100, 100, &editeur);
    CBitmap* bande = EssaisGui::BandeEssai(3, 20, 10);
    auto* inter = new CVerticalSwitch(CRect(0, 0, 20, 30), &ecouteur, 7, 3, 10, 3, bande, CPoint(1, 0));
    bande->forget();
    cadre.frame->addView(inter);
    EXPECT_FLOAT_EQ(inter->getDefaultValue(), 0.f);
    inter->setValue(1.f);

    // Without the left button: not handled, nothing opened.
    CPoint p(5, 5);
    // Neither right-button nor middle-button presses are handled, even with Shift, and neither
    // opens a gesture.
    EXPECT_EQ(inter->onMouseDown(p, kBoutonDroit), kSourisNonTraite);
    EXPECT_EQ(inter->onMouseDown(p, kBoutonMilieu | kShift), kSourisNonTraite);
    EXPECT_TRUE(journal.empty());

    // Command + left: the default, the listener told once, one gesture.
    p = CPoint(5, 25);
    // The value was set to 1 above, so reaching 0 shows the reset to the default. The returned
    // code asks for no follow-up events.
    EXPECT_EQ(inter->onMouseDown(p, kCommande | kBoutonGauche), kSourisTraiteSansSuite);
    EXPECT_FLOAT_EQ(inter->getValue(), 0.f);
    EXPECT_EQ(journal, (Journal{"begin 7", "editor begin 7", "value 7 0.0000", "end 7", "editor end 7"}));

    // Any other left press drags: the position under the pointer.
    journal.clear();
    // Shift with the left button drags rather than resets. At y=15 the pointer is in the middle
    // band (rows 10..19), which gives position 1 of 0..2, so the value is 0.5. At y=29 the value
    // is 1, and frame 2 is drawn. At y=-40 the value is clamped to 0, and frame 0 is drawn.
    cadre.injecteur.Appui(5, 15, kBoutonGauche | kShift);
    EXPECT_FLOAT_EQ(inter->getValue(), 0.5f);
    cadre.injecteur.Deplacement(5, 29, kBoutonGauche);
    EXPECT_FLOAT_EQ(inter->getValue(), 1.f);
    EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(10, 5)), 2);
    cadre.injecteur.Deplacement(5, -40, kBoutonGauche);
    cadre.injecteur.Relachement(5, -40, kBoutonGauche);
    EXPECT_FLOAT_EQ(inter->getValue(), 0.f);
    EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(10, 5)), 0);
    EXPECT_EQ(journal, (Journal{"begin 7", "editor begin 7", "value 7 0.5000", "value 7 1.0000", "value 7 0.0000",
                                "end 7", "editor end 7"}));
}

// These frames fit the value times 63, rounded down and clamped: 0.5 gives 31.5, so frame 31, and
// 0.25 gives 15.75, so frame 15. The out-of-range values 1.5 and -0.5 land on 63 and 0.
TEST(ControlesVstgui, AnimKnobDrawsTheFrameOfItsValue) {
    struct stCas {
        float valeur;
        long image;
    } cas[] = {{0.f, 0}, {0.5f, 31}, {1.f, 63}, {0.25f, 15}, {1.5f, 63}, {-0.5f, 0}};
    CadreEssai cadre(40, 40);
    CBitmap* bande = EssaisGui::BandeEssai(64, 10, 10);
    auto* bouton = new CAnimKnob(CRect(5, 5, 15, 15), nullptr, 1, 64, 10, bande, CPoint(1, 0));
    bande->forget();
    cadre.frame->addView(bouton);
    EXPECT_TRUE(bouton->isTypeOf("CKnob"));
    EXPECT_TRUE(bouton->isTypeOf("CControl"));
    EXPECT_FALSE(bouton->isTypeOf("CSlider"));
    for (const stCas& c : cas) {
        SCOPED_TRACE(c.valeur);
        bouton->setValue(c.valeur);
        // setValue marks the knob dirty; idle redraws it and clears the mark. Pixel (15,15) lies
        // just outside the 10-pixel rectangle, so it stays black.
        EXPECT_TRUE(bouton->isDirty());
        cadre.frame->idle();
        EXPECT_FALSE(bouton->isDirty());
        // The offset (1, 0) plays no part in drawing: the frame fills the rectangle.
        EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(5, 5)), c.image);
        EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(14, 14)), c.image);
        EXPECT_EQ(cadre.injecteur.Pixel(15, 15), kBlackCColor);
    }
}

TEST(ControlesVstgui, AnimKnobDragsVerticallyAndResetsWithCommand) {
    Journal journal;
    CEcouteurEnregistreur ecouteur(&journal);
    CadreEssai cadre(100, 300);
    auto* bouton = new CAnimKnob(CRect(0, 100, 20, 120), &ecouteur, 3, 64, 20, nullptr);
    cadre.frame->addView(bouton);
    bouton->setValue(0.2f);
    // Moving 100 pixels up adds 0.5, so the full range takes 200 pixels: 0.2 + 0.5 = 0.7. Dragging
    // 300 pixels down from that would go past the end of the range and is clamped at 1.
    cadre.injecteur.Glisse(10, 110, 10, 10);  // 100 pixels up: half the range
    EXPECT_NEAR(bouton->getValue(), 0.7f, 1e-5);
    cadre.injecteur.Glisse(10, 110, 10, -300);
    EXPECT_FLOAT_EQ(bouton->getValue(), 1.f);
    // No default was set on this knob, yet the Command-click gives 0.5. Only the first and last
    // journal lines are checked.
    cadre.injecteur.Clic(10, 110, kCommande | kBoutonGauche);
    EXPECT_FLOAT_EQ(bouton->getValue(), 0.5f);
    EXPECT_EQ(journal.front(), "begin 3");
    EXPECT_EQ(journal.back(), "end 3");
}

TEST(ControlesVstgui, KickButtonIsPressedWhileHeld) {
    Journal journal;
    CEcouteurEnregistreur ecouteur(&journal);
    CadreEssai cadre(100, 100);
    CBitmap* bande = EssaisGui::BandeEssai(2, 20, 20);
    auto* bouton = new CKickButton(CRect(10, 10, 30, 30), &ecouteur, 4, 20, bande);
    bande->forget();
    cadre.frame->addView(bouton);
    // A right-button press does nothing and logs nothing.
    cadre.injecteur.Appui(15, 15, kBoutonDroit);
    EXPECT_TRUE(journal.empty());
    cadre.injecteur.Relachement(15, 15, kBoutonDroit);
    cadre.injecteur.Appui(15, 15);
    EXPECT_FLOAT_EQ(bouton->getValue(), 1.f);
    EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(20, 20)), 1);
    // Moving off the button sets the value to getEntryValue. The journal shows only the press and
    // release values for this gesture.
    cadre.injecteur.Deplacement(80, 80);
    EXPECT_FLOAT_EQ(bouton->getValue(), bouton->getEntryValue());
    cadre.injecteur.Relachement(80, 80);
    EXPECT_FLOAT_EQ(bouton->getValue(), 0.f);
    EXPECT_EQ(ImageDeCouleur(cadre.injecteur.Pixel(20, 20)), 0);
    EXPECT_EQ(journal, (Journal{"begin 4", "value 4 1.0000", "value 4 0.0000", "end 4"}));
}

TEST(ControlesVstgui, VerticalSliderHandleFollowsTheValue) {
    CadreEssai cadre(40, 120);
    CBitmap* poignee = EssaisGui::ImageUnie(20, 10, CColor{255, 0, 0, 255});
    CBitmap* fond = EssaisGui::ImageUnie(20, 100, CColor{0, 0, 255, 255});
    // The handle's centre runs from y=90 at value 0 to y=10 at value 1. Its top row is the centre
    // minus 5, so value 0.5 gives a centre of 50 and a top of 45.
    auto* curseur = new CVerticalSlider(CRect(0, 0, 20, 100), nullptr, 2, 10, 90, poignee, fond);
    fond->forget();
    cadre.frame->addView(curseur);
    EXPECT_TRUE(curseur->isTypeOf("CSlider"));
    struct stCas {
        float valeur;
        long haut;  // first row of the handle
    } cas[] = {{1.f, 5}, {0.f, 85}, {0.5f, 45}};
    for (const stCas& c : cas) {
        SCOPED_TRACE(c.valeur);
        curseur->setValue(c.valeur);
        cadre.frame->idle();
        EXPECT_EQ(cadre.injecteur.Pixel(10, c.haut - 1), (CColor{0, 0, 255, 255}));
        EXPECT_EQ(cadre.injecteur.Pixel(10, c.haut), (CColor{255, 0, 0, 255}));
        EXPECT_EQ(cadre.injecteur.Pixel(10, c.haut + 9), (CColor{255, 0, 0, 255}));
        EXPECT_EQ(cadre.injecteur.Pixel(10, c.haut + 10), (CColor{0, 0, 255, 255}));
    }
    // Clicking at y=30 gives (90 - 30) / 80 = 0.75.
    cadre.injecteur.Clic(10, 30);
    EXPECT_FLOAT_EQ(curseur->getValue(), 0.75f);
    // The handle can be replaced.
    CBitmap* autre = EssaisGui::ImageUnie(20, 4, CColor{0, 255, 0, 255});
    // At 0.75 the 4-pixel handle is centred on row 30, covering rows 28..31. Row 30 is therefore
    // green and row 33 shows the blue background. The first handle is released only after it has
    // been replaced.
    curseur->setHandle(autre);
    autre->forget();
    poignee->forget();
    cadre.frame->idle();
    EXPECT_EQ(cadre.injecteur.Pixel(10, 30), (CColor{0, 255, 0, 255}));
    EXPECT_EQ(cadre.injecteur.Pixel(10, 33), (CColor{0, 0, 255, 255}));
}

// The horizontal style draws both background and text. The no-text style draws only the
// background. Text transparency drops the background but keeps the text. The no-draw style draws
// neither. White text is detected by any pixel whose red channel is above 128, and a render leaves
// the display clean.
TEST(ControlesVstgui, ParamDisplayDrawsBackgroundAndTextAsStyled) {
    struct stCas {
        long style;
        bool transparent;
        bool texte;
        bool fond;
    } cas[] = {{kStyleHorizontal, false, true, true},
               {kStyleSansTexte, false, false, true},
               {kStyleHorizontal, true, true, false},
               {kStyleSansDessin, false, false, false}};
    for (const stCas& c : cas) {
        SCOPED_TRACE(c.style);
        CadreEssai cadre(100, 40);
        auto* affichage = new CParamDisplay(CRect(10, 10, 90, 30), nullptr, c.style);
        affichage->setBackColor(CColor{0, 0, 255, 255});
        affichage->setFontColor(kWhiteCColor);
        affichage->setTextTransparency(c.transparent);
        affichage->setValue(0.5f);
        cadre.frame->addView(affichage);
        cadre.injecteur.Rendu();
        EXPECT_EQ(cadre.injecteur.Pixel(11, 11) == (CColor{0, 0, 255, 255}), c.fond);
        bool blanc = false;
        for (long y = 10; y < 30; ++y)
            for (long x = 10; x < 90; ++x) blanc |= cadre.injecteur.Pixel(x, y).red > 128;
        EXPECT_EQ(blanc, c.texte);
        EXPECT_FALSE(affichage->isDirty());
    }
}

// A press that ends without its release closes the control's gesture: the
// owner letting the frame go (AbandonCapture), a pop-up taking the mouse, a
// second press, the control leaving the tree. The values told in between
// each differ from the one before.
TEST(ControlesVstgui, APressLostWithoutReleaseEndsItsGesture) {
    // Each case cuts off the press after two moves to the same point. Moving 20 pixels up at 200
    // pixels per range gives 0.2 + 0.1 = 0.3, and the second move changes nothing, so only one
    // value line is expected.
    const std::vector<std::pair<const char*, std::function<void(CadreEssai&, CView*)>>> cas = {
        {"the owner abandons the press", [](CadreEssai& c, CView*) { c.frame->AbandonCapture(); }},
        {"a pop-up takes the mouse",
         [](CadreEssai& c, CView*) {
             // The pop-up takes the mouse while it is the modal view; it is unset again straight
             // away.
             auto* popup = new CView(CRect(50, 0, 90, 40));
             c.frame->addView(popup);
             c.frame->setModalView(popup);
             c.frame->setModalView(nullptr);
         }},
        {"another press comes", [](CadreEssai& c, CView*) { c.injecteur.Appui(80, 250); }},
        {"the control leaves the tree", [](CadreEssai& c, CView* v) { c.frame->removeView(v, false); }},
    };
    for (const auto& [sNom, fPerte] : cas) {
        SCOPED_TRACE(sNom);
        Journal journal;
        CEcouteurEnregistreur ecouteur(&journal);
        CEditeurEnregistreur editeur(&journal);
        CadreEssai cadre(100, 300, &editeur);
        auto* bouton = new CAnimKnob(CRect(0, 100, 20, 120), &ecouteur, 3, 64, 20, nullptr);
        cadre.frame->addView(bouton);
        bouton->setValue(0.2f);
        cadre.injecteur.Appui(10, 110);
        cadre.injecteur.Deplacement(10, 90);
        cadre.injecteur.Deplacement(10, 90);
        fPerte(cadre, bouton);
        EXPECT_EQ(journal, (Journal{"begin 3", "editor begin 3", "value 3 0.3000", "end 3", "editor end 3"}));
        // The release, if it still comes, tells nothing more.
        journal.clear();
        cadre.injecteur.Relachement(10, 90);
        EXPECT_TRUE(journal.empty());
    }
}

// A value told outside any gesture comes in a gesture of its own.
TEST(ControlesVstgui, AValueOutsideAGestureComesInItsOwn) {
    Journal journal;
    CEcouteurEnregistreur ecouteur(&journal);
    CEditeurEnregistreur editeur(&journal);
    CadreEssai cadre(100, 300, &editeur);
    auto* bouton = new CAnimKnob(CRect(0, 100, 20, 120), &ecouteur, 3, 64, 20, nullptr);
    cadre.frame->addView(bouton);
    // setValue alone logs nothing. Only valueChanged produces the five lines, which include the
    // begin and end that wrap the value.
    bouton->setValue(0.4f);
    bouton->valueChanged();
    EXPECT_EQ(journal, (Journal{"begin 3", "editor begin 3", "value 3 0.4000", "end 3", "editor end 3"}));
}
