// The editor view with the VST test double under a private X server: the
// view's X window is the editor's parent, the editor's child window is the
// view's last subview, the editor closes before anything is detached, and
// open-close cycles leave no window behind. Any X error fails the test.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "CVueHote.h"
#include "VueAuBanc.h"
#include "au/VstGuiNSView_VORA3_I.h"
#include "platform/appkit/AffichageAppKit.h"
#include "platform/carbon/BoucleEvenements.h"
#include "support/vstgui/CServeurXEssai.h"

#include <X11/Xlib.h>

#include "support/vstgui/AffichageHoteEssai.h"

using namespace banc_au;

namespace {

class VueAuFenetre : public ::testing::Test {
protected:
    void SetUp() override {
        if (!serveur.Demarre()) {
            if (CServeurXEssai::EnCI()) FAIL() << "window tests cannot run in CI: " << serveur.Raison();
            GTEST_SKIP() << "window tests skipped: " << serveur.Raison();
        }
        ASSERT_TRUE(NSAffichageDisponible()) << "the services were built without X11";
        ASSERT_TRUE(EnvVue().bPret);
        // The counter put back at each test, over any handler a previous
        // test's plug-in left; the editor's connection opens the display of
        // the environment.
        XSetErrorHandler(CompteErreurHote);
        ASSERT_NO_FATAL_FAILURE(OuvreAffichageHote(serveur, d));
        NSFixeAffichage(d);
        EnvVue().d.Reinitialise();
        boucle = GetCurrentEventLoop();
        BoucleHorlogeManuelle(boucle, 1);
        unite = std::make_unique<CUnite>();
        ASSERT_TRUE(unite->Ouverte());
        ASSERT_EQ(unite->Initialise(), noErr);
    }
    void TearDown() override {
        unite.reset();
        NSVidePoolAutorelease();
        if (d != nullptr) {
            XSync(d, False);
            EXPECT_EQ(gErreursHote, 0);
            NSFixeAffichage(nullptr);
            XCloseDisplay(d);
        }
        if (EnvVue().bPret) {
            EXPECT_EQ(EnvVue().Chevauchements(), 0);
        }
        BoucleHorlogeManuelle(boucle, 0);
    }
    int FenetresRacine() {
        Window r = 0, p = 0;
        Window* t = nullptr;
        unsigned int n = 0;
        XQueryTree(d, DefaultRootWindow(d), &r, &p, &t, &n);
        if (t != nullptr) XFree(t);
        return static_cast<int>(n);
    }
    Window Parent(Window w) {
        Window r = 0, p = 0;
        Window* t = nullptr;
        unsigned int n = 0;
        XQueryTree(d, w, &r, &p, &t, &n);
        if (t != nullptr) XFree(t);
        return p;
    }

    CServeurXEssai serveur;
    Display* d = nullptr;
    EventLoopRef boucle = nullptr;
    std::unique_ptr<CUnite> unite;
};

}  // namespace

// The editor's child window, made in the view's window, is the view's last
// subview, and the view takes its frame; the host's window holds the view.
TEST_F(VueAuFenetre, LEnfantDeLEditeurEstLaDerniereSousVue) {
    EnvVue().d.FixeRectangle(1, 0, 0, 300, 420);
    unite = std::make_unique<CUnite>();
    ASSERT_EQ(unite->Initialise(), noErr);
    CVueHote hote(unite->Unite());
    NSView* v = hote.Ouvre();
    ASSERT_NE(v, nullptr) << hote.Erreur();
    const auto t = EnvVue().Editeur();
    ASSERT_GE(t.size(), 1u);
    EXPECT_EQ(t[0].iOpcode, kOpEditOpen);
    EXPECT_EQ(t[0].iFenetreParent, v->FenetreX());
    const Window enfant = static_cast<Window>(t[0].iFenetreEditeur);
    ASSERT_NE(enfant, 0u);
    const auto sous = v->subviews();
    ASSERT_FALSE(sous.empty());
    EXPECT_EQ(sous.back()->FenetreX(), enfant);
    EXPECT_FALSE(sous.back()->FenetrePropre());
    XWindowAttributes a{};
    ASSERT_NE(XGetWindowAttributes(d, enfant, &a), 0);
    EXPECT_EQ(a.width, 420);
    EXPECT_EQ(a.height, 300);
    EXPECT_EQ(a.map_state, IsViewable);
    const NSRect f = v->frame();
    EXPECT_EQ(f.origin.x, a.x);
    EXPECT_EQ(f.origin.y, a.y);
    EXPECT_EQ(f.size.width, a.width);
    EXPECT_EQ(f.size.height, a.height);
    EXPECT_EQ(Parent(static_cast<Window>(v->FenetreX())), hote.Fenetre()->FenetreX());
    BoucleAvance(boucle, 0.2);
    EXPECT_EQ(EnvVue().Compte(kOpEditIdle), 5);
}

