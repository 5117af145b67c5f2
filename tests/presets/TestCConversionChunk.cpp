// The chunk converter: round trips, byte orders, the versions and sizes of blocks, an
// unaligned block, conversions at once on several threads, the field names.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "presets/CConversionChunk.h"
#include "presets/ChampsProgramme.h"
#include "support/CompteurAllocations.h"
#include "support/presets/GenerateurChunk.h"
#include "TestCConversionChunkBanc.h"

using namespace banc_conversion_chunk;

namespace {

// A varied version-3 block converts with score 1 into a live block
// byte-identical to itself: every taken field arrives, the fields not taken
// hold the reset values in both, pitch bend is 0.5 in both.
TEST(ConversionChunk, AllerRetourVersion3) {
    const Bloc bloc = GenereChunk(kDisposition3_0, false, eRemplissage::Varie);
    const auto c = Charge(bloc);
    EXPECT_EQ(c->iScore, 1);
    EXPECT_EQ(c->b.iCorrectionsCoutees + c->b.iCorrectionsLibres + c->b.iTextesRejetes + c->b.iNonFinis, 0);
    EXPECT_EQ(c->b.iDisposition, kDisposition3_0);
    EXPECT_EQ(c->b.iInverse, 0);
    ASSERT_EQ(bloc.size(), sizeof(ZoneChunk_3_0));
    EXPECT_TRUE(MemesOctets(&c->z, bloc.data(), bloc.size()));
    EXPECT_EQ(c->z.mProgrammeA.mParametres.fPitchBend, 0.5f);
    EXPECT_EQ(c->z.mProgrammeB.mParametres.fPitchBend, 0.5f);
    // The varied block differs from the reset one in both programs and the block fields.
    EXPECT_NE(c->z.fSelecteurAB, c->reinit.fSelecteurAB);
    EXPECT_NE(c->z.fSelectionGroupe1, c->reinit.fSelectionGroupe1);
    EXPECT_FALSE(MemesOctets(&c->z.mProgrammeA, &c->reinit.mProgrammeA, sizeof(ParamProgramme_3_0)));
    EXPECT_FALSE(MemesOctets(&c->z.mProgrammeB, &c->reinit.mProgrammeB, sizeof(ParamProgramme_3_0)));
    AttendInvariants(*c);
}

// Every layout: the block with every 32-bit number reversed and its texts
// unchanged first gives -10000 and leaves the live block untouched, then
// converts with score 1 into the live block the native block gives. The
// receiving block's options, format mark and tail stay; nothing allocates.
TEST(ConversionChunk, DeuxOrdresDesOctets) {
    for (int d = 0; d < kNbDispositions; ++d) {
        SCOPED_TRACE(NomDisposition(d));
        const eDispositionChunk disp = static_cast<eDispositionChunk>(d);
        const Bloc natif = GenereChunk(disp, false, eRemplissage::Varie);
        const Bloc inverse = GenereChunk(disp, true, eRemplissage::Varie);
        ASSERT_NE(natif, inverse);

        const auto n = Charge(natif, true);
        EXPECT_EQ(n->iScore, 1);
        EXPECT_EQ(n->b.iDisposition, d);
        EXPECT_EQ(n->b.iInverse, 0);
        AttendInvariants(*n);

        // The first try alone, as the chunk restore makes it.
        auto z = std::make_unique<ZoneChunk_3_0>(n->reinit);
        float fVersion;
        std::memcpy(&fVersion, inverse.data(), 4);
        CConversionChunk essai(inverse.data(), inverse.size(), 0);
        EXPECT_EQ(essai.CopieChunk(3, CConversionChunk::VersionEntiere(fVersion), fVersion == 1.0f, z.get()),
                  CConversionChunk::kScoreInconnu);
        EXPECT_TRUE(MemesOctets(z.get(), &n->reinit, sizeof(ZoneChunk_3_0)));

        auto i = std::make_unique<stChargement>();
        ConstruitChunk(i->z);
        OptionsUtilisateur(i->z);
        i->reinit = i->z;
        ReinitChunk(i->reinit);
        ReinitChunk(i->z);
        {
            CCompteurAllocations compteur;
            i->iScore = CConversionChunk::ConversionHote(&i->z, inverse.data(), inverse.size(), &i->b);
            EXPECT_EQ(compteur.Nombre(), 0u);
        }
        EXPECT_EQ(i->iScore, 1);
        EXPECT_EQ(i->b.iDisposition, d);
        EXPECT_EQ(i->b.iInverse, 1);
        EXPECT_TRUE(MemesOctets(&i->z, &n->z, sizeof(ZoneChunk_3_0)));
        AttendInvariants(*i);
    }
}

struct stCasVersion {
    float fVersion;
    eDispositionChunk iAttendue;  // kDispositionAucune: unrecognised
};

// The version names the layout: one table, both byte orders.
TEST(ConversionChunk, TableDesVersions) {
    const stCasVersion cas[] = {
        {3.0f, kDisposition3_0},      {3.5f, kDisposition3_0},     {2.0f, kDisposition2_0},
        {2.5f, kDisposition2_0},      {1.5f, kDisposition1_0},     {1.0f, kDisposition1_0_Old},
        {0.5f, kDispositionAucune},   {4.0f, kDispositionAucune},  {kNaN, kDispositionAucune},
        {kInf, kDispositionAucune},   {-1.0f, kDispositionAucune}, {1e10f, kDispositionAucune},
        {-kInf, kDispositionAucune},  {3.9999998f, kDisposition3_0}, {0.99999994f, kDispositionAucune},
    };
    for (const stCasVersion& v : cas)
        for (int iInverse = 0; iInverse < 2; ++iInverse) {
            SCOPED_TRACE(testing::Message() << "version " << v.fVersion << (iInverse ? " be" : " le"));
            const eDispositionChunk d = v.iAttendue == kDispositionAucune ? kDisposition3_0 : v.iAttendue;
            Bloc bloc = GenereChunk(d, iInverse != 0, eRemplissage::Varie);
            EcritFloatBloc(bloc, 0, v.fVersion, iInverse != 0);
            const auto c = Charge(bloc);
            AttendInvariants(*c);
            EXPECT_EQ(c->b.iDisposition, v.iAttendue);
            if (v.iAttendue == kDispositionAucune) {
                EXPECT_EQ(c->iScore, CConversionChunk::kScoreInconnu);
                EXPECT_EQ(c->b.iRefuseTaille, 0);
                EXPECT_TRUE(MemesOctets(&c->z, &c->reinit, sizeof(ZoneChunk_3_0)));
            } else {
                EXPECT_EQ(c->iScore, 1);
                EXPECT_EQ(c->b.iInverse, iInverse);
            }
        }
}

// A block shorter than the layout its version names is refused in that byte
// order (nothing read past its end: the buffer is exactly its size); a
// longer block is read over its layout only.
TEST(ConversionChunk, TaillesDesBlocs) {
    for (int iInverse = 0; iInverse < 2; ++iInverse) {
        const Bloc complet = GenereChunk(kDisposition3_0, iInverse != 0, eRemplissage::Varie);
        ZoneChunk_3_0 reinit;
        ConstruitChunk(reinit);
        ReinitChunk(reinit);
        auto z = std::make_unique<ZoneChunk_3_0>();
        for (std::size_t n = 0; n < complet.size(); ++n) {
            const Bloc court(complet.begin(), complet.begin() + static_cast<std::ptrdiff_t>(n));
            ConstruitChunk(*z);
            stBilanConversion b;
            const int s = ChargeChunkHote(*z, court.data(), court.size(), &b);
            if (s != CConversionChunk::kScoreInconnu || b.iRefuseTaille != 1 ||
                !MemesOctets(z.get(), &reinit, sizeof reinit))
                FAIL() << "size " << n << (iInverse ? " be" : " le") << ": score " << s;
        }
    }
    for (int d = 0; d < kNbDispositions; ++d)
        for (int iInverse = 0; iInverse < 2; ++iInverse) {
            SCOPED_TRACE(testing::Message() << NomDisposition(d) << (iInverse ? " be" : " le"));
            Bloc bloc = GenereChunk(static_cast<eDispositionChunk>(d), iInverse != 0, eRemplissage::Varie);
            const auto entier = Charge(bloc);
            bloc.resize(bloc.size() + 100, 0xff);
            const auto long_ = Charge(bloc);
            EXPECT_EQ(long_->iScore, 1);
            EXPECT_TRUE(MemesOctets(&long_->z, &entier->z, sizeof(ZoneChunk_3_0)));
            bloc.resize(bloc.size() - 101);
            const auto court = Charge(bloc);
            EXPECT_EQ(court->iScore, CConversionChunk::kScoreInconnu);
            EXPECT_EQ(court->b.iRefuseTaille, 1);
            EXPECT_TRUE(MemesOctets(&court->z, &court->reinit, sizeof(ZoneChunk_3_0)));
        }
}

// The host's buffer may sit at any address: a block one byte off its
// alignment converts as it does aligned.
TEST(ConversionChunk, BlocNonAligne) {
    for (int d = 0; d < kNbDispositions; ++d) {
        SCOPED_TRACE(NomDisposition(d));
        const Bloc bloc = GenereChunk(static_cast<eDispositionChunk>(d), true, eRemplissage::Varie);
        const auto aligne = Charge(bloc);
        Bloc decale(bloc.size() + 1);
        std::copy(bloc.begin(), bloc.end(), decale.begin() + 1);
        auto z = std::make_unique<ZoneChunk_3_0>();
        ConstruitChunk(*z);
        EXPECT_EQ(ChargeChunkHote(*z, decale.data() + 1, bloc.size()), 1);
        EXPECT_TRUE(MemesOctets(z.get(), &aligne->z, sizeof(ZoneChunk_3_0)));
    }
}

// Conversions on two threads at once share no state: each gives what it
// gives alone.
TEST(ConversionChunk, ConversionsConcurrentes) {
    const Bloc blocs[2] = {GenereChunk(kDisposition3_0, true, eRemplissage::Varie),
                           GenereChunk(kDisposition2_0, false, eRemplissage::Varie)};
    std::unique_ptr<stChargement> seuls[2] = {Charge(blocs[0]), Charge(blocs[1])};
    bool bIdentiques[2] = {true, true};
    auto travail = [&](int t) {
        auto z = std::make_unique<ZoneChunk_3_0>();
        for (int k = 0; k < 20; ++k) {
            ConstruitChunk(*z);
            const int s = ChargeChunkHote(*z, blocs[t].data(), blocs[t].size());
            if (s != 1 || !MemesOctets(z.get(), &seuls[t]->z, sizeof(ZoneChunk_3_0))) bIdentiques[t] = false;
        }
    };
    std::thread a(travail, 0), b(travail, 1);
    a.join();
    b.join();
    EXPECT_TRUE(bIdentiques[0]);
    EXPECT_TRUE(bIdentiques[1]);
}

// The names the message line gives a byte of the stored block.
TEST(ConversionChunk, NomsDesChamps) {
    const struct {
        int iOffset;
        const char* sNom;
    } cas[] = {
        {0, "version"},
        {kSelecteur, "A/B selector"},
        {static_cast<int>(offsetof(ZoneChunk_3_0, fSelectionGroupe1)), "browser sort (second level)"},
        {kProgA + 8, "A COARSE_TUNE_OSCILLATEUR1"},
        {kProgB + 4112, "B SEQ_SUSTAIN_TIME1"},
        {kProgB + 4016, "B parameter 64"},
        {kProgA + 8872, "A parameter 151"},
        {kProgA + 24, "A reserved 24"},
        {kProgA + kMatrices + 4 * 3, "A MATRICE_SWITCH[3]"},
        {kProgB + kSeq + 4 * 128 + 2, "B SEQUENCEUR[128]"},
        {kProgA + 8920 + 5, "A bank"},
        {kProgB + 9052, "B preset number"},
        {kBanque, "A NOM_BANQUE"},
        {kProgB + kInfo + 448, "B IDENTITE"},
        {kProgB + kInfo + 488, "B NUMERO_PRESET"},
        {static_cast<int>(offsetof(ZoneChunk_3_0, fGainOutOn)), "byte 19360"},
    };
    for (const auto& c : cas) {
        char s[80];
        CConversionChunk::NomChamp(c.iOffset, s, sizeof s);
        EXPECT_STREQ(s, c.sNom) << "byte " << c.iOffset;
    }
}

}  // namespace
