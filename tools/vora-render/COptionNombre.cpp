#include "COptionNombre.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string COptionNombre::Permis() const {
    if (sPermis != nullptr) return sPermis;
    char t[160];
    std::snprintf(t, sizeof t, "%s%g to %g%s%s", bEntier ? "a whole number from " : "", dMin, dMax,
                  *sUnite != '\0' ? " " : "", sUnite);
    return t;
}

namespace {

// A number written in decimal: an optional sign, digits with at most one
// point among or after them, and an optional exponent ("1e3"). strtod reads
// more (hexadecimal "0x10", "inf", "nan", leading blanks): those are refused.
bool Decimal(const char* s) {
    const char* p = s;
    if (*p == '+' || *p == '-') ++p;
    int iChiffres = 0;
    bool bPoint = false;
    for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9')
            ++iChiffres;
        else if (*p == '.' && !bPoint)
            bPoint = true;
        else
            return false;
    }
    if (iChiffres == 0) return false;
    if (*p == '\0') return true;
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return false;
    for (; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

}  // namespace

bool COptionNombre::Lit(const char* sProgramme, const char* s) const {
    if (s == nullptr) {
        std::fprintf(stderr, "%s: %s needs a value (%s)\n", sProgramme, sNom, Permis().c_str());
        return false;
    }
    char* pFin = nullptr;
    errno = 0;
    const bool bDecimal = Decimal(s);
    const double d = bDecimal ? std::strtod(s, &pFin) : 0.0;
    // Not a decimal number (or trailing text), past the range (or past
    // what a double holds), a fraction where only whole numbers go: each
    // refused with what is wrong.
    const char* sFaute = !bDecimal || *pFin != '\0'                ? "not a decimal number"
                         : errno == ERANGE || d < dMin || d > dMax ? "out of range"
                         : bEntier && d != std::floor(d)           ? "not a whole number"
                                                                   : nullptr;
    if (sFaute != nullptr) {
        Refuse(sProgramme, s, sFaute);
        return false;
    }
    *pValeur = d;
    return true;
}

void COptionNombre::Refuse(const char* sProgramme, const char* s, const char* sFaute) const {
    std::fprintf(stderr, "%s: bad value for %s: \"%s\": %s (allowed: %s)\n", sProgramme, sNom, s, sFaute,
                 Permis().c_str());
}
