// The controller state on its own: binding rules, the smoothing list's
// capacity and order, the learn list, the step coefficients, no allocation,
// and a panel thread binding while the audio thread steps.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "plugin/CControleursMidi.h"
#include "support/CompteurAllocations.h"

namespace {

using C = CControleursMidi;

// What one smoothing step applied, in order.
struct stApplication {
    int p;
    float v;
};
struct stJournal {
    std::vector<stApplication> v;
    static void Note(void* h, int p, float x) { static_cast<stJournal*>(h)->v.push_back({p, x}); }
};

}  // namespace

// SetControlMidi: a parameter stands in one slot; moving it frees the old
// slot; a negative controller unbinds; out-of-range parameters and
// controllers change nothing; a full controller takes no 17th parameter.
// Every accepted call is recorded as this instance's change.
TEST(ControleursMidi, ReglesDeLiaison) {
    C c;
    EXPECT_FALSE(c.CarteChangee());
    struct {
        int p, c;
        int iAttendu;  // p's controller afterwards
    } const cas[] = {{5, 7, 7}, {5, 9, 9}, {5, -1, -1}, {5, 127, 127}, {5, 128, 127}, {152, 3, -1},
                     {-1, 3, -1}, {151, 0, 0}, {151, -5, -1}};
    for (const auto& x : cas) {
        c.SetControlMidi(x.p, x.c);
        EXPECT_EQ(c.GetControlMidi(x.p), x.iAttendu) << x.p << " -> " << x.c;
    }
    EXPECT_EQ(c.ParametreControle(7, 0), -1) << "left controller 7";
    EXPECT_EQ(c.ParametreControle(9, 0), -1);
    EXPECT_EQ(c.ParametreControle(127, 0), 5);
    EXPECT_EQ(c.ParametreControle(128, 0), -1);
    EXPECT_EQ(c.ParametreControle(127, 16), -1);
    EXPECT_TRUE(c.ParametreChange(5));
    EXPECT_TRUE(c.ParametreChange(151));
    EXPECT_FALSE(c.ParametreChange(6));
    c.OublieChangements();
    EXPECT_FALSE(c.CarteChangee());

    for (int p = 0; p < 17; ++p) c.SetControlMidi(p, 40);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(c.ParametreControle(40, k), k);
    EXPECT_EQ(c.GetControlMidi(16), -1) << "the 17th stays unbound";
    // A freed slot is the first one taken again.
    c.SetControlMidi(3, -1);
    c.SetControlMidi(16, 40);
    EXPECT_EQ(c.ParametreControle(40, 3), 16);
    c.LiberationControlMidi(40);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(c.ParametreControle(40, k), -1);
    for (int p = 0; p < 17; ++p) EXPECT_EQ(c.GetControlMidi(p), -1);
}

// The smoothing list holds 127 moving controllers; a 128th is lost; freed
// entries leave the list in order and their places are taken again.
TEST(ControleursMidi, CapaciteEtOrdreDeLaListe) {
    C c;
    for (int p = 0; p < 128; ++p) c.SetControlMidi(p, p);
    // Two values per controller: each keeps gliding.
    for (int k = 0; k < 128; ++k) {
        c.ProgrammationControler(k, 0);
        c.ProgrammationControler(k, 127);
    }
    EXPECT_EQ(c.NombreLissage(), 127);
    EXPECT_EQ(c.ControleurLissage(126), 126);
    stJournal j;
    c.LissageControlMIDI(44, &stJournal::Note, &j);
    EXPECT_EQ(j.v.size(), 127u) << "controller 127 was not taken";
    // Controller 10 released: its entry goes, the others keep their order.
    c.SetControlMidi(10, -1);
    j.v.clear();
    c.LissageControlMIDI(44, &stJournal::Note, &j);
    ASSERT_EQ(c.NombreLissage(), 126);
    EXPECT_EQ(c.ControleurLissage(9), 9);
    EXPECT_EQ(c.ControleurLissage(10), 11);
    EXPECT_EQ(c.ControleurLissage(125), 126);
    for (const stApplication& a : j.v) EXPECT_NE(a.p, 10);
    // The list has room again: controller 127 moves.
    c.ProgrammationControler(127, 5);
    EXPECT_EQ(c.ControleurLissage(126), 127);
    EXPECT_FLOAT_EQ(c.CourantLissage(126), 5.0f / 127.0f);
}

// A smoothing step hands the current value to every bound parameter, slot
// order; a new entry starts at its value; a retarget keeps the current value.
TEST(ControleursMidi, ApplicationAuxParametresLies) {
    C c;
    c.SetControlMidi(14, 20);
    c.SetControlMidi(3, 20);
    EXPECT_FALSE(c.ProgrammationControler(20, 127));
    EXPECT_FALSE(c.ProgrammationControler(21, 127)) << "nothing bound";
    EXPECT_EQ(c.NombreLissage(), 1);
    stJournal j;
    c.LissageControlMIDI(44, &stJournal::Note, &j);
    ASSERT_EQ(j.v.size(), 2u);
    EXPECT_EQ(j.v[0].p, 14);
    EXPECT_EQ(j.v[1].p, 3);
    EXPECT_EQ(j.v[0].v, 127 * C::kEchelleMidi);
    EXPECT_EQ(c.NombreLissage(), 0);
    // Nothing moving: no call.
    j.v.clear();
    c.LissageControlMIDI(44, &stJournal::Note, &j);
    EXPECT_TRUE(j.v.empty());
}

