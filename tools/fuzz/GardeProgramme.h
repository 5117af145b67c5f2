#pragma once

// A program placed between two guard areas for the fuzz targets of the
// readers that write into a program: set up before each input, then the
// guards and the program's floats are checked after it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "presets/ChampsProgramme.h"
#include "support/presets/GenerateurChunk.h"

struct stProgrammeGarde {
    unsigned char avant[256];
    ParamProgramme_3_0 p;
    unsigned char apres[256];
};

// Stops the run on a broken property, naming the target.
[[noreturn]] inline void FauteFuzz(const char* sCible, const char* s) {
    std::fprintf(stderr, "%s: %s\n", sCible, s);
    std::abort();
}

// The program of a fresh, reset block (built once, never freed).
inline const ParamProgramme_3_0& ProgrammeDefaut() {
    static const ParamProgramme_3_0* pDefaut = [] {
        ZoneChunk_3_0* z = new ZoneChunk_3_0;
        ConstruitChunk(*z);
        ReinitChunk(*z);
        return &z->mProgrammeA;
    }();
    return *pDefaut;
}

// The guarded program, reset to the default program with fresh guards.
inline stProgrammeGarde& PrepareProgrammeGarde() {
    static stProgrammeGarde* g = new stProgrammeGarde;
    std::memset(g->avant, 0xA5, sizeof g->avant);
    std::memset(g->apres, 0x5A, sizeof g->apres);
    g->p = ProgrammeDefaut();
    return *g;
}

// The guards are intact.
inline void VerifieGardes(const stProgrammeGarde& g, const char* sCible) {
    for (unsigned char c : g.avant)
        if (c != 0xA5) FauteFuzz(sCible, "written before the program");
    for (unsigned char c : g.apres)
        if (c != 0x5A) FauteFuzz(sCible, "written after the program");
}

// Every float field of the program is finite.
inline void VerifieFloatsFinis(const ParamProgramme_3_0& p, const char* sCible) {
    for (const stChampProgramme& c : sChampsProgramme) {
        if (c.iGenre != eGenreChamp::Float) continue;
        for (int k = 0; k < c.iNombre; ++k) {
            float v;
            std::memcpy(&v, reinterpret_cast<const unsigned char*>(&p) + c.iOffset + 4 * k, 4);
            if (!std::isfinite(v)) FauteFuzz(sCible, "a value that is not finite reached the program");
        }
    }
}
