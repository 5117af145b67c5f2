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
inline std::string DossierGoldenPresets() {
    // The build names the folder: a compiler cache may make __FILE__
    // relative to the build folder, which is not the tests' working folder.
#ifdef VORA_DOSSIER_ESSAIS_PRESETS
    return std::string(VORA_DOSSIER_ESSAIS_PRESETS) + "golden/";
#else
    std::string s = __FILE__;
    return s.substr(0, s.rfind('/') + 1) + "golden/";
#endif
}
inline bool RegenereGolden() { return std::getenv("VORA_REGENERE_GOLDEN") != nullptr; }
