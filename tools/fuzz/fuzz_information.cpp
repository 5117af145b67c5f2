// Fuzz target: the information file's record reader, and the whole-file
// reader's first-token logic. Every text field stays NUL-terminated within
// its width; a tombstone or a damaged file leaves the record untouched.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FluxMemoire.h"
#include "presets/CFichierInformation.h"

namespace {

void Faute(const char* s) {
    std::fprintf(stderr, "fuzz_information: %s\n", s);
    std::abort();
}

void VerifieTextes(const InfoPreset& i) {
    const char* textes[] = {i.sNomPreset, i.sNomBanque, i.sNomAuteur, i.sNomProjet, i.sNomGenre, i.sNomType, i.sNomFeeling};
    for (const char* s : textes)
        if (std::memchr(s, 0, 64) == nullptr) Faute("a text without its NUL");
    if (std::memchr(i.sDateCreation, 0, 16) == nullptr || std::memchr(i.sDateModification, 0, 16) == nullptr)
        Faute("a date without its NUL");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille) {
    std::FILE* f = OuvreFluxMemoire(pDonnees, iTaille);
    if (f == nullptr) return 0;
    InfoPreset i;
    CFichierInformation::Defauts(&i, 7);
    const InfoPreset avant = i;
    CFichierInformation::ePremierJeton c;
    const int r = CFichierInformation::LectureInformationFlux(f, 7, &i, &c);
    if (r != 0 && r != 2) Faute("whole-file result other than 0 or 2");
    if ((r == 2) != (c != CFichierInformation::kVivant)) Faute("result and first token disagree");
    if (r == 2 && std::memcmp(&i, &avant, sizeof i) != 0) Faute("a refused file changed the record");
    if (i.iNumeroPreset != 7) Faute("the preset number changed");
    VerifieTextes(i);
    // The record reader alone, as the bank reader calls it, to the end.
    std::rewind(f);
    for (std::size_t k = 0; k <= iTaille + 1; ++k) {
        const int x = CFichierInformation::LectureParametresInformation(f, &i);
        if (x < -1 || x > 3) Faute("record result outside -1..3");
        VerifieTextes(i);
        if (x == -1) break;
    }
    std::fclose(f);
    return 0;
}
