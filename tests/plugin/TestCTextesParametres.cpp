/*
 * Tests the parameter-text formatter CTextesParametres on its own, built with a parameter table
 * and conversions that share one fake state, CFauxEtatParametres. Each case sets stored values,
 * option flags and counters on that fake, then reads texts through ConvertParamToValue or the
 * static AfficheFreqNotes and note tables. Most tests build a fresh Banc for each case so that no
 * stored value carries over. Beyond the per-index text rules, the tests cover the tempo-synced
 * delay, MIDI learn, forwarding of the browser items, frequency-to-note labels and the note table.
 * A last test checks that a text request leaves the state unchanged and stays within the buffer
 * size it is given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "plugin/CTextesParametres.h"
#include "tests/plugin/FauxEtatParametres.h"

namespace {

// Non-finite inputs must still give a text: in the delay test NaN reads as the top value
// "Tempo*8.0", and in the note test it gives " _  (nan Hz)".
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The three objects the plug-in will own, over a fake state.
struct Banc {
    // Declared first because members are constructed in declaration order, so the fake exists
    // before the three objects that take it by reference.
    CFauxEtatParametres etat;
    CTableParametres table{etat};
    CConversionsParametres conversions{etat};
    // Built last so that the table and conversions it is handed are already constructed.
    CTextesParametres textes{etat, table, conversions};
    // Texte always passes the full 512 bytes, so only UneDemandeDeTexteNeChangeRien exercises a
    // smaller limit.
    char t[512];
    std::string Texte(int i, float v) { return textes.ConvertParamToValue(i, v, t, sizeof(t)); }
};

// One row: the index and value to format, the stored values written into the fake before the call,
// the three option flags, and the expected text.
struct CasTexte {
    int iIndex;
    float v;
    std::initializer_list<std::pair<int, float>> valeurs;  // stored values set first
    // Copied into iFreqAsBpm, iDroitOuShift and iOscAsFreq. For example, index 34 at 0.5 reads
    // "0.60", and with iBpm set it reads "36.00", which is 0.60 times 60; index 97 goes from
    // "6.00" to "360.00" the same way.
    int iBpm, iShift, iOscFreq;
    const char* sAttendu;
};

// A row per text rule, with the stored values and options the rule reads.
TEST(TextesParametres, TexteParRegle) {
    // Some rows read v against a stored value: index 53 at 0.25 is halfway from 0 to the centre
    // 0.5, so it shows "L:50.00%". Index 131 turns 0.52 into "7.00" and 0.55 into "8.00". The last
    // rows (152, 176, 206, 291, 300, -1) show that indices with no rule give "".
    const CasTexte cas[] = {
        {53, 0.5f, {}, 0, 0, 0, " C "},
        {53, 0.25f, {}, 0, 0, 0, "L:50.00%"},
        {53, 1.0f, {}, 0, 0, 0, "R "},
        {53, 0.0f, {}, 0, 0, 0, "L "},
        {54, 0.75f, {}, 0, 0, 0, "R:50.00%"},
        {34, 0.5f, {{115, 1.0f}}, 0, 0, 0, "Tempo/3"},
        {34, 0.0f, {{115, 0.5f}}, 0, 0, 0, "Tempo/128"},
        {34, 0.5f, {{115, 0.0f}}, 0, 0, 0, "0.60"},
        {34, 0.5f, {{115, 0.0f}}, 1, 0, 0, "36.00"},
        {39, 0.5f, {{116, 1.0f}}, 0, 0, 0, "Tempo*2"},
        {39, 0.5f, {{116, 0.0f}}, 0, 0, 0, "0.60"},
        {88, 0.0f, {{135, 0.0f}}, 0, 0, 0, "Tempo/8"},
        {88, 0.5f, {{135, 1.0f}}, 0, 0, 0, "6.00"},
        {20, 0.3f, {{111, 0.0f}, {20, 1.0f}}, 0, 0, 0, "No looping"},
        {20, 0.0f, {{111, 0.0f}, {20, 1.0f}}, 0, 0, 0, "No looping"},
        {20, 0.5f, {{111, 0.0f}, {20, 0.5f}}, 0, 0, 0, "300.00"},
        {20, 0.5f, {{111, 1.0f}, {20, 1.0f}}, 0, 0, 0, "100.00"},
        {26, 0.5f, {{112, 0.0f}, {26, 0.99f}, {20, 1.0f}}, 0, 0, 0, "300.00"},
        {19, 0.3f, {{111, 1.0f}}, 0, 0, 0, "0.30"},
        {19, 0.5f, {{111, 0.0f}}, 0, 0, 0, "100.00"},
        {18, 1.0f, {{111, 0.0f}}, 0, 0, 0, "2500.00"},
        {111, 0.0f, {{111, 0.5f}}, 0, 0, 0, "ADSR"},
        {111, 1.0f, {{111, 0.4f}}, 0, 0, 0, "Trapezoid"},
        {113, 0.0f, {{113, 0.7f}}, 0, 0, 0, "ADSR"},
        {128, 1.0f, {}, 0, 0, 0, "4 octaves"},
        {128, 0.5f, {}, 0, 0, 0, "07 semi-ton"},
        {149, 0.2f, {}, 0, 0, 0, "Chorus 1"},
        {149, 0.5f, {}, 0, 0, 0, "Chorus 2"},
        {150, 0.2f, {}, 0, 0, 0, "3"},
        {150, 0.9f, {}, 0, 0, 0, "1"},
        {0, 0.75f, {{108, 0.6f}}, 0, 0, 0, "6.00"},
        {0, 0.75f, {{108, 0.1f}}, 0, 0, 0, "8.50"},
        {0, 0.75f, {{108, 0.1f}}, 1, 0, 0, "510.00"},
        {0, 0.75f, {{108, 0.6f}}, 0, 0, 1, "261.62"},  // the engine's frequency, whatever v
        {4, 0.2f, {{109, 0.6f}}, 0, 0, 1, "523.25"},
        {8, 0.5f, {{110, 0.1f}}, 0, 0, 0, "0.10"},
        {8, 0.5f, {{110, 0.6f}, {108, 0.1f}}, 0, 0, 0, "0.00"},
        {89, 0.0f, {}, 0, 0, 0, ""},
        {89, 0.5f, {}, 0, 0, 0, "5.00"},
        {119, 0.5f, {}, 0, 0, 0, "4 Poles Self (plan 3 Poles)"},
        {119, 0.3333333f, {}, 0, 0, 0, "2 Poles Res"},
        {119, 0.9f, {}, 0, 0, 0, "4 Poles Self"},
        {140, 0.5f, {}, 0, 0, 0, "50.00%"},
        {140, 0.5f, {}, 0, 1, 0, "C3  (261.62 Hz)"},
        {145, 0.625f, {}, 0, 1, 0, "C4  -(523.24 Hz)"},  // just under the table's 523.25
        {1, 0.5f, {}, 0, 0, 0, "50.00"},
        {2, 0.25f, {}, 0, 0, 0, "0.25"},
        {12, 0.75f, {}, 0, 0, 0, "50.00"},
        {14, 0.5f, {}, 0, 0, 0, "300.00"},
        {15, 1.0f, {{119, 0.0f}}, 0, 0, 0, "40.00"},
        {15, 1.0f, {{119, 0.5f}}, 0, 0, 0, "4.00"},
        {17, 0.55f, {}, 0, 0, 0, "75.00"},
        {35, 0.5f, {}, 0, 0, 0, "100.00"},
        {48, 0.0f, {}, 0, 0, 0, "-inf"},
        {48, 0.3f, {}, 0, 0, 0, "0.30"},
        {49, 0.5f, {}, 0, 0, 0, "0.00"},
        {57, 0.5f, {{122, 0.0f}}, 0, 0, 0, "1000.00"},
        {57, 0.5f, {{122, 0.33333334f}}, 0, 0, 0, "700.00"},
        {58, 0.5f, {{123, 0.9f}, {122, 0.0f}}, 0, 0, 0, "700.00"},
        {63, 0.5f, {}, 0, 0, 0, "200.00"},
        {67, 0.5f, {}, 0, 0, 0, "30.00"},
        {68, 0.75f, {}, 0, 0, 0, "6.00"},
        {101, 0.25f, {}, 0, 0, 0, "-6.00"},
        {69, 0.5f, {}, 0, 0, 0, "F4  (700.00 Hz)"},
        {70, 0.0f, {}, 0, 0, 0, "C-1 -(10.00 Hz)"},
        {79, 0.5f, {}, 0, 0, 0, "100.00"},
        {97, 0.5f, {}, 0, 0, 0, "6.00"},
        {97, 0.5f, {}, 1, 0, 0, "360.00"},
        {107, 0.4f, {}, 0, 0, 0, "Off"},
        {107, 0.5f, {}, 0, 0, 0, "On"},
        {108, 0.6f, {}, 0, 0, 0, "+1 oct."},
        {110, 0.6f, {}, 0, 0, 0, "-3 oct."},
        {121, 0.2f, {}, 0, 0, 0, "-2 oct."},
        {114, 0.1f, {}, 0, 0, 0, "Square"},
        {114, 0.2f, {}, 0, 0, 0, "Rampe"},
        {114, 0.8f, {}, 0, 0, 0, "Sine"},
        {115, 0.5f, {}, 0, 0, 0, "Midi sync."},
        {117, 0.7f, {}, 0, 0, 0, "Type 2"},
        {118, 0.7f, {}, 0, 0, 0, "Inverted"},
        {122, 0.5f, {}, 0, 0, 0, "Off"},
        {127, 0.7f, {}, 0, 0, 0, "High priority"},
        {129, 0.4f, {}, 0, 0, 0, "Layer 2"},
        {130, 0.9f, {}, 0, 0, 0, "Off"},
        {131, 0.52f, {}, 0, 0, 0, "7.00"},
        {131, 0.55f, {}, 0, 0, 0, "8.00"},
        {132, 0.4f, {}, 0, 0, 0, "On"},
        {135, 0.5f, {}, 0, 0, 0, "Off"},
        {133, 0.5f, {}, 0, 0, 0, "One Shot"},
        {146, 0.5f, {}, 0, 0, 0, "Tempo Sync On"},
        {290, 0.4f, {}, 0, 0, 0, "Chorus->Delay"},
        {290, 0.5f, {}, 0, 0, 0, "Delay->Chorus"},
        {152, 0.5f, {}, 0, 0, 0, ""},
        {176, 3.0f, {}, 0, 0, 0, ""},
        {206, 0.5f, {}, 0, 0, 0, ""},
        {291, 0.5f, {}, 0, 0, 0, ""},
        {300, 0.5f, {}, 0, 0, 0, ""},
        {-1, 0.5f, {}, 0, 0, 0, ""},
    };
    // A new bench for each row, so stored values and flags from one row never reach the next.
    for (const CasTexte& c : cas) {
        Banc b;
        for (auto [i, v] : c.valeurs) b.etat.fValeurs[i] = v;
        b.etat.iFreqAsBpm = c.iBpm;
        b.etat.iDroitOuShift = c.iShift;
        b.etat.iOscAsFreq = c.iOscFreq;
        // The index and value streamed after the check name the failing row.
        EXPECT_EQ(b.Texte(c.iIndex, c.v), c.sAttendu) << "index " << c.iIndex << " v " << c.v;
    }
}

// A text shows what plays: in ADSR form the on-time knob is the decay, set
// through the attack table (1000 ms at the top, not the on table's 2500).
TEST(TextesParametres, DecayAdsrSelonLaTableQuiJoue) {
    // Each pair is an on-time knob index and the stored type it reads. A type of 1.0 or 0.5 gives
    // the attack-table reading, 1000.00 at the top, and 0.0 gives the on table's 2500.00. At 0.55
    // both readings give 75.00.
    for (auto [index, type] : {std::pair{18, 111}, {24, 112}, {29, 113}}) {
        Banc b;
        b.etat.fValeurs[type] = 1.0f;
        EXPECT_EQ(b.Texte(index, 1.0f), "1000.00") << index;
        EXPECT_EQ(b.Texte(index, 0.55f), "75.00") << index;
        b.etat.fValeurs[type] = 0.5f;  // the VCA envelope too is ADSR from 0.5
        EXPECT_EQ(b.Texte(index, 0.55f), "75.00") << index;
        b.etat.fValeurs[type] = 0.0f;
        EXPECT_EQ(b.Texte(index, 1.0f), "2500.00") << index;
    }
}

// A text shows what plays: while synchronised the delay's text follows the
// ratio the delay receives: "/" where the echo repeats faster than the beat
// (a negative ratio), "*" where slower.
TEST(TextesParametres, DelaiSynchroniseSelonLeRapportJoue) {
    // v is the knob, and fSync is the value stored at 146 that switches synchronisation on from
    // 0.5. At 0.49 the delay shows plain "300.00".
    struct Cas {
        float v, fSync;
        const char* s;
    };
    // An out-of-range -3 reads as the bottom, "Tempo/8.0", and NaN as the top, "Tempo*8.0".
    const Cas cas[] = {
        {0.0f, 1.0f, "Tempo/8.0"},  {1.0f, 1.0f, "Tempo*8.0"},  {0.5f, 1.0f, "Tempo*1.0"},
        {0.3f, 1.0f, "Tempo/3.0"},  {0.7f, 1.0f, "Tempo*3.5"},  {0.5f, 0.5f, "Tempo*1.0"},
        {0.5f, 0.49f, "300.00"},    {-3.0f, 1.0f, "Tempo/8.0"}, {kNaN, 1.0f, "Tempo*8.0"},
    };
    for (const Cas& c : cas) {
        Banc b;
        b.etat.fValeurs[146] = c.fSync;
        // Indices 92 and 93 must give the same text for the same knob and sync value.
        EXPECT_EQ(b.Texte(92, c.v), c.s) << c.v << " sync " << c.fSync;
        EXPECT_EQ(b.Texte(93, c.v), c.s) << c.v << " sync " << c.fSync;
        // Only synced texts carry an operator, and unsynced ones like "300.00" have a digit at
        // position 5.
        if (c.fSync >= 0.5f) {
            const float r = CConversionsParametres::RapportTempoDelai(c.v, 1);
            // Position 5 follows "Tempo", so the text's '/' or '*' must agree with the sign of the
            // ratio the conversion returns. For example, 0.3 gives "Tempo/3.0" and so needs a
            // negative ratio.
            EXPECT_EQ(c.s[5] == '/', r < 0.0f) << c.v;
        }
    }
}

// The MIDI page: the controller of the learn-pending parameter, looked up only
// for a parameter within 0..151, and that parameter's long name.
TEST(TextesParametres, ApprentissageMidi) {
    Banc b;
    // -1 means no parameter is waiting to learn: there is no controller and no name.
    b.etat.iApprentissage = -1;
    EXPECT_EQ(b.Texte(277, 0.0f), "None");
    EXPECT_EQ(b.Texte(279, 0.0f), "");
    b.etat.iApprentissage = 14;
    // Parameter 14 is pending but no controller has been stored for it yet.
    EXPECT_EQ(b.Texte(277, 0.0f), "None");
    b.etat.iControles[14] = 7;
    EXPECT_EQ(b.Texte(277, 0.0f), "7");
    EXPECT_EQ(b.Texte(279, 0.0f), "Filter Freq.");
    // Each of these lies outside 0..151 and must give "None" and an empty name without the
    // controller array being indexed.
    for (int p : {152, 290, 100000, -2}) {
        b.etat.iApprentissage = p;
        EXPECT_EQ(b.Texte(277, 0.0f), "None") << p;
        EXPECT_EQ(b.Texte(279, 0.0f), "") << p;
    }
    // The fake counts controller reads outside its range; none may happen even for 100000 or -2.
    EXPECT_EQ(b.etat.iLecturesHorsPlage, 0);
}

// The browser's display items go to their hook; the others near them have no text.
TEST(TextesParametres, ElementsDuNavigateur) {
    Banc b;
    // The fake's hook answers "browser i" and counts its calls, so nine indices must make nine
    // calls.
    for (int i : {202, 203, 204, 205, 208, 209, 218, 219, 225}) EXPECT_EQ(b.Texte(i, 0.0f), "browser " + std::to_string(i));
    EXPECT_EQ(b.etat.iAppelsNavigateur, 9);
    // Neighbouring indices give "" without calling the hook, so the count stays at 9.
    for (int i : {201, 206, 207, 226, 227}) EXPECT_EQ(b.Texte(i, 0.0f), "") << i;
    EXPECT_EQ(b.etat.iAppelsNavigateur, 9);
}

// Frequencies as notes.
TEST(TextesParametres, FrequencesEnNotes) {
    struct Cas {
        float f;
        int iNote;
        const char* s;
    };
    // With iNote 0 only the frequency is printed. Otherwise the four-character name comes first,
    // with '+' above or '-' below the entry when off it, as 443 or 28.47 show, and no sign at 442
    // or an exact entry. Below the table's first real note, 0.05 and 0.1 show " _  ".
    const Cas cas[] = {
        {261.62f, 1, "C3  (261.62 Hz)"},  {28.47f, 1, "Bb-1-(28.47 Hz)"},   {10.0f, 1, "C-1 -(10.00 Hz)"},
        {440.0f, 0, "440.00 Hz"},         {442.0f, 1, "A3  (442.00 Hz)"},   {443.0f, 1, "A3  +(443.00 Hz)"},
        {40000.0f, 1, "B9  +(40000.00 Hz)"}, {31608.53f, 1, "B9  (31608.53 Hz)"}, {0.05f, 1, " _  (0.05 Hz)"},
        {0.1f, 1, " _  (0.10 Hz)"},       {16.35f, 1, "C-1 (16.35 Hz)"},   {kNaN, 1, " _  (nan Hz)"},
    };
    for (const Cas& c : cas) {
        char t[64];
        CTextesParametres::AfficheFreqNotes(c.f, c.iNote, t, sizeof(t));
        EXPECT_STREQ(t, c.s) << c.f;
    }
    // A null buffer must be ignored without writing or crashing.
    CTextesParametres::AfficheFreqNotes(440.0f, 1, nullptr, 64);  // no buffer: nothing
    char court[8];
    std::memset(court, '#', sizeof(court));
    // A limit of 6 leaves room for five characters and the terminator, so "C3  (" ends at court[5]
    // and court[6] keeps its '#'.
    CTextesParametres::AfficheFreqNotes(261.62f, 1, court, 6);
    EXPECT_STREQ(court, "C3  (");
    EXPECT_EQ(court[6], '#');
}

// The note table: equal temperament from A3 = 440 Hz cut to two decimals,
// five entries rounded instead; names by pitch class and octave.
TEST(TextesParametres, TableDesNotes) {
    const char* const classes[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    // The first 12 entries are placeholders, 0.1 Hz and " _  ", shared by every frequency below
    // 16.35 Hz.
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(CTextesParametres::sTableFreqNote[k], 0.1f);
        EXPECT_STREQ(CTextesParametres::sTableNameNote[k], " _  ");
    }
    for (int k = 12; k < CTextesParametres::kNbNotes; ++k) {
        // Equal temperament with entry 69 at 440 Hz; for example, entry 12 is 440 times 2 to the
        // power -57/12, about 16.3516, which is cut to 16.35.
        const double f = 440.0 * std::pow(2.0, (k - 69) / 12.0);
        const bool arrondi = k == 19 || k == 108 || k == 110 || k == 115 || k == 120;
        const double attendu = arrondi ? std::round(f * 100.0) / 100.0 : std::floor(f * 100.0) / 100.0;
        EXPECT_EQ(CTextesParametres::sTableFreqNote[k], static_cast<float>(attendu)) << k;
        // For example, entry 13 gives class 1, "Db", and octave 1/12-1 = -1, so "Db-1". Entry 69
        // gives 57%12 = 9, "A", and 57/12-1 = 3, so "A3" padded to "A3  ".
        std::string nom = std::string(classes[(k - 12) % 12]) + std::to_string((k - 12) / 12 - 1);
        nom.resize(4, ' ');
        EXPECT_EQ(CTextesParametres::sTableNameNote[k], nom) << k;
    }
    EXPECT_EQ(CTextesParametres::sTableFreqNote[12], 16.35f);
    EXPECT_EQ(CTextesParametres::sTableFreqNote[69], 440.0f);
    EXPECT_EQ(CTextesParametres::sTableFreqNote[143], 31608.53f);
    EXPECT_STREQ(CTextesParametres::sTableNameNote[13], "Db-1");
    EXPECT_STREQ(CTextesParametres::sTableNameNote[69], "A3  ");
}

// A value-text request changes nothing: every index -10..310 with ordinary
// and extreme values, with the options that snap and round, leaves the
// program as it was, reads no out-of-range controller, and stays within its
// buffer, terminated.
TEST(TextesParametres, UneDemandeDeTexteNeChangeRien) {
    Banc b;
    b.etat.iFreqAsBpm = 1;
    b.etat.iOptionOuControl = 1;
    // Stored values and options that a conversion would snap or round, so that any write-back
    // during formatting would change the snapshot.
    b.etat.fValeurs[131] = 0.52f;   // a step count that would be re-normalised
    b.etat.fValeurs[34] = 0.52f;    // a rate that would be snapped
    b.etat.fValeurs[97] = 0.52f;
    b.etat.fValeurs[88] = 0.52f;
    b.etat.fValeurs[0] = 0.52f;     // a tune that would be rounded
    b.etat.fValeurs[108] = 0.1f;
    b.etat.fValeurs[135] = 1.0f;
    b.etat.iApprentissage = -1;
    // A copy of the whole stored array, compared bit by bit at the end.
    const auto avant = b.etat.fValeurs;
    const float valeurs[] = {0.0f, 0.25f, 0.52f, 0.5f, 1.0f, -1.0f, 2.0f, 1e30f, -1e30f, kInf, -kInf, kNaN, 3.4e38f};
    for (int shift = 0; shift < 2; ++shift) {
        b.etat.iDroitOuShift = shift;
        for (int i = -10; i <= 310; ++i) {
            for (float v : valeurs) {
                char t[64];
                std::memset(t, '#', sizeof(t));
                const float copie = v;
                // A 48-byte limit inside a 64-byte buffer filled with '#' lets any overrun show as
                // a changed byte from 48 to 63.
                char* r = b.textes.ConvertParamToValue(i, v, t, 48);
                ASSERT_EQ(r, t);
                EXPECT_LT(std::strlen(t), 48u) << i;
                for (int k = 48; k < 64; ++k) ASSERT_EQ(t[k], '#') << "index " << i << " value " << v;
                // Compared bit by bit because NaN never equals itself with ==.
                EXPECT_TRUE(std::memcmp(&copie, &v, sizeof(v)) == 0);
            }
            // A null buffer with size 0, for every index, must write nothing.
            b.textes.ConvertParamToValue(i, 0.5f, nullptr, 0);  // no buffer: nothing written
        }
    }
    // A bitwise comparison, so NaN or signed-zero changes are caught too, over the bench's two
    // shift states, 321 indices and 13 values.
    EXPECT_TRUE(std::memcmp(avant.data(), b.etat.fValeurs.data(), sizeof(float) * avant.size()) == 0);
    EXPECT_EQ(b.etat.iLecturesHorsPlage, 0);
}

}  // namespace
