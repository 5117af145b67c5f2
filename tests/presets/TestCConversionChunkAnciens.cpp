// The chunk converter on older blocks: format-1 matrices, the information of old blocks,
// conversions to format 1, the sequencer's hold times.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "presets/CConversionChunk.h"
#include "support/presets/GenerateurChunk.h"
#include "TestCConversionChunkBanc.h"

using namespace banc_conversion_chunk;

namespace {

// Format-1 matrices arrive in format 2: the supplementary matrix in the
// corner of the 15 x 15 with column 8 halved, trigger value k at float 4k,
// sequencer trigger rows [a, b, c, d] as [a, 0, 0, 0, b, c, d], menus 0.
TEST(ConversionChunk, MatricesDuFormat1) {
    for (eDispositionChunk d : {kDisposition1_0_Old, kDisposition1_0})
        for (int iInverse = 0; iInverse < 2; ++iInverse) {
            SCOPED_TRACE(testing::Message() << NomDisposition(d) << (iInverse ? " be" : " le"));
            const Bloc bloc = GenereChunk(d, iInverse != 0, eRemplissage::Varie);
            const Bloc natif = GenereChunk(d, false, eRemplissage::Varie);
            const auto c = Charge(bloc);
            EXPECT_EQ(c->iScore, 1);
            AttendInvariants(*c);
            for (int p = 0; p < 2; ++p) {
                const int iSource = sDispositionsChunk[d].iOffsetProgramme[p] + kMatrices;
                stMatricesFormat1 m1;
                std::memcpy(&m1, natif.data() + iSource, sizeof m1);
                const stMatricesFormat2& m2 = (p == 0 ? c->z.mProgrammeA : c->z.mProgrammeB).mParametres.zMatrices.m2;
                EXPECT_TRUE(MemesOctets(m2.fSwitch, m1.fSwitch, sizeof m1.fSwitch));
                EXPECT_TRUE(MemesOctets(m2.fSwitchSeqSup, m1.fSwitchSeqSup, sizeof m1.fSwitchSeqSup));
                for (int r = 0; r < kLignesSup2; ++r)
                    for (int k = 0; k < kColonnesSup2; ++k) {
                        const float v = m2.fSwitchSup[r * kColonnesSup2 + k];
                        if (r >= kLignesSup1 || k >= kColonnesSup1) EXPECT_EQ(v, 0.0f) << r << "," << k;
                        else if (k == 8) EXPECT_EQ(v, 1.0f) << r;
                        else EXPECT_EQ(v, m1.fSwitchSup[r * kColonnesSup1 + k]) << r << "," << k;
                    }
                for (int k = 0; k < kLignesTrigg * kColonnesTrigg2; ++k)
                    EXPECT_EQ(m2.fSwitchTrigg[k], k % 4 == 0 ? m1.fSwitchTrigg[k / 4] : 0.0f) << k;
                for (int r = 0; r < kLignesSeqTrigg; ++r) {
                    const float* a = &m1.fSwitchSeqTrigg[r * kColonnesSeqTrigg1];
                    const float attendu[kColonnesSeqTrigg2] = {a[0], 0.0f, 0.0f, 0.0f, a[1], a[2], a[3]};
                    EXPECT_TRUE(MemesOctets(&m2.fSwitchSeqTrigg[r * kColonnesSeqTrigg2], attendu, sizeof attendu)) << r;
                }
                for (int k = 0; k < 2; ++k) EXPECT_EQ(m2.fMenuSource[k], 0.0f);
                for (int k = 0; k < 4; ++k) EXPECT_EQ(m2.fMenuDestination[k], 0.0f);
            }
        }
}

// A version-2 or exact-1.0 block fills InfoPreset from its version-2 fields:
// the 32-wide texts intact, genre, type and feeling "default"; a block
// without grouping selections leaves them at their reset values.
TEST(ConversionChunk, InformationDesBlocsAnciens) {
    for (eDispositionChunk d : {kDisposition2_0, kDisposition1_0_Old})
        for (int iInverse = 0; iInverse < 2; ++iInverse) {
            SCOPED_TRACE(testing::Message() << NomDisposition(d) << (iInverse ? " be" : " le"));
            const Bloc bloc = GenereChunk(d, iInverse != 0, eRemplissage::Varie);
            const auto c = Charge(bloc);
            EXPECT_EQ(c->iScore, 1);
            AttendInvariants(*c);
            for (int p = 0; p < 2; ++p) {
                ParamProgramme_1_0_Old src;
                std::memcpy(&src, bloc.data() + sDispositionsChunk[d].iOffsetProgramme[p], sizeof src);
                const InfoPreset& info = (p == 0 ? c->z.mProgrammeA : c->z.mProgrammeB).mInfo;
                EXPECT_EQ(std::string(info.sNomPreset), src.sNomPresetV2);
                EXPECT_EQ(std::string(info.sNomBanque), src.sNomBanqueV2);
                EXPECT_EQ(std::string(info.sNomAuteur), src.sNomAuteurV2);
                EXPECT_EQ(std::string(info.sNomProjet), src.sNomProjetV2);
                EXPECT_EQ(std::string(info.sDateCreation), src.sDateCreationV2);
                EXPECT_EQ(std::string(info.sDateModification), src.sDateModificationV2);
                // The varied texts include one of the full 31 characters a 32-wide field holds.
                std::size_t iPlusLong = 0;
                for (const char* t : {info.sNomPreset, info.sNomBanque, info.sNomAuteur, info.sNomProjet})
                    iPlusLong = std::max(iPlusLong, std::string(t).size());
                EXPECT_EQ(iPlusLong, 31u);
                EXPECT_EQ(std::string(info.sNomGenre), "default");
                EXPECT_EQ(std::string(info.sNomType), "default");
                EXPECT_EQ(std::string(info.sNomFeeling), "default");
            }
            if (d == kDisposition1_0_Old) {
                EXPECT_EQ(c->z.fSelectionGroupe1, 1.0f);
                EXPECT_EQ(c->z.fSelectionGroupe2, 0.0f);
            } else {
                EXPECT_NE(c->z.fSelectionGroupe1, 1.0f);
            }
        }
}

// The matrix conversions that no caller reaches: format 1 to 2 and back
// returns its input (column 8 is scaled back by 2), and a version-1
// destination takes a version-1 block whole.
TEST(ConversionChunk, ConversionsVersFormat1) {
    const Bloc v1 = GenereChunk(kDisposition1_0, false, eRemplissage::Varie);
    const int iZone = 4 + kMatrices;
    Bloc format2(sizeof(stZoneMatrices), 0), retour(sizeof(stZoneMatrices), 0xee);
    CConversionChunk aller(v1.data(), v1.size(), 0);
    aller.CopieMatrices1_2(format2.data(), iZone);
    CConversionChunk retour21(format2.data(), format2.size(), 0);
    retour21.CopieMatrices2_1(retour.data(), 0);
    EXPECT_EQ(retour21.Bilan().iScore, 1);
    EXPECT_TRUE(MemesOctets(retour.data(), v1.data() + iZone, retour.size()));

    auto z = std::make_unique<ZoneChunk_3_0>();
    ConstruitChunk(*z);
    ReinitChunk(*z);
    CConversionChunk c11(v1.data(), v1.size(), 0);
    EXPECT_EQ(c11.CopieChunk(1, 1, 0, z.get()), 1);
    const ZoneChunk_1_0 source = CopieRecord<ZoneChunk_1_0>(v1);
    ZoneChunk_1_0 dest;
    std::memcpy(&dest, z.get(), sizeof dest);
    EXPECT_TRUE(MemesOctets(&dest.mProgrammeA, &source.mProgrammeA, sizeof source.mProgrammeA));
    EXPECT_TRUE(MemesOctets(&dest.mProgrammeB, &source.mProgrammeB, sizeof source.mProgrammeB));
    EXPECT_EQ(dest.fSelecteurAB, source.fSelecteurAB);
}


// The sequencer sustain times (parameters 89, 90, 91 at 4112, 232 and 236 of
// a program) come back from every layout whose programs carry them (version
// 2 on), in both byte orders, clamped to 0..1 without cost; version-1
// programs did not have them: those keep the reset value, whatever the
// bytes hold.
TEST(ConversionChunk, TempsDeTenueDuSequenceur) {
    const int tOffsets[] = {4112, 232, 236};
    const float tValeurs[2][3] = {{0.45f, 0.55f, 0.88f}, {0.1f, 1.5f, 0.0f}};
    const float tAttendus[2][3] = {{0.45f, 0.55f, 0.88f}, {0.1f, 1.0f, 0.0f}};
    for (int d = 0; d < kNbDispositions; ++d)
        for (int iInverse = 0; iInverse < 2; ++iInverse) {
            SCOPED_TRACE(testing::Message() << NomDisposition(d) << (iInverse ? " be" : " le"));
            const stDispositionChunk& disp = sDispositionsChunk[d];
            Bloc bloc = GenereChunk(static_cast<eDispositionChunk>(d), iInverse != 0, eRemplissage::Reinit);
            for (int p = 0; p < 2; ++p)
                for (int k = 0; k < 3; ++k) F(bloc, disp.iOffsetProgramme[p] + tOffsets[k], tValeurs[p][k], iInverse != 0);
            const auto c = Charge(bloc);
            AttendInvariants(*c);
            EXPECT_EQ(c->b.iCorrectionsCoutees, 0);
            EXPECT_EQ(c->b.iCorrectionsLibres, disp.bTenuesSequenceur ? 1 : 0);
            for (int p = 0; p < 2; ++p)
                for (int k = 0; k < 3; ++k) {
                    const int o = (p == 0 ? kProgA : kProgB) + tOffsets[k];
                    float fReinit;
                    std::memcpy(&fReinit, reinterpret_cast<const unsigned char*>(&c->reinit) + o, 4);
                    EXPECT_EQ(c->F(o), disp.bTenuesSequenceur ? tAttendus[p][k] : fReinit)
                        << "program " << p << ", offset " << tOffsets[k];
                }
        }
}

}  // namespace
