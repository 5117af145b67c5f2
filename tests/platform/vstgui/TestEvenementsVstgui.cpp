/*
 * Drives mouse, wheel, key and focus events through a test frame's injector and checks what each
 * CVueEssai view logs into a shared Journal of text lines. A line such as "a down 10,10 18" gives
 * the view name, the event, the point and the button value the injector sent. The CasEvenements
 * table builds views with Vue, sends a sequence of events and compares the journal after
 * SansSurvol filters it. The other tests cover enter and exit order, leaving the window, wheel
 * routing, removal during a press, modal and focus views, and views a container keeps aside. As
 * the upper and lower cases show, views added later lie above earlier ones.
 */
#include "platform/vstgui/CViewContainer.h"
#include "support/vstgui/CVueEssai.h"
#include "support/vstgui/CadreEssai.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CadreEssai;
using EssaisGui::CVueEssai;

namespace {

// One line per event a view received, in the order received.
typedef std::vector<std::string> Journal;

// One case of the event table: views built into the frame, events sent
// through the injector, and the journal expected from the views.
struct stCasEvenement {
    const char* nom;
    // Adds the case's views to the frame, each logging into the journal it is given.
    std::function<void(CFrame*, Journal*)> construit;
    std::function<void(CInjecteurEvenements&)> evenements;
    Journal attendu;
};

// Creates a view that logs into j, answers presses with appui and the wheel with molette, and has
// its transparency set; it is added on top of the frame's earlier views and returned for further
// setup.
CVueEssai* Vue(CFrame* f, Journal* j, const char* nom, const CRect& r, long appui = kSourisTraite,
               bool molette = false, bool transparente = false) {
    auto* v = new CVueEssai(nom, r, j, appui, molette);
    v->setTransparency(transparente);
    f->addView(v);
    return v;
}

// Only the journal lines of presses, releases and moves with a button (the
// hover moves between them are checked by their own cases).
Journal SansSurvol(const Journal& j) {
    Journal r;
    // A line containing " moved " is dropped only when it ends in button value 0, a move with no
    // button. Such a line has at least seven characters, so compare(size - 2, 2, ...) stays in
    // range, and "inner moved -80,-30 2" is kept.
    for (const std::string& ligne : j)
        if (ligne.find("entered") == std::string::npos && ligne.find("exited") == std::string::npos &&
            !(ligne.find(" moved ") != std::string::npos && ligne.compare(ligne.size() - 2, 2, " 0") == 0))
            r.push_back(ligne);
    return r;
}

const std::vector<stCasEvenement>& CasEvenements() {
    // Built once, on the first call, as a function-local static.
    static const std::vector<stCasEvenement> cas = {
        {"transparent upper view that does not handle passes the press on",
         [](CFrame* f, Journal* j) {
             Vue(f, j, "lower", CRect(0, 0, 50, 50));
             // Transparent and not handling, so upper logs the press and then passes it to lower,
             // which alone gets the release.
             Vue(f, j, "upper", CRect(20, 20, 70, 70), kSourisNonTraite, false, true);
         },
         [](CInjecteurEvenements& i) { i.Clic(30, 30); },
         {"upper down 30,30 2", "lower down 30,30 2", "lower up 30,30 2"}},
        {"not implemented counts as not handled",
         [](CFrame* f, Journal* j) {
             Vue(f, j, "lower", CRect(0, 0, 50, 50));
             // kSourisNonImplemente is expected to give the same journal as kSourisNonTraite.
             Vue(f, j, "upper", CRect(20, 20, 70, 70), kSourisNonImplemente, false, true);
         },
         [](CInjecteurEvenements& i) { i.Clic(30, 30); },
         {"upper down 30,30 2", "lower down 30,30 2", "lower up 30,30 2"}},
        {"opaque upper view stops the press",
         [](CFrame* f, Journal* j) {
             Vue(f, j, "lower", CRect(0, 0, 50, 50));
             // Opaque by default: the press stops at upper even though upper does not handle it,
             // and nobody gets the release.
             Vue(f, j, "upper", CRect(20, 20, 70, 70), kSourisNonTraite);
         },
         [](CInjecteurEvenements& i) { i.Clic(30, 30); },
         {"upper down 30,30 2"}},
        {"transparent view that handles keeps the press",
         [](CFrame* f, Journal* j) {
             Vue(f, j, "lower", CRect(0, 0, 50, 50));
             // Handling keeps the press at upper despite its transparency.
             Vue(f, j, "upper", CRect(20, 20, 70, 70), kSourisTraite, false, true);
         },
         [](CInjecteurEvenements& i) { i.Clic(30, 30); },
         {"upper down 30,30 2", "upper up 30,30 2"}},
        {"moves outside and the release go to the view that took the press",
         [](CFrame* f, Journal* j) {
             Vue(f, j, "a", CRect(0, 0, 50, 50));
             Vue(f, j, "b", CRect(100, 0, 150, 50));
         },
         [](CInjecteurEvenements& i) {
             // The press captures a, so the moves and the release go to a with their points as
             // sent, whether over b or over the empty spot at (190, 140).
             i.Appui(10, 10, 18);
             i.Deplacement(120, 20, 18);
             i.Deplacement(190, 140, 18);
             i.Relachement(130, 30, 18);
         },
         {"a down 10,10 18", "a moved 120,20 18", "a moved 190,140 18", "a up 130,30 18"}},
        {"result 3 ends the press at once",
         [](CFrame* f, Journal* j) {
             // Only the press is logged by a; the later release is logged by nobody.
             Vue(f, j, "a", CRect(0, 0, 50, 50), kSourisTraiteSansSuite);
             Vue(f, j, "b", CRect(100, 0, 150, 50));
         },
         [](CInjecteurEvenements& i) {
             i.Appui(10, 10);
             i.Deplacement(120, 20);
             i.Relachement(120, 20);
         },
         // The move reaches the view under the pointer as a plain hover move.
         {"a down 10,10 2", "b moved 120,20 2"}},
        {"a press where no view is reaches nobody, nor its release",
         [](CFrame* f, Journal* j) { Vue(f, j, "a", CRect(0, 0, 50, 50)); },
         [](CInjecteurEvenements& i) {
             // (100, 100) is outside a, and the later release over a at (10, 10) is not delivered
             // either.
             i.Appui(100, 100);
             i.Relachement(10, 10);
         },
         {}},
        {"a mouseable area larger than its view takes presses outside the view",
         [](CFrame* f, Journal* j) {
             CVueEssai* v = Vue(f, j, "a", CRect(10, 10, 20, 20));
             // The point reaches the view as sent, (35, 35), though it lies outside the view's own
             // rectangle.
             v->setMouseableArea(CRect(0, 0, 40, 40));
         },
         [](CInjecteurEvenements& i) { i.Clic(35, 35); },
         {"a down 35,35 2", "a up 35,35 2"}},
        {"a view whose mouse is off lets the press reach the view beneath",
         [](CFrame* f, Journal* j) {
             Vue(f, j, "lower", CRect(0, 0, 50, 50));
             // setMouseEnabled(false) applies to upper after it was added, through the pointer Vue
             // returns.
             Vue(f, j, "upper", CRect(0, 0, 50, 50))->setMouseEnabled(false);
         },
         [](CInjecteurEvenements& i) { i.Clic(5, 5); },
         {"lower down 5,5 2", "lower up 5,5 2"}},
        {"points reach a view in its container's coordinates",
         [](CFrame* f, Journal* j) {
             // Container origin (100, 50): the press at frame (110, 70) reaches inner as (10, 20),
             // and the captured move to frame (20, 20) arrives as (20 - 100, 20 - 50) = (-80,
             // -30).
             auto* c = new CViewContainer(CRect(100, 50, 200, 150), f);
             auto* v = new CVueEssai("inner", CRect(10, 10, 60, 60), j);
             c->addView(v);
             f->addView(c);
         },
         [](CInjecteurEvenements& i) {
             i.Appui(110, 70);
             i.Deplacement(20, 20);
             i.Relachement(20, 20);
         },
         {"inner down 10,20 2", "inner moved -80,-30 2", "inner up -80,-30 2"}},
        {"a removed view receives nothing",
         [](CFrame* f, Journal* j) {
             Vue(f, j, "lower", CRect(0, 0, 50, 50));
             CVueEssai* v = Vue(f, j, "removed", CRect(0, 0, 50, 50));
             // Removed with false as the second argument, so not destroyed, yet it receives no
             // hover, press or wheel.
             f->removeView(v, false);
         },
         [](CInjecteurEvenements& i) {
             // A hover with button value 0, dropped by SansSurvol before the comparison.
             i.Deplacement(10, 10, 0);
             i.Clic(10, 10);
             i.Molette(10, 10, 1.f);
         },
         {"lower down 10,10 2", "lower up 10,10 2", "lower wheel+ 10,10 0"}},
    };
    return cas;
}

}  // namespace

