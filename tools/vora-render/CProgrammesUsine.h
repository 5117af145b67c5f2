#pragma once

#include <string>
#include <vector>

#include "presets/ParamProgramme.h"

// The factory programs as the instrument carries them (its embedded factory
// set): their numbers, names and types for a listing, one chosen by number
// or by name, and its values laid over a program as a preset load does.
class CProgrammesUsine {
public:
    struct stEntree {
        int iNumero;
        std::string sNom, sType;
        const char* pValeurs;  // the value file's text
        std::size_t iTaille;
    };

    CProgrammesUsine();
    const std::vector<stEntree>& Entrees() const { return entrees; }
    // The entry of a number, or of a name compared without regard to case
    // ("glide lead"); nullptr when none answers. (A word is a number by
    // the syntax every option shares, tools/commun/CNombreMot.)
    const stEntree* ParNumero(int iNumero) const;
    const stEntree* ParNom(const std::string& s) const;
    // The entry's values over p, then its name into p's information. false
    // when the value file cannot be read.
    static bool Applique(const stEntree& e, ParamProgramme_3_0& p);

private:
    std::vector<stEntree> entrees;
};
