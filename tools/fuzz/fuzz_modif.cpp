// Fuzz target: the library marker poll's reading of the file, for two
// instance numbers (the file's first bytes and the largest number).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FluxMemoire.h"
#include "presets/CMarqueurModif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille) {
    for (int iInstance : {iTaille > 0 ? static_cast<int>(pDonnees[0]) : 0, 262143}) {
        std::FILE* f = OuvreFluxMemoire(pDonnees, iTaille);
        if (f == nullptr) return 0;
        const CMarqueurModif::stLecture l = CMarqueurModif::Lit(f, iInstance);
        if (!std::feof(f) && !l.bRetire) {
            std::fprintf(stderr, "fuzz_modif: the poll stopped before the end of the file\n");
            std::abort();
        }
        std::fclose(f);
    }
    return 0;
}
