// The instrument's panel through the wrapper's view under a private X
// server, with the real plug-in from the staged tree: the driver shows it at
// the size the editor reports and its screenshot carries the panel's marker
// pixels; a knob dragged through the X server reaches the host as a begin
// gesture, value changes and an end gesture of its parameter; and a render
// thread, the main thread's loop and the view's event thread run together
// (the ThreadSanitizer build checks that run). Any X error fails the test.

#include <gtest/gtest.h>

#include <cairo.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BancAu.h"
#include "CVueHote.h"
#include "platform/appkit/AffichageAppKit.h"
#include "platform/carbon/BoucleEvenements.h"
#include "support/vstgui/CServeurXEssai.h"
#include "support/vstgui/FinBibliothequesGui.h"
#include "vora-images/MarqueImages.h"

#include <X11/Xlib.h>

#include "support/vstgui/AffichageHoteEssai.h"

extern char** environ;

using namespace banc_au;

// The leak checker of the sanitizer build: while audio renders the meter's
// needle moves, and the editor's idle then draws with cairo_fill on its X
// surface; cairo keeps 32 bytes from one such fill past the editor's close.
// The test run's suppression file names that cache (tests/lsan.supp).

namespace {

// The panel drew text in this process: the font caches go at the end.
const ::testing::Environment* const kFinBibliotheques =
    ::testing::AddGlobalTestEnvironment(new EssaisGui::FinBibliothequesGui);

// Knob of parameter 14: placed at (790, 70) on the panel, its look's centre
// (and its frame marker) at (40, 32) inside it. 50 pixels of vertical drag
// are a quarter of a knob's range.
constexpr int kParametreBouton = 14;
constexpr int kBoutonX = 790 + 40, kBoutonY = 70 + 32;
constexpr int kImagesBouton = 64;
constexpr int kNumeroFond = 10000;

stEnvPluginReel& Env() { return EnvPluginReel(); }

// The marker point of a manifest row: {x, y}, or {-1, -1}.
std::pair<int, int> PointMarque(int iNumero) {
    std::ifstream f(VORA_MANIFESTE_IMAGES);
    for (std::string s; std::getline(f, s);) {
        if (s.empty() || s[0] == '#') continue;
        std::vector<std::string> t;
        std::istringstream in(s);
        for (std::string c; std::getline(in, c, '\t');) t.push_back(c);
        if (t.size() >= 10 && t[0] == std::to_string(iNumero)) return {std::atoi(t[8].c_str()), std::atoi(t[9].c_str())};
    }
    return {-1, -1};
}

// A PNG read back: its size and the marker number each probed pixel encodes.
class CCaptureLue {
public:
    explicit CCaptureLue(const std::string& sFichier) : s(cairo_image_surface_create_from_png(sFichier.c_str())) {}
    ~CCaptureLue() { cairo_surface_destroy(s); }
    CCaptureLue(const CCaptureLue&) = delete;
    CCaptureLue& operator=(const CCaptureLue&) = delete;
    bool Lue() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
    int Largeur() const { return Lue() ? cairo_image_surface_get_width(s) : 0; }
    int Hauteur() const { return Lue() ? cairo_image_surface_get_height(s) : 0; }
    // -1 outside the picture or when the pixel is not a marker.
    int Marque(int x, int y) const {
        if (!Lue() || x < 0 || y < 0 || x >= Largeur() || y >= Hauteur()) return -1;
        cairo_surface_flush(s);
        const unsigned char* d = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(d)[x];
        const bool bOpaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
        return marque_images::Decode(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                     static_cast<uint8_t>(p), bOpaque ? 255 : static_cast<uint8_t>(p >> 24));
    }

private:
    cairo_surface_t* s;
};

// What the host's listener heard, in order.
struct stEvenement {
    AudioUnitEventType iType;
    AudioUnitParameterID iId;
    float fValeur;
};
struct stJournalEcoute {
    std::mutex m;
    std::vector<stEvenement> t;
    std::vector<stEvenement> Copie() {
        std::lock_guard<std::mutex> v(m);
        return t;
    }
};
void Ecoute(void* p, void*, const AudioUnitEvent* e, UInt64, AudioUnitParameterValue valeur) {
    auto* j = static_cast<stJournalEcoute*>(p);
    std::lock_guard<std::mutex> v(j->m);
    j->t.push_back({e->mEventType, e->mArgument.mParameter.mParameterID, valeur});
}

// The host's connection: its events are read and dropped.
void VideEvenements(void* p) {
    Display* d = static_cast<Display*>(p);
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

bool XdotoolPresent() { return std::system("command -v xdotool > /dev/null 2>&1") == 0; }

// Runs xdotool with those arguments while the main thread's loop goes on
// (the view idles its editor meanwhile). True when it ended well.
bool Xdotool(const std::vector<std::string>& tArgs, EventLoopRef boucle) {
    std::vector<std::string> t{"xdotool"};
    t.insert(t.end(), tArgs.begin(), tArgs.end());
    std::vector<char*> argv;
    for (auto& s : t) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int iEtat = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &iEtat, WNOHANG);
        if (r == pid) break;
        if (r < 0) return false;
        BoucleTournePendant(boucle, 0.01);
    }
    return WIFEXITED(iEtat) && WEXITSTATUS(iEtat) == 0;
}

