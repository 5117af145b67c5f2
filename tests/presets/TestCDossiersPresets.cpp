#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "BibliothequeEssai.h"
#include "presets/CDossiersPresets.h"
#include "presets/UsineEmbarquee.h"

namespace {

// Sets environment variables for one test and puts them back.
class CEnvironnementVariables {
public:
    void Fixe(const char* sNom, const char* sValeur) {
        const char* a = std::getenv(sNom);
        anciens.push_back({sNom, a != nullptr, a ? a : ""});
        if (sValeur) setenv(sNom, sValeur, 1);
        else unsetenv(sNom);
    }
    ~CEnvironnementVariables() {
        for (auto it = anciens.rbegin(); it != anciens.rend(); ++it) {
            if (it->bPresent) setenv(it->sNom.c_str(), it->sValeur.c_str(), 1);
            else unsetenv(it->sNom.c_str());
        }
    }

private:
    struct stAncien {
        std::string sNom;
        bool bPresent;
        std::string sValeur;
    };
    std::vector<stAncien> anciens;
};

void Crochet(const std::string& sPreferences, const std::string& sUsine, const std::string& sAnciennes = "") {
    stCrochetDossiers c;
    c.bPreferences = true;
    c.sPreferences = sPreferences;
    c.bUsine = !sUsine.empty();
    c.sUsine = sUsine;
    c.sApplicationsAnciennes = sAnciennes;
    CDossiersSysteme::FixeCrochet(c);
}

struct stNettoieCrochet {
    ~stNettoieCrochet() { CDossiersSysteme::RetireCrochet(); }
};

}  // namespace

TEST(CDossiersSysteme, DossierDesPreferences) {
    CEnvironnementVariables v;
    stNettoieCrochet n;
    CDossiersSysteme::RetireCrochet();
    struct {
        const char* sConfig;
        const char* sHome;
        const char* sAttendu;  // nullptr: the password database's home + "/.config"
    } cas[] = {{"/x/conf", "/h", "/x/conf"},
               {"/x/conf/", "/h", "/x/conf"},
               {"relative", "/h", "/h/.config"},
               {nullptr, "/h", "/h/.config"},
               {"", "/h/", "/h/.config"},
               {nullptr, "relative", nullptr}};
    for (const auto& c : cas) {
        v.Fixe("XDG_CONFIG_HOME", c.sConfig);
        v.Fixe("HOME", c.sHome);
        std::string s;
        ASSERT_EQ(CDossiersSysteme::RepertoirePreferences(s), 0);
        if (c.sAttendu) {
            EXPECT_EQ(s, c.sAttendu);
        } else {
            EXPECT_EQ(s.substr(s.size() - 8), "/.config");
            EXPECT_EQ(s[0], '/');
        }
    }
    // The hook: a home lookup that finds nothing.
    stCrochetDossiers c;
    c.bSansMaison = true;
    CDossiersSysteme::FixeCrochet(c);
    v.Fixe("XDG_CONFIG_HOME", nullptr);
    std::string s;
    EXPECT_EQ(CDossiersSysteme::RepertoirePreferences(s), 1);
}

TEST(CDossiersSysteme, CreationEtDeplacement) {
    CDossierTemporaire d;
    const std::string a = d.sRacine + "/a";
    EXPECT_EQ(CDossiersSysteme::CreeDossier(a), 0);
    EXPECT_EQ(CDossiersSysteme::CreeDossier(a), 0);  // an existing folder is success
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777 & ~0022u, 0755u & ~0022u);
    EcritFichier(d.sRacine + "/f", "x");
    EXPECT_EQ(CDossiersSysteme::CreeDossier(d.sRacine + "/f"), 1);  // a file is not a folder
    EXPECT_EQ(CDossiersSysteme::CreeChemin(d.sRacine + "/b/c/d/"), 0);
    EXPECT_TRUE(CDossiersSysteme::EstDossier(d.sRacine + "/b/c/d"));
    EXPECT_EQ(CDossiersSysteme::Deplace(a, d.sRacine + "/b/moved"), 0);
    EXPECT_TRUE(CDossiersSysteme::EstDossier(d.sRacine + "/b/moved"));
    // A failed move changes nothing.
    EXPECT_EQ(CDossiersSysteme::Deplace(d.sRacine + "/absent", d.sRacine + "/z"), 1);
    EXPECT_EQ(CDossiersSysteme::Deplace(d.sRacine + "/b", d.sRacine + "/b/c/inside"), 1);
    EXPECT_TRUE(CDossiersSysteme::EstDossier(d.sRacine + "/b/c/d"));
    EXPECT_FALSE(CDossiersSysteme::Existe(d.sRacine + "/z"));
}

