// The render host program, run as a user runs it: on the test plug-in, with
// the demo phrase and with MIDI files written here (with libsmf, or byte by
// byte when they must be broken); the files it writes are read back and
// measured, and a refusal or a failed write leaves no file behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CPartition.h"
#include "SmfInclus.h"
#include "support/Commande.h"
#include "support/FichiersMidiWav.h"
#include "support/Mesures.h"

namespace {

struct stExecution {
    int iCode = -1;
    std::string sSortie;
};

namespace fs = std::filesystem;

// Runs vora-render with the given arguments (after sPrefixe, shell commands
// that set up the process); stdout and stderr captured.
stExecution Lance(const std::string& sArguments, const std::string& sPrefixe = "") {
    stExecution r;
    r.iCode = LanceCommande(sPrefixe + std::string("'") + VORA_RENDER + "' " + sArguments, r.sSortie);
    return r;
}

// Frequency measured between two times of a channel.
double Frequence(const stWav& w, double dDebut, double dFin) {
    const std::size_t a = static_cast<std::size_t>(dDebut * w.iFreqEch);
    const std::size_t b = static_cast<std::size_t>(dFin * w.iFreqEch);
    return mesures::FrequenceParPassagesZero(w.tGauche.data() + a, b - a, w.iFreqEch);
}

const std::string kDossier = VORA_DOSSIER_ESSAIS;
const std::string kPlugin = VORA_PLUGIN_TEST;

// A fresh, empty folder of the test's own.
std::string DossierVide(const std::string& sNom) {
    const fs::path d = fs::path(kDossier) / sNom;
    fs::remove_all(d);
    fs::create_directories(d);
    return d.string();
}

std::size_t NombreFichiers(const std::string& sDossier) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(sDossier), fs::directory_iterator()));
}

// Two notes of the test plug-in, half a second each at 120 BPM.
const std::vector<unsigned char> kDeuxNotes = {0x00, 0x90, 69, 100, 0x83, 0x60, 0x80, 69, 0,
                                               0x00, 0x90, 76, 100, 0x83, 0x60, 0x80, 76, 0};

