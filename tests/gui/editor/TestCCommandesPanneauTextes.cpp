// The panel's commands: the checks of the texts typed into the panel (names,
// controller numbers, file names), and the panel's texts ignored when invalid
// and taken when valid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteCommandesPanneau.h"

TEST(CommandesPanneauTextes, NameRule) {
    // s63 and s64 sit on either side of the limit set by the size passed below: a name must stay
    // shorter than that size, so with 64 the 63-letter name passes and the 64-letter one fails, as
    // "abc" passes and "abcd" fails with 4.
    const std::string s63(63, 'a'), s64(64, 'a');
    const struct {
        std::string s;
        int iAttendu;
    } cas[] = {{s63, 1}, {s64, 0}, {"", 0}, {"A-z 0_9(+).&/", 1}, {"a#b", 0}, {"caf\xc3\xa9", 0},
               {"tab\there", 0}, {"x", 1}, {"semi;colon", 0}};
    for (const auto& c : cas) EXPECT_EQ(CCommandesPanneau::checkName(c.s.c_str(), 64), c.iAttendu) << c.s;
    EXPECT_EQ(CCommandesPanneau::checkName(nullptr, 64), 0);
    EXPECT_EQ(CCommandesPanneau::checkName("abcd", 4), 0);
    EXPECT_EQ(CCommandesPanneau::checkName("abc", 4), 1);
}

// Why the name rule refuses a text: the first fault, in words a face shows.
TEST(CommandesPanneauTextes, NameRuleReason) {
    // sRegle is added only to the reasons about a disallowed character; an empty or too long name
    // gets its reason alone, and an accepted name gets an empty reason.
    const std::string sRegle = " (a name takes letters, digits, spaces and _ ( ) + - . / &)";
    const struct {
        std::string s;
        std::string sPourquoi;
    } cas[] = {{"Pads", ""},
               {"", "the name is empty"},
               {std::string(64, 'a'), "the name is longer than 63 characters"},
               {"Pads!", "the name holds '!'" + sRegle},
               {"a#b", "the name holds '#'" + sRegle},
               {"tab\there", "the name holds a control character" + sRegle},
               {"line\nfeed", "the name holds a control character" + sRegle},
               {"caf\xc3\xa9", "the name holds a character other than ASCII" + sRegle}};
    for (const auto& c : cas) EXPECT_EQ(CCommandesPanneau::PourquoiNomRefuse(c.s.c_str(), 64), c.sPourquoi) << c.s;
}

TEST(CommandesPanneauTextes, ControllerRule) {
    const struct {
        const char* s;
        int iNumMidi;
        bool bLu;
        // iNumMidi is the character check's verdict, bLu whether LectureControleur read a number,
        // iControleur the number it wrote (-1 for "none"). "128" passes the character check but is
        // refused by LectureControleur, so only LectureControleur enforces the range -1 to 127.
        int iControleur;
    } cas[] = {
        {"none", 1, true, -1}, {"NONE", 1, true, -1}, {"None", 1, true, -1}, {"nOne", 0, false, 0},
        {"12", 1, true, 12},   {"0", 1, true, 0},     {"127", 1, true, 127}, {"-1", 1, true, -1},
        {"128", 1, false, 0},  {"-2", 1, false, 0},   {"abc", 0, false, 0},  {"-", 1, true, 0},
        {"", 0, false, 0},     {"1-2", 1, false, 0},  {"99999999999999999999", 1, false, 0}, {"1 ", 0, false, 0},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(CCommandesPanneau::checkNumMIDI(c.s, 64), c.iNumMidi) << c.s;
        // i starts at 1234 so that a read reported as successful is seen to have written its
        // value; after a refused read i is not checked.
        int i = 1234;
        EXPECT_EQ(CCommandesPanneau::LectureControleur(c.s, i), c.bLu) << c.s;
        if (c.bLu) {
            EXPECT_EQ(i, c.iControleur) << c.s;
        }
    }
    // Sixty-four digits at size 64 are refused by the same length limit as names.
    EXPECT_EQ(CCommandesPanneau::checkNumMIDI(std::string(64, '1').c_str(), 64), 0);
}

TEST(CommandesPanneauTextes, FileNameAfterTheLastSlash) {
    // e(n) repeats one two-byte UTF-8 character n times.
    auto e = [](int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += "\xc3\xa9";
        return s;
    };
    // A long UTF-8 name is cut between two characters (31 two-byte ones in 63 bytes).
    const struct {
        std::string sChemin, sNom;
    } cas[] = {{"/home/u/banks/My Bank.zazu", "My Bank.zazu"},
               {"plain.zazu", "plain.zazu"},
               {"/dir/", ""},
               {"/a/" + std::string(100, 'n'), std::string(63, 'n')},
               {"/a/" + e(40), e(31)}};
    for (const auto& c : cas) {
        char sNom[CCommandesPanneau::kTailleNom];
        // The buffer is filled with 'x' first, so the comparison proves CheckNomFichier writes its
        // own terminator. 100 letters keep 63, and 40 two-byte characters (80 bytes) keep 31,
        // since a 32nd would need bytes 63 and 64.
        std::memset(sNom, 'x', sizeof sNom);
        CCommandesPanneau::CheckNomFichier(c.sChemin.c_str(), sNom);
        EXPECT_EQ(std::string(sNom), c.sNom) << c.sChemin;
    }
}

TEST_F(CommandesPanneau, InvalidTextsAreIgnoredAndValidOnesRenamed) {
    // The factory answers send a matrix rename through a user copy first (the
    // NouveauPresetMatrice(0) below) and make the bank field's text ignored.
    faux.mReponses["RetourneUsineMatriceCourant"] = 1;
    faux.mReponses["RetourneUsineCourant"] = 1;
    faux.Efface();
    // Each invalid text (a '#' in a name, controller 128, a non-number, an empty preset name) must
    // reach no writer.
    Change(204, 0.0f, "Bad#Name");
    Change(277, 0.0f, "128");
    Change(277, 0.0f, "abc");
    Change(219, 0.0f, "");
    EXPECT_TRUE(J("ChangeNomPresetMatrice").empty());
    EXPECT_TRUE(J("setParameter").empty());
    EXPECT_TRUE(J("ChangeNomPreset").empty());
    faux.Efface();
    Change(204, 0.0f, "Cross 2");
    Change(209, 0.0f, "Bank");  // a factory preset keeps its bank
    Change(212, 0.0f, "Style");
    Change(219, 0.0f, "Lead 1");
    Change(277, 0.0f, "none");
    std::vector<std::string> v;
    // Calls starting with "Retourne" are the queries the commands make while deciding, so they are
    // dropped and only the writes are compared, in order.
    for (const auto& l : faux.Journal())
        if (l.rfind("Retourne", 0) != 0) v.push_back(l);
    EXPECT_EQ(v, (std::vector<std::string>{"NouveauPresetMatrice(0)", "ChangeNomPresetMatrice(\"Cross 2\")",
                                           "ChangeNomGenre(\"Style\")", "ChangeNomPreset(\"Lead 1\")",
                                           "setParameter(277, -1)"}));
}
