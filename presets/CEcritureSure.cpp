#include "presets/CEcritureSure.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "presets/CListageDossier.h"
#include "presets/CVerrouDossier.h"

namespace {

std::atomic<int> sEchecs[CEcritureSure::kNbEtapes];
std::atomic<int> sArret{0};
std::atomic<int> sRefus{0};
std::atomic<int> sPlein{0};
std::atomic<void (*)(void*)> sPause{nullptr};
std::atomic<void*> sPauseDonnees{nullptr};

constexpr const char* kPrefixeEcriture = ".vora-ecriture-";
// Old files an older build kept while it replaced them.
constexpr const char* kPrefixeAncien = ".vora-ancien-";
// The journals of CJournalEcriture: completed at start, never swept blindly.
constexpr const char* kPrefixeJournal = ".vora-journal-";

bool Commence(const char* s, const char* sPrefixe) { return std::strncmp(s, sPrefixe, std::strlen(sPrefixe)) == 0; }

// The errors of a folder that has no hard links.
bool SansLiens(int iErreur) { return iErreur == EPERM || iErreur == EOPNOTSUPP || iErreur == EXDEV || iErreur == ENOSYS; }

// rename that never replaces: 0, or -1 with errno (EEXIST when the target exists).
int RenommeSansRemplacer(const char* sAvant, const char* sApres) {
    if (sRefus.load(std::memory_order_relaxed) & CEcritureSure::kRefusRenommageExclusif) {
        errno = EINVAL;
        return -1;
    }
#ifdef SYS_renameat2
    constexpr unsigned kNePasRemplacer = 1;  // RENAME_NOREPLACE
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, sAvant, AT_FDCWD, sApres, kNePasRemplacer));
#else
    (void)sAvant;
    (void)sApres;
    errno = ENOSYS;
    return -1;
#endif
}

// The calling thread's first failure since it was last cleared.
thread_local CEcritureSure::stEchec tEchec;

// Notes a failure on sChemin with the error iErreur, unless one is noted.
void NoteEchec(const std::string& sChemin, int iErreur, const char* sRaison = nullptr) {
    if (!tEchec.sChemin.empty()) return;
    tEchec.sChemin = sChemin.empty() ? std::string("?") : sChemin;
    tEchec.iErreur = iErreur;
    tEchec.sRaison = sRaison;
}

// True when the hook makes this occurrence of the step fail.
bool Echoue(CEcritureSure::eEtape iEtape) {
    int n = sEchecs[iEtape].load(std::memory_order_relaxed);
    while (n > 0) {
        if (sEchecs[iEtape].compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) return n == 1;
    }
    return false;
}

// True when the full-disk hook makes this write fail (and every later one).
bool Plein() {
    int n = sPlein.load(std::memory_order_relaxed);
    while (n > 1) {
        if (sPlein.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) return false;
    }
    return n == 1;
}

std::string Dossier(const std::string& sChemin) {
    const std::size_t i = sChemin.rfind('/');
    return i == std::string::npos ? std::string("./") : sChemin.substr(0, i + 1);
}

}  // namespace

void CEcritureSure::FixePause(void (*f)(void*), void* pDonnees) {
    sPauseDonnees.store(pDonnees, std::memory_order_release);
    sPause.store(f, std::memory_order_release);
}

