/*
 * Tests for CFichierValeurs, which turns a program into "!key#value#" records and reads such
 * records back. The tests cover the key table by index, setting one field by key, the rendered
 * text against committed reference files, the order and number of records, a store-then-load round
 * trip, and the block readers fed bad counts and non-numbers. Small helpers reach any float field
 * by the byte offset given in sChampsProgramme. stProgrammeGarde wraps the program between filled
 * guard areas, and Lit feeds a text to the reader as a stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "CServicesPresetsFactice.h"
#include "EnvironnementPresets.h"
#include "ProgrammesEssai.h"
#include "presets/CFichierValeurs.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/ChampsProgramme.h"
#include "support/CompteurAllocations.h"

namespace {

// getline drops each '\n' and a final newline adds no empty entry, so a rendering that ends in
// '\n' gives one entry per record.
std::vector<std::string> Lignes(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream f(s);
    for (std::string l; std::getline(f, l);) v.push_back(l);
    return v;
}

// The returned reference points iOffset bytes into the program, so any field can be read or
// written by its table offset rather than by member name.
float& FloatA(ParamProgramme_3_0& p, int iOffset) {
    return *reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) + iOffset);
}

// The result, used with FloatA, addresses the first float cell of the field that holds parameter
// iIndex.
int OffsetIndex(int iIndex) { return sChampsProgramme[ChampParIndex(iIndex)].iOffset; }

// A program placed between two guard areas.
struct stProgrammeGarde {
    // The two areas are filled with different patterns, so a write past either end of p shows up
    // in GardesIntactes.
    unsigned char avant[256];
    ParamProgramme_3_0 p;
    unsigned char apres[256];
    explicit stProgrammeGarde(const ParamProgramme_3_0& defaut) : p(defaut) {
        std::memset(avant, 0xA5, sizeof avant);
        std::memset(apres, 0x5A, sizeof apres);
    }
    // Returns false as soon as one guard byte has lost its fill.
    bool GardesIntactes() const {
        for (unsigned char c : avant)
            if (c != 0xA5) return false;
        for (unsigned char c : apres)
            if (c != 0x5A) return false;
        return true;
    }
};

// The return value is whatever LitEnregistrements gives, which the tests compare with the file's
// preset version, for example 2.0 after "!VERSION_PRESET#2.0#". The stream must also be read to
// its end.
float Lit(stProgrammeGarde& g, const std::string& sFichier, int iGui = 1) {
    std::FILE* f = Flux(sFichier);
    const float v = CFichierValeurs::LitEnregistrements(f, &g.p, iGui);
    EXPECT_NE(std::feof(f), 0) << "the reader stops at the end of the file";
    std::fclose(f);
    return v;
}

// A header record "!key#count#" is followed by iPaires records "!keyN#value#", each value printed
// with %e. The count and the number of pairs are set separately, so a header can disagree with
// what follows. Bloc("SEQUENCEUR", 1, 9, 0.75f) gives a count of 1, then nine pairs of
// 7.500000e-01.
std::string Bloc(const char* sCle, long long iCompte, int iPaires, float fValeur = 0.25f, int iPremier = 0) {
    std::string s = "!" + std::string(sCle) + "#" + std::to_string(iCompte) + "#\n";
    for (int i = 0; i < iPaires; ++i) {
        char t[96];
        std::snprintf(t, sizeof t, "!%s%d#%e#\n", sCle, i, static_cast<double>(fValeur + 0.0f * (i + iPremier)));
        s += t;
    }
    return s;
}

}  // namespace

TEST(CFichierValeurs, TableDesClesParIndex) {
    CServicesPresetsFactice s;
    const ParamProgramme_3_0& p = s.TableValeursDefaut();
    int iScalaires = 0;
    char sCle[33];
    float v;
    // The loop runs past both ends of the table. Negative indexes and indexes above 290 must give
    // 0, like the gaps listed in bSans. Indexes 160..165 are blocks (3), and every other index is
    // a scalar (1).
    for (int i = -3; i <= 300; ++i) {
        const int g = CFichierValeurs::GetNomParametre(&p, sCle, &v, i);
        const bool bSans = i < 0 || i == 64 || (i >= 136 && i <= 145) || (i >= 151 && i <= 153) ||
                           (i >= 177 && i <= 189) || (i >= 192 && i <= 289) || i > 290;
        const int iAttendu = bSans ? 0 : (i >= 160 && i <= 165 ? 3 : 1);
        EXPECT_EQ(g, iAttendu) << i;
        if (g == 1) ++iScalaires;
    }
    // Across -3..300, exactly 160 indexes are scalars.
    EXPECT_EQ(iScalaires, 160);
    struct {
        int i;
        const char* s;
    } cles[] = {{0, "COARSE_TUNE_OSCILLATEUR1"}, {131, "SEQ_NRB_CLOCK"}, {160, "MATRICE_SWITCH"},
                {165, "SEQUENCEUR"},          {166, "SELECT_AFFICHAGE"}, {290, "ROUTE_EFFECTS"}};
    for (const auto& c : cles) {
        CFichierValeurs::GetNomParametre(&p, sCle, &v, c.i);
        EXPECT_STREQ(sCle, c.s);
    }
    // Changing only a copy's field 101 shows that the value returned comes from the program
    // passed. For a block index the value returned is 0.
    ParamProgramme_3_0 q = p;
    FloatA(q, OffsetIndex(101)) = 0.125f;
    EXPECT_EQ(CFichierValeurs::GetNomParametre(&q, sCle, &v, 101), 1);
    EXPECT_EQ(v, 0.125f);
    EXPECT_EQ(CFichierValeurs::GetNomParametre(&q, sCle, &v, 160), 3);
    EXPECT_EQ(v, 0.0f);
}

TEST(CFichierValeurs, AffecteParametreEtSesExceptions) {
    CServicesPresetsFactice s;
    struct {
        const char* sCle;
        int iGui;
        float f;
        int iResultat;
        int iIndex;  // the field that must change (-1 none)
    } cas[] = {
        {"GLIDE", 1, 0.75f, 1, 63},         {"GLOBAL_TUNE", 1, 0.75f, 0, -1},   {"SEQ_SUSTAIN_TIME", 1, 0.75f, 1, -1},
        {"SELECT_AFFICHAGE", 1, 0.75f, 1, 166}, {"SELECT_AFFICHAGE", 0, 0.75f, 0, -1}, {"ROUTE_EFFECTS", 1, 0.75f, 1, 290},
        {"NBR_VOICE_POLYPHONY", 1, 40.0f, 1, 176},  // stored as read: the plug-in core clamps at its use
        {"MODE_JEUX", 1, -3.0f, 1, 175},    {"MATRICE_SWITCH", 1, 0.75f, 0, -1}, {"NUM_PRESET_MATRICE", 1, 3.0f, 0, -1},
        {"glide", 1, 0.75f, 0, -1},         {"GLIDE", 1, NAN, 1, -1},           {"GLIDE", 1, INFINITY, 1, -1},
    };
    for (const auto& c : cas) {
        ParamProgramme_3_0 p = s.TableValeursDefaut();
        const ParamProgramme_3_0 avant = p;
        EXPECT_EQ(CFichierValeurs::AffecteParametre(&p, c.sCle, c.f, c.iGui), c.iResultat) << c.sCle;
        if (c.iIndex >= 0) {
            EXPECT_EQ(FloatA(p, OffsetIndex(c.iIndex)), c.f) << c.sCle;
            // The target field is put back from avant, so the memcmp below checks that no other
            // byte changed.
            FloatA(p, OffsetIndex(c.iIndex)) = FloatA(const_cast<ParamProgramme_3_0&>(avant), OffsetIndex(c.iIndex));
        }
        EXPECT_EQ(std::memcmp(&p, &avant, sizeof p), 0) << c.sCle << ": another field changed";
    }
}

// The value files of the default and a varied program, against files made
// by this code and committed (VORA_REGENERE_GOLDEN=1 rewrites them).
TEST(CFichierValeurs, FichiersDeReference) {
    struct {
        const char* sNom;
        ParamProgramme_3_0 p;
    } cas[] = {{"defaut.prt", CServicesPresetsFactice().TableValeursDefaut()}, {"varie.prt", ProgrammeVarie()}};
    for (auto& c : cas) {
        CServicesPresetsFactice s;
        const std::string sRendu = CFichierValeurs::Rendu(c.p, s);
        const std::string sChemin = DossierGoldenPresets() + c.sNom;
        // When regeneration is asked for, the rendering is written before it is read back, so the
        // comparison then only checks that the file was written.
        if (RegenereGolden()) {
            std::filesystem::create_directories(DossierGoldenPresets());
            EcritFichier(sChemin, sRendu);
        }
        const std::string sAttendu = LitFichier(sChemin);
        ASSERT_FALSE(sAttendu.empty()) << sChemin << " missing";
        // Only the first differing line is reported. The line counts are compared on their own,
        // because the loop stops at the shorter text.
        if (sRendu != sAttendu) {
            const std::vector<std::string> a = Lignes(sRendu), b = Lignes(sAttendu);
            for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                if (a[i] != b[i]) {
                    ADD_FAILURE() << c.sNom << " line " << i + 1 << ": " << a[i] << " vs " << b[i];
                    break;
                }
            EXPECT_EQ(a.size(), b.size()) << c.sNom;
        }
    }
}

TEST(CFichierValeurs, OrdreEtNombreDesRecords) {
    for (const ParamProgramme_3_0& p0 : {CServicesPresetsFactice().TableValeursDefaut(), ProgrammeVarie()}) {
        CServicesPresetsFactice s;
        ParamProgramme_3_0 p = p0;
        // The float at index 131 gives n sequencer events through ParamVersNbrClock, and the
        // expected number of records depends on n through NombreRecords.
        float fNbr = FloatA(p, OffsetIndex(131));
        const int n = CServicesPresetsFactice().ParamVersNbrClock(&fNbr);
        const std::vector<std::string> l = Lignes(CFichierValeurs::Rendu(p, s));
        EXPECT_EQ(static_cast<int>(l.size()), CFichierValeurs::NombreRecords(n));
        EXPECT_EQ(l[0], "!VERSION_PRESET#2.000000e+00#");
        // The rendering holds six NUM_PRESET_MATRICE records.
        EXPECT_EQ(std::count_if(l.begin(), l.end(),
                                [](const std::string& x) { return x.rfind("!NUM_PRESET_MATRICE#", 0) == 0; }),
                  6);
        // Scalar keys in index order; the event count after the blocks.
        int iIndexPrecedent = -1;
        char sCle[33];
        float v;
        for (const std::string& x : l) {
            // The key is the text between the leading '!' and the first '#'.
            const std::string k = x.substr(1, x.find('#') - 1);
            // Each record's key is matched against the scalar indexes 0..191. Every match must
            // have a higher index than the one before it, which proves the scalars come in
            // ascending index order. The last match must be 191.
            for (int i = 0; i <= 191; ++i)
                if (CFichierValeurs::GetNomParametre(&p, sCle, &v, i) == 1 && k == sCle) {
                    EXPECT_GT(i, iIndexPrecedent) << k;
                    iIndexPrecedent = i;
                }
        }
        EXPECT_EQ(iIndexPrecedent, 191);
        // The SEQUENCEUR header carries the event count n.
        EXPECT_NE(std::find(l.begin(), l.end(), "!SEQUENCEUR#" + std::to_string(n) + "#"), l.end());
    }
    // The default "SEQ_NRB_CLOCK" of 0.5 stands for 7 events: 837 records.
    CServicesPresetsFactice s;
    ParamProgramme_3_0 p = s.TableValeursDefaut();
    EXPECT_EQ(Lignes(CFichierValeurs::Rendu(p, s)).size(), 837u);
}

// Store then load: every scalar and cell to seven significant digits,
// except "GLOBAL_TUNE" and "ROUTE_EFFECTS" (defaults) and the sequencer
// cells from the event count on (defaults). Stored again, the same bytes.
TEST(CFichierValeurs, AllerRetour) {
    CServicesPresetsFactice s;
    const ParamProgramme_3_0& defaut = s.TableValeursDefaut();
    ParamProgramme_3_0 source = ProgrammeVarie();
    // source keeps the unsnapped value, and the event count n is derived from source below.
    ParamProgramme_3_0 ecrit = source;  // the writer snaps its event count
    const std::string sRendu = CFichierValeurs::Rendu(ecrit, s);
    float fNbr = FloatA(source, OffsetIndex(131));
    const int n = CServicesPresetsFactice().ParamVersNbrClock(&fNbr);
    stProgrammeGarde g(defaut);
    // The reader returns 2.0 because the writer puts "!VERSION_PRESET#2.000000e+00#" first.
    EXPECT_EQ(Lit(g, sRendu), 2.0f);
    EXPECT_TRUE(g.GardesIntactes());
    // The tolerance is relative to b, near seven significant digits. The tiny absolute term lets
    // two zeros compare equal.
    auto proche = [](float a, float b) { return std::fabs(a - b) <= 5e-7f * std::fabs(b) + 1e-37f; };
    char sCle[33];
    float v;
    for (int i = 0; i <= 290; ++i) {
        const int iGenre = CFichierValeurs::GetNomParametre(&source, sCle, &v, i);
        if (iGenre == 0) continue;
        const stChampProgramme& c = sChampsProgramme[ChampParIndex(i)];
        // A field holds iNombre consecutive floats, so cell k sits at iOffset + 4k.
        for (int k = 0; k < c.iNombre; ++k) {
            const int o = c.iOffset + 4 * k;
            float fAttendu = FloatA(source, o);
            if (i == 101 || i == 290) fAttendu = FloatA(const_cast<ParamProgramme_3_0&>(defaut), o);
            // A sequencer cell whose step, k % kNbPasSequenceur, is at n or beyond must come back
            // with its default value.
            if (i == 165 && k % kNbPasSequenceur >= n) fAttendu = FloatA(const_cast<ParamProgramme_3_0&>(defaut), o);
            EXPECT_TRUE(proche(FloatA(g.p, o), fAttendu)) << sCle << " cell " << k << ": " << FloatA(g.p, o) << " vs " << fAttendu;
        }
    }
    // The preset numbers are int members, so they are compared directly and not through FloatA.
    EXPECT_EQ(g.p.mParametres.iNumPresetMatrice, source.mParametres.iNumPresetMatrice);
    EXPECT_EQ(g.p.mParametres.iNumPresetSequencer, source.mParametres.iNumPresetSequencer);
    // Stored again from what was loaded, after the event count was snapped
    // and with the default tuning: the same bytes.
    ParamProgramme_3_0 b = ecrit;
    // b matches what was loaded: the snapped event count and the default tuning. Rendering the
    // loaded program must then give s1 byte for byte.
    FloatA(b, OffsetIndex(101)) = FloatA(const_cast<ParamProgramme_3_0&>(defaut), OffsetIndex(101));
    const std::string s1 = CFichierValeurs::Rendu(b, s);
    stProgrammeGarde g2(defaut);
    Lit(g2, s1);
    EXPECT_EQ(CFichierValeurs::Rendu(g2.p, s), s1);
}

// The block readers, one table: format conversion, versions, counts that
// do not fit, values that are not numbers.
TEST(CFichierValeurs, LecteursDeBlocs) {
    CServicesPresetsFactice s;
    const ParamProgramme_3_0& defaut = s.TableValeursDefaut();
    {  // Warm the key tables, so that the counted reads below allocate nothing.
        stProgrammeGarde g(defaut);
        Lit(g, "!GLIDE#0.5#");
    }
    const stMatricesFormat2& md = defaut.mParametres.zMatrices.m2;
    // Version 1.0: a 10 x 11 block of 110 cells, cell k = k + 1; column 8 halved, the rest 0.
    std::string sSup1 = "!MATRICE_SWITCH_SUP#110#\n";
    // The cells take the values 1..110 in row-major order within a 10 x 11 block.
    for (int k = 0; k < 110; ++k) sSup1 += "!MATRICE_SWITCH_SUP" + std::to_string(k) + "#" + std::to_string(k + 1) + "#\n";
    // An explicit version 1.0 and no version at all must read the same way, and both return 1.0.
    for (const std::string sVersion : {"!VERSION_PRESET#1.000000e+00#\n", ""}) {
        stProgrammeGarde g(defaut);
        EXPECT_EQ(Lit(g, sVersion + sSup1), 1.0f);
        for (int l = 0; l < 15; ++l)
            for (int c = 0; c < 15; ++c) {
                float fAttendu = 0.0f;
                // Cell (l, c) of the file goes to l*15+c in the 15-wide matrix. For example, l=1
                // and c=8 gives 1*11+8+1 = 20, and column 8 halves it to 10.
                if (l < 10 && c < 11) fAttendu = static_cast<float>(l * 11 + c + 1) * (c == 8 ? 0.5f : 1.0f);
                EXPECT_EQ(g.p.mParametres.zMatrices.m2.fSwitchSup[l * 15 + c], fAttendu) << l << "," << c;
            }
    }
    {  // Version 1.0 trigger rows: one value per row to column 0; sequencer trigger [a,b,c,d] -> [a,0,0,0,b,c,d].
        stProgrammeGarde g(defaut);
        // The pair keys are all "x" and several records share a line, which shows that pairs are
        // taken by position and not by key or line.
        Lit(g, "!MATRICE_SWITCH_TRIGG#3#!x#1#!x#2#!x#3#\n!MATRICE_SWITCH_SEQ_TRIGG#4#!x#1#!x#2#!x#3#!x#4#\n");
        const float fTrigg[12] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
        EXPECT_EQ(std::memcmp(g.p.mParametres.zMatrices.m2.fSwitchTrigg, fTrigg, sizeof fTrigg), 0);
        const float fLigne0[7] = {1, 0, 0, 0, 2, 3, 4};
        EXPECT_EQ(std::memcmp(g.p.mParametres.zMatrices.m2.fSwitchSeqTrigg, fLigne0, sizeof fLigne0), 0);
    }
    {  // Version 3.0: the scalars, the main matrix and the rows load; the four other matrices keep their defaults.
        stProgrammeGarde g(defaut);
        // Every block here has a count of 2 with two pairs of 1.5. The sequencer block has a count
        // of 1 with nine pairs, one per row.
        Lit(g, "!VERSION_PRESET#3.0#\n!GLIDE#0.25#\n" + Bloc("MATRICE_SWITCH", 2, 2, 1.5f) + Bloc("MATRICE_SWITCH_SUP", 2, 2, 1.5f) +
                   Bloc("MATRICE_SWITCH_TRIGG", 2, 2, 1.5f) + Bloc("MATRICE_SWITCH_SEQ_SUP", 2, 2, 1.5f) +
                   Bloc("MATRICE_SWITCH_SEQ_TRIGG", 2, 2, 1.5f) + Bloc("SEQUENCEUR", 1, 9, 0.75f));
        const stMatricesFormat2& m = g.p.mParametres.zMatrices.m2;
        EXPECT_EQ(m.fSwitch[1], 1.5f);
        EXPECT_EQ(FloatA(g.p, OffsetIndex(63)), 0.25f);
        EXPECT_EQ(std::memcmp(m.fSwitchSup, md.fSwitchSup, sizeof m.fSwitchSup), 0);
        EXPECT_EQ(std::memcmp(m.fSwitchTrigg, md.fSwitchTrigg, sizeof m.fSwitchTrigg), 0);
        EXPECT_EQ(std::memcmp(m.fSwitchSeqSup, md.fSwitchSeqSup, sizeof m.fSwitchSeqSup), 0);
        EXPECT_EQ(std::memcmp(m.fSwitchSeqTrigg, md.fSwitchSeqTrigg, sizeof m.fSwitchSeqTrigg), 0);
        for (int l = 0; l < 9; ++l) EXPECT_EQ(g.p.mParametres.fSequenceur[l][0], 0.75f);
    }
    {  // "SEQUENCEUR" 200 fills 128 per row by position; 16 leaves 16..127 at their defaults.
        stProgrammeGarde g(defaut);
        std::string sSeq = "!SEQUENCEUR#200#\n";
        // The 1800 pairs carry the values 0..1799 in file order. Row l receives pairs 128l to
        // 128l+127, so row 1, cell 0 holds 128.
        for (int i = 0; i < 9 * 200; ++i) sSeq += "!SEQUENCEUR" + std::to_string(i % 200) + "#" + std::to_string(i) + "#\n";
        Lit(g, sSeq);
        for (int l = 0; l < 9; ++l)
            for (int i = 0; i < 128; ++i) ASSERT_EQ(g.p.mParametres.fSequenceur[l][i], static_cast<float>(l * 128 + i));
        EXPECT_TRUE(g.GardesIntactes());
        stProgrammeGarde h(defaut);
        // 144 pairs at a count of 16 fill cells 0..15 of each of the nine rows.
        Lit(h, Bloc("SEQUENCEUR", 16, 9 * 16, 0.125f));
        for (int l = 0; l < 9; ++l)
            for (int i = 0; i < 128; ++i)
                EXPECT_EQ(h.p.mParametres.fSequenceur[l][i], i < 16 ? 0.125f : defaut.mParametres.fSequenceur[l][i]);
    }
    // Counts that do not fit: nothing outside the matrix, no allocation, the end of the file reached.
    for (const char* sCle : {"MATRICE_SWITCH", "MATRICE_SWITCH_SUP", "MATRICE_SWITCH_TRIGG", "MATRICE_SWITCH_SEQ_SUP",
                             "MATRICE_SWITCH_SEQ_TRIGG", "SEQUENCEUR"})
        for (long long iCompte : {0LL, -5LL, 300LL, 1000LL, 2147483647LL})
            for (const char* sVersion : {"", "!VERSION_PRESET#2.0#\n"}) {
                // Each block is followed by 400 pairs and then a GLIDE record. Whatever the count,
                // the reader must stay inside the program, allocate nothing and reach the end of
                // the stream.
                const std::string sFichier = sVersion + Bloc(sCle, iCompte, 400, 1.0f) + "!GLIDE#0.125#\n";
                stProgrammeGarde g(defaut);
                std::size_t iAllocations;
                {
                    // Only the allocations made while compte is alive are counted, which is why
                    // the warm-up read above came first.
                    CCompteurAllocations compte;
                    std::FILE* f = Flux(sFichier);
                    CFichierValeurs::LitEnregistrements(f, &g.p, 1);
                    EXPECT_NE(std::feof(f), 0);
                    std::fclose(f);
                    iAllocations = compte.Nombre();
                }
                EXPECT_EQ(iAllocations, 0u) << sCle << " " << iCompte;
                EXPECT_TRUE(g.GardesIntactes()) << sCle << " " << iCompte;
                // The sequencer block reads on by position through the records that follow.
                if (std::strcmp(sCle, "SEQUENCEUR") != 0 || iCompte < 1) {
                    EXPECT_EQ(FloatA(g.p, OffsetIndex(63)), 0.125f) << sCle << " " << iCompte;
                }
                // The mInfo part of the program must stay at its defaults whatever block is read.
                EXPECT_EQ(std::memcmp(&g.p.mInfo, &defaut.mInfo, sizeof g.p.mInfo), 0);
            }
    {  // "nan" and "inf" are passed over; "5,000000e-01" reads as 5 (the prefix rule).
        stProgrammeGarde g(defaut);
        // The sequencer block has a count of 1, so its nine values go one per row. The non-numbers
        // leave rows 0..7 at their defaults, and row 8 takes 0.5.
        Lit(g, "!VERSION_PRESET#2.0#\n!GLIDE#nan#\n!DETUNE#inf#\n!LEVEL_NOISE#5,000000e-01#\n!MATRICE_SWITCH#2#!a#nan#!b#-inf#\n"
               "!SEQUENCEUR#1#" + std::string("!s#nan#!s#inf#!s#-inf#!s#nan#!s#nan#!s#nan#!s#nan#!s#nan#!s#0.5#"));
        EXPECT_EQ(FloatA(g.p, OffsetIndex(63)), FloatA(const_cast<ParamProgramme_3_0&>(defaut), OffsetIndex(63)));
        EXPECT_EQ(FloatA(g.p, OffsetIndex(66)), FloatA(const_cast<ParamProgramme_3_0&>(defaut), OffsetIndex(66)));
        EXPECT_EQ(FloatA(g.p, OffsetIndex(13)), 5.0f);
        EXPECT_EQ(g.p.mParametres.zMatrices.m2.fSwitch[0], md.fSwitch[0]);
        EXPECT_EQ(g.p.mParametres.zMatrices.m2.fSwitch[1], md.fSwitch[1]);
        EXPECT_EQ(g.p.mParametres.fSequenceur[0][0], defaut.mParametres.fSequenceur[0][0]);
        EXPECT_EQ(g.p.mParametres.fSequenceur[8][0], 0.5f);
    }
    {  // Preset numbers outside 0..100000 or not finite give 0.
        for (const char* sValeur : {"200000", "-1", "nan", "1e30"}) {
            stProgrammeGarde g(defaut);
            // iNumPresetMatrice starts at 7, so a result of 0 shows that the out-of-range value
            // replaced it.
            g.p.mParametres.iNumPresetMatrice = 7;
            Lit(g, std::string("!NUM_PRESET_MATRICE#") + sValeur + "#!NUM_PRESET_SEQUENCER#" + sValeur + "#");
            EXPECT_EQ(g.p.mParametres.iNumPresetMatrice, 0) << sValeur;
            EXPECT_EQ(g.p.mParametres.iNumPresetSequencer, 0) << sValeur;
        }
    }
}

TEST(CFichierValeurs, LectureVersionPreset) {
    CDossierTemporaire d;
    const std::string f = d.sRacine + "/preset1000.prt";
    struct {
        const char* sContenu;
        float fAttendu;
    } cas[] = {{"!VERSION_PRESET#2.000000e+00#\n!GLIDE#0.5#\n", 2.0f},
               {"!GLIDE#0.5#\n!VERSION_PRESET#2.0#\n", 1.0f},
               {"", 1.0f},
               {"!VERSION_PRESET#3.5", 3.5f}};
    for (const auto& c : cas) {
        EcritFichier(f, c.sContenu);
        EXPECT_EQ(CFichierValeurs::LectureVersionPreset(f), c.fAttendu) << c.sContenu;
    }
    // A file that does not exist also gives 1.0.
    EXPECT_EQ(CFichierValeurs::LectureVersionPreset(d.sRacine + "/absent.prt"), 1.0f);
}
