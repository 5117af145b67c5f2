// The envelope's triggers: gate thresholds, the start pulse, a held start, a start during the
// release, a trigger disconnected, loops in both modes.

#include <gtest/gtest.h>

#include <vector>

#include "dsp/modules/CEnveloppe.h"
#include "support/Mesures.h"
#include "TestCEnveloppeBanc.h"

using namespace banc_enveloppe;

namespace {

// ----------------------------------------------------------------- triggers

TEST(Enveloppe, SeuilsEtHysteresisDuGate) {
    BancEnveloppe b;
    b.BrancheGate();
    b.Reglages(1.0f, 1.0f, 0.5f, 20.0f);
    b.gate.Remplit(0.39f);
    EXPECT_EQ(b.Trames(5), E::kRepos);  // between the thresholds: nothing
    b.gate.Remplit(0.41f);
    EXPECT_EQ(b.Trames(1), E::kDelai);  // the start frame (7) hands over to the delay
    EXPECT_EQ(b.Trames(1), E::kAttaque);
    EXPECT_EQ(b.Trames(30), E::kSustain);  // a gate that stays high does not restart
    b.gate.Remplit(0.11f);
    EXPECT_EQ(b.Trames(30), E::kSustain);  // not low yet
    b.gate.Remplit(0.09f);
    EXPECT_EQ(b.Trames(1), E::kRelease);
    b.gate.Remplit(0.39f);
    EXPECT_EQ(b.Trames(200), E::kFini);  // not high again: no restart
    b.gate.Remplit(0.5f);
    EXPECT_EQ(b.Trames(1), E::kAttaque);  // from 5: the delay in the same frame
}

TEST(Enveloppe, ImpulsionDeDepartSansGate) {
    // Gate mode, start pulse alone: attack, on, decay, then release at once at
    // the sustain level, and finished.
    BancEnveloppe b;
    b.BrancheDepart();
    b.Reglages(2.0f, 5.0f, 0.5f, 10.0f);
    b.env.TempsOn(3.0f);
    b.depart.Remplit(0.39f);  // not above 0.4: no start
    EXPECT_EQ(b.Trames(3), E::kRepos);
    b.trace.clear();
    b.depart.Remplit(0.41f);
    b.Trames(1);
    b.depart.Remplit(0.0f);
    EXPECT_EQ(b.Trames(300), E::kFini);
    long nbA = 0;
    for (float v : b.trace) nbA += v == 1.0f;
    EXPECT_NEAR(nbA, 3 * 44.1, 1.5);  // the on time holds A
    const long finDecay = b.Premier(0, 0.5f);
    ASSERT_GT(finDecay, 0);
    EXPECT_LT(b.trace[finDecay + 2], 0.5f);  // no sustain hold
    // Trigger mode: same run without holding sustain, ends in 5 without loop.
    BancEnveloppe t;
    t.BrancheDepart();
    t.BrancheGate();
    t.Reglages(2.0f, 5.0f, 0.5f, 10.0f, 1, 0);
    t.gate.Remplit(1.0f);
    t.depart.Remplit(1.0f);
    t.Trames(1);
    t.depart.Remplit(0.0f);
    EXPECT_EQ(t.Trames(300), E::kFini);
    const long f = t.Premier(0, 0.5f);
    EXPECT_LT(t.trace[f + 2], 0.5f);
}

TEST(Enveloppe, DepartMaintenuRelanceLeDelaiAChaqueTrame) {
    BancEnveloppe b;
    b.BrancheDepart();
    b.BrancheGate();
    b.Reglages(1.0f, 1.0f, 0.5f, 20.0f);
    b.env.TempsDelay(10.0f, 1.0, 120.0f, 0);
    EXPECT_EQ(b.env.NbDelai(), 441);
    b.depart.Remplit(1.0f);
    b.gate.Remplit(1.0f);
    b.Trames(1);
    EXPECT_EQ(b.Trames(50), E::kDelai);  // 50 frames > 10 ms: the delay never ends
    EXPECT_EQ(mesures::Crete(b.trace), 0.0);
    // One pulse: the attack begins after delay count + 1 samples.
    b.depart.Remplit(0.0f);
    const long d = static_cast<long>(b.trace.size());
    b.Trames(20);
    EXPECT_EQ(b.PremierAuDessus(d, 0.0f) - d, 441 + 1 - b.N);
    // The synced delay: one beat at 120 bpm times 0.5, or divided by 4.
    b.env.TempsDelay(0.0f, 0.5, 120.0f, 1);
    EXPECT_EQ(b.env.NbDelai(), static_cast<int>(250.0f * 44.1f));
    b.env.TempsDelay(0.0f, -4.0, 120.0f, 1);
    EXPECT_EQ(b.env.NbDelai(), static_cast<int>(125.0f * 44.1f));
}

TEST(Enveloppe, DepartPendantLaReleaseRepartDeLaValeurPresente) {
    BancEnveloppe b;
    b.BrancheDepart();
    b.BrancheGate();
    b.Reglages(5.0f, 5.0f, 0.6f, 200.0f);
    b.gate.Remplit(1.0f);
    b.depart.Remplit(1.0f);
    b.Trames(1);
    b.depart.Remplit(0.0f);
    b.Trames(40);
    b.gate.Remplit(0.0f);
    EXPECT_EQ(b.Trames(20), E::kRelease);
    const float present = b.trace.back();
    ASSERT_GT(present, 0.1f);
    b.depart.Remplit(1.0f);
    b.gate.Remplit(1.0f);
    const long d = static_cast<long>(b.trace.size());
    EXPECT_EQ(b.Trames(1), E::kAttaque);   // from 4: delay then attack in this frame
    EXPECT_FLOAT_EQ(b.trace[d], present);  // the delay holds the present value
    for (int k = 1; k < b.N; ++k) ASSERT_GE(b.trace[d + k], present);
}

TEST(Enveloppe, DeconnexionDUnDeclencheurRelache) {
    BancEnveloppe b;
    CSourceEssai autre(b.N, 0.0f);
    b.BrancheGate();
    b.env.ConnectionTrigg(E::kPortDepart, &autre.sEchange, 7);
    b.env.ConnectionTrigg(E::kPortDepart, &b.depart.sEchange, 2);
    b.Reglages(1.0f, 1.0f, 0.5f, 20.0f);
    b.gate.Remplit(1.0f);
    b.depart.Remplit(1.0f);
    b.Trames(1);
    b.depart.Remplit(0.0f);
    EXPECT_EQ(b.Trames(30), E::kSustain);
    // Removing the other start connection releases the envelope.
    EXPECT_EQ(b.env.DeconnectionTrigg(E::kPortDepart, 7), E::kSustain);
    EXPECT_EQ(b.env.Etat(), E::kRelease);
    // Even an unknown port or key releases (here: finishes an idle envelope at rest).
    EXPECT_EQ(b.Trames(200), E::kFini);
    EXPECT_EQ(b.env.DeconnectionTrigg(99, 12345), E::kFini);
    EXPECT_EQ(b.env.NoteOff(), E::kFini);
}

TEST(Enveloppe, LoopEnModeGateEtEnModeTrigger) {
    // Gate mode with loop: sustain is left at once and every release is
    // followed by a new attack while the gate is armed (high at the start).
    BancEnveloppe b;
    b.BrancheDepart();
    b.BrancheGate();
    b.Reglages(2.0f, 2.0f, 0.5f, 10.0f, 0, 1);
    b.gate.Remplit(1.0f);
    b.depart.Remplit(1.0f);
    b.Trames(1);
    b.depart.Remplit(0.0f);
    b.Trames(1000);
    long nbPics = 0;
    for (size_t i = 1; i < b.trace.size(); ++i)
        nbPics += b.trace[i] == 1.0f && b.trace[i - 1] != 1.0f;
    EXPECT_GT(nbPics, 10);
    b.gate.Remplit(0.0f);
    EXPECT_EQ(b.Trames(200), E::kFini);

    // Trigger mode with loop: the output rests for the off time between cycles
    // and the loop ends once the gate has fallen.
    BancEnveloppe t;
    t.BrancheDepart();
    t.BrancheGate();
    t.Reglages(2.0f, 2.0f, 0.5f, 10.0f, 1, 1);
    t.env.TempsOff(20.0f);
    const long nbOff = static_cast<long>(20.0f * 44.1f);
    t.gate.Remplit(1.0f);
    t.depart.Remplit(1.0f);
    t.Trames(1);
    t.depart.Remplit(0.0f);
    t.Trames(400);
    // Zero runs between cycles: release end, off count + 1 off samples, one delay sample.
    long nbRuns = 0, run = 0;
    const long debut = t.PremierAuDessus(0, 0.0f);
    for (size_t i = debut; i < t.trace.size(); ++i) {
        if (t.trace[i] == 0.0f) {
            ++run;
        } else {
            if (run > 0) {
                EXPECT_EQ(run, nbOff + 3);
                ++nbRuns;
            }
            run = 0;
        }
    }
    EXPECT_GE(nbRuns, 3);
    t.gate.Remplit(0.0f);
    EXPECT_EQ(t.Trames(400), E::kFini);
}

}  // namespace
