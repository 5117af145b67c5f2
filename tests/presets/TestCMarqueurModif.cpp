#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "BibliothequeEssai.h"
#include "presets/CMarqueurModif.h"

namespace {

class CMarqueurModifTest : public ::testing::Test {
protected:
    std::string Dossier() const { return d.sRacine + "/"; }
    std::string Modif() const { return Dossier() + "Modif"; }
    CDossierTemporaire d;
};

}  // namespace

// Instance 1 changes the library; 2 and 3 rescan once each, 1 does not; the
// file goes when an instance polls it a second time.
TEST_F(CMarqueurModifTest, ProtocoleEntreInstances) {
    ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 1), 0);
    EXPECT_EQ(LitFichier(Modif()), "!NUM_INSTANCE_MOD#000001#\n");
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 2), 1);
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 1), 0);
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 3), 1);
    EXPECT_EQ(LitFichier(Modif()),
              "!NUM_INSTANCE_MOD#000001#\n!NUM_INSTANCE#000002#\n!NUM_INSTANCE#000001#\n!NUM_INSTANCE#000003#\n");
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 2), 0);
    EXPECT_FALSE(ExisteFichier(Modif()));
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 3), 0);
}

TEST_F(CMarqueurModifTest, FichiersParticuliers) {
    struct {
        const char* sContenu;
        int iInstance;
        int iReponse;
        bool bReste;  // the file is still there after the poll
    } cas[] = {
        {"!NUM_INSTANCE_MOD#000007#\n", 262143, 1, true},
        {"", 5, 1, true},  // an empty file: every instance rescans once
        {"!removed#", 5, 0, false},
        {"!NUM_INSTANCE_MOD#000007#\n!NUM_INSTANCE#000005#\n", 5, 0, false},
        {"garbage without records", 5, 1, true},
    };
    for (const auto& c : cas) {
        EcritFichier(Modif(), c.sContenu);
        EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), c.iInstance), c.iReponse) << c.sContenu;
        EXPECT_EQ(ExisteFichier(Modif()), c.bReste) << c.sContenu;
    }
    std::remove(Modif().c_str());
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 5), 0);  // no file
    EXPECT_FALSE(ExisteFichier(Modif()));
    // At start-up an old marker is removed.
    EcritFichier(Modif(), "!NUM_INSTANCE_MOD#000007#\n");
    CMarqueurModif::RetireAuDemarrage(Dossier());
    EXPECT_FALSE(ExisteFichier(Modif()));
    EXPECT_EQ(Contenu(Dossier()), std::vector<std::string>{});
    // A marker that cannot be written leaves the old one.
    EcritFichier(Modif(), "old");
    CEcritureSure::FixeEchec(CEcritureSure::kPublication, 1);
    EXPECT_EQ(CMarqueurModif::Ecrit(Dossier(), 3), 1);
    EXPECT_EQ(LitFichier(Modif()), "old");
}

TEST(CMarqueurModif, NumerosDInstanceDistincts) {
    std::set<int> v;
    for (int i = 0; i < 2000; ++i) {
        const int n = CMarqueurModif::TireNumeroInstance();
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 262144);
        v.insert(n);
    }
    EXPECT_EQ(v.size(), 2000u);
}

// Through two libraries that share the user folder.
TEST_F(CBibliothequeEssai, UneAutreInstanceApprendLeChangement) {
    CServicesPresetsFactice s2(2);
    CBibliothequePresets b2(s2);
    b2.LectureRepertoireInstall();
    b2.InitImageDisquePresets();
    b.InitImageDisquePresets();
    b.ChangeNomPreset("Shared");
    b.SetNouveauPreset(1);
    ASSERT_EQ(b.EcriturePreset(0), 0);
    EXPECT_EQ(b2.GetFichierModif(), 1);
    EXPECT_EQ(b.GetFichierModif(), 0);
    // The rescan finds the new preset; instance 2's own program ("default"
    // texts, in no entry) is not stored: instance 1 hears of nothing.
    b2.InitImageDisqueRecherchePreset();
    EXPECT_EQ(b2.TailleCatalogue(), 1);
    EXPECT_FALSE(ExisteFichier(CFichierInformation::NomFichier(Utilisateur(), 1001, ".inf")));
    EXPECT_EQ(b.GetFichierModif(), 0);
    EXPECT_EQ(b2.GetFichierModif(), 0);
    EXPECT_EQ(b.GetFichierModif(), 0);
    EXPECT_FALSE(ExisteFichier(Utilisateur() + "Modif"));
    // A new instance clears a marker left from an earlier run.
    ASSERT_EQ(b.IndiqueModificationDisque(), 0);
    b2.RetireMarqueurDemarrage();
    EXPECT_FALSE(ExisteFichier(Utilisateur() + "Modif"));
}

