#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

// A short temporary root holding one bundle tree built from a fixture
// module: <root>/VORA-lab/VST64/<bundle>/Contents/x86_64-linux/<name>.so.
// Removed at the end of the test.
class CArbreBundle {
public:
    CArbreBundle() {
        char modele[] = "/tmp/vau.XXXXXX";
        const char* d = mkdtemp(modele);
        sRacine = d != nullptr ? d : "";
    }
    ~CArbreBundle() {
        if (!sRacine.empty()) std::system(("rm -rf '" + sRacine + "'").c_str());
    }
    CArbreBundle(const CArbreBundle&) = delete;
    CArbreBundle& operator=(const CArbreBundle&) = delete;

    const std::string& Racine() const { return sRacine; }

    // The bundle folder; `module` (may be empty: no executable) is copied in
    // as the executable of the folder's name without extension.
    std::string Bundle(const std::string& nomBundle, const std::string& module) {
        const std::string dossier = sRacine + "/VORA-lab/VST64/" + nomBundle;
        const std::string exe = dossier + "/Contents/x86_64-linux";
        std::system(("mkdir -p '" + exe + "'").c_str());
        if (!module.empty()) {
            const std::string nom = nomBundle.substr(0, nomBundle.find_last_of('.'));
            std::ifstream src(module, std::ios::binary);
            std::ofstream dst(exe + "/" + nom + ".so", std::ios::binary);
            dst << src.rdbuf();
        }
        return dossier;
    }

private:
    std::string sRacine;
};
