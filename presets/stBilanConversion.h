#pragma once

#include "presets/DispositionsChunk.h"

// What one conversion of a host block corrected: the validity score that the
// converter returns, and every correction counted by kind, so that the
// caller can apply its own fallback rule and tests can see each correction.
struct stBilanConversion {
    // The first corrections' places, noted in the order of the checks.
    static constexpr int kNbCorrectionsNotees = 4;

    int iScore = 1;
    int iCorrectionsCoutees = 0;   // clamps that lowered the score (a twice-checked value counts twice)
    int iCorrectionsLibres = 0;    // clamps and preset numbers reset without cost
    int iTextesRejetes = 0;        // texts replaced by "error"
    int iNonFinis = 0;             // NaN or infinite values met in taken floats (each value once)
    int iValeursCorrigees = 0;     // finite values and flags out of range, each value once
    int iProgrammesVides = 0;      // 1 when both kept programs hold no name (a blank or zeroed block)
    int iRefuseTaille = 0;         // a try found a block shorter than the layout its version names
    int iDisposition = kDispositionAucune;  // the layout read, kDispositionAucune when none
    int iInverse = 0;              // 1 when the block was read byte-reversed
    // Byte offsets in the receiving block of the first corrected fields
    // (clamps, texts, non-finite values; a field checked twice is noted
    // once; a preset number reset to 0 is not), -1 past the last.
    int tCorrections[kNbCorrectionsNotees] = {-1, -1, -1, -1};

    int CorrectionsTotales() const { return iCorrectionsCoutees + iCorrectionsLibres + iTextesRejetes; }
};
