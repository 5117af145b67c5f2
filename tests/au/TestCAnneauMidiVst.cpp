// The wrapper's MIDI ring: events reach the processing call they belong to,
// in order, and a full ring refuses rather than overwrites.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "au/CAnneauMidiVst.h"
#include "au/VstInterface.h"
#include "support/CompteurAllocations.h"

namespace {

struct stRecu {
    int iAppel;
    int iDecalage;
    int iNote;
};

// Drains one host block of iTotal frames in calls of at most iTranche.
void DraineBloc(CAnneauMidiVst& a, int iTotal, int iTranche, int& iAppel, std::vector<stRecu>& recus) {
    for (int fait = 0; fait < iTotal; fait += iTranche, ++iAppel) {
        const int n = std::min(iTranche, iTotal - fait);
        a.Draine(n, fait + n >= iTotal, [&](const VstMidiEvent& ev) {
            recus.push_back({iAppel, ev.deltaFrames, static_cast<unsigned char>(ev.midiData[1])});
        });
    }
}

}  // namespace

// An interleaved block of 2500 frames goes as calls of 1024, 1024 and 452:
// each event reaches the call that holds it at its offset inside that call,
// and an event past the block goes at the last frame of its last call.
TEST(AnneauMidiVst, EvenementsDansLAppelQuiLesContient) {
    CAnneauMidiVst a;
    const int tDecalages[] = {0, 1023, 1024, 1500, 2499, 3000};
    for (int k = 0; k < 6; ++k) ASSERT_TRUE(a.Ajoute(0x90, static_cast<unsigned char>(60 + k), 100, tDecalages[k]));
    std::vector<stRecu> recus;
    int iAppel = 0;
    DraineBloc(a, 2500, 1024, iAppel, recus);
    const stRecu attendus[] = {{0, 0, 60}, {0, 1023, 61}, {1, 0, 62}, {1, 476, 63}, {2, 451, 64}, {2, 451, 65}};
    ASSERT_EQ(recus.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(recus[k].iAppel, attendus[k].iAppel) << k;
        EXPECT_EQ(recus[k].iDecalage, attendus[k].iDecalage) << k;
        EXPECT_EQ(recus[k].iNote, attendus[k].iNote) << k;
    }
    EXPECT_EQ(a.EnAttente(), 0);
}

// Events that stay keep their queue order when earlier ones leave from the
// middle, and the record carries the fields the plug-in reads.
TEST(AnneauMidiVst, OrdreGardeEtChampsDuRecord) {
    CAnneauMidiVst a;
    ASSERT_TRUE(a.Ajoute(0x93, 70, 1, 600));
    ASSERT_TRUE(a.Ajoute(0x93, 71, 2, 10));
    ASSERT_TRUE(a.Ajoute(0x93, 72, 3, 700));
    ASSERT_TRUE(a.Ajoute(0x93, 73, 4, 20));
    std::vector<VstMidiEvent> recus;
    a.Draine(512, false, [&](const VstMidiEvent& ev) { recus.push_back(ev); });
    ASSERT_EQ(recus.size(), 2u);
    EXPECT_EQ(recus[0].midiData[1], 71);
    EXPECT_EQ(recus[1].midiData[1], 73);
    a.Draine(512, true, [&](const VstMidiEvent& ev) { recus.push_back(ev); });
    ASSERT_EQ(recus.size(), 4u);
    EXPECT_EQ(recus[2].midiData[1], 70);
    EXPECT_EQ(recus[2].deltaFrames, 88);
    EXPECT_EQ(recus[3].midiData[1], 72);
    EXPECT_EQ(recus[3].deltaFrames, 188);
    const VstMidiEvent& e = recus[0];
    EXPECT_EQ(e.type, kVstMidiType);
    EXPECT_EQ(e.byteSize, 24);
    EXPECT_EQ(e.flags, 0);
    EXPECT_EQ(e.noteLength, 0);
    EXPECT_EQ(e.noteOffset, 0);
    EXPECT_EQ(static_cast<unsigned char>(e.midiData[0]), 0x93);
    EXPECT_EQ(e.midiData[2], 2);
    EXPECT_EQ(e.midiData[3], 0);
    EXPECT_EQ(e.detune, 0);
    EXPECT_EQ(e.noteOffVelocity, 0);
    EXPECT_EQ(e.reserved1, 0);
    EXPECT_EQ(e.reserved2, 0);
}

