// Every change of state takes effect at a fixed sample of the stream: a
// loaded state before the first sample of the next block, the start-up
// program before the first sample, a MIDI program change's fade at its own
// sample and its program at the fade's end, host values held to 0..1, and
// the audio thread renders all of it without allocating.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CFonduProgramme.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"

namespace {

std::vector<VstMidiEvent> Accord(int iDecalage) {
    return {Midi(iDecalage, 0x90, 57, 100), Midi(iDecalage, 0x90, 60, 100), Midi(iDecalage, 0x90, 64, 100)};
}

using mesures::Crete;

// A state unlike the start-up program: the known patch with its oscillators
// tuned up, another filter and envelope, and every layer-1 step on in the
// sequencer rows. Made by an
// instance of our own and taken with getChunk.
std::vector<unsigned char> EtatDistinct() {
    CInstanceEssai p;
    ParamProgramme_3_0& prog = p->ProgrammeCourant();
    for (int k = 0; k < kNbPasSequenceur; ++k) {
        prog.mParametres.fSequenceur[0][k] = static_cast<float>(k % 7) / 7.0f;
        prog.mParametres.fSequenceur[2][k] = 1.0f;
    }
    // The three oscillators tuned up, the filter and envelope moved.
    for (int i : {0, 4, 8}) p->setParameter(i, 0.8f);
    p->setParameter(14, 0.35f);
    p->setParameter(15, 0.6f);
    p->setParameter(20, 0.8f);
    p->DemandeReapplication();
    void* pDonnees = nullptr;
    const VstInt32 n = p->getChunk(&pDonnees, false);
    const unsigned char* o = static_cast<const unsigned char*>(pDonnees);
    return std::vector<unsigned char>(o, o + n);
}

// Both channels one after the other.
std::vector<float> Canaux(const stRenduCanaux& r) {
    std::vector<float> v = r.g;
    v.insert(v.end(), r.d.begin(), r.d.end());
    return v;
}

// A new instance with its real timer thread, running, which loads a state
// and renders at once; paced in real time or not.
std::vector<float> RenduEnfant(const std::vector<unsigned char>& etat, float fe, int iBloc, bool bRythme, int n) {
    return DansUnProcessus([&] {
        CInstanceEssai::stReglages reg;
        reg.iMode = CMinuterie::eMode::Fil;
        reg.bPatch = false;
        CInstanceEssai p(reg);
        p->setSampleRate(fe);
        p->resume();
        RendsEnBlocs(*p, iBloc, iBloc);  // the host has been running
        std::vector<unsigned char> c = etat;
        p->setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
        return Canaux(RendsEnBlocs(*p, n, iBloc, Accord(0), bRythme ? fe : 0.0));
    });
}

}  // namespace

// A loaded state plays from the first sample of the next block, whatever
// the timer thread does: five renders faster than real time equal one paced
// in real time, sample for sample, for host blocks of 64, 512 and 4096 at
// three rates; and they play the loaded sound, not the start-up one. A
// reduced build (support/CasReduits.h) makes one render faster than real
// time for each.
TEST(Viv3TempsDuFlux, EtatChargeJoueDesLeBlocSuivant) {
    const std::vector<unsigned char> etat = EtatDistinct();
    for (float fe : {44100.0f, 48000.0f, 96000.0f})
        for (int iBloc : {64, 512, 4096}) {
            const int n = static_cast<int>(0.3f * fe);
            const std::vector<float> ref = RenduEnfant(etat, fe, iBloc, true, n);
            ASSERT_EQ(ref.size(), 2 * static_cast<std::size_t>(n)) << fe << " " << iBloc;
            EXPECT_GT(Crete(ref, 0, ref.size()), 0.01) << fe;
            for (int essai = 0; essai < cas_reduits::Nombre(5, 1); ++essai)
                ASSERT_TRUE(RenduEnfant(etat, fe, iBloc, false, n) == ref)
                    << fe << " Hz, blocks of " << iBloc << ", run " << essai;
        }
    // The same chord on the start-up program sounds otherwise.
    const std::vector<float> depart = DansUnProcessus([] {
        CInstanceEssai::stReglages reg;
        reg.iMode = CMinuterie::eMode::Fil;
        reg.bPatch = false;
        CInstanceEssai p(reg);
        p->resume();
        RendsEnBlocs(*p, 64, 64);
        return Canaux(RendsEnBlocs(*p, 17640, 64, Accord(0)));
    });
    ASSERT_FALSE(depart.empty());
    EXPECT_FALSE(depart == RenduEnfant(etat, 44100.0f, 64, false, 17640)) << "the loaded state is what plays";
}

