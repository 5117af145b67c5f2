// The on-screen keyboard with the panel's descriptor (octaves 4 to 7, notes
// 0 to 0): 37 keys on MIDI notes 48 to 84, the key geometry and hit scan,
// the lit images, the mouse rules (the scan of each move uses the point of
// the event before), the lights the plug-in pushes, and the latch as
// written. Built through InitClavier in a small frame, driven through the
// injector against the recording fake.

#include "gui/toolkit/CElementClavier.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CTypeClavier.h"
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

constexpr int kTagClavier = 253;
// Where the keyboard stands in the frame.
constexpr long kX = 10, kY = 10;

// Colours of the test images: the frame numbers they encode.
enum { kFond = 0, kNoire = 1, kRe = 2, kSol = 3, kLa = 4, kDoFa = 5, kMiSi = 6, kDoDernier = 7 };

class CCadreClavier : public CInterfaceComposantGraphique {
public:
    explicit CCadreClavier(CFrame* f) : CInterfaceComposantGraphique(f) {}
    void CreationTypeClavier() override {
        for (const CTypeClavier& d : vAAjouter) vTypeClavier.push_back(d);
    }
    std::vector<CTypeClavier> vAAjouter;
};

// The facade, with the note answer forced when the test asks: the plug-in's
// note entry answers nothing, so the real facade always answers 0.
class CFacadeNote : public CInterfaceEffetVst {
public:
    explicit CFacadeNote(CFonctionsVST* p) : CInterfaceEffetVst(p) {}
    int NoteOnOff(int n, int v, int t, int b) override {
        const int iReponse = CInterfaceEffetVst::NoteOnOff(n, v, t, b);
        return bForce ? iForcee : iReponse;
    }
    bool bForce = false;
    int iForcee = 0;
};

class Clavier : public ::testing::Test {
protected:
    Clavier() : facade(&faux), cadre(420, 110), framework(cadre.frame), ecouteur(&journal) {
        framework.setInterfaceEffetVst(&facade);
        // 22 white keys of 17 pixels after a start of 3.
        images[kFond] = EssaisGui::ImageUnie(380, 73, CouleurImage(kFond));
        images[kNoire] = EssaisGui::ImageUnie(12, 40, CouleurImage(kNoire));
        for (int k = kRe; k <= kDoDernier; ++k) images[k] = EssaisGui::ImageUnie(20, 60, CouleurImage(k));
        // The panel's keyboard descriptor, with the images made here.
        framework.vAAjouter.push_back(CTypeClavier(
            images[kFond], images[kNoire], 36, 8, 8, 8,
            images[kRe], 65, 17, 7, 7, 3, 38, 13, 38,
            images[kSol], 65, 17, 7, 7, 3, 38, 12, 38,
            images[kLa], 65, 17, 7, 7, 3, 38, 14, 38,
            images[kDoFa], 65, 17, 7, 7, 11, 38,
            images[kMiSi], 65, 17, 7, 7, 5, 38,
            images[kDoDernier], 65, 17, 7, 7,
            3, 4, 4, 7, 0, 0, true));
        clavier = framework.InitClavier(kX, kY, kTagClavier, 0, &ecouteur, nullptr);
        faux.Efface();
    }
    ~Clavier() override {
        for (CBitmap* b : images) b->forget();
    }

    // A point given relative to the keyboard's top-left corner, in the frame.
    void Appui(long x, long y, long b = kBoutonGauche) { cadre.injecteur.Appui(kX + x, kY + y, b); }
    void Deplace(long x, long y, long b = kBoutonGauche) { cadre.injecteur.Deplacement(kX + x, kY + y, b); }
    void Relache(long x, long y, long b = kBoutonGauche) { cadre.injecteur.Relachement(kX + x, kY + y, b); }
    long ImageA(long x, long y) { return ImageDeCouleur(cadre.injecteur.Pixel(x, y)); }
    int NbAllumees() const {
        int n = 0;
        for (int k = 0; k < clavier->GetNombreTouches(); ++k) n += clavier->EstAllumee(k) ? 1 : 0;
        return n;
    }

