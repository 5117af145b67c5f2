#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "BibliothequeEssai.h"
#include "platform/vst/CVerrouTenu.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CMarqueNumeros.h"
#include "presets/CMarqueurModif.h"
#include "presets/CPublicationPreset.h"
#include "presets/CVerrouDossier.h"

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

namespace {

CMarqueurModif::stChangements Numeros(std::initializer_list<int> l) {
    CMarqueurModif::stChangements c;
    c.numeros = l;
    return c;
}

}  // namespace

// What a poll learns of a change: the presets the writers named, carried
// over every marker written over a live one; any preset at all for a
// marker that names none (an older version's), for a writer that named
// none, and past kNumerosMax numbers.
TEST_F(CMarqueurModifTest, LeMarqueurDitQuelsPresetsOntChange) {
    std::vector<int> beaucoup(CMarqueurModif::kNumerosMax + 1);
    for (std::size_t k = 0; k < beaucoup.size(); ++k) beaucoup[k] = 1000 + static_cast<int>(k);
    const struct {
        const char* sCas;
        const char* sAvant;  // the marker found (nullptr: none)
        std::vector<int> numeros;
        bool bNomme;  // the writer names its presets
        bool bTout;
        std::set<int> lus;
    } cas[] = {
        {"one preset", nullptr, {1001}, true, false, {1001}},
        {"no program preset (a small library's change)", nullptr, {}, true, false, {}},
        {"a writer that names none", nullptr, {}, false, true, {}},
        {"over a live marker naming others", "!NUM_INSTANCE_MOD#000009#\n!PRESETS#LISTE#\n!PRESET#1004#\n", {1001}, true,
         false, {1001, 1004}},
        {"over an older version's marker", "!NUM_INSTANCE_MOD#000009#\n", {1001}, true, true, {}},
        {"over a removed marker", "!removed#", {1001}, true, false, {1001}},
        {"too many", nullptr, beaucoup, true, true, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        std::remove(Modif().c_str());
        if (c.sAvant != nullptr) EcritFichier(Modif(), c.sAvant);
        CMarqueurModif::stChangements ecrits;
        ecrits.numeros.insert(c.numeros.begin(), c.numeros.end());
        ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 1, nullptr, c.bNomme ? &ecrits : nullptr), 0);
        CMarqueurModif::stChangements lus = Numeros({77});
        EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 2, &lus), 1);
        EXPECT_EQ(lus.bTout, c.bTout);
        EXPECT_EQ(lus.numeros, c.lus);
        EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 1, &lus), 0) << "the writer's own";
    }
}

// The writer learns what the live marker it replaced told (another
// instance's change it had not polled): those presets.
TEST_F(CMarqueurModifTest, LEcrivainApprendCeQuIlRemplace) {
    const CMarqueurModif::stChangements a = Numeros({1003}), b = Numeros({1001});
    ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 1, nullptr, &a), 0);
    bool bAutre = false;
    CMarqueurModif::stChangements autre;
    ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 2, &bAutre, &b, &autre), 0);
    EXPECT_TRUE(bAutre);
    EXPECT_EQ(autre.numeros, (std::set<int>{1003}));
    EXPECT_FALSE(autre.bTout);
}

// A poll never waits for the folder's lock: while another writer holds it
// the poll answers kOccupe and changes nothing; once it is let go the same
// poll finds the change. The start's removal of an old marker does not
// wait either (the marker stays for a later poll).
// Threaded: in the ThreadSanitizer stage.
using CMarqueurModifFils = CMarqueurModifTest;

TEST_F(CMarqueurModifFils, UneSondeNAttendPasLeVerrou) {
    ASSERT_EQ(CMarqueurModif::Ecrit(Dossier(), 1), 0);
    const std::string sAvant = LitFichier(Modif());
    // Another writer: a thread that holds the lock until told (handshakes).
    std::mutex mu;
    std::condition_variable cv;
    int iEtape = 0;  // 1 held, 2 let go
    bool bTenu = false;
    std::thread autre([&] {
        CVerrouDossier verrou(Dossier());
        std::unique_lock<std::mutex> l(mu);
        bTenu = verrou.Tenu();
        iEtape = 1;
        cv.notify_all();
        cv.wait(l, [&] { return iEtape == 2; });
    });
    {
        std::unique_lock<std::mutex> l(mu);
        cv.wait(l, [&] { return iEtape == 1; });
    }
    EXPECT_TRUE(bTenu);
    {
        CVerrouDossier essai(Dossier(), true);
        EXPECT_TRUE(essai.Occupe());
        EXPECT_FALSE(essai.Tenu());
    }
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 2), CMarqueurModif::kOccupe);
    CMarqueurModif::RetireAuDemarrage(Dossier());
    EXPECT_EQ(LitFichier(Modif()), sAvant) << "untouched";
    {
        std::lock_guard<std::mutex> l(mu);
        iEtape = 2;
    }
    cv.notify_all();
    autre.join();
    EXPECT_EQ(CMarqueurModif::Sonde(Dossier(), 2), 1);
    CVerrouDossier libre(Dossier(), true);
    EXPECT_TRUE(libre.Tenu());
    EXPECT_FALSE(libre.Occupe());
}

