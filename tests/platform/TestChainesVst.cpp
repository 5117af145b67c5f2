// Bounded copies into host buffers: a text longer than the limit is cut to
// limit - 1 characters plus the terminator, and nothing past the limit is
// ever written (guard bytes after the buffer stay as they were).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/vst/ChainesVst.h"
#include "platform/vst/TypesVst.h"

namespace {

constexpr char kGarde = '\x5A';
constexpr int kNbGardes = 16;

// A host buffer of exactly iLimite bytes followed by guard bytes.
struct stTamponGarde {
    explicit stTamponGarde(int iLimite) : iLimite(iLimite), t(static_cast<std::size_t>(iLimite + kNbGardes), kGarde) {}
    char* Donnees() { return &t[0]; }
    bool GardesIntactes() const {
        for (int i = iLimite; i < iLimite + kNbGardes; ++i)
            if (t[static_cast<std::size_t>(i)] != kGarde) return false;
        return true;
    }
    std::string Texte() const { return std::string(t.c_str()); }
    int iLimite;
    std::string t;
};

struct stCasCopie {
    const char* pSource;
    int iLimite;
    const char* pAttendu;
};

TEST(ChainesVst, CopieBorneeCoupeALaLimiteSansDeborder) {
    const stCasCopie tCas[] = {
        {"Init", kVstMaxProgNameLen, "Init"},
        {"", kVstMaxProgNameLen, ""},
        {"exactly twenty-three ch", kVstMaxProgNameLen, "exactly twenty-three ch"},    // 23: fits
        {"twenty-four characters!!", kVstMaxProgNameLen, "twenty-four characters!"},   // 24: cut to 23
        {"a program name of far more than twenty-four bytes", kVstMaxProgNameLen, "a program name of far m"},
        {"Cutoff frequency", kVstMaxParamStrLen, "Cutoff "},
        {"1234567", kVstMaxParamStrLen, "1234567"},
        {"12345678", kVstMaxParamStrLen, "1234567"},
        {"An effect name that is longer than 32 bytes", kVstMaxEffectNameLen, "An effect name that is longer t"},
        {"x", 1, ""},
        {nullptr, 8, ""},
    };
    for (const stCasCopie& c : tCas) {
        stTamponGarde b(c.iLimite);
        const int n = vst::CopieBornee(b.Donnees(), c.pSource, c.iLimite);
        EXPECT_EQ(b.Texte(), c.pAttendu) << (c.pSource ? c.pSource : "(null)") << " / " << c.iLimite;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.pAttendu)));
        EXPECT_TRUE(b.GardesIntactes()) << (c.pSource ? c.pSource : "(null)");
    }
}

TEST(ChainesVst, CopieBorneeNEcritRienSansPlace) {
    stTamponGarde b(0);
    EXPECT_EQ(vst::CopieBornee(b.Donnees(), "text", 0), 0);
    EXPECT_EQ(vst::CopieBornee(nullptr, "text", 8), 0);
    EXPECT_TRUE(b.GardesIntactes());
}

TEST(ChainesVst, CopieBorneeNeLitPasAuDelaDeLaLimite) {
    // A source without a terminator within the limit (a host's fixed field).
    const char tSource[4] = {'a', 'b', 'c', 'd'};
    stTamponGarde b(4);
    EXPECT_EQ(vst::CopieBornee(b.Donnees(), tSource, 4), 3);
    EXPECT_EQ(b.Texte(), "abc");
}

TEST(ChainesVst, LaCoupeGardeLesCaracteresUtf8Entiers) {
    // "Réglage" has a two-byte é at bytes 1-2: a limit of 3 leaves room for
    // two bytes, which would split it.
    const struct {
        int iLimite;
        const char* pAttendu;
    } tCas[] = {{3, "R"}, {4, "R\xC3\xA9"}, {8, "R\xC3\xA9glag"}};
    for (const auto& c : tCas) {
        stTamponGarde b(c.iLimite);
        vst::CopieBornee(b.Donnees(), "R\xC3\xA9glage", c.iLimite);
        EXPECT_EQ(b.Texte(), c.pAttendu) << c.iLimite;
        EXPECT_TRUE(b.GardesIntactes());
    }
}

TEST(ChainesVst, FormateBorneCoupeLeTexteFormate) {
    stTamponGarde b(kVstMaxShortLabelLen);
    EXPECT_EQ(vst::FormateBorne(b.Donnees(), kVstMaxShortLabelLen, "%s %1d", "VORA 3", 12), 7);
    EXPECT_EQ(b.Texte(), "VORA 3 ");
    EXPECT_TRUE(b.GardesIntactes());

    stTamponGarde b2(kVstMaxLabelLen);
    vst::FormateBorne(b2.Donnees(), kVstMaxLabelLen, "%s %1d", "VORA 3", 2);
    EXPECT_EQ(b2.Texte(), "VORA 3 2");
}

