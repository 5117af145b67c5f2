// The kill test of the preset library's writers, from outside: the presets
// tool is killed (SIGKILL) a bounded number of times at random moments of
// its writers (a new preset, a store over a preset, the settings files, new
// and stored matrix and sequencer presets, a bank import, a first start's
// factory set),
// half of the runs at a random step of its file work (the tool's own stop
// hook), half from here after a random delay.
//   - after every run over preset 1001, a start: the preset holds its two
//     files from before the run or both from the run, never a mix;
//   - after every first start, a start: the factory set's folder holds every
//     file whole and nothing else;
//   - after every settings run, a start: "options", "InitSettings" and
//     "ControlMIDI" all hold the run's tag or all the one before, never a
//     mix; the settings writer is also killed at each of its steps in turn
//     (1, 2, 3... until a run completes), each followed by that check.
// Then the library is started once more and checked:
//   - every listed preset (programs, matrices, sequences) loads, and its two
//     files belong to the same store;
//   - every file is whole (each kind ends with its last record, the
//     sequencer rows are all there), and none was set aside as damaged;
//   - no temporary and no journal remains (no writer runs any more);
//   - no number was given twice: every completed "new" run got a number of
//     its own, and that number still holds what the run wrote.
// The verdict never depends on when a kill lands: the claims hold for
// every moment; the moments are drawn from a fixed seed.
//
// With "no-links" after the seed, every run refuses hard links and
// non-replacing renames (as exFAT may): a new file then claims its name by
// an exclusive create and its content is renamed over it, and a kill
// between the two must leave nothing that loses a number. Every run is
// then killed by the tool's own hook, each writer at its steps in turn.
//
//   essai_arrets_presets TOOL DIR [RUNS] [SEED] [no-links]
// DIR (absolute, or taken from the working folder) is emptied first; a
// symbolic link given as DIR is worked through (the folder it names is
// emptied, the link stays), and one that names nothing is refused; a
// regular file, a FIFO or a device given as DIR is refused and left as it is.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CServicesAnnexesFactice.h"
#include "CServicesPresetsFactice.h"
#include "OutilBibliotheque.h"
#include "tools/commun/CLienSortie.h"
#include "tools/commun/CNombreMot.h"
#include "platform/carbon/CDossiersSysteme.h"
#include "presets/CBibliothequePetitsPresets.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"

