// Fuzz target: the reading stage of a bank import into memory sinks. Every
// emitted record is "!key#value#\n" with no separator inside its tokens,
// the emitted bytes never exceed twice the input plus 64, and every handed
// text passes the character rule.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FluxMemoire.h"
#include "presets/CControleNoms.h"
#include "presets/CEchangeBanque.h"

namespace {

void Faute(const char* s) {
    std::fprintf(stderr, "fuzz_import: %s\n", s);
    std::abort();
}

struct stPuits : CPuitsImport {
    std::size_t iSortie = 0;
    bool DebutPreset(const InfoPreset& i) override {
        for (const char* s : {i.sNomPreset, i.sNomBanque, i.sNomAuteur, i.sNomProjet, i.sNomGenre, i.sNomType,
                              i.sNomFeeling, i.sDateCreation, i.sDateModification})
            if (!CControleNoms::CaracteresAcceptes(s) || s[0] == 0) Faute("a text fails the character rule");
        if (strnlen(i.sDateCreation, 16) > 15 || strnlen(i.sDateModification, 16) > 15) Faute("a date too long");
        return true;
    }
    void Record(const char* s, std::size_t n) override {
        iSortie += n;
        if (n < 5 || s[0] != '!' || s[n - 1] != '\n' || s[n - 2] != '#') Faute("a record badly formed");
        int iDieses = 0;
        for (std::size_t k = 1; k + 1 < n; ++k) {
            if (s[k] == '!' || s[k] == '\n' || s[k] == '\r') Faute("a separator inside a token");
            if (s[k] == '#') ++iDieses;
        }
        if (iDieses != 2) Faute("a record without exactly two fields");
    }
    void FinPreset() override {}
    void Abandon() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille) {
    std::FILE* f = OuvreFluxMemoire(pDonnees, iTaille);
    if (f == nullptr) return 0;
    stPuits p;
    CEchangeBanque::LitEchange(f, p);
    std::fclose(f);
    if (p.iSortie > 2 * iTaille + 64) Faute("the output outgrew the input");
    return 0;
}
