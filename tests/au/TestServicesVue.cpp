// The stand-ins under the editor view: cooperative threads on one baton,
// event loops with their timers on a manual clock, and the AppKit objects
// (reference counts, the autorelease pool, the view tree and its
// notifications), windowless.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/appkit/AffichageAppKit.h"
#include "platform/appkit/NSWindow.h"
#include "platform/carbon/BoucleEvenements.h"
#include "platform/carbon/ThreadsCarbon.h"

namespace {

// ---- Cooperative threads ---------------------------------------------------

// What a cooperative thread of the table does, step by step: write its
// letter and the step's number into the trace, then yield to any thread
// ('Y'), to the thread of a given letter ('A'...), or end ('.').
struct stScenarioFil {
    std::string sActions;  // one action per step
};

struct stTrace {
    std::string s;
    std::atomic<int> iEnCours{0};
    std::atomic<int> iChevauchements{0};
    std::vector<ThreadID> tIds;

    // Every writer checks that no other member of the group runs meanwhile.
    void Ecrit(const std::string& t) {
        if (iEnCours.fetch_add(1) != 0) iChevauchements.fetch_add(1);
        for (int i = 0; i < 1000; ++i) std::atomic_signal_fence(std::memory_order_seq_cst);
        s += t;
        iEnCours.fetch_sub(1);
    }
};

struct stFilTable {
    char cNom;
    const stScenarioFil* pScenario;
    stTrace* pTrace;
};

void* EntreeTable(void* p) {
    auto* f = static_cast<stFilTable*>(p);
    int iEtape = 1;
    for (char a : f->pScenario->sActions) {
        f->pTrace->Ecrit(std::string(1, f->cNom) + std::to_string(iEtape++));
        if (a == 'Y') {
            YieldToAnyThread();
        } else if (a >= 'A' && a <= 'Z') {
            YieldToThread(f->pTrace->tIds[static_cast<std::size_t>(a - 'A')]);
        } else {
            break;
        }
    }
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(f->cNom));
}

}  // namespace

// A table of yield sequences: the threads A, B, C (made in that order) and
// the main thread ('m'), which yields to any thread once per round. The
// trace gives the order they ran in, and no two ever ran at once.
TEST(FilsCooperatifs, SequencesDeCessionDansLOrdre) {
    struct stCas {
        const char* sNom;
        stScenarioFil a, b, c;
        int iTours;  // the main thread's YieldToAnyThread calls
        const char* sAttendu;
    };
    const stCas cas[] = {
        // Each thread runs in creation order until it yields back.
        {"en rond", {"Y."}, {"Y."}, {"Y."}, 2, "A1B1C1mA2B2C2m"},
        // A thread that has ended is skipped; the others go on.
        {"fin précoce", {"."}, {"YY."}, {"Y."}, 3, "A1B1C1mB2C2mB3m"},
        // A hands the baton to C directly; C's yield goes back to the main
        // thread, which then runs B and, as the next in order, C again.
        {"cession directe", {"C."}, {"Y."}, {"YY."}, 2, "A1C1B1C2mA2B2C3m"},
    };
    for (const stCas& c : cas) {
        stTrace trace;
        stFilTable fa{'A', &c.a, &trace}, fb{'B', &c.b, &trace}, fc{'C', &c.c, &trace};
        void* tResultats[3] = {};
        ThreadID id = kNoThreadID;
        for (int i = 0; i < 3; ++i) {
            stFilTable* f = i == 0 ? &fa : i == 1 ? &fb : &fc;
            ASSERT_EQ(NewThread(kCooperativeThread, EntreeTable, f, 0, kCreateIfNeeded, &tResultats[i], &id), noErr);
            trace.tIds.push_back(id);
        }
        for (int t = 0; t < c.iTours; ++t) {
            ASSERT_EQ(YieldToAnyThread(), noErr);
            trace.Ecrit("m");
        }
        EXPECT_EQ(trace.s, c.sAttendu) << c.sNom;
        EXPECT_EQ(trace.iChevauchements.load(), 0) << c.sNom;
        for (int i = 0; i < 3; ++i) {
            ThreadState etat = 99;
            ASSERT_EQ(GetThreadState(trace.tIds[static_cast<std::size_t>(i)], &etat), noErr);
            EXPECT_NE(etat, kRunningThreadState) << c.sNom;
            EXPECT_EQ(DisposeThread(trace.tIds[static_cast<std::size_t>(i)], nullptr, 0), noErr);
            EXPECT_EQ(tResultats[i], reinterpret_cast<void*>(static_cast<std::uintptr_t>('A' + i))) << c.sNom;
        }
    }
}

