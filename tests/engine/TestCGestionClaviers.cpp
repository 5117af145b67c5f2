#include <gtest/gtest.h>

#include <vector>

#include "engine/CGestionClaviers.h"
#include "support/CompteurAllocations.h"

namespace {

constexpr int N = 44;
using G = CGestionClaviers;

// The keyboard as the engine sets it up: Init, voices 0..poly-1 listed, notes
// 1..127 on every channel, circular allocation.
class Clavier : public ::testing::Test {
protected:
    void SetUp() override { Prepare(18); }
    void TearDown() override { g.Fin(); }
    void Prepare(int iPoly, float fs = 44100.0f) {
        g.Init(fs, N, nullptr, nullptr);
        for (int v = 0; v < iPoly; ++v) g.AffectationSEM(0, v);
        g.ProgrammationClavier(0, 1, 127, -1);
        g.TypeClavier(0, 0, 1);
    }
    void On(int note, int vel = 100) { g.TraitementNote(stNote{note, 1, vel, 0}); }
    void Off(int note, int vel = 0) { g.TraitementNote(stNote{note, 0, vel, 0}); }
    // One engine frame as the engine runs it around the voices.
    void Trame() {
        g.LissageControles(0, 0);
        g.ReInitTrigg();
    }
    float Gate(int v) { return g.ValeurVoie(G::kSortieGate, v); }
    float Trigger(int v) { return g.ValeurVoie(G::kSortieTrigger, v); }
    int Note(int v) const { return g.Clavier().GetNoteVoie(v); }
    // The voice holding a key (-1 none).
    int VoieDe(int note) const {
        for (int v = 0; v < G::kNbVoies; ++v)
            if (Note(v) == note) return v;
        return -1;
    }
    int NbGates() {
        int n = 0;
        for (int v = 0; v < G::kNbVoies; ++v) n += Gate(v) != 0.0f;
        return n;
    }
    float GateClavier() { return g.Clavier().ValeurSortie(CClavier::kSortieGateClavier); }
    float TriggClavier() { return g.Clavier().ValeurSortie(CClavier::kSortieTriggClavier); }

    G g;
};

// After Init the circular position is 0: the first notes take voices 1, 2,
// ... 17 and then 0; with one voice every note takes voice 0 (stolen while
// the previous key is still down).
TEST_F(Clavier, PremieresNotesCirculaires) {
    struct {
        int iPoly;
        std::vector<int> voies;
    } cas[] = {
        {18, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0}},
        {1, {0, 0, 0, 0}},
        {3, {1, 2, 0}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.iPoly);
        g.Fin();
        Prepare(c.iPoly);
        for (std::size_t i = 0; i < c.voies.size(); ++i) {
            const int note = 40 + static_cast<int>(i);
            On(note);
            EXPECT_EQ(VoieDe(note), c.voies[i]) << i;
            EXPECT_EQ(Gate(c.voies[i]), 1.0f);
            EXPECT_EQ(Trigger(c.voies[i]), 1.0f);
            Trame();
        }
        EXPECT_EQ(NbGates(), static_cast<int>(std::min<std::size_t>(c.voies.size(), c.iPoly)));
    }
}

// Polyphony 2, keys 60, 64, 67: 67 takes 60's voice; releasing 67 hands the
// voice back to 60 (the lowest key down without a voice) without a retrigger;
// releasing 60 and then 64 releases both voices.
TEST_F(Clavier, DeuxVoixTroisTouches) {
    g.Fin();
    Prepare(2);
    On(60);
    Trame();
    On(64);
    Trame();
    ASSERT_EQ(VoieDe(60), 1);
    ASSERT_EQ(VoieDe(64), 0);
    On(67);
    EXPECT_EQ(VoieDe(67), 1);
    EXPECT_EQ(VoieDe(60), -1);
    EXPECT_EQ(g.IsNoteMIDIActive(60, 0), 1);  // down, without a voice
    EXPECT_EQ(Trigger(1), 1.0f);
    Trame();

    Off(67, 30);
    EXPECT_EQ(VoieDe(60), 1);
    EXPECT_EQ(g.Clavier().GetVelociteVoie(1), 30);  // the note-off's velocity
    EXPECT_EQ(Gate(1), 1.0f);
    EXPECT_EQ(Trigger(1), 0.0f);
    EXPECT_EQ(TriggClavier(), 0.0f);
    EXPECT_EQ(g.Clavier().GetNbVoixUtilisees(), 2);
    Trame();

    Off(60);
    EXPECT_EQ(Gate(1), 0.0f);
    EXPECT_EQ(Gate(0), 1.0f);
    EXPECT_EQ(Note(1), -60);
    EXPECT_EQ(GateClavier(), 1.0f);
    Off(64);
    EXPECT_EQ(NbGates(), 0);
    EXPECT_EQ(g.Clavier().GetNbVoixUtilisees(), 0);
    EXPECT_EQ(GateClavier(), 0.0f);
}

