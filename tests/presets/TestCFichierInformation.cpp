/*
 * Tests the writer and reader of preset information files. The writer turns an InfoPreset into
 * eleven "!KEY#value#" lines, and the reader fills the record's fixed-size text fields back from
 * such a file. The fixture gives each test a temporary folder and fixes today's date, so
 * modification dates are predictable; its destructor clears the date and the write-failure hooks.
 * Round trips are checked by comparing Rendu of the written and the read record. A read returns 0
 * on success and 2 for a tombstone or an unreadable file, and an unreadable file is moved aside to
 * ".damaged".
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "EnvironnementPresets.h"
#include "presets/CControleNoms.h"
#include "presets/CFichierInformation.h"

namespace {

// Every text field is filled and the factory flag is 1, so a test can see which fields a read
// overwrites, defaults or clears.
InfoPreset Info(int iNumero) {
    InfoPreset i{};
    std::strcpy(i.sNomPreset, "Big Pad");
    std::strcpy(i.sNomBanque, "Pads.1");
    std::strcpy(i.sNomAuteur, "Ann");
    std::strcpy(i.sNomProjet, "Tour (2026)");
    std::strcpy(i.sNomGenre, "Ambient");
    std::strcpy(i.sNomType, "Pad");
    std::strcpy(i.sNomFeeling, "Warm & soft");
    std::strcpy(i.sDateCreation, " 01/02/2025");
    i.iUsine = 1;
    i.iNumeroPreset = iNumero;
    return i;
}

class CFichierInformationTest : public ::testing::Test {
protected:
    // With 3/4/2026 fixed, every write records " 03/04/2026" as its modification date.
    CFichierInformationTest() { CFichierInformation::FixeDateDuJour(3, 4, 2026); }
    ~CFichierInformationTest() override {
        CFichierInformation::AnnuleDateFixe();
        CEcritureSure::AnnuleEchecs();
    }
    std::string Dossier() const { return d.sRacine + "/"; }
    // Builds paths through NomFichier itself; numbers out of range give an empty string, as the
    // checks for -1 and 100001 show.
    std::string Chemin(int n, const char* e = ".inf") const { return CFichierInformation::NomFichier(Dossier(), n, e); }
    CDossierTemporaire d;
};

}  // namespace

TEST_F(CFichierInformationTest, ElevenRecordsInOrder) {
    InfoPreset i = Info(12);
    ASSERT_EQ(CFichierInformation::EcritureInformationPreset(Dossier(), i), 0);
    // The factory flag is written with two digits and the number with four, zero-padded: 12
    // becomes "0012". The modification date is today's, not the record's.
    EXPECT_EQ(LitFichier(Chemin(12)),
              "!NOM_PRESET#Big Pad#\n!NOM_BANQUE#Pads.1#\n!NOM_AUTEUR#Ann#\n!NOM_PROJET#Tour (2026)#\n"
              "!NOM_GENRE#Ambient#\n!NOM_TYPE#Pad#\n!NOM_FEELING#Warm & soft#\n!DATE_CREATION# 01/02/2025#\n"
              "!DATE_MODIFICATION# 03/04/2026#\n!USINE#01#\n!NUMERO_PRESET#0012#\n");
    // The write also stores today's date into the record it was given.
    EXPECT_STREQ(i.sDateModification, " 03/04/2026");
    EXPECT_EQ(Chemin(7, ".prt"), Dossier() + "preset0007.prt");
    EXPECT_EQ(Chemin(1234), Dossier() + "preset1234.inf");
    EXPECT_EQ(Chemin(-1), "");
    EXPECT_EQ(Chemin(100001), "");
    // Read back, then written again on the same day: the same bytes.
    InfoPreset r;
    // Reading the file back and writing it again on the same day gives identical bytes, so nothing
    // the writer emits is lost on reading.
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(12, &r, Dossier()), 0);
    EXPECT_STREQ(r.sNomFeeling, "Warm & soft");
    EXPECT_STREQ(r.sDateCreation, " 01/02/2025");
    EXPECT_EQ(r.iUsine, 1);
    const std::string avant = LitFichier(Chemin(12));
    ASSERT_EQ(CFichierInformation::EcritureInformationPreset(Dossier(), r), 0);
    EXPECT_EQ(LitFichier(Chemin(12)), avant);
    // The dummy writer.
    ASSERT_EQ(CFichierInformation::EcritureInformationPresetDummy(Dossier(), r), 0);
    // The dummy writer produces the same bytes under the fixed name "presetDummy.inf".
    EXPECT_EQ(LitFichier(Dossier() + "presetDummy.inf"), avant);
}

// Each case gives the file's bytes, the expected result and the expected fields. A missing record
// leaves its field at a default (bank "BankDefault", a fixed author name, creation date "-"). Text
// fields keep 63 characters and dates keep 15, one byte being left for the terminator.
TEST_F(CFichierInformationTest, LectureDesFichiersParticuliers) {
    struct {
        const char* sNom;
        std::string sContenu;
        int iResultat;
        const char* sNomLu;
        const char* sBanque;
        const char* sAuteur;
        const char* sDate;
    } cas[] = {
        {"40-letter name read whole", "!NOM_PRESET#" + std::string(32, 'N') + "ABCDEFGH#\n!NOM_BANQUE#B#\n!NOM_AUTEUR#Zoe#\n", 0,
         "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNABCDEFGH", "B", "Zoe", "-"},
        {"80-letter name cut to 63", "!NOM_PRESET#" + std::string(80, 'N') + "#\n!NOM_BANQUE#B#\n", 0,
         "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", "B", "VORA-lab", "-"},
        {"name only", "!NOM_PRESET#Solo#\n", 0, "Solo", "BankDefault", "VORA-lab", "-"},
        {"empty bank reads empty", "!NOM_PRESET#P#\n!NOM_BANQUE##\n!NOM_AUTEUR#Ann#\n", 0, "P", "", "Ann", "-"},
        {"byte-order mark", "\xEF\xBB\xBF!NOM_PRESET#P#\n!NOM_BANQUE#B#\r\n", 0, "P", "B", "VORA-lab", "-"},
        {"key without # keeps the token rule", "!NOM_PRESET#P#\n!NOM_AUTEUR\nEve#\n", 0, "P", "BankDefault", "Eve", "-"},
        {"long date cut to 15", "!NOM_PRESET#P#\n!DATE_CREATION# 01/02/2026abcdefghij#\n", 0, "P", "BankDefault", "VORA-lab",
         " 01/02/2026abcd"},
        {"last record without #", "!NOM_PRESET#P#\n!NOM_AUTEUR#Eve", 0, "P", "BankDefault", "Eve", "-"},
        {"tombstone", "!removed#", 2, nullptr, nullptr, nullptr, nullptr},
        {"empty file", "", 2, nullptr, nullptr, nullptr, nullptr},
        {"half a byte-order mark", "\xEF\xBB!NOM_PRESET#P#\n", 2, nullptr, nullptr, nullptr, nullptr},
        {"dot in the first token", "!NOM.PRESET#P#\n", 2, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cas) {
        EcritFichier(Chemin(5), c.sContenu);
        // Removes the previous case's moved-aside copy, so the check at 274 sees only this case's
        // bytes.
        std::remove((Chemin(5) + ".damaged").c_str());
        // The record is prefilled with Info(999) so that, after a failed read, memcmp can show
        // that no byte of it changed.
        InfoPreset r = Info(999);
        const InfoPreset avant = r;
        EXPECT_EQ(CFichierInformation::LectureInformationPreset(5, &r, Dossier()), c.iResultat) << c.sNom;
        if (c.iResultat == 0) {
            EXPECT_STREQ(r.sNomPreset, c.sNomLu) << c.sNom;
            EXPECT_STREQ(r.sNomBanque, c.sBanque) << c.sNom;
            EXPECT_STREQ(r.sNomAuteur, c.sAuteur) << c.sNom;
            EXPECT_STREQ(r.sDateCreation, c.sDate) << c.sNom;
            // A successful read takes the number from its argument even when the file has no
            // number record, and sets the factory flag to 0 although Info set it to 1.
            EXPECT_EQ(r.iNumeroPreset, 5) << c.sNom;
            EXPECT_EQ(r.iUsine, 0) << c.sNom;
            continue;
        }
        EXPECT_EQ(std::memcmp(&r, &avant, sizeof r), 0) << c.sNom << ": the record is untouched";
        // "!removed#" is the tombstone: it stays in place, while any other unreadable file
        // disappears from its path.
        const bool bTombe = c.sContenu == "!removed#";
        // A tombstone stays; a damaged file is moved aside, its bytes kept.
        EXPECT_EQ(ExisteFichier(Chemin(5)), bTombe) << c.sNom;
        if (!bTombe) {
            EXPECT_EQ(LitFichier(Chemin(5) + ".damaged"), c.sContenu) << c.sNom;
        }
        // Rewrites the same bytes to check that the existence test also reports 2 for them and
        // moves a damaged file aside in the same way.
        EcritFichier(Chemin(5), c.sContenu);
        EXPECT_EQ(CFichierInformation::ExisteInformationPreset(1, 5, Dossier()), 2) << c.sNom;
        EXPECT_EQ(ExisteFichier(Chemin(5)), bTombe) << c.sNom;
    }
}

// Every text the name checks accept, the empty one included, reads back as
// written, and the records after it keep their fields.
TEST_F(CFichierInformationTest, TextesRelusCommeEcrits) {
    // 63 characters is the longest text a 64-byte field holds with its terminator.
    const std::string s63(63, 'x');
    const char* textes[] = {"", "A", "Tour (2026)", "v1.2", s63.c_str(), "A&B (x)/y+z-_"};
    for (const char* t : textes) {
        // Puts the text into each of the seven text fields in turn, so an empty or odd field is
        // also tried before the records that follow it.
        for (int iChamp = 0; iChamp < 7; ++iChamp) {
            InfoPreset i = Info(21);
            char* champs[] = {i.sNomPreset, i.sNomBanque, i.sNomAuteur, i.sNomProjet, i.sNomGenre, i.sNomType, i.sNomFeeling};
            std::strcpy(champs[iChamp], t);
            ASSERT_EQ(CFichierInformation::EcritureInformationPreset(Dossier(), i), 0);
            InfoPreset r{};
            ASSERT_EQ(CFichierInformation::LectureInformationPreset(21, &r, Dossier()), 0) << t;
            // Comparing the two renderings catches a field that was read into the wrong record as
            // well as a changed text.
            EXPECT_EQ(CFichierInformation::Rendu(r), CFichierInformation::Rendu(i)) << "text \"" << t << "\" in field " << iChamp;
        }
    }
}

// Random texts the checks accept round-trip; random and mutated files
// (byte-order marks, empty fields, cut records) read without a text
// running past its field.
TEST_F(CFichierInformationTest, TextesAleatoiresEtFichiersMutes) {
    // A fixed seed makes any failing iteration reproducible by its index k.
    std::mt19937 g(2026);
    std::uniform_int_distribution<int> longueur(0, 63), caractere(32, 126);
    for (int k = 0; k < 40; ++k) {
        InfoPreset i = Info(22);
        for (char* c : {i.sNomPreset, i.sNomBanque, i.sNomAuteur, i.sNomProjet, i.sNomGenre, i.sNomType, i.sNomFeeling}) {
            std::string t;
            // Draws a length from 0 to 63 and adds printable ASCII characters only when the name
            // check accepts them alone, until that length is reached.
            for (int n = longueur(g); static_cast<int>(t.size()) < n;) {
                const char x = static_cast<char>(caractere(g));
                const char u[2] = {x, 0};
                if (CControleNoms::CaracteresAcceptes(u)) t += x;
            }
            // Zeroing all 64 bytes first terminates the text and clears what Info left in the
            // field.
            std::memset(c, 0, 64);
            std::memcpy(c, t.data(), t.size());
        }
        ASSERT_EQ(CFichierInformation::EcritureInformationPreset(Dossier(), i), 0);
        InfoPreset r{};
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(22, &r, Dossier()), 0);
        ASSERT_EQ(CFichierInformation::Rendu(r), CFichierInformation::Rendu(i)) << k;
    }
    InfoPreset base = Info(23);
    // An empty genre field gives the mutations an empty record to damage.
    base.sNomGenre[0] = 0;
    const std::string sBase = "\xEF\xBB\xBF" + CFichierInformation::Rendu(base);
    std::uniform_int_distribution<int> octet(0, 255);
    for (int k = 0; k < 1000; ++k) {
        std::string t = sBase;
        // Each mutation replaces a byte, erases 1 to 5 bytes (p = 7 erases 1 + 7 % 5 = 3), inserts
        // one of '#', '!', newline or carriage return, or cuts the text at p.
        std::uniform_int_distribution<std::size_t> place(0, t.size() - 1);
        const int iMutations = 1 + k % 8;
        for (int m = 0; m < iMutations; ++m) {
            const std::size_t p = place(g);
            switch (octet(g) % 4) {
                case 0: t[p] = static_cast<char>(octet(g)); break;
                case 1: t.erase(p, 1 + p % 5); break;
                case 2: t.insert(p, 1, "#!\n\r"[octet(g) % 4]); break;
                default: t.resize(p); break;
            }
            // Each mutation changes the length, so the position range is rebuilt to keep p inside
            // the text. An empty text stops early because its range would be invalid.
            if (t.empty()) break;
            place = std::uniform_int_distribution<std::size_t>(0, t.size() - 1);
        }
        EcritFichier(Chemin(23), t);
        std::remove((Chemin(23) + ".damaged").c_str());
        InfoPreset r = Info(23);
        const int iResultat = CFichierInformation::LectureInformationPreset(23, &r, Dossier());
        // Whatever the damage, a read must either succeed or report the file as unreadable.
        ASSERT_TRUE(iResultat == 0 || iResultat == 2) << k;
        // strnlen below the field size proves a terminator lies inside each field, so no text runs
        // into the next one.
        for (const char* c : {r.sNomPreset, r.sNomBanque, r.sNomAuteur, r.sNomProjet, r.sNomGenre, r.sNomType, r.sNomFeeling})
            ASSERT_LT(strnlen(c, 64), 64u) << k;
        ASSERT_LT(strnlen(r.sDateCreation, 16), 16u) << k;
        ASSERT_LT(strnlen(r.sDateModification, 16), 16u) << k;
    }
}

TEST_F(CFichierInformationTest, ExistenceEtActivation) {
    // With 1 the check looks for the ".inf" file and with 0 for the ".init" one. It returns 0 when
    // the file is present and 1 when it is absent.
    EXPECT_EQ(CFichierInformation::ExisteInformationPreset(1, 3, Dossier()), 1);
    EcritFichier(Chemin(3), "!NOM_PRESET#A#\n");
    EXPECT_EQ(CFichierInformation::ExisteInformationPreset(1, 3, Dossier()), 0);
    EXPECT_EQ(CFichierInformation::ExisteInformationPreset(0, 3, Dossier()), 1);  // only the ".inf" exists
    EcritFichier(Chemin(4, ".init"), "!NOM_PRESET#B#\n");
    EXPECT_EQ(CFichierInformation::ExisteInformationPreset(0, 4, Dossier()), 0);
    // Renaming moves ".init" to ".inf". A second rename finds no ".init" file and fails.
    EXPECT_EQ(CFichierInformation::RenameInformationPreset(4, Dossier()), 0);
    EXPECT_EQ(CFichierInformation::ExisteInformationPreset(1, 4, Dossier()), 0);
    EXPECT_NE(CFichierInformation::RenameInformationPreset(4, Dossier()), 0);
    // A failed write leaves the old file as it was.
    const std::string avant = LitFichier(Chemin(3));
    InfoPreset i = Info(3);
    // The publication hook fails the next write: the writer returns 1 and the old bytes stay.
    CEcritureSure::FixeEchec(CEcritureSure::kPublication, 1);
    EXPECT_EQ(CFichierInformation::EcritureInformationPreset(Dossier(), i), 1);
    EXPECT_EQ(LitFichier(Chemin(3)), avant);
    EXPECT_EQ(CFichierInformation::EcritPierreTombale(Dossier(), 3), 0);
    EXPECT_EQ(LitFichier(Chemin(3)), "!removed#");
}

// Each call reads one record from the stream. Per the table, it returns 2 for DEBUT_INFORMATION, 3
// for FIN_INFORMATION, 1 for a number other than the record's, 0 for other records including
// unknown keys, and -1 at the end or on an unterminated record.
TEST_F(CFichierInformationTest, LecteurDeRecords) {
    struct {
        const char* sContenu;
        std::vector<int> resultats;
    } cas[] = {
        {"!DEBUT_INFORMATION#\n!NOM_PRESET#X#\n!NUMERO_PRESET#0007#\n!FIN_INFORMATION#\n!NOM_TYPE#T#", {2, 0, 0, 3, 0, -1}},
        {"!NUMERO_PRESET#0008#\n!USINE#01#\n!UNKNOWN#", {1, 0, 0, -1}},
        {"!NUMERO_PRESET#0007", {-1}},
        {"", {-1}},
    };
    for (const auto& c : cas) {
        std::FILE* f = Flux(c.sContenu);
        InfoPreset i{};
        // The number 7 is what the NUMERO_PRESET records are compared with: "0007" gives 0 and
        // "0008" gives 1.
        i.iNumeroPreset = 7;
        for (std::size_t k = 0; k < c.resultats.size(); ++k)
            EXPECT_EQ(CFichierInformation::LectureParametresInformation(f, &i), c.resultats[k]) << c.sContenu << " call " << k;
        std::fclose(f);
    }
}
