#pragma once

#include <cstdlib>
#include <string>

#include "presets/ParamProgramme.h"
#include "support/presets/GenerateurChunk.h"

// Programs for the value-file tests, made by the fixture generator: the
// stand-in reset's default program and a varied one (every taken float a
// distinct in-range value).
inline ParamProgramme_3_0 ProgrammeVarie() {
    const ZoneChunk_3_0 z = CopieRecord<ZoneChunk_3_0>(GenereChunk(kDisposition3_0, false, eRemplissage::Varie));
    return z.mProgrammeA;
}

// The folder of this test program's golden files, and the regeneration switch.
// The build names the folder: __FILE__ may be relative (a compiler cache
// that rewrites paths), which would tie the lookup to the working folder.
inline std::string DossierGoldenPresets() { return VORA_DOSSIER_GOLDEN_PRESETS "/"; }
inline bool RegenereGolden() { return std::getenv("VORA_REGENERE_GOLDEN") != nullptr; }
