// The option menu: the value rule (entry numbers, separators counted, the
// same value not selected again but the pop-up closed), the menu and
// sub-menu rule, the two looks, entries replaced, the hit test in frame
// coordinates, and values that are not numbers. Built through InitChoix in a
// small frame, driven through the framework's fan-out and the injector.

#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CouleurImage;
using EssaisGui::ImageDeCouleur;

namespace {

constexpr int kTag = 40;

// A framework whose menu hook appends the descriptors the test scripted.
class CCadreMenus : public CInterfaceComposantGraphique {
public:
    explicit CCadreMenus(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeChoix() override {
        for (const CTypeChoix& d : vAAjouter) vTypeChoix.push_back(d);
    }
    std::vector<CTypeChoix> vAAjouter;
};

class Menus : public ::testing::Test {
protected:
    Menus() : facade(&faux), cadre(200, 120), framework(cadre.frame), ecouteur(&journal) {
        framework.setInterfaceEffetVst(&facade);
        fond = EssaisGui::ImageUnie(60, 20, CouleurImage(1));
        alternatif = EssaisGui::ImageUnie(60, 20, CouleurImage(2));
        // Descriptor 0: background and alternate face; 1: neither.
        framework.vAAjouter.push_back(
            CTypeChoix(kNormalFontSmall, 7, 0, kWhiteCColor, kBlackCColor, fond, nullptr, alternatif));
        framework.vAAjouter.push_back(CTypeChoix());
    }
    ~Menus() override {
        fond->forget();
        alternatif->forget();
    }

    CChoix* Menu(std::vector<const char*> entrees, long descripteur = 0, int x = 20, int y = 30,
                 CViewContainer* conteneur = nullptr) {
        return framework.InitChoix(x, y, kTag, descripteur, static_cast<long>(entrees.size()), entrees.data(),
                                   &ecouteur, conteneur);
    }
    // The frame shown at a point, after a redraw.
    long ImageA(long x, long y) {
        cadre.injecteur.Rendu();
        return ImageDeCouleur(cadre.injecteur.Pixel(x, y));
    }

    EssaisGui::CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade;
    EssaisGui::CadreEssai cadre;
    CCadreMenus framework;
    std::vector<std::string> journal;
    EssaisGui::CEcouteurEnregistreur ecouteur;
    CBitmap* fond;
    CBitmap* alternatif;
};

TEST_F(Menus, BuildingSizesFromTheBackgroundThenAddsEntriesAndTakesThePluginValue) {
    faux.mValeurs[kTag] = 2.0f;
    CChoix* m = Menu({"a", "-", "b", "c"});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getViewSize(), CRect(20, 30, 80, 50));
    EXPECT_EQ(m->getNbEntries(), 4);
    EXPECT_EQ(m->getCurrent(), 2);
    EXPECT_STREQ(m->getCurrentEntry()->getTitle(), "b");
    EXPECT_EQ(m->getFont(), kNormalFontSmall);
    EXPECT_TRUE(m->getTextTransparency());
    EXPECT_TRUE(cadre.frame->isChild(m));
    EXPECT_EQ(framework.NombreEcouteurs(kTag), 1);
    EXPECT_EQ(faux.Journal(), (std::vector<std::string>{"getParameter(40)"}));

    // Without a background: a zero rectangle at the position.
    CChoix* sansFond = Menu({"a"}, 1, 90, 10);
    ASSERT_NE(sansFond, nullptr);
    EXPECT_EQ(sansFond->getViewSize(), CRect(90, 10, 90, 10));

