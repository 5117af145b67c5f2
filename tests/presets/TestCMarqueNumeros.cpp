#include <gtest/gtest.h>

#include <filesystem>

#include "BibliothequeEssai.h"
#include "presets/CMarqueNumeros.h"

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
