#include "presets/CMarqueNumeros.h"

#include <cstdio>
#include <cstring>

#include "presets/CCataloguePresets.h"
#include "presets/CEcritureSure.h"
#include "presets/CSyntaxeRecords.h"

namespace {
constexpr const char* kCle = "NUMERO_MAX";
}  // namespace

std::string CMarqueNumeros::Chemin(const std::string& sDossierUtilisateur) {
    return sDossierUtilisateur.empty() ? std::string() : sDossierUtilisateur + kNomFichier;
}

int CMarqueNumeros::Lit(const std::string& sDossierUtilisateur) {
    const std::string sChemin = Chemin(sDossierUtilisateur);
    if (sChemin.empty()) return 0;
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin);
    if (f == nullptr) return 0;
    int iMarque = 0;
    char sJeton[CSyntaxeRecords::kTailleTampon];
    // Every record is read: the highest mark in the user range counts, any
    // other record or value is passed over.
    for (int r = CSyntaxeRecords::LectureChaine(f, sJeton); r == 0;) {
        if (std::strcmp(sJeton, kCle) != 0) {
            r = CSyntaxeRecords::LectureChaine(f, sJeton);
            continue;
        }
        r = CSyntaxeRecords::LectureChaine(f, sJeton);
        const int n = CSyntaxeRecords::EntierDepuisTexte(sJeton);
        if (n >= CCataloguePresets::kPremierUtilisateur && n <= CCataloguePresets::kDernierNumero && n > iMarque)
            iMarque = n;
    }
    std::fclose(f);
    return iMarque;
}

int CMarqueNumeros::Note(const std::string& sDossierUtilisateur, int iNumero) {
    const std::string sChemin = Chemin(sDossierUtilisateur);
    if (sChemin.empty()) return 1;
    if (iNumero <= Lit(sDossierUtilisateur)) return 0;
    char s[48];
    const int n = std::snprintf(s, sizeof s, "!%s#%d#\n", kCle, iNumero);
    return CEcritureSure::Ecrit(sChemin, s, static_cast<std::size_t>(n)) == CEcritureSure::kReussi ? 0 : 1;
}
