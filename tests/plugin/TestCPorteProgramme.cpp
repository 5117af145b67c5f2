// The program gate between the audio thread and the other threads: an edit
// keeps the audio thread out, a reading turn does not but keeps the other
// editing threads waiting, an edit nests in a reading turn of its own
// thread, and the offline entry of the audio thread waits for an edit to
// end unless it is its own or the caller gives up.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plugin/CPorteProgramme.h"

namespace {

// Runs f on a thread of its own once the calling thread lets it (Lache),
// and tells when f has returned.
class CFilEssai {
public:
    template <class F>
    explicit CFilEssai(F f)
        : mFil([this, f] {
              while (!bLache.load(std::memory_order_acquire)) std::this_thread::yield();
              f();
              bFait.store(true, std::memory_order_release);
          }) {}
    ~CFilEssai() {
        Lache();
        mFil.join();
    }
    void Lache() { bLache.store(true, std::memory_order_release); }
    bool Fait() const { return bFait.load(std::memory_order_acquire); }
    void Attends() {
        while (!Fait()) std::this_thread::yield();
    }

private:
    std::atomic<bool> bLache{false}, bFait{false};
    std::thread mFil;
};

// Another thread holds an edit from construction until Relache.
class CEcritureTenue {
public:
    explicit CEcritureTenue(CPorteProgramme& porte)
        : mFil([this, &porte] {
              CPorteProgramme::CEcriture e(porte);
              bTenue.store(true, std::memory_order_release);
              while (!bRelache.load(std::memory_order_acquire)) std::this_thread::yield();
          }) {
        while (!bTenue.load(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~CEcritureTenue() {
        Relache();
        mFil.join();
    }
    void Relache() { bRelache.store(true, std::memory_order_release); }

private:
    std::atomic<bool> bTenue{false}, bRelache{false};
    std::thread mFil;
};

}  // namespace

// A reading turn lets the audio thread in and keeps another editing thread
// waiting until it ends; an edit nested in it keeps the audio thread out
// for the edit's span only.
TEST(PorteProgrammeFils, TourDeLectureEtEcritureImbriquee) {
    CPorteProgramme porte;
    std::atomic<bool> bEcritureEntree{false};
    CFilEssai ecrivain([&] {
        CPorteProgramme::CEcriture e(porte);
        bEcritureEntree.store(true, std::memory_order_release);
    });
    {
        CPorteProgramme::CLecture lecture(porte);
        bool bAudio = false;
        std::thread audio([&] {
            bAudio = porte.EntreeAudio();
            if (bAudio) porte.SortieAudio();
        });
        audio.join();
        EXPECT_TRUE(bAudio) << "a reading turn lets the audio thread in";
        ecrivain.Lache();
        {
            CPorteProgramme::CEcriture imbriquee(porte);
            EXPECT_TRUE(porte.EcritureEnCours());
            std::thread refuse([&] { EXPECT_FALSE(porte.EntreeAudio()) << "the nested edit keeps it out"; });
            refuse.join();
        }
        EXPECT_FALSE(porte.EcritureEnCours());
        std::thread admis([&] {
            const bool b = porte.EntreeAudio();
            EXPECT_TRUE(b) << "the reading turn goes on, the audio thread comes in again";
            if (b) porte.SortieAudio();
        });
        admis.join();
        EXPECT_FALSE(bEcritureEntree.load(std::memory_order_acquire)) << "the other editing thread waits";
    }
    ecrivain.Attends();
    EXPECT_TRUE(bEcritureEntree.load(std::memory_order_acquire));
}

// The offline entry waits while another thread edits (it is refused meanwhile)
// and comes in once the edit ends; it gives up on its own thread's edit
// and when the caller says so.
TEST(PorteProgrammeFils, EntreeAudioAttendue) {
    CPorteProgramme porte;
    bool bEntree = false;
    {
        CEcritureTenue ecriture(porte);
        const unsigned iRefus = porte.Refus();
        CFilEssai audio([&] {
            bEntree = porte.EntreeAudioAttendue([] { return false; });
            if (bEntree) porte.SortieAudio();
        });
        audio.Lache();
        while (porte.Refus() == iRefus) std::this_thread::yield();
        EXPECT_FALSE(audio.Fait()) << "it waits while the edit holds";
        ecriture.Relache();
        audio.Attends();
    }
    EXPECT_TRUE(bEntree);
    // Given up: the caller's own answer, and an edit of its own thread.
    {
        CEcritureTenue ecriture(porte);
        EXPECT_FALSE(porte.EntreeAudioAttendue([] { return true; }));
    }
    CPorteProgramme::CEcriture e(porte);
    EXPECT_FALSE(porte.EntreeAudioAttendue([] { return false; })) << "its own edit";
}

// The last step of an edit: it runs once per outermost edit, inside it (the
// audio side is still kept out), never for a nested edit or a reading turn;
// an edit the step makes itself nests in the edit it ends and does not call
// the step again, however often the step edits.
TEST(PorteProgramme, EtapeDeFinUneFoisParEditionExterieureSansSeRappeler) {
    struct stContexte {
        CPorteProgramme porte;
        int iAppels = 0;
        int iEditionsDansEtape = 0;
        bool bAudioRefuse = true;
    } c;
    c.porte.EtapeFinEcriture(
        [](void* p) {
            stContexte& x = *static_cast<stContexte*>(p);
            ++x.iAppels;
            if (x.iAppels > 3) return;  // a step that called itself would stop here
            // Inside the edit: the audio side is refused.
            const bool bEntre = x.porte.EntreeAudio();
            if (bEntre) x.porte.SortieAudio();
            x.bAudioRefuse = x.bAudioRefuse && !bEntre;
            // Edits of its own, nested and not.
            for (int k = 0; k < 3; ++k) {
                CPorteProgramme::CEcriture e(x.porte);
                CPorteProgramme::CEcriture f(x.porte);
                ++x.iEditionsDansEtape;
            }
        },
        &c);
    {
        CPorteProgramme::CLecture lecture(c.porte);
    }
    EXPECT_EQ(c.iAppels, 0) << "a reading turn ends no edit";
    {
        CPorteProgramme::CLecture lecture(c.porte);
        CPorteProgramme::CEcriture e(c.porte);
        {
            CPorteProgramme::CEcriture imbriquee(c.porte);
        }
        EXPECT_EQ(c.iAppels, 0) << "a nested edit's end is not the last";
    }
    EXPECT_EQ(c.iAppels, 1);
    EXPECT_EQ(c.iEditionsDansEtape, 3);
    EXPECT_TRUE(c.bAudioRefuse);
    EXPECT_FALSE(c.porte.EcritureEnCours()) << "the edit is over after its step";
    ASSERT_TRUE(c.porte.EntreeAudio());
    c.porte.SortieAudio();
    {
        CPorteProgramme::CEcriture e(c.porte);
    }
    EXPECT_EQ(c.iAppels, 2);
}
