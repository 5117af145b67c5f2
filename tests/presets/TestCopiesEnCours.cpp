// Presets copied into the user folder by hand, or rewritten in place by an
// editor, while an instance polls the library: a poll never judges a file
// that may still be being written. The files are written step by step
// between polls, in place, as a copy or an editor writes them; the polls'
// clock is the test's own (each poll moves it on by the idle timer's
// period), so nothing depends on this machine's speed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BibliothequeEssai.h"

namespace {

// The idle timer polls the library every two seconds.
constexpr std::chrono::seconds kPeriode{2};

class CCopiesEnCours : public CBibliothequeEssai {
protected:
    CCopiesEnCours() { b.fHorloge = [this] { return t; }; }

    // One poll as the idle timer makes it: the clock moves on by its
    // period, and a poll that answered 1 is followed by its rescan.
    int Sonde() {
        t += kPeriode;
        const int r = b.GetFichierModif();
        if (r == 1) b.RescanChangements();
        return r;
    }
    // A preset's two files as our writers make them (written into a
    // friend's folder, read back): the information file, the value file.
    std::pair<std::string, std::string> FichiersAmi(int n, const stTextesPreset& textes) {
        const std::string d = ami.sRacine + "/";
        EcritPreset(d, n, textes);
        return {LitFichier(CFichierInformation::NomFichier(d, n, ".inf")),
                LitFichier(CFichierInformation::NomFichier(d, n, ".prt"))};
    }
    // The name the catalogue lists under n, "" for none.
    std::string Liste(int n) {
        CBibliothequePresets::tGarde v(b.Verrou());
        const auto it = b.Catalogue().mCatalogue.find(n);
        return it == b.Catalogue().mCatalogue.end() ? std::string() : std::string(it->second.sNomPreset);
    }
    // The files of the user folder set aside as damaged.
    std::vector<std::string> MisDeCote() {
        std::vector<std::string> v;
        for (const std::string& s : Contenu(Utilisateur()))
            if (s.size() > 8 && s.compare(s.size() - 8, 8, ".damaged") == 0) v.push_back(s);
        return v;
    }
    CDossierTemporaire ami;
    CBibliothequePresets::tInstant t = CBibliothequePresets::tInstant{} + std::chrono::hours(1);
};

// A copy's steps of one file: created empty, half written, whole.
std::vector<std::string> EtapesCopie(const std::string& s) { return {"", s.substr(0, s.size() / 2), s}; }

}  // namespace