    EssaisGui::CFauxViv3Fonctions faux;
    CFacadeNote facade;
    EssaisGui::CadreEssai cadre;
    CCadreClavier framework;
    std::vector<std::string> journal;
    EssaisGui::CEcouteurEnregistreur ecouteur;
    CBitmap* images[8];
    CElementClavier* clavier = nullptr;
};

TEST_F(Clavier, PanelDescriptorGives37KeysOnNotes48To84) {
    ASSERT_NE(clavier, nullptr);
    EXPECT_EQ(clavier->getViewSize(), CRect(kX, kY, kX + 380, kY + 73));
    EXPECT_EQ(clavier->GetNombreTouches(), 37);
    EXPECT_EQ(clavier->NoteAfficheToNoteMidi(0), 48);
    EXPECT_EQ(clavier->NoteAfficheToNoteMidi(36), 84);
    struct Cas {
        int note, touche;
    };
    for (const Cas& c : {Cas{48, 0}, Cas{49, 1}, Cas{60, 12}, Cas{84, 36}, Cas{85, -1}, Cas{47, -1}, Cas{-1, -1},
                         Cas{0, -1}, Cas{127, -1}})
        EXPECT_EQ(clavier->NoteMidiToNoteAffiche(c.note), c.touche) << c.note;
    EXPECT_EQ(framework.NombreEcouteurs(kTagClavier), 1);
    for (const char* nom : {"CElementClavier", "CControl", "CView"}) EXPECT_TRUE(clavier->isTypeOf(nom));
    // The keyboard answers no parameter under a point.
    EXPECT_EQ(clavier->GetIndexVST(kX + 10, kY + 50), -1);
}

TEST_F(Clavier, KeyImagesAndTheirRectangles) {
    struct Cas {
        int touche, type, image;
    };
    // Key 0 is a C, key 36 the C at the top; 1 C sharp, 2 D, 4 E, 5 F,
    // 7 G, 9 A, 11 B.
    for (const Cas& c : {Cas{0, 0, kDoFa}, Cas{36, 0, kDoDernier}, Cas{1, 7, kNoire}, Cas{2, 1, kRe}, Cas{4, 2, kMiSi},
                         Cas{5, 3, kDoFa}, Cas{7, 4, kSol}, Cas{9, 5, kLa}, Cas{11, 6, kMiSi}, Cas{24, 0, kDoFa}})
        EXPECT_EQ(clavier->RechercheImageTouche(c.type, c.touche), images[c.image]) << c.touche;

    // White keys: control left + start + offset - 7; black: + right-notch
    // start of the key before - 8.
    EXPECT_EQ(clavier->GetRectImage(0), CRect(kX + 3 - 7, kY + 4 - 7, kX + 3 - 7 + 20, kY + 4 - 7 + 60));
    EXPECT_EQ(clavier->GetRectImage(1), CRect(kX + 3 + 11 - 8, kY + 4 - 8, kX + 3 + 11 - 8 + 12, kY + 4 - 8 + 40));
    EXPECT_EQ(clavier->GetRectImage(2).left, kX + 3 + 17 - 7);
    // D sharp after D (right notch from 13), F sharp after F (11), G sharp
    // after G (12), A sharp after A (14).
    EXPECT_EQ(clavier->GetRectImage(3).left, kX + 3 + 17 + 13 - 8);
    EXPECT_EQ(clavier->GetRectImage(6).left, kX + 3 + 3 * 17 + 11 - 8);
    EXPECT_EQ(clavier->GetRectImage(8).left, kX + 3 + 4 * 17 + 12 - 8);
    EXPECT_EQ(clavier->GetRectImage(10).left, kX + 3 + 5 * 17 + 14 - 8);
    EXPECT_EQ(clavier->GetRectImage(36).left, kX + 3 + 21 * 17 - 7);
}