// With every voice busy a note-on steals the voice right after the circular
// position, not the oldest one.
TEST_F(Clavier, VolApresPositionCirculaire) {
    g.Fin();
    Prepare(3);
    On(60);  // voice 1
    On(61);  // voice 2
    On(62);  // voice 0
    Off(61);
    On(63);  // search from after voice 0: voice 1 busy, voice 2 free
    ASSERT_EQ(VoieDe(63), 2);
    ASSERT_EQ(g.Clavier().GetPositionCirculaire(), 2);
    struct {
        int note, voie, perdue;
    } vols[] = {{64, 0, 62}, {65, 1, 60}, {66, 2, 63}};
    for (const auto& v : vols) {
        Trame();
        On(v.note);
        EXPECT_EQ(VoieDe(v.note), v.voie) << v.note;
        EXPECT_EQ(VoieDe(v.perdue), -1) << v.note;
        EXPECT_EQ(Trigger(v.voie), 1.0f);
        EXPECT_EQ(g.IsNoteMIDIActive(v.perdue, 0), 1);
        EXPECT_EQ(g.Clavier().GetNbVoixUtilisees(), 3);
    }
}

// Pedal down, key pressed and released: the voice keeps its gate; pressing
// the same key again retriggers that voice (no second voice); pedal up
// releases it.
TEST_F(Clavier, PedaleTientEtRedeclenche) {
    g.SetFootSwitch(1, -1, -1);
    On(60);
    const int v = VoieDe(60);
    Trame();
    Off(60);
    EXPECT_EQ(Gate(v), 1.0f);
    EXPECT_EQ(g.IsNoteMIDIActive(60, 0), 1);
    EXPECT_EQ(g.Clavier().GetNbRelachesPedale(), 1);
    Off(60);  // a second release of a held key adds no entry
    EXPECT_EQ(g.Clavier().GetNbRelachesPedale(), 1);
    Trame();
    On(60);
    EXPECT_EQ(Trigger(v), 1.0f);
    EXPECT_EQ(NbGates(), 1);
    Trame();
    g.SetFootSwitch(0, 5, 0);
    EXPECT_EQ(Gate(v), 0.0f);
    EXPECT_EQ(g.IsNoteMIDIActive(60, 0), 0);
    EXPECT_EQ(g.Clavier().GetNbTouchesEnfoncees(), 0);
    EXPECT_EQ(g.Clavier().GetNbVoixUtilisees(), 0);
}

// The pedal keeps at most 127 deferred releases: with all 128 keys in range,
// the 128th release is dropped and its key stays down after the pedal.
TEST_F(Clavier, PedalePleine) {
    g.ProgrammationClavier(0, 0, 127, -1);
    g.SetFootSwitch(1, -1, 0);
    for (int k = 0; k < 128; ++k) On(k);
    for (int k = 0; k < 128; ++k) Off(k);
    EXPECT_EQ(g.Clavier().GetNbRelachesPedale(), 127);
    g.SetFootSwitch(0, -1, 0);
    for (int k = 0; k < 127; ++k) EXPECT_EQ(g.IsNoteMIDIActive(k, 0), 0) << k;
    EXPECT_EQ(g.IsNoteMIDIActive(127, 0), 1);
    EXPECT_EQ(g.Clavier().GetNbTouchesEnfoncees(), 1);
    Off(127);
    EXPECT_EQ(g.Clavier().GetNbTouchesEnfoncees(), 0);
}

// All notes off also empties the pedal's deferred releases: a key pressed
// afterwards is not released by the pedal going up.
TEST_F(Clavier, ToutesNotesOffVideLaPedale) {
    g.SetFootSwitch(1, -1, 0);
    On(60);
    Off(60);
    g.TraitementNote(stNote{kNoteToutesOff, 0, 0, 0});
    EXPECT_EQ(NbGates(), 0);
    EXPECT_EQ(g.Clavier().GetNbRelachesPedale(), 0);
    EXPECT_EQ(GateClavier(), 0.0f);
    On(60);
    const int v = VoieDe(60);
    ASSERT_GE(v, 0);
    g.SetFootSwitch(0, -1, 0);
    EXPECT_EQ(Gate(v), 1.0f);
    EXPECT_EQ(g.IsNoteMIDIActive(60, 0), 1);
}

