// The stored-state block through the host's chunk requests.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BancVora3.h"
#include "presets/DispositionsChunk.h"
#include "support/presets/GenerateurChunk.h"

using namespace banc_vora3;

namespace {

constexpr std::size_t kTaille = 19452;
constexpr std::size_t kOffsetA = 4, kOffsetB = 9680, kOffsetSelecteur = 19356;
constexpr std::size_t kOffset188 = 19396, kOffset189 = 19400;
constexpr std::size_t kFinProgrammes = 19360;  // programs and selector end here

float LitFloat(const std::vector<unsigned char>& b, std::size_t o) {
    float f;
    std::memcpy(&f, b.data() + o, 4);
    return f;
}

// An instance whose two programs differ: A and B each get their own values.
void Distingue(CInstance& i) {
    i.EcritParametre(14, 0.25f);
    i.EcritParametre(17, 0.75f);
    i.EcritParametre(178, 1.0f);  // B
    i.EcritParametre(14, 0.625f);
    i.EcritParametre(66, 0.125f);
    i.EcritParametre(188, 5.0f);
    i.EcritParametre(189, 7.0f);
}

}  // namespace

TEST(Vora3Etat, ChunkDuBlocEtPlaceDesParametres) {
    CInstance i;
    ASSERT_TRUE(i.Charge());
    i.EcritParametre(14, 0.25f);
    const std::vector<unsigned char> b = i.Chunk();
    ASSERT_EQ(b.size(), kTaille);
    EXPECT_EQ(LitFloat(b, 0), 3.0f);
    EXPECT_EQ(LitFloat(b, 84), 0.25f) << "parameter 14 of program A";
    EXPECT_EQ(LitFloat(b, kOffsetSelecteur), 0.0f);
    EXPECT_FLOAT_EQ(i.LitParametre(14), 0.25f);
    // The same block for a bank and a program request.
    void* p0 = nullptr;
    void* p1 = nullptr;
    EXPECT_EQ(i.hote.Dispatch(effGetChunk, 0, 0, &p0), 19452);
    EXPECT_EQ(i.hote.Dispatch(effGetChunk, 1, 0, &p1), 19452);
    EXPECT_EQ(p0, p1);
}

TEST(Vora3Etat, AllerRetourRestaureLesDeuxProgrammesEtLeSelecteur) {
    std::vector<unsigned char> sauve;
    {
        CInstance a;
        ASSERT_TRUE(a.Charge());
        Distingue(a);
        sauve = a.Chunk();
    }
    CInstance b;
    ASSERT_TRUE(b.Charge());
    ASSERT_EQ(b.SetChunk(sauve), 0);
    const std::vector<unsigned char> lu = b.Chunk();
    ASSERT_EQ(lu.size(), kTaille);
    EXPECT_TRUE(std::equal(sauve.begin() + kOffsetA, sauve.begin() + kFinProgrammes, lu.begin() + kOffsetA))
        << "both programs and the selector";
    EXPECT_EQ(LitFloat(lu, kOffsetSelecteur), 1.0f);
    EXPECT_EQ(LitFloat(lu, kOffset188), 5.0f);
    EXPECT_EQ(LitFloat(lu, kOffset189), 7.0f);
    EXPECT_FLOAT_EQ(b.LitParametre(14), 0.625f) << "B is current";
    b.EcritParametre(178, 0.0f);
    EXPECT_FLOAT_EQ(b.LitParametre(14), 0.25f);
    EXPECT_FLOAT_EQ(b.LitParametre(17), 0.75f);
}

// One value out of range (which setParameter itself stores unclamped) costs
// the block one point: both converted programs are kept, the value clamped.
TEST(Vora3Etat, ValeurHorsBornesGardeLesProgrammes) {
    CInstance a;
    ASSERT_TRUE(a.Charge());
    Distingue(a);
    a.EcritParametre(15, 1.5f);  // stored as given, in B
    const std::vector<unsigned char> sauve = a.Chunk();
    CInstance b;
    ASSERT_TRUE(b.Charge());
    ASSERT_EQ(b.SetChunk(sauve), 0);
    EXPECT_FLOAT_EQ(b.LitParametre(15), 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(b.LitParametre(14), 0.625f);
    EXPECT_FLOAT_EQ(b.LitParametre(66), 0.125f);
    b.EcritParametre(178, 0.0f);
    EXPECT_FLOAT_EQ(b.LitParametre(14), 0.25f) << "program A kept too";
}

TEST(Vora3Etat, ChunkTropCourtNeChangeRien) {
    CInstance a;
    ASSERT_TRUE(a.Charge());
    Distingue(a);
    const std::vector<unsigned char> avant = a.Chunk();
    EXPECT_EQ(a.SetChunk({0x00, 0x00, 0x40}), 1);
    EXPECT_EQ(a.Chunk(), avant);
}

TEST(Vora3Etat, ChunkGrosBoutisteParLeSecondEssai) {
    std::vector<unsigned char> sauve;
    {
        CInstance a;
        ASSERT_TRUE(a.Charge());
        Distingue(a);
        sauve = a.Chunk();
    }
    std::vector<unsigned char> inverse = sauve;
    InverseNombres(inverse, kDisposition3_0);
    ASSERT_NE(inverse, sauve);
    CInstance b;
    ASSERT_TRUE(b.Charge());
    ASSERT_EQ(b.SetChunk(inverse), 0);
    const std::vector<unsigned char> lu = b.Chunk();
    EXPECT_TRUE(std::equal(sauve.begin() + kOffsetA, sauve.begin() + kFinProgrammes, lu.begin() + kOffsetA));
}

// Neither byte order gives a known layout: both programs become preset 0,
// program B selected.
TEST(Vora3Etat, VersionInconnueChargeLePreset0) {
    CInstance a;
    ASSERT_TRUE(a.Charge());
    Distingue(a);
    std::vector<unsigned char> b = a.Chunk();
    const float f = 4.0f;
    std::memcpy(b.data(), &f, 4);
    CInstance c;
    ASSERT_TRUE(c.Charge());
    ASSERT_EQ(c.SetChunk(b), 0);
    const std::vector<unsigned char> lu = c.Chunk();
    EXPECT_EQ(LitFloat(lu, kOffsetSelecteur), 1.0f);
    // The sequencer rows of the current program are the engine's at the copy.
    for (std::size_t o = 0; o < 9056; o += 4) {
        if (o >= 4172 && o < 8780) continue;
        EXPECT_EQ(LitFloat(lu, kOffsetA + o), LitFloat(lu, kOffsetB + o)) << "the same preset in both programs, byte " << o;
    }
    EXPECT_NE(c.LitParametre(14), 0.625f);
}

