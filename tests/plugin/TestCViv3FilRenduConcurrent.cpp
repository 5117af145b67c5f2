// The thread that renders and a host's other thread while the panel works:
// host values set and read on the thread that renders never lock, wait,
// allocate, free or take a face turn there; a value a host's thread sets
// is the one it reads back at once, whatever the panel's pins do.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "platform/vst/CTenuesFil.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CTableParametres.h"
#include "plugin/CTourFace.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/CompteurAllocations.h"

namespace {

void BasculePin(CViv3& p, int iCellule) {
    const int n = CCommandesViv3::CellulesMatrice(160);
    std::vector<float> c(static_cast<std::size_t>(n));
    p.GetMatriceFloat(160, c.data(), n);
    c[static_cast<std::size_t>(iCellule % n)] = c[static_cast<std::size_t>(iCellule % n)] > 0.5f ? 0.0f : 1.0f;
    p.SetMatriceFloat(160, c.data(), n);
}

// What the thread that renders did, counted on it.
struct stCompte {
    std::size_t iAllocations = 0, iLiberations = 0;
    unsigned iPrises = 0, iTours = 0;
};

stCompte Compte() {
    stCompte c;
    c.iAllocations = CCompteurAllocations::AllocationsDuFil();
    c.iLiberations = CCompteurAllocations::LiberationsDuFil();
    c.iPrises = CTenuesFil::Prises();
    c.iTours = CTourFace::ToursDuFil();
    return c;
}

// The panel's thread busy for a fixed number of rounds: knob drags (of
// other parameters than the host automates), pin clicks, value reads and
// texts.
void PanneauOccupe(CViv3& p, int iTours) {
    for (int k = 0; k < iTours; ++k) {
        p.SetProgramEnCours(0);
        p.setParameter(60 + k % 40, static_cast<float>(k % 100) / 100.0f);
        p.SetProgramEnCours(1);
        BasculePin(p, k);
        (void)p.getParameter(k % 152);
        (void)p.ParamToValue(k % 152);
    }
}

constexpr int kBloc = 64;
constexpr int kParametresAutomatises = 50;

}  // namespace

// 50 automated parameters set and read between every two blocks, notes in
// the blocks, the panel's thread busy throughout: nothing on the thread that
// renders allocates, frees, takes a lock or a face turn, from the first
// counted block to the last.
TEST(Viv3FilRenduConcurrent, RienNeBloqueNiNAlloueSurLeFilQuiRend) {
    CInstanceEssai p = InstancePrete();
    p->resume();
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    auto bloc = [&](int b) {
        for (int i = 0; i < kParametresAutomatises; ++i) {
            p->setParameter(i, static_cast<float>((b + i) % 64) / 64.0f);
            (void)p->getParameter(i);
        }
        if (b % 50 == 0) EnvoieMidi(*p, {Midi(0, 0x90, 48 + b % 24, 100)});
        p->processReplacing(nullptr, s, kBloc);
    };
    // The thread's first blocks make what it keeps (its own copies).
    for (int b = 0; b < 20; ++b) bloc(b);
    // The panel's rounds all run while the blocks do: the blocks go on until
    // its thread says it is done, and at least a fixed number of them.
    std::atomic<int> iFin{0}, iPret{0};
    std::thread panneau([&] {
        iPret.store(1, std::memory_order_release);
        PanneauOccupe(*p, cas_reduits::Nombre(3000, 300));
        iFin.store(1, std::memory_order_release);
    });
    while (iPret.load(std::memory_order_acquire) == 0) std::this_thread::yield();
    const stCompte avant = Compte();
    const int kBlocsMin = cas_reduits::Nombre(2000, 300);
    int b = 20;
    for (; b < 20 + kBlocsMin || iFin.load(std::memory_order_acquire) == 0; ++b) bloc(b);
    const stCompte apres = Compte();
    panneau.join();
    EXPECT_EQ(apres.iAllocations - avant.iAllocations, 0u);
    EXPECT_EQ(apres.iLiberations - avant.iLiberations, 0u);
    EXPECT_EQ(apres.iPrises - avant.iPrises, 0u);
    EXPECT_EQ(apres.iTours - avant.iTours, 0u);
    // The values of the last pause between blocks are those set.
    for (int i = 0; i < kParametresAutomatises; ++i)
        EXPECT_FLOAT_EQ(p->getParameter(i), static_cast<float>((b - 1 + i) % 64) / 64.0f) << i;
}

