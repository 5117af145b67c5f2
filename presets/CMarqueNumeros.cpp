#include "presets/CMarqueNumeros.h"

#include <unistd.h>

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
    // An editor may have put a byte-order mark before the first record.
    CSyntaxeRecords::SauteMarqueOrdre(f);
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

CMarqueNumeros::stEtat CMarqueNumeros::Etat(const std::string& sDossierUtilisateur) {
    stEtat e;
    const std::string sChemin = Chemin(sDossierUtilisateur);
    if (sChemin.empty() || ::access(sChemin.c_str(), F_OK) != 0) return e;
    e.bExiste = true;
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin);
    // A file no writer of ours made: left as it is.
    e.bLu = f != nullptr;
    if (f == nullptr) return e;
    char t[256];
    std::size_t n;
    while ((n = std::fread(t, 1, sizeof t, f)) > 0) e.sContenu.append(t, n);
    std::fclose(f);
    return e;
}

void CMarqueNumeros::Remet(const std::string& sDossierUtilisateur, const stEtat& e, int iNumero) {
    const std::string sChemin = Chemin(sDossierUtilisateur);
    if (sChemin.empty() || Lit(sDossierUtilisateur) != iNumero) return;
    // The thread's first failure stays the one that stopped the store.
    if (!e.bExiste) ::unlink(sChemin.c_str());
    else if (e.bLu) CEcritureSure::Ecrit(sChemin, e.sContenu);
}
