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

TEST(LecturesPort, EcritGlisseLaPremiereConnexionEcrit) {
    stBanc t;
    float w[N] = {9.0f, 9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(t.port.EcritGlisse(w, N, 0.5f, false));
    EXPECT_EQ(w[0], 9.0f);  // untouched without a connection
    t.port.Ajoute(&t.a, 1, 0, 0);
    t.port.Ajoute(&t.b, 2, 0, 0);
    t.port.SetAmount(1, 1.0f);
    t.port.SetAmount(2, 2.0f);
    ASSERT_TRUE(t.port.EcritGlisse(w, N, 0.5f, false));
    // What w held is replaced; every source gives its N values, whatever its rate.
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(w[k], 0.5f * t.vA[k] + 1.0f * 0.5f) << k;
    // With the flush, an amount gliding to a tiny target becomes and stays 0.
    t.port.SetAmount(1, 1e-38f);
    t.port.tSlots[0].fAmountCourant = 0.0f;
    t.port.EcritGlisse(w, N, 0.5f, false);
    EXPECT_EQ(t.port.tSlots[0].fAmountCourant, 1e-38f);  // snapped, kept without the flush
    t.port.EcritGlisse(w, N, 0.5f, true);
    EXPECT_EQ(t.port.tSlots[0].fAmountCourant, 0.0f);
}

TEST(LecturesPort, LectureScindeeParCadence) {
    stBanc t;
    std::vector<float> vC{-1.0f, 0.0f, 1.0f, 2.0f};
    stEchangeAudio c;
    c.pBuffer = vC.data();
    t.port.Ajoute(&t.a, 1, 0, 0);
    t.port.Ajoute(&t.b, 2, 0, 0);
    t.port.Ajoute(&c, 3, 0, 0);
    t.port.SetAmount(1, 2.0f);
    t.port.SetAmount(2, 4.0f);
    t.port.SetAmount(3, 1.0f);
    // Target amounts: per-sample sources sum into w, the per-frame one stands apart.
    float w[N] = {5.0f, 5.0f, 5.0f, 5.0f};
    auto l = t.port.LitScindee(w, N, false, 0.0f);
    EXPECT_TRUE(l.bTrame);
    EXPECT_TRUE(l.bEchantillon);
    EXPECT_FLOAT_EQ(l.fTrame, 2.0f);
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(w[k], 2.0f * t.vA[k] + vC[k]) << k;
    EXPECT_EQ(t.port.tSlots[0].fAmountCourant, 0.0f);  // no glide step taken
    // With bEcrit the per-sample values add to what w holds.
    float z[N] = {1.0f, 1.0f, 1.0f, 1.0f};
    l = t.port.LitScindee(z, N, false, 0.0f, true);
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(z[k], 1.0f + 2.0f * t.vA[k] + vC[k]) << k;
    // Gliding amounts take one step each.
    float u[N];
    l = t.port.LitScindee(u, N, true, 0.5f);
    EXPECT_FLOAT_EQ(l.fTrame, 0.5f * (0.5f * 4.0f));  // value 0.5, amount half-way to 4
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(u[k], 1.0f * t.vA[k] + 0.5f * vC[k]) << k;
    // Per-frame sources alone leave w unwritten.
    CPortEntree<4> p;
    p.Vide(&t.silence);
    p.Ajoute(&t.b, 1, 0, 0);
    float v[N] = {3.0f, 3.0f, 3.0f, 3.0f};
    l = p.LitScindee(v, N, false, 0.0f);
    EXPECT_FALSE(l.bEchantillon);
    EXPECT_EQ(v[0], 3.0f);
}

TEST(LecturesPort, RejointTrameUnPasParEchantillon) {
    float w[N] = {1.0f, 1.0f, 1.0f, 1.0f};
    float etat = 0.0f;
    RejointTrame(w, N, 1.0f, 0.5f, etat, true);
    // The state steps 0.5, 0.75, 0.875, 0.9375 towards 1, each step added.
    const float pas[N] = {0.5f, 0.75f, 0.875f, 0.9375f};
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(w[k], 1.0f + pas[k]) << k;
    EXPECT_FLOAT_EQ(etat, 0.9375f);
    float e2 = 0.0f;
    RejointTrame(w, N, 1.0f, 0.5f, e2, false);
    for (int k = 0; k < N; ++k) EXPECT_FLOAT_EQ(w[k], pas[k]) << k;
    // A state that ends tiny is flushed to 0.
    float e3 = 1e-30f;
    RejointTrame(w, 1, 0.0f, 1.0f - 1e-9f, e3, false);
    EXPECT_EQ(e3, 0.0f);
}

}  // namespace
