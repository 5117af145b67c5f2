// Texts are UTF-8: names, banks and authors with accents, CJK and emoji go
// through store, rescan, recall, a host's reopen and Save, bank export and
// import as written and compare as written; what the records cannot hold is
// refused whole with a reason, never cut or renamed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BibliothequeEssai.h"
#include "presets/CControleNoms.h"
#include "presets/CEchangeBanque.h"
#include "support/presets/GenerateurChunk.h"

namespace {

const char* const kNoms[] = {
    "Caf\xc3\xa9 Pad",                             // accents
    "\xe5\xa4\x9c\xe3\x81\xae\xe9\x9f\xb3 Strings",  // CJK
    "\xf0\x9f\x8e\xb9 Keys \xe2\x9c\xa8",           // emoji
    "\xc5\x81\xc3\xb3""d\xc5\xba, it's \"live\"",    // punctuation as written
};
const char* const kAuteur = "Jos\xc3\xa9";
const char* const kBanque = "B\xc3\xa4nk \xe9\x9f\xb3";

void TextesUtf8(CBibliothequePresets& b, const char* sNom) {
    TextesComplets(b, sNom);
    EXPECT_STREQ(b.ChangeNomAuteur(kAuteur), kAuteur);
    EXPECT_STREQ(b.ChangeNomBanque(kBanque), kBanque);
}

}  // namespace

// Store, rescan, recall; then a host reopens the project (the stored block
// as saved) and the musician saves: the program is still its preset, the
// Save writes over it, and no duplicate appears.
TEST_F(CBibliothequeEssai, TextesUtf8StockesRappelesEtRouverts) {
    std::vector<int> numeros;
    for (const char* sNom : kNoms) {
        SCOPED_TRACE(sNom);
        TextesUtf8(b, sNom);
        b.NouveauPreset(0);
        const int n = Courant().mInfo.iNumeroPreset;
        ASSERT_GE(n, 1000);
        numeros.push_back(n);
        b.InitImageDisquePresets();
        ASSERT_EQ(b.Catalogue().mCatalogue.count(n), 1u);
        EXPECT_STREQ(b.Catalogue().mCatalogue.at(n).sNomPreset, sNom);
        EXPECT_STREQ(b.Catalogue().mCatalogue.at(n).sNomAuteur, kAuteur);
        EXPECT_STREQ(b.Catalogue().mCatalogue.at(n).sNomBanque, kBanque);
        ASSERT_EQ(b.LecturePreset(n), 0);
        EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteNom), sNom);
        EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteAuteur), kAuteur);
        EXPECT_STREQ(Courant().mInfo.sNomBanque, kBanque);

        // The host's reopen: the block as the host kept it, converted back.
        const int iTaille = b.TailleCatalogue();
        ZoneChunk_3_0 z = *s.Chunk();
        const int iScore = ChargeChunkHote(*s.Chunk(), &z, sizeof z);
        ASSERT_GT(iScore, 0);
        EXPECT_STREQ(Courant().mInfo.sNomPreset, sNom);
        EXPECT_STREQ(Courant().mInfo.sNomAuteur, kAuteur);
        EXPECT_EQ(b.IdentifieEtatRestaure(iScore), 0);
        EXPECT_EQ(b.NumeroIdentifie(), n);
        FloatProgramme(Courant(), kIndexGlide) = 0.25f;
        b.SetNouveauPreset(0);
        ASSERT_EQ(b.EcriturePreset(0), 0);
        EXPECT_EQ(Courant().mInfo.iNumeroPreset, n);
        b.InitImageDisquePresets();
        EXPECT_EQ(b.TailleCatalogue(), iTaille);
        EXPECT_STREQ(b.Catalogue().mCatalogue.at(n).sNomPreset, sNom);
    }
    // A recall of a project whose number is unknown here is none of the
    // library's presets, whatever its texts.
    ZoneChunk_3_0 z = *s.Chunk();
    z.mProgrammeA.mInfo.iNumeroPreset = z.mProgrammeB.mInfo.iNumeroPreset = 99999;
    const int iScore = ChargeChunkHote(*s.Chunk(), &z, sizeof z);
    ASSERT_GT(iScore, 0);
    EXPECT_EQ(b.IdentifieEtatRestaure(iScore), -1);
    EXPECT_EQ(b.NumeroIdentifie(), -1);
}

