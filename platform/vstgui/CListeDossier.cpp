/*
 * Lists a folder through POSIX calls: Lis resolves the path with realpath, reads its entries with
 * readdir, stats each one to sort it into folders or filter-matching files, then sorts both lists.
 * The members change only once the whole read succeeds. Chemin and Parent build paths from that
 * canonical folder. DossierDepart falls back to DossierMaison, which tries HOME, then the password
 * entry, then "/".
 */
#include "platform/vstgui/CListeDossier.h"

#include <dirent.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace VSTGUI {

namespace {

// The canonical absolute form of a folder path, "" when it does not resolve.
std::string Canonique(const std::string& s) {
    if (s.empty()) return std::string();
    // With a null buffer, realpath allocates the result, which is freed below.
    char* p = realpath(s.c_str(), nullptr);
    if (p == nullptr) return std::string();
    std::string r(p);
    std::free(p);
    return r;
}

bool DossierLisible(const std::string& s) {
    struct stat st;
    if (s.empty() || stat(s.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Both read and search rights are needed: one to list the folder, the other to reach its
    // entries.
    return access(s.c_str(), R_OK | X_OK) == 0;
}

}  // namespace

bool CListeDossier::Lis(const std::string& sChemin) {
    const std::string sAbsolu = Canonique(sChemin);
    if (sAbsolu.empty()) return false;
    DIR* d = opendir(sAbsolu.c_str());
    if (d == nullptr) return false;
    std::vector<std::string> dossiers;
    std::vector<std::string> fichiers;
    while (struct dirent* e = readdir(d)) {
        const std::string sNom(e->d_name);
        if (sNom.empty() || sNom[0] == '.') continue;  // ".", ".." and hidden entries
        // Avoids a double slash at the root: "/" and "etc" give "/etc".
        std::string sComplet = sAbsolu == "/" ? "/" + sNom : sAbsolu + "/" + sNom;
        struct stat st;
        // stat follows links, so a link to a folder is listed as a folder.
        if (stat(sComplet.c_str(), &st) != 0) continue;  // a dangling link
        if (S_ISDIR(st.st_mode)) {
            dossiers.push_back(sNom);
        } else if (bTousFichiers || CorrespondFiltre(sNom, sFiltre)) {
            fichiers.push_back(sNom);
        }
    }
    closedir(d);
    std::sort(dossiers.begin(), dossiers.end());
    std::sort(fichiers.begin(), fichiers.end());
    // Inserted after the sort so ".." always comes first.
    if (sAbsolu != "/") dossiers.insert(dossiers.begin(), "..");
    sDossier = sAbsolu;
    // Swapped in only here, so a failed opendir or realpath leaves the old listing intact.
    vDossiers.swap(dossiers);
    vFichiers.swap(fichiers);
    return true;
}

std::string CListeDossier::Chemin(const std::string& sNom) const {
    if (sNom == "..") return Parent(sDossier);
    if (!sNom.empty() && sNom[0] == '/') return sNom;
    return sDossier == "/" ? "/" + sNom : sDossier + "/" + sNom;
}

bool CListeDossier::CorrespondFiltre(const std::string& sNom, const std::string& sMotifs) {
    if (sMotifs.empty()) return true;
    size_t debut = 0;
    bool bMotifVu = false;
    // The "<=" also handles the segment after the last ';'. For example, "*.a;;*.b" yields "*.a",
    // "" (skipped) and "*.b".
    while (debut <= sMotifs.size()) {
        size_t fin = sMotifs.find(';', debut);
        if (fin == std::string::npos) fin = sMotifs.size();
        const std::string sMotif = sMotifs.substr(debut, fin - debut);
        if (!sMotif.empty()) {
            bMotifVu = true;
            if (fnmatch(sMotif.c_str(), sNom.c_str(), FNM_PERIOD) == 0) return true;
        }
        debut = fin + 1;
    }
    return !bMotifVu;  // only separators: no filter at all
}

std::string CListeDossier::DossierMaison() {
    const char* sHome = std::getenv("HOME");
    // HOME is used only when it is absolute and names a readable folder.
    if (sHome != nullptr && sHome[0] == '/' && DossierLisible(sHome)) return Canonique(sHome);
    struct passwd pw;
    struct passwd* p = nullptr;
    char tampon[4096];
    if (getpwuid_r(getuid(), &pw, tampon, sizeof tampon, &p) == 0 && p != nullptr && p->pw_dir != nullptr &&
        DossierLisible(p->pw_dir))
        return Canonique(p->pw_dir);
    return "/";
}

std::string CListeDossier::DossierDepart(const char* sDemande) {
    if (sDemande != nullptr && sDemande[0] != '\0' && DossierLisible(sDemande)) {
        const std::string s = Canonique(sDemande);
        if (!s.empty()) return s;
    }
    return DossierMaison();
}

std::string CListeDossier::Parent(const std::string& sChemin) {
    std::string s = sChemin;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    const size_t n = s.rfind('/');
    if (n == std::string::npos || n == 0) return "/";
    return s.substr(0, n);
}

}  // namespace VSTGUI