std::size_t NombreLignes(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(VoraRender, DemoRendueSurLePluginDeTest) {
    const std::string sWav = kDossier + "/rendu_demo.wav";
    std::remove(sWav.c_str());
    const stExecution r =
        Lance("--plugin '" + kPlugin + "' --out '" + sWav + "' --rate 48000 --block 300 --tail 0.5 --verbose");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    // What it rendered: the phrase's notes, its length, the levels. The test
    // plug-in keeps no count of the notes it played, and the tool says so
    // instead of taking the score's count for it.
    EXPECT_NE(r.sSortie.find("note  60 C4"), std::string::npos) << r.sSortie;
    EXPECT_NE(r.sSortie.find("rendered the demo phrase: 4.500 s (216000 samples)"), std::string::npos)
        << r.sSortie;
    EXPECT_NE(r.sSortie.find("notes: 7 in the score; the plug-in does not report what it played"), std::string::npos)
        << r.sSortie;
    EXPECT_EQ(r.sSortie.find("played "), std::string::npos) << r.sSortie;
    const std::size_t uCrete = r.sSortie.find("\npeak ");
    ASSERT_NE(uCrete, std::string::npos) << r.sSortie;
    double dCreteDb = 0.0, dRmsDb = 0.0;
    ASSERT_EQ(std::sscanf(r.sSortie.c_str() + uCrete, "\npeak %lf dBFS, RMS %lf dBFS", &dCreteDb, &dRmsDb), 2)
        << r.sSortie;

    stWav w;
    ASSERT_TRUE(LitWav(sWav, w));
    EXPECT_EQ(w.iFreqEch, 48000);
    EXPECT_EQ(w.tGauche.size(), 216000u);
    // The first note of the phrase is middle C, alone for its 0.45 s.
    EXPECT_NEAR(Frequence(w, 0.02, 0.43), 261.6256, 0.1);
    EXPECT_NEAR(Frequence(w, 0.52, 0.93), 329.6276, 0.1);
    // The printed peak is the file's (to the 24-bit step and the rounding).
    EXPECT_NEAR(dCreteDb, mesures::EnDb(std::max(mesures::Crete(w.tGauche), mesures::Crete(w.tDroite))), 0.01);
    std::vector<float> tTout(w.tGauche);
    tTout.insert(tTout.end(), w.tDroite.begin(), w.tDroite.end());
    EXPECT_NEAR(dRmsDb, mesures::EnDb(mesures::Rms(tTout)), 0.01);
    // The tail after the chord's release is silent.
    EXPECT_EQ(mesures::Crete(w.tGauche.data() + 4 * 48000 + 10, 48000 / 2 - 10), 0.0);
}

TEST(VoraRender, FichierMidiEcritIciPuisJoue) {
    const std::string sMidi = kDossier + "/deux_notes.mid";
    const std::string sWav = kDossier + "/deux_notes.wav";
    {
        smf_t* pSmf = smf_new();
        ASSERT_NE(pSmf, nullptr);
        smf_track_t* pPiste = smf_track_new();
        smf_add_track(pSmf, pPiste);
        // A4 then E5, half a second each, at the file's default 120 BPM.
        const struct {
            double t;
            int s, d1, d2;
        } tEv[] = {{0.0, 0x90, 69, 100}, {0.5, 0x80, 69, 0}, {0.5, 0x91, 76, 100}, {1.0, 0x81, 76, 0}};
        for (const auto& e : tEv)
            smf_track_add_event_seconds(pPiste, smf_event_new_from_bytes(e.s, e.d1, e.d2), e.t);
        ASSERT_EQ(smf_track_add_eot_seconds(pPiste, 1.0), 0);
        ASSERT_EQ(smf_save(pSmf, sMidi.c_str()), 0);
        smf_delete(pSmf);
    }
    const stExecution r =
        Lance("'" + kPlugin + "' --midi '" + sMidi + "' --out '" + sWav + "' --block 64 --tail 0.25 --verbose");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    EXPECT_NE(r.sSortie.find("note  69 A4   channel  1 velocity 100 at    0.000 s for  0.500 s"), std::string::npos)
        << r.sSortie;
    EXPECT_NE(r.sSortie.find("note  76 E5   channel  2"), std::string::npos) << r.sSortie;
    EXPECT_NE(r.sSortie.find("notes: 2 in the score"), std::string::npos) << r.sSortie;

    stWav w;
    ASSERT_TRUE(LitWav(sWav, w));
    EXPECT_EQ(w.iFreqEch, 44100);
    EXPECT_EQ(w.tGauche.size(), static_cast<std::size_t>(1.25 * 44100));
    EXPECT_NEAR(Frequence(w, 0.05, 0.45), 440.0, 0.1);
    EXPECT_NEAR(Frequence(w, 0.55, 0.95), 659.2551, 0.1);
}

TEST(VoraRender, ErreursSignaleesParLeCodeDeSortie) {
    const struct {
        std::string sArguments;
        int iCode;
    } tCas[] = {
        {"--rate 12", 1},
        {"--block 0", 1},
        {"--tail", 1},
        {"--bogus", 1},
        {"--max-seconds 0", 1},
        {"--plugin /nonexistent/vora3.so --out " + kDossier + "/jamais.wav", 2},
        {"--plugin '" + kPlugin + "' --midi /nonexistent.mid --out " + kDossier + "/jamais.wav", 2},
    };
    for (const auto& c : tCas) {
        const stExecution r = Lance(c.sArguments);
        EXPECT_EQ(r.iCode, c.iCode) << c.sArguments << "\n" << r.sSortie;
        EXPECT_NE(r.sSortie.find("vora-render:"), std::string::npos) << r.sSortie;
    }
    EXPECT_FALSE(fs::exists(kDossier + "/jamais.wav"));
}

// The plug-in is a file as any argument is: a name without a folder is the
// current folder's (the loader would search its library paths for it), and
// what cannot be a module is refused on one line saying what it is, exit 2,
// with nothing written (a FIFO does not block the tool; a symbolic link
// that names nothing, on the file or a folder on its way, is said to be one). A file that cannot
// be read is tried without the capabilities that pass over file modes when
// the test runs as root.
TEST(VoraRender, PlugInNommeCommeUnFichier) {
    const std::string d = DossierVide("plugin_fichier");
    fs::copy_file(kPlugin, d + "/essai.so");
    fs::create_directories(d + "/dossier.so");
    ASSERT_EQ(mkfifo((d + "/fifo.so").c_str(), 0644), 0);
    fs::copy_file(kPlugin, d + "/illisible.so");
    fs::permissions(d + "/illisible.so", fs::perms::none);
    const std::string sSansDroits =
        geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search,-fowner -- " : "";
    // Where file modes stop nobody here, the unreadable file's row is left out.
    std::string sEssai;
    const bool bIllisible = LanceCommande(sSansDroits + "cat '" + d + "/illisible.so' > /dev/null", sEssai) != 0;
    const struct {
        const char* sPlugin;
        int iCode;
        const char* sMotif;  // in the refusal's line
    } tCas[] = {
        {"essai.so", 0, nullptr},
        {"./essai.so", 0, nullptr},
        {"dossier.so", 2, "dossier.so: a folder, not a plug-in module"},
        {"fifo.so", 2, "fifo.so: a FIFO, not a plug-in module"},
        {"absent.so", 2, "absent.so: cannot open: No such file or directory"},
        {"illisible.so", 2, "illisible.so: cannot be read: Permission denied"},
        {"pendant.so", 2, "pendant.so: a symbolic link to absent.so, which names no file"},
        {"lien/essai.so", 2, "lien/essai.so: its folder lien is a symbolic link to nulle_part, which names no file"},
    };
    fs::create_symlink("absent.so", d + "/pendant.so");
    fs::create_symlink("nulle_part", d + "/lien");
    for (const auto& c : tCas) {
        if (std::string(c.sPlugin) == "illisible.so" && !bIllisible) continue;
        const std::string sPrefixe =
            "cd '" + d + "' && " + (std::string(c.sPlugin) == "illisible.so" ? sSansDroits : "");
        const stExecution r =
            Lance("--plugin " + std::string(c.sPlugin) + " --out '" + d + "/sortie.wav' --tail 0.1", sPrefixe);
        EXPECT_EQ(r.iCode, c.iCode) << c.sPlugin << "\n" << r.sSortie;
        if (c.sMotif == nullptr) {
            EXPECT_NE(r.sSortie.find("written to"), std::string::npos) << r.sSortie;
            fs::remove(d + "/sortie.wav");
            continue;
        }
        EXPECT_EQ(NombreLignes(r.sSortie), 1u) << r.sSortie;
        EXPECT_EQ(r.sSortie.rfind("vora-render: cannot load the plug-in", 0), 0u) << r.sSortie;
        EXPECT_NE(r.sSortie.find(c.sMotif), std::string::npos) << c.sPlugin << "\n" << r.sSortie;
        EXPECT_FALSE(fs::exists(d + "/sortie.wav")) << c.sPlugin;
    }
    EXPECT_EQ(NombreFichiers(d), 6u);
}

// Every bad value of a numeric option is refused before anything loads, on
// one line naming the option, the value, what is wrong with it and the
// allowed range, and no file is written.
TEST(VoraRender, ValeursMauvaisesRefuseesSurUneLigne) {
    const std::string d = DossierVide("valeurs_mauvaises");
    const char* const kPasUnNombre = "not a decimal number";
    const char* const kHors = "out of range";
    const char* const kPasEntier = "not a whole decimal number";
    const char* const kPasUnNom = "no factory program has that name";
    const struct {
        const char* sOption;
        const char* sPermis;
        std::vector<std::pair<std::string, const char*>> tValeurs;  // each with what is wrong with it
    } tCas[] = {
        {"--rate",
         "22050 to 384000 Hz",
         {{"0", kHors}, {"abc", kPasUnNombre}, {"-5", kHors}, {"nan", kPasUnNombre}, {"inf", kPasUnNombre},
          {"8000", kHors}, {"500000", kHors}, {"44100x", kPasUnNombre}, {"", kPasUnNombre},
          {"99999999999999999999", kHors},
          // One syntax for every tool: digits, and a point where a fraction
          // is meant; no exponent.
          {"4.8e4", kPasUnNombre}, {"48e3", kPasUnNombre}, {"1e10", kPasUnNombre}, {"1e400", kPasUnNombre}}},
        {"--max-seconds",
         "1 to 86400 s",
         {{"0", kHors}, {"-1", kHors}, {"abc", kPasUnNombre}, {"0.5", kHors}, {"86401", kHors}, {"nan", kPasUnNombre}}},
        {"--block",
         "a whole number from 1 to 65536 samples",
         {{"0", kHors}, {"1.5", kPasEntier}, {"512.0", kPasEntier}, {"1e3", kPasEntier}, {"65537", kHors},
          {"-512", kHors}, {"-1", kHors}, {"x", kPasEntier}}},
        {"--tail",
         "0 to 60 s",
         {{"-1", kHors}, {"61", kHors}, {"1s", kPasUnNombre}, {"0x10", kPasUnNombre}, {"0x1p3", kPasUnNombre},
          {" 1", kPasUnNombre}, {"1e", kPasUnNombre}, {".", kPasUnNombre}, {"+", kPasUnNombre}, {"1e1", kPasUnNombre},
          {"2.5E-1", kPasUnNombre}}},
        {"--tempo",
         "1 to 999 BPM",
         {{"0", kHors}, {"-1", kHors}, {"1000", kHors}, {"fast", kPasUnNombre}, {"INF", kPasUnNombre},
          {"1,5", kPasUnNombre}, {"1.2e2", kPasUnNombre}}},
        // A number in the same syntax, or a name: any other word is a name.
        {"--program",
         "a factory program's number 0 to 15 or its name; --help lists them",
         {{"16", kHors}, {"+16", kHors}, {"-1", kHors}, {"1.5", kPasEntier}, {"+5.0", kPasEntier},
          {"Nothing", kPasUnNom}, {"1e3", kPasUnNom}, {"0x5", kPasUnNom}, {"", kPasUnNom}}},
    };
    for (const auto& c : tCas) {
        for (const auto& v : c.tValeurs) {
            // The plug-in does not exist: a refusal after the options would exit 2.
            const stExecution r = Lance("--plugin /nonexistent/vora3.so --out '" + d + "/x.wav' " + c.sOption + " '" +
                                        v.first + "'");
            EXPECT_EQ(r.iCode, 1) << c.sOption << " " << v.first << "\n" << r.sSortie;
            EXPECT_EQ(r.sSortie, std::string("vora-render: bad value for ") + c.sOption + ": \"" + v.first + "\": " +
                                     v.second + " (allowed: " + c.sPermis + ")\n");
        }
        // An option without its value names what it takes.
        const stExecution r = Lance(std::string("--plugin /nonexistent/vora3.so ") + c.sOption);
        EXPECT_EQ(r.iCode, 1) << r.sSortie;
        EXPECT_EQ(r.sSortie, std::string("vora-render: ") + c.sOption + " needs a value (" + c.sPermis + ")\n");
    }
    // Decimal numbers with or without a point are read.
    for (const char* sValeur : {"0.5", "+2", "1.", ".25"}) {
        const stExecution r = Lance("--plugin '" + kPlugin + "' --out '" + d + "/decimal.wav' --tail " + sValeur);
        EXPECT_EQ(r.iCode, 0) << sValeur << "\n" << r.sSortie;
    }
    fs::remove(d + "/decimal.wav");
    // --program reads its numbers as every numeric option does ("+5" as
    // --block takes "+5"), and a name without regard to case. (The test
    // plug-in then refuses a factory program, after the line that names it.)
    for (const char* sValeur : {"5", "+5", "05", "pluck", "PLUCK"}) {
        const stExecution r = Lance("--plugin '" + kPlugin + "' --out '" + d + "/programme.wav' --program " + sValeur);
        EXPECT_NE(r.sSortie.find("\nfactory program 5 \"Pluck\"\n"), std::string::npos) << sValeur << "\n" << r.sSortie;
    }
    // The other refusals name the option and what it takes, on one line.
    const struct {
        const char* sArguments;
        const char* sLigne;
    } tAutres[] = {
        {"--bogus", "vora-render: unknown option --bogus (--help lists the options)\n"},
        {"--out", "vora-render: --out needs a value\n"},
        {"a.so b.so", "vora-render: one plug-in only (--plugin PATH or PATH): b.so after a.so\n"},
        {"--group-sort", "vora-render: --group-sort needs a value (Bank, Author, Project, Type, Style, Feeling or "
                         "All)\n"},
        {"--group-sort Types",
         "vora-render: bad value for --group-sort: \"Types\" (allowed: Bank, Author, Project, Type, Style, Feeling "
         "or All)\n"},
        {"--out x.mp3",
         "vora-render: --out x.mp3: unknown output format (the extension must be .wav, .flac, .ogg or .aiff)\n"},
    };
    for (const auto& c : tAutres) {
        const stExecution r = Lance(c.sArguments);
        EXPECT_EQ(r.iCode, 1) << c.sArguments << "\n" << r.sSortie;
        EXPECT_EQ(r.sSortie, c.sLigne);
    }
    EXPECT_EQ(NombreFichiers(d), 0u);
}

// A note released after --max-seconds sounds to the limit, which is the
// file's length; the tool says what it left out and which notes it held.
TEST(VoraRender, NoteTenueAuDelaDeMaxSecondes) {
    const std::string d = DossierVide("note_tenue");
    // A4 from 0 s, released at 5 s (4800 ticks), and a note-on at 5 s.
    EcritOctets(d + "/tenue.mid", Smf({0x00, 0x90, 69, 100, 0xA5, 0x40, 0x80, 69, 0, 0x00, 0x90, 72, 100}));
    for (double dFreq : {44100.0, 96000.0}) {
        const std::string sWav = d + "/tenue.wav";
        const stExecution r = Lance("--plugin '" + kPlugin + "' --midi '" + d + "/tenue.mid' --out '" + sWav +
                                    "' --max-seconds 2 --verbose --rate " + std::to_string(static_cast<int>(dFreq)));
        ASSERT_EQ(r.iCode, 0) << r.sSortie;
        EXPECT_NE(r.sSortie.find("the render stops at 2 s (--max-seconds): 2 later events left out, 1 of them "
                                 "a note-on; 1 held note sounds to the end"),
                  std::string::npos)
            << r.sSortie;
        EXPECT_NE(r.sSortie.find("at    0.000 s for  2.000 s (held to the end)"), std::string::npos) << r.sSortie;
        stWav w;
        ASSERT_TRUE(LitWav(sWav, w));
        EXPECT_EQ(w.tGauche.size(), static_cast<std::size_t>(2.0 * dFreq));
        // Still the held A at the very end of the file.
        EXPECT_NEAR(Frequence(w, 1.5, 1.99), 440.0, 0.1);
    }
}

// A note that starts at the --max-seconds cut never sounds: it is counted
// with the events left out, not listed in the score nor held to the end.
// At every rate, the cut falling between samples or on one.
TEST(VoraRender, NoteALaCoupeCompteeCommeLaissee) {
    const std::string d = DossierVide("note_coupe");
    // A4 from 0 s, released at 3 s; C5 from exactly 1.5 s (1440 ticks) to 2 s.
    EcritOctets(d + "/coupe.mid", Smf({0x00, 0x90, 69, 100, 0x8B, 0x20, 0x90, 72, 100, 0x83, 0x60, 0x80, 72, 0, 0x87,
                                 0x40, 0x80, 69, 0}));
    for (int iFreq : {22050, 44100, 48000, 96000}) {
        const stExecution r = Lance("--plugin '" + kPlugin + "' --midi '" + d + "/coupe.mid' --out '" + d +
                                    "/coupe.wav' --max-seconds 1.5 --verbose --rate " + std::to_string(iFreq));
        ASSERT_EQ(r.iCode, 0) << r.sSortie;
        EXPECT_NE(r.sSortie.find("the render stops at 1.5 s (--max-seconds): 3 later events left out, 1 of them a "
                                 "note-on; 1 held note sounds to the end"),
                  std::string::npos)
            << iFreq << "\n" << r.sSortie;
        EXPECT_EQ(r.sSortie.find("note  72"), std::string::npos) << iFreq << "\n" << r.sSortie;
        EXPECT_NE(r.sSortie.find("note  69 A4   channel  1 velocity 100 at    0.000 s for  1.500 s (held to the end)"),
                  std::string::npos)
            << r.sSortie;
        EXPECT_NE(r.sSortie.find("notes: 1 in the score"), std::string::npos) << r.sSortie;
    }
}

// A signal mid-render (SIGTERM, SIGINT, SIGHUP) stops the tool: after what
// it had printed, one line says what stopped it and that nothing was
// written; the temporary is gone, and the process ends by that signal.
TEST(VoraRender, SignalPendantLeRenduDitCeQuiLArrete) {
    const std::string d = DossierVide("signal");
    // One note held 70 hours, cut at 24: the render is far from done when
    // the signal comes (and the file-size limit keeps a runaway render small).
    EcritOctets(d + "/long.mid", Smf({0x00, 0x90, 69, 100, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 69, 0}));
    const struct {
        int iSignal;
        const char* sNom;
    } tCas[] = {{SIGTERM, "SIGTERM (terminated)"}, {SIGINT, "SIGINT (interrupted)"}, {SIGHUP, "SIGHUP (hang-up)"}};
    for (const auto& c : tCas) {
        const std::string sWav = d + "/long.wav";
        // The shell prints its process id, then becomes the tool.
        const std::string sCommande = "ulimit -f 200000; echo $$; exec '" + std::string(VORA_RENDER) + "' --plugin '" +
                                      kPlugin + "' --midi '" + d + "/long.mid' --max-seconds 86400 --rate 22050 " +
                                      "--verbose --out '" + sWav + "' 2>&1";
        FILE* f = popen(sCommande.c_str(), "r");
        ASSERT_NE(f, nullptr);
        std::vector<std::string> tLignes;
        char tLigne[512];
        pid_t pid = 0;
        // The note line is the last printed before the render starts: the
        // signal is sent once it has been read.
        while (std::fgets(tLigne, sizeof tLigne, f) != nullptr) {
            if (pid == 0) {
                pid = static_cast<pid_t>(std::atol(tLigne));
                continue;
            }
            tLignes.push_back(tLigne);
            if (tLignes.back().rfind("note  69", 0) == 0) break;
        }
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, c.iSignal), 0);
        while (std::fgets(tLigne, sizeof tLigne, f) != nullptr) tLignes.push_back(tLigne);
        const int iStatut = pclose(f);
        EXPECT_TRUE(WIFSIGNALED(iStatut) && WTERMSIG(iStatut) == c.iSignal) << c.sNom << " status " << iStatut;
        // The cut at --max-seconds, the plug-in, the note, then the stop.
        ASSERT_EQ(tLignes.size(), 4u) << c.sNom;
        EXPECT_EQ(tLignes[0].rfind("the render stops at 86400 s", 0), 0u) << tLignes[0];
        EXPECT_EQ(tLignes[1].rfind("plug-in ", 0), 0u) << tLignes[1];
        EXPECT_EQ(tLignes[3], std::string("vora-render: stopped by ") + c.sNom +
                                  " before the render ended; nothing written to " + sWav + "\n");
        EXPECT_EQ(NombreFichiers(d), 1u) << c.sNom << ": only the MIDI file is left";
    }
}

