#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/CGestionClaviers.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "tests/engine/ModesJeuBanc.h"

using namespace banc_modes;

namespace {

// ---------------------------------------------------------------- "Circular Poly"

// A scripted performance: one action per listed frame (notes, pedal).
struct stAction {
    int iTrame;
    int iNote;      // -1: the pedal
    int iOn;
    int iVelocite;  // pedal: unused
};
constexpr stAction kPartition[] = {
    {0, 60, 1, 100},  {10, 64, 1, 90},  {20, 67, 1, 80},   {30, 72, 1, 70},  {40, 76, 1, 110},
    {60, 64, 0, 0},   {80, 60, 0, 0},   {100, -1, 1, 0},   {105, 67, 0, 0},  {110, 67, 1, 60},
    {120, -1, 0, 0},  {130, 72, 0, 0},  {130, 76, 0, 0},   {140, 48, 1, 100}, {140, 55, 1, 100},
    {170, 48, 0, 0},  {170, 55, 0, 0},
};
constexpr int kTramesPartition = 220;

std::vector<float> JouePartition(CAlgoViv3& m) {
    std::vector<float> tout, g, d;
    for (int t = 0; t < kTramesPartition; ++t) {
        for (const stAction& a : kPartition) {
            if (a.iTrame != t) continue;
            if (a.iNote < 0)
                m.SetFootSwitch(a.iOn, -1);
            else
                m.TraitementNoteMidi(a.iNote, a.iOn, a.iVelocite);
        }
        Trames(m, 1, g, d);
        tout.insert(tout.end(), g.begin(), g.end());
        tout.insert(tout.end(), d.begin(), d.end());
    }
    return tout;
}

// The circular mode renders the performance exactly as it did before the
// other modes were built (the fingerprints were taken from that render).
TEST(ModesDeJeu, CirculaireInchange) {
    const struct {
        float fe;
        std::uint64_t empreinte;
    } cas[] = {{44100.0f, 0x31caa85edb23e9b2ull}, {96000.0f, 0x940048e95e118bb5ull}};
    for (const auto& c : cas) {
        auto m = Moteur(c.fe);
        PatchHauteur(*m);
        m->SetNbrPolyphonie(4);
        m->SelectModeJeux(0, -1, 1);
        const std::vector<float> x = JouePartition(*m);
        const std::uint64_t e = Empreinte(x, 0, x.size());
        EXPECT_EQ(e, c.empreinte) << "rate " << c.fe << " fingerprint 0x" << std::hex << e;
    }
}

// ---------------------------------------------------------------- the other modes

constexpr float kFrequencesModes[] = {44100.0f, 96000.0f};
constexpr int kModeReset = 2, kModeBasse = 4, kModeHaute = 5;

// An engine in one play mode, driven frame by frame.
struct stJeu {
    std::unique_ptr<CAlgoViv3> m;
    float fe;
    std::vector<float> g, d;

