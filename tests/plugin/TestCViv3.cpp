#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "plugin/CTableParametres.h"
#include "plugin/CViv3.h"
#include "support/Mesures.h"

namespace {

std::unique_ptr<CViv3> Instance(CMinuterie::eMode mode = CMinuterie::eMode::Manuel) {
    setenv("XDG_CONFIG_HOME", "/tmp/vora3-test-plugin", 1);
    stOptionsViv3 o;
    o.iModeMinuterie = mode;
    return std::make_unique<CViv3>(nullptr, o);
}

float Rms(CViv3& p, int n, int iBloc = 441) {
    std::vector<float> g(static_cast<std::size_t>(iBloc)), d(static_cast<std::size_t>(iBloc));
    float* s[2] = {g.data(), d.data()};
    double e = 0.0;
    for (int k = 0; k < n; k += iBloc) {
        p.processReplacing(nullptr, s, iBloc);
        e = std::max(e, mesures::Rms(g));
    }
    return static_cast<float>(e);
}

}  // namespace

// Without any preferences folder the start-up resets the programs through the
// block, which is allocated before; the catalogue is then empty: no timer,
// silence.
TEST(Viv3Demarrage, SansDossierDePreferences) {
    const char* h = std::getenv("HOME");
    const std::string sHome = h != nullptr ? h : "";
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    stOptionsViv3 o;
    auto p = std::make_unique<CViv3>(nullptr, o);
    if (!sHome.empty()) setenv("HOME", sHome.c_str(), 1);
    EXPECT_EQ(p->DossierPreferencesTrouve(), 0);
    EXPECT_EQ(p->EstConstruit(), 0);
    EXPECT_FALSE(p->MinuterieInstallee());
    EXPECT_EQ(p->Chunk()->fVersion, 3.0f);
    EXPECT_EQ(p->Chunk()->fSelectionGroupe1, 1.0f) << "the defaults of the reset";
    p->Moteur().TraitementNoteMidi(60, 1, 100);
    EXPECT_EQ(Rms(*p, 4410), 0.0f);
}

// The start-up order's results: defaults and preset 0 in both programs, A
// selected, 188/189 at 3 and 1, a timer, inside a fade with the
// re-application due.
TEST(Viv3Demarrage, EtatApresConstruction) {
    auto p = Instance();
    ASSERT_EQ(p->EstConstruit(), 1);
    EXPECT_TRUE(p->MinuterieInstallee());
    const ZoneChunk_3_0& z = *p->Chunk();
    EXPECT_EQ(z.fSelecteurAB, 0.0f);
    EXPECT_EQ(z.fSelectionGroupe1, 3.0f);
    EXPECT_EQ(z.fSelectionGroupe2, 1.0f);
    EXPECT_EQ(z.fPopUpActive, 1.0f);
    EXPECT_EQ(z.fGuiFollowPreset, 1.0f);
    EXPECT_EQ(z.fOscAsFreq, 0.0f);
    EXPECT_TRUE(p->Fondu().Actif());
    EXPECT_EQ(p->Fondu().Reprogrammation(), 1);
    EXPECT_EQ(p->Fondu().Longueur(), 22050);
    EXPECT_EQ(p->TempoHote(), 120.0);
    EXPECT_EQ(std::string(z.mProgrammeA.mInfo.sNomPreset), std::string(z.mProgrammeB.mInfo.sNomPreset));
}

// The fade against the timer's ticks: silent after the fade-out until a tick
// re-applies the program, then back.
TEST(Viv3Fondu, SilenceJusquAuTicPuisRetour) {
    auto p = Instance();
    p->TicMinuterie();  // the first tick, at once
    Rms(*p, 44100 * 2);
    p->TicMinuterie();
    Rms(*p, 44100);
    p->Moteur().TraitementNoteMidi(69, 1, 100);
    ASSERT_GT(Rms(*p, 4410), 0.01f);
    p->setProgram(1);
    Rms(*p, 22050);
    ASSERT_TRUE(p->Fondu().EnAttente());
    // Silence, but less than the threshold after which the audio thread
    // takes the re-application over.
    EXPECT_EQ(Rms(*p, 4410), 0.0f);
    EXPECT_EQ(p->Fondu().Reprogrammation(), 1);
    p->TicMinuterie();
    EXPECT_EQ(p->Fondu().Reprogrammation(), 0);
    p->Moteur().TraitementNoteMidi(72, 1, 100);
    Rms(*p, 22050);
    EXPECT_FALSE(p->Fondu().Actif());
    EXPECT_GT(Rms(*p, 4410), 0.01f);
}

// One output buffer: channel 1 only; none: nothing written.
TEST(Viv3Traitement, UnOuAucunTamponDeSortie) {
    auto p = Instance();
    p->TicMinuterie();
    Rms(*p, 44100 * 2);
    p->Moteur().TraitementNoteMidi(69, 1, 100);
    std::vector<float> g(441, 7.0f);
    float* s[2] = {g.data(), nullptr};
    for (int k = 0; k < 20; ++k) p->processReplacing(nullptr, s, 441);
    EXPECT_GT(mesures::Rms(g), 0.01);
    EXPECT_EQ(p->SortiesUtilisees(), 1);
    p->processReplacing(nullptr, nullptr, 441);
    float* aucun[2] = {nullptr, nullptr};
    p->processReplacing(nullptr, aucun, 441);
}

TEST(Viv3Instance, NumerosDistinctsDansLeProcessus) {
    std::set<int> s;
    for (int k = 0; k < 1000; ++k) {
        const int n = CViv3::TireNumeroInstance();
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 0x3FFFF);
        s.insert(n);
    }
    EXPECT_EQ(s.size(), 1000u);
}

// The timer thread ticking beside processing and MIDI: the plug-in's flags
// are atomics (run under ThreadSanitizer).
TEST(Viv3Concurrent, MinuterieEtTraitement) {
    auto p = Instance(CMinuterie::eMode::Fil);
    ASSERT_TRUE(p->MinuterieInstallee());
    std::vector<float> g(256), d(256);
    float* s[2] = {g.data(), d.data()};
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.midiData[0] = static_cast<char>(0x90);
    e.midiData[1] = 60;
    e.midiData[2] = 100;
    VstEventsN<1> liste{};
    liste.numEvents = 1;
    liste.events[0] = reinterpret_cast<VstEvent*>(&e);
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    int k = 0;
    while (std::chrono::steady_clock::now() < fin) {
        if (k % 50 == 0) p->processEvents(liste.Liste());
        if (k % 97 == 0) p->setProgram(k);
        p->processReplacing(nullptr, s, 256);
        ++k;
    }
    SUCCEED() << k << " blocks";
}
