// The preset library's harder promises, checked end to end: failures at
// every step of a store, two instances over one folder, the editor's tag
// order, A/B isolation, the name rule's edges, long dates, an empty library,
// and queries racing rescans.
#include <atomic>
#include <mutex>
#include <thread>

#include "BibliothequeEssai.h"
#include "presets/CDossiersPresets.h"
#include "presets/CMarqueurModif.h"

namespace {

bool EstTemporaire(const std::string& s) { return s.rfind(".vora", 0) == 0; }

// The temporaries left in a folder.
std::vector<std::string> Temporaires(const std::string& sDossier) {
    std::vector<std::string> v;
    for (const std::string& s : Contenu(sDossier))
        if (EstTemporaire(s)) v.push_back(s);
    return v;
}

// The editor's browser tags (193 to 195, 202, 203, 208), in the order the
// fake received them; the load's own tags are left out.
std::vector<int> Tags(const std::vector<std::string>& appels) {
    std::vector<int> v;
    const std::string sPrefixe = "MiseAjourComposantGraphique ";
    for (const std::string& a : appels) {
        if (a.rfind(sPrefixe, 0) != 0) continue;
        const int t = std::atoi(a.c_str() + sPrefixe.size());
        if ((t >= 193 && t <= 195) || t == 202 || t == 203 || t == 208) v.push_back(t);
    }
    return v;
}

struct stEchec {
    CEcritureSure::eEtape iEtape;
    int iRang;
};

// Every step of the safe writer, at its first and second occurrence.
std::vector<stEchec> ChaqueEchec() {
    std::vector<stEchec> v;
    for (int e = 0; e < CEcritureSure::kNbEtapes; ++e)
        for (int r = 1; r <= 2; ++r) v.push_back({static_cast<CEcritureSure::eEtape>(e), r});
    return v;
}

}  // namespace

// Storing over an existing preset: whatever step fails, both old files stay
// byte-identical, no temporary stays and the store answers 1.
TEST_F(CBibliothequeEssai, EcrasementEchoueAChaqueEtape) {
    EcritPreset(Utilisateur(), 1000, {"Keep"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1000), 0);
    const std::string sValeurs = LitFichier(Fichier(1000, ".prt"));
    const std::string sInfo = LitFichier(Fichier(1000, ".inf"));
    for (const stEchec& c : ChaqueEchec()) {
        b.SetNouveauPreset(0);
        b.ChangeNomPreset("Changed");
        FloatProgramme(Courant(), kIndexGlide) = 0.5f;
        CEcritureSure::FixeEchec(c.iEtape, c.iRang);
        EXPECT_EQ(b.EcriturePreset(0), 1) << "step " << c.iEtape << " occurrence " << c.iRang;
        CEcritureSure::AnnuleEchecs();
        EXPECT_TRUE(LitFichier(Fichier(1000, ".prt")) == sValeurs) << "step " << c.iEtape << " occurrence " << c.iRang;
        EXPECT_TRUE(LitFichier(Fichier(1000, ".inf")) == sInfo) << "step " << c.iEtape << " occurrence " << c.iRang;
        EXPECT_EQ(Temporaires(Utilisateur()), std::vector<std::string>{}) << "step " << c.iEtape << " occurrence " << c.iRang;
        EXPECT_EQ(b.TailleCatalogue(), 1);
    }
    // Without a failure the same store goes through.
    EXPECT_EQ(b.EcriturePreset(0), 0);
    ASSERT_EQ(b.LecturePreset(1000), 0);
    EXPECT_STREQ(Courant().mInfo.sNomPreset, "Changed");
    EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 0.5f);
}

// A new preset: whatever step fails, the number holds no information file
// afterwards (or the tombstone that was there), no value file and no
// temporary, and the store answers 1.
TEST_F(CBibliothequeEssai, NouveauPresetEchoueAChaqueEtape) {
    for (const bool bTombe : {false, true}) {
        for (const stEchec& c : ChaqueEchec()) {
            std::remove(Fichier(1000, ".inf").c_str());
            std::remove(Fichier(1000, ".prt").c_str());
            if (bTombe) EcritFichier(Fichier(1000, ".inf"), "!removed#");
            b.InitImageDisquePresets();
            b.ChangeNomPreset("New");
            b.SetNouveauPreset(1);
            CEcritureSure::FixeEchec(c.iEtape, c.iRang);
            const int r = b.EcriturePreset(0);
            CEcritureSure::AnnuleEchecs();
            const std::string sCas = std::string(bTombe ? "over a tombstone, " : "") + "step " + std::to_string(c.iEtape) +
                                     " occurrence " + std::to_string(c.iRang);
            EXPECT_EQ(r, 1) << sCas;
            EXPECT_EQ(ExisteFichier(Fichier(1000, ".inf")), bTombe) << sCas;
            if (bTombe) {
                EXPECT_EQ(LitFichier(Fichier(1000, ".inf")), "!removed#") << sCas;
            }
            EXPECT_FALSE(ExisteFichier(Fichier(1000, ".prt"))) << sCas;
            EXPECT_EQ(Temporaires(Utilisateur()), std::vector<std::string>{}) << sCas;
            EXPECT_EQ(b.TailleCatalogue(), 0) << sCas;
        }
    }
}

