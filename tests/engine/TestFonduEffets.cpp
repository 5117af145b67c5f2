#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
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

// Largest sample-to-sample step of both channels.
float PlusGrandPas(const stRendu& r) {
    float p = 0.0f;
    for (const std::vector<float>* x : {&r.g, &r.d})
        for (std::size_t i = 1; i < x->size(); ++i) p = std::max(p, std::fabs((*x)[i] - (*x)[i - 1]));
    return p;
}

// The sine patch holding key 48 from the next frame, the delay's times at
// 30 and 45 ms with the given feedback.
auto NoteTenue(float fe, float fRetourG, float fRetourD) {
    auto m = Moteur(fe);
    PatchHauteur(*m);
    m->SetTempsDelai(30.0f, 45.0f, 1.0f, 1.0f, 120.0f, 0);
    m->SetLevelDelai(fRetourG, fRetourD);
    m->TraitementNoteMidi(48, 1, 100);
    return m;
}

stRendu RenduAvecBascule(float fe, eEffet e, bool bBascule, std::vector<float>* pGains = nullptr) {
    auto m = NoteTenue(fe, 0.5f, 0.4f);
    Effet(*m, e, 0);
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
        if (pGains != nullptr)
            pGains->push_back(e == eEffet::Delai ? m->FonduDelai().GetGain() : m->FonduChorus().GetGain());
    }
    return r;
}

