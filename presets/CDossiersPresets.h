#pragma once

#include <string>

// The folders of the preset library: the user folder (preferences folder +
// "/VORA-lab/VORA 3/User/", with "Matrix" and "Sequencer" in it) and the
// factory folder (the first place that holds the factory set; where none
// does, the embedded set is written once into the per-user data folder).
// Paths end with "/"; an empty path means that no file operation is done.
class CDossiersPresets {
public:
    static constexpr std::size_t kLongueurMaxUtilisateur = 200;

    // Sets up both folders (the start-up's first file work).
    void LectureRepertoireInstall();

    // The user folder when file work may go there: not empty and at most
    // 200 characters; else "".
    const std::string& Utilisateur() const { return sUtilisateur; }
    bool UtilisateurPermis() const { return !sUtilisateur.empty() && sUtilisateur.size() <= kLongueurMaxUtilisateur; }
    const std::string& Usine() const { return sUsine; }

    // Writes the embedded factory set into a folder (created with its
    // parents). 0 when every file was written.
    static int InstalleUsineEmbarquee(const std::string& sDossier);

    std::string sUtilisateur;
    std::string sUsine;
};