    // A descriptor index outside the vector builds nothing.
    const long nbVues = cadre.frame->getNbViews();
    EXPECT_EQ(Menu({"a"}, 2), nullptr);
    EXPECT_EQ(cadre.frame->getNbViews(), nbVues);
    EXPECT_EQ(framework.NombreEcouteurs(kTag), 2);
}

TEST_F(Menus, ValueSelectsTheTruncatedEntryCountingSeparatorsAndTheSameValueOnlyClosesAndRedraws) {
    CChoix* m = Menu({"a", "-", "b", "c"});
    framework.MiseAjourComposantGraphique(kTag, 2.9f);
    EXPECT_EQ(m->getCurrent(), 2);
    EXPECT_FLOAT_EQ(m->getValue(), 2.9f);
    framework.MiseAjourComposantGraphique(kTag, 1.0f);
    EXPECT_TRUE(m->getCurrentEntry()->isSeparator());

    framework.MiseAjourComposantGraphique(kTag, 2.9f);
    // Open the pop-up with a click on the face, let a redraw clean the menu,
    // then push the value it already holds.
    cadre.injecteur.Clic(50, 40);
    ASSERT_TRUE(m->isPopUpOpen());
    ASSERT_FALSE(m->isDirty());
    framework.MiseAjourComposantGraphique(kTag, 2.9f);
    EXPECT_FALSE(m->isPopUpOpen());
    EXPECT_TRUE(m->isDirty());
    EXPECT_EQ(m->getCurrent(), 2);
    EXPECT_FLOAT_EQ(m->getValue(), 2.9f);
    // The menu never writes to the plug-in.
    EXPECT_TRUE(faux.Journal("setParameterAutomated").empty());
    EXPECT_TRUE(faux.Journal("setParameter").empty());
}

TEST_F(Menus, ValuesThatAreNotNumbersAreIgnoredAndHugeOnesNameNoEntry) {
    CChoix* m = Menu({"a", "b", "c"});
    framework.MiseAjourComposantGraphique(kTag, 1.0f);
    for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        framework.MiseAjourComposantGraphique(kTag, v);
        framework.MiseAJourMenuSousMenu(kTag, v, 0.0f);
        EXPECT_EQ(m->getCurrent(), 1);
        EXPECT_FLOAT_EQ(m->getValue(), 1.0f);
    }
    // Finite values past either end: no entry is current, as for any value
    // that names none.
    for (float v : {1e30f, 3.0f, -1e30f, -1.0f}) {
        framework.MiseAjourComposantGraphique(kTag, 1.0f);
        framework.MiseAjourComposantGraphique(kTag, v);
        EXPECT_EQ(m->getCurrent(), -1) << v;
    }
    // Truncation goes toward zero: -0.5 names entry 0.
    framework.MiseAjourComposantGraphique(kTag, -0.5f);
    EXPECT_EQ(m->getCurrent(), 0);
}

TEST_F(Menus, MenuAndSubMenuSelectsTheEntryThenTheSubEntryWithoutComparing) {
    CChoix* m = Menu({"a"});
    auto* sous = new CChoix(CRect(), &ecouteur, 41, nullptr, nullptr, nullptr, 0, 0, &facade);
    for (const char* t : {"s0", "-", "s2", "s3", "s4"}) sous->AjoutMenu(t, 1);
    m->AjoutSousMenu(sous, "groupe");
    m->AjoutMenu("z", 1);
    sous->forget();  // the entry keeps it

    framework.MiseAJourMenuSousMenu(kTag, 1.0f, 3.0f);
    EXPECT_EQ(m->getCurrent(), 1);
    EXPECT_EQ(m->getSubMenu(1), sous);
    EXPECT_EQ(sous->getCurrent(), 3);
    // The same entry again: selected anew, and the sub-entry follows.
    framework.MiseAJourMenuSousMenu(kTag, 1.0f, 2.5f);
    EXPECT_EQ(sous->getCurrent(), 2);
    // A sub-entry that is not a number: the whole call is ignored.
    framework.MiseAJourMenuSousMenu(kTag, 0.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m->getCurrent(), 1);
    EXPECT_EQ(sous->getCurrent(), 2);
    // A sub-entry past the sub-menu's end names none of its entries.
    framework.MiseAJourMenuSousMenu(kTag, 1.0f, 1e30f);
    EXPECT_EQ(sous->getCurrent(), 2);
    // An entry without sub-menu leaves the sub-menu alone.
    framework.MiseAJourMenuSousMenu(kTag, 2.0f, 0.0f);
    EXPECT_EQ(m->getCurrent(), 2);
    EXPECT_EQ(sous->getCurrent(), 2);
}

