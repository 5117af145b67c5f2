#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "plugin/CConversionsParametres.h"
#include "support/CompteurAllocations.h"
#include "tests/plugin/FauxEtatParametres.h"

namespace {

using CC = CConversionsParametres;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct CasTable {
    const char* sNom;
    const float* t;
    int n;
};
// The tables the instrument reads.
const CasTable kTables[] = {
    {"attack", CC::sTableTempsAttack, 11},          {"on", CC::sTableTempsOn, 11},
    {"release", CC::sTableTempsRelease, 11},        {"off", CC::sTableTempsOff, 11},
    {"glide", CC::sTableTempsGlide, 11},            {"track", CC::sTableTempsTrack, 11},
    {"filter", CC::sTableFreqFiltreDynamique, 11},  {"res", CC::sTableResFiltreDynamiqueRes, 11},
    {"self", CC::sTableResFiltreDynamiqueSelf, 11}, {"lp", CC::sTableFreqFiltreStatique, 11},
    {"hp", CC::sTableFreqFiltreStatiqueHPF, 11},    {"gain", CC::sTableGainFiltreStatique, 11},
    {"open", CC::sTableSeuilAbsVoise, 11},          {"band", CC::sTableFreqVoise, 15},
    {"gate", CC::sTableSeuilGate, 11},              {"niv133", CC::sTableNiv133, 11},
    {"niv20", CC::sTableNiv20, 11},                 {"niv10", CC::sTableNiv10, 11},
    {"square", CC::sTableWidthSquare, 11},          {"saw", CC::sTableWidthSaw, 11},
    {"steps", CC::sTableNbrClock, 10},              {"clock", CC::sTableClkRate, 14},
    {"lfo", CC::sTableFreqLfo, 14},                 {"chorus", CC::sTableFreqChorus, 14},
    {"bend", CC::sTablePitchBendRange, 15},         {"low12", CC::sTableLowFreqOsc1, 11},
    {"low3", CC::sTableLowFreqOsc3, 11},
};

// The forward rule: points at k / (N - 1), linear between, end points outside
// 0..1; a NaN reads as the first point.
TEST(ConversionsParametres, RegleDirecte) {
    EXPECT_FLOAT_EQ(CC::ParamVersTempsAttack(0.55f), 75.0f);  // 50 x 0.5 + 100 x 0.5
    EXPECT_FLOAT_EQ(CC::ParamVersTempsAttack(0.0f), 0.2f);
    EXPECT_FLOAT_EQ(CC::ParamVersTempsAttack(1.2f), 1000.0f);
    EXPECT_FLOAT_EQ(CC::ParamVersFreqVoisement(0.5f), 700.0f);  // x = 7
    EXPECT_FLOAT_EQ(CC::ParamVersTempsOff(0.25f), 60.0f);       // between 50 and 70
    EXPECT_FLOAT_EQ(CC::ParamVersFreqFiltreStatique(0.5f, 0), 1000.0f);
    EXPECT_FLOAT_EQ(CC::ParamVersFreqFiltreStatique(0.5f, 1), 700.0f);
    EXPECT_FLOAT_EQ(CC::ParamVersWidth(0.0f, 1), 0.05f);
    EXPECT_FLOAT_EQ(CC::ParamVersWidth(0.0f, 0), 0.0f);
    EXPECT_FLOAT_EQ(CC::ParamVersResFiltreDynamique(1.0f, 0.3333333f), 40.0f);
    EXPECT_FLOAT_EQ(CC::ParamVersResFiltreDynamique(1.0f, 0.33333334f), 4.0f);
    EXPECT_FLOAT_EQ(CC::ParamVersGainFiltreStatique(0.45f), 1.5f);  // between +3 and 0 dB
    for (const CasTable& c : kTables) {
        for (int k = 0; k < c.n; ++k) {
            const float p = static_cast<float>(k) / static_cast<float>(c.n - 1);
            EXPECT_NEAR(CC::ParamVersTable(p, c.t, c.n), c.t[k], 1e-5 * std::fabs(c.t[k]) + 1e-6) << c.sNom << " " << k;
        }
        for (int k = 0; k + 1 < c.n; ++k) {
            const float p = (k + 0.5f) / static_cast<float>(c.n - 1);
            EXPECT_NEAR(CC::ParamVersTable(p, c.t, c.n), 0.5 * (c.t[k] + c.t[k + 1]),
                        1e-5 * std::fabs(c.t[k + 1]) + 1e-6)
                << c.sNom << " midpoint " << k;
        }
        EXPECT_EQ(CC::ParamVersTable(-1e30f, c.t, c.n), c.t[0]) << c.sNom;
        EXPECT_EQ(CC::ParamVersTable(-kInf, c.t, c.n), c.t[0]) << c.sNom;
        EXPECT_EQ(CC::ParamVersTable(kNaN, c.t, c.n), c.t[0]) << c.sNom;
        EXPECT_EQ(CC::ParamVersTable(kInf, c.t, c.n), c.t[c.n - 1]) << c.sNom;
        EXPECT_EQ(CC::ParamVersTable(1e30f, c.t, c.n), c.t[c.n - 1]) << c.sNom;
    }
}

// The inverse rule undoes the forward one on rising tables; the two tables
// that do not rise are kept as they are and do not round-trip everywhere.
TEST(ConversionsParametres, RegleInverse) {
    EXPECT_FLOAT_EQ(CC::TempsAttackVersParam(75.0f), 0.55f);
    EXPECT_EQ(CC::TempsAttackVersParam(2000.0f), 1.0f);
    EXPECT_EQ(CC::TempsAttackVersParam(1000.0f), 1.0f);
    EXPECT_EQ(CC::TempsAttackVersParam(0.1f), 0.0f);
    EXPECT_FLOAT_EQ(CC::FreqVoisementVersParam(700.0f), 0.5f);
    EXPECT_FLOAT_EQ(CC::FreqVoisementVersParam(250.0f), 4.5f / 14.0f);
    EXPECT_TRUE(std::isnan(CC::TempsAttackVersParam(kNaN)));  // no point lies above a NaN
    for (const CasTable& c : kTables) {
        if (c.t == CC::sTableGainFiltreStatique || c.t == CC::sTableFreqChorus || c.t == CC::sTableTempsOn) continue;
        for (int k = 0; k <= 100; ++k) {
            const float p = k / 100.0f;
            const float v = CC::ParamVersTable(p, c.t, c.n);
            EXPECT_NEAR(CC::TableVersParam(v, c.t, c.n), p, 2e-5) << c.sNom << " p " << p;
        }
    }
    // The gain table's fifth point: 0.45 reads +1.5 dB, which the inverse
    // places in the segment from -6 to +3 dB.
    const float v = CC::ParamVersGainFiltreStatique(0.45f);
    EXPECT_NEAR(CC::GainFiltreStatiqueVersParam(v), (3.0f + 7.5f / 9.0f) / 10.0f, 1e-6);
    // The chorus table's fall: 9/13 reads 3 Hz, whose first segment is 5/13..6/13.
    EXPECT_NEAR(CC::TableVersParam(3.0f, CC::sTableFreqChorus, 14), 5.0f / 13.0f, 1e-6);
}

// Step counts: the nearest whole count, and the parameter moved to it.
TEST(ConversionsParametres, NombreDePas) {
    struct Cas {
        float p, n, pApres;
    };
    const Cas cas[] = {
        {0.55f, 8.0f, 5.0f / 9.0f}, {0.5f, 7.0f, 0.5f}, {0.52f, 7.0f, 0.5f}, {0.0f, 2.0f, 0.0f},
        {1.0f, 128.0f, 1.0f},       {-3.0f, 2.0f, 0.0f}, {kNaN, 2.0f, 0.0f}, {0.1f, 3.0f, 1.0f / 9.0f},
    };
    for (const Cas& c : cas) {
        float p = c.p;
        EXPECT_EQ(CC::ParamVersNbrClock(&p), c.n) << c.p;
        EXPECT_NEAR(p, c.pApres, 1e-6) << c.p;
    }
    EXPECT_EQ(CC::NbrClockVersParam(128.0f), 1.0f);
    EXPECT_EQ(CC::NbrClockVersParam(1.0f), 0.0f);
    for (int n = 2; n <= 128; ++n) {
        float p = CC::NbrClockVersParam(static_cast<float>(n));
        EXPECT_EQ(CC::ParamVersNbrClock(&p), static_cast<float>(n)) << n;
    }
}

// Rates snapped to whole beats per minute: only with the option on, and
// neither fixed nor with the right button or Shift held.
TEST(ConversionsParametres, AccrochageAuTempo) {
    CFauxEtatParametres etat;
    CC conv(etat);
    char t[64];
    float p = 0.5f;
    EXPECT_FLOAT_EQ(conv.ParamVersFreqLfo(&p, 0, t, sizeof(t)), 0.6f);
    EXPECT_STREQ(t, "0.60");
    EXPECT_EQ(p, 0.5f);

    etat.iFreqAsBpm = 1;
    EXPECT_FLOAT_EQ(conv.ParamVersFreqLfo(&p, 0, t, sizeof(t)), 0.6f);
    EXPECT_STREQ(t, "36.00");
    EXPECT_NEAR(p, 0.5f, 1e-6);

    // 0.52 reads 0.652 Hz, 39.12 bpm: snapped to 39 bpm and the knob moved to it.
    p = 0.52f;
    const float b = conv.ParamVersFreqLfo(&p, 0, t, sizeof(t));
    EXPECT_FLOAT_EQ(b, 39.0f / 60.0f);
    EXPECT_STREQ(t, "39.00");
    EXPECT_NEAR(p, CC::FreqLfoVersParam(39.0f / 60.0f), 1e-7);
    EXPECT_LT(p, 0.52f);
    EXPECT_NEAR(CC::ParamVersTable(p, CC::sTableFreqLfo, 14) * 60.0f, 39.0f, 1e-3);

    // Fixed, or the right button or Shift held: shown in bpm, nothing moves.
    p = 0.52f;
    conv.ParamVersClkRate(&p, 1, t, sizeof(t));
    EXPECT_EQ(p, 0.52f);
    etat.iDroitOuShift = 1;
    const float f = conv.ParamVersClkRate(&p, 0, t, sizeof(t));
    EXPECT_EQ(p, 0.52f);
    char attendu[64];
    std::snprintf(attendu, sizeof(attendu), "%.2f", static_cast<double>(60.0f * f));
    EXPECT_STREQ(t, attendu);
    etat.iDroitOuShift = 0;

    // A rate under 1/120 Hz snaps to 0 bpm and the knob to 0.
    p = 0.0f;
    EXPECT_EQ(conv.ParamVersFreqLfo(&p, 0, t, sizeof(t)), 0.0f);
    EXPECT_STREQ(t, "0.00");
    EXPECT_EQ(p, 0.0f);

    // A null text buffer is allowed.
    p = 0.52f;
    EXPECT_FLOAT_EQ(conv.ParamVersFreqLfo(&p, 0, nullptr, 0), 39.0f / 60.0f);
}

// The chorus speed snapped in bpm: re-normalised on the table its inverse
// searches, so a knob in the chorus table's rising tail stays where it is.
TEST(ConversionsParametres, AccrochageDuChorusGardeLaPosition) {
    CFauxEtatParametres etat;
    etat.iFreqAsBpm = 1;
    CC conv(etat);
    char t[64];
    for (int k = 8; k <= 12; ++k) {
        float p = k / 13.0f;
        const float attendu = CC::sTableFreqChorus[k];
        EXPECT_NEAR(conv.ParamVersFreqChorus(&p, 0, t, sizeof(t)), attendu, 1e-5) << k;
        EXPECT_NEAR(p, k / 13.0f, 1e-6) << k;
        EXPECT_NEAR(CC::ParamVersTable(p, CC::sTableFreqChorus, 14), attendu, 1e-4) << k;
    }
    EXPECT_NEAR(CC::FreqChorusVersParam(3.0f), 9.0f / 13.0f, 1e-6);
}

struct CasAccord {
    float p;
    int iFixe, iShift, iOption, iBasse, iOsc3, iBpm;
    const char* sTexte;
    float fResultat;
    float fPApres;  // with write-back
};

// Tuning: semitones 24 p - 12 as a frequency factor, rounded while Option or
// Control is held; the low range is a frequency in Hz with beat snapping.
TEST(ConversionsParametres, AccordDesOscillateurs) {
    const double r = CC::kRapportDemiTon;
    const CasAccord cas[] = {
        {0.75f, 0, 0, 0, 0, 0, 0, "6.00", static_cast<float>(std::pow(r, 6.0)), 0.75f},
        {0.5f, 0, 0, 0, 0, 0, 0, "0.00", 1.0f, 0.5f},
        {0.0f, 0, 0, 0, 0, 0, 0, "-12.00", 0.5f, 0.0f},
        {1.0f, 0, 0, 0, 0, 0, 0, "12.00", 2.0f, 1.0f},
        {0.52f, 0, 0, 1, 0, 0, 0, "0.00", 1.0f, 0.5f},   // 0.48 rounds to 0
        {0.48f, 0, 0, 1, 0, 0, 0, "0.00", 1.0f, 0.5f},   // -0.48 rounds to 0
        {0.53f, 0, 0, 1, 0, 0, 0, "1.00", static_cast<float>(r), 13.0f / 24.0f},
        {0.46f, 0, 0, 1, 0, 0, 0, "-1.00", static_cast<float>(1.0 / r), 11.0f / 24.0f},
        {0.52f, 0, 1, 1, 0, 0, 0, "0.48", static_cast<float>(std::pow(r, 24.0 * 0.52f - 12.0)), 0.52f},
        {0.52f, 1, 0, 1, 0, 0, 0, "0.48", static_cast<float>(std::pow(r, 24.0 * 0.52f - 12.0)), 0.52f},
        {0.75f, 0, 0, 0, 1, 0, 0, "8.50", 8.5f, 0.75f},  // low range, oscillators 1 and 2
        {0.5f, 0, 0, 0, 1, 1, 0, "0.10", 0.1f, 0.5f},    // low range, oscillator 3
        {0.75f, 0, 0, 0, 1, 0, 1, "510.00", 8.5f, 0.75f},
        {0.72f, 0, 0, 0, 1, 0, 1, "456.00", 7.6f, CC::TableVersParam(7.6f, CC::sTableLowFreqOsc1, 11)},
    };
    for (const CasAccord& c : cas) {
        CFauxEtatParametres etat;
        etat.iDroitOuShift = c.iShift;
        etat.iOptionOuControl = c.iOption;
        etat.iFreqAsBpm = c.iBpm;
        CC conv(etat);
        char t[64];
        float p = c.p;
        EXPECT_NEAR(conv.ParamVersTuneOsc(c.iOsc3, &p, t, sizeof(t), c.iFixe, c.iBasse, 1), c.fResultat,
                    1e-5 * std::fabs(c.fResultat))
            << c.p;
        EXPECT_STREQ(t, c.sTexte) << c.p;
        EXPECT_NEAR(p, c.fPApres, 1e-6) << c.p;
        // Without write-back the caller's value never moves.
        float q = c.p;
        conv.ParamVersTuneOsc(c.iOsc3, &q, t, sizeof(t), c.iFixe, c.iBasse, 0);
        if (c.iBpm == 0) {
            EXPECT_EQ(q, c.p);
        }
    }
    // Outside 0..1 the nearest end plays and the host's value stays as sent.
    CFauxEtatParametres etat;
    CC conv(etat);
    for (auto [p0, facteur] : {std::pair{2.0f, 2.0f}, {-1e30f, 0.5f}, {kInf, 2.0f}, {kNaN, 1.0f}}) {
        float p = p0;
        EXPECT_FLOAT_EQ(conv.ParamVersTuneOsc(0, &p, nullptr, 0, 0, 0, 1), facteur) << p0;
        EXPECT_TRUE(std::memcmp(&p, &p0, sizeof(p)) == 0) << p0;
    }
}

// Range switches: six positions, their codes and texts per kind.
TEST(ConversionsParametres, CommutateursDeGamme) {
    struct Cas {
        int iGenre;
        float p;
        const char* sTexte;
        int iCode;
    };
    const Cas cas[] = {
        {0, 0.0f, "Low", 0},       {0, 0.1f, "Low", 0},       {0, 0.2f, "-3 oct.", 6},  {0, 0.4f, "-1 oct.", 8},
        {0, 0.6f, "+1 oct.", 10},  {0, 0.8f, "+3 oct.", 12},  {0, 0.9f, "+5 oct.", 14}, {0, 1.0f, "+5 oct.", 14},
        {1, 0.1f, "Low", 0},       {1, 0.2f, "-7 oct.", 2},   {1, 0.4f, "-5 oct.", 4},  {1, 0.6f, "-3 oct.", 6},
        {1, 0.8f, "-1 oct.", 8},   {1, 0.9f, "+1 oct.", 10},  {2, 0.1f, "-2 oct.", 7},  {2, 0.2f, "-2 oct.", 7},
        {2, 0.4f, "-1 oct.", 8},   {2, 0.6f, "0 oct.", 9},    {2, 0.8f, "+1 oct.", 10}, {2, 0.9f, "+2 oct.", 11},
        {0, 1.0f / 6.0f, "-3 oct.", 6},       {0, 0.33333334f, "-1 oct.", 8},  {0, 0.3333333f, "-3 oct.", 6},
        {0, 0.5f, "+1 oct.", 10},             {0, 0.6666667f, "+3 oct.", 12},  {0, 5.0f / 6.0f, "+5 oct.", 14},
        {0, -5.0f, "Low", 0},                 {0, 1e30f, "+5 oct.", 14},
    };
    for (const Cas& c : cas) {
        char t[32];
        EXPECT_EQ(CC::ParamVersRangeOsc(c.iGenre, c.p, t, sizeof(t)), c.iCode) << c.iGenre << " " << c.p;
        EXPECT_STREQ(t, c.sTexte) << c.iGenre << " " << c.p;
    }
    EXPECT_EQ(CC::ParamVersRangeOsc(7, 0.9f), 11);  // a kind outside 0..2 is held in range
}

// Tempo ladders and the delay's ratio.
TEST(ConversionsParametres, EchellesDeTempo) {
    for (auto [p, r] : {std::pair{0.0f, -128}, {0.5f, -3}, {0.6f, 1}, {0.93f, 8}, {0.96f, 9}, {1.0f, 9}, {-1.0f, -128}})
        EXPECT_EQ(CC::ParamToSyncLfo(p), r) << p;
    for (auto [p, r] : {std::pair{0.0f, -8}, {0.5f, 2}, {0.9f, 8}, {0.95f, 9}, {0.4375f, 1}, {0.4374f, -2}})
        EXPECT_EQ(CC::ParamToSyncClk(p), r) << p;
    for (int k = 0; k < 22; ++k) EXPECT_EQ(CC::ParamToSyncLfo(k / 22.0f), CC::sEchelleLfo[k]) << k;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(CC::ParamToSyncClk(k / 16.0f), CC::sEchelleClk[k]) << k;

    struct Cas {
        float p;
        int iSync;
        float r;
    };
    const Cas cas[] = {
        {0.5f, 1, 1.0f},  {0.5f, 0, -1.0f}, {0.0f, 1, -8.0f}, {1.0f, 1, 8.0f},  {0.97f, 1, 8.0f},
        {0.3f, 1, -3.0f}, {0.0f, 0, -8.0f}, {1.0f, 0, 8.0f},  {0.99f, 0, 7.0f}, {0.52f, 0, 1.0f},
        // Out of range: the index is held within the table.
        {-5.0f, 1, -8.0f}, {7.0f, 1, 8.0f}, {kNaN, 1, 8.0f}, {kInf, 0, 8.0f}, {-kInf, 0, -8.0f}, {1e30f, 1, 8.0f},
    };
    for (const Cas& c : cas) EXPECT_EQ(CC::RapportTempoDelai(c.p, c.iSync), c.r) << c.p << " sync " << c.iSync;
    EXPECT_EQ(CC::ParamToDecompositionTempoLfo(0.0f), -8.0f);
    EXPECT_EQ(CC::ParamToDecompositionTempoLfo(1.0f), 8.0f);
    EXPECT_EQ(CC::ParamToDecompositionTempoLfo(0.5f), -1.0f);
    EXPECT_EQ(CC::ParamToDecompositionTempoLfo(kNaN), -8.0f);
    EXPECT_EQ(CC::ParamToDecompositionTempoLfo(40.0f), 8.0f);
}

// Snapping to a table point, with 0.01 tolerance.
TEST(ConversionsParametres, AccrochageTable) {
    struct Cas {
        float v, r;
        int i;
    };
    for (const Cas& c : {Cas{4.995f, 5.0f, 3}, {5.5f, 5.0f, 3}, {200.0f, 128.0f, 9}, {127.995f, 128.0f, 9},
                         {1.0f, 2.0f, 0}, {2.0f, 2.0f, 0}, {63.0f, 32.0f, 7}}) {
        int i = -7;
        EXPECT_EQ(CC::AccrochageTable(c.v, CC::sTableNbrClock, 10, &i), c.r) << c.v;
        EXPECT_EQ(i, c.i) << c.v;
    }
}

// Levels, gate threshold and pitch-bend range with their texts.
TEST(ConversionsParametres, ConversionsAvecTexte) {
    char t[64];
    EXPECT_FLOAT_EQ(CC::ParamVersNiv10(0.5f, t, sizeof(t)), 0.5f);
    EXPECT_STREQ(t, "0.50");
    EXPECT_FLOAT_EQ(CC::ParamVersNiv133(1.0f, t, sizeof(t)), 1.33f);
    EXPECT_STREQ(t, "1.00");
    EXPECT_FLOAT_EQ(CC::ParamVersNiv20(0.75f, t, sizeof(t)), 1.15f);
    EXPECT_STREQ(t, "0.75");
    EXPECT_EQ(CC::ParamVersSeuilGate(0.0f, t, sizeof(t)), -100.0f);
    EXPECT_STREQ(t, "-inf");
    EXPECT_EQ(CC::ParamVersSeuilGate(1.0f, t, sizeof(t)), 0.0f);
    EXPECT_STREQ(t, "1.00");
    struct Cas {
        float p, n;
        const char* s;
    };
    for (const Cas& c : {Cas{1.0f, 48.0f, "4 octaves"}, {0.5f, 7.0f, "07 semi-ton"}, {0.9f, 19.0f, "19 semi-ton"},
                         {12.0f / 14.0f, 12.0f, "1 octave"}, {0.93f, 24.0f, "2 octaves"},
                         {13.0f / 14.0f, 23.0f, "23 semi-ton"},  // 23.9999996, truncated
                         {0.0f, 0.0f, "00 semi-ton"}}) {
        EXPECT_EQ(CC::ParamVersPitchBendRange(c.p, t, sizeof(t)), c.n) << c.p;
        EXPECT_STREQ(t, c.s) << c.p;
    }
    EXPECT_FLOAT_EQ(CC::ParamVersFineTune(0.5f, t, sizeof(t)), 1.0f);
    EXPECT_STREQ(t, "+0 %");
    EXPECT_FLOAT_EQ(CC::ParamVersFineTune(1.0f, t, sizeof(t)), static_cast<float>(CC::kRapportDemiTon));
    EXPECT_STREQ(t, "+100 %");
    EXPECT_FLOAT_EQ(CC::ParamVersFineTune(0.0f, t, sizeof(t)), static_cast<float>(1.0 / CC::kRapportDemiTon));
    EXPECT_STREQ(t, "-100 %");
}

// Switch positions: halves in single precision, thirds and fifths against
// the double thresholds, envelopes ADSR from 0.5.
TEST(ConversionsParametres, PositionsDesCommutateurs) {
    EXPECT_EQ(CC::PositionTiers(0.33333334f), 1);
    EXPECT_EQ(CC::PositionTiers(0.3333333f), 0);
    EXPECT_EQ(CC::PositionTiers(0.6666667f), 2);
    EXPECT_EQ(CC::PositionTiers(0.6666666f), 1);
    EXPECT_EQ(CC::PositionTiers(kNaN), 2);
    EXPECT_EQ(CC::PositionCinquiemes(0.2f), 1);
    EXPECT_EQ(CC::PositionCinquiemes(0.19999999f), 0);
    EXPECT_EQ(CC::PositionCinquiemes(0.8f), 4);
    EXPECT_EQ(CC::PositionCinquiemes(0.6f), 3);
    EXPECT_EQ(CC::PositionDeux(0.5f), 1);
    EXPECT_EQ(CC::PositionDeux(0.49999997f), 0);
    EXPECT_TRUE(CC::EstAdsr(0.5f));
    EXPECT_FALSE(CC::EstAdsr(0.499f));
    EXPECT_FALSE(CC::EstAdsr(kNaN));
}

// The conversions run on the audio thread (learned controllers, the tempo
// follower): none allocates, whatever the value, texts included.
TEST(ConversionsParametres, AucuneAllocation) {
    CFauxEtatParametres etat;
    CC conv(etat);
    char t[512];
    const float valeurs[] = {0.0f, 0.37f, 0.52f, 1.0f, -1.0f, 1e30f, -1e30f, kInf, -kInf, kNaN, 3.4e38f};
    float somme = 0.0f;
    CCompteurAllocations compteur;
    for (int mode = 0; mode < 4; ++mode) {
        etat.iFreqAsBpm = mode & 1;
        etat.iOptionOuControl = (mode >> 1) & 1;
        for (float v : valeurs) {
            float p = v;
            somme += CC::ParamVersTempsAttack(v) + CC::ParamVersFreqVoisement(v) + CC::FreqVoisementVersParam(v);
            somme += CC::ParamVersNiv133(v, t, sizeof(t)) + CC::ParamVersNiv20(v, t, sizeof(t));
            somme += CC::ParamVersNiv10(v, t, sizeof(t)) + CC::ParamVersSeuilGate(v, t, sizeof(t));
            somme += CC::ParamVersPitchBendRange(v, t, sizeof(t)) + CC::ParamVersFineTune(v, t, sizeof(t));
            somme += conv.ParamVersClkRate(&p, 0, t, sizeof(t));
            p = v;
            somme += conv.ParamVersFreqLfo(&p, 0, t, sizeof(t));
            p = v;
            somme += conv.ParamVersFreqChorus(&p, 0, t, sizeof(t));
            p = v;
            somme += conv.ParamVersTuneOsc(mode & 1, &p, t, sizeof(t), 0, 0, 1);
            p = v;
            somme += conv.ParamVersTuneOsc(mode & 1, &p, t, sizeof(t), 0, 1, 1);
            somme += static_cast<float>(CC::ParamVersRangeOsc(mode % 3, v, t, sizeof(t)));
            p = v;
            somme += CC::ParamVersNbrClock(&p);
            somme += static_cast<float>(CC::ParamToSyncLfo(v) + CC::ParamToSyncClk(v));
            somme += CC::RapportTempoDelai(v, mode & 1) + CC::ParamToDecompositionTempoLfo(v);
        }
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
    EXPECT_TRUE(std::isfinite(somme) || std::isnan(somme));
}

}  // namespace