TEST(ChainesVst, CopieDansTableauPrendLaTailleDuTableau) {
    struct {
        char tLabel[8];
        char tGarde[8];
    } fiche;
    std::memset(&fiche, kGarde, sizeof fiche);
    EXPECT_EQ(vst::CopieDansTableau(fiche.tLabel, "a long label"), 7);
    EXPECT_STREQ(fiche.tLabel, "a long ");
    for (char c : fiche.tGarde) EXPECT_EQ(c, kGarde);
}

// Four-character codes: first character in the high byte, no sign extension.
static_assert(CodeQuatreCar("VstP") == 0x56737450, "record magic");
static_assert(CodeQuatreCar("NvEf") == 0x4E764566, "identify answer");
static_assert(CodeQuatreCar("VoVc") == 0x566F5663, "the instrument's unique ID");
static_assert(CodeQuatreCar("\xFF\x80\x01\x02") == static_cast<VstInt32>(0xFF800102u), "bytes taken unsigned");

}  // namespace

// The shared UTF-8 helpers the panel cuts and draws with.
TEST(ChainesVst, CoupeUtf8ReculeAuDebutDuCaractere) {
    const struct {
        const char* s;
        std::size_t iMax, iAttendu;
    } tCas[] = {
        {"abc", 5, 3},                       // fits
        {"abc", 2, 2},                       // ASCII
        {"a\xC3\xA9z", 2, 1},                // within a 2-byte character
        {"a\xC3\xA9z", 3, 3},                // after it
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, 3},  // within a 3-byte one
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, 3},
        {"\xF0\x9F\x98\x80!", 3, 0},         // within a 4-byte one
        {"\xF0\x9F\x98\x80!", 4, 4},
        {"x", 0, 0},
    };
    for (const auto& c : tCas)
        EXPECT_EQ(vst::CoupeUtf8(c.s, std::strlen(c.s), c.iMax), c.iAttendu) << c.s << " " << c.iMax;
}

// Malformed text (a name from another machine's library in a one-byte
// encoding, stray continuation bytes): the cut backs up only to the lead
// byte of a well-formed sequence it would split, three bytes at most, and
// otherwise falls at the limit.
TEST(ChainesVst, CoupeUtf8SurUnTexteMalForme) {
    const std::string sLatin1 = "Pad " + std::string(10, '\xB0') + " warm";  // "Pad °°°... warm"
    const std::string sMacRoman(17, '\x8E');                                   // 17 bytes of "é"
    const struct {
        std::string s;
        std::size_t iMax, iAttendu;
    } tCas[] = {
        {sMacRoman, 16, 16},
        {sMacRoman, 1, 1},
        {sLatin1, 10, 10},
        {sLatin1, 5, 5},
        {"\xB0\xB0\xC3\xA9z", 3, 2},          // a whole é after a Latin-1 run
        {"\xB0\xB0\xC3\xA9z", 4, 4},
        {"a\xC3\xA9\xA9\xA9\xA9", 4, 4},     // stray continuations after a whole é
        {"a\xC3\xA9\xA9\xA9\xA9", 2, 1},     // within the é
        {"\xC0\x80\x80\x80z", 2, 2},          // an overlong form is no character
        {"ab\xE2\x82xyz", 3, 3},                // a cut sequence: nothing to keep whole
        {"\xF0\x9F\x98\x80\x80\x80", 5, 5},  // a whole 4-byte one, then strays
        {"\xF0\x9F\x98\x80\x80\x80", 4, 4},
        {"\xF0\x9F\x98\x80\x80\x80", 3, 0},
        {"\x80\x80\x80\x80\x80", 4, 4},       // only continuation bytes
    };
    for (const auto& c : tCas)
        EXPECT_EQ(vst::CoupeUtf8(c.s.data(), c.s.size(), c.iMax), c.iAttendu) << c.s << " " << c.iMax;
    // Given only the bytes up to one past the cut (a caller's strnlen
    // bounded by the limit), a character cut there still moves the cut.
    const std::string sEmoji = "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
    for (std::size_t iMax = 1; iMax < sEmoji.size(); ++iMax)
        EXPECT_EQ(vst::CoupeUtf8(sEmoji.data(), iMax + 1, iMax), iMax < 5 ? 1u : 5u) << iMax;
}