TEST_F(Menus, LookZeroShowsTheAlternateFaceOthersTheBackgroundAndANullFaceChangesNothing) {
    CChoix* m = Menu({"a"});
    EXPECT_EQ(ImageA(22, 32), 1);
    framework.ChangementTypeComposantGraphique(kTag, 0);
    EXPECT_EQ(m->GetBackground(), alternatif);
    EXPECT_EQ(ImageA(22, 32), 2);
    framework.ChangementTypeComposantGraphique(kTag, 3);
    EXPECT_EQ(m->GetBackground(), fond);
    EXPECT_EQ(ImageA(22, 32), 1);

    // Without an alternate face, look 0 keeps the face but still redraws.
    auto* sansAlt = new CChoix(CRect(100, 30, 160, 50), &ecouteur, 50, fond, nullptr, nullptr, 0, 0, &facade);
    cadre.frame->addView(sansAlt);
    framework.addParameterListener(50, sansAlt);
    cadre.injecteur.Rendu();
    sansAlt->ChangementTypeComposant(50, 0);
    EXPECT_EQ(sansAlt->GetBackground(), fond);
    EXPECT_TRUE(sansAlt->isDirty());
}

TEST_F(Menus, SetEntryReplacesAnExistingEntryAndTextsAreCut) {
    CChoix* m = Menu({"a", "b"});
    m->setEntry(1, "nouveau", 0);
    EXPECT_STREQ(m->getEntry(1)->getTitle(), "nouveau");
    EXPECT_FALSE(m->getEntry(1)->isEnabled());
    m->setEntry(2, "absent", 1);
    m->setEntry(-1, "absent", 1);
    EXPECT_EQ(m->getNbEntries(), 2);

    const std::string long300(300, 'x');
    m->AjoutMenu(long300.c_str(), 1);
    m->setEntry(0, long300.c_str(), 1);
    EXPECT_EQ(std::string(m->getEntry(2)->getTitle()), std::string(255, 'x'));
    EXPECT_EQ(std::string(m->getEntry(0)->getTitle()), std::string(255, 'x'));
    EXPECT_FALSE(m->getEntry(2) == nullptr);
    m->AjoutMenu("off", 0);
    EXPECT_FALSE(m->getEntry(3)->isEnabled());
}

// Titles past the 255 bytes an entry keeps are cut between two characters
// (2-, 3- and 4-byte ones, the cut falling at each of their bytes).
TEST_F(Menus, LongEntryTitlesAreCutBetweenCharacters) {
    CChoix* m = Menu({"a"});
    const struct {
        const char* sCaractere;
        std::size_t iOctets;
    } tCas[] = {{"\xC3\xA9", 2}, {"\xE2\x82\xAC", 3}, {"\xF0\x9F\x98\x80", 4}};
    for (const auto& c : tCas)
        for (std::size_t iDecalage = 0; iDecalage < c.iOctets; ++iDecalage) {
            std::string s(iDecalage, 'a');
            while (s.size() < 300) s += c.sCaractere;
            SCOPED_TRACE(std::to_string(c.iOctets) + " bytes, shifted " + std::to_string(iDecalage));
            m->setEntry(0, s.c_str(), 1);
            const std::string t = m->getEntry(0)->getTitle();
            // The longest whole-character prefix within 255 bytes.
            const std::size_t iAttendu = iDecalage + (255 - iDecalage) / c.iOctets * c.iOctets;
            EXPECT_EQ(t, s.substr(0, iAttendu));
        }
}

