// The file selector: a registered provider, no window and no provider, and
// its own panel drawn in an offscreen frame, driven through the injector in
// a temporary folder (open in a sub-folder, save under a typed name,
// cancel, the filter and its "All files" toggle).

#include "platform/vstgui/CListeDossier.h"
#include "platform/vstgui/CNewFileSelector.h"
#include "platform/vstgui/CPanneauFichiers.h"
#include "support/vstgui/CadreEssai.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CadreEssai;
namespace fs = std::filesystem;

namespace {

// The midpoint of a rectangle, used to click in the middle of an entry or zone.
CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// A temporary folder: files "b.txt", "c.zazu", ".cache.zazu" (hidden), a
// sub-folder "sons" holding "a.zazu" and "d.wav", and a hidden folder.
struct stDossierEssai {
    // fs::canonical resolves symlinks in the temporary path, so it compares equal to the folder
    // paths the panel lists.
    stDossierEssai() {
        char modele[] = "/tmp/vora-selecteur-XXXXXX";
        const char* d = mkdtemp(modele);
        EXPECT_NE(d, nullptr);
        sRacine = fs::canonical(d).string();
        fs::create_directory(sRacine + "/sons");
        fs::create_directory(sRacine + "/.cache");
        for (const char* f : {"b.txt", "c.zazu", ".cache.zazu", "sons/a.zazu", "sons/d.wav"})
            std::ofstream(sRacine + "/" + f) << "x";
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~stDossierEssai() {
        std::error_code e;
        fs::remove_all(sRacine, e);
    }
    std::string sRacine;
};

// Clears the selector's hooks after each test.
struct SelecteurFichiers : ::testing::Test {
    // The provider and the next answer are static hooks, so each test resets them to keep its
    // cancels and answers from reaching the next test.
    void TearDown() override {
        CNewFileSelector::setFournisseur(nullptr);
        CNewFileSelector::EffaceReponseProchaine();
    }
    stDossierEssai dossier;
    // A 600 × 400 offscreen frame on white; the white is what the veil check reads through.
    CadreEssai c{600, 400, nullptr, kWhiteCColor};

    // Runs a selector of the frame driven by the pilot; the answers.
    std::vector<std::string> Lance(CNewFileSelector::eStyle style, const char* filtre,
                                   CNewFileSelector::PiloteFichiers pilote, bool* bModalPendant = nullptr) {
        // When the selector runs, the injector hands it the panel; the hook records whether the
        // panel is then the frame's modal view before calling the pilot.
        c.injecteur.RepondSelecteurFichiers([&, pilote](CPanneauFichiers& p) {
            if (bModalPendant) *bModalPendant = c.frame->getModalView() == &p;
            pilote(p);
        });
        CNewFileSelector* s = CNewFileSelector::create(c.frame, style);
        s->setTitle("Choose a Bank File");
        s->SetDossierDepart(dossier.sRacine.c_str());
        s->SetFiltre(filtre);
        // runModal returns true exactly when at least one file was chosen, which the check below
        // holds for every run.
        const bool r = s->runModal();
        std::vector<std::string> v;
        for (long i = 0; i < s->getNumSelectedFiles(); ++i) v.push_back(s->getSelectedFile(i));
        EXPECT_EQ(r, !v.empty());
        // An index one past the last selected file gives null.
        EXPECT_EQ(s->getSelectedFile(s->getNumSelectedFiles()), nullptr);
        s->forget();
        return v;
    }
    // An entry that is not listed has an empty rectangle, so clicking one fails the test instead
    // of clicking nothing.
    void Clique(const CRect& r) {
        ASSERT_FALSE(r.isEmpty());
        const CPoint p = Centre(r);
        c.injecteur.Clic(p.x, p.y);
    }
};

}  // namespace

TEST_F(SelecteurFichiers, LesReponsesDUnFournisseurReviennentAbsolues) {
    std::string sTitreVu;
    CNewFileSelector::eStyle styleVu = CNewFileSelector::kSelectFile;
    // With a provider set, the selector passes it the title and style and takes its list of paths
    // as the answer.
    CNewFileSelector::setFournisseur([&](const CNewFileSelector& s, std::vector<std::string>& chemins) {
        sTitreVu = s.getTitle();
        styleVu = s.getStyle();
        chemins = {"/x/y.zazu", "rel.zazu"};
        return true;
    });
    CNewFileSelector* s = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectSaveFile);
    s->setTitle("T");
    s->SetDossierDepart(dossier.sRacine.c_str());
    ASSERT_TRUE(s->runModal());
    EXPECT_EQ(sTitreVu, "T");
    EXPECT_EQ(styleVu, CNewFileSelector::kSelectSaveFile);
    ASSERT_EQ(s->getNumSelectedFiles(), 2);
    EXPECT_STREQ(s->getSelectedFile(0), "/x/y.zazu");
    // A relative answer is joined to the starting folder: "rel.zazu" becomes sRacine +
    // "/rel.zazu".
    EXPECT_EQ(std::string(s->getSelectedFile(1)), dossier.sRacine + "/rel.zazu");

