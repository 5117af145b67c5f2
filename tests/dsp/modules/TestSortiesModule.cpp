#include <gtest/gtest.h>

#include "dsp/modules/CSortiesModule.h"

namespace {

// Outputs numbered 5..7, as a module whose first output follows its ports.
using tSorties = CSortiesModule<5, 3>;

TEST(CSortiesModule, NumerosRefusesSansEffet) {
    tSorties s;
    s.Init(8);
    for (int i : {-1, 0, 4, 8, 100}) {
        EXPECT_EQ(s.Prend(i), nullptr) << i;
        EXPECT_FALSE(s.Libere(i)) << i;
        EXPECT_EQ(s.Utilisateurs(i), 0) << i;
    }
    EXPECT_FALSE(s.EnUsage());
    // A refused number raises no clear either.
    EXPECT_FALSE(s.PremierRepos());
    s.Fin();
}

TEST(CSortiesModule, TotalEtLiberationSansUtilisateur) {
    tSorties s;
    s.Init(8);
    stEchangeAudio* a = s.Prend(5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, &s.Sortie(5).Echange());
    EXPECT_EQ(s.Prend(5), a);  // the same record for every user
    ASSERT_NE(s.Prend(7), nullptr);
    EXPECT_EQ(s.Utilisateurs(5), 2);
    EXPECT_EQ(s.UtilisateursTotal(), 3);
    // Releasing an output nobody took cannot stop the module.
    EXPECT_FALSE(s.Libere(6));
    EXPECT_FALSE(s.Libere(6));
    EXPECT_TRUE(s.EnUsage());
    EXPECT_EQ(s.UtilisateursTotal(), 3);
    EXPECT_TRUE(s.Libere(5));
    EXPECT_TRUE(s.Libere(7));
    EXPECT_TRUE(s.EnUsage());  // output 5 still has one user
    EXPECT_TRUE(s.Libere(5));
    EXPECT_FALSE(s.EnUsage());
    EXPECT_FALSE(s.Libere(5));  // counts never go below 0
    EXPECT_EQ(s.UtilisateursTotal(), 0);
    s.Fin();
}

TEST(CSortiesModule, EffacementUneSeuleFoisAuRepos) {
    tSorties s;
    s.Init(4);
    EXPECT_TRUE(s.AuRepos());  // never taken: idle, nothing to clear
    s.Prend(6);
    EXPECT_FALSE(s.AuRepos());
    for (CSortieModule& o : s)
        for (int k = 0; k < 4; ++k) o.Buffer()[k] = 0.5f;
    s.Libere(6);
    EXPECT_TRUE(s.AuRepos());
    // Every output is cleared, the untaken ones too.
    for (CSortieModule& o : s)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(o.Buffer()[k], 0.0f);
    // Later idle frames leave the buffers alone.
    s.Sortie(5).Buffer()[0] = 0.25f;
    EXPECT_TRUE(s.AuRepos());
    EXPECT_EQ(s.Sortie(5).Buffer()[0], 0.25f);
    // A module that restarts by itself can drop the pending clear.
    s.Prend(5);
    s.Libere(5);
    s.AnnuleEffacement();
    EXPECT_FALSE(s.PremierRepos());
    s.Fin();
}

TEST(CSortiesModule, ComptageSeulSansTrame) {
    // Outputs whose records the module keeps itself (one per channel).
    CSortiesModule<0, 3, stUtilisationSortie> s;
    s.RemetAZero();
    EXPECT_FALSE(s.Prend(3));
    EXPECT_TRUE(s.Prend(2));
    EXPECT_TRUE(s.Prend(2));
    EXPECT_EQ(s.Utilisateurs(2), 2);
    EXPECT_TRUE(s.EnUsage());
    EXPECT_FALSE(s.Libere(0));
    EXPECT_TRUE(s.Libere(2));
    EXPECT_TRUE(s.Libere(2));
    EXPECT_FALSE(s.EnUsage());
    EXPECT_TRUE(s.PremierRepos());
    EXPECT_FALSE(s.PremierRepos());
    s.Prend(1);
    s.RemetAZero();
    EXPECT_FALSE(s.EnUsage());
    EXPECT_FALSE(s.PremierRepos());
}

TEST(CSortieModule, EffacementUneFoisSansTestDeRepos) {
    CSortieModule s;
    s.Init(4);
    EXPECT_FALSE(s.EffaceUneFois());  // never taken
    s.Prend();
    s.Buffer()[3] = 1.0f;
    EXPECT_TRUE(s.EffaceUneFois());
    EXPECT_EQ(s.Buffer()[3], 0.0f);
    s.Buffer()[3] = 1.0f;
    EXPECT_FALSE(s.EffaceUneFois());
    EXPECT_EQ(s.Buffer()[3], 1.0f);
    s.Fin();
}

}  // namespace
