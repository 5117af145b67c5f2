// vora-panel from outside, as a person or a script runs it: its exit codes,
// its log of the panel's requests to the host, its window (the size the
// plug-in asks for) and its screenshots. The window cases run under a
// private Xvfb; the plug-ins are the built instrument and the small test
// plug-in of the platform tests. Here the mistakes it refuses without a
// window; TestVoraPanelFenetre.cpp and TestVoraPanelInstrument.cpp hold the
// window cases.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BancVoraPanel.h"

using namespace banc_vora_panel;

namespace {

// ------------------------------------------------------- without a window

// Mistakes are reported before anything is loaded or shown: a bad script
// names its line and what is wrong with it, a module that is not one says
// why; neither needs a display.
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
        {"wait 0\n\nwait\n", VORA3_MODULE, kSortieUsage, "line 3: expected \"wait SECONDS\", got \"wait\": a number is missing\n"},
        {"# a comment\nclick 10\n", VORA3_MODULE, kSortieUsage, "line 2: expected \"click X Y [BUTTON] [MODIFIERS]\", got \"click 10\": numbers are missing\n"},
        {"click 10 20 9\n", VORA3_MODULE, kSortieUsage, "line 1: expected \"click X Y [BUTTON] [MODIFIERS]\", got \"click 10 20 9\": the button 9 is out of range (1 to 3)\n"},
        {"click 10 20 1 hyper\n", VORA3_MODULE, kSortieUsage, "click X Y [BUTTON] [MODIFIERS]\", got \"click 10 20 1 hyper\": \"hyper\" is not a number or modifiers\n"},
        {"wait 0\nclick 10 20 ctrl+\n", VORA3_MODULE, kSortieUsage, "line 2: expected \"click X Y [BUTTON] [MODIFIERS]\", got \"click 10 20 ctrl+\": \"ctrl+\" is not a number or modifiers\n"},
        {"drag 1 2 3 4 shift 1\n", VORA3_MODULE, kSortieUsage, "drag X1 Y1 X2 Y2 [BUTTON] [MODIFIERS]\", got \"drag 1 2 3 4 shift 1\": \"shift\" is not a number or modifiers\n"},
        {"drag 1 2 3\n", VORA3_MODULE, kSortieUsage, "line 1: expected \"drag X1 Y1 X2 Y2 [BUTTON] [MODIFIERS]\", got \"drag 1 2 3\": numbers are missing\n"},
        {"move 1.5 2\n", VORA3_MODULE, kSortieUsage, "line 1: expected \"move X Y\", got \"move 1.5 2\": the coordinate 1.5 is not a whole number\n"},
        {"move 1 99999\n", VORA3_MODULE, kSortieUsage, "got \"move 1 99999\": the coordinate 99999 is out of range (-32767 to 32767)\n"},
        {"wheel 1 2 left\n", VORA3_MODULE, kSortieUsage, "line 1: expected \"wheel X Y up|down [COUNT]\", got \"wheel 1 2 left\": the direction \"left\" is neither up nor down\n"},
        {"wheel 1 2 up 0\n", VORA3_MODULE, kSortieUsage, "got \"wheel 1 2 up 0\": the count 0 is out of range (1 to 100)\n"},
        {"wait 0\nkey a b\n", VORA3_MODULE, kSortieUsage, "line 2: expected \"key NAME\", got \"key a b\": \"b\" is a word too many\n"},
        {"screenshot\n", VORA3_MODULE, kSortieUsage, "line 1: expected \"screenshot FILE\", got \"screenshot\": the file name is missing\n"},
        {"wait nan\n", VORA3_MODULE, kSortieUsage, "line 1: expected \"wait SECONDS\", got \"wait nan\": \"nan\" is not a number\n"},
        {"wait 4000\n", VORA3_MODULE, kSortieUsage, "got \"wait 4000\": the wait 4000 is out of range (0 to 3600)\n"},
        {"wait 1 2\n", VORA3_MODULE, kSortieUsage, "got \"wait 1 2\": \"2\" is a number too many\n"},
        {"param -1\n", VORA3_MODULE, kSortieUsage, "got \"param -1\": the index -1 is out of range (0 to 1e+06)\n"},
        {"fly 1 2\n", VORA3_MODULE, kSortieUsage, "unknown command \"fly\""},
        {"wait 0\n", "/nonexistent/module.so", kSortieChargement, "/nonexistent/module.so"},
    };
    for (const stCas& c : tCas) {
        SCOPED_TRACE(c.pScript);
        const stResultat r = Lance(dossier.racine, c.pModule, c.pScript);
        EXPECT_EQ(r.iSortie, c.iSortie);
        EXPECT_NE(r.sErreurs.find(c.pTexte), std::string::npos) << r.sErreurs;
        EXPECT_EQ(std::count(r.sErreurs.begin(), r.sErreurs.end(), '\n'), 1) << r.sErreurs;
        if (c.iSortie == kSortieUsage) {
            EXPECT_EQ(r.sJournal.find("loaded"), std::string::npos) << r.sJournal;
        }
    }
    // Options the tool does not take, each refused on one line that names
    // the option and says what is wrong, before anything loads: a log that
    // is a folder, a number that is none or out of range.
    fs::create_directories(dossier.racine / "dossier");
    const std::string sDossier = (dossier.racine / "dossier").string();
    const struct {
        std::vector<std::string> tArgs;
        std::string sLigne;
    } tOptions[] = {
        {{"--log", sDossier}, "vora-panel: --log " + sDossier + ": a folder, not a regular file\n"},
        {{"--seconds", "abc"}, "vora-panel: bad value for --seconds: \"abc\": not a decimal number (allowed: 0 to 3600 s)\n"},
        {{"--rate", "500"}, "vora-panel: bad value for --rate: \"500\": out of range (allowed: 1 to 200 Hz)\n"},
    };
    for (const auto& c : tOptions) {
        SCOPED_TRACE(c.tArgs[0]);
        const stResultat r = Lance(dossier.racine, VORA3_MODULE, "wait 0\n", c.tArgs);
        EXPECT_EQ(r.iSortie, kSortieUsage);
        EXPECT_EQ(r.sErreurs, c.sLigne);
        EXPECT_TRUE(fs::is_empty(dossier.racine / "dossier"));
    }
}

