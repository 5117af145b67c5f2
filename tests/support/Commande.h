#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Small helpers of the tests that run the project's tools as a user does.

// Runs a shell command; its output (both streams) in sSortie, its exit
// code back (-1 when it did not exit on its own).
inline int LanceCommande(const std::string& sCommande, std::string& sSortie) {
    sSortie.clear();
    FILE* f = popen((sCommande + " 2>&1").c_str(), "r");
    if (f == nullptr) return -1;
    char t[512];
    while (std::fgets(t, sizeof t, f) != nullptr) sSortie += t;
    const int s = pclose(f);
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

// The bytes t written as the file sChemin (replacing it).
inline void EcritOctets(const std::string& sChemin, const std::vector<unsigned char>& t) {
    std::ofstream(sChemin, std::ios::binary)
        .write(reinterpret_cast<const char*>(t.data()), static_cast<std::streamsize>(t.size()));
}

// A fresh home under sDossier (emptied first), as a first start of an
// installed plug-in finds it: HOME there, no XDG folders, the timer as
// installed.
inline void MaisonNeuve(const std::string& sDossier) {
    std::filesystem::remove_all(sDossier);
    std::filesystem::create_directories(sDossier + "/maison");
    setenv("HOME", (sDossier + "/maison").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    unsetenv("VORA3_MINUTERIE_MANUELLE");
}
