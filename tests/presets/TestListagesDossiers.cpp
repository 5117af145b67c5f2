// What lists the library's folders, counted by folder through the listing
// hook: the recovery at start lists each folder once, the catalogue's scan
// (at start and at a rescan) each of its two folders once, whatever the
// number of presets; an orphan value file to remove costs one listing more
// of its folder, not one per preset.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>

#include "CServicesPresetsFactice.h"
#include "EnvironnementPresets.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CDossiersPresets.h"
#include "presets/CFichierInformation.h"
#include "presets/CListageDossier.h"
#include "support/presets/BibliothequeNombreuse.h"

namespace {

std::mutex gVerrou;
std::map<std::string, int> gListages;

void Compte(const std::string& sDossier) {
    std::lock_guard<std::mutex> l(gVerrou);
    ++gListages[sDossier];
}

// The listings counted while f runs, by folder.
template <class F>
std::map<std::string, int> Listages(F f) {
    {
        std::lock_guard<std::mutex> l(gVerrou);
        gListages.clear();
    }
    CListageDossier::FixeObservateur(Compte);
    f();
    CListageDossier::FixeObservateur(nullptr);
    std::lock_guard<std::mutex> l(gVerrou);
    return gListages;
}

}  // namespace

TEST(ListagesDossiers, UnParDossierQuelQueSoitLeNombreDePresets) {
    for (const int n : {30, 300}) {
        SCOPED_TRACE(n);
        CEnvironnementPresets env;
        CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        {
            CServicesPresetsFactice s;
            CBibliothequePresets b(s);
            b.LectureRepertoireInstall();
        }
        EcritPresetsNombreux(env.Utilisateur(), env.Usine(), n);
        const std::string u = env.Utilisateur(), f = env.Usine();
        CServicesPresetsFactice s;
        CBibliothequePresets b(s);
        // The recovery: the user folder and the factory folder with their
        // matrix and sequencer folders, each once.
        const std::map<std::string, int> attendus = {{u, 1}, {u + "Matrix/", 1}, {u + "Sequencer/", 1},
                                                     {f, 1}, {f + "Matrix/", 1}, {f + "Sequencer/", 1}};
        EXPECT_EQ(Listages([&] { b.LectureRepertoireInstall(); }), attendus);
        // The catalogue, at start and at a rescan: its two folders once each.
        const std::map<std::string, int> scan = {{u, 1}, {f, 1}};
        EXPECT_EQ(Listages([&] { b.InitImageDisquePresets(); }), scan);
        EXPECT_EQ(b.TailleCatalogue(), 16 + n);
        EXPECT_EQ(Listages([&] { b.InitImageDisqueRecherchePreset(); }), scan);

        // Two value files no information file lists (a kill of an older
        // build): one more listing of the user folder finds no store of
        // theirs under way, and both go.
        for (int k : {5000, 5001}) EcritFichier(CFichierInformation::NomFichier(u, k, ".prt"), "!VERSION_PRESET#2#\n");
        std::map<std::string, int> orphelins = attendus;
        orphelins[u] = 2;
        EXPECT_EQ(Listages([&] { b.LectureRepertoireInstall(); }), orphelins);
        for (int k : {5000, 5001}) EXPECT_FALSE(ExisteFichier(CFichierInformation::NomFichier(u, k, ".prt")));
        EXPECT_TRUE(ExisteFichier(CFichierInformation::NomFichier(u, 1000 + n, ".prt")));
    }
}
