// The per-key keyboard: key numbering and lights over its octaves, the hit
// scan with notches (a black key wins where it covers a white one), notes
// played by sliding across keys with the scan one event behind, the latch of
// the fine modifier, and the rows drawn for 2-, 3- and 8-image kinds (pixel
// probes on strips made by code). Built through InitClavierNouveau in a
// small frame and driven through the injector against the recording fake.

#include "gui/toolkit/CElementClavierNouveau.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CouleurImage;
using EssaisGui::ImageDeCouleur;

namespace {

constexpr int kTag = 50;
constexpr int kX = 10, kY = 20;  // where the keyboard is built
using Genre = CTypeClavierNouveau::stGenreTouche;

// A strip of n frames w x h whose frame k has colour base + k.
CBitmap* Bande(long n, long w, long h, long base) {
    std::vector<uint8_t> pixels;
    for (long k = 0; k < n; ++k) {
        const std::vector<uint8_t> image = EssaisGui::PixelsUnis(w, h, CouleurImage(base + k));
        pixels.insert(pixels.end(), image.begin(), image.end());
    }
    return new CBitmap(w, n * h, pixels.data());
}

struct Images {
    std::vector<CBitmap*> v;
    CBitmap* Ajoute(CBitmap* b) {
        v.push_back(b);
        return b;
    }
    ~Images() {
        for (CBitmap* b : v) b->forget();
    }
};

class CCadreClavier : public CInterfaceComposantGraphique {
public:
    explicit CCadreClavier(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeClavierNouveau() override { vTypeClavierNouveau = vAAjouter; }
    std::vector<CTypeClavierNouveau> vAAjouter;
};

// The plug-in's note entry answers nothing (always 0, so the latch never
// holds with it); this facade answers note requests with a scripted value
// after passing them on, as a plug-in that reports a held note would.
class CFacadeNotes : public CInterfaceEffetVst {
public:
    explicit CFacadeNotes(CFonctionsVST* p) : CInterfaceEffetVst(p) {}
    int NoteOnOff(int n, int v, int t, int b) override {
        CInterfaceEffetVst::NoteOnOff(n, v, t, b);
        return iReponse;
    }
    int iReponse = 0;
};

bool Noire(int n) { return n == 1 || n == 3 || n == 6 || n == 8 || n == 10; }

class ClavierNouveau : public ::testing::Test {
protected:
    ClavierNouveau() : facade(&faux), cadre(220, 100), framework(cadre.frame), ecouteur(&journal) {
        framework.setInterfaceEffetVst(&facade);
        CBitmap* fond = images.Ajoute(EssaisGui::ImageUnie(200, 50, CouleurImage(60)));
        // Descriptor 0, a piano: white keys hit 10 wide and 40 high; black
        // keys 6 wide and 24 high centred on the boundary after the white key
        // before them, which notch the whites they cover. Blacks are drawn
        // first, so the white images show only the 16 rows below them (draw
        // y offset -24). 2-image strips: whites colours 0/1, blacks 2/3, a
        // last C 4/5.
        CBitmap* blanche = images.Ajoute(Bande(2, 10, 16, 0));
        CBitmap* noire = images.Ajoute(Bande(2, 6, 24, 2));
        CBitmap* dernierDo = images.Ajoute(Bande(2, 10, 16, 4));
        Genre piano[CTypeClavierNouveau::kNombreGenres];
        for (int n = 0; n < 12; ++n) {
            Genre& g = piano[n];
            if (Noire(n)) {
                g = Genre{noire, 2, 24, 6, 3, 0, 3, 0, 0, 0, 0, 0};
            } else {
                const bool noireAvant = n > 0 && Noire(n - 1), noireApres = n < 11 && Noire(n + 1);
                g = Genre{blanche, 2, 40, 10, 0, 10, 0, -24, noireAvant ? 3 : 0, noireAvant ? 24 : 0,
                          noireApres ? 3 : 0, noireApres ? 24 : 0};
            }
        }
        piano[12] = piano[0];
        piano[12].pBande = dernierDo;
        // Octaves 4 and 5, from C to the C of octave 5: MIDI notes 48 to 60.
        framework.vAAjouter.push_back(CTypeClavierNouveau(fond, piano, 0, 0, 4, 5, 0, 0, false));
        // Descriptors 1 and 2: thirteen keys side by side (every kind 10 wide,
        // no notch) with 3- and 8-image strips.
        for (long nb : {3L, 8L}) {
            CBitmap* bande = images.Ajoute(Bande(nb, 10, 40, 0));
            Genre uni[CTypeClavierNouveau::kNombreGenres];
            for (Genre& g : uni) g = Genre{bande, static_cast<int>(nb), 40, 10, 0, 10, 0, 0, 0, 0, 0, 0};
            framework.vAAjouter.push_back(CTypeClavierNouveau(fond, uni, 0, 0, 4, 5, 0, 0, false));
        }
    }