namespace {

// The names of a catalogue by number.
std::map<int, std::string> Noms(CBibliothequePresets& b) {
    std::map<int, std::string> m;
    for (const auto& e : b.Catalogue().mCatalogue) m[e.first] = e.second.sNomPreset;
    return m;
}

// The names of the sorted list, in its order.
std::vector<std::string> Liste(CBibliothequePresets& b) {
    std::vector<std::string> v;
    for (const InfoPreset& e : b.Arbre().mListe) v.push_back(e.sNomPreset);
    return v;
}

// An information file's name rewritten in place: the same file, size and
// times (what no identity shows).
void RenommeEnPlace(const std::string& sChemin, const char* sAvant, const char* sApres) {
    struct stat a {};
    ASSERT_EQ(::stat(sChemin.c_str(), &a), 0);
    std::string s = LitFichier(sChemin);
    const std::size_t i = s.find(sAvant);
    ASSERT_NE(i, std::string::npos);
    s.replace(i, std::strlen(sApres), sApres);
    std::FILE* f = std::fopen(sChemin.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(s.data(), 1, s.size(), f), s.size());
    std::fclose(f);
    const struct timespec t[2] = {a.st_atim, a.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, sChemin.c_str(), t, 0), 0);
}

}  // namespace

// Another library's change found at the poll: the catalogue then holds
// what a whole scan would, after a store over a preset, a new preset, a
// deletion and a file rewritten in place, each told with its number.
TEST_F(CBibliothequeEssai, UneSondeRelitLesPresetsNommes) {
    CServicesPresetsFactice s2(2);
    CBibliothequePresets b2(s2);
    b2.LectureRepertoireInstall();
    b.InitImageDisquePresets();
    for (int k = 0; k < 12; ++k) {
        b.ChangeNomPreset(("P" + std::to_string(k)).c_str());
        b.SetNouveauPreset(1);
        ASSERT_EQ(b.EcriturePreset(0), 0);
    }
    b2.InitImageDisquePresets();
    b2.GetFichierModif();
    b2.RescanChangements();
    const std::string u = Utilisateur();
    const struct {
        const char* sCas;
        std::function<void()> f;
    } cas[] = {
        {"a store over a preset",
         [&] {
             ASSERT_EQ(b.LecturePreset(1004), 0);
             b.ChangeNomPreset("Over");
             b.SetNouveauPreset(0);
             ASSERT_EQ(b.EcriturePreset(0), 0);
         }},
        {"a new preset",
         [&] {
             b.ChangeNomPreset("Fresh");
             b.SetNouveauPreset(1);
             ASSERT_EQ(b.EcriturePreset(0), 0);
         }},
        {"a deletion",
         [&] {
             ASSERT_EQ(CPublicationPreset::Supprime(u, 1006), 0);
             b.IndiqueModificationPreset(1006);
         }},
        {"rewritten in place",
         [&] {
             RenommeEnPlace(CFichierInformation::NomFichier(u, 1008, ".inf"), "P8", "Q8");
             b.IndiqueModificationPreset(1008);
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        c.f();
        ASSERT_EQ(b2.GetFichierModif(), 1);
        b2.RescanChangements();
        CServicesPresetsFactice s3(3);
        CBibliothequePresets entiere(s3);
        entiere.LectureRepertoireInstall();
        entiere.InitImageDisquePresets();
        EXPECT_EQ(Noms(b2), Noms(entiere));
        EXPECT_EQ(b2.Catalogue().mPris, entiere.Catalogue().mPris);
        EXPECT_EQ(Liste(b2), Liste(entiere)) << "the sorted list";
        b.GetFichierModif();
    }
}

// A writer that took the folder's lock before its library's: the library's
// own holds inside are nested (they take nothing, and letting them go lets
// nothing go); another thread's try finds the folder busy until the
// outermost hold ends.
TEST(CVerrouDossierFils, UneTenueImbriqueeNeLachePasLeVerrou) {
    CDossierTemporaire d;
    const std::string s = d.sRacine + "/";
    auto occupe = [&] {
        bool b = false;
        std::thread([&] { b = CVerrouDossier(s, true).Occupe(); }).join();
        return b;
    };
    {
        CVerrouDossier exterieur(s);
        ASSERT_TRUE(exterieur.Tenu());
        {
            CVerrouDossier interieur(s);
            EXPECT_TRUE(interieur.Tenu());
            CVerrouDossier essai(s, true);
            EXPECT_TRUE(essai.Tenu()) << "this thread's own hold";
        }
        EXPECT_TRUE(occupe()) << "still held by the outermost hold";
    }
    EXPECT_FALSE(occupe());
}

// The lock order: the user folder's lock before the library's. A writer
// under the library's lock holds the folder already (its hold there is
// nested and waits for nothing), and a poll under it only tries; one that
// does not would stall every host call of the instance behind another
// process, and the build the tests run (every build) stops it, under the
// library's lock as under any lock of the plug-in, with a message that
// names the fault.
TEST_F(CBibliothequeEssai, SousLeVerrouDeLaBibliothequeLeDossierEstDejaTenu) {
    const std::string u = b.DossierUtilisateur();
    {
        const auto dossier = b.TenueEcrivain();
        CBibliothequePresets::tGarde v(b.Verrou());
        EXPECT_TRUE(CVerrouDossier::SansAttente(u));
        EXPECT_EQ(b.IndiqueModificationDisque(), 0);
    }
    {
        CBibliothequePresets::tGarde v(b.Verrou());
        const CVerrouDossier essai(u, true);
        EXPECT_TRUE(essai.Tenu()) << "a try under the lock";
    }
    EXPECT_FALSE(CVerrouDossier::SansAttente(u));
    CVerrouTenu<std::mutex> verrouPlugin;
    const struct {
        const char* sQuoi;
        std::function<void()> fFait;
    } tCas[] = {
        {"a writer under the library's lock",
         [&] {
             CBibliothequePresets::tGarde v(b.Verrou());
             b.IndiqueModificationDisque();
         }},
        {"a hold under a lock of the plug-in",
         [&] {
             std::lock_guard<CVerrouTenu<std::mutex>> v(verrouPlugin);
             CVerrouDossier dossier(u);
         }},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        EXPECT_DEATH(c.fFait(), "lock order broken: the preset folder's lock \\(" + u + "\\)");
    }
}

namespace {

// Another thread holding a folder's lock until the test lets it go (the
// hold is taken and let go on that thread; the test meets it by
// handshakes).
class CTeneurDossier {
public:
    explicit CTeneurDossier(const std::string& sDossier)
        : mFil([this, sDossier] {
              CVerrouDossier v(sDossier);
              mTenue.set_value(&v);
              mLibere.get_future().wait();
          }) {
        pTenue = mTenue.get_future().get();
    }
    ~CTeneurDossier() {
        mLibere.set_value();
        mFil.join();
    }
    const CVerrouDossier* pTenue = nullptr;

private:
    std::promise<const CVerrouDossier*> mTenue;
    std::promise<void> mLibere;
    std::thread mFil;
};

}  // namespace

// A writer looks at its proof: a hold of another folder, a try that found
// the user folder busy, or the hold another thread took, is refused before
// anything is written (the marker, the number mark), with why as the
// thread's write failure; the hold the writer took of the user folder is
// taken as it is.
TEST_F(CBibliothequeEssai, UneTenueQuiNeTientPasLeDossierEstRefuseeFils) {
    const std::string u = b.DossierUtilisateur();
    const std::string sMarqueur = u + "Modif";
    CDossierTemporaire autre;
    const std::string sAutre = autre.sRacine + "/";
    const struct {
        const char* sQuoi;
        std::function<void(const std::function<void(const CVerrouDossier&)>&)> fAvecTenue;
        bool bAcceptee;
    } tCas[] = {
        {"another folder's hold",
         [&](const auto& f) {
             const CVerrouDossier v(sAutre);
             ASSERT_TRUE(v.Tenu());
             f(v);
         },
         false},
        {"a try that found the folder busy",
         [&](const auto& f) {
             CTeneurDossier ailleurs(u);
             const CVerrouDossier v(u, true);
             ASSERT_TRUE(v.Occupe());
             f(v);
         },
         false},
        {"another thread's hold",
         [&](const auto& f) {
             CTeneurDossier ailleurs(u);
             f(*ailleurs.pTenue);
         },
         false},
        {"the writer's own hold", [&](const auto& f) { f(*b.TenueEcrivain()); }, true},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        ::unlink(sMarqueur.c_str());
        const int iMarque = CMarqueNumeros::Lit(u);
        c.fAvecTenue([&](const CVerrouDossier& v) {
            CEcritureSure::OublieEchec();
            CMarqueurModif::stChangements ch;
            ch.numeros.insert(1001);
            EXPECT_EQ(b.IndiqueModificationDisque(v, &ch), c.bAcceptee ? 0 : 1);
            EXPECT_EQ(ExisteFichier(sMarqueur), c.bAcceptee) << "the marker";
            // A user number above the mark.
            const int iNumero = std::max(iMarque, 1500) + 1;
            EXPECT_EQ(b.NoteNumeroDonne(v, iNumero), c.bAcceptee ? 0 : 1);
            EXPECT_EQ(CMarqueNumeros::Lit(u), c.bAcceptee ? iNumero : iMarque) << "the number mark";
            if (c.bAcceptee) {
                b.RendNumeroDonne(v);
                EXPECT_EQ(CMarqueNumeros::Lit(u), iMarque) << "given back";
                return;
            }
            const CEcritureSure::stEchec& e = CEcritureSure::PremierEchec();
            EXPECT_EQ(e.sChemin, u);
            EXPECT_STREQ(e.sRaison, CVerrouDossier::kRaisonNonTenu);
        });
    }
}
