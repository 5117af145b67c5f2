#include <gtest/gtest.h>

#include "EnvironnementPresets.h"
#include "presets/CEcritureSure.h"

namespace {

class CEcritureSureTest : public ::testing::Test {
protected:
    ~CEcritureSureTest() override { CEcritureSure::AnnuleEchecs(); }
    CDossierTemporaire d;
    std::string Cible() const { return d.sRacine + "/preset1000.inf"; }
};

}  // namespace

TEST_F(CEcritureSureTest, EcritEtRemplaceSansTemporaireRestant) {
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("ancien")), CEcritureSure::kReussi);
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("nouveau")), CEcritureSure::kReussi);
    EXPECT_EQ(LitFichier(Cible()), "nouveau");
    EXPECT_EQ(Contenu(d.sRacine), std::vector<std::string>{"preset1000.inf"});
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string()), CEcritureSure::kReussi);
    EXPECT_EQ(LitFichier(Cible()), "");
}

// A failure at any step leaves the old file byte-identical and no temporary.
TEST_F(CEcritureSureTest, EchecAChaqueEtapeLaisseLAncienFichier) {
    for (int e = 0; e < CEcritureSure::kNbEtapes; ++e) {
        EcritFichier(Cible(), "ancien contenu");
        CEcritureSure::FixeEchec(static_cast<CEcritureSure::eEtape>(e), 1);
        EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("nouveau contenu")), CEcritureSure::kEchec) << e;
        EXPECT_EQ(LitFichier(Cible()), "ancien contenu") << e;
        EXPECT_EQ(Contenu(d.sRacine), std::vector<std::string>{"preset1000.inf"}) << e;
        // The hook was used up: the next write goes through.
        EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("x")), CEcritureSure::kReussi) << e;
    }
    // The second occurrence, not the first.
    CEcritureSure::FixeEchec(CEcritureSure::kPublication, 2);
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("a")), CEcritureSure::kReussi);
    EXPECT_EQ(CEcritureSure::Ecrit(Cible(), std::string("b")), CEcritureSure::kEchec);
    EXPECT_EQ(LitFichier(Cible()), "a");
}

TEST_F(CEcritureSureTest, PublicationExclusiveEchoueSiLaCibleExiste) {
    CEcritureSure e;
    ASSERT_EQ(e.Prepare(Cible(), "un", 2), CEcritureSure::kReussi);
    EXPECT_EQ(e.PublieExclusif(), CEcritureSure::kReussi);
    CEcritureSure f;
    ASSERT_EQ(f.Prepare(Cible(), "deux", 4), CEcritureSure::kReussi);
    EXPECT_EQ(f.PublieExclusif(), CEcritureSure::kExiste);
    EXPECT_EQ(LitFichier(Cible()), "un");
    EXPECT_EQ(Contenu(d.sRacine), std::vector<std::string>{"preset1000.inf"});
    // A missing folder fails at the temporary's creation.
    EXPECT_EQ(CEcritureSure::Ecrit(d.sRacine + "/absent/x", std::string("x")), CEcritureSure::kEchec);
}

TEST_F(CEcritureSureTest, AbandonRetireLeTemporaire) {
    {
        CEcritureSure e;
        ASSERT_EQ(e.Prepare(Cible(), "x", 1), CEcritureSure::kReussi);
        EXPECT_EQ(Contenu(d.sRacine).size(), 1u);  // the hidden temporary only
        EXPECT_FALSE(ExisteFichier(Cible()));
    }
    EXPECT_TRUE(Contenu(d.sRacine).empty());
}
