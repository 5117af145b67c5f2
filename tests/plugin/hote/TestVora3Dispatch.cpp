// Parameters through the module's entries, as a host sends them: automation
// moves the sound, re-applying 0..191 rebuilds the engine from the program,
// the host's changes never mark the program, names reach the host within
// its limits, and no index or value faults.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BancVora3.h"
#include "plugin/CTableParametres.h"
#include "platform/vst/ProprietesVst.h"
#include "support/CompteurAllocations.h"
#include "support/DansUnProcessus.h"
#include "support/Mesures.h"

using namespace banc_vora3;

namespace {

// Byte position of program A's modified mark in the stored-state block.
constexpr std::size_t kOffsetModifieA = 4 + 9088;

struct stReglage {
    int iIndex;
    float fValeur;
};

// A held note 69 past its attack, with the given parameters sent first.
std::vector<float> NoteTenue(double fe, const std::vector<stReglage>& r, double dSecondes = 0.5) {
    CInstance i(fe);
    EXPECT_TRUE(i.Charge());
    i.Stabilise();
    for (const stReglage& x : r) i.EcritParametre(x.iIndex, x.fValeur);
    i.Evenements({Midi(0, 0x90, 69, 100)});
    const int n = i.Echantillons(dSecondes);
    std::vector<float> g = i.Gauche(n);
    return std::vector<float>(g.begin() + n / 2, g.end());
}

int LitInt(const std::vector<unsigned char>& b, std::size_t o) {
    int v = 0;
    std::memcpy(&v, b.data() + o, sizeof v);
    return v;
}

}  // namespace

// Automated parameters change what is heard: the oscillator's range moves
// the pitch by octaves, the output filter cuts the note, the general level
// scales it, the oscillator's level silences it.
TEST(Vora3Dispatch, AutomationChangeLeSon) {
    for (double fe : {44100.0, 48000.0, 96000.0}) {
        // Range switch of oscillator 1: two octaves a position ("+1 oct.",
        // "+3 oct.", "-1 oct.").
        struct {
            float v;
            double f;
        } const ranges[] = {{0.6f, 440.0}, {0.75f, 1760.0}, {0.4f, 110.0}};
        for (const auto& c : ranges) {
            const std::vector<float> x = NoteTenue(fe, {{108, c.v}});
            const double f = mesures::FrequenceParPassagesZero(x, fe);
            EXPECT_NEAR(mesures::EcartCents(f, c.f), 0.0, 3.0) << "rate " << fe << " range " << c.v << " heard " << f;
        }
    }
    const double fe = 48000.0;
    const double aRef = mesures::AmplitudeA(NoteTenue(fe, {}), 440.0, fe);
    ASSERT_GT(aRef, 0.01);
    // Both output channels through their low-pass at 50 Hz: the note three
    // octaves above is cut by more than 20 dB; at 20 kHz it passes. One
    // channel alone halves it (both channels are panned to the centre).
    const double aCoupe =
        mesures::AmplitudeA(NoteTenue(fe, {{122, 0.0f}, {123, 0.0f}, {57, 0.0f}, {58, 0.0f}}), 440.0, fe);
    const double aUn = mesures::AmplitudeA(NoteTenue(fe, {{122, 0.0f}, {57, 0.0f}}), 440.0, fe);
    const double aOuvert =
        mesures::AmplitudeA(NoteTenue(fe, {{122, 0.0f}, {123, 0.0f}, {57, 1.0f}, {58, 1.0f}}), 440.0, fe);
    EXPECT_LT(aCoupe, 0.1 * aRef);
    EXPECT_NEAR(aUn / aRef, 0.5, 0.05);
    EXPECT_NEAR(aOuvert / aRef, 1.0, 0.05);
    // General level 0.5 -> 1.0: its table goes from 0.5 to 2, four times louder.
    const double aFort = mesures::AmplitudeA(NoteTenue(fe, {{100, 1.0f}}), 440.0, fe);
    EXPECT_NEAR(aFort / aRef, 4.0, 0.1);
    // Oscillator 1's sine level at 0: nothing left.
    EXPECT_LT(mesures::Rms(NoteTenue(fe, {{2, 0.0f}})), 1e-4);
}

