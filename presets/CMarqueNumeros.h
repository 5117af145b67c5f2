#pragma once

#include <string>

// The library's high-water mark of preset numbers: the file "Numeros" in
// the user folder holds the highest user number ever given there
// ("!NUMERO_MAX#%d#"). A new preset's number is always above it, so a
// number once given is never given again within the library, even where
// the deleted preset's tombstone was removed since: a host's project that
// names the number never finds another preset there. The library's own
// files (tombstones included) count too, so a library without the file (an
// older version's, or one where it was lost) keeps working.
class CMarqueNumeros {
public:
    static constexpr const char* kNomFichier = "Numeros";

    static std::string Chemin(const std::string& sDossierUtilisateur);
    // The mark, or 0 when there is none: no file, one that cannot be read,
    // or one without a mark in the user range (read tolerantly, whatever
    // else it holds).
    static int Lit(const std::string& sDossierUtilisateur);
    // Raises the mark to iNumero (nothing when it is already as high):
    // 0, or 1 when the file cannot be written (the old one stays whole).
    // The caller holds the folder's lock (CVerrouDossier).
    static int Note(const std::string& sDossierUtilisateur, int iNumero);

    // The file as it is, so that a mark raised for a preset that could not
    // be published is put back (nothing of a failed store stays).
    struct stEtat {
        bool bExiste = false;
        bool bLu = false;  // read whole (a file of ours)
        std::string sContenu;
    };
    static stEtat Etat(const std::string& sDossierUtilisateur);
    // Puts the file back as e had it (removed when it did not exist), while
    // it still holds the mark iNumero this writer raised it to (a writer
    // that holds no folder's lock may meet another one's higher mark:
    // that stays); where that cannot be done the mark stays higher, which
    // only skips a number.
    static void Remet(const std::string& sDossierUtilisateur, const stEtat& e, int iNumero);
};
