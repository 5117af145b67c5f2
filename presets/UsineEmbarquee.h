#pragma once

#include <cstddef>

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
