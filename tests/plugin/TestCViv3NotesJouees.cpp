// Notes a musician plays are never cut, thinned or lost: a value set to what
// it holds changes nothing, a key struck for one sample sounds, unison voices
// stack, a matrix preset by MIDI keeps the notes, and a state loaded under
// sounding notes ends them in a short ramp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/Mesures.h"

namespace {

constexpr int kBloc = 64;
// Factory programs by number.
constexpr int kInit = 0, kPluck = 5, kNoiseHit = 7, kEighthSequence = 10, kSpringKeys = 15;

std::vector<stEvenementPartition> Accord(long iEchantillon = 0) {
    return {{iEchantillon, Midi(0, 0x90, 57, 100)},
            {iEchantillon, Midi(0, 0x90, 60, 100)},
            {iEchantillon, Midi(0, 0x90, 64, 100)}};
}

// An instance to fork renders from (InstanceAForker) made to play factory
// program k: the preset loaded, run silent through the load's fade, then
// suspended.
void Joue(CInstanceEssai& p, int k) {
    p->TicMinuterie();
    ASSERT_EQ(p->Bibliotheque().LecturePreset(k), 0) << k;
    p->resume();
    std::vector<float> g(441), d(441);
    float* s[2] = {g.data(), d.data()};
    for (int b = 0; b < 150; ++b) {
        p->processReplacing(nullptr, s, 441);
        p->TicMinuterie();
    }
    ASSERT_FALSE(p->Fondu().Actif()) << k;
    p->suspend();
}

using mesures::Crete;
using mesures::Rms;

double Db(double x) { return 20.0 * std::log10(std::max(x, 1e-30)); }

}  // namespace

// Every parameter 0..191 set to the value it holds while a chord is held,
// one index every other block, by the host and as the panel's edit: the
// render equals the render without the sets, bit for bit. Left out: the
// sequencer's transport buttons (136..139) and the keyboard trigger (153),
// which act when pressed, and on the panel's route the A/B switch (178),
// which re-applies its program on every press.
TEST(Viv3NotesJouees, ValeurTenueNeChangeRien) {
    constexpr int kPremierBloc = 40, kPas = 2;
    constexpr int kNbIndex = 192;
    const int n = (kPremierBloc + kPas * kNbIndex + 20) * kBloc;
    auto exclu = [](int i, bool bPanneau) {
        return (i >= 136 && i <= 139) || i == 153 || (bPanneau && i == 178);
    };
    for (int k : {kInit, kEighthSequence, kSpringKeys}) {
        CInstanceEssai p = InstanceAForker();
        Joue(p, k);
        const std::vector<float> ref = RenduForke(*p, Accord(), 4, kBloc, n);
        ASSERT_EQ(ref.size(), 2u * n) << k;
        ASSERT_GT(Crete(ref, ref.size() - 2 * kBloc), 1e-3) << "program " << k << ": the chord still sounds";
        for (bool bPanneau : {false, true}) {
            stCrochetsRendu c;
            c.avant = [&](CViv3& q, int b) {
                const int i = (b - kPremierBloc) / kPas;
                if (b < kPremierBloc || (b - kPremierBloc) % kPas != 0 || i >= kNbIndex || exclu(i, bPanneau)) return;
                if (bPanneau)
                    q.setParameterAutomated(i, q.getParameter(i));
                else
                    q.setParameter(i, q.getParameter(i));
            };
            const std::vector<float> r = RenduForke(*p, Accord(), 4, kBloc, n, c);
            ASSERT_EQ(r.size(), ref.size());
            // Both channels of each block lie together: the first block that differs.
            std::size_t d = 0;
            while (d < r.size() && r[d] == ref[d]) ++d;
            const int b = static_cast<int>(d / (2 * kBloc));
            EXPECT_EQ(d, r.size()) << "program " << k << (bPanneau ? ", panel" : ", host")
                                   << ": the render differs from block " << b << ", after index "
                                   << (b - kPremierBloc) / kPas << " was set";
        }
    }
}

