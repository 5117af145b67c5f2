// The presets tool: stored blocks made and loaded from the command line.
//   vora_presets chunk-gen LAYOUT ORDER FILL OUT   layouts 3, 2, 1old, 1; orders le, be; fills reset, varied
//   vora_presets chunk-load IN OUT                 IN converted into a reset live block, written to OUT
//   vora_presets fuzz-seeds chunk DIR              the seeds of the fuzz_chunk target
// and the preset library's subcommands (OutilBibliotheque.h).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "OutilBibliotheque.h"
#include "presets/CConversionChunk.h"
#include "support/presets/GenerateurChunk.h"

namespace {

void Usage(std::FILE* f) {
    std::fprintf(f,
                 "usage: vora_presets chunk-gen 3|2|1old|1 le|be reset|varied OUT\n"
                 "       vora_presets chunk-load IN OUT\n"
                 "       vora_presets fuzz-seeds chunk DIR\n"
                 "%s",
                 UsageBibliotheque());
}

// A command line the tool does not take: one line, exit 2.
int Refuse(int argc, char** argv) {
    std::string sLigne;
    for (int i = 1; i < argc; ++i) sLigne += std::string(i > 1 ? " " : "") + argv[i];
    std::fprintf(stderr, "vora_presets: bad command line: %s (--help lists the commands)\n", sLigne.c_str());
    return 2;
}

bool Ecrit(const std::string& sChemin, const void* p, std::size_t n) {
    FILE* f = std::fopen(sChemin.c_str(), "wb");
    if (!f) return false;
    const bool bOk = std::fwrite(p, 1, n, f) == n;
    return std::fclose(f) == 0 && bOk;
}

bool Lit(const std::string& sChemin, std::vector<unsigned char>& v) {
    FILE* f = std::fopen(sChemin.c_str(), "rb");
    if (!f) return false;
    unsigned char tampon[4096];
    std::size_t n;
    while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0) v.insert(v.end(), tampon, tampon + n);
    const bool bOk = !std::ferror(f);
    std::fclose(f);
    return bOk;
}

int ChunkGen(int argc, char** argv, const char* sDisposition, const char* sOrdre, const char* sRemplissage, const char* sSortie) {
    const eDispositionChunk d = DispositionParNom(sDisposition);
    const bool bLe = std::strcmp(sOrdre, "le") == 0, bBe = std::strcmp(sOrdre, "be") == 0;
    const bool bReinit = std::strcmp(sRemplissage, "reset") == 0, bVarie = std::strcmp(sRemplissage, "varied") == 0;
    if (d == kDispositionAucune || !(bLe || bBe) || !(bReinit || bVarie)) return Refuse(argc, argv);
    const std::vector<unsigned char> bloc = GenereChunk(d, bBe, bVarie ? eRemplissage::Varie : eRemplissage::Reinit);
    if (!Ecrit(sSortie, bloc.data(), bloc.size())) {
        std::fprintf(stderr, "vora_presets: cannot write %s\n", sSortie);
        return 1;
    }
    return 0;
}

int ChunkLoad(const char* sEntree, const char* sSortie) {
    std::vector<unsigned char> bloc;
    if (!Lit(sEntree, bloc)) {
        std::fprintf(stderr, "vora_presets: cannot read %s\n", sEntree);
        return 1;
    }
    static ZoneChunk_3_0 z;
    ConstruitChunk(z);
    stBilanConversion b;
    const int iScore = ChargeChunkHote(z, bloc.data(), bloc.size(), &b);
    if (!Ecrit(sSortie, &z, sizeof z)) {
        std::fprintf(stderr, "vora_presets: cannot write %s\n", sSortie);
        return 1;
    }
    std::printf("score %d costs %d texts %d nonfinite %d layout %s swapped %d\n", iScore, b.iCorrectionsCoutees,
                b.iTextesRejetes, b.iNonFinis, b.iDisposition >= 0 ? sDispositionsChunk[b.iDisposition].sNom : "none",
                b.iInverse);
    return 0;
}

// Seeds of fuzz_chunk: every layout in both byte orders, reset and varied.
int FuzzSeeds(int argc, char** argv, const char* sCible, const std::string& sDossier) {
    if (std::strcmp(sCible, "chunk") != 0) return Refuse(argc, argv);
    for (int d = 0; d < kNbDispositions; ++d)
        for (int iInverse = 0; iInverse < 2; ++iInverse)
            for (int iVarie = 0; iVarie < 2; ++iVarie) {
                const std::vector<unsigned char> bloc = GenereChunk(static_cast<eDispositionChunk>(d), iInverse != 0,
                                                                    iVarie ? eRemplissage::Varie : eRemplissage::Reinit);
                const std::string sNom = sDossier + "/chunk_" + sDispositionsChunk[d].sNom + (iInverse ? "_be" : "_le") +
                                         (iVarie ? "_varied" : "_reset");
                if (!Ecrit(sNom, bloc.data(), bloc.size())) {
                    std::fprintf(stderr, "vora_presets: cannot write %s\n", sNom.c_str());
                    return 1;
                }
            }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    if (argc < 2) return Refuse(argc, argv);
    const int r = CommandeBibliotheque(argc, argv);
    if (r >= 0) return r;
    const std::string sCommande = argv[1];
    if (sCommande == "chunk-gen" && argc == 6) return ChunkGen(argc, argv, argv[2], argv[3], argv[4], argv[5]);
    if (sCommande == "chunk-load" && argc == 4) return ChunkLoad(argv[2], argv[3]);
    if (sCommande == "fuzz-seeds" && argc == 4) return FuzzSeeds(argc, argv, argv[2], argv[3]);
    return Refuse(argc, argv);
}
