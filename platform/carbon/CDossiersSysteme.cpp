/*
 * Answers the folder questions of the preset library from the environment and the password
 * database, unless a process-wide hook set by FixeCrochet overrides them. Each lookup first copies
 * the whole hook under its mutex (Crochet), so it reads one consistent snapshot without holding
 * the lock. It then falls back to the XDG variables, and after those to the home folder found by
 * Maison. Bases are trimmed of trailing slashes before a subfolder is appended, so a home of
 * "/home/u/" gives "/home/u/.config". The file operations at the end are thin wrappers over stat,
 * mkdir and rename that answer 0 or 1.
 */
#include "platform/carbon/CDossiersSysteme.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#ifndef VORA_DOSSIER_DONNEES_USINE
// The build's factory data folder, used as the first candidate unless the hook sets
// bDonneesConfigurees.
#define VORA_DOSSIER_DONNEES_USINE "/usr/local/share/VORA-lab/VORA 3/"
#endif

namespace {

// Appended to a base that has no trailing slash, so each data folder built with it ends with "/".
constexpr const char* kSousDossierProduit = "/VORA-lab/VORA 3/";

std::mutex sVerrouCrochet;
// While false, every field of sCrochet is ignored by the lookups.
bool sCrochetActif = false;
stCrochetDossiers sCrochet;

// Copies the whole hook under the lock; false leaves c at its defaults.
bool Crochet(stCrochetDossiers& c) {
    std::lock_guard<std::mutex> verrou(sVerrouCrochet);
    if (!sCrochetActif) return false;
    c = sCrochet;
    return true;
}

// Null is not absolute, so an unset variable and a relative value are both treated as absent.
bool Absolu(const char* s) { return s != nullptr && s[0] == '/'; }

// The home folder: $HOME when absolute, else the password database's entry.
int Maison(std::string& s) {
    stCrochetDossiers c;
    // The hook can make the lookup fail even when HOME is set.
    if (Crochet(c) && c.bSansMaison) return 1;
    const char* sHome = std::getenv("HOME");
    if (Absolu(sHome)) {
        s = sHome;
        return 0;
    }
    struct passwd pw;
    struct passwd* p = nullptr;
    char tampon[4096];
    // The fixed 4096-byte buffer must hold the whole entry; if it does not, the call fails and
    // Maison answers 1.
    if (getpwuid_r(getuid(), &pw, tampon, sizeof tampon, &p) == 0 && p != nullptr && Absolu(p->pw_dir)) {
        s = p->pw_dir;
        return 0;
    }
    return 1;
}

// Keeps a lone "/" so the root survives: "/a//" becomes "/a" and "/" stays "/".
std::string SansBarreFinale(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

int CDossiersSysteme::RepertoirePreferences(std::string& sChemin) {
    stCrochetDossiers c;
    if (Crochet(c)) {
        // The hook's root wins even over XDG_CONFIG_HOME and is used as given, even when empty or
        // relative.
        if (c.bPreferences) {
            sChemin = SansBarreFinale(c.sPreferences);
            return 0;
        }
        // With the hook's bSansMaison, XDG_CONFIG_HOME is never consulted.
        if (c.bSansMaison) return 1;
    }
    const char* sConfig = std::getenv("XDG_CONFIG_HOME");
    if (Absolu(sConfig)) {
        sChemin = SansBarreFinale(sConfig);
        return 0;
    }
    std::string sMaison;
    if (Maison(sMaison) != 0) return 1;
    sChemin = SansBarreFinale(sMaison) + "/.config";
    return 0;
}

int CDossiersSysteme::RepertoireDonneesUtilisateur(std::string& sChemin) {
    // The hook is not read here; only Maison honours bSansMaison, so an absolute XDG_DATA_HOME
    // still succeeds.
    const char* sDonnees = std::getenv("XDG_DATA_HOME");
    if (Absolu(sDonnees)) {
        sChemin = SansBarreFinale(sDonnees) + kSousDossierProduit;
        return 0;
    }
    std::string sMaison;
    if (Maison(sMaison) != 0) return 1;
    sChemin = SansBarreFinale(sMaison) + "/.local/share" + kSousDossierProduit;
    return 0;
}

std::vector<std::string> CDossiersSysteme::DossiersUsinePossibles() {
    std::vector<std::string> v;
    stCrochetDossiers c;
    const bool bCrochet = Crochet(c);
    // An empty folder configured by the hook drops this candidate entirely.
    std::string sConfigure = bCrochet && c.bDonneesConfigurees ? c.sDonneesConfigurees : VORA_DOSSIER_DONNEES_USINE;
    if (!sConfigure.empty()) {
        if (sConfigure.back() != '/') sConfigure += '/';
        v.push_back(sConfigure);
    }
    std::string sUtilisateur;
    if (RepertoireDonneesUtilisateur(sUtilisateur) == 0) v.push_back(sUtilisateur);
    const char* sDirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty XDG_DATA_DIRS falls back to the usual two system folders.
    const std::string sListe = sDirs != nullptr && sDirs[0] != 0 ? sDirs : "/usr/local/share/:/usr/share/";
    std::size_t i = 0;
    // The `<=` bound lets the text after the last colon count as an entry: "/a:/b" yields "/a"
    // (i=0, j=2), then "/b" (i=3, j=5), then stops at i=6; empty and relative entries are skipped.
    while (i <= sListe.size()) {
        std::size_t j = sListe.find(':', i);
        if (j == std::string::npos) j = sListe.size();
        const std::string sEntree = sListe.substr(i, j - i);
        if (Absolu(sEntree.c_str())) v.push_back(SansBarreFinale(sEntree) + kSousDossierProduit);
        i = j + 1;
    }
    return v;
}

bool CDossiersSysteme::DossierUsineImpose(std::string& sChemin) {
    stCrochetDossiers c;
    if (!Crochet(c) || !c.bUsine) return false;
    sChemin = c.sUsine;
    // The hook's folder is not checked for being absolute; it only gains a final slash.
    if (!sChemin.empty() && sChemin.back() != '/') sChemin += '/';
    return true;
}

std::string CDossiersSysteme::RacineApplicationsAnciennes() {
    stCrochetDossiers c;
    if (!Crochet(c)) return std::string();
    return SansBarreFinale(c.sApplicationsAnciennes);
}

bool CDossiersSysteme::Existe(const std::string& sChemin) {
    struct stat st;
    return !sChemin.empty() && ::stat(sChemin.c_str(), &st) == 0;
}

bool CDossiersSysteme::EstDossier(const std::string& sChemin) {
    struct stat st;
    return !sChemin.empty() && ::stat(sChemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An existing path counts as success only when it is a folder; an existing file there fails.
int CDossiersSysteme::CreeDossier(const std::string& sChemin) {
    if (sChemin.empty()) return 1;
    if (::mkdir(sChemin.c_str(), 0755) == 0) return 0;
    return errno == EEXIST && EstDossier(sChemin) ? 0 : 1;
}

int CDossiersSysteme::CreeChemin(const std::string& sChemin) {
    if (!Absolu(sChemin.c_str())) return 1;
    std::size_t i = 1;
    // Creates each prefix in turn: for "/a/b" it makes "/a" (j=2), then "/a/b" (j=4). Empty
    // components such as those in "//" are skipped by j > i, and "/" alone creates nothing and
    // answers 0.
    while (i <= sChemin.size()) {
        std::size_t j = sChemin.find('/', i);
        if (j == std::string::npos) j = sChemin.size();
        if (j > i && CreeDossier(sChemin.substr(0, j)) != 0) return 1;
        i = j + 1;
    }
    return 0;
}

int CDossiersSysteme::Deplace(const std::string& sSource, const std::string& sDestination) {
    if (sSource.empty() || sDestination.empty()) return 1;
    // rename either moves the whole object or changes nothing (EXDEV included).
    return std::rename(sSource.c_str(), sDestination.c_str()) == 0 ? 0 : 1;
}

void CDossiersSysteme::FixeCrochet(const stCrochetDossiers& crochet) {
    std::lock_guard<std::mutex> verrou(sVerrouCrochet);
    sCrochet = crochet;
    sCrochetActif = true;
}

void CDossiersSysteme::RetireCrochet() {
    std::lock_guard<std::mutex> verrou(sVerrouCrochet);
    // Resets the fields as well, so a later FixeCrochet starts from defaults.
    sCrochet = stCrochetDossiers();
    sCrochetActif = false;
}
