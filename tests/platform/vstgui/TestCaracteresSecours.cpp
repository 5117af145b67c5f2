// Characters the face's font lacks (CJK, other scripts, characters past
// U+FFFF) drawn by the installed font fontconfig picks for them, in the
// drawing context, a menu entry and the file panel's list; texts the face's
// font draws whole come out exactly as that font alone draws them.
// The tests need a CJK font and one with U+1F3B9 (Debian: fonts-wqy-microhei,
// fonts-symbola; the README's install lines have them).

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CMenuDeroulant.h"
#include "platform/vstgui/CNewFileSelector.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CPanneauFichiers.h"
#include "platform/vstgui/CPolicesSecours.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/TexteReferenceEssai.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace VSTGUI;
using namespace EssaisGui;
namespace fs = std::filesystem;

namespace {

const CColor kFond{0, 0, 0, 255};
const CColor kBlanc{255, 255, 255, 255};

// Names with characters of other scripts: CJK, and past U+FFFF a
// mathematical letter and an emoji that the stock font lacks.
const char* const kNomsAutresEcritures[] = {
    "Pad \xE4\xB8\xAD\xE6\x96\x87 warm",               // Pad 中文 warm
    "\xE9\x9F\xB3\xE8\x89\xB2",                        // 音色
    "Bank \xF0\x9D\x90\x80 \xF0\x9F\x8E\xB9 keys",     // Bank 𝐀 🎹 keys
    "\xE6\x97\xA5\xE6\x9C\xAC Lead \xF0\x9F\x8E\xB9",  // 日本 Lead 🎹
};

// Characters the tests need an installed font for.
const unsigned long kCaracteresRequis[] = {0x4E2D, 0x6587, 0x97F3, 0x8272, 0x65E5, 0x672C, 0x1F3B9};

struct stCasTexte {
    const char* texte;
    stPoliceEssai police;
    CPolice policeKit;
    eAlignementTexte alignement;
};

// The ink the context draws for the text in a wide rectangle.
stEncreEssai EncreKit(const char* texte, CPolice police, eAlignementTexte alignement, long* largeur = nullptr) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 40);
    stEncreEssai e;
    {
        CDrawContext c(s);
        c.setFillColor(kFond);
        c.fillRect(CRect(0, 0, 600, 40));
        c.setFont(police);
        c.setFontColor(kBlanc);
        c.drawString(texte, CRect(10, 5, 590, 35), false, alignement);
        if (largeur) *largeur = c.getStringWidth(texte);
    }
    e = EncreEssai([s](long x, long y) { return PixelSurfaceEssai(s, x, y); }, CRect(0, 0, 600, 40), kFond);
    cairo_surface_destroy(s);
    return e;
}

double AvanceReference(const std::string& texte, const stPoliceEssai& police, bool bApparie) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    const double d = TraceEssai(cr, texte, police, bApparie, 0, 0);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return d;
}

CFontDesc sGrasEssai("DejaVu Sans", 12, true);

const std::vector<stCasTexte>& CasPolices(const char* texte) {
    static std::vector<stCasTexte> v;
    v = {
        {texte, {"DejaVu Sans", 12, false}, kNormalFont, kTexteGauche},
        {texte, {"DejaVu Sans", 11, false}, kNormalFontSmall, kTexteCentre},
        {texte, {"DejaVu Sans", 10, false}, kNormalFontSmaller, kTexteDroite},
        {texte, {"DejaVu Sans", 9, false}, kNormalFontVerySmall, kTexteGauche},
        {texte, {"DejaVu Sans", 12, true}, &sGrasEssai, kTexteCentre},
    };
    return v;
}

struct CaracteresSecours : ::testing::Test {
    void SetUp() override {
        for (unsigned long c : kCaracteresRequis) {
            cairo_font_face_t* f = FaceAvecEssai({"DejaVu Sans", 12, false}, c);
            ASSERT_NE(f, nullptr) << "no installed font has U+" << std::hex << c
                                  << " (Debian: fonts-wqy-microhei fonts-symbola)";
            cairo_font_face_destroy(f);
        }
    }
};

}  // namespace