int CEcritureSure::Prepare(const std::string& sCibleDemandee, const void* pDonnees, std::size_t iTaille) {
    if (void (*f)(void*) = sPause.load(std::memory_order_acquire)) f(sPauseDonnees.load(std::memory_order_acquire));
    Abandonne();
    if (sCibleDemandee.empty() || sCibleDemandee.back() == '/') {
        NoteEchec(sCibleDemandee, EINVAL);
        return kEchec;
    }
    // A rename would put a regular file in place of a device, a FIFO or a
    // socket (and fail on a folder only once the content is written).
    int iErreurCible = 0;
    if (const char* sRefus = RefusCible(sCibleDemandee, &iErreurCible)) {
        NoteEchec(sCibleDemandee, iErreurCible, sRefus);
        return kEchec;
    }
    // A hidden name in the same folder: the scans probe only "presetNNNN..."
    // and the settings names, and a rename within one folder is atomic.
    PointArret();
    if (Echoue(kCreation)) {
        NoteEchec(Dossier(sCibleDemandee), EIO);
        return kEchec;
    }
    const int fd = CreeVerrouille(Dossier(sCibleDemandee), kPrefixeEcriture, &sTemporaire);
    if (fd < 0) return kEchec;
    iFd = fd;
    sCible = sCibleDemandee;
    bool bOk = ::fchmod(fd, 0644) == 0;
    int iErreur = bOk ? 0 : errno;
    const char* p = static_cast<const char*>(pDonnees);
    std::size_t iReste = iTaille;
    while (bOk && iReste > 0) {
        PointArret();
        const bool bEchoue = Echoue(kEcriture);
        if (bEchoue || Plein()) {
            bOk = false;
            iErreur = bEchoue ? EIO : ENOSPC;
            break;
        }
        // A stop hook cuts the content in pieces, so that a kill can land
        // between two writes of one file.
        const std::size_t iMorceau = sArret.load(std::memory_order_relaxed) > 0 && iReste > 512 ? iReste / 2 : iReste;
        const ssize_t n = ::write(fd, p, iMorceau);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            bOk = false;
            iErreur = n < 0 ? errno : ENOSPC;
            break;
        }
        p += n;
        iReste -= static_cast<std::size_t>(n);
    }
    if (bOk && iTaille == 0) {
        const bool bEchoue = Echoue(kEcriture);
        if (bEchoue || Plein()) {
            bOk = false;
            iErreur = bEchoue ? EIO : ENOSPC;
        }
    }
    PointArret();
    if (bOk && ::fsync(fd) != 0) {
        bOk = false;
        iErreur = errno;
    }
    PointArret();
    // The descriptor stays open, and the lock held, until the publication.
    if (bOk && Echoue(kFermeture)) {
        bOk = false;
        iErreur = EIO;
    }
    if (!bOk) {
        NoteEchec(sCible, iErreur);
        Abandonne();
        return kEchec;
    }
    return kReussi;
}

int CEcritureSure::Publie() {
    if (sTemporaire.empty()) return kEchec;
    PointArret();
    const bool bEchoue = Echoue(kPublication);
    if (bEchoue || std::rename(sTemporaire.c_str(), sCible.c_str()) != 0) {
        NoteEchec(sCible, bEchoue ? EIO : errno);
        Abandonne();
        return kEchec;
    }
    sTemporaire.clear();
    Ferme();
    PointArret();
    return kReussi;
}

int CEcritureSure::PublieExclusif() {
    if (sTemporaire.empty()) return kEchec;
    PointArret();
    if (Echoue(kPublication)) {
        NoteEchec(sCible, EIO);
        Abandonne();
        return kEchec;
    }
    int iLien = -1;
    if (sRefus.load(std::memory_order_relaxed) & kRefusLien) errno = EPERM;
    else iLien = ::link(sTemporaire.c_str(), sCible.c_str());
    if (iLien != 0) {
        const int iErreur = errno;
        if (SansLiens(iErreur)) return PublieSansLien();
        if (iErreur != EEXIST) NoteEchec(sCible, iErreur);
        Abandonne();
        return iErreur == EEXIST ? kExiste : kEchec;
    }
    PointArret();
    Abandonne();
    PointArret();
    return kReussi;
}

