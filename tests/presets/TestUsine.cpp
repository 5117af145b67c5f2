#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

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
// table and the factory programs' table; the vora_presets_usine test
// regenerates and compares them): three matrix presets, one sequencer
// preset and sixteen programs, two files each.
TEST(Usine, CopieEmbarqueeEgaleAuJeuCommite) {
    const std::string sDonnees = RacineProjet() + "presets/usine/";
    ASSERT_EQ(kNbFichiersUsine, 40);
    for (int k = 0; k < kNbFichiersUsine; ++k)
        EXPECT_EQ(LitFichier(sDonnees + sFichiersUsine[k].sNom),
                  std::string(sFichiersUsine[k].pDonnees, sFichiersUsine[k].iTaille))
            << sFichiersUsine[k].sNom;
    // Program preset 0's information file comes last: it marks the folder.
    EXPECT_STREQ(sFichiersUsine[kNbFichiersUsine - 1].sNom, "preset0000.inf");
}

// A fresh install's catalogue: the sixteen programs, numbered 0..15, each
// with factory flag 1 and texts that pass the name checks; the browser's
// default grouping (author, then type) shows them in one author group cut
// into groups by type, each group named by the type its presets share.
TEST_F(CBibliothequeEssai, SeizeProgrammesUsineGroupesParType) {
    ASSERT_EQ(CDossiersPresets::InstalleUsineEmbarquee(Usine()), 0);
    b.InitImageDisquePresets();
    ASSERT_EQ(b.TailleCatalogue(), 16);
    std::map<std::string, int> types;
    for (int k = 0; k < 16; ++k) {
        ASSERT_EQ(b.LecturePreset(k), 0) << k;
        const InfoPreset& i = Courant().mInfo;
        EXPECT_EQ(i.iUsine, 1);
        EXPECT_EQ(i.iNumeroPreset, k);
        EXPECT_EQ(CBibliothequePresets::checkName(i.sNomPreset, 64), 1);
        EXPECT_EQ(CBibliothequePresets::checkNameBanque(i.sNomBanque, 64), 1);
        EXPECT_EQ(CBibliothequePresets::checkName(i.sNomAuteur, 64), 1);
        EXPECT_STREQ(i.sNomBanque, "Factory");
        EXPECT_STREQ(i.sNomAuteur, "VORA-lab");
        ++types[i.sNomType];
        // A recalled factory preset is found again, not stored anew.
        EXPECT_EQ(b.RechercheNumeroEnCours(), 0);
        EXPECT_EQ(i.iNumeroPreset, k);
    }
    ASSERT_EQ(b.RetourneNombreGroupe(8, -1), 1);
    ASSERT_EQ(b.RetourneNombreGroupe(7, 0), static_cast<int>(types.size()));
    int iTotal = 0;
    for (int s = 0; s < static_cast<int>(types.size()); ++s) {
        char sBas[64], sHaut[64];
        b.RetourneNomGroupe(sBas, sHaut, s, 0);
        EXPECT_STREQ(sHaut, "VORA-lab");
        ASSERT_EQ(types.count(sBas), 1u) << sBas;
        EXPECT_EQ(b.RetourneNombrePreset(7, s, 0), types[sBas]) << sBas;
        iTotal += b.RetourneNombrePreset(7, s, 0);
    }
    EXPECT_EQ(iTotal, 16);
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