// The knob's centre in root coordinates, from the editor's own window.
std::pair<int, int> CentreBoutonRacine(Display* d, unsigned long iFenetreEditeur) {
    int x = -1, y = -1;
    Window enfant = 0;
    XTranslateCoordinates(d, static_cast<Window>(iFenetreEditeur), DefaultRootWindow(d), kBoutonX, kBoutonY, &x, &y,
                          &enfant);
    return {x, y};
}

// A drag of the knob 50 pixels up, in steps, button 1 held.
std::vector<std::string> GlisseHaut(std::pair<int, int> c) {
    std::vector<std::string> t{"mousemove", std::to_string(c.first), std::to_string(c.second), "sleep", "0.1",
                               "mousedown", "1",  "sleep", "0.1"};
    for (int k = 1; k <= 5; ++k) {
        t.insert(t.end(), {"mousemove", std::to_string(c.first), std::to_string(c.second - 10 * k), "sleep", "0.1"});
    }
    t.insert(t.end(), {"mouseup", "1", "sleep", "0.1"});
    return t;
}

// A private X server, the AppKit stand-in on a connection of the test, the
// main thread's loop on the real clock watching that connection, and one
// unit on the real plug-in through the wrapper.
class PanneauAuReel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Env().racine.Chemin().empty());
        if (!serveur.Demarre()) {
            if (CServeurXEssai::EnCI()) FAIL() << "window tests cannot run in CI: " << serveur.Raison();
            GTEST_SKIP() << "window tests skipped: " << serveur.Raison();
        }
        ASSERT_TRUE(NSAffichageDisponible()) << "the services were built without X11";
        // The counter put back at each test, over any handler a previous
        // test's plug-in left.
        XSetErrorHandler(CompteErreurHote);
        ASSERT_NO_FATAL_FAILURE(OuvreAffichageHote(serveur, d));
        NSFixeAffichage(d);
        boucle = GetCurrentEventLoop();
        BoucleSurveille(boucle, ConnectionNumber(d), VideEvenements, d);
        ASSERT_EQ(AUEventListenerCreate(&Ecoute, &journal, &ecouteur), noErr);
    }
    void TearDown() override {
        unite.reset();
        NSVidePoolAutorelease();
        if (ecouteur != nullptr) AUListenerDispose(ecouteur);
        if (d != nullptr) {
            BoucleSurveille(boucle, -1, nullptr, nullptr);
            XSync(d, False);
            EXPECT_EQ(gErreursHote, 0);
            NSFixeAffichage(nullptr);
            XCloseDisplay(d);
        }
    }
    // The unit, initialised, its parameter list fetched as a host does
    // (automation is heard only after that); true when the real plug-in
    // answered.
    bool OuvreUnite() {
        unite = std::make_unique<CUnite>();
        return unite->Ouverte() && unite->Initialise() == noErr && unite->mode.ListeParametres().size() == 152u;
    }
    // The gesture ends the listener heard so far.
    std::size_t FinsDeGeste() {
        std::size_t n = 0;
        for (const stEvenement& e : journal.Copie()) n += e.iType == kAudioUnitEvent_EndParameterChangeGesture;
        return n;
    }
    // Runs the loop until the listener has heard `n` gesture ends: a drag's
    // release, which comes after its values, went through the editor's idle
    // to the plug-in. Meeting that event, not a length of time, makes the
    // test hold on a busy machine; the limit only catches a hang.
    void BoucleJusquAuxFinsDeGeste(std::size_t n) {
        constexpr int kToursMax = 2000;  // of 10 ms each
        for (int i = 0; i < kToursMax && FinsDeGeste() < n; ++i) BoucleTournePendant(boucle, 0.01);
    }
    float Parametre(AudioUnitParameterID id) {
        float f = -1.0f;
        EXPECT_EQ(AudioUnitGetParameter(unite->Unite(), id, kAudioUnitScope_Global, 0, &f), noErr);
        return f;
    }

    CServeurXEssai serveur;
    Display* d = nullptr;
    EventLoopRef boucle = nullptr;
    stJournalEcoute journal;
    AUEventListenerRef ecouteur = nullptr;
    std::unique_ptr<CUnite> unite;
};

}  // namespace