namespace {

struct stCritique {
    int tNiveaux[4] = {-1, -1, -1, -1};
    OSErr iFinEnTrop = 0;
    ThreadState iEtatVuDeLui = 99;
    ThreadID id = kNoThreadID;
};

void* EntreeCritique(void* p) {
    auto* c = static_cast<stCritique*>(p);
    GetThreadState(c->id, &c->iEtatVuDeLui);
    ThreadBeginCritical();
    ThreadBeginCritical();
    c->tNiveaux[0] = ThreadNiveauCritique();
    ThreadEndCritical();
    c->tNiveaux[1] = ThreadNiveauCritique();
    YieldToAnyThread();  // the depth is the group's, and survives the round
    c->tNiveaux[2] = ThreadNiveauCritique();
    ThreadEndCritical();
    c->tNiveaux[3] = ThreadNiveauCritique();
    c->iFinEnTrop = ThreadEndCritical();
    return nullptr;
}

}  // namespace

TEST(FilsCooperatifs, SectionsCritiquesImbriqueesEtDisposeJointUneFois) {
    stCritique c;
    const long lTermines = ThreadNombreTermines();
    ASSERT_EQ(NewThread(kCooperativeThread, EntreeCritique, &c, 0, kCreateIfNeeded, nullptr, &c.id), noErr);
    ThreadState etat = 99;
    ASSERT_EQ(GetThreadState(c.id, &etat), noErr);
    EXPECT_EQ(etat, kReadyThreadState);
    YieldToAnyThread();
    EXPECT_EQ(c.iEtatVuDeLui, kRunningThreadState);
    EXPECT_EQ(c.tNiveaux[0], 2);
    EXPECT_EQ(c.tNiveaux[1], 1);
    EXPECT_EQ(ThreadNiveauCritique(), 1);  // seen from the main thread of the same group
    // Disposing runs the rest of the thread's entry, then joins it, once.
    EXPECT_EQ(DisposeThread(c.id, nullptr, 0), noErr);
    EXPECT_EQ(c.tNiveaux[2], 1);
    EXPECT_EQ(c.tNiveaux[3], 0);
    EXPECT_EQ(c.iFinEnTrop, kErrFilSectionCritique);
    EXPECT_EQ(ThreadNombreTermines(), lTermines + 1);
    EXPECT_EQ(DisposeThread(c.id, nullptr, 0), kErrFilIntrouvable);
    EXPECT_EQ(GetThreadState(c.id, &etat), kErrFilIntrouvable);
    EXPECT_EQ(YieldToThread(c.id), kErrFilIntrouvable);
    EXPECT_EQ(ThreadNombreTermines(), lTermines + 1);
    // Refusals: no entry, a preemptive thread, a suspended start.
    ThreadID id = 7;
    EXPECT_EQ(NewThread(kCooperativeThread, nullptr, nullptr, 0, 0, nullptr, &id), kErrFilParametre);
    EXPECT_EQ(id, kNoThreadID);
    EXPECT_EQ(NewThread(kPreemptiveThread, EntreeCritique, &c, 0, 0, nullptr, &id), kErrFilParametre);
    EXPECT_EQ(NewThread(kCooperativeThread, EntreeCritique, &c, 0, kNewSuspend, nullptr, &id), kErrFilParametre);
}