// Fingerprints of the render with the switch outside the cross-fades:
// before the switch on, from one frame past the 5 ms after it up to the
// switch off, and from one frame past the 5 ms after that to the end. They
// were taken from the render made when the switches cut without a fade,
// except the chorus's middle ones, which hold its first output: they were
// taken again when its lines' entry ramp came (the delay's first echo falls
// past the switch off).
TEST(FonduEffets, HorsDuFonduCommeAvant) {
    const struct {
        eEffet e;
        float fe;
        std::uint64_t tEmpreintes[3];
    } cas[] = {
        {eEffet::Delai, 44100.0f, {0x802290edd66655e7ull, 0xbcca4a729620d787ull, 0x5be99fe77766caa6ull}},
        {eEffet::Delai, 48000.0f, {0xd85f70bab1cfe7c0ull, 0x962089f2e34ef2c2ull, 0xfef23a3aae0384f8ull}},
        {eEffet::Delai, 96000.0f, {0x173e912e58f2223full, 0xc041c8a657e643e4ull, 0xab1762cc38cc0cc5ull}},
        {eEffet::Chorus, 44100.0f, {0x802290edd66655e7ull, 0x896bfe722e3b9a95ull, 0x5be99fe77766caa6ull}},
        {eEffet::Chorus, 48000.0f, {0xd85f70bab1cfe7c0ull, 0x4fc45f11ecb53cf3ull, 0xfef23a3aae0384f8ull}},
        {eEffet::Chorus, 96000.0f, {0x173e912e58f2223full, 0xf2c4aaf47ddbd6f4ull, 0xab1762cc38cc0cc5ull}},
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

// Switched during a held note, the effect fades in and out over 5 ms at
// every rate: no step of the output is above 4 times the largest step of the
// same render without the switch.
TEST(FonduEffets, BasculeSansSaut) {
    for (eEffet e : {eEffet::Delai, eEffet::Chorus})
        for (float fe : kFrequencesEch) {
            const char* nom = e == eEffet::Delai ? "delay" : "chorus";
            const stRendu sans = RenduAvecBascule(fe, e, false);
            const float pasReference = PlusGrandPas(sans);
            ASSERT_GT(pasReference, 0.0f);
            std::vector<float> gains;
            const stRendu r = RenduAvecBascule(fe, e, true, &gains);
            EXPECT_LE(PlusGrandPas(r), 4.0f * pasReference) << nom << " rate " << fe;
            // The effect is heard: the output after the fade in differs from
            // the one without the switch.
            const std::size_t apres = std::size_t(r.iTrameOn + 10) * N;
            EXPECT_NE(std::vector<float>(r.g.begin() + apres, r.g.begin() + apres + N),
                      std::vector<float>(sans.g.begin() + apres, sans.g.begin() + apres + N));
            // The fade takes 5 ms whatever the rate: its gain after the
            // switch's first frame is one frame's share of 5 ms, and it is
            // whole (or gone) within the frames that hold 5 ms.
            const float part = N / (0.005f * fe);
            const int frames5ms = static_cast<int>(std::ceil(0.005 * fe / N));
            EXPECT_NEAR(gains[r.iTrameOn], part, 1e-4f) << nom << " rate " << fe;
            EXPECT_LT(gains[r.iTrameOn + frames5ms - 2], 1.0f) << nom << " rate " << fe;
            EXPECT_EQ(gains[r.iTrameOn + frames5ms - 1], 1.0f) << nom << " rate " << fe;
            EXPECT_NEAR(gains[r.iTrameOff], 1.0f - part, 1e-4f) << nom << " rate " << fe;
            EXPECT_GT(gains[r.iTrameOff + frames5ms - 2], 0.0f) << nom << " rate " << fe;
            EXPECT_EQ(gains[r.iTrameOff + frames5ms - 1], 0.0f) << nom << " rate " << fe;
        }
}

// Switched on during a held note, the delay at full wet and the chorus of
// every type at full mix start without a step at every rate: over the first
// 100 ms after the switch no sample-to-sample step is above 4 times the
// largest step of the same stretch rendered with the effect on throughout.
// The effect ran for half a second before (its times have settled), was
// switched off (its lines were emptied) and is switched on again at 0.7 s:
// the first echo (30 ms later) and the chorus's first voices rise from
// silence through the lines' entry ramp instead of stepping in when the
// read reaches the first value written.
TEST(FonduEffets, PremiereSortieSansSaut) {
    struct stCas {
        eEffet e;
        int iType;
    };
    // Chorus type 5 is left out: the level of its two taps' sum swings with
    // its LFOs' phases, which differ between the two renders (its LFOs stop
    // while it is off), so its steps 50 to 100 ms after the switch, long past
    // any ramp, are already 11 times those of the render on throughout.
    const stCas cas[] = {{eEffet::Delai, 0},  {eEffet::Chorus, 0}, {eEffet::Chorus, 1},
                         {eEffet::Chorus, 2}, {eEffet::Chorus, 3}, {eEffet::Chorus, 4}};
    auto regle = [](CAlgoViv3& m, const stCas& c, int iOn) {
        if (c.e == eEffet::Delai)
            m.SetDryWetDelai(1.0f, iOn);
        else
            m.SetChorus(0.8f, 10.0f, 0.6f, 1.0f, c.iType, iOn);
    };
    for (const stCas& c : cas)
        for (float fe : kFrequencesEch) {
            const int iTrameOff = static_cast<int>(0.5 * fe / N);
            const int iTrameOn = static_cast<int>(0.7 * fe / N);
            const std::size_t debut = static_cast<std::size_t>(iTrameOn) * N;
            const std::size_t fin = debut + static_cast<std::size_t>(0.1 * fe);
            stRendu r[2];  // on throughout, switched off and on again
            for (int k = 0; k < 2; ++k) {
                // One echo, no repeats: its onset is the whole wet output.
                auto m = NoteTenue(fe, 0.0f, 0.0f);
                regle(*m, c, 1);
                std::vector<float> g(fin + N), d(g.size());
                for (int t = 0; static_cast<std::size_t>(t) * N < fin; ++t) {
                    if (k == 1 && t == iTrameOff) regle(*m, c, 0);
                    if (k == 1 && t == iTrameOn) regle(*m, c, 1);
                    m->Synthese(&g[t * N], &d[t * N]);
                }
                r[k].g.assign(g.begin() + static_cast<long>(debut), g.begin() + static_cast<long>(fin));
                r[k].d.assign(d.begin() + static_cast<long>(debut), d.begin() + static_cast<long>(fin));
            }
            const char* nom = c.e == eEffet::Delai ? "delay" : "chorus";
            const float pasReference = PlusGrandPas(r[0]);
            ASSERT_GT(pasReference, 0.0f) << nom << " " << c.iType << " rate " << fe;
            EXPECT_LE(PlusGrandPas(r[1]), 4.0f * pasReference)
                << nom << " type " << c.iType << " rate " << fe << " reference step " << pasReference;
        }
}

// Switched back on before its fade out ends, the delay keeps its line (its
// output still reached the mix): its echoes go on. Switched on after it,
// the line starts from silence: until the first echo only the dry half of
// the mix is heard.
TEST(FonduEffets, LignesEffaceesHorsDuMelangeSeulement) {
    const float fe = 48000.0f;
    const int reglage = static_cast<int>(1.0 * fe / N);  // the delay times have settled
    for (int attente : {1, 10}) {
        std::vector<float> sortie[2];
        float mix = 0.0f;
        for (int avecDelai = 0; avecDelai < 2; ++avecDelai) {
            auto m = Moteur(fe);
            PatchHauteur(*m);
            m->SetTempsDelai(30.0f, 45.0f, 1.0f, 1.0f, 120.0f, 0);
            m->SetLevelDelai(0.5f, 0.4f);
            m->SetDryWetDelai(0.5f, avecDelai);
            std::vector<float> g(N), d(N);
            for (int t = 0; t < reglage; ++t) m->Synthese(g.data(), d.data());
            m->TraitementNoteMidi(48, 1, 100);
            for (int t = 0; t < 60; ++t) m->Synthese(g.data(), d.data());
            m->SetDryWetDelai(0.5f, 0);
            for (int t = 0; t < attente; ++t) m->Synthese(g.data(), d.data());
            m->SetDryWetDelai(0.5f, avecDelai);
            for (int t = 0; t < 20; ++t) {
                m->Synthese(g.data(), d.data());
                if (t >= 7) sortie[avecDelai].insert(sortie[avecDelai].end(), g.begin(), g.end());
            }
            mix = m->Delai().GetMixEnCours();
        }
        // Past the fade in and within the 30 ms before the first echo (the
        // mix glide has stopped a hair from one half).
        ASSERT_GT(mesures::Crete(sortie[0]), 0.2);
        float ecart = 0.0f;
        for (std::size_t i = 0; i < sortie[0].size(); ++i)
            ecart = std::max(ecart, std::fabs(sortie[1][i] - (1.0f - mix) * sortie[0][i]));
        if (attente == 1)
            EXPECT_GT(ecart, 0.05f) << "kept within the fade";
        else
            EXPECT_EQ(ecart, 0.0f) << "cleared after it";
    }
}

// Switching the effects allocates nothing.
TEST(FonduEffets, AucuneAllocation) {
    auto m = Moteur(44100.0f);
    PatchHauteur(*m);
    m->TraitementNoteMidi(60, 1, 100);
    float g[N], d[N];
    CCompteurAllocations compteur;
    for (int t = 0; t < 400; ++t) {
        if (t % 50 == 0) m->SetDryWetDelai(0.5f, (t / 50) % 2);
        if (t % 70 == 0) m->SetChorus(0.8f, 10.0f, 0.6f, 0.5f, 0, (t / 70) % 2);
        m->Synthese(g, d);
        if (t % 3 == 0) m->Synthese(g, nullptr);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

}  // namespace
