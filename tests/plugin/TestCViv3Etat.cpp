#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "presets/CFichierInformation.h"

namespace {

std::vector<unsigned char> Bloc(CViv3& v) {
    void* d = nullptr;
    const VstInt32 n = v.getChunk(&d, false);
    const unsigned char* p = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(p, p + n);
}

void Texte(char (&d)[64], const char* s) {
    std::memset(d, 0, sizeof d);
    std::strncpy(d, s, sizeof d - 1);
}

}  // namespace

// A state the plug-in did not write itself is handed back as loaded: the
// recall takes nothing of the catalogue into the block (texts, number,
// factory flag) and stores nothing, whatever it identifies the program as.
TEST(Viv3Etat, UnEtatEtrangerEstRenduTelQuel) {
    CInstanceEssai source;
    InfoPreset usine{};
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(5, &usine, source.env.Usine()), 0);
    const struct {
        const char* sCas;
        const char *sNom, *sBanque, *sGenre;
        int iNumero, iUsine;
    } cas[] = {
        // As the render tool makes it: a factory program's name over the
        // start-up program's information (its number 0 and texts).
        {"factory name, start-up texts", usine.sNomPreset, nullptr, nullptr, -2, -2},
        {"factory name, other texts", usine.sNomPreset, "Elsewhere", "Mine", 5, 1},
        {"factory flag, user number", usine.sNomPreset, usine.sNomBanque, "Mine", 1500, 1},
        {"unknown user program", "Host Pad", "Host", "Mine", 1234, 0},
        {"unknown user program at a factory number", "Host Pad", "Host", "", 0, 0},
    };
    for (const auto& c : cas) {
        ZoneChunk_3_0 z;
        const std::vector<unsigned char> base = Bloc(*source);
        std::memcpy(&z, base.data(), sizeof z);
        InfoPreset& i = z.mProgrammeA.mInfo;
        Texte(i.sNomPreset, c.sNom);
        if (c.sBanque) Texte(i.sNomBanque, c.sBanque);
        if (c.sGenre) Texte(i.sNomGenre, c.sGenre);
        if (c.iNumero != -2) i.iNumeroPreset = c.iNumero;
        if (c.iUsine != -2) i.iUsine = c.iUsine;
        std::vector<unsigned char> etat(sizeof z);
        std::memcpy(etat.data(), &z, sizeof z);
        CInstanceEssai cible;
        std::vector<unsigned char> copie = etat;
        ASSERT_EQ(cible->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0) << c.sCas;
        const std::vector<unsigned char> rendu = Bloc(*cible);
        ASSERT_EQ(rendu.size(), etat.size()) << c.sCas;
        for (std::size_t k = 0; k < etat.size(); ++k)
            if (rendu[k] != etat[k]) ADD_FAILURE() << c.sCas << ": byte " << k << " " << int(etat[k]) << " -> " << int(rendu[k]);
        // Nothing was stored for it.
        EXPECT_FALSE(ExisteFichier(CFichierInformation::NomFichier(cible.env.Utilisateur(), 1000, ".inf"))) << c.sCas;
        EXPECT_FALSE(ExisteFichier(CFichierInformation::NomFichier(cible.env.Utilisateur(), 1001, ".inf"))) << c.sCas;
    }
}

#include "presets/CConversionChunk.h"
#include "presets/ChampsProgramme.h"
#include "support/presets/GenerateurChunk.h"

