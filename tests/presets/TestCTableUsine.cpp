// The reader of the factory programs' table: the committed table reads,
// every malformed line is refused with its line number, and mutated tables
// are read or refused without harm.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tools/CTableUsine.h"

namespace {

const char kEntete[] = "# comment\n\n";
// Program 0 with the seven tab-separated fields, and "-" in the settings field, as the committed
// table's first program has.
const char kInit[] = "0\tInit\tInit\tInit\tNeutral\t-\tpur 95\n";

}  // namespace

TEST(CTableUsine, TableCommiteeLue) {
    CTableUsine t;
    ASSERT_TRUE(t.Lecture(VORA_TABLE_USINE)) << t.Erreur();
    // The committed table holds 16 programs, and each program's number equals its position,
    // counting from 0.
    ASSERT_EQ(t.Programmes().size(), 16u);
    EXPECT_EQ(t.Programmes()[0].sNom, "Init");
    EXPECT_EQ(t.Programmes()[0].sReglages, "-");
    for (std::size_t k = 0; k < t.Programmes().size(); ++k) EXPECT_EQ(t.Programmes()[k].iNumero, static_cast<int>(k));
}

// Settings reach the program: a scalar, a pin of each matrix, a sequencer row.
TEST(CTableUsine, ReglagesAppliques) {
    ParamProgramme_3_0 p{};
    std::string e;
    ASSERT_TRUE(CTableUsine::AppliqueReglages("MODE_JEUX=2 LEVEL_NOISE=0.25 MATRICE_SWITCH[15,15]=0.5 "
                                              "MATRICE_SWITCH_SUP[14,14]=-1 MATRICE_SWITCH_TRIGG[2,3]=1 "
                                              "MATRICE_SWITCH_SEQ_SUP[5,10]=0.75 MATRICE_SWITCH_SEQ_TRIGG[5,6]=1 "
                                              "SEQUENCEUR[8]=0.1,0.2,0.3",
                                              p, e))
        << e;
    // The matrices are stored row by row: a cell [r,c] lies at r times the column count plus c.
    // MATRICE_SWITCH has 16 columns (15*16+15 = 255), the _SUP one 15, _TRIGG 4, _SEQ_SUP 11 and
    // _SEQ_TRIGG 7.
    const stMatricesFormat2& m = p.mParametres.zMatrices.m2;
    EXPECT_EQ(m.fSwitch[15 * 16 + 15], 0.5f);
    EXPECT_EQ(m.fSwitchSup[14 * 15 + 14], -1.0f);
    EXPECT_EQ(m.fSwitchTrigg[2 * 4 + 3], 1.0f);
    EXPECT_EQ(m.fSwitchSeqSup[5 * 11 + 10], 0.75f);
    EXPECT_EQ(m.fSwitchSeqTrigg[5 * 7 + 6], 1.0f);
    EXPECT_EQ(p.mParametres.fSequenceur[8][2], 0.3f);
    // Row 8 got three values, so its fourth stays at the zero left by the value-initialised p{}.
    EXPECT_EQ(p.mParametres.fSequenceur[8][3], 0.0f);
}

