// Fuzz target: the matrix and sequencer value-file loops (chosen by the
// input's first byte) into a program between guard areas. The guards are
// intact and no stored float is non-finite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FluxMemoire.h"
#include "presets/CFichiersPetitsPresets.h"
#include "presets/ChampsProgramme.h"
#include "support/presets/GenerateurChunk.h"

namespace {

struct stProgrammeGarde {
    unsigned char avant[256];
    ParamProgramme_3_0 p;
    unsigned char apres[256];
};

void Faute(const char* s) {
    std::fprintf(stderr, "fuzz_petits_presets: %s\n", s);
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
    if (iTaille < 2) return 0;
    static stProgrammeGarde* g = new stProgrammeGarde;
    std::memset(g->avant, 0xA5, sizeof g->avant);
    std::memset(g->apres, 0x5A, sizeof g->apres);
    g->p = *pDefaut;
    std::FILE* f = OuvreFluxMemoire(pDonnees + 1, iTaille - 1);
    if (f == nullptr) return 0;
    if (pDonnees[0] & 1) CFichiersPetitsPresets::LitSequenceur(f, g->p, (pDonnees[0] >> 1) & 1);
    else CFichiersPetitsPresets::LitMatrice(f, g->p);
    std::fclose(f);
    for (unsigned char c : g->avant)
        if (c != 0xA5) Faute("written before the program");
    for (unsigned char c : g->apres)
        if (c != 0x5A) Faute("written after the program");
    for (const stChampProgramme& c : sChampsProgramme) {
        if (c.iGenre != eGenreChamp::Float) continue;
        for (int k = 0; k < c.iNombre; ++k) {
            float v;
            std::memcpy(&v, reinterpret_cast<const unsigned char*>(&g->p) + c.iOffset + 4 * k, 4);
            if (!std::isfinite(v)) Faute("a value that is not finite reached the program");
        }
    }
    return 0;
}