// Saved right after a load, while the audio thread renders: the block
// handed back is the loaded one, byte for byte, sequencer rows included,
// before and after the audio thread has applied it.
TEST(Viv3Concurrent, EtatSauveJusteApresLeChargement) {
    const std::vector<unsigned char> etat = EtatDistinct();
    CInstanceEssai::stReglages reg;
    reg.iMode = CMinuterie::eMode::Fil;
    reg.bPatch = false;
    CInstanceEssai p(reg);
    p->resume();
    std::atomic<int> iBlocs{0};
    std::thread audio([&] {
        std::vector<float> g(256), d(256);
        float* s[2] = {g.data(), d.data()};
        for (int k = 0; k < 400; ++k) {
            p->processReplacing(nullptr, s, 256);
            iBlocs.store(k + 1, std::memory_order_release);
        }
    });
    while (iBlocs.load(std::memory_order_acquire) < 20) std::this_thread::yield();
    std::vector<unsigned char> c = etat;
    ASSERT_EQ(p->setChunk(c.data(), static_cast<VstInt32>(c.size()), false), 0);
    void* pDonnees = nullptr;
    VstInt32 n = p->getChunk(&pDonnees, false);
    ASSERT_EQ(static_cast<std::size_t>(n), etat.size());
    EXPECT_EQ(std::memcmp(pDonnees, etat.data(), etat.size()), 0) << "saved right after the load";
    // Once the audio thread has rendered two more blocks (the first applies
    // the loaded state), while it still renders.
    const int iApres = std::min(iBlocs.load(std::memory_order_acquire) + 2, 400);
    while (iBlocs.load(std::memory_order_acquire) < iApres) std::this_thread::yield();
    n = p->getChunk(&pDonnees, false);
    ASSERT_EQ(static_cast<std::size_t>(n), etat.size());
    EXPECT_EQ(std::memcmp(pDonnees, etat.data(), etat.size()), 0) << "saved once the audio thread applied it";
    audio.join();
    n = p->getChunk(&pDonnees, false);
    EXPECT_EQ(std::memcmp(pDonnees, etat.data(), etat.size()), 0) << "saved once the engine holds it";
}

// The start-up program sounds from the first sample: a chord in the first
// block of a new instance peaks as the same chord 3 s later (within 1 dB)
// and still sounds after 1 s.
TEST(Viv3TempsDuFlux, AccordDuPremierBloc) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        const std::size_t n = static_cast<std::size_t>(1.5f * fe);
        CInstanceEssai::stReglages reg;
        reg.bPatch = false;
        CInstanceEssai a(reg);
        a->setSampleRate(fe);
        const stRenduCanaux r1 = RendsEnBlocs(*a, static_cast<int>(n), 512, Accord(0));
        CInstanceEssai b(reg);
        b->setSampleRate(fe);
        RendsEnBlocs(*b, static_cast<int>(3.0f * fe), 512);
        const stRenduCanaux r2 = RendsEnBlocs(*b, static_cast<int>(n), 512, Accord(0));
        const double c1 = Crete(r1.g, 0, n / 3), c2 = Crete(r2.g, 0, n / 3);
        ASSERT_GT(c2, 1e-3) << fe;
        EXPECT_NEAR(20.0 * std::log10(c1 / c2), 0.0, 1.0) << fe;
        const std::size_t s = static_cast<std::size_t>(fe);
        EXPECT_GT(mesures::Rms(r1.g, s, s + s / 10), 0.1 * mesures::Rms(r2.g, s, s + s / 10)) << fe << ": still sounding";
    }
}

