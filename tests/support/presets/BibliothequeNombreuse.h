#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "presets/CFichierInformation.h"

// A grown user library, written straight into its folder: n user presets
// (1001..1000 + n), each with a name, project and stamp of its own, and
// bank, author, type, genre and feeling spread over a few dozen values;
// their values are those of factory program 1 in sUsine. For the tests
// and benchmarks of what grows with the library.
inline void EcritPresetsNombreux(const std::string& sUtilisateur, const std::string& sUsine, int n) {
    std::ifstream f(CFichierInformation::NomFichier(sUsine, 1, ".prt"), std::ios::binary);
    const std::string sValeurs((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (int i = 0; i < n; ++i) {
        InfoPreset info{};
        CFichierInformation::Defauts(&info, 1001 + i);
        std::snprintf(info.sNomPreset, sizeof info.sNomPreset, "Preset %d", i);
        std::snprintf(info.sNomBanque, sizeof info.sNomBanque, "Bank %d", i % 37);
        std::snprintf(info.sNomAuteur, sizeof info.sNomAuteur, "Author %d", i % 23);
        std::snprintf(info.sNomProjet, sizeof info.sNomProjet, "Project %d", i);
        std::snprintf(info.sNomGenre, sizeof info.sNomGenre, "Genre %d", i % 11);
        std::snprintf(info.sNomType, sizeof info.sNomType, "Type %d", i % 17);
        std::snprintf(info.sNomFeeling, sizeof info.sNomFeeling, "Feeling %d", i % 7);
        info.iUsine = 0;
        info.iIdentite = 1 + i;
        std::ofstream(CFichierInformation::NomFichier(sUtilisateur, 1001 + i, ".inf"), std::ios::binary)
            << CFichierInformation::Rendu(info, 1 + i);
        std::ofstream(CFichierInformation::NomFichier(sUtilisateur, 1001 + i, ".prt"), std::ios::binary) << sValeurs;
    }
}

// A bank file's text of n presets ("Guest 0".. in the bank "Guest"), their
// values those of factory program 1 in sUsine: what an import of n reads.
inline std::string BanqueNombreuse(const std::string& sUsine, int n) {
    std::ifstream f(CFichierInformation::NomFichier(sUsine, 1, ".prt"), std::ios::binary);
    const std::string sValeurs((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string s = "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n";
    for (int i = 0; i < n; ++i) {
        InfoPreset info{};
        CFichierInformation::Defauts(&info, 1);
        std::snprintf(info.sNomPreset, sizeof info.sNomPreset, "Guest %d", i);
        std::snprintf(info.sNomBanque, sizeof info.sNomBanque, "Guest");
        info.iUsine = 0;
        s += "!DEBUT_INFORMATION#\n" + CFichierInformation::Rendu(info) + "!FIN_INFORMATION#\n!DEBUT_PRESET#\n" +
             sValeurs + "!FIN_PRESET#\n";
    }
    return s;
}
