// A level of the voice set while the voices rest plays as the same state
// loaded: a host sets a level between blocks while processing runs and no
// note sounds, then a note comes 0, 10 or 100 ms later (of rendered audio).
// The note sounds as the same note played on a fresh instance that loaded
// that state with setChunk: a voice that wakes starts at the levels the
// state holds, not at those it had when it went to sleep (or never woke).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/PatchUsine.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/Mesures.h"

namespace {

// Where the sound goes: one output of an oscillator (its row of the main
// matrix) straight into the amplifier, oscillator 1's sine through the
// ladder filter, or the noise through its colour filter.
constexpr int kLigneSinus1 = 0;
constexpr int kLigneFiltre = 9;
constexpr int kLigneBruit = 6;
constexpr int kColonneAmplificateur = 3;
constexpr int kColonneFiltre = 7;
enum eChemin { kDirect, kParFiltre, kBruit };

struct stCas {
    int iIndex;      // the level set while the voices rest
    float fDe, fA;   // its value before, and the one set
    eChemin chemin;
    int iLigne;      // kDirect: the oscillator output's row
};

// The oscillators' six output levels, both ways; then the filter's, the
// amplifier's, envelope 1's and the noise's level.
constexpr stCas tCas[] = {
    {LEVEL_SINE_OSCILLATEUR1, 0.8f, 0.12f, kDirect, 0},
    {LEVEL_SINE_OSCILLATEUR1, 0.0f, 0.8f, kDirect, 0},
    {LEVEL_SAW_OSCILLATEUR1, 0.8f, 0.12f, kDirect, 1},
    {LEVEL_SAW_OSCILLATEUR1, 0.12f, 0.8f, kDirect, 1},
    {LEVEL_SQUARE_OSCILLATEUR2, 0.8f, 0.12f, kDirect, 2},
    {LEVEL_SQUARE_OSCILLATEUR2, 0.12f, 0.8f, kDirect, 2},
    {LEVEL_SAW_OSCILLATEUR2, 0.8f, 0.12f, kDirect, 3},
    {LEVEL_SAW_OSCILLATEUR2, 0.12f, 0.8f, kDirect, 3},
    {LEVEL_SQUARE_OSCILLATEUR3, 0.8f, 0.12f, kDirect, 4},
    {LEVEL_SQUARE_OSCILLATEUR3, 0.12f, 0.8f, kDirect, 4},
    {LEVEL_SAW_OSCILLATEUR3, 0.8f, 0.12f, kDirect, 5},
    {LEVEL_SAW_OSCILLATEUR3, 0.12f, 0.8f, kDirect, 5},
    {VOLUME_FILTRE, 0.8f, 0.12f, kParFiltre, 0},
    {VOLUME_FILTRE, 0.12f, 0.8f, kParFiltre, 0},
    {ENV_VCA_LEVEL, 0.8f, 0.12f, kDirect, 0},
    {ENV_VCA_LEVEL, 0.12f, 0.8f, kDirect, 0},
    {ENV_TRAPEZ_LEVEL, 0.8f, 0.12f, kDirect, 0},
    {ENV_TRAPEZ_LEVEL, 0.12f, 0.8f, kDirect, 0},
    {LEVEL_NOISE, 0.8f, 0.12f, kBruit, 0},
    {LEVEL_NOISE, 0.12f, 0.8f, kBruit, 0},
};
// The oscillator levels: all at 0 but the one that sounds.
constexpr int tNiveauxOsc[] = {LEVEL_SINE_OSCILLATEUR1,   LEVEL_SAW_OSCILLATEUR1,    LEVEL_SQUARE_OSCILLATEUR2,
                               LEVEL_SAW_OSCILLATEUR2,    LEVEL_SQUARE_OSCILLATEUR3, LEVEL_SAW_OSCILLATEUR3};

constexpr int kNote = 57;
// Seconds: an earlier note (when there is one) at 0, held 50 ms; the level
// set at 0.3 s; the note held 0.5 s and measured whole and over its first 50 ms.
constexpr double kNoteAvant = 0.05;
constexpr double kChangement = 0.3;
constexpr double kTenue = 0.5;
constexpr double kDebut = 0.05;

long A(double t, float fe) { return std::lround(t * fe); }

// The known patch (oscillator 1's sine through the amplifier, envelope 1
// from the keyboard) routed for the case, with the case's level at its
// first value: applied at once, processing not started.
void Prepare(CViv3& p, const stCas& c) {
    ParamProgramme_3_0& prog = p.ProgrammeCourant();
    patch_usine::Applique(prog);
    float* m = prog.mParametres.zMatrices.m2.fSwitch;
    const int n = patch_usine::kColonnes[0];
    m[kLigneSinus1 * n + kColonneAmplificateur] = 0.0f;
    for (int i : tNiveauxOsc) patch_usine::Valeur(prog, i) = 0.0f;
    switch (c.chemin) {
        case kDirect:
            m[c.iLigne * n + kColonneAmplificateur] = 1.0f;
            patch_usine::Valeur(prog, tNiveauxOsc[c.iLigne]) = 0.8f;
            break;
        case kParFiltre:
            m[kLigneSinus1 * n + kColonneFiltre] = 1.0f;
            m[kLigneFiltre * n + kColonneAmplificateur] = 1.0f;
            patch_usine::Valeur(prog, LEVEL_SINE_OSCILLATEUR1) = 0.8f;
            patch_usine::Valeur(prog, FREQUENCE_FILTRE) = 0.9f;
            patch_usine::Valeur(prog, RESONNANCE_FILTRE) = 0.0f;
            break;
        case kBruit:
            m[kLigneBruit * n + kColonneAmplificateur] = 1.0f;
            break;
    }
    patch_usine::Valeur(prog, c.iIndex) = c.fDe;
    p.DemandeReapplication();
}

std::vector<float> Etat(CViv3& p) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return std::vector<float>(o, o + n);
}