// The learn list: 15 wait at most, bound in list order to the next
// controller; stopping empties it.
TEST(ControleursMidi, ListeDApprentissage) {
    C c;
    for (int p = 100; p < 116; ++p) c.ApprentissageControlMIDI(p);
    EXPECT_EQ(c.NombreApprentissage(), 15);
    EXPECT_EQ(c.ApprentissageEnAttente(), 1);
    EXPECT_TRUE(c.ProgrammationControler(50, 0));
    for (int p = 100; p < 115; ++p) EXPECT_EQ(c.ParametreControle(50, p - 100), p);
    EXPECT_EQ(c.GetControlMidi(115), -1);
    EXPECT_EQ(c.ApprentissageEnAttente(), 0);
    EXPECT_EQ(c.NombreApprentissage(), 0);
    c.ApprentissageControlMIDI(1);
    c.ArretApprentissageControlMIDI();
    EXPECT_FALSE(c.ProgrammationControler(51, 0));
    EXPECT_EQ(c.GetControlMidi(1), -1);
}

// Coefficients 1 - exp(-n / (rate x tau)) for the piece's length, at each
// rate, recomputed on a rate change; longer pieces than the table computed
// on the spot.
TEST(ControleursMidi, CoefficientsParFrequenceEtLongueur) {
    C c;
    for (float f : {44100.0f, 48000.0f, 96000.0f}) {
        c.SetFreqEch(f);
        for (int n : {1, 11, 44, 64, 100}) {
            EXPECT_NEAR(c.CoefRapide(n), 1.0 - std::exp(-n / (f * 0.001)), 1e-6) << f << " " << n;
            EXPECT_NEAR(c.CoefLent(n), 1.0 - std::exp(-n / (f * 0.008)), 1e-6) << f << " " << n;
        }
    }
    EXPECT_EQ(c.CoefRapide(0), 0.0f);
    c.SetFreqEch(std::nanf(""));
    EXPECT_TRUE(std::isfinite(c.CoefLent(44)));
}

// Control changes and smoothing steps allocate nothing.
TEST(ControleursMidi, AucuneAllocation) {
    C c;
    for (int p = 0; p < 40; ++p) c.SetControlMidi(p, p % 20 + 1);
    stJournal j;
    j.v.reserve(100000);
    CCompteurAllocations compteur;
    for (int k = 0; k < 200; ++k) {
        c.ProgrammationControler(k % 20 + 1, (k * 37) % 128);
        c.LissageControlMIDI(44, &stJournal::Note, &j);
    }
    c.ApprentissageControlMIDI(45);
    c.ProgrammationControler(60, 3);
    c.SetControlMidi(45, -1);
    c.LissageControlMIDI(44, &stJournal::Note, &j);
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// A panel thread binds, unbinds and learns while the audio thread changes
// controllers and steps the list: every value handed out is in 0..1, every
// parameter in 0..151, and the list stays within its capacity (run under
// ThreadSanitizer, no race is reported).
TEST(ControleursMidi, PanneauEtAudioEnParallele) {
    C c;
    std::atomic<bool> bFin{false};
    std::thread panneau([&] {
        for (int k = 0; k < 20000; ++k) {
            c.SetControlMidi(k % 152, (k * 7) % 130 - 1);
            if (k % 50 == 0) c.ApprentissageControlMIDI(k % 160);
            if (k % 333 == 0) c.ArretApprentissageControlMIDI();
            if (k % 997 == 0) c.LiberationControlMidi(k % 128);
        }
        bFin.store(true);
    });
    struct stBornes {
        bool bOk = true;
        static void Note(void* h, int p, float v) {
            if (p < 0 || p > 151 || !(v >= 0.0f && v <= 1.0f)) static_cast<stBornes*>(h)->bOk = false;
        }
    } b;
    int k = 0;
    while (!bFin.load() || k < 1000) {
        c.ProgrammationControler(k % 127 + 1, (k * 13) % 128);
        c.LissageControlMIDI(k % 44 + 1, &stBornes::Note, &b);
        ASSERT_LE(c.NombreLissage(), 127);
        ++k;
    }
    panneau.join();
    EXPECT_TRUE(b.bOk);
    // Once the threads are apart the map works as ever.
    c.SetControlMidi(7, 33);
    EXPECT_EQ(c.GetControlMidi(7), 33);
    c.SetControlMidi(7, -1);
    EXPECT_EQ(c.GetControlMidi(7), -1);
}
