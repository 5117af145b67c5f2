#include "presets/CJournalEcriture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "presets/CEcritureSure.h"
#include "presets/CListageDossier.h"
#include "presets/CSyntaxeRecords.h"

namespace {

constexpr const char* kPrefixe = ".vora-journal-";
constexpr const char* kEntete = "VORA-JOURNAL 1\n";
constexpr const char* kFin = "FIN\n";
// A journal holds at most a few files of at most kTailleMaxFichier each.
constexpr long kTailleMaxJournal = 8 * CSyntaxeRecords::kTailleMaxFichier;
constexpr std::size_t kTailleMaxNom = 255;

// The content of a file of our folder: false when it is absent; a file
// the readers refuse (a link, far too large) reads as absent too.
bool LitEtat(const std::string& sChemin, std::string& s) {
    s.clear();
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin);
    if (f == nullptr) return false;
    char t[4096];
    std::size_t n;
    while ((n = std::fread(t, 1, sizeof t, f)) > 0) s.append(t, n);
    std::fclose(f);
    return true;
}

bool LitDescripteur(int fd, std::string& s) {
    s.clear();
    char t[4096];
    for (;;) {
        const ssize_t n = ::read(fd, t, sizeof t);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        s.append(t, static_cast<std::size_t>(n));
        if (static_cast<long>(s.size()) > kTailleMaxJournal) return false;
    }
}

// A plain name of the folder: no path, not hidden, not too long.
bool NomSimple(const std::string& s) {
    return !s.empty() && s.size() <= kTailleMaxNom && s[0] != '.' && s.find('/') == std::string::npos &&
           s.find('\0') == std::string::npos;
}

// "<key> <number>\n" at i; the number goes to *pValeur.
bool LitLigne(const std::string& s, std::size_t& i, char cCle, unsigned long long* pValeur, int iBase = 10) {
    if (i + 2 > s.size() || s[i] != cCle || s[i + 1] != ' ') return false;
    const std::size_t j = s.find('\n', i + 2);
    if (j == std::string::npos || j == i + 2 || j - i > 24) return false;
    unsigned long long v = 0;
    for (std::size_t k = i + 2; k < j; ++k) {
        const char c = s[k];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (iBase == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return false;
        v = v * static_cast<unsigned>(iBase) + static_cast<unsigned>(d);
    }
    *pValeur = v;
    i = j + 1;
    return true;
}

// n bytes at i followed by a line feed.
bool LitOctets(const std::string& s, std::size_t& i, unsigned long long n, std::string& d) {
    if (n > static_cast<unsigned long long>(s.size()) || i + n + 1 > s.size() || s[i + n] != '\n') return false;
    d.assign(s, i, static_cast<std::size_t>(n));
    i += static_cast<std::size_t>(n) + 1;
    return true;
}

std::string Radical(const std::string& sNom) {
    const std::size_t i = sNom.find('.');
    return i == std::string::npos ? sNom : sNom.substr(0, i);
}

}  // namespace