namespace {

// A host whose process level is offline (4).
VstIntPtr HoteHorsLigne(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterGetCurrentProcessLevel) return 4;
    if (opcode == audioMasterVersion) return 2400;
    return 0;
}

// An offline render with the real timer thread ticking every dPeriode
// seconds: iChargements times the host loads a state while processing is
// suspended, then resumes and renders a block at once; then a chord, and in
// the 20th block after it (when bChangement) a MIDI program change. Each
// render in a fresh process; channel 1 from the chord on.
struct stChangementHorsLigne {
    static constexpr int kBloc = 512;
    static constexpr int kDecalage = 300;  // in the 20th block
    static constexpr int kBlocChangement = 20;
    static constexpr int n = 44100;
    static constexpr long kEchantillon = kBlocChangement * kBloc + kDecalage;

    double dPeriode = CMinuterie::kPeriodeIdle;
    int iChargements = 0;
    std::vector<unsigned char> etat;

    std::vector<float> Rendu(bool bChangement) const {
        return DansUnProcessus([&] {
            CInstanceEssai::stReglages reg;
            reg.iMode = CMinuterie::eMode::Fil;
            reg.hote = &HoteHorsLigne;
            reg.dPeriode = dPeriode;
            CInstanceEssai p(reg);
            p->resume();
            std::vector<float> g(kBloc), d(kBloc);
            float* s[2] = {g.data(), d.data()};
            std::vector<float> v;
            for (int k = 0; k < iChargements; ++k) {
                p->suspend();
                std::vector<unsigned char> c = etat;
                p->setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
                p->resume();
                Envoie(*p, Accord(k % 64));
                p->processReplacing(nullptr, s, kBloc);
                v.insert(v.end(), g.begin(), g.end());
            }
            std::vector<float> r(static_cast<std::size_t>(n));
            for (int k = 0; k * kBloc < n; ++k) {
                std::vector<VstMidiEvent> ev;
                if (k == 0) ev = Accord(0);
                if (k == kBlocChangement && bChangement) ev.push_back(Midi(kDecalage, 0xC0, 0, 0));
                Envoie(*p, ev);
                const int m = std::min(kBloc, n - k * kBloc);
                p->processReplacing(nullptr, s, m);
                std::copy_n(g.data(), m, r.data() + k * kBloc);
            }
            // The blocks after each load come last: the render itself first.
            r.insert(r.end(), v.begin(), v.end());
            return r;
        });
    }

    static void Envoie(CViv3& p, std::vector<VstMidiEvent> ev) {
        if (ev.empty()) return;
        VstEventsN<8> l{};
        l.numEvents = static_cast<VstInt32>(ev.size());
        for (std::size_t i = 0; i < ev.size(); ++i) l.events[i] = reinterpret_cast<VstEvent*>(&ev[i]);
        p.processEvents(l.Liste());
    }

    // The same on every run, equal to the render without the change up to
    // the change's sample, fading out from there, silent half a second on.
    void Verifie(int iEssais) const {
        const std::vector<float> sans = Rendu(false);
        const std::vector<float> ref = Rendu(true);
        ASSERT_EQ(ref.size(), static_cast<std::size_t>(n + iChargements * kBloc));
        ASSERT_EQ(sans.size(), ref.size());
        const long e = kEchantillon;
        EXPECT_TRUE(std::equal(ref.begin(), ref.begin() + e, sans.begin())) << "the same up to the change";
        EXPECT_TRUE(std::equal(ref.begin() + n, ref.end(), sans.begin() + n)) << "the same after each load";
        EXPECT_FALSE(std::equal(ref.begin() + e, ref.begin() + e + 64, sans.begin() + e))
            << "the fade-out starts at the change's sample";
        EXPECT_EQ(ref[static_cast<std::size_t>(e + 22049)], 0.0f) << "faded out on the half second's last sample";
        for (int essai = 0; essai < iEssais; ++essai) EXPECT_TRUE(Rendu(true) == ref) << "run " << essai;
    }
};

}  // namespace

