// Fuzz target: a host chunk of any bytes and size goes through what the chunk
// restore does around the converter (reset block, version classification,
// native try, byte-reversed retry); then every invariant of the live block
// is checked and a broken one aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "presets/CConversionChunk.h"
#include "support/presets/GenerateurChunk.h"
#include "support/presets/InvariantsChunk.h"

namespace {

struct stZones {
    ZoneChunk_3_0 mReinit;
    ZoneChunk_3_0 mVive;
    stZones() {
        ConstruitChunk(mReinit);
        ReinitChunk(mReinit);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille) {
    static stZones* pZones = new stZones;  // built once, kept for the process
    ZoneChunk_3_0& z = pZones->mVive;
    z = pZones->mReinit;  // the reset, copied rather than recomputed for every input
    stBilanConversion b;
    const int iScore = CConversionChunk::ConversionHote(&z, pDonnees, iTaille, &b);
    const char* sFaute = VerifieInvariantsChunk(z, pZones->mReinit, iScore);
    if (sFaute == nullptr && b.iScore != iScore) sFaute = "the report's score differs from the answer";
    if (sFaute == nullptr && iScore != CConversionChunk::kScoreInconnu && b.iTextesRejetes == 0 &&
        iScore != 1 - b.iCorrectionsCoutees)
        sFaute = "the score is not 1 minus the costs";
    if (sFaute != nullptr) {
        std::fprintf(stderr, "fuzz_chunk: %s (score %d, %zu bytes)\n", sFaute, iScore, iTaille);
        std::abort();
    }
    return 0;
}
