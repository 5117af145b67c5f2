/*
 * Checks command-line words against the one number syntax and reads whole numbers within a range.
 * FauteSyntaxe only scans characters; FauteEntier adds the conversion and the bounds; LitEntier
 * wraps it, printing a single refusal line on stderr, and its int overload narrows the long
 * result.
 */
#include "tools/commun/CNombreMot.h"

#include <cstdio>
#include <cstdlib>

const char* CNombreMot::FauteSyntaxe(const char* s, bool bEntier) {
    const char* sFaute = bEntier ? "not a whole decimal number" : "not a decimal number";
    if (s == nullptr) return sFaute;
    // An optional leading sign is skipped; a word of only a sign or only a point counts no digit
    // and is refused.
    const char* p = s + (*s == '+' || *s == '-' ? 1 : 0);
    int iChiffres = 0;
    bool bPoint = false;
    for (; *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9')
            ++iChiffres;
        else if (*p == '.' && !bPoint && !bEntier)
            bPoint = true;
        else
            return sFaute;
    }
    return iChiffres > 0 ? nullptr : sFaute;
}

std::string CNombreMot::FauteEntier(const char* s, long lMin, long lMax, long& v) {
    if (const char* sFaute = FauteSyntaxe(s, true)) return sFaute;
    // strtoll saturates: a number past its range is still past ours.
    const long long x = std::strtoll(s, nullptr, 10);
    // Above is tested first: with bounds 0 to 100, "250" gives "out of range (above 100)" and
    // leaves v untouched.
    if (x > lMax) return "out of range (above " + std::to_string(lMax) + ")";
    if (x < lMin) return "out of range (below " + std::to_string(lMin) + ")";
    v = static_cast<long>(x);
    return std::string();
}

bool CNombreMot::LitEntier(const char* sProgramme, const stEntier& e, const char* s, long& v) {
    if (s == nullptr) {
        std::fprintf(stderr, "%s: %s needs a value (%s)\n", sProgramme, e.sNom.c_str(), e.sPrend);
        return false;
    }
    const std::string sFaute = FauteEntier(s, e.lMin, e.lMax, v);
    if (sFaute.empty()) return true;
    std::fprintf(stderr, "%s: %s takes %s, not \"%s\": %s\n", sProgramme, e.sNom.c_str(), e.sPrend, s,
                 sFaute.c_str());
    return false;
}

bool CNombreMot::LitEntier(const char* sProgramme, const stEntier& e, const char* s, int& i) {
    long v = 0;
    if (!LitEntier(sProgramme, e, s, v)) return false;
    i = static_cast<int>(v);
    return true;
}