// The driver shows the panel through the wrapper in a window of the size the
// editor's rectangle gives, and the screenshot holds the main panel image
// (its marker in the corner the manifest names) and a knob drawn over it (a
// frame marker of the knob strip at the knob's centre); a knob dragged in
// the driver's window reaches the driver's listener as gestures and values.
TEST_F(PanneauAuReel, LePiloteMontreLePanneauALaTailleDeLEditeur) {
    ASSERT_TRUE(OuvreUnite());
    const int iLargeur = unite->Objet()->LargeurEditeur(), iHauteur = unite->Objet()->HauteurEditeur();
    unite.reset();
    const std::pair<int, int> fond = PointMarque(kNumeroFond);
    ASSERT_GE(fond.first, 0) << VORA_MANIFESTE_IMAGES;
    // The editor's rectangle is the main panel image's; the marker lies inside.
    EXPECT_GT(iLargeur, fond.first);
    EXPECT_GT(iHauteur, fond.second);

    const std::string sCapture = Env().racine.Chemin() + "/panneau.png";
    const std::string sJournal = Env().racine.Chemin() + "/pilote.txt";
    const std::string sActions = Env().racine.Chemin() + "/glisse.txt";
    std::remove(sCapture.c_str());
    // A knob drag in the driver's window: its listener hears the gesture.
    const bool bGlisse = XdotoolPresent();
    {
        std::ofstream a(sActions);
        a << "mousemove --window %W " << kBoutonX << " " << kBoutonY << "\nwait 0.1\nmousedown 1\nwait 0.1\n"
          << "mousemove --window %W " << kBoutonX << " " << kBoutonY - 25 << "\nwait 0.1\n"
          << "mouseup 1\nwait 0.2\n";
    }
    // The driver keeps the font caches of the panel's text to its end: the
    // test run's suppression file names them.
    const std::string sCommande = std::string("'") + VORA_AU_HOST +
                                  "' --root '" + kArbreBuild + "' --view 0.5 --screenshot '" + sCapture + "'" +
                                  (bGlisse ? " --actions '" + sActions + "'" : std::string()) + " > '" + sJournal +
                                  "' 2>&1";
    const int r = std::system(sCommande.c_str());
    std::ifstream f(sJournal);
    std::stringstream ss;
    ss << f.rdbuf();
    ASSERT_TRUE(WIFEXITED(r) && WEXITSTATUS(r) == 0) << ss.str();
    EXPECT_NE(ss.str().find("view: " + std::to_string(iLargeur) + " x " + std::to_string(iHauteur)), std::string::npos)
        << ss.str();
    if (bGlisse) {
        EXPECT_NE(ss.str().find(" value changes and 2 gestures"), std::string::npos) << ss.str();
        EXPECT_EQ(ss.str().find("heard 0 value changes"), std::string::npos) << ss.str();
    }

    const CCaptureLue c(sCapture);
    ASSERT_TRUE(c.Lue()) << ss.str();
    EXPECT_EQ(c.Largeur(), iLargeur);
    EXPECT_EQ(c.Hauteur(), iHauteur);
    EXPECT_EQ(c.Marque(fond.first, fond.second), kNumeroFond);
    const int iImage = c.Marque(kBoutonX, kBoutonY);
    EXPECT_GE(iImage, 0) << "no knob frame drawn at the knob's centre";
    EXPECT_LT(iImage, kImagesBouton);
}

