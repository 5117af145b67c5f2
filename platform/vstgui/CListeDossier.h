#pragma once

#include <string>
#include <vector>

namespace VSTGUI {

// What the file panel shows of one folder: its absolute path, its
// sub-folders (sorted, "." and hidden ones left out, ".." first when the
// folder has a parent) and its files (sorted, hidden ones left out), the
// files kept only when they match the filter unless every file is asked
// for. No window or drawing here: the panel and the tests share it.
class CListeDossier {
public:
    // Reads a folder. The path is made absolute and canonical; answers false
    // (and keeps the previous listing) when it cannot be opened.
    bool Lis(const std::string& sDossier);
    // Reads the current folder again (after a filter change).
    bool Relis() { return Lis(sDossier); }

    // The filter: one or more patterns separated by ';' ("*.zazu"); an
    // empty filter keeps every file. A file name matches when any pattern
    // matches it as a whole (shell wildcards * ? [..]).
    void SetFiltre(const std::string& sMotifs) { sFiltre = sMotifs; }
    const std::string& GetFiltre() const { return sFiltre; }
    bool AFiltre() const { return !sFiltre.empty(); }
    // "All files": the filter is not applied (it is kept for later).
    void SetTousFichiers(bool b) { bTousFichiers = b; }
    bool GetTousFichiers() const { return bTousFichiers; }

    const std::string& Dossier() const { return sDossier; }
    const std::vector<std::string>& Dossiers() const { return vDossiers; }
    const std::vector<std::string>& Fichiers() const { return vFichiers; }

    // The absolute path of an entry of this folder ("/dir" + "/" + name),
    // ".." giving the parent folder.
    std::string Chemin(const std::string& sNom) const;

    static bool CorrespondFiltre(const std::string& sNom, const std::string& sMotifs);
    // The folder a panel starts in: the one given when it exists and can be
    // read (made absolute), else the user's home folder, else "/".
    static std::string DossierDepart(const char* sDemande);
    static std::string DossierMaison();
    // The parent of an absolute folder path ("/" stays "/").
    static std::string Parent(const std::string& sDossier);

private:
    std::string sDossier;
    std::string sFiltre;
    bool bTousFichiers = false;
    std::vector<std::string> vDossiers;
    std::vector<std::string> vFichiers;
};

}  // namespace VSTGUI
