#pragma once

#include <cstddef>

#include "presets/ZoneChunk.h"

// The four stored-block layouts that conversion reads, as data: where each
// keeps its programs, its selector and its grouping selections, which matrix
// format its programs hold, where its preset information lives and whether
// its programs carry the sequencer sustain times.
enum eDispositionChunk {
    kDispositionAucune = -1,
    kDisposition3_0 = 0,   // ZoneChunk_3_0
    kDisposition2_0,       // ZoneChunk_2_0
    kDisposition1_0_Old,   // ZoneChunk_1_0_Old (version exactly 1.0)
    kDisposition1_0,       // ZoneChunk_1_0
    kNbDispositions
};

struct stDispositionChunk {
    const char* sNom;          // the layout's short name: "3", "2", "1old", "1"
    int iTaille;               // bytes of the whole block
    float fVersionType;        // the version a block of this layout is written with
    int iOffsetProgramme[2];   // programs A and B
    int iTailleProgramme;
    int iOffsetSelecteur;
    int iOffsetGroupe[2];      // grouping selections 188 and 189, -1 none
    int iFormatMatrices;       // 1 or 2, 0: read from the receiving block's format mark
    bool bInfoPreset;          // programs end with an InfoPreset, else the version-2 fields
    bool bTenuesSequenceur;    // programs carry the sequencer sustain times (version 2 on)
};

inline constexpr stDispositionChunk sDispositionsChunk[kNbDispositions] = {
    {"3", sizeof(ZoneChunk_3_0), 3.0f,
     {offsetof(ZoneChunk_3_0, mProgrammeA), offsetof(ZoneChunk_3_0, mProgrammeB)}, sizeof(ParamProgramme_3_0),
     offsetof(ZoneChunk_3_0, fSelecteurAB),
     {offsetof(ZoneChunk_3_0, fSelectionGroupe1), offsetof(ZoneChunk_3_0, fSelectionGroupe2)}, 0, true, true},
    {"2", sizeof(ZoneChunk_2_0), 2.0f,
     {offsetof(ZoneChunk_2_0, mProgrammeA), offsetof(ZoneChunk_2_0, mProgrammeB)}, sizeof(ParamProgramme_1_0_Old),
     offsetof(ZoneChunk_2_0, fSelecteurAB),
     {offsetof(ZoneChunk_2_0, fSelectionGroupe1), offsetof(ZoneChunk_2_0, fSelectionGroupe2)}, 0, false, true},
    {"1old", sizeof(ZoneChunk_1_0_Old), 1.0f,
     {offsetof(ZoneChunk_1_0_Old, mProgrammeA), offsetof(ZoneChunk_1_0_Old, mProgrammeB)},
     sizeof(ParamProgramme_1_0_Old), offsetof(ZoneChunk_1_0_Old, fSelecteurAB), {-1, -1}, 1, false, false},
    {"1", sizeof(ZoneChunk_1_0), 1.5f,
     {offsetof(ZoneChunk_1_0, mProgrammeA), offsetof(ZoneChunk_1_0, mProgrammeB)}, sizeof(ParamProgramme_1_0),
     offsetof(ZoneChunk_1_0, fSelecteurAB), {-1, -1}, 1, true, false},
};

// The layout of a short name, kDispositionAucune when none.
inline eDispositionChunk DispositionParNom(const char* sNom) {
    for (int d = 0; d < kNbDispositions; ++d) {
        const char* a = sDispositionsChunk[d].sNom;
        const char* b = sNom;
        while (*a && *a == *b) ++a, ++b;
        if (*a == 0 && *b == 0) return static_cast<eDispositionChunk>(d);
    }
    return kDispositionAucune;
}