// A face whose text is too wide is cut with an ellipsis between two
// characters, whatever byte of a 2-, 3- or 4-byte character the width
// falls on, and the frame draws on after it: a view added after the face
// still shows.
TEST_F(Menus, FacesCutBetweenCharactersAndTheFrameDrawsOn) {
    CChoix* m = Menu({"a"});
    CBitmap* pTemoin = EssaisGui::ImageUnie(20, 20, CouleurImage(3));
    CView* pVue = new CView(CRect(150, 80, 170, 100));
    pVue->setBackground(pTemoin);
    cadre.frame->addView(pVue);
    const char* const kPoints = "\xE2\x80\xA6";
    const struct {
        const char* sCaractere;
        int iOctets;
    } tCas[] = {{"\xC3\xA9", 2}, {"\xE2\x82\xAC", 3}, {"\xF0\x9F\x98\x80", 4}};
    for (const auto& c : tCas)
        for (int iDecalage = 0; iDecalage < 4; ++iDecalage) {
            std::string s(static_cast<std::size_t>(iDecalage), 'a');
            for (int k = 0; k < 20; ++k) s += c.sCaractere;
            SCOPED_TRACE(std::to_string(c.iOctets) + " bytes, shifted " + std::to_string(iDecalage));
            m->SetTexteFace(s.c_str());
            ASSERT_EQ(ImageA(155, 85), 3) << "the view after the face";
            const std::string d = m->TexteDessine();
            ASSERT_GT(d.size(), 3u);
            EXPECT_EQ(d.substr(d.size() - 3), kPoints);
            const std::string sGarde = d.substr(0, d.size() - 3);
            EXPECT_EQ(s.rfind(sGarde, 0), 0u) << d;
            EXPECT_GE(sGarde.size(), static_cast<std::size_t>(iDecalage));
            EXPECT_EQ((sGarde.size() - static_cast<std::size_t>(iDecalage)) % static_cast<std::size_t>(c.iOctets), 0u)
                << "cut within a character: " << d;
        }
    pTemoin->forget();
}