// All notes off releases every voice at once, lowers the keyboard gate and
// leaves each released voice resting on its glide pitch.
TEST_F(Clavier, ToutesNotesOff) {
    for (int note : {50, 55, 60, 65}) On(note);
    Trame();
    g.TraitementNote(stNote{kNoteToutesOff, 0, 0, 0});
    EXPECT_EQ(NbGates(), 0);
    EXPECT_EQ(GateClavier(), 0.0f);
    EXPECT_EQ(g.Clavier().GetNbVoixUtilisees(), 0);
    EXPECT_EQ(g.Clavier().GetNbTouchesEnfoncees(), 0);
    for (int v = 0; v < G::kNbVoies; ++v) {
        EXPECT_LE(Note(v), 0) << v;
        EXPECT_EQ(g.Clavier().GetPitchGlisse(v), 60.0f) << v;
    }
    // The next note starts the circle again from the position reached.
    On(70);
    EXPECT_EQ(g.Clavier().GetNbVoixUtilisees(), 1);
    EXPECT_EQ(NbGates(), 1);
}

// Lowering the polyphony releases the removed voices at once (they rest on
// pitch 60, holding no key); raising it lists them again in ascending order.
TEST_F(Clavier, PolyphonieAbaissee) {
    for (int note : {61, 62, 63, 64}) On(note);  // voices 1..4
    g.SetNbrPolyphonie(0, 2);
    EXPECT_EQ(Gate(1), 1.0f);
    for (int v : {2, 3, 4}) {
        EXPECT_EQ(Gate(v), 0.0f) << v;
        EXPECT_LE(Note(v), 0) << v;
        EXPECT_EQ(g.Clavier().GetPitchGlisse(v), 60.0f);
        EXPECT_EQ(g.ValeurVoie(G::kSortieSuivi1, v), 0.0f);  // key pitch of note 60
    }
    ASSERT_EQ(g.Clavier().GetNbAffectation(), 2);
    g.SetNbrPolyphonie(0, 18);
    ASSERT_EQ(g.Clavier().GetNbAffectation(), 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(g.Clavier().GetVoieAffectation(i), i);
}

// Removing a voice listed before the circular position moves the position
// with the list: the next search still starts after the last voice taken.
TEST_F(Clavier, RetraitAvantLaPositionCirculaire) {
    g.Fin();
    Prepare(5);
    for (int note : {61, 62, 63}) On(note);  // voices 1, 2, 3
    g.LiberationSEM(0, 2);
    EXPECT_EQ(Gate(2), 0.0f);
    On(64);
    EXPECT_EQ(VoieDe(64), 4);
    On(65);
    EXPECT_EQ(VoieDe(65), 0);
    g.ReInitCircular();  // the search starts at the head of the list again
    Off(61);  // voice 1 takes over key 62, whose voice was removed
    EXPECT_EQ(VoieDe(62), 1);
    Off(65);
    On(66);
    EXPECT_EQ(VoieDe(66), 0);
}

// The engine's way of lowering (LiberationSEM of the top voices) keeps the
// count of voices in use true: once every key is up the keyboard gate is down.
TEST_F(Clavier, PolyphonieAbaisseeGateClavier) {
    g.Fin();
    Prepare(2);
    On(60);  // voice 1
    On(64);  // voice 0
    g.LiberationSEM(0, 1);
    EXPECT_EQ(g.Clavier().GetNbVoixUtilisees(), 1);
    Off(64);  // key 60 lost its voice: voice 0 takes it over
    EXPECT_EQ(VoieDe(60), 0);
    EXPECT_EQ(GateClavier(), 1.0f);
    Off(60);
    EXPECT_EQ(NbGates(), 0);
    EXPECT_EQ(g.Clavier().GetNbVoixUtilisees(), 0);
    EXPECT_EQ(GateClavier(), 0.0f);
}

// A voice unlisted and listed again holds no key: it answers no note-off,
// no pedal retrigger, and a key that lost its voice is still handed one.
TEST_F(Clavier, VoieRelisteeNeTientAucuneTouche) {
    g.Fin();
    Prepare(3);
    On(60);  // voice 1
    ASSERT_EQ(VoieDe(60), 1);
    g.SetNbrPolyphonie(0, 1);
    g.SetNbrPolyphonie(0, 3);
    EXPECT_EQ(VoieDe(60), -1);
    EXPECT_LE(Note(1), 0);

    // Pedal down, key 60 pressed again while down: nothing holds it.
    g.SetFootSwitch(1, -1, 0);
    On(60);
    EXPECT_EQ(NbGates(), 0);
    g.SetFootSwitch(0, -1, 0);
    EXPECT_EQ(g.IsNoteMIDIActive(60, 0), 1);  // no deferred release was queued

    On(62);  // voice 2
    ASSERT_EQ(VoieDe(62), 2);
    Trame();
    Off(62);  // key 60 waits without a voice: voice 2 takes it, no retrigger
    EXPECT_EQ(VoieDe(60), 2);
    EXPECT_EQ(Gate(2), 1.0f);
    EXPECT_EQ(Trigger(2), 0.0f);
    EXPECT_EQ(Gate(1), 0.0f);
    Off(60);
    EXPECT_EQ(NbGates(), 0);
    EXPECT_EQ(g.Clavier().GetNbVoixUtilisees(), 0);
}

// Note range 1..127 and note clamping: note 0 and negative notes are dropped,
// a note above 127 plays (and releases) key 127; outside a programmed range
// nothing plays; another channel is dropped only under a channel filter.
TEST_F(Clavier, PlageDesNotes) {
    struct {
        int basse, haute, canal;  // keyboard programming
        int note, canalNote;
        int touche;  // key expected down, -1 none
    } cas[] = {
        {1, 127, -1, 0, 0, -1},    {1, 127, -1, -5, 0, -1},   {1, 127, -1, 200, 0, 127},
        {1, 127, -1, 128, 3, 127}, {1, 127, -1, 1, 0, 1},     {36, 96, -1, 30, 0, -1},
        {36, 96, -1, 96, 0, 96},   {1, 127, 2, 60, 1, -1},    {1, 127, 2, 60, 2, 60},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.note);
        g.Fin();
        Prepare(18);
        g.ProgrammationClavier(0, c.basse, c.haute, c.canal);
        g.TraitementNote(stNote{c.note, 1, 100, c.canalNote});
        int nbDown = 0;
        for (int k = 0; k < 128; ++k) nbDown += g.IsNoteMIDIActive(k, 0);
        if (c.touche < 0) {
            EXPECT_EQ(nbDown, 0);
            EXPECT_EQ(NbGates(), 0);
            EXPECT_EQ(TriggClavier(), 0.0f);
            continue;
        }
        EXPECT_EQ(nbDown, 1);
        EXPECT_EQ(g.IsNoteMIDIActive(c.touche, 0), 1);
        EXPECT_EQ(VoieDe(c.touche), 1);
        g.TraitementNote(stNote{c.note, 0, 0, c.canalNote});
        EXPECT_EQ(g.IsNoteMIDIActive(c.touche, 0), 0);
        EXPECT_EQ(NbGates(), 0);
    }
}

