#pragma once

#include <string>

// The one syntax of numbers on every tool's command line: decimal digits
// after an optional sign, with one decimal point where the word takes a
// fraction ("1.5"). Nothing else is a number: no exponent ("1e3", "4.8e4"),
// no hexadecimal ("0x10"), no blank, no "inf" or "nan", no trailing text.
// The words that take a whole number take no point ("48000.0").
class CNombreMot {
public:
    static constexpr long kEntierMax = 2147483647L;

    // A word that takes a whole number: its name on the line ("--over",
    // "delete's P", "RUNS"), what it takes (for the refusal) and its range.
    struct stEntier {
        std::string sNom;
        const char* sPrend;
        long lMin = -kEntierMax, lMax = kEntierMax;
    };

    // What is wrong with the syntax of s ("not a whole decimal number",
    // "not a decimal number"), or nullptr when it is a number of that kind.
    static const char* FauteSyntaxe(const char* s, bool bEntier);
    // What is wrong with s as a whole number from lMin to lMax ("not a
    // whole decimal number", "out of range (below 0)"), or the empty text
    // with the number in v.
    static std::string FauteEntier(const char* s, long lMin, long lMax, long& v);
    // The word s (nullptr: the line ended before it) of what e names, read
    // into v; false after the one line on stderr that says what is wrong:
    // "<programme>: <name> takes <what>, not "<s>": <fault>", or
    // "<programme>: <name> needs a value (<what>)".
    static bool LitEntier(const char* sProgramme, const stEntier& e, const char* s, long& v);
    static bool LitEntier(const char* sProgramme, const stEntier& e, const char* s, int& i);
};
