// Playing the instrument through the module's entries: MIDI intake, the
// pieces of a host block, the program-change fade, and no allocation on the
// audio thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BancVora3.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"

using namespace banc_vora3;

namespace {

double FrequenceNote(double f69, int note) { return f69 * std::pow(2.0, (note - 69) / 12.0); }

// The frequency of a single held note 69, measured past its attack.
double FrequenceLa(double fe) {
    CInstance i(fe);
    i.Stabilise();
    i.Evenements({Midi(0, 0x90, 69, 100)});
    const int n = i.Echantillons(0.5);
    const std::vector<float> g = i.Gauche(n);
    return mesures::FrequenceParPassagesZero(g.data() + n / 2, static_cast<std::size_t>(n / 2), fe);
}

}  // namespace

TEST(Vora3Rendu, UneNoteALaBonneHauteur) {
    for (double fe : {44100.0, 48000.0, 96000.0}) {
        const double f = FrequenceLa(fe);
        EXPECT_NEAR(mesures::EcartCents(f, 440.0), 0.0, 2.0) << "rate " << fe << " measured " << f;
    }
}

// A chord sounds at its three pitches, whatever the host's block size, and
// nothing sounds between them.
TEST(Vora3Rendu, AccordAuxHauteursAttenduesQuelQueSoitLeBloc) {
    const double fe = 48000.0;
    const int notes[3] = {60, 64, 67};
    for (int iBloc : {32, 64, 441, 4096}) {
        CInstance i(fe, iBloc);
        ASSERT_TRUE(i.Charge());
        i.Stabilise();
        i.Evenements({Midi(0, 0x90, 60, 100), Midi(1, 0x90, 64, 100), Midi(2, 0x90, 67, 100)});
        const int n = i.Echantillons(1.0);
        std::vector<float> g, d;
        i.Rendu(n, iBloc, g, d);
        const float* x = g.data() + n / 2;
        const std::size_t m = static_cast<std::size_t>(n / 2);
        double aMin = 1e9;
        for (int k : notes) aMin = std::min(aMin, mesures::AmplitudeA(x, m, FrequenceNote(440.0, k), fe));
        EXPECT_GT(aMin, 0.05) << "block " << iBloc;
        for (int k : {62, 66, 70})
            EXPECT_LT(mesures::AmplitudeA(x, m, FrequenceNote(440.0, k), fe), 0.1 * aMin) << "block " << iBloc;
        // The same on both outputs (to the last bits on i386, whose x87
        // arithmetic may round the two channels' gains differently).
        double ecart = 0.0;
        for (std::size_t k = 0; k < g.size(); ++k) ecart = std::max(ecart, std::fabs(double(g[k]) - d[k]));
        EXPECT_LT(ecart, 1e-6) << "block " << iBloc;
    }
}

// A note-on at offset 100 of a 256-sample block starts in the piece that
// holds sample 100 (pieces of 44 samples: 88..131), not before.
TEST(Vora3Rendu, NoteJoueeDansLeMorceauDeSonDecalage) {
    CInstance i(44100.0, 256);
    ASSERT_TRUE(i.Charge());
    i.Stabilise();
    i.Gauche(4096, 256);
    i.Evenements({Midi(100, 0x90, 69, 127)});
    std::vector<float> g = i.Gauche(256, 256);
    const std::vector<float> suite = i.Gauche(1024, 256);
    g.insert(g.end(), suite.begin(), suite.end());
    EXPECT_EQ(mesures::Crete(g.data(), 88), 0.0) << "nothing before the piece";
    EXPECT_GT(mesures::Crete(g.data(), 88 + 44 + 88), 0.0) << "sound from the piece at 88 (the engine's frame latency)";
}

TEST(Vora3Rendu, PitchBendEtMolette) {
    CInstance i;
    ASSERT_TRUE(i.Charge());
    const struct {
        int iStatut, d1, d2, iParametre;
        float fAttendu;
    } tCas[] = {
        {0xE0, 0x00, 0x40, 64, 0.5f},           {0xE0, 0x7F, 0x7F, 64, 16383.0f / 16384.0f},
        {0xE0, 0x00, 0x00, 64, 0.0f},           {0xE3, 0x00, 0x20, 64, 0.25f},
        {0xB0, 1, 127, 65, 1.0f},               {0xB5, 1, 0, 65, 0.0f},
    };
    for (const auto& c : tCas) {
        i.Evenements({Midi(0, c.iStatut, c.d1, c.d2)});
        i.Gauche(64, 64);
        EXPECT_EQ(i.LitParametre(c.iParametre), c.fAttendu) << std::hex << c.iStatut << " " << c.d1 << " " << c.d2;
    }
    EXPECT_NEAR(16383.0f / 16384.0f, 0.99993896f, 1e-8);
}

// Controller 123 does nothing; 124..127 each release every note.
TEST(Vora3Rendu, ControleursToutesNotesOff) {
    for (int cc : {123, 124, 125, 126, 127}) {
        CInstance i;
        ASSERT_TRUE(i.Charge());
        i.Stabilise();
        i.Evenements({Midi(0, 0x90, 60, 100), Midi(0, 0x90, 67, 100)});
        i.Gauche(i.Echantillons(0.2));
        i.Evenements({Midi(0, 0xB0, cc, 0)});
        const int n = i.Echantillons(0.3);
        const std::vector<float> g = i.Gauche(n);
        const double fin = mesures::Crete(g.data() + n / 2, static_cast<std::size_t>(n / 2));
        if (cc == 123)
            EXPECT_GT(fin, 0.05) << "controller 123 ignored";
        else
            EXPECT_LT(fin, 1e-4) << "controller " << cc << " releases every note";
    }
}

