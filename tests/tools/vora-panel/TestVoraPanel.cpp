// vora-panel from outside, as a person or a script runs it: its exit codes,
// its log of the panel's requests to the host, its window (the size the
// plug-in asks for) and its screenshots. The window cases run under a
// private Xvfb; the plug-ins are the built instrument and the small test
// plug-in of the platform tests.

#include <gtest/gtest.h>

#include <cairo.h>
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
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/hote/CHoteVst.h"
#include "support/vstgui/CServeurXEssai.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Exit codes of the tool.
constexpr int kSortieOk = 0;
constexpr int kSortieUsage = 1;
constexpr int kSortieChargement = 2;
constexpr int kSortieSansEditeur = 3;

// A guard against a tool that never ends (not a measure of speed).
constexpr int kAttenteMaxSecondes = 180;

struct stResultat {
    int iSortie = -1;
    std::string sJournal;
    std::string sErreurs;
};

std::string Lit(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// The log's lines in order.
std::vector<std::string> Lignes(const std::string& s) {
    std::vector<std::string> t;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) t.push_back(l);
    return t;
}

// Index of the first line at or after iDepuis that starts with sDebut, or -1.
int Cherche(const std::vector<std::string>& t, const std::string& sDebut, int iDepuis = 0) {
    for (int i = iDepuis; i < static_cast<int>(t.size()); ++i)
        if (t[i].rfind(sDebut, 0) == 0) return i;
    return -1;
}

