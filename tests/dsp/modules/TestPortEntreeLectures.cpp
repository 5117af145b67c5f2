#include <gtest/gtest.h>

#include <vector>

#include "dsp/modules/CPortEntree.h"
#include "dsp/modules/OutilsSignal.h"

namespace {

constexpr int N = 4;

struct stBanc {
    CPortEntree<4> port;
    stEchangeAudio silence;
    std::vector<float> vA{1.0f, 2.0f, 3.0f, 4.0f}, vB{0.5f, 0.5f, 0.5f, 0.5f};
    stEchangeAudio a, b;
    stBanc() {
        port.Vide(&silence);
        a.pBuffer = vA.data();
        b.pBuffer = vB.data();
        b.iCadence = kCadenceTrame;
    }
};

TEST(LecturesPort, SommePremieresAuxCibles) {
    stBanc t;
    EXPECT_EQ(t.port.SommePremieres(), 0.0f);
    t.port.Ajoute(&t.a, 1, 0, 0);
    t.port.Ajoute(&t.b, 2, 0, 0);
    t.port.SetAmount(1, 0.5f);
    t.port.SetAmount(2, -2.0f);
    // First values only, at the target amounts (no glide): 1 x 0.5 + 0.5 x -2.
    EXPECT_FLOAT_EQ(t.port.SommePremieres(), -0.5f);
}

TEST(LecturesPort, AccumuleGlisseUnPasParTrame) {
    stBanc t;
    t.port.Ajoute(&t.a, 1, 0, 0);
    t.port.Ajoute(&t.b, 2, 0, 0);
    t.port.SetAmount(1, 1.0f);
    t.port.SetAmount(2, 1.0f);
    const float g = 0.25f;
    float w[N] = {10.0f, 10.0f, 10.0f, 10.0f};
    t.port.AccumuleGlisse(w, N, g);
    // Both amounts took one step to 0.25; the values are added to what w held,
    // the per-frame source with its whole frame.
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(w[k], 10.0f + 0.25f * t.vA[k] + 0.25f * 0.5f) << k;
    EXPECT_FLOAT_EQ(t.port.tSlots[0].fAmountCourant, 0.25f);
    // Close to the target the amount snaps to it.
    t.port.tSlots[0].fAmountCourant = 0.99995f;
    float z[N] = {};
    t.port.AccumuleGlisse(z, N, g);
    EXPECT_EQ(t.port.tSlots[0].fAmountCourant, 1.0f);
}

TEST(LecturesPort, PremiereLisseeSeule) {
    stBanc t;
    float w[N] = {7.0f, 7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(t.port.LitPremiereLissee(w, N, 0.5f));
    EXPECT_EQ(w[0], 7.0f);  // untouched without a connection
    t.port.Ajoute(&t.a, 1, 0, 0);
    t.port.Ajoute(&t.b, 2, 0, 0);
    t.port.SetAmount(1, 1.0f);
    t.port.SetAmount(2, 1.0f);
    ASSERT_TRUE(t.port.LitPremiereLissee(w, N, 0.5f));
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(w[k], 0.5f * t.vA[k]) << k;  // second source ignored
    EXPECT_EQ(t.port.tSlots[1].fAmountCourant, 0.0f);
    // No snap: a distance below the glide threshold still closes by half.
    t.port.tSlots[0].fAmountCourant = 0.99996f;
    t.port.LitPremiereLissee(w, N, 0.5f);
    EXPECT_FLOAT_EQ(t.port.tSlots[0].fAmountCourant, 0.99998f);
    // Tiny amounts are flushed to 0.
    t.port.SetAmount(1, 0.0f);
    t.port.tSlots[0].fAmountCourant = 1e-38f;
    t.port.LitPremiereLissee(w, N, 0.5f);
    EXPECT_EQ(t.port.tSlots[0].fAmountCourant, 0.0f);
}

TEST(LecturesPort, RetraitSurTableBrute) {
    stEntree table[5];
    int nb = 0;
    for (int cle : {3, 1, 3, 2}) CPortEntree<5>::Connection(stEntree{cle, nullptr, 0, 0, 0, 0}, table, &nb, 5);
    ASSERT_EQ(nb, 4);
    EXPECT_EQ(CPortEntree<5>::Deconnection(table, &nb, 3, 5), 2);
    EXPECT_EQ(table[0].iCle, 1);
    EXPECT_EQ(table[1].iCle, 2);
    EXPECT_EQ(CPortEntree<5>::Deconnection(table, &nb, 9, 5), 2);  // absent key: nothing moves
}

TEST(LecturesPort, EntreesDesAnalyseurs) {
    const float a[N] = {1.0f, 2.0f, 3.0f, 4.0f}, b[N] = {0.5f, 0.5f, 0.5f, 0.5f};
    float w[N];
    SommeEntrees(w, a, b, N);
    for (int k = 0; k < N; ++k) EXPECT_EQ(w[k], a[k] + 0.5f);
    SommeEntrees(w, nullptr, b, N);
    for (int k = 0; k < N; ++k) EXPECT_EQ(w[k], 0.5f);
    SommeEntrees(w, nullptr, nullptr, N);
    for (int k = 0; k < N; ++k) EXPECT_EQ(w[k], 0.0f);
    // Block lengths are held to the frame: never beyond N, never negative.
    float grand[2 * N];
    for (int k = 0; k < 2 * N; ++k) grand[k] = static_cast<float>(k + 1);
    float z[N + 1] = {};
    EXPECT_EQ(CopieEntree(z, grand, 2 * N, N), N);
    EXPECT_EQ(z[N - 1], static_cast<float>(N));
    EXPECT_EQ(z[N], 0.0f);
    EXPECT_EQ(CopieEntree(z, grand, -3, N), 0);
}

}  // namespace
