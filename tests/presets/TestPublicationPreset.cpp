// A store is one step for the reader: a kill at any step of any writer of a
// preset's two files leaves, after the next start, the preset whole-old or
// whole-new; liveness is a lock the kernel drops with its writer (not a
// process id); folders without hard links still take new presets without
// ever replacing one; links in our folders are never followed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "BibliothequeEssai.h"
#include "PetitsPresetsEssai.h"
#include "presets/CEcritureSure.h"
#include "presets/CJournalEcriture.h"
#include "presets/CPublicationPreset.h"

namespace {

constexpr const char* kAncienneInfo = "!NOM_PRESET#Old#\n!NOM_BANQUE#Bank#\n";
constexpr const char* kAnciennesValeurs = "!VERSION_PRESET#2.0#\n!GLIDE#1.0e-01#\n";
constexpr const char* kNouvelleInfo = "!NOM_PRESET#New#\n!NOM_BANQUE#Bank#\n!NOM_AUTEUR#Ann#\n";
constexpr const char* kNouvellesValeurs = "!VERSION_PRESET#2.0#\n!GLIDE#9.0e-01#\n!DETUNE#5.0e-01#\n";

// Runs f in a child process that kills itself at the iPas-th step of its
// file work. True when the child was killed (false: it completed).
bool TueAuPas(int iPas, const std::function<void()>& f) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        CEcritureSure::FixeArret(iPas);
        f();
        ::_exit(0);
    }
    int iEtat = 0;
    ::waitpid(pid, &iEtat, 0);
    return WIFSIGNALED(iEtat) && WTERMSIG(iEtat) == SIGKILL;
}

