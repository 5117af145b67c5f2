#include "presets/CPublicationPreset.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CJournalEcriture.h"
#include "presets/CSyntaxeRecords.h"

namespace {

std::string NomSeul(const std::string& sChemin) { return sChemin.substr(sChemin.rfind('/') + 1); }

// The two files' paths; false for a number or folder that names none.
bool Noms(const std::string& sDossier, int iNumero, std::string& sInfo, std::string& sValeurs) {
    sInfo = CFichierInformation::NomFichier(sDossier, iNumero, ".inf");
    sValeurs = CFichierInformation::NomFichier(sDossier, iNumero, ".prt");
    return !sInfo.empty() && !sValeurs.empty();
}

// The number of a value file's name "presetNNNN.prt", or -1.
int NumeroValeurs(const char* s) {
    if (std::strncmp(s, "preset", 6) != 0) return -1;
    int n = 0, k = 0;
    const char* p = s + 6;
    for (; *p >= '0' && *p <= '9' && k < 6; ++p, ++k) n = n * 10 + (*p - '0');
    return k >= 4 && std::strcmp(p, ".prt") == 0 ? n : -1;
}

bool Existe(const std::string& s) { return ::access(s.c_str(), F_OK) == 0; }

// The journal's list for a store of the value file, then the information
// file (bValeurs false: the store removes the value file).
std::vector<CJournalEcriture::stFichier> Paire(const std::string& sNomValeurs, bool bValeurs, const std::string& sValeurs,
                                               const std::string& sNomInfo, const std::string& sInfo) {
    std::vector<CJournalEcriture::stFichier> v(2);
    v[0].sNom = NomSeul(sNomValeurs);
    v[0].bNouveau = bValeurs;
    v[0].sContenu = sValeurs;
    v[1].sNom = NomSeul(sNomInfo);
    v[1].sContenu = sInfo;
    return v;
}

// A store of both files up to its first publication: both temporaries
// written (a failure there changes nothing, the old preset stays
// byte-identical), then the journal that a kill leaves for the next start.
struct stStore {
    bool Prepare(const std::string& sDossier, int iNumero, const std::string& sInfo, const std::string& sValeurs) {
        return Noms(sDossier, iNumero, sNomInfo, sNomValeurs) &&
               valeurs.Prepare(sNomValeurs, sValeurs.data(), sValeurs.size()) == CEcritureSure::kReussi &&
               info.Prepare(sNomInfo, sInfo.data(), sInfo.size()) == CEcritureSure::kReussi &&
               j.Ouvre(sDossier, Paire(sNomValeurs, true, sValeurs, sNomInfo, sInfo)) == 0;
    }
    std::string sNomInfo, sNomValeurs;
    CEcritureSure info, valeurs;
    CJournalEcriture j;
};

}  // namespace

int CPublicationPreset::Nouveau(const std::string& sDossier, int iNumero, const std::string& sInfo,
                                const std::string& sValeurs) {
    stStore x;
    if (!x.Prepare(sDossier, iNumero, sInfo, sValeurs)) return 1;
    const int r = x.valeurs.PublieExclusif();
    if (r != CEcritureSure::kReussi) {
        // Nothing of ours was published: the files there are another's.
        x.j.Abandonne();
        return r == CEcritureSure::kExiste ? 2 : 1;
    }
    // The number is ours now. A live or damaged information file there is
    // another preset's: it is never replaced.
    const bool bTombe = CFichierInformation::ExisteInformationPreset(1, iNumero, sDossier) == 2 && Existe(x.sNomInfo);
    const int r2 = bTombe ? x.info.Publie() : x.info.PublieExclusif();
    if (r2 != CEcritureSure::kReussi) {
        CEcritureSure::PointArret();
        ::unlink(x.sNomValeurs.c_str());
        x.j.Abandonne();
        return r2 == CEcritureSure::kExiste ? 2 : 1;
    }
    x.j.Valide();
    CEcritureSure::PointArret();
    return 0;
}

int CPublicationPreset::Ecrase(const std::string& sDossier, int iNumero, const std::string& sInfo,
                               const std::string& sValeurs) {
    stStore x;
    if (!x.Prepare(sDossier, iNumero, sInfo, sValeurs)) return 1;
    if (x.valeurs.Publie() != CEcritureSure::kReussi || x.info.Publie() != CEcritureSure::kReussi) {
        x.j.Retablit();
        return 1;
    }
    x.j.Valide();
    CEcritureSure::PointArret();
    return 0;
}

int CPublicationPreset::Supprime(const std::string& sDossier, int iNumero) {
    std::string sNomInfo, sNomValeurs;
    if (!Noms(sDossier, iNumero, sNomInfo, sNomValeurs)) return 1;
    const std::string sTombe = CFichierInformation::kPierreTombale;
    CJournalEcriture j;
    if (j.Ouvre(sDossier, Paire(sNomValeurs, false, std::string(), sNomInfo, sTombe)) != 0) return 1;
    // The tombstone first; the value file goes only once it is in place.
    if (CEcritureSure::Ecrit(sNomInfo, sTombe) != CEcritureSure::kReussi) {
        j.Abandonne();
        return 1;
    }
    CEcritureSure::PointArret();
    ::unlink(sNomValeurs.c_str());
    j.Valide();
    CEcritureSure::PointArret();
    return 0;
}

void CPublicationPreset::Reprend(const std::string& sDossier, bool bUtilisateur) {
    if (sDossier.empty()) return;
    CJournalEcriture::Recupere(sDossier);
    CEcritureSure::NettoieTemporaires(sDossier);
    if (!bUtilisateur) return;
    std::vector<int> numeros;
    if (DIR* d = ::opendir(sDossier.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const int n = NumeroValeurs(e->d_name);
            if (n >= 0) numeros.push_back(n);
        }
        ::closedir(d);
    }
    for (int n : numeros) {
        std::string sInfo, sValeurs;
        if (!Noms(sDossier, n, sInfo, sValeurs)) continue;
        char sRadical[16];
        std::snprintf(sRadical, sizeof sRadical, "preset%.4d", n);
        // A store still running holds its journal from before its value
        // file until after its information file: the journal is looked at
        // first, then the information file.
        if (CJournalEcriture::JournalPresent(sDossier, sRadical)) continue;
        // A damaged information file set aside keeps its value file.
        if (Existe(sInfo + CFichierInformation::kSuffixeAbime) || Existe(CFichierInformation::NomFichier(sDossier, n, ".init")))
            continue;
        bool bListe = false;
        if (Existe(sInfo)) {
            std::FILE* f = CSyntaxeRecords::OuvreLecture(sInfo);
            bListe = f == nullptr || CFichierInformation::ClassePremierJeton(f) != CFichierInformation::kTombe;
            if (f != nullptr) std::fclose(f);
        }
        if (!bListe) ::unlink(sValeurs.c_str());
    }
}
