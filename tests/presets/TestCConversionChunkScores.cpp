// The chunk converter's scores: the table of what each field's value scores, and damaged
// blocks refused or corrected.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "presets/CConversionChunk.h"
#include "support/presets/GenerateurChunk.h"
#include "TestCConversionChunkBanc.h"

using namespace banc_conversion_chunk;

namespace {

// One correction of a reset block and what it gives.
struct stCasScore {
    const char* sNom;
    eDispositionChunk iDisposition;
    // The correction receives the block's byte order so that floats and ints land in the same
    // order as the generated block; offsets are byte positions in the chunk, not in the loaded
    // ZoneChunk_3_0.
    std::function<void(Bloc&, bool)> fModifie;   // the block's byte order
    // Expected score, both as returned and as kept in the report; across the table it is 1 when
    // the value is kept or clamped without cost, 0 for one costly correction, and -1 for two
    // (polyphony or float 9180 checked twice, or a refused name plus a costly clamp).
    int iScore;
    // Runs on the loaded block after the scores are checked; each case reads back the one field it
    // changed, at its ZoneChunk_3_0 offset.
    std::function<void(const stChargement&)> fVerifie;
    // Non-finite values the report must count; it defaults to 0, so only the NaN and infinity
    // cases set it, and NaN in the twice-checked polyphony still counts as 1.
    int iNonFinis = 0;
};

// A text field filled to its last byte, no terminator inside it.
void Plein(Bloc& b, int o, int w) { std::memset(&b.at(static_cast<std::size_t>(o + w - 1)) - (w - 1), 'A', w); }

// Builds a checker that reads the float at byte offset o of the loaded block and compares it
// exactly, which works because every expected value is a clamp bound, a reset value or the written
// value itself.
std::function<void(const stChargement&)> AttendF(int o, float f) {
    return [o, f](const stChargement& c) { EXPECT_EQ(c.F(o), f) << "float at " << o; };
}
std::function<void(const stChargement&)> AttendI(int o, int i) {
    return [o, i](const stChargement& c) { EXPECT_EQ(c.I(o), i) << "int at " << o; };
}
// The text is captured by value, so the checker stays valid after the table's temporary strings
// are gone; T reads up to the first zero byte.
std::function<void(const stChargement&)> AttendT(int o, std::string s) {
    return [o, s](const stChargement& c) { EXPECT_EQ(c.T(o), s) << "text at " << o; };
}

// The validity score: one table of corrections, each applied to a reset
// block of its layout in both byte orders.
TEST(ConversionChunk, TableDesScores) {
    // Each entry runs twice, once per byte order, against a block generated for its own layout.
    const stCasScore cas[] = {
        {"sequencer cell 1.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kSeq + 4 * 300, 1.5f, v); }, 1,
         AttendF(kProgA + kSeq + 4 * 300, 1.0f)},
        {"sequencer cell -0.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + kSeq, -0.5f, v); }, 1,
         AttendF(kProgB + kSeq, 0.0f)},
        // A costly field out of range keeps the reset block's value (here 0.5, 9 and 0.5).
        {"parameter 1.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 8, 1.5f, v); }, 0,
         AttendF(kProgA + 8, 0.5f)},
        {"polyphony 20 costs two", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kPoly, 20.0f, v); }, -1,
         AttendF(kProgA + kPoly, 9.0f)},
        {"reserved float 9180 costs two", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + 9180, -3.0f, v); }, -1,
         AttendF(kProgB + 9180, 0.5f)},
        {"preset number 200000", kDisposition3_0, [](Bloc& b, bool v) { I(b, kNumero, 200000, v); }, 1,
         AttendI(kNumero, 0)},
        {"preset number -1", kDisposition3_0, [](Bloc& b, bool v) { I(b, kNumero, -1, v); }, 1, AttendI(kNumero, 0)},
        {"bank with a comma", kDisposition3_0, [](Bloc& b, bool) { T(b, kBanque, 64, "Bank,1"); }, 1,
         AttendT(kBanque, "Bank,1")},
        {"bank with a quote", kDisposition3_0, [](Bloc& b, bool) { T(b, kBanque, 64, "Bank\"1"); }, 1,
         AttendT(kBanque, "Bank\"1")},
        {"bank in UTF-8: accents, CJK, emoji", kDisposition3_0,
         [](Bloc& b, bool) { T(b, kBanque, 64, "Caf\xc3\xa9 \xe5\xa4\x9c \xf0\x9f\x8e\xb9"); }, 1,
         AttendT(kBanque, "Caf\xc3\xa9 \xe5\xa4\x9c \xf0\x9f\x8e\xb9")},
        {"bank with a lone byte above 127", kDisposition3_0, [](Bloc& b, bool) { T(b, kBanque, 64, "Bank\xe9"); }, 0,
         AttendT(kBanque, "error")},
        {"bank with a '#'", kDisposition3_0, [](Bloc& b, bool) { T(b, kBanque, 64, "Bank#1"); }, 0,
         AttendT(kBanque, "error")},
        {"bank of 63 characters", kDisposition3_0,
         [](Bloc& b, bool) { T(b, kBanque, 64, std::string(63, 'z').c_str()); }, 1,
         AttendT(kBanque, std::string(63, 'z'))},
        {"creation date filling its 16 bytes", kDisposition3_0, [](Bloc& b, bool) { Plein(b, kDateCreation, 16); }, 0,
         AttendT(kDateCreation, "error")},
        {"flag 5 then a refused name", kDisposition3_0,
         [](Bloc& b, bool v) {
             // The flag and the name are both damaged here, yet the expected score is 0, as for
             // "flag -3" alone, and only the flag's return to 0 is checked.
             I(b, kProgA + 9092, 5, v);
             T(b, kNomProgramme, 32, "Name#");
         },
         0, AttendI(kProgA + 9092, 0)},
        {"a refused name then parameter 1.5", kDisposition3_0,
         [](Bloc& b, bool v) {
             // A refused name and a costly clamp together: two costly corrections, score -1, and
             // the name reads "error".
             T(b, kNomProgramme, 32, "Name#");
             F(b, kProgA + 8, 1.5f, v);
         },
         -1, AttendT(kNomProgramme, "error")},
        {"flag -3", kDisposition3_0, [](Bloc& b, bool v) { I(b, kProgB + 9116, -3, v); }, 0, AttendI(kProgB + 9116, 0)},
        {"NaN in a costly float", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 8, kNaN, v); }, 0,
         AttendF(kProgA + 8, 0.5f), 1},
        {"NaN in an envelope float", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 184, kNaN, v); }, 1,
         AttendF(kProgA + 184, 0.0f), 1},
        {"+inf in a costly float", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 80, kInf, v); }, 0,
         AttendF(kProgA + 80, 0.5f), 1},
        // Checked twice, it costs two and is one value that is not a number.
        {"NaN in the polyphony", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kPoly, kNaN, v); }, -1,
         AttendF(kProgA + kPoly, 9.0f), 1},
        // Every costly field out of range keeps the reset value (the stand-in
        // reset: mid-range, no pin, play mode 5, menus 0, selector A) and
        // costs one; fields without cost are clamped.
        {"NaN in a pin", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + 344, kNaN, v); }, 0,
         AttendF(kProgB + 344, 0.0f), 1},
        {"+inf in a level", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 12, kInf, v); }, 0,
         AttendF(kProgA + 12, 0.5f), 1},
        {"general output level 7.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 132, 7.5f, v); }, 0,
         AttendF(kProgA + 132, 0.5f)},
        {"pan -3", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + 100, -3.0f, v); }, 0,
         AttendF(kProgB + 100, 0.5f)},
        {"delay feedback 1e30", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + 8848, 1e30f, v); }, 0,
         AttendF(kProgB + 8848, 0.5f)},
        {"selector 1.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kSelecteur, 1.5f, v); }, 0,
         AttendF(kSelecteur, 0.0f)},
        {"grouping selection 40", kDisposition3_0,
         [](Bloc& b, bool v) { F(b, offsetof(ZoneChunk_3_0, fSelectionGroupe2), 40.0f, v); }, 0,
         AttendF(offsetof(ZoneChunk_3_0, fSelectionGroupe2), 0.0f)},
        // The stored ranges, wider than what the engine takes.
        {"play mode 11", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 4048, 11.0f, v); }, 0,
         AttendF(kProgA + 4048, 5.0f)},
        {"play mode 10 kept", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 4048, 10.0f, v); }, 1,
         AttendF(kProgA + 4048, 10.0f)},
        {"source menu 21", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 2748, 21.0f, v); }, 0,
         AttendF(kProgA + 2748, 0.0f)},
        {"destination menu 51", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 2768, 51.0f, v); }, 0,
         AttendF(kProgA + 2768, 0.0f)},
        {"pin 2.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kSup2 + 4 * 224, 2.5f, v); }, 0,
         AttendF(kProgA + kSup2 + 4 * 224, 0.0f)},
        {"pin 2 kept", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kSup2 + 4 * 224, 2.0f, v); }, 1,
         AttendF(kProgA + kSup2 + 4 * 224, 2.0f)},
        {"pitch bend centred", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 4016, 0.9f, v); }, 1,
         AttendF(kProgA + 4016, 0.5f)},
        {"sustain time 7 held to 1 without cost", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 4112, 7.0f, v); }, 1,
         AttendF(kProgA + 4112, 1.0f)},
        {"version-1 sustain time not taken", kDisposition1_0_Old,
         [](Bloc& b, bool v) { F(b, kProgA + 4112, 0.25f, v); }, 1, AttendF(kProgA + 4112, 0.5f)},
        // Older layouts.
        {"version-1 sequencer trigger 2.5 without cost", kDisposition1_0_Old,
         [](Bloc& b, bool v) { F(b, 4 + kSeqTrigg1 + 4 * 5, 2.5f, v); }, 1,
         AttendF(kProgA + kSeqTrigg2 + 4 * 11, 2.0f)},  // row 1 [a, b, c, d]: b lands in column 4
        {"version-1 supplementary column 8 at 2.5 keeps the reset pin", kDisposition1_0,
         [](Bloc& b, bool v) { F(b, 4 + kSup1 + 4 * 8, 2.5f, v); }, 0, AttendF(kProgA + kSup2 + 4 * 8, 0.0f)},
        {"version-1 supplementary column 8 at 2 halved", kDisposition1_0,
         [](Bloc& b, bool v) { F(b, 4 + kSup1 + 4 * 8, 2.0f, v); }, 1, AttendF(kProgA + kSup2 + 4 * 8, 1.0f)},
        {"version-2 bank with a '!'", kDisposition2_0, [](Bloc& b, bool) { T(b, 9188 + 8920, 32, "a!b"); }, 0,
         AttendT(kBanque - kProgA + kProgB, "error")},
        {"version-2 bank in UTF-8", kDisposition2_0,
         [](Bloc& b, bool) { T(b, 9188 + 8920, 32, "Caf\xc3\xa9 \xe5\xa4\x9c"); }, 1,
         AttendT(kBanque - kProgA + kProgB, "Caf\xc3\xa9 \xe5\xa4\x9c")},
        {"version-2 bank filling its 32 bytes", kDisposition2_0, [](Bloc& b, bool) { Plein(b, 4 + 8920, 32); }, 0,
         AttendT(kBanque, "error")},
        {"version-2 selector 2", kDisposition2_0, [](Bloc& b, bool v) { F(b, 18372, 2.0f, v); }, 0,
         AttendF(kSelecteur, 0.0f)},
        {"version-1.0 selector 0.75", kDisposition1_0_Old, [](Bloc& b, bool v) { F(b, 18384, 0.75f, v); }, 1,
         AttendF(kSelecteur, 0.75f)},
        {"version-1.5 selector -1", kDisposition1_0, [](Bloc& b, bool v) { F(b, 19368, -1.0f, v); }, 0,
         AttendF(kSelecteur, 0.0f)},
    };
    for (const stCasScore& k : cas)
        for (int iInverse = 0; iInverse < 2; ++iInverse) {
            SCOPED_TRACE(testing::Message() << k.sNom << (iInverse ? " (be)" : " (le)"));
            // Reinit filling puts reset values everywhere, so the one correction is the only thing
            // that can move the score or the report.
            Bloc bloc = GenereChunk(k.iDisposition, iInverse != 0, eRemplissage::Reinit);
            k.fModifie(bloc, iInverse != 0);
            // The user's options and the marked reserved tail are set in the receiving block, so
            // AttendInvariants can tell if a conversion took them from the chunk.
            const auto c = Charge(bloc, true);
            EXPECT_EQ(c->iScore, k.iScore);
            // The returned score and the one kept in the report must agree.
            EXPECT_EQ(c->b.iScore, k.iScore);
            EXPECT_EQ(c->b.iNonFinis, k.iNonFinis);
            // The report records the byte order it detected: 0 for the little-endian pass, 1 for
            // the big-endian one.
            EXPECT_EQ(c->b.iInverse, iInverse);
            k.fVerifie(*c);
            AttendInvariants(*c);
        }
}

