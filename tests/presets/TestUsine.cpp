#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "BibliothequeEssai.h"
#include "GenerateurUsine.h"
#include "ProgrammesEssai.h"
#include "presets/CDossiersPresets.h"
#include "presets/UsineEmbarquee.h"

namespace {

std::string RacineProjet() {
    std::string s = DossierGoldenPresets();  // <root>/tests/presets/golden/
    return s.substr(0, s.size() - std::string("tests/presets/golden/").size());
}

}  // namespace

// The committed factory set and the library's embedded copy are what the
// generator makes today (VORA_REGENERE_GOLDEN=1 rewrites both).
TEST(Usine, JeuUsineRegenereALIdentique) {
    const std::string sDonnees = RacineProjet() + "presets/usine/";
    const std::string sSource = RacineProjet() + "presets/UsineEmbarquee.cpp";
    if (RegenereGolden()) {
        std::filesystem::create_directories(sDonnees);
        ASSERT_EQ(EcritUsine(sDonnees, sSource), 0);
    }
    const std::vector<stFichierUsine> fichiers = FichiersUsine();
    ASSERT_EQ(static_cast<int>(fichiers.size()), kNbFichiersUsine);
    for (std::size_t k = 0; k < fichiers.size(); ++k) {
        EXPECT_EQ(LitFichier(sDonnees + fichiers[k].sNom), fichiers[k].sContenu) << fichiers[k].sNom;
        EXPECT_EQ(sFichiersUsine[k].sNom, fichiers[k].sNom);
        EXPECT_EQ(std::string(sFichiersUsine[k].pDonnees, sFichiersUsine[k].iTaille), fichiers[k].sContenu);
    }
    EXPECT_EQ(LitFichier(sSource), SourceUsineEmbarquee(fichiers));
}

// Preset 0 from the factory folder: the default program, factory flag 1,
// texts that pass the name checks.
TEST_F(CBibliothequeEssai, PresetUsineZero) {
    ASSERT_EQ(CDossiersPresets::InstalleUsineEmbarquee(Usine()), 0);
    b.InitImageDisquePresets();
    EXPECT_EQ(b.TailleCatalogue(), 1);
    ASSERT_EQ(b.LecturePreset(0), 0);
    const InfoPreset& i = Courant().mInfo;
    EXPECT_EQ(i.iUsine, 1);
    EXPECT_EQ(i.iNumeroPreset, 0);
    EXPECT_EQ(CBibliothequePresets::checkName(i.sNomPreset, 64), 1);
    EXPECT_EQ(CBibliothequePresets::checkNameBanque(i.sNomBanque, 64), 1);
    EXPECT_EQ(CBibliothequePresets::checkName(i.sNomAuteur, 64), 1);
    ParamProgramme_1_0_Old attendu = s.TableValeursDefaut().mParametres;
    std::memcpy(attendu.sNomProgramme, Courant().mParametres.sNomProgramme, sizeof attendu.sNomProgramme);  // the instance's name
    EXPECT_EQ(std::memcmp(&Courant().mParametres, &attendu, sizeof attendu), 0);
    // A recalled preset 0 is found again, not stored anew.
    EXPECT_EQ(b.RechercheNumeroEnCours(), 0);
    EXPECT_EQ(i.iNumeroPreset, 0);
}
