/*
 * Exercises the parameter table by index: short and long names, units, host properties, MIDI-learn
 * eligibility, preset keys, addresses inside a stored program and factory defaults, probing past
 * the host range, in the gaps and at negative indices as well. The static lookups are called on
 * the class itself, while names, units, properties and the save button's look go through a table
 * built on a CFauxEtatParametres that each case fills first. Expected strings are compared
 * exactly, trailing blanks included, because the short names are fixed-width.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "plugin/CTableParametres.h"
#include "presets/ChampsProgramme.h"
#include "tests/plugin/FauxEtatParametres.h"

namespace {

// The host's short names, index by index, blanks included.
const char* const kNomsCourts[kNbParametresHote] = {
    "O1CTune ", "O1Width ", "O1SinVol", "O1SawVol", "O2CTune ", "O2Width ", "O2SquVol", "O2SawVol",
    "O3CTune ", "O3Width ", "O3SquVol", "O3SawVol", "NoiColor", "NoiVolum", "FiltrFre", "FiltrRes",
    "FiltrLev", "EnvVcaAt", "EnvVcaOn", "EnvVcaDc", "EnvVcaOf", "VcaLevel", "EnvVcaLv", "EnvSp1At",
    "EnvSp1On", "EnvSp1Dc", "EnvSp1Of", "EnvSp1Lv", "EnvSp2At", "EnvSp2On", "EnvSp2Dc", "EnvSp2Of",
    "EnvSp2Lv", "LfoWidth", "LfoRate ", "LfoDelay", "LfoFadIn", "LfoLevel", "S&HLevel", "S&H Rate",
    "ProcAtta", "ProcRele", "ProcLev ", "RingMLev", "RevrbMix", "RevrbLev", "Inpu1Lev", "Inpu2Lev",
    "InGatNiv", "InGatOpe", "InGatClo", "InGatAtt", "InGatRel", "PanLeft ", "PanRight", "Outp1Lev",
    "Outp2Lev", "Out1Freq", "Out2Freq", "StiRangV", "StiRangH", "StickVrt", "StickHrz", "Glide   ",
    "PtchBend", "ModWheel", "Detune  ", "PitQual ", "PitZero ", "PitLowFr", "PitHigFr", "PitOuLev",
    "TrnsSens", "TrnsTime", "TrnsRels", "TrnsOuLe", "Env.FAtt", "Env.FRel", "Env.FLev", "ARangSeq",
    "BRangSeq", "CRangSeq", "DRangSeq", "ERangSeq", "FRangSeq", "SlewASeq", "SlewCSeq", "SlewESeq",
    "ClkRtSeq", "SusTiSq1", "SusTiSq2", "SusTiSq3", "DelLTime", "DelRTime", "DelLFdB ", "DelRFdB ",
    "DelDryWt", "ChorSpd ", "ChorAmnt", "ChorDryW", "GenLevel", "GenTune ", "WheeRang", "VeloRang",
    "AftrRang", "Key1Rang", "Key2Rang", "OnGenOn ", "O1Range ", "O2Range ", "O3Range ", "EnvVcATy",
    "EnvSp1Ty", "EnvSp2Ty", "Lfo Wave", "LfoSync ", "S&HSynch", "ProcType", "ProcInv ", "FiltType",
    "PitSnap ", "PitRange", "Out1FSel", "Out2FSel", "LegatoOn", "PortamOn", "GlisseOn", "Priority",
    "PBndRang", "LayerSes", "StepSequ", "EvtNbrSq", "KeybSequ", "ReverSeq", "3VoicSeq", "TSyncSeq",
    "NextStSq", "StartSeq", "StopSequ", "ResetSeq", "AValuSeq", "BValuSeq", "CValuSeq", "DValuSeq",
    "EValuSeq", "FValuSeq", "DelSyncr", "DelOn/Of", "ChorOnOf", "ChorType", "RevrbTyp", "KeybHold",
};

// Filling the buffer with '#' shows whether the call wrote anything: an empty result means it put
// a terminator at the start, not that the buffer was blank already.
std::string NomCourt(int i) {
    char t[16];
    std::memset(t, '#', sizeof(t));
    // The size given is the name length plus one for the terminator, so a full 8-character name
    // fits exactly.
    CTableParametres::getParameterName(i, t, kTailleNomCourt + 1);
    return t;
}

// Every host parameter answers its 8 characters; 290 is the one named index
// above them; every other index, negative ones included, is empty.
TEST(TableParametres, NomsCourtsExacts) {
    // Every host index is compared with the table above, and its length is checked as well, so a
    // name missing its padding blanks fails even if the text matches.
    for (int i = 0; i < kNbParametresHote; ++i) {
        EXPECT_EQ(NomCourt(i), kNomsCourts[i]) << "index " << i;
        EXPECT_EQ(NomCourt(i).size(), 8u) << "index " << i;
    }
    EXPECT_EQ(NomCourt(290), "FxRout  ");
    // The probes sit on the edges: just past the host range, inside the gap before 290, on either
    // side of 290, and far above and below.
    for (int i : {-10, -1, 152, 153, 176, 199, 289, 291, 298, 299, 100000}) EXPECT_EQ(NomCourt(i), "") << i;
}

// A host buffer smaller than the name gets a cut, terminated name and
// nothing written past it.
TEST(TableParametres, NomCourtBorne) {
    char t[12];
    std::memset(t, '#', sizeof(t));
    // A size of 5 leaves room for four characters and the terminator, so "Glide   " comes back as
    // "Glid".
    CTableParametres::getParameterName(63, t, 5);
    EXPECT_STREQ(t, "Glid");
    // Bytes from the given size onward keep their '#', which shows nothing is written past the
    // host's bound.
    for (int k = 5; k < 12; ++k) EXPECT_EQ(t[k], '#') << k;
    // Passes as long as a null buffer is tolerated; there is nothing to check afterwards.
    CTableParametres::getParameterName(63, nullptr, 9);  // no buffer: nothing happens
}

// One long-name case: iTypeIndex is the stored envelope-type value to set before the table is
// built, and iMode is passed straight as ParamName's mode argument.
struct CasNomLong {
    int iIndex;
    int iTypeIndex;  // envelope type index to set, or -1
    float fType;
    int iMode;
    const char* sAttendu;
};

// Long names: the table's, and the envelope names by form (ADSR from 0.5 for
// all three envelopes, the VCA one included) and in the combined mode.
TEST(TableParametres, NomsLongsSelonLaFormeEtLeMode) {
    // The form switches at 0.5: index 19 with type 111 at 0.49 reads "Decay Time ", and at 0.5 it
    // reads "Sustain Level". Any nonzero mode shown (1, 7, -1) gives the combined name whatever
    // the type value. Indices 17 to 22 read type 111, 23 to 27 read 112, and 28 to 32 read 113.
    const CasNomLong cas[] = {
        {0, -1, 0, 0, "Vco1 Coarse Tune"},
        {21, -1, 0, 0, "VCA Signal Level"},
        {95, -1, 0, 0, "Delay Right FeedBackLevel "},
        {108, -1, 0, 0, "Vco1 Range Osc1"},
        {151, -1, 0, 0, "KeybBoard Hold"},
        {290, -1, 0, 0, "Effects Routing"},
        {290, -1, 0, 1, "Effects Routing"},
        {19, 111, 0.0f, 0, "Vca Envelop Decay Time "},
        {19, 111, 0.49f, 0, "Vca Envelop Decay Time "},
        {19, 111, 0.5f, 0, "Vca Envelop Sustain Level"},
        {19, 111, 0.0f, 1, "Vca Envelop Decay/Sustain Time"},
        {19, 111, 1.0f, 7, "Vca Envelop Decay/Sustain Time"},
        {18, 111, 0.0f, 0, "Vca Envelop On Time"},
        {18, 111, 0.5f, 0, "Vca Envelop Decay Time"},
        {18, 111, 0.5f, 1, "Vca Envelop On/Decay Time"},
        {20, 111, 0.0f, 0, "Vca Envelop Off Time"},
        {20, 111, 1.0f, 0, "Vca Envelop Release Time"},
        {22, 111, 0.0f, 0, "Vca Envelop Trapezoid Level"},
        {22, 111, 1.0f, 0, "Vca Envelop Adsr Level"},
        {24, 112, 0.0f, 0, "Sup1 Envelop On Time"},
        {26, 112, 0.7f, 0, "Sup1 Envelop Release Time"},
        {27, 112, 0.7f, -1, "Sup1 Envelop Trapezoid/Adsr Level"},
        {30, 113, 0.499f, 0, "Sup2 Envelop Decay Time "},
        {31, 113, 0.5f, 0, "Sup2 Envelop Release Time"},
        {32, 113, 0.5f, 0, "Sup2 Envelop Adsr Level"},
        {17, 111, 1.0f, 0, "Vca Envelop attack"},
        {152, -1, 0, 0, ""},
        {176, -1, 0, 0, ""},
        {289, -1, 0, 0, ""},
        {291, -1, 0, 0, ""},
        {-1, -1, 0, 0, ""},
    };
    for (const CasNomLong& c : cas) {
        // A fresh fake state for each case keeps one case's envelope type from leaking into the
        // next.
        CFauxEtatParametres etat;
        if (c.iTypeIndex >= 0) etat.fValeurs[c.iTypeIndex] = c.fType;
        CTableParametres table(etat);
        // 512 bytes is far more than any expected name, so no case is cut by the buffer.
        char t[512];
        EXPECT_STREQ(table.ParamName(c.iIndex, c.iMode, t, sizeof(t)), c.sAttendu)
            << "index " << c.iIndex << " type " << c.fType << " mode " << c.iMode;
    }
    // The other envelope's type has no say.
    CFauxEtatParametres etat;
    // Only the VCA envelope's type is set to its ADSR form, and index 25 belongs to Sup1, whose
    // own type at 112 is left untouched.
    etat.fValeurs[111] = 1.0f;
    CTableParametres table(etat);
    char t[64];
    // Sup1 keeps its trapezoid name, trailing blank included, which shows the lookup reads the
    // type of its own envelope only.
    EXPECT_STREQ(table.ParamName(25, 0, t, sizeof(t)), "Sup1 Envelop Decay Time ");
    // A short buffer cuts the name.
    EXPECT_STREQ(table.ParamName(19, 1, t, 12), "Vca Envelop");
}

// One unit case: valeurs are (stored index, value) pairs written into the fake state, iBpm goes to
// iFreqAsBpm and iOscFreq goes to iOscAsFreq.
struct CasUnite {
    int iIndex;
    std::initializer_list<std::pair<int, float>> valeurs;
    int iBpm;
    int iOscFreq;
    const char* sAttendu;
};

// Units, plain and conditional: each condition reads the current program's
// stored values and the option mirrors.
TEST(TableParametres, UnitesEtLeursConditions) {
    // Coarse tune 0 reads its range switch at 108. At 0.6 it is "semi-tone" unless iOscAsFreq is
    // set, and at 0.1 it is "Hz", or "Bpm" once iFreqAsBpm is set. Index 4 reads 109, not 108.
    // Index 88 is blank below 0.5 on 135, and Hz or Bpm from 0.5 on. Indices 92 and 93 show "ms"
    // below 0.5 on 146 and are blank from 0.5 on.
    const CasUnite cas[] = {
        {1, {}, 0, 0, "%"},
        {5, {}, 0, 0, ""},
        {14, {}, 0, 0, "Hz"},
        {17, {}, 0, 0, "ms"},
        {48, {}, 0, 0, "dB"},
        {68, {}, 0, 0, "semi-tone"},
        {101, {}, 0, 0, "semi-tone"},
        {0, {{108, 0.6f}}, 0, 0, "semi-tone"},
        {0, {{108, 0.6f}}, 0, 1, "Hz"},
        {0, {{108, 0.6f}}, 1, 0, "semi-tone"},
        {0, {{108, 0.1f}}, 0, 0, "Hz"},
        {0, {{108, 0.1f}}, 1, 0, "Bpm"},
        {4, {{108, 0.1f}, {109, 0.6f}}, 0, 0, "semi-tone"},
        {8, {{110, 0.16f}}, 1, 1, "Bpm"},
        {19, {{111, 0.4f}}, 0, 0, "ms"},
        {19, {{111, 0.5f}}, 0, 0, ""},
        {25, {{111, 0.0f}, {112, 0.9f}}, 0, 0, ""},
        {26, {{26, 0.99f}, {20, 1.0f}}, 0, 0, "ms"},
        {26, {{26, 1.0f}, {20, 0.5f}}, 0, 0, ""},
        {31, {{31, 1.0f}, {113, 1.0f}}, 0, 0, ""},
        {34, {{115, 0.5f}}, 1, 0, ""},
        {34, {{115, 0.0f}}, 0, 0, "Hz"},
        {34, {{115, 0.0f}}, 1, 0, "Bpm"},
        {39, {{116, 0.49f}, {115, 1.0f}}, 0, 0, "Hz"},
        {39, {{116, 1.0f}}, 0, 0, ""},
        {88, {{135, 0.49f}}, 1, 0, ""},
        {88, {{135, 0.5f}}, 0, 0, "Hz"},
        {88, {{135, 1.0f}}, 1, 0, "Bpm"},
        {89, {{89, 0.0f}}, 0, 0, "Trig only"},
        {90, {{90, 0.1f}}, 0, 0, "Steps"},
        {92, {{146, 0.0f}}, 0, 0, "ms"},
        {93, {{146, 0.49f}}, 0, 0, "ms"},
        {92, {{146, 0.5f}}, 0, 0, ""},  // synchronised from 0.5, as the delay plays
        {92, {{146, 1.0f}}, 0, 0, ""},
        {97, {}, 0, 0, "Hz"},
        {97, {}, 1, 0, "Bpm"},
        {150, {}, 0, 0, ""},
        {151, {}, 0, 0, ""},
        {290, {}, 0, 0, ""},
        {-1, {}, 0, 0, ""},
        {400, {}, 0, 0, ""},
    };
    for (const CasUnite& c : cas) {
        CFauxEtatParametres etat;
        // Only the listed values are written; every other stored value stays as the fake state
        // starts it.
        for (auto [i, v] : c.valeurs) etat.fValeurs[i] = v;
        etat.iFreqAsBpm = c.iBpm;
        etat.iOscAsFreq = c.iOscFreq;
        CTableParametres table(etat);
        char t[512];
        EXPECT_STREQ(table.ParamToUnit(c.iIndex, t, sizeof(t)), c.sAttendu) << "index " << c.iIndex;
    }
}

// Properties: both labels for every index; 107 a switch of step 2, 108..110
// switches of step 5, other host parameters supported with nothing else
// written, and 0 from 152 up.
TEST(TableParametres, ProprietesDesParametres) {
    CFauxEtatParametres etat;
    CTableParametres table(etat);
    struct Cas {
        int iIndex;
        int iRetour;
        int iFlags;
        int iPas;
        const char* sLabel;
        const char* sCourt;
    };
    // A field that starts at 77 and is expected to stay 77 is one the call must leave alone. Index
    // 290 returns 0 yet still gets both labels, in line with labels being written for every index.
    const Cas cas[] = {
        {107, 1, kVstParameterIsSwitch, 2, "General On/Off", "OnGenOn "},
        {108, 1, kVstParameterIsSwitch, 5, "Vco1 Range Osc1", "O1Range "},
        {109, 1, kVstParameterIsSwitch, 5, "Vco2 Range", "O2Range "},
        {110, 1, kVstParameterIsSwitch, 5, "Vco3 Range", "O3Range "},
        {0, 1, 77, 77, "Vco1 Coarse Tune", "O1CTune "},
        {151, 1, 77, 77, "KeybBoard Hold", "KeybHold"},
        {152, 0, 77, 77, "", ""},
        {200, 0, 77, 77, "", ""},
        {290, 0, 77, 77, "Effects Routing", "FxRout  "},
        {-1, 0, 77, 77, "", ""},
    };
    for (const Cas& c : cas) {
        VstParameterProperties p;
        // Zeroing the whole structure first makes any label the call does not write read as empty.
        std::memset(&p, 0, sizeof(p));
        p.flags = 77;
        p.stepInteger = 77;
        EXPECT_EQ(table.getParameterProperties(c.iIndex, &p), c.iRetour) << c.iIndex;
        EXPECT_EQ(p.flags, c.iFlags) << c.iIndex;
        EXPECT_EQ(p.stepInteger, c.iPas) << c.iIndex;
        EXPECT_STREQ(p.label, c.sLabel) << c.iIndex;
        // The short label may fill its array with no terminator, so its length is bounded by
        // strnlen on the array size.
        EXPECT_EQ(std::string(p.shortLabel, strnlen(p.shortLabel, sizeof(p.shortLabel))), c.sCourt) << c.iIndex;
    }
    // A null properties pointer is refused with 0.
    EXPECT_EQ(table.getParameterProperties(0, nullptr), 0);
}

// MIDI learn takes the host parameters only; a negative index is refused,
// since it would reach the per-parameter arrays.
TEST(TableParametres, ParametresMidifiables) {
    // 290 has names but is not offered for MIDI learn; only 0 to 151 return 1.
    for (auto [i, attendu] : {std::pair{0, 1}, {64, 1}, {151, 1}, {152, 0}, {290, 0}, {298, 0}, {-1, 0}, {-152, 0}})
        EXPECT_EQ(CTableParametres::TestParametreMidifiable(i), attendu) << i;
}

// The save button takes its factory look only while the current program
// carries a factory preset.
TEST(TableParametres, AspectDuBoutonDeSauvegarde) {
    CFauxEtatParametres etat;
    CTableParametres table(etat);
    // Only the value 1 counts as a factory preset: 0 and 2 both leave the button plain, and only
    // index 199 is affected.
    etat.iUsine = 1;
    EXPECT_EQ(table.GetTypeComposantGraphique(199), 1);
    EXPECT_EQ(table.GetTypeComposantGraphique(198), 0);
    EXPECT_EQ(table.GetTypeComposantGraphique(200), 0);
    etat.iUsine = 0;
    EXPECT_EQ(table.GetTypeComposantGraphique(199), 0);
    etat.iUsine = 2;
    EXPECT_EQ(table.GetTypeComposantGraphique(199), 0);
}

// Preset keys: a scalar gives its key and the program's value, a block its
// key and 0, an index without a key writes nothing.
TEST(TableParametres, ClesDesPresets) {
    ParamProgramme_3_0 prog;
    // Zeroing the program makes every value a case does not set read 0, as index 159 expects.
    std::memset(&prog, 0, sizeof(prog));
    *CTableParametres::AdresseValeur(prog, 0) = 0.25f;
    *CTableParametres::AdresseValeur(prog, 176) = 7.0f;
    *CTableParametres::AdresseValeur(prog, 290) = 0.75f;
    *CTableParametres::AdresseValeur(prog, 89) = 0.3f;
    struct Cas {
        int iIndex;
        int iGenre;
        const char* sCle;
        float fValeur;
    };
    // Block keys report 0 whatever the program holds, so those cases expect 0 rather than the -9
    // sentinel.
    const Cas cas[] = {
        {0, kCleScalaire, "COARSE_TUNE_OSCILLATEUR1", 0.25f},
        {89, kCleScalaire, "SEQ_SUSTAIN_TIME1", 0.3f},
        {176, kCleScalaire, "NBR_VOICE_POLYPHONY", 7.0f},
        {290, kCleScalaire, "ROUTE_EFFECTS", 0.75f},
        {159, kCleScalaire, "MENU_DESTINATION4", 0.0f},
        {160, kCleBloc, "MATRICE_SWITCH", 0.0f},
        {164, kCleBloc, "MATRICE_SWITCH_SEQ_TRIGG", 0.0f},
        {165, kCleBloc, "SEQUENCEUR", 0.0f},
    };
    for (const Cas& c : cas) {
        char cle[kTailleCle];
        // The -9 sentinel shows whether the call wrote the value.
        float v = -9.0f;
        EXPECT_EQ(CTableParametres::GetNomParametre(&prog, cle, &v, c.iIndex), c.iGenre) << c.iIndex;
        EXPECT_STREQ(cle, c.sCle);
        EXPECT_EQ(v, c.fValeur) << c.iIndex;
    }
    // Several of these indices have a program address (64, 140, 145, 151) but no key, so having
    // storage does not imply having a key.
    for (int i : {64, 136, 140, 145, 151, 152, 153, 177, 178, 185, 189, 192, 289, 291, 298, -1}) {
        // "unchanged" in the key buffer proves that an index without a key leaves the buffer
        // alone.
        char cle[kTailleCle] = "unchanged";
        float v = -9.0f;
        EXPECT_EQ(CTableParametres::GetNomParametre(&prog, cle, &v, i), kCleAucune) << i;
        EXPECT_STREQ(cle, "unchanged");
        EXPECT_EQ(v, -9.0f);
    }
}

// The keys agree with the stored layout's field table wherever it names one,
// and 160 indices carry a scalar key.
TEST(TableParametres, ClesAccordeesAuFormatStocke) {
    int scalaires = 0;
    for (int i = 0; i <= kIndexMaxStocke; ++i) {
        const stParametre* l = CTableParametres::Ligne(i);
        ASSERT_NE(l, nullptr);
        // ChampParIndex can be negative and a field's key can be null, so only fields that do name
        // a key are compared.
        const int c = ChampParIndex(i);
        if (c >= 0 && sChampsProgramme[c].sCle != nullptr) {
            ASSERT_NE(l->sCle, nullptr) << i;
            EXPECT_STREQ(l->sCle, sChampsProgramme[c].sCle) << i;
        }
        // Blocks are left out of the count, so the 160 covers scalar keys only.
        if (l->sCle != nullptr && l->iGenre != eGenreParam::Bloc) ++scalaires;
    }
    EXPECT_EQ(scalaires, 160);
}

// Each program float is where the stored layout puts it; 168 indices have one
// and no two share it.
TEST(TableParametres, AdressesDesValeursDuProgramme) {
    ParamProgramme_3_0 prog;
    auto& p = prog.mParametres;
    EXPECT_EQ(CTableParametres::AdresseValeur(prog, 64), &p.fPitchBend);
    EXPECT_EQ(CTableParametres::AdresseValeur(prog, 151), &p.fMaintienClavier);
    EXPECT_EQ(CTableParametres::AdresseValeur(prog, 176), &p.fPolyphonie);
    EXPECT_EQ(CTableParametres::AdresseValeur(prog, 190), &p.fFltFactor4);
    // 140 to 145 land on fDernieresValeurs[0] to [5] in order.
    EXPECT_EQ(CTableParametres::AdresseValeur(prog, 140), &p.fDernieresValeurs[0]);
    EXPECT_EQ(CTableParametres::AdresseValeur(prog, 145), &p.fDernieresValeurs[5]);
    EXPECT_EQ(CTableParametres::AdresseValeur(prog, 154), &p.zMatrices.m2.fMenuSource[0]);
    EXPECT_EQ(CTableParametres::AdresseValeur(prog, 159), &p.zMatrices.m2.fMenuDestination[3]);
    // 107 maps to the start of fParametres, so addresses do not follow index order.
    EXPECT_EQ(CTableParametres::AdresseValeur(prog, 107), &p.fParametres[0]);
    std::set<const float*> vues;
    // The loop covers every index from -5 to 300 and skips those with no storage.
    for (int i = -5; i <= 300; ++i) {
        const float* a = CTableParametres::AdresseValeur(prog, i);
        if (a == nullptr) continue;
        EXPECT_TRUE(vues.insert(a).second) << i;
        // Each address must fall inside the program, before its mInfo part.
        EXPECT_GE(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(&prog));
        EXPECT_LT(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(&prog.mInfo));
    }
    // 168 distinct addresses together with the uniqueness check means no two indices write the
    // same float.
    EXPECT_EQ(vues.size(), 168u);
    for (int i : {136, 139, 152, 153, 160, 165, 177, 178, 187, 191 + 1, 289, 291, -1})
        EXPECT_EQ(CTableParametres::AdresseValeur(prog, i), nullptr) << i;
}

// Factory defaults of a new program.
TEST(TableParametres, ValeursParDefaut) {
    struct Cas {
        int iPremier, iDernier;
        float fValeur;
    };
    // Each case is an inclusive range sharing one default; 176 defaults to 7, not a fraction.
    const Cas cas[] = {{0, 16, 0.5f}, {17, 17, 0.05f}, {18, 18, 0.0f}, {19, 19, 0.2f}, {20, 20, 1.0f},
                       {64, 64, 0.5f}, {69, 69, 0.1f}, {107, 107, 1.0f}, {108, 110, 0.6f}, {131, 131, 0.5f},
                       {132, 135, 1.0f}, {140, 145, 0.5f}, {167, 172, 1.0f}, {176, 176, 7.0f}, {181, 184, 1.0f},
                       {188, 188, 1.0f}, {290, 290, 0.0f}};
    for (const Cas& c : cas)
        for (int i = c.iPremier; i <= c.iDernier; ++i) {
            float v = -1.0f;
            // ASSERT stops at the first index with no default, so one gap does not bury the output
            // in value mismatches.
            ASSERT_TRUE(CTableParametres::ValeurDefaut(i, &v)) << i;
            EXPECT_EQ(v, c.fValeur) << i;
        }
    for (int i : {136, 139, 152, 153, 177, 199, 289, 291, 298, 299, -1}) {
        // The out pointer is null here, so an index without a default must return false before
        // writing anything.
        EXPECT_FALSE(CTableParametres::ValeurDefaut(i, nullptr)) << i;
    }
}

}  // namespace