// The note's channel 1 from sample a, kTenue long, of a render made as
// RenduSurInstance makes it (both channels of each block in turn).
std::vector<float> NoteDe(const std::vector<float>& r, int iBloc, long a, float fe) {
    const std::vector<float> c = Canal1(r, iBloc, static_cast<int>(r.size() / 2));
    if (a + A(kTenue, fe) > static_cast<long>(c.size())) return {};
    return std::vector<float>(c.begin() + a, c.begin() + a + A(kTenue, fe));
}

struct stMesure {
    double dNote = 0.0, dDebut = 0.0;  // RMS of the note and of its first 50 ms
};
stMesure Mesure(const std::vector<float>& note, float fe) {
    stMesure m;
    m.dNote = mesures::Rms(note);
    m.dDebut = mesures::Rms(note, 0, static_cast<std::size_t>(A(kDebut, fe)));
    return m;
}

}  // namespace

// Every level of the voice set while the voices rest (before any note, or
// after an earlier note's release), up and down, waits of 0, 10 and 100 ms:
// the note's RMS within 0.5 dB and its first 50 ms within 1 dB of the same
// note on a fresh instance that loaded the state with setChunk. At 48 and
// 96 kHz each level set lower, before any note. A reduced build
// (support/CasReduits.h) runs one case in seven.
TEST(Viv3NiveauxVoixAuRepos, NiveauPoseAuReposJoueCommeEtatCharge) {
    const float tTaux[] = {44100.0f, 48000.0f, 96000.0f};
    const double tAttentes[] = {0.0, 0.01, 0.1};
    // Each render forks from this instance, prepares the case and resumes.
    CInstanceEssai inst = InstanceAForker();
    int iCas = 0;
    for (float fe : tTaux) {
        const int iBloc = static_cast<int>(fe) / 100;
        for (const stCas& c : tCas) {
            std::vector<float> etat;
            stMesure ref;
            bool bRef = false;
            // At 48 and 96 kHz: the levels set lower, no note before.
            if (fe != 44100.0f && c.fA > c.fDe) continue;
            for (bool bNoteAvant : {false, true})
                for (double dAttente : tAttentes) {
                    if (fe != 44100.0f && bNoteAvant) continue;
                    if (!cas_reduits::Garde(iCas++, 7)) continue;
                    SCOPED_TRACE("parameter " + std::to_string(c.iIndex) + " " + std::to_string(c.fDe) + " -> " +
                                 std::to_string(c.fA) + " at " + std::to_string(static_cast<int>(fe)) + " Hz, " +
                                 (bNoteAvant ? "after a note, " : "no note before, ") + "the note " +
                                 std::to_string(dAttente) + " s later");
                    const long iChangement = A(kChangement, fe);
                    const long iNote = iChangement + A(dAttente, fe);
                    std::vector<stEvenementPartition> ev;
                    if (bNoteAvant) {
                        ev.push_back({0, Midi(0, 0x90, kNote, 100)});
                        ev.push_back({A(kNoteAvant, fe), Midi(0, 0x80, kNote, 0)});
                    }
                    ev.push_back({iNote, Midi(0, 0x90, kNote, 100)});
                    const int n = static_cast<int>(iNote + A(kTenue, fe));
                    // The level set between blocks, on the block that starts at the change.
                    stCrochetsRendu crochets;
                    crochets.avant = [&](CViv3& q, int b) {
                        if (static_cast<long>(b) * iBloc == iChangement) q.setParameter(c.iIndex, c.fA);
                    };
                    std::vector<float> r = DansUnProcessus([&] {
                        gNiveauHote.store(2);
                        inst->setSampleRate(fe);
                        Prepare(*inst, c);
                        inst->resume();
                        std::vector<float> v = RenduSurInstance(*inst, ev, iBloc, true, n, crochets);
                        const std::vector<float> e = Etat(*inst);
                        v.insert(v.end(), e.begin(), e.end());
                        return v;
                    });
                    ASSERT_GT(r.size(), static_cast<std::size_t>(2 * n));
                    const std::vector<float> e(r.begin() + 2 * n, r.end());
                    r.resize(static_cast<std::size_t>(2 * n));
                    if (!bRef) {
                        // The same state, loaded into a fresh instance: the note at once.
                        etat = e;
                        const std::vector<float> rr = DansUnProcessus([&] {
                            gNiveauHote.store(2);
                            inst->setSampleRate(fe);
                            std::vector<unsigned char> o(etat.begin(), etat.end());
                            inst->setChunk(o.data(), static_cast<VstInt32>(o.size()), false);
                            inst->resume();
                            return RenduSurInstance(*inst, {{0, Midi(0, 0x90, kNote, 100)}}, iBloc, true,
                                                    static_cast<int>(A(kTenue, fe)));
                        });
                        ref = Mesure(NoteDe(rr, iBloc, 0, fe), fe);
                        bRef = true;
                    }
                    ASSERT_EQ(e, etat) << "one state";
                    const std::vector<float> note = NoteDe(r, iBloc, iNote, fe);
                    ASSERT_FALSE(note.empty());
                    const stMesure m = Mesure(note, fe);
                    ASSERT_GT(ref.dNote, 1e-4) << "the note sounds";
                    const double dNote = mesures::EnDb(m.dNote, ref.dNote);
                    const double dDebut = mesures::EnDb(m.dDebut, ref.dDebut);
                    std::printf("parameter %3d %.2f -> %.2f at %5.0f Hz, %s, wait %3.0f ms: note %+.2f dB, "
                                "first 50 ms %+.2f dB\n",
                                c.iIndex, c.fDe, c.fA, fe, bNoteAvant ? "note before" : "no note before",
                                1000.0 * dAttente, dNote, dDebut);
                    EXPECT_NEAR(dNote, 0.0, 0.5) << "the note";
                    EXPECT_NEAR(dDebut, 0.0, 1.0) << "its first 50 ms";
                }
        }
    }
}
