/*
 * Checks the default-values table against the parameter table and against a full zone, which is a
 * header and programs A and B. The tests fill a zone with the table's defaults, reset one program
 * from them, and read and write single entries. They also load the current program into the table
 * and read back its two switch matrices. Programs are reached by index through the parameter
 * table's value addresses, so every check follows that table's layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "plugin/CTableParametres.h"
#include "plugin/defauts/CValeursDefaut.h"

namespace {

// Returns a reference so a test can both write and read a program float by its index; it is used
// only with indices the tests expect the parameter table to store.
float& V(ParamProgramme_3_0& p, int i) { return *CTableParametres::AdresseValeur(p, i); }

struct stBloc {
    // The zone lives on the heap and is freed when the block leaves scope.
    std::unique_ptr<ZoneChunk_3_0> z{new ZoneChunk_3_0()};
    CValeursDefaut d;
};

}  // namespace

// Every index that stores a program float has exactly one factory value, and
// the parameter table's own defaults agree where it has one.
TEST(ValeursDefaut, TableUsineCouvreChaqueIndexStocke) {
    ParamProgramme_3_0 p{};
    for (int i = 0; i <= kIndexMaxStocke; ++i) {
        int n = 0;
        // Counts the factory ranges whose first-to-last span covers i: a stored index must fall in
        // exactly one, and an unstored index in none.
        for (int k = 0; k < CValeursDefaut::kNbPlages; ++k)
            if (i >= CValeursDefaut::sValeursUsine[k].iPremier && i <= CValeursDefaut::sValeursUsine[k].iDernier) ++n;
        EXPECT_EQ(n, CTableParametres::AdresseValeur(p, i) != nullptr ? 1 : 0) << "index " << i;
    }
    CValeursDefaut d;
    for (int i = 0; i <= kIndexMaxStocke; ++i) {
        float f = 0.0f;
        // Only stored indices for which the parameter table reports a default of its own are
        // compared.
        if (CTableParametres::AdresseValeur(p, i) != nullptr && CTableParametres::ValeurDefaut(i, &f)) {
            EXPECT_EQ(*CTableParametres::AdresseValeur(d.Table(), i), f) << "index " << i;
        }
    }
}

TEST(ValeursDefaut, InitTotale) {
    stBloc b;
    // Every byte gets a non-zero pattern, so a field the init must clear, such as the switch
    // matrices or sequencer, cannot pass by already being zero; fGainOutOn is then set to check
    // that the init keeps it.
    std::memset(b.z.get(), 0x41, sizeof(ZoneChunk_3_0));
    b.z->fGainOutOn = 0.75f;
    // The second argument appears in both program names, followed by A or B.
    b.d.InitTotalePresetDefault(*b.z, 1, 4711, 1);
    ZoneChunk_3_0& z = *b.z;
    EXPECT_EQ(z.fVersion, 3.0f);
    EXPECT_EQ(z.fFormatMatrices, 3.0f);
    EXPECT_EQ(z.fSelecteurAB, 0.0f);
    EXPECT_EQ(z.fSelectionGroupe1, 1.0f);
    EXPECT_EQ(z.fSelectionGroupe2, 0.0f);
    EXPECT_EQ(z.fGainOutOn, 0.75f) << "global options kept";
    EXPECT_STREQ(z.mProgrammeA.mParametres.sNomProgramme, "VORA 3004711A");
    EXPECT_STREQ(z.mProgrammeB.mParametres.sNomProgramme, "VORA 3004711B");
    for (ParamProgramme_3_0* p : {&z.mProgrammeA, &z.mProgrammeB}) {
        EXPECT_EQ(V(*p, 101), 0.5f);
        const struct {
            int i;
            float f;
        } tCas[] = {{0, 0.5f}, {17, 0.05f}, {19, 0.2f}, {20, 1.0f}, {69, 0.1f}, {108, 0.6f}, {176, 7.0f}, {290, 0.0f}};
        for (const auto& c : tCas) EXPECT_EQ(V(*p, c.i), c.f) << c.i;
        const ParamProgramme_1_0_Old& q = p->mParametres;
        EXPECT_EQ(q.fParametres[6], 0.0f);
        EXPECT_EQ(q.fParametres[64], 0.5f);
        EXPECT_EQ(q.fVue[12], 0.5f);
        for (float f : q.zMatrices.m2.fSwitch) ASSERT_EQ(f, 0.0f);
        for (float f : q.zMatrices.m2.fReserve) ASSERT_EQ(f, 0.0f);
        for (const auto& l : q.fSequenceur)
            for (float f : l) ASSERT_EQ(f, 0.0f);
        EXPECT_STREQ(p->mInfo.sNomPreset, "default");
        EXPECT_STREQ(p->mInfo.sNomFeeling, "default");
        EXPECT_STREQ(p->mInfo.sDateModification, "default");
        EXPECT_EQ(p->mInfo.iUsine, 0);
        EXPECT_EQ(p->mInfo.iNumeroPreset, 0);
        EXPECT_EQ(q.iModifie, 0);
    }
}

TEST(ValeursDefaut, PresetDefaultGardeLAccordEtSuitLOption) {
    for (int iGui : {0, 1}) {
        stBloc b;
        b.d.InitTotalePresetDefault(*b.z, 1, 1, 1);
        ParamProgramme_3_0& a = b.z->mProgrammeA;
        V(a, 101) = 0.7f;
        V(a, 166) = 0.9f;
        V(a, 14) = 0.9f;
        a.mParametres.iModifieSequencer = 1;
        // With iGui nonzero, index 166 is reset to 0.0; with zero, it keeps 0.9. Index 14 returns
        // to its default 0.5 in both cases, while 101 and the sequencer mark keep their values.
        b.d.PresetDefault(*b.z, 1, iGui);
        EXPECT_EQ(V(a, 101), 0.7f);
        EXPECT_EQ(V(a, 166), iGui != 0 ? 0.0f : 0.9f);
        EXPECT_EQ(V(a, 14), 0.5f);
        EXPECT_EQ(a.mParametres.iModifieSequencer, 1) << "the sequencer mark stays";
    }
}

TEST(ValeursDefaut, LectureEcritureDesEntrees) {
    CValeursDefaut d;
    EXPECT_EQ(d.GetValeurDefaut(64), 0.5f);
    EXPECT_EQ(d.GetValeurDefaut(136), 0.0f);
    EXPECT_EQ(d.GetValeurDefaut(176), 7.0f);
    EXPECT_EQ(d.GetValeurDefaut(140), 0.5f);
    // Index 64 refuses writes and stays 0.5; index 136 reads 0.0 but also refuses them.
    EXPECT_FALSE(d.SetValeurDefaut(64, 0.9f));
    EXPECT_EQ(d.GetValeurDefaut(64), 0.5f);
    EXPECT_TRUE(d.SetValeurDefaut(14, 0.3f));
    EXPECT_EQ(d.GetValeurDefaut(14), 0.3f);
    EXPECT_FALSE(d.SetValeurDefaut(136, 0.3f));
}

TEST(ValeursDefaut, ProgrammeCourantEnDefaut) {
    stBloc b;
    b.d.InitTotalePresetDefault(*b.z, 1, 1, 1);
    ParamProgramme_3_0& a = b.z->mProgrammeA;
    V(a, 169) = 0.0f;
    V(a, 170) = 1.0f;
    V(a, 141) = 0.9f;
    V(a, 64) = 0.9f;
    a.mParametres.zMatrices.m2.fSwitchTrigg[11] = 1.0f;
    a.mParametres.zMatrices.m2.fSwitchSeqSup[65] = -0.5f;
    // Indices 169 and 170 take the program's values, while 141 and 64 keep 0.5 although the
    // program holds 0.9.
    b.d.MiseAJourTableValeurDefaut(a);
    EXPECT_EQ(b.d.GetValeurDefaut(169), 0.0f);
    EXPECT_EQ(b.d.GetValeurDefaut(170), 1.0f);
    EXPECT_EQ(b.d.GetValeurDefaut(141), 0.5f);
    EXPECT_EQ(b.d.GetValeurDefaut(64), 0.5f);
    // Each buffer is one float longer than the matrix and pre-filled with 9.0, so an extra float
    // written would show in the last slot.
    float t[13], s[67];
    std::fill(std::begin(t), std::end(t), 9.0f);
    std::fill(std::begin(s), std::end(s), 9.0f);
    b.d.DefaultMatriceSwitchTrigg(t);
    b.d.DefaultMatriceSwitchSeqSup(s);
    EXPECT_EQ(t[11], 1.0f);
    EXPECT_EQ(t[12], 9.0f) << "12 floats";
    EXPECT_EQ(s[65], -0.5f);
    EXPECT_EQ(s[66], 9.0f) << "66 floats";
}

// The table's entries are the indices the parameter table gives a scalar
// preset key, with the pitch bend, the last sequencer values and the
// keyboard hold; the table finds them through the value files' key table,
// which must name the same indices.
TEST(ValeursDefaut, EntreesSelonLaTableDesParametres) {
    for (int i = -1; i <= kNbIndex; ++i) {
        char sCle[kTailleCle];
        float f = 0.0f;
        const bool bScalaire = CTableParametres::GetNomParametre(nullptr, sCle, &f, i) == kCleScalaire;
        // Reading back gives 0.125 for each settable entry, 0.5 for 64, which refuses the write,
        // and 0.0 elsewhere, including -1 and kNbIndex.
        const bool bEntree = bScalaire || i == 64 || i == 151 || (i >= 140 && i <= 145);
        CValeursDefaut d;
        EXPECT_EQ(d.SetValeurDefaut(i, 0.125f), bEntree && i != 64) << "index " << i;
        EXPECT_EQ(d.GetValeurDefaut(i), bEntree && i != 64 ? 0.125f : (i == 64 ? 0.5f : 0.0f)) << "index " << i;
    }
}
