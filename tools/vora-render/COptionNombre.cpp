#include "COptionNombre.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tools/commun/CNombreMot.h"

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
    // The syntax every tool shares (digits, and a point only where a
    // fraction is meant), then the range (or past what a double holds):
    // each refused with what is wrong.
    const char* sFaute = CNombreMot::FauteSyntaxe(s, bEntier);
    errno = 0;
    const double d = sFaute == nullptr ? std::strtod(s, nullptr) : 0.0;
    if (sFaute == nullptr && (errno == ERANGE || d < dMin || d > dMax)) sFaute = "out of range";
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
