#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "EnvironnementPresets.h"
#include "presets/CEcritureSure.h"
#include "presets/CPublicationPreset.h"

namespace {

class CEcritureSureTest : public ::testing::Test {
protected:
    ~CEcritureSureTest() override { CEcritureSure::AnnuleEchecs(); }
    CDossierTemporaire d;
    std::string Cible() const { return d.sRacine + "/preset1000.inf"; }
};

}  // namespace

TEST_F(CEcritureSureTest, EcritEtRemplaceSansTemporaireRestant) {
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("ancien")), CEcritureSure::kReussi);
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("nouveau")), CEcritureSure::kReussi);
    EXPECT_EQ(LitFichier(Cible()), "nouveau");
    EXPECT_EQ(Contenu(d.sRacine), std::vector<std::string>{"preset1000.inf"});
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string()), CEcritureSure::kReussi);
    EXPECT_EQ(LitFichier(Cible()), "");
}

// A failure at any step leaves the old file byte-identical and no temporary.
TEST_F(CEcritureSureTest, EchecAChaqueEtapeLaisseLAncienFichier) {
    for (int e = 0; e < CEcritureSure::kNbEtapes; ++e) {
        EcritFichier(Cible(), "ancien contenu");
        CEcritureSure::FixeEchec(static_cast<CEcritureSure::eEtape>(e), 1);
        EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("nouveau contenu")), CEcritureSure::kEchec) << e;
        EXPECT_EQ(LitFichier(Cible()), "ancien contenu") << e;
        EXPECT_EQ(Contenu(d.sRacine), std::vector<std::string>{"preset1000.inf"}) << e;
        // The hook was used up: the next write goes through.
        EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("x")), CEcritureSure::kReussi) << e;
    }
    // The second occurrence, not the first.
    CEcritureSure::FixeEchec(CEcritureSure::kPublication, 2);
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("a")), CEcritureSure::kReussi);
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("b")), CEcritureSure::kEchec);
    EXPECT_EQ(LitFichier(Cible()), "a");
}

TEST_F(CEcritureSureTest, PublicationExclusiveEchoueSiLaCibleExiste) {
    CEcritureSure e;
    ASSERT_EQ(e.Prepare(Cible(), "un", 2), CEcritureSure::kReussi);
    EXPECT_EQ(e.PublieExclusif(), CEcritureSure::kReussi);
    CEcritureSure f;
    ASSERT_EQ(f.Prepare(Cible(), "deux", 4), CEcritureSure::kReussi);
    EXPECT_EQ(f.PublieExclusif(), CEcritureSure::kExiste);
    EXPECT_EQ(LitFichier(Cible()), "un");
    EXPECT_EQ(Contenu(d.sRacine), std::vector<std::string>{"preset1000.inf"});
    // A missing folder fails at the temporary's creation.
    EXPECT_EQ(CEcritureSure::Ecrit(d.sRacine + "/absent/x", std::string("x")), CEcritureSure::kEchec);
}

TEST_F(CEcritureSureTest, AbandonRetireLeTemporaire) {
    {
        CEcritureSure e;
        ASSERT_EQ(e.Prepare(Cible(), "x", 1), CEcritureSure::kReussi);
        EXPECT_EQ(Contenu(d.sRacine).size(), 1u);  // the hidden temporary only
        EXPECT_FALSE(ExisteFichier(Cible()));
    }
    EXPECT_TRUE(Contenu(d.sRacine).empty());
}

