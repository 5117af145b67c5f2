#pragma once

#include "presets/ZoneChunk.h"

// What must hold after any chunk restore, whatever the host sent: the
// receiving block's version, global options, format mark and reserved tail
// unchanged; after a refused block (score -10000) the whole block equal to
// the reset block; otherwise every taken float finite and inside its rule's
// range, every text NUL-terminated inside its field and made of the allowed
// characters, flags 0 or 1, preset numbers in 0..100000, and the fields that
// conversion does not take at their reset values. Answers nullptr when all
// holds, else a description of the first fault.
const char* VerifieInvariantsChunk(const ZoneChunk_3_0& z, const ZoneChunk_3_0& reinit, int iScore);
