#include "presets/CVerrouDossier.h"

#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kEssais = 64;

// The folder whose lock the calling thread holds, and how many holds of it
// are nested there (a writer that took it before its library's lock, and
// the library's own holds inside).
struct stTenuParLeFil {
    std::string sDossier;
    int iHolds = 0;
};
thread_local stTenuParLeFil tTenu;

}  // namespace

CVerrouDossier::CVerrouDossier(const std::string& sDossier, bool bEssai) {
    if (sDossier.empty()) return;
    if (tTenu.iHolds > 0 && tTenu.sDossier == sDossier) {
        // Held by this thread already: held on, nothing taken again (a
        // second lock of the same file would wait for the first).
        ++tTenu.iHolds;
        bImbrique = true;
        return;
    }
    const std::string s = sDossier + kNom;
    for (int iEssai = 0; iEssai < kEssais; ++iEssai) {
        const int fd = ::open(s.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) return;
        struct stat a {}, b {};
        // Only a plain file is a lock of ours (a pipe under the name is never waited on).
        int r = ::fstat(fd, &a) == 0 && S_ISREG(a.st_mode) ? 0 : -1;
        if (r == 0) {
            do r = ::flock(fd, bEssai ? LOCK_EX | LOCK_NB : LOCK_EX);
            while (r != 0 && errno == EINTR);
            if (r != 0 && bEssai && errno == EWOULDBLOCK) {
                bOccupe = true;
                ::close(fd);
                return;
            }
        }
        // The lock counts only on the file the name still shows: the
        // holder before us removed it as it let go.
        if (r == 0 && ::fstat(fd, &a) == 0 && ::lstat(s.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino) {
            sChemin = s;
            iFd = fd;
            if (tTenu.iHolds == 0) {
                tTenu.sDossier = sDossier;
                tTenu.iHolds = 1;
                bPremier = true;
            }
            return;
        }
        ::close(fd);
        if (r != 0) return;
    }
}

CVerrouDossier::~CVerrouDossier() {
    if (bImbrique || bPremier) --tTenu.iHolds;
    if (iFd < 0) return;
    // Removed while held, then the lock goes with the descriptor.
    ::unlink(sChemin.c_str());
    ::close(iFd);
}

bool CVerrouDossier::SansAttente(const std::string& sDossier) {
    if (sDossier.empty() || (tTenu.iHolds > 0 && tTenu.sDossier == sDossier)) return true;
    return ::access(sDossier.c_str(), W_OK) != 0;
}

std::unique_ptr<CVerrouDossier> CVerrouDossier::PrendAuPlus(const std::string& sDossier, int iMillisecondes) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(iMillisecondes);
    auto v = std::make_unique<CVerrouDossier>(sDossier, true);
    while (v->Occupe() && std::chrono::steady_clock::now() < fin) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        v = std::make_unique<CVerrouDossier>(sDossier, true);
    }
    return v;
}