// On close the editor goes first: effEditClose finds its window still in
// the view's window; only then is anything detached. No X error.
TEST_F(VueAuFenetre, LEditeurSeFermeAvantLeDetachement) {
    CVueHote hote(unite->Unite());
    NSView* v = hote.Ouvre();
    ASSERT_NE(v, nullptr) << hote.Erreur();
    const unsigned long iFenetreVue = v->FenetreX();
    const Window enfant = static_cast<Window>(EnvVue().Editeur().at(0).iFenetreEditeur);
    hote.FermeVue();
    const auto t = EnvVue().Editeur();
    ASSERT_EQ(EnvVue().Compte(kOpEditClose), 1);
    for (const auto& a : t)
        if (a.iOpcode == kOpEditClose) {
            EXPECT_EQ(a.iFenetreEditeur, enfant);
            EXPECT_EQ(a.iFenetreParent, iFenetreVue);
        }
    XSync(d, False);
    EXPECT_EQ(gErreursHote, 0);
    hote.Ferme();
}

// Twenty open-close cycles bring the root's window count back where it
// started: every window the view, the host's window and the editor made
// is gone.
TEST_F(VueAuFenetre, VingtCyclesNeLaissentAucuneFenetre) {
    const int n = FenetresRacine();
    for (int i = 0; i < 20; ++i) {
        CVueHote hote(unite->Unite());
        ASSERT_NE(hote.Ouvre(), nullptr) << hote.Erreur();
        EXPECT_GT(FenetresRacine(), n);
        BoucleAvance(boucle, 0.1);
        hote.Ferme();
        NSVidePoolAutorelease();
        EXPECT_EQ(FenetresRacine(), n) << "cycle " << i;
    }
    EXPECT_EQ(EnvVue().Compte(kOpEditOpen), 20);
    EXPECT_EQ(EnvVue().Compte(kOpEditClose), 20);
    // The unit closed with its view open, under X: the editor closes first.
    CVueHote hote(unite->Unite());
    ASSERT_NE(hote.Ouvre(), nullptr);
    unite.reset();
    EXPECT_EQ(EnvVue().Compte(kOpEditClose), 21);
    hote.Ferme();
    NSVidePoolAutorelease();
    EXPECT_EQ(FenetresRacine(), n);
}

namespace {

// The PNG's width and height, read from its header (0 when not a PNG).
std::pair<std::uint32_t, std::uint32_t> TaillePng(const std::string& sFichier) {
    std::FILE* f = std::fopen(sFichier.c_str(), "rb");
    if (f == nullptr) return {0, 0};
    unsigned char t[24] = {};
    const std::size_t n = std::fread(t, 1, sizeof t, f);
    std::fclose(f);
    if (n < sizeof t || t[1] != 'P' || t[2] != 'N' || t[3] != 'G') return {0, 0};
    auto Lit = [&](int i) {
        return (std::uint32_t{t[i]} << 24) | (std::uint32_t{t[i + 1]} << 16) | (std::uint32_t{t[i + 2]} << 8) |
               std::uint32_t{t[i + 3]};
    };
    return {Lit(16), Lit(20)};
}

}  // namespace