// Latin, accented and other texts the stock font has whole (an emoji it has
// too), and one with a character no installed font has: the same pixels as
// the face's font alone draws them, and the same width.
TEST_F(CaracteresSecours, TextsTheFaceFontDrawsWholeAreDrawnAsThatFontAloneDrawsThem) {
    const char* const tTextes[] = {
        "Init Patch 01", "Factory presets not installed", "Caf\xC3\xA9 \xC3\x9C" "ber \xC3\xB1 \xC2\xB0 \xE2\x80\xA6",
        "Sort By \xE2\x80\xA6", "\xE2\x9C\x93 VORA-lab", "Ab \xF0\x9F\x98\x80 smile", "Ab \xF0\xA0\xAE\xB7 no font",
        "WWWW iiii", "The quick brown fox jumps over the lazy dog"};
    for (const char* t : tTextes)
        for (const stCasTexte& c : CasPolices(t)) {
            SCOPED_TRACE(std::string(c.texte) + " at " + std::to_string(c.police.taille) + (c.police.gras ? " bold" : ""));
            long largeur = 0;
            const stEncreEssai e = EncreKit(c.texte, c.policeKit, c.alignement, &largeur);
            ASSERT_GT(e.largeur, 0);
            EXPECT_TRUE(EncreParmiEssai(e, EncresReferenceEssai(c.texte, c.police, false, kBlanc, kFond, c.alignement == kTexteGauche)));
            EXPECT_EQ(largeur, static_cast<long>(AvanceReference(c.texte, c.police, false) + 0.5));
        }
}

// Names with CJK and characters past U+FFFF: each character the face's font
// lacks is the installed font's own glyph, not the face font's box, in every
// stock size and in bold, and the measured width is the width drawn.
TEST_F(CaracteresSecours, CharactersTheFaceFontLacksAreDrawnByAnInstalledFontThatHasThem) {
    for (const char* t : kNomsAutresEcritures)
        for (const stCasTexte& c : CasPolices(t)) {
            SCOPED_TRACE(std::string(c.texte) + " at " + std::to_string(c.police.taille) + (c.police.gras ? " bold" : ""));
            long largeur = 0;
            const stEncreEssai e = EncreKit(c.texte, c.policeKit, c.alignement, &largeur);
            EXPECT_TRUE(EncreParmiEssai(e, EncresReferenceEssai(c.texte, c.police, true, kBlanc, kFond, c.alignement == kTexteGauche)));
            EXPECT_FALSE(EncreParmiEssai(e, EncresReferenceEssai(c.texte, c.police, false, kBlanc, kFond, c.alignement == kTexteGauche)));
            EXPECT_EQ(largeur, static_cast<long>(AvanceReference(c.texte, c.police, true) + 0.5));
        }
}

namespace {

stPoliceEssai PoliceDe(CPolice p) { return {p->getName(), p->getSize(), p->isBold()}; }

// The text's ink inside r of the frame against the references drawn in the
// colour on the ground the frame shows at r's top-left pixel: the matched
// one, and for a text with characters the face's font lacks, not the one
// that font alone draws (its boxes).
void VerifieEncre(const CInjecteurEvenements& inj, const CRect& r, const std::string& texte, CPolice police,
                  const CColor& couleur, bool bAutresEcritures) {
    SCOPED_TRACE(texte);
    const CColor fond = inj.Pixel(r.left, r.top);
    const stEncreEssai e = EncreEssai([&](long x, long y) { return inj.Pixel(x, y); }, r, fond);
    ASSERT_GT(e.largeur, 0);
    EXPECT_TRUE(EncreParmiEssai(e, EncresReferenceEssai(texte, PoliceDe(police), true, couleur, fond, true)));
    EXPECT_EQ(EncreParmiEssai(e, EncresReferenceEssai(texte, PoliceDe(police), false, couleur, fond, true)),
              !bAutresEcritures);
}

}  // namespace

