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

bool COptionNombre::Lit(const char* sProgramme, const char* s) const {
    if (s == nullptr) {
        std::fprintf(stderr, "%s: %s needs a value (%s)\n", sProgramme, sNom, Permis().c_str());
        return false;
    }
    char* pFin = nullptr;
    errno = 0;
    const double d = *s != '\0' ? std::strtod(s, &pFin) : 0.0;
    // Not a number, trailing text, overflow, NaN, out of range, a fraction
    // where only whole numbers go: all refused alike.
    const bool bBon = *s != '\0' && errno == 0 && *pFin == '\0' && d >= dMin && d <= dMax &&
                      (!bEntier || d == std::floor(d));
    if (!bBon) {
        std::fprintf(stderr, "%s: bad value for %s: \"%s\" (allowed: %s)\n", sProgramme, sNom, s, Permis().c_str());
        return false;
    }
    *pValeur = d;
    return true;
}