    // A provider's cancel.
    CNewFileSelector::setFournisseur([](const CNewFileSelector&, std::vector<std::string>&) { return false; });
    // A provider returning false cancels and also clears the previous selection.
    EXPECT_FALSE(s->runModal());
    EXPECT_EQ(s->getNumSelectedFiles(), 0);
    s->forget();

    // The injector's answer for the next selector goes first, once.
    c.injecteur.RepondSelecteurFichiers(std::vector<std::string>{"/un/seul"});
    CNewFileSelector* s2 = CNewFileSelector::create(c.frame);
    ASSERT_TRUE(s2->runModal());
    EXPECT_STREQ(s2->getSelectedFile(0), "/un/seul");
    EXPECT_FALSE(s2->runModal());  // the provider again: a cancel
    // An empty answer list counts as a cancel.
    c.injecteur.RepondSelecteurFichiers(std::vector<std::string>{});
    EXPECT_FALSE(s2->runModal());
    s2->forget();
}

// With no provider, both a null frame and an offscreen frame with no injector answer end in a
// cancel; no modal state or view is left behind.
TEST_F(SelecteurFichiers, SansFenetreNiFournisseurAnnule) {
    for (CFrame* f : {static_cast<CFrame*>(nullptr), c.frame}) {
        CNewFileSelector* s = CNewFileSelector::create(f, CNewFileSelector::kSelectFile);
        EXPECT_FALSE(s->runModal());
        EXPECT_EQ(s->getNumSelectedFiles(), 0);
        s->forget();
    }
    EXPECT_FALSE(c.frame->isModal());
    EXPECT_EQ(c.frame->getNbViews(), 0);
}

TEST_F(SelecteurFichiers, LePanneauOuvreUnFichierDUnSousDossier) {
    bool bModal = false;
    const auto v = Lance(
        CNewFileSelector::kSelectFile, "",
        [&](CPanneauFichiers& p) {
            // Folders first ("..", then the visible ones), then the files.
            EXPECT_EQ(p.Liste().Dossier(), dossier.sRacine);
            // Hidden entries (".cache", ".cache.zazu") are left out, and ".." leads the folders.
            EXPECT_EQ(p.Liste().Dossiers(), (std::vector<std::string>{"..", "sons"}));
            EXPECT_EQ(p.Liste().Fichiers(), (std::vector<std::string>{"b.txt", "c.zazu"}));
            // The panel is drawn over a veiled frame.
            const CRect b = p.RectangleBoite();
            EXPECT_EQ(c.injecteur.Pixel(b.left + 2, b.top + 2), CPanneauFichiers::kCouleurFond);
            // White under 50 % black gives about 255 / 2 = 127 per channel.
            const CColor voile = c.injecteur.Pixel(2, 2);  // white under half-opaque black
            EXPECT_NEAR(voile.red, 127, 1);
            EXPECT_NEAR(voile.green, 127, 1);
            // Open with nothing selected does nothing.
            Clique(p.RectangleZone(CPanneauFichiers::kZoneValider));
            EXPECT_FALSE(p.EstRepondu());
            // Clicking a folder enters it and relists.
            Clique(p.RectangleEntree("sons"));
            EXPECT_EQ(p.Liste().Dossier(), dossier.sRacine + "/sons");
            Clique(p.RectangleEntree("a.zazu"));
            Clique(p.RectangleZone(CPanneauFichiers::kZoneValider));
            EXPECT_TRUE(p.EstRepondu());
        },
        &bModal);
    EXPECT_TRUE(bModal);
    EXPECT_EQ(v, (std::vector<std::string>{dossier.sRacine + "/sons/a.zazu"}));
    EXPECT_FALSE(c.frame->isModal());
    EXPECT_EQ(c.frame->getNbViews(), 0);
}

