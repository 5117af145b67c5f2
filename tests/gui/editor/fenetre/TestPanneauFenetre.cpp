// The panel on the instrument itself, in a host window of the test's own under
// a private Xvfb, the program loaded from the factory preset "Init", a note
// held; clicks, the wheel and keys go through the X server (XTest), as a hand
// gives them. The information overlay's name and lists, and the preset face's
// "*" as the program moves from its preset.

#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CSwitch.h"
#include "platform/vstgui/CFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SuitePanneauFenetreInit.h"

// The name typed into the information overlay and Return: the program is
// named so at once (the field, the preset face, the host's program name),
// the face marked "*" (the name differs from its preset's) without the
// stored modified mark, and the overlay shows it again when reopened.
TEST_F(PanneauFenetre, NomTapeEtRetourNommentLeProgramme) {
    Information();
    ASSERT_TRUE(edit->Construction()->Affiche(kConteneurInformation));
    CEditTexte* champ = Dans<CEditTexte>(kConteneurInformation, kTagChampNom);
    ASSERT_NE(champ, nullptr);
    EXPECT_STREQ(champ->getText(), "Init");
    Remplace(champ, "Zork");
    EXPECT_STREQ(champ->getText(), "Zork");
    EXPECT_EQ(NomProgramme(), "Zork");
    FermeInformation();
    EXPECT_EQ(FacePreset(), " Zork*");
    EXPECT_EQ(Parametres().iModifie, 0);
    Information();
    EXPECT_STREQ(champ->getText(), "Zork");
    FermeInformation();
    // An edit of the sound marks the face; the field shows the name alone.
    MontrePageDe(Controle(13));
    Clic(Controle(13), 4);
    EXPECT_EQ(Texte(kTagNomPreset), "Zork*");
    Information();
    EXPECT_STREQ(champ->getText(), "Zork");
    // A name the records cannot hold is refused: the program keeps its own,
    // and the typed text stays in the field to be mended (as in every
    // entry).
    Remplace(champ, "Zo#rk");
    EXPECT_STREQ(champ->getText(), "Zo#rk");
    EXPECT_EQ(NomProgramme(), "Zork");
    // The overlay's Save on the factory program: a user preset of that
    // name (no preset held it), which the program now is.
    Clic(Dans<CControl>(kConteneurInformation, 199));
    EXPECT_FALSE(edit->Construction()->Affiche(kConteneurInformation));
    EXPECT_EQ(p->RetourneUsineCourant(), 0);
    EXPECT_EQ(NomProgramme(), "Zork");
    EXPECT_EQ(FacePreset(), " Zork");
    // The save button's look says whether Save writes over the program's
    // preset: the user look now, the factory look for "Init", and the user
    // look again once the state holding "Zork" is restored.
    // The main panel's button (the overlay's has one look only).
    CControl* pSauve = nullptr;
    for (long i = 0; i < edit->getFrame()->getNbViews() && pSauve == nullptr; ++i)
        if (auto* v = dynamic_cast<CControl*>(edit->getFrame()->getView(i)); v != nullptr && v->getTag() == 199) pSauve = v;
    ASSERT_NE(pSauve, nullptr);
    const CBitmap* pUtilisateur = pSauve->getBackground();
    void* pDonnees = nullptr;
    const VstInt32 n = static_cast<VstInt32>(e->dispatcher(e, effGetChunk, 0, 0, &pDonnees, 0.0f));
    std::vector<unsigned char> etat(static_cast<unsigned char*>(pDonnees), static_cast<unsigned char*>(pDonnees) + n);
    ASSERT_TRUE(ChargeInit());
    Idle();
    EXPECT_NE(pSauve->getBackground(), pUtilisateur);
    e->dispatcher(e, effSetChunk, 0, n, etat.data(), 0.0f);
    Pieces(4);
    Idle();
    EXPECT_EQ(NomProgramme(), "Zork");
    EXPECT_EQ(pSauve->getBackground(), pUtilisateur);
}

// A new value of an information list typed into the name entry (Return):
// the program takes it, and the reopened overlay ticks it.
TEST_F(PanneauFenetre, NouvelleValeurDUneListeResteCocheeALaReouverture) {
    const struct {
        int iTag, iChamp;
        const char* sValeur;
    } tCas[] = {{227, 0, "My Bankx"}, {228, 1, "Zed"}, {232, 2, "Side B"}};
    for (const auto& c : tCas) {
        Information();
        CChoix* m = edit->Construction()->Menu(c.iTag);
        ASSERT_NE(m, nullptr);
        Choisit(m, static_cast<float>(p->RetourneNbrListeChamp(c.iChamp)));
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditNom)) << c.sValeur;
        Tape(c.sValeur);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurEditNom)) << c.sValeur;
        FermeInformation();
        Information();
        ASSERT_NE(m->getCurrentEntry(), nullptr) << c.sValeur;
        // The program's own value, listed as every value is.
        EXPECT_EQ(std::string(m->getCurrentEntry()->getTitle()), std::string(" ") + c.sValeur);
        FermeInformation();
    }
}