// Sending every index 0..191 its own stored value again changes nothing: the
// render is the same to the last bit. Instances draw their random values
// (oscillator drift, noise) from the process, so each render runs in a child
// process forked from the same state; a render without the re-application is
// the reference, a second one shows the renders are comparable.
TEST(Vora3Dispatch, ReapplicationIdentiqueAuBitPres) {
    auto rendu = [](bool bReapplique) {
        CInstance i(44100.0);
        EXPECT_TRUE(i.Charge());
        i.EcritParametre(100, 0.6f);
        i.EcritParametre(14, 0.3f);
        i.Stabilise();
        // 153 is the keyboard's trigger button: a direct call presses it (a
        // program's re-application runs with the loading flag, which keeps it up).
        if (bReapplique)
            for (int k = 0; k < 2; ++k)
                for (int p = 0; p <= 191; ++p)
                    if (p != 153) i.EcritParametre(p, i.LitParametre(p));
        i.Evenements({Midi(0, 0x90, 64, 100), Midi(0, 0x90, 69, 90)});
        return i.Gauche(i.Echantillons(0.4));
    };
    const std::vector<float> a = DansUnProcessus([&] { return rendu(false); });
    const std::vector<float> t = DansUnProcessus([&] { return rendu(false); });
    const std::vector<float> b = DansUnProcessus([&] { return rendu(true); });
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), t.size());
    ASSERT_EQ(std::memcmp(a.data(), t.data(), a.size() * sizeof(float)), 0) << "renders not comparable";
    ASSERT_EQ(a.size(), b.size());
    EXPECT_GT(mesures::Rms(a), 0.01);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

// A stored state loaded into a running instance reaches its engine before
// the next block, with no idle tick: the loaded output filter cuts the note
// at once, as in the instance that saved it; applying 0..191 again from the
// program changes nothing more.
TEST(Vora3Dispatch, EtatChargeAppliqueAuBlocSuivant) {
    const double fe = 44100.0;
    std::vector<unsigned char> bloc;
    {
        CInstance s(fe);
        ASSERT_TRUE(s.Charge());
        for (int p : {122, 123, 57, 58}) s.EcritParametre(p, 0.0f);
        bloc = s.Chunk();
    }
    CInstance i(fe);
    ASSERT_TRUE(i.Charge());
    i.Stabilise();
    auto note = [&i, fe] {
        i.Evenements({Midi(0, 0x90, 69, 100)});
        const int n = i.Echantillons(0.4);
        std::vector<float> g = i.Gauche(n);
        i.Evenements({Midi(0, 0x80, 69, 0)});
        i.Gauche(i.Echantillons(1.0));
        return mesures::AmplitudeA(g.data() + n / 2, static_cast<std::size_t>(n / 2), 440.0, fe);
    };
    const double aAvant = note();
    ASSERT_EQ(i.SetChunk(bloc), 0);
    EXPECT_EQ(i.LitParametre(57), 0.0f);
    const double aCharge = note();
    for (int p = 0; p <= 191; ++p) i.EcritParametre(p, i.LitParametre(p));
    const double aApres = note();
    EXPECT_GT(aAvant, 0.01) << "the start-up program";
    EXPECT_LT(aCharge, 0.1 * aAvant) << "the loaded state plays from the next block";
    EXPECT_NEAR(aApres, aCharge, 0.1 * aCharge + 1e-6);
}

// The host's automation never marks the program modified.
TEST(Vora3Dispatch, AutomationDeLHoteNeMarquePas) {
    CInstance i;
    ASSERT_TRUE(i.Charge());
    i.Stabilise();
    ASSERT_EQ(LitInt(i.Chunk(), kOffsetModifieA), 0);
    for (int p : {0, 5, 14, 64, 65, 100, 107, 129, 151}) i.EcritParametre(p, 0.3f);
    EXPECT_EQ(LitInt(i.Chunk(), kOffsetModifieA), 0);
    EXPECT_EQ(i.LitParametre(129), 1.0f / 6.0f) << "stored quantised";
}