// Threads of another application thread's group are out of reach: each
// application thread has its own baton.
TEST(FilsCooperatifs, UnGroupeParFilApplication) {
    stCritique c;
    ASSERT_EQ(NewThread(kCooperativeThread, EntreeCritique, &c, 0, 0, nullptr, &c.id), noErr);
    OSErr rAutre = 0;
    ThreadState etat = 0;
    std::thread autre([&] { rAutre = GetThreadState(c.id, &etat); });
    autre.join();
    EXPECT_EQ(rAutre, kErrFilIntrouvable);
    EXPECT_EQ(DisposeThread(c.id, nullptr, 0), noErr);
}

// ---- Event loops and timers ---------------------------------------------------

namespace {

struct stCompteur {
    int n = 0;
    std::vector<std::thread::id> tFils;
    EventLoopTimerRef pARetirer = nullptr;
    int iRetraitApres = -1;
};

void Compte(EventLoopTimerRef m, void* p) {
    auto* c = static_cast<stCompteur*>(p);
    ++c->n;
    c->tFils.push_back(std::this_thread::get_id());
    if (c->n == c->iRetraitApres) RemoveEventLoopTimer(m);
}

class BoucleManuelle : public ::testing::Test {
protected:
    void SetUp() override {
        boucle = GetCurrentEventLoop();
        ASSERT_EQ(BoucleHorlogeManuelle(boucle, 1), noErr);
    }
    void TearDown() override { BoucleHorlogeManuelle(boucle, 0); }
    EventLoopRef boucle = nullptr;
};

}  // namespace

// First at once, then every 50 ms: 1 s holds 21 firings (0, 0.05, ..., 1.0);
// the next second 20 more. A removed timer fires no more.
TEST_F(BoucleManuelle, MinuterieAussitotPuisToutesLes50ms) {
    stCompteur c;
    EventLoopTimerRef m = nullptr;
    ASSERT_EQ(InstallEventLoopTimer(boucle, 0.0, 0.05, Compte, &c, &m), noErr);
    EXPECT_EQ(c.n, 0);  // nothing fires before the loop runs
    ASSERT_EQ(BoucleAvance(boucle, 0.0), noErr);
    EXPECT_EQ(c.n, 1);
    ASSERT_EQ(BoucleAvance(boucle, 1.0), noErr);
    EXPECT_EQ(c.n, 21);
    ASSERT_EQ(BoucleAvance(boucle, 1.0), noErr);
    EXPECT_EQ(c.n, 41);
    // Small steps add up exactly (whole nanoseconds).
    for (int i = 0; i < 100; ++i) BoucleAvance(boucle, 0.01);
    EXPECT_EQ(c.n, 61);
    ASSERT_EQ(RemoveEventLoopTimer(m), noErr);
    BoucleAvance(boucle, 1.0);
    EXPECT_EQ(c.n, 61);
    EXPECT_EQ(RemoveEventLoopTimer(m), kErrBoucleMinuterie);
}

TEST_F(BoucleManuelle, DelaiIntervalleNulEtRetraitDansLeRappel) {
    struct stCas {
        double dDelai, dIntervalle, dAvance;
        int iRetraitApres, iAttendu;
    };
    const stCas cas[] = {
        {0.25, 0.1, 1.0, -1, 8},  // 0.25, 0.35, ..., 0.95
        {0.0, 0.0, 5.0, -1, 1},   // interval 0: once
        {0.0, 0.05, 1.0, 3, 3},   // removed from inside its third firing
        {2.0, 0.05, 1.0, -1, 0},  // not due yet
    };
    for (const stCas& k : cas) {
        stCompteur c;
        c.iRetraitApres = k.iRetraitApres;
        EventLoopTimerRef m = nullptr;
        ASSERT_EQ(InstallEventLoopTimer(boucle, k.dDelai, k.dIntervalle, Compte, &c, &m), noErr);
        BoucleAvance(boucle, k.dAvance);
        EXPECT_EQ(c.n, k.iAttendu) << k.dDelai << " " << k.dIntervalle;
        RemoveEventLoopTimer(m);
    }
    EventLoopTimerRef m = nullptr;
    stCompteur c;
    EXPECT_EQ(InstallEventLoopTimer(boucle, -1.0, 0.05, Compte, &c, &m), kErrBoucleParametre);
    EXPECT_EQ(InstallEventLoopTimer(boucle, 0.0, std::numeric_limits<double>::quiet_NaN(), Compte, &c, &m),
              kErrBoucleParametre);
    EXPECT_EQ(m, nullptr);
}