// A knob, a switch, a pin and a sequencer step, each moved and moved back
// through the window while the note plays: "*" comes on the program face,
// then goes once the program holds its preset's values again. The stored
// mark a knob or switch set for the host stays set.
TEST_F(PanneauFenetre, EtoileSuitLEcartAuPreset) {
    struct stCas {
        const char* sQuoi;
        std::function<void()> fBouge, fRemet;
        bool bMarqueHote = true;  // the stored mark stays set for the host
    };
    CControl* pBouton = Controle(13);
    // A switch whose preset value is its default: a click turns it,
    // Ctrl+click puts it back to its default.
    CControl* pSwitch = nullptr;
    for (int iTag = 0; iTag < CViv3::kNbParametres && pSwitch == nullptr; ++iTag) {
        auto* x = dynamic_cast<CSwitch*>(Controle(iTag));
        if (x != nullptr && x->getBackground() != nullptr && p->getParameter(iTag) == p->GetValeurDefaut(iTag))
            pSwitch = x;
    }
    CMatriceSwitch* pMatrice = edit->Construction()->Matrice(160);
    CControl* pCourbe = Controle(284);
    ASSERT_NE(pBouton, nullptr);
    ASSERT_NE(pSwitch, nullptr);
    ASSERT_NE(pMatrice, nullptr);
    ASSERT_NE(pCourbe, nullptr);
    // Row 5, column 11 of the main pin matrix (9-pixel cells).
    CPoint cellule = Centre(pMatrice);
    cellule.offset(-pMatrice->getViewSize().width() / 2 + 9 + 9 * 11, -pMatrice->getViewSize().height() / 2 + 8 + 9 * 5);
    const stCas tCas[] = {
        {"knob",
         [&] {
             MontrePageDe(pBouton);
             Clic(pBouton, 4);
         },
         [&] { Clic(pBouton, 5); }},
        {"knob to its default", [&] { Clic(pBouton, 5); }, [&] { Clic(pBouton, 1, {XK_Control_L}); }},
        {"switch",
         [&] {
             MontrePageDe(pSwitch);
             Clic(pSwitch);
         },
         [&] { Clic(pSwitch, 1, {XK_Control_L}); }},
        {"pin",
         [&] {
             MontrePageDe(pMatrice);
             Clic(cellule);
         },
         [&] { Clic(cellule); },
         false},
        {"sequencer step",
         [&] {
             MontrePageDe(pCourbe);
             Clic(Controle(270));
             Clic(pCourbe);
         },
         // The sequencer preset chosen again in its menu.
         [&] {
             Choisit(edit->Construction()->Menu(282), p->RetournePresetSequencerCourant());
             Clic(Controle(270));
         },
         false},
    };
    for (const stCas& c : tCas) {
        ASSERT_EQ(FacePreset(), " Init") << c.sQuoi;
        c.fBouge();
        Idle();
        EXPECT_EQ(Texte(kTagNomPreset), "Init*") << c.sQuoi;
        EXPECT_EQ(FacePreset(), " Init*") << c.sQuoi;
        c.fRemet();
        Idle();
        EXPECT_EQ(Texte(kTagNomPreset), "Init") << c.sQuoi;
        EXPECT_EQ(FacePreset(), " Init") << c.sQuoi;
        if (c.bMarqueHote) {
            EXPECT_EQ(Parametres().iModifie, 1) << c.sQuoi;
        }
        edit->SelectionAffichage(1.0f / 14.0f);
        Idle();
    }
}