// A host's thread sets parameter 2 and reads it back at once while the
// panel's thread clicks pins, processing running (a thread renders) and
// suspended: every read is the value just set.
TEST(Viv3FilRenduConcurrent, LaValeurPoseeEstRelueMalgreLesPins) {
    for (const bool bAudio : {true, false}) {
        CInstanceEssai p = InstancePrete();
        if (bAudio) p->resume();
        std::atomic<int> iFin{0};
        std::thread pins([&] {
            for (int k = 0; iFin.load(std::memory_order_acquire) == 0; ++k) BasculePin(*p, k);
        });
        std::thread rendu;
        if (bAudio)
            rendu = std::thread([&] {
                std::vector<float> g(kBloc), d(kBloc);
                float* s[2] = {g.data(), d.data()};
                while (iFin.load(std::memory_order_acquire) == 0) p->processReplacing(nullptr, s, kBloc);
            });
        const int kLectures = cas_reduits::Nombre(200000, 20000);
        int iPerimees = 0;
        float fEcart = 0.0f;
        for (int k = 0; k < kLectures; ++k) {
            const float v = static_cast<float>(k % 1000) / 1000.0f;
            p->setParameter(2, v);
            const float r = p->getParameter(2);
            if (r != v) {
                ++iPerimees;
                fEcart = std::max(fEcart, std::fabs(r - v));
            }
        }
        iFin.store(1, std::memory_order_release);
        pins.join();
        if (rendu.joinable()) rendu.join();
        EXPECT_EQ(iPerimees, 0) << (bAudio ? "processing running" : "suspended") << ", largest gap " << fEcart;
    }
}

namespace {

float ValeurSauvee(CViv3& p, int iIndex) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    auto z = std::make_unique<ZoneChunk_3_0>();
    if (n < static_cast<VstInt32>(sizeof(ZoneChunk_3_0))) return -1.0f;
    std::memcpy(z.get(), d, sizeof(ZoneChunk_3_0));
    const float* f = CTableParametres::AdresseValeur(z->mProgrammeA, iIndex);
    return f != nullptr ? *f : -1.0f;
}

}  // namespace

// A host value set on the thread that renders, between its blocks, then the
// host's suspend with no block after it: read on that thread and on another,
// and saved, it is the value set (a host that stops, then saves).
TEST(Viv3FilRenduConcurrent, UneValeurPoseeAvantLaSuspensionEstLueEtSauvee) {
    CInstanceEssai p = InstancePrete();
    p->resume();
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    p->setParameter(2, 0.8f);
    for (int b = 0; b < 4; ++b) p->processReplacing(nullptr, s, kBloc);
    p->setParameter(2, 0.12f);
    p->suspend();
    EXPECT_FLOAT_EQ(p->getParameter(2), 0.12f) << "read on the thread that set it";
    float fAutre = 0.0f, fSauvee = 0.0f;
    std::thread([&] {
        fAutre = p->getParameter(2);
        fSauvee = ValeurSauvee(*p, 2);
    }).join();
    EXPECT_FLOAT_EQ(fAutre, 0.12f) << "read on another thread";
    EXPECT_FLOAT_EQ(fSauvee, 0.12f) << "saved";
    EXPECT_FLOAT_EQ(ValeurSauvee(*p, 2), 0.12f) << "saved from the thread that set it";
}

// While host values wait for the face (another thread holds it), a value
// read back is what the program will hold: a switch's position, the other
// end of a band its pair pushes; the same once the face has taken them.
TEST(Viv3FilRenduConcurrent, UneValeurEnAttenteSeLitCommeLeProgrammeLaTiendra) {
    for (const bool bAudio : {false, true}) {
        SCOPED_TRACE(bAudio ? "processing running" : "suspended");
        CInstanceEssai p = InstancePrete();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        if (bAudio) {
            p->resume();
            p->processReplacing(nullptr, s, kBloc);
        }
        p->setParameter(70, 0.5f);
        std::atomic<int> iEtape{0};
        std::thread tenant([&] {
            p->TourFace([&] {
                iEtape.store(1, std::memory_order_release);
                while (iEtape.load(std::memory_order_acquire) != 2) std::this_thread::yield();
            });
        });
        while (iEtape.load(std::memory_order_acquire) != 1) std::this_thread::yield();
        // Set from a thread that does not render, while the face is held.
        float tLus[3] = {};
        std::thread([&] {
            p->setParameter(129, 0.4f);
            tLus[0] = p->getParameter(129);
            p->setParameter(70, 0.2f);
            p->setParameter(69, 0.9f);
            tLus[1] = p->getParameter(70);
            tLus[2] = p->getParameter(69);
        }).join();
        iEtape.store(2, std::memory_order_release);
        tenant.join();
        if (bAudio) p->processReplacing(nullptr, s, kBloc);
        EXPECT_FLOAT_EQ(tLus[0], p->getParameter(129)) << "the switch's position";
        EXPECT_FLOAT_EQ(tLus[0], 0.5f);
        EXPECT_FLOAT_EQ(tLus[1], p->getParameter(70)) << "the band's other end, pushed";
        EXPECT_GT(tLus[1], 0.2f);
        EXPECT_FLOAT_EQ(tLus[2], p->getParameter(69));
        EXPECT_FLOAT_EQ(ValeurSauvee(*p, 70), tLus[1]);
    }
}