std::uint64_t CJournalEcriture::Hash(const std::string& s) {
    std::uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::string CJournalEcriture::Rendu(const std::vector<stEntree>& entrees) {
    std::string s = kEntete;
    char t[64];
    for (const stEntree& e : entrees) {
        std::snprintf(t, sizeof t, "F %zu\n", e.sNom.size());
        s += t;
        s += e.sNom + "\n";
        std::snprintf(t, sizeof t, "A %zu\n", e.bAncien ? e.sAncien.size() + 1 : std::size_t{0});
        s += t;
        if (e.bAncien) s += e.sAncien + "\n";
        std::snprintf(t, sizeof t, "N %d\nH %016" PRIx64 "\n", e.bNouveau ? 1 : 0, e.iHashNouveau);
        s += t;
    }
    return s + kFin;
}

bool CJournalEcriture::Lit(const std::string& s, std::vector<stEntree>& entrees) {
    entrees.clear();
    const std::size_t iEntete = std::strlen(kEntete);
    if (s.compare(0, iEntete, kEntete) != 0) return false;
    std::size_t i = iEntete;
    while (i < s.size() && s.compare(i, std::string::npos, kFin) != 0) {
        stEntree e;
        unsigned long long n = 0, a = 0, b = 0, h = 0;
        if (!LitLigne(s, i, 'F', &n) || !LitOctets(s, i, n, e.sNom) || !NomSimple(e.sNom)) return false;
        // "A 0": absent; "A k": k - 1 bytes of old content.
        if (!LitLigne(s, i, 'A', &a)) return false;
        e.bAncien = a > 0;
        if (e.bAncien && !LitOctets(s, i, a - 1, e.sAncien)) return false;
        if (!LitLigne(s, i, 'N', &b) || b > 1 || !LitLigne(s, i, 'H', &h, 16)) return false;
        e.bNouveau = b == 1;
        e.iHashNouveau = h;
        entrees.push_back(e);
        if (entrees.size() > 8) return false;
    }
    return i < s.size() && !entrees.empty();
}

int CJournalEcriture::Ouvre(const std::string& sDossierDemande, const std::vector<stFichier>& fichiers) {
    Abandonne();
    if (fichiers.empty()) return 1;
    mEntrees.clear();
    for (const stFichier& f : fichiers) {
        if (!NomSimple(f.sNom)) return 1;
        stEntree e;
        e.sNom = f.sNom;
        e.bAncien = LitEtat(sDossierDemande + f.sNom, e.sAncien);
        e.bNouveau = f.bNouveau;
        e.iHashNouveau = f.bNouveau ? Hash(f.sContenu) : 0;
        mEntrees.push_back(e);
    }
    const std::string sPrefixe = std::string(kPrefixe) + Radical(fichiers[0].sNom) + "-";
    const int fd = CEcritureSure::CreeVerrouille(sDossierDemande, sPrefixe.c_str(), &sJournal);
    if (fd < 0) return 1;
    iFd = fd;
    sDossier = sDossierDemande;
    // Whole and on disk before any file of the store is published.
    if (!CEcritureSure::EcritDescripteur(fd, sDossierDemande, Rendu(mEntrees))) {
        Valide();
        return 1;
    }
    CEcritureSure::PointArret();
    return 0;
}

void CJournalEcriture::Valide() {
    if (!sJournal.empty()) ::unlink(sJournal.c_str());
    sJournal.clear();
    if (iFd >= 0) ::close(iFd);
    iFd = -1;
}

int CJournalEcriture::RemetAnciens(const std::string& sDossier, const std::vector<stEntree>& entrees) {
    int r = 0;
    // The last file first: a store publishes the information file last, so
    // its undoing takes it first (a preset being undone is unlisted first).
    for (auto it = entrees.rbegin(); it != entrees.rend(); ++it) {
        const std::string sChemin = sDossier + it->sNom;
        if (it->bAncien) {
            if (CEcritureSure::Ecrit(sChemin, it->sAncien) != CEcritureSure::kReussi) r = 1;
        } else if (::unlink(sChemin.c_str()) != 0 && errno != ENOENT) {
            r = 1;
        }
    }
    return r;
}

int CJournalEcriture::Retablit() {
    if (sJournal.empty()) return 0;
    if (RemetAnciens(sDossier, mEntrees) != 0) {
        // Left for the next start: the lock goes with the descriptor.
        sJournal.clear();
        if (iFd >= 0) ::close(iFd);
        iFd = -1;
        return 1;
    }
    Valide();
    return 0;
}

int CJournalEcriture::Recupere(const std::string& sDossier) {
    return Recupere(sDossier, CListageDossier::Noms(sDossier));
}

int CJournalEcriture::Recupere(const std::string& sDossier, const std::vector<std::string>& tous) {
    if (sDossier.empty()) return 0;
    std::vector<std::string> noms;
    for (const std::string& s : tous)
        if (s.compare(0, std::strlen(kPrefixe), kPrefixe) == 0) noms.push_back(s);
    int n = 0;
    for (const std::string& sNom : noms) {
        const std::string sChemin = sDossier + sNom;
        // Held: a live store. Ours while we complete it, so that two starts
        // never undo it twice.
        const int fd = CEcritureSure::PrendVerrouMort(sChemin);
        if (fd < 0) {
            struct stat st {};
            if (::lstat(sChemin.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(sChemin.c_str());
            continue;
        }
        std::string s;
        std::vector<stEntree> entrees;
        bool bGarde = false;
        // A journal cut short: its writer died before publishing anything.
        if (LitDescripteur(fd, s) && Lit(s, entrees)) {
            bool bDuStore = true;
            for (const stEntree& e : entrees) {
                std::string sActuel;
                const bool bPresent = LitEtat(sDossier + e.sNom, sActuel);
                const bool bAncien = bPresent == e.bAncien && (!bPresent || sActuel == e.sAncien);
                const bool bNouveau = bPresent == e.bNouveau && (!bPresent || Hash(sActuel) == e.iHashNouveau);
                // An empty file where none was: the name a folder without
                // hard links claims by an exclusive create before the
                // content is renamed over it (CEcritureSure). No other
                // writer can have claimed the name while it stood there.
                const bool bReserve = bPresent && !e.bAncien && e.bNouveau && sActuel.empty();
                bDuStore = bDuStore && (bAncien || bNouveau || bReserve);
            }
            // Files a later store wrote are left to it.
            if (bDuStore) bGarde = RemetAnciens(sDossier, entrees) != 0;
        }
        if (!bGarde) ::unlink(sChemin.c_str());
        ::close(fd);
        ++n;
    }
    return n;
}

std::string CJournalEcriture::RadicalJournal(const std::string& sNom) {
    // ".vora-journal-<stem>-XXXXXX": the stem stands between the prefix and
    // the last "-".
    const std::size_t iPrefixe = std::strlen(kPrefixe);
    if (sNom.compare(0, iPrefixe, kPrefixe) != 0) return std::string();
    const std::size_t i = sNom.rfind('-');
    return i == std::string::npos || i < iPrefixe ? std::string() : sNom.substr(iPrefixe, i - iPrefixe);
}
