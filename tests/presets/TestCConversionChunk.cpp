#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "presets/CConversionChunk.h"
#include "presets/ChampsProgramme.h"
#include "support/CompteurAllocations.h"
#include "support/presets/GenerateurChunk.h"
#include "support/presets/InvariantsChunk.h"

namespace {

using Bloc = std::vector<unsigned char>;

constexpr int kProgA = offsetof(ZoneChunk_3_0, mProgrammeA);
constexpr int kProgB = offsetof(ZoneChunk_3_0, mProgrammeB);
constexpr int kInfo = offsetof(ParamProgramme_3_0, mInfo);
constexpr int kMatrices = offsetof(ParamProgramme_1_0_Old, zMatrices);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const char* NomDisposition(int d) { return d >= 0 ? sDispositionsChunk[d].sNom : "none"; }

// A live block that receives a chunk, the reset block it started from, and
// what the restore answered.
struct stChargement {
    ZoneChunk_3_0 z;
    ZoneChunk_3_0 reinit;
    int iScore = 0;
    stBilanConversion b;

    const unsigned char* Octets() const { return reinterpret_cast<const unsigned char*>(&z); }
    float F(int o) const {
        float f;
        std::memcpy(&f, Octets() + o, 4);
        return f;
    }
    int I(int o) const {
        int i;
        std::memcpy(&i, Octets() + o, 4);
        return i;
    }
    std::string T(int o) const { return std::string(reinterpret_cast<const char*>(Octets() + o)); }
};

// The user's own options and a marked reserved tail in the receiving block,
// so that a conversion that took them from the chunk would show.
void OptionsUtilisateur(ZoneChunk_3_0& z) {
    z.fGainOutOn = 1.0f;
    z.fIncrWheel = 2.0f;
    z.fPopUpActive = 0.0f;
    z.fNomPopUpActive = 0.0f;
    z.fGuiFollowPreset = 0.0f;
    z.fFreqAsBpm = 1.0f;
    z.fRafraichissementVumetre = 2.0f;
    z.fOscAsFreq = 1.0f;
    z.fPopUpSwitchActive = 0.0f;
    std::memset(z.sReserve, 0x5a, sizeof z.sReserve);
}

// The chunk restore around the converter, into a constructed block (with the
// user's options when asked). The chunk is handed over in a buffer of exactly
// its size, so that the sanitizers see any read past its end.
std::unique_ptr<stChargement> Charge(const Bloc& bloc, bool bOptionsUtilisateur = false) {
    auto c = std::make_unique<stChargement>();
    ConstruitChunk(c->z);
    if (bOptionsUtilisateur) OptionsUtilisateur(c->z);
    c->reinit = c->z;
    ReinitChunk(c->reinit);
    const Bloc exact(bloc);
    c->iScore = ChargeChunkHote(c->z, exact.data(), exact.size(), &c->b);
    return c;
}

void AttendInvariants(const stChargement& c) {
    const char* s = VerifieInvariantsChunk(c.z, c.reinit, c.iScore);
    EXPECT_EQ(s, nullptr) << s;
}

bool MemesOctets(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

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

// One correction of a reset block and what it gives.
struct stCasScore {
    const char* sNom;
    eDispositionChunk iDisposition;
    std::function<void(Bloc&, bool)> fModifie;   // the block's byte order
    int iScore;
    std::function<void(const stChargement&)> fVerifie;
    int iNonFinis = 0;
};

void F(Bloc& b, int o, float f, bool inv) { EcritFloatBloc(b, static_cast<std::size_t>(o), f, inv); }
void I(Bloc& b, int o, int i, bool inv) { EcritIntBloc(b, static_cast<std::size_t>(o), i, inv); }
void T(Bloc& b, int o, int w, const char* s) { EcritTexteBloc(b, static_cast<std::size_t>(o), w, s); }
// A text field filled to its last byte, no terminator inside it.
void Plein(Bloc& b, int o, int w) { std::memset(&b.at(static_cast<std::size_t>(o + w - 1)) - (w - 1), 'A', w); }

constexpr int kSeq = 4172, kPoly = 8884, kSelecteur = offsetof(ZoneChunk_3_0, fSelecteurAB);
constexpr int kBanque = kProgA + kInfo + offsetof(InfoPreset, sNomBanque);
constexpr int kDateCreation = kProgA + kInfo + offsetof(InfoPreset, sDateCreation);
constexpr int kNumero = kProgA + kInfo + offsetof(InfoPreset, iNumeroPreset);
constexpr int kNomProgramme = kProgA + 9056;
constexpr int kSup1 = kMatrices + offsetof(stMatricesFormat1, fSwitchSup);
constexpr int kSeqTrigg1 = kMatrices + offsetof(stMatricesFormat1, fSwitchSeqTrigg);
constexpr int kSup2 = kMatrices + offsetof(stMatricesFormat2, fSwitchSup);
constexpr int kSeqTrigg2 = kMatrices + offsetof(stMatricesFormat2, fSwitchSeqTrigg);

std::function<void(const stChargement&)> AttendF(int o, float f) {
    return [o, f](const stChargement& c) { EXPECT_EQ(c.F(o), f) << "float at " << o; };
}
std::function<void(const stChargement&)> AttendI(int o, int i) {
    return [o, i](const stChargement& c) { EXPECT_EQ(c.I(o), i) << "int at " << o; };
}
std::function<void(const stChargement&)> AttendT(int o, std::string s) {
    return [o, s](const stChargement& c) { EXPECT_EQ(c.T(o), s) << "text at " << o; };
}

// The validity score: one table of corrections, each applied to a reset
// block of its layout in both byte orders.
TEST(ConversionChunk, TableDesScores) {
    const stCasScore cas[] = {
        {"sequencer cell 1.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kSeq + 4 * 300, 1.5f, v); }, 1,
         AttendF(kProgA + kSeq + 4 * 300, 1.0f)},
        {"sequencer cell -0.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + kSeq, -0.5f, v); }, 1,
         AttendF(kProgB + kSeq, 0.0f)},
        // A costly field out of range keeps the reset block's value (here 0.5, 9 and 0.5).
        {"parameter 1.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 8, 1.5f, v); }, 0,
         AttendF(kProgA + 8, 0.5f)},
        {"polyphony 20 costs two", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kPoly, 20.0f, v); }, -1,
         AttendF(kProgA + kPoly, 9.0f)},
        {"reserved float 9180 costs two", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + 9180, -3.0f, v); }, -1,
         AttendF(kProgB + 9180, 0.5f)},
        {"preset number 200000", kDisposition3_0, [](Bloc& b, bool v) { I(b, kNumero, 200000, v); }, 1,
         AttendI(kNumero, 0)},
        {"preset number -1", kDisposition3_0, [](Bloc& b, bool v) { I(b, kNumero, -1, v); }, 1, AttendI(kNumero, 0)},
        {"bank with a comma", kDisposition3_0, [](Bloc& b, bool) { T(b, kBanque, 64, "Bank,1"); }, 1,
         AttendT(kBanque, "Bank,1")},
        {"bank with a quote", kDisposition3_0, [](Bloc& b, bool) { T(b, kBanque, 64, "Bank\"1"); }, 1,
         AttendT(kBanque, "Bank\"1")},
        {"bank in UTF-8: accents, CJK, emoji", kDisposition3_0,
         [](Bloc& b, bool) { T(b, kBanque, 64, "Caf\xc3\xa9 \xe5\xa4\x9c \xf0\x9f\x8e\xb9"); }, 1,
         AttendT(kBanque, "Caf\xc3\xa9 \xe5\xa4\x9c \xf0\x9f\x8e\xb9")},
        {"bank with a lone byte above 127", kDisposition3_0, [](Bloc& b, bool) { T(b, kBanque, 64, "Bank\xe9"); }, 0,
         AttendT(kBanque, "error")},
        {"bank with a '#'", kDisposition3_0, [](Bloc& b, bool) { T(b, kBanque, 64, "Bank#1"); }, 0,
         AttendT(kBanque, "error")},
        {"bank of 63 characters", kDisposition3_0,
         [](Bloc& b, bool) { T(b, kBanque, 64, std::string(63, 'z').c_str()); }, 1,
         AttendT(kBanque, std::string(63, 'z'))},
        {"creation date filling its 16 bytes", kDisposition3_0, [](Bloc& b, bool) { Plein(b, kDateCreation, 16); }, 0,
         AttendT(kDateCreation, "error")},
        {"flag 5 then a refused name", kDisposition3_0,
         [](Bloc& b, bool v) {
             I(b, kProgA + 9092, 5, v);
             T(b, kNomProgramme, 32, "Name#");
         },
         0, AttendI(kProgA + 9092, 0)},
        {"a refused name then parameter 1.5", kDisposition3_0,
         [](Bloc& b, bool v) {
             T(b, kNomProgramme, 32, "Name#");
             F(b, kProgA + 8, 1.5f, v);
         },
         -1, AttendT(kNomProgramme, "error")},
        {"flag -3", kDisposition3_0, [](Bloc& b, bool v) { I(b, kProgB + 9116, -3, v); }, 0, AttendI(kProgB + 9116, 0)},
        {"NaN in a costly float", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 8, kNaN, v); }, 0,
         AttendF(kProgA + 8, 0.5f), 1},
        {"NaN in an envelope float", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 184, kNaN, v); }, 1,
         AttendF(kProgA + 184, 0.0f), 1},
        {"+inf in a costly float", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 80, kInf, v); }, 0,
         AttendF(kProgA + 80, 0.5f), 1},
        // Checked twice, it costs two and is one value that is not a number.
        {"NaN in the polyphony", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kPoly, kNaN, v); }, -1,
         AttendF(kProgA + kPoly, 9.0f), 1},
        // Every costly field out of range keeps the reset value (the stand-in
        // reset: mid-range, no pin, play mode 5, menus 0, selector A) and
        // costs one; fields without cost are clamped.
        {"NaN in a pin", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + 344, kNaN, v); }, 0,
         AttendF(kProgB + 344, 0.0f), 1},
        {"+inf in a level", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 12, kInf, v); }, 0,
         AttendF(kProgA + 12, 0.5f), 1},
        {"general output level 7.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 132, 7.5f, v); }, 0,
         AttendF(kProgA + 132, 0.5f)},
        {"pan -3", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + 100, -3.0f, v); }, 0,
         AttendF(kProgB + 100, 0.5f)},
        {"delay feedback 1e30", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgB + 8848, 1e30f, v); }, 0,
         AttendF(kProgB + 8848, 0.5f)},
        {"selector 1.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kSelecteur, 1.5f, v); }, 0,
         AttendF(kSelecteur, 0.0f)},
        {"grouping selection 40", kDisposition3_0,
         [](Bloc& b, bool v) { F(b, offsetof(ZoneChunk_3_0, fSelectionGroupe2), 40.0f, v); }, 0,
         AttendF(offsetof(ZoneChunk_3_0, fSelectionGroupe2), 0.0f)},
        // The stored ranges, wider than what the engine takes.
        {"play mode 11", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 4048, 11.0f, v); }, 0,
         AttendF(kProgA + 4048, 5.0f)},
        {"play mode 10 kept", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 4048, 10.0f, v); }, 1,
         AttendF(kProgA + 4048, 10.0f)},
        {"source menu 21", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 2748, 21.0f, v); }, 0,
         AttendF(kProgA + 2748, 0.0f)},
        {"destination menu 51", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 2768, 51.0f, v); }, 0,
         AttendF(kProgA + 2768, 0.0f)},
        {"pin 2.5", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kSup2 + 4 * 224, 2.5f, v); }, 0,
         AttendF(kProgA + kSup2 + 4 * 224, 0.0f)},
        {"pin 2 kept", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + kSup2 + 4 * 224, 2.0f, v); }, 1,
         AttendF(kProgA + kSup2 + 4 * 224, 2.0f)},
        {"pitch bend centred", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 4016, 0.9f, v); }, 1,
         AttendF(kProgA + 4016, 0.5f)},
        {"sustain time 7 held to 1 without cost", kDisposition3_0, [](Bloc& b, bool v) { F(b, kProgA + 4112, 7.0f, v); }, 1,
         AttendF(kProgA + 4112, 1.0f)},
        {"version-1 sustain time not taken", kDisposition1_0_Old,
         [](Bloc& b, bool v) { F(b, kProgA + 4112, 0.25f, v); }, 1, AttendF(kProgA + 4112, 0.5f)},
        // Older layouts.
        {"version-1 sequencer trigger 2.5 without cost", kDisposition1_0_Old,
         [](Bloc& b, bool v) { F(b, 4 + kSeqTrigg1 + 4 * 5, 2.5f, v); }, 1,
         AttendF(kProgA + kSeqTrigg2 + 4 * 11, 2.0f)},  // row 1 [a, b, c, d]: b lands in column 4
        {"version-1 supplementary column 8 at 2.5 keeps the reset pin", kDisposition1_0,
         [](Bloc& b, bool v) { F(b, 4 + kSup1 + 4 * 8, 2.5f, v); }, 0, AttendF(kProgA + kSup2 + 4 * 8, 0.0f)},
        {"version-1 supplementary column 8 at 2 halved", kDisposition1_0,
         [](Bloc& b, bool v) { F(b, 4 + kSup1 + 4 * 8, 2.0f, v); }, 1, AttendF(kProgA + kSup2 + 4 * 8, 1.0f)},
        {"version-2 bank with a '!'", kDisposition2_0, [](Bloc& b, bool) { T(b, 9188 + 8920, 32, "a!b"); }, 0,
         AttendT(kBanque - kProgA + kProgB, "error")},
        {"version-2 bank in UTF-8", kDisposition2_0,
         [](Bloc& b, bool) { T(b, 9188 + 8920, 32, "Caf\xc3\xa9 \xe5\xa4\x9c"); }, 1,
         AttendT(kBanque - kProgA + kProgB, "Caf\xc3\xa9 \xe5\xa4\x9c")},
        {"version-2 bank filling its 32 bytes", kDisposition2_0, [](Bloc& b, bool) { Plein(b, 4 + 8920, 32); }, 0,
         AttendT(kBanque, "error")},
        {"version-2 selector 2", kDisposition2_0, [](Bloc& b, bool v) { F(b, 18372, 2.0f, v); }, 0,
         AttendF(kSelecteur, 0.0f)},
        {"version-1.0 selector 0.75", kDisposition1_0_Old, [](Bloc& b, bool v) { F(b, 18384, 0.75f, v); }, 1,
         AttendF(kSelecteur, 0.75f)},
        {"version-1.5 selector -1", kDisposition1_0, [](Bloc& b, bool v) { F(b, 19368, -1.0f, v); }, 0,
         AttendF(kSelecteur, 0.0f)},
    };
    for (const stCasScore& k : cas)
        for (int iInverse = 0; iInverse < 2; ++iInverse) {
            SCOPED_TRACE(testing::Message() << k.sNom << (iInverse ? " (be)" : " (le)"));
            Bloc bloc = GenereChunk(k.iDisposition, iInverse != 0, eRemplissage::Reinit);
            k.fModifie(bloc, iInverse != 0);
            const auto c = Charge(bloc, true);
            EXPECT_EQ(c->iScore, k.iScore);
            EXPECT_EQ(c->b.iScore, k.iScore);
            EXPECT_EQ(c->b.iNonFinis, k.iNonFinis);
            EXPECT_EQ(c->b.iInverse, iInverse);
            k.fVerifie(*c);
            AttendInvariants(*c);
        }
}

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