namespace {

int iFautes = 0;

void Faute(const std::string& s) {
    std::printf("fault: %s\n", s.c_str());
    ++iFautes;
}

struct stResultatOutil {
    bool bTue = false;   // ended by SIGKILL
    int iStatut = -1;    // exit status otherwise
    std::string sSortie;
};

// Every run of the tool refuses hard links ("no-links").
bool bOutilSansLiens = false;

// Runs the tool; with iDelaiUs >= 0 kills it after that many microseconds.
stResultatOutil Lance(const std::string& sOutil, std::vector<std::string> args, long iDelaiUs) {
    // (The stored-block generator is no library command.)
    if (bOutilSansLiens && std::find(args.begin(), args.end(), "chunk-gen") == args.end()) args.push_back("--no-links");
    int tube[2];
    stResultatOutil res;
    if (::pipe(tube) != 0) return res;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(tube[1], 1);
        ::close(tube[0]);
        ::close(tube[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(sOutil.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(sOutil.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(tube[1]);
    if (iDelaiUs >= 0) {
        ::usleep(static_cast<useconds_t>(iDelaiUs));
        ::kill(pid, SIGKILL);
    }
    char t[4096];
    ssize_t n;
    while ((n = ::read(tube[0], t, sizeof t)) > 0) res.sSortie.append(t, static_cast<std::size_t>(n));
    ::close(tube[0]);
    int iEtat = 0;
    ::waitpid(pid, &iEtat, 0);
    res.bTue = WIFSIGNALED(iEtat) && WTERMSIG(iEtat) == SIGKILL;
    res.iStatut = WIFEXITED(iEtat) ? WEXITSTATUS(iEtat) : -1;
    return res;
}

std::string LitTout(const std::string& s) {
    std::string r;
    if (std::FILE* f = std::fopen(s.c_str(), "rb")) {
        char t[4096];
        std::size_t n;
        while ((n = std::fread(t, 1, sizeof t, f)) > 0) r.append(t, n);
        std::fclose(f);
    }
    return r;
}

bool FinitPar(const std::string& s, const std::string& sFin) {
    return s.size() >= sFin.size() && s.compare(s.size() - sFin.size(), sFin.size(), sFin) == 0;
}

// The last line of a text ("" when it does not end with a line feed).
std::string DerniereLigne(const std::string& s) {
    if (s.empty() || s.back() != '\n') return "";
    const std::size_t i = s.rfind('\n', s.size() - 2);
    return s.substr(i == std::string::npos ? 0 : i + 1);
}

// A value file's sequencer block is whole: nine rows of the count it states.
bool SequenceurEntier(const std::string& s) {
    const std::size_t i = s.find("!SEQUENCEUR#");
    if (i == std::string::npos) return false;
    const int n = std::atoi(s.c_str() + i + 12);
    int iCellules = 0;
    for (std::size_t j = s.find("!SEQUENCEUR", i + 1); j != std::string::npos; j = s.find("!SEQUENCEUR", j + 1)) ++iCellules;
    return n >= 0 && iCellules == 9 * std::min(n, 128);
}

// Every file of one folder is whole; no temporary of a dead process, no
// file set aside as damaged.
void VerifieDossier(const std::string& sDossier, int iGenre) {
    DIR* d = ::opendir(sDossier.c_str());
    if (d == nullptr) {
        Faute("no folder " + sDossier);
        return;
    }
    std::vector<std::string> noms;
    while (const dirent* e = ::readdir(d)) noms.push_back(e->d_name);
    ::closedir(d);
    for (const std::string& sNom : noms) {
        const std::string sChemin = sDossier + sNom;
        if (CEcritureSure::EstTemporaire(sNom.c_str())) {
            Faute("a dead writer's temporary remains: " + sChemin);
            continue;
        }
        if (sNom.find(".damaged") != std::string::npos) Faute("set aside as damaged: " + sChemin);
        const std::string s = LitTout(sChemin);
        if (sNom.size() == 14 && sNom.compare(0, 6, "preset") == 0) {
            const int n = std::atoi(sNom.c_str() + 6);
            char sFin[48];
            std::snprintf(sFin, sizeof sFin, "!NUMERO_PRESET#%.4d#\n", n);
            if (FinitPar(sNom, ".inf") && s != CFichierInformation::kPierreTombale && !FinitPar(s, sFin))
                Faute("information file not whole: " + sChemin);
            if (FinitPar(sNom, ".prt")) {
                const bool bEntier = iGenre == 0   ? DerniereLigne(s).rfind("!RINGMOD_REMOVE_DC#", 0) == 0 && SequenceurEntier(s)
                                     : iGenre == 1 ? DerniereLigne(s).rfind("!MATRICE_SWITCH_TRIGG11#", 0) == 0
                                                   : SequenceurEntier(s) && DerniereLigne(s).rfind("!SEQUENCEUR", 0) == 0;
                if (!bEntier) Faute("value file not whole: " + sChemin);
            }
        }
        if (sNom == "options" && !FinitPar(s, "!SAVE_IN_PROJECT#0#\n")) Faute("options not whole");
        if (sNom == "ControlMIDI" && DerniereLigne(s).rfind("PARAM151#", 0) != 0) Faute("ControlMIDI not whole");
        if (sNom == "InitSettings" && !(SequenceurEntier(s) && DerniereLigne(s).rfind("!RINGMOD_REMOVE_DC#", 0) == 0))
            Faute("InitSettings not whole");
    }
}

// Every file of the generated factory set (sModele) is in sDossier with the
// same bytes, and nothing else is there.
void VerifieUsine(const std::string& sModele, const std::string& sDossier, int iTour) {
    std::error_code e;
    std::set<std::string> vus;
    for (const auto& x : std::filesystem::recursive_directory_iterator(sModele, e)) {
        if (!x.is_regular_file()) continue;
        const std::string sRelatif = x.path().string().substr(sModele.size());
        vus.insert(sRelatif);
        if (LitTout(sDossier + sRelatif) != LitTout(x.path().string()))
            Faute("run " + std::to_string(iTour) + ": factory file not whole after the next start: " + sRelatif);
    }
    for (const auto& x : std::filesystem::recursive_directory_iterator(sDossier, e))
        if (!x.is_directory() && vus.count(x.path().string().substr(sDossier.size())) == 0)
            Faute("run " + std::to_string(iTour) + ": left in the factory folder: " + x.path().string());
}

// The "GLIDE" record of a store tagged K.
std::string RecordTag(int k) {
    char s[64];
    std::snprintf(s, sizeof s, "!GLIDE#%e#\n", static_cast<double>(static_cast<float>(k) / 1000.0f));
    return s;
}

// The tag a settings run wrote into each of the three files (-1 for a
// file absent or without it): INCR_WHEEL and the default table's GLIDE at
// tag / 1000, parameter 0's controller at tag % 128.
struct stTagsReglages {
    int iOptions = -1, iDefaut = -1, iMidi = -1;
    bool Coherents(int iTag) const { return iOptions == iTag && iDefaut == iTag && iMidi == iTag % 128; }
};

int TagDecimal(const std::string& s, const char* sCle) {
    const std::size_t i = s.find(sCle);
    if (i == std::string::npos) return -1;
    return static_cast<int>(std::lround(std::atof(s.c_str() + i + std::strlen(sCle)) * 1000.0));
}

stTagsReglages TagsReglages(const std::string& sUtilisateur) {
    stTagsReglages t;
    t.iOptions = TagDecimal(LitTout(sUtilisateur + "options"), "!INCR_WHEEL#");
    t.iDefaut = TagDecimal(LitTout(sUtilisateur + "InitSettings"), "!GLIDE#");
    const std::string sMidi = LitTout(sUtilisateur + "ControlMIDI");
    if (sMidi.rfind("PARAM0#", 0) == 0) t.iMidi = std::atoi(sMidi.c_str() + 7);
    return t;
}

struct stEcrivain {
    const char* sNom;
    std::vector<std::string> args;  // after the folder options; "%K" becomes the run's tag
    int iBibliotheque;              // for numbers: 0 programs, 1 matrices, 2 sequences, -1 none
    bool bNouveau;
};

constexpr const char* kUsage = "usage: essai_arrets_presets TOOL DIR [RUNS] [SEED] [no-links]\n";

}  // namespace

int main(int argc, char** argv) {
    const std::string sPremier = argc > 1 ? argv[1] : "";
    if (sPremier == "--help" || sPremier == "-h") {
        std::printf("%s"
                    "kills the presets tool TOOL at random steps of its writers RUNS times (280) in DIR\n"
                    "(emptied first; a symbolic link as DIR is worked through, one that names nothing\n"
                    "and anything but a folder are refused), from SEED (32), then checks the libraries;\n"
                    "exit 0 when all holds;\n"
                    "no-links: the tool's folders refuse hard links (as exFAT may)\n",
                    kUsage);
        return 0;
    }
    // A line without arguments: it says so, then the use.
    if (argc < 2) {
        std::fprintf(stderr, "essai_arrets_presets: no arguments given (--help says what they are)\n%s", kUsage);
        return 2;
    }
    const bool bSansLiens = argc == 6 && std::strcmp(argv[5], "no-links") == 0;
    if (argc < 3 || argc > 6 || (argc == 6 && !bSansLiens) || sPremier.rfind("-", 0) == 0) {
        std::fprintf(stderr,
                     "essai_arrets_presets: bad arguments at \"%s\" (it takes TOOL DIR [RUNS] [SEED] [no-links]; --help)\n",
                     sPremier.c_str());
        return 2;
    }
    // The numbers, in the syntax every tool shares, before anything is done.
    int iTours = 280, iGraineLue = 32;
    if ((argc > 3 && !CNombreMot::LitEntier("essai_arrets_presets", {"RUNS", "a count of runs from 1", 1,
                                                                     CNombreMot::kEntierMax},
                                            argv[3], iTours)) ||
        (argc > 4 && !CNombreMot::LitEntier("essai_arrets_presets", {"SEED", "a whole number from 0", 0,
                                                                     CNombreMot::kEntierMax},
                                            argv[4], iGraineLue)))
        return 2;
    const unsigned iGraine = static_cast<unsigned>(iGraineLue);
    bOutilSansLiens = bSansLiens;
    // The final start in this process meets the same folders.
    if (bSansLiens) CEcritureSure::FixeRefus(CEcritureSure::kRefusLien | CEcritureSure::kRefusRenommageExclusif);
    const std::string sOutil = argv[1];
    // A TOOL it cannot run is refused before anything is made.
    {
        struct stat st {};
        const char* sQuoi = ::stat(sOutil.c_str(), &st) != 0 ? std::strerror(errno)
                            : S_ISDIR(st.st_mode)              ? "a folder, not a program"
                            : !S_ISREG(st.st_mode)             ? "not a regular file, not a program"
                            : ::access(sOutil.c_str(), X_OK) != 0 ? std::strerror(errno)
                                                                  : nullptr;
        if (sQuoi != nullptr) {
            std::fprintf(stderr, "essai_arrets_presets: TOOL %s: %s\n", sOutil.c_str(), sQuoi);
            return 2;
        }
    }
    // DIR made absolute before use: the folders it hands the tool and the
    // data folder it names in XDG_DATA_HOME (which the library ignores
    // when relative) are then the same from every working folder.
    std::error_code ec;
    std::filesystem::path cRacine = std::filesystem::absolute(argv[2], ec).lexically_normal();
    if (!cRacine.has_filename()) cRacine = cRacine.parent_path();
    // DIR as given, for the refusals.
    const std::string sDonne = cRacine.string();
    // A DIR that is a symbolic link is worked through, as every tool writes
    // through a link it is given: the folder the link names is emptied and
    // holds the run, and the link stays. A link that names nothing is
    // refused (nothing is made where it points).
    std::string sRefus = ec ? ec.message() : std::string();
    // (An absent DIR is no fault: the status of a path sets its own code.)
    std::error_code ecGenre;
    const bool bParLien = std::filesystem::symlink_status(cRacine, ecGenre).type() == std::filesystem::file_type::symlink;
    if (bParLien) cRacine = CLienSortie::Resout(sDonne, sRefus);
    const std::string sRacine = cRacine.string();
    // Empties DIR: the folder a link names is kept with the link, any
    // other DIR is removed whole.
    auto vide = [&] {
        if (!bParLien) {
            std::filesystem::remove_all(cRacine, ec);
            return;
        }
        std::vector<std::filesystem::path> contenu;
        for (const auto& x : std::filesystem::directory_iterator(cRacine, ec)) contenu.push_back(x.path());
        for (const std::filesystem::path& x : contenu)
            if (!ec) std::filesystem::remove_all(x, ec);
    };
    // DIR is emptied, then its folders made; what stands in the way (a
    // file on its path, DIR itself anything but a folder, which is left as
    // it is) is refused on one line.
    {
        // What DIR (or what its link names) is, when it is no folder.
        struct stGenre {
            std::filesystem::file_type iGenre;
            const char* sMots;
        };
        static const stGenre kGenres[] = {
            {std::filesystem::file_type::regular, "a regular file, not a folder (left as it is)"},
            {std::filesystem::file_type::fifo, "a FIFO, not a folder (left as it is)"},
            {std::filesystem::file_type::character, "a device, not a folder (left as it is)"},
            {std::filesystem::file_type::block, "a device, not a folder (left as it is)"},
            {std::filesystem::file_type::socket, "a socket, not a folder (left as it is)"},
        };
        if (sRefus.empty()) {
            const std::filesystem::file_type iGenre = std::filesystem::status(cRacine, ecGenre).type();
            for (const stGenre& g : kGenres)
                if (g.iGenre == iGenre) sRefus = g.sMots;
        }
        if (sRefus.empty()) {
            vide();
            for (const char* sSous : {"/prefs", "/usine"})
                if (!ec) std::filesystem::create_directories(sRacine + sSous, ec);
            if (ec) sRefus = ec.message();
        }
        if (!sRefus.empty()) {
            // The link's refusal names the link already.
            if (bParLien && sRefus.rfind(sDonne + ": ", 0) == 0) sRefus.erase(0, sDonne.size() + 2);
            std::fprintf(stderr, "essai_arrets_presets: set-up failed: DIR %s: %s\n", sDonne.c_str(), sRefus.c_str());
            return 1;
        }
    }
    const std::vector<std::string> dossiers = {"--prefs", sRacine + "/prefs", "--factory", sRacine + "/usine"};
    const std::string sBloc = sRacine + "/bloc.bin";
    // A set-up that fails says which command and why, on standard error
    // (after the tool's own line there), and leaves nothing in DIR.
    auto echecPreparation = [&](const std::string& sPourquoi) {
        std::fprintf(stderr, "essai_arrets_presets: set-up failed: %s\n", sPourquoi.c_str());
        vide();
        std::exit(1);
    };
    auto prepare = [&](std::vector<std::string> a) {
        const stResultatOutil r = Lance(sOutil, a, -1);
        if (r.iStatut != 0) {
            std::string sLigne = sOutil;
            for (const std::string& m : a) sLigne += " " + m;
            std::string sDerniere = DerniereLigne(r.sSortie);
            if (!sDerniere.empty()) sDerniere.pop_back();
            echecPreparation(sLigne + ": " +
                             (r.iStatut < 0 ? std::string("ended by a signal") : "exit " + std::to_string(r.iStatut)) +
                             (sDerniere.empty() ? std::string() : " (" + sDerniere + ")"));
        }
        return r.sSortie;
    };
    auto avecDossiers = [&](std::vector<std::string> a) {
        a.insert(a.begin(), dossiers.begin(), dossiers.end());
        return a;
    };
    prepare({"factory-gen", sRacine + "/usine"});
    // A first start writes the factory set into the per-user data folder
    // when no folder holds one: only this test's folders are looked at.
    const std::string sDonnees = sRacine + "/donnees";
    const std::string sUsineEcrite = sDonnees + "/VORA-lab/VORA 3/";
    ::setenv("XDG_DATA_HOME", sDonnees.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (sRacine + "/aucun").c_str(), 1);
    const std::vector<std::string> premierDemarrage = {"--prefs", sRacine + "/prefs", "init"};
    prepare(premierDemarrage);
    // A factory set installed where the build points (outside this test)
    // is found first: the first-start runs are then left out.
    const bool bPremierDemarrage = std::filesystem::exists(sUsineEcrite + "Sequencer");
    if (!bPremierDemarrage) std::printf("a factory set is installed: first-start runs left out\n");
    prepare({"chunk-gen", "3", "le", "varied", sBloc});
    // The presets that the stores over a preset replace: 1001, matrix 3, sequence 1.
    if (prepare(avecDossiers({"save", sBloc, "--new"})) != "result 0 number 1001\n" ||
        prepare(avecDossiers({"matrix", "new"})) != "new 3 current 3\n" ||
        prepare(avecDossiers({"sequencer", "new"})) != "new 1 current 1\n") {
        echecPreparation("the first stores did not get numbers 1001, matrix 3 and sequence 1");
    }
    // The settings that the settings runs replace, tagged 0.
    prepare(avecDossiers({"settings", "--tag", "0"}));
    // The bank that the import runs read: the current group, 1001 with it.
    const std::string sBanque = sRacine + "/banque.zazu";
    prepare(avecDossiers({"export", sBanque, "Imported"}));

    const stEcrivain ecrivains[] = {
        {"save-new", {"save", sBloc, "--new", "--tag", "%K"}, 0, true},
        {"save", {"save", sBloc, "--over", "1001", "--tag", "%K"}, 0, false},
        {"settings", {"settings", "--tag", "%K"}, -1, false},
        {"matrix-new", {"matrix", "new"}, 1, true},
        {"matrix-store", {"matrix", "load", "3", "store"}, 1, false},
        {"sequencer-new", {"sequencer", "new"}, 2, true},
        {"sequencer-store", {"sequencer", "load", "1", "store"}, 2, false},
        {"import", {"import", sBanque}, -1, false},
        {"first-start", {"init"}, -1, false},
    };
    const std::string sUtilisateur = sRacine + "/prefs/VORA-lab/VORA 3/User/";
    // The tag the settings files hold, as the last start left them.
    int iTagReglages = 0;
    // After a settings run tagged iTag: a start, then the three files hold
    // iTag (always, when the run completed) or the tag before, all three.
    auto verifieReglages = [&](int iTour, int iTag, bool bTue) {
        const stResultatOutil rDemarrage = Lance(sOutil, avecDossiers({"scan"}), -1);
        if (rDemarrage.iStatut != 0) Faute("run " + std::to_string(iTour) + ": the next start failed");
        const stTagsReglages t = TagsReglages(sUtilisateur);
        if (t.Coherents(iTag)) {
            iTagReglages = iTag;
        } else if (bTue && t.Coherents(iTagReglages)) {
        } else {
            Faute("run " + std::to_string(iTour) + ": the settings hold options " + std::to_string(t.iOptions) +
                  ", InitSettings " + std::to_string(t.iDefaut) + ", ControlMIDI " + std::to_string(t.iMidi) +
                  " after a settings run tagged " + std::to_string(iTag) + (bTue ? " (killed)" : "") + " over " +
                  std::to_string(iTagReglages));
        }
    };
    constexpr int kNbEcrivains = sizeof ecrivains / sizeof ecrivains[0];
    std::mt19937 alea(iGraine);
    std::uniform_int_distribution<int> pas(1, 48);
    std::uniform_int_distribution<int> pasUsine(1, 260);
    std::uniform_int_distribution<long> delai(0, 20000);
    int pasSuivant[kNbEcrivains] = {};
    int iTues = 0, iFinis = 0;
    // Numbers given to completed "new" runs, per library; the tag of each program one.
    std::map<int, int> donnes[3];
    std::map<int, int> tagDuNumero;
    for (int t = 0; t < iTours; ++t) {
        const stEcrivain& e = ecrivains[t % kNbEcrivains];
        const bool bUsine = std::strcmp(e.sNom, "first-start") == 0;
        if (bUsine && !bPremierDemarrage) continue;
        std::vector<std::string> a = bUsine ? std::vector<std::string>{"--prefs", sRacine + "/prefs"} : avecDossiers({});
        for (std::string s : e.args) a.push_back(s == "%K" ? std::to_string(t + 1) : s);
        // Without links every run stops at a step of its own: each writer
        // walks its steps one by one (1, 2, 3... until a run completes), so
        // that every step of every writer is met, the ones between an
        // exclusive create and its rename included.
        const bool bCrochet = bSansLiens || (t / kNbEcrivains) % 2 == 0;
        if (bCrochet) {
            const int k = bUsine ? pasUsine(alea) : bSansLiens ? ++pasSuivant[t % kNbEcrivains] : pas(alea);
            a.push_back("--kill-at");
            a.push_back(std::to_string(k));
        }
        if (bUsine) std::filesystem::remove_all(sDonnees, ec);
        const bool bSur1001 = std::strcmp(e.sNom, "save") == 0;
        const std::string sInfoAvant = LitTout(sUtilisateur + "preset1001.inf");
        const std::string sValeursAvant = LitTout(sUtilisateur + "preset1001.prt");
        const stResultatOutil r = Lance(sOutil, a, bCrochet ? -1 : delai(alea));
        if (std::strcmp(e.sNom, "settings") == 0) verifieReglages(t, t + 1, r.bTue);
        if (bUsine || bSur1001) {
            // The next start, then the preset or the factory set as it finds them.
            const stResultatOutil rDemarrage = Lance(sOutil, bUsine ? premierDemarrage : avecDossiers({"scan"}), -1);
            if (rDemarrage.iStatut != 0) Faute("run " + std::to_string(t) + ": the next start failed");
            if (bUsine) VerifieUsine(sRacine + "/usine/", sUsineEcrite, t);
        }
        if (bSur1001) {
            const std::string sInfo = LitTout(sUtilisateur + "preset1001.inf");
            const std::string sValeurs = LitTout(sUtilisateur + "preset1001.prt");
            const bool bAncien = sInfo == sInfoAvant && sValeurs == sValeursAvant;
            const bool bNeuf = sInfo.find("!NOM_PRESET#Kill " + std::to_string(t + 1) + "#") != std::string::npos &&
                               sValeurs.find(RecordTag(t + 1)) != std::string::npos;
            if (!bAncien && !bNeuf) Faute("run " + std::to_string(t) + ": preset 1001 is neither whole-old nor whole-new");
            if (!r.bTue && !bNeuf) Faute("run " + std::to_string(t) + ": a completed store over 1001 is not there");
        }
        if (r.bTue) {
            ++iTues;
            continue;
        }
        if (r.iStatut != 0) {
            Faute(std::string(e.sNom) + " failed without being killed: " + r.sSortie);
            continue;
        }
        ++iFinis;
        if (!e.bNouveau) continue;
        int n = -1;
        if (std::sscanf(r.sSortie.c_str(), e.iBibliotheque == 0 ? "result 0 number %d" : "new %d", &n) != 1) {
            Faute(std::string(e.sNom) + " printed " + r.sSortie);
            continue;
        }
        if (!donnes[e.iBibliotheque].emplace(n, t + 1).second)
            Faute(std::string(e.sNom) + " was given number " + std::to_string(n) + " twice");
        if (e.iBibliotheque == 0) tagDuNumero[n] = t + 1;
    }

    // The settings writer killed at each of its steps in turn, until a run
    // completes; its tags follow the runs' (past every tag given above).
    int iPasReglages = 0;
    for (int k = 1; k <= 400; ++k) {
        const int iTag = iTours + k;
        const stResultatOutil r =
            Lance(sOutil, avecDossiers({"settings", "--tag", std::to_string(iTag), "--kill-at", std::to_string(k)}), -1);
        verifieReglages(iTag, iTag, r.bTue);
        if (r.bTue) {
            ++iTues;
            continue;
        }
        if (r.iStatut != 0) Faute("settings failed without being killed: " + r.sSortie);
        iPasReglages = k;
        break;
    }
    if (iPasReglages == 0) Faute("the settings writer was killed at every one of 400 steps");

    // The next start, in this process.
    stCrochetDossiers c;
    c.bPreferences = c.bUsine = true;
    c.sPreferences = sRacine + "/prefs";
    c.sUsine = sRacine + "/usine/";
    CDossiersSysteme::FixeCrochet(c);
    CServicesPresetsFactice s(7);
    CServicesAnnexesFactice an(s);
    CBibliothequePresets b(s);
    CBibliothequePetitsPresets m(CBibliothequePetitsPresets::kMatrices, b, s, an);
    CBibliothequePetitsPresets q(CBibliothequePetitsPresets::kSequences, b, s, an);
    b.LectureRepertoireInstall();
    b.InitImageDisquePresets();
    m.InitImageDisque();
    q.InitImageDisque();
    const std::string u = b.DossierUtilisateur();
    VerifieDossier(u, 0);
    VerifieDossier(u + "Matrix/", 1);
    VerifieDossier(u + "Sequencer/", 2);

    // Every listed program preset loads, and a tagged one's values are its own.
    std::map<int, InfoPreset> catalogue;
    {
        CBibliothequePresets::tGarde v(b.Verrou());
        catalogue = b.Catalogue().mCatalogue;
    }
    std::set<int> tags;
    for (const auto& e : catalogue) {
        if (b.LecturePreset(e.first) != 0) {
            Faute("listed preset " + std::to_string(e.first) + " does not load");
            continue;
        }
        int k = 0;
        if (std::sscanf(e.second.sNomPreset, "Kill %d", &k) != 1) continue;
        const float fGlide = *ChampScalaire(s.ProgrammeCourant(), "GLIDE");
        if (std::fabs(fGlide - static_cast<float>(k) / 1000.0f) > 1e-6f)
            Faute("preset " + std::to_string(e.first) + " holds another store's values");
        if (!tags.insert(k).second) Faute("one store listed under two numbers: Kill " + std::to_string(k));
    }
    for (const auto& e : tagDuNumero) {
        const auto it = catalogue.find(e.first);
        char sAttendu[32];
        std::snprintf(sAttendu, sizeof sAttendu, "Kill %d", e.second);
        if (it == catalogue.end() || std::strcmp(it->second.sNomPreset, sAttendu) != 0)
            Faute("new preset " + std::to_string(e.first) + " no longer holds its own store");
    }
    for (int g = 1; g <= 2; ++g) {
        CBibliothequePetitsPresets& p = g == 1 ? m : q;
        const auto cat = p.Catalogue();
        for (const auto& e : cat)
            if (p.LecturePreset(e.first) != 0) Faute("listed small preset " + std::to_string(e.first) + " does not load");
        for (const auto& e : donnes[g])
            if (cat.count(e.first) == 0) Faute("new small preset " + std::to_string(e.first) + " is not listed");
    }
    std::printf("runs %d killed %d completed %d presets %zu matrices %zu sequences %zu settings steps %d faults %d\n",
                iTours, iTues, iFinis, catalogue.size(), m.Catalogue().size(), q.Catalogue().size(), iPasReglages,
                iFautes);
    return iFautes == 0 ? 0 : 1;
}
