// vora-panel's window: the test plug-in's editor opened, idled and its
// requests logged, and the instrument's panel drawn with a knob dragged
// through the X server.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hote/CHoteVst.h"
#include "BancVoraPanel.h"

using namespace banc_vora_panel;

namespace {

// A screenshot: its size and the number of distinct colours in it.
struct stCapture {
    int iLargeur = 0, iHauteur = 0;
    std::size_t nCouleurs = 0;
};

stCapture LitCapture(const fs::path& p) {
    stCapture c;
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        c.iLargeur = cairo_image_surface_get_width(s);
        c.iHauteur = cairo_image_surface_get_height(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        const int iPas = cairo_image_surface_get_stride(s);
        std::set<std::uint32_t> couleurs;
        for (int y = 0; y < c.iHauteur; ++y)
            for (int x = 0; x < c.iLargeur; ++x)
                couleurs.insert(reinterpret_cast<const std::uint32_t*>(d + y * iPas)[x] & 0xFFFFFFu);
        c.nCouleurs = couleurs.size();
    }
    cairo_surface_destroy(s);
    return c;
}

#ifdef VORA_PLUGIN_TEST
// The test plug-in's editor draws nothing but counts its opens, closes and
// idles, and on request makes an edit gesture and asks for a bigger window:
// the tool opens it at its rectangle, idles it, logs the requests in order
// and follows the size asked for.
TEST_F(FenetrePanneau, TestPluginEditorOpenedIdledAndItsRequestsLogged) {
    CDossierEssai dossier("plugin_test");
    const fs::path avant = dossier.racine / "before.png";
    const fs::path apres = dossier.racine / "after.png";
    const stResultat r = Lance(dossier.racine, VORA_PLUGIN_TEST,
                               "wait 0.1\n"
                               "screenshot " + avant.string() + "\n"
                               "vendor Edit 0\n"
                               "vendor Hote 0 0.75\n"
                               "screenshot " + apres.string() + "\n"
                               "close\n"
                               "vendor Edit 0\n");
    ASSERT_EQ(r.iSortie, kSortieOk) << r.sErreurs << r.sJournal;
    const std::vector<std::string> t = Lignes(r.sJournal);

    // Counters packed as opens x 10^6 + closes x 10^4 + idles (mod 100) x 100.
    const int iOuvert = Cherche(t, "> vendor Edit");
    ASSERT_GE(iOuvert, 0) << r.sJournal;
    const long lOuvert = static_cast<long>(NombreApres(t, "= vendor ", iOuvert));
    EXPECT_EQ(lOuvert / 1000000, 1);
    EXPECT_EQ(lOuvert / 10000 % 100, 0);
    EXPECT_GE(lOuvert / 100 % 100, 1) << "the editor was not idled";
    const int iFerme = Cherche(t, "> vendor Edit", iOuvert + 1);
    ASSERT_GT(iFerme, iOuvert);
    const long lFerme = static_cast<long>(NombreApres(t, "= vendor ", iFerme));
    EXPECT_EQ(lFerme / 1000000, 1);
    EXPECT_EQ(lFerme / 10000 % 100, 1);

    // The gesture, in its order, then the size request.
    const int iDebut = Cherche(t, "43 beginEdit 0");
    ASSERT_GE(iDebut, 0) << r.sJournal;
    const int iAutomate = Cherche(t, "0 automate 0 ", iDebut);
    ASSERT_GT(iAutomate, iDebut) << r.sJournal;
    EXPECT_NEAR(NombreApres(t, "0 automate 0 ", iDebut), 0.75, 1e-6);
    const int iFin = Cherche(t, "44 endEdit 0", iAutomate);
    ASSERT_GT(iFin, iAutomate) << r.sJournal;
    EXPECT_GT(Cherche(t, "15 sizeWindow 320 210", iFin), iFin) << r.sJournal;

    // The window had the editor's rectangle, then the size asked for.
    const stCapture a = LitCapture(avant), b = LitCapture(apres);
    EXPECT_EQ(a.iLargeur, 300);
    EXPECT_EQ(a.iHauteur, 200);
    EXPECT_EQ(b.iLargeur, 320);
    EXPECT_EQ(b.iHauteur, 210);
}
#endif

// The instrument's panel: with an editor (flag at load), the panel draws
// (the screenshot after opening is not one colour) and a knob dragged up
// through the X server makes the edit gesture of its parameter and raises
// it, and a Ctrl-click (the modifier held through the server) sets it back
// to its default, the value the start-up program holds; without an editor
// the tool says so with its own exit code.
TEST_F(FenetrePanneau, InstrumentPanelDrawsAndAKnobDragIsAnEditGesture) {
    CDossierEssai dossier("vora3");
    bool bEditeur = false;
    {
        CHoteVst hote;
        ASSERT_TRUE(hote.Charge(VORA3_MODULE)) << hote.Erreur();
        bEditeur = (hote.Effet()->flags & effFlagsHasEditor) != 0;
    }
    const fs::path ouvert = dossier.racine / "open.png";
    const fs::path glisse = dossier.racine / "dragged.png";
    // Knob of parameter 14: placed at (790, 70), its look's centre at (40, 32).
    constexpr int kCentreX = 790 + 40, kCentreY = 70 + 32;
    std::ostringstream script;
    script << "wait 0.5\n"
           << "screenshot " << ouvert.string() << "\n"
           << "param 14\n"
           << "drag " << kCentreX << " " << kCentreY << " " << kCentreX << " " << kCentreY - 50 << "\n"
           << "wait 0.2\n"
           << "param 14\n"
           << "screenshot " << glisse.string() << "\n"
           << "click " << kCentreX << " " << kCentreY << " 1 ctrl\n"
           << "wait 0.2\n"
           << "param 14\n"
           << "close\n";
    const stResultat r = Lance(dossier.racine, VORA3_MODULE, script.str());
    if (!bEditeur) {
        EXPECT_EQ(r.iSortie, kSortieSansEditeur) << r.sErreurs;
        EXPECT_NE(r.sErreurs.find("has no editor"), std::string::npos) << r.sErreurs;
        GTEST_SKIP() << "the instrument has no editor yet: only the tool's \"no editor\" exit was checked";
    }
    ASSERT_EQ(r.iSortie, kSortieOk) << r.sErreurs << r.sJournal;
    const stCapture c = LitCapture(ouvert);
    EXPECT_GT(c.iLargeur, 0);
    EXPECT_GT(c.nCouleurs, 16u) << "the panel drew nothing";

    const std::vector<std::string> t = Lignes(r.sJournal);
    const int iGlisse = Cherche(t, "> drag ");
    ASSERT_GE(iGlisse, 0) << r.sJournal;
    const double dAvant = NombreApres(t, "= param 14 ");
    const int iDebut = Cherche(t, "43 beginEdit 14", iGlisse);
    ASSERT_GT(iDebut, iGlisse) << r.sJournal;
    const int iAutomate = Cherche(t, "0 automate 14 ", iDebut);
    ASSERT_GT(iAutomate, iDebut) << r.sJournal;
    const int iFin = Cherche(t, "44 endEdit 14", iAutomate);
    ASSERT_GT(iFin, iAutomate) << r.sJournal;
    // 50 pixels up is a quarter of the knob's range.
    const double dApres = NombreApres(t, "= param 14 ", iFin);
    EXPECT_NEAR(dApres, std::min(1.0, dAvant + 0.25), 0.02) << r.sJournal;
    const int iClic = Cherche(t, "> click ", iFin);
    ASSERT_GT(iClic, iFin) << r.sJournal;
    const int iDefaut = Cherche(t, "0 automate 14 ", iClic);
    ASSERT_GT(iDefaut, iClic) << "the Ctrl-click made no edit: " << r.sJournal;
    EXPECT_EQ(NombreApres(t, "= param 14 ", iDefaut), dAvant) << r.sJournal;
}

}  // namespace