// Deleting: a tombstone that fails at any step leaves the value file and
// the live information file.
TEST_F(CBibliothequeEssai, PierreTombaleEchoueAChaqueEtape) {
    EcritPreset(Utilisateur(), 1000, {"Stay"});
    b.InitImageDisquePresets();
    const std::string sInfo = LitFichier(Fichier(1000, ".inf"));
    for (int e = 0; e < CEcritureSure::kNbEtapes; ++e) {
        CEcritureSure::FixeEchec(static_cast<CEcritureSure::eEtape>(e), 1);
        EXPECT_NE(b.EffacePreset(0, 0, 0), 0) << "step " << e;
        CEcritureSure::AnnuleEchecs();
        EXPECT_TRUE(ExisteFichier(Fichier(1000, ".prt"))) << "step " << e;
        EXPECT_EQ(LitFichier(Fichier(1000, ".inf")), sInfo) << "step " << e;
        EXPECT_EQ(Temporaires(Utilisateur()), std::vector<std::string>{}) << "step " << e;
    }
}

// An empty library: size 0, no place, 1000 for the first new preset.
TEST_F(CBibliothequeEssai, BibliothequeVide) {
    b.InitImageDisquePresets();
    EXPECT_EQ(b.TailleCatalogue(), 0);
    int s0 = 0, t0 = 0, p0 = 0;
    b.PlaceCourante(s0, t0, p0);
    EXPECT_EQ(std::vector<int>({s0, t0, p0}), std::vector<int>({-1, -1, -1}));
    EXPECT_EQ(b.RechercheNumeroLibre(), 1000);
}

// Two libraries over the same folders, each with a catalogue read before
// the other stored: distinct numbers, both presets whole, and the marker
// tells each about the other's change once.
TEST(CBibliothequeDeuxInstances, CataloguesPerimesNumerosDistincts) {
    CEnvironnementPresets env;
    CServicesPresetsFactice sa(1), sb(2);
    CBibliothequePresets a(sa), b(sb);
    for (CBibliothequePresets* x : {&a, &b}) {
        x->LectureRepertoireInstall();
        x->InitImageDisquePresets();
    }
    struct {
        CServicesPresetsFactice* s;
        CBibliothequePresets* b;
        const char* sNom;
        float fGlide;
        int iAttendu;
    } cas[] = {{&sa, &a, "From A", 0.25f, 1000}, {&sb, &b, "From B", 0.75f, 1001}};
    for (const auto& c : cas) {
        TextesComplets(*c.b, c.sNom);
        c.b->SetNouveauPreset(1);
        FloatProgramme(c.s->ProgrammeCourant(), kIndexGlide) = c.fGlide;
        EXPECT_EQ(c.b->EcriturePreset(0), 0) << c.sNom;
        EXPECT_EQ(c.s->ProgrammeCourant().mInfo.iNumeroPreset, c.iAttendu) << c.sNom;
    }
    // Both whole: each loads back with its own name and value, in either library.
    for (const auto& c : cas) {
        ASSERT_EQ(a.LecturePreset(c.iAttendu), 0) << c.sNom;
        EXPECT_STREQ(sa.ProgrammeCourant().mInfo.sNomPreset, c.sNom);
        EXPECT_EQ(FloatProgramme(sa.ProgrammeCourant(), kIndexGlide), c.fGlide);
    }
    // Each hears of the other's store once: A of B's from the marker, B of
    // A's from the marker its own replaced unpolled.
    EXPECT_EQ(a.GetFichierModif(), 1);
    EXPECT_EQ(b.GetFichierModif(), 1);
    EXPECT_EQ(a.GetFichierModif(), 0);
    EXPECT_EQ(b.GetFichierModif(), 0);
    EXPECT_FALSE(ExisteFichier(env.Utilisateur() + "Modif"));
}

