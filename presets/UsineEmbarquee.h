#pragma once

#include <cstddef>
#include <cstring>

// The factory set carried inside the library, written into the per-user
// data folder on a machine where no factory folder holds it. Its bytes are
// those of the committed data folder (presets/usine/); the factory-set
// generator writes both, and a test checks that they agree.
struct stFichierEmbarque {
    const char* sNom;
    const char* pDonnees;
    std::size_t iTaille;
};

extern const stFichierEmbarque sFichiersUsine[];
extern const int kNbFichiersUsine;

// The number of program presets in the embedded set (their information
// files at the top of the folder).
inline int NombreProgrammesUsine() {
    int n = 0;
    for (int k = 0; k < kNbFichiersUsine; ++k) {
        const char* s = sFichiersUsine[k].sNom;
        const std::size_t l = std::strlen(s);
        if (std::strchr(s, '/') == nullptr && l > 4 && std::strcmp(s + l - 4, ".inf") == 0) ++n;
    }
    return n;
}