// A MIDI program change in the middle of an offline render, with the real
// timer thread: the output is the same on every run, equal to the render
// without the change up to the change's sample, and fades out from there.
TEST(Viv3TempsDuFlux, ChangementDeProgrammeHorsLigne) {
    stChangementHorsLigne c;
    c.Verifie(4);
}

// The same with the timer thread ticking as fast as it can, and the host
// loading a state while processing is suspended and rendering at once, many
// times: whenever the ticks fall, they never reach the engine, so no block
// is silenced or put off by them and every run renders alike.
TEST(Viv3TempsDuFlux, ChangementDeProgrammeHorsLigneMinuterieHostileFils) {
    stChangementHorsLigne c;
    c.dPeriode = 1e-5;
    c.iChargements = 24;
    c.etat = EtatDistinct();
    c.Verifie(6);
}

// The 152 host parameters set to out-of-range and non-finite values while a
// chord plays: the output stays finite and equals the output with each
// value held to 0..1 (a non-finite value: the value it had); back to their
// values, the instance sounds as before.
TEST(Viv3TempsDuFlux, ValeursHorsBornesTenues) {
    const float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        bool bGarde;  // non-finite: the stored value stays
        float tenue;
    } tCas[] = {{std::nanf(""), true, 0.0f}, {kInf, true, 0.0f}, {-kInf, true, 0.0f},
                {-1.0f, false, 0.0f},        {2.0f, false, 1.0f}, {1e30f, false, 1.0f}};
    for (const auto& c : tCas) {
        // iMode 0: the value itself, 1: the value held (or nothing for a
        // non-finite one); then every parameter back to its value.
        auto rendu = [&](int iMode) {
            return DansUnProcessus([&] {
                CInstanceEssai p;
                p->resume();
                std::vector<float> avant(CViv3::kNbParametres);
                for (int i = 0; i < CViv3::kNbParametres; ++i) avant[static_cast<std::size_t>(i)] = p->getParameter(i);
                std::vector<float> v = Canaux(RendsEnBlocs(*p, 4410, 441, Accord(0)));
                for (int i = 0; i < CViv3::kNbParametres; ++i) {
                    if (iMode == 0) p->setParameter(i, c.v);
                    else if (!c.bGarde) p->setParameter(i, c.tenue);
                }
                // What is kept: the value held, or the one before.
                for (int i = 0; i < CViv3::kNbParametres; ++i) v.push_back(p->getParameter(i));
                const std::vector<float> w = Canaux(RendsEnBlocs(*p, 8820, 441));
                v.insert(v.end(), w.begin(), w.end());
                for (int i = 0; i < CViv3::kNbParametres; ++i) p->setParameter(i, avant[static_cast<std::size_t>(i)]);
                const std::vector<float> x = Canaux(RendsEnBlocs(*p, 8820, 441));
                v.insert(v.end(), x.begin(), x.end());
                return v;
            });
        };
        const std::vector<float> a = rendu(0), b = rendu(1);
        ASSERT_EQ(a.size(), 2u * (4410 + 8820 + 8820) + CViv3::kNbParametres) << c.v;
        for (float x : a) ASSERT_TRUE(std::isfinite(x)) << c.v;
        EXPECT_TRUE(a == b) << c.v;
        EXPECT_GT(Crete(a, a.size() - 2 * 8820, a.size() - 8820), 1e-3) << c.v << ": sounds again";
    }
}

