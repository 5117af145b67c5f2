// The panel's commands: a web page handed to the desktop's opener.

#include "gui/editor/CCommandesPanneau.h"
#include "platform/vstgui/COuvreurAdresses.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// A web page opens with the desktop's opener found first on the PATH: a
// fake one notes the arguments it received (the address as one argument,
// read by no shell) and answers the status it is told to; a missing
// opener, a null address and one that cannot be handed over have their
// own statuses, and an opener that keeps running past the wait counts as
// started.
class OuvertureAdresse : public ::testing::Test {
protected:
    void SetUp() override {
        char modele[] = "/tmp/vora-ouvreur-XXXXXX";
        ASSERT_NE(mkdtemp(modele), nullptr);
        sDossier = modele;
        const char* p = std::getenv("PATH");
        sPathAvant = p != nullptr ? p : "";
        bPathAvant = p != nullptr;
        // Asked to wait, it holds until the test frees it, then says it is
        // done (at most 60 s, so that it never outlives a failed test by much).
        const std::string d = "\"" + sDossier + "/";
        const std::string script = "#!/bin/sh\n"
                                   "exec >/dev/null 2>&1\n"
                                   "printf '%s\\n' \"$#\" \"$1\" > " + d + "recu\"\n"
                                   "if [ -e " + d + "attente\" ]; then\n"
                                   "  n=0\n"
                                   "  while [ ! -e " + d + "libre\" ] && [ $n -lt 6000 ]; do sleep 0.01; n=$((n+1)); done\n"
                                   "fi\n"
                                   "s=$(cat " + d + "statut\" 2>/dev/null || echo 0)\n"
                                   ": > " + d + "fini\"\n"
                                   "exit $s\n";
        Ecrit("xdg-open", script);
        ASSERT_EQ(chmod((sDossier + "/xdg-open").c_str(), 0755), 0);
        setenv("PATH", (sDossier + ":" + sPathAvant).c_str(), 1);
    }
    void TearDown() override {
        if (bPathAvant) setenv("PATH", sPathAvant.c_str(), 1);
        else unsetenv("PATH");
        for (const char* f : {"xdg-open", "recu", "statut", "attente", "libre", "fini", "pris"})
            std::remove((sDossier + "/" + f).c_str());
        rmdir((sDossier + "/vide").c_str());
        rmdir(sDossier.c_str());
    }
    void Ecrit(const std::string& nom, const std::string& texte) {
        FILE* f = std::fopen((sDossier + "/" + nom).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(texte.c_str(), f);
        std::fclose(f);
    }
    std::string Recu() {
        FILE* f = std::fopen((sDossier + "/recu").c_str(), "r");
        if (f == nullptr) return "(nothing)";
        std::string t;
        char b[512];
        while (std::fgets(b, sizeof b, f) != nullptr) t += b;
        std::fclose(f);
        std::remove((sDossier + "/recu").c_str());
        return t;
    }

    std::string sDossier, sPathAvant;
    bool bPathAvant = false;
};

TEST_F(OuvertureAdresse, LOuvreurDuBureauRecoitLAdresseEtRendSonStatut) {
    const std::string adresse = "https://example.org/a?b=1&c=$(touch${IFS}" + sDossier + "/pris);'\"";
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage(adresse.c_str()), 0);
    EXPECT_EQ(Recu(), "1\n" + adresse + "\n");
    EXPECT_NE(access((sDossier + "/pris").c_str(), F_OK), 0) << "no shell read the address";

    Ecrit("statut", "4\n");
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage("file:///tmp/x.html"), 4);
    EXPECT_EQ(Recu(), "1\nfile:///tmp/x.html\n");
    std::remove((sDossier + "/statut").c_str());

    // Addresses the opener is not handed: it is not started.
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage(nullptr), 3);
    for (const char* a : {"", "-h", "https://example.org/a b", "https://example.org/\x01", "https://\xc3\xa9t\xc3\xa9.fr"})
        EXPECT_EQ(CCommandesPanneau::OuvrirWebPage(a), -4960) << a;
    EXPECT_EQ(Recu(), "(nothing)");

    // Still running after the wait: started, reaped later.
    // It cannot end before the test frees it: still running after the wait.
    Ecrit("attente", "");
    std::remove((sDossier + "/fini").c_str());
    EXPECT_EQ(VSTGUI::COuvreurAdresses::Ouvre("https://example.org/long", "xdg-open", 20), 0);
    Ecrit("libre", "");
    // Its end, by its own word (a handshake, not a time).
    for (int i = 0; i < 12000 && access((sDossier + "/fini").c_str(), F_OK) != 0; ++i) usleep(10000);
    ASSERT_EQ(access((sDossier + "/fini").c_str(), F_OK), 0);
    std::remove((sDossier + "/attente").c_str());
    EXPECT_EQ(Recu(), "1\nhttps://example.org/long\n");
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage("https://example.org/2"), 0);

    // No opener on the PATH.
    ASSERT_EQ(mkdir((sDossier + "/vide").c_str(), 0755), 0);
    setenv("PATH", (sDossier + "/vide").c_str(), 1);
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage("https://example.org"), VSTGUI::COuvreurAdresses::kOuvreurAbsent);
    EXPECT_EQ(VSTGUI::COuvreurAdresses::kOuvreurAbsent, -10814);
}
