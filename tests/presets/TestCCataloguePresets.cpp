#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "EnvironnementPresets.h"
#include "presets/CCataloguePresets.h"
#include "presets/CFichierInformation.h"

namespace {

// A preset: its information file (or ".init") and its value file.
void EcritInfo(const std::string& sDossier, int n, const char* sExtension = ".inf") {
    EcritFichier(CFichierInformation::NomFichier(sDossier, n, sExtension), "!NOM_PRESET#P" + std::to_string(n) + "#\n");
    EcritFichier(CFichierInformation::NomFichier(sDossier, n, ".prt"), "!VERSION_PRESET#2.000000e+00#\n");
}

std::vector<int> Numeros(const CCataloguePresets& c) {
    std::vector<int> v;
    for (const auto& e : c.mCatalogue) v.push_back(e.first);
    return v;
}

class CCataloguePresetsTest : public ::testing::Test {
protected:
    CCataloguePresetsTest() {
        std::filesystem::create_directories(Usine());
        std::filesystem::create_directories(Utilisateur());
    }
    std::string Usine() const { return d.sRacine + "/u/"; }
    std::string Utilisateur() const { return d.sRacine + "/p/"; }
    CDossierTemporaire d;
};

}  // namespace

// A new number is one past the highest ever used (listed, taken on disk,
// the library's mark): gaps are never filled, since what they held once is
// not known; 1000 only for a library that never held anything.
TEST(CCataloguePresets, AllocationDesNumeros) {
    struct {
        std::vector<int> numeros, pris;
        int iMarque;
        int iAttendu;
    } cas[] = {
        {{}, {}, 0, 1000},
        {{0, 1, 2}, {}, 0, 1001},
        {{1000}, {}, 0, 1001},
        {{1001}, {}, 0, 1002},
        {{1003}, {}, 0, 1004},
        {{1001, 1002, 1005}, {}, 0, 1006},
        {{1002, 1003}, {}, 0, 1004},
        {{0, 1000, 1001}, {}, 0, 1002},
        {{1000, 1002}, {}, 0, 1003},
        {{0, 1}, {1001, 1002}, 0, 1003},  // every user preset deleted: their tombstones
        {{0, 1, 1001}, {}, 1004, 1005},   // the mark past every file
        {{}, {}, 1000, 1001},             // only the mark: the first preset was deleted, its files removed
        {{1007}, {}, 1004, 1008},
    };
    for (const auto& c : cas) {
        CCataloguePresets cat;
        for (int n : c.numeros) cat.mCatalogue[n] = InfoPreset{};
        for (int n : c.pris) cat.mPris.insert(n);
        cat.iMarque = c.iMarque;
        EXPECT_EQ(cat.RechercheNumeroLibre(), c.iAttendu) << ::testing::PrintToString(c.numeros) << " mark " << c.iMarque;
    }
    // {1001, 1002, 1005} then takes 1006, 1007, 1008 in turn.
    CCataloguePresets cat;
    for (int n : {1001, 1002, 1005}) cat.mCatalogue[n] = InfoPreset{};
    for (int iAttendu : {1006, 1007, 1008}) {
        const int n = cat.RechercheNumeroLibre();
        EXPECT_EQ(n, iAttendu);
        cat.mCatalogue[n] = InfoPreset{};
    }
}

TEST_F(CCataloguePresetsTest, ParcoursDesDeuxDomaines) {
    // Factory 0, 1, 4 (2 and 3 missing) listed; 8 after 5, 6, 7 missing is
    // not. User 1000, 1002 listed; 1006 after three missing is not.
    for (int n : {0, 1, 4, 8}) EcritInfo(Usine(), n);
    for (int n : {1000, 1002, 1006}) EcritInfo(Utilisateur(), n);
    CCataloguePresets c;
    c.Scan(Usine(), Utilisateur());
    EXPECT_EQ(Numeros(c), (std::vector<int>{0, 1, 4, 1000, 1002}));
    EXPECT_EQ(c.iTaille, 5);
    EXPECT_STREQ(c.mCatalogue[4].sNomPreset, "P4");
    EXPECT_EQ(c.mCatalogue[4].iNumeroPreset, 4);
}

TEST_F(CCataloguePresetsTest, TombesNeComptentPasCommeManquants) {
    // Tombstones at 1 and 2, live at 3 (0 missing); in the user range a run
    // of tombstones carries the walk over a gap.
    EcritFichier(CFichierInformation::NomFichier(Usine(), 1, ".inf"), "!removed#");
    EcritFichier(CFichierInformation::NomFichier(Usine(), 2, ".inf"), "!removed#");
    EcritInfo(Usine(), 3);
    for (int n = 1000; n < 1004; ++n) EcritFichier(CFichierInformation::NomFichier(Utilisateur(), n, ".inf"), "!removed#");
    EcritInfo(Utilisateur(), 1006);
    CCataloguePresets c;
    c.Scan(Usine(), Utilisateur());
    EXPECT_EQ(Numeros(c), (std::vector<int>{3, 1006}));
    // Tombstones stay on disk.
    EXPECT_TRUE(ExisteFichier(CFichierInformation::NomFichier(Usine(), 1, ".inf")));
}

