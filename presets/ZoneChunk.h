#pragma once

#include <cstddef>

#include "presets/ParamProgramme.h"

// The stored-state block: the instrument's live state and the chunk the host
// saves, programs A and B, the A/B selector and the global options. Only this
// layout is ever written.
struct ZoneChunk_3_0 {
    float fVersion;                   // 3.0
    ParamProgramme_3_0 mProgrammeA;   // 4
    ParamProgramme_3_0 mProgrammeB;   // 9680
    float fSelecteurAB;               // below 0.5 A is current, else B (178)
    // Global options: the user's, never taken from an incoming block.
    float fGainOutOn;                 // "GAIN_OUT_ON" (179)
    float fIncrWheel;                 // "INCR_WHEEL" (180)
    float fPopUpActive;               // "POP_UP_ACTIVE" (181)
    float fNomPopUpActive;            // "NOM_POP_UP_ACTIVE" (182)
    float fGuiFollowPreset;           // "GUI_FOLLOW_PRESET" (184)
    float fFreqAsBpm;                 // "FREQ_AS_BPM" (185)
    float fRafraichissementVumetre;   // "RAFRAICHISSEMENT_VUMETRE" (186)
    float fOscAsFreq;                 // "OSC_AS_FREQ" (187)
    float fFormatMatrices;            // 3.0: nonzero means format-2 matrices
    float fSelectionGroupe1;          // second-level grouping selection (188)
    float fSelectionGroupe2;          // top-level grouping selection (189)
    float fPopUpSwitchActive;         // "POP_UP_SWITCH_ACTIVE" (183)
    char sReserve[44];                // zero
};

// Versions from 2.0 to below 3.0.
struct ZoneChunk_2_0 {
    float fVersion;
    ParamProgramme_1_0_Old mProgrammeA;  // 4
    ParamProgramme_1_0_Old mProgrammeB;  // 9188
    float fSelecteurAB;                  // 18372
    char sNonLu[36];
    float fSelectionGroupe1;             // 18412 (188)
    float fSelectionGroupe2;             // 18416 (189)
};

// Version exactly 1.0.
struct ZoneChunk_1_0_Old {
    float fVersion;
    ParamProgramme_1_0_Old mProgrammeA;  // 4
    ParamProgramme_1_0_Old mProgrammeB;  // 9188
    char sNonLu[12];
    float fSelecteurAB;                  // 18384
};

// The other versions from 1.0 to below 2.0.
struct ZoneChunk_1_0 {
    float fVersion;
    ParamProgramme_1_0 mProgrammeA;      // 4
    ParamProgramme_1_0 mProgrammeB;      // 9680
    char sNonLu[12];
    float fSelecteurAB;                  // 19368
};

static_assert(sizeof(ZoneChunk_3_0) == 19452);
static_assert(offsetof(ZoneChunk_3_0, fVersion) == 0);
static_assert(offsetof(ZoneChunk_3_0, mProgrammeA) == 4);
static_assert(offsetof(ZoneChunk_3_0, mProgrammeB) == 9680);
static_assert(offsetof(ZoneChunk_3_0, fSelecteurAB) == 19356);
static_assert(offsetof(ZoneChunk_3_0, fGainOutOn) == 19360);
static_assert(offsetof(ZoneChunk_3_0, fIncrWheel) == 19364);
static_assert(offsetof(ZoneChunk_3_0, fPopUpActive) == 19368);
static_assert(offsetof(ZoneChunk_3_0, fNomPopUpActive) == 19372);
static_assert(offsetof(ZoneChunk_3_0, fGuiFollowPreset) == 19376);
static_assert(offsetof(ZoneChunk_3_0, fFreqAsBpm) == 19380);
static_assert(offsetof(ZoneChunk_3_0, fRafraichissementVumetre) == 19384);
static_assert(offsetof(ZoneChunk_3_0, fOscAsFreq) == 19388);
static_assert(offsetof(ZoneChunk_3_0, fFormatMatrices) == 19392);
static_assert(offsetof(ZoneChunk_3_0, fSelectionGroupe1) == 19396);
static_assert(offsetof(ZoneChunk_3_0, fSelectionGroupe2) == 19400);
static_assert(offsetof(ZoneChunk_3_0, fPopUpSwitchActive) == 19404);
static_assert(offsetof(ZoneChunk_3_0, sReserve) == 19408);
static_assert(offsetof(ZoneChunk_3_0, sReserve) + sizeof(ZoneChunk_3_0::sReserve) - 1 == 19451);

static_assert(sizeof(ZoneChunk_2_0) == 18420);
static_assert(offsetof(ZoneChunk_2_0, mProgrammeA) == 4);
static_assert(offsetof(ZoneChunk_2_0, mProgrammeB) == 9188);
static_assert(offsetof(ZoneChunk_2_0, fSelecteurAB) == 18372);
static_assert(offsetof(ZoneChunk_2_0, fSelectionGroupe1) == 18412);
static_assert(offsetof(ZoneChunk_2_0, fSelectionGroupe2) == 18416);

static_assert(sizeof(ZoneChunk_1_0_Old) == 18388);
static_assert(offsetof(ZoneChunk_1_0_Old, mProgrammeA) == 4);
static_assert(offsetof(ZoneChunk_1_0_Old, mProgrammeB) == 9188);
static_assert(offsetof(ZoneChunk_1_0_Old, fSelecteurAB) == 18384);

static_assert(sizeof(ZoneChunk_1_0) == 19372);
static_assert(offsetof(ZoneChunk_1_0, mProgrammeA) == 4);
static_assert(offsetof(ZoneChunk_1_0, mProgrammeB) == 9680);
static_assert(offsetof(ZoneChunk_1_0, fSelecteurAB) == 19368);