// A change of the library that the folder refuses (a full disk, a file it
// cannot create) changed nothing, so it leaves the marker as it was, and
// so does the poll that follows on the same full disk, even one that finds
// the marker served (this instance heard of the change already): it is
// removed only once it can be rewritten as removed.
TEST_F(CBibliothequeEssai, UneEcritureRefuseeLaisseLeMarqueur) {
    const std::string sModif = Utilisateur() + "Modif";
    // Instance 7's change, which this instance (1) has answered already.
    const std::string sAvant = "!NUM_INSTANCE_MOD#000007#\n!NUM_INSTANCE#000001#\n";
    const struct {
        const char* sCas;
        void (*fPanne)();
    } pannes[] = {
        {"a full disk", [] { CEcritureSure::FixePlein(1); }},
        {"no new file in the folder", [] { CEcritureSure::FixeEchec(CEcritureSure::kCreation, 1); }},
    };
    const struct {
        const char* sCas;
        bool bToutOuRien;  // one file's failure fails the whole write
        std::function<void(CBibliothequePresets&)> fEcrit;
    } ecritures[] = {
        {"delete", true,
         [](CBibliothequePresets& x) {
             int s, t, p;
             x.PlaceCourante(s, t, p);
             EXPECT_NE(x.EffacePreset(s, t, p), CBibliothequePresets::kEfface);
         }},
        // A group's presets go one by one: only a full disk fails them all.
        {"group delete", false,
         [](CBibliothequePresets& x) { EXPECT_EQ(x.EffaceBanque(kNiveauHaut, x.RetourneGroupeCourant(kNiveauHaut)), 0); }},
        {"save", true,
         [](CBibliothequePresets& x) {
             x.SetNouveauPreset(1);
             EXPECT_NE(x.EcriturePreset(0), 0);
         }},
    };
    for (const auto& e : ecritures)
        for (const auto& c : pannes) {
            if (!e.bToutOuRien && c.fPanne != pannes[0].fPanne) continue;
            SCOPED_TRACE(std::string(e.sCas) + ", " + c.sCas);
            EcritPreset(Utilisateur(), 1001, {"Keep1", "Pads", "Ann", "Pad"});
            EcritPreset(Utilisateur(), 1002, {"Keep2", "Pads", "Ann", "Pad"});
            b.InitImageDisquePresets();
            ASSERT_EQ(b.LecturePreset(1002), 0);
            b.MiseAJourIndexCourant(1002);
            EcritFichier(sModif, sAvant);
            c.fPanne();
            e.fEcrit(b);
            CEcritureSure::AnnuleEchecs();
            EXPECT_EQ(LitFichier(sModif), sAvant);
            EXPECT_TRUE(ExisteFichier(Fichier(1002, ".prt")));
            // The poll on a disk still full.
            CEcritureSure::FixePlein(1);
            EXPECT_EQ(b.GetFichierModif(), 0);
            CEcritureSure::FixePlein(0);
            EXPECT_EQ(LitFichier(sModif), sAvant);
            // With room again, the served marker goes.
            EXPECT_EQ(b.GetFichierModif(), 0);
            EXPECT_FALSE(ExisteFichier(sModif));
        }
    // At start-up likewise: an old marker that cannot be rewritten stays.
    EcritFichier(sModif, sAvant);
    CEcritureSure::FixePlein(1);
    b.RetireMarqueurDemarrage();
    CEcritureSure::FixePlein(0);
    EXPECT_EQ(LitFichier(sModif), sAvant);
    b.RetireMarqueurDemarrage();
    EXPECT_FALSE(ExisteFichier(sModif));
}

// Two instances tell their changes one after the other, the second marker
// written over the first: each still scans again at its next poll (the
// second learns of the first's change from the marker it replaced), once.
TEST_F(CMarqueurModifTest, UnMarqueurEcritParDessusUnAutreNeLePerdPas) {
    bool bAutre = true;
    ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 1, &bAutre), 0);
    EXPECT_FALSE(bAutre) << "no marker before";
    ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 2, &bAutre), 0);
    EXPECT_TRUE(bAutre) << "1's change, not polled by 2";
    ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 2, &bAutre), 0);
    EXPECT_FALSE(bAutre) << "its own";
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 1), 1);
    ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 2, &bAutre), 0);
    EXPECT_FALSE(bAutre) << "acknowledged by 1, its own";
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 3), 1);
    ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 3, &bAutre), 0);
    EXPECT_FALSE(bAutre) << "2's change, polled by 3 already";
}

// Through two libraries on one folder: each stores a preset, the second
// right after the first (its marker over the first's); both hear of the
// other's store at their next poll, and only once.
TEST_F(CBibliothequeEssai, DeuxStockagesDeSuiteSontVusDesDeux) {
    CServicesPresetsFactice s2(2);
    CBibliothequePresets b2(s2);
    b2.LectureRepertoireInstall();
    b2.InitImageDisquePresets();
    b.InitImageDisquePresets();
    b.ChangeNomPreset("One");
    b.SetNouveauPreset(1);
    ASSERT_EQ(b.EcriturePreset(0), 0);
    b2.ChangeNomPreset("Two");
    b2.SetNouveauPreset(1);
    ASSERT_EQ(b2.EcriturePreset(0), 0);
    EXPECT_EQ(b2.GetFichierModif(), 1) << "the first store, told before the second's marker";
    EXPECT_EQ(b.GetFichierModif(), 1);
    b2.InitImageDisqueRecherchePreset();
    b.InitImageDisqueRecherchePreset();
    EXPECT_EQ(b2.TailleCatalogue(), 2);
    EXPECT_EQ(b.TailleCatalogue(), 2);
    EXPECT_EQ(b2.GetFichierModif(), 0);
    EXPECT_EQ(b.GetFichierModif(), 0);
}
