#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "presets/ChampsProgramme.h"
#include "presets/DispositionsChunk.h"
#include "presets/FloatsParIndex.h"
#include "support/AppelsVst.h"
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

// The tool's exit status for its words (its lines dropped).
int Outil(const std::vector<std::string>& mots) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
        // Under the build's emulator where it has one (a 32-bit build on a
        // kernel that runs no 32-bit program).
        std::vector<char*> argv;
        if (VORA_EMULATEUR[0] != '\0') argv.push_back(const_cast<char*>(VORA_EMULATEUR));
        argv.push_back(const_cast<char*>(VORA_OUTIL_PRESETS));
        for (const std::string& m : mots) argv.push_back(const_cast<char*>(m.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int iEtat = 0;
    ::waitpid(pid, &iEtat, 0);
    return WIFEXITED(iEtat) ? WEXITSTATUS(iEtat) : -1;
}

int ChunkLoad(const std::string& sEntree, const std::string& sSortie) {
    return Outil({"chunk-load", sEntree, sSortie});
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

namespace {

// The level of a chord (C, E, G played for half a second, then released,
// one second and a half in all at 44.1 kHz, both channels) on a fresh
// instance over p's folders that loaded the block, in dB of its RMS: what
// keyboard hold and the effects do after the release counts too.
double NiveauAccord(CInstanceEssai& p, std::vector<unsigned char> bloc) {
    p.Demarre({});
    p->resume();
    EXPECT_EQ(p->setChunk(bloc.data(), static_cast<VstInt32>(bloc.size()), false), 0);
    double e = 0.0;
    for (const int iStatut : {0x90, 0x80}) {
        const stRenduCanaux r = RendsEnBlocs(*p, iStatut == 0x90 ? 22050 : 44100, 441,
                                             {Midi(0, iStatut, 60, 100), Midi(0, iStatut, 64, 100),
                                              Midi(0, iStatut, 67, 100)});
        for (const std::vector<float>* v : {&r.g, &r.d})
            for (float x : *v) e += static_cast<double>(x) * x;
    }
    return 10.0 * std::log10(e / (2.0 * 66150.0) + 1e-30);
}

}  // namespace

// A preset stored from the plug-in and loaded into a block by the presets
// tool ("load N OUT") is the stored program: every float of the program is
// the same (what no preset file carries, as keyboard hold and the effects
// routing, takes the default-value table's value in both, as the
// plug-in's own load gives it), and a chord played from that block sounds
// as from the plug-in's own state. A factory preset alike.
TEST(EtatOutilEtPlugin, UnPresetChargeParLOutilEstLeProgrammeStocke) {
    constexpr int kUnisonLead = 3;
    CInstanceEssai plugin;
    ASSERT_EQ(plugin->Bibliotheque().LecturePreset(kUnisonLead), 0);
    ASSERT_STREQ(plugin->ProgrammeCourant().mInfo.sNomPreset, "Unison Lead");
    const std::vector<unsigned char> usine = [&] {
        void* d = nullptr;
        const VstInt32 n = plugin->getChunk(&d, false);
        return std::vector<unsigned char>(static_cast<unsigned char*>(d), static_cast<unsigned char*>(d) + n);
    }();
    plugin->NouveauPreset(0);
    const int iNumero = plugin->ProgrammeCourant().mInfo.iNumeroPreset;
    ASSERT_GE(iNumero, 1000);
    void* d = nullptr;
    const VstInt32 n = plugin->getChunk(&d, false);
    const std::vector<unsigned char> stocke(static_cast<unsigned char*>(d), static_cast<unsigned char*>(d) + n);
    const std::string sPrefs = plugin.env.sRacine + "/prefs", sUsine = plugin.env.Usine();
    const struct {
        const char* sCas;
        int iPreset;
        const std::vector<unsigned char>* pAttendu;
    } cas[] = {{"user preset", iNumero, &stocke}, {"factory preset", kUnisonLead, &usine}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        const std::string sSortie = plugin.env.sRacine + "/charge.bin";
        ASSERT_EQ(Outil({"--prefs", sPrefs, "--factory", sUsine, "load", std::to_string(c.iPreset), sSortie}), 0);
        const std::vector<unsigned char> outil = LitFichierEntier(sSortie);
        ASSERT_EQ(outil.size(), sizeof(ZoneChunk_3_0));
        ASSERT_EQ(c.pAttendu->size(), sizeof(ZoneChunk_3_0));
        ZoneChunk_3_0 zOutil, zAttendu;
        std::memcpy(&zOutil, outil.data(), sizeof zOutil);
        std::memcpy(&zAttendu, c.pAttendu->data(), sizeof zAttendu);
        const ParamProgramme_3_0& a = zOutil.fSelecteurAB >= 0.5f ? zOutil.mProgrammeB : zOutil.mProgrammeA;
        const ParamProgramme_3_0& b = zAttendu.fSelecteurAB >= 0.5f ? zAttendu.mProgrammeB : zAttendu.mProgrammeA;
        EXPECT_STREQ(a.mInfo.sNomPreset, "Unison Lead");
        for (const stChampProgramme& ch : sChampsProgramme) {
            if (ch.iGenre != eGenreChamp::Float) continue;
            const float* x = Champ(a, ch);
            const float* y = Champ(b, ch);
            for (int k = 0; k < ch.iNombre; ++k)
                EXPECT_EQ(std::memcmp(&x[k], &y[k], sizeof(float)), 0)
                    << (ch.sCle ? ch.sCle : "unnamed") << " at " << ch.iOffset << "[" << k << "]: tool " << x[k]
                    << ", stored " << y[k];
        }
        // What no preset file carries is the default-value table's, in the
        // plug-in's own load as in the tool's.
        for (const int i : {151, 290})
            EXPECT_EQ(*FloatParIndex(b, i), *FloatParIndex(plugin->TableValeursDefaut(), i)) << "index " << i;
        CInstanceEssai ecoute;
        const double dOutil = NiveauAccord(ecoute, outil), dStocke = NiveauAccord(ecoute, *c.pAttendu);
        EXPECT_GT(dStocke, -60.0);
        EXPECT_NEAR(dOutil, dStocke, 0.05) << "tool " << dOutil << " dB, stored " << dStocke << " dB";
    }
}