// A bank of UTF-8 presets exported and imported: every text as written,
// every preset imported.
TEST_F(CBibliothequeEssai, TextesUtf8ExportEtImport) {
    for (const char* sNom : kNoms) {
        TextesUtf8(b, sNom);
        b.NouveauPreset(0);
    }
    b.InitImageDisquePresets();
    const std::string sFichier = env.sRacine + "/banque.zazu";
    int iTotal = 0;
    ASSERT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "Caf\xc3\xa9 Bank", &iTotal), 4);
    EXPECT_EQ(iTotal, 4);
    EXPECT_NE(LitFichier(sFichier).find("!NOM_BANQUE#Caf\xc3\xa9 Bank#"), std::string::npos);
    ASSERT_EQ(CEchangeBanque::ImportBanque(b, sFichier, &iTotal), 4);
    EXPECT_EQ(iTotal, 4);
    b.InitImageDisquePresets();
    std::vector<std::string> importes;
    for (const auto& e : b.Catalogue().mCatalogue) {
        if (std::string(e.second.sNomBanque).rfind("Caf\xc3\xa9 Bank", 0) != 0) continue;
        importes.push_back(e.second.sNomPreset);
        EXPECT_STREQ(e.second.sNomAuteur, kAuteur);
    }
    std::sort(importes.begin(), importes.end());
    std::vector<std::string> attendus(std::begin(kNoms), std::end(kNoms));
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(importes, attendus);
    // A bank name the records cannot hold is refused; nothing is written.
    std::remove(sFichier.c_str());
    EXPECT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "B#!"), CEchangeBanque::kBanqueRefusee);
    EXPECT_FALSE(ExisteFichier(sFichier));
    // A bank holding a text that is not UTF-8 imports nothing of that
    // preset, and says so in its count.
    EcritFichier(sFichier, "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n!DEBUT_INFORMATION#\n!NOM_PRESET#Caf\xe9 Bass#\n"
                           "!FIN_INFORMATION#\n!DEBUT_PRESET#\n!GLIDE#1.0e-01#\n!FIN_PRESET#\n");
    const int iAvant = b.TailleCatalogue();
    EXPECT_EQ(CEchangeBanque::ImportBanque(b, sFichier, &iTotal), 0);
    EXPECT_EQ(iTotal, 1);
    b.InitImageDisquePresets();
    EXPECT_EQ(b.TailleCatalogue(), iAvant);
}

// What the records cannot hold is refused whole, with a reason; the text in
// place stays. UTF-8 up to 63 bytes is taken.
TEST_F(CBibliothequeEssai, TextesRefusesEntiers) {
    ASSERT_STREQ(b.ChangeNomPreset("Before"), "Before");
    std::string s62;
    for (int k = 0; k < 31; ++k) s62 += "\xc3\xa9";
    struct {
        std::string s;
        const char* sRaison;  // nullptr: taken
    } cas[] = {
        {"a#b", "'#'"},
        {"a!b", "'!'"},
        {"a\nb", "control character"},
        {"a\tb", "control character"},
        {std::string(64, 'a'), "longer than 63 bytes"},
        {s62 + "\xc3\xa9", "longer than 63 bytes"},
        {"Caf\xe9", "not valid UTF-8"},
        {"\xc3", "not valid UTF-8"},
        {"\xc0\xaf", "not valid UTF-8"},
        {"\xed\xa0\x80", "not valid UTF-8"},
        {"\xf4\x90\x80\x80", "not valid UTF-8"},
        {"", "empty"},
        {s62 + "a", nullptr},
        {"\xf0\x9f\x8e\xb9", nullptr},
        {"v1.2, it's \"x\"", nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.s);
        const std::string sAvant = b.TexteCourant(CBibliothequePresets::kTexteNom);
        const std::string sRefus = CControleNoms::RefusTexte(c.s.c_str(), "name", true);
        if (c.sRaison == nullptr) {
            EXPECT_EQ(sRefus, "");
            EXPECT_EQ(b.ChangeNomPreset(c.s.c_str()), c.s);
        } else {
            EXPECT_NE(sRefus.find(c.sRaison), std::string::npos) << sRefus;
            EXPECT_EQ(sRefus.rfind("the name ", 0), 0u) << sRefus;
            if (!c.s.empty()) {
                EXPECT_EQ(b.ChangeNomPreset(c.s.c_str()), sAvant);
            }
        }
    }
    // A shown suffix or a counter shortens a text at a character's boundary.
    const std::string e = "a\xc3\xa9\xe5\xa4\x9c";
    EXPECT_EQ(CControleNoms::CoupeUtf8(e.data(), e.size(), 6), 6u);
    EXPECT_EQ(CControleNoms::CoupeUtf8(e.data(), e.size(), 5), 3u);
    EXPECT_EQ(CControleNoms::CoupeUtf8(e.data(), e.size(), 2), 1u);
}