    stJeu(float fFreqEch, int iMode, int iVoixParNote, int iPoly = 18, int iTriphonique = 0) : fe(fFreqEch) {
        m = Moteur(fe);
        PatchHauteur(*m);
        m->SetNbrPolyphonie(iPoly);
        m->SetSeqTriphonique(iTriphonique);
        m->SelectModeJeux(iMode, -1, iVoixParNote);
    }
    void Note(int iNote, int iOn) {
        m->TraitementNoteMidi(iNote, iOn, 100);
        Trames(*m, 1, g, d);
    }
    const CClavier& Clavier() const { return m->Claviers().Clavier(); }
    bool Gate(int v) { return m->Claviers().ValeurVoie(CGestionClaviers::kSortieGate, v) == 1.0f; }
    // The voices whose gate is up.
    std::vector<int> VoixOuvertes() {
        std::vector<int> r;
        for (int v = 0; v < CAlgoViv3::kNbVoies; ++v)
            if (Gate(v)) r.push_back(v);
        return r;
    }
    // Frequency of the output over 0.2 s, once the attack and the pitch
    // smoothing are past.
    double Hauteur() {
        Trames(*m, static_cast<int>(0.05 * fe / N), g, d);
        Trames(*m, static_cast<int>(0.2 * fe / N), g, d);
        return mesures::FrequenceParPassagesZero(g, fe);
    }
};

double FreqNote(int iNote) { return kFreqNote60 * std::pow(2.0, (iNote - 60) / 12.0); }

std::vector<int> Premieres(int n) {
    std::vector<int> r;
    for (int v = 0; v < n; ++v) r.push_back(v);
    return r;
}

// "Mono": one voice plays the key the priority names among the keys down;
// releasing it falls back to the key the priority names among those left.
TEST(ModesDeJeu, MonoSuitLaPriorite) {
    struct stPas {
        int iNote, iOn;
        int iJouee;  // key sounding after the step, -1 none
    };
    const struct {
        int iMode;
        stPas tPas[6];
    } cas[] = {
        {kModeBasse, {{60, 1, 60}, {64, 1, 60}, {67, 1, 60}, {60, 0, 64}, {64, 0, 67}, {67, 0, -1}}},
        {kModeHaute, {{60, 1, 60}, {64, 1, 64}, {67, 1, 67}, {67, 0, 64}, {60, 0, 64}, {64, 0, -1}}},
    };
    for (float fe : kFrequencesModes)
        for (const auto& c : cas) {
            stJeu j(fe, c.iMode, 1);
            for (const stPas& p : c.tPas) {
                j.Note(p.iNote, p.iOn);
                const std::string ou = "rate " + std::to_string(fe) + " mode " + std::to_string(c.iMode) +
                                       " after key " + std::to_string(p.iNote) + (p.iOn ? " on" : " off");
                if (p.iJouee < 0) {
                    EXPECT_TRUE(j.VoixOuvertes().empty()) << ou;
                    EXPECT_EQ(j.Clavier().GetNoteVoie(0), -p.iNote) << ou;
                    continue;
                }
                EXPECT_EQ(j.VoixOuvertes(), std::vector<int>{0}) << ou;
                EXPECT_EQ(j.Clavier().GetNoteVoie(0), p.iJouee) << ou;
                EXPECT_NEAR(mesures::EcartCents(j.Hauteur(), FreqNote(p.iJouee)), 0.0, 2.0) << ou;
            }
        }
}

// "Uni2", "Uni4", "Uni6": one key sounds its stack of voices (three times as
// many with the triphonic sequencer, never more than the polyphony), all at
// its pitch; the key the priority prefers moves the whole stack.
TEST(ModesDeJeu, UnissonEmpileLesVoix) {
    // The bench's voices have no drift: every stacked voice is tuned to the
    // key, so their sum is at its pitch.
    constexpr double kToleranceCentsPile = 2.0;
    const struct {
        int iMode, iVoixParNote, iTriphonique, iPoly;
        int iPile;
        int iDeuxieme;  // a key the priority prefers to 60
    } cas[] = {
        {kModeBasse, 2, 0, 18, 2, 55},  {kModeHaute, 4, 0, 18, 4, 67}, {kModeBasse, 6, 0, 18, 6, 48},
        {kModeHaute, 2, 1, 18, 6, 72},  {kModeBasse, 4, 1, 18, 12, 55}, {kModeHaute, 6, 1, 18, 18, 64},
        {kModeBasse, 6, 1, 8, 8, 57},   {kModeHaute, 4, 0, 3, 3, 62},
    };
    for (float fe : kFrequencesModes)
        for (const auto& c : cas) {
            const std::string ou = "rate " + std::to_string(fe) + " voices per note " +
                                   std::to_string(c.iVoixParNote) + " triphonic " + std::to_string(c.iTriphonique) +
                                   " polyphony " + std::to_string(c.iPoly);
            stJeu j(fe, c.iMode, c.iVoixParNote, c.iPoly, c.iTriphonique);
            j.Note(60, 1);
            EXPECT_EQ(j.VoixOuvertes(), Premieres(c.iPile)) << ou;
            for (int v = 0; v < c.iPile; ++v) EXPECT_EQ(j.Clavier().GetNoteVoie(v), 60) << ou;
            EXPECT_NEAR(mesures::EcartCents(j.Hauteur(), FreqNote(60)), 0.0, kToleranceCentsPile) << ou;
            j.Note(c.iDeuxieme, 1);
            EXPECT_EQ(j.VoixOuvertes(), Premieres(c.iPile)) << ou;
            for (int v = 0; v < c.iPile; ++v) EXPECT_EQ(j.Clavier().GetNoteVoie(v), c.iDeuxieme) << ou;
            EXPECT_NEAR(mesures::EcartCents(j.Hauteur(), FreqNote(c.iDeuxieme)), 0.0, kToleranceCentsPile) << ou;
            j.Note(c.iDeuxieme, 0);
            for (int v = 0; v < c.iPile; ++v) EXPECT_EQ(j.Clavier().GetNoteVoie(v), 60) << ou;
            j.Note(60, 0);
            EXPECT_TRUE(j.VoixOuvertes().empty()) << ou;
            EXPECT_EQ(j.Clavier().GetNbVoixUtilisees(), 0) << ou;
        }
}

// With a polyphony of one a stack is one voice, at the key's own pitch,
// whether the polyphony is set before the mode or after it.
TEST(ModesDeJeu, UnissonSurUneSeuleVoixResteJuste) {
    for (int n : {2, 4, 6})
        for (bool bApres : {false, true}) {
            const std::string ou = std::to_string(n) + " voices per note, polyphony set " + (bApres ? "after" : "before");
            stJeu j(44100.0f, kModeBasse, n, bApres ? 18 : 1);
            if (bApres) j.m->SetNbrPolyphonie(1);
            j.Note(60, 1);
            EXPECT_EQ(j.VoixOuvertes(), std::vector<int>{0}) << ou;
            EXPECT_NEAR(mesures::EcartCents(j.Hauteur(), FreqNote(60)), 0.0, 2.0) << ou;
        }
}

// The two voices of a Uni2 stack carry no tuning spread: with the detune
// at 0 they play the same pitch (within 0.1 cent); with the detune up each
// drifts on its own (the drifts drawn as a whole load draws them), apart by
// more than a cent.
TEST(ModesDeJeu, UnissonGardeLeDesaccordDesVoix) {
    const float fe = 44100.0f;
    const struct {
        float fDetune;
        bool bJuste;
    } cas[] = {{0.0f, true}, {1.0f, false}};
    for (const auto& c : cas) {
        stJeu j(fe, kModeBasse, 2);
        j.m->SetDetune(c.fDetune);
        j.m->RepartDuDebut();
        j.Note(60, 1);
        const float* sorties[2] = {j.m->RechercheStructureEchange(kSrcAmpli, 0)->pBuffer,
                                   j.m->RechercheStructureEchange(kSrcAmpli, 1)->pBuffer};
        std::vector<float> voix[2];
        const int trames = static_cast<int>(2.0 * fe / N);
        for (int t = 0; t < trames; ++t) {
            Trames(*j.m, 1, j.g, j.d);
            for (int v = 0; v < 2; ++v)
                if (t > trames / 2) voix[v].insert(voix[v].end(), sorties[v], sorties[v] + N);
        }
        const double ecart = std::fabs(mesures::EcartCents(mesures::FrequenceParPassagesZero(voix[0], fe),
                                                           mesures::FrequenceParPassagesZero(voix[1], fe)));
        if (c.bJuste)
            EXPECT_LT(ecart, 0.1) << "detune " << c.fDetune;
        else
            EXPECT_GT(ecart, 1.0) << "detune " << c.fDetune;
    }
}

// Glide and legato in the stacked modes, on the keyboard alone (its
// triggers last one frame): with legato and the glide on a new key moves the
// glide pitch under the held gate without a trigger; without legato, or
// without the glide, every key that takes the stack triggers it again.
TEST(ModesDeJeu, LegatoSansRedeclenchement) {
    const struct {
        int iPortamento, iLegato;
        bool bRedeclenche, bGlisse;
    } cas[] = {{1, 1, false, true}, {1, 0, true, true}, {0, 1, true, false}, {0, 0, true, false}};
    for (const auto& c : cas) {
        CGestionClaviers g;
        g.Init(44100.0f, N);
        for (int v = 0; v < 4; ++v) g.AffectationSEM(0, v);
        g.ProgrammationClavier(0, 1, 127, -1);
        g.TypeClavier(0, kModeHaute, 2);
        g.SetGlide(100.0f, c.iPortamento, c.iLegato, 0, 0);
        auto trame = [&](int iNote, int iOn) {
            g.TraitementNote(stNote{iNote, iOn, 100, 0});
            g.LissageControles(0, 0);
            const bool t = g.ValeurVoie(CGestionClaviers::kSortieTrigger, 0) == 1.0f &&
                           g.ValeurVoie(CGestionClaviers::kSortieTrigger, 1) == 1.0f;
            g.ReInitTrigg();
            return t;
        };
        EXPECT_TRUE(trame(60, 1));
        for (int k = 0; k < 200; ++k) g.LissageControles(0, 0);  // the first glide from rest ends
        ASSERT_EQ(g.Clavier().GetPitchGlisse(0), 60.0f);
        // A higher key takes the stack (high priority); releasing it falls back to 60.
        for (const auto& pas : {std::pair<int, int>{67, 1}, std::pair<int, int>{67, 0}}) {
            const float avant = g.Clavier().GetPitchGlisse(0);
            EXPECT_EQ(trame(pas.first, pas.second), c.bRedeclenche) << c.iPortamento << c.iLegato;
            EXPECT_EQ(g.ValeurVoie(CGestionClaviers::kSortieGate, 0), 1.0f);
            EXPECT_EQ(g.ValeurVoie(CGestionClaviers::kSortieGate, 1), 1.0f);
            const float apres = g.Clavier().GetPitchGlisse(0);
            const float cible = pas.second ? 67.0f : 60.0f;
            if (c.bGlisse) {
                EXPECT_NEAR(std::fabs(apres - avant), 0.127f, 1e-4f) << "one frame of a 100 ms glide";
                for (int k = 0; k < 100; ++k) g.LissageControles(0, 0);
            }
            EXPECT_EQ(g.Clavier().GetPitchGlisse(0), cible);
            EXPECT_EQ(g.Clavier().GetPitchGlisse(1), cible);
        }
        g.Fin();
    }
}

// The pedal keeps the stack's key down: released under the pedal it still
// sounds, and the pedal's release falls back to the key still held.
TEST(ModesDeJeu, PedaleTientLaPile) {
    CGestionClaviers g;
    g.Init(44100.0f, N);
    for (int v = 0; v < 8; ++v) g.AffectationSEM(0, v);
    g.ProgrammationClavier(0, 1, 127, -1);
    g.TypeClavier(0, kModeBasse, 2);
    auto note = [&](int n, int on) { g.TraitementNote(stNote{n, on, 100, 0}); };
    note(60, 1);
    g.SetFootSwitch(1, -1, 0);
    note(60, 0);
    note(64, 1);
    for (int v : {0, 1}) EXPECT_EQ(g.Clavier().GetNoteVoie(v), 60);
    g.SetFootSwitch(0, -1, 0);
    for (int v : {0, 1}) {
        EXPECT_EQ(g.Clavier().GetNoteVoie(v), 64);
        EXPECT_EQ(g.ValeurVoie(CGestionClaviers::kSortieGate, v), 1.0f);
    }
    note(64, 0);
    for (int v : {0, 1}) EXPECT_EQ(g.ValeurVoie(CGestionClaviers::kSortieGate, v), 0.0f);
    EXPECT_EQ(g.Clavier().GetTouchePile(), -1);
    g.Fin();
}

// "Reset Poly": each key takes the lowest free voice in list order; with
// every voice busy the first listed voice is taken over.
TEST(ModesDeJeu, ResetPolyPrendLaPremiereVoieLibre) {
    struct stPas {
        int iNote, iOn;
        int iVoie;  // voice that holds the key afterwards
    };
    const stPas pas[] = {{60, 1, 0}, {62, 1, 1}, {64, 1, 2}, {62, 0, -1}, {65, 1, 1},
                         {67, 1, 3}, {69, 1, 0}, {60, 0, -1}, {71, 1, 0}};
    for (float fe : kFrequencesModes) {
        stJeu j(fe, kModeReset, 1, 4);
        for (const stPas& p : pas) {
            j.Note(p.iNote, p.iOn);
            if (p.iVoie < 0) continue;
            EXPECT_EQ(j.Clavier().GetNoteVoie(p.iVoie), p.iNote) << "rate " << fe << " key " << p.iNote;
            EXPECT_TRUE(j.Gate(p.iVoie)) << "rate " << fe << " key " << p.iNote;
        }
        EXPECT_EQ(j.VoixOuvertes(), Premieres(4));
        // The last key sounds on voice 0 at its pitch among the others.
        EXPECT_GT(mesures::AmplitudeA(j.g, FreqNote(71), fe), 0.1);
    }
}

// A change of play mode sends all notes off: held keys go up and the
// voices' gates fall.
TEST(ModesDeJeu, ChangementDeModeRelacheTout) {
    const struct {
        int iMode, iVoix;
    } modes[] = {{0, 1}, {kModeReset, 1}, {kModeBasse, 1}, {kModeHaute, 2}, {kModeBasse, 4}, {kModeHaute, 6}};
    for (const auto& de : modes) {
        stJeu j(44100.0f, de.iMode, de.iVoix);
        for (const auto& vers : modes) {
            if (&de == &vers) continue;
            j.m->SelectModeJeux(de.iMode, -1, de.iVoix);
            j.Note(60, 1);
            j.Note(64, 1);
            ASSERT_FALSE(j.VoixOuvertes().empty());
            j.m->SelectModeJeux(vers.iMode, -1, vers.iVoix);
            EXPECT_EQ(j.Clavier().GetNbTouchesEnfoncees(), 0);
            EXPECT_TRUE(j.VoixOuvertes().empty()) << de.iMode << "/" << de.iVoix << " to " << vers.iMode;
            EXPECT_EQ(j.Clavier().GetModeAffectation(), vers.iMode);
            EXPECT_EQ(j.Clavier().GetVoixParNote(), vers.iVoix);
            // The new mode plays at once.
            j.Note(67, 1);
            EXPECT_FALSE(j.VoixOuvertes().empty());
            j.Note(67, 0);
        }
    }
}

// Playing in every mode allocates nothing.
TEST(ModesDeJeu, AucuneAllocation) {
    const int modes[][2] = {{0, 1}, {kModeReset, 1}, {kModeBasse, 1}, {kModeHaute, 6}};
    for (const auto& mo : modes) {
        stJeu j(48000.0f, mo[0], mo[1], 4);
        j.g.reserve(N);
        j.d.reserve(N);
        CCompteurAllocations compteur;
        for (int note : {60, 64, 67, 72, 76}) j.Note(note, 1);
        for (int note : {64, 60, 76, 67, 72}) j.Note(note, 0);
        j.m->SelectModeJeux(mo[0] == 0 ? kModeReset : 0, -1, 1);
        EXPECT_EQ(compteur.Nombre(), 0u) << "mode " << mo[0];
    }
}

// A whole load's restart (the bottom of an A/B switch's fade, a loaded
// state) silences every voice and leaves no key down, as on a fresh
// keyboard: a key held through it and struck again plays (a host's
// overlapping notes of one pitch), and in the stacked modes a key of
// lower priority (above it, with low-note priority) plays too. A key kept down without a voice
// swallowed both, where a new instance loading the same state plays them.
TEST(ModesDeJeu, RepartDuDebutNeGardeAucuneToucheEnfoncee) {
    const struct {
        const char* sNom;
        int iMode, iVoixParNote, iNote;
    } cas[] = {
        {"circular poly, the held key again", 0, 1, 48},
        {"mono, the held key again", kModeBasse, 1, 48},
        {"mono low priority, a key above", kModeBasse, 1, 60},
        {"Uni2 low priority, a key above", kModeBasse, 2, 60},
    };
    for (const auto& c : cas) {
        stJeu j(44100.0f, c.iMode, c.iVoixParNote);
        j.Note(48, 1);
        ASSERT_FALSE(j.VoixOuvertes().empty()) << c.sNom;
        j.m->RepartDuDebut();
        EXPECT_TRUE(j.VoixOuvertes().empty()) << c.sNom;
        EXPECT_EQ(j.Clavier().GetNbTouchesEnfoncees(), 0) << c.sNom;
        j.Note(c.iNote, 1);
        EXPECT_EQ(static_cast<int>(j.VoixOuvertes().size()), c.iVoixParNote) << c.sNom;
        EXPECT_NEAR(mesures::EcartCents(j.Hauteur(), FreqNote(c.iNote)), 0.0, 2.0) << c.sNom;
    }
}

}  // namespace