// A friend's preset copied by hand, its information file first or its value
// file first, each file created empty, then half written, then whole: the
// preset is listed at the poll after its second file is whole, never
// before, and nothing is set aside meanwhile, however long the first file
// waits alone. A reopening lists it too.
TEST_F(CCopiesEnCours, PaireCopieeListeeApresSonSecondFichier) {
    const struct {
        const char* sCas;
        bool bInfoDabord;
    } cas[] = {
        {"information file first", true},
        {"value file first", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        for (const std::string& s : Contenu(Utilisateur())) std::filesystem::remove(Utilisateur() + s);
        EcritPreset(Utilisateur(), 1000, {"Alpha"});
        b.InitImageDisquePresets();
        Sonde();
        const auto fichiers = FichiersAmi(1003, {"Friend", "Shared"});
        const std::pair<const char*, std::string> ordre[2] = {
            c.bInfoDabord ? std::make_pair(".inf", fichiers.first) : std::make_pair(".prt", fichiers.second),
            c.bInfoDabord ? std::make_pair(".prt", fichiers.second) : std::make_pair(".inf", fichiers.first),
        };
        for (const std::string& e : EtapesCopie(ordre[0].second)) {
            EcritFichier(Fichier(1003, ordre[0].first), e);
            Sonde();
            EXPECT_EQ(Liste(1003), "");
        }
        // The musician fetches the second file: the first waits alone.
        for (int k = 0; k < 10; ++k) Sonde();
        EXPECT_EQ(Liste(1003), "");
        EXPECT_EQ(MisDeCote(), std::vector<std::string>());
        for (const std::string& e : EtapesCopie(ordre[1].second)) {
            EXPECT_EQ(MisDeCote(), std::vector<std::string>());
            EcritFichier(Fichier(1003, ordre[1].first), e);
            Sonde();
        }
        EXPECT_EQ(Liste(1003), "Friend");
        EXPECT_EQ(Liste(1000), "Alpha");
        EXPECT_EQ(MisDeCote(), std::vector<std::string>());
        EXPECT_EQ(b.PrendNoteMisDeCote(), "");
        {
            CBibliothequePresets::tGarde v(b.Verrou());
            const auto it = b.Catalogue().mCatalogue.find(1003);
            if (it != b.Catalogue().mCatalogue.end()) {
                EXPECT_STREQ(it->second.sNomBanque, "Shared");
            }
            EXPECT_EQ(b.Catalogue().mSuspens.size(), 0u);
        }
        CServicesPresetsFactice s2(2);
        CBibliothequePresets rouverte(s2);
        rouverte.LectureRepertoireInstall();
        rouverte.InitImageDisquePresets();
        CBibliothequePresets::tGarde v(rouverte.Verrou());
        EXPECT_EQ(rouverte.Catalogue().mCatalogue.count(1003), 1u);
    }
}

// An information file rewritten in place by an editor (emptied, then
// written a part at a time) while its preset plays: the library keeps the
// preset as it was listed, and the browser keeps its place, while the file
// reads as damaged; nothing is set aside, and the new text shows once the
// file is whole.
TEST_F(CCopiesEnCours, InformationReecriteEnPlaceGardeSonPreset) {
    EcritPreset(Utilisateur(), 1000, {"Alpha", "Bank"});
    EcritPreset(Utilisateur(), 1001, {"Other", "Bank"});
    b.InitImageDisquePresets();
    ASSERT_EQ(b.LecturePreset(1000), 0);
    b.MiseAJourIndexCourant(1000);
    Sonde();
    const std::string sNouveau = FichiersAmi(1000, {"Bravo", "Bank"}).first;
    // The editor's steps: emptied, its first byte, a first record not yet
    // named, whole.
    for (const std::string& e : {std::string(), std::string("!"), std::string("!#")}) {
        SCOPED_TRACE("\"" + e + "\"");
        EcritFichier(Fichier(1000, ".inf"), e);
        Sonde();
        EXPECT_EQ(Liste(1000), "Alpha");
        // The browser still stands on the preset that plays.
        int s1 = -1, t1 = -1, p1 = -1;
        b.PlaceCourante(s1, t1, p1);
        EXPECT_EQ(b.SelectionPreset(s1, t1, p1), 1000);
        EXPECT_EQ(MisDeCote(), std::vector<std::string>());
    }
    EcritFichier(Fichier(1000, ".inf"), sNouveau);
    Sonde();
    EXPECT_EQ(Liste(1000), "Bravo");
    EXPECT_EQ(LitFichier(Fichier(1000, ".inf")), sNouveau);
    EXPECT_EQ(MisDeCote(), std::vector<std::string>());
    EXPECT_EQ(b.PrendNoteMisDeCote(), "");
}

// A file that reads as damaged and stays so: set aside as before (renamed
// ".damaged", its number taken), only once it stayed unchanged for the
// settling time after its last change, and said once. A change meanwhile
// starts the wait again. The start's scan sets such a file aside at once,
// and says it too.
TEST_F(CCopiesEnCours, FichierQuiResteAbimeMisDeCoteEtDit) {
    const struct {
        const char* sCas;
        bool bListe;                     // a listed preset's information file
        std::vector<std::string> etapes;  // written one after another, two polls apart
    } cas[] = {
        {"a listed preset's file emptied", true, {""}},
        {"a listed preset's file emptied, then a lone mark", true, {"", "!"}},
        {"a copied file without a name", false, {"!#"}},
        {"a copied file growing, never named", false, {"", "#", "##", "###"}},
    };
    int n = 1000;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        ++n;
        if (c.bListe) {
            EcritPreset(Utilisateur(), n, {"Alpha"});
        } else {
            EcritFichier(Fichier(n, ".prt"), FichiersAmi(n, {"Friend"}).second);
        }
        b.InitImageDisquePresets();
        Sonde();
        CBibliothequePresets::tInstant tChange{};
        for (const std::string& e : c.etapes) {
            if (tChange != CBibliothequePresets::tInstant{}) {
                Sonde();
                Sonde();
                EXPECT_FALSE(ExisteFichier(Fichier(n, ".inf.damaged")));
            }
            EcritFichier(Fichier(n, ".inf"), e);
            tChange = t;
        }
        // Polled until it goes aside (a bounded number of polls).
        const std::string sNom = "preset" + std::to_string(n) + ".inf";
        int k = 0;
        for (; k < 20 && !ExisteFichier(Fichier(n, ".inf.damaged")); ++k) {
            EXPECT_EQ(b.PrendNoteMisDeCote(), "");
            EXPECT_TRUE(ExisteFichier(Fichier(n, ".inf")));
            Sonde();
        }
        ASSERT_TRUE(ExisteFichier(Fichier(n, ".inf.damaged")));
        EXPECT_GE(t - tChange, CBibliothequePresets::kDelaiStable);
        EXPECT_LE(t - tChange, CBibliothequePresets::kDelaiStable + 3 * kPeriode);
        EXPECT_FALSE(ExisteFichier(Fichier(n, ".inf")));
        EXPECT_EQ(LitFichier(Fichier(n, ".inf.damaged")), c.etapes.back());
        EXPECT_EQ(Liste(n), "");
        EXPECT_EQ(b.PrendNoteMisDeCote(), "Set aside as damaged (renamed .damaged): " + sNom);
        EXPECT_EQ(b.PrendNoteMisDeCote(), "");
        // The number stays taken: a new preset goes past it.
        EXPECT_GT(b.RechercheNumeroLibre(), n);
        Sonde();
        EXPECT_EQ(b.PrendNoteMisDeCote(), "");
    }
    // At the start: set aside at once, said, the others kept.
    EcritPreset(Utilisateur(), 1005, {"Gamma"});
    EcritFichier(Fichier(1005, ".inf"), "");
    EcritPreset(Utilisateur(), 1006, {"Delta"});
    CServicesPresetsFactice s2(2);
    CBibliothequePresets demarrage(s2);
    demarrage.LectureRepertoireInstall();
    demarrage.InitImageDisquePresets();
    EXPECT_TRUE(ExisteFichier(Fichier(1005, ".inf.damaged")));
    EXPECT_EQ(demarrage.PrendNoteMisDeCote(), "Set aside as damaged (renamed .damaged): preset1005.inf");
    CBibliothequePresets::tGarde v(demarrage.Verrou());
    EXPECT_EQ(demarrage.Catalogue().mCatalogue.count(1006), 1u);
}