TEST(EvenementsVstgui, PressesMovesAndReleasesThroughTheInjector) {
    for (const stCasEvenement& c : CasEvenements()) {
        // Each case runs with a fresh journal and a fresh frame.
        SCOPED_TRACE(c.nom);
        Journal journal;
        // Declared after the journal, the frame is destroyed first, so the journal outlives the
        // views that point to it.
        CadreEssai cadre(200, 150);
        c.construit(cadre.frame, &journal);
        c.evenements(cadre.injecteur);
        EXPECT_EQ(SansSurvol(journal), c.attendu);
    }
}

TEST(EvenementsVstgui, EnterAndExitComeInOrder) {
    Journal journal;
    CadreEssai cadre(200, 150);
    Vue(cadre.frame, &journal, "a", CRect(0, 0, 50, 50));
    Vue(cadre.frame, &journal, "b", CRect(50, 0, 100, 50));
    // Each view is expected to log entered before its first move and exited at the point of the
    // move that left it; the last move, over no view, only exits b.
    cadre.injecteur.Deplacement(10, 10, 0);
    cadre.injecteur.Deplacement(20, 10, 0);
    cadre.injecteur.Deplacement(60, 10, 0);
    cadre.injecteur.Deplacement(150, 100, 0);
    const Journal attendu = {"a entered 10,10 0", "a moved 10,10 0",  "a moved 20,10 0",   "a exited 60,10 0",
                             "b entered 60,10 0", "b moved 60,10 0", "b exited 150,100 0"};
    EXPECT_EQ(journal, attendu);
}

