// The render host's refusals and failures: exit codes, a plug-in named as a
// file, bad option values, a signal mid-render, Ogg rates, a failed write;
// each said on one line, and no file left behind.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "SmfInclus.h"
#include "BancVoraRender.h"
#include "support/FichiersMidiWav.h"

using namespace banc_vora_render;

namespace {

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
         "a whole number from 22050 to 384000 Hz",
         {{"0", kHors}, {"abc", kPasEntier}, {"-5", kHors}, {"nan", kPasEntier}, {"inf", kPasEntier},
          {"8000", kHors}, {"500000", kHors}, {"44100x", kPasEntier}, {"", kPasEntier},
          {"99999999999999999999", kHors},
          // One syntax for every tool: digits, and a point where a fraction
          // is meant; no exponent. A rate is a whole number of hertz: a
          // point is refused, never rounded.
          {"4.8e4", kPasEntier}, {"48e3", kPasEntier}, {"1e10", kPasEntier}, {"1e400", kPasEntier},
          {"44100.5", kPasEntier}, {"48000.0", kPasEntier}}},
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

}  // namespace