// An unknown program recalled by the host claims no preset; its store
// makes a whole new user preset.
TEST_F(CBibliothequeEssai, ProgrammeInconnuStockeEnEntier) {
    EcritPreset(Utilisateur(), 1000, {"Known"});
    b.InitImageDisquePresets();
    TextesComplets(b, "Unknown");
    InfoPreset& i = Courant().mInfo;
    std::strcpy(i.sNomPreset, "Unknown");
    std::strcpy(i.sNomBanque, "Host");
    i.iUsine = 0;
    FloatProgramme(Courant(), kIndexGlide) = 0.375f;
    EXPECT_EQ(b.IdentifieEtatRestaure(1), -1);
    EXPECT_FALSE(ExisteFichier(Fichier(1001, ".inf")));
    // The save command, with the recalled program's texts as the restore sets them.
    b.ChangeNomBanque("Host");
    ASSERT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(i.iNumeroPreset, 1001);
    EXPECT_TRUE(ExisteFichier(Fichier(1001, ".inf")));
    EXPECT_TRUE(ExisteFichier(Fichier(1001, ".prt")));
    FloatProgramme(Courant(), kIndexGlide) = 0.0f;
    ASSERT_EQ(b.LecturePreset(1001), 0);
    EXPECT_EQ(FloatProgramme(Courant(), kIndexGlide), 0.375f);
    EXPECT_STREQ(Courant().mInfo.sNomBanque, "Host");
}

// What the editor is told, in order: showing the place sends 193, 194 and
// 195, then 203, 202 and 208; a group selection sends 202, 203 and 208 and
// none of 193 to 195.
TEST_F(CBibliothequeEssai, OrdreDesTagsDeLEditeur) {
    for (int k = 0; k < 3; ++k) EcritPreset(Utilisateur(), 1000 + k, {("P" + std::to_string(k)).c_str()});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1001), 0);
    Appels();
    b.MiseAJourAffichePreset(0);
    EXPECT_EQ(Tags(Appels()), (std::vector<int>{193, 194, 195, 203, 202, 208}));
    b.ChangeGroupePreset(0, 0, 2);
    EXPECT_EQ(Tags(Appels()), (std::vector<int>{202, 203, 208}));
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1002);
}

// Selection: a program change past the group's end wraps; loading while B is
// current never touches A.
TEST_F(CBibliothequeEssai, SelectionEnrouleEtLaisseLAutreProgramme) {
    for (int k = 0; k < 4; ++k) EcritPreset(Utilisateur(), 1000 + k, {("P" + std::to_string(k)).c_str()});
    b.InitImageDisquePresets();
    struct {
        int p;
        int iNumero;
    } cas[] = {{9, 1001}, {4, 1000}, {3, 1003}, {-2, 1000}};
    for (const auto& c : cas) {
        b.ChangeGroupePreset(0, 0, c.p);
        EXPECT_EQ(Courant().mInfo.iNumeroPreset, c.iNumero) << c.p;
    }
    ASSERT_EQ(b.LecturePreset(1002), 0);
    ZoneChunk_3_0& z = *s.Chunk();
    const ParamProgramme_3_0 a = z.mProgrammeA;
    z.fSelecteurAB = 1.0f;
    b.ChangeGroupePreset(0, 0, 1);
    EXPECT_EQ(z.mProgrammeB.mInfo.iNumeroPreset, 1001);
    EXPECT_EQ(FloatProgramme(z.mProgrammeB, kIndexGlide), 1001.0f / 100000.0f);
    EXPECT_EQ(std::memcmp(&z.mProgrammeA, &a, sizeof a), 0);
    b.ChangePreset(3);
    EXPECT_EQ(z.mProgrammeB.mInfo.iNumeroPreset, 1003);
    EXPECT_EQ(std::memcmp(&z.mProgrammeA, &a, sizeof a), 0);
    z.fSelecteurAB = 0.0f;
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 1002);
}