// Vorbis takes rates up to 200 kHz: a higher rate is refused before the
// plug-in loads, on one line naming the highest, and nothing is written;
// at the highest itself the file is written.
TEST(VoraRender, OggAuDelaDe200kHzRefuseAvantChargement) {
    const std::string d = DossierVide("ogg_frequences");
    stExecution r = Lance("--plugin /nonexistent/vora3.so --rate 256000 --out '" + d + "/haut.ogg'");
    EXPECT_EQ(r.iCode, 1) << r.sSortie;
    EXPECT_EQ(r.sSortie, "vora-render: --out " + d +
                             "/haut.ogg: Ogg Vorbis is written at 200000 Hz at most, not at 256000 Hz "
                             "(.wav, .flac and .aiff take every rate)\n");
    EXPECT_EQ(NombreFichiers(d), 0u);
    r = Lance("--plugin '" + kPlugin + "' --rate 200000 --tail 0 --out '" + d + "/limite.ogg'");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    stWav w;
    ASSERT_TRUE(LitWav(d + "/limite.ogg", w));
    EXPECT_EQ(w.iFreqEch, 200000);
    EXPECT_NEAR(Frequence(w, 0.05, 0.4), 261.6256, 1.0);
}

// Broken and foreign MIDI files: each is refused on one line naming what is
// wrong, before anything is rendered, and no output file appears.
TEST(VoraRender, FichiersMidiMauvaisRefusesSurUneLigne) {
    const std::string d = DossierVide("midi_mauvais");
    std::vector<unsigned char> tLongue = Smf(kDeuxNotes);
    tLongue[21] = 0x40;  // the track claims 64 bytes more than follow
    std::vector<unsigned char> tCoupee = Smf({0x00, 0x90, 60}, false);  // a note-on without its velocity
    std::vector<unsigned char> tDebut = Smf(kDeuxNotes);
    tDebut.resize(26);   // the header and the start of the track: cut
    std::vector<unsigned char> tHasard(4096);
    std::mt19937 gen(7);
    for (auto& c : tHasard) c = static_cast<unsigned char>(gen());
    const std::vector<unsigned char> tEntete = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    std::vector<unsigned char> tSansPiste = tEntete;
    tSansPiste[11] = 0;
    std::vector<unsigned char> tVariableLongue = Smf({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100});
    std::vector<unsigned char> tSansStatut = Smf({0x00, 60, 100});
    const struct {
        const char* sNom;
        std::vector<unsigned char> tOctets;
        const char* sMotif;
    } tCas[] = {
        {"longueur.mid", tLongue, "track 1 at byte 14 claims 64 bytes, only 22 follow"},
        {"coupee.mid", tCoupee, "track 1: a channel message is cut by the end of its track at byte 22"},
        {"debut.mid", tDebut, "claims 22 bytes, only 4 follow"},
        {"entete.mid", tEntete, "the header announces 2 tracks, the file holds 0"},
        {"sans_piste.mid", tSansPiste, "the header announces no tracks"},
        {"vide.mid", {}, "empty file"},
        {"hasard.mid", tHasard, "not a Standard MIDI File"},
        {"variable.mid", tVariableLongue, "a delta time is cut or longer than four bytes"},
        {"statut.mid", tSansStatut, "a data byte without a status"},
        {"dossier.mid", {}, "is a folder"},
        {"absent.mid", {}, "cannot open: No such file"},
    };
    for (const auto& c : tCas) {
        const std::string sMidi = d + "/" + c.sNom;
        if (std::string(c.sNom) == "dossier.mid")
            fs::create_directory(sMidi);
        else if (std::string(c.sNom) != "absent.mid")
            EcritOctets(sMidi, c.tOctets);
        const std::size_t uAvant = NombreFichiers(d);
        const stExecution r = Lance("--plugin '" + kPlugin + "' --midi '" + sMidi + "' --out '" + d + "/sortie.wav'");
        EXPECT_EQ(r.iCode, 2) << c.sNom << "\n" << r.sSortie;
        EXPECT_EQ(NombreLignes(r.sSortie), 1u) << c.sNom << "\n" << r.sSortie;
        EXPECT_EQ(r.sSortie.rfind("vora-render: --midi " + sMidi + ": ", 0), 0u) << r.sSortie;
        EXPECT_NE(r.sSortie.find(c.sMotif), std::string::npos) << c.sNom << "\n" << r.sSortie;
        EXPECT_EQ(NombreFichiers(d), uAvant) << c.sNom;
    }
}

