// getChunk as hosts call it from several threads: each calling thread gets
// a whole state of its own, valid until its next call, while other threads
// ask for the state and load others. The threads meet by handshakes; what
// each copy must equal does not depend on their speed.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/CasReduits.h"

namespace {

using tOctets = std::vector<unsigned char>;

tOctets Etat(CViv3& p) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return tOctets(o, o + n);
}

// Two states that differ all along the current program: every host
// parameter set to one of two values.
tOctets EtatAvec(CViv3& p, float fBase) {
    for (int i = 0; i < CViv3::kNbParametres; ++i)
        if (i != CViv3::kParamPitchBend) p.setParameter(i, fBase + 0.001f * static_cast<float>(i % 100));
    return Etat(p);
}

void Attend(const std::atomic<int>& a, int v) {
    while (a.load(std::memory_order_acquire) < v) std::this_thread::yield();
}

// The bytes of the state p hands out, copied in kMorceaux pieces, with
// f() run after the first piece.
constexpr int kMorceaux = 16;
template <class F>
tOctets CopieEnMorceaux(CViv3& p, F f) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    tOctets r(static_cast<std::size_t>(n));
    const std::size_t m = r.size() / kMorceaux;
    for (int k = 0; k < kMorceaux; ++k) {
        const std::size_t debut = static_cast<std::size_t>(k) * m;
        const std::size_t fin = k + 1 == kMorceaux ? r.size() : debut + m;
        std::memcpy(r.data() + debut, o + debut, fin - debut);
        if (k == 0) f();
    }
    return r;
}

}  // namespace

// Two threads copy their state piecewise; between the first piece of one
// and the rest, a third thread loads the other state and the second thread
// asks for it. Each copy is the state its thread was handed, whole: none
// mixes the two (a buffer shared by the threads would, every round).
TEST(Viv3EtatConcurrent, UneCopieParFilSansCopieDechiree) {
    CInstanceEssai p = InstancePrete();
    const tOctets tEtats[2] = {EtatAvec(*p, 0.1f), EtatAvec(*p, 0.6f)};
    ASSERT_NE(tEtats[0], tEtats[1]);
    // What getChunk answers once each state is loaded (the reference).
    tOctets tAttendus[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(p->setChunk(const_cast<unsigned char*>(tEtats[i].data()), static_cast<VstInt32>(tEtats[i].size())), 0);
        tAttendus[i] = Etat(*p);
    }
    ASSERT_NE(tAttendus[0], tAttendus[1]);
    constexpr int kTours = 20;
    std::atomic<int> iPremierMorceau{0}, iCharge{0}, iDeuxiemeDemande{0};
    std::vector<tOctets> copies1, copies2;
    std::thread lecteur1([&] {
        for (int t = 0; t < kTours; ++t) {
            copies1.push_back(CopieEnMorceaux(*p, [&] {
                iPremierMorceau.store(t + 1, std::memory_order_release);
                Attend(iDeuxiemeDemande, t + 1);
            }));
        }
    });
    std::thread chargeur([&] {
        for (int t = 0; t < kTours; ++t) {
            Attend(iPremierMorceau, t + 1);
            const tOctets& e = tEtats[t % 2];
            p->setChunk(const_cast<unsigned char*>(e.data()), static_cast<VstInt32>(e.size()));
            iCharge.store(t + 1, std::memory_order_release);
        }
    });
    std::thread lecteur2([&] {
        for (int t = 0; t < kTours; ++t) {
            Attend(iCharge, t + 1);
            copies2.push_back(CopieEnMorceaux(*p, [] {}));
            iDeuxiemeDemande.store(t + 1, std::memory_order_release);
        }
    });
    // Round t: the first reader asks while state t % 2 is loaded (the load
    // of round t - 1, or the reference's last for round 0), the second
    // after the load of round t.
    lecteur1.join();
    chargeur.join();
    lecteur2.join();
    ASSERT_EQ(copies1.size(), static_cast<std::size_t>(kTours));
    ASSERT_EQ(copies2.size(), static_cast<std::size_t>(kTours));
    for (int t = 0; t < kTours; ++t) {
        EXPECT_TRUE(copies1[t] == tAttendus[(t + 1) % 2]) << "first reader, round " << t;
        EXPECT_TRUE(copies2[t] == tAttendus[t % 2]) << "second reader, round " << t;
    }
}

