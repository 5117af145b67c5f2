// Who owns the engine: the audio thread's entry to a block is refused (a
// silent block, never a wait) only while the engine is taken by a rate
// change or by an edit applied while suspended; an edit takes the engine
// only while suspended, and the host's resume waits for such an edit.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "plugin/CAccesMoteur.h"

namespace {

enum class ePrise { Rien, ChangementFreq, ApplicationSuspendue };

}  // namespace

// The table: what holds the engine, whether the block comes from inside
// the same thread's ownership, whether it may run and the refusals counted.
TEST(AccesMoteur, EntreeDeBlocSelonCeQuiTientLeMoteur) {
    const struct {
        ePrise prise;
        bool bImbrique;
        bool bEntre;
        unsigned iRefus;
    } cas[] = {
        {ePrise::Rien, false, true, 0},
        {ePrise::ChangementFreq, false, false, 0},
        {ePrise::ChangementFreq, true, false, 0},
        {ePrise::ApplicationSuspendue, false, false, 1},
        {ePrise::ApplicationSuspendue, true, true, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(static_cast<int>(c.prise) * 10 + (c.bImbrique ? 1 : 0));
        CAccesMoteur a;
        ASSERT_FALSE(a.EnMarche());
        std::optional<CAccesMoteur::CChangementFreq> freq;
        std::optional<CAccesMoteur::CSuspendu> suspendu;
        if (c.prise == ePrise::ChangementFreq) freq.emplace(a);
        if (c.prise == ePrise::ApplicationSuspendue) {
            suspendu.emplace(a);
            ASSERT_TRUE(suspendu->Possede()) << "suspended: the editing thread owns the engine";
            ASSERT_TRUE(a.PossedeMoteur());
        }
        EXPECT_EQ(a.EntreeBloc(c.bImbrique), c.bEntre);
        a.SortieBloc();
        EXPECT_EQ(a.BlocsRefuses(), c.iRefus);
        EXPECT_TRUE(a.EnMarche()) << "a block marks processing as running";
    }
}

// Resumed, an edit never takes the engine (the audio thread's), and no
// block is refused; suspended again, it does.
TEST(AccesMoteur, ReprisEtSuspendu) {
    CAccesMoteur a;
    a.Reprise();
    {
        CAccesMoteur::CSuspendu s(a);
        EXPECT_FALSE(s.Possede());
        EXPECT_TRUE(a.EntreeBloc(false)) << "an edit after the resume keeps no block out";
        a.SortieBloc();
    }
    EXPECT_TRUE(a.EnMarche());
    a.Suspension();
    EXPECT_FALSE(a.EnMarche());
    CAccesMoteur::CSuspendu s(a);
    EXPECT_TRUE(s.Possede());
    EXPECT_EQ(a.BlocsRefuses(), 0u);
}

// The host's resume on another thread while an edit applies a program with
// processing suspended: the resume returns only once the edit has let the
// engine go, so the audio thread never meets it.
TEST(AccesMoteurFils, LaRepriseAttendLEditionSuspendue) {
    for (int k = 0; k < 20; ++k) {
        CAccesMoteur a;
        std::atomic<int> iEtape{0};
        std::atomic<bool> bPossedaitALaFin{false};
        std::thread edition([&] {
            CAccesMoteur::CSuspendu s(a);
            iEtape.store(1, std::memory_order_release);
            while (iEtape.load(std::memory_order_acquire) != 2) std::this_thread::yield();
            bPossedaitALaFin.store(s.Possede() && !a.EnMarche(), std::memory_order_release);
        });
        while (iEtape.load(std::memory_order_acquire) != 1) std::this_thread::yield();
        std::thread reprise([&] {
            iEtape.store(2, std::memory_order_release);
            a.Reprise();
            EXPECT_TRUE(a.EntreeBloc(false));
            a.SortieBloc();
        });
        reprise.join();
        edition.join();
        EXPECT_TRUE(bPossedaitALaFin.load()) << "not resumed under the edit";
        EXPECT_EQ(a.BlocsRefuses(), 0u);
    }
}