// 200 note-ons in one block are all played, in order (the 127 of old are
// long past): with 18 voices the last 18 (notes 54..71, the 183rd to 200th
// events) hold the voices. Releasing every other note leaves them sounding;
// releasing them too silences the instrument.
TEST(Vora3Rendu, DeuxCentsNotesDansUnBloc) {
    CInstance i;
    ASSERT_TRUE(i.Charge());
    i.Stabilise();
    std::vector<VstMidiEvent> e;
    for (int k = 0; k < 200; ++k) e.push_back(Midi(k, 0x90, k % 128, 100));
    i.Evenements(e);
    i.Gauche(512);
    std::vector<VstMidiEvent> off;
    for (int k = 0; k < 128; ++k)
        if (k < 54 || k > 71) off.push_back(Midi(0, 0x80, k, 0));
    i.Evenements(off);
    const int n = i.Echantillons(0.3);
    std::vector<float> g = i.Gauche(n);
    EXPECT_GT(mesures::Crete(g.data() + n / 2, static_cast<std::size_t>(n / 2)), 0.01) << "the last 18 notes sound";
    off.clear();
    for (int k = 54; k <= 71; ++k) off.push_back(Midi(0, 0x80, k, 0));
    i.Evenements(off);
    g = i.Gauche(n);
    EXPECT_LT(mesures::Crete(g.data() + n / 2, static_cast<std::size_t>(n / 2)), 1e-4);
}

// setProgram with a new number fades out over exactly trunc(0.5 x rate)
// samples; the audio thread re-applies the program there (an engine
// restart) and the output fades back in from that sample, whatever the idle
// timer does.
TEST(Vora3Rendu, FonduDeChangementDeProgramme) {
    const struct {
        double fe;
        int iLongueur;
    } tCas[] = {{44100.0, 22050}, {48000.0, 24000}};
    for (const auto& c : tCas) {
        CInstance i(c.fe, 100);
        ASSERT_TRUE(i.Charge());
        i.Stabilise();
        i.Evenements({Midi(0, 0x90, 69, 100)});
        i.Gauche(i.Echantillons(0.2), 100);
        EXPECT_EQ(i.hote.Dispatch(effSetProgram, 0, 0), 0);
        EXPECT_GT(mesures::Crete(i.Gauche(100, 100)), 0.05) << "the same program: no fade";
        i.hote.Dispatch(effSetProgram, 0, 1);
        EXPECT_EQ(i.hote.Dispatch(effGetProgram), 1);
        const int L = c.iLongueur;
        const std::vector<float> g = i.Gauche(L + 100, 100);
        // Sample k of the fade is scaled by (L - 1 - k) / L: the L-th is 0.
        EXPECT_NE(g[static_cast<std::size_t>(L - 2)], 0.0f);
        EXPECT_EQ(g[static_cast<std::size_t>(L - 1)], 0.0f);
        const double aDebut = mesures::Crete(g.data(), 200);
        EXPECT_NEAR(mesures::Crete(g.data() + L / 2 - 100, 200) / aDebut, 0.5, 0.05) << "linear";
        EXPECT_LT(mesures::Crete(g.data() + L - 1, 100), 0.01 * aDebut) << "the fade-in starts from 0";
        // A note played then comes back with the fade-in.
        i.Evenements({Midi(0, 0x80, 69, 0), Midi(1, 0x90, 72, 100)});
        const std::vector<float> h = i.Gauche(i.Echantillons(1.5), 100);
        long iRetour = -1;
        for (std::size_t k = 0; k < h.size(); ++k)
            if (h[k] != 0.0f) {
                iRetour = static_cast<long>(k);
                break;
            }
        ASSERT_GE(iRetour, 0) << "sound again";
        const std::size_t r = static_cast<std::size_t>(iRetour);
        ASSERT_LT(r + static_cast<std::size_t>(L) + 2000, h.size());
        const double aEntree = mesures::Crete(h.data() + r + L / 4, 200);
        const double aFin = mesures::Crete(h.data() + r + L + 500, 1000);
        EXPECT_GT(aFin, 0.8 * aDebut) << "faded back in";
        EXPECT_LT(aEntree, 0.5 * aFin) << "rising";
    }
}

// Processing, MIDI intake and the fade allocate nothing.
TEST(Vora3Rendu, AucuneAllocationEnTraitement) {
    CInstance i(44100.0, 256);
    ASSERT_TRUE(i.Charge());
    i.Stabilise();
    std::vector<float> g(256), d(256);
    float* s[2] = {g.data(), d.data()};
    const std::vector<VstMidiEvent> e = {Midi(0, 0x90, 60, 100), Midi(3, 0xE0, 0, 0x50), Midi(7, 0xB0, 1, 64),
                                         Midi(9, 0xD0, 40, 0),   Midi(11, 0xA0, 60, 30),  Midi(200, 0x80, 60, 0)};
    CCompteurAllocations compteur;
    for (int b = 0; b < 100; ++b) {
        i.hote.EnvoieEvenements(e.data(), static_cast<int>(e.size()));
        i.hote.Traite(nullptr, s, 256);
        if (b == 10) i.hote.Dispatch(effSetProgram, 0, b);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}
