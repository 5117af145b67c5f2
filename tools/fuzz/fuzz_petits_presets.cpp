// Fuzz target: the matrix and sequencer value-file loops (chosen by the
// input's first byte) into a program between guard areas. The guards are
// intact and no stored float is non-finite.
#include <cstdint>
#include <cstdio>

#include "FluxMemoire.h"
#include "GardeProgramme.h"
#include "presets/CFichiersPetitsPresets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille) {
    static const char* const sCible = "fuzz_petits_presets";
    if (iTaille < 2) return 0;
    stProgrammeGarde& g = PrepareProgrammeGarde();
    std::FILE* f = OuvreFluxMemoire(pDonnees + 1, iTaille - 1);
    if (f == nullptr) return 0;
    if (pDonnees[0] & 1) CFichiersPetitsPresets::LitSequenceur(f, g.p, (pDonnees[0] >> 1) & 1);
    else CFichiersPetitsPresets::LitMatrice(f, g.p);
    std::fclose(f);
    VerifieGardes(g, sCible);
    VerifieFloatsFinis(g.p, sCible);
    return 0;
}