// The reader on mutated and cut copies of a sound file and on random bytes:
// it accepts or refuses each with one line, never reads outside the bytes
// (the sanitizer build checks), and what it accepts is in time order.
TEST(VoraRender, LecteurMidiSurOctetsMutes) {
    std::vector<unsigned char> tBase = kDeuxNotes;
    tBase.insert(tBase.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x10, 0xF0, 0x02, 0x43, 0xF7, 0x00, 0xC0, 5});
    const std::vector<unsigned char> tSain = Smf(tBase);
    CPartition p;
    ASSERT_TRUE(p.ChargeOctets(tSain, "sain")) << p.Erreur();
    EXPECT_EQ(p.Notes().size(), 2u);
    std::mt19937 gen(1234);
    int nAcceptes = 0;
    for (int k = 0; k < 3000; ++k) {
        std::vector<unsigned char> t = tSain;
        if (k % 3 == 0) {
            t.resize(gen() % (t.size() + 1));
        } else if (k % 3 == 1) {
            for (int m = 0; m < 1 + k % 4; ++m) t[gen() % t.size()] = static_cast<unsigned char>(gen());
        } else {
            t.resize(gen() % 200);
            for (auto& c : t) c = static_cast<unsigned char>(gen());
            if (t.size() >= 4) std::copy_n("MThd", 4, t.begin());
        }
        if (p.ChargeOctets(t, "essai")) {
            ++nAcceptes;
            const auto& m = p.Messages();
            for (std::size_t i = 1; i < m.size(); ++i) ASSERT_LE(m[i - 1].dTemps, m[i].dTemps);
            ASSERT_LE(p.AppuisSurToucheTenue(), p.Notes().size());
        } else {
            ASSERT_FALSE(p.Erreur().empty());
            ASSERT_EQ(p.Erreur().find('\n'), std::string::npos) << p.Erreur();
            ASSERT_TRUE(p.Messages().empty());
        }
    }
    EXPECT_GT(nAcceptes, 0);
}