// A knob dragged up by xdotool: the listener hears, for that parameter and
// no other, a begin gesture, value changes and an end gesture in that order;
// the value rose by a quarter of the range, and GetParameter through the
// wrapper answers the last value heard.
TEST_F(PanneauAuReel, UnGlisserDeBoutonDonneLeGesteEtLesValeurs) {
    if (!XdotoolPresent()) {
        if (CServeurXEssai::EnCI()) FAIL() << "xdotool is missing";
        GTEST_SKIP() << "xdotool is missing";
    }
    ASSERT_TRUE(OuvreUnite());
    const float fAvant = Parametre(kParametreBouton);
    CVueHote hote(unite->Unite());
    NSView* v = hote.Ouvre();
    ASSERT_NE(v, nullptr) << hote.Erreur();
    ASSERT_FALSE(v->subviews().empty());
    BoucleTournePendant(boucle, 0.3);
    {
        std::lock_guard<std::mutex> verrou(journal.m);
        journal.t.clear();
    }
    ASSERT_TRUE(Xdotool(GlisseHaut(CentreBoutonRacine(d, v->subviews().back()->FenetreX())), boucle));
    BoucleJusquAuxFinsDeGeste(1);
    const std::vector<stEvenement> t = journal.Copie();
    hote.Ferme();

    ASSERT_GE(t.size(), 3u);
    for (const stEvenement& e : t) EXPECT_EQ(e.iId, static_cast<AudioUnitParameterID>(kParametreBouton));
    EXPECT_EQ(t.front().iType, kAudioUnitEvent_BeginParameterChangeGesture);
    EXPECT_EQ(t.back().iType, kAudioUnitEvent_EndParameterChangeGesture);
    for (std::size_t i = 1; i + 1 < t.size(); ++i) EXPECT_EQ(t[i].iType, kAudioUnitEvent_ParameterValueChange) << i;
    const float fDerniere = t[t.size() - 2].fValeur;
    EXPECT_NEAR(fDerniere, std::min(1.0f, fAvant + 0.25f), 0.02f);
    EXPECT_FLOAT_EQ(Parametre(kParametreBouton), fDerniere);
}

// A render thread (MIDI delivered before each block, as the host contract
// says), the main thread running the loop that idles the view, and the
// view's event thread carrying the editor's calls, for a few seconds, with
// knob drags in the middle so that the panel's edits reach the wrapper while
// it renders. Under ThreadSanitizer no report may come from the wrapper or
// the stand-ins.
TEST_F(PanneauAuReel, ConcurrentRenduBoucleEtFilDEvenements) {
    ASSERT_TRUE(OuvreUnite());
    CVueHote hote(unite->Unite());
    NSView* v = hote.Ouvre();
    ASSERT_NE(v, nullptr) << hote.Erreur();
    std::atomic<bool> bFin{false};
    std::atomic<long> lBlocs{0};
    std::thread rendu([&] {
        std::vector<float> g(512), dr(512);
        int k = 0;
        while (!bFin.load()) {
            if (k % 40 == 0) MusicDeviceMIDIEvent(unite->Unite(), 0x90, 60 + (k / 40) % 12, 100, 0);
            if (k % 40 == 20) MusicDeviceMIDIEvent(unite->Unite(), 0x80, 60 + (k / 40) % 12, 0, 0);
            EXPECT_EQ(unite->RendsDeuxTampons(g.data(), dr.data(), 512), noErr);
            ++k;
            lBlocs.fetch_add(1);
            // Paced roughly as a host's render thread, to leave the event
            // thread room; nothing below depends on how many blocks ran.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // The drags start once the render thread is well under way, whatever
    // the build's speed.
    while (lBlocs.load() < 50) BoucleTournePendant(boucle, 0.05);
    const bool bGlisse = XdotoolPresent();
    const float fAvant = Parametre(kParametreBouton);
    if (bGlisse) {
        const std::pair<int, int> c = CentreBoutonRacine(d, v->subviews().back()->FenetreX());
        const std::size_t nFins = FinsDeGeste();
        EXPECT_TRUE(Xdotool(GlisseHaut(c), boucle));
        EXPECT_TRUE(Xdotool(GlisseHaut(c), boucle));
        BoucleJusquAuxFinsDeGeste(nFins + 2);
        // Both drags went through the event thread to the plug-in.
        EXPECT_NEAR(Parametre(kParametreBouton), std::min(1.0f, fAvant + 0.5f), 0.02f);
    }
    for (int i = 0; i < 10; ++i) {
        AudioUnitSetParameter(unite->Unite(), 20 + i, kAudioUnitScope_Global, 0, 0.1f * static_cast<float>(i), 0);
        BoucleTournePendant(boucle, 0.1);
    }
    bFin = true;
    rendu.join();
    hote.Ferme();
}
