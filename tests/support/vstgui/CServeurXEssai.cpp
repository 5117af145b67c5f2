#include "support/vstgui/CServeurXEssai.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {
// Xvfb writes its display number within a second or two; a loaded machine
// running many test programs at once gets a generous margin.
constexpr int kAttenteDemarrageMs = 30000;
// The pipe's ends are kept clear of the descriptor the child expects.
constexpr int kPremierDescripteurLibre = 10;
}  // namespace

bool CServeurXEssai::EnCI() {
    const char* p = std::getenv("CI");
    return p != nullptr && std::strcmp(p, "true") == 0;
}

std::string CServeurXEssai::CheminXvfb() {
    const char* pChemin = std::getenv("PATH");
    std::string sChemins = pChemin != nullptr ? pChemin : "/usr/bin:/bin";
    size_t i = 0;
    while (i <= sChemins.size()) {
        size_t j = sChemins.find(':', i);
        if (j == std::string::npos) j = sChemins.size();
        std::string s = sChemins.substr(i, j - i);
        if (!s.empty()) {
            s += "/Xvfb";
            if (access(s.c_str(), X_OK) == 0) return s;
        }
        i = j + 1;
    }
    return std::string();
}

bool CServeurXEssai::Demarre(int iLargeur, int iHauteur) {
    Arrete();
    const std::string sXvfb = CheminXvfb();
    if (sXvfb.empty()) {
        sRaison = "no Xvfb on this machine (apt-get install xvfb)";
        return false;
    }
    int tTube[2];
    if (pipe(tTube) != 0) {
        sRaison = "pipe failed";
        return false;
    }
    // Both ends above descriptor 3 and closed on exec; the child gets the
    // write end as descriptor 3, where -displayfd writes the display number
    // once the server listens.
    for (int& fd : tTube) {
        const int iHaut = fcntl(fd, F_DUPFD_CLOEXEC, kPremierDescripteurLibre);
        close(fd);
        fd = iHaut;
    }
    if (tTube[0] < 0 || tTube[1] < 0) {
        sRaison = "pipe failed";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tTube[1], 3);
    const std::string sEcran = std::to_string(iLargeur) + "x" + std::to_string(iHauteur) + "x24";
    // No backing store: a window hidden and shown again has lost its
    // picture until its client draws it again, as on most real servers.
    std::vector<std::string> tArgs = {sXvfb,      "-displayfd", "3",        "-screen", "0", sEcran,
                                      "-nolisten", "tcp",       "-noreset", "-bs"};
    std::vector<char*> tArgv;
    for (std::string& s : tArgs) tArgv.push_back(&s[0]);
    tArgv.push_back(nullptr);
    const int r = posix_spawn(&iPid, sXvfb.c_str(), &actions, nullptr, tArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(tTube[1]);
    if (r != 0) {
        close(tTube[0]);
        iPid = -1;
        sRaison = "Xvfb could not be started";
        return false;
    }
    std::string sLu;
    char c = 0;
    pollfd p{tTube[0], POLLIN, 0};
    while (poll(&p, 1, kAttenteDemarrageMs) > 0 && read(tTube[0], &c, 1) == 1 && c != '\n') sLu += c;
    close(tTube[0]);
    if (sLu.empty()) {
        Arrete();
        sRaison = "Xvfb gave no display number";
        return false;
    }
    sNom = ":" + sLu;
    // A first connection proves the server accepts clients.
    Display* d = XOpenDisplay(sNom.c_str());
    if (d == nullptr) {
        Arrete();
        sRaison = "the new X server refused a connection";
        return false;
    }
    XCloseDisplay(d);
    return true;
}

void CServeurXEssai::Arrete() {
    if (iPid > 0) {
        kill(iPid, SIGTERM);
        int iEtat = 0;
        waitpid(iPid, &iEtat, 0);
    }
    iPid = -1;
    sNom.clear();
}