// A message (within the face's 255 bytes) wider than its zone in every
// stock font: drawn in a font of 9 pixels or more, never smaller (its text
// fits the bar less the drawing's margins), cut with an ellipsis. One that
// names its file in closing
// parentheses keeps its reason and the end of the name; any other keeps its
// start. Each cut falls between two characters, whatever their length.
TEST_F(Menus, LongMessagesAreCutReadablyKeepingTheReasonAndTheNameEnd) {
    CChoix* m = Menu({"a"});
    m->SetZoneMessage(CRect(0, 0, 200, 120));
    const char* const kPoints = "\xE2\x80\xA6";
    const std::string sRaison = "Export failed (";
    auto debutDeCaractere = [](const std::string& t, std::size_t i) {
        return i >= t.size() || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80;
    };
    const char* const tCaracteres[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (const char* sCaractere : tCaracteres)
        for (int iDecalage = 0; iDecalage < 4; ++iDecalage)
            for (const bool bFichier : {true, false}) {
                std::string sNom(static_cast<std::size_t>(iDecalage), 'a');
                for (int k = 0; k < 40; ++k) sNom += sCaractere;
                sNom += "z.zazu";
                const std::string s = bFichier ? sRaison + sNom + ")" : "Export failed: " + sNom;
                SCOPED_TRACE(s);
                m->MontreMessage(s.c_str());
                ASSERT_TRUE(m->MessageMontre());
                const std::string d = m->MessageDessine();
                ASSERT_NE(m->PoliceMessage(), nullptr);
                EXPECT_GE(m->PoliceMessage()->getSize(), 9.0);
                EXPECT_LE(CDrawContext::LargeurTexte(d.c_str(), m->PoliceMessage()),
                          m->RectangleMessage().width() - 2 * CDrawContext::kMargeTexte)
                    << "drawn at its font's size";
                EXPECT_LE(m->RectangleMessage().right, 200);
                const std::size_t iPoints = d.find(kPoints);
                ASSERT_NE(iPoints, std::string::npos) << d;
                if (bFichier) {
                    EXPECT_EQ(d.substr(0, iPoints), sRaison) << d;
                    const std::string sFin = d.substr(iPoints + 3);
                    ASSERT_GE(sFin.size(), 8u) << d;
                    EXPECT_EQ(s.substr(s.size() - sFin.size()), sFin) << "the end of the name";
                    EXPECT_TRUE(debutDeCaractere(s, s.size() - sFin.size())) << "cut within a character: " << d;
                } else {
                    EXPECT_EQ(iPoints + 3, d.size()) << d;
                    EXPECT_EQ(s.rfind(d.substr(0, iPoints), 0), 0u) << d;
                    EXPECT_TRUE(debutDeCaractere(s, iPoints)) << "cut within a character: " << d;
                }
            }
    // A short one is shown whole.
    m->MontreMessage("Nothing to delete");
    EXPECT_EQ(m->MessageDessine(), "Nothing to delete");
    m->MontreMessage(nullptr);
    EXPECT_TRUE(m->MessageDessine().empty());
}

// A message wider than its zone in the smallest font, cut (table of
// message and zone width): its words stay whole, the part kept ending where
// a word ends (the blank or , ; : after it left out) and an ellipsis
// closing it; a message naming its file in closing parentheses loses the
// start of the name first (the name is no sentence: cut between two
// characters), and the name whole where even its end does not fit; a first
// word wider than the zone is cut between two characters.
TEST_F(Menus, ACutMessageKeepsItsWordsWholeAndShortensTheFileNameFirst) {
    CChoix* m = Menu({"a"});
    const std::string kPoints = "\xE2\x80\xA6";
    const std::string sTenu =
        "The preset folder is held by another program or instance; nothing was written: Group rename failed (User)";
    std::string sMot;
    for (int i = 0; i < 60; ++i) sMot += "\xC3\xA9";
    enum class eCoupe { Aucune, Mots, Nom, Caracteres };
    const struct {
        const char* sQuoi;
        std::string sMessage;
        long lZone;
        eCoupe eAttendue;
    } tCas[] = {
        {"fits", "Nothing to delete", 200, eCoupe::Aucune},
        {"a failure whose reason takes the zone", sTenu, 300, eCoupe::Mots},
        {"the same in a wide zone", sTenu, 2000, eCoupe::Aucune},
        {"a long file name", "Disk full: Save failed (a very long preset file name in many parts.prt)", 200, eCoupe::Nom},
        {"a reason in parentheses", "Group not renamed: no user preset holds the program's value (factory presets keep "
                                    "their names)", 200, eCoupe::Mots},
        {"Cyrillic words", "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 \xD0\xB7\xD0\xB0\xD0\xBD\xD1\x8F\xD1\x82"
                           "\xD0\xB0; \xD0\xBD\xD0\xB8\xD1\x87\xD0\xB5\xD0\xB3\xD0\xBE \xD0\xBD\xD0\xB5 "
                           "\xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB0\xD0\xBD\xD0\xBE",
         100, eCoupe::Mots},
        {"one word wider than the zone", sMot, 60, eCoupe::Caracteres},
    };
    auto debutDeCaractere = [](const std::string& t, std::size_t i) {
        return i >= t.size() || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80;
    };
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sQuoi);
        const std::string& s = x.sMessage;
        m->SetZoneMessage(CRect(0, 0, x.lZone, 120));
        m->MontreMessage(s.c_str());
        const std::string d = m->MessageDessine();
        ASSERT_NE(m->PoliceMessage(), nullptr);
        EXPECT_GE(m->PoliceMessage()->getSize(), 9.0);
        EXPECT_LE(CDrawContext::LargeurTexte(d.c_str(), m->PoliceMessage()),
                  m->RectangleMessage().width() - 2 * CDrawContext::kMargeTexte)
            << d;
        if (x.eAttendue == eCoupe::Aucune) {
            EXPECT_EQ(d, s);
            continue;
        }
        const std::size_t iPoints = d.find(kPoints);
        ASSERT_NE(iPoints, std::string::npos) << d;
        const std::string sGarde = d.substr(0, iPoints);
        if (x.eAttendue == eCoupe::Nom) {
            // The reason and the parenthesis, the ellipsis, the name's end.
            const std::size_t iOuvre = s.rfind(" (");
            EXPECT_EQ(sGarde, s.substr(0, iOuvre + 2)) << d;
            const std::string sFin = d.substr(iPoints + kPoints.size());
            ASSERT_GE(sFin.size(), 2u) << d;
            EXPECT_EQ(s.substr(s.size() - sFin.size()), sFin) << d;
            EXPECT_TRUE(debutDeCaractere(s, s.size() - sFin.size())) << d;
            continue;
        }
        // The start kept, the ellipsis last.
        EXPECT_EQ(iPoints + kPoints.size(), d.size()) << d;
        ASSERT_EQ(s.rfind(sGarde, 0), 0u) << d;
        ASSERT_LT(sGarde.size(), s.size()) << d;
        if (x.eAttendue == eCoupe::Mots) {
            EXPECT_NE(std::string(" ,;:").find(s[sGarde.size()]), std::string::npos) << "a word cut: " << d;
            EXPECT_GT(sGarde.size(), 0u);
        } else {
            EXPECT_GT(sGarde.size(), 0u);
            EXPECT_TRUE(debutDeCaractere(s, sGarde.size())) << "cut within a character: " << d;
        }
    }
}

