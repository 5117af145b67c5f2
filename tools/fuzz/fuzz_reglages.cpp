// Fuzz target: the readers of "options", "InitSettings" and "ControlMIDI",
// chosen by the input's first byte. Options stay finite, controller
// entries lie in -1..127 and survive the close's merge and a re-read, and
// the default table's guard areas are intact.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FluxMemoire.h"
#include "presets/CFichiersReglages.h"

namespace {

struct stTableGarde {
    unsigned char avant[256];
    ParamProgramme_3_0 p;
    unsigned char apres[256];
};

void Faute(const char* s) {
    std::fprintf(stderr, "fuzz_reglages: %s\n", s);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille) {
    if (iTaille < 2) return 0;
    std::FILE* f = OuvreFluxMemoire(pDonnees + 1, iTaille - 1);
    if (f == nullptr) return 0;
    switch (pDonnees[0] % 3) {
        case 0: {
            static ZoneChunk_3_0* z = new ZoneChunk_3_0;
            std::memset(z, 0, sizeof *z);
            CFichiersReglages::LitOptions(f, *z);
            for (float v : {z->fGainOutOn, z->fIncrWheel, z->fPopUpActive, z->fNomPopUpActive, z->fGuiFollowPreset,
                            z->fFreqAsBpm, z->fRafraichissementVumetre, z->fOscAsFreq, z->fPopUpSwitchActive})
                if (!std::isfinite(v)) Faute("an option that is not finite");
            break;
        }
        case 1: {
            static stTableGarde* g = new stTableGarde;
            std::memset(g->avant, 0xA5, sizeof g->avant);
            std::memset(g->apres, 0x5A, sizeof g->apres);
            std::memset(&g->p, 0, sizeof g->p);
            CFichiersReglages::LitDefaut(f, g->p);
            for (unsigned char c : g->avant)
                if (c != 0xA5) Faute("written before the table");
            for (unsigned char c : g->apres)
                if (c != 0x5A) Faute("written after the table");
            break;
        }
        default: {
            constexpr int n = CFichiersReglages::kNbParametresMidi;
            int c[n];
            CFichiersReglages::LitMIDI(f, c);
            for (int x : c)
                if (x < -1 || x > 127) Faute("a controller outside -1..127");
            // The close's merge over what was read: every third parameter
            // changed by the instance; the merged map reads back whole.
            int moi[n], fusion[n], relu[n];
            bool change[n];
            for (int p = 0; p < n; ++p) {
                moi[p] = p % 129 - 1;  // -1..127
                change[p] = p % 3 == 0;
                fusion[p] = c[p];
            }
            CFichiersReglages::FusionneMIDI(fusion, moi, change);
            const std::string s = CFichiersReglages::RenduMIDI(fusion);
            std::FILE* g = OuvreFluxMemoire(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
            if (g == nullptr) Faute("no stream over the merged map");
            CFichiersReglages::LitMIDI(g, relu);
            std::fclose(g);
            for (int p = 0; p < n; ++p)
                if (relu[p] != (change[p] ? moi[p] : c[p])) Faute("the merged map does not read back");
            break;
        }
    }
    std::fclose(f);
    return 0;
}
