// The wrapper's driver with the real plug-in: what it refuses (states,
// output names, settings, a plug-in out of memory, a missing plug-in, a
// tree whose module is no file or whose link leads nowhere), each on one
// line and before anything loads.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BancAuReel.h"
#include "support/OctetsAleatoires.h"

using namespace banc_au;

// Every state the driver cannot restore and every output name it would not
// write as 32-bit float WAV, in both modes: refused before anything loads,
// on one line naming the option, the file and why, with a non-zero exit
// (never an abort), and nothing is left in the folder.
TEST_F(AuReel, RefusDuPiloteSurUneLigne) {
    const std::string d = Env().racine.Chemin() + "/refus";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d + "/dossier.etat");
    std::string s;
    ASSERT_EQ(Pilote("--tail 0 --save-state " + Entre(d + "/bon.etat") + " --out " + Entre(d + "/bon.wav"), s), 0)
        << s;
    std::ifstream f(d + "/bon.etat", std::ios::binary);
    const std::vector<unsigned char> tBon((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(tBon.size(), kOctetsChunk);
    auto ecrit = [](const std::string& sChemin, const std::vector<unsigned char>& t) {
        std::ofstream(sChemin, std::ios::binary).write(reinterpret_cast<const char*>(t.data()),
                                                       static_cast<std::streamsize>(t.size()));
    };
    // A Standard MIDI File (header and an empty track), the saved state cut
    // in its chunk, and whole property lists holding a cut chunk and a
    // damaged one (random bytes behind its version).
    ecrit(d + "/chanson.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 4,
                               0, 0xFF, 0x2F, 0});
    ecrit(d + "/coupe.etat", std::vector<unsigned char>(tBon.begin(), tBon.begin() + tBon.size() / 2));
    {
        stUniteReelle a;
        const std::vector<unsigned char> tChunk = a.Chunk();
        ASSERT_EQ(tChunk.size(), kOctetsChunk);
        auto liste = [&](const std::string& sChemin, const std::vector<unsigned char>& b) {
            CFMutableDictionaryRef dict =
                CFDictionaryCreateMutable(nullptr, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
            CFDataRef v = CFDataCreate(nullptr, b.data(), static_cast<CFIndex>(b.size()));
            CFDictionarySetValue(dict, CFSTR("data"), v);
            CFDataRef octets = CFListeProprietesVersDonnees(dict);
            ASSERT_NE(octets, nullptr);
            ecrit(sChemin, std::vector<unsigned char>(CFDataGetBytePtr(octets),
                                                      CFDataGetBytePtr(octets) + CFDataGetLength(octets)));
            CFRelease(octets);
            CFRelease(v);
            CFRelease(dict);
        };
        liste(d + "/bloc_coupe.etat", std::vector<unsigned char>(tChunk.begin(), tChunk.end() - 100));
        std::vector<unsigned char> tAbime = tChunk;
        stOctetsAleatoires alea{1234567u};
        for (std::size_t k = 4; k < tAbime.size(); ++k) tAbime[k] = alea.Octet();
        liste(d + "/bloc_abime.etat", tAbime);
    }
    std::filesystem::remove(d + "/bon.wav");
    ASSERT_EQ(mkfifo((d + "/fifo.wav").c_str(), 0644), 0);
    // A score cut in its track: refused before the unit loads, so that the
    // refusal is the one line printed.
    ecrit(d + "/coupee.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 9,
                              0, 0x90, 60});
    const struct {
        std::string sArguments, sMotif;
    } tCas[] = {
        {"--restore-state " + Entre(d + "/absent.etat"), d + "/absent.etat: cannot open: No such file"},
        {"--restore-state " + Entre(d + "/dossier.etat"), d + "/dossier.etat: is a folder"},
        {"--restore-state " + Entre(d + "/chanson.mid"), d + "/chanson.mid: not a saved state of the unit"},
        {"--restore-state " + Entre(d + "/coupe.etat"), d + "/coupe.etat: not a saved state of the unit"},
        {"--restore-state " + Entre(d + "/bloc_coupe.etat"), d + "/bloc_coupe.etat: the plug-in chunk it holds"},
        {"--restore-state " + Entre(d + "/bloc_abime.etat"),
         d + "/bloc_abime.etat: the plug-in chunk it holds is damaged"},
        {"--out " + Entre(d + "/a.mp3"), "--out " + d + "/a.mp3: unknown output format"},
        {"--out " + Entre(d + "/a.flac"), "--out " + d + "/a.flac: unknown output format"},
        {"--out " + Entre(d + "/sans_extension"), "--out " + d + "/sans_extension: unknown output format"},
        // A folder is said to be one, whatever its name.
        {"--out " + Entre(d + "/dossier.etat"), "--out " + d + "/dossier.etat: a folder, not a regular file"},
        // A bad value says what is wrong with it.
        {"--rate 45000", "bad value for --rate: \"45000\": not one of the rates the unit takes (allowed: 44100"},
        {"--block 99999", "bad value for --block: \"99999\": out of range (allowed: a whole number from 1 to 8192"},
        // One syntax for every tool: no exponent, no point in a whole number.
        {"--block 1e3", "bad value for --block: \"1e3\": not a whole decimal number (allowed: a whole number"},
        {"--rate 48e3", "bad value for --rate: \"48e3\": not a whole decimal number (allowed: 44100, 48000"},
        {"--rate 48000.0", "bad value for --rate: \"48000.0\": not a whole decimal number"},
        {"--set 3", "bad value for --set: \"3\": no \"=\""},
        // The folder is checked before anything loads, not after the render.
        {"--out " + Entre(d + "/absent/x.wav"), "--out " + d + "/absent/x.wav: cannot write in its folder"},
        {"--out " + Entre(d + "/fifo.wav"), "--out " + d + "/fifo.wav: a FIFO, not a regular file"},
        // The saved state's place too, in both modes, before the render.
        {"--save-state " + Entre(d + "/absent/s.etat"), "--save-state " + d + "/absent/s.etat: cannot write in its folder"},
        {"--save-state " + Entre(d + "/fifo.wav"), "--save-state " + d + "/fifo.wav: a FIFO, not a regular file"},
        {"--save-state " + Entre(d + "/dossier.etat"), "--save-state " + d + "/dossier.etat: a folder, not a regular file"},
        // Modes that render nothing refuse an output they would not write.
        {"--mono --save-state " + Entre(d + "/s.etat"), ": --mono renders nothing"},
        {"--view 1 --windowless --save-state " + Entre(d + "/s.etat"), ": --view renders nothing"},
        {"--midi " + Entre(d + "/coupee.mid"), "--midi "},
    };
    const std::size_t uAvant = static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(d), std::filesystem::directory_iterator()));
    for (const auto& c : tCas) {
        for (const char* sMode : {"", "--direct "}) {
            const std::string sArguments = sMode + c.sArguments + (c.sArguments.rfind("--out", 0) == 0
                                                                       ? std::string()
                                                                       : " --out " + Entre(d + "/x.wav"));
            const int r = Pilote(sArguments, s);
            ASSERT_TRUE(WIFEXITED(r)) << sArguments << "\n" << s;
            EXPECT_NE(WEXITSTATUS(r), 0) << sArguments << "\n" << s;
            EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 1) << sArguments << "\n" << s;
            EXPECT_EQ(s.rfind("vora-au-host: ", 0), 0u) << s;
            EXPECT_NE(s.find(c.sMotif), std::string::npos) << sArguments << "\n" << s;
            EXPECT_EQ(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(d),
                                                             std::filesystem::directory_iterator())),
                      uAvant)
                << sArguments;
        }
    }
}