TEST_F(CCataloguePresetsTest, ActivationDesFichiersInit) {
    for (int n = 0; n < 12; ++n) EcritInfo(Usine(), n);
    EcritInfo(Usine(), 12, ".init");
    EcritInfo(Utilisateur(), 1000, ".init");
    EcritFichier(CFichierInformation::NomFichier(Utilisateur(), 1001, ".init"), "");  // damaged: not listed
    EcritInfo(Utilisateur(), 1002);
    CCataloguePresets c;
    c.Scan(Usine(), Utilisateur());
    EXPECT_EQ(c.mCatalogue.count(12), 1u);
    EXPECT_EQ(c.mCatalogue.count(1000), 1u);
    EXPECT_EQ(c.mCatalogue.count(1001), 0u);
    EXPECT_EQ(c.mCatalogue.count(1002), 1u);
    EXPECT_TRUE(ExisteFichier(CFichierInformation::NomFichier(Usine(), 12, ".inf")));
    EXPECT_FALSE(ExisteFichier(CFichierInformation::NomFichier(Usine(), 12, ".init")));
    EXPECT_TRUE(ExisteFichier(CFichierInformation::NomFichier(Utilisateur(), 1000, ".inf")));
}

TEST_F(CCataloguePresetsTest, DossiersVidesOuAbsents) {
    CCataloguePresets c;
    c.Scan(Usine(), Utilisateur());
    EXPECT_EQ(c.iTaille, 0);
    c.Scan("", "");
    EXPECT_TRUE(c.mCatalogue.empty());
    EcritInfo(Utilisateur(), 1000);
    c.Scan(d.sRacine + "/absent/", Utilisateur());
    EXPECT_EQ(Numeros(c), std::vector<int>{1000});
}

// A rescan of a big library looks at its files on a few threads: every
// change is seen wherever it falls (an information file rewritten in place
// with another size, a value file replaced, a preset deleted, one added),
// and a rescan of an unchanged library finds it unchanged.
TEST_F(CCataloguePresetsTest, UnGrandRescanSurPlusieursFilsVoitChaqueChangement) {
    constexpr int kNombre = 4200;
    for (int n = 1000; n < 1000 + kNombre; ++n) EcritInfo(Utilisateur(), n);
    CCataloguePresets c;
    c.Scan(Usine(), Utilisateur());
    ASSERT_EQ(c.mCatalogue.size(), static_cast<std::size_t>(kNombre));
    EXPECT_FALSE(c.Scan(Usine(), Utilisateur()));
    const int tRenommes[] = {1000, 2100, 3150, 5199};
    for (int n : tRenommes)
        EcritFichier(CFichierInformation::NomFichier(Utilisateur(), n, ".inf"), "!NOM_PRESET#Renamed" + std::to_string(n) + "#\n");
    const std::string sValeurs = CFichierInformation::NomFichier(Utilisateur(), 4000, ".prt");
    EcritFichier(sValeurs + ".neuf", "!VERSION_PRESET#2.000000e+00#\n");
    ASSERT_EQ(std::rename((sValeurs + ".neuf").c_str(), sValeurs.c_str()), 0);
    std::filesystem::remove(CFichierInformation::NomFichier(Utilisateur(), 2500, ".inf"));
    std::filesystem::remove(CFichierInformation::NomFichier(Utilisateur(), 2500, ".prt"));
    EcritInfo(Utilisateur(), 1000 + kNombre);
    const std::uint64_t iEmpreinte4000 = c.mEmpreintes.at(4000);
    EXPECT_TRUE(c.Scan(Usine(), Utilisateur()));
    for (int n : tRenommes) EXPECT_EQ(std::string(c.mCatalogue.at(n).sNomPreset), "Renamed" + std::to_string(n));
    EXPECT_EQ(std::string(c.mCatalogue.at(2100 + 1).sNomPreset), "P2101");
    EXPECT_NE(c.mEmpreintes.at(4000), iEmpreinte4000);
    EXPECT_EQ(c.mCatalogue.count(2500), 0u);
    EXPECT_EQ(c.mCatalogue.count(1000 + kNombre), 1u);
    EXPECT_EQ(c.mCatalogue.size(), static_cast<std::size_t>(kNombre));
    EXPECT_FALSE(c.Scan(Usine(), Utilisateur()));
}