int CEcritureSure::PublieSansLien() {
    // A rename that refuses to replace: one step, as the link.
    if (RenommeSansRemplacer(sTemporaire.c_str(), sCible.c_str()) == 0) {
        sTemporaire.clear();
        Ferme();
        PointArret();
        return kReussi;
    }
    if (errno == EEXIST) {
        Abandonne();
        return kExiste;
    }
    // Last: the target's name is claimed by an exclusive create, then the
    // whole content replaces the empty file claimed (the callers publish a
    // value file this way before the information file that lists it).
    const int fd = ::open(sCible.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int iErreur = errno;
        if (iErreur != EEXIST) NoteEchec(sCible, iErreur);
        Abandonne();
        return iErreur == EEXIST ? kExiste : kEchec;
    }
    ::close(fd);
    PointArret();
    if (std::rename(sTemporaire.c_str(), sCible.c_str()) != 0) {
        NoteEchec(sCible, errno);
        ::unlink(sCible.c_str());
        Abandonne();
        return kEchec;
    }
    sTemporaire.clear();
    Ferme();
    PointArret();
    return kReussi;
}

void CEcritureSure::Abandonne() {
    if (!sTemporaire.empty()) ::unlink(sTemporaire.c_str());
    sTemporaire.clear();
    Ferme();
}

void CEcritureSure::Ferme() {
    if (iFd >= 0) ::close(iFd);
    iFd = -1;
}

int CEcritureSure::Ecrit(const std::string& sCible, const void* pDonnees, std::size_t iTaille) {
    CEcritureSure e;
    if (e.Prepare(sCible, pDonnees, iTaille) != kReussi) return kEchec;
    return e.Publie();
}

int CEcritureSure::EcritNomme(const std::string& sNomme, const void* pDonnees, std::size_t iTaille) {
    int iErreur = 0;
    if (const char* sRefus = RefusCible(sNomme, &iErreur)) {
        NoteRefus(sNomme, iErreur, sRefus);
        return kEchec;
    }
    std::string sCible;
    if (!ResoutLien(sNomme, sCible)) {
        NoteRefus(sNomme, ENOENT, kLienPendant);
        return kEchec;
    }
    return Ecrit(sCible, pDonnees, iTaille);
}

