#pragma once

#include <cstddef>

#include "presets/InfoPreset.h"

// One stored program. Every offset is part of the stored format: projects
// saved today must load in every later version, so each named field carries a
// static_assert below. The field-by-field meaning (parameter index, preset
// key, load rule) is the data of sChampsProgramme (ChampsProgramme.h).

// Matrix geometry: rows x columns of the matrices whose shape differs
// between the two formats.
constexpr int kLignesSup2 = 15, kColonnesSup2 = 15;      // supplementary matrix, format 2
constexpr int kLignesSup1 = 10, kColonnesSup1 = 11;      // supplementary matrix, format 1
constexpr int kLignesTrigg = 3, kColonnesTrigg2 = 4;     // trigger matrix (format 1: one per row)
constexpr int kLignesSeqTrigg = 6, kColonnesSeqTrigg2 = 7, kColonnesSeqTrigg1 = 4;
constexpr int kNbMenusMatrice = 6;

// Pin-matrix area, format 2 (every block written by this system): the five
// pin matrices row after row, the six matrix menus and a reserved tail.
struct stMatricesFormat2 {
    float fSwitch[16 * 16];        // "MATRICE_SWITCH" (160)
    float fSwitchSup[kLignesSup2 * kColonnesSup2];  // "MATRICE_SWITCH_SUP" (161)
    float fSwitchTrigg[kLignesTrigg * kColonnesTrigg2];  // "MATRICE_SWITCH_TRIGG" (162)
    float fSwitchSeqSup[6 * 11];   // "MATRICE_SWITCH_SEQ_SUP" (163)
    float fSwitchSeqTrigg[kLignesSeqTrigg * kColonnesSeqTrigg2];  // "MATRICE_SWITCH_SEQ_TRIGG" (164)
    float fMenuSource[2];          // "MENU_SOURCE1..2" (154, 155)
    float fMenuDestination[4];     // "MENU_DESTINATION1..4" (156..159)
    // Which information texts of the program the musician typed since it
    // took its preset, a bit per text (CBibliothequePresets::eTexteCourant):
    // a project carries them, so that its Save after a reopening keeps a
    // text typed into it where a group renamed in the library since takes
    // the new name. A word every older version left zero.
    int iTextesTapes;              // 2772
    float fReserve[310];
};

// The same 3,672 bytes in format 1, found only in the oldest blocks: smaller
// matrices packed at the start and no menus.
struct stMatricesFormat1 {
    float fSwitch[16 * 16];
    float fSwitchSup[kLignesSup1 * kColonnesSup1];
    float fSwitchTrigg[kLignesTrigg];  // one value per row of format 2's 3 x 4
    float fSwitchSeqSup[6 * 11];
    float fSwitchSeqTrigg[kLignesSeqTrigg * kColonnesSeqTrigg1];
    char sReserve[1836];
};

// The matrix area seen in either format. Conversion never reads through this
// union (it reads the host's bytes at their offsets); it names the geometry.
union stZoneMatrices {
    stMatricesFormat2 m2;
    stMatricesFormat1 m1;
};

constexpr int kNbLignesSequenceur = 9;
constexpr int kNbPasSequenceur = 128;
// Layer l holds value rows 3l, 3l + 1 and flag row 3l + 2.
constexpr int kRangeesParCouche = 3;

// The parameter part of a program, bytes 0..9183: the whole program of the
// version-2 and exact-1.0 layouts, and the part every layout shares.
struct ParamProgramme_1_0_Old {
    float fParametres[86];                    // 0: parameter floats
    stZoneMatrices zMatrices;                 // 344
    float fPitchBend;                         // 4016: parameter 64, no preset key
    float fPerformance[4];                    // 4020..4032
    // The revision mark of the preset the program was loaded from or stored
    // as (its information file's "REVISION", new at every store of the
    // preset); 0 for none (a preset never stored by this version, a
    // layout without it). A word every older version left unused (zero).
    int iRevision;                            // 4036
    float fPerformanceSequenceur[27];         // 4040..4144
    float fDernieresValeurs[6];               // 4148: last values A..F (140..145)
    float fSequenceur[kNbLignesSequenceur][kNbPasSequenceur];  // 4172: "SEQUENCEUR"
    float fVue[23];                           // 8780..8868: view, effect floats
    float fMaintienClavier;                   // 8872: parameter 151, no preset key
    float fFltFactor4;                        // 8876: "FLT_FACTOR_4"
    float fRingModRemoveDc;                   // 8880: "RINGMOD_REMOVE_DC"
    float fPolyphonie;                        // 8884: "NBR_VOICE_POLYPHONY"
    // The information in its version-2 form (the source of InfoPreset when
    // an older block is converted).
    char sNomPresetV2[32];                    // 8888
    char sNomBanqueV2[32];                    // 8920
    char sNomAuteurV2[32];                    // 8952
    char sNomProjetV2[32];                    // 8984
    char sDateCreationV2[16];                 // 9016
    char sDateModificationV2[16];             // 9032
    int iUsineV2;                             // 9048
    int iNumeroPresetV2;                      // 9052
    char sNomProgramme[32];                   // 9056: the name the host shows
    int iModifie;                             // 9088: modified mark
    int iModifieAffiche;                      // 9092: the mark as last shown
    int iNumPresetMatrice;                    // 9096: "NUM_PRESET_MATRICE"
    int iModifieMatrice;                      // 9100
    int iModifieMatriceAffiche;               // 9104
    int iNumPresetSequencer;                  // 9108: "NUM_PRESET_SEQUENCER"
    int iModifieSequencer;                    // 9112
    int iModifieSequencerAffiche;             // 9116
    float fModulation[15];                    // 9120..9176: LFO, sample and hold, voltage processor
    float fReserve9180;                       // follows the default-value table
};