    CElementClavierNouveau* Clavier(long descripteur = 0) {
        return framework.InitClavierNouveau(kX, kY, kTag, descripteur, &ecouteur, nullptr);
    }
    long ImageA(long x, long y) {
        cadre.injecteur.Rendu();
        return ImageDeCouleur(cadre.injecteur.Pixel(x, y));
    }
    std::vector<std::string> Notes() const { return faux.Journal("TraitEvenement"); }

    Images images;
    EssaisGui::CFauxViv3Fonctions faux;
    CFacadeNotes facade;
    EssaisGui::CadreEssai cadre;
    CCadreClavier framework;
    std::vector<std::string> journal;
    EssaisGui::CEcouteurEnregistreur ecouteur;
};

TEST_F(ClavierNouveau, KeysNotesAndLightsOverTheOctaves) {
    CElementClavierNouveau* c = Clavier();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getViewSize(), CRect(kX, kY, kX + 200, kY + 50));
    EXPECT_EQ(c->getNombreTouches(), 13);
    EXPECT_EQ(c->NoteAfficheToNoteMidi(0), 48);
    EXPECT_EQ(c->NoteAfficheToNoteMidi(12), 60);
    struct Cas {
        int note, touche;
    };
    for (const Cas& k : {Cas{48, 0}, Cas{60, 12}, Cas{61, 13}, Cas{71, 23}, Cas{72, -1}, Cas{47, -1}, Cas{-1, -1}})
        EXPECT_EQ(c->NoteMidiToNoteAffiche(k.note), k.touche) << k.note;
    // A note above the last octave, or one past the last key, lights nothing.
    framework.MiseAJourClavier(kTag, 72, 1);
    framework.MiseAJourClavier(kTag, 61, 1);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(c->getEtat(k), 0);
    framework.MiseAJourClavier(kTag, 48, 1);
    framework.MiseAJourClavier(kTag, 49, 1);
    framework.MiseAJourClavier(kTag, 60, 1);
    // Key x positions: white keys every 10 pixels, black ones 3 left of a boundary.
    EXPECT_EQ(c->getRectDessin(0), CRect(kX, kY + 24, kX + 10, kY + 40));
    EXPECT_EQ(c->getRectDessin(1), CRect(kX + 7, kY, kX + 13, kY + 24));
    EXPECT_EQ(c->getRectDessin(12), CRect(kX + 70, kY + 24, kX + 80, kY + 40));
    EXPECT_EQ(ImageA(kX + 3, kY + 30), 1);   // C lit
    EXPECT_EQ(ImageA(kX + 10, kY + 10), 3);  // C sharp lit, drawn over C and D
    EXPECT_EQ(ImageA(kX + 15, kY + 30), 0);  // D dark
    EXPECT_EQ(ImageA(kX + 75, kY + 30), 5);  // the last C: its own strip, lit
    framework.MiseAJourClavier(kTag, -1, 0);
    EXPECT_EQ(ImageA(kX + 3, kY + 30), 0);
    EXPECT_EQ(ImageA(kX + 10, kY + 10), 2);
    EXPECT_EQ(ImageA(kX + 75, kY + 30), 4);
}

TEST_F(ClavierNouveau, HitScanBlackKeysWinOverTheNotchesTheyMake) {
    CElementClavierNouveau* c = Clavier();
    struct Cas {
        long x, y;
        int touche;
    };
    const Cas cas[] = {
        {3, 30, 0},  {3, 10, 0},  {7, 30, 0},   {7, 10, 1},  {12, 10, 1}, {13, 10, 2}, {12, 30, 2},
        {0, 0, -1},  {0, 1, 0},   {0, 39, 0},   {0, 40, -1}, {79, 30, 12}, {80, 30, -1}, {41, 10, 6}, {45, 10, 7},
    };
    for (const Cas& k : cas) EXPECT_EQ(c->ToucheSous(CPoint(k.x, k.y)), k.touche) << k.x << "," << k.y;
    // A press where C sharp covers D plays C sharp.
    cadre.injecteur.Clic(kX + 11, kY + 10);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"TraitEvenement(49, 60, -1, 2)", "TraitEvenement(49, 0, -1, 2)"}));
}

