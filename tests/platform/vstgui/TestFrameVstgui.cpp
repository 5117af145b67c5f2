/*
 * Tests how CFrame drives a platform window and manages its views. A window factory passed to
 * setFabriqueFenetre gives the frame a CFenetreEssai, which logs each call from the frame into a
 * shared Journal. The tests then compare that journal with the expected sequence of shows, focus
 * changes and the close. The factory is static state: it is set just before a frame is built and
 * cleared right after, so frames built later get no window and stay offscreen.
 */
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CVueEssai.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CVueEssai;

namespace {

typedef std::vector<std::string> Journal;

// A window of the tests: writes what the frame asks of it.
class CFenetreEssai : public CFenetreFrame {
public:
    explicit CFenetreEssai(Journal* j) : pJournal(j) {}
    ~CFenetreEssai() override { pJournal->push_back("window closed"); }
    void Montre(cairo_surface_t* image, const CRect& z) override {
        pJournal->push_back("show " + std::to_string(z.left) + "," + std::to_string(z.top) + "," +
                            std::to_string(z.right) + "," + std::to_string(z.bottom));
        EXPECT_NE(image, nullptr);
    }
    void DemandeFocus(bool prendre) override { pJournal->push_back(prendre ? "focus take" : "focus give back"); }

private:
    Journal* pJournal;
};

// These are file-scope because the factory is a plain function pointer with no context argument.
// It reaches the journal and reports the parent through them.
Journal* sJournalFenetre = nullptr;
void* sParentRecu = nullptr;

CFenetreFrame* FabriqueEssai(CFrame*, void* parent) {
    sParentRecu = parent;
    return new CFenetreEssai(sJournalFenetre);
}

}  // namespace

TEST(FrameVstgui, WindowShowsOnlyTheDamagedRectanglesAndFollowsTheFocusView) {
    Journal journal;
    sJournalFenetre = &journal;
    CFrame::setFabriqueFenetre(&FabriqueEssai);
    // An arbitrary non-null handle that the test only compares with what the factory received.
    void* const parent = reinterpret_cast<void*>(static_cast<uintptr_t>(0x2a00001));
    CFrame* frame = new CFrame(CRect(0, 0, 300, 200), parent, nullptr);
    // Cleared so later frames, such as the one in the offscreen test, get no window.
    CFrame::setFabriqueFenetre(nullptr);
    EXPECT_EQ(sParentRecu, parent);
    ASSERT_NE(frame->getFenetre(), nullptr);
    EXPECT_FALSE(frame->isOffscreen());
    auto* a = new CVueEssai("a", CRect(10, 20, 30, 40), nullptr);
    auto* b = new CVueEssai("b", CRect(100, 100, 150, 120), nullptr);
    frame->addView(a);
    frame->addView(b);
    // The first pass shows the whole 300x200 frame; the second shows nothing because no view is
    // dirty.
    frame->idle();
    frame->idle();  // nothing dirty: nothing shown
    a->setDirty(true);
    frame->idle();
    frame->setFocusView(b);
    frame->setFocusView(a);  // from one field to another: the window keeps the focus
    // One "focus take" and one "focus give back" are expected in total: moving from b to a asks
    // the window for nothing.
    frame->setFocusView(nullptr);
    frame->forget();
    sJournalFenetre = nullptr;
    const Journal attendu = {"show 0,0,300,200", "show 10,20,30,40", "focus take", "focus give back",
                             "window closed"};
    EXPECT_EQ(journal, attendu);
}

TEST(FrameVstgui, WithoutAWindowBackendTheFrameStaysOffscreen) {
    // The parent is non-null, but with no factory set the frame stays offscreen with a 30x20
    // backing image.
    CFrame* frame = new CFrame(CRect(0, 0, 30, 20), reinterpret_cast<void*>(static_cast<uintptr_t>(7)), nullptr);
    EXPECT_TRUE(frame->isOffscreen());
    EXPECT_EQ(cairo_image_surface_get_width(frame->getBackingImage()), 30);
    EXPECT_EQ(cairo_image_surface_get_height(frame->getBackingImage()), 20);
    frame->forget();
}

TEST(FrameVstgui, BackgroundsAreHeldWhileInUse) {
    CBitmap* image = EssaisGui::ImageUnie(4, 4, kWhiteCColor);
    CFrame* frame = new CFrame(CRect(0, 0, 30, 20), nullptr, nullptr);
    auto* vue = new CVueEssai("v", CRect(0, 0, 4, 4), nullptr);
    vue->setBackground(image);
    frame->setBackground(image);
    frame->addView(vue);
    // The three references are the test's own, the view's and the frame's.
    EXPECT_EQ(image->NombreReferences(), 3);
    vue->setBackground(nullptr);
    EXPECT_EQ(image->NombreReferences(), 2);
    frame->forget();
    EXPECT_EQ(image->NombreReferences(), 1);
    image->forget();
}

namespace {
// A view whose drawing asks the frame for another redraw pass.
class CVueReentrante : public CView {
public:
    explicit CVueReentrante(const CRect& r) : CView(r) {}
    void draw(CDrawContext*) override {
        ++nbDessins;
        // Reentrant call from inside draw: the test expects exactly one draw, so the nested idle
        // must not draw again.
        getFrame()->idle();
        setDirty(false);
    }
    int nbDessins = 0;
};
}  // namespace

TEST(FrameVstgui, IdleIsNotReentered) {
    CFrame* frame = new CFrame(CRect(0, 0, 30, 20), nullptr, nullptr);
    auto* vue = new CVueReentrante(CRect(0, 0, 10, 10));
    frame->addView(vue);
    frame->idle();
    EXPECT_EQ(vue->nbDessins, 1);
    frame->forget();
}