// An instrument that cannot be built (its memory refused under an
// address-space limit where the driver and the libraries load but the
// instance finds no room) is refused by its entry, not thrown through it:
// the driver says on one line, in both modes, that memory ran out, exits 3
// and writes nothing. (The sanitizers reserve more address space than that
// to start.)
TEST_F(AuReel, PlugInSansMemoireRefuseSurUneLigne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#else
    const std::string d = Env().racine.Chemin() + "/memoire";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    for (const char* sLimite : {"28672", "32768", "36864"}) {
        for (const char* sMode : {"", "--direct "}) {
            const std::string sErreurs = Env().racine.Chemin() + "/erreurs.txt";
            const int r = std::system((std::string("ulimit -v ") + sLimite + "; " + Entre(kHote) + " " + sMode +
                                       "--out " + Entre(d + "/x.wav") + " > /dev/null 2> " + Entre(sErreurs))
                                          .c_str());
            std::ifstream f(sErreurs);
            std::stringstream ss;
            ss << f.rdbuf();
            const std::string s = ss.str();
            ASSERT_TRUE(WIFEXITED(r)) << sLimite << " " << sMode << s;
            EXPECT_EQ(WEXITSTATUS(r), 3) << sLimite << " " << sMode << s;
            EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 1) << sLimite << " " << sMode << s;
            EXPECT_EQ(s.rfind("vora-au-host: ", 0), 0u) << s;
            EXPECT_NE(s.find("out of memory"), std::string::npos) << sLimite << " " << sMode << s;
            EXPECT_TRUE(std::filesystem::is_empty(d)) << sLimite << " " << sMode << s;
        }
    }
