#include "presets/CEcritureSure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

std::atomic<int> sEchecs[CEcritureSure::kNbEtapes];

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
    std::string sModele = Dossier(sCibleDemandee) + ".vora-ecriture-XXXXXX";
    std::vector<char> nom(sModele.begin(), sModele.end());
    nom.push_back(0);
    if (Echoue(kCreation)) return kEchec;
    const int fd = ::mkstemp(nom.data());
    if (fd < 0) return kEchec;
    sTemporaire = nom.data();
    sCible = sCibleDemandee;
    bool bOk = ::fchmod(fd, 0644) == 0;
    const char* p = static_cast<const char*>(pDonnees);
    std::size_t iReste = iTaille;
    while (bOk && iReste > 0) {
        if (Echoue(kEcriture)) {
            bOk = false;
            break;
        }
        const ssize_t n = ::write(fd, p, iReste);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            bOk = false;
            break;
        }
        p += n;
        iReste -= static_cast<std::size_t>(n);
    }
    if (bOk && iTaille == 0 && Echoue(kEcriture)) bOk = false;
    if (bOk && ::fsync(fd) != 0) bOk = false;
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
    if (Echoue(kPublication) || std::rename(sTemporaire.c_str(), sCible.c_str()) != 0) {
        Abandonne();
        return kEchec;
    }
    sTemporaire.clear();
    return kReussi;
}

int CEcritureSure::PublieExclusif() {
    if (sTemporaire.empty()) return kEchec;
    if (Echoue(kPublication)) {
        Abandonne();
        return kEchec;
    }
    if (::link(sTemporaire.c_str(), sCible.c_str()) != 0) {
        const int iErreur = errno;
        Abandonne();
        return iErreur == EEXIST ? kExiste : kEchec;
    }
    ::unlink(sTemporaire.c_str());
    sTemporaire.clear();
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

void CEcritureSure::AnnuleEchecs() {
    for (std::atomic<int>& e : sEchecs) e.store(0, std::memory_order_relaxed);
}