// A timer fires only on the thread of the loop it was installed on: another
// thread can neither run that loop nor see the timer in its own.
TEST(BoucleParFil, MinuterieNeTireQueSurLeFilDeSaBoucle) {
    stCompteur c;
    EventLoopRef a = GetCurrentEventLoop();
    ASSERT_EQ(BoucleHorlogeManuelle(a, 1), noErr);
    EventLoopTimerRef m = nullptr;
    ASSERT_EQ(InstallEventLoopTimer(a, 0.0, 0.05, Compte, &c, &m), noErr);
    OSStatus rAvanceA = 0, rInstalleA = 0, rTourneA = 0;
    EventLoopRef b = nullptr;
    std::thread autre([&] {
        b = GetCurrentEventLoop();
        BoucleHorlogeManuelle(b, 1);
        rAvanceA = BoucleAvance(a, 1.0);
        rTourneA = BoucleTournePendant(a, 0.01);
        EventLoopTimerRef m2 = nullptr;
        rInstalleA = InstallEventLoopTimer(a, 0.0, 0.05, Compte, &c, &m2);
        BoucleAvance(b, 1.0);
        BoucleTournePendant(b, 0.01);
    });
    autre.join();
    EXPECT_NE(b, a);
    EXPECT_EQ(rAvanceA, kErrBoucleAutreFil);
    EXPECT_EQ(rTourneA, kErrBoucleAutreFil);
    EXPECT_EQ(rInstalleA, kErrBoucleAutreFil);
    EXPECT_EQ(c.n, 0);
    BoucleAvance(a, 0.1);
    EXPECT_EQ(c.n, 3);
    for (const auto& f : c.tFils) EXPECT_EQ(f, std::this_thread::get_id());
    RemoveEventLoopTimer(m);
    BoucleHorlogeManuelle(a, 0);
}

// On the real clock the loop runs for the time asked and fires a timer at
// its period (a loose lower bound only: the test is about the order, not
// the speed of the machine).
TEST(BoucleParFil, HorlogeReelleTireAussitotEtRendLaMain) {
    stCompteur c;
    EventLoopRef b = GetCurrentEventLoop();
    EventLoopTimerRef m = nullptr;
    ASSERT_EQ(InstallEventLoopTimer(b, 0.0, 0.05, Compte, &c, &m), noErr);
    ASSERT_EQ(BoucleTournePendant(b, 0.0), noErr);
    EXPECT_EQ(c.n, 1);
    ASSERT_EQ(BoucleTournePendant(b, 0.12), noErr);
    EXPECT_GE(c.n, 2);
    RemoveEventLoopTimer(m);
}

// ---- AppKit objects -------------------------------------------------------------

namespace {

// Records what it hears, and its dealloc, in a shared journal.
class CVueEcoute : public NSView {
public:
    CVueEcoute(std::vector<std::string>& j, std::string s) : journal(j), sNom(std::move(s)) {}
    void viewWillMoveToSuperview(NSView* v) override { journal.push_back(sNom + (v ? ":sup" : ":sup-nil")); }
    void viewWillMoveToWindow(NSWindow* w) override { journal.push_back(sNom + (w ? ":fen" : ":fen-nil")); }

protected:
    void dealloc() override {
        journal.push_back(sNom + ":dealloc");
        NSView::dealloc();
    }

private:
    std::vector<std::string>& journal;
    std::string sNom;
};

}  // namespace

