// The engine step through a recording engine double: each group's calls,
// thresholds at their edges, the list limits, the triggers' conditions, the
// option mirrors, groups sent whole whatever member changed, re-application
// in any order, and no NaN reaching the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plugin/CApplicationMoteur.h"
#include "plugin/FauxEtatParametres.h"
#include "plugin/MoteurEnregistreur.h"

namespace {

using C = CConversionsParametres;
using enregistreur::Appel;
using Journal = std::vector<std::string>;

// Quiet NaN and infinity feed the non-finite cases: list entries, play modes, triggers, and the
// sweep that checks no NaN reaches the engine.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The host tempo placed in the context; every tempo-synced call carries it, as a float, as its
// tempo argument.
constexpr double kTempo = 133.5;

// The conversions' view of the plug-in: the FREQ_AS_BPM mirror is the one
// the application writes.
class CEtatMiroirs : public CFauxEtatParametres {
public:
    int MiroirFreqAsBpm() const override { return iMiroirBpm.load(); }
    // The application writes this mirror through ctx.pMiroirFreqAsBpm, which SetUp points here.
    // MiroirFreqAsBpm reads the same atomic, so the conversions see at once what applying index
    // 185 wrote. The LFO snap in MiroirsDesOptions depends on that loop.
    std::atomic<int> iMiroirBpm{0};
};

// Offset of a matrix block from the start of the program, as the double writes it.
long OffsetMatrice(std::size_t iDansZone) {
    // The recording double logs a matrix block as "@" and its byte offset from moteur.pBase, which
    // is the program. An expected block is therefore the offset of zMatrices in ParamProgramme_3_0
    // plus the offset of the matrix within stMatricesFormat2.
    return static_cast<long>(offsetof(ParamProgramme_3_0, mParametres.zMatrices) + iDansZone);
}

// Each test gets a program set to the table's defaults, a recording engine measured from that
// program, and a context wired to this fixture's zone, mirrors and text buffer. Tests that run a
// table call SetUp again per case so that no earlier case's values remain. SetUp does not reset
// the zone, the mirrors or the context fields it does not assign.
class ApplicationMoteur : public ::testing::Test {
protected:
    void SetUp() override {
        // Every stored index up to kIndexMaxStocke is visited. Indices with no float of their own
        // (AdresseValeur gives null) are skipped.
        for (int i = 0; i <= kIndexMaxStocke; ++i) {
            float v = 0.0f;
            // Where ValeurDefaut reports no default, the value is 0.0 rather than whatever v held.
            if (float* f = CTableParametres::AdresseValeur(*prog, i)) *f = CTableParametres::ValeurDefaut(i, &v) ? v : 0.0f;
        }
        // Matrix blocks are logged relative to this base. Without it, expected offsets such as
        // those from OffsetMatrice could not match.
        moteur.pBase = prog.get();
        ctx.dTempoHote = kTempo;
        ctx.pZone = zone.get();
        ctx.pMiroirGuiSuitPreset = &iMiroirGui;
        // Points at the same atomic that CEtatMiroirs returns, so the application's write and the
        // conversions' read share one value.
        ctx.pMiroirFreqAsBpm = &etat.iMiroirBpm;
        ctx.pMiroirOscAsFreq = &iMiroirOsc;
        ctx.sTexte = sTexte;
        // The size comes from the array itself (512), so the application's text writes stay inside
        // sTexte.
        ctx.iTailleTexte = sizeof sTexte;
    }

    // Dereferences without a check: use it only for indices that have a float in the program.
    float& V(int i) { return *CTableParametres::AdresseValeur(*prog, i); }
    void Pose(const std::vector<std::pair<int, float>>& valeurs) {
        // Values are written in list order, so a later pair for the same index overrides an
        // earlier one.
        for (const auto& [i, v] : valeurs) V(i) = v;
    }
    Journal Applique(int i) {
        // The journal is emptied first, so the result holds only the calls of this one
        // application.
        moteur.Vide();
        CApplicationMoteur::AppliqueVers(i, *prog, moteur, conv, ctx);
        return moteur.tJournal;
    }

