// Fuzz target: the value file reader's record loop with the block readers,
// into a program placed between two guard areas. After any input the guards
// and the program's information are intact, every float of the parameter
// part is finite, and the preset numbers lie in 0..100000.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FluxMemoire.h"
#include "presets/CFichierValeurs.h"
#include "presets/ChampsProgramme.h"
#include "support/presets/GenerateurChunk.h"

namespace {

struct stProgrammeGarde {
    unsigned char avant[256];
    ParamProgramme_3_0 p;
    unsigned char apres[256];
};

void Faute(const char* s) {
    std::fprintf(stderr, "fuzz_preset: %s\n", s);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille) {
    static const ParamProgramme_3_0* pDefaut = [] {
        ZoneChunk_3_0* z = new ZoneChunk_3_0;
        ConstruitChunk(*z);
        ReinitChunk(*z);
        return &z->mProgrammeA;
    }();
    static stProgrammeGarde* g = new stProgrammeGarde;
    std::memset(g->avant, 0xA5, sizeof g->avant);
    std::memset(g->apres, 0x5A, sizeof g->apres);
    g->p = *pDefaut;
    std::FILE* f = OuvreFluxMemoire(pDonnees, iTaille);
    if (f == nullptr) return 0;
    CFichierValeurs::LitEnregistrements(f, &g->p, iTaille % 2);
    if (!std::feof(f)) Faute("the reader stopped before the end of the file");
    std::fclose(f);
    for (unsigned char c : g->avant)
        if (c != 0xA5) Faute("written before the program");
    for (unsigned char c : g->apres)
        if (c != 0x5A) Faute("written after the program");
    if (std::memcmp(&g->p.mInfo, &pDefaut->mInfo, sizeof g->p.mInfo) != 0) Faute("the information changed");
    if (std::memcmp(g->p.mParametres.sNomProgramme, pDefaut->mParametres.sNomProgramme, 32) != 0) Faute("the name changed");
    for (const stChampProgramme& c : sChampsProgramme) {
        if (c.iGenre != eGenreChamp::Float) continue;
        for (int k = 0; k < c.iNombre; ++k) {
            float v;
            std::memcpy(&v, reinterpret_cast<const unsigned char*>(&g->p) + c.iOffset + 4 * k, 4);
            if (!std::isfinite(v)) Faute("a value that is not finite reached the program");
        }
    }
    const int m = g->p.mParametres.iNumPresetMatrice, s = g->p.mParametres.iNumPresetSequencer;
    if (m < 0 || m > 100000 || s < 0 || s > 100000) Faute("a preset number outside 0..100000");
    return 0;
}