// At one tick, the release of a note pressed earlier comes before the
// tick's presses, whichever track holds it and in whatever order the file
// stores them; a note of no length keeps its release after its press.
TEST(VoraRender, RelachementAvantAppuiAuMemeInstant) {
    const struct {
        const char* sCas;
        std::vector<unsigned char> tOctets;
        std::vector<int> tStatuts;  // the messages' status bytes, in the order handed over
        std::size_t uSurTenue;      // presses of a key already down
    } tCas[] = {
        {"tracks 1, 2", SmfPistes({kDoPiste1, kDoPiste2}), {0x90, 0x80, 0x91, 0x81}, 0},
        {"tracks 2, 1", SmfPistes({kDoPiste2, kDoPiste1}), {0x90, 0x80, 0x91, 0x81}, 0},
        {"one track, the press first", Smf(kDoRejoue), {0x90, 0x80, 0x90, 0x80}, 0},
        // A note-on at velocity 0 is a release too.
        {"velocity 0", SmfPistes({{0x87, 0x40, 0x91, 60, 100}, {0x00, 0x90, 60, 100, 0x87, 0x40, 0x90, 60, 0}}),
         {0x90, 0x90, 0x91}, 0},
        // A note of no length at 1 s: pressed, then released.
        {"no length", Smf({0x87, 0x40, 0x90, 62, 100, 0x00, 0x80, 62, 0}), {0x90, 0x80}, 0},
        // Channel 2 presses C4 while channel 1 holds it (0 to 2 s).
        {"overlap", SmfPistes({{0x00, 0x90, 60, 100, 0x8F, 0x00, 0x80, 60, 0}, kDoPiste2}), {0x90, 0x91, 0x80, 0x81},
         1},
    };
    for (const auto& c : tCas) {
        CPartition p;
        ASSERT_TRUE(p.ChargeOctets(c.tOctets, c.sCas)) << p.Erreur();
        std::vector<int> tStatuts;
        for (const CPartition::stMessage& m : p.Messages()) tStatuts.push_back(m.tOctets[0]);
        EXPECT_EQ(tStatuts, c.tStatuts) << c.sCas;
        EXPECT_EQ(p.AppuisSurToucheTenue(), c.uSurTenue) << c.sCas;
    }
}

