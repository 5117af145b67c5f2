#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "dsp/modules/CChaox.h"
#include "dsp/modules/CEnveloppe.h"
#include "dsp/modules/CLfo.h"
#include "dsp/modules/CNoise.h"
#include "dsp/modules/CRythmLfo.h"
#include "dsp/modules/CTablesStatiques.h"
#include "dsp/modules/CVca1.h"
#include "dsp/modules/CVca2.h"
#include "dsp/modules/CVca3.h"

// Instances made, initialised and destroyed on several host threads at once:
// no construction is lost from the instance counts, and the class random
// values step once per construction (none taken twice, none skipped), as
// they would one thread after the other.

namespace {

constexpr int kNbFils = 4;
constexpr int kParFil = 40;
constexpr int N = 44;

// The class random steps, written out here: the LFO's 3.996 (single
// precision) logistic map with 0 and 1 replaced, and the rhythmic LFO's and
// chaotic source's map held within 1e-6..0.999999.
double PasLfo(double v) {
    v = static_cast<double>(3.996f) * v * (1.0 - v);
    if (v == 0.0) v = 1e-6;
    if (v == 1.0) v = 0.999999;
    return v;
}
double PasClasse(double v) {
    v = 3.996000051498413 / 4.0 * 4.0 * v * (1.0 - v);
    return std::min(0.999999, std::max(1e-6, v));
}
double Avance(double v, long n, double (*pas)(double)) {
    for (long i = 0; i < n; ++i) v = pas(v);
    return v;
}

struct stLot {
    std::vector<std::unique_ptr<CLfo>> lfo;
    std::vector<std::unique_ptr<CRythmLfo>> rythme;
    std::vector<std::unique_ptr<CChaox>> chaox;
    std::vector<std::unique_ptr<CNoise>> bruit;
    std::vector<std::unique_ptr<CEnveloppe>> enveloppe;
    std::vector<std::unique_ptr<CVca1>> vca1;
    std::vector<std::unique_ptr<CVca2>> vca2;
    std::vector<std::unique_ptr<CVca3>> vca3;
};

TEST(InstancesConcurrentes, CompteursEtTiragesSurPlusieursFils) {
    CTablesStatiques tables;
    // A reference instance before and after the threads gives the class
    // randoms' positions.
    auto lfoAvant = std::make_unique<CLfo>();
    auto rythmeAvant = std::make_unique<CRythmLfo>();
    auto chaoxAvant = std::make_unique<CChaox>();
    const auto nLfo = CLfo::NbInstances(), nRythme = CRythmLfo::NbInstances(),
               nChaox = CChaox::NbInstances(), nEnv = CEnveloppe::NbInstances(),
               nVca1 = CVca1::NbInstances(), nVca2 = CVca2::NbInstances(),
               nVca3 = CVca3::NbInstances(), nBruit = CNoise::NbInstancesConstruites();

    std::vector<stLot> lots(kNbFils);
    std::vector<std::thread> fils;
    for (int f = 0; f < kNbFils; ++f) {
        fils.emplace_back([&lots, &tables, f] {
            stLot& l = lots[static_cast<std::size_t>(f)];
            for (int i = 0; i < kParFil; ++i) {
                l.lfo.push_back(std::make_unique<CLfo>());
                l.lfo.back()->Init(48000.0f, tables.GetPtrTable(kTableSinus), N, 0, 0);
                l.rythme.push_back(std::make_unique<CRythmLfo>());
                l.rythme.back()->Init(48000.0f, N);
                l.chaox.push_back(std::make_unique<CChaox>());
                l.chaox.back()->Init(48000.0f, N);
                l.bruit.push_back(std::make_unique<CNoise>());
                l.bruit.back()->Init(48000.0f, N);
                l.enveloppe.push_back(std::make_unique<CEnveloppe>());
                l.enveloppe.back()->Init(48000.0f, N);
                l.vca1.push_back(std::make_unique<CVca1>());
                l.vca1.back()->Init(48000.0f, N);
                l.vca2.push_back(std::make_unique<CVca2>());
                l.vca2.back()->Init(48000.0f, N);
                l.vca3.push_back(std::make_unique<CVca3>());
                l.vca3.back()->Init(48000.0f, N);
            }
        });
    }
    for (std::thread& t : fils) t.join();
    fils.clear();

    const int total = kNbFils * kParFil;
    EXPECT_EQ(CLfo::NbInstances(), nLfo + total);
    EXPECT_EQ(CRythmLfo::NbInstances(), nRythme + total);
    EXPECT_EQ(CChaox::NbInstances(), nChaox + total);
    EXPECT_EQ(CEnveloppe::NbInstances(), nEnv + total);
    EXPECT_EQ(CVca1::NbInstances(), nVca1 + total);
    EXPECT_EQ(CVca2::NbInstances(), nVca2 + total);
    EXPECT_EQ(CVca3::NbInstances(), nVca3 + total);
    EXPECT_EQ(CNoise::NbInstancesConstruites(), nBruit + total);

    // Every LFO drew its own step of the chain: the draws are the `total`
    // steps that follow the reference instance's, in some order.
    std::vector<double> tirages, attendus;
    double v = lfoAvant->AleatInstance();
    for (int i = 0; i < total; ++i) attendus.push_back(v = PasLfo(v));
    for (const stLot& l : lots)
        for (const auto& p : l.lfo) tirages.push_back(p->AleatInstance());
    std::sort(tirages.begin(), tirages.end());
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(tirages, attendus);
    // The chaotic sources each took six consecutive steps: their first draws
    // are every sixth step after the reference instance's six.
    tirages.clear();
    attendus.clear();
    v = Avance(chaoxAvant->Z(), 3, PasClasse);
    for (int i = 0; i < total; ++i) {
        attendus.push_back(PasClasse(v));
        v = Avance(v, 6, PasClasse);
    }
    for (const stLot& l : lots)
        for (const auto& p : l.chaox) tirages.push_back(p->X());
    std::sort(tirages.begin(), tirages.end());
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(tirages, attendus);

    // After the threads, the next instances continue the chains.
    const double lfoAttendu = Avance(lfoAvant->AleatInstance(), total + 1, PasLfo);
    EXPECT_EQ(CLfo().AleatInstance(), lfoAttendu);
    EXPECT_EQ(CChaox().X(), PasClasse(v));

    // Destruction on several threads counts every instance down.
    for (int f = 0; f < kNbFils; ++f) {
        fils.emplace_back([&lots, f] {
            stLot& l = lots[static_cast<std::size_t>(f)];
            for (auto& p : l.lfo) p->Fin();
            for (auto& p : l.rythme) p->Fin();
            for (auto& p : l.chaox) p->Fin();
            for (auto& p : l.bruit) p->Fin();
            for (auto& p : l.enveloppe) p->Fin();
            for (auto& p : l.vca1) p->Fin();
            for (auto& p : l.vca2) p->Fin();
            for (auto& p : l.vca3) p->Fin();
            l = stLot{};
        });
    }
    for (std::thread& t : fils) t.join();
    EXPECT_EQ(CLfo::NbInstances(), nLfo);
    EXPECT_EQ(CRythmLfo::NbInstances(), nRythme);
    EXPECT_EQ(CChaox::NbInstances(), nChaox);
    EXPECT_EQ(CEnveloppe::NbInstances(), nEnv);
    EXPECT_EQ(CVca1::NbInstances(), nVca1);
    EXPECT_EQ(CVca2::NbInstances(), nVca2);
    EXPECT_EQ(CVca3::NbInstances(), nVca3);
    EXPECT_EQ(CNoise::NbInstancesConstruites(), nBruit + total);  // never counted down
}

}  // namespace