// A version-3 program: the parameter part (matrix area in format 2) and its
// preset information.
struct ParamProgramme_3_0 {
    ParamProgramme_1_0_Old mParametres;
    InfoPreset mInfo;  // 9184
};

// A program of the version-1 layouts other than exactly 1.0: the geometry of
// ParamProgramme_3_0 with its matrix area in format 1.
struct ParamProgramme_1_0 {
    ParamProgramme_1_0_Old mParametres;
    InfoPreset mInfo;  // 9184
};

constexpr int kTaillePartieParametres = 9184;

static_assert(sizeof(stMatricesFormat2) == 3672);
static_assert(sizeof(stMatricesFormat1) == 3672);
static_assert(sizeof(stZoneMatrices) == 3672);
static_assert(sizeof(ParamProgramme_1_0_Old) == kTaillePartieParametres);
static_assert(sizeof(ParamProgramme_3_0) == 9676);
static_assert(sizeof(ParamProgramme_1_0) == 9676);

// Offsets within a program.
#define VORA_OFFSET_PROG(champ) offsetof(ParamProgramme_3_0, mParametres.champ)
static_assert(VORA_OFFSET_PROG(fParametres) == 0);
static_assert(VORA_OFFSET_PROG(zMatrices) == 344);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fSwitch) == 344);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fSwitchSup) == 1368);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fSwitchTrigg) == 2268);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fSwitchSeqSup) == 2316);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fSwitchSeqTrigg) == 2580);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fMenuSource[0]) == 2748);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fMenuSource[1]) == 2752);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fMenuDestination[0]) == 2756);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fMenuDestination[3]) == 2768);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.iTextesTapes) == 2772);
static_assert(VORA_OFFSET_PROG(zMatrices.m2.fReserve) == 2776);
static_assert(VORA_OFFSET_PROG(zMatrices.m1.fSwitch) == 344);
static_assert(VORA_OFFSET_PROG(zMatrices.m1.fSwitchSup) == 1368);
static_assert(VORA_OFFSET_PROG(zMatrices.m1.fSwitchTrigg) == 1808);
static_assert(VORA_OFFSET_PROG(zMatrices.m1.fSwitchSeqSup) == 1820);
static_assert(VORA_OFFSET_PROG(zMatrices.m1.fSwitchSeqTrigg) == 2084);
static_assert(VORA_OFFSET_PROG(zMatrices.m1.sReserve) == 2180);
static_assert(VORA_OFFSET_PROG(fPitchBend) == 4016);
static_assert(VORA_OFFSET_PROG(iRevision) == 4036);
static_assert(VORA_OFFSET_PROG(fPerformanceSequenceur) == 4040);
static_assert(VORA_OFFSET_PROG(fDernieresValeurs) == 4148);
static_assert(VORA_OFFSET_PROG(fSequenceur) == 4172);
static_assert(VORA_OFFSET_PROG(fSequenceur[1]) == 4172 + 512);
static_assert(VORA_OFFSET_PROG(fSequenceur[8]) == 4172 + 512 * 8);
static_assert(VORA_OFFSET_PROG(fSequenceur[8][127]) + 4 - 1 == 8779);
static_assert(VORA_OFFSET_PROG(fVue) == 8780);
static_assert(VORA_OFFSET_PROG(fMaintienClavier) == 8872);
static_assert(VORA_OFFSET_PROG(fFltFactor4) == 8876);
static_assert(VORA_OFFSET_PROG(fRingModRemoveDc) == 8880);
static_assert(VORA_OFFSET_PROG(fPolyphonie) == 8884);
static_assert(VORA_OFFSET_PROG(sNomPresetV2) == 8888);
static_assert(VORA_OFFSET_PROG(sNomBanqueV2) == 8920);
static_assert(VORA_OFFSET_PROG(sNomAuteurV2) == 8952);
static_assert(VORA_OFFSET_PROG(sNomProjetV2) == 8984);
static_assert(VORA_OFFSET_PROG(sDateCreationV2) == 9016);
static_assert(VORA_OFFSET_PROG(sDateModificationV2) == 9032);
static_assert(VORA_OFFSET_PROG(iUsineV2) == 9048);
static_assert(VORA_OFFSET_PROG(iNumeroPresetV2) == 9052);
static_assert(VORA_OFFSET_PROG(sNomProgramme) == 9056);
static_assert(VORA_OFFSET_PROG(iModifie) == 9088);
static_assert(VORA_OFFSET_PROG(iModifieAffiche) == 9092);
static_assert(VORA_OFFSET_PROG(iNumPresetMatrice) == 9096);
static_assert(VORA_OFFSET_PROG(iModifieMatrice) == 9100);
static_assert(VORA_OFFSET_PROG(iModifieMatriceAffiche) == 9104);
static_assert(VORA_OFFSET_PROG(iNumPresetSequencer) == 9108);
static_assert(VORA_OFFSET_PROG(iModifieSequencer) == 9112);
static_assert(VORA_OFFSET_PROG(iModifieSequencerAffiche) == 9116);
static_assert(VORA_OFFSET_PROG(fModulation) == 9120);
static_assert(VORA_OFFSET_PROG(fReserve9180) == 9180);
static_assert(offsetof(ParamProgramme_3_0, mInfo) == 9184);
static_assert(offsetof(ParamProgramme_1_0, mInfo) == 9184);
#undef VORA_OFFSET_PROG