// A child that holds what f makes (a temporary, a journal) until told to
// go; it then exits without finishing, as a killed writer.
class CEcrivainVivant {
public:
    explicit CEcrivainVivant(const std::function<void()>& f) {
        int aller[2], retour[2];
        if (::pipe(aller) != 0 || ::pipe(retour) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(aller[1]);
            ::close(retour[0]);
            f();
            char c = 1;
            (void)!::write(retour[1], &c, 1);
            (void)!::read(aller[0], &c, 1);
            ::_exit(0);
        }
        ::close(aller[0]);
        ::close(retour[1]);
        iAller = aller[1];
        char c = 0;
        (void)!::read(retour[0], &c, 1);
        ::close(retour[0]);
    }
    ~CEcrivainVivant() { Meurt(); }
    void Meurt() {
        if (pid <= 0) return;
        ::close(iAller);
        int iEtat = 0;
        ::waitpid(pid, &iEtat, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int iAller = -1;
};

class CPublicationPresetTest : public ::testing::Test {
protected:
    ~CPublicationPresetTest() override {
        CEcritureSure::AnnuleEchecs();
        CEcritureSure::FixeRefus(0);
    }
    std::string Dossier() const { return d.sRacine + "/"; }
    std::string Fichier(int n, const char* e) const { return CFichierInformation::NomFichier(Dossier(), n, e); }
    // The preset's two files ("" for a missing one, "?" prefixed for a link).
    std::pair<std::string, std::string> Paire(int n) const {
        auto lit = [](const std::string& s) { return ExisteFichier(s) ? LitFichier(s) : std::string("<absent>"); };
        return {lit(Fichier(n, ".prt")), lit(Fichier(n, ".inf"))};
    }
    void Pose(int n, const char* sValeurs, const char* sInfo) {
        EcritFichier(Fichier(n, ".prt"), sValeurs);
        EcritFichier(Fichier(n, ".inf"), sInfo);
    }
    // Only the preset files remain: no journal, no temporary.
    void AttendPropre() const {
        for (const std::string& s : Contenu(d.sRacine)) EXPECT_FALSE(CEcritureSure::EstTemporaire(s.c_str())) << s;
    }
    CDossierTemporaire d;
};

}  // namespace

// Each writer killed at every step of its file work: after the next start,
// the preset holds its old pair or its new pair, never a mix, and nothing
// of the store is left (no empty file claimed by an exclusive create where
// the folder refuses hard links). The run ends with a writer that completes.
TEST_F(CPublicationPresetTest, ArretAChaquePasVieuxOuNeufEntier) {
    for (int iRefus : {0, CEcritureSure::kRefusLien | CEcritureSure::kRefusRenommageExclusif}) {
        SCOPED_TRACE(iRefus);
        CEcritureSure::FixeRefus(iRefus);
        const std::pair<std::string, std::string> absent{"<absent>", "<absent>"};
        const std::pair<std::string, std::string> ancien{kAnciennesValeurs, kAncienneInfo};
        const std::pair<std::string, std::string> neuf{kNouvellesValeurs, kNouvelleInfo};
        const std::pair<std::string, std::string> efface{"<absent>", CFichierInformation::kPierreTombale};
        struct {
            const char* sCas;
            bool bAncien;  // the preset exists before
            bool bTombe;   // a tombstone holds the number before
            std::function<int(const std::string&)> ecrit;
            std::pair<std::string, std::string> apres;
        } cas[] = {
            {"store over a preset", true, false,
             [](const std::string& s) { return CPublicationPreset::Ecrase(s, 1001, kNouvelleInfo, kNouvellesValeurs); }, neuf},
            {"new preset", false, false,
             [](const std::string& s) { return CPublicationPreset::Nouveau(s, 1001, kNouvelleInfo, kNouvellesValeurs); }, neuf},
            {"new preset over a tombstone", false, true,
             [](const std::string& s) { return CPublicationPreset::Nouveau(s, 1001, kNouvelleInfo, kNouvellesValeurs); }, neuf},
            {"deletion", true, false, [](const std::string& s) { return CPublicationPreset::Supprime(s, 1001); }, efface},
        };
        for (const auto& c : cas) {
            SCOPED_TRACE(c.sCas);
            const auto avant = c.bAncien ? ancien : c.bTombe ? std::make_pair(std::string("<absent>"), std::string(CFichierInformation::kPierreTombale)) : absent;
            int iTues = 0;
            for (int iPas = 1; iPas < 100; ++iPas) {
                SCOPED_TRACE(iPas);
                std::filesystem::remove(Fichier(1001, ".prt"));
                std::filesystem::remove(Fichier(1001, ".inf"));
                if (c.bAncien) Pose(1001, kAnciennesValeurs, kAncienneInfo);
                if (c.bTombe) EcritFichier(Fichier(1001, ".inf"), CFichierInformation::kPierreTombale);
                const bool bTue = TueAuPas(iPas, [&] { c.ecrit(Dossier()); });
                CPublicationPreset::Reprend(Dossier(), true);
                const auto p = Paire(1001);
                EXPECT_TRUE(p == avant || p == c.apres) << p.first << " | " << p.second;
                AttendPropre();
                if (!bTue) {
                    EXPECT_EQ(p, c.apres);
                    break;
                }
                ++iTues;
            }
            // The kill landed between the two publications at least once.
            EXPECT_GE(iTues, 4);
        }
    }
}

// A store that fails after its value file was published puts the old pair
// back itself; a new preset that fails leaves its number free.
TEST_F(CPublicationPresetTest, EchecApresLaPremierePublicationRemetLAncien) {
    Pose(1001, kAnciennesValeurs, kAncienneInfo);
    CEcritureSure::FixeEchec(CEcritureSure::kPublication, 2);
    EXPECT_EQ(CPublicationPreset::Ecrase(Dossier(), 1001, kNouvelleInfo, kNouvellesValeurs), 1);
    EXPECT_EQ(Paire(1001), std::make_pair(std::string(kAnciennesValeurs), std::string(kAncienneInfo)));
    CEcritureSure::FixeEchec(CEcritureSure::kPublication, 2);
    EXPECT_EQ(CPublicationPreset::Nouveau(Dossier(), 1002, kNouvelleInfo, kNouvellesValeurs), 1);
    EXPECT_EQ(Paire(1002), std::make_pair(std::string("<absent>"), std::string("<absent>")));
    AttendPropre();
}

// A journal left by a dead store whose files a later store replaced is
// removed without undoing that later store.
TEST_F(CPublicationPresetTest, JournalPerimeNeDefaitPasUnStorePlusRecent) {
    Pose(1001, kAnciennesValeurs, kAncienneInfo);
    ASSERT_TRUE(TueAuPas(2, [&] { CPublicationPreset::Ecrase(Dossier(), 1001, kNouvelleInfo, kNouvellesValeurs); }));
    Pose(1001, "!VERSION_PRESET#2.0#\n!GLIDE#3.0e-01#\n", "!NOM_PRESET#Later#\n");
    CPublicationPreset::Reprend(Dossier(), true);
    EXPECT_EQ(Paire(1001).second, "!NOM_PRESET#Later#\n");
    AttendPropre();
}

// Liveness by lock: a writer in another process (whose id this process may
// not see, as across PID namespaces) keeps its temporary and its journal
// while it lives; once it is gone, the next start removes or completes them.
TEST_F(CPublicationPresetTest, TemporaireTenuParUnProcessusVivantGarde) {
    Pose(1001, kAnciennesValeurs, kAncienneInfo);
    CEcrivainVivant vivant([&] {
        static CEcritureSure e;
        e.Prepare(Fichier(1002, ".prt"), "x", 1);
        static CJournalEcriture j;
        j.Ouvre(Dossier(), {{"preset1001.prt", true, kNouvellesValeurs}, {"preset1001.inf", true, kNouvelleInfo}});
        // The store's first file is out when the writer stalls.
        EcritFichier(Fichier(1001, ".prt"), kNouvellesValeurs);
    });
    const auto avant = Contenu(d.sRacine);
    ASSERT_EQ(avant.size(), 4u);
    CPublicationPreset::Reprend(Dossier(), true);
    EXPECT_EQ(Contenu(d.sRacine), avant);
    // Names of another process's writer carry no id of ours: an older
    // build's pid-named temporary of a pid that runs here is no proof of life.
    EcritFichier(Dossier() + ".vora-ecriture-" + std::to_string(::getpid()) + "-a1B2c3", "x");
    vivant.Meurt();
    CPublicationPreset::Reprend(Dossier(), true);
    EXPECT_EQ(Paire(1001), std::make_pair(std::string(kAnciennesValeurs), std::string(kAncienneInfo)));
    EXPECT_EQ(Contenu(d.sRacine), (std::vector<std::string>{"preset1001.inf", "preset1001.prt"}));
}

// Where the folder refuses hard links (and then a non-replacing rename),
// the exclusive publication still publishes, and still never replaces.
TEST_F(CPublicationPresetTest, DossierSansLiensPublieSansJamaisRemplacer) {
    for (int iRefus : {int{CEcritureSure::kRefusLien}, CEcritureSure::kRefusLien | CEcritureSure::kRefusRenommageExclusif}) {
        SCOPED_TRACE(iRefus);
        for (const std::string& s : Contenu(d.sRacine)) std::filesystem::remove(Dossier() + s);
        CEcritureSure::FixeRefus(iRefus);
        EXPECT_EQ(CPublicationPreset::Nouveau(Dossier(), 1001, kNouvelleInfo, kNouvellesValeurs), 0);
        EXPECT_EQ(Paire(1001), std::make_pair(std::string(kNouvellesValeurs), std::string(kNouvelleInfo)));
        // The number is taken: the next writer is told so, and 1001 stays.
        EXPECT_EQ(CPublicationPreset::Nouveau(Dossier(), 1001, kAncienneInfo, kAnciennesValeurs), 2);
        EXPECT_EQ(Paire(1001), std::make_pair(std::string(kNouvellesValeurs), std::string(kNouvelleInfo)));
        CEcritureSure e;
        ASSERT_EQ(e.Prepare(Fichier(1001, ".inf"), "y", 1), CEcritureSure::kReussi);
        EXPECT_EQ(e.PublieExclusif(), CEcritureSure::kExiste);
        EXPECT_EQ(LitFichier(Fichier(1001, ".inf")), kNouvelleInfo);
        AttendPropre();
    }
}

// The journal's reader takes only what its writer writes: cut, mutated
// and random journals are refused, and a start removes them without
// touching the presets.
TEST_F(CPublicationPresetTest, JournauxAbimesRefuses) {
    CJournalEcriture::stEntree a;
    a.sNom = "preset1001.prt";
    a.bAncien = true;
    a.sAncien = std::string("A\0B\n!#", 6);
    a.bNouveau = true;
    a.iHashNouveau = CJournalEcriture::Hash("x");
    CJournalEcriture::stEntree b;
    b.sNom = "preset1001.inf";
    const std::string s = CJournalEcriture::Rendu({a, b});
    std::vector<CJournalEcriture::stEntree> lues;
    ASSERT_TRUE(CJournalEcriture::Lit(s, lues));
    ASSERT_EQ(lues.size(), 2u);
    EXPECT_EQ(lues[0].sAncien, a.sAncien);
    EXPECT_FALSE(lues[1].bAncien);
    for (std::size_t n = 0; n < s.size(); ++n) EXPECT_FALSE(CJournalEcriture::Lit(s.substr(0, n), lues)) << n;
    std::mt19937 g(38);
    for (const char* sNom : {"../outside", ".hidden", "a/b"}) {
        CJournalEcriture::stEntree x = b;
        x.sNom = sNom;
        EXPECT_FALSE(CJournalEcriture::Lit(CJournalEcriture::Rendu({x}), lues)) << sNom;
    }
    Pose(1001, kAnciennesValeurs, kAncienneInfo);
    for (int k = 0; k < 400; ++k) {
        std::string m = s;
        if (k % 2 == 0) {
            for (int i = 0; i < 1 + k % 5; ++i) m[g() % m.size()] = static_cast<char>(g());
        } else {
            m.assign(g() % 200, 0);
            for (char& c : m) c = static_cast<char>(g());
        }
        CJournalEcriture::Lit(m, lues);
        if (k % 40 == 0) EcritFichier(Dossier() + ".vora-journal-preset1001-" + std::to_string(k), m);
    }
    CPublicationPreset::Reprend(Dossier(), true);
    EXPECT_EQ(Paire(1001), std::make_pair(std::string(kAnciennesValeurs), std::string(kAncienneInfo)));
    AttendPropre();
}

namespace {

class CPublicationBibliotheque : public CPetitsPresetsEssai {
protected:
    std::string U() const { return env.Utilisateur(); }
    std::string F(int n, const char* e) const { return CFichierInformation::NomFichier(U(), n, e); }
};

}  // namespace

// Value files that no information file lists (a kill of an older build
// during a new preset, an import or a deletion) go at the next start and
// their numbers are free again; a value file beside a damaged information
// file set aside stays.
TEST_F(CPublicationBibliotheque, ValeursOrphelinesRetireesNumeroLibere) {
    EcritPreset(U(), 1000, {"First"});
    EcritFichier(F(1001, ".prt"), "!VERSION_PRESET#2.0#\n");
    EcritFichier(F(1002, ".inf"), CFichierInformation::kPierreTombale);
    EcritFichier(F(1002, ".prt"), "!VERSION_PRESET#2.0#\n");
    EcritFichier(F(1003, ".inf.damaged"), "#");
    EcritFichier(F(1003, ".prt"), "!VERSION_PRESET#2.0#\n");
    EcritFichier(UtilisateurDe(CBibliothequePetitsPresets::kMatrices) + "preset0005.prt", "!MATRICE_SWITCH#0#\n");
    CServicesPresetsFactice s2(2);
    CBibliothequePresets b2(s2);
    b2.LectureRepertoireInstall();
    b2.InitImageDisquePresets();
    EXPECT_FALSE(ExisteFichier(F(1001, ".prt")));
    EXPECT_FALSE(ExisteFichier(F(1002, ".prt")));
    EXPECT_TRUE(ExisteFichier(F(1003, ".prt")));
    EXPECT_TRUE(ExisteFichier(F(1000, ".prt")));
    EXPECT_FALSE(ExisteFichier(UtilisateurDe(CBibliothequePetitsPresets::kMatrices) + "preset0005.prt"));
    EXPECT_TRUE(CFichierInformation::NumeroLibre(U(), 1001));
    EXPECT_TRUE(CFichierInformation::NumeroLibre(U(), 1002));
    EXPECT_FALSE(CFichierInformation::NumeroLibre(U(), 1003));
}

// The factory set's folder, written by a first start, is swept too: a
// killed first start's temporaries go at the next start.
TEST_F(CPublicationBibliotheque, TemporairesDuDossierUsineRetires) {
    for (const std::string& d : {env.Usine(), env.Usine() + "Matrix/"}) {
        std::filesystem::create_directories(d);
        EcritFichier(d + ".vora-ecriture-Q1w2E3", "x");
    }
    CServicesPresetsFactice s2(2);
    CBibliothequePresets b2(s2);
    b2.LectureRepertoireInstall();
    EXPECT_FALSE(ExisteFichier(env.Usine() + ".vora-ecriture-Q1w2E3"));
    EXPECT_FALSE(ExisteFichier(env.Usine() + "Matrix/.vora-ecriture-Q1w2E3"));
}

// A link in our folders is never followed: a matrix preset, a program
// preset's value file and its information file that point outside are not
// read; the information link is set aside as a damaged file, its target
// untouched.
TEST_F(CPublicationBibliotheque, UnLienVersLExterieurNEstPasLu) {
    const std::string sDehors = env.sRacine + "/outside";
    const std::string sMatrices = UtilisateurDe(CBibliothequePetitsPresets::kMatrices);
    EcritPetit(CBibliothequePetitsPresets::kMatrices, false, 3);
    std::filesystem::copy_file(sMatrices + "preset0003.prt", sDehors);
    std::filesystem::remove(sMatrices + "preset0003.prt");
    std::filesystem::create_symlink(sDehors, sMatrices + "preset0003.prt");
    m.InitImageDisque();
    EXPECT_EQ(m.LecturePreset(3), 1);

    EcritPreset(U(), 1000, {"Inside"});
    const std::string sInfoDehors = env.sRacine + "/outside.inf";
    std::filesystem::copy_file(F(1000, ".inf"), sInfoDehors);
    std::filesystem::remove(F(1000, ".inf"));
    std::filesystem::create_symlink(sInfoDehors, F(1000, ".inf"));
    const std::string sContenu = LitFichier(sInfoDehors);
    b.InitImageDisquePresets();
    {
        CBibliothequePresets::tGarde v(b.Verrou());
        EXPECT_EQ(b.Catalogue().mCatalogue.count(1000), 0u);
    }
    EXPECT_EQ(b.LecturePreset(1000), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(F(1000, ".inf.damaged")));
    EXPECT_EQ(LitFichier(sInfoDehors), sContenu);
}