// The presses the report counts are those the instrument plays no new note
// for: its keyboard keeps one state per key for every channel, any release
// of the key lets it up, the sustain pedal keeps a released key down until
// it is raised, controllers 124 to 127 let every key up (123 does nothing)
// and MIDI note 0 is not played. Events half a second apart, one track.
TEST(VoraRender, AppuisSurToucheEnfonceeSelonLeClavier) {
    const std::vector<unsigned char> kPas = {0x83, 0x60};
    auto Partition = [&](const std::vector<std::vector<unsigned char>>& tMessages) {
        std::vector<unsigned char> t;
        for (std::size_t k = 0; k < tMessages.size(); ++k) {
            if (k == 0) t.push_back(0x00);
            else t.insert(t.end(), kPas.begin(), kPas.end());
            t.insert(t.end(), tMessages[k].begin(), tMessages[k].end());
        }
        return Smf(t);
    };
    const struct {
        const char* sCas;
        std::vector<std::vector<unsigned char>> tMessages;
        std::size_t uEnfoncees;
    } tCas[] = {
        // Channel 2 presses C4 under channel 1 (counted); channel 1's release
        // lets the key up while channel 2's note is still open, so channel 1's
        // next press is a new note.
        {"release on another channel",
         {{0x90, 60, 100}, {0x91, 60, 100}, {0x80, 60, 0}, {0x90, 60, 100}, {0x81, 60, 0}, {0x80, 60, 0}},
         1},
        {"velocity 0 on another channel", {{0x90, 60, 100}, {0x91, 60, 0}, {0x90, 60, 100}, {0x80, 60, 0}}, 0},
        {"same channel twice", {{0x90, 60, 100}, {0x90, 60, 100}, {0x80, 60, 0}, {0x80, 60, 0}}, 1},
        // Under the pedal a released key stays down (its press again is
        // counted); raising the pedal lets it up.
        {"sustain pedal",
         {{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}, {0x90, 60, 100}, {0xB3, 64, 0}, {0x90, 60, 100},
          {0x80, 60, 0}},
         1},
        {"all notes off (124)", {{0x90, 60, 100}, {0xB0, 124, 0}, {0x90, 60, 100}, {0x80, 60, 0}}, 0},
        {"controller 123 ignored", {{0x90, 60, 100}, {0xB0, 123, 0}, {0x90, 60, 100}, {0x80, 60, 0}}, 1},
        {"note 0", {{0x90, 0, 100}, {0x90, 0, 100}, {0x80, 0, 0}}, 0},
    };
    for (const auto& c : tCas) {
        CPartition p;
        ASSERT_TRUE(p.ChargeOctets(Partition(c.tMessages), c.sCas)) << p.Erreur();
        EXPECT_EQ(p.AppuisSurToucheTenue(), c.uEnfoncees) << c.sCas;
    }
}