#endif
}

// A --set the unit refuses (an id past its parameters) stops the driver
// after initialisation, before the render: one line with the unit's answer
// (in direct mode, the plug-in's count), exit 3, no file; the last id plays.
TEST_F(AuReel, ReglageRefuseArreteLePilote) {
    const std::string d = Env().racine.Chemin() + "/reglage";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    const struct {
        const char* sMode;
        const char* sId;
        const char* sMotif;  // empty: played
    } tCas[] = {
        {"", "1000", "vora-au-host: --set 1000=0.5: the unit refused it (SetParameter answered -10851)"},
        {"", "152", "vora-au-host: --set 152=0.5: the unit refused it (SetParameter answered -10851)"},
        {"--direct ", "1000", "vora-au-host: --set 1000=0.5: the plug-in has 152 parameters"},
        {"--direct ", "152", "vora-au-host: --set 152=0.5: the plug-in has 152 parameters"},
        {"", "151", ""},
        {"--direct ", "151", ""},
    };
    for (const auto& c : tCas) {
        std::string s;
        const int r = Pilote(std::string(c.sMode) + "--tail 0 --set " + c.sId + "=0.5 --out " + Entre(d + "/x.wav"), s);
        ASSERT_TRUE(WIFEXITED(r)) << c.sMode << c.sId << "\n" << s;
        if (*c.sMotif == '\0') {
            EXPECT_EQ(WEXITSTATUS(r), 0) << c.sMode << c.sId << "\n" << s;
            EXPECT_TRUE(std::filesystem::remove(d + "/x.wav")) << c.sMode << c.sId;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(r), 3) << c.sMode << c.sId << "\n" << s;
        EXPECT_NE(s.find(c.sMotif), std::string::npos) << s;
        EXPECT_TRUE(std::filesystem::is_empty(d)) << c.sMode << c.sId;
    }
}

// A tree without the plug-in: the driver says where it expected the bundle.
TEST_F(AuReel, SansPlugInLePiloteDitOuIlLAttendait) {
    const std::string sRacine = Env().racine.Chemin() + "/vide";
    const std::string sAu = "/VORA-lab/AU";
    std::filesystem::create_directories(sRacine + sAu);
    std::filesystem::copy(std::string(kArbreBuild) + sAu, sRacine + sAu, std::filesystem::copy_options::recursive);
    std::string s;
    EXPECT_NE(Pilote("--root " + Entre(sRacine) + " --out " + Entre(sRacine + "/x.wav"), s), 0);
    EXPECT_NE(s.find("-10875"), std::string::npos) << s;
    EXPECT_NE(s.find(CModeAu::CheminBundleVst(sRacine)), std::string::npos) << s;
}

