#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/CAlgoViv3.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "tests/engine/TestCAlgoViv3Banc.h"

using namespace banc_algo;

namespace {

constexpr float kSentinelle = 12345.0f;

// ---------------------------------------------------------------- host block service

// Before Init and after Fin any piece is silence on both outputs, at its full count.
TEST(AlgoViv3Service, SilenceAvantInitEtApresFin) {
    auto m = std::make_unique<CAlgoViv3>();
    for (int n : {1, 44, 100, 512}) {
        std::vector<float> g(n, kSentinelle), d(n, kSentinelle);
        EXPECT_EQ(m->Replace(nullptr, nullptr, g.data(), d.data(), n, 0, 2), n);
        EXPECT_EQ(mesures::Crete(g), 0.0);
        EXPECT_EQ(mesures::Crete(d), 0.0);
    }
    m->Init(44100.0f);
    PatchSinus(*m);
    m->TraitementNoteMidi(60, 1, 100);
    std::vector<float> g, d;
    Rendu(*m, 4410, 64, g, d);
    ASSERT_GT(mesures::Crete(g), 0.01) << "the note sounds while initialised";
    m->Fin();
    std::vector<float> g2(300, kSentinelle), d2(300, kSentinelle);
    EXPECT_EQ(m->Replace(nullptr, nullptr, g2.data(), d2.data(), 300, 0, 2), 300);
    EXPECT_EQ(mesures::Crete(g2), 0.0);
    EXPECT_EQ(mesures::Crete(d2), 0.0);
}

// Pieces of 44 samples render one frame each; pieces of 32 render a frame
// whenever fewer than 32 samples wait, which skips pieces 4, 8, 11, 15, 19,
// 22, ... (counted from 1).
TEST(AlgoViv3Service, TramesRenduesSelonLaTailleDesMorceaux) {
    auto m = Moteur(44100.0f);
    float g[N], d[N];
    for (int p = 1; p <= 50; ++p) {
        ASSERT_EQ(m->Replace(nullptr, nullptr, g, d, N, 0, 2), N);
        EXPECT_EQ(m->GetNbTrames(), static_cast<std::uint64_t>(p));
    }
    auto m32 = Moteur(44100.0f);
    std::vector<int> sautes;
    int disponible = 0;
    for (int p = 1; p <= 100; ++p) {
        const auto avant = m32->GetNbTrames();
        ASSERT_EQ(m32->Replace(nullptr, nullptr, g, d, 32, 0, 2), 32);
        const bool bRendu = m32->GetNbTrames() != avant;
        // The algorithm: render when fewer samples wait than asked for.
        const bool bAttendu = disponible < 32;
        if (bAttendu) disponible += N;
        disponible -= 32;
        EXPECT_EQ(bRendu, bAttendu) << "piece " << p;
        if (!bRendu) sautes.push_back(p);
    }
    const std::vector<int> debut = {4, 8, 11, 15, 19, 22};
    ASSERT_GE(sautes.size(), debut.size());
    EXPECT_EQ(std::vector<int>(sautes.begin(), sautes.begin() + 6), debut);
}

// Bypass with no inputs: both outputs silent at the full count, even above a
// frame; no frame renders. Off, a count of 100 processes one frame's worth.
TEST(AlgoViv3Service, BypassEtComptes) {
    auto m = Moteur(44100.0f);
    std::vector<float> g(100, kSentinelle), d(100, kSentinelle);
    m->SetByPass(1);
    EXPECT_EQ(m->Replace(nullptr, nullptr, g.data(), d.data(), 100, 0, 2), 100);
    EXPECT_EQ(mesures::Crete(g), 0.0);
    EXPECT_EQ(mesures::Crete(d), 0.0);
    EXPECT_EQ(m->GetNbTrames(), 0u);
    // With inputs the bypass copies them.
    std::vector<float> e1(100, 0.25f), e2(100, -0.5f);
    EXPECT_EQ(m->Replace(e1.data(), e2.data(), g.data(), d.data(), 100, 2, 2), 100);
    EXPECT_EQ(g, e1);
    EXPECT_EQ(d, e2);
    m->SetByPass(0);
    EXPECT_EQ(m->Replace(nullptr, nullptr, g.data(), d.data(), 100, 0, 2), N);
    EXPECT_EQ(m->GetNbTrames(), 1u);
}

// Notes released while bypassed are still handed to the keyboard, so no key
// hangs once the bypass ends.
TEST(AlgoViv3Service, BypassVideLaFileDeNotes) {
    auto m = Moteur(44100.0f);
    float g[N], d[N];
    m->TraitementNoteMidi(60, 1, 100);
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    ASSERT_EQ(m->Claviers().Clavier().GetNbTouchesEnfoncees(), 1);
    m->SetByPass(1);
    m->TraitementNoteMidi(60, 0, 0);
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    EXPECT_EQ(m->GetNbNotesEnAttente(), 0);
    EXPECT_EQ(m->Claviers().Clavier().GetNbTouchesEnfoncees(), 0);
}

// The output gain follows its target by a per-sample one-pole of 70 ms:
// after k samples it is (1 - kS)^k whatever the piece length, about 1/e
// after 70 ms, at every rate.
TEST(AlgoViv3Service, GainDeSortieParEchantillon) {
    for (float fe : kFrequencesEch) {
        const int k = static_cast<int>(std::lround(0.070 * fe));
        float reference = -1.0f;
        for (int morceau : {1, 7, 32, 44}) {
            auto m = Moteur(fe);
            m->SetGainOut(0.0f, 1.0f, 1.0f);
            std::vector<float> g(morceau), d(morceau);
            int fait = 0;
            while (fait < k) fait += m->Replace(nullptr, nullptr, g.data(), d.data(), std::min(morceau, k - fait), 0, 2);
            const float gain = m->GetGainSortieCourant();
            if (reference < 0.0f) reference = gain;
            EXPECT_EQ(gain, reference) << "rate " << fe << " piece " << morceau;
            EXPECT_NEAR(gain, std::exp(-1.0), 2e-3) << "rate " << fe;
        }
    }
}

// With one host output buffer only channel 1 is rendered and ramped: the
// second buffer is never written.
TEST(AlgoViv3Service, UneSortieSeulement) {
    auto m = Moteur(44100.0f);
    PatchSinus(*m);
    m->SetGainOut(0.5f, 1.0f, 1.0f);
    m->TraitementNoteMidi(69, 1, 100);
    std::vector<float> g(N), d(N, kSentinelle);
    float crete = 0.0f;
    for (int p = 0; p < 200; ++p) {
        ASSERT_EQ(m->Replace(nullptr, nullptr, g.data(), d.data(), N, 0, 1), N);
        crete = std::max(crete, static_cast<float>(mesures::Crete(g)));
    }
    EXPECT_GT(crete, 0.01f);
    for (float x : d) EXPECT_EQ(x, kSentinelle);
    EXPECT_LT(m->GetGainSortieCourant(), 0.99f);
}

// The latency is one engine frame in ms.
TEST(AlgoViv3Service, Latence) {
    const struct { float fe; float ms; } cas[] = {{44100.0f, 0.99773f}, {48000.0f, 0.91667f}, {96000.0f, 0.45833f}};
    for (const auto& c : cas) {
        auto m = Moteur(c.fe);
        EXPECT_NEAR(m->GetDelay(), c.ms, 1e-5) << c.fe;
        EXPECT_EQ(m->RetourneLongueurTrame(), N);
    }
}

// An offset step on output channel 1 (the keyboard gate, mixed through voice
// 0, rising to 1 at a note-on) leaves the output DC blocker as a decay by the
// pole 10^(-16/rate) per sample: 1000 samples later the output has fallen by
// the pole's 1000th power.
TEST(AlgoViv3Service, BloqueurDeContinuDeSortie) {
    for (float fe : kFrequencesEch) {
        auto m = Moteur(fe);
        Connecte(*m, CAlgoViv3::kSrcGateClavier, CAlgoViv3::kDstCanal1, 1.0f, 0);
        std::vector<float> g, d;
        Rendu(*m, 10 * N, 64, g, d);
        ASSERT_EQ(mesures::Crete(g), 0.0);
        m->TraitementNoteMidi(60, 1, 100);
        Rendu(*m, 4000, 64, g, d);
        const long debut = mesures::PremierFranchissement(g, 0.5, true);
        ASSERT_GE(debut, 0) << fe;
        const double pole = std::pow(10.0, -16.0 / fe);
        EXPECT_NEAR(m->GetPoleDC(), pole, 1e-7);
        EXPECT_NEAR(g[debut], pole, 1e-6) << "the first sample of the step";
        const double rapport = g[debut + 1000] / g[debut];
        EXPECT_NEAR(rapport / std::pow(pole, 1000.0), 1.0, 1e-3) << fe;
    }
}

// The input gate's gain step moves toward open (1) or closed (0) and never
// beyond; its coefficients follow the rate.
TEST(AlgoViv3Service, PorteDEntreeBornee) {
    auto m = Moteur(44100.0f);
    m->SetGateEntree(-40.0f, 0.0f, -6.0f, 1.0f, 1.0f);
    const double a441 = m->GetCoefAttaquePorte();
    EXPECT_NEAR(a441, 1.0 - std::exp(-1.0 / 44.1), 1e-6);
    std::vector<float> e(N, 0.5f), g(N), d(N);
    for (int p = 0; p < 50; ++p) m->Replace(e.data(), nullptr, g.data(), d.data(), N, 1, 2);
    EXPECT_GT(m->GetGainPorte(), 0.99f);
    EXPECT_LE(m->GetGainPorte(), 1.0f);
    std::fill(e.begin(), e.end(), 0.0f);
    for (int p = 0; p < 100; ++p) m->Replace(e.data(), nullptr, g.data(), d.data(), N, 1, 2);
    EXPECT_GE(m->GetGainPorte(), 0.0f);
    EXPECT_LT(m->GetGainPorte(), 0.01f);
    m->ChgtFreq(96000.0f);
    EXPECT_NEAR(m->GetCoefAttaquePorte(), 1.0 - std::exp(-1.0 / 96.0), 1e-6);
    // Below -90 dB a threshold is 0; times below 0.1 ms are 0.1 ms.
    m->SetGateEntree(-100.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m->GetSeuilOuverture(), 0.0f);
    EXPECT_EQ(m->GetSeuilFermeture(), 0.0f);
    EXPECT_NEAR(m->GetCoefReleasePorte(), 1.0 - std::exp(-1.0 / (0.1 * 96.0)), 1e-6);
}

// ---------------------------------------------------------------- notes

// How each note call reaches the keyboard: note-ons clamped to 0..127, note
// 0 as a note-off, a note-off of key 1 as that key's note-off (not all notes
// off), note -1 off as all notes off. A key's gate lasts two frames at
// least, so a key struck and released before a frame is released at the
// third: three frames are rendered.
TEST(AlgoViv3Notes, GenreDeChaqueEvenement) {
    struct Cas {
        const char* nom;
        std::vector<std::array<int, 2>> appels;  // note, on
        int touchesEnfoncees;
        int toucheActive;  // a key that must be down, or -1
    };
    const Cas cas[] = {
        {"note-on", {{60, 1}}, 1, 60},
        {"above 127 plays 127", {{200, 1}}, 1, 127},
        {"below 0 is a note-off of 0", {{-5, 1}}, 0, -1},
        {"note-off of key 1 releases key 1 only", {{1, 1}, {60, 1}, {1, 0}}, 1, 60},
        {"note -1 off is all notes off", {{1, 1}, {60, 1}, {-1, 0}}, 0, -1},
        {"a note-off releases its key", {{60, 1}, {64, 1}, {60, 0}}, 1, 64},
    };
    for (const Cas& c : cas) {
        auto m = Moteur(44100.0f);
        for (const auto& a : c.appels) m->TraitementNoteMidi(a[0], a[1], 100);
        float g[N], d[N];
        for (int t = 0; t < 3; ++t) m->Replace(nullptr, nullptr, g, d, N, 0, 2);
        const CClavier& k = m->Claviers().Clavier();
        EXPECT_EQ(k.GetNbTouchesEnfoncees(), c.touchesEnfoncees) << c.nom;
        if (c.toucheActive >= 0) {
            EXPECT_EQ(k.IsNoteMIDIActive(c.toucheActive), 1) << c.nom;
        }
    }
}

// The keys other threads read (IsNoteActive) are the keyboard's as the last
// frame left them, whatever wrote them since: presses and releases through
// the queue, a release the pedal holds and the pedal-up that lets it go (on
// the caller's thread, between frames), all notes off, a change of play
// mode and a restart. Before each frame the publication is still the last
// frame's; after it, the keyboard's own state, key by key.
TEST(AlgoViv3Notes, TouchesPublieesCommeLaDerniereTrameLesLaisse) {
    auto m = Moteur(44100.0f);
    const CClavier& k = m->Claviers().Clavier();
    bool tAttendues[128] = {};
    auto verifie = [&](const char* sQuand, int t) {
        for (int n = 0; n < 128; ++n)
            ASSERT_EQ(m->IsNoteActive(n) != 0, tAttendues[n]) << sQuand << ", frame " << t << ", key " << n;
    };
    float g[N], d[N];
    for (int t = 0; t < 40; ++t) {
        switch (t) {
            case 1: for (int n : {0, 31, 32, 60, 64, 67, 127}) m->TraitementNoteMidi(n, 1, 100); break;
            case 4: m->TraitementNoteMidi(64, 0, 0); break;
            case 6: m->SetFootSwitch(1, 0); m->TraitementNoteMidi(60, 0, 0); break;
            case 9: m->TraitementNoteMidi(95, 1, 90); break;
            case 12: m->SetFootSwitch(0, 0); break;
            case 15: m->TraitementNoteMidi(-1, 0, 0); break;
            case 18: for (int n : {40, 41, 100}) m->TraitementNoteMidi(n, 1, 100); break;
            case 21: m->SelectModeJeux(1, 0, 1); break;
            case 24: m->TraitementNoteMidi(50, 1, 100); m->TraitementNoteMidi(50, 0, 0); break;
            case 28: m->SetNbrPolyphonie(8); break;
            case 31: m->TraitementNoteMidi(33, 1, 100); break;
            default: break;
        }
        // Whatever the edits wrote, readers see the last frame's keys until
        // a frame ends (a restart or a change of play mode publishes at once).
        if (t != 21 && t != 28) verifie("before the frame", t);
        m->Replace(nullptr, nullptr, g, d, N, 0, 2);
        for (int n = 0; n < 128; ++n) tAttendues[n] = k.IsNoteMIDIActive(n) != 0;
        verifie("after the frame", t);
    }
    // The script left keys down and released them all on the way.
    EXPECT_TRUE(tAttendues[33]);
    EXPECT_FALSE(tAttendues[60]);
}

// 255 events queued between two frames all play, in order: 127 note-ons,
// their 127 note-offs, then one more note-on leave exactly that key down
// (any reordering would leave others; the releases of keys struck for the
// same frame come two frames later, when their gates have lasted two). The queue holds 256; a 257th is
// refused and counted, and none of those waiting is lost.
TEST(AlgoViv3Notes, FileDeDeuxCentCinquanteCinqEvenements) {
    auto m = Moteur(44100.0f);
    for (int k = 1; k <= 127; ++k) m->TraitementNoteMidi(k, 1, 100);
    for (int k = 1; k <= 127; ++k) m->TraitementNoteMidi(k, 0, 0);
    m->TraitementNoteMidi(64, 1, 100);
    EXPECT_EQ(m->GetNbNotesEnAttente(), 255);
    float g[N], d[N];
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    const CClavier& c = m->Claviers().Clavier();
    EXPECT_EQ(c.GetNbTouchesEnfoncees(), 127) << "every key struck opens its gate";
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    EXPECT_EQ(c.GetNbTouchesEnfoncees(), 127) << "for two frames";
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    EXPECT_EQ(c.GetNbTouchesEnfoncees(), 1);
    EXPECT_EQ(c.IsNoteMIDIActive(64), 1);
    EXPECT_EQ(m->GetNbNotesRefusees(), 0u);

    for (int i = 0; i < CFileNotes::kCapacite; ++i) m->TraitementNoteMidi(-1, 0, 0);
    m->TraitementNoteMidi(30, 1, 100);
    EXPECT_EQ(m->GetNbNotesRefusees(), 1u);
    EXPECT_EQ(m->GetNbNotesEnAttente(), CFileNotes::kCapacite);
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    EXPECT_EQ(c.GetNbTouchesEnfoncees(), 0);
    EXPECT_EQ(m->GetNbNotesEnAttente(), 0);
}

// Host threads (a state being loaded, the editor's keyboard) add notes while
// the audio thread renders: every note reaches the keyboard.
TEST(AlgoViv3NotesConcurrent, EcrivainsPendantLeRendu) {
    auto m = Moteur(44100.0f);
    std::atomic<bool> bFin{false};
    std::atomic<int> iEcrivainsFinis{0};
    constexpr int kEcrivains = 3;
    constexpr int kNotes = 2000;
    std::vector<std::thread> t;
    for (int w = 0; w < kEcrivains; ++w)
        t.emplace_back([&, w] {
            for (int i = 0; i < kNotes; ++i) {
                // A writer paced like a host: it leaves the queue room.
                while (m->GetNbNotesEnAttente() > CFileNotes::kCapacite / 2) std::this_thread::yield();
                const int note = 1 + w * 40 + (i / 2) % 40;
                m->TraitementNoteMidi(note, i % 2 == 0 ? 1 : 0, 100);
                if (i % 64 == 0) std::this_thread::yield();
            }
            ++iEcrivainsFinis;
        });
    float g[N], d[N];
    while (!bFin.load()) {
        m->Replace(nullptr, nullptr, g, d, N, 0, 2);
        if (iEcrivainsFinis.load() == kEcrivains && m->GetNbNotesEnAttente() == 0) bFin = true;
    }
    for (std::thread& x : t) x.join();
    // The last releases may wait for their keys' gates to have lasted two frames.
    for (int k = 0; k < 3; ++k) m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    // Every note-on was followed by its note-off from the same writer; a
    // refusal would have been counted.
    EXPECT_EQ(m->Claviers().Clavier().GetNbTouchesEnfoncees(), 0);
    EXPECT_EQ(m->GetNbNotesRefusees(), 0u);
}

// ---------------------------------------------------------------- play modes

TEST(AlgoViv3ModesDeJeu, PolyphonieRetireEtRajouteDansLOrdre) {
    auto m = Moteur(44100.0f);
    const CClavier& c = m->Claviers().Clavier();
    ASSERT_EQ(c.GetNbAffectation(), 18);
    m->SetNbrPolyphonie(1);
    ASSERT_EQ(c.GetNbAffectation(), 1);
    EXPECT_EQ(c.GetVoieAffectation(0), 0);
    m->SetNbrPolyphonie(18);
    ASSERT_EQ(c.GetNbAffectation(), 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(c.GetVoieAffectation(i), i);
    // Values outside 1..18 are held to it.
    const struct { int demande, tenu; } cas[] = {{0, 1}, {-7, 1}, {19, 18}, {1000, 18}, {5, 5}};
    for (const auto& k : cas) {
        m->SetNbrPolyphonie(k.demande);
        EXPECT_EQ(m->GetNbrPolyphonie(), k.tenu);
        EXPECT_EQ(c.GetNbAffectation(), k.tenu);
    }
}

// The play mode with the values in force stops no note; a change stops them
// all; values the keyboard and the voice groups cannot hold are held to theirs.
// A fresh engine's keyboard holds no play mode yet: the first call programs it.
TEST(AlgoViv3ModesDeJeu, SelectModeJeux) {
    auto m = Moteur(44100.0f);
    float g[N], d[N];
    const CClavier& c = m->Claviers().Clavier();
    m->TraitementNoteMidi(60, 1, 100);
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    ASSERT_EQ(c.GetNbTouchesEnfoncees(), 1);
    m->SelectModeJeux(4, -1, 1);  // the start-up values, not yet in the keyboard
    EXPECT_EQ(c.GetNbTouchesEnfoncees(), 0);
    m->TraitementNoteMidi(60, 1, 100);
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    ASSERT_EQ(c.GetNbTouchesEnfoncees(), 1);
    m->SelectModeJeux(4, -1, 1);
    EXPECT_EQ(c.GetNbTouchesEnfoncees(), 1);
    m->SelectModeJeux(0, -1, 1);
    EXPECT_EQ(c.GetNbTouchesEnfoncees(), 0);
    m->SelectModeJeux(99, -1, 50);
    EXPECT_EQ(m->GetModeAffectation(), CAlgoViv3::kModeAffectationMax);
    EXPECT_EQ(m->GetVoixParNote(), CAlgoViv3::kVoixParNoteMax);
    m->SelectModeJeux(-3, -1, -2);
    EXPECT_EQ(m->GetModeAffectation(), 0);
    EXPECT_EQ(m->GetVoixParNote(), 1);
    // The triphonic switch at the flag in force stops nothing; a change
    // stops the notes.
    m->TraitementNoteMidi(62, 1, 100);
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    ASSERT_EQ(c.GetNbTouchesEnfoncees(), 1);
    m->SetSeqTriphonique(0);
    EXPECT_EQ(c.GetNbTouchesEnfoncees(), 1);
    m->SetSeqTriphonique(1);
    EXPECT_EQ(c.GetNbTouchesEnfoncees(), 0);
    m->SetSeqTriphonique(1);
    EXPECT_EQ(c.GetTriphonique(), 1);
}

// ---------------------------------------------------------------- rate change and restart

TEST(AlgoViv3Cycle, ChgtFreqGardeTempsEtTrame) {
    auto m = Moteur(44100.0f);
    m->ChgtFreq(96000.0f);
    EXPECT_EQ(m->RetourneLongueurTrame(), N);
    EXPECT_NEAR(m->GetCoefGlisseEchantillon(), 1.0 - std::exp(-1.0 / (70.0 * 96.0)), 1e-9);
    EXPECT_NEAR(m->GetCoefGlisseTrame(), 1.0 - std::exp(-44.0 / (70.0 * 96.0)), 1e-7);
    EXPECT_NEAR(m->GetCoefVuMetre(), 1.0 - std::exp(-44.0 / (10.0 * 96.0)), 1e-7);
    EXPECT_NEAR(m->GetDelay(), 0.45833f, 1e-5);
    float g[N], d[N];
    for (int p = 1; p <= 10; ++p) {
        ASSERT_EQ(m->Replace(nullptr, nullptr, g, d, 100, 0, 2), N);
        EXPECT_EQ(m->GetNbTrames(), static_cast<std::uint64_t>(p));
    }
}

// Restart silences the delay's tail at once, yet a note waiting in the queue
// still plays at the next frame.
TEST(AlgoViv3Cycle, RestartCoupeLesQueuesMaisPasLaFile) {
    auto m = Moteur(44100.0f);
    PatchSinus(*m);
    m->Delai().SetTemps(100.0f, 100.0f, 1.0, 1.0, 120.0f, 0);
    m->Delai().SetLevel(0.9f, 0.9f, 0.0f, 0.0f);
    m->SetDryWetDelai(0.5f, 1);
    m->TraitementNoteMidi(69, 1, 100);
    std::vector<float> g, d;
    Rendu(*m, 4410, 64, g, d);
    m->TraitementNoteMidi(69, 0, 0);
    Rendu(*m, 4410, 64, g, d);  // the voice is quiet after 10 ms; echoes go on
    bool bEndormie = true;
    for (int v = 1; v < CAlgoViv3::kNbVoies; ++v) bEndormie = bEndormie && m->Voie(v).Eveillee() == 0;
    ASSERT_TRUE(bEndormie);
    Rendu(*m, 4410, 64, g, d);
    ASSERT_GT(mesures::Crete(g), 0.01) << "the delay's tail sounds";
    m->Restart();
    // What the output queue already held goes out first; then only the
    // output DC blocker's own state (which Restart keeps) fades out.
    Rendu(*m, 4410, 64, g, d);
    EXPECT_LT(mesures::Crete(g.data() + 2 * N, g.size() - 2 * N), 1e-3) << "no echo is left";
    EXPECT_LT(mesures::Crete(d.data() + 2 * N, d.size() - 2 * N), 1e-3);
    // A note waiting in the queue when Restart comes still wakes a voice at
    // the next frame.
    m->TraitementNoteMidi(72, 1, 100);
    m->Restart();
    Rendu(*m, N, N, g, d);
    bool bEveillee = false;
    for (int v = 1; v < CAlgoViv3::kNbVoies; ++v) bEveillee = bEveillee || m->Voie(v).Eveillee() != 0;
    EXPECT_TRUE(bEveillee);
}

// A setting changed while playing (a knob, a controller) glides to its new
// value; the same change applied with a program's re-application
// (PrendCiblesImmediatement) is at its value from the next frame: output
// gain, delay mix and chorus mix, both effects on.
TEST(AlgoViv3Cycle, ReglageGlisseSaufALaReapplication) {
    struct stCas {
        const char* sNom;
        void (*fRegle)(CAlgoViv3&, float);
        float (*fLit)(CAlgoViv3&);
    };
    const stCas tCas[] = {
        {"output gain", [](CAlgoViv3& m, float x) { m.SetGainOut(x, 1.0f, 1.0f); },
         [](CAlgoViv3& m) { return m.GetGainSortieCourant(); }},
        {"delay mix", [](CAlgoViv3& m, float x) { m.SetDryWetDelai(x, 1); },
         [](CAlgoViv3& m) { return m.Delai().GetMixEnCours(); }},
        {"chorus mix", [](CAlgoViv3& m, float x) { m.SetChorus(0.3f, 10.0f, 0.5f, x, 0, 1); },
         [](CAlgoViv3& m) { return m.Chorus().GetMixEnCours(); }},
    };
    for (const stCas& c : tCas)
        for (bool bReapplication : {false, true}) {
            auto m = Moteur(44100.0f);
            PatchSinus(*m);
            c.fRegle(*m, 0.8f);
            m->PrendCiblesImmediatement();
            m->TraitementNoteMidi(69, 1, 100);
            std::vector<float> g, d;
            Rendu(*m, 4410, 64, g, d);
            ASSERT_EQ(c.fLit(*m), 0.8f) << c.sNom;
            c.fRegle(*m, 0.2f);
            if (bReapplication) m->PrendCiblesImmediatement();
            Rendu(*m, 2 * N, N, g, d);
            const float x = c.fLit(*m);
            if (bReapplication) {
                EXPECT_EQ(x, 0.2f) << c.sNom << ": at its value at once";
            } else {
                EXPECT_GT(x, 0.25f) << c.sNom << ": a knob glides";
                EXPECT_LT(x, 0.8f) << c.sNom << ": a knob glides";
            }
        }
}

// ---------------------------------------------------------------- frame order

// A sequencer step trigger starts an envelope in the frame of the step: the
// voice patched to it is awake after that very frame.
TEST(AlgoViv3Trame, DeclenchementDuSequenceurDansLaMemeTrame) {
    auto m = Moteur(44100.0f);
    constexpr int kVoie = 3;
    Connecte(*m, CAlgoViv3::kSrcSequenceur + 6, kDstEnv1Depart, 1.0f, kVoie);  // layer 1 step trigger
    std::vector<float> allume(CSeqRiv256::kNbPas, 1.0f);
    m->Sequenceur().SetData(2, allume.data());
    m->Sequenceur().SetFreqClck(1.0f, 8, 0, 0, 1.0, 120.0f);
    float g[N], d[N];
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    ASSERT_EQ(m->Voie(kVoie).Eveillee(), 0);
    m->Sequenceur().SetHorloge(1);
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    EXPECT_EQ(m->Sequenceur().IsTrigg(3), 1) << "a step in this frame";
    EXPECT_EQ(m->Voie(kVoie).Eveillee(), 1) << "its envelope started in the same frame";
}

// The noise channel of a voice follows the voice's activity one frame late.
TEST(AlgoViv3Trame, CanalDeBruitUneTrameEnRetard) {
    auto m = Moteur(44100.0f);
    PatchSinus(*m);
    stEchangeAudio* bruit[CAlgoViv3::kNbVoies];
    for (int v = 0; v < CAlgoViv3::kNbVoies; ++v) bruit[v] = m->RechercheStructureEchange(CAlgoViv3::kSrcBruit, v);
    float g[N], d[N];
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    m->TraitementNoteMidi(60, 1, 100);
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    int voie = -1;
    for (int v = 1; v < CAlgoViv3::kNbVoies; ++v)
        if (m->Voie(v).Eveillee()) voie = v;
    ASSERT_GT(voie, 0);
    EXPECT_EQ(mesures::Crete(bruit[voie]->pBuffer, N), 0.0) << "woken in this frame: no noise yet";
    EXPECT_GT(mesures::Crete(bruit[0]->pBuffer, N), 0.0) << "the permanent voice has its noise";
    m->Replace(nullptr, nullptr, g, d, N, 0, 2);
    EXPECT_GT(mesures::Crete(bruit[voie]->pBuffer, N), 0.0) << "one frame later";
}

// The analysers read the input frames before the input levels scale them:
// at input level 0 the input source is silent while the follower still sees
// the signal.
TEST(AlgoViv3Trame, AnalyseursAvantNiveauxDEntree) {
    auto m = Moteur(44100.0f);
    stEchangeAudio* suiveur = m->RechercheStructureEchange(CAlgoViv3::kSrcEnvFollower, 0);
    stEchangeAudio* entree = m->RechercheStructureEchange(CAlgoViv3::kSrcEntree1, 0);
    ASSERT_NE(suiveur, nullptr);
    ASSERT_NE(entree, nullptr);
    m->SetGateEntree(-100.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    std::vector<float> e(N), g(N), d(N);
    for (int p = 0; p < 100; ++p) {
        for (int i = 0; i < N; ++i) e[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * (p * N + i) / 44100.0));
        m->Replace(e.data(), nullptr, g.data(), d.data(), N, 1, 2);
    }
    EXPECT_EQ(mesures::Crete(entree->pBuffer, N), 0.0);
    EXPECT_GT(suiveur->pBuffer[0], 0.01f);
    // At level 1 the source carries the input.
    m->SetLevelEntreeVoie(1.0f, 0);
    for (int p = 0; p < 400; ++p) m->Replace(e.data(), nullptr, g.data(), d.data(), N, 1, 2);
    EXPECT_GT(mesures::Crete(entree->pBuffer, N), 0.1);
}

// ---------------------------------------------------------------- end to end

// The engine with its built-in links and a sine patch: one note through the
// note queue, rendered in host blocks of 64, 256 and 1000 samples, gives the
// same audio bit for bit; its note-off puts the voice to sleep.
TEST(AlgoViv3BoutEnBout, MemeAudioQuelleQueSoitLaTailleDesBlocs) {
    for (float fe : kFrequencesEch) {
        std::vector<float> reference;
        for (int bloc : {64, 256, 1000}) {
            auto m = Moteur(fe);
            PatchSinus(*m);
            m->TraitementNoteMidi(69, 1, 100);
            std::vector<float> g, d, g2, d2;
            Rendu(*m, static_cast<int>(fe / 4), bloc, g, d);
            int voie = -1;
            for (int v = 1; v < CAlgoViv3::kNbVoies; ++v)
                if (m->Voie(v).Eveillee()) voie = v;
            ASSERT_GT(voie, 0);
            m->TraitementNoteMidi(69, 0, 0);
            Rendu(*m, static_cast<int>(fe / 4), bloc, g2, d2);
            EXPECT_EQ(m->Voie(voie).Eveillee(), 0) << "asleep after the release";
            g.insert(g.end(), g2.begin(), g2.end());
            ASSERT_GT(mesures::Rms(g), 0.05);
            const double f = mesures::FrequenceParPassagesZero(g.data() + g.size() / 4, g.size() / 4, fe);
            EXPECT_GT(f, 0.0);
            if (reference.empty()) {
                reference = g;
            } else {
                ASSERT_EQ(g.size(), reference.size());
                for (std::size_t i = 0; i < g.size(); ++i)
                    ASSERT_EQ(g[i], reference[i]) << "rate " << fe << " block " << bloc << " sample " << i;
            }
        }
    }
}

// Nothing allocates after Init: notes, setters, play modes, rate changes,
// restart and rendering.
TEST(AlgoViv3BoutEnBout, AucuneAllocationApresInit) {
    auto m = Moteur(44100.0f);
    PatchSinus(*m);
    std::vector<float> g(1000), d(1000), e(1000, 0.1f);
    CCompteurAllocations compteur;
    for (int k = 0; k < 30; ++k) m->TraitementNoteMidi(40 + k, 1, 100);
    for (int i = 0; i < 1000;) i += m->Replace(e.data() + i, e.data() + i, g.data() + i, d.data() + i, 1000 - i, 2, 2);
    m->SetGainOut(0.7f, 1.0f, 0.9f);
    m->SetPanSynthese(0.3f, 0.6f);
    m->SetGateEntree(-30.0f, 0.0f, -3.0f, 5.0f, 50.0f);
    m->SetLevelEntreeVoie(0.5f, 1);
    m->SetStick(0.2f, 0.4f);
    m->SetFreqFiltreOut(0, 3000.0f, 1);
    m->SetDryWetDelai(0.3f, 1);
    m->SetChorus(0.5f, 10.0f, 0.5f, 0.5f, 3, 1);
    m->SetNbrPolyphonie(4);
    m->SelectModeJeux(0, -1, 2);
    m->SetSeqTriphonique(1);
    m->GenereTriggClavier();
    m->ChgtFreq(96000.0f);
    for (int p = 0; p < 50; ++p) m->Replace(nullptr, nullptr, g.data(), d.data(), 64, 0, 2);
    m->Restart();
    m->SetByPass(1);
    m->Replace(nullptr, nullptr, g.data(), d.data(), 500, 0, 2);
    m->SetByPass(0);
    for (int p = 0; p < 50; ++p) m->Replace(nullptr, nullptr, g.data(), d.data(), 32, 0, 1);
    EXPECT_EQ(compteur.Nombre(), 0u);
}

}  // namespace
