// The presets tool: stored blocks made and loaded from the command line.
//   vora_presets chunk-gen LAYOUT ORDER FILL OUT   layouts 3, 2, 1old, 1; orders le, be; fills reset, varied
//   vora_presets chunk-load IN OUT                 IN converted into a new instance's live block, written to OUT
//   vora_presets fuzz-seeds chunk DIR              the seeds of the fuzz_chunk target
// and the preset library's subcommands and every command's help
// (OutilBibliotheque.h). Every file goes through the safe writer: a file
// is replaced whole or not at all, and never one that is not a regular file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CServicesUsine.h"
#include "OutilBibliotheque.h"
#include "presets/CConversionChunk.h"
#include "support/presets/GenerateurChunk.h"

namespace {

// One file written, or the line that says where and why not.
bool Ecrit(const std::string& sChemin, const void* p, std::size_t n) {
    const std::string sRefus = EcritFichier(sChemin, p, n);
    if (sRefus.empty()) return true;
    std::fprintf(stderr, "vora_presets: cannot write %s: %s\n", sChemin.c_str(), sRefus.c_str());
    return false;
}

int ChunkGen(const char* sDisposition, const char* sOrdre, const char* sRemplissage, const char* sSortie) {
    const eDispositionChunk d = DispositionParNom(sDisposition);
    const bool bLe = std::strcmp(sOrdre, "le") == 0, bBe = std::strcmp(sOrdre, "be") == 0;
    const bool bReinit = std::strcmp(sRemplissage, "reset") == 0, bVarie = std::strcmp(sRemplissage, "varied") == 0;
    if (d == kDispositionAucune) return RefuseMot("chunk-gen's LAYOUT", "3, 2, 1old or 1", sDisposition);
    if (!(bLe || bBe)) return RefuseMot("chunk-gen's ORDER", "le or be", sOrdre);
    if (!(bReinit || bVarie)) return RefuseMot("chunk-gen's FILL", "reset or varied", sRemplissage);
    const std::vector<unsigned char> bloc = GenereChunk(d, bBe, bVarie ? eRemplissage::Varie : eRemplissage::Reinit);
    return Ecrit(sSortie, bloc.data(), bloc.size()) ? 0 : 1;
}

// A file that is no stored block is refused, and nothing is written. The
// block is a new instance's (its construction values and reset), read as
// the plug-in's state restore reads it.
int ChunkLoad(const char* sEntree, const char* sSortie) {
    CServicesUsine u;
    ZoneChunk_3_0& z = *u.Chunk();
    stBilanConversion b;
    int iScore = 0;
    const std::string sRefus = LitBloc(sEntree, z, iScore, b);
    if (!sRefus.empty()) {
        std::fprintf(stderr, "vora_presets: %s\n", sRefus.c_str());
        return 1;
    }
    if (!Ecrit(sSortie, &z, sizeof z)) return 1;
    std::printf("score %d costs %d texts %d nonfinite %d layout %s swapped %d\n", iScore, b.iCorrectionsCoutees,
                b.iTextesRejetes, b.iNonFinis, b.iDisposition >= 0 ? sDispositionsChunk[b.iDisposition].sNom : "none",
                b.iInverse);
    return 0;
}

// Seeds of fuzz_chunk: every layout in both byte orders, reset and varied.
int FuzzSeeds(const char* sCible, const std::string& sDossier) {
    if (std::strcmp(sCible, "chunk") != 0) return RefuseMot("fuzz-seeds", "a target chunk", sCible);
    for (int d = 0; d < kNbDispositions; ++d)
        for (int iInverse = 0; iInverse < 2; ++iInverse)
            for (int iVarie = 0; iVarie < 2; ++iVarie) {
                const std::vector<unsigned char> bloc = GenereChunk(static_cast<eDispositionChunk>(d), iInverse != 0,
                                                                    iVarie ? eRemplissage::Varie : eRemplissage::Reinit);
                const std::string sNom = sDossier + "/chunk_" + sDispositionsChunk[d].sNom + (iInverse ? "_be" : "_le") +
                                         (iVarie ? "_varied" : "_reset");
                if (!Ecrit(sNom, bloc.data(), bloc.size())) return 1;
            }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The library's subcommands, the help of every command and the refusal
    // of every line the tool does not take.
    const int r = argc < 2 ? -1 : CommandeBibliotheque(argc, argv);
    if (r >= 0) return r;
    // The block commands, their words counted.
    const std::string sCommande = argc < 2 ? "" : argv[1];
    if (sCommande == "chunk-gen" && argc == 6) return ChunkGen(argv[2], argv[3], argv[4], argv[5]);
    if (sCommande == "chunk-load" && argc == 4) return ChunkLoad(argv[2], argv[3]);
    if (sCommande == "fuzz-seeds" && argc == 4) return FuzzSeeds(argv[2], argv[3]);
    // A line without a command: the use in a few lines.
    std::fprintf(stderr, "vora_presets: no command given (--help lists the commands)\n%s", TexteUsageCourt().c_str());
    return 2;
}
