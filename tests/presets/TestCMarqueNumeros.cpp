#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "BibliothequeEssai.h"
#include "presets/CCataloguePresets.h"
#include "presets/CEchangeBanque.h"
#include "presets/CEcritureSure.h"
#include "presets/CMarqueNumeros.h"
#include "presets/CSyntaxeRecords.h"

namespace {

std::vector<std::string> SansTemporaires(std::vector<std::string> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::string& x) { return x.rfind(".vora", 0) == 0; }), v.end());
    return v;
}

}  // namespace

// The library's number mark is read tolerantly: a missing or foreign file,
// a mark outside the user range or not a number is no mark; the highest
// mark counts; a note never lowers it.
TEST(CMarqueNumeros, LectureTolerante) {
    CDossierTemporaire d;
    const std::string u = d.sRacine + "/";
    const std::string f = u + CMarqueNumeros::kNomFichier;
    const struct {
        const char* sCas;
        const char* sContenu;  // nullptr: no file
        int iMarque;
    } cas[] = {
        {"no file", nullptr, 0},
        {"empty", "", 0},
        {"a mark", "!NUMERO_MAX#1005#\n", 1005},
        {"cut after its value", "!NUMERO_MAX#1005", 1005},
        {"not a number", "!NUMERO_MAX#abc#\n", 0},
        {"below the user range", "!NUMERO_MAX#999#\n", 0},
        {"past the last number", "!NUMERO_MAX#100001#\n", 0},
        {"other records around it", "!A#1#\n!NUMERO_MAX#1200#\n!B#x#\n", 1200},
        {"two marks: the highest", "!NUMERO_MAX#1300#\n!NUMERO_MAX#1100#\n", 1300},
        {"a tombstone", "!removed#", 0},
        {"a byte-order mark first", "\xEF\xBB\xBF!NUMERO_MAX#1005#\n", 1005},
    };
    for (const auto& c : cas) {
        std::filesystem::remove(f);
        if (c.sContenu) EcritFichier(f, c.sContenu);
        EXPECT_EQ(CMarqueNumeros::Lit(u), c.iMarque) << c.sCas;
    }
    std::filesystem::remove(f);
    EXPECT_EQ(CMarqueNumeros::Note(u, 1004), 0);
    EXPECT_EQ(LitFichier(f), "!NUMERO_MAX#1004#\n");
    EXPECT_EQ(CMarqueNumeros::Note(u, 1002), 0);
    EXPECT_EQ(CMarqueNumeros::Lit(u), 1004);
    EXPECT_EQ(CMarqueNumeros::Lit(""), 0);
    EXPECT_EQ(CMarqueNumeros::Note("", 1004), 1);
}

// A number once given is never given again: after a delete (its tombstone),
// after every user preset is deleted, and after their tombstones were
// removed by hand (the mark); the scan lists a preset past a gap up to the
// mark. A library without the mark keeps working.
TEST_F(CBibliothequeEssai, UnNumeroDonneNEstJamaisRedonne) {
    auto nouveau = [this](const char* sNom) {
        TextesComplets(b, sNom);
        b.SetNouveauPreset(1);
        EXPECT_EQ(b.EcriturePreset(0), 0);
        return Courant().mInfo.iNumeroPreset;
    };
    b.InitImageDisquePresets();
    EXPECT_EQ(nouveau("A"), 1000);
    EXPECT_EQ(nouveau("B"), 1001);
    EXPECT_EQ(nouveau("C"), 1002);
    EXPECT_EQ(LitFichier(Utilisateur() + CMarqueNumeros::kNomFichier), "!NUMERO_MAX#1002#\n");
    // Every user preset deleted: the tombstones keep the numbers.
    for (int n : {1000, 1001, 1002}) {
        b.MiseAJourIndexCourant(n);
        int s, t, p;
        b.PlaceCourante(s, t, p);
        ASSERT_EQ(b.EffacePreset(s, t, p), CBibliothequePresets::kEfface) << n;
    }
    EXPECT_EQ(nouveau("D"), 1003);
    // The tombstones and 1003 removed by hand, a preset left past a gap: the
    // mark still rules, and the scan goes on up to it.
    for (int n : {1000, 1001, 1002, 1003})
        for (const char* e : {".inf", ".prt"}) std::filesystem::remove(Fichier(n, e));
    EcritPreset(Utilisateur(), 1000, {"Kept"});
    EcritPreset(Utilisateur(), 1004, {"Past a gap"});  // three numbers missing before it
    b.InitImageDisquePresets();
    EXPECT_EQ(b.Catalogue().mCatalogue.count(1004), 1u);
    EXPECT_EQ(nouveau("E"), 1005);
    // A library an older version left (no mark) counts its files, a
    // deleted preset's tombstone included.
    for (const std::string& x : Contenu(Utilisateur()))
        if (x.rfind("preset", 0) == 0 || x == CMarqueNumeros::kNomFichier) std::filesystem::remove(Utilisateur() + x);
    EcritPreset(Utilisateur(), 1000, {"Old"});
    EcritPreset(Utilisateur(), 1001, {"Older"});
    EcritFichier(Fichier(1002, ".inf"), CFichierInformation::kPierreTombale);
    b.InitImageDisquePresets();
    EXPECT_EQ(nouveau("F"), 1003);
}

