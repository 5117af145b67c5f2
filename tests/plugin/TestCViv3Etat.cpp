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