// After each kind of load (the instance's own state restored, a preset
// chosen from the menu, the host's setProgram, a MIDI program change) the
// face's "*" still follows the program against its preset: a knob moved by
// the host's automation and a pin clicked bring it, each put back takes it
// away, as before any load.
TEST_F(PanneauFenetre, EtoileSuitLEcartApresChaqueChargement) {
    void* pDonnees = nullptr;
    const VstInt32 n = static_cast<VstInt32>(e->dispatcher(e, effGetChunk, 0, 0, &pDonnees, 0.0f));
    ASSERT_GT(n, 0);
    const std::vector<unsigned char> etat(static_cast<const unsigned char*>(pDonnees),
                                          static_cast<const unsigned char*>(pDonnees) + n);
    CMatriceSwitch* pMatrice = edit->Construction()->Matrice(160);
    ASSERT_NE(pMatrice, nullptr);
    CPoint cellule = Centre(pMatrice);
    cellule.offset(-pMatrice->getViewSize().width() / 2 + 9 + 9 * 11, -pMatrice->getViewSize().height() / 2 + 8 + 9 * 5);
    const struct {
        const char* sQuoi;
        std::function<void()> fCharge;
    } tChargements[] = {
        {"state",
         [&] {
             std::vector<unsigned char> copie = etat;
             e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(copie.size()), copie.data(), 0.0f);
         }},
        {"preset menu", [&] { Choisit(edit->Construction()->Menu(kTagMenuPreset), 0.0f); }},
        {"setProgram", [&] { e->dispatcher(e, effSetProgram, 0, 1, nullptr, 0.0f); }},
        {"MIDI program change",
         [&] {
             std::thread([&] {
                 VstMidiEvent m = Midi(0, 0xC0, 2, 0);
                 VstEventsN<1> l{};
                 l.numEvents = 1;
                 l.events[0] = reinterpret_cast<VstEvent*>(&m);
                 p->processEvents(l.Liste());
             }).join();
         }},
    };
    const struct {
        const char* sQuoi;
        std::function<void()> fBouge, fRemet;
    } tEditions[] = {
        {"host automation",
         [&] { e->setParameter(e, 13, p->getParameter(13) < 0.5f ? 0.75f : 0.25f); },
         nullptr},
        {"pin",
         [&] {
             MontrePageDe(pMatrice);
             Clic(cellule);
         },
         [&] {
             Clic(cellule);
             edit->SelectionAffichage(1.0f / 14.0f);
         }},
    };
    for (const auto& c : tChargements) {
        c.fCharge();
        Pieces(40);
        Idle();
        const std::string sNom = NomProgramme();
        ASSERT_FALSE(sNom.empty()) << c.sQuoi;
        ASSERT_NE(sNom.back(), '*') << c.sQuoi;
        EXPECT_EQ(Texte(kTagNomPreset), sNom) << c.sQuoi;
        for (const auto& x : tEditions) {
            SCOPED_TRACE(std::string(x.sQuoi) + " after " + c.sQuoi);
            const float fAvant = p->getParameter(13);
            x.fBouge();
            Idle();
            Idle();
            EXPECT_EQ(Texte(kTagNomPreset), sNom + "*");
            EXPECT_EQ(FacePreset(), " " + sNom + "*");
            if (x.fRemet) x.fRemet();
            else e->setParameter(e, 13, fAvant);
            Idle();
            Idle();
            EXPECT_EQ(Texte(kTagNomPreset), sNom);
            EXPECT_EQ(FacePreset(), " " + sNom);
        }
    }
}

// Info's Type menu, "New Type ..", then the name entry cancelled (its
// cancel button, Escape, or Info closed with it): the Type face names the
// program's type again, never "New Type ..", and so does the reopened
// overlay; the program's type is as it was.
TEST_F(PanneauFenetre, LeTypeDInfoApresUnNouveauTypeAnnule) {
    constexpr int kTagType = 230, kChampType = 6;
    CChoix* pType = edit->Construction()->Menu(kTagType);
    ASSERT_NE(pType, nullptr);
    const float fType = p->getParameter(kTagType);
    char sNom[256] = {};
    p->RetourneNomListeChamp(kChampType, sNom, static_cast<int>(fType));
    const std::string sFace = std::string(" ") + sNom;
    const struct {
        const char* sQuoi;
        std::function<void()> fAnnule;
    } tAnnulations[] = {
        {"the name entry's cancel button", [&] { Clic(Dans<CControl>(kConteneurEditNom, 241)); }},
        {"Escape",
         [&] {
             Frappe(XK_Escape);
             XSync(d, False);
             Idle();
         }},
        {"Info closed", [&] { FermeInformation(); }},
    };
    for (const auto& x : tAnnulations) {
        SCOPED_TRACE(x.sQuoi);
        Information();
        ASSERT_EQ(std::string(pType->TexteFace()), sFace);
        Choisit(pType, static_cast<float>(p->RetourneNbrListeChamp(kChampType)));
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditNom));
        x.fAnnule();
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurEditNom));
        EXPECT_EQ(p->getParameter(kTagType), fType) << "the program's type as it was";
        Idle();
        EXPECT_EQ(std::string(pType->TexteFace()), sFace);
        // As drawn, on the overlay still up.
        if (edit->Construction()->Affiche(kConteneurInformation)) {
            EXPECT_EQ(pType->TexteDessine().find("New Type"), std::string::npos) << pType->TexteDessine();
            FermeInformation();
        }
        Information();
        Ecran(d, parent, "type_apres_annulation");
        EXPECT_EQ(std::string(pType->TexteFace()), sFace) << "reopened";
        EXPECT_EQ(pType->TexteDessine().find("New Type"), std::string::npos) << pType->TexteDessine();
        FermeInformation();
    }
}