TEST(AppKit, CompteursEtPoolVideParLaBoucle) {
    std::vector<std::string> j;
    NSFixeAffichage(nullptr);
    auto* v = new CVueEcoute(j, "v");
    EXPECT_EQ(v->retainCount(), 1);
    v->retain();
    v->autorelease();
    v->autorelease();
    EXPECT_EQ(NSTaillePoolAutorelease(), 2);
    // The pool is drained after a turn of the loop: a timer's firing.
    EventLoopRef b = GetCurrentEventLoop();
    BoucleHorlogeManuelle(b, 1);
    stCompteur c;
    EventLoopTimerRef m = nullptr;
    InstallEventLoopTimer(b, 0.0, 0.0, Compte, &c, &m);
    BoucleAvance(b, 0.0);
    EXPECT_EQ(NSTaillePoolAutorelease(), 0);
    EXPECT_EQ(j, std::vector<std::string>{"v:dealloc"});
    BoucleHorlogeManuelle(b, 0);
}

// The tree: subviews in order with the last on top; a move notifies the
// moving view; a view detached from its window, or under a view detached
// from the window, hears nil; every subview removing itself empties the
// list; the last release deallocates.
TEST(AppKit, ArbreDesVuesEtNotifications) {
    NSFixeAffichage(nullptr);
    std::vector<std::string> j;
    auto* fenetre = (new NSWindow)->initWithContentRect(NSMakeRect(0, 0, 300, 200));
    auto* racine = new CVueEcoute(j, "r");
    racine->initWithFrame(NSMakeRect(0, 0, 300, 200));
    auto* a = new CVueEcoute(j, "a");
    auto* b = new CVueEcoute(j, "b");
    auto* e = new CVueEcoute(j, "e");  // a child of b
    a->initWithFrame(NSMakeRect(0, 0, 10, 10));
    b->initWithFrame(NSMakeRect(5, 5, 20, 20));
    e->initWithFrame(NSMakeRect(1, 1, 2, 2));
    EXPECT_EQ(racine->FenetreX(), 0u);  // windowless
    b->addSubview(e);
    racine->addSubview(a);
    racine->addSubview(b);
    e->release();
    a->release();
    b->release();  // the superviews hold them now
    EXPECT_EQ((std::vector<std::string>{"e:sup", "a:sup", "b:sup"}), j);
    j.clear();
    fenetre->setContentView(racine);
    racine->release();
    EXPECT_EQ((std::vector<std::string>{"r:fen", "a:fen", "b:fen", "e:fen"}), j);
    EXPECT_EQ(e->window(), fenetre);
    auto t = racine->subviews();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.back(), b);
    EXPECT_EQ(b->frame().size.width, 20.0);
    // b detached: it hears nil from its superview, and b and e nil from the window.
    j.clear();
    b->retain();
    b->removeFromSuperview();
    EXPECT_EQ((std::vector<std::string>{"b:sup-nil", "b:fen-nil", "e:fen-nil"}), j);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(e->window(), nullptr);
    EXPECT_EQ(racine->subviews(), std::vector<NSView*>{a});
    j.clear();
    b->release();
    EXPECT_EQ((std::vector<std::string>{"b:dealloc", "e:dealloc"}), j);
    // Every subview removes itself.
    j.clear();
    for (NSView* v : racine->subviews()) v->removeFromSuperview();
    EXPECT_TRUE(racine->subviews().empty());
    EXPECT_EQ((std::vector<std::string>{"a:sup-nil", "a:fen-nil", "a:dealloc"}), j);
    // The window's content goes with the window.
    j.clear();
    fenetre->release();
    EXPECT_EQ((std::vector<std::string>{"r:fen-nil", "r:dealloc"}), j);
}