// A state applied, queued changes drained, a program change's fade and its
// re-application, all on the audio thread: nothing allocates there.
TEST(Viv3TempsDuFlux, AucuneAllocationSurLeFilAudio) {
    CInstanceEssai p;
    p->resume();
    std::vector<unsigned char> etat = EtatDistinct();
    std::vector<float> g(256), d(256);
    float* s[2] = {g.data(), d.data()};
    p->processReplacing(nullptr, s, 256);
    p->setChunk(etat.data(), static_cast<VstInt32>(etat.size()), false);
    for (int i = 0; i < 152; ++i) p->setParameter(i, p->getParameter(i));
    std::vector<float> cellules(256);
    p->GetMatriceFloat(160, cellules.data(), 256);
    cellules[17] = 1.0f - cellules[17];
    p->SetMatriceFloat(160, cellules.data(), 256);
    p->setProgram(3);
    VstMidiEvent e[2] = {Midi(10, 0x90, 60, 100), Midi(30, 0xE0, 0, 70)};
    VstEventsN<2> l{};
    l.numEvents = 2;
    l.events[0] = reinterpret_cast<VstEvent*>(&e[0]);
    l.events[1] = reinterpret_cast<VstEvent*>(&e[1]);
    p->processEvents(l.Liste());
    CCompteurAllocations compteur;
    for (int k = 0; k < 200; ++k) p->processReplacing(nullptr, s, 256);  // past the fade and its re-application
    EXPECT_EQ(compteur.Nombre(), 0u);
    EXPECT_FALSE(p->Fondu().Actif());
}

namespace {

// A held note from 0 s, a program change at 1.0 s, then chords every 0.5 s
// (each held 0.3 s), at 44.1 kHz.
constexpr int kFePartition = 44100;
constexpr long kChangementPartition = kFePartition;
constexpr long tAccordsPartition[] = {3 * kFePartition / 2, 2 * kFePartition, 5 * kFePartition / 2,
                                      3 * kFePartition};
constexpr int kLongueurPartition = 7 * kFePartition / 2;

std::vector<stEvenementPartition> Partition(int iProgramme) {
    std::vector<stEvenementPartition> v;
    v.push_back({0, Midi(0, 0x90, 48, 100)});
    v.push_back({kChangementPartition, Midi(0, 0xC0, iProgramme, 0)});
    for (long t : tAccordsPartition) {
        for (const VstMidiEvent& e : Accord(0)) v.push_back({t, e});
        for (int n : {57, 60, 64}) v.push_back({t + 3 * kFePartition / 10, Midi(0, 0x80, n, 0)});
    }
    return v;
}

}  // namespace