// A note held 1 to 45 samples (within one engine frame of 44 samples, or
// just over) on a program whose attack sounds: its attack is heard, peak
// above -40 dBFS, at 44.1 and 96 kHz. The key is struck at a sample inside
// a host block and inside an engine frame.
TEST(Viv3NotesJouees, NoteBreveSonne) {
    for (int k : {kInit, kPluck, kNoiseHit}) {
        CInstanceEssai p = InstanceAForker();
        Joue(p, k);
        for (float fe : {44100.0f, 96000.0f})
            for (int iDuree : {1, 20, 43, 44, 45}) {
                const long a = 3000 + 17;
                const std::vector<stEvenementPartition> ev = {{a, Midi(0, 0x90, 60, 100)},
                                                              {a + iDuree, Midi(0, 0x80, 60, 0)}};
                const int n = static_cast<int>(0.3f * fe);
                const std::vector<float> r = RenduForke(*p, ev, 4, kBloc, n, {}, fe);
                ASSERT_EQ(r.size(), 2u * n);
                EXPECT_GT(Db(Crete(r)), -40.0) << "program " << k << ", " << fe << " Hz, held " << iDuree
                                               << " samples";
            }
    }
}

// One key in Uni2, Uni4 and Uni6 against Circular Poly, at 44.1 and 96 kHz.
// Init with the detune at 0: every stacked voice is tuned to the key, so
// the stack is one spectral line (its pitch within 0.5 cent of the single
// voice's, its level steady within 0.5 dB over 50 ms windows: nothing
// beats). With the detune at 0.5, and "Unison Lead" in its own mode, each
// voice drifts on its own (the drifts drawn afresh at the program's load):
// the stack beats (its level swings by 2 dB or more over 2 s, where one
// voice of Init holds within 0.5 dB) and is louder than one
// voice on average (voices of random start phases add their powers).
TEST(Viv3NotesJouees, UnissonEmpileEtBat) {
    constexpr float kCircularPoly = 0.0f;
    constexpr int kUnisonLead = 3;
    const struct {
        int iProgramme;  // factory program
        float fMode;     // play mode, Uni2 3, Uni4 4, Uni6 5; < 0: the program's own
        float fDetune;   // < 0: the program's own
        bool bJuste;     // in tune, else beating
    } cas[] = {{kInit, 3.0f, 0.0f, true},   {kInit, 4.0f, 0.0f, true},   {kInit, 5.0f, 0.0f, true},
               {kInit, 3.0f, 0.5f, false},  {kInit, 4.0f, 0.5f, false},  {kInit, 5.0f, 0.5f, false},
               {kUnisonLead, -1.0f, -1.0f, false}};
    for (int iProgramme : {kInit, kUnisonLead}) {
        CInstanceEssai p = InstanceAForker();
        Joue(p, iProgramme);
        for (float fe : {44100.0f, 96000.0f}) {
            const int n = static_cast<int>(2.0f * fe);
            const std::size_t w = static_cast<std::size_t>(fe / 20.0f);
            auto rendu = [&](float fMode, float fDetune) {
                stCrochetsRendu c;
                c.avant = [&](CViv3& q, int b) {
                    if (b != 0) return;
                    if (fMode >= 0.0f) q.setParameter(175, fMode);
                    if (fDetune >= 0.0f) q.setParameter(66, fDetune);
                };
                return Canal1(RenduForke(*p, {{100, Midi(0, 0x90, 60, 100)}}, 4, kBloc, n, c, fe), kBloc, n);
            };
            // Levels of 50 ms windows after the attack's first 100 ms; the
            // mean level; the pitch over the same stretch.
            struct stMesure {
                double dMax = -1e9, dMin = 1e9, dMoyen = 0.0, dHz = 0.0;
            };
            auto mesure = [&](const std::vector<float>& r) {
                stMesure m;
                for (std::size_t a = 2 * w; a + w <= r.size(); a += w) {
                    const double x = Db(Rms(r, a, a + w));
                    m.dMax = std::max(m.dMax, x);
                    m.dMin = std::min(m.dMin, x);
                }
                m.dMoyen = Db(Rms(r, 2 * w, r.size()));
                m.dHz = mesures::FrequenceParPassagesZero(r.data() + 2 * w, r.size() - 2 * w, fe);
                return m;
            };
            for (const auto& c : cas) {
                if (c.iProgramme != iProgramme) continue;
                const stMesure ref = mesure(rendu(kCircularPoly, c.fDetune));
                ASSERT_GT(ref.dMoyen, -40.0) << fe;
                const stMesure u = mesure(rendu(c.fMode, c.fDetune));
                const std::string s = "program " + std::to_string(iProgramme) + ", mode " + std::to_string(c.fMode) +
                                      " at " + std::to_string(fe) + " Hz, detune " + std::to_string(c.fDetune);
                if (c.bJuste) {
                    EXPECT_LT(ref.dMax - ref.dMin, 0.5) << s << ": one voice holds its level";
                    EXPECT_LT(u.dMax - u.dMin, 0.5) << s << ": the stack does not beat";
                    EXPECT_NEAR(mesures::EcartCents(u.dHz, ref.dHz), 0.0, 0.5) << s << ": at the voice's pitch";
                } else {
                    if (iProgramme == kInit) {
                        EXPECT_LT(ref.dMax - ref.dMin, 0.5) << s << ": one voice holds its level";
                    }
                    EXPECT_GE(u.dMax - u.dMin, 2.0) << s << ": beats";
                    EXPECT_GE(u.dMoyen - ref.dMoyen, 1.0) << s << ": louder than one voice on average";
                }
            }
        }
    }
}

