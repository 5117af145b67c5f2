#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "presets/ChampsProgramme.h"
#include "presets/DispositionsChunk.h"
#include "support/presets/GenerateurChunk.h"

// The presets tool's "chunk-load" and the plug-in's state restore read a
// stored block into the same programs, whatever its layout and byte order:
// the fields a layout does not carry (a version-1 block's sequencer sustain
// times) keep the plug-in's reset values in both.

namespace {

std::vector<unsigned char> LitFichierEntier(const std::string& s) {
    std::vector<unsigned char> v;
    if (std::FILE* f = std::fopen(s.c_str(), "rb")) {
        unsigned char t[4096];
        std::size_t n;
        while ((n = std::fread(t, 1, sizeof t, f)) > 0) v.insert(v.end(), t, t + n);
        std::fclose(f);
    }
    return v;
}

bool EcritFichierEntier(const std::string& s, const std::vector<unsigned char>& v) {
    std::FILE* f = std::fopen(s.c_str(), "wb");
    if (f == nullptr) return false;
    const bool b = std::fwrite(v.data(), 1, v.size(), f) == v.size();
    return std::fclose(f) == 0 && b;
}

// The tool's exit status for "chunk-load IN OUT" (its lines dropped).
int ChunkLoad(const std::string& sEntree, const std::string& sSortie) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
        // Under the build's emulator where it has one (a 32-bit build on a
        // kernel that runs no 32-bit program).
        if (VORA_EMULATEUR[0] != '\0')
            ::execlp(VORA_EMULATEUR, VORA_EMULATEUR, VORA_OUTIL_PRESETS, "chunk-load", sEntree.c_str(),
                     sSortie.c_str(), static_cast<char*>(nullptr));
        else
            ::execl(VORA_OUTIL_PRESETS, VORA_OUTIL_PRESETS, "chunk-load", sEntree.c_str(), sSortie.c_str(),
                    static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int iEtat = 0;
    ::waitpid(pid, &iEtat, 0);
    return WIFEXITED(iEtat) ? WEXITSTATUS(iEtat) : -1;
}

const float* Champ(const ParamProgramme_3_0& p, const stChampProgramme& c) {
    return reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(&p) + c.iOffset);
}

}  // namespace

TEST(EtatOutilEtPlugin, LesDeuxLisentLesMemesProgrammes) {
    char sModele[] = "/tmp/vora-etat-outil-XXXXXX";
    ASSERT_NE(::mkdtemp(sModele), nullptr);
    const std::string sDossier = sModele;
    int iTenues = 0;
    for (int d = 0; d < kNbDispositions; ++d)
        for (bool bInverse : {false, true})
            for (eRemplissage r : {eRemplissage::Reinit, eRemplissage::Varie}) {
                const std::string sCas = std::string("layout ") + sDispositionsChunk[d].sNom +
                                         (bInverse ? ", byte-reversed" : "") +
                                         (r == eRemplissage::Varie ? ", varied" : ", reset");
                SCOPED_TRACE(sCas);
                const std::vector<unsigned char> bloc = GenereChunk(static_cast<eDispositionChunk>(d), bInverse, r);
                const std::string sEntree = sDossier + "/bloc.bin", sSortie = sDossier + "/vif.bin";
                ASSERT_TRUE(EcritFichierEntier(sEntree, bloc));
                ASSERT_EQ(ChunkLoad(sEntree, sSortie), 0);
                const std::vector<unsigned char> outil = LitFichierEntier(sSortie);
                ASSERT_EQ(outil.size(), sizeof(ZoneChunk_3_0));
                ZoneChunk_3_0 zOutil;
                std::memcpy(&zOutil, outil.data(), sizeof zOutil);

                CInstanceEssai plugin;
                std::vector<unsigned char> copie = bloc;
                ASSERT_EQ(plugin->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
                const ZoneChunk_3_0& zPlugin = *plugin->Chunk();
                const ParamProgramme_3_0* programmes[2][2] = {{&zOutil.mProgrammeA, &zPlugin.mProgrammeA},
                                                              {&zOutil.mProgrammeB, &zPlugin.mProgrammeB}};
                for (int p = 0; p < 2; ++p)
                    for (const stChampProgramme& c : sChampsProgramme) {
                        if (c.iGenre != eGenreChamp::Float) continue;
                        const float* a = Champ(*programmes[p][0], c);
                        const float* b = Champ(*programmes[p][1], c);
                        for (int k = 0; k < c.iNombre; ++k)
                            EXPECT_EQ(std::memcmp(&a[k], &b[k], sizeof(float)), 0)
                                << "program " << "AB"[p] << ", " << (c.sCle ? c.sCle : "unnamed") << " at " << c.iOffset
                                << "[" << k << "]: tool " << a[k] << ", plug-in " << b[k];
                        if (c.iRegle == eRegleChamp::LibreV2) ++iTenues;
                    }
            }
    // The sustain times were among the fields compared.
    EXPECT_EQ(iTenues, kNbDispositions * 2 * 2 * 2 * 3);
    std::remove((sDossier + "/bloc.bin").c_str());
    std::remove((sDossier + "/vif.bin").c_str());
    ::rmdir(sDossier.c_str());
}