// The name rule at its edges: empty texts, the length L, the separators and
// control bytes, and UTF-8 (well-formed sequences pass, every lone byte
// from 128 up, cut, overlong and surrogate sequences do not).
TEST(CBibliothequePresets, ReglesDesNomsAuxBords) {
    const std::string s63(63, 'a'), s64(64, 'a'), s65(65, 'a');
    std::string sE63;  // 31 two-byte characters and one byte: 63 bytes
    for (int k = 0; k < 31; ++k) sE63 += "\xc3\xa9";
    sE63 += "a";
    struct {
        std::string s;
        int iNom, iBanque;
    } cas[] = {{"v1.2", 1, 1},     {".", 1, 1},           {"", 0, 0},        {s63, 1, 1},         {s64, 0, 0},
               {s65, 0, 0},        {"a\x80", 0, 0},       {"\xff", 0, 0},    {"Caf\xc3\xa9", 1, 1}, {"A b_(c)+-/&9", 1, 1},
               {"a#b", 0, 0},      {"a!b", 0, 0},         {"a\nb", 0, 0},    {"a\tb", 0, 0},      {"a,b", 1, 1},
               {sE63, 1, 1},       {sE63 + "b", 0, 0},    {"\xe5\xa4\x9c", 1, 1}, {"\xf0\x9f\x8e\xb9", 1, 1},
               {"\xc3", 0, 0},     {"\xc0\xaf", 0, 0},    {"\xed\xa0\x80", 0, 0}, {"\xf4\x90\x80\x80", 0, 0},
               {"a\x7f", 0, 0}};
    for (const auto& c : cas) {
        EXPECT_EQ(CBibliothequePresets::checkName(c.s.c_str(), 64), c.iNom) << c.s;
        EXPECT_EQ(CBibliothequePresets::checkNameBanque(c.s.c_str(), 64), c.iBanque) << c.s;
    }
    for (int o = 128; o < 256; ++o) {
        const std::string t = std::string("ab") + static_cast<char>(o);
        EXPECT_EQ(CBibliothequePresets::checkName(t.c_str(), 64), 0) << o;
        EXPECT_EQ(CBibliothequePresets::checkNameBanque(t.c_str(), 64), 0) << o;
    }
}

// A 31-character date is cut to 15 characters and the records after it are
// still read; a 40-character name reads back whole.
TEST(CFichierInformation, DatesLonguesCoupeesSansPerdreLaSuite) {
    CDossierTemporaire d;
    const std::string sDossier = d.sRacine + "/";
    const std::string sDate31 = " 01/02/2026" + std::string(20, 'x');
    ASSERT_EQ(sDate31.size(), 31u);
    EcritFichier(CFichierInformation::NomFichier(sDossier, 5, ".inf"),
                 "!NOM_PRESET#" + std::string(40, 'N') + "#\n!NOM_BANQUE#Bank#\n!DATE_CREATION#" + sDate31 +
                     "#\n!DATE_MODIFICATION#" + sDate31 + "#\n!NOM_TYPE#Pad#\n!USINE#01#\n!NOM_FEELING#Warm#\n");
    InfoPreset i;
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(5, &i, sDossier), 0);
    EXPECT_EQ(std::string(i.sNomPreset), std::string(40, 'N'));
    EXPECT_STREQ(i.sNomBanque, "Bank");
    EXPECT_EQ(std::string(i.sDateCreation), sDate31.substr(0, 15));
    EXPECT_EQ(std::string(i.sDateModification), sDate31.substr(0, 15));
    EXPECT_STREQ(i.sNomType, "Pad");
    EXPECT_EQ(i.iUsine, 1);
    EXPECT_STREQ(i.sNomFeeling, "Warm");
    EXPECT_EQ(i.iNumeroPreset, 5);
}