// MIDI program changes 64.. during a held chord name matrix presets: the
// preset's three matrices reach the engine at the change's sample, with no
// fade and no restart. The render is the same up to that sample; the notes
// sound on (at their level, within 1 dB, where the preset holds the
// program's own matrices); the program then holds the preset's matrices, as
// the panel's choice of that preset gives them. One past the list and 127
// (the list holds fewer) leave the render bit for bit unchanged.
TEST(Viv3NotesJouees, ProgrammeMatriceParMidi) {
    CInstanceEssai p = InstanceAForker();
    p->TicMinuterie();
    const int iNb = p->RetourneNombrePresetMatrice();
    ASSERT_GE(iNb, 2);
    ASSERT_LT(iNb, 63);
    const long iChangement = 100 * kBloc + 20;
    const int n = 44100;
    const std::vector<float> ref = Canal1(RenduForke(*p, Accord(), 4, kBloc, n), kBloc, n);
    ASSERT_EQ(ref.size(), static_cast<std::size_t>(n));
    const double dRef = Rms(ref, n - 8820, n);
    ASSERT_GT(dRef, 1e-3);
    constexpr std::size_t kFloatsMatrices = 256 + sizeof(stMatricesFormat2::fSwitchSup) / sizeof(float) +
                                            sizeof(stMatricesFormat2::fSwitchTrigg) / sizeof(float);
    auto matrices = [](CViv3& q) {
        const stMatricesFormat2& m = q.ProgrammeCourant().mParametres.zMatrices.m2;
        std::vector<float> v(m.fSwitch, m.fSwitch + 256);
        v.insert(v.end(), std::begin(m.fSwitchSup), std::end(m.fSwitchSup));
        v.insert(v.end(), std::begin(m.fSwitchTrigg), std::end(m.fSwitchTrigg));
        return v;
    };
    const std::vector<float> propres = matrices(*p);
    for (int iProgramme : {64, 65, 64 + iNb - 1, 64 + iNb, 127}) {
        const int k = iProgramme - 64;
        const bool bDansLaListe = k < iNb;
        // The matrices the panel's choice of preset k gives the program.
        const std::vector<float> attendues = bDansLaListe ? DansUnProcessus([&] {
            p->ChangePresetMatrice(k);
            return matrices(*p);
        })
                                                          : propres;
        ASSERT_EQ(attendues.size(), kFloatsMatrices) << iProgramme;
        std::vector<stEvenementPartition> ev = Accord();
        ev.push_back({iChangement, Midi(0, 0xC0, iProgramme, 0)});
        std::vector<float> apres;
        stCrochetsRendu c;
        c.apres = [&](CViv3& q, int b) {
            // The program's matrices once the change has passed, handed back after the render.
            return b != n / kBloc || matrices(q) == attendues;
        };
        const std::vector<float> r = Canal1(RenduForke(*p, ev, 4, kBloc, n, c), kBloc, n);
        ASSERT_EQ(r.size(), static_cast<std::size_t>(n)) << iProgramme << ": the program holds the preset's matrices";
        if (!bDansLaListe) {
            EXPECT_TRUE(r == ref) << iProgramme << ": ignored";
            continue;
        }
        EXPECT_TRUE(std::equal(ref.begin(), ref.begin() + iChangement, r.begin())) << iProgramme;
        const double d = Db(Rms(r, n - 8820, n) / dRef);
        if (attendues == propres)
            EXPECT_NEAR(d, 0.0, 1.0) << iProgramme << ": the program's own matrices";
        else
            EXPECT_GT(d, -20.0) << iProgramme << ": the notes sound on";
    }
}

