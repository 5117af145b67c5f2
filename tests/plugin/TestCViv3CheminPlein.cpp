// More edits between two blocks than the ring to the engine holds: a state,
// then 5,000 host values, made on other threads between two blocks or while
// blocks run, with no idle tick. Nothing is lost, merged or reordered: the
// saved state equals that of the same calls made while processing is
// suspended, and a later test note sounds as after the state and the run's
// last values alone. The other threads meet the audio thread by handshakes
// at fixed blocks.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"

namespace {

constexpr int kBloc = 256;
constexpr int kBlocAppels = 10;
constexpr int kBlocRencontre = kBlocAppels + 2;
// The test note, once every glide the values started has ended: nothing
// re-applies the program in between, so the engine plays what the calls
// left in it (the state's load restarted it from the beginning in both
// renders, at the same block).
constexpr int kBlocNote = kBlocAppels + 200;
constexpr int kBlocsNote = 40;
constexpr int kBlocs = kBlocNote + kBlocsNote;
constexpr int kValeurs = 5000;

std::vector<unsigned char> gEtat;

std::vector<unsigned char> Etat(CViv3& p) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(o, o + n);
}

// Value k of the run: a level or width of the oscillators, the noise or
// the filter (the test note sounds whatever they are; none leaves a lasting
// trace of how it glided there, as a tuning would in the oscillators'
// phases) and a value in its middle range, every parameter many times.
constexpr int kIndices[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int kParametres = static_cast<int>(sizeof kIndices / sizeof kIndices[0]);
int IndexValeur(int k) { return kIndices[(k * 37) % kParametres]; }
float ValeurK(int k) { return 0.2f + 0.6f * static_cast<float>((k * 7919) % 1000) / 1000.0f; }
void Valeur(CViv3& p, int k) { p.setParameter(IndexValeur(k), ValeurK(k)); }

// The last value of each parameter of the run, set once each: what the run
// leaves in the program.
void ValeursFinales(CViv3& p) {
    float tDerniere[CViv3::kNbParametres];
    bool tVue[CViv3::kNbParametres] = {};
    for (int k = 0; k < kValeurs; ++k) {
        tDerniere[IndexValeur(k)] = ValeurK(k);
        tVue[IndexValeur(k)] = true;
    }
    for (int i = 0; i < CViv3::kNbParametres; ++i)
        if (tVue[i]) p.setParameter(i, tDerniere[i]);
}

void Charge(CViv3& p) { p.setChunk(gEtat.data(), static_cast<VstInt32>(gEtat.size())); }

struct stResultat {
    std::vector<unsigned char> etat;
    double dRms = 0.0;
};

// How the calls are made: on the host's thread between two blocks,
// processing suspended; on another thread between two blocks (the host
// waits for it before its next block); on other threads while blocks run
// (they end before kBlocRencontre). f(p, bSuspendu) makes them.
enum class eAppels { Suspendu, EntreDeuxBlocs, PendantLesBlocs };

// bEtatAvant: the state loaded a block before the calls, on the host's
// thread.
bool bEtatAvant = false;

stResultat Rendu(CViv3& p, const std::function<void(CViv3&, bool)>& f, eAppels a) {
    const std::vector<float> v = DansUnProcessus([&] {
        gNiveauHote.store(2);
        p.resume();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        std::thread fil;
        double dSomme = 0.0;
        for (int b = 0; b < kBlocs; ++b) {
            if (b == kBlocAppels) {
                if (a == eAppels::Suspendu) {
                    p.suspend();
                    f(p, true);
                    p.resume();
                } else {
                    fil = std::thread([&] { f(p, false); });
                    if (a == eAppels::EntreDeuxBlocs) fil.join();
                }
            }
            if (b == kBlocRencontre && fil.joinable()) fil.join();
            if (b == kBlocAppels - 1 && bEtatAvant) Charge(p);
            if (b == kBlocNote) EnvoieMidi(p, {Midi(0, 0x90, 57, 100)});
            // No idle tick: what was sent reaches the engine by the blocks alone.
            p.processReplacing(nullptr, s, kBloc);
            if (b >= kBlocNote)
                for (int i = 0; i < kBloc; ++i) dSomme += double(g[i]) * g[i] + double(d[i]) * d[i];
        }
        std::vector<float> r;
        r.push_back(static_cast<float>(std::sqrt(dSomme / (2.0 * kBloc * kBlocsNote))));
        for (unsigned char c : Etat(p)) r.push_back(static_cast<float>(c));
        return r;
    });
    stResultat r;
    if (v.empty()) return r;
    r.dRms = v[0];
    for (std::size_t i = 1; i < v.size(); ++i) r.etat.push_back(static_cast<unsigned char>(v[i]));
    return r;
}

// The saved state equals the one the same calls leave while suspended; the
// test note sounds as after the state and the run's last values alone, set
// on another thread between the same two blocks (each value applied once:
// nothing of the run was lost or came in another order).
void Compare(CViv3& p, const std::function<void(CViv3&, bool)>& f, eAppels a) {
    const stResultat suspendu = Rendu(p, f, eAppels::Suspendu);
    const stResultat course = Rendu(p, f, a);
    const stResultat finales = Rendu(
        p,
        [](CViv3& v, bool) {
            if (!bEtatAvant) Charge(v);
            ValeursFinales(v);
        },
        eAppels::EntreDeuxBlocs);
    ASSERT_FALSE(suspendu.etat.empty());
    EXPECT_TRUE(course.etat == suspendu.etat) << "the saved states differ";
    EXPECT_TRUE(finales.etat == suspendu.etat) << "the run's last values are not what it leaves";
    EXPECT_GT(finales.dRms, 1e-4) << "the test note sounds";
    EXPECT_NEAR(course.dRms, finales.dRms, 0.001 * finales.dRms);
}

// The state loaded: program A another preset of the browser.
void PrepareEtat(CViv3& p) {
    const std::vector<unsigned char> avant = Etat(p);
    p.ChangePreset(5);
    gEtat = Etat(p);
    p.setChunk(const_cast<unsigned char*>(avant.data()), static_cast<VstInt32>(avant.size()));
}

}  // namespace

// A state, then 5,000 values, one thread, between two blocks.
TEST(Viv3CheminPlein, UnEtatPuisCinqMilleValeursEntreDeuxBlocs) {
    CInstanceEssai p = InstanceAForker();
    PrepareEtat(*p);
    bEtatAvant = false;
    Compare(
        *p,
        [](CViv3& v, bool) {
            Charge(v);
            for (int k = 0; k < kValeurs; ++k) Valeur(v, k);
        },
        eAppels::EntreDeuxBlocs);
}

// Two threads while blocks run, after the state loaded between two blocks
// (so that the engine starts afresh at the same block in every render):
// each sets values of its own parameters, so that every serial order ends
// the same, whichever blocks they land in.
TEST(Viv3CheminPleinFils, DeuxFilsPendantLesBlocs) {
    CInstanceEssai p = InstanceAForker();
    PrepareEtat(*p);
    bEtatAvant = true;
    Compare(
        *p,
        [](CViv3& v, bool bSuspendu) {
            auto valeurs = [&v](int iPair) {
                for (int k = 0; k < kValeurs; ++k)
                    if (IndexValeur(k) % 2 == iPair) Valeur(v, k);
            };
            if (bSuspendu) {
                valeurs(0);
                valeurs(1);
                return;
            }
            std::thread autre([&] { valeurs(1); });
            valeurs(0);
            autre.join();
        },
        eAppels::PendantLesBlocs);
}