// A note, a program change at 1.0 s and chords every 0.5 s after it, over
// process levels 0, 2 and 4, host blocks of 64 to 4096 and two host speeds
// (flat out with the timer thread ticking as fast as it can, or paced, the
// timer ticking between blocks): the program is applied by the audio thread
// at the end of the fade-out, so every chord after the fade sounds (the
// one struck at the fade's bottom at full level, as the next) and the
// renders of one block size are the same sample for sample. A reduced build
// (support/CasReduits.h) compares, at each block size, the render at level
// 0 flat out with one paced render, at level 2 or 4 in turn.
TEST(Viv3TempsDuFlux, ChangementDeProgrammeMemeRenduAChaqueNiveauBlocEtVitesse) {
    const std::vector<stEvenementPartition> ev = Partition(1);
    const int n = kLongueurPartition;
    std::vector<std::vector<float>> parBloc;
    const int tBlocs[] = {64, 256, 1024, 4096};
    for (int i = 0; i < 4; ++i) {
        const int iBloc = tBlocs[i];
        std::vector<float> ref;
        for (int iNiveau : {0, 2, 4})
            for (bool bRythme : {false, true}) {
                if (cas_reduits::kReduits && !(iNiveau == 0 && !bRythme) &&
                    !(iNiveau == (i % 2 == 0 ? 2 : 4) && bRythme))
                    continue;
                const std::vector<float> r = RenduPartition(ev, iNiveau, iBloc, bRythme, n);
                ASSERT_EQ(r.size(), 2u * n) << iBloc << " " << iNiveau << " " << bRythme;
                if (ref.empty()) {
                    ref = r;
                    const std::vector<float> c = Canal1(r, iBloc, n);
                    // The held note fades linearly from the change's sample.
                    const long e = kChangementPartition;
                    EXPECT_EQ(c[static_cast<std::size_t>(e + kFePartition / 2 - 1)], 0.0f) << iBloc;
                    EXPECT_GT(Crete(c, e - 2205, e), 1e-3) << iBloc << ": the note before the change";
                    const double avant = Crete(c, e - 2205, e), milieu = Crete(c, e + 10800, e + 11250);
                    EXPECT_LT(milieu, 0.6 * avant) << iBloc << ": half-way down the fade";
                    EXPECT_GT(milieu, 0.3 * avant) << iBloc << ": not cut early";
                    for (long t : tAccordsPartition)
                        EXPECT_GT(Crete(c, static_cast<std::size_t>(t), static_cast<std::size_t>(t + 6615)), 1e-2)
                            << iBloc << ": the chord at " << t << " sounds";
                    // The chord at the fade's bottom: at full level, not faded in.
                    const std::size_t a = tAccordsPartition[0], b = tAccordsPartition[1];
                    EXPECT_NEAR(20.0 * std::log10(Crete(c, a, a + 6615) / Crete(c, b, b + 6615)), 0.0, 1.0) << iBloc;
                    parBloc.push_back(c);
                } else {
                    EXPECT_TRUE(r == ref) << "blocks of " << iBloc << ", level " << iNiveau
                                          << (bRythme ? ", paced" : ", flat out");
                }
            }
    }
    // Renders of different block sizes: the engine's frames fall at other
    // samples, so they are alike but not equal.
    for (std::size_t k = 1; k < parBloc.size(); ++k)
        RecordProperty("blocs_egaux_" + std::to_string(k), parBloc[k] == parBloc[0] ? "oui" : "non");
}

// A program change over silence at 0 s and a chord at 0.01 s: the change is
// applied at its own sample without a fade, and the chord plays at full
// level from its first sample, as the same chord a second later.
TEST(Viv3TempsDuFlux, ChangementDeProgrammeSurLeSilenceSansFondu) {
    const int iAccord = 441;
    const int n = iAccord + kFePartition + 6615;
    // The chord 0.01 s after the change, or (the reference) 1.01 s after.
    auto partition = [&](long t) {
        std::vector<stEvenementPartition> ev = {{0, Midi(0, 0xC0, 1, 0)}};
        for (const VstMidiEvent& e : Accord(0)) ev.push_back({t, e});
        return ev;
    };
    // The host ticks the timer between blocks: what this checks is the
    // change's own sample, not a race with a timer thread (which, under a
    // heavily loaded emulator, was once seen to put the change a piece late).
    for (int iBloc : {64, 512}) {
        const std::vector<float> c = Canal1(RenduPartition(partition(iAccord), 2, iBloc, true, n), iBloc, n);
        const std::vector<float> r =
            Canal1(RenduPartition(partition(iAccord + kFePartition), 2, iBloc, true, n), iBloc, n);
        ASSERT_EQ(c.size(), static_cast<std::size_t>(n));
        ASSERT_EQ(r.size(), static_cast<std::size_t>(n));
        const std::size_t a = iAccord, b = iAccord + kFePartition;
        const double r1 = mesures::Rms(c, a, a + 6615), r2 = mesures::Rms(r, b, b + 6615);
        ASSERT_GT(r2, 1e-4) << iBloc;
        EXPECT_NEAR(20.0 * std::log10(r1 / r2), 0.0, 0.5) << iBloc << ": the chord's first 150 ms";
        // Not faded in: a fade-in would hold its first 10 ms near -34 dB.
        EXPECT_GT(Crete(c, a, a + 441), 0.5 * Crete(r, b, b + 441)) << iBloc << ": full level at once";
    }
    // Applied at once: no fade under way after the change's block.
    CInstanceEssai::stReglages reg;
    reg.bPatch = false;
    CInstanceEssai p(reg);
    p->resume();
    RendsEnBlocs(*p, 64, 64, {Midi(0, 0xC0, 1, 0)});
    EXPECT_EQ(p->ProgrammeApplique().iGeneration, 1u);
    EXPECT_FALSE(p->Fondu().Actif());
}