// The mark never blocks the library. Presets 1000 and 1001 are there, the
// file "Numeros" holds what each case says; two new presets are stored,
// then a bank of three is imported: past the last number (a mark at 99999
// or 100000: a damaged file, a mark once used) a new preset takes the
// lowest number nothing ever held; a mark that cannot be written stops the
// store with its true reason, and nothing of the store stays.
TEST_F(CBibliothequeEssai, LaMarqueNeBloqueJamaisLaBibliotheque) {
    const struct {
        const char* sCas;
        const char* sMarque;  // nullptr: a folder in the file's place
        std::vector<int> numeros;  // the two stores, then the three imported (-1: refused)
    } cas[] = {
        {"at 99999", "!NUMERO_MAX#99999#\n", {100000, 1002, 1003, 1004, 1005}},
        {"at 100000", "!NUMERO_MAX#100000#\n", {1002, 1003, 1004, 1005, 1006}},
        {"garbled", "!NUMERO_MAX#1x#\n", {1002, 1003, 1004, 1005, 1006}},
        {"a byte-order mark first", "\xEF\xBB\xBF!NUMERO_MAX#1200#\n", {1201, 1202, 1203, 1204, 1205}},
        {"a folder", nullptr, {-1, -1, -1, -1, -1}},
    };
    const std::string sBanque = env.sRacine + "/bank.zazu";
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        for (const std::string& x : Contenu(Utilisateur()))
            if (x.rfind("preset", 0) == 0 || x == CMarqueNumeros::kNomFichier) std::filesystem::remove_all(Utilisateur() + x);
        EcritPreset(Utilisateur(), 1000, {"A"});
        EcritPreset(Utilisateur(), 1001, {"B"});
        const std::string sMarque = Utilisateur() + CMarqueNumeros::kNomFichier;
        if (c.sMarque != nullptr) EcritFichier(sMarque, c.sMarque);
        else std::filesystem::create_directory(sMarque);
        b.InitImageDisquePresets();
        // The bank to import: three presets exported from another library.
        if (!ExisteFichier(sBanque)) {
            b.MiseAJourIndexCourant(1000);
            ASSERT_EQ(CEchangeBanque::ExportBanque(b, sBanque, "Bank"), 2);
            std::string s = LitFichier(sBanque);
            const std::size_t i = s.find("!DEBUT_INFORMATION#");
            s += s.substr(i, s.find("!DEBUT_INFORMATION#", i + 1) - i);
            EcritFichier(sBanque, s);
        }
        const std::vector<std::string> avant = SansTemporaires(Contenu(Utilisateur()));
        std::vector<int> numeros;
        for (const char* sNom : {"New 1", "New 2"}) {
            TextesComplets(b, sNom);
            b.SetNouveauPreset(1);
            CEcritureSure::OublieEchec();
            numeros.push_back(b.EcriturePreset(0) == 0 ? Courant().mInfo.iNumeroPreset : -1);
            if (numeros.back() < 0) {
                EXPECT_EQ(CEcritureSure::PremierEchec().sChemin, sMarque);
                EXPECT_STREQ(CEcritureSure::PremierEchec().sRaison, "a folder, not a regular file");
                EXPECT_EQ(SansTemporaires(Contenu(Utilisateur())), avant) << "nothing stays";
            }
        }
        int iTotal = 0;
        const int iImportes = CEchangeBanque::ImportBanque(b, sBanque, &iTotal);
        EXPECT_EQ(iTotal, 3);
        EXPECT_EQ(iImportes, c.sMarque != nullptr ? 3 : 0);
        b.InitImageDisquePresets();
        for (const auto& e : b.Catalogue().mCatalogue)
            if (e.first > 1001 && c.sMarque != nullptr && numeros.size() < 5 &&
                std::find(numeros.begin(), numeros.end(), e.first) == numeros.end())
                numeros.push_back(e.first);
        while (numeros.size() < 5) numeros.push_back(-1);
        EXPECT_EQ(numeros, c.numeros);
    }
}

