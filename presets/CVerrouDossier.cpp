#include "presets/CVerrouDossier.h"

#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/vst/CTenuesFil.h"
#include "presets/CEcritureSure.h"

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

CVerrouDossier::CVerrouDossier(const std::string& sDossierDemande, bool bEssai)
    : sDossier(sDossierDemande), idFil(std::this_thread::get_id()) {
    // No folder: nothing to hold, and nothing is written there.
    bSansVerrou = sDossier.empty();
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
        if (fd < 0) {
            // A folder that takes no lock file (read-only, gone): the writer
            // goes on alone, and its writes there fail by themselves.
            bSansVerrou = true;
            return;
        }
        struct stat a {}, b {};
        // Only a plain file is a lock of ours (a pipe under the name is never waited on).
        int r = ::fstat(fd, &a) == 0 && S_ISREG(a.st_mode) ? 0 : -1;
        if (r == 0) {
            if (!bEssai) VerifieOrdre(sDossier);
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
        if (r != 0) {
            // No lock of ours can be had on that name (no plain file, a
            // system refusing locks): the writer goes on alone.
            bSansVerrou = true;
            return;
        }
    }
    // The name replaced again and again under every try: nothing is held,
    // and a writer given this hold writes nothing (Refuse).
}

void CVerrouDossier::VerifieOrdre(const std::string& sDossier) {
    const int iTenues = CTenuesFil::Nombre();
    if (iTenues == 0) return;
    // A wait for another process under a lock of this instance: every host
    // call and tick that needs the lock would wait too, and a process that
    // waits for this one would never end. A fault of the code, stopped in
    // every build where it happens, never left to the other processes' timing.
    std::fprintf(stderr,
                 "VORA 3: lock order broken: the preset folder's lock (%s) would be waited for while this thread "
                 "holds %d lock(s) of the plug-in; a writer takes the folder's lock first (plugin/CAccesMoteur.h)\n",
                 sDossier.c_str(), iTenues);
    std::fflush(stderr);
    std::abort();
}

bool CVerrouDossier::Couvre(const std::string& sDossierEcrit) const {
    if (sDossierEcrit != sDossier || idFil != std::this_thread::get_id()) return false;
    if (iFd >= 0) return true;
    // Nested: while the thread's own hold of the folder lasts.
    if (bImbrique) return tTenu.iHolds > 0 && tTenu.sDossier == sDossier;
    return bSansVerrou;
}

bool CVerrouDossier::Refuse(const std::string& sDossierEcrit) const {
    if (Couvre(sDossierEcrit)) return false;
    CEcritureSure::NoteRefus(sDossierEcrit, ENOLCK, kRaisonNonTenu);
    return true;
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
        // Waiting so is waiting all the same.
        VerifieOrdre(sDossier);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        v = std::make_unique<CVerrouDossier>(sDossier, true);
    }
    return v;
}
