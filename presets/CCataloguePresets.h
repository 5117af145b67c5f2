#pragma once

#include <map>
#include <string>

#include "presets/InfoPreset.h"

// The preset catalogue: the information record of every live program
// preset, by preset number, built by scanning the factory folder (numbers
// 0..999) and the user folder (from 1000), and the allocation rule of new
// user numbers.
class CCataloguePresets {
public:
    static constexpr int kPremierUtilisateur = 1000;
    static constexpr int kDernierNumero = 100000;

    // Rebuilds the catalogue: numbers are walked from 0; three missing in a
    // row end the factory range (the walk goes on at 1000) and then the
    // scan. Tombstones are not listed and do not count as missing. A
    // ".init" file found live where the ".inf" is missing is activated.
    void Scan(const std::string& sDossierUsine, const std::string& sDossierUtilisateur);

    // The next free user number: 1000 for an empty catalogue; else the
    // highest number of the lowest gap among the user numbers above 1000,
    // else one past the highest number, at least 1001.
    int RechercheNumeroLibre() const;

    std::map<int, InfoPreset> mCatalogue;
    int iTaille = 0;
};