TEST_F(ClavierNouveau, SlidingSendsOneNoteOffPerKeyLeftAndOneNoteOnPerKeyEntered) {
    Clavier();
    cadre.injecteur.Appui(kX + 3, kY + 30);
    cadre.injecteur.Deplacement(kX + 13, kY + 30);  // onto D: the scan still sees C
    cadre.injecteur.Deplacement(kX + 23, kY + 30);  // onto E: the scan sees D
    cadre.injecteur.Deplacement(kX + 24, kY + 30);  // the scan sees E
    cadre.injecteur.Deplacement(kX + 25, kY + 30);  // still E: nothing
    cadre.injecteur.Relachement(kX + 25, kY + 30);
    EXPECT_EQ(Notes(), (std::vector<std::string>{
                           "TraitEvenement(48, 60, -1, 2)", "TraitEvenement(48, 0, -1, 2)",
                           "TraitEvenement(50, 60, -1, 2)", "TraitEvenement(50, 0, -1, 2)",
                           "TraitEvenement(52, 60, -1, 2)", "TraitEvenement(52, 0, -1, 2)"}));
    // Every move with buttons reports them; the release reports 0.
    const std::vector<std::string> boutons = faux.Journal("IndiqueBoutons");
    EXPECT_EQ(boutons.size(), 6u);
    EXPECT_EQ(boutons.back(), "IndiqueBoutons(0, 50)");
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 50", "end 50"}));
    // A move without buttons is handled and sends nothing.
    faux.Efface();
    CPoint p(kX + 3, kY + 30);
    framework.GetTypeClavierNouveau(0);
    EXPECT_EQ(cadre.frame->getView(0)->onMouseMoved(p, 0), kSourisTraite);
    EXPECT_TRUE(faux.vAppels.empty());
}

TEST_F(ClavierNouveau, FineModifierLatchesKeysThePluginAnsweredNonZero) {
    Clavier();
    struct Cas {
        long boutons;
        int reponse;
        std::vector<std::string> notes;
    };
    const Cas cas[] = {
        {kBoutonGauche | kShift, 1, {"TraitEvenement(48, 60, -1, 18)", "TraitEvenement(50, 60, -1, 18)"}},
        {kBoutonDroit, 1, {"TraitEvenement(48, 60, -1, 8)", "TraitEvenement(50, 60, -1, 8)"}},
        {kBoutonGauche | kShift, 0,
         {"TraitEvenement(48, 60, -1, 18)", "TraitEvenement(48, 0, -1, 18)", "TraitEvenement(50, 60, -1, 18)",
          "TraitEvenement(50, 0, -1, 18)"}},
        {kBoutonGauche, 1,
         {"TraitEvenement(48, 60, -1, 2)", "TraitEvenement(48, 0, -1, 2)", "TraitEvenement(50, 60, -1, 2)",
          "TraitEvenement(50, 0, -1, 2)"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "word " << c.boutons << " answer " << c.reponse);
        faux.Efface();
        facade.iReponse = c.reponse;
        cadre.injecteur.Appui(kX + 3, kY + 30, c.boutons);
        cadre.injecteur.Deplacement(kX + 13, kY + 30, c.boutons);
        cadre.injecteur.Deplacement(kX + 14, kY + 30, c.boutons);
        cadre.injecteur.Relachement(kX + 14, kY + 30, c.boutons);
        EXPECT_EQ(Notes(), c.notes);
    }
}

TEST_F(ClavierNouveau, RowsOfThreeAndEightImageKindsFollowTheNeighboursLights) {
    struct Cas {
        long descripteur;
        std::vector<int> allumees;
        std::vector<long> lignes;  // keys 0..6
    };
    const Cas cas[] = {
        // 3 images: 0 dark; lit: 1, or 2 when the key before is lit (the first key: 1).
        {1, {0, 1, 3, 6}, {1, 2, 0, 1, 0, 0, 1}},
        // 8 images: 4 S(k) + 2 S(k - 2) + S(k - 1); the second key 4 S(1) + S(0); the first always 1.
        {2, {1, 2, 4}, {1, 4, 5, 3, 6, 1, 2}},
        {2, {0}, {1, 1, 2, 0, 0, 0, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.descripteur);
        CElementClavierNouveau* clavier = Clavier(c.descripteur);
        for (int k : c.allumees) framework.MiseAJourClavier(kTag, 48 + k, 1);
        for (size_t k = 0; k < c.lignes.size(); ++k) {
            EXPECT_EQ(ImageA(kX + 10 * static_cast<long>(k) + 5, kY + 20), c.lignes[k]) << "key " << k;
            EXPECT_EQ(clavier->getLigneDessinee(static_cast<int>(k)), c.lignes[k]);
        }
        framework.removeParameterListener(kTag, clavier);
        cadre.frame->removeView(clavier);
    }
}

TEST_F(ClavierNouveau, NoDescriptorBuildsNothingAndACopyOwnsItsKeys) {
    EXPECT_EQ(Clavier(7), nullptr);
    EXPECT_EQ(framework.NombreEcouteurs(kTag), 0);
    CElementClavierNouveau* c = Clavier();
    framework.MiseAJourClavier(kTag, 50, 1);
    auto* copie = static_cast<CElementClavierNouveau*>(c->newCopy());
    framework.MiseAJourClavier(kTag, -1, 0);
    EXPECT_EQ(copie->getEtat(2), 1);
    EXPECT_EQ(c->getEtat(2), 0);
    EXPECT_TRUE(copie->isTypeOf("CElementClavierNouveau") && copie->isTypeOf("CView"));
    copie->forget();
}

}  // namespace