bool CEcritureSure::ResoutLien(const std::string& sNomme, std::string& sCible) {
    sCible = sNomme;
    struct stat st {};
    if (::lstat(sNomme.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char* pReel = ::realpath(sNomme.c_str(), nullptr);
    if (pReel == nullptr) {
        sCible.clear();
        return false;
    }
    sCible = pReel;
    std::free(pReel);
    return true;
}

void CEcritureSure::FixeEchec(eEtape iEtape, int iRang) { sEchecs[iEtape].store(iRang, std::memory_order_relaxed); }

bool CEcritureSure::EchecEnAttente() {
    for (const std::atomic<int>& e : sEchecs)
        if (e.load(std::memory_order_relaxed) > 0) return true;
    return false;
}

void CEcritureSure::AnnuleEchecs() {
    for (std::atomic<int>& e : sEchecs) e.store(0, std::memory_order_relaxed);
    sPlein.store(0, std::memory_order_relaxed);
}

void CEcritureSure::OublieEchec() { tEchec = stEchec(); }

const CEcritureSure::stEchec& CEcritureSure::PremierEchec() { return tEchec; }

void CEcritureSure::NoteRefus(const std::string& sChemin, int iErreur, const char* sRaison) {
    NoteEchec(sChemin, iErreur, sRaison);
}

std::string CEcritureSure::Rapport(const char* sQuoi, const std::string& sOu) {
    return std::string(sQuoi != nullptr ? sQuoi : "Write") + " failed: " + Raison(sOu);
}

std::string CEcritureSure::Raison(const std::string& sOu) {
    if (tEchec.sChemin.empty()) return (sOu.empty() ? std::string("no folder") : sOu) + ": nothing was written";
    if (tEchec.sRaison != nullptr) return tEchec.sChemin + ": " + tEchec.sRaison;
    char sRaison[128];
    return tEchec.sChemin + ": " + ::strerror_r(tEchec.iErreur, sRaison, sizeof sRaison);
}

const char* CEcritureSure::RefusCible(const std::string& sChemin, int* pErreur) {
    struct stat st {};
    if (::stat(sChemin.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    if (pErreur != nullptr) *pErreur = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (S_ISDIR(st.st_mode)) return "a folder, not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a regular file";
    if (S_ISFIFO(st.st_mode)) return "a FIFO, not a regular file";
    return "not a regular file";
}

void CEcritureSure::FixePlein(int iRang) { sPlein.store(iRang, std::memory_order_relaxed); }

void CEcritureSure::FixeRefus(int iMasque) { sRefus.store(iMasque, std::memory_order_relaxed); }

bool CEcritureSure::EcritDescripteur(int fd, const std::string& sDossier, const std::string& s) {
    const char* p = s.data();
    std::size_t iReste = s.size();
    int iErreur = 0;
    while (iReste > 0) {
        PointArret();
        if (Plein()) {
            iErreur = ENOSPC;
            break;
        }
        const ssize_t n = ::write(fd, p, iReste);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            iErreur = n < 0 ? errno : ENOSPC;
            break;
        }
        p += n;
        iReste -= static_cast<std::size_t>(n);
    }
    if (iErreur == 0 && ::fsync(fd) != 0) iErreur = errno;
    if (iErreur == 0) return true;
    NoteEchec(sDossier, iErreur);
    return false;
}

int CEcritureSure::CreeVerrouille(const std::string& sDossier, const char* sPrefixe, std::string* pNom) {
    for (int iEssai = 0; iEssai < 8; ++iEssai) {
        std::string sModele = sDossier + sPrefixe + "XXXXXX";
        std::vector<char> nom(sModele.begin(), sModele.end());
        nom.push_back(0);
        const int fd = ::mkostemp(nom.data(), O_CLOEXEC);
        if (fd < 0) {
            NoteEchec(sDossier, errno);
            return -1;
        }
        // A start's sweep may take the lock of the new file first and remove
        // it: the lock is then ours on an unlinked file, and a new one is made.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            *pNom = nom.data();
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

int CEcritureSure::PrendVerrouMort(const std::string& sChemin) {
    const int fd = ::open(sChemin.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool CEcritureSure::EstTemporaire(const char* sNom) {
    return Commence(sNom, kPrefixeEcriture) || Commence(sNom, kPrefixeAncien) || Commence(sNom, kPrefixeJournal);
}

int CEcritureSure::NettoieTemporaires(const std::string& sDossier) {
    return NettoieTemporaires(sDossier, CListageDossier::Noms(sDossier));
}

int CEcritureSure::NettoieTemporaires(const std::string& sDossier, const std::vector<std::string>& tous) {
    if (sDossier.empty()) return 0;
    std::vector<std::string> noms;
    for (const std::string& s : tous)
        if (Commence(s.c_str(), kPrefixeEcriture) || Commence(s.c_str(), kPrefixeAncien) || s == CVerrouDossier::kNom)
            noms.push_back(s);
    int n = 0;
    for (const std::string& sNom : noms) {
        const std::string sChemin = sDossier + sNom;
        // A lock nobody holds: its writer is gone (or never locked it: an
        // older build's). The file is removed while the lock is ours.
        const int fd = PrendVerrouMort(sChemin);
        if (fd < 0) {
            // A link under our hidden name is no writer's: removed, never followed.
            struct stat st {};
            if (::lstat(sChemin.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(sChemin.c_str()) == 0) ++n;
            continue;
        }
        if (::unlink(sChemin.c_str()) == 0) ++n;
        ::close(fd);
    }
    return n;
}

void CEcritureSure::FixeArret(int iPas) { sArret.store(iPas, std::memory_order_relaxed); }

void CEcritureSure::PointArret() {
    int n = sArret.load(std::memory_order_relaxed);
    while (n > 0) {
        if (sArret.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) {
            if (n == 1) ::raise(SIGKILL);
            return;
        }
    }
}