namespace {

// The sixteen factory programs' states, each taken with getChunk after bank
// select 0 and a program change reached it (the browser sorted "All").
std::vector<std::vector<unsigned char>> EtatsUsine() {
    CInstanceEssai p = InstancePrete();
    p->resume();
    p->Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);  // "All"
    p->RafraichitInstantane();
    std::vector<std::vector<unsigned char>> v;
    for (int k = 0; k < 16; ++k) {
        std::vector<VstMidiEvent> e = {Midi(0, 0xB0, 0, 0), Midi(10, 0xC0, k, 0)};
        for (int t = 0; t < 5; ++t) {
            RendsEnBlocs(*p, 8820, 441, t == 0 ? e : std::vector<VstMidiEvent>{});
            p->TicMinuterie();
        }
        void* pDonnees = nullptr;
        const VstInt32 n = p->getChunk(&pDonnees, false);
        const unsigned char* o = static_cast<const unsigned char*>(pDonnees);
        v.emplace_back(o, o + n);
    }
    return v;
}

// How the factory program reaches the instance.
enum class eCharge { Frais, ApresAutre, Panneau };

// In a process of its own, at rate fe in host blocks of fe / 100 (the
// program-change fade, half a second, ends on a block's last sample, so that
// a chord reaches the fade's bottom at its own first sample). Frais: a fresh
// instance loads etat with setChunk at the sample of a chord. ApresAutre: the
// instance first plays another program (a chord struck and released, its
// tail still sounding), then the same. Panneau: while the other program's
// chord still sounds, factory program k is chosen in the preset
// browser as the panel chooses it, and the chord is struck at the sample
// where the browser's fade has gone silent and the program is applied
// again (over silence the choice plays at once, with no fade: see the
// tests of edits with no audio). Both channels of the
// chord's first 150 ms.
std::vector<float> AccordApresChargement(eCharge e, const std::vector<unsigned char>& etat,
                                         const std::vector<unsigned char>& autre, int k, float fe) {
    return DansUnProcessus([&] {
        const int iBloc = static_cast<int>(fe) / 100;
        const int iDemi = static_cast<int>(fe) / 2;
        CInstanceEssai p = InstancePrete();
        p->setSampleRate(fe);
        p->resume();
        RendsEnBlocs(*p, iBloc, iBloc);
        if (e != eCharge::Frais) {
            std::vector<unsigned char> a = autre;
            p->setChunk(a.data(), static_cast<VstInt32>(a.size()), false);
            RendsEnBlocs(*p, iDemi, iBloc, Accord(0));
            // Chosen in the panel while the chord still sounds (the load
            // releases it): the fade runs.
            if (e != eCharge::Panneau)
                RendsEnBlocs(*p, iDemi, iBloc, {Midi(0, 0x80, 57, 0), Midi(0, 0x80, 60, 0), Midi(0, 0x80, 64, 0)});
        }
        if (e == eCharge::Panneau) {
            p->Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);  // "All"
            p->ChangeGroupePreset(0, 0, k);
            RendsEnBlocs(*p, CFonduProgramme::LongueurPour(fe), iBloc);
        } else {
            std::vector<unsigned char> c = etat;
            p->setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
        }
        return Canaux(RendsEnBlocs(*p, static_cast<int>(0.15f * fe), iBloc, Accord(0)));
    });
}

