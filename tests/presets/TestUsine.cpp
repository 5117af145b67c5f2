#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "BibliothequeEssai.h"
#include "PetitsPresetsEssai.h"
#include "ProgrammesEssai.h"
#include "presets/CDossiersPresets.h"
#include "presets/UsineEmbarquee.h"

namespace {

std::string RacineProjet() {
    std::string s = DossierGoldenPresets();  // <root>/tests/presets/golden/
    return s.substr(0, s.size() - std::string("tests/presets/golden/").size());
}

}  // namespace

// The library's embedded copy is the committed factory set, byte for byte
// (the tool's factory-gen writes both from the plug-in's default-value
// table; the vora_presets_usine test regenerates and compares them).
TEST(Usine, CopieEmbarqueeEgaleAuJeuCommite) {
    const std::string sDonnees = RacineProjet() + "presets/usine/";
    ASSERT_EQ(kNbFichiersUsine, 10);
    for (int k = 0; k < kNbFichiersUsine; ++k)
        EXPECT_EQ(LitFichier(sDonnees + sFichiersUsine[k].sNom),
                  std::string(sFichiersUsine[k].pDonnees, sFichiersUsine[k].iTaille))
            << sFichiersUsine[k].sNom;
    // Program preset 0's information file comes last: it marks the folder.
    EXPECT_STREQ(sFichiersUsine[kNbFichiersUsine - 1].sNom, "preset0000.inf");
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
    // That it holds the plug-in's default program is checked by the tool's
    // factory-check (vora_presets_usine), which links the plug-in.
    // A recalled preset 0 is found again, not stored anew.
    EXPECT_EQ(b.RechercheNumeroEnCours(), 0);
    EXPECT_EQ(i.iNumeroPreset, 0);
}

// The small libraries' factory presets of the embedded set: matrix presets
// 0, 1 and 2 and sequencer preset 0 are listed from the factory folder with
// names that pass the name check, and a new user preset takes the first
// number past them.
TEST_F(CPetitsPresetsEssai, PetitsPresetsUsineEmbarques) {
    ASSERT_EQ(CDossiersPresets::InstalleUsineEmbarquee(env.Usine()), 0);
    m.InitImageDisque();
    q.InitImageDisque();
    EXPECT_EQ(Numeros(CBibliothequePetitsPresets::kMatrices), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Numeros(CBibliothequePetitsPresets::kSequences), (std::vector<int>{0}));
    for (CBibliothequePetitsPresets* l : {&m, &q})
        for (const auto& e : l->Catalogue()) EXPECT_EQ(CBibliothequePresets::checkName(e.second.sNomPreset, 64), 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(m.LecturePreset(k), 0) << k;
    EXPECT_EQ(q.LecturePreset(0), 0);
    m.NouveauPreset(0);
    q.NouveauPreset(0);
    EXPECT_EQ(m.RetournePresetCourant(), 3);
    EXPECT_EQ(q.RetournePresetCourant(), 1);
}