// A tree whose wrapper or plug-in is no module file: a FIFO (the loader
// would wait on it) or a folder. Both modes refuse it before opening it
// (through the unit, its bundle loader does): the driver says on one line
// what the file is, exits 3 and writes nothing. Each run is bounded, so
// that a loader blocked on the FIFO fails the test instead of hanging it.
TEST_F(AuReel, ModuleDeLArbreQuiNEstPasUnFichier) {
    namespace fs = std::filesystem;
    const std::string sRacine = Env().racine.Chemin() + "/arbre_faux";
    const std::string sWrapper = CModeAu::CheminWrapper(sRacine);
    const std::string sVst = CModeAu::CheminBundleVst(sRacine) + "/" + identite_au::kDossierExecutable + "/" +
                             identite_au::kExecutableVst;
    const struct {
        const char* sMode;
        bool bVst, bFifo;
        const char* sMotif;
    } tCas[] = {
        {"", false, true, "a FIFO, not a plug-in module"},
        {"", false, false, "a folder, not a plug-in module"},
        {"", true, true, "a FIFO, not a plug-in module"},
        {"", true, false, "a folder, not a plug-in module"},
        {"--direct ", true, true, "a FIFO, not a plug-in module"},
        {"--direct ", true, false, "a folder, not a plug-in module"},
    };
    for (const auto& c : tCas) {
        fs::remove_all(sRacine);
        fs::copy(kArbreBuild, sRacine, fs::copy_options::recursive);
        const std::string sFaux = c.bVst ? sVst : sWrapper;
        fs::remove(sFaux);
        if (c.bFifo) ASSERT_EQ(mkfifo(sFaux.c_str(), 0644), 0);
        else fs::create_directories(sFaux);
        std::string s;
        const std::string sWav = Env().racine.Chemin() + "/arbre_faux.wav";
        const int r = Pilote(std::string(c.sMode) + "--root " + Entre(sRacine) + " --out " + Entre(sWav), s, 60);
        ASSERT_TRUE(WIFEXITED(r)) << s;
        EXPECT_EQ(WEXITSTATUS(r), 3) << s;
        std::size_t iRefus = 0;
        for (std::size_t k = s.find("vora-au-host: "); k != std::string::npos; k = s.find("vora-au-host: ", k + 1)) ++iRefus;
        EXPECT_EQ(iRefus, 1u) << "one line says why:\n" << s;
        EXPECT_NE(s.find("vora-au-host: cannot load "), std::string::npos) << s;
        EXPECT_NE(s.find(sFaux + ": " + c.sMotif), std::string::npos) << s;
        EXPECT_FALSE(fs::exists(sWav)) << s;
    }
    fs::remove_all(sRacine);
}

// A tree whose wrapper, plug-in or plug-in bundle is a symbolic link that
// names no file: the driver names the link and says that it leads nowhere,
// in both modes, on one line (a missing plug-in is also said with where
// its bundle is expected), exits 3 and writes nothing.
TEST_F(AuReel, LienDeLArbreQuiNeMeneNullePart) {
    namespace fs = std::filesystem;
    const std::string sRacine = Env().racine.Chemin() + "/arbre_lien";
    const std::string sWrapper = CModeAu::CheminWrapper(sRacine);
    const std::string sBundle = CModeAu::CheminBundleVst(sRacine);
    const std::string sVst = sBundle + "/" + identite_au::kDossierExecutable + "/" + identite_au::kExecutableVst;
    const std::string sPendant = "a symbolic link to nulle_part, which names no file";
    const struct {
        const char* sMode;
        const std::string& sLien;  // replaced by a link to "nulle_part"
        std::string sLigne;        // in the one line the driver prints
    } tCas[] = {
        {"", sVst, "vora-au-host: cannot load the VST plug-in " + sVst + ": " + sPendant + " (Initialize answered "},
        {"--direct ", sVst, "vora-au-host: cannot load " + sVst + ": " + sVst + ": " + sPendant},
        {"", sWrapper, "vora-au-host: cannot load the wrapper " + sWrapper + ": " + sPendant},
        {"", sBundle,
         "; the VST plug-in bundle is expected at " + sBundle + " (executable Contents/x86_64-linux/" +
             identite_au::kExecutableVst + "): its folder " + sBundle + " is " + sPendant},
        {"--direct ", sBundle, "vora-au-host: cannot load " + sVst + ": " + sVst + ": its folder " + sBundle + " is " + sPendant},
    };
    for (const auto& c : tCas) {
        fs::remove_all(sRacine);
        fs::copy(kArbreBuild, sRacine, fs::copy_options::recursive);
        fs::remove_all(c.sLien);
        fs::create_symlink("nulle_part", c.sLien);
        std::string s;
        const std::string sWav = Env().racine.Chemin() + "/arbre_lien.wav";
        const int r = Pilote(std::string(c.sMode) + "--root " + Entre(sRacine) + " --out " + Entre(sWav), s, 60);
        ASSERT_TRUE(WIFEXITED(r)) << s;
        EXPECT_EQ(WEXITSTATUS(r), 3) << c.sMode << c.sLien << "\n" << s;
        std::size_t iRefus = 0;
        for (std::size_t k = s.find("vora-au-host: "); k != std::string::npos; k = s.find("vora-au-host: ", k + 1)) ++iRefus;
        EXPECT_EQ(iRefus, 1u) << "one line says why:\n" << s;
        EXPECT_NE(s.find(c.sLigne), std::string::npos) << c.sMode << c.sLien << "\n" << s;
        EXPECT_FALSE(fs::exists(sWav)) << s;
    }
    fs::remove_all(sRacine);
}
