// The wrapper against the VST test double: rendering, MIDI delivered in the
// calls of its offsets, and a host thread beside the render thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "BancAuDouble.h"
#include "support/CompteurAllocations.h"

using namespace banc_au;
using double_vst::stAppel;

// ---- Render -----------------------------------------------------------------------

// The double's left output holds call * 4096 + frame.
TEST_F(AuDouble, RenduEntrelaceEnTranchesEtDeuxTamponsEnUnAppel) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    std::vector<float> t(2 * 2500, 9.0f);
    ASSERT_EQ(u.RendsEntrelace(t.data(), 2500), noErr);
    const auto p = d().Appels(double_vst::kOpProcess);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].iValeur, 1024);
    EXPECT_EQ(p[1].iValeur, 1024);
    EXPECT_EQ(p[2].iValeur, 452);
    // Interleaved back, left then right: call 2's frame 0 sits at 1024.
    const float fBase = t[0] - 0.0f;
    EXPECT_EQ(t[2 * 1023], fBase + 1023.0f);
    EXPECT_EQ(t[2 * 1024], fBase + 4096.0f);
    EXPECT_EQ(t[2 * 2499], fBase + 2.0f * 4096.0f + 451.0f);
    EXPECT_LT(t[1], 0.0f);
    d().Reinitialise();
    std::vector<float> g(2500), dr(2500);
    ASSERT_EQ(u.RendsDeuxTampons(g.data(), dr.data(), 2500), noErr);
    const auto q = d().Appels(double_vst::kOpProcess);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].iValeur, 2500);
    EXPECT_EQ(g[2499] - g[0], 2499.0f);
}

TEST_F(AuDouble, DispositionsRefuseesNEcriventRien) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    std::vector<float> a(4096, 5.0f), b(4096, 5.0f), c(4096, 5.0f);
    AudioTimeStamp ts{};
    struct stCas {
        const char* sNom;
        UInt32 nTampons;
        UInt32 canaux;
        UInt32 octets;
    } cas[] = {
        {"one mono buffer", 1, 1, 4096 * 4},
        {"three buffers", 3, 1, 4096 * 4},
        {"interleaved buffer too small", 1, 2, 512 * 2 * 4 - 4},
        {"two buffers too small", 2, 1, 512 * 4 - 4},
    };
    for (const stCas& k : cas) {
        AudioBufferListN<3> l{};
        l.mNumberBuffers = k.nTampons;
        float* p[3] = {a.data(), b.data(), c.data()};
        for (UInt32 i = 0; i < 3; ++i) l.mBuffers[i] = {k.canaux, k.octets, p[i]};
        AudioUnitRenderActionFlags f = 0;
        EXPECT_EQ(AudioUnitRender(u.Unite(), &f, &ts, 0, 512, l.Liste()), kAudioUnitErr_FormatNotSupported) << k.sNom;
    }
    for (std::size_t i = 0; i < 4096; ++i) ASSERT_TRUE(a[i] == 5.0f && b[i] == 5.0f && c[i] == 5.0f) << i;
    EXPECT_TRUE(d().Appels(double_vst::kOpProcess).empty());
    AudioUnitRenderActionFlags f = 0;
    EXPECT_EQ(AudioUnitRender(u.Unite(), &f, &ts, 0, 512, nullptr), kErrAutreEchec);
}

TEST_F(AuDouble, DrapeauxRendusCommeVenus) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    std::vector<float> g(256), dr(256), t(512);
    for (UInt32 f : {0u, 0x10u, 0x4u}) {
        EXPECT_EQ(u.RendsDeuxTampons(g.data(), dr.data(), 256, f), noErr);
        EXPECT_EQ(u.iDrapeaux, f);
        EXPECT_EQ(u.RendsEntrelace(t.data(), 256, f), noErr);
        EXPECT_EQ(u.iDrapeaux, f);
    }
}

TEST_F(AuDouble, SansPlugInLesDeuxDispositionsRendentDesZeros) {
    // Before Initialize, and for a unit whose plug-in never loaded.
    CUnite u;
    std::vector<float> g(300, 3.0f), dr(300, 3.0f), t(600, 3.0f);
    ASSERT_EQ(u.RendsDeuxTampons(g.data(), dr.data(), 300), noErr);
    ASSERT_EQ(u.RendsEntrelace(t.data(), 300), noErr);
    for (float x : g) EXPECT_EQ(x, 0.0f);
    for (float x : dr) EXPECT_EQ(x, 0.0f);
    for (float x : t) EXPECT_EQ(x, 0.0f);
    d().FixeRefus(1);
    ASSERT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization);
    std::fill(t.begin(), t.end(), 3.0f);
    ASSERT_EQ(u.RendsEntrelace(t.data(), 300), noErr);
    for (float x : t) EXPECT_EQ(x, 0.0f);
}

