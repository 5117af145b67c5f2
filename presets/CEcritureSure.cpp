#include "presets/CEcritureSure.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::atomic<int> sEchecs[CEcritureSure::kNbEtapes];
std::atomic<int> sArret{0};

constexpr const char* kPrefixeEcriture = ".vora-ecriture-";
constexpr const char* kPrefixeAncien = ".vora-ancien-";

// The hidden name of a temporary or kept file of this process, with the
// XXXXXX that mkstemp fills.
std::string Modele(const std::string& sDossier, const char* sPrefixe) {
    return sDossier + sPrefixe + std::to_string(static_cast<long>(::getpid())) + "-XXXXXX";
}

// True when the hook makes this occurrence of the step fail.
bool Echoue(CEcritureSure::eEtape iEtape) {
    int n = sEchecs[iEtape].load(std::memory_order_relaxed);
    while (n > 0) {
        if (sEchecs[iEtape].compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) return n == 1;
    }
    return false;
}

std::string Dossier(const std::string& sChemin) {
    const std::size_t i = sChemin.rfind('/');
    return i == std::string::npos ? std::string("./") : sChemin.substr(0, i + 1);
}

}  // namespace

int CEcritureSure::Prepare(const std::string& sCibleDemandee, const void* pDonnees, std::size_t iTaille) {
    Abandonne();
    if (sCibleDemandee.empty() || sCibleDemandee.back() == '/') return kEchec;
    // A hidden name in the same folder: the scans probe only "presetNNNN..."
    // and the settings names, and a rename within one folder is atomic.
    std::string sModele = Modele(Dossier(sCibleDemandee), kPrefixeEcriture);
    std::vector<char> nom(sModele.begin(), sModele.end());
    nom.push_back(0);
    PointArret();
    if (Echoue(kCreation)) return kEchec;
    const int fd = ::mkstemp(nom.data());
    if (fd < 0) return kEchec;
    sTemporaire = nom.data();
    sCible = sCibleDemandee;
    bool bOk = ::fchmod(fd, 0644) == 0;
    const char* p = static_cast<const char*>(pDonnees);
    std::size_t iReste = iTaille;
    while (bOk && iReste > 0) {
        PointArret();
        if (Echoue(kEcriture)) {
            bOk = false;
            break;
        }
        // A stop hook cuts the content in pieces, so that a kill can land
        // between two writes of one file.
        const std::size_t iMorceau = sArret.load(std::memory_order_relaxed) > 0 && iReste > 512 ? iReste / 2 : iReste;
        const ssize_t n = ::write(fd, p, iMorceau);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            bOk = false;
            break;
        }
        p += n;
        iReste -= static_cast<std::size_t>(n);
    }
    if (bOk && iTaille == 0 && Echoue(kEcriture)) bOk = false;
    PointArret();
    if (bOk && ::fsync(fd) != 0) bOk = false;
    PointArret();
    if (Echoue(kFermeture)) bOk = false;
    if (::close(fd) != 0) bOk = false;
    if (!bOk) {
        Abandonne();
        return kEchec;
    }
    return kReussi;
}

int CEcritureSure::Publie() {
    if (sTemporaire.empty()) return kEchec;
    PointArret();
    if (Echoue(kPublication) || std::rename(sTemporaire.c_str(), sCible.c_str()) != 0) {
        Abandonne();
        return kEchec;
    }
    sTemporaire.clear();
    PointArret();
    return kReussi;
}

int CEcritureSure::PublieExclusif() {
    if (sTemporaire.empty()) return kEchec;
    PointArret();
    if (Echoue(kPublication)) {
        Abandonne();
        return kEchec;
    }
    if (::link(sTemporaire.c_str(), sCible.c_str()) != 0) {
        const int iErreur = errno;
        Abandonne();
        return iErreur == EEXIST ? kExiste : kEchec;
    }
    PointArret();
    ::unlink(sTemporaire.c_str());
    sTemporaire.clear();
    PointArret();
    return kReussi;
}

void CEcritureSure::Abandonne() {
    if (!sTemporaire.empty()) ::unlink(sTemporaire.c_str());
    sTemporaire.clear();
}

int CEcritureSure::Ecrit(const std::string& sCible, const void* pDonnees, std::size_t iTaille) {
    CEcritureSure e;
    if (e.Prepare(sCible, pDonnees, iTaille) != kReussi) return kEchec;
    return e.Publie();
}

void CEcritureSure::FixeEchec(eEtape iEtape, int iRang) { sEchecs[iEtape].store(iRang, std::memory_order_relaxed); }

bool CEcritureSure::EchecEnAttente() {
    for (const std::atomic<int>& e : sEchecs)
        if (e.load(std::memory_order_relaxed) > 0) return true;
    return false;
}

void CEcritureSure::AnnuleEchecs() {
    for (std::atomic<int>& e : sEchecs) e.store(0, std::memory_order_relaxed);
}

std::string CEcritureSure::NomAncien(const std::string& sDossier) {
    std::string sModele = Modele(sDossier, kPrefixeAncien);
    const int fd = ::mkstemp(&sModele[0]);
    if (fd < 0) return std::string();
    ::close(fd);
    // Only the unique name is wanted: the caller links the old file there.
    ::unlink(sModele.c_str());
    return sModele;
}

bool CEcritureSure::EstTemporaire(const char* sNom) {
    return std::strncmp(sNom, kPrefixeEcriture, std::strlen(kPrefixeEcriture)) == 0 ||
           std::strncmp(sNom, kPrefixeAncien, std::strlen(kPrefixeAncien)) == 0;
}

int CEcritureSure::NettoieTemporaires(const std::string& sDossier) {
    if (sDossier.empty()) return 0;
    DIR* d = ::opendir(sDossier.c_str());
    if (d == nullptr) return 0;
    std::vector<std::string> morts;
    while (const dirent* e = ::readdir(d)) {
        const char* sNom = e->d_name;
        if (!EstTemporaire(sNom)) continue;
        const char* p = sNom + (sNom[6] == 'e' ? std::strlen(kPrefixeEcriture) : std::strlen(kPrefixeAncien));
        // "<pid>-XXXXXX": the writer's id; a name without one is an older
        // build's, whose writer is gone.
        long iPid = 0;
        const char* q = p;
        while (*q >= '0' && *q <= '9' && iPid < 100000000L) iPid = iPid * 10 + (*q++ - '0');
        const bool bAvecPid = q != p && *q == '-' && iPid > 0;
        if (bAvecPid) {
            if (iPid == static_cast<long>(::getpid())) continue;
            if (::kill(static_cast<pid_t>(iPid), 0) == 0 || errno != ESRCH) continue;
        }
        morts.push_back(sDossier + sNom);
    }
    ::closedir(d);
    int n = 0;
    for (const std::string& s : morts)
        if (::unlink(s.c_str()) == 0) ++n;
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