TEST_F(SelecteurFichiers, LePanneauEnregistreSousUnNomTapeSansExtension) {
    const auto v = Lance(CNewFileSelector::kSelectSaveFile, "*.zazu", [&](CPanneauFichiers& p) {
        // A file pressed gives its name; the name typed then replaces it.
        Clique(p.RectangleEntree("c.zazu"));
        EXPECT_STREQ(p.Nom(), "c.zazu");
        // Six Backspaces erase the six characters of "c.zazu".
        for (int i = 0; i < 6; ++i) c.injecteur.Touche(0, kToucheRetourArriere);
        c.injecteur.Tape("bank1", CInjecteurEvenements::kFinAucune);
        EXPECT_STREQ(p.Nom(), "bank1");
        Clique(p.RectangleZone(CPanneauFichiers::kZoneValider));
    });
    ASSERT_EQ(v.size(), 1u);
    // The "*.zazu" filter adds no extension to the typed name.
    EXPECT_EQ(v[0], dossier.sRacine + "/bank1");
    EXPECT_EQ(v[0].rfind("/bank1"), v[0].size() - 6);

    // Return saves too; an empty name saves nothing.
    const auto v2 = Lance(CNewFileSelector::kSelectSaveFile, "", [&](CPanneauFichiers& p) {
        // Return with an empty name leaves the panel unanswered.
        c.injecteur.Touche('\r', kToucheRetour);
        EXPECT_FALSE(p.EstRepondu());
        // kFinRetour sends Return after the text, which saves "b2".
        c.injecteur.Tape("b2", CInjecteurEvenements::kFinRetour);
    });
    EXPECT_EQ(v2, (std::vector<std::string>{dossier.sRacine + "/b2"}));
}

TEST_F(SelecteurFichiers, AnnulerEchapOuUnPiloteSansReponseNeDonnentAucunFichier) {
    // Cancel button, Escape, and a pilot that answers nothing; each must end with no file and the
    // frame no longer modal.
    const CNewFileSelector::PiloteFichiers tPilotes[] = {
        [&](CPanneauFichiers& p) {
            Clique(p.RectangleEntree("c.zazu"));
            Clique(p.RectangleZone(CPanneauFichiers::kZoneAnnuler));
            EXPECT_EQ(p.Etat(), CPanneauFichiers::kAnnule);
        },
        [&](CPanneauFichiers& p) {
            Clique(p.RectangleEntree("c.zazu"));
            c.injecteur.Touche(27, kToucheEchap);
            EXPECT_EQ(p.Etat(), CPanneauFichiers::kAnnule);
        },
        [&](CPanneauFichiers&) {},
    };
    for (const auto& pilote : tPilotes) {
        EXPECT_TRUE(Lance(CNewFileSelector::kSelectFile, "", pilote).empty());
        EXPECT_FALSE(c.frame->isModal());
    }
}

TEST_F(SelecteurFichiers, LeFiltreCacheLesAutresFichiersJusquATousLesFichiers) {
    const auto v = Lance(CNewFileSelector::kSelectFile, "*.zazu", [&](CPanneauFichiers& p) {
        EXPECT_EQ(p.Liste().Fichiers(), (std::vector<std::string>{"c.zazu"}));
        // A filtered-out file has no entry, hence an empty rectangle.
        EXPECT_TRUE(p.RectangleEntree("b.txt").isEmpty());
        EXPECT_FALSE(p.RectangleZone(CPanneauFichiers::kZoneTousFichiers).isEmpty());
        Clique(p.RectangleEntree("sons"));
        EXPECT_EQ(p.Liste().Fichiers(), (std::vector<std::string>{"a.zazu"}));
        // "All files" shows every file and stays on when going back up with "..".
        Clique(p.RectangleZone(CPanneauFichiers::kZoneTousFichiers));
        EXPECT_EQ(p.Liste().Fichiers(), (std::vector<std::string>{"a.zazu", "d.wav"}));
        Clique(p.RectangleEntree(".."));
        EXPECT_EQ(p.Liste().Fichiers(), (std::vector<std::string>{"b.txt", "c.zazu"}));
        Clique(p.RectangleEntree("b.txt"));
        Clique(p.RectangleZone(CPanneauFichiers::kZoneValider));
    });
    EXPECT_EQ(v, (std::vector<std::string>{dossier.sRacine + "/b.txt"}));
    // Without a filter there is no toggle.
    Lance(CNewFileSelector::kSelectFile, "", [&](CPanneauFichiers& p) {
        EXPECT_TRUE(p.RectangleZone(CPanneauFichiers::kZoneTousFichiers).isEmpty());
        // Annule cancels directly, so the selector returns without a file.
        p.Annule();
    });
}

namespace {

// A window double: its modal loop runs one turn function per pass (false:
// the window went away) while the panel goes on.
struct stFenetreFactice : CFenetreFrame {
    void Montre(cairo_surface_t*, const CRect&) override { ++nbMontres; }
    // Calls continuer before each turn; it returns false as soon as a turn reports the window
    // gone, and true once continuer stops.
    bool BoucleModale(bool (*continuer)(void*), void* donnees) override {
        ++nbBoucles;
        while (continuer(donnees))
            if (!sTour()) return false;
        return true;
    }
    static std::function<bool()> sTour;
    int nbMontres = 0;
    int nbBoucles = 0;
};
std::function<bool()> stFenetreFactice::sTour;
stFenetreFactice* sDerniereFenetre = nullptr;

// Records the window it makes so the test can read its counters.
CFenetreFrame* FabriqueFactice(CFrame*, void*) { return sDerniereFenetre = new stFenetreFactice; }

}  // namespace