// Whatever voice numbers or polyphony it is given, the keyboard only ever
// lists voices 0..17: below 1 counts as 1, above 18 as 18.
TEST_F(Clavier, VoixHorsBornes) {
    g.Fin();
    Prepare(0);
    for (int v : {-1, 18, 100, -100}) {
        g.AffectationSEM(0, v);
        g.LiberationSEM(0, v);
        EXPECT_EQ(g.IsAlreadyAffected(0, v), 0);
        EXPECT_EQ(g.GetStructureEchangeSortie(G::kSortieGate, 0, v), nullptr);
    }
    EXPECT_EQ(g.Clavier().GetNbAffectation(), 0);
    struct {
        int poly, attendu;
    } cas[] = {{0, 1}, {-7, 1}, {5, 5}, {40, 18}, {18, 18}, {1, 1}};
    for (const auto& c : cas) {
        g.SetNbrPolyphonie(0, c.poly);
        ASSERT_EQ(g.Clavier().GetNbAffectation(), c.attendu) << c.poly;
        for (int i = 0; i < c.attendu; ++i) EXPECT_EQ(g.Clavier().GetVoieAffectation(i), i);
        for (int i = 0; i < 20; ++i) On(30 + i);
        for (int i = 0; i < 20; ++i) Off(30 + i);
        EXPECT_EQ(NbGates(), 0);
    }
    // A keyboard index above 0 addresses nothing.
    g.AffectationSEM(1, 3);
    EXPECT_EQ(g.IsAlreadyAffected(0, 3), 0);
    EXPECT_EQ(g.GetStructureEchangeSortie(G::kSortieGate, 1, 0), nullptr);
}