// A target that is no regular file is refused before anything is written:
// the node stays what it was, no temporary is left beside it, and the
// report says what the target is. A link to a regular file is replaced as
// the file would be. The device is a node of the test's own (made where
// root may make one), never one under /dev.
TEST_F(CEcritureSureTest, RefuseUneCibleQuiNEstPasUnFichierOrdinaire) {
    struct stCas {
        const char* sNom;
        const char* sRaison;
        int iErreur;
    };
    std::vector<stCas> cas = {{"dossier", "a folder, not a regular file", EISDIR},
                              {"fifo", "a FIFO, not a regular file", EINVAL}};
    ASSERT_EQ(::mkdir((d.sRacine + "/dossier").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((d.sRacine + "/fifo").c_str(), 0644), 0);
    if (::mknod((d.sRacine + "/nul").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cas.push_back({"nul", "a device, not a regular file", EINVAL});
    for (const stCas& c : cas) {
        SCOPED_TRACE(c.sNom);
        const std::string sCible = d.sRacine + "/" + c.sNom;
        struct stat avant {}, apres {};
        ASSERT_EQ(::lstat(sCible.c_str(), &avant), 0);
        CEcritureSure::OublieEchec();
        EXPECT_STREQ(CEcritureSure::RefusCible(sCible), c.sRaison);
        EXPECT_EQ(CEcritureSure::Ecrit(sCible, std::string("x")), CEcritureSure::kEchec);
        EXPECT_EQ(CEcritureSure::PremierEchec().iErreur, c.iErreur);
        EXPECT_EQ(CEcritureSure::Rapport("Export", ""), "Export failed: " + sCible + ": " + c.sRaison);
        ASSERT_EQ(::lstat(sCible.c_str(), &apres), 0);
        EXPECT_EQ(avant.st_mode, apres.st_mode);
        EXPECT_EQ(avant.st_ino, apres.st_ino);
    }
    std::vector<std::string> attendus;
    for (const stCas& c : cas) attendus.push_back(c.sNom);
    std::sort(attendus.begin(), attendus.end());
    std::vector<std::string> noms = Contenu(d.sRacine);
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, attendus);

    EcritFichier(Cible(), "ancien");
    const std::string sLien = d.sRacine + "/lien";
    ASSERT_EQ(::symlink(Cible().c_str(), sLien.c_str()), 0);
    EXPECT_EQ(CEcritureSure::RefusCible(sLien), nullptr);
    EXPECT_EQ(CEcritureSure::Ecrit(sLien, std::string("nouveau")), CEcritureSure::kReussi);
    EXPECT_EQ(LitFichier(sLien), "nouveau");
}

// A file of ours written whole through its descriptor (a journal): a full
// disk, the real one (/dev/full) or the hook's, fails it and says why on the
// folder given, as the temporaries' failures do; a preset deletion whose
// journal cannot be written leaves both files and names the reason.
TEST_F(CEcritureSureTest, EcritureParDescripteurPleineDitPourquoi) {
    const struct {
        const char* sCas;
        bool bReel;
    } tCas[] = {{"/dev/full", true}, {"the full-disk hook", false}};
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sCas);
        CEcritureSure::OublieEchec();
        std::string sNom;
        const int fd = c.bReel ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                               : CEcritureSure::CreeVerrouille(d.sRacine + "/", ".vora-essai-", &sNom);
        if (c.bReel && fd < 0) continue;  // no /dev/full here
        ASSERT_GE(fd, 0);
        if (!c.bReel) CEcritureSure::FixePlein(1);
        EXPECT_FALSE(CEcritureSure::EcritDescripteur(fd, d.sRacine + "/", std::string(64, 'x')));
        CEcritureSure::FixePlein(0);
        ::close(fd);
        if (!sNom.empty()) ::unlink(sNom.c_str());
        EXPECT_EQ(CEcritureSure::PremierEchec().iErreur, ENOSPC);
        EXPECT_EQ(CEcritureSure::PremierEchec().sChemin, d.sRacine + "/");
    }
    // The same through a preset deletion, the disk full from its first write.
    const std::string sDossier = d.sRacine + "/";
    EcritFichier(sDossier + "preset1001.inf", "!NOM_PRESET#A#\n");
    EcritFichier(sDossier + "preset1001.prt", "valeurs");
    CEcritureSure::OublieEchec();
    CEcritureSure::FixePlein(1);
    EXPECT_NE(CPublicationPreset::Supprime(sDossier, 1001), 0);
    CEcritureSure::FixePlein(0);
    EXPECT_EQ(CEcritureSure::PremierEchec().iErreur, ENOSPC);
    EXPECT_EQ(LitFichier(sDossier + "preset1001.inf"), "!NOM_PRESET#A#\n");
    EXPECT_EQ(LitFichier(sDossier + "preset1001.prt"), "valeurs");
}