// ---- MIDI --------------------------------------------------------------------------

namespace {

struct stOctets {
    int s, d1, d2;
};

stOctets Octets(const double_vst::stEvenement& e) {
    return {static_cast<unsigned char>(e.evenement.midiData[0]), static_cast<unsigned char>(e.evenement.midiData[1]),
            static_cast<unsigned char>(e.evenement.midiData[2])};
}

}  // namespace

TEST_F(AuDouble, OctetsDesCinqOperations) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    AudioUnit a = u.Unite();
    NoteInstanceID id = 999;
    MusicDeviceNoteParams p{2, 60.7f, 100.2f};
    EXPECT_EQ(MusicDeviceStartNote(a, 0, 3, &id, 0, &p), noErr);
    EXPECT_EQ(id, 60u);  // the note number sent stops that note
    EXPECT_EQ(MusicDeviceStopNote(a, 3, id, 0), noErr);
    MusicDeviceNoteParams p19{2, 61.0f, 90.0f};
    EXPECT_EQ(MusicDeviceStartNote(a, 0, 19, &id, 0, &p19), noErr);
    MusicDeviceNoteParams haut{2, 200.0f, -4.0f};
    EXPECT_EQ(MusicDeviceStartNote(a, 0, 0, &id, 0, &haut), noErr);
    EXPECT_EQ(id, 127u);
    MusicDeviceNoteParams nan{2, std::numeric_limits<float>::quiet_NaN(), 100.0f};
    EXPECT_EQ(MusicDeviceStartNote(a, 0, 0, &id, 0, &nan), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0x95, 64, 101, 0), noErr);   // note-on
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0x85, 64, 77, 0), noErr);    // note-off: velocity 0
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0x92, 65, 0, 0), noErr);     // zero-velocity note-on: note-off
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0xB1, 1, 127, 0), noErr);    // other: status + channel
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0xE0, 0xFF, 0x80, 0), noErr);  // data bytes masked
    EXPECT_NE(MusicDeviceMIDIEvent(a, 0x40, 1, 1, 0), noErr);      // not a status byte
    std::vector<float> g(64), dr(64);
    ASSERT_EQ(u.RendsDeuxTampons(g.data(), dr.data(), 64), noErr);
    const stOctets attendus[] = {{0x93, 60, 100}, {0x80, 60, 0}, {0x93, 61, 90}, {0x90, 127, 0},
                                 {0x95, 64, 101}, {0x85, 64, 0}, {0x82, 65, 0},  {0xB1, 1, 127},
                                 {0xE0, 0x7F, 0}};
    const auto e = d().Evenements();
    ASSERT_EQ(e.size(), std::size(attendus));
    for (std::size_t k = 0; k < e.size(); ++k) {
        const stOctets o = Octets(e[k]);
        EXPECT_EQ(o.s, attendus[k].s) << k;
        EXPECT_EQ(o.d1, attendus[k].d1) << k;
        EXPECT_EQ(o.d2, attendus[k].d2) << k;
    }
    // One 32-byte event per request, with the fields as sent.
    const auto r = d().Appels(kEffProcessEvents);
    ASSERT_EQ(r.size(), e.size());
    for (const stAppel& c : r) EXPECT_EQ(c.iTaille, 32);
    const VstMidiEvent& m = e[0].evenement;
    EXPECT_EQ(m.type, kVstMidiType);
    EXPECT_EQ(m.byteSize, 24);
    EXPECT_EQ(m.flags + m.noteLength + m.noteOffset + m.midiData[3] + m.detune + m.noteOffVelocity + m.reserved1 +
                  m.reserved2,
              0);
}