TEST(CTableUsine, LignesRefuseesAvecLeurNumero) {
    const struct {
        const char* sLigne;
        const char* sRaison;
    } cas[] = {
        {"1\tA\tT\tG\tF\t-\tc\n", "number 0 expected"},
        {"0\tA\tT\tG\tF\t-\n", "7 fields"},
        {"0\tA\tT\tG\tF\t-\tc\tx\n", "7 fields"},
        {"0\t\tT\tG\tF\t-\tc\n", "1 to 63"},
        {"0\tAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\tT\tG\tF\t-\tc\n", "1 to 63"},
        {"0\tA\tT\tG\tF\tNO_SUCH_KEY=1\tc\n", "no scalar key"},
        {"0\tA\tT\tG\tF\tLEVEL_NOISE=x\tc\n", "not a number"},
        {"0\tA\tT\tG\tF\tLEVEL_NOISE=nan\tc\n", "not a number"},
        {"0\tA\tT\tG\tF\tLEVEL_NOISE\tc\n", "no value"},
        {"0\tA\tT\tG\tF\tMATRICE_SWITCH[16,0]=1\tc\n", "bad cell"},
        {"0\tA\tT\tG\tF\tMATRICE_SWITCH_TRIGG[0,4]=1\tc\n", "bad cell"},
        {"0\tA\tT\tG\tF\tMATRICE_SWITCH[-1,0]=1\tc\n", "bad cell"},
        {"0\tA\tT\tG\tF\tMATRICE_SWITCH[1]=1\tc\n", "bad cell"},
        {"0\tA\tT\tG\tF\tMATRICE_AUTRE[1,1]=1\tc\n", "no matrix"},
        {"0\tA\tT\tG\tF\tSEQUENCEUR[9]=1\tc\n", "bad sequencer row"},
        {"0\tA\tT\tG\tF\tSEQUENCEUR[0]=1,,2\tc\n", "not a number"},
    };
    for (const auto& c : cas) {
        CTableUsine t;
        EXPECT_FALSE(t.Analyse(std::string(kEntete) + c.sLigne)) << c.sLigne;
        EXPECT_NE(t.Erreur().find("line 3: "), std::string::npos) << t.Erreur();
        EXPECT_NE(t.Erreur().find(c.sRaison), std::string::npos) << c.sLigne << ": " << t.Erreur();
        // A refused table leaves the program list empty.
        EXPECT_TRUE(t.Programmes().empty());
    }
    CTableUsine t;
    // A table of only the header is refused.
    EXPECT_FALSE(t.Analyse(kEntete)) << "no program";
    // A CRLF line end is accepted, and a second program numbered 1 follows program 0.
    EXPECT_TRUE(t.Analyse(std::string(kEntete) + kInit + "1\tB\tT\tG\tF\tSEQUENCEUR[0]=0.5\tc\r\n"));
    EXPECT_EQ(t.Programmes().size(), 2u);
}

// Bounded mutations of the committed table: each is read or refused, and a
// table read has programs numbered from 0 whose settings apply.
TEST(CTableUsine, TablesMuteesLuesOuRefusees) {
    CTableUsine base;
    ASSERT_TRUE(base.Lecture(VORA_TABLE_USINE));
    std::string sTexte;
    for (const stProgrammeUsine& u : base.Programmes())
        sTexte += std::to_string(u.iNumero) + "\t" + u.sNom + "\t" + u.sType + "\t" + u.sGenre + "\t" + u.sFeeling +
                  "\t" + u.sReglages + "\t" + u.sCaractere + "\n";
    std::mt19937 g(1234);
    // Characters the table's syntax uses, so mutations hit separators, indices and numbers rather
    // than only text; sizeof minus one leaves out the terminating zero.
    const char alphabet[] = "\t\n=[],.-0123456789AEMS_x#";
    for (int k = 0; k < 2000; ++k) {
        std::string s = sTexte;
        const int n = 1 + static_cast<int>(g() % 8);
        for (int m = 0; m < n; ++m) {
            // With the 16 programs of the committed table, s stays far longer than the at most 32
            // bytes erased, so the modulo never divides by zero.
            const std::size_t i = g() % s.size();
            switch (g() % 3) {
                case 0: s[i] = alphabet[g() % (sizeof alphabet - 1)]; break;
                case 1: s.erase(i, 1 + g() % 4); break;
                default: s.insert(i, 1, alphabet[g() % (sizeof alphabet - 1)]); break;
            }
        }
        CTableUsine t;
        if (!t.Analyse(s)) {
            // A refusal must always come with a message.
            EXPECT_FALSE(t.Erreur().empty());
            continue;
        }
        // An accepted table is numbered from 0 without gaps, and every program's settings apply to
        // a fresh program.
        for (std::size_t j = 0; j < t.Programmes().size(); ++j) {
            EXPECT_EQ(t.Programmes()[j].iNumero, static_cast<int>(j));
            ParamProgramme_3_0 p{};
            std::string e;
            EXPECT_TRUE(CTableUsine::AppliqueReglages(t.Programmes()[j].sReglages, p, e)) << e;
        }
    }
}
