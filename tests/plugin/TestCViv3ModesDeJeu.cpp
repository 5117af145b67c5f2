// A play mode stored in a preset, loaded through the plug-in, plays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"

namespace {

constexpr int kModeJeux = 175, kPriorite = 127, kTriphonique = 134, kPolyphonie = 176;

void Notes(CViv3& p, std::vector<VstMidiEvent> e) {
    VstEventsN<16> liste{};
    liste.numEvents = static_cast<VstInt32>(e.size());
    for (std::size_t k = 0; k < e.size(); ++k) liste.events[k] = reinterpret_cast<VstEvent*>(&e[k]);
    p.processEvents(liste.Liste());
    std::vector<float> g(64), d(64);
    float* s[2] = {g.data(), d.data()};
    p.processReplacing(nullptr, s, 64);
}

// Each entry of the play-mode menu (with its priority and the triphonic
// switch) saved as a user preset, another mode put in force, the preset
// loaded and applied at the timer's tick: keys 60 then 64 sound as the mode
// says (8 voices of polyphony).
TEST(Viv3ModesDeJeu, PresetJoueSonMode) {
    const struct {
        float fMode, fPriorite, fTriphonique;  // 134: "On" below 0.5
        std::vector<int> tVoix;                // voices whose gate is up
        std::vector<int> tNotes;               // their keys, in voice order
        const char* sNom;
    } cas[] = {
        {1.0f, 0.0f, 1.0f, {0, 1}, {60, 64}, "Reset Poly"},
        {2.0f, 0.0f, 1.0f, {0}, {60}, "Mono, low priority"},
        {2.0f, 1.0f, 1.0f, {0}, {64}, "Mono, high priority"},
        {3.0f, 1.0f, 1.0f, {0, 1}, {64, 64}, "Uni2"},
        {4.0f, 0.0f, 1.0f, {0, 1, 2, 3}, {60, 60, 60, 60}, "Uni4"},
        {5.0f, 1.0f, 1.0f, {0, 1, 2, 3, 4, 5}, {64, 64, 64, 64, 64, 64}, "Uni6"},
        {3.0f, 0.0f, 0.0f, {0, 1, 2, 3, 4, 5}, {60, 60, 60, 60, 60, 60}, "Uni2, triphonic"},
        {5.0f, 0.0f, 0.0f, {0, 1, 2, 3, 4, 5, 6, 7}, {60, 60, 60, 60, 60, 60, 60, 60}, "Uni6, triphonic"},
        {0.0f, 0.0f, 1.0f, {1, 2}, {60, 64}, "Circular Poly"},
    };
    for (const auto& c : cas) {
        auto p = InstancePrete();
        CBibliothequePresets& b = p->Bibliotheque();
        p->setParameter(kPolyphonie, 7.0f);
        p->setParameter(kPriorite, c.fPriorite);
        p->setParameter(kTriphonique, c.fTriphonique);
        p->setParameter(kModeJeux, c.fMode);
        b.ChangeNomPreset(c.sNom);
        b.NouveauPreset(0);
        const int n = p->Chunk()->mProgrammeA.mInfo.iNumeroPreset;
        ASSERT_GE(n, 1000) << c.sNom;

        // Another mode in force, then the preset back.
        p->setParameter(kModeJeux, c.fMode == 0.0f ? 2.0f : 0.0f);
        p->setParameter(kTriphonique, 1.0f);
        ASSERT_EQ(b.LecturePreset(n), 0) << c.sNom;
        p->TicMinuterie();
        Notes(*p, {});

        Notes(*p, {Midi(0, 0x90, 60, 100)});
        Notes(*p, {Midi(0, 0x90, 64, 100)});
        CGestionClaviers& k = p->Moteur().Claviers();
        std::vector<int> voix, notes;
        for (int v = 0; v < CGestionClaviers::kNbVoies; ++v)
            if (k.ValeurVoie(CGestionClaviers::kSortieGate, v) == 1.0f) {
                voix.push_back(v);
                notes.push_back(k.Clavier().GetNoteVoie(v));
            }
        EXPECT_EQ(voix, c.tVoix) << c.sNom;
        EXPECT_EQ(notes, c.tNotes) << c.sNom;

        // All keys up: every voice falls silent.
        Notes(*p, {Midi(0, 0x80, 64, 0), Midi(0, 0x80, 60, 0)});
        for (int v = 0; v < CGestionClaviers::kNbVoies; ++v)
            EXPECT_EQ(k.ValeurVoie(CGestionClaviers::kSortieGate, v), 0.0f)
                << c.sNom << " voice " << v;
    }
}

}  // namespace