// With an empty allocation list a note still raises the keyboard trigger and
// keyboard gate; the gate falls when no key is down.
TEST_F(Clavier, ListeVide) {
    g.Fin();
    Prepare(0);
    On(60);
    EXPECT_EQ(TriggClavier(), 1.0f);
    EXPECT_EQ(GateClavier(), 1.0f);
    On(62);
    Off(60);
    EXPECT_EQ(GateClavier(), 1.0f);
    Off(62);
    EXPECT_EQ(GateClavier(), 0.0f);
}

// Triggers last exactly one engine frame; gates last until the release.
TEST_F(Clavier, TriggersUneTrame) {
    On(60);
    const int v = VoieDe(60);
    g.LissageControles(0, 0);
    EXPECT_EQ(Trigger(v), 1.0f);
    EXPECT_EQ(TriggClavier(), 1.0f);
    EXPECT_EQ(GateClavier(), 1.0f);
    g.ReInitTrigg();
    for (int t = 0; t < 3; ++t) {
        g.LissageControles(0, 0);
        EXPECT_EQ(Trigger(v), 0.0f);
        EXPECT_EQ(TriggClavier(), 0.0f);
        EXPECT_EQ(Gate(v), 1.0f);
        EXPECT_EQ(GateClavier(), 1.0f);
        g.ReInitTrigg();
    }
    // The panel's keyboard trigger: voice 0 and the keyboard, one frame.
    g.GenereTriggClavier(0);
    g.LissageControles(0, 0);
    EXPECT_EQ(Trigger(0), 1.0f);
    EXPECT_EQ(TriggClavier(), 1.0f);
    EXPECT_EQ(Gate(0), 0.0f);
    g.ReInitTrigg();
    EXPECT_EQ(Trigger(0), 0.0f);
    EXPECT_EQ(TriggClavier(), 0.0f);
    g.GenereTriggClavier(1);  // another keyboard: nothing
    EXPECT_EQ(Trigger(0), 0.0f);
}

// The output records: per voice and keyboard-wide, kind signal, one value
// per frame, scales 1; numbers the keyboard lacks give null; the bipolar
// wheel counts as a user of the wheel; releases never go below 0.
TEST_F(Clavier, EnregistrementsDeSortie) {
    for (int s = 0; s < G::kNbSortiesVoie; ++s)
        for (int v : {0, 17}) {
            stEchangeAudio* e = g.GetStructureEchangeSortie(s, -1, v);
            ASSERT_NE(e, nullptr) << s;
            EXPECT_EQ(e, &g.SortieVoie(s, v).Echange());
            EXPECT_EQ(e->iNature, kNatureSignal);
            EXPECT_EQ(e->iCadence, kCadenceTrame);
            EXPECT_EQ(e->fEchelleA, 1.0f);
            EXPECT_EQ(e->fEchelleB, 1.0f);
            ASSERT_NE(e->pBuffer, nullptr);
        }
    for (int s : {8, 9, 10, 11, 12, 16, 17, 18, 19}) {
        stEchangeAudio* e = g.GetStructureEchangeSortie(s, 0, 5);
        ASSERT_NE(e, nullptr) << s;
        EXPECT_EQ(e->iCadence, kCadenceTrame);
        EXPECT_EQ(e, g.GetStructureEchangeSortie(s, 0, 11));  // the voice is not read
    }
    for (int s : {-1, 13, 14, 15, 20, 52}) EXPECT_EQ(g.GetStructureEchangeSortie(s, 0, 0), nullptr) << s;

    G h;
    h.Init(44100.0f, N);
    CClavier& c = h.Clavier();
    h.GetStructureEchangeSortie(CClavier::kSortieMoletteBipolaire, 0, 0);
    h.SetMolette(0.75f, -1);
    for (int t = 0; t < 200; ++t) h.LissageControles(0, 0);
    EXPECT_NEAR(c.ValeurSortie(CClavier::kSortieMolette), 0.75f, 1e-5f);
    EXPECT_NEAR(c.ValeurSortie(CClavier::kSortieMoletteBipolaire), 0.5f, 1e-5f);
    // More releases than users leave no user, never a negative count.
    h.LibereStructureEchangeSortie(CClavier::kSortieMoletteBipolaire, 0, 0);
    h.LibereStructureEchangeSortie(CClavier::kSortieMoletteBipolaire, 0, 0);
    h.LibereStructureEchangeSortie(CClavier::kSortieMolette, 0, 0);
    h.LissageControles(0, 0);
    EXPECT_EQ(c.ValeurSortie(CClavier::kSortieMolette), 0.0f);
    EXPECT_EQ(c.ValeurSortie(CClavier::kSortieMoletteBipolaire), 0.0f);
    // Used again, the wheel starts from its target, not from where it was.
    h.SetMolette(0.25f, -1);
    h.LissageControles(0, 0);
    h.GetStructureEchangeSortie(CClavier::kSortieMolette, 0, 0);
    h.LissageControles(0, 0);
    EXPECT_EQ(c.ValeurSortie(CClavier::kSortieMolette), 0.25f);
    EXPECT_EQ(c.ValeurSortie(CClavier::kSortieMoletteBipolaire), 0.0f);
    h.Fin();
    EXPECT_EQ(h.GetStructureEchangeSortie(CClavier::kSortieMolette, 0, 0), nullptr);
    EXPECT_EQ(h.GetStructureEchangeSortie(G::kSortieGate, 0, 0), nullptr);
    // Notes and frames after Fin change nothing and touch no buffer.
    h.TraitementNote(stNote{60, 1, 100, 0});
    h.LissageControles(0, 0);
    h.ReInitTrigg();
}