// Every user number given, held or marked: a new preset is refused with
// the true reason (the user range is full), nothing written.
TEST_F(CBibliothequeEssai, LaGammeUtilisateurPleineDitPourquoi) {
    EcritPreset(Utilisateur(), 1000, {"A"});
    EcritFichier(Utilisateur() + CMarqueNumeros::kNomFichier, "!NUMERO_MAX#100000#\n");
    b.InitImageDisquePresets();
    // Every other number taken (as tombstones are).
    for (int n = CCataloguePresets::kPremierUtilisateur + 1; n < CCataloguePresets::kDernierNumero; ++n)
        b.Catalogue().mPris.insert(n);
    const std::vector<std::string> avant = Contenu(Utilisateur());
    TextesComplets(b, "One more");
    b.SetNouveauPreset(1);
    CEcritureSure::OublieEchec();
    EXPECT_EQ(b.EcriturePreset(0), 1);
    EXPECT_STREQ(CEcritureSure::PremierEchec().sRaison, CBibliothequePresets::kRaisonNumerosEpuises);
    EXPECT_EQ(CEcritureSure::PremierEchec().sChemin, Utilisateur());
    EXPECT_EQ(Contenu(Utilisateur()), avant);
    // One number freed (never held): it is given.
    b.Catalogue().mPris.erase(54321);
    EXPECT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(Courant().mInfo.iNumeroPreset, 54321);
}

// The scan lists each folder once and opens only the numbers that hold a
// file (a rescan only those that changed): its file opens do not grow with
// the mark, however far up the range it lies (the walk used to probe every
// number up to it).
TEST_F(CBibliothequeEssai, LeParcoursNeSondePasJusquALaMarque) {
    EcritPreset(Usine(), 0, {"Init", "Factory", "Fac", "Pad", 1});
    EcritPreset(Utilisateur(), 1000, {"A"});
    EcritPreset(Utilisateur(), 1001, {"B"});
    EcritFichier(Fichier(1003, ".inf"), CFichierInformation::kPierreTombale);
    unsigned long iReference = 0;
    for (int iMarque : {0, 1003, 20000, 99999, 100000}) {
        SCOPED_TRACE(iMarque);
        if (iMarque > 0) EcritFichier(Utilisateur() + CMarqueNumeros::kNomFichier, "!NUMERO_MAX#" + std::to_string(iMarque) + "#\n");
        const unsigned long iAvant = CSyntaxeRecords::OuverturesDuFil();
        b.InitImageDisquePresets();
        const unsigned long iOuvertures = CSyntaxeRecords::OuverturesDuFil() - iAvant;
        // The first scan reads the presets; a rescan reads only what changed
        // (here the mark): never more, whatever the mark.
        if (iReference == 0) iReference = iOuvertures;
        EXPECT_LE(iOuvertures, iReference);
        EXPECT_LE(iOuvertures, 20u);
        EXPECT_EQ(b.TailleCatalogue(), 3);
        EXPECT_EQ(b.Catalogue().mPris.count(1003), 1u);
        EXPECT_EQ(b.RechercheNumeroLibre(), std::max(iMarque, 1003) + 1 > CCataloguePresets::kDernierNumero
                                                ? CCataloguePresets::kDernierNumero + 1
                                                : std::max(iMarque, 1003) + 1);
    }
}
