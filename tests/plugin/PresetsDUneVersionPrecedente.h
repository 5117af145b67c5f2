#pragma once

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "presets/CFichierInformation.h"
#include "presets/EnvironnementPresets.h"
#include "presets/ZoneChunk.h"

// Every preset file of a user folder by name (the library's other files,
// the marker and the number mark, left out).
inline std::map<std::string, std::string> FichiersPresets(const std::string& u) {
    std::map<std::string, std::string> m;
    for (const std::string& s : Contenu(u))
        if (s.rfind("preset", 0) == 0) m[s] = LitFichier(u + s);
    return m;
}

// As the previous release left a library and a project: no identity stamp
// nor revision mark in the user folder's information files nor in the
// project's programs.
inline void SansIdentite(const std::string& sUtilisateur, std::vector<unsigned char>& projet) {
    for (const auto& f : FichiersPresets(sUtilisateur)) {
        std::string s = f.second;
        for (const char* sCle : {CFichierInformation::kCleIdentite, CFichierInformation::kCleRevision}) {
            const std::size_t i = s.find(std::string("!") + sCle + "#");
            if (i != std::string::npos) s.erase(i, s.find('\n', i) + 1 - i);
        }
        EcritFichier(sUtilisateur + f.first, s);
    }
    for (std::size_t d : {offsetof(ZoneChunk_3_0, mProgrammeA), offsetof(ZoneChunk_3_0, mProgrammeB)}) {
        const int i = 0;
        std::memcpy(projet.data() + d + offsetof(ParamProgramme_3_0, mInfo) + offsetof(InfoPreset, iIdentite), &i, 4);
        std::memcpy(projet.data() + d + offsetof(ParamProgramme_3_0, mParametres.iRevision), &i, 4);
    }
}