TEST(SelecteurFichiersFenetre, AvecUneFenetreLePanneauTourneDansSaBoucleJusquALaReponse) {
    stDossierEssai dossier;
    // The factory is set only while this frame is built, then cleared so later frames get no
    // double.
    CFrame::setFabriqueFenetre(&FabriqueFactice);
    int parent = 0;
    CFrame* frame = new CFrame(CRect(0, 0, 600, 400), &parent, nullptr);
    CFrame::setFabriqueFenetre(nullptr);
    ASSERT_NE(frame->getFenetre(), nullptr);
    stFenetreFactice* fenetre = sDerniereFenetre;
    CInjecteurEvenements inj(frame);

    // A user's clicks arrive through the window's loop.
    int nbTours = 0;
    // Each turn clicks in turn "sons", "a.zazu" and Valider; after Valider the panel is answered
    // and the loop stops, so nbTours ends at 3. The bound of 10 ends the loop if clicks go astray,
    // and no modal view counts as the window gone.
    stFenetreFactice::sTour = [&] {
        auto* p = static_cast<CPanneauFichiers*>(frame->getModalView());
        if (p == nullptr) return false;
        const CRect tCibles[] = {p->RectangleEntree("sons"), p->RectangleEntree("a.zazu"),
                                 p->RectangleZone(CPanneauFichiers::kZoneValider)};
        if (nbTours < 3) {
            const CPoint c = Centre(tCibles[nbTours]);
            inj.Clic(c.x, c.y);
        }
        return ++nbTours < 10;
    };
    CNewFileSelector* s = CNewFileSelector::create(frame, CNewFileSelector::kSelectFile);
    s->SetDossierDepart(dossier.sRacine.c_str());
    ASSERT_TRUE(s->runModal());
    EXPECT_EQ(fenetre->nbBoucles, 1);
    EXPECT_EQ(nbTours, 3);
    EXPECT_GT(fenetre->nbMontres, 0);
    ASSERT_EQ(s->getNumSelectedFiles(), 1);
    EXPECT_EQ(std::string(s->getSelectedFile(0)), dossier.sRacine + "/sons/a.zazu");
    EXPECT_FALSE(frame->isModal());

    // The window goes away while the panel is up: cancelled.
    stFenetreFactice::sTour = [] { return false; };
    EXPECT_FALSE(s->runModal());
    EXPECT_EQ(s->getNumSelectedFiles(), 0);
    EXPECT_EQ(fenetre->nbBoucles, 2);
    EXPECT_FALSE(frame->isModal());
    EXPECT_EQ(frame->getNbViews(), 0);
    s->forget();
    frame->forget();
    stFenetreFactice::sTour = nullptr;
}

TEST(ListeDossier, DossierDeDepartEtFiltres) {
    const std::string sMaison = CListeDossier::DossierMaison();
    EXPECT_EQ(sMaison[0], '/');
    struct stCas {
        const char* demande;
        bool maison;
    };
    // Null, empty and missing folders all fall back to the home folder; an existing one is
    // returned in canonical form.
    const stCas tCas[] = {{nullptr, true}, {"", true}, {"/nexiste/pas/du/tout", true}, {"/tmp", false}};
    for (const stCas& k : tCas) {
        const std::string s = CListeDossier::DossierDepart(k.demande);
        if (k.maison)
            EXPECT_EQ(s, sMaison) << (k.demande ? k.demande : "null");
        else
            EXPECT_EQ(s, fs::canonical(k.demande).string());
    }
    struct stFiltre {
        const char* nom;
        const char* motifs;
        bool garde;
    };
    // Patterns are separated by ';' and compared case-sensitively against the whole name ending;
    // an empty filter or ";" alone keeps every file.
    const stFiltre tFiltres[] = {
        {"a.zazu", "*.zazu", true},   {"a.zazu.txt", "*.zazu", false}, {"A.ZAZU", "*.zazu", false},
        {"a.txt", "*.zazu;*.txt", true}, {"a.wav", "", true},            {"a.wav", ";", true},
    };
    for (const stFiltre& f : tFiltres)
        EXPECT_EQ(CListeDossier::CorrespondFiltre(f.nom, f.motifs), f.garde) << f.nom << " " << f.motifs;
    // A trailing '/' is ignored, and the root stays the root.
    EXPECT_EQ(CListeDossier::Parent("/a/b/"), "/a");
    EXPECT_EQ(CListeDossier::Parent("/a"), "/");
    EXPECT_EQ(CListeDossier::Parent("/"), "/");
}