// A damaged block, a corrected one: random bytes behind each layout's
// version (many seeds, both byte orders) give non-finite values and hundreds
// of costly corrections: damaged. A few corrections, even of every kind, do
// not; past kCouteesMax costly ones, or with one value that is not a
// number, the block is damaged. The report says which.
TEST(ConversionChunk, BlocEndommageOuCorrige) {
    std::uint32_t x = 12345u;
    auto aleatoire = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    int iEndommages = 0, iEssais = 0;
    for (int d = 0; d < kNbDispositions; ++d)
        for (int iInverse = 0; iInverse < 2; ++iInverse)
            for (int iGraine = 0; iGraine < 16; ++iGraine) {
                Bloc bloc(static_cast<std::size_t>(sDispositionsChunk[d].iTaille));
                for (unsigned char& o : bloc) o = static_cast<unsigned char>(aleatoire());
                F(bloc, 0, sDispositionsChunk[d].fVersionType, iInverse != 0);
                const auto c = Charge(bloc);
                AttendInvariants(*c);
                ++iEssais;
                if (CConversionChunk::Endommage(c->b)) ++iEndommages;
                char s[240];
                CConversionChunk::Rapport(c->b, s, sizeof s);
                EXPECT_EQ(std::string(s).rfind("State damaged (", 0), 0u) << NomDisposition(d) << " seed " << iGraine << ": " << s;
            }
    EXPECT_EQ(iEndommages, iEssais);

    // Costly clamps of program A's first parameter floats (every one 1.5).
    auto clamps = [](int n) {
        return [n](Bloc& b, bool v) {
            int k = 0;
            for (const stChampProgramme& c : sChampsProgramme)
                if (k < n && c.iRegle == eRegleChamp::Coute && c.iGenre == eGenreChamp::Float && !c.bDeuxFois &&
                    c.iEtape == kEtapeFloats && c.iNombre == 1) {
                    F(b, kProgA + c.iOffset, 1.5f, v);
                    ++k;
                }
        };
    };
    const struct {
        const char* sCas;
        std::function<void(Bloc&, bool)> fModifie;
        bool bEndommage;
        const char* sRapport;
    } cas[] = {
        {"clean", [](Bloc&, bool) {}, false, ""},
        {"a preset number -1 (an empty library's program)", [](Bloc& b, bool v) { I(b, kNumero, -1, v); }, false, ""},
        {"one parameter", [](Bloc& b, bool v) { F(b, kProgA + 80, 1.5f, v); }, false, "State loaded, corrected: A FREQUENCE_FILTRE"},
        {"polyphony 20, a pin, a bank text", [](Bloc& b, bool v) {
             F(b, kProgB + kPoly, 20.0f, v);
             F(b, kProgA + kMatrices + 4 * 17, 3.0f, v);
             T(b, kBanque, 64, "Bank#1");
         }, false, "State loaded, corrected: B NBR_VOICE_POLYPHONY, A MATRICE_SWITCH[17], A NOM_BANQUE"},
        {"a sequencer cell and the selector", [](Bloc& b, bool v) {
             F(b, kSelecteur, 2.0f, v);
             F(b, kProgB + kSeq + 4 * 129, 1.5f, v);
         }, false, "State loaded, corrected: A/B selector, B SEQUENCEUR[129]"},
        {"32 costly clamps", clamps(32), false, nullptr},
        {"33 costly clamps", clamps(33), true, "State damaged (33 values out of range or refused): preset 0"},
        {"one NaN", [](Bloc& b, bool v) { F(b, kProgA + 80, kNaN, v); }, true, "State damaged (1 value not a number): preset 0"},
        {"one NaN in the polyphony (checked twice)", [](Bloc& b, bool v) { F(b, kProgA + kPoly, kNaN, v); }, true,
         "State damaged (1 value not a number): preset 0"},
        {"40 costly clamps and two NaN", [clamps](Bloc& b, bool v) {
             clamps(40)(b, v);
             F(b, kProgB + 80, kNaN, v);
             F(b, kProgB + 84, kInf, v);
         }, true, "State damaged (40 values out of range or refused, 2 values not numbers): preset 0"},
        {"a version followed by zeros", [](Bloc& b, bool) { std::fill(b.begin() + 4, b.end(), 0); }, false,
         "State loaded with two empty programs (no names)"},
        {"one infinity in a sequencer cell", [](Bloc& b, bool v) { F(b, kProgB + kSeq, kInf, v); }, true, nullptr},
    };
    for (const auto& k : cas)
        for (int iInverse = 0; iInverse < 2; ++iInverse) {
            SCOPED_TRACE(testing::Message() << k.sCas << (iInverse ? " be" : " le"));
            Bloc bloc = GenereChunk(kDisposition3_0, iInverse != 0, eRemplissage::Reinit);
            k.fModifie(bloc, iInverse != 0);
            const auto c = Charge(bloc);
            EXPECT_EQ(CConversionChunk::Endommage(c->b), k.bEndommage);
            char s[240];
            CConversionChunk::Rapport(c->b, s, sizeof s);
            const char* sDebut = k.sRapport != nullptr ? k.sRapport
                                 : k.bEndommage        ? "State damaged ("
                                                       : "State loaded, corrected: A ";
            EXPECT_EQ(std::string(s).rfind(sDebut, 0), 0u) << s;
            if (sDebut[0] == '\0') {
                EXPECT_STREQ(s, "");
            }
        }
    // An unknown version is told too; a short text buffer is never overrun.
    Bloc inconnu = GenereChunk(kDisposition3_0, false, eRemplissage::Reinit);
    F(inconnu, 0, 7.0f, false);
    char s[240];
    CConversionChunk::Rapport(Charge(inconnu)->b, s, sizeof s);
    EXPECT_EQ(std::string(s).rfind("State unreadable", 0), 0u) << s;
    Bloc corrige = GenereChunk(kDisposition3_0, false, eRemplissage::Reinit);
    clamps(8)(corrige, false);
    char sCourt[12];
    std::memset(sCourt, 'x', sizeof sCourt);
    CConversionChunk::Rapport(Charge(corrige)->b, sCourt, 8);
    EXPECT_EQ(std::strlen(sCourt), 7u);
    EXPECT_EQ(sCourt[8], 'x');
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