// The same three threads running free, the readers a fixed number of
// rounds each (fewer in a reduced build: support/CasReduits.h): every copy
// is one of the two states whole.
TEST(Viv3EtatConcurrent, CopiesLibresPendantLesChargements) {
    CInstanceEssai p = InstancePrete();
    const tOctets tEtats[2] = {EtatAvec(*p, 0.1f), EtatAvec(*p, 0.6f)};
    tOctets tAttendus[2];
    for (int i = 0; i < 2; ++i) {
        p->setChunk(const_cast<unsigned char*>(tEtats[i].data()), static_cast<VstInt32>(tEtats[i].size()));
        tAttendus[i] = Etat(*p);
    }
    constexpr int kTours = cas_reduits::Nombre(60, 15);
    std::atomic<int> iLecteursFinis{0};
    std::atomic<int> iDechirees{0};
    auto lecteur = [&] {
        for (int t = 0; t < kTours; ++t) {
            const tOctets c = CopieEnMorceaux(*p, [] { std::this_thread::yield(); });
            if (c != tAttendus[0] && c != tAttendus[1]) iDechirees.fetch_add(1);
        }
        iLecteursFinis.fetch_add(1, std::memory_order_acq_rel);
    };
    std::thread l1(lecteur), l2(lecteur);
    std::thread chargeur([&] {
        for (int t = 0; iLecteursFinis.load(std::memory_order_acquire) < 2 || t < 4; ++t) {
            const tOctets& e = tEtats[t % 2];
            p->setChunk(const_cast<unsigned char*>(e.data()), static_cast<VstInt32>(e.size()));
        }
    });
    l1.join();
    l2.join();
    chargeur.join();
    EXPECT_EQ(iDechirees.load(), 0);
}

// More threads than the copies made with the instance: sixteen threads each
// take the state, then, while a third party loads the other state and every
// other thread takes its own copy, each one's copy stays as it was handed
// out until that thread's next call.
TEST(Viv3EtatConcurrent, SeizeFilsGardentChacunLeurCopie) {
    CInstanceEssai p = InstancePrete();
    const tOctets tEtats[2] = {EtatAvec(*p, 0.1f), EtatAvec(*p, 0.6f)};
    constexpr int kFils = 16;
    constexpr int kTours = 6;
    std::atomic<int> iPris{0}, iCharges{0}, iVerifies{0};
    std::atomic<int> iChangees{0}, iDechirees{0};
    tOctets tAttendus[2];
    for (int i = 0; i < 2; ++i) {
        p->setChunk(const_cast<unsigned char*>(tEtats[i].data()), static_cast<VstInt32>(tEtats[i].size()));
        tAttendus[i] = Etat(*p);
    }
    std::vector<std::thread> fils;
    for (int f = 0; f < kFils; ++f)
        fils.emplace_back([&] {
            for (int t = 0; t < kTours; ++t) {
                void* d = nullptr;
                const VstInt32 n = p->getChunk(&d, false);
                const unsigned char* o = static_cast<const unsigned char*>(d);
                const tOctets c(o, o + n);
                if (c != tAttendus[0] && c != tAttendus[1]) iDechirees.fetch_add(1);
                iPris.fetch_add(1, std::memory_order_acq_rel);
                // Every thread has its copy and the other state is loaded.
                Attend(iCharges, t + 1);
                if (std::memcmp(o, c.data(), c.size()) != 0) iChangees.fetch_add(1);
                iVerifies.fetch_add(1, std::memory_order_acq_rel);
                Attend(iCharges, t + 1);
                // The next round starts once every thread has checked.
                while (iVerifies.load(std::memory_order_acquire) < kFils * (t + 1)) std::this_thread::yield();
            }
        });
    std::thread chargeur([&] {
        for (int t = 0; t < kTours; ++t) {
            Attend(iPris, kFils * (t + 1));
            const tOctets& e = tEtats[(t + 1) % 2];
            p->setChunk(const_cast<unsigned char*>(e.data()), static_cast<VstInt32>(e.size()));
            // The loader asks too: its copy is its own.
            Etat(*p);
            iCharges.store(t + 1, std::memory_order_release);
        }
    });
    for (std::thread& f : fils) f.join();
    chargeur.join();
    EXPECT_EQ(iDechirees.load(), 0);
    EXPECT_EQ(iChangees.load(), 0) << "a copy changed before its thread's next call";
}