TEST_F(Clavier, HitScanBlackKeysWinOverTheWhiteKeysTheyOverlap) {
    struct Cas {
        long x, y;
        int touche;
    };
    // Points relative to the keyboard; the dead column right of each black
    // key and the two rows under it are not probed.
    for (const Cas& c : {Cas{8, 50, 0},    // C below the black keys
                         Cas{5, 20, 0},    // C left of its notch
                         Cas{15, 20, 1},   // C sharp over C's notch
                         Cas{20, 20, 1},   // C sharp where it overlaps D
                         Cas{21, 39, 1},   // its last row
                         Cas{28, 20, 2},   // D between its notches
                         Cas{25, 60, 2},   // D below
                         Cas{35, 20, 3},   // D sharp
                         Cas{48, 20, 4},   // E right of its notch
                         Cas{60, 50, 5},   // F
                         Cas{370, 50, 36}, // the top C
                         Cas{2, 50, -1},   // left of the first key
                         Cas{8, 4, -1},    // on the top edge
                         Cas{8, 69, -1},   // on the bottom edge
                         Cas{377, 50, -1}})
        EXPECT_EQ(clavier->ToucheSous(CPoint(c.x, c.y)), c.touche) << c.x << "," << c.y;
}

TEST_F(Clavier, DraggingFromCToCSharpReleasesThenPlaysWithTheMouseWord) {
    Appui(8, 50);
    // The scan of a move uses the point the event before left: this move
    // scans the pressed point again, the next one scans (20, 20).
    Deplace(20, 20);
    EXPECT_EQ(faux.Journal("TraitEvenement"), (std::vector<std::string>{"TraitEvenement(48, 60, -1, 2)"}));
    Deplace(20, 21);
    Relache(20, 21);
    EXPECT_EQ(faux.Journal("TraitEvenement"),
              (std::vector<std::string>{"TraitEvenement(48, 60, -1, 2)", "TraitEvenement(48, 0, -1, 2)",
                                        "TraitEvenement(49, 60, -1, 2)", "TraitEvenement(49, 0, -1, 2)"}));
    // Each event with a button reports the word and the tag first.
    EXPECT_EQ(faux.Journal().front(), "IndiqueBoutons(2, 253)");
    EXPECT_EQ(faux.Journal("IndiqueBoutons").size(), 3u);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 253", "end 253"}));
    EXPECT_EQ(clavier->GetTouchePressee(), 1);
}

TEST_F(Clavier, PressWhereCSharpOverlapsDPlaysCSharpAndMovesWithoutButtonSendNothing) {
    Appui(20, 20);
    Relache(20, 20);
    EXPECT_EQ(faux.Journal("TraitEvenement"),
              (std::vector<std::string>{"TraitEvenement(49, 60, -1, 2)", "TraitEvenement(49, 0, -1, 2)"}));
    faux.Efface();
    for (long x = 5; x < 300; x += 17) Deplace(x, 50, 0);
    EXPECT_TRUE(faux.Journal().empty());
    // A press on no key plays nothing, and its release sends nothing.
    Appui(2, 50);
    Relache(2, 50);
    EXPECT_TRUE(faux.Journal("TraitEvenement").empty());
}

