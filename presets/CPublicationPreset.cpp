#include "presets/CPublicationPreset.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CJournalEcriture.h"
#include "presets/CListageDossier.h"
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

// Longer than any tombstone of ours (with a byte-order mark and line breaks).
constexpr off_t kTailleTombeMax = 64;

// Whether the value file of number n has a preset that claims it: a live
// (or unreadable) information file, a damaged one set aside, or a ".init"
// file. A tombstone claims none.
bool Listee(const std::string& sDossier, int n, const std::string& sInfo) {
    if (Existe(sInfo + CFichierInformation::kSuffixeAbime) || Existe(CFichierInformation::NomFichier(sDossier, n, ".init")))
        return true;
    struct stat st {};
    if (::lstat(sInfo.c_str(), &st) != 0) return false;
    // A tombstone is a few bytes ("!removed#"): a longer file is a preset's
    // (live or damaged) and claims its value file without being opened, so
    // that a start's recovery does not read every information file.
    if (st.st_size > kTailleTombeMax) return true;
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sInfo);
    const bool bListe = f == nullptr || CFichierInformation::ClassePremierJeton(f) != CFichierInformation::kTombe;
    if (f != nullptr) std::fclose(f);
    return bListe;
}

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
    // One listing serves the whole recovery, whatever the folder holds.
    const std::vector<std::string> noms = CListageDossier::Noms(sDossier);
    CJournalEcriture::Recupere(sDossier, noms);
    CEcritureSure::NettoieTemporaires(sDossier, noms);
    if (!bUtilisateur) return;
    // The value files that no information file lists (nor a damaged one
    // set aside, nor a ".init" file).
    std::vector<int> orphelins;
    for (const std::string& sNom : noms) {
        const int n = NumeroValeurs(sNom.c_str());
        std::string sInfo, sValeurs;
        if (n < 0 || !Noms(sDossier, n, sInfo, sValeurs) || Listee(sDossier, n, sInfo)) continue;
        orphelins.push_back(n);
    }
    if (orphelins.empty()) return;
    // A store still running holds its journal from before its value file
    // until after its information file: the journals are looked at in a
    // listing made after the value files were seen (so a live store's is
    // in it), then each information file again.
    std::set<std::string> journaux;
    for (const std::string& sNom : CListageDossier::Noms(sDossier)) {
        const std::string sRadical = CJournalEcriture::RadicalJournal(sNom);
        if (!sRadical.empty()) journaux.insert(sRadical);
    }
    for (int n : orphelins) {
        std::string sInfo, sValeurs;
        if (!Noms(sDossier, n, sInfo, sValeurs)) continue;
        char sRadical[16];
        std::snprintf(sRadical, sizeof sRadical, "preset%.4d", n);
        if (journaux.count(sRadical) != 0 || Listee(sDossier, n, sInfo)) continue;
        ::unlink(sValeurs.c_str());
    }
}
