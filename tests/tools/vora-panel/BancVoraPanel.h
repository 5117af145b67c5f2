#pragma once

// What the vora-panel tests share: the tool's exit codes, its run on a script
// in a folder of the test's own, its log read line by line, and the fixture
// of the cases in a window (a private Xvfb).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/vstgui/CServeurXEssai.h"

extern char** environ;

namespace banc_vora_panel {

namespace fs = std::filesystem;

// Exit codes of the tool.
constexpr int kSortieOk = 0;
constexpr int kSortieUsage = 1;
constexpr int kSortieChargement = 2;
constexpr int kSortieSansEditeur = 3;

// A guard against a tool that never ends (not a measure of speed): far
// beyond the longest script's run under a 32-bit emulator (about 90 s).
constexpr int kAttenteMaxSecondes = 900;

struct stResultat {
    int iSortie = -1;
    std::string sJournal;
    std::string sErreurs;
};

inline std::string Lit(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// The log's lines in order.
inline std::vector<std::string> Lignes(const std::string& s) {
    std::vector<std::string> t;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) t.push_back(l);
    return t;
}

// Index of the first line at or after iDepuis that starts with sDebut, or -1.
inline int Cherche(const std::vector<std::string>& t, const std::string& sDebut, int iDepuis = 0) {
    for (int i = iDepuis; i < static_cast<int>(t.size()); ++i)
        if (t[i].rfind(sDebut, 0) == 0) return i;
    return -1;
}

// The number after "prefix " on the first line that starts with it.
inline double NombreApres(const std::vector<std::string>& t, const std::string& sDebut, int iDepuis = 0) {
    const int i = Cherche(t, sDebut, iDepuis);
    return i < 0 ? -1.0e9 : std::strtod(t[i].c_str() + sDebut.size(), nullptr);
}

// A folder of the test's own under the build folder (kept after the run, so
// that the screenshots can be looked at), with the instrument's home, the
// preferences and the data folders pointed into it.
class CDossierEssai {
public:
    explicit CDossierEssai(const std::string& sNom) : racine(fs::path(VORA_DOSSIER_ESSAIS) / sNom) {
        std::error_code e;
        fs::remove_all(racine, e);
        fs::create_directories(racine / "home");
        setenv("HOME", (racine / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (racine / "home/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (racine / "home/data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (racine / "home/partage").c_str(), 1);
    }
    fs::path racine;
};

// Runs the tool with a script (its text) and extra arguments; the log and
// the error output land in the folder.
inline stResultat Lance(const fs::path& dossier, const std::string& sModule, const std::string& sScript,
                        std::vector<std::string> tArgs = {}) {
    const fs::path script = dossier / "script.txt";
    const fs::path journal = dossier / "log.txt";
    const fs::path erreurs = dossier / "stderr.txt";
    std::ofstream(script) << sScript;
    std::vector<std::string> t = {VORA_PANEL, "--script", script.string(), "--log", journal.string()};
    t.insert(t.end(), tArgs.begin(), tArgs.end());
    t.push_back(sModule);
    std::vector<char*> argv;
    for (auto& s : t) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    stResultat r;
    pid_t pid = 0;
    const int iErreur = posix_spawn(&pid, VORA_PANEL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (iErreur != 0) {
        ADD_FAILURE() << "cannot start " << VORA_PANEL;
        return r;
    }
    int iEtat = 0;
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(kAttenteMaxSecondes);
    while (waitpid(pid, &iEtat, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > fin) {
            kill(pid, SIGKILL);
            waitpid(pid, &iEtat, 0);
            ADD_FAILURE() << "vora-panel did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.iSortie = WIFEXITED(iEtat) ? WEXITSTATUS(iEtat) : -1;
    r.sJournal = Lit(journal);
    r.sErreurs = Lit(erreurs);
    return r;
}

// The cases in a window: each under a private X server.
class FenetrePanneau : public ::testing::Test {
protected:
    void SetUp() override {
        if (!serveur.Demarre()) {
            if (CServeurXEssai::EnCI()) FAIL() << "window tests cannot run in CI: " << serveur.Raison();
            GTEST_SKIP() << "window tests skipped: " << serveur.Raison();
        }
        setenv("DISPLAY", serveur.Nom().c_str(), 1);
    }
    CServeurXEssai serveur;
};

}  // namespace banc_vora_panel