    std::unique_ptr<ParamProgramme_3_0> prog = std::make_unique<ParamProgramme_3_0>();
    std::unique_ptr<ZoneChunk_3_0> zone = std::make_unique<ZoneChunk_3_0>();
    CEtatMiroirs etat;
    // Built from etat, which is declared earlier. Members are initialised in declaration order, so
    // etat exists before conv uses it.
    CConversionsParametres conv{etat};
    stContexteApplication ctx;
    CMoteurEnregistreur moteur;
    std::atomic<int> iMiroirGui{0}, iMiroirOsc{0};
    char sTexte[512] = {};
};

// One table row: the index applied, the stored values posed before it (other indices keep their
// defaults), and the exact calls expected, in order.
struct stCas {
    const char* sNom;
    int iIndex;
    std::vector<std::pair<int, float>> tValeurs;
    Journal tAttendu;
};

// Every group's calls in order, from chosen stored values: table points,
// switch thresholds at their edges and the worked values of each group.
TEST_F(ApplicationMoteur, ChaqueGroupeEnvoieSesAppels) {
    // Calls log their arguments as floats, so the expected tempo is the double kTempo converted
    // the same way.
    const float tempo = static_cast<float>(kTempo);
    // 0.55 is 75 ms up to the float nearest 0.55.
    const float a55 = C::ParamVersTempsAttack(0.55f);
    // Pins the conversion to 75 ms within 1e-4. The exact float a55 is what the envelope and gate
    // rows then expect.
    ASSERT_NEAR(a55, 75.0f, 1e-4f);
    // Rows pair values on either side of a switch's threshold. At exactly 1/6, oscillator 2's
    // range is no longer low, so tune 0.5 sends the factor 1.0 instead of Hz. 0.3333333f and
    // 0.33333334f, one float apart around 1/3, pick filter types 5 and 7. An off time of exactly
    // 1.0 stops the trapezoid looping, and 0.999 keeps it. Pitch-bend range 0.9 gives 19.2,
    // truncated to 19. Play mode 2.5 is not an exact entry, so it is the circular mode 0.
    const std::vector<stCas> cas = {
        // Oscillators: coarse tune as a factor, or in Hz in the low range (below 1/6).
        {"accord osc1 +6 demi-tons", 0, {{0, 0.75f}, {108, 0.4f}},
         {Appel("SetOscillateurCoarseTune", 0, static_cast<float>(std::pow(C::kRapportDemiTon, 6.0)))}},
        {"accord osc1 gamme basse", 0, {{0, 0.5f}, {108, 0.1f}}, {Appel("SetOscillateurCoarseTune", 0, 5.0f)}},
        {"accord osc3 gamme basse", 8, {{8, 1.0f}, {110, 0.0f}}, {Appel("SetOscillateurCoarseTune", 2, 4.0f)}},
        {"accord osc2 a 1/6 pas basse", 4, {{4, 0.5f}, {109, 1.0f / 6.0f}},
         {Appel("SetOscillateurCoarseTune", 1, 1.0f)}},
        // A range switch sends its code, then its oscillator's coarse tune
        // converted under the new range (in Hz in the low range).
        {"range osc1 basse", 108, {{108, 0.1f}, {0, 0.5f}},
         {Appel("SetOscillateurRange", 0, 0), Appel("SetOscillateurCoarseTune", 0, 5.0f)}},
        {"range osc2 +5 oct.", 109, {{109, 0.9f}, {4, 0.75f}},
         {Appel("SetOscillateurRange", 1, 14),
          Appel("SetOscillateurCoarseTune", 1, static_cast<float>(std::pow(C::kRapportDemiTon, 6.0)))}},
        {"range osc3 +1 oct.", 110, {{110, 0.9f}, {8, 0.5f}},
         {Appel("SetOscillateurRange", 2, 10), Appel("SetOscillateurCoarseTune", 2, 1.0f)}},
        {"largeur osc1 scie", 1, {{1, 0.5f}}, {Appel("SetOscillateurWidth", 0, 0.5f)}},
        {"largeur osc2 carre", 5, {{5, 0.0f}}, {Appel("SetOscillateurWidth", 1, 0.05f)}},
        {"largeur osc3 carre", 9, {{9, 1.0f}}, {Appel("SetOscillateurWidth", 2, 0.95f)}},
        {"niveau sinus osc1", 2, {{2, 1.0f}}, {Appel("SetOscillateurLevel", 0, 1.0f, 1)}},
        {"niveau scie osc1", 3, {{3, 1.0f}}, {Appel("SetOscillateurLevel", 0, 1.33f, 3)}},
        {"niveau carre osc2", 6, {{6, 1.0f}}, {Appel("SetOscillateurLevel", 1, 1.33f, 2)}},
        {"niveau scie osc2", 7, {{7, 1.0f}}, {Appel("SetOscillateurLevel", 1, 1.33f, 4)}},
        {"niveau carre osc3", 10, {{10, 1.0f}}, {Appel("SetOscillateurLevel", 2, 1.33f, 2)}},
        {"niveau scie osc3", 11, {{11, 1.0f}}, {Appel("SetOscillateurLevel", 2, 1.0f, 4)}},
        // Noise and filter.
        {"couleur du bruit", 12, {{12, 0.5f}}, {Appel("SetCouleurNoise", 0.5f, 0.0f)}},
        {"niveau du bruit", 13, {{13, 1.0f}}, {Appel("SetLevelNoise", 1.0f)}},
        {"filtre type 5", 15, {{14, 0.5f}, {15, 0.5f}, {16, 1.0f}, {119, 0.3333333f}},
         {Appel("SetFiltreDynamique", 5, 300.0f, 5.0f, 0.0f, 1.0f)}},
        {"filtre type 7 a 0.33333334", 15, {{14, 0.5f}, {15, 0.5f}, {16, 1.0f}, {119, 0.33333334f}},
         {Appel("SetFiltreDynamique", 7, 300.0f, 1.5f, 0.0f, 1.0f)}},
        {"filtre type 8", 14, {{14, 1.0f}, {15, 1.0f}, {16, 0.5f}, {119, 0.7f}},
         {Appel("SetFiltreDynamique", 8, 10000.0f, 4.0f, 0.0f, 0.5f)}},
        // Envelopes: trapezoid, looping unless the off time is exactly 1.0.
        {"enveloppe 0 trapeze, off au sommet", 18, {{17, 0.55f}, {18, 0.5f}, {19, 0.5f}, {20, 1.0f}, {111, 0.0f}},
         {Appel("SetEnveloppeType", 0, 1, 1, 0), Appel("SetEnveloppeAttaque", 0, a55),
          Appel("SetEnveloppeOn", 0, 50.0f), Appel("SetEnveloppeDecay", 0, 100.0f),
          Appel("SetEnveloppeSustain", 0, 0.0f), Appel("SetEnveloppeRelease", 0, 0.0f),
          Appel("SetEnveloppeOff", 0, 5000.0f)}},
        {"enveloppe 0 trapeze en boucle", 18, {{17, 0.55f}, {18, 0.5f}, {19, 0.5f}, {20, 0.999f}, {111, 0.0f}},
         {Appel("SetEnveloppeType", 0, 1, 1, 1), Appel("SetEnveloppeAttaque", 0, a55),
          Appel("SetEnveloppeOn", 0, 50.0f), Appel("SetEnveloppeDecay", 0, 100.0f),
          Appel("SetEnveloppeSustain", 0, 0.0f), Appel("SetEnveloppeRelease", 0, 0.0f),
          Appel("SetEnveloppeOff", 0, C::ParamVersTempsOff(0.999f))}},
        {"enveloppe 0 ADSR a 0.5", 111, {{17, 0.55f}, {18, 0.5f}, {19, 0.25f}, {20, 1.0f}, {111, 0.5f}},
         {Appel("SetEnveloppeType", 0, 1, 0, 0), Appel("SetEnveloppeAttaque", 0, a55),
          Appel("SetEnveloppeOn", 0, 0.0f), Appel("SetEnveloppeDecay", 0, 50.0f),
          Appel("SetEnveloppeSustain", 0, 0.25f), Appel("SetEnveloppeRelease", 0, 15000.0f),
          Appel("SetEnveloppeOff", 0, 0.0f)}},
        {"enveloppe 1 ADSR", 26, {{23, 0.0f}, {24, 1.0f}, {25, 0.75f}, {26, 0.0f}, {112, 1.0f}},
         {Appel("SetEnveloppeType", 1, 1, 0, 0), Appel("SetEnveloppeAttaque", 1, 0.2f),
          Appel("SetEnveloppeOn", 1, 0.0f), Appel("SetEnveloppeDecay", 1, 1000.0f),
          Appel("SetEnveloppeSustain", 1, 0.75f), Appel("SetEnveloppeRelease", 1, 1.0f),
          Appel("SetEnveloppeOff", 1, 0.0f)}},
        {"enveloppe 2 trapeze", 113, {{28, 1.0f}, {29, 1.0f}, {30, 1.0f}, {31, 0.0f}, {113, 0.2f}},
         {Appel("SetEnveloppeType", 2, 1, 1, 1), Appel("SetEnveloppeAttaque", 2, 1000.0f),
          Appel("SetEnveloppeOn", 2, 2500.0f), Appel("SetEnveloppeDecay", 2, 15000.0f),
          Appel("SetEnveloppeSustain", 2, 0.0f), Appel("SetEnveloppeRelease", 2, 0.0f),
          Appel("SetEnveloppeOff", 2, 3.0f)}},
        {"niveaux VCA", 22, {{21, 1.0f}, {22, 0.5f}},
         {Appel("SetVCALevel", 0, 1.0f), Appel("SetEnveloppeLevel", 0, 0.5f)}},
        {"niveau enveloppe 1", 27, {{27, 1.0f}}, {Appel("SetEnveloppeLevel", 1, 1.0f)}},
        {"niveau enveloppe 2", 32, {{32, 0.0f}}, {Appel("SetEnveloppeLevel", 2, 0.0f)}},
        // LFO, sample and hold, voltage processor.
        {"LFO, ratio -3 a 0.5, forme Rampe a 0.2", 34,
         {{33, 0.3f}, {34, 0.5f}, {35, 0.0f}, {36, 1.0f}, {37, 1.0f}, {114, 0.2f}, {115, 1.0f}},
         {Appel("SetLfoFreq", 0.6f, -3, tempo, 1), Appel("SetLfoWave", 2, 0.3f, 1.0f, 1000.0f, 1.0f)}},
        {"LFO forme Sine a 0.8, Square en dessous de 0.2", 114,
         {{33, 0.5f}, {34, 1.0f}, {35, 0.5f}, {36, 0.0f}, {37, 0.5f}, {114, 0.8f}, {115, 0.49f}},
         {Appel("SetLfoFreq", 100.0f, 9, tempo, 0), Appel("SetLfoWave", 0, 0.5f, 100.0f, 0.2f, 0.5f)}},
        {"LFO forme Square", 114, {{34, 0.0f}, {114, 0.19f}, {115, 0.0f}, {33, 0.0f}, {35, 0.0f}, {36, 0.0f}, {37, 0.0f}},
         {Appel("SetLfoFreq", 0.0005f, -128, tempo, 0), Appel("SetLfoWave", 3, 0.0f, 1.0f, 0.2f, 0.0f)}},
        {"echantillonneur, ratio 2 a 0.5", 38, {{38, 1.0f}, {39, 0.5f}, {116, 0.5f}},
         {Appel("SetSampleAndHold", 0.6f, 2, tempo, 1, 1.0f)}},
        {"processeur de tension", 117, {{40, 0.0f}, {41, 1.0f}, {42, 0.5f}, {117, 0.5f}, {118, 0.49f}},
         {Appel("SetVoltageProcessor", 1, 0, 0.2f, 1000.0f, 0.5f)}},
        // Ring, reverb, inputs, gate, analysers.
        {"ring", 43, {{43, 1.0f}}, {Appel("SetGainRingMod", 1.0f)}},
        {"ring DC", 191, {{191, 0.5f}}, {Appel("SetRingModDC", 1)}},
        {"reverb type 1 a 0.33333334", 150, {{44, 0.25f}, {45, 1.0f}, {150, 0.33333334f}},
         {Appel("SetGainReverbe", 0.25f, 1.0f, 1)}},
        {"reverb type 2", 44, {{44, 0.5f}, {45, 0.5f}, {150, 0.9f}}, {Appel("SetGainReverbe", 0.5f, 0.5f, 2)}},
        {"entree 1", 46, {{46, 1.0f}}, {Appel("SetLevelEntreeVoie", 2.0f, 0)}},
        {"entree 2", 47, {{47, 0.5f}}, {Appel("SetLevelEntreeVoie", 0.5f, 1)}},
        {"porte", 50, {{48, 0.0f}, {49, 0.5f}, {50, 1.0f}, {51, 0.55f}, {52, 0.5f}},
         {Appel("SetGateEntree", -100.0f, 0.0f, 15.0f, a55, 100.0f)}},
        {"pitch tracker", 121, {{67, 0.5f}, {68, 0.5f}, {71, 1.0f}, {120, 0.5f}, {121, 0.2f}},
         {Appel("SetPitchTracker", 30.0f, 1.0f, 7, 1, 1.0f)}},
        {"pitch tracker +2 oct.", 67, {{67, 1.0f}, {68, 0.5f}, {71, 0.0f}, {120, 0.0f}, {121, 0.9f}},
         {Appel("SetPitchTracker", 500.0f, 1.0f, 11, 0, 0.0f)}},
        {"bande du pitch tracker", 69, {{69, 0.5f}, {70, 1.0f}}, {Appel("SetPitchTrackerAlgo", 700.0f, 4000.0f, 0)}},
        {"transient tracker porte 73", 73, {{72, 0.25f}, {73, 0.75f}, {74, 0.5f}, {75, 1.0f}},
         {Appel("SetTransientTracker", 0.75f, 0.25f, 200.0f, 1.0f)}},
        {"suiveur d'enveloppe", 77, {{76, 0.0f}, {77, 1.0f}, {78, 0.5f}}, {Appel("SetEnvFollow", 1.0f, 5000.0f, 0.5f)}},
        // Output stage, joystick, general controls.
        {"sortie", 100, {{53, 0.25f}, {54, 0.75f}, {55, 1.0f}, {56, 0.5f}, {100, 1.0f}},
         {Appel("SetPanSynthese", 0.25f, 0.75f), Appel("SetGainOut", 2.0f, 1.0f, 0.5f)}},
        {"filtre de sortie 1 passe-bas", 57, {{57, 0.5f}, {122, 0.2f}}, {Appel("SetFreqFiltreOut", 0, 1000.0f, 1)}},
        {"filtre de sortie 1 off", 122, {{57, 0.5f}, {122, 0.5f}}, {Appel("SetFreqFiltreOut", 0, 700.0f, 0)}},
        {"filtre de sortie 1 passe-haut", 122, {{57, 0.5f}, {122, 0.9f}}, {Appel("SetFreqFiltreOut", 0, 700.0f, 2)}},
        {"filtre de sortie 2 passe-haut", 123, {{58, 0.0f}, {123, 0.9f}}, {Appel("SetFreqFiltreOut", 1, 30.0f, 2)}},
        {"joystick au centre", 61, {{59, 0.3f}, {60, 0.8f}, {61, 0.5f}, {62, 0.5f}}, {Appel("SetStick", 0.0f, 0.0f)}},
        {"joystick a droite", 62, {{59, 0.3f}, {60, 0.8f}, {61, 0.5f}, {62, 1.0f}}, {Appel("SetStick", 0.8f, 0.0f)}},
        {"joystick a gauche", 60, {{59, 0.3f}, {60, 0.8f}, {61, 0.5f}, {62, 0.0f}}, {Appel("SetStick", -0.8f, 0.0f)}},
        // Positions and ranges far outside 0..1 are held at the nearest bound.
        {"pans hors bornes", 53, {{53, 1e30f}, {54, -1e30f}, {55, 1.0f}, {56, 0.5f}, {100, 1.0f}},
         {Appel("SetPanSynthese", 1.0f, 0.0f), Appel("SetGainOut", 2.0f, 1.0f, 0.5f)}},
        {"joystick hors bornes", 62, {{59, 1e30f}, {60, 2.5f}, {61, 1e30f}, {62, -1e30f}},
         {Appel("SetStick", -1.0f, 1.0f)}},
        {"detune", 66, {{66, 0.3f}}, {Appel("SetDetune", 0.3f)}},
        {"accord general centre", 101, {{101, 0.5f}}, {Appel("SetGeneralTune", 1.0f)}},
        {"accord general +12", 101, {{101, 1.0f}}, {Appel("SetGeneralTune", static_cast<float>(std::pow(C::kRapportDemiTon, 12.0)))}},
        {"on a 0.5", 107, {{107, 0.5f}}, {Appel("SetByPass", 0)}},
        {"off a 0.49", 107, {{107, 0.49f}}, {Appel("SetByPass", 1)}},
        {"facteur filtre", 190, {{190, 1.0f}}, {Appel("SetFltFactor4", 1)}},
        // Keyboard and performance controls.
        {"glide", 124, {{63, 0.5f}, {124, 1.0f}, {125, 0.0f}, {126, 0.5f}}, {Appel("SetGlide", 200.0f, 0, 1, 1, 0, -1)}},
        {"pitch bend centre", 64, {{64, 0.5f}}, {Appel("SetPitchBend", 0.0f, -1)}},
        {"pitch bend bas", 64, {{64, 0.0f}}, {Appel("SetPitchBend", -1.0f, -1)}},
        {"pitch bend haut", 64, {{64, 1.0f}}, {Appel("SetPitchBend", 1.0f, -1)}},
        {"molette", 65, {{65, 0.7f}}, {Appel("SetMolette", 0.7f, -1)}},
        {"plages des controleurs", 105, {{102, 0.1f}, {103, 0.2f}, {104, 0.3f}, {105, 0.5f}, {106, 1.0f}},
         {Appel("SetControllerRange", 0.1f, 0.2f, 0.3f, 1.0f, 2.0f)}},
        {"plage pitch bend 48", 128, {{128, 1.0f}}, {Appel("SetPitchBendRange", 48.0f)}},
        {"plage pitch bend 19.2 tronque", 128, {{128, 0.9f}}, {Appel("SetPitchBendRange", 19.0f)}},
        // Play mode and polyphony.
        {"Uni2 priorite haute", 175, {{175, 3.0f}, {127, 0.7f}, {134, 1.0f}, {176, 2.9f}},
         {Appel("SetNbrPolyphonie", 3), Appel("SetSeqTriphonique", 0), Appel("SelectModeJeux", 5, -1, 2)}},
        {"mode 2.5 circulaire", 127, {{175, 2.5f}, {127, 0.7f}, {134, 0.0f}, {176, 0.0f}},
         {Appel("SetNbrPolyphonie", 1), Appel("SetSeqTriphonique", 1), Appel("SelectModeJeux", 0, -1, 1)}},
        {"Mono priorite basse", 134, {{175, 2.0f}, {127, 0.2f}, {134, 0.5f}, {176, 17.0f}},
         {Appel("SetNbrPolyphonie", 18), Appel("SetSeqTriphonique", 0), Appel("SelectModeJeux", 4, -1, 1)}},
        {"Reset Poly", 176, {{175, 1.0f}, {127, 0.9f}, {134, 1.0f}, {176, 7.0f}},
         {Appel("SetNbrPolyphonie", 8), Appel("SetSeqTriphonique", 0), Appel("SelectModeJeux", 2, -1, 1)}},
        {"Uni6", 176, {{175, 5.0f}, {127, 0.5f}, {134, 1.0f}, {176, 7.0f}},
         {Appel("SetNbrPolyphonie", 8), Appel("SetSeqTriphonique", 0), Appel("SelectModeJeux", 5, -1, 6)}},
        // Sequencer.
        {"niveaux du sequenceur", 84,
         {{79, 0.5f}, {80, 1.0f}, {81, 0.0f}, {82, 0.25f}, {83, 0.75f}, {84, 0.1f}, {85, 0.0f}, {86, 0.5f}, {87, 1.0f}},
         {Appel("SetSeqOutLevel", 0, 1.0f, 2.0f, 1.0f), Appel("SetSeqOutLevel", 1, 0.0f, 0.5f, 200.0f),
          Appel("SetSeqOutLevel", 2, 1.5f, 0.2f, 5000.0f)}},
        {"horloge", 130, {{88, 0.5f}, {130, 0.5f}, {131, 0.52f}, {135, 0.0f}},
         {Appel("SetSeqClock", 6.0f, 7, 2, 1, 2, tempo)}},
        {"horloge pas a pas, sans synchro", 135, {{88, 1.0f}, {130, 0.2f}, {131, 1.0f}, {135, 0.5f}},
         {Appel("SetSeqClock", 48.0f, 128, 1, 0, 9, tempo)}},
        {"horloge off", 88, {{88, 0.0f}, {130, 0.9f}, {131, 0.0f}, {135, 0.0f}},
         {Appel("SetSeqClock", 0.1f, 2, 0, 1, -8, tempo)}},
        {"sustain couche 1", 89, {{89, 0.5f}}, {Appel("SetSeqSustainTime", 5.0f, 0)}},
        {"sustain couche 3", 91, {{91, 1.0f}}, {Appel("SetSeqSustainTime", 10.0f, 2)}},
        {"couche", 129, {{129, 0.5f}}, {Appel("SetSeqLayer", 1)}},
        {"couche 3", 129, {{129, 5.0f / 6.0f}}, {Appel("SetSeqLayer", 2)}},
        {"clavier couple", 132, {{132, 0.0f}}, {Appel("SetSeqClavier", 1)}},
        {"clavier decouple", 132, {{132, 1.0f}}, {Appel("SetSeqClavier", 0)}},
        {"sens Reverse", 133, {{133, 0.2f}}, {Appel("SetSeqReverse", 1)}},
        {"sens One Shot", 133, {{133, 0.5f}}, {Appel("SetSeqReverse", 2)}},
        {"sens Forward", 133, {{133, 0.9f}}, {Appel("SetSeqReverse", 0)}},
        // Delay and chorus.
        {"delai synchro", 146, {{92, 0.5f}, {93, 0.0f}, {94, 0.3f}, {95, 0.4f}, {96, 0.5f}, {146, 1.0f}, {147, 1.0f}},
         {Appel("SetTempsDelai", 300.0f, 3.0f, 1.0f, -8.0f, tempo, 1), Appel("SetLevelDelai", 0.3f, 0.4f),
          Appel("SetDryWetDelai", 0.5f, 1)}},
        {"delai synchro a 1", 92, {{92, 1.0f}, {93, 0.0f}, {94, 0.3f}, {95, 0.4f}, {96, 0.5f}, {146, 1.0f}, {147, 0.0f}},
         {Appel("SetTempsDelai", 5000.0f, 3.0f, 8.0f, -8.0f, tempo, 1), Appel("SetLevelDelai", 0.3f, 0.4f),
          Appel("SetDryWetDelai", 0.5f, 0)}},
        {"delai libre", 147, {{92, 0.5f}, {93, 0.0f}, {94, 0.3f}, {95, 0.4f}, {96, 0.5f}, {146, 0.0f}, {147, 1.0f}},
         {Appel("SetTempsDelai", 300.0f, 3.0f, -1.0f, -8.0f, tempo, 0), Appel("SetLevelDelai", 0.3f, 0.4f),
          Appel("SetDryWetDelai", 0.5f, 1)}},
        {"chorus", 149, {{97, 0.5f}, {98, 0.3f}, {99, 0.6f}, {148, 1.0f}, {149, 0.5f}},
         {Appel("SetChorus", 6.0f, 10.0f, 0.3f, 0.6f, 1, 1)}},
        {"chorus off, type 0", 98, {{97, 1.0f}, {98, 0.0f}, {99, 1.0f}, {148, 0.2f}, {149, 0.2f}},
         {Appel("SetChorus", 20.0f, 10.0f, 0.0f, 1.0f, 0, 0)}},
    };
    // Each row restarts from the defaults, so the values of one row cannot leak into the next.
    for (const stCas& c : cas) {
        SetUp();
        Pose(c.tValeurs);
        EXPECT_EQ(Applique(c.iIndex), c.tAttendu) << c.sNom;
    }
}

// The pin matrices go in the engine's order with the engine's geometry; the
// call's value is not used.
TEST_F(ApplicationMoteur, MatricesDansLOrdreDuMoteur) {
    // Each pin matrix's host index (160 upward), where its block sits in stMatricesFormat2, and
    // the rows and columns the engine is told.
    const struct {
        int iIndex;
        std::size_t iOffset;
        int iLignes, iColonnes;
    } cas[] = {
        {160, offsetof(stMatricesFormat2, fSwitch), 16, 16},
        {161, offsetof(stMatricesFormat2, fSwitchSup), 15, 15},
        {162, offsetof(stMatricesFormat2, fSwitchTrigg), 3, 4},
        {163, offsetof(stMatricesFormat2, fSwitchSeqSup), 6, 11},
        {164, offsetof(stMatricesFormat2, fSwitchSeqTrigg), 6, 7},
    };
    for (const auto& c : cas) {
        // The same journal for the call values 0.0 and 0.75 shows that the call's value plays no
        // part.
        for (float valeur : {0.0f, 0.75f}) {
            ctx.fValeurAppel = valeur;
            const std::string bloc = "@" + std::to_string(OffsetMatrice(c.iOffset));
            // The first argument is the matrix number, the index minus 160. For index 162 that is
            // matrix 2, with 3 rows and 4 columns.
            EXPECT_EQ(Applique(c.iIndex), Journal{"SetMatriceSwitch(" + std::to_string(c.iIndex - 160) + "," + bloc +
                                                  "," + std::to_string(c.iLignes) + "," +
                                                  std::to_string(c.iColonnes) + ")"})
                << c.iIndex;
        }
    }
    // The sequencer rows: all nine in order, each with its own steps.
    Journal attendu;
    // Each of the nine rows gets its own first and last step (row 3: 0.3 and 0.16). A journal that
    // sent one row's data for another, or skipped a row, would then differ.
    for (int r = 0; r < kNbLignesSequenceur; ++r) {
        float* l = prog->mParametres.fSequenceur[r];
        l[0] = 0.1f * static_cast<float>(r);
        l[kNbPasSequenceur - 1] = 0.05f * static_cast<float>(r) + 0.01f;
        attendu.push_back("SetSeqData(" + std::to_string(r) + "," + enregistreur::Arg(l[0]) + "," +
                          enregistreur::Arg(l[kNbPasSequenceur - 1]) + ")");
    }
    // Index 165 alone sends all rows, row 0 first.
    EXPECT_EQ(Applique(165), attendu);
}

// Plain numbers become list entries held within their lists; the stored value stays.
TEST_F(ApplicationMoteur, EntreesTenuesDansLeursListes) {
    // The expected entries show truncation and clamping. For polyphony, 2.9 gives 3 and 17 gives
    // 18, while 40, infinity and 1e30 are held at 18. -5 and NaN go to 1. For the menus, 11.7
    // becomes 11, and 40 is held at 11; -2, NaN and minus infinity go to 0.
    const struct {
        int iIndex;
        float fValeur;
        std::string sAttendu;
    } cas[] = {
        {176, 0.0f, Appel("SetNbrPolyphonie", 1)},    {176, 17.0f, Appel("SetNbrPolyphonie", 18)},
        {176, 2.9f, Appel("SetNbrPolyphonie", 3)},    {176, 40.0f, Appel("SetNbrPolyphonie", 18)},
        {176, -5.0f, Appel("SetNbrPolyphonie", 1)},   {176, kNaN, Appel("SetNbrPolyphonie", 1)},
        {176, kInf, Appel("SetNbrPolyphonie", 18)},   {176, 1e30f, Appel("SetNbrPolyphonie", 18)},
        {154, 11.7f, Appel("SetMenuSource", 0, 11)},  {155, 40.0f, Appel("SetMenuSource", 1, 11)},
        {154, -2.0f, Appel("SetMenuSource", 0, 0)},   {155, kNaN, Appel("SetMenuSource", 1, 0)},
        {156, 29.9f, Appel("SetMenuDestination", 0, 29)}, {157, 100.0f, Appel("SetMenuDestination", 1, 29)},
        {158, 3.5f, Appel("SetMenuDestination", 2, 3)},   {159, -kInf, Appel("SetMenuDestination", 3, 0)},
    };
    for (const auto& c : cas) {
        V(c.iIndex) = c.fValeur;
        const Journal j = Applique(c.iIndex);
        // Only the first call is checked: the play-mode group sends other calls after the
        // polyphony.
        EXPECT_EQ(j.at(0), c.sAttendu) << c.iIndex << " = " << c.fValeur;
        // The host's value is kept as it was sent.
        if (std::isnan(c.fValeur)) {
            EXPECT_TRUE(std::isnan(V(c.iIndex)));
        } else {
            EXPECT_EQ(V(c.iIndex), c.fValeur);
        }
    }
    // Play mode: exact entries 0..5 only; anything else is the circular mode.
    for (float mode : {-1.0f, 6.0f, 1e30f, kNaN, kInf}) {
        V(175) = mode;
        // The third call of the play-mode group is SelectModeJeux. Every one of these values falls
        // back to the circular mode 0 with one voice per unison.
        EXPECT_EQ(Applique(175).at(2), Appel("SelectModeJeux", 0, -1, 1)) << mode;
    }
}

// The delay's tempo ratio indices stay within the 26 divisions for values
// outside 0..1, with and without sync.
TEST_F(ApplicationMoteur, RapportsDuDelaiTenusDansLaTable) {
    // The delay time, its sync switch, and the tempo ratio index expected in the call. Whatever
    // the value, sync on or off, the index is held at ±8.
    const struct {
        float fTemps, fSync, fRapport;
    } cas[] = {
        {0.0f, 1.0f, -8.0f}, {1.0f, 1.0f, 8.0f},  {0.5f, 1.0f, 1.0f},  {0.5f, 0.0f, -1.0f},
        {5.0f, 0.0f, 8.0f},  {-3.0f, 0.0f, -8.0f}, {5.0f, 1.0f, 8.0f},  {-3.0f, 1.0f, -8.0f},
        {1e30f, 0.0f, 8.0f}, {-1e30f, 1.0f, -8.0f}, {0.9f, 0.0f, 5.5f},  {0.1f, 1.0f, -5.5f},
    };
    for (const auto& c : cas) {
        // The other delay members keep their defaults from the fixture. This test does not call
        // SetUp again, so the poses simply overwrite the previous row's.
        Pose({{92, c.fTemps}, {93, 0.0f}, {146, c.fSync}});
        const std::string t = Applique(92).at(0);
        const std::string attendu =
            Appel("SetTempsDelai", C::ParamVersTempsOff(c.fTemps), 3.0f, c.fRapport, -8.0f,
                  static_cast<float>(kTempo), c.fSync >= 0.5f ? 1 : 0);
        EXPECT_EQ(t, attendu) << c.fTemps << " sync " << c.fSync;
    }
}

// The VCA envelope's form switches at 0.5, like the other two, so a
// value between 1/3 and 2/3 sends a whole envelope.
TEST_F(ApplicationMoteur, FormeDesEnveloppesAuMilieu) {
    // The form index, the group's first index, the envelope number, the form value, and whether
    // ADSR is expected.
    const struct {
        int iForme, iPremier, n;
        float fValeur;
        int iAdsr;
    } cas[] = {
        {111, 17, 0, 0.4f, 0},  {111, 17, 0, 0.49999997f, 0}, {111, 17, 0, 0.5f, 1}, {111, 17, 0, 0.6f, 1},
        {111, 17, 0, 1.0f / 3.0f, 0}, {111, 17, 0, 2.0f / 3.0f, 1},
        {112, 23, 1, 0.5f, 1},  {112, 23, 1, 0.499f, 0},
        {113, 28, 2, 0.5f, 1},  {113, 28, 2, 0.499f, 0},
    };
    for (const auto& c : cas) {
        V(c.iForme) = c.fValeur;
        // With the off time at 0.5, below its top, a trapezoid's type call ends in 1 (looping).
        // The expected trapezoid call can then be fixed as (n, 1, 1, 1).
        V(c.iPremier + 3) = 0.5f;  // off time below its top: a trapezoid loops
        // All four time members and the form index must send the same seven calls, so the form is
        // read whichever member changed.
        for (int i : {c.iPremier, c.iPremier + 1, c.iPremier + 2, c.iPremier + 3, c.iForme}) {
            const Journal j = Applique(i);
            ASSERT_EQ(j.size(), 7u) << c.fValeur;
            EXPECT_EQ(j[0], c.iAdsr != 0 ? Appel("SetEnveloppeType", c.n, 1, 0, 0)
                                          : Appel("SetEnveloppeType", c.n, 1, 1, 1))
                << c.iForme << " = " << c.fValeur << " via " << i;
        }
    }
}

// The transient tracker's first value is its time setting, 73.
TEST_F(ApplicationMoteur, TempsDuTransientTracker) {
    // Whatever index of the group is applied, the first argument equals index 73's raw value t,
    // not index 72's.
    for (float t : {0.0f, 0.3f, 1.0f}) {
        Pose({{72, 0.5f}, {73, t}, {74, 0.0f}, {75, 0.0f}});
        for (int i : {72, 73, 74, 75})
            EXPECT_EQ(Applique(i), Journal{Appel("SetTransientTracker", t, 0.5f, 1.0f, 0.0f)}) << i;
    }
}

// A change of any member sends the whole group, the same calls whichever
// member changed.
TEST_F(ApplicationMoteur, ToutMembreEnvoieLeGroupeEntier) {
    // The groups as the application sends them, each listed by its members. Index 100 belongs to
    // the output stage and 119 to the filter.
    const std::vector<std::vector<int>> groupes = {
        {14, 15, 16, 119},     {17, 18, 19, 20, 111},      {23, 24, 25, 26, 112}, {28, 29, 30, 31, 113},
        {21, 22},              {33, 34, 35, 36, 37, 114, 115}, {38, 39, 116},     {40, 41, 42, 117, 118},
        {44, 45, 150},         {46}, {47},                  {48, 49, 50, 51, 52},  {67, 68, 71, 120, 121},
        {69, 70},              {72, 73, 74, 75},            {76, 77, 78},          {53, 54, 55, 56, 100},
        {57, 122},             {58, 123},                   {59, 60, 61, 62},      {63, 124, 125, 126},
        {102, 103, 104, 105, 106}, {127, 134, 175, 176},    {79, 80, 81, 82, 83, 84, 85, 86, 87},
        {88, 130, 131, 135},   {92, 93, 94, 95, 96, 146, 147}, {97, 98, 99, 148, 149},
    };
    // A fixed seed makes the random values, and so any failure, repeat from run to run.
    std::mt19937 hasard(17);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (const auto& g : groupes) {
        for (int i : g) V(i) = u(hasard);
        // Set after the random fill, these keep the play-mode group on exact entries: mode 3 and
        // polyphony 5.
        V(175) = 3.0f;
        V(176) = 5.0f;
        const Journal premier = Applique(g[0]);
        // A group that sent nothing would pass the comparison trivially, so the first journal must
        // not be empty.
        EXPECT_FALSE(premier.empty()) << g[0];
        for (int i : g) EXPECT_EQ(Applique(i), premier) << "membre " << i << " du groupe de " << g[0];
    }
}

// Indices of no group send nothing, whatever the context.
TEST_F(ApplicationMoteur, IndicesSansEffet) {
    // The indices listed as having no group, plus negative and out-of-range ones. All must be
    // ignored without touching the engine.
    std::vector<int> indices = {152, 177, 178, 179, 180, 181, 182, 183, 186, 188, 189, -1, -100, 192, 290, 1000};
    for (int i = 166; i <= 174; ++i) indices.push_back(i);
    ctx.iAppelDirect = 0;
    ctx.fValeurAppel = 0.25f;
    for (int i : indices) EXPECT_TRUE(Applique(i).empty()) << i;
    // The mirrors are 0 or 1 and start at 0, so a sum of 0 means none of them was written.
    EXPECT_EQ(iMiroirGui.load() + etat.iMiroirBpm.load() + iMiroirOsc.load(), 0);
}

// Transport, sequencer values and the keyboard trigger act only when their
// conditions hold.
TEST_F(ApplicationMoteur, DeclencheursSelonLeurContexte) {
    // Slot 2 of the last values is what index 142 sends to SetSeqValeur when it fires.
    prog->mParametres.fDernieresValeurs[2] = 0.625f;
    // The conditions per trigger, as the rows show. 137 starts the clock below 0.5 and only when
    // not a direct call. 138 stops it while a program loads. 139 resets unless direct. 136 steps
    // below 0.5, passing the shift flag. 142 fires only while loading and not direct. 153 fires
    // only on a direct call below 0.5, and never for NaN.
    const struct {
        int iIndex, iDirect, iChargement, iShift;
        float fValeur;
        Journal tAttendu;
    } cas[] = {
        {137, 0, 0, 0, 0.25f, {"SetSeqClockOn(1)"}},
        {137, 0, 0, 0, 0.75f, {}},
        {137, 1, 0, 0, 0.25f, {}},
        {138, 0, 1, 0, 0.25f, {"SetSeqClockOn(0)"}},
        {139, 0, 0, 0, 0.0f, {"SetSeqClockReset()"}},
        {139, 1, 0, 0, 0.0f, {}},
        {136, 0, 0, 1, 0.25f, {"SeqNextStep(1)"}},
        {136, 0, 0, 0, 0.25f, {"SeqNextStep(0)"}},
        {136, 0, 0, 0, 0.5f, {}},
        {142, 0, 1, 0, 0.9f, {Appel("SetSeqValeur", 2, 0.625f)}},
        {142, 1, 0, 0, 0.9f, {}},
        {153, 1, 0, 0, 0.2f, {"GenereTriggClavier()"}},
        {153, 0, 1, 0, 0.2f, {}},
        {153, 1, 0, 0, 0.5f, {}},
        {153, 1, 0, 0, kNaN, {}},
    };
    for (const auto& c : cas) {
        // All four context fields are set on every row, so a row never inherits another row's
        // conditions.
        ctx.iAppelDirect = c.iDirect;
        ctx.iChargementProgramme = c.iChargement;
        ctx.iDroitOuShift = c.iShift;
        ctx.fValeurAppel = c.fValeur;
        EXPECT_EQ(Applique(c.iIndex), c.tAttendu)
            << c.iIndex << " direct " << c.iDirect << " chargement " << c.iChargement << " valeur " << c.fValeur;
    }
}

// Releasing the keyboard hold redraws the keyboard lights; holding does not.
TEST_F(ApplicationMoteur, MaintienDuClavier) {
    int iRedessins = 0;
    ctx.pHote = &iRedessins;
    // The callback receives ctx.pHote, which here is the counter, so the count is the number of
    // redraws requested.
    ctx.pRedessineClavier = [](void* p) { ++*static_cast<int*>(p); };
    V(151) = 0.7f;
    // 0.7 is a hold: the call goes out but there is no redraw.
    EXPECT_EQ(Applique(151), Journal{Appel("SetFootSwitch", 1, -1)});
    EXPECT_EQ(iRedessins, 0);
    V(151) = 0.3f;
    EXPECT_EQ(Applique(151), Journal{Appel("SetFootSwitch", 0, -1)});
    // 0.3 is a release, and exactly one redraw is requested.
    EXPECT_EQ(iRedessins, 1);
    ctx.pRedessineClavier = nullptr;
    // With no callback, the release still sends its call, and the redraw is simply skipped.
    EXPECT_EQ(Applique(151), Journal{Appel("SetFootSwitch", 0, -1)});
}

// The option mirrors follow their options from 0.5; FREQ_AS_BPM then snaps
// the LFO rate to whole beats per minute and writes the knob back.
TEST_F(ApplicationMoteur, MiroirsDesOptions) {
    const struct {
        int iIndex;
        float ZoneChunk_3_0::*pOption;
        std::atomic<int>* pMiroir;
    } cas[] = {
        {184, &ZoneChunk_3_0::fGuiFollowPreset, &iMiroirGui},
        {185, &ZoneChunk_3_0::fFreqAsBpm, &etat.iMiroirBpm},
        {187, &ZoneChunk_3_0::fOscAsFreq, &iMiroirOsc},
    };
    for (const auto& c : cas) {
        // 0.5 and 1.0 set a mirror to 1, and 0.49 and 0.0 set it to 0. The application sends no
        // engine call for these indices.
        for (const auto& [option, miroir] : {std::pair{0.5f, 1}, {0.49f, 0}, {1.0f, 1}, {0.0f, 0}}) {
            zone.get()->*c.pOption = option;
            EXPECT_TRUE(Applique(c.iIndex).empty());
            EXPECT_EQ(c.pMiroir->load(), miroir) << c.iIndex << " = " << option;
        }
    }
    // Rates as beats per minute: 34 = 0.52 is snapped and re-normalised.
    zone->fFreqAsBpm = 0.5f;
    // Turns the mirror on so that the conversions, through CEtatMiroirs, read rates as beats per
    // minute for the next application.
    Applique(185);
    V(34) = 0.52f;
    V(115) = 0.0f;
    const float f = C::ParamVersTable(0.52f, C::sTableFreqLfo, 14);
    // Rounds to whole beats per minute. For example, 2.31 Hz is 138.6 per minute, which rounds to
    // 139, or about 2.3167 Hz.
    const float b = static_cast<float>(static_cast<int>(60.0f * f + 0.5f)) / 60.0f;
    const Journal j = Applique(34);
    EXPECT_EQ(j.at(0), Appel("SetLfoFreq", b, C::ParamToSyncLfo(0.52f), static_cast<float>(kTempo), 0));
    // The knob is written back as the position of the snapped rate, so it no longer holds the 0.52
    // the host set.
    EXPECT_EQ(V(34), C::FreqLfoVersParam(b));
    EXPECT_NE(V(34), 0.52f);
    // Without the context's options the indices do nothing.
    ctx.pZone = nullptr;
    zone->fFreqAsBpm = 0.0f;
    Applique(185);
    // Applying 185 with no zone leaves the mirror at 1: it is neither cleared nor read from the
    // zone.
    EXPECT_EQ(etat.iMiroirBpm.load(), 1);
}

// The converting groups write the snapped or rounded value back: the step
// count moves to the position of its whole count.
TEST_F(ApplicationMoteur, EcrituresEnRetour) {
    Pose({{131, 0.52f}, {88, 0.5f}, {130, 0.0f}, {135, 0.0f}});
    // 0.52 lands on the same step count as 0.5, and the stored value is written back as 0.5.
    Applique(131);
    EXPECT_EQ(V(131), 0.5f);
    Pose({{131, 0.55f}});
    // Applied through 88, another member of the clock group, 0.55 becomes 8 steps. 131 then moves
    // to that count's position, 5/9.
    EXPECT_EQ(Applique(88).at(0), Appel("SetSeqClock", 6.0f, 8, 1, 1, 2, static_cast<float>(kTempo)));
    EXPECT_NEAR(V(131), 5.0f / 9.0f, 1e-6f);
}

// Re-applying 0..191 rebuilds the same engine state in any order, and a
// second pass finds the program as the first left it.
TEST_F(ApplicationMoteur, ReapplicationDansToutOrdre) {
    std::mt19937 hasard(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // A fixed seed again. Every stored value is random first, and the play modes and menus are
    // then set to exact entries.
    for (int i = 0; i <= kIndexMaxStocke; ++i)
        if (float* f = CTableParametres::AdresseValeur(*prog, i)) *f = u(hasard);
    V(175) = 4.0f;
    V(176) = 11.0f;
    for (int k = 0; k < kNbMenusMatrice; ++k) V(154 + k) = static_cast<float>(3 + k);
    // With direct and loading both set, the triggers that need either can act during the passes.
    ctx.iAppelDirect = 1;
    ctx.iChargementProgramme = 1;

    std::vector<int> ordre(CApplicationMoteur::kNbIndexMoteur);
    std::iota(ordre.begin(), ordre.end(), 0);
    // Each pass starts a fresh recorder on the same program and returns the engine state it
    // recorded. This way, passes are compared by state, not by call order.
    auto passe = [&](const std::vector<int>& o) {
        CMoteurEnregistreur m;
        m.pBase = prog.get();
        for (int i : o) CApplicationMoteur::AppliqueVers(i, *prog, m, conv, ctx);
        return m.tEtat;
    };
    const auto etatMonte = passe(ordre);
    const auto copie = std::make_unique<ParamProgramme_3_0>(*prog);
    // A second pass in the same order must reach the same state. The program must also be
    // byte-for-byte what the first pass left, so write-backs settle after one application.
    EXPECT_EQ(passe(ordre), etatMonte);
    EXPECT_EQ(std::memcmp(copie.get(), prog.get(), sizeof(ParamProgramme_3_0)), 0);

    std::vector<int> inverse(ordre.rbegin(), ordre.rend());
    EXPECT_EQ(passe(inverse), etatMonte);
    // The shuffle reuses the generator that filled the values, so the order is fixed by the seed
    // too.
    std::shuffle(ordre.begin(), ordre.end(), hasard);
    EXPECT_EQ(passe(ordre), etatMonte);
    // Every group reached the engine.
    EXPECT_GE(etatMonte.size(), 60u);
}

// Non-finite and extreme stored values: no NaN reaches the engine, and the
// non-finite ones reach it as finite values; the program keeps what the host
// sent except where a conversion writes its snapped value back.
TEST_F(ApplicationMoteur, ValeursNonFinies) {
    // The indices whose conversions write a snapped or rounded value back. These are the only ones
    // excused from keeping the host's value.
    const std::vector<int> ecritures = {0, 4, 8, 34, 39, 68, 88, 97, 101, 131};
    for (float x : {kNaN, kInf, -kInf, 1e30f, -1e30f, 3e38f}) {
        SetUp();
        // The counters are cleared per value x, so each value's count is its own.
        moteur.iNaN = moteur.iNonFinis = 0;
        for (int i = 0; i <= kIndexMaxStocke; ++i)
            if (float* f = CTableParametres::AdresseValeur(*prog, i)) *f = x;
        for (float& f : prog->mParametres.fDernieresValeurs) f = x;
        // The second pass first turns FREQ_AS_BPM on through index 185, so the beats-per-minute
        // snap also meets the extreme values.
        for (int mode = 0; mode < 2; ++mode) {
            ctx.iAppelDirect = 0;
            ctx.iChargementProgramme = 0;
            ctx.fValeurAppel = 0.25f;
            if (mode == 1) zone->fFreqAsBpm = 1.0f;
            CApplicationMoteur::AppliqueVers(185, *prog, moteur, conv, ctx);
            for (int i = 0; i < CApplicationMoteur::kNbIndexMoteur; ++i)
                CApplicationMoteur::AppliqueVers(i, *prog, moteur, conv, ctx);
        }
        EXPECT_EQ(moteur.iNaN, 0) << x;
        // Only for non-finite inputs must every argument reaching the engine be finite. For huge
        // finite inputs, only NaN is counted.
        if (!std::isfinite(x)) {
            EXPECT_EQ(moteur.iNonFinis, 0) << x;
        }
        for (int i = 0; i <= kIndexMaxStocke; ++i) {
            const float* f = CTableParametres::AdresseValeur(*prog, i);
            if (f == nullptr || std::find(ecritures.begin(), ecritures.end(), i) != ecritures.end()) continue;
            if (std::isnan(x)) {
                EXPECT_TRUE(std::isnan(*f)) << i;
            } else {
                EXPECT_EQ(*f, x) << i;
            }
        }
    }
}

// Every index a converting group writes back through has a float of its own.
TEST(ApplicationMoteurTable, EcrituresSurDesFlottantsDuProgramme) {
    auto prog = std::make_unique<ParamProgramme_3_0>();
    ParamProgramme_3_0* p = prog.get();
    // Write-back targets, play mode, polyphony and the six menus must each have a float in the
    // program. A write through a null address would otherwise be possible.
    for (int i : {0, 4, 8, 34, 39, 68, 88, 97, 101, 131, 175, 176, 154, 155, 156, 157, 158, 159})
        EXPECT_NE(CTableParametres::AdresseValeur(*p, i), nullptr) << i;
    // Every index 0..191 has its group; only the listed ones have none.
    const std::vector<int> sansGroupe = {152, 166, 167, 168, 169, 170, 171, 172, 173, 174, 177, 178,
                                         179, 180, 181, 182, 183, 186, 188, 189};
    // The group table and the list must match exactly: every index below kNbIndexMoteur outside
    // the list has a group, and every listed one has none.
    for (int i = 0; i < CApplicationMoteur::kNbIndexMoteur; ++i) {
        const bool aucun = CApplicationMoteur::Groupe(i) == CApplicationMoteur::eGroupe::Aucun;
        EXPECT_EQ(aucun, std::find(sansGroupe.begin(), sansGroupe.end(), i) != sansGroupe.end()) << i;
    }
}

}  // namespace

// A switch as it plays: two values answer alike exactly when the engine
// receives the same calls for them, over a sweep of each listed switch with
// its thresholds' neighbours (in a play mode that reads the priority
// switch); every host switch is listed.
TEST_F(ApplicationMoteur, ValeurJoueeSuitLaLectureDuMoteur) {
    // The sweep covers NaN, the infinities, values outside 0..1, and a grid in steps of 1/240.
    // Each threshold is added with its float neighbours on both sides.
    std::vector<float> tValeurs = {kNaN, -kInf, kInf, -0.5f, 1.5f};
    for (int k = 0; k <= 240; ++k) tValeurs.push_back(static_cast<float>(k) / 240.0f);
    for (const double d : {1.0 / 6.0, 0.2, 1.0 / 3.0, 0.4, 0.5, 0.6, 2.0 / 3.0, 0.8, 5.0 / 6.0}) {
        const float f = static_cast<float>(d);
        tValeurs.insert(tValeurs.end(), {std::nextafter(f, 0.0f), f, std::nextafter(f, 1.0f)});
    }
    // With loading set, triggers that need a program load take part as they would on one.
    ctx.iChargementProgramme = 1;
    // Play mode 2 is one whose calls depend on the priority switch. In other modes, the priority
    // values could send the same calls and mask a difference.
    V(MODE_JEUX) = 2.0f;  // a play mode that reads the priority switch
    for (const auto& l : CApplicationMoteur::sLecturesPositions) {
        std::vector<std::pair<float, Journal>> tVus;
        for (const float v : tValeurs) {
            V(l.iIndex) = v;
            // The played value and the engine's calls are recorded for each swept value.
            tVus.emplace_back(CApplicationMoteur::ValeurJouee(l.iIndex, v), Applique(l.iIndex));
        }
        for (const auto& [a, ja] : tVus)
            for (const auto& [b, jb] : tVus) ASSERT_EQ(a == b, ja == jb) << l.iIndex << ": " << a << " " << b;
    }
    for (int i = 0; i < kNbParametresHote; ++i) {
        // Host parameters that are not switches are skipped. Every switch must appear in
        // sLecturesPositions, or the sweep above would miss it.
        if (CTableParametres::Ligne(i)->iGenre != eGenreParam::Switch) continue;
        EXPECT_TRUE(std::any_of(std::begin(CApplicationMoteur::sLecturesPositions),
                                std::end(CApplicationMoteur::sLecturesPositions),
                                [i](const auto& l) { return l.iIndex == i; }))
            << i;
    }
}

// A preset's switch value at a position's edge and the panel's centre of
// that position play alike; another position does not; a knob's value is
// its own.
TEST(ValeurJouee, PositionsDesSwitchsEtBoutons) {
    // The index, the preset's value at a position's edge, the panel's centre of that position, and
    // a value in another position.
    const struct {
        int iIndex;
        float fPreset, fCentre, fAutre;
    } tCas[] = {
        {DELAY_ON, 1.0f, 0.75f, 0.25f},
        {ENV_VCA_TYPE, 0.0f, 0.25f, 0.75f},
        {TYPE_FILTRE, 0.0f, 1.0f / 6.0f, 0.5f},
        {REVERB_TYPE, 1.0f, 5.0f / 6.0f, 0.5f},
        {LFO1_WAVE, 1.0f, 0.9f, 0.7f},
        {RANGE_OSCILLATEUR1, 0.0f, 1.0f / 12.0f, 0.25f},
        {RANGE_OSCILLATEUR3, 1.0f, 11.0f / 12.0f, 0.75f},
        {PITCH_RANGE, 0.0f, 0.1f, 0.5f},
    };
    for (const auto& c : tCas) {
        EXPECT_EQ(CApplicationMoteur::ValeurJouee(c.iIndex, c.fPreset),
                  CApplicationMoteur::ValeurJouee(c.iIndex, c.fCentre))
            << c.iIndex;
        EXPECT_NE(CApplicationMoteur::ValeurJouee(c.iIndex, c.fPreset),
                  CApplicationMoteur::ValeurJouee(c.iIndex, c.fAutre))
            << c.iIndex;
    }
    // The glide is a knob: its played value is the value itself, so even 0.25 and 0.2500001 stay
    // apart.
    for (const float v : {0.0f, 0.25f, 0.2500001f, 1.0f})
        EXPECT_EQ(CApplicationMoteur::ValeurJouee(GLIDE, v), v);
}