TEST(CDossiersPresets, MiseEnPlaceDuDossierUtilisateur) {
    CDossierTemporaire d;
    stNettoieCrochet n;
    const std::string sUsine = d.sRacine + "/usine/";
    Crochet(d.sRacine + "/prefs", sUsine);
    std::filesystem::create_directories(d.sRacine + "/prefs");
    CDossiersPresets p;
    p.LectureRepertoireInstall();
    const std::string sUser = d.sRacine + "/prefs/VORA-lab/VORA 3/User/";
    EXPECT_EQ(p.Utilisateur(), sUser);
    EXPECT_EQ(p.Usine(), sUsine);
    EXPECT_EQ(Contenu(sUser), (std::vector<std::string>{"Matrix", "Sequencer"}));
    // A second start changes nothing; a later start adds a missing "Matrix".
    EcritFichier(sUser + "Sequencer/keep", "k");
    p.LectureRepertoireInstall();
    EXPECT_EQ(LitFichier(sUser + "Sequencer/keep"), "k");
    std::filesystem::remove(sUser + "Matrix");
    p.LectureRepertoireInstall();
    EXPECT_TRUE(CDossiersSysteme::EstDossier(sUser + "Matrix"));
    EXPECT_TRUE(p.UtilisateurPermis());
}

TEST(CDossiersPresets, DemenagementDUneAncienneInstallation) {
    CDossierTemporaire d;
    stNettoieCrochet n;
    const std::string sAncien = d.sRacine + "/apps/VORA-lab/VORA 3";
    std::filesystem::create_directories(sAncien);
    EcritFichier(sAncien + "/preset1000.inf", "!NOM_PRESET#Old#\n");
    std::filesystem::create_directories(d.sRacine + "/prefs");
    Crochet(d.sRacine + "/prefs", d.sRacine + "/usine/", d.sRacine + "/apps");
    CDossiersPresets p;
    p.LectureRepertoireInstall();
    EXPECT_EQ(LitFichier(p.Utilisateur() + "preset1000.inf"), "!NOM_PRESET#Old#\n");
    EXPECT_EQ(Contenu(p.Utilisateur()), (std::vector<std::string>{"Matrix", "Sequencer", "preset1000.inf"}));
    EXPECT_FALSE(CDossiersSysteme::Existe(sAncien));
    // Without a root for older installations, nothing is looked for.
    CDossierTemporaire e;
    std::filesystem::create_directories(e.sRacine + "/apps/VORA-lab/VORA 3");
    std::filesystem::create_directories(e.sRacine + "/prefs");
    Crochet(e.sRacine + "/prefs", e.sRacine + "/usine/");
    p.LectureRepertoireInstall();
    EXPECT_TRUE(CDossiersSysteme::Existe(e.sRacine + "/apps/VORA-lab/VORA 3"));
    EXPECT_EQ(Contenu(p.Utilisateur()), (std::vector<std::string>{"Matrix", "Sequencer"}));
}

// An empty or relative root: no file operation at all.
TEST(CDossiersPresets, RacineVideOuRelative) {
    CDossierTemporaire d;
    stNettoieCrochet n;
    const std::filesystem::path avant = std::filesystem::current_path();
    std::filesystem::current_path(d.sRacine);
    for (const char* sRacine : {"", "relative/prefs"}) {
        Crochet(sRacine, d.sRacine + "/usine/");
        CServicesPresetsFactice s;
        CBibliothequePresets b(s);
        b.LectureRepertoireInstall();
        EXPECT_EQ(b.DossierUtilisateur(), "");
        b.InitImageDisquePresets();
        b.SetNouveauPreset(1);
        EXPECT_EQ(b.EcriturePreset(0), 1);
        EXPECT_EQ(b.IndiqueModificationDisque(), 1);
        EXPECT_EQ(b.GetFichierModif(), 0);
    }
    EXPECT_EQ(Contenu(d.sRacine), std::vector<std::string>{});
    std::filesystem::current_path(avant);
}

