#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "presets/ChampsProgramme.h"

namespace {

// Every byte of the parameter part belongs to exactly one field or named
// reserved area, and so does every byte of InfoPreset.
TEST(ChampsProgramme, ChaqueOctetAppartientAUnSeulChamp) {
    std::vector<int> nb(kTaillePartieParametres, 0);
    for (const stChampProgramme& c : sChampsProgramme) {
        ASSERT_EQ(c.iOffset % 4, 0) << c.iOffset;
        ASSERT_LE(c.iOffset + c.Taille(), kTaillePartieParametres) << c.iOffset;
        for (int k = 0; k < c.Taille(); ++k) ++nb[c.iOffset + k];
    }
    for (int o = 0; o < kTaillePartieParametres; ++o) ASSERT_EQ(nb[o], 1) << "byte " << o;

    std::vector<int> nbInfo(sizeof(InfoPreset), 0);
    for (const stChampInfo& c : sChampsInfoPreset) {
        const int t = c.iGenre == eGenreChamp::Texte ? c.iNombre : 4;
        for (int k = 0; k < t; ++k) ++nbInfo.at(c.iOffset + k);
    }
    for (std::size_t o = 0; o < nbInfo.size(); ++o) ASSERT_EQ(nbInfo[o], 1) << "information byte " << o;
}

// Each parameter index appears at most once; 160 single floats carry a scalar
// preset key, the six value blocks 160..165 carry theirs, the two preset
// numbers theirs, and no key is used twice.
TEST(ChampsProgramme, IndexUniquesEtClesDistinctes) {
    std::set<int> index;
    std::set<std::string> cles;
    int nbScalaires = 0, nbBlocs = 0, nbNombres = 0, nbCles = 0;
    for (const stChampProgramme& c : sChampsProgramme) {
        if (c.iIndex >= 0) {
            EXPECT_TRUE(index.insert(c.iIndex).second) << "index " << c.iIndex;
        }
        if (c.sCle == nullptr) continue;
        ++nbCles;
        cles.insert(c.sCle);
        if (c.iGenre == eGenreChamp::Float && c.iNombre == 1) {
            ++nbScalaires;
        } else if (c.iGenre == eGenreChamp::Float) {
            ++nbBlocs;
            EXPECT_GE(c.iIndex, 160);
            EXPECT_LE(c.iIndex, 165);
        } else if (c.iGenre == eGenreChamp::Nombre) {
            ++nbNombres;
        }
    }
    EXPECT_EQ(nbScalaires, 160);
    EXPECT_EQ(nbBlocs, 6);
    EXPECT_EQ(nbNombres, 2);
    EXPECT_EQ(static_cast<int>(cles.size()), nbCles);
}

struct stCasIndex {
    int iIndex;
    int iOffset;
};

TEST(ChampsProgramme, IndexAuxOffsetsDuFormat) {
    const stCasIndex cas[] = {{0, 8}, {101, 136}, {64, 4016}, {290, 8868}, {176, 8884}, {151, 8872},
                              {160, 344}, {164, 2580}, {154, 2748}, {159, 2768}, {165, 4172}, {118, 9176}};
    for (const stCasIndex& c : cas) {
        const int i = ChampParIndex(c.iIndex);
        ASSERT_GE(i, 0) << c.iIndex;
        EXPECT_EQ(sChampsProgramme[i].iOffset, c.iOffset) << "index " << c.iIndex;
    }
}

// The order in which a program's parameter part is checked: the floats
// checked twice, the six marks, the texts, the version-2 number and flag,
// every float (the twice-checked ones again among them), then the matrix and
// sequencer preset numbers and the sequencer rows.
TEST(ChampsProgramme, OrdreDesVerifications) {
    const int attendus[] = {8872, 8876, 8880, 8884, 9180,                    // step 1
                            9092, 9088, 9104, 9100, 9116, 9112,              // step 2
                            9056, 9016, 9032, 8952, 8920, 8888, 8984,        // step 3
                            9052, 9048};                                     // step 4
    const int n = static_cast<int>(sizeof(attendus) / sizeof(attendus[0]));
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(sChampsProgramme[sOrdreVerifications[k].iChamp].iOffset, attendus[k]) << "check " << k;
    const int fin[] = {9096, 9108, 4172};  // step 6
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(sChampsProgramme[sOrdreVerifications[kNbVerifications - 3 + k].iChamp].iOffset, fin[k]);

    // Step 5: the floats in offset order, each twice-checked float once more,
    // nothing of the matrix area and nothing that is not taken.
    int precedent = -1, nbDeuxFois = 0;
    for (int k = n; k < kNbVerifications - 3; ++k) {
        const stChampProgramme& c = sChampsProgramme[sOrdreVerifications[k].iChamp];
        EXPECT_EQ(sOrdreVerifications[k].iEtape, kEtapeFloats);
        EXPECT_EQ(c.iGenre, eGenreChamp::Float);
        EXPECT_GT(c.iOffset, precedent);
        EXPECT_NE(c.iEtape, kEtapeMatrices);
        EXPECT_NE(c.iRegle, eRegleChamp::NonPris);
        precedent = c.iOffset;
        nbDeuxFois += c.bDeuxFois;
    }
    EXPECT_EQ(nbDeuxFois, 5);
}

}  // namespace