// A damaged block, a corrected one: random bytes behind each layout's
// version (many seeds, both byte orders) give non-finite values and hundreds
// of costly corrections: damaged. A few corrections, even of every kind, do
// not; past kCouteesMax costly ones, or with one value that is not a
// number, the block is damaged. The report says which.
TEST(ConversionChunk, BlocEndommageOuCorrige) {
    // Marsaglia's xorshift32 with a fixed non-zero seed, so every run draws the same bytes; a zero
    // state would stay zero forever.
    std::uint32_t x = 12345u;
    auto aleatoire = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    int iEndommages = 0, iEssais = 0;
    for (int d = 0; d < kNbDispositions; ++d)
        for (int iInverse = 0; iInverse < 2; ++iInverse)
            for (int iGraine = 0; iGraine < 16; ++iGraine) {
                // Exactly the layout's size, so that the version float alone decides which layout
                // the converter reads.
                Bloc bloc(static_cast<std::size_t>(sDispositionsChunk[d].iTaille));
                // Only the low byte of each draw is kept.
                for (unsigned char& o : bloc) o = static_cast<unsigned char>(aleatoire());
                // The version goes at offset 0 in the chosen byte order so the converter picks
                // this layout and order; everything behind it stays random.
                F(bloc, 0, sDispositionsChunk[d].fVersionType, iInverse != 0);
                const auto c = Charge(bloc);
                AttendInvariants(*c);
                ++iEssais;
                // Counted here and compared to the number of trials at the end: every random block
                // must be damaged.
                if (CConversionChunk::Endommage(c->b)) ++iEndommages;
                char s[240];
                CConversionChunk::Rapport(c->b, s, sizeof s);
                // rfind with position 0 matches only at the start, so this checks the report
                // begins with the damaged prefix.
                EXPECT_EQ(std::string(s).rfind("State damaged (", 0), 0u) << NomDisposition(d) << " seed " << iGraine << ": " << s;
            }
    EXPECT_EQ(iEndommages, iEssais);

    // Costly clamps of program A's first parameter floats (every one 1.5).
    auto clamps = [](int n) {
        // Writes 1.5 into the first n program fields that are single costly floats of the float
        // stage and not checked twice, so each write makes exactly one costly correction; for
        // example clamps(33) gives 33, just past the 32 that still load.
        return [n](Bloc& b, bool v) {
            int k = 0;
            for (const stChampProgramme& c : sChampsProgramme)
                if (k < n && c.iRegle == eRegleChamp::Coute && c.iGenre == eGenreChamp::Float && !c.bDeuxFois &&
                    c.iEtape == kEtapeFloats && c.iNombre == 1) {
                    F(b, kProgA + c.iOffset, 1.5f, v);
                    ++k;
                }
        };
    };
    // Each case: the correction, whether Endommage must answer true, and the report's expected
    // start; nullptr leaves only the generic prefix for the damaged flag.
    const struct {
        const char* sCas;
        std::function<void(Bloc&, bool)> fModifie;
        bool bEndommage;
        const char* sRapport;
    } cas[] = {
        {"clean", [](Bloc&, bool) {}, false, ""},
        {"a preset number -1 (an empty library's program)", [](Bloc& b, bool v) { I(b, kNumero, -1, v); }, false, ""},
        {"one parameter", [](Bloc& b, bool v) { F(b, kProgA + 80, 1.5f, v); }, false, "State loaded, corrected: A FREQUENCE_FILTRE"},
        {"polyphony 20, a pin, a bank text", [](Bloc& b, bool v) {
             // Three costly corrections of different kinds (a doubly-checked float, a matrix pin,
             // a refused text) still load; the report names each with its program letter.
             F(b, kProgB + kPoly, 20.0f, v);
             F(b, kProgA + kMatrices + 4 * 17, 3.0f, v);
             T(b, kBanque, 64, "Bank#1");
         }, false, "State loaded, corrected: B NBR_VOICE_POLYPHONY, A MATRICE_SWITCH[17], A NOM_BANQUE"},
        {"a sequencer cell and the selector", [](Bloc& b, bool v) {
             // The selector at 2 is out of range; the sequencer cell at 1.5 is clamped, and the
             // report lists both.
             F(b, kSelecteur, 2.0f, v);
             F(b, kProgB + kSeq + 4 * 129, 1.5f, v);
         }, false, "State loaded, corrected: A/B selector, B SEQUENCEUR[129]"},
        {"32 costly clamps", clamps(32), false, nullptr},
        {"33 costly clamps", clamps(33), true, "State damaged (33 values out of range or refused): preset 0"},
        {"one NaN", [](Bloc& b, bool v) { F(b, kProgA + 80, kNaN, v); }, true, "State damaged (1 value not a number): preset 0"},
        {"one NaN in the polyphony (checked twice)", [](Bloc& b, bool v) { F(b, kProgA + kPoly, kNaN, v); }, true,
         "State damaged (1 value not a number): preset 0"},
        {"40 costly clamps and two NaN", [clamps](Bloc& b, bool v) {
             // 40 costly clamps plus two non-finite values: the report counts the two kinds
             // separately.
             clamps(40)(b, v);
             F(b, kProgB + 80, kNaN, v);
             F(b, kProgB + 84, kInf, v);
         }, true, "State damaged (40 values out of range or refused, 2 values not numbers): preset 0"},
        {"a version followed by zeros", [](Bloc& b, bool) { std::fill(b.begin() + 4, b.end(), 0); }, false,
         "State loaded with two empty programs (no names)"},
        {"one infinity in a sequencer cell", [](Bloc& b, bool v) { F(b, kProgB + kSeq, kInf, v); }, true, nullptr},
    };
    for (const auto& k : cas)
        for (int iInverse = 0; iInverse < 2; ++iInverse) {
            SCOPED_TRACE(testing::Message() << k.sCas << (iInverse ? " be" : " le"));
            // Always the 3.0 layout with reset values, in both byte orders.
            Bloc bloc = GenereChunk(kDisposition3_0, iInverse != 0, eRemplissage::Reinit);
            k.fModifie(bloc, iInverse != 0);
            const auto c = Charge(bloc);
            EXPECT_EQ(CConversionChunk::Endommage(c->b), k.bEndommage);
            char s[240];
            CConversionChunk::Rapport(c->b, s, sizeof s);
            // Uses the case's own report start when given, otherwise the generic start that
            // matches the expected damaged flag.
            const char* sDebut = k.sRapport != nullptr ? k.sRapport
                                 : k.bEndommage        ? "State damaged ("
                                                       : "State loaded, corrected: A ";
            EXPECT_EQ(std::string(s).rfind(sDebut, 0), 0u) << s;
            // An empty start matches any string, so the whole report is then compared to the empty
            // string.
            if (sDebut[0] == '\0') {
                EXPECT_STREQ(s, "");
            }
        }
    // An unknown version is told too; a short text buffer is never overrun.
    Bloc inconnu = GenereChunk(kDisposition3_0, false, eRemplissage::Reinit);
    // 7.0 is not a layout version: the report must start with "State unreadable".
    F(inconnu, 0, 7.0f, false);
    char s[240];
    CConversionChunk::Rapport(Charge(inconnu)->b, s, sizeof s);
    EXPECT_EQ(std::string(s).rfind("State unreadable", 0), 0u) << s;
    Bloc corrige = GenereChunk(kDisposition3_0, false, eRemplissage::Reinit);
    // Eight costly clamps make a corrected report far longer than the 8 bytes it is given.
    clamps(8)(corrige, false);
    char sCourt[12];
    std::memset(sCourt, 'x', sizeof sCourt);
    // The buffer holds 12 bytes of 'x' but only 8 are offered: the report must be cut to 7
    // characters plus its terminator at index 7, and index 8 must still be 'x', showing nothing
    // was written past the given size.
    CConversionChunk::Rapport(Charge(corrige)->b, sCourt, 8);
    EXPECT_EQ(std::strlen(sCourt), 7u);
    EXPECT_EQ(sCourt[8], 'x');
}

}  // namespace
