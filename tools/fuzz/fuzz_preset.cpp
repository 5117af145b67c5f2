// Fuzz target: the value file reader's record loop with the block readers,
// into a program placed between two guard areas. After any input the guards
// and the program's information are intact, every float of the parameter
// part is finite, and the preset numbers lie in 0..100000.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "FluxMemoire.h"
#include "GardeProgramme.h"
#include "presets/CFichierValeurs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille) {
    static const char* const sCible = "fuzz_preset";
    const ParamProgramme_3_0& mDefaut = ProgrammeDefaut();
    stProgrammeGarde& g = PrepareProgrammeGarde();
    std::FILE* f = OuvreFluxMemoire(pDonnees, iTaille);
    if (f == nullptr) return 0;
    CFichierValeurs::LitEnregistrements(f, &g.p, iTaille % 2);
    if (!std::feof(f)) FauteFuzz(sCible, "the reader stopped before the end of the file");
    std::fclose(f);
    VerifieGardes(g, sCible);
    if (std::memcmp(&g.p.mInfo, &mDefaut.mInfo, sizeof g.p.mInfo) != 0) FauteFuzz(sCible, "the information changed");
    if (std::memcmp(g.p.mParametres.sNomProgramme, mDefaut.mParametres.sNomProgramme, 32) != 0)
        FauteFuzz(sCible, "the name changed");
    VerifieFloatsFinis(g.p, sCible);
    const int m = g.p.mParametres.iNumPresetMatrice, s = g.p.mParametres.iNumPresetSequencer;
    if (m < 0 || m > 100000 || s < 0 || s > 100000) FauteFuzz(sCible, "a preset number outside 0..100000");
    return 0;
}