// No home folder to be found: nothing is created anywhere, the working
// folder included, and every library operation fails quietly.
TEST(CDossiersPresets, SansDossierPersonnelRienNEstCree) {
    CDossierTemporaire d;
    const std::filesystem::path avant = std::filesystem::current_path();
    std::filesystem::current_path(d.sRacine);
    const char* sNoms[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    std::vector<std::pair<std::string, std::string>> anciens;
    for (const char* n : sNoms) {
        if (const char* v = std::getenv(n)) anciens.push_back({n, v});
        unsetenv(n);
    }
    // An empty configured data folder and no system data folder hold no set.
    setenv("XDG_DATA_DIRS", (d.sRacine + "/absent").c_str(), 1);
    stCrochetDossiers c;
    c.bSansMaison = true;
    c.bDonneesConfigurees = true;
    c.sDonneesConfigurees = d.sRacine + "/absent/";
    CDossiersSysteme::FixeCrochet(c);
    {
        CServicesPresetsFactice s;
        CBibliothequePresets b(s);
        b.LectureRepertoireInstall();
        EXPECT_EQ(b.DossierUtilisateur(), "");
        b.RetireMarqueurDemarrage();
        b.InitImageDisquePresets();
        EXPECT_EQ(b.TailleCatalogue(), 0);
        b.SetNouveauPreset(1);
        EXPECT_EQ(b.EcriturePreset(0), 1);
        EXPECT_EQ(b.IndiqueModificationDisque(), 1);
        EXPECT_EQ(b.GetFichierModif(), 0);
    }
    CDossiersSysteme::RetireCrochet();
    unsetenv("XDG_DATA_DIRS");
    for (const auto& a : anciens) setenv(a.first.c_str(), a.second.c_str(), 1);
    EXPECT_EQ(Contenu(d.sRacine), std::vector<std::string>{});
    std::filesystem::current_path(avant);
}

// Queries from one thread while another rescans, recalls and loads, for
// thousands of rounds: every answer is one of the library's own.
TEST(CBibliothequePresetsFils, RequetesPendantRescansEtRappels) {
    CEnvironnementPresets env;
    CServicesPresetsFactice s(1);
    CBibliothequePresets b(s);
    b.LectureRepertoireInstall();
    EcritPreset(env.Usine(), 0, {"Init", "Factory", "VORA-lab", "Basic", 1});
    constexpr const char* kJour = " 12/12/2026";
    for (int n = 1000; n < 1004; ++n)
        EcritPreset(env.Utilisateur(), n, {("P" + std::to_string(n)).c_str(), "Bank", "Ann", "Pad", 0, n, kJour});
    b.InitImageDisquePresets();
    std::atomic<bool> fin{false};
    std::atomic<int> iFautes{0};
    std::thread lecteur([&] {
        char t1[64], t2[64], t3[64];
        while (!fin.load()) {
            const int g = b.RetourneNombreGroupe(kNiveauHaut, -1);
            if (g < 1 || g > 2) ++iFautes;
            for (int t = 0; t < g; ++t) {
                b.RetourneNomGroupe(t1, t2, 0, t);
                const int n = b.RetourneNombrePreset(kNiveauHaut, 0, t);
                for (int p = 0; p < n; ++p) {
                    b.RetourneNomPreset(t1, t2, t3, 0, t, p);
                    b.RetourneNomBanque(t1, 0, t, p);
                    b.RetourneDateCreation(t2, 0, t, p);
                    if (std::strlen(t1) > 63 || std::strlen(t2) > 15) ++iFautes;
                }
            }
            const int iTaille = b.TailleCatalogue();
            if (iTaille != 5) ++iFautes;
            b.RetourneIndexListeChamp(kChampAuteur, "Ann");
            char sNom[64];
            b.RetourneNomListeChamp(kChampAuteur, sNom, 0);
        }
    });
    for (int k = 0; k < 2000; ++k) {
        if (k % 2 == 0) b.InitImageDisquePresets();
        else b.InitImageDisqueRecherchePreset();
        InfoPreset& i = s.ProgrammeCourant().mInfo;
        // A recalled program of the library: its number, stamp and dates.
        std::snprintf(i.sNomPreset, 64, "P%d", 1000 + k % 4);
        std::strcpy(i.sNomBanque, "Bank");
        std::strcpy(i.sDateCreation, kJour);
        std::strcpy(i.sDateModification, kJour);
        i.iNumeroPreset = i.iIdentite = 1000 + k % 4;
        i.iUsine = 0;
        ASSERT_EQ(b.RechercheNumeroEnCours(), 0) << k;
        ASSERT_EQ(b.LecturePreset(1000 + k % 4), 0) << k;
        b.ChangeGroupePreset(0, 0, k);
        CBibliothequePresets::tGarde g(b.Verrou());
        s.appels.clear();
    }
    fin = true;
    lecteur.join();
    EXPECT_EQ(iFautes.load(), 0);
    EXPECT_EQ(b.TailleCatalogue(), 5);
}

// A fresh home holds no preferences folder yet: the first start creates it
// with the user folder and its two subfolders, and nothing else.
TEST(CDossiersPresets, DossierDesPreferencesAbsentCree) {
    CDossierTemporaire d;
    const std::string sPreferences = d.sRacine + "/maison/.config";
    stCrochetDossiers c;
    c.bPreferences = true;
    c.sPreferences = sPreferences;
    c.bUsine = true;
    c.sUsine = d.sRacine + "/usine/";
    CDossiersSysteme::FixeCrochet(c);
    CDossiersPresets p;
    p.LectureRepertoireInstall();
    CDossiersSysteme::RetireCrochet();
    EXPECT_EQ(p.Utilisateur(), sPreferences + "/VORA-lab/VORA 3/User/");
    EXPECT_EQ(Contenu(p.Utilisateur()), (std::vector<std::string>{"Matrix", "Sequencer"}));
    EXPECT_EQ(Contenu(sPreferences), std::vector<std::string>{"VORA-lab"});
    EXPECT_EQ(Contenu(d.sRacine), std::vector<std::string>{"maison"});
}