// Short names reach the host whole, in the nine bytes hosts give; properties name the
// switches; indices outside the host's parameters answer nothing.
TEST(Vora3Dispatch, NomsEtProprietesPourLHote) {
    CInstance i;
    ASSERT_TRUE(i.Charge());
    // Every host parameter's name as the table holds it, its eight
    // characters and the terminator, so 18 and 20 stay apart; nothing past
    // the nine bytes is written; indices outside the host's 152 read empty.
    for (int p = -1; p <= kNbParametresHote; ++p) {
        char t[32];
        std::memset(t, 'X', sizeof t);
        i.hote.Dispatch(effGetParamName, p, 0, t);
        for (std::size_t k = 9; k < sizeof t; ++k) ASSERT_EQ(t[k], 'X') << "written past the host's buffer";
        const stParametre* l = CTableParametres::Ligne(p);
        const bool bHote = p >= 0 && p < kNbParametresHote;
        EXPECT_EQ(std::string(t), bHote ? std::string(l->sNomCourt) : std::string()) << p;
        if (bHote) {
            EXPECT_EQ(std::strlen(t), 8u) << p;
        }
    }
    char t18[16], t20[16];
    i.hote.Dispatch(effGetParamName, 18, 0, t18);
    i.hote.Dispatch(effGetParamName, 20, 0, t20);
    EXPECT_STREQ(t18, "EnvVcaOn");
    EXPECT_STREQ(t20, "EnvVcaOf");
    struct {
        int iIndex;
        VstIntPtr r;
        int iFlags, iPas;
    } const props[] = {{107, 1, kVstParameterIsSwitch, 2}, {108, 1, kVstParameterIsSwitch, 5},
                       {110, 1, kVstParameterIsSwitch, 5}, {14, 1, 0, 0},
                       {152, 0, 0, 0},                     {-3, 0, 0, 0}};
    for (const auto& c : props) {
        VstParameterProperties p{};
        EXPECT_EQ(i.hote.Dispatch(effGetParameterProperties, c.iIndex, 0, &p), c.r) << c.iIndex;
        if (c.r == 0) continue;
        EXPECT_EQ(p.flags & kVstParameterIsSwitch, c.iFlags) << c.iIndex;
        EXPECT_EQ(p.stepInteger, c.iPas) << c.iIndex;
    }
}

// Every index from -10 to 310 with extreme values, through every parameter
// entry and request of the host, then a render: no fault and finite audio.
TEST(Vora3Dispatch, FuzzParLesEntreesDeLHote) {
    CInstance i(44100.0, 256);
    ASSERT_TRUE(i.Charge());
    i.Stabilise();
    i.Evenements({Midi(0, 0x90, 60, 100), Midi(0, 0x90, 67, 100)});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float valeurs[] = {nan, inf, -inf, 1e30f, -1e30f, 0.0f, 1.0f, 0.37f};
    for (float v : valeurs) {
        for (int p = -10; p <= 310; ++p) {
            i.EcritParametre(p, v);
            i.LitParametre(p);
            char t[256];
            i.hote.Dispatch(effGetParamName, p, 0, t);
            i.hote.Dispatch(effGetParamLabel, p, 0, t);
            i.hote.Dispatch(effGetParamDisplay, p, 0, t);
            VstParameterProperties pr{};
            i.hote.Dispatch(effGetParameterProperties, p, 0, &pr);
            i.hote.Dispatch(effCanBeAutomated, p, 0, nullptr);
        }
        const std::vector<float> g = i.Gauche(2048, 256);
        for (float x : g) ASSERT_TRUE(std::isfinite(x)) << "value " << v;
    }
}

// Automation sent between blocks, as hosts do from the audio thread,
// allocates nothing.
TEST(Vora3Dispatch, AutomationSansAllocation) {
    CInstance i(44100.0, 256);
    ASSERT_TRUE(i.Charge());
    i.Stabilise();
    std::vector<float> g(256), d(256);
    float* s[2] = {g.data(), d.data()};
    i.Evenements({Midi(0, 0x90, 69, 100)});
    CCompteurAllocations compteur;
    for (int b = 0; b < 100; ++b) {
        const float v = static_cast<float>(b % 10) / 10.0f;
        for (int p : {14, 57, 100, 0, 34, 88, 97, 92, 108, 176}) i.EcritParametre(p, v);
        i.hote.Traite(nullptr, s, 256);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}