// In an interleaved block of 2500 frames, events reach the calls that hold
// them, in order, on the render thread.
TEST_F(AuDouble, EvenementsDansLAppelDeLeurDecalage) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    const UInt32 tDecalages[] = {0, 1023, 1024, 1500, 2499, 3000};
    for (int k = 0; k < 6; ++k) ASSERT_EQ(MusicDeviceMIDIEvent(u.Unite(), 0x90, 60 + k, 100, tDecalages[k]), noErr);
    EXPECT_TRUE(d().Evenements().empty()) << "nothing before the render";
    std::vector<float> t(5000);
    std::uint64_t iFilRendu = 0;
    std::thread rendu([&] {
        u.RendsEntrelace(t.data(), 2500);
        iFilRendu = static_cast<std::uint64_t>(pthread_self());
    });
    rendu.join();
    const auto e = d().Evenements();
    ASSERT_EQ(e.size(), 6u);
    const int attendus[6][2] = {{0, 0}, {0, 1023}, {1, 0}, {1, 476}, {2, 451}, {2, 451}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(e[k].iAppelProcess - e[0].iAppelProcess, attendus[k][0]) << k;
        EXPECT_EQ(e[k].evenement.deltaFrames, attendus[k][1]) << k;
        EXPECT_EQ(Octets(e[k]).d1, 60 + k);
        EXPECT_EQ(e[k].iFil, iFilRendu);
    }
}

// The ring holds 4095 waiting events; past them a note-on is refused, while
// a note-off is kept and reaches the plug-in after the others, at the
// block's last frame.
TEST_F(AuDouble, AnneauPleinRefuseLaNoteEnTropEtGardeLeRelachement) {
    constexpr int kPlaces = 4095;
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    for (int k = 0; k < kPlaces; ++k) ASSERT_EQ(MusicDeviceMIDIEvent(u.Unite(), 0x90, k & 0x7F, 1, 0), noErr) << k;
    EXPECT_NE(MusicDeviceMIDIEvent(u.Unite(), 0x90, 5, 1, 0), noErr);
    EXPECT_EQ(MusicDeviceMIDIEvent(u.Unite(), 0x80, 5, 0, 0), noErr);
    std::vector<float> g(16), dr(16);
    u.RendsDeuxTampons(g.data(), dr.data(), 16);
    const auto e = d().Evenements();
    ASSERT_EQ(e.size(), static_cast<std::size_t>(kPlaces) + 1);
    for (int k = 0; k < kPlaces; ++k) EXPECT_EQ(Octets(e[static_cast<std::size_t>(k)]).d1, k & 0x7F);
    EXPECT_EQ(Octets(e.back()).d1, 5);
    EXPECT_EQ(static_cast<unsigned char>(e.back().evenement.midiData[0]), 0x80);
    EXPECT_EQ(e.back().evenement.deltaFrames, 15);
}

// No heap allocation in the process across Render, MIDI and the ring's drain.
TEST_F(AuDouble, RenduEtMidiNAllouentRien) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    std::vector<float> t(2 * 2500), g(2500), dr(2500);
    u.RendsEntrelace(t.data(), 2500);
    u.RendsDeuxTampons(g.data(), dr.data(), 2500);
    CCompteurAllocations compteur;
    for (int k = 0; k < 20; ++k) {
        MusicDeviceMIDIEvent(u.Unite(), 0x90, 60, 100, static_cast<UInt32>(k * 131));
        MusicDeviceMIDIEvent(u.Unite(), 0xB0, 1, 64, static_cast<UInt32>(k * 171));
        u.RendsEntrelace(t.data(), 2500);
        MusicDeviceMIDIEvent(u.Unite(), 0x80, 60, 0, 10);
        u.RendsDeuxTampons(g.data(), dr.data(), 2500);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// A host thread on parameters, properties and state beside the render
// thread with MIDI delivered per the contract (run under the thread
// sanitizer by name).
TEST_F(AuDouble, ConcurrentRenduEtHote) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    ASSERT_EQ(u.mode.ListeParametres().size(), 152u);
    std::atomic<bool> bFin{false};
    // The render goes on until the host thread has done some rounds too, so
    // the two always overlap, however the threads are scheduled.
    std::atomic<int> nHote{0};
    std::thread rendu([&] {
        std::vector<float> t(2 * 2048);
        for (int k = 0; k < 300 || nHote.load() < 20; ++k) {
            MusicDeviceMIDIEvent(u.Unite(), 0x90, 60 + (k % 12), 100, static_cast<UInt32>(k % 2048));
            u.RendsEntrelace(t.data(), 2048);
        }
        bFin.store(true);
    });
    int n = 0;
    while (!bFin.load()) {
        u.mode.EcritParametre(static_cast<UInt32>(n % 152), 0.5f);
        float f = 0.0f;
        u.mode.LitParametre(static_cast<UInt32>(n % 152), f);
        AudioUnitParameterInfo info{};
        u.mode.InfoParametre(static_cast<UInt32>(n % 152), info);
        std::vector<unsigned char> etat;
        u.mode.SauveEtat(etat);
        nHote.store(++n);
    }
    rendu.join();
    EXPECT_GE(n, 20);
}