TEST(EvenementsVstgui, LeavingTheWindowExitsTheViewAndPutsTheMouseOutside) {
    Journal journal;
    CadreEssai cadre(200, 150);
    Vue(cadre.frame, &journal, "a", CRect(0, 0, 50, 50));
    cadre.injecteur.Deplacement(10, 10, 0);
    // Expected to log the exit at (-1, -1) and to leave the frame's mouse location outside its own
    // size.
    cadre.frame->TraiteSortieFenetre();
    EXPECT_EQ(journal.back(), "a exited -1,-1 0");
    const CPoint p = cadre.frame->getCurrentMouseLocation();
    EXPECT_FALSE(cadre.frame->getViewSize().Contient(p));
}

TEST(EvenementsVstgui, WheelReachesTheTopmostViewThatAnswersTrue) {
    struct stCas {
        bool bas, milieu, haut;
        const char* preneur;  // null: nobody takes it
    } cas[] = {{true, true, false, "middle"}, {true, false, false, "bottom"}, {false, false, false, nullptr},
               {true, true, true, "top"}};
    for (const stCas& c : cas) {
        Journal journal;
        CadreEssai cadre(200, 150);
        // Three views stacked over (10, 10) and one aside at (150, 0): the wheel goes down from
        // the top, each view logging it until one answers true.
        Vue(cadre.frame, &journal, "bottom", CRect(0, 0, 100, 100), kSourisTraite, c.bas);
        Vue(cadre.frame, &journal, "middle", CRect(0, 0, 100, 100), kSourisTraite, c.milieu);
        Vue(cadre.frame, &journal, "top", CRect(0, 0, 100, 100), kSourisTraite, c.haut);
        Vue(cadre.frame, &journal, "aside", CRect(150, 0, 200, 100), kSourisTraite, true);
        // Molette returns whether some view took the wheel; distance -1 logs as wheel-, and 16 is
        // the button value.
        const bool prise = cadre.injecteur.Molette(10, 10, -1.f, 16);
        EXPECT_EQ(prise, c.preneur != nullptr);
        // With no taker, bottom is the last view to log the wheel.
        const std::string dernier = c.preneur ? std::string(c.preneur) : std::string("bottom");
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.back(), dernier + " wheel- 10,10 16");
    }
}

TEST(EvenementsVstgui, AViewRemovedDuringAPressGetsNoMoreEvents) {
    Journal journal;
    CadreEssai cadre(200, 150);
    CVueEssai* v = Vue(cadre.frame, &journal, "a", CRect(0, 0, 50, 50));
    bool detruite = false;
    // The flag is set when the view is destroyed.
    v->pDetruite = &detruite;
    cadre.injecteur.Appui(10, 10);
    // Destroys the pressed view mid-press; the move and release that follow must not reach it.
    cadre.frame->removeView(v, true);
    EXPECT_TRUE(detruite);
    cadre.injecteur.Deplacement(20, 20);
    cadre.injecteur.Relachement(20, 20);
    EXPECT_EQ(journal, (Journal{"a down 10,10 2"}));
}