// The same files through the tool and the test plug-in (a release ends
// every voice of its key): every note sounds its whole length, at the level
// of the first; the report counts a press of a key already down.
TEST(VoraRender, NotesDePistesQuiSeSuiventToutesJouees) {
    const std::string d = DossierVide("pistes");
    const struct {
        const char* sNom;
        std::vector<unsigned char> tOctets;
    } tCas[] = {
        {"ordre12.mid", SmfPistes({kDoPiste1, kDoPiste2})},
        {"ordre21.mid", SmfPistes({kDoPiste2, kDoPiste1})},
        {"rejoue.mid", Smf(kDoRejoue)},
    };
    for (const auto& c : tCas) {
        EcritOctets(d + "/" + c.sNom, c.tOctets);
        const std::string sWav = d + "/sortie.wav";
        const stExecution r = Lance("--plugin '" + kPlugin + "' --midi '" + d + "/" + c.sNom + "' --tail 0.1 --out '" +
                                    sWav + "'");
        ASSERT_EQ(r.iCode, 0) << c.sNom << "\n" << r.sSortie;
        EXPECT_NE(r.sSortie.find("notes: 2 in the score"), std::string::npos) << r.sSortie;
        EXPECT_EQ(r.sSortie.find("already down"), std::string::npos) << r.sSortie;
        stWav w;
        ASSERT_TRUE(LitWav(sWav, w));
        const double dPremiere = mesures::EnDb(mesures::Rms(w.tGauche, 4410, 39690));
        const double dSeconde = mesures::EnDb(mesures::Rms(w.tGauche, 48510, 83790));
        EXPECT_GT(dPremiere, -30.0) << c.sNom;
        EXPECT_NEAR(dSeconde, dPremiere, 0.5) << c.sNom;
        EXPECT_NEAR(Frequence(w, 1.1, 1.9), 261.6256, 0.1) << c.sNom;
    }
    EcritOctets(d + "/chevauche.mid", SmfPistes({{0x00, 0x90, 60, 100, 0x8F, 0x00, 0x80, 60, 0}, kDoPiste2}));
    const stExecution r =
        Lance("--plugin '" + kPlugin + "' --midi '" + d + "/chevauche.mid' --tail 0.1 --out '" + d + "/sortie.wav'");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    EXPECT_NE(r.sSortie.find("\n1 note-on pressed a key already down (one state per key, all channels): no new note\n"),
              std::string::npos)
        << r.sSortie;
}

// The default tail ends one second after the output fell below -80 dBFS
// (the test plug-in stops a note at once), at the same sample at every
// block size; a note never released sounds to the tail's limit, 60 s, or
// to --max-seconds, and the tool says the sound had not died away.
TEST(VoraRender, QueueParDefautJusquAuSilence) {
    const std::string d = DossierVide("queue");
    EcritOctets(d + "/tenue.mid", Smf({0x00, 0x90, 69, 100}));
    const struct {
        std::string sArguments;
        std::size_t uEchantillons;
        bool bPasEteinte;  // the tool says the sound had not died away
    } tCas[] = {
        {"--block 64", 5 * 44100, false},  // the demo's last release at 4 s
        {"--block 1000", 5 * 44100, false},
        {"--block 1 --rate 22050", 5 * 22050, false},
        {"--rate 22050 --midi '" + d + "/tenue.mid'", 60 * 22050, true},
        {"--midi '" + d + "/tenue.mid' --max-seconds 3", 3 * 44100, true},
    };
    for (const auto& c : tCas) {
        const stExecution r = Lance("--plugin '" + kPlugin + "' --out '" + d + "/x.wav' " + c.sArguments);
        ASSERT_EQ(r.iCode, 0) << c.sArguments << "\n" << r.sSortie;
        EXPECT_EQ(r.sSortie.find("the sound had not died away (below -80 dBFS) when the render stopped at ") !=
                      std::string::npos,
                  c.bPasEteinte)
            << c.sArguments << "\n" << r.sSortie;
        stWav w;
        ASSERT_TRUE(LitWav(d + "/x.wav", w));
        EXPECT_EQ(w.tGauche.size(), c.uEchantillons) << c.sArguments;
    }
}

// A sound file whose last note lies ten hours on is not rendered for ten
// hours: --max-seconds bounds it, with a message.
TEST(VoraRender, LongueurBorneeParMaxSecondes) {
    const std::string d = DossierVide("midi_long");
    std::vector<unsigned char> t = kDeuxNotes;
    // 0x0FFFFFFF ticks (the largest delta) at 480 per half second: 77 hours.
    t.insert(t.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100, 0x10, 0x80, 60, 0});
    EcritOctets(d + "/loin.mid", Smf(t));
    const stExecution r =
        Lance("--plugin '" + kPlugin + "' --midi '" + d + "/loin.mid' --out '" + d + "/loin.wav' --max-seconds 2");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    EXPECT_NE(r.sSortie.find("the render stops at 2 s (--max-seconds): 2 later events left out"), std::string::npos)
        << r.sSortie;
    EXPECT_EQ(r.sSortie.find("note "), std::string::npos) << "notes are listed only with --verbose";
    stWav w;
    ASSERT_TRUE(LitWav(d + "/loin.wav", w));
    EXPECT_EQ(w.tGauche.size(), 2u * 44100u);
    EXPECT_NEAR(Frequence(w, 0.05, 0.45), 440.0, 0.1);
}

