// The instrument's private dispatcher requests as a host (or a wrapper) sends
// them through the built module: the latency, the engine restart, the value
// and unit texts, the editor requests without an editor, the undefined
// requests, the vendor-specific wheel request, and null pointers.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BancVora3.h"
#include "platform/vst/ProprietesVst.h"
#include "support/Mesures.h"

using namespace banc_vora3;

namespace {

// Opcodes of the private requests: request r is opcode -(r + 1).
constexpr VstInt32 Privee(int r) { return -(r + 1); }
constexpr VstInt32 kDessin = Privee(0), kSouris = Privee(1), kRoulette = Privee(2);
constexpr VstInt32 kRedemarrage = Privee(3), kLatence = Privee(9);
constexpr VstInt32 kTexteValeur = Privee(10), kTexteUnite = Privee(11), kIndexSousPoint = Privee(12);

double RmsDe(const std::vector<float>& x) { return mesures::Rms(x); }

}  // namespace

// Request 9 writes one engine frame in milliseconds: 44 samples at the rate
// (44 / 44.1 = 0.99773 ms at 44.1 kHz); it answers 0. A null pointer answers
// 0 and writes nothing.
TEST(Vora3Prives, LatenceDUneTrameEnMillisecondes) {
    const struct {
        double dFreqEch, dMs;
    } cas[] = {{44100.0, 0.99773}, {48000.0, 0.91667}, {96000.0, 0.45833}};
    for (const auto& c : cas) {
        CInstance i(c.dFreqEch, 512, true, false);
        ASSERT_TRUE(i.Charge());
        float f = -1.0f;
        EXPECT_EQ(i.hote.Dispatch(kLatence, 0, 0, &f), 0);
        EXPECT_NEAR(f, c.dMs, 1e-5) << c.dFreqEch;
        EXPECT_EQ(i.hote.Dispatch(kLatence, 0, 0, nullptr), 0);
    }
}

// Request 3 restarts the engine: every envelope goes back to rest, so a held
// note falls silent (its gate is gone until the next note-on) while the same
// note without the request keeps sounding; the next note plays again.
TEST(Vora3Prives, RedemarrageDuMoteur) {
    CInstance i;
    ASSERT_TRUE(i.Charge());
    i.Stabilise();
    i.Evenements({Midi(0, 0x90, 69, 100)});
    const int n = i.Echantillons(0.3);
    const double dTenue = RmsDe(i.Gauche(n));
    ASSERT_GT(dTenue, 0.01) << "the held note sounds";
    const double dToujours = RmsDe(i.Gauche(n));
    EXPECT_NEAR(dToujours, dTenue, 0.5 * dTenue) << "and keeps sounding";
    EXPECT_EQ(i.hote.Dispatch(kRedemarrage), 0);
    std::vector<float> g = i.Gauche(2 * n);
    const double dApres = RmsDe(std::vector<float>(g.begin() + n, g.end()));
    EXPECT_LT(dApres, 0.01 * dTenue) << "the restarted engine let the held note go";
    i.Evenements({Midi(0, 0x80, 69, 0), Midi(1, 0x90, 69, 100)});
    EXPECT_GT(RmsDe(i.Gauche(n)), 0.3 * dTenue) << "a new note plays";
}

// Requests 10 and 11 hand out pointers to the value text of the option for
// a parameter and to its unit text; pitch bend (64) at its centre reads
// 50.00 %. Any index is safe; a null pointer answers 0.
TEST(Vora3Prives, TextesDeValeurEtDUnite) {
    CInstance i(44100.0, 512, true, false);
    ASSERT_TRUE(i.Charge());
    char* p = nullptr;
    EXPECT_EQ(i.hote.Dispatch(kTexteValeur, 64, 0, &p, 0.5f), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "50.00");
    p = nullptr;
    EXPECT_EQ(i.hote.Dispatch(kTexteUnite, 64, 0, &p), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "%");
    for (int k : {-1, 152, 291, 100000, INT_MIN}) {
        p = nullptr;
        EXPECT_EQ(i.hote.Dispatch(kTexteValeur, k, 0, &p, 0.5f), 0);
        ASSERT_NE(p, nullptr);
        EXPECT_LT(std::strlen(p), 512u);
        p = nullptr;
        EXPECT_EQ(i.hote.Dispatch(kTexteUnite, k, 0, &p), 0);
        ASSERT_NE(p, nullptr);
        EXPECT_LT(std::strlen(p), 512u);
    }
    EXPECT_EQ(i.hote.Dispatch(kTexteValeur, 64, 0, nullptr, 0.5f), 0);
    EXPECT_EQ(i.hote.Dispatch(kTexteUnite, 64, 0, nullptr), 0);
}

// Without an editor the editor requests do nothing: draw, mouse and wheel
// (private and old opcodes) answer 0, the control under a point -1, the
// vendor-specific wheel 0. Requests 4..8 and every opcode below -13 answer 0
// and leave the stored state and the place behind the pointer as they were.
// The editor's old mouse entry answers 1 (its only effect, closing an open
// Help overlay, needs an open window); without an editor the request answers 0.
#ifdef VORA3_AVEC_EDITEUR
constexpr VstIntPtr kReponseSouris = 1;
#else
constexpr VstIntPtr kReponseSouris = 0;
#endif

TEST(Vora3Prives, RequetesSansEffet) {
    CInstance i(44100.0, 512, true, false);
    ASSERT_TRUE(i.Charge());
    const std::vector<unsigned char> avant = i.Chunk();
    ASSERT_FALSE(avant.empty());
    ERect r{0, 0, 10, 10};
    EXPECT_EQ(i.hote.Dispatch(kDessin, 0, 0, &r), 0);
    EXPECT_EQ(i.hote.Dispatch(kDessin, 0, 0, nullptr), 0);
    EXPECT_EQ(i.hote.Dispatch(kSouris, 10, 20), kReponseSouris);
    EXPECT_EQ(i.hote.Dispatch(kRoulette, 0, 0, nullptr, 1.0f), 0);
    EXPECT_EQ(i.hote.Dispatch(kIndexSousPoint, 100, 0, nullptr, 50.0f), -1);
    EXPECT_EQ(i.hote.Dispatch(effEditDraw, 0, 0, nullptr), 0);
    EXPECT_EQ(i.hote.Dispatch(effEditMouse, 10, 20), kReponseSouris);
    EXPECT_EQ(i.hote.Dispatch(effVendorSpecific, CodeQuatreCar("stCA"), CodeQuatreCar("Whee"), nullptr, 1.0f), 0);
    EXPECT_EQ(i.hote.Dispatch(effVendorSpecific, CodeQuatreCar("stCA"), 0, nullptr, 1.0f), 0);
    for (VstInt32 op : {Privee(4), Privee(5), Privee(6), Privee(7), Privee(8), Privee(13), Privee(14), -100, INT_MIN}) {
        float fTemoin = 12.5f;
        EXPECT_EQ(i.hote.Dispatch(op, 64, 64, &fTemoin, 0.5f), 0) << op;
        EXPECT_EQ(fTemoin, 12.5f) << op;
        EXPECT_EQ(i.hote.Dispatch(op, 0, 0, nullptr), 0) << op;
    }
    EXPECT_EQ(i.Chunk(), avant);
}