TEST_F(Menus, AUserChoiceTellsTheListenerAndNotThePlugin) {
    CChoix* m = Menu({"a", "-", "b", "c"});
    faux.Efface();
    journal.clear();
    ASSERT_TRUE(cadre.injecteur.ChoisitEntreeMenu(m, {3}));
    EXPECT_EQ(m->getCurrent(), 3);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "value 40 3.0000"), journal.end());
    EXPECT_TRUE(faux.Journal().empty());
}

TEST_F(Menus, HitTestUsesFrameCoordinatesWithEdgesIncluded) {
    // A page at (50, 30) of the frame; the menu at (10, 10) of the page,
    // 60 x 20: (60, 40) to (120, 60) in the frame.
    auto* page = new CViewContainer(CRect(50, 30, 190, 110), cadre.frame);
    cadre.frame->addView(page);
    CChoix* m = Menu({"a"}, 0, 10, 10, page);
    ASSERT_NE(m, nullptr);
    struct Cas {
        int x, y, attendu;
    };
    for (const Cas& c : {Cas{60, 40, kTag}, Cas{120, 60, kTag}, Cas{90, 50, kTag}, Cas{59, 40, -1}, Cas{121, 60, -1},
                         Cas{120, 61, -1}, Cas{10, 10, -1}, Cas{30, 20, -1}}) {
        EXPECT_EQ(m->GetIndexVST(c.x, c.y), c.attendu) << c.x << "," << c.y;
        EXPECT_EQ(framework.GetIndexVST(c.x, c.y), c.attendu) << c.x << "," << c.y;
    }
    EXPECT_EQ(m->GetTagVST(), kTag);
}

TEST_F(Menus, CopyOwnsItsEntriesAndKindsAreNamed) {
    CChoix* m = Menu({"a", "b"});
    framework.MiseAjourComposantGraphique(kTag, 1.0f);
    CView* copie = m->newCopy();
    auto* c = dynamic_cast<CChoix*>(copie);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getNbEntries(), 2);
    EXPECT_EQ(c->getCurrent(), 1);
    EXPECT_EQ(c->getViewSize(), m->getViewSize());
    c->setEntry(0, "copie", 1);
    EXPECT_STREQ(m->getEntry(0)->getTitle(), "a");
    for (const char* nom : {"CChoix", "COptionMenu", "CParamDisplay", "CControl", "CView"})
        EXPECT_TRUE(m->isTypeOf(nom)) << nom;
    EXPECT_FALSE(m->isTypeOf("CTextEdit"));
    copie->forget();
}

}  // namespace
