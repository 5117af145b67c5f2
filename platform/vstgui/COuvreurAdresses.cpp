#include "platform/vstgui/COuvreurAdresses.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

extern char** environ;

namespace VSTGUI {

namespace {

// Printable ASCII without blanks, and not starting with '-' (the opener
// would read it as one of its options).
bool AdresseValide(const char* s) {
    if (*s == '\0' || *s == '-') return false;
    for (; *s != '\0'; ++s)
        if (static_cast<unsigned char>(*s) <= ' ' || static_cast<unsigned char>(*s) >= 0x7F) return false;
    return true;
}

// Openers left running after the wait: reaped (without waiting) at the next
// opening, so that none stays a zombie for long. A full table forgets the
// newest: the host reaps it at its end.
constexpr int kNombreEnCours = 8;
std::atomic<pid_t> gEnCours[kNombreEnCours];

void RecolteFinis() {
    for (std::atomic<pid_t>& slot : gEnCours) {
        const pid_t pid = slot.exchange(0);
        if (pid <= 0) continue;
        int iEtat = 0;
        if (waitpid(pid, &iEtat, WNOHANG) == 0) {
            pid_t attendu = 0;
            if (!slot.compare_exchange_strong(attendu, pid)) {
                // Another opening took the slot meanwhile: find another.
                for (std::atomic<pid_t>& autre : gEnCours) {
                    attendu = 0;
                    if (autre.compare_exchange_strong(attendu, pid)) break;
                }
            }
        }
    }
}

void GardeEnCours(pid_t pid) {
    for (std::atomic<pid_t>& slot : gEnCours) {
        pid_t attendu = 0;
        if (slot.compare_exchange_strong(attendu, pid)) return;
    }
}

int Statut(int iEtat) {
    if (WIFEXITED(iEtat)) return WEXITSTATUS(iEtat);
    return COuvreurAdresses::kOuvreurInterrompu;
}

}  // namespace

int COuvreurAdresses::Ouvre(const char* sAdresse, const char* sOuvreur, int iAttenteMaxMs) {
    if (sAdresse == nullptr) return kAdresseNulle;
    if (!AdresseValide(sAdresse)) return kAdresseInvalide;
    if (sOuvreur == nullptr || *sOuvreur == '\0') return kOuvreurAbsent;
    RecolteFinis();
    // posix_spawnp searches the PATH and reports an opener that cannot be
    // started (missing, not executable) as its own error.
    char* argv[] = {const_cast<char*>(sOuvreur), const_cast<char*>(sAdresse), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, sOuvreur, nullptr, nullptr, argv, environ) != 0) return kOuvreurAbsent;
    // The opener normally answers at once (it hands the address to the
    // desktop and ends); the wait is bounded so the panel never hangs on it.
    const timespec pas{0, 2 * 1000 * 1000};
    for (int iAttendu = 0;; iAttendu += 2) {
        int iEtat = 0;
        const pid_t r = waitpid(pid, &iEtat, WNOHANG);
        if (r == pid) return Statut(iEtat);
        if (r < 0 && errno != EINTR) return kOuvreurAbsent;
        if (iAttendu >= iAttenteMaxMs) break;
        nanosleep(&pas, nullptr);
    }
    // Still running: it started, so the address is on its way; reaped at a
    // later opening.
    GardeEnCours(pid);
    return 0;
}

}  // namespace VSTGUI
