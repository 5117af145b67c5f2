// The one rule of "*": a program differs from a stored preset in what the
// preset's files hold (values as the value file writes them, a switch by
// its position, the matrices, the preset numbers, the sequence's steps in
// use, the name and the group texts), never in what is played or looked at
// (the wheel, the bend, the view's floats, the sequencer's last values, the
// marks, the revision, the dates). The fingerprint says the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "ProgrammesEssai.h"
#include "presets/CEcartPreset.h"
#include "presets/ChampsProgramme.h"
#include "support/CompteurAllocations.h"

namespace {

// Index 10 a switch of two positions; the step count a plain stand-in
// (2 + 126 v steps).
constexpr int kIndexSwitch = 10;
class CJeuEssai : public CEcartPreset::CJeu {
public:
    int ParamVersNbrClock(float* p) override {
        const int n = 2 + static_cast<int>(std::clamp(*p, 0.0f, 1.0f) * 126.0f);
        *p = static_cast<float>(n - 2) / 126.0f;
        return n;
    }
    float ValeurJouee(int iIndex, float f) override { return iIndex == kIndexSwitch ? (f >= 0.5f ? 1.0f : 0.0f) : f; }
};

float& FloatIndex(ParamProgramme_3_0& p, int iIndex) {
    return *reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) + sChampsProgramme[ChampParIndex(iIndex)].iOffset);
}

struct stCas {
    const char* sNom;
    bool bCompte;
    std::function<void(ParamProgramme_3_0&)> f;
};

const stCas tCas[] = {
    // What the files hold.
    {"a knob", true, [](ParamProgramme_3_0& p) { FloatIndex(p, 0) = 0.61f; }},
    {"the global tune", true, [](ParamProgramme_3_0& p) { FloatIndex(p, 101) = 0.31f; }},
    {"a switch to its other position", true, [](ParamProgramme_3_0& p) { FloatIndex(p, kIndexSwitch) = 0.2f; }},
    {"a pin", true, [](ParamProgramme_3_0& p) { p.mParametres.zMatrices.m2.fSwitch[7] = 0.5f; }},
    {"a pin of the sequencer's matrix", true,
     [](ParamProgramme_3_0& p) { p.mParametres.zMatrices.m2.fSwitchSeqTrigg[3] = -1.0f; }},
    {"the matrix preset number", true, [](ParamProgramme_3_0& p) { p.mParametres.iNumPresetMatrice = 4; }},
    {"the sequencer preset number", true, [](ParamProgramme_3_0& p) { p.mParametres.iNumPresetSequencer = 2; }},
    {"a step in use", true, [](ParamProgramme_3_0& p) { p.mParametres.fSequenceur[3][1] = 0.123f; }},
    {"the step count", true, [](ParamProgramme_3_0& p) { FloatIndex(p, 131) = 0.9f; }},
    {"the name", true, [](ParamProgramme_3_0& p) { std::strcpy(p.mInfo.sNomPreset, "Other"); }},
    {"the author", true, [](ParamProgramme_3_0& p) { std::strcpy(p.mInfo.sNomAuteur, "Someone"); }},
    {"the type group", true, [](ParamProgramme_3_0& p) { std::strcpy(p.mInfo.sNomType, "Mytype"); }},
    {"the feeling", true, [](ParamProgramme_3_0& p) { std::strcpy(p.mInfo.sNomFeeling, "Calm"); }},
    // What is played or looked at, or what the files do not hold.
    {"the modulation wheel", false, [](ParamProgramme_3_0& p) { FloatIndex(p, 65) = 0.77f; }},
    {"the pitch bend", false, [](ParamProgramme_3_0& p) { p.mParametres.fPitchBend = 0.2f; }},
    {"the page shown", false, [](ParamProgramme_3_0& p) { FloatIndex(p, 166) = 0.9f; }},
    {"the sequencer display's curves and zoom", false,
     [](ParamProgramme_3_0& p) {
         for (int i = 167; i <= 174; ++i) FloatIndex(p, i) = 0.9f;
     }},
    {"the sequencer's last values A..F", false,
     [](ParamProgramme_3_0& p) { std::fill_n(p.mParametres.fDernieresValeurs, 6, 0.33f); }},
    {"a step past the count", false, [](ParamProgramme_3_0& p) { p.mParametres.fSequenceur[0][120] = 0.9f; }},
    {"the marks", false,
     [](ParamProgramme_3_0& p) {
         p.mParametres.iModifie = p.mParametres.iModifieAffiche = 1;
         p.mParametres.iModifieMatrice = p.mParametres.iModifieSequencer = 1;
     }},
    {"the revision", false, [](ParamProgramme_3_0& p) { p.mParametres.iRevision = 9; }},
    {"the host's program name", false, [](ParamProgramme_3_0& p) { std::strcpy(p.mParametres.sNomProgramme, "Slot"); }},
    {"the creation date", false, [](ParamProgramme_3_0& p) { std::strcpy(p.mInfo.sDateCreation, "2001-01-01"); }},
    {"a knob below the file's six decimals", false, [](ParamProgramme_3_0& p) { FloatIndex(p, 0) = 0.5f + 1e-8f; }},
    {"a switch within its position", false, [](ParamProgramme_3_0& p) { FloatIndex(p, kIndexSwitch) = 0.7f; }},
};

// The preset: a varied program with the values the cases start from.
ParamProgramme_3_0 Preset() {
    ParamProgramme_3_0 p = ProgrammeVarie();
    FloatIndex(p, 0) = 0.5f;
    FloatIndex(p, kIndexSwitch) = 0.6f;
    FloatIndex(p, 131) = 0.1f;  // 14 steps
    std::strcpy(p.mInfo.sNomPreset, "Preset");
    return p;
}

}  // namespace

TEST(CEcartPreset, CeQueTientUnPresetCompteLeJeuEtLaVueJamais) {
    CJeuEssai jeu;
    const auto preset = std::make_unique<ParamProgramme_3_0>(Preset());
    EXPECT_FALSE(CEcartPreset::Differe(*preset, *preset, jeu));
    for (const stCas& c : tCas) {
        auto programme = std::make_unique<ParamProgramme_3_0>(*preset);
        c.f(*programme);
        EXPECT_EQ(CEcartPreset::Differe(*programme, *preset, jeu), c.bCompte) << c.sNom;
        EXPECT_EQ(CEcartPreset::Differe(*preset, *programme, jeu), c.bCompte) << c.sNom << ", the other way";
        EXPECT_EQ(CEcartPreset::Empreinte(*programme, jeu) != CEcartPreset::Empreinte(*preset, jeu), c.bCompte)
            << c.sNom << ", by the fingerprint";
    }
}

TEST(CEcartPreset, ComparerNAlloueRien) {
    // The engine's owner compares on the audio thread.
    CJeuEssai jeu;
    const auto preset = std::make_unique<ParamProgramme_3_0>(Preset());
    auto programme = std::make_unique<ParamProgramme_3_0>(*preset);
    programme->mParametres.fSequenceur[8][13] = 0.25f;
    CCompteurAllocations c;
    EXPECT_TRUE(CEcartPreset::Differe(*programme, *preset, jeu));
    EXPECT_FALSE(CEcartPreset::Differe(*preset, *preset, jeu));
    EXPECT_EQ(c.Nombre(), 0u);
}