// The foot switch output follows the pedal while it has a user; the pedal
// ignores another channel only under a channel filter.
TEST_F(Clavier, SortieFootSwitch) {
    g.GetStructureEchangeSortie(CClavier::kSortieFootSwitch, 0, 0);
    struct {
        int on, canal, filtre;
        float attendu;
    } cas[] = {{1, 0, -1, 1.0f}, {0, 9, -1, 0.0f}, {1, 3, 2, 0.0f}, {1, 2, 2, 1.0f}, {0, 5, 2, 1.0f}};
    for (const auto& c : cas) {
        g.ProgrammationClavier(0, 1, 127, c.filtre);
        g.SetFootSwitch(c.on, c.canal, 0);
        g.LissageControles(0, 0);
        const float* w = g.Clavier().GetStructureEchangeSortie(CClavier::kSortieFootSwitch)->pBuffer;
        g.Clavier().LibereStructureEchangeSortie(CClavier::kSortieFootSwitch);
        EXPECT_EQ(w[0], c.attendu);
        EXPECT_EQ(w[N - 1], c.attendu);
    }
}

// Notes, pedal, polyphony changes, setters and frames allocate nothing.
TEST_F(Clavier, AucuneAllocation) {
    for (int s : {8, 9, 10, 11, 12}) g.GetStructureEchangeSortie(s, 0, 0);
    for (int v = 0; v < G::kNbVoies; ++v) g.GetStructureEchangeSortie(G::kSortieAfterTouch, 0, v);
    CCompteurAllocations compteur;
    for (int i = 0; i < 400; ++i) {
        if (i % 50 == 0) g.SetNbrPolyphonie(0, 1 + (i / 50) * 3);
        g.SetFootSwitch((i / 30) % 2, -1, 0);
        g.SetGlide(1.0f + i, i % 2, 0, (i / 2) % 2, 0, -1, 0);
        g.SetPortamentoOnOff((i / 3) % 2, 0, i % 18);
        g.SetControllerRange(1.0f, 0.5f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f);
        g.SetPitchBend(((i % 9) - 4) * 0.25f, -1);
        g.SetMolette((i % 5) * 0.25f, -1);
        g.SetAfterTouch((i % 7) / 7.0f, (i % 3) ? -1 : 40 + i % 20, -1);
        On(40 + (i * 7) % 40, 1 + i % 127);
        if (i % 3) Off(40 + (i * 11) % 40);
        if (i % 97 == 0) g.TraitementNote(stNote{kNoteToutesOff, 0, 0, 0});
        if (i % 61 == 0) g.GenereTriggClavier(0);
        if (i % 120 == 0) g.ChgtFreq(i % 240 ? 48000.0f : 96000.0f);
        Trame();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

}  // namespace