TEST(EvenementsVstgui, ModalViewTakesAllMouseAndKeyInput) {
    Journal journal;
    CadreEssai cadre(200, 150);
    Vue(cadre.frame, &journal, "panel", CRect(0, 0, 200, 150));
    CVueEssai* champ = Vue(cadre.frame, &journal, "field", CRect(0, 0, 20, 20));
    CVueEssai* modale = Vue(cadre.frame, &journal, "popup", CRect(100, 100, 150, 150), kSourisTraiteSansSuite);
    // Focus is set before the modal view, so the field takes keys again once the modal view is
    // cleared.
    cadre.frame->setFocusView(champ);
    cadre.frame->setModalView(modale);
    EXPECT_TRUE(cadre.frame->isModal());
    journal.clear();
    cadre.injecteur.Appui(10, 10);  // outside the pop-up: still the pop-up's
    // Touche returns whether a view took the key; 'x' logs as code 120.
    EXPECT_TRUE(cadre.injecteur.Touche('x'));
    // The wheel at (10, 10) goes to the pop-up as well, not to the views under that point.
    cadre.injecteur.Molette(10, 10, 1.f);
    EXPECT_EQ(journal, (Journal{"popup down 10,10 2", "popup key 120 0", "popup wheel+ 10,10 0"}));
    cadre.frame->setModalView(nullptr);
    EXPECT_FALSE(cadre.frame->isModal());
    journal.clear();
    // 'y', code 121, goes back to the field that still holds the focus.
    EXPECT_TRUE(cadre.injecteur.Touche('y'));
    EXPECT_EQ(journal, (Journal{"field key 121 0"}));
}

TEST(EvenementsVstgui, FocusViewGetsKeysAndLosesFocusOnAPressElsewhere) {
    Journal journal;
    CadreEssai cadre(200, 150);
    CVueEssai* champ = Vue(cadre.frame, &journal, "field", CRect(0, 0, 50, 20));
    Vue(cadre.frame, &journal, "other", CRect(0, 50, 50, 100));
    // With no focus view, Touche returns false and nothing is logged.
    EXPECT_FALSE(cadre.injecteur.Touche('a'));
    cadre.frame->setFocusView(champ);
    // Sends 'a' and 'b' as codes 97 and 98, then the kFinRetour ending, logged as "key 0 4".
    cadre.injecteur.Tape("ab", CInjecteurEvenements::kFinRetour);
    cadre.injecteur.Clic(10, 10);  // inside the field: focus kept
    // The field logs looseFocus before other logs the press.
    cadre.injecteur.Clic(10, 60);  // elsewhere: focus lost first
    EXPECT_EQ(cadre.frame->getFocusView(), nullptr);
    const Journal attendu = {"field takeFocus",   "field key 97 0",      "field key 98 0",   "field key 0 4",
                             "field down 10,10 2", "field up 10,10 2",   "field looseFocus", "other down 10,60 2",
                             "other up 10,60 2"};
    EXPECT_EQ(SansSurvol(journal), attendu);
    // Losing the window's focus takes it from the focus view as well.
    cadre.frame->setFocusView(champ);
    // Clears the focus view and makes it log looseFocus.
    cadre.frame->TraiteFocusFenetre(false);
    EXPECT_EQ(cadre.frame->getFocusView(), nullptr);
    EXPECT_EQ(journal.back(), "field looseFocus");
}

TEST(EvenementsVstgui, ViewRemovedWithoutReleaseEndsWithTheContainerThatKeptIt) {
    bool gardeeDetruite = false, replaceeDetruite = false;
    CView* replacee = nullptr;
    {
        // The frame ends with this scope, and the page with it, before the flags are checked.
        CadreEssai cadre(200, 150);
        auto* page = new CViewContainer(CRect(0, 0, 100, 100), cadre.frame);
        cadre.frame->addView(page);
        auto* gardee = new CVueEssai("kept", CRect(0, 0, 10, 10), nullptr);
        gardee->pDetruite = &gardeeDetruite;
        auto* autre = new CVueEssai("moved", CRect(0, 0, 10, 10), nullptr);
        autre->pDetruite = &replaceeDetruite;
        page->addView(gardee);
        page->addView(autre);
        // Removing with false keeps both views alive, kept aside by the page.
        page->removeView(gardee, false);
        page->removeView(autre, false);
        EXPECT_TRUE(page->isKeptAside(gardee));
        EXPECT_FALSE(gardeeDetruite);
        // Shown again and hidden again: still one owner.
        page->addView(gardee);
        EXPECT_FALSE(page->isKeptAside(gardee));
        page->removeView(gardee, false);
        // Put into a container that outlives the frame: no longer the page's.
        replacee = new CViewContainer(CRect(0, 0, 50, 50), nullptr);
        static_cast<CViewContainer*>(replacee)->addView(autre);
        EXPECT_FALSE(page->isKeptAside(autre));
    }
    // Ending the frame destroyed the kept view through the page, but not autre, which now belongs
    // to replacee until forget.
    EXPECT_TRUE(gardeeDetruite);
    EXPECT_FALSE(replaceeDetruite);
    replacee->forget();
    EXPECT_TRUE(replaceeDetruite);
}