// A state loaded by the host while a chord sounds (Spring Keys, Init and
// Pluck; its own state, taken with getChunk): the notes it ends fade out in a
// ramp of 5 ms instead of stopping on a step. The largest step from sample
// to sample in the 10 ms around the load is at most twice the largest in
// the steady render before it, at 44.1 and 96 kHz.
TEST(Viv3NotesJouees, EtatChargeSansClic) {
    for (int k : {kSpringKeys, kInit, kPluck}) {
        CInstanceEssai p = InstanceAForker();
        Joue(p, k);
        for (float fe : {44100.0f, 96000.0f}) {
            const int iBlocChargement = static_cast<int>(0.3f * fe) / kBloc;
            const std::size_t iChargement = static_cast<std::size_t>(iBlocChargement) * kBloc;
            const int n = static_cast<int>(iChargement) + static_cast<int>(0.1f * fe);
            stCrochetsRendu c;
            c.avant = [&](CViv3& q, int b) {
                if (b != iBlocChargement) return;
                void* pDonnees = nullptr;
                const VstInt32 t = q.getChunk(&pDonnees, false);
                std::vector<unsigned char> etat(static_cast<const unsigned char*>(pDonnees),
                                                static_cast<const unsigned char*>(pDonnees) + t);
                q.setChunk(etat.data(), t, false);
            };
            const std::vector<float> r = Canal1(RenduForke(*p, Accord(), 4, kBloc, n, c, fe), kBloc, n);
            ASSERT_EQ(r.size(), static_cast<std::size_t>(n));
            auto pasMax = [&](std::size_t a, std::size_t b) {
                double m = 0.0;
                for (std::size_t i = a + 1; i < b; ++i) m = std::max(m, static_cast<double>(std::fabs(r[i] - r[i - 1])));
                return m;
            };
            const std::size_t w = static_cast<std::size_t>(0.005f * fe);
            const double dStable = pasMax(static_cast<std::size_t>(0.1f * fe), iChargement - w);
            ASSERT_GT(dStable, 1e-4) << k << " " << fe;
            EXPECT_LE(pasMax(iChargement - w, iChargement + w), 2.0 * dStable)
                << "program " << k << " at " << fe << " Hz";
        }
    }
}
