#pragma once

// What the render host's tests share: the tool run with its output captured,
// the test's own folders, the test plug-in and its two notes, and a pitch
// measured in a channel of a file read back.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/Commande.h"
#include "support/FichiersMidiWav.h"
#include "support/Mesures.h"

namespace banc_vora_render {

struct stExecution {
    int iCode = -1;
    std::string sSortie;
};

namespace fs = std::filesystem;

// Runs vora-render with the given arguments (after sPrefixe, shell commands
// that set up the process); stdout and stderr captured.
inline stExecution Lance(const std::string& sArguments, const std::string& sPrefixe = "") {
    stExecution r;
    r.iCode = LanceCommande(sPrefixe + std::string("'") + VORA_RENDER + "' " + sArguments, r.sSortie);
    return r;
}

// Frequency measured between two times of a channel.
inline double Frequence(const stWav& w, double dDebut, double dFin) {
    const std::size_t a = static_cast<std::size_t>(dDebut * w.iFreqEch);
    const std::size_t b = static_cast<std::size_t>(dFin * w.iFreqEch);
    return mesures::FrequenceParPassagesZero(w.tGauche.data() + a, b - a, w.iFreqEch);
}

inline const std::string kDossier = VORA_DOSSIER_ESSAIS;
inline const std::string kPlugin = VORA_PLUGIN_TEST;

// A fresh, empty folder of the test's own.
inline std::string DossierVide(const std::string& sNom) {
    const fs::path d = fs::path(kDossier) / sNom;
    fs::remove_all(d);
    fs::create_directories(d);
    return d.string();
}

inline std::size_t NombreFichiers(const std::string& sDossier) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(sDossier), fs::directory_iterator()));
}

// Two notes of the test plug-in, half a second each at 120 BPM.
inline const std::vector<unsigned char> kDeuxNotes = {0x00, 0x90, 69, 100, 0x83, 0x60, 0x80, 69, 0,
                                                      0x00, 0x90, 76, 100, 0x83, 0x60, 0x80, 76, 0};

inline std::size_t NombreLignes(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace banc_vora_render
