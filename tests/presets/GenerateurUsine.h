#pragma once

#include <string>
#include <vector>

// The factory set, made by the project's own code: program preset 0 is the
// default-value table's program, factory flag 1, with the library's own
// renderings of its value and information files. The generator writes the
// set into a data folder and the library's embedded copy
// (presets/UsineEmbarquee.cpp); a test regenerates both and compares.
struct stFichierUsine {
    std::string sNom;
    std::string sContenu;
};

// In installation order: the value file, then the information file.
std::vector<stFichierUsine> FichiersUsine();
// The C++ source of the embedded copy.
std::string SourceUsineEmbarquee(const std::vector<stFichierUsine>& fichiers);
// Writes the set into sDossierDonnees and, when sSource is not empty, the
// embedded source there. 0 or 1.
int EcritUsine(const std::string& sDossierDonnees, const std::string& sSource);