// A script that is no readable file (a folder, which would read as an
// empty script; a FIFO, which would wait for a writer; a missing file) is
// refused with exit 1 before the plug-in is loaded.
TEST(VoraPanel, ScriptThatIsNoReadableFileIsRefusedBeforeLoading) {
    CDossierEssai dossier("script_pas_fichier");
    unsetenv("DISPLAY");
    fs::create_directories(dossier.racine / "dossier");
    ASSERT_EQ(mkfifo((dossier.racine / "fifo").c_str(), 0644), 0);
    const struct {
        const char* sNom;
        const char* sTexte;
    } tCas[] = {{"dossier", "a folder, not a script file"},
                {"fifo", "not a regular file"},
                {"absent", "cannot read: No such file or directory"}};
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sNom);
        const std::string sScript = (dossier.racine / c.sNom).string();
        // The last --script given is the one run.
        const stResultat r = Lance(dossier.racine, VORA3_MODULE, "wait 0\n", {"--script", sScript});
        EXPECT_EQ(r.iSortie, kSortieUsage);
        EXPECT_NE(r.sErreurs.find("vora-panel: " + sScript + ": " + c.sTexte), std::string::npos) << r.sErreurs;
        EXPECT_EQ(r.sJournal.find("loaded"), std::string::npos) << r.sJournal;
    }
}

// The module is a file as any argument is: a name without a folder is the
// current folder's (the loader would search its library paths), and a
// folder, a FIFO (which would block the loader), a missing or an unreadable
// file is refused with exit 2, saying what it is. The instrument copied
// alone (without its images) loads and ends with its no-editor code, before
// any display is needed. The unreadable row is left out where file modes
// stop nobody (as root, this test cannot drop the capabilities of the
// program it starts).
TEST(VoraPanel, ModuleNamedAsAFileOrRefusedAsWhatItIs) {
    CDossierEssai dossier("module_fichier");
    unsetenv("DISPLAY");
    fs::copy_file(VORA3_MODULE, dossier.racine / "copie.so");
    fs::create_directories(dossier.racine / "dossier.so");
    ASSERT_EQ(mkfifo((dossier.racine / "fifo.so").c_str(), 0644), 0);
    fs::copy_file(VORA3_MODULE, dossier.racine / "illisible.so");
    fs::permissions(dossier.racine / "illisible.so", fs::perms::none);
    const bool bIllisible = ::access((dossier.racine / "illisible.so").c_str(), R_OK) != 0;
    const struct {
        const char* sModule;
        int iSortie;
        const char* sTexte;
    } tCas[] = {
        {"copie.so", kSortieSansEditeur, "has no editor"},
        {"./copie.so", kSortieSansEditeur, "has no editor"},
        {"dossier.so", kSortieChargement, "dossier.so: a folder, not a plug-in module"},
        {"fifo.so", kSortieChargement, "fifo.so: a FIFO, not a plug-in module"},
        {"absent.so", kSortieChargement, "absent.so: cannot open: No such file or directory"},
        {"illisible.so", kSortieChargement, "illisible.so: cannot be read: Permission denied"},
    };
    const fs::path ici = fs::current_path();
    fs::current_path(dossier.racine);
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sModule);
        if (std::string(c.sModule) == "illisible.so" && !bIllisible) continue;
        const stResultat r = Lance(dossier.racine, c.sModule, "wait 0\n");
        EXPECT_EQ(r.iSortie, c.iSortie) << r.sErreurs;
        EXPECT_NE(r.sErreurs.find(c.sTexte), std::string::npos) << r.sErreurs;
        EXPECT_EQ(r.sJournal.find("loaded") != std::string::npos, c.iSortie == kSortieSansEditeur) << r.sJournal;
    }
    fs::current_path(ici);
}

// The instrument copied without its images folder: it loads, declares no
// editor (the tool ends with its no-editor code before any display is
// needed), and says once which folder it looked for.
TEST(VoraPanel, ModuleWithoutItsImagesDeclaresNoEditorAndNamesTheFolder) {
    CDossierEssai dossier("sans_images");
    unsetenv("DISPLAY");
    const fs::path module = dossier.racine / "vora3.so";
    fs::copy_file(VORA3_MODULE, module);
    const stResultat r = Lance(dossier.racine, module.string(), "wait 0\n");
    EXPECT_EQ(r.iSortie, kSortieSansEditeur) << r.sErreurs;
    const std::string sLigne =
        "VORA 3: no editor: its images folder " + (dossier.racine / "vora3.resources/").string() + " is missing\n";
    const std::size_t u = r.sErreurs.find(sLigne);
    EXPECT_NE(u, std::string::npos) << r.sErreurs;
    EXPECT_EQ(r.sErreurs.find(sLigne, u + 1), std::string::npos) << "said once: " << r.sErreurs;
    EXPECT_NE(r.sJournal.find("no editor"), std::string::npos) << r.sJournal;
}

}  // namespace