// Fuzz: an information file written in place through random steps (cuts of
// a whole file, random bytes, empty), each a visible change (its size
// differs from the step before), one poll apart: nothing is ever set aside
// while it changes, and once whole (its value file beside it) the preset is
// listed as a start's scan lists it. The reader, on the same bytes, answers
// alike whether it may set a file aside or not, and leaves the file where
// it is when it may not.
TEST_F(CCopiesEnCours, FuzzEcrituresParEtapes) {
    EcritPreset(Utilisateur(), 1000, {"Alpha"});
    b.InitImageDisquePresets();
    Sonde();
    const auto fichiers = FichiersAmi(1001, {"Fuzzy", "Bank"});
    const std::string& sEntier = fichiers.first;
    for (unsigned iGraine = 1; iGraine <= 40; ++iGraine) {
        SCOPED_TRACE(iGraine);
        std::mt19937 g(iGraine);
        const bool bValeursDabord = (iGraine & 1u) != 0;
        if (bValeursDabord) EcritFichier(Fichier(1001, ".prt"), fichiers.second);
        std::size_t iTaillePrecedente = static_cast<std::size_t>(-1);
        const int iEtapes = 2 + static_cast<int>(g() % 8);
        for (int k = 0; k < iEtapes; ++k) {
            std::string e;
            switch (g() % 3) {
                case 0: e = sEntier.substr(0, g() % (sEntier.size() + 1)); break;
                case 1:
                    for (std::size_t i = g() % 64; i > 0; --i) e += static_cast<char>(g() % 256);
                    break;
                default: break;
            }
            // A change the folder shows: another size than the step before.
            if (e.size() == iTaillePrecedente) e += '#';
            iTaillePrecedente = e.size();
            EcritFichier(Fichier(1001, ".inf"), e);
            // The reader alike in both modes, the file left in place.
            InfoPreset i1{}, i2{};
            const int r1 = CFichierInformation::LectureInformationPreset(1001, &i1, Utilisateur(), nullptr, nullptr,
                                                                         nullptr, false);
            ASSERT_TRUE(ExisteFichier(Fichier(1001, ".inf")));
            EXPECT_TRUE(r1 == 0 || r1 == 2 || r1 == CFichierInformation::kAbimeLaisse) << r1;
            const std::string sCopie = ami.sRacine + "/copie/";
            std::filesystem::create_directories(sCopie);
            EcritFichier(CFichierInformation::NomFichier(sCopie, 1001, ".inf"), e);
            const int r2 = CFichierInformation::LectureInformationPreset(1001, &i2, sCopie);
            EXPECT_EQ(r2, r1 == CFichierInformation::kAbimeLaisse ? 2 : r1);
            EXPECT_EQ(ExisteFichier(CFichierInformation::NomFichier(sCopie, 1001, ".inf.damaged")),
                      r1 == CFichierInformation::kAbimeLaisse);
            if (r1 == 0) {
                EXPECT_EQ(std::memcmp(&i1, &i2, sizeof i1), 0);
            }
            std::filesystem::remove_all(sCopie);
            Sonde();
            ASSERT_EQ(MisDeCote(), std::vector<std::string>());
        }
        EcritFichier(Fichier(1001, ".inf"), sEntier);
        if (!bValeursDabord) EcritFichier(Fichier(1001, ".prt"), fichiers.second);
        Sonde();
        EXPECT_EQ(Liste(1001), "Fuzzy");
        EXPECT_EQ(MisDeCote(), std::vector<std::string>());
        EXPECT_EQ(b.PrendNoteMisDeCote(), "");
        CServicesPresetsFactice s2(2);
        CBibliothequePresets entiere(s2);
        entiere.LectureRepertoireInstall();
        entiere.InitImageDisquePresets();
        {
            CBibliothequePresets::tGarde v1(b.Verrou());
            CBibliothequePresets::tGarde v2(entiere.Verrou());
            ASSERT_EQ(b.Catalogue().mCatalogue.count(1001), 1u);
            ASSERT_EQ(entiere.Catalogue().mCatalogue.count(1001), 1u);
            EXPECT_EQ(std::memcmp(&b.Catalogue().mCatalogue.at(1001), &entiere.Catalogue().mCatalogue.at(1001),
                                  sizeof(InfoPreset)),
                      0);
            EXPECT_EQ(b.Catalogue().mSuspens.size(), 0u);
        }
        // The next round starts from no file of the number.
        std::filesystem::remove(Fichier(1001, ".inf"));
        std::filesystem::remove(Fichier(1001, ".prt"));
        Sonde();
        ASSERT_EQ(Liste(1001), "");
    }
}
