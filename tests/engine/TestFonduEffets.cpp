#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/engine/ModesJeuBanc.h"

using namespace banc_modes;

namespace {

// A held note with the delay or the chorus switched on at 100 ms and off
// at 250 ms; the engine frames (before the output's DC blocker) of both
// channels.
enum class eEffet { Delai, Chorus };
constexpr double kSecondesOn = 0.10, kSecondesOff = 0.25, kSecondesFin = 0.40;

void Effet(CAlgoViv3& m, eEffet e, int iOn) {
    if (e == eEffet::Delai)
        m.SetDryWetDelai(0.5f, iOn);
    else
        m.SetChorus(0.8f, 10.0f, 0.6f, 0.5f, 0, iOn);
}

struct stRendu {
    std::vector<float> g, d;
    int iTrameOn = 0, iTrameOff = 0;
};

stRendu RenduAvecBascule(float fe, eEffet e, bool bBascule) {
    auto m = Moteur(fe);
    PatchHauteur(*m);
    m->SetTempsDelai(30.0f, 45.0f, 1.0f, 1.0f, 120.0f, 0);
    m->SetLevelDelai(0.5f, 0.4f);
    Effet(*m, e, 0);
    m->TraitementNoteMidi(48, 1, 100);
    stRendu r;
    r.iTrameOn = static_cast<int>(kSecondesOn * fe / N);
    r.iTrameOff = static_cast<int>(kSecondesOff * fe / N);
    const int fin = static_cast<int>(kSecondesFin * fe / N);
    r.g.resize(static_cast<std::size_t>(fin) * N);
    r.d.resize(r.g.size());
    for (int t = 0; t < fin; ++t) {
        if (bBascule && t == r.iTrameOn) Effet(*m, e, 1);
        if (bBascule && t == r.iTrameOff) Effet(*m, e, 0);
        m->Synthese(&r.g[t * N], &r.d[t * N]);
    }
    return r;
}

// Fingerprints of the render with the switch outside the cross-fades:
// before the switch on, from one frame past the 5 ms after it up to the
// switch off, and from one frame past the 5 ms after that to the end. They
// were taken from the render made when the switches cut without a fade.
TEST(FonduEffets, HorsDuFonduCommeAvant) {
    const struct {
        eEffet e;
        float fe;
        std::uint64_t tEmpreintes[3];
    } cas[] = {
        {eEffet::Delai, 44100.0f, {0x802290edd66655e7ull, 0xbcca4a729620d787ull, 0x5be99fe77766caa6ull}},
        {eEffet::Delai, 48000.0f, {0xd85f70bab1cfe7c0ull, 0x962089f2e34ef2c2ull, 0xfef23a3aae0384f8ull}},
        {eEffet::Delai, 96000.0f, {0x173e912e58f2223full, 0xc041c8a657e643e4ull, 0xab1762cc38cc0cc5ull}},
        {eEffet::Chorus, 44100.0f, {0x802290edd66655e7ull, 0x9a665816e9106c6dull, 0x5be99fe77766caa6ull}},
        {eEffet::Chorus, 48000.0f, {0xd85f70bab1cfe7c0ull, 0x2d71d5fb69b0cc5cull, 0xfef23a3aae0384f8ull}},
        {eEffet::Chorus, 96000.0f, {0x173e912e58f2223full, 0xba0502a1d58ed62dull, 0xab1762cc38cc0cc5ull}},
    };
    for (const auto& c : cas) {
        const stRendu r = RenduAvecBascule(c.fe, c.e, true);
        const int marge = static_cast<int>(std::ceil(0.005 * c.fe / N)) + 1;
        const std::size_t bornes[3][2] = {{0, std::size_t(r.iTrameOn) * N},
                                          {std::size_t(r.iTrameOn + marge) * N, std::size_t(r.iTrameOff) * N},
                                          {std::size_t(r.iTrameOff + marge) * N, r.g.size()}};
        for (int s = 0; s < 3; ++s) {
            const std::uint64_t h = Empreinte(r.d, bornes[s][0], bornes[s][1], Empreinte(r.g, bornes[s][0], bornes[s][1]));
            EXPECT_EQ(h, c.tEmpreintes[s]) << (c.e == eEffet::Delai ? "delay" : "chorus") << " rate " << c.fe
                                           << " segment " << s << " fingerprint 0x" << std::hex << h;
        }
    }
}

}  // namespace