// kTaille - 1 events wait (far more than a host block's 127 of old); past
// them a note-on is refused and none waiting is lost, again after the
// positions have wrapped.
TEST(AnneauMidiVst, AnneauPleinRefuseSansEcraser) {
    constexpr int kPlaces = CAnneauMidiVst::kTaille - 1;
    static_assert(kPlaces >= 4095);
    CAnneauMidiVst a;
    for (int tour = 0; tour < 3; ++tour) {
        for (int k = 0; k < kPlaces; ++k) ASSERT_TRUE(a.Ajoute(0x90, static_cast<unsigned char>(k & 0x7F), 1, k)) << k;
        EXPECT_FALSE(a.Ajoute(0x90, 1, 1, 0));
        EXPECT_FALSE(a.Ajoute(0xB0, 1, 1, 0)) << "a controller that releases nothing";
        EXPECT_EQ(a.EnAttente(), kPlaces);
        EXPECT_EQ(a.RelachementsEnAttente(), 0);
        int n = 0, iDernier = -1;
        bool bOrdre = true;
        a.Draine(8192, true, [&](const VstMidiEvent& ev) {
            bOrdre = bOrdre && ev.deltaFrames > iDernier;
            iDernier = ev.deltaFrames;
            ++n;
        });
        EXPECT_EQ(n, kPlaces);
        EXPECT_TRUE(bOrdre);
        EXPECT_EQ(a.EnAttente(), 0);
    }
}

// Past the bound every release still goes: note-offs, zero-velocity
// note-ons, the pedal up and all notes off are kept apart and sent after
// the ring's events at the block's last frame; note-ons stay refused until
// then, so none overtakes a release. Replaying what was sent on a key map
// leaves no key down.
TEST(AnneauMidiVst, AuDelaDeLaBorneLesRelachementsPassent) {
    constexpr int kPlaces = CAnneauMidiVst::kTaille - 1;
    CAnneauMidiVst a;
    for (int k = 0; k < kPlaces; ++k)
        ASSERT_TRUE(a.Ajoute(static_cast<unsigned char>(0x90 | (k % 16)), static_cast<unsigned char>(k % 128), 100, k));
    for (int k = 0; k < kPlaces; ++k) {
        const unsigned char canal = static_cast<unsigned char>(k % 16), note = static_cast<unsigned char>(k % 128);
        EXPECT_TRUE(k % 3 == 0 ? a.Ajoute(0x90 | canal, note, 0, 5000) : a.Ajoute(0x80 | canal, note, 64, 5000)) << k;
    }
    EXPECT_TRUE(a.Ajoute(0xB2, 64, 0, 5000)) << "the pedal up";
    EXPECT_TRUE(a.Ajoute(0xB3, 123, 0, 5000)) << "all notes off";
    EXPECT_FALSE(a.Ajoute(0x91, 60, 100, 5000)) << "a note-on while releases wait apart";
    EXPECT_EQ(a.RelachementsEnAttente(), 128 + 2);  // one bit per channel and note
    std::vector<VstMidiEvent> recus;
    a.Draine(4096, false, [&](const VstMidiEvent& ev) { recus.push_back(ev); });
    EXPECT_EQ(recus.size(), static_cast<std::size_t>(kPlaces));
    EXPECT_FALSE(a.Ajoute(0x91, 60, 100, 0)) << "still refused: the releases have not gone";
    a.Draine(4096, true, [&](const VstMidiEvent& ev) { recus.push_back(ev); });
    EXPECT_EQ(a.RelachementsEnAttente(), 0);
    EXPECT_EQ(a.EnAttente(), 0);
    int iEnfoncees[16][128] = {};
    int iControles = 0;
    for (const VstMidiEvent& ev : recus) {
        const int statut = static_cast<unsigned char>(ev.midiData[0]), d1 = ev.midiData[1], d2 = ev.midiData[2];
        const int c = statut & 0x0F;
        if ((statut & 0xF0) == 0x90 && d2 > 0) iEnfoncees[c][d1] = 1;
        else if ((statut & 0xF0) == 0x80 || (statut & 0xF0) == 0x90) iEnfoncees[c][d1] = 0;
        else if ((statut & 0xF0) == 0xB0) {
            ++iControles;
            EXPECT_EQ(d2, 0);
            EXPECT_TRUE((c == 2 && d1 == 64) || (c == 3 && d1 == 123)) << c << " " << d1;
        }
        EXPECT_LT(ev.deltaFrames, 4096);
    }
    EXPECT_EQ(iControles, 2);
    int n = 0;
    for (const auto& canal : iEnfoncees)
        for (int v : canal) n += v;
    EXPECT_EQ(n, 0);
    // The next block takes note-ons again.
    EXPECT_TRUE(a.Ajoute(0x91, 60, 100, 0));
}

TEST(AnneauMidiVst, NiAjoutNiVidangeNAlloue) {
    CAnneauMidiVst a;
    CCompteurAllocations compteur;
    for (int k = 0; k < 100; ++k) a.Ajoute(0x90, 60, 100, k * 37);
    int n = 0;
    a.Draine(1024, false, [&](const VstMidiEvent&) { ++n; });
    a.Draine(1024, true, [&](const VstMidiEvent&) { ++n; });
    EXPECT_EQ(compteur.Nombre(), 0u);
    EXPECT_EQ(n, 100);
}