TEST_F(Clavier, TheLatchHoldsOnlyWhenANoteOnIsAnsweredWithShiftOrTheRightButton) {
    // As written: Shift or the right button keeps the key sounding when the
    // note-on is answered non-zero. The plug-in answers nothing (0), so with
    // it every key is released.
    struct Cas {
        bool bForce;
        int reponse;
        long boutons;
        bool relache;
    };
    for (const Cas& c : {Cas{false, 0, kBoutonGauche | kShift, true}, Cas{false, 0, kBoutonDroit, true},
                         Cas{true, 1, kBoutonGauche, true}, Cas{true, 1, kBoutonGauche | kShift, false},
                         Cas{true, 1, kBoutonDroit, false}}) {
        faux.mReponses["TraitEvenement"] = 1;
        facade.bForce = c.bForce;
        facade.iForcee = c.reponse;
        faux.Efface();
        // Held on C, then dragged to D, then released there.
        Appui(8, 50, c.boutons);
        Deplace(28, 50, c.boutons);
        Deplace(28, 51, c.boutons);
        Relache(28, 51, c.boutons);
        const std::string b = std::to_string(c.boutons);
        const std::vector<std::string> j = faux.Journal("TraitEvenement");
        const std::vector<std::string> attendu =
            c.relache ? std::vector<std::string>{"TraitEvenement(48, 60, -1, " + b + ")",
                                                 "TraitEvenement(48, 0, -1, " + b + ")",
                                                 "TraitEvenement(50, 60, -1, " + b + ")",
                                                 "TraitEvenement(50, 0, -1, " + b + ")"}
                      : std::vector<std::string>{"TraitEvenement(48, 60, -1, " + b + ")",
                                                 "TraitEvenement(50, 60, -1, " + b + ")"};
        EXPECT_EQ(j, attendu) << c.bForce << " " << c.boutons;
    }
}

TEST_F(Clavier, LightsFollowThePluginsNotesAndAreDrawnAtTheirImageRectangles) {
    framework.MiseAJourClavier(kTagClavier, 48, 1);
    framework.MiseAJourClavier(kTagClavier, 84, 1);
    framework.MiseAJourClavier(kTagClavier, 49, 1);
    EXPECT_TRUE(clavier->EstAllumee(0));
    EXPECT_TRUE(clavier->EstAllumee(36));
    EXPECT_EQ(NbAllumees(), 3);
    framework.MiseAJourClavier(kTagClavier, 85, 1);
    framework.MiseAJourClavier(kTagClavier, 47, 1);
    EXPECT_EQ(NbAllumees(), 3);
    EXPECT_TRUE(clavier->isDirty());

    cadre.injecteur.Rendu();
    // Key 0's C-and-F image from (6, 7); key 1's black image from (16, 6)
    // over it; key 36's last-C image from (363, 7); key 2 unlit.
    EXPECT_EQ(ImageA(10, 60), kDoFa);
    EXPECT_EQ(ImageA(18, 20), kNoire);
    EXPECT_EQ(ImageA(370, 60), kDoDernier);
    EXPECT_EQ(ImageA(45, 60), kFond);

    framework.MiseAJourClavier(kTagClavier, 49, 0);
    cadre.injecteur.Rendu();
    EXPECT_FALSE(clavier->EstAllumee(1));
    EXPECT_EQ(ImageA(18, 20), kDoFa);

    framework.MiseAJourClavier(kTagClavier, -1, 1);
    EXPECT_EQ(NbAllumees(), 0);
    cadre.injecteur.Rendu();
    EXPECT_EQ(ImageA(10, 60), kFond);
    EXPECT_EQ(ImageA(370, 60), kFond);
    // A value pushed for the tag only redraws.
    framework.MiseAjourComposantGraphique(kTagClavier, 0.7f);
    EXPECT_TRUE(clavier->isDirty());
    EXPECT_EQ(NbAllumees(), 0);
}

TEST_F(Clavier, CopyHasItsOwnKeyTables) {
    framework.MiseAJourClavier(kTagClavier, 50, 1);
    auto* copie = dynamic_cast<CElementClavier*>(clavier->newCopy());
    ASSERT_NE(copie, nullptr);
    EXPECT_TRUE(copie->EstAllumee(2));
    EXPECT_EQ(copie->GetRectImage(36), clavier->GetRectImage(36));
    EXPECT_EQ(copie->ToucheSous(CPoint(20, 20)), 1);
    copie->MiseAJourClavier(kTagClavier, -1, 0);
    EXPECT_FALSE(copie->EstAllumee(2));
    EXPECT_TRUE(clavier->EstAllumee(2));
    copie->forget();
}

}  // namespace