// Both channels of such a render (n samples each) without their first r
// samples: a state loaded under sounding notes ends them in a ramp of
// 5 ms, which a fresh instance has nothing to fade.
std::vector<float> HorsRampe(const std::vector<float>& v, std::size_t n, std::size_t r) {
    std::vector<float> h(v.begin() + static_cast<long>(r), v.begin() + static_cast<long>(n));
    h.insert(h.end(), v.begin() + static_cast<long>(n + r), v.end());
    return h;
}


}  // namespace

// What is applied is applied at once, from where a fresh instance starts:
// every factory program's state loaded at the sample of a chord, in an
// instance that was playing another program, sounds over the chord's first
// 150 ms (after the 5 ms ramp that ends the other program's tail) as the
// same load and chord in a fresh instance; and the program's
// own preset chosen in the panel's browser, struck at the bottom of the
// browser's fade, as that fresh render under the fade-in's gain. No amount,
// level or setting glides in from the program played before, and no phase,
// line, sequencer place, noise or voice order carries over.
TEST(Viv3TempsDuFlux, EtatChargeCommeDansUneInstanceFraiche) {
    const std::vector<std::vector<unsigned char>> etats = EtatsUsine();
    ASSERT_EQ(etats.size(), 16u);
    // Every program at 44.1 kHz; two (noise through a resonant filter, a
    // detuned pad) at 48 and 96 kHz as well. A reduced build
    // (support/CasReduits.h): every fourth program at 44.1 kHz, and each of
    // the two at one of the other rates.
    std::vector<std::pair<int, float>> cas;
    for (int k = 0; k < 16; ++k)
        if (cas_reduits::Garde(k, 4)) cas.emplace_back(k, 44100.0f);
    for (int k : {6, 14})
        for (float fe : {48000.0f, 96000.0f})
            if (!cas_reduits::kReduits || (k == 6) == (fe == 48000.0f)) cas.emplace_back(k, fe);
    for (const auto& [k, fe] : cas) {
        const std::vector<unsigned char>& autre = etats[static_cast<std::size_t>((k + 5) % 16)];
        const std::vector<unsigned char>& etat = etats[static_cast<std::size_t>(k)];
        const std::vector<float> frais = AccordApresChargement(eCharge::Frais, etat, autre, k, fe);
        const std::vector<float> apres = AccordApresChargement(eCharge::ApresAutre, etat, autre, k, fe);
        const std::vector<float> panneau = AccordApresChargement(eCharge::Panneau, etat, autre, k, fe);
        const std::size_t n = static_cast<std::size_t>(0.15f * fe);
        ASSERT_EQ(frais.size(), 2 * n) << k << " " << fe;
        ASSERT_EQ(apres.size(), frais.size()) << k << " " << fe;
        ASSERT_EQ(panneau.size(), frais.size()) << k << " " << fe;
        ASSERT_GT(mesures::Rms(frais, 0, frais.size()), 1e-4) << "program " << k << " sounds";
        // The fresh render under the fade-in: sample i of each channel at (i + 1) / L.
        const float fPas = 1.0f / static_cast<float>(CFonduProgramme::LongueurPour(fe));
        std::vector<float> fondu = frais;
        for (std::size_t i = 0; i < fondu.size(); ++i) fondu[i] *= static_cast<float>(i % n + 1) * fPas;
        const std::size_t r = static_cast<std::size_t>(0.005f * fe);
        const std::vector<float> apresH = HorsRampe(apres, n, r), fraisH = HorsRampe(frais, n, r);
        const double dApres = mesures::EcartDb(apresH, fraisH), dPanneau = mesures::EcartDb(panneau, fondu);
        std::printf("program %2d at %5.0f Hz: after another %+.3f dB%s, panel %+.3f dB%s\n", k, fe, dApres,
                    apresH == fraisH ? " (bit-equal)" : "", dPanneau, panneau == fondu ? " (bit-equal)" : "");
        EXPECT_LE(std::fabs(dApres), 0.2) << "program " << k << " at " << fe;
        EXPECT_LE(std::fabs(dPanneau), 0.2) << "program " << k << " at " << fe;
    }
}