// One MIDI thread against the render thread: every event arrives once, in
// order (run under the thread sanitizer by name).
TEST(AnneauMidiVst, ConcurrentUnProducteurUnConsommateur) {
    CAnneauMidiVst a;
    constexpr int kNombre = 20000;
    std::atomic<bool> bFini{false};
    std::thread producteur([&] {
        for (int k = 0; k < kNombre;) {
            // Aftertouch: never a release, so a full ring refuses it and the
            // producer tries again.
            if (a.Ajoute(0xA0, static_cast<unsigned char>(k & 0x7F), static_cast<unsigned char>((k >> 7) & 0x7F), 0))
                ++k;
            else
                std::this_thread::yield();
        }
        bFini.store(true);
    });
    int iAttendu = 0;
    bool bOrdre = true;
    while (!(bFini.load() && a.EnAttente() == 0)) {
        a.Draine(64, true, [&](const VstMidiEvent& ev) {
            const int v = static_cast<unsigned char>(ev.midiData[1]) | (static_cast<unsigned char>(ev.midiData[2]) << 7);
            bOrdre = bOrdre && v == (iAttendu & 0x3FFF);
            ++iAttendu;
        });
    }
    producteur.join();
    EXPECT_TRUE(bOrdre);
    EXPECT_EQ(iAttendu, kNombre);
}

// One MIDI thread sends 20000 notes, each note-on followed by its note-off,
// and the render thread drains only once the sender has met a full ring:
// past the ring's room note-offs are kept apart and note-ons are refused
// (the sender tries again). Replayed on a key map, what the render thread
// receives plays every note once, never strikes a key before its last
// release, and leaves no key down (run under the thread sanitizer by name).
TEST(AnneauMidiVst, ConcurrentRelachementsAuDelaDeLaBorne) {
    CAnneauMidiVst a;
    constexpr int kNotes = 20000;
    std::atomic<bool> bFini{false};
    std::atomic<int> iRefus{0};
    std::thread producteur([&] {
        for (int k = 0; k < kNotes; ++k) {
            const unsigned char note = static_cast<unsigned char>(k % 128);
            while (!a.Ajoute(0x90, note, 100, 0)) {
                iRefus.fetch_add(1);
                std::this_thread::yield();
            }
            EXPECT_TRUE(a.Ajoute(0x80, note, 0, 0));
        }
        bFini.store(true);
    });
    int iEnfoncees[128] = {};
    int iNotesOn = 0;
    bool bDoubleFrappe = false;
    auto rejoue = [&](const VstMidiEvent& ev) {
        const int s = static_cast<unsigned char>(ev.midiData[0]) & 0xF0, n = ev.midiData[1];
        if (s == 0x90 && ev.midiData[2] != 0) {
            bDoubleFrappe = bDoubleFrappe || iEnfoncees[n] != 0;
            iEnfoncees[n] = 1;
            ++iNotesOn;
        } else {
            iEnfoncees[n] = 0;
        }
    };
    int iVus = 0, iTours = 0;
    while (!(bFini.load() && a.EnAttente() == 0 && a.RelachementsEnAttente() == 0)) {
        // Until the sender is held up by a full ring (or done).
        while (!bFini.load() && iRefus.load() == iVus) std::this_thread::yield();
        iVus = iRefus.load();
        a.Draine(64, true, rejoue);
        ++iTours;
    }
    producteur.join();
    EXPECT_GE(iTours, kNotes * 2 / CAnneauMidiVst::kTaille) << "the ring filled up again and again";
    a.Draine(64, true, rejoue);
    EXPECT_EQ(iNotesOn, kNotes);
    EXPECT_FALSE(bDoubleFrappe) << "a note-on overtook the note-off before it";
    int n = 0;
    for (int v : iEnfoncees) n += v;
    EXPECT_EQ(n, 0);
}

// The bundle path is made with a bounded format in a buffer of its own: a
// folder at the conversion's limit fits; nothing is written past a buffer
// that is too small, and the answer is 1.
TEST(CheminBundleVst, FormatBorne) {
    char t[VstInterface::kTailleChemin];
    ASSERT_EQ(VstInterface::ConstruitChemin("/opt/x", t, sizeof t), 0);
    EXPECT_STREQ(t, "/opt/x/VORA-lab/VST64/VORA 3.vst");
    const std::string sLong(127, 'a');
    ASSERT_EQ(VstInterface::ConstruitChemin(sLong.c_str(), t, sizeof t), 0);
    EXPECT_EQ(std::strlen(t), 127u + 26u);
    char tPetit[40];
    std::memset(tPetit, 'Z', sizeof tPetit);
    EXPECT_EQ(VstInterface::ConstruitChemin(sLong.c_str(), tPetit, 32), 1);
    EXPECT_EQ(tPetit[0], '\0');
    for (std::size_t k = 32; k < sizeof tPetit; ++k) EXPECT_EQ(tPetit[k], 'Z') << k;
    EXPECT_EQ(VstInterface::ConstruitChemin(nullptr, t, sizeof t), 1);
}
