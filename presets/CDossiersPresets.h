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
    // parents). 0 when every file was written. The file that marks a folder
    // as holding the set is written last, and only once every other file
    // is in place: a set that could not be written whole is never taken for
    // one, and the next start writes it again.
    static int InstalleUsineEmbarquee(const std::string& sDossier);

    // True when this start had to write the embedded set and could not
    // write all of it (a full or read-only disk): the library then plays
    // the embedded Init program from memory.
    bool UsineNonEcrite() const { return bUsineNonEcrite; }

    std::string sUtilisateur;
    std::string sUsine;
    bool bUsineNonEcrite = false;
};