// What a host reads: U+FFFD for each byte that starts no well-formed
// sequence (as the panel draws it), cut between characters at the limit.
TEST(ChainesVst, CopieLisibleDonneDeLUtf8Valide) {
    const std::string sFffd = vst::kRemplacementUtf8;
    const struct {
        const char* pSource;
        int iLimite;
        std::string sAttendu;
    } tCas[] = {
        {"Init", kVstMaxProgNameLen, "Init"},
        {"R\xC3\xA9glage", kVstMaxProgNameLen, "R\xC3\xA9glage"},
        {"R\xE9glage", kVstMaxProgNameLen, "R" + sFffd + "glage"},                  // Latin-1 é
        {"Pad \xB0\xB0 warm", kVstMaxProgNameLen, "Pad " + sFffd + sFffd + " warm"},
        {"\xC3z", 8, sFffd + "z"},                                                 // a cut sequence
        {"\xE2\x82", 8, sFffd + sFffd},
        {"abcd\xE9", 7, "abcd"},                // U+FFFD would not fit: cut before it
        {"abc\xE9", 7, "abc" + sFffd},
        {"\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E", kVstMaxProgNameLen, sFffd + sFffd + sFffd + sFffd + sFffd + sFffd + sFffd},
        {"", 8, ""},
        {nullptr, 8, ""},
    };
    for (const auto& c : tCas) {
        stTamponGarde b(c.iLimite);
        const int n = vst::CopieLisible(b.Donnees(), c.pSource, c.iLimite);
        const std::string sLu = b.Texte();
        EXPECT_EQ(sLu, c.sAttendu) << (c.pSource ? c.pSource : "(null)") << " / " << c.iLimite;
        EXPECT_EQ(n, static_cast<int>(sLu.size()));
        EXPECT_TRUE(b.GardesIntactes()) << (c.pSource ? c.pSource : "(null)");
        for (std::size_t i = 0; i < sLu.size();) {
            const int l = vst::LongueurSequenceUtf8(sLu.data() + i, sLu.size() - i);
            ASSERT_GT(l, 0) << "not UTF-8 at " << i << ": " << sLu;
            i += static_cast<std::size_t>(l);
        }
    }
    // A source not terminated within the limit (a host's fixed field):
    // nothing past the limit is read.
    const char tSource[4] = {'a', 'b', 'c', 'd'};
    stTamponGarde b(4);
    EXPECT_EQ(vst::CopieLisible(b.Donnees(), tSource, 4), 3);
    EXPECT_EQ(b.Texte(), "abc");
    // A well-formed text is used as it is; a malformed one mended.
    std::string sTampon;
    const char* sBon = "caf\xC3\xA9";
    EXPECT_EQ(vst::TexteLisible(sBon, sTampon), sBon);
    EXPECT_EQ(std::string(vst::TexteLisible("caf\xE9!", sTampon)), "caf" + sFffd + "!");
}

TEST(ChainesVst, LongueurSequenceUtf8RefuseCeQuiNEstPasBienForme) {
    const struct {
        const char* s;
        int iAttendu;
    } tCas[] = {
        {"a", 1},           {"\xC3\xA9", 2},     {"\xE2\x82\xAC", 3}, {"\xF0\x9F\x98\x80", 4},
        {"\x80", 0},                             // a stray continuation byte
        {"\xC3", 0},        {"\xE2\x82", 0},     // cut
        {"\xC0\x80", 0},    {"\xE0\x80\x80", 0}, {"\xF0\x80\x80\x80", 0},  // overlong
        {"\xED\xA0\x80", 0},                     // a surrogate
        {"\xF4\x90\x80\x80", 0}, {"\xF5\x80\x80\x80", 0},  // past U+10FFFF
        {"\xE9t", 0},                            // Latin-1
        {"\xC3z", 0},
    };
    for (const auto& c : tCas)
        EXPECT_EQ(vst::LongueurSequenceUtf8(c.s, std::strlen(c.s)), c.iAttendu) << c.s;
    EXPECT_EQ(vst::LongueurSequenceUtf8(nullptr, 3), 0);
    EXPECT_EQ(vst::LongueurSequenceUtf8("\xC3\xA9", 1), 0) << "read past the bytes given";
}

TEST(ChainesVst, EncodeUtf8DonneLaSequenceDeChaqueCaractere) {
    const struct {
        unsigned long u;
        const char* s;
    } tCas[] = {{0x41, "A"},         {0xE9, "\xC3\xA9"},          {0x7FF, "\xDF\xBF"},
                {0x20AC, "\xE2\x82\xAC"}, {0xFFFD, "\xEF\xBF\xBD"}, {0x1F600, "\xF0\x9F\x98\x80"},
                {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0xD800, ""}, {0xDFFF, ""}, {0x110000, ""}};
    for (const auto& c : tCas) {
        char t[4] = {};
        const int n = vst::EncodeUtf8(c.u, t);
        EXPECT_EQ(std::string(t, static_cast<std::size_t>(n)), c.s) << std::hex << c.u;
        if (n > 0) {
            EXPECT_EQ(vst::LongueurSequenceUtf8(t, static_cast<std::size_t>(n)), n);
        }
    }
}
