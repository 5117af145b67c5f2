/*
 * Checks the record reader and number conversions of CSyntaxeRecords. A table of inputs is read
 * token by token through a stream, and each call's text and result are compared with what the
 * table expects. Numbers are converted both from text and through the stream readers, and the
 * E-notation formatter is matched against printf. The token and number checks are plain functions,
 * so the locale test can run them again unchanged under a German locale.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EnvironnementPresets.h"
#include "presets/CSyntaxeRecords.h"

namespace {

struct stJeton {
    std::string sTexte;
    int iResultat;
};

struct stCasJetons {
    const char* sNom;
    std::string sEntree;
    std::vector<stJeton> attendus;
};

// Reads n tokens from a stream over sEntree, one LectureChaine call each, keeping each text with
// its return code. The table asks for one call past the last token, where it expects the end
// result 1 with an empty text.
std::vector<stJeton> LitJetons(const std::string& sEntree, std::size_t n) {
    std::FILE* f = Flux(sEntree);
    std::vector<stJeton> v;
    for (std::size_t i = 0; i < n; ++i) {
        char s[CSyntaxeRecords::kTailleTampon];
        // Filling with 'Z' means any zero byte found afterwards was written by the reader, so the
        // check below proves each call ends its text inside the buffer, at end of file too.
        std::memset(s, 'Z', sizeof s);
        const int r = CSyntaxeRecords::LectureChaine(f, s);
        EXPECT_NE(std::memchr(s, 0, sizeof s), nullptr);
        v.push_back({s, r});
    }
    std::fclose(f);
    return v;
}

const std::vector<stCasJetons>& CasJetons() {
    static const std::vector<stCasJetons> cas = {
        {"two-word name", "!NOM_PRESET#Big Pad#\n", {{"NOM_PRESET", 0}, {"Big Pad", 0}}},
        {"CRLF", "!A#1.5e-01#\r\n!B#2#\r\n", {{"A", 0}, {"1.5e-01", 0}, {"B", 0}, {"2", 0}, {"", 1}}},
        {"leading space kept", "!DATE_CREATION# 01/02/2026#\n", {{"DATE_CREATION", 0}, {" 01/02/2026", 0}}},
        {"! inside a key dropped", "!NOM!PRESET#x#\n", {{"NOMPRESET", 0}, {"x", 0}}},
        {"40 letters: 32 + 8", "#" + std::string(32, 'a') + "bbbbbbbb#\n", {{std::string(32, 'a'), 0}, {"bbbbbbbb", 0}}},
        {"## skips to the next key", "!NOM_BANQUE##\n!NOM_AUTEUR#Ann#\n", {{"NOM_BANQUE", 0}, {"NOM_AUTEUR", 0}, {"Ann", 0}}},
        {"last value without #", "!USINE#01", {{"USINE", 0}, {"01", 1}, {"", 1}}},
        {"empty file", "", {{"", 1}, {"", 1}}},
        {"bytes above 127 and tabs are text", "!K#\xe9t\xe9\t1#", {{"K", 0}, {"\xe9t\xe9\t1", 0}, {"", 1}}},
        {"marker line without !", "PARAM12#-1#\n", {{"PARAM12", 0}, {"-1", 0}, {"", 1}}},
    };
    return cas;
}

void VerifieTableJetons() {
    for (const stCasJetons& c : CasJetons()) {
        const std::vector<stJeton> lus = LitJetons(c.sEntree, c.attendus.size());
        for (std::size_t i = 0; i < c.attendus.size(); ++i) {
            EXPECT_EQ(lus[i].sTexte, c.attendus[i].sTexte) << c.sNom << ", token " << i;
            EXPECT_EQ(lus[i].iResultat, c.attendus[i].iResultat) << c.sNom << ", token " << i;
        }
    }
}

struct stCasNombre {
    const char* sTexte;
    int iEntier;
    double dDecimal;
};

// atoi's and atof's prefix rules, with the full stop, saturating integers.
const std::vector<stCasNombre>& CasNombres() {
    static const std::vector<stCasNombre> cas = {
        {"12ab", 12, 12.0},        {"abc", 0, 0.0},          {"", 0, 0.0},
        {"  -7", -7, -7.0},        {"+3", 3, 3.0},           {"1.5e-01", 1, 0.15},
        {"5,000000e-01", 5, 5.0},  {"5.000000e-01", 5, 0.5}, {"2.000000e+00", 2, 2.0},
        {"99999999999", INT_MAX, 99999999999.0},              {"-99999999999", INT_MIN, -99999999999.0},
        {"0012", 12, 12.0},        {"\t 42x", 42, 42.0},     {"-", 0, 0.0},
    };
    return cas;
}

void VerifieNombres() {
    for (const stCasNombre& c : CasNombres()) {
        EXPECT_EQ(CSyntaxeRecords::EntierDepuisTexte(c.sTexte), c.iEntier) << c.sTexte;
        EXPECT_EQ(CSyntaxeRecords::DoubleDepuisTexte(c.sTexte), c.dDecimal) << c.sTexte;
        // Through a stream, as the readers take them.
        std::FILE* f = Flux(std::string("#") + c.sTexte + "#");
        // Starting at -1 makes a reader that leaves the value untouched fail the cases that expect
        // 0, such as "abc".
        float fLu = -1.0f;
        CSyntaxeRecords::LectureFloat(f, &fLu);
        std::fclose(f);
        // The float read must equal the double conversion rounded to float: "1.5e-01" gives 0.15f,
        // and "5,000000e-01" stops at the comma and gives 5.
        EXPECT_EQ(fLu, static_cast<float>(c.dDecimal)) << c.sTexte;
        f = Flux(std::string("#") + c.sTexte + "#");
        int iLu = -1;
        CSyntaxeRecords::LectureEntier(f, &iLu);
        std::fclose(f);
        EXPECT_EQ(iLu, c.iEntier) << c.sTexte;
    }
}

std::string E(float f) {
    char s[40];
    CSyntaxeRecords::FormateE(s, sizeof s, f);
    return s;
}

std::string PrintfE(float f) {
    char s[40];
    std::snprintf(s, sizeof s, "%e", static_cast<double>(f));
    return s;
}

}  // namespace

TEST(CSyntaxeRecords, JetonsEtResultatsDeChaqueAppel) { VerifieTableJetons(); }

TEST(CSyntaxeRecords, ConversionsSelonLesReglesDePrefixe) {
    VerifieNombres();
    // Beyond the float range: an infinity, never an out-of-range conversion.
    EXPECT_TRUE(std::isinf(CSyntaxeRecords::FloatDepuisTexte("1e400")));
    EXPECT_TRUE(std::isinf(CSyntaxeRecords::FloatDepuisTexte("-1e39")));
    EXPECT_TRUE(std::isnan(CSyntaxeRecords::FloatDepuisTexte("nan")));
    EXPECT_EQ(CSyntaxeRecords::FloatDepuisTexte("3.4e38"), 3.4e38f);
}

TEST(CSyntaxeRecords, EntierBorneDesNumerosDePreset) {
    struct {
        float f;
        int iAttendu;
    } cas[] = {{0.0f, 0},        {12.9f, 12},     {100000.0f, 100000}, {100000.5f, 100000}, {100001.0f, 0},
               {-1.0f, 0},       {-0.5f, 0},      {1e10f, 0},          {NAN, 0},            {INFINITY, 0},
               {-INFINITY, 0},   {2147483648.f, 0}};
    // Inside [0, 100000] the float is truncated toward zero (12.9 gives 12, 100000.5 gives
    // 100000); 100001, 1e10, NaN and the infinities give 0 rather than the nearest bound.
    for (const auto& c : cas) EXPECT_EQ(CSyntaxeRecords::EntierBorne(c.f, 0, 100000), c.iAttendu) << c.f;
}

TEST(CSyntaxeRecords, FormatELikeCLocalePrintf) {
    struct {
        float f;
        const char* s;
    } cas[] = {{0.5f, "5.000000e-01"},
               {0.0f, "0.000000e+00"},
               {-2.0f, "-2.000000e+00"},
               {1e-38f, "9.999999e-39"},
               {std::numeric_limits<float>::denorm_min(), "1.401298e-45"},
               {std::numeric_limits<float>::max(), "3.402823e+38"},
               {0.15f, "1.500000e-01"}};
    for (const auto& c : cas) {
        EXPECT_EQ(E(c.f), c.s);
        EXPECT_EQ(PrintfE(c.f), c.s);
    }
    // A million random finite floats, every exponent and sign.
    std::mt19937 g(12345);
    for (int i = 0; i < 1000000; ++i) {
        // Any 32 random bits reinterpreted as a float reach every sign, exponent and subnormal;
        // NaNs and infinities are skipped because only finite values are compared.
        std::uint32_t u = g();
        float f;
        std::memcpy(&f, &u, 4);
        if (!std::isfinite(f)) continue;
        const std::string a = E(f), b = PrintfE(f);
        if (a != b) {
            ADD_FAILURE() << "bits " << u << ": " << a << " vs " << b;
            // Stops at the first mismatch, so one formatting fault is reported once, not up to a
            // million times.
            break;
        }
    }
    char s[16];
    // Checks that the C library's %.4d pads with zeros to four digits.
    std::snprintf(s, sizeof s, "%.4d", 12);
    EXPECT_STREQ(s, "0012");
    CSyntaxeRecords::FormateF2(s, sizeof s, 1.51);
    EXPECT_STREQ(s, "1.51");
}

// The same tokens, numbers and texts whatever the locale of the thread:
// nothing in the library reads the locale. CI generates de_DE.UTF-8 and sets
// VORA_LOCALE_OBLIGATOIRE, so that a missing locale fails there.
TEST(CSyntaxeRecords, IndependantDeLaLocale) {
    const locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) {
        // FAIL() returns from the test, so where the variable is set a missing locale fails
        // instead of being skipped.
        if (std::getenv("VORA_LOCALE_OBLIGATOIRE") != nullptr) FAIL() << "locale de_DE.UTF-8 missing";
        GTEST_SKIP() << "locale de_DE.UTF-8 not generated here";
    }
    // uselocale changes only this thread's locale and returns the one in force; that one is
    // restored and the German one freed at the end.
    const locale_t avant = uselocale(l);
    char s[40];
    std::snprintf(s, sizeof s, "%.1f", 0.5);
    EXPECT_STREQ(s, "0,5");  // the locale is really in force for this thread
    VerifieTableJetons();
    VerifieNombres();
    // The formatter keeps the full stop, as in the C locale, while snprintf above used the comma.
    EXPECT_EQ(E(0.5f), "5.000000e-01");
    CSyntaxeRecords::FormateF2(s, sizeof s, 1.51);
    EXPECT_STREQ(s, "1.51");
    uselocale(avant);
    freelocale(l);
}
