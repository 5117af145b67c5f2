// A menu's face and the Info fields showing a preset name in other scripts
// (CJK, characters past U+FFFF): the characters the face's font lacks are
// drawn by the installed font that has them, a Latin name as the face's font
// alone draws it, and a name too long for a face is cut to what fits as
// drawn. Needs a CJK font and Symbola (Debian: fonts-wqy-microhei,
// fonts-symbola).

#include "gui/toolkit/CAfficheTexte.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"
#include "support/vstgui/TexteReferenceEssai.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VSTGUI;
using namespace EssaisGui;

namespace {

const CColor kFondFace{0, 0, 90, 255};

class CCadreFaces : public CInterfaceComposantGraphique {
public:
    explicit CCadreFaces(CFrame* f, CBitmap* fond) : CInterfaceComposantGraphique(f), pFond(fond) {}
    void CreationTypeChoix() override {
        vTypeChoix.push_back(CTypeChoix(kNormalFontSmall, 7, 0, kWhiteCColor, kBlackCColor, pFond, nullptr, nullptr));
    }
    void CreationTypeAfficheTexte() override {
        vTypeAfficheTexte.push_back(CTypeAfficheTexte(pFond, 1, kNormalFontSmall, kWhiteCColor, kBlackCColor, nullptr));
    }
    CBitmap* pFond;
};

// A panel's faces on a frame of their own: the plug-in's stand-in behind
// its facade, the faces' framework on a plain background.
struct stBancFaces {
    CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade{&faux};
    CadreEssai cadre;
    CBitmap* fond;
    CCadreFaces framework;
    std::vector<std::string> journal;
    CEcouteurEnregistreur ecouteur{&journal};
    explicit stBancFaces(int iHauteur)
        : cadre(300, iHauteur), fond(ImageUnie(150, 20, kFondFace)), framework(cadre.frame, fond) {
        framework.setInterfaceEffetVst(&facade);
    }
    // The ink drawn in r is the text drawn with the fallback fonts, and the
    // primary font's alone only when the text holds no other script.
    void VerifieEncre(const CRect& r, const std::string& sTexte, const stPoliceEssai& police, bool bAutres) {
        const stEncreEssai e = EncreEssai([&](long x, long y) { return cadre.injecteur.Pixel(x, y); }, r, kFondFace);
        ASSERT_GT(e.largeur, 0);
        EXPECT_TRUE(EncreParmiEssai(e, EncresReferenceEssai(sTexte, police, true, kWhiteCColor, kFondFace)));
        EXPECT_EQ(EncreParmiEssai(e, EncresReferenceEssai(sTexte, police, false, kWhiteCColor, kFondFace)), !bAutres);
    }
};

struct stCasFace {
    const char* nom;
    bool bAutresEcritures;  // holds characters the face's font lacks
    bool bCoupe;            // too long for the face
};

}  // namespace

TEST(FacesAutresEcritures, AFaceShowsANameInOtherScriptsWholeOrCutAsDrawn) {
    const stCasFace tCas[] = {
        {"Init Patch 01", false, false},
        {"Pad \xE4\xB8\xAD\xE6\x96\x87 warm", true, false},               // Pad 中文 warm
        {"Bank \xF0\x9D\x90\x80 \xF0\x9F\x8E\xB9 keys", true, false},     // Bank 𝐀 🎹 keys
        {"\xE9\x9F\xB3\xE8\x89\xB2\xE9\x9F\xB3\xE8\x89\xB2\xE9\x9F\xB3\xE8\x89\xB2\xE9\x9F\xB3\xE8\x89\xB2"
         "\xE9\x9F\xB3\xE8\x89\xB2\xE9\x9F\xB3\xE8\x89\xB2\xE9\x9F\xB3\xE8\x89\xB2 \xF0\x9F\x8E\xB9",
         true, true},  // 音色 seven times, 🎹
    };
    stBancFaces banc(200);
    CadreEssai& cadre = banc.cadre;
    std::vector<CChoix*> faces;
    for (std::size_t i = 0; i < std::size(tCas); ++i) {
        const char* entrees[] = {tCas[i].nom};
        faces.push_back(
            banc.framework.InitChoix(10, 10 + 30 * static_cast<int>(i), 40, 0, 1, entrees, &banc.ecouteur, nullptr));
    }
    cadre.injecteur.Rendu();
    const stPoliceEssai police{kNormalFontSmall->getName(), kNormalFontSmall->getSize(), kNormalFontSmall->isBold()};
    for (std::size_t i = 0; i < std::size(tCas); ++i) {
        SCOPED_TRACE(tCas[i].nom);
        const CRect r = faces[i]->getViewSize();
        const std::string sDessine = faces[i]->TexteDessine();
        if (tCas[i].bCoupe) {
            EXPECT_LT(sDessine.size(), std::string(tCas[i].nom).size());
            EXPECT_EQ(sDessine.substr(sDessine.size() - 3), "\xE2\x80\xA6");
            EXPECT_EQ(std::string(tCas[i].nom).compare(0, sDessine.size() - 3, sDessine, 0, sDessine.size() - 3), 0);
        } else {
            EXPECT_EQ(sDessine, tCas[i].nom);
        }
        banc.VerifieEncre(r, sDessine, police, tCas[i].bAutresEcritures);
        if (tCas[i].bCoupe) {
            // The cut text ends left of the square kept for the arrow.
            long xMax = r.left;
            for (long y = r.top; y < r.bottom; ++y)
                for (long x = r.left; x < r.right; ++x) {
                    const CColor p = cadre.injecteur.Pixel(x, y);
                    if (p.red != kFondFace.red || p.green != kFondFace.green || p.blue != kFondFace.blue) xMax = x;
                }
            EXPECT_LT(xMax, r.right - r.height());
        }
    }
    banc.fond->forget();
}

// The Info overlay's fields, display and editable name alike, showing names
// read from the plug-in.
TEST(FacesAutresEcritures, InfoFieldsShowNamesInOtherScripts) {
    const std::pair<const char*, bool> tNoms[] = {
        {"Init Patch 01", false},
        {"\xE9\x9F\xB3\xE8\x89\xB2 Pad", true},                   // 音色 Pad
        {"Keys \xF0\x9F\x8E\xB9 \xE4\xB8\xAD", true},            // Keys 🎹 中
    };
    const stPoliceEssai police{kNormalFontSmall->getName(), kNormalFontSmall->getSize(), kNormalFontSmall->isBold()};
    for (const auto& nom : tNoms) {
        SCOPED_TRACE(nom.first);
        stBancFaces banc(100);
        banc.faux.mTextesValeur[12] = nom.first;
        banc.faux.mTextesValeur[13] = nom.first;
        const CView* tChamps[] = {banc.framework.InitAfficheTexte(10, 10, 12, 0, &banc.ecouteur, nullptr),
                                  banc.framework.InitEditTexte(10, 50, 13, 0, &banc.ecouteur, nullptr)};
        banc.cadre.injecteur.Rendu();
        for (const CView* v : tChamps) {
            ASSERT_NE(v, nullptr);
            banc.VerifieEncre(v->getViewSize(), nom.first, police, nom.second);
        }
        banc.fond->forget();
    }
}
