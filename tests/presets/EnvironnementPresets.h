#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/carbon/CDossiersSysteme.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"

// Test helpers of the preset library: a short temporary root per test (the
// user folder stays far below 200 characters), the process-wide folder
// hook pointed into it, and whole-file reads and writes.

inline std::string LitFichier(const std::string& sChemin) {
    std::ifstream f(sChemin, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void EcritFichier(const std::string& sChemin, const std::string& sContenu) {
    std::ofstream f(sChemin, std::ios::binary | std::ios::trunc);
    f << sContenu;
}

inline bool ExisteFichier(const std::string& sChemin) { return std::filesystem::exists(sChemin); }

// The names in a folder, sorted (hidden names included).
inline std::vector<std::string> Contenu(const std::string& sDossier) {
    std::vector<std::string> v;
    std::error_code e;
    for (const auto& x : std::filesystem::directory_iterator(sDossier, e)) v.push_back(x.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

// A stream over the bytes (a temporary file, so that empty contents work too).
inline std::FILE* Flux(const std::string& s) {
    std::FILE* f = std::tmpfile();
    if (!s.empty()) std::fwrite(s.data(), 1, s.size(), f);
    std::rewind(f);
    return f;
}

class CDossierTemporaire {
public:
    CDossierTemporaire() {
        char s[] = "/tmp/vpXXXXXX";
        sRacine = mkdtemp(s);
    }
    ~CDossierTemporaire() {
        std::error_code e;
        std::filesystem::remove_all(sRacine, e);
    }
    CDossierTemporaire(const CDossierTemporaire&) = delete;
    CDossierTemporaire& operator=(const CDossierTemporaire&) = delete;
    std::string sRacine;
};

// The hook set to <root>/prefs (preferences) and <root>/usine/ (factory
// folder, created empty); removed, with the write-failure hook and the
// fixed date, when the environment ends.
class CEnvironnementPresets : public CDossierTemporaire {
public:
    CEnvironnementPresets() {
        std::filesystem::create_directories(sRacine + "/prefs");
        std::filesystem::create_directories(Usine());
        stCrochetDossiers c;
        c.bPreferences = true;
        c.sPreferences = sRacine + "/prefs";
        c.bUsine = true;
        c.sUsine = Usine();
        CDossiersSysteme::FixeCrochet(c);
        CFichierInformation::FixeDateDuJour(12, 12, 2026);
    }
    ~CEnvironnementPresets() {
        CDossiersSysteme::RetireCrochet();
        CEcritureSure::AnnuleEchecs();
        CFichierInformation::AnnuleDateFixe();
    }
    std::string Usine() const { return sRacine + "/usine/"; }
    std::string Utilisateur() const { return sRacine + "/prefs/VORA-lab/VORA 3/User/"; }
};
