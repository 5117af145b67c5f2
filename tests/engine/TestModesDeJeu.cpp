#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "tests/engine/ModesJeuBanc.h"

using namespace banc_modes;

namespace {

// ---------------------------------------------------------------- "Circular Poly"

// A scripted performance: one action per listed frame (notes, pedal).
struct stAction {
    int iTrame;
    int iNote;      // -1: the pedal
    int iOn;
    int iVelocite;  // pedal: unused
};
constexpr stAction kPartition[] = {
    {0, 60, 1, 100},  {10, 64, 1, 90},  {20, 67, 1, 80},   {30, 72, 1, 70},  {40, 76, 1, 110},
    {60, 64, 0, 0},   {80, 60, 0, 0},   {100, -1, 1, 0},   {105, 67, 0, 0},  {110, 67, 1, 60},
    {120, -1, 0, 0},  {130, 72, 0, 0},  {130, 76, 0, 0},   {140, 48, 1, 100}, {140, 55, 1, 100},
    {170, 48, 0, 0},  {170, 55, 0, 0},
};
constexpr int kTramesPartition = 220;

std::vector<float> JouePartition(CAlgoViv3& m) {
    std::vector<float> tout, g, d;
    for (int t = 0; t < kTramesPartition; ++t) {
        for (const stAction& a : kPartition) {
            if (a.iTrame != t) continue;
            if (a.iNote < 0)
                m.SetFootSwitch(a.iOn, -1);
            else
                m.TraitementNoteMidi(a.iNote, a.iOn, a.iVelocite);
        }
        Trames(m, 1, g, d);
        tout.insert(tout.end(), g.begin(), g.end());
        tout.insert(tout.end(), d.begin(), d.end());
    }
    return tout;
}

// The circular mode renders the performance exactly as it did before the
// other modes were built (the fingerprints were taken from that render).
TEST(ModesDeJeu, CirculaireInchange) {
    const struct {
        float fe;
        std::uint64_t empreinte;
    } cas[] = {{44100.0f, 0x31caa85edb23e9b2ull}, {96000.0f, 0x940048e95e118bb5ull}};
    for (const auto& c : cas) {
        auto m = Moteur(c.fe);
        PatchHauteur(*m);
        m->SetNbrPolyphonie(4);
        m->SelectModeJeux(0, -1, 1);
        const std::vector<float> x = JouePartition(*m);
        const std::uint64_t e = Empreinte(x, 0, x.size());
        EXPECT_EQ(e, c.empreinte) << "rate " << c.fe << " fingerprint 0x" << std::hex << e;
    }
}

}  // namespace