// A menu whose entries are names from another machine's library: each entry
// shows its characters, and a Latin entry beside them is drawn as before.
TEST_F(CaracteresSecours, MenuEntriesShowTheCharactersOfOtherScripts) {
    CadreEssai c(600, 300);
    COptionMenu* m = new COptionMenu(CRect(10, 10, 90, 30), nullptr, 3, nullptr, nullptr, 1024);
    std::vector<std::pair<std::string, bool>> entrees = {{"Init Patch 01", false}, {"Caf\xC3\xA9 \xE2\x80\xA6", false}};
    for (const char* t : kNomsAutresEcritures) entrees.emplace_back(t, true);
    for (const auto& e : entrees) m->addEntry(e.first.c_str());
    c.frame->addView(m);
    c.injecteur.Clic(50, 20);
    ASSERT_TRUE(m->isPopUpOpen());
    c.injecteur.Rendu();
    CMenuDeroulant* pop = m->getPopUp();
    for (long i = 0; i < static_cast<long>(entrees.size()); ++i) {
        const CRect r = pop->RectangleEntree(0, i);
        VerifieEncre(c.injecteur,
                     CRect(r.left + CMenuDeroulant::kColonneCoche, r.top, r.right - CMenuDeroulant::kColonneFleche,
                           r.bottom),
                     entrees[static_cast<std::size_t>(i)].first, pop->PoliceNiveau(0), CMenuDeroulant::kCouleurTexte,
                     entrees[static_cast<std::size_t>(i)].second);
    }
    c.injecteur.Touche(27, kToucheEchap);
}

// The file panel in a folder and on files named in other scripts: the list's
// rows and the name field show their characters.
TEST_F(CaracteresSecours, TheFilePanelShowsFileNamesOfOtherScripts) {
    char modele[] = "/tmp/vora-ecritures-XXXXXX";
    ASSERT_NE(mkdtemp(modele), nullptr);
    const std::string sRacine = fs::canonical(modele).string();
    const std::string sFichier = std::string(kNomsAutresEcritures[0]) + ".zazu";
    const std::string sAutre = std::string(kNomsAutresEcritures[2]) + ".zazu";
    for (const std::string& f : {sFichier, sAutre, std::string("Latin bank.zazu")}) std::ofstream(sRacine + "/" + f) << "x";
    CadreEssai c(600, 400, nullptr, kWhiteCColor);
    bool bVu = false;
    c.injecteur.RepondSelecteurFichiers([&](CPanneauFichiers& p) {
        bVu = true;
        for (const auto& f : {std::make_pair(sFichier, true), std::make_pair(sAutre, true),
                              std::make_pair(std::string("Latin bank.zazu"), false)}) {
            const CRect r = p.RectangleEntree(f.first);
            c.injecteur.Rendu();
            ASSERT_FALSE(r.isEmpty()) << f.first;
            VerifieEncre(c.injecteur, CRect(r.left + 4, r.top, r.right - 6, r.bottom), f.first, kNormalFontSmall,
                         CPanneauFichiers::kCouleurTexte, f.second);
        }
        // A file pressed puts its name in the name field.
        const CRect r = p.RectangleEntree(sAutre);
        c.injecteur.Clic((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ASSERT_EQ(std::string(p.Nom()), sAutre);
        c.injecteur.Rendu();
        const CRect n = p.RectangleZone(CPanneauFichiers::kZoneNom);
        VerifieEncre(c.injecteur, CRect(n.left + 3, n.top + 1, n.right - 3, n.bottom - 1), sAutre, kNormalFontSmall,
                     CPanneauFichiers::kCouleurTexte, true);
    });
    CNewFileSelector* s = CNewFileSelector::create(c.frame, CNewFileSelector::kSelectSaveFile);
    s->SetDossierDepart(sRacine.c_str());
    s->runModal();
    s->forget();
    EXPECT_TRUE(bVu);
    std::error_code err;
    fs::remove_all(sRacine, err);
}

// A font chosen for a character and gone since (its package removed while
// the panel is open) gives no face, so the face font's box is drawn instead
// of a font that would stop the context drawing.
TEST_F(CaracteresSecours, AChosenFontWhoseFileIsGoneGivesNoFace) {
    const unsigned long c = 0x4E2D;
    std::string description;
    CPolicesSecours::Choisit("DejaVu Sans", false, &c, 1, &description);
    ASSERT_FALSE(description.empty());
    cairo_font_face_t* face = CPolicesSecours::Face(description);
    EXPECT_NE(face, nullptr);
    if (face) cairo_font_face_destroy(face);
    const std::string::size_type i = description.find(":file=");
    ASSERT_NE(i, std::string::npos);
    const std::string disparue = description.substr(0, i) + ":file=/nonexistent/vora-font.ttf:index=0";
    EXPECT_EQ(CPolicesSecours::Face(disparue), nullptr);
    EXPECT_EQ(CPolicesSecours::Face(""), nullptr);
}