namespace {

// The name of the field at a byte of the block ("selector", "A.KEY+i"...).
std::string NomOctet(std::size_t k) {
    if (k < offsetof(ZoneChunk_3_0, mProgrammeA)) return "version";
    for (int p = 0; p < 2; ++p) {
        const std::size_t d = p == 0 ? offsetof(ZoneChunk_3_0, mProgrammeA) : offsetof(ZoneChunk_3_0, mProgrammeB);
        if (k < d || k >= d + sizeof(ParamProgramme_3_0)) continue;
        const int o = static_cast<int>(k - d);
        for (const stChampProgramme& c : sChampsProgramme)
            if (o >= c.iOffset && o < c.iOffset + c.Taille())
                return std::string(p == 0 ? "A." : "B.") + (c.sCle ? c.sCle : "?") + "+" +
                       std::to_string((o - c.iOffset) / (c.iGenre == eGenreChamp::Texte ? 1 : 4));
        return std::string(p == 0 ? "A." : "B.") + "@" + std::to_string(o);
    }
    if (k < offsetof(ZoneChunk_3_0, fGainOutOn)) return "selector";
    return "global@" + std::to_string(k);
}

}  // namespace

// A state the plug-in did not write, generated in every layout (the stored
// block and its three older ones), in either byte order, reset and varied,
// converted without a correction: getChunk hands back the block as the
// conversion made it, right after the load and after ten rendered blocks,
// with processing running (applied by the audio thread) or suspended
// (applied at once). The varied blocks hold a step count, a layer and an A/B
// selector between the engine's steps, and the reset one a priority beyond
// 0..1: the engine plays them quantised, and the block keeps them.
TEST(Viv3Etat, UnEtatEtrangerRevientCommeChargeDeToutesLesDispositions) {
    const struct {
        eDispositionChunk d;
        const char* s;
    } dispositions[] = {{kDisposition3_0, "3"}, {kDisposition2_0, "2"}, {kDisposition1_0_Old, "1old"}, {kDisposition1_0, "1"}};
    for (const auto& d : dispositions)
        for (bool bInverse : {false, true})
            for (eRemplissage r : {eRemplissage::Reinit, eRemplissage::Varie})
                for (bool bTraitement : {true, false}) {
                    SCOPED_TRACE(std::string(d.s) + (bInverse ? " be" : " le") +
                                 (r == eRemplissage::Varie ? " varied" : " reset") +
                                 (bTraitement ? " processing" : " suspended"));
                    const std::vector<unsigned char> bloc = GenereChunk(d.d, bInverse, r);
                    CInstanceEssai cible;
                    if (bTraitement) cible->resume();
                    else cible->suspend();
                    // As loaded: the reset block with the conversion over it.
                    cible->InitTotalePresetDefault(0);
                    ZoneChunk_3_0 attendu;
                    std::memcpy(&attendu, cible->Chunk(), sizeof attendu);
                    stBilanConversion b;
                    CConversionChunk::ConversionHote(&attendu, bloc.data(), bloc.size(), &b);
                    ASSERT_EQ(b.iCorrectionsCoutees + b.iCorrectionsLibres + b.iTextesRejetes + b.iNonFinis, 0);
                    std::vector<unsigned char> copie = bloc;
                    ASSERT_EQ(cible->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
                    auto compare = [&](const char* sQuand) {
                        const std::vector<unsigned char> v = Bloc(*cible);
                        ASSERT_EQ(v.size(), sizeof attendu);
                        const unsigned char* a = reinterpret_cast<const unsigned char*>(&attendu);
                        std::string sDernier;
                        for (std::size_t k = 0; k < v.size(); ++k) {
                            const std::string n = NomOctet(k);
                            if (v[k] == a[k] || n == sDernier) continue;
                            sDernier = n;
                            float fa, fv;
                            std::memcpy(&fa, a + (k & ~std::size_t(3)), 4);
                            std::memcpy(&fv, v.data() + (k & ~std::size_t(3)), 4);
                            ADD_FAILURE() << sQuand << ": " << n << " " << fa << " -> " << fv;
                        }
                    };
                    compare("right after the load");
                    std::vector<float> g(441), dr(441);
                    float* s[2] = {g.data(), dr.data()};
                    if (bTraitement)
                        for (int k = 0; k < 10; ++k) cible->processReplacing(nullptr, s, 441);
                    compare("after 10 blocks");
                }
}