// The driver's view mode, with the double as the tree's plug-in: the view
// in an X11 window of the driver's own, an action script through xdotool,
// a screenshot of the editor's size; windowless, the factory answers no view.
TEST_F(VueAuFenetre, LePiloteMontreLaVueEtLaCapture) {
    CRacineTemp racine;
    std::error_code ec;
    std::filesystem::copy(kArbreBuild, racine.Chemin(), std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(PlaceBundle(racine.Chemin(), VORA_DOUBLE_VST));
    const std::string sCapture = racine.Chemin() + "/vue.png";
    const std::string sActions = racine.Chemin() + "/actions.txt";
    {
        std::FILE* f = std::fopen(sActions.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("# a click in the window\nmousemove --window %W 40 30\nwait 0.05\nclick 1\n", f);
        std::fclose(f);
    }
    const bool bXdotool = std::system("command -v xdotool > /dev/null 2>&1") == 0;
    std::string sCommande = std::string("'") + VORA_AU_HOST + "' --root '" + racine.Chemin() +
                            "' --view 0.3 --screenshot '" + sCapture + "'";
    if (bXdotool) sCommande += " --actions '" + sActions + "'";
    EXPECT_EQ(std::system((sCommande + " > /dev/null").c_str()), 0) << sCommande;
    EXPECT_EQ(TaillePng(sCapture), (std::pair<std::uint32_t, std::uint32_t>{800, 600}));
    const std::string sSansFenetre =
        std::string("'") + VORA_AU_HOST + "' --root '" + racine.Chemin() + "' --view 0.1 --windowless > /dev/null";
    const int r = std::system(sSansFenetre.c_str());
    EXPECT_TRUE(WIFEXITED(r) && WEXITSTATUS(r) == 2) << r;
}

namespace {

// Without a display, a screenshot or an action script cannot be had: the
// driver says so on one line before anything loads (nothing on standard
// output, not even the unit's line), and ends with its display code. An
// option that acts only with --view, or two modes at once, is refused the
// same way, with exit 1: none is passed over. The view alone does not open
// either: one line on standard error says so and why (no display, so no
// editor, so no view), with exit 2. Nothing is written.
TEST(PiloteSansAffichage, RefusSurUneLigneQuiDitPourquoi) {
    const struct {
        const char* sOptions;
        int iCode;
        const char* sLigne;  // the start of the one line on stderr
        bool bMuet;          // nothing on stdout: refused before the unit loads
    } tCas[] = {
        {"--view 0.1 --screenshot vue.png", 4,
         "vora-au-host: --screenshot and --actions need an X display, and DISPLAY is not set", true},
        {"--view 0.1 --actions a.txt", 4,
         "vora-au-host: --screenshot and --actions need an X display, and DISPLAY is not set", true},
        {"--view 0.1 --windowless --screenshot vue.png", 4,
         "vora-au-host: --screenshot and --actions need an X display, and --windowless asks for none", true},
        {"--view 1 --windowless --screenshot vue.png", 4,
         "vora-au-host: --screenshot and --actions need an X display, and --windowless asks for none", true},
        {"--windowless --view 0.1 --actions a.txt", 4,
         "vora-au-host: --screenshot and --actions need an X display, and --windowless asks for none", true},
        {"--screenshot vue.png", 1, "vora-au-host: --screenshot acts only with --view\n", true},
        {"--actions a.txt --params", 1, "vora-au-host: --actions acts only with --view\n", true},
        {"--windowless", 1, "vora-au-host: --windowless acts only with --view\n", true},
        {"--view 0.1 --mono", 1, "vora-au-host: --view and --mono: one mode at a time\n", true},
        {"--params --view 0.1", 1, "vora-au-host: --view and --params: one mode at a time\n", true},
        {"--mono --params", 1, "vora-au-host: --mono and --params: one mode at a time\n", true},
        {"--direct --view 0.1 --windowless", 1, "vora-au-host: --direct and --view: the direct mode shows no view\n",
         true},
        {"--direct --mono", 1, "vora-au-host: --direct and --mono: the direct mode has no mono start\n", true},
        {"--view 0.1", 2,
         "vora-au-host: the view did not open: there is no display (DISPLAY is not set), so the editor could not "
         "open and the factory answered no view",
         false},
        {"--view 0.1 --windowless", 2,
         "vora-au-host: the view did not open: there is no display (--windowless asks for none), so the editor "
         "could not open",
         false},
    };
    CRacineTemp dossier;
    ASSERT_FALSE(dossier.Chemin().empty());
    const std::string sSortie = dossier.Chemin() + "/sortie.txt";
    for (const auto& c : tCas) {
        // Run in a folder of its own, standard output kept apart.
        const std::string sCommande = "cd '" + dossier.Chemin() + "' && env -u DISPLAY '" + VORA_AU_HOST +
                                      "' --root '" + kArbreBuild + "' " + c.sOptions + " 2>&1 >'" + sSortie + "'";
        FILE* f = popen(sCommande.c_str(), "r");
        ASSERT_NE(f, nullptr);
        std::string sErreurs;
        char t[512];
        while (std::fgets(t, sizeof t, f) != nullptr) sErreurs += t;
        const int r = pclose(f);
        EXPECT_TRUE(WIFEXITED(r) && WEXITSTATUS(r) == c.iCode) << c.sOptions << ": " << r;
        EXPECT_EQ(sErreurs.rfind(c.sLigne, 0), 0u) << c.sOptions << ": " << sErreurs;
        EXPECT_EQ(std::count(sErreurs.begin(), sErreurs.end(), '\n'), 1) << sErreurs;
        if (c.bMuet) {
            EXPECT_EQ(std::filesystem::file_size(sSortie), 0u) << c.sOptions;
        }
        std::filesystem::remove(sSortie);
        EXPECT_TRUE(std::filesystem::is_empty(dossier.Chemin())) << c.sOptions;
    }
}

}  // namespace