// The factory folder: the first place holding the set, else the embedded
// set written once into the per-user data folder.
TEST(CDossiersPresets, DossierUsineEtMachineNeuve) {
    CDossierTemporaire d;
    stNettoieCrochet n;
    CEnvironnementVariables v;
    const std::string sConfigure = d.sRacine + "/conf/", sDonnees = d.sRacine + "/data", sDir1 = d.sRacine + "/d1",
                      sDir2 = d.sRacine + "/d2";
    v.Fixe("XDG_DATA_HOME", sDonnees.c_str());
    v.Fixe("XDG_DATA_DIRS", (sDir1 + ":relative:" + sDir2 + "/").c_str());
    std::filesystem::create_directories(d.sRacine + "/prefs");
    stCrochetDossiers c;
    c.bPreferences = true;
    c.sPreferences = d.sRacine + "/prefs";
    c.bDonneesConfigurees = true;
    c.sDonneesConfigurees = sConfigure;
    CDossiersSysteme::FixeCrochet(c);
    EXPECT_EQ(CDossiersSysteme::DossiersUsinePossibles(),
              (std::vector<std::string>{sConfigure, sDonnees + "/VORA-lab/VORA 3/", sDir1 + "/VORA-lab/VORA 3/",
                                        sDir2 + "/VORA-lab/VORA 3/"}));
    CDossiersPresets p;
    // The second system folder holds the set.
    ASSERT_EQ(CDossiersPresets::InstalleUsineEmbarquee(sDir2 + "/VORA-lab/VORA 3/"), 0);
    p.LectureRepertoireInstall();
    EXPECT_EQ(p.Usine(), sDir2 + "/VORA-lab/VORA 3/");
    // The configured folder comes first.
    ASSERT_EQ(CDossiersPresets::InstalleUsineEmbarquee(sConfigure), 0);
    p.LectureRepertoireInstall();
    EXPECT_EQ(p.Usine(), sConfigure);
    // None holds it: the embedded set goes into the per-user data folder, once.
    std::filesystem::remove_all(sConfigure);
    std::filesystem::remove_all(sDir2);
    p.LectureRepertoireInstall();
    const std::string sUser = sDonnees + "/VORA-lab/VORA 3/";
    EXPECT_EQ(p.Usine(), sUser);
    for (int k = 0; k < kNbFichiersUsine; ++k)
        EXPECT_EQ(LitFichier(sUser + sFichiersUsine[k].sNom), std::string(sFichiersUsine[k].pDonnees, sFichiersUsine[k].iTaille));
    // The sixteen programs' two files each, and the two subfolders.
    std::vector<std::string> attendu = {"Matrix", "Sequencer"};
    for (int k = 0; k < 16; ++k) {
        char s[32];
        std::snprintf(s, sizeof s, "preset%04d.", k);
        attendu.push_back(std::string(s) + "inf");
        attendu.push_back(std::string(s) + "prt");
    }
    EXPECT_EQ(Contenu(sUser), attendu);
    EXPECT_EQ(Contenu(sUser + "Matrix/"), (std::vector<std::string>{"preset0000.inf", "preset0000.prt", "preset0001.inf",
                                                                     "preset0001.prt", "preset0002.inf", "preset0002.prt"}));
    EXPECT_EQ(Contenu(sUser + "Sequencer/"), (std::vector<std::string>{"preset0000.inf", "preset0000.prt"}));
}

// A first start on a fresh machine whose disk fills while the factory set is
// written: the set is not taken for written (its marking file is absent),
// the start says so, and the embedded Init program is listed and plays as
// it would from disk. The next start writes the whole set.
TEST(CDossiersPresets, UsineNonEcriteJoueLInitEmbarque) {
    CDossierTemporaire d;
    stNettoieCrochet n;
    CEnvironnementVariables v;
    const std::string sDonnees = d.sRacine + "/data", sUsine = sDonnees + "/VORA-lab/VORA 3/";
    v.Fixe("XDG_DATA_HOME", sDonnees.c_str());
    v.Fixe("XDG_DATA_DIRS", (d.sRacine + "/none").c_str());
    std::filesystem::create_directories(d.sRacine + "/prefs");
    stCrochetDossiers c;
    c.bPreferences = true;
    c.sPreferences = d.sRacine + "/prefs";
    c.bDonneesConfigurees = true;
    c.sDonneesConfigurees = d.sRacine + "/conf/";
    CDossiersSysteme::FixeCrochet(c);
    ParamProgramme_3_0 attendu{};
    InfoPreset infoAttendue{};
    for (int iEchec : {3, kNbFichiersUsine, 0}) {
        SCOPED_TRACE(iEchec);
        if (iEchec != 0) CEcritureSure::FixeEchec(CEcritureSure::kPublication, iEchec);
        CServicesPresetsFactice s;
        CBibliothequePresets b(s);
        b.LectureRepertoireInstall();
        CEcritureSure::AnnuleEchecs();
        b.InitImageDisquePresets();
        EXPECT_EQ(b.UsineNonEcrite(), iEchec != 0);
        EXPECT_EQ(ExisteFichier(sUsine + "preset0000.inf"), iEchec == 0);
        // A failure at the third file leaves only the embedded Init; at the
        // last (Init's information file, the set's mark) the programs
        // written before it are listed beside the embedded Init.
        ASSERT_EQ(b.TailleCatalogue(), iEchec == 3 ? 1 : NombreProgrammesUsine());
        ASSERT_EQ(b.LecturePreset(0), 0);
        const InfoPreset& i = s.ProgrammeCourant().mInfo;
        EXPECT_EQ(i.iUsine, 1);
        if (iEchec != 0) {
            EXPECT_STREQ(i.sNomBanque, CBibliothequePresets::kBanqueUsineNonEcrite);
            attendu = s.ProgrammeCourant();
            infoAttendue = i;
        } else {
            // From disk: the same program, its own bank.
            EXPECT_EQ(std::memcmp(&s.ProgrammeCourant().mParametres, &attendu.mParametres, sizeof attendu.mParametres), 0);
            EXPECT_STREQ(i.sNomPreset, infoAttendue.sNomPreset);
            EXPECT_STRNE(i.sNomBanque, CBibliothequePresets::kBanqueUsineNonEcrite);
        }
    }
}