// The number after "prefix " on the first line that starts with it.
double NombreApres(const std::vector<std::string>& t, const std::string& sDebut, int iDepuis = 0) {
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
stResultat Lance(const fs::path& dossier, const std::string& sModule, const std::string& sScript,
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

// A screenshot: its size and the number of distinct colours in it.
struct stCapture {
    int iLargeur = 0, iHauteur = 0;
    std::size_t nCouleurs = 0;
};

stCapture LitCapture(const fs::path& p) {
    stCapture c;
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        c.iLargeur = cairo_image_surface_get_width(s);
        c.iHauteur = cairo_image_surface_get_height(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        const int iPas = cairo_image_surface_get_stride(s);
        std::set<std::uint32_t> couleurs;
        for (int y = 0; y < c.iHauteur; ++y)
            for (int x = 0; x < c.iLargeur; ++x)
                couleurs.insert(reinterpret_cast<const std::uint32_t*>(d + y * iPas)[x] & 0xFFFFFFu);
        c.nCouleurs = couleurs.size();
    }
    cairo_surface_destroy(s);
    return c;
}

// ------------------------------------------------------- without a window

// Mistakes are reported before anything is loaded or shown: a bad script
// names its line, a module that is not one says why; neither needs a display.
TEST(VoraPanel, ScriptAndModuleMistakesEndWithTheirOwnCode) {
    CDossierEssai dossier("erreurs");
    unsetenv("DISPLAY");
    struct stCas {
        const char* pScript;
        const char* pModule;
        int iSortie;
        const char* pTexte;
    };
    const stCas tCas[] = {
        {"wait 0\n\nwait\n", VORA3_MODULE, kSortieUsage, "line 3"},
        {"# a comment\nclick 10\n", VORA3_MODULE, kSortieUsage, "line 2"},
        {"click 10 20 9\n", VORA3_MODULE, kSortieUsage, "line 1"},
        {"drag 1 2 3\n", VORA3_MODULE, kSortieUsage, "line 1"},
        {"wheel 1 2 left\n", VORA3_MODULE, kSortieUsage, "line 1"},
        {"wait 0\nkey a b\n", VORA3_MODULE, kSortieUsage, "line 2"},
        {"screenshot\n", VORA3_MODULE, kSortieUsage, "line 1"},
        {"wait nan\n", VORA3_MODULE, kSortieUsage, "line 1"},
        {"fly 1 2\n", VORA3_MODULE, kSortieUsage, "unknown command \"fly\""},
        {"wait 0\n", "/nonexistent/module.so", kSortieChargement, "/nonexistent/module.so"},
    };
    for (const stCas& c : tCas) {
        SCOPED_TRACE(c.pScript);
        const stResultat r = Lance(dossier.racine, c.pModule, c.pScript);
        EXPECT_EQ(r.iSortie, c.iSortie);
        EXPECT_NE(r.sErreurs.find(c.pTexte), std::string::npos) << r.sErreurs;
        if (c.iSortie == kSortieUsage) {
            EXPECT_EQ(r.sJournal.find("loaded"), std::string::npos) << r.sJournal;
        }
    }
}

// ------------------------------------------------------------ in a window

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

#ifdef VORA_PLUGIN_TEST
// The test plug-in's editor draws nothing but counts its opens, closes and
// idles, and on request makes an edit gesture and asks for a bigger window:
// the tool opens it at its rectangle, idles it, logs the requests in order
// and follows the size asked for.
TEST_F(FenetrePanneau, TestPluginEditorOpenedIdledAndItsRequestsLogged) {
    CDossierEssai dossier("plugin_test");
    const fs::path avant = dossier.racine / "before.png";
    const fs::path apres = dossier.racine / "after.png";
    const stResultat r = Lance(dossier.racine, VORA_PLUGIN_TEST,
                               "wait 0.1\n"
                               "screenshot " + avant.string() + "\n"
                               "vendor Edit 0\n"
                               "vendor Hote 0 0.75\n"
                               "screenshot " + apres.string() + "\n"
                               "close\n"
                               "vendor Edit 0\n");
    ASSERT_EQ(r.iSortie, kSortieOk) << r.sErreurs << r.sJournal;
    const std::vector<std::string> t = Lignes(r.sJournal);

    // Counters packed as opens x 10^6 + closes x 10^4 + idles (mod 100) x 100.
    const int iOuvert = Cherche(t, "> vendor Edit");
    ASSERT_GE(iOuvert, 0) << r.sJournal;
    const long lOuvert = static_cast<long>(NombreApres(t, "= vendor ", iOuvert));
    EXPECT_EQ(lOuvert / 1000000, 1);
    EXPECT_EQ(lOuvert / 10000 % 100, 0);
    EXPECT_GE(lOuvert / 100 % 100, 1) << "the editor was not idled";
    const int iFerme = Cherche(t, "> vendor Edit", iOuvert + 1);
    ASSERT_GT(iFerme, iOuvert);
    const long lFerme = static_cast<long>(NombreApres(t, "= vendor ", iFerme));
    EXPECT_EQ(lFerme / 1000000, 1);
    EXPECT_EQ(lFerme / 10000 % 100, 1);

    // The gesture, in its order, then the size request.
    const int iDebut = Cherche(t, "43 beginEdit 0");
    ASSERT_GE(iDebut, 0) << r.sJournal;
    const int iAutomate = Cherche(t, "0 automate 0 ", iDebut);
    ASSERT_GT(iAutomate, iDebut) << r.sJournal;
    EXPECT_NEAR(NombreApres(t, "0 automate 0 ", iDebut), 0.75, 1e-6);
    const int iFin = Cherche(t, "44 endEdit 0", iAutomate);
    ASSERT_GT(iFin, iAutomate) << r.sJournal;
    EXPECT_GT(Cherche(t, "15 sizeWindow 320 210", iFin), iFin) << r.sJournal;

    // The window had the editor's rectangle, then the size asked for.
    const stCapture a = LitCapture(avant), b = LitCapture(apres);
    EXPECT_EQ(a.iLargeur, 300);
    EXPECT_EQ(a.iHauteur, 200);
    EXPECT_EQ(b.iLargeur, 320);
    EXPECT_EQ(b.iHauteur, 210);
}
#endif

// The instrument's panel: with an editor (flag at load), the panel draws
// (the screenshot after opening is not one colour) and a knob dragged up
// through the X server makes the edit gesture of its parameter and raises
// it; without an editor the tool says so with its own exit code.
TEST_F(FenetrePanneau, InstrumentPanelDrawsAndAKnobDragIsAnEditGesture) {
    CDossierEssai dossier("vora3");
    bool bEditeur = false;
    {
        CHoteVst hote;
        ASSERT_TRUE(hote.Charge(VORA3_MODULE)) << hote.Erreur();
        bEditeur = (hote.Effet()->flags & effFlagsHasEditor) != 0;
    }
    const fs::path ouvert = dossier.racine / "open.png";
    const fs::path glisse = dossier.racine / "dragged.png";
    // Knob of parameter 14: placed at (795, 70), its look's centre at (40, 32).
    constexpr int kCentreX = 795 + 40, kCentreY = 70 + 32;
    std::ostringstream script;
    script << "wait 0.5\n"
           << "screenshot " << ouvert.string() << "\n"
           << "param 14\n"
           << "drag " << kCentreX << " " << kCentreY << " " << kCentreX << " " << kCentreY - 50 << "\n"
           << "wait 0.2\n"
           << "param 14\n"
           << "screenshot " << glisse.string() << "\n"
           << "close\n";
    const stResultat r = Lance(dossier.racine, VORA3_MODULE, script.str());
    if (!bEditeur) {
        EXPECT_EQ(r.iSortie, kSortieSansEditeur) << r.sErreurs;
        EXPECT_NE(r.sErreurs.find("has no editor"), std::string::npos) << r.sErreurs;
        GTEST_SKIP() << "the instrument has no editor yet: only the tool's \"no editor\" exit was checked";
    }
    ASSERT_EQ(r.iSortie, kSortieOk) << r.sErreurs << r.sJournal;
    const stCapture c = LitCapture(ouvert);
    EXPECT_GT(c.iLargeur, 0);
    EXPECT_GT(c.nCouleurs, 16u) << "the panel drew nothing";

    const std::vector<std::string> t = Lignes(r.sJournal);
    const int iGlisse = Cherche(t, "> drag ");
    ASSERT_GE(iGlisse, 0) << r.sJournal;
    const double dAvant = NombreApres(t, "= param 14 ");
    const int iDebut = Cherche(t, "43 beginEdit 14", iGlisse);
    ASSERT_GT(iDebut, iGlisse) << r.sJournal;
    const int iAutomate = Cherche(t, "0 automate 14 ", iDebut);
    ASSERT_GT(iAutomate, iDebut) << r.sJournal;
    const int iFin = Cherche(t, "44 endEdit 14", iAutomate);
    ASSERT_GT(iFin, iAutomate) << r.sJournal;
    // 50 pixels up is a quarter of the knob's range.
    const double dApres = NombreApres(t, "= param 14 ", iFin);
    EXPECT_NEAR(dApres, std::min(1.0, dAvant + 0.25), 0.02) << r.sJournal;
}

}  // namespace