// Output that cannot be written whole: a device, a file-size limit that
// makes the writes fail part way (as a full disk does), a folder that does
// not exist. A non-zero exit, and nothing is left behind.
TEST(VoraRender, EcritureRateeNeLaissePasDeFichier) {
    const std::string d = DossierVide("sortie_ratee");
    const std::string sBase = "--plugin '" + kPlugin + "' ";
    stExecution r = Lance(sBase + "--out /dev/full");
    EXPECT_NE(r.iCode, 0) << r.sSortie;
    EXPECT_EQ(r.sSortie.find("written"), std::string::npos) << r.sSortie;
    struct stat st {};
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";

    // 64 blocks of 512 bytes: the demo's 1.3 MB cannot fit.
    r = Lance(sBase + "--out '" + d + "/plein.wav'", "trap '' XFSZ; ulimit -f 64; ");
    EXPECT_EQ(r.iCode, 3) << r.sSortie;
    EXPECT_NE(r.sSortie.find("vora-render: writing " + d + "/plein.wav failed"), std::string::npos) << r.sSortie;
    EXPECT_EQ(r.sSortie.find("written"), std::string::npos) << r.sSortie;
    EXPECT_EQ(NombreFichiers(d), 0u);

    // A file already there is left as it was when the new one fails.
    EcritOctets(d + "/ancien.wav", {1, 2, 3});
    r = Lance(sBase + "--out '" + d + "/ancien.wav'", "trap '' XFSZ; ulimit -f 64; ");
    EXPECT_EQ(r.iCode, 3) << r.sSortie;
    EXPECT_EQ(fs::file_size(d + "/ancien.wav"), 3u);
    EXPECT_EQ(NombreFichiers(d), 1u);

    r = Lance(sBase + "--out '" + d + "/absent/x.wav'");
    EXPECT_EQ(r.iCode, 3) << r.sSortie;
    EXPECT_EQ(r.sSortie, "vora-render: --out " + d + "/absent/x.wav: cannot write in its folder: No such file or "
                         "directory\n");
    EXPECT_FALSE(fs::exists(d + "/absent"));

    // A FIFO or a folder as the output, whatever its name (a folder without
    // an extension is said to be a folder, not a format): refused on one
    // line, before the plug-in loads (the plug-in named here does not
    // exist), and left as it was.
    ASSERT_EQ(mkfifo((d + "/fifo.wav").c_str(), 0644), 0);
    fs::create_directories(d + "/dossier.wav");
    fs::create_directories(d + "/dossier");
    for (const char* sNom : {"fifo.wav", "dossier.wav", "dossier", "dossier/"}) {
        r = Lance("--plugin /nonexistent/vora3.so --out '" + d + "/" + sNom + "'");
        EXPECT_EQ(r.iCode, 3) << r.sSortie;
        EXPECT_EQ(r.sSortie, "vora-render: --out " + d + "/" + sNom + ": " +
                                 (sNom[0] == 'f' ? "a FIFO" : "a folder") +
                                 ", not a regular file, refused as the output\n");
    }
    EXPECT_TRUE(fs::is_fifo(d + "/fifo.wav"));
    EXPECT_TRUE(fs::is_empty(d + "/dossier"));
    EXPECT_EQ(NombreFichiers(d), 4u);
}

// The format follows the extension: FLAC holds the same 24-bit samples as
// WAV; Ogg Vorbis and AIFF read back at the same length; an extension the
// tool does not write is refused before anything is rendered.
TEST(VoraRender, FormatSelonLExtension) {
    const std::string d = DossierVide("formats");
    const std::string sBase = "--plugin '" + kPlugin + "' --tail 0.25 --out '" + d + "/demo";
    stWav tWav[4];
    const char* const tExtensions[] = {".wav", ".flac", ".aiff", ".ogg"};
    for (int k = 0; k < 4; ++k) {
        const stExecution r = Lance(sBase + tExtensions[k] + "'");
        ASSERT_EQ(r.iCode, 0) << tExtensions[k] << "\n" << r.sSortie;
        ASSERT_TRUE(LitWav(d + "/demo" + tExtensions[k], tWav[k])) << tExtensions[k];
        EXPECT_EQ(tWav[k].tGauche.size(), tWav[0].tGauche.size()) << tExtensions[k];
    }
    EXPECT_EQ(tWav[1].tGauche, tWav[0].tGauche);
    EXPECT_EQ(tWav[1].tDroite, tWav[0].tDroite);
    EXPECT_EQ(tWav[2].tGauche, tWav[0].tGauche);
    // Vorbis is lossy: the same tone, not the same samples.
    EXPECT_NEAR(Frequence(tWav[3], 0.05, 0.4), Frequence(tWav[0], 0.05, 0.4), 1.0);
    for (const char* sExt : {".mp3", ".txt", ""}) {
        const stExecution r = Lance(sBase + "_x" + sExt + "'");
        EXPECT_EQ(r.iCode, 1) << sExt << "\n" << r.sSortie;
        EXPECT_NE(r.sSortie.find("unknown output format"), std::string::npos) << r.sSortie;
    }
    EXPECT_EQ(NombreFichiers(d), 4u);
}

}  // namespace
