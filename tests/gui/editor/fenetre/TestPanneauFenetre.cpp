// The panel on the instrument itself, in a host window of the test's own
// under a private Xvfb: the build's editor opened in it over temporary
// preset folders holding the factory set, the program loaded from the
// factory preset "Init", notes held by the test's audio thread (each piece
// rendered on a thread the test joins). Clicks, the wheel and keys go
// through the X server (XTest), as a hand gives them. What the panel shows
// is read from its controls' faces and from the plug-in's texts.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CEtiquette.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CSwitch.h"
#include "platform/vstgui/CCaptureFenetreX11.h"
#include "platform/vstgui/CMenuDeroulant.h"
#include "platform/vstgui/CPanneauFichiers.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vst/EvenementsVst.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "support/AppelsVst.h"
#include "support/plugin/ChoixPresetParNom.h"
#include "support/vstgui/CServeurXEssai.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SuitePanneauFenetre.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace VSTGUI;

namespace {

constexpr int kTagNomPreset = 208, kTagChampNom = 219, kTagInformation = 200, kTagFermer = 236;
constexpr int kTagMenuPreset = 195, kTagMenuGroupe = 194;
constexpr int kNote = 60;

class PanneauFenetre : public CSuitePanneauFenetre {
protected:
    void SetUp() override {
        CSuitePanneauFenetre::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Idle();
        // The program taken from the factory preset "Init", a note held.
        ASSERT_TRUE(ChargeInit());
        Joue(0x90, 100);
        // What the load asks of the panel (its page among it) is applied.
        Idle();
    }

    bool ChargeInit() {
        if (!ChoisitPresetParNom(*p, "Init")) return false;
        Pieces(20);
        return NomProgramme() == "Init";
    }

    void Joue(int iStatut, int iVelocite) {
        std::thread([&] {
            VstMidiEvent m = Midi(0, iStatut, kNote, iVelocite);
            VstEventsN<1> l{};
            l.numEvents = 1;
            l.events[0] = reinterpret_cast<VstEvent*>(&m);
            p->processEvents(l.Liste());
        }).join();
        Pieces(4);
    }

    std::string NomProgramme() {
        char s[kVstMaxProgNameLen + 40] = {};
        p->getProgramName(s);
        return s;
    }
    std::string Texte(int iTag) { return p->ParamToValue(iTag); }
    // The face of the main panel's preset menu, as drawn.
    std::string FacePreset() {
        edit->idle();
        CChoix* m = edit->Construction()->Menu(kTagMenuPreset);
        return m != nullptr && m->TexteFace() != nullptr ? m->TexteFace() : "";
    }
    std::string FaceBanque() {
        edit->idle();
        CChoix* m = edit->Construction()->Menu(193);
        return m != nullptr && m->TexteFace() != nullptr ? m->TexteFace() : "";
    }
    const ParamProgramme_1_0_Old& Parametres() { return p->ProgrammeCourant().mParametres; }

    template <class T>
    T* Dans(eConteneur eQuel, int iTag = -1) {
        CViewContainer* c = edit->Construction()->Conteneur(eQuel);
        for (long i = 0; c != nullptr && i < c->getNbViews(); ++i)
            if (auto* v = dynamic_cast<T*>(c->getView(i)); v != nullptr && (iTag < 0 || v->getTag() == iTag))
                return v;
        return nullptr;
    }
    // Shows the page that holds a view (nothing for the main panel).
    void MontrePageDe(CView* v) {
        static const eConteneur t[] = {kConteneurCouverture, kConteneurModules, kConteneurMatrice, kConteneurModeJeux,
                                       kConteneurSequencer,  kConteneurEntree,  kConteneurEffets};
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (v->getParentView() == edit->Construction()->Conteneur(t[k])) {
                edit->SelectionAffichage((2.0f * k + 1.0f) / 14.0f);
                Idle();
            }
    }

    void Pointe(const CPoint& c) {
        XTestFakeMotionEvent(d, DefaultScreen(d), kParentX + static_cast<int>(c.x), kParentY + static_cast<int>(c.y),
                             CurrentTime);
        XSync(d, False);
    }
    // A click of a button (4 and 5: one wheel step up and down) at a point
    // with modifier keys held, then the host's idle.
    void Clic(const CPoint& c, unsigned int iBouton = 1, const std::vector<KeySym>& tMods = {}) {
        Pointe(c);
        for (KeySym m : tMods) Touche(m, true);
        XTestFakeButtonEvent(d, iBouton, True, CurrentTime);
        XTestFakeButtonEvent(d, iBouton, False, CurrentTime);
        for (auto it = tMods.rbegin(); it != tMods.rend(); ++it) Touche(*it, false);
        XSync(d, False);
        Idle();
    }
    void Clic(CView* v, unsigned int iBouton = 1, const std::vector<KeySym>& tMods = {}) {
        Clic(Centre(v), iBouton, tMods);
    }
    // Typed as on a US keyboard: capitals and the signs above the digits
    // with Shift held.
    void Tape(const char* sTexte) {
        for (const char* c = sTexte; *c != '\0'; ++c) {
            const bool bMaj = (*c >= 'A' && *c <= 'Z') || std::strchr("#&()_+", *c) != nullptr;
            if (bMaj) Touche(XK_Shift_L, true);
            Frappe(static_cast<KeySym>(static_cast<unsigned char>(*c)));
            if (bMaj) Touche(XK_Shift_L, false);
        }
        XSync(d, False);
        Idle();
    }
    // Clicks the field, empties it and types the text, then Return.
    void Remplace(CEditTexte* champ, const char* sTexte) {
        Clic(champ);
        Frappe(XK_End);
        for (int i = 0; i < 70; ++i) Frappe(XK_BackSpace);
        Tape(sTexte);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
    }
    // An entry of a menu chosen (or a button's value), as the control reports it.
    void Choisit(CControl* c, float fValeur) {
        c->setMax(1000.0f);
        c->setValue(fValeur);
        edit->valueChanged(c);
    }
    void Information() { Clic(Controle(kTagInformation)); }
    void FermeInformation() { Clic(Dans<CControl>(kConteneurInformation, kTagFermer)); }
};

}  // namespace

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
    // A name the records cannot hold is refused: the program keeps its own.
    Remplace(champ, "Zo#rk");
    EXPECT_STREQ(champ->getText(), "Zork");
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

// "Delete : <group>" under the edited program: a group of factory presets
// alone is refused at once, with why, on the bank menu's face (no
// confirmation is asked for what is then refused); a group that holds
// the program's own user preset loses its user presets. Either way the
// program plays on: its name, its edited value and its "*" as they were.
TEST_F(PanneauFenetre, SuppressionDeGroupeLaisseLeProgrammeCommeIlEtait) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    ASSERT_NE(pGroupe, nullptr);
    const struct {
        const char* sQuoi;
        bool bUtilisateur;  // the program stored as a user preset of its group first
        const char* sFace;  // the bank menu's face after the delete (null: the bank's)
    } tCas[] = {
        {"factory group", false, " Group not deleted: it holds no user preset"},
        {"the program's own user group", true, nullptr},
    };
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sQuoi);
        // "Cross Lead" from its group's sub-menu.
        bool bCharge = false;
        for (int s = 0; s < p->RetourneNombreGroupe(7, -1) && !bCharge; ++s)
            for (int i = 0; i < p->RetourneNombrePreset(7, s, p->RetourneGroupeCourant(8)) && !bCharge; ++i) {
                char a[64] = {}, b[64] = {}, n[64] = {};
                p->RetourneNomPreset(a, b, n, s, p->RetourneGroupeCourant(8), i);
                if (std::strcmp(n, "Cross Lead") != 0) continue;
                p->ChangeGroupePreset(s, p->RetourneGroupeCourant(8), i);
                bCharge = true;
            }
        ASSERT_TRUE(bCharge);
        Pieces(20);
        Idle();
        if (x.bUtilisateur) {
            p->NouveauPreset(0);
            ASSERT_EQ(p->RetourneUsineCourant(), 0);
            Idle();
        }
        ASSERT_EQ(NomProgramme(), "Cross Lead");
        const int iUtilisateurs = p->Bibliotheque().TailleCatalogue();
        // The filter frequency turned by the wheel.
        MontrePageDe(Controle(13));
        Clic(Controle(13), 4);
        edit->SelectionAffichage(1.0f / 14.0f);
        Idle();
        const float fEdite = p->getParameter(13);
        ASSERT_EQ(Texte(kTagNomPreset), "Cross Lead*");
        Choisit(pGroupe, static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeDelete)));
        Idle();
        ASSERT_EQ(edit->Construction()->Affiche(kConteneurConfirmationBank), x.sFace == nullptr);
        if (x.sFace == nullptr) {
            Clic(Dans<CControl>(kConteneurConfirmationBank, 247));
            Pieces(20);
            Idle();
        }
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurConfirmationBank));
        const std::string sFace = FaceBanque();
        if (x.sFace != nullptr) {
            EXPECT_EQ(sFace.rfind(x.sFace, 0), 0u) << sFace;
            EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), iUtilisateurs);
        } else {
            EXPECT_EQ(sFace.find("failed"), std::string::npos) << sFace;
            EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), iUtilisateurs - 1) << "the user preset deleted";
        }
        EXPECT_EQ(NomProgramme(), "Cross Lead");
        EXPECT_EQ(p->getParameter(13), fEdite);
        EXPECT_EQ(Texte(kTagNomPreset), "Cross Lead*");
        EXPECT_EQ(FacePreset(), " Cross Lead*");
    }
}

namespace {
// The panel's clock in the test below: messages age only when it moves.
std::chrono::steady_clock::time_point sHorlogeEssai{};
std::chrono::steady_clock::time_point HorlogeEssai() { return sHorlogeEssai; }
}  // namespace

// A group or bank rename the name entry refuses ('#') says why in the bank
// menu's message bar, and never hides the panel: the bar lies over no face,
// a press on the Group and preset faces reaches them (each opens its own menu),
// and the message goes at the first press or after its time, every face
// back at its place; the refused name stays in the field, and the musician
// mends it there (one character taken out) and renames.
TEST_F(PanneauFenetre, RenommageRefuseLaisseLesFacesLisiblesEtLeNomAReparer) {
    CCommandesPanneau& c = edit->Commandes();
    c.SetHorloge(&HorlogeEssai);
    CChoix* pBanque = edit->Construction()->Menu(193);
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    ASSERT_TRUE(pBanque != nullptr && pGroupe != nullptr && pPreset != nullptr);
    const CRect rBanque = pBanque->getViewSize();
    // The program a user preset of its group and bank: the renames land.
    p->NouveauPreset(0);
    Idle();
    CEditTexte* champ = Dans<CEditTexte>(kConteneurEditRename);
    ASSERT_NE(champ, nullptr);
    enum class eFin { AppuiGroupe, AppuiPreset, Temps };
    const struct {
        const char* sQuoi;
        CChoix* pMenu;
        const char* sRefus;
        eFin eComment;  // how the message goes
        const char* sNouveau;
    } tCas[] = {
        {"group, a press on the Group face", pGroupe, " Group not renamed: the name holds '#'", eFin::AppuiGroupe, "Pa#ds"},
        {"bank, a press on the preset face", pBanque, " Bank not renamed: the name holds '#'", eFin::AppuiPreset, "Ke#ys"},
        {"group, its time", pGroupe, " Group not renamed: the name holds '#'", eFin::Temps, "Le#ads"},
    };
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sQuoi);
        // The entry as the menu stands now (a rename moves the groups).
        Choisit(x.pMenu, static_cast<float>(x.pMenu == pGroupe ? c.PositionGroupe(CCommandesPanneau::kGroupeRename)
                                                               : c.PositionBanque(CCommandesPanneau::kBanqueRename)));
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditRename));
        Tape(x.sNouveau);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditRename)) << "the overlay stays for another";
        const std::string sFace = FaceBanque();
        EXPECT_EQ(sFace.rfind(x.sRefus, 0), 0u) << sFace;
        ASSERT_TRUE(pBanque->MessageMontre());
        // The field keeps the refused name, drawn as it is.
        EXPECT_STREQ(champ->getText(), x.sNouveau);
        Idle();
        EXPECT_STREQ(champ->getText(), x.sNouveau);
        if (x.eComment == eFin::Temps) {
            sHorlogeEssai += CCommandesPanneau::kDureeMessage / 2;
            Idle();
            EXPECT_TRUE(pBanque->MessageMontre()) << "read a while";
            sHorlogeEssai += CCommandesPanneau::kDureeMessage;
            Idle();
        } else {
            // The face beside the message: never under its bar, and its own
            // menu opens, not the bank's.
            CChoix* pSous = x.eComment == eFin::AppuiGroupe ? pGroupe : pPreset;
            ASSERT_FALSE(pBanque->RectangleMessage().Chevauche(pSous->getViewSize())) << "the bar hides no face";
            Clic(pSous);
            EXPECT_TRUE(pSous->isPopUpOpen());
            EXPECT_FALSE(pBanque->isPopUpOpen());
            pSous->looseFocus();
            Idle();
        }
        // Gone: the faces at their places, each readable.
        EXPECT_FALSE(pBanque->MessageMontre());
        EXPECT_TRUE(pBanque->getViewSize() == rBanque);
        EXPECT_EQ(FaceBanque().find("not renamed"), std::string::npos) << FaceBanque();
        EXPECT_EQ(FacePreset(), " " + NomProgramme());
        // Mended in the field: the '#' taken out, then Return.
        Clic(champ);
        Frappe(XK_End);
        const std::string sNouveau(x.sNouveau);
        for (std::size_t i = sNouveau.size(); i > sNouveau.find('#') + 1; --i) Frappe(XK_Left);
        Frappe(XK_BackSpace);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurEditRename));
        std::string sRepare = sNouveau;
        sRepare.erase(sNouveau.find('#'), 1);
        EXPECT_EQ(FaceBanque().find("not renamed"), std::string::npos) << FaceBanque();
        edit->idle();
        EXPECT_EQ(std::string(x.pMenu->TexteFace()), " " + sRepare) << "renamed";
    }
    c.SetHorloge(nullptr);
}

// A rename that cannot be done says why on the browser's face, and each
// delete confirmation names what it deletes.
TEST_F(PanneauFenetre, RenommageRefuseDitPourquoiEtConfirmationsNommentLeurCible) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    ASSERT_NE(pGroupe, nullptr);
    // The factory group renamed: it holds no user preset, and "Factory" is
    // reserved; either way the bank menu's face says why.
    const struct {
        const char* sNom;
        const char* sPourquoi;
    } tRenommages[] = {
        {"Mine", "factory presets keep their names"},
        {"Factory", "\"Factory\" is the factory bank's name"},
    };
    for (const auto& r : tRenommages) {
        Choisit(pGroupe, c.PositionGroupe(CCommandesPanneau::kGroupeRename));
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditRename)) << r.sNom;
        Tape(r.sNom);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurEditRename)) << r.sNom;
        const std::string sFace = FaceBanque();
        EXPECT_NE(sFace.find("not renamed"), std::string::npos) << sFace;
        EXPECT_NE(sFace.find(r.sPourquoi), std::string::npos) << sFace;
    }
    // A name the field refuses is not taken: the overlay stays for another,
    // and the face says why.
    Choisit(pGroupe, c.PositionGroupe(CCommandesPanneau::kGroupeRename));
    Idle();
    ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditRename));
    Tape("Pa#ds");
    Frappe(XK_Return);
    XSync(d, False);
    Idle();
    EXPECT_TRUE(edit->Construction()->Affiche(kConteneurEditRename));
    EXPECT_NE(FaceBanque().find("Group not renamed: the name holds '#'"), std::string::npos) << FaceBanque();
    Clic(Dans<CControl>(kConteneurEditRename, 241));

    // The program's group holds a user preset: its delete asks first.
    p->NouveauPreset(0);
    Idle();
    struct {
        CControl* pMenu;
        float fEntree;
        eConteneur eQuel;
        const char* sAttendu;
    } tCas[] = {
        {pGroupe, static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeDelete)), kConteneurConfirmationBank,
         "Every user preset of the group: "},
        {Controle(239), 1.0f, kConteneurConfirmationAllSeq, "Every step of the program's three sequences"},
    };
    for (const auto& x : tCas) {
        Choisit(x.pMenu, x.fEntree);
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(x.eQuel)) << x.sAttendu;
        CEtiquette* pCible = Dans<CEtiquette>(x.eQuel);
        ASSERT_NE(pCible, nullptr);
        EXPECT_EQ(std::string(pCible->Texte()).rfind(x.sAttendu, 0), 0u) << pCible->Texte();
        Clic(Dans<CControl>(x.eQuel, 241));
        EXPECT_FALSE(edit->Construction()->Affiche(x.eQuel));
    }
}

// Export Preset from the preset menu: the file panel comes up in the
// window, titled for what it exports, and the host's idle, its audio and
// its timer go on while it waits for the user; the name typed there
// without an extension is saved with ".zazu", in the folder the panel shows.
TEST_F(PanneauFenetre, LExportDUnPresetNArretePasLHoteEtAjouteLExtension) {
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    ASSERT_NE(pPreset, nullptr);
    const int m = p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8));
    Choisit(pPreset, static_cast<float>(m + 3));  // "Export Preset"
    // Back at once: the panel is up, waiting.
    auto* pPanneau = dynamic_cast<CPanneauFichiers*>(edit->getFrame()->getModalView());
    ASSERT_NE(pPanneau, nullptr);
    EXPECT_STREQ(pPanneau->Titre(), "Export a VORA-lab Preset File");
    EXPECT_TRUE(edit->Commandes().DialogueFichierOuvert());
    // The host's idle ticks, with audio and the timer between them.
    for (int i = 0; i < 5; ++i) Idle();
    EXPECT_TRUE(edit->Commandes().DialogueFichierOuvert()) << "the panel waits for the user";
    ASSERT_TRUE(pPanneau->VaDans(env.sRacine));
    Tape("Mon Son");
    Frappe(XK_Return);
    XSync(d, False);
    Idle();
    EXPECT_FALSE(edit->Commandes().DialogueFichierOuvert());
    EXPECT_EQ(edit->getFrame()->getModalView(), nullptr);
    const std::string sFichier = env.sRacine + "/Mon Son.zazu";
    std::FILE* f = std::fopen(sFichier.c_str(), "rb");
    EXPECT_NE(f, nullptr) << sFichier;
    if (f != nullptr) std::fclose(f);
    EXPECT_EQ(FacePreset(), " " + NomProgramme());
}

namespace {

// What the host's window shows, read back from the X server (0xRRGGBB), in
// frame coordinates; written as a PNG into $VORA_CAPTURES_PANNEAU when set
// (to look at it).
struct stEcran {
    CCaptureFenetreX11::stImage image;
    std::uint32_t Pixel(long x, long y) const { return image.Pixel(static_cast<int>(x), static_cast<int>(y)); }
};
stEcran Ecran(Display* d, Window parent, const char* sNom) {
    stEcran c;
    EXPECT_TRUE(CCaptureFenetreX11::Lit(d, parent, c.image)) << sNom;
    if (const char* sDossier = std::getenv("VORA_CAPTURES_PANNEAU"))
        CCaptureFenetreX11::EcritPng(c.image, std::string(sDossier) + "/" + sNom + ".png");
    return c;
}
std::uint32_t Rvb(const CColor& c) {
    return (static_cast<std::uint32_t>(c.red) << 16) | (static_cast<std::uint32_t>(c.green) << 8) | c.blue;
}
// A light pixel (text or a tick on a menu's dark list).
bool Clair(std::uint32_t p) { return ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) > 150 && (p & 0xff) > 150; }

}  // namespace

// Escape typed on the panel's own window (the host forwards no key) closes
// each overlay and confirmation, as its close key does; while one is up,
// the other keys typed there still reach the host's window, and with none
// up Escape is the host's again.
TEST_F(PanneauFenetre, EchapTapeSurLaFenetreFermeChaqueOverlay) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    ASSERT_TRUE(pGroupe != nullptr && pPreset != nullptr);
    // A user preset in a group of its own: both delete confirmations ask.
    p->NouveauPreset(0);
    Idle();
    XSelectInput(d, parent, KeyPressMask | KeyReleaseMask);
    XSync(d, False);
    // The key presses the host's window received since the last call.
    auto touchesHote = [this] {
        XSync(d, False);
        std::vector<KeySym> t;
        XEvent ev;
        while (XCheckWindowEvent(d, parent, KeyPressMask | KeyReleaseMask, &ev))
            if (ev.type == KeyPress) t.push_back(XLookupKeysym(&ev.xkey, 0));
        return t;
    };
    const struct {
        const char* sQuoi;
        eConteneur eQuel;
        std::function<void()> fOuvre;
    } tOverlays[] = {
        {"Help", kConteneurHelp, [&] { Clic(Controle(252)); }},
        {"Info", kConteneurInformation, [&] { Information(); }},
        {"MIDI settings", kConteneurMIDI, [&] { Choisit(edit->Construction()->Menu(233), 2.0f); }},
        {"About", kConteneurAbout, [&] { Choisit(edit->Construction()->Menu(233), 4.0f); }},
        {"preset delete confirmation", kConteneurConfirmationPreset,
         [&] {
             const int m = p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8));
             Choisit(pPreset, static_cast<float>(m + 5));
         }},
        {"group delete confirmation", kConteneurConfirmationBank,
         [&] { Choisit(pGroupe, static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeDelete))); }},
        {"sequences delete confirmation", kConteneurConfirmationAllSeq, [&] { Choisit(Controle(239), 1.0f); }},
    };
    // The pointer over the panel, away from its controls' text fields.
    Pointe(CPoint(300, 600));
    for (const auto& o : tOverlays) {
        SCOPED_TRACE(o.sQuoi);
        o.fOuvre();
        Idle();
        ASSERT_TRUE(edit->Construction()->Affiche(o.eQuel));
        if (o.eQuel == kConteneurConfirmationBank) Ecran(d, parent, "confirmation_groupe");
        touchesHote();
        Frappe(XK_a);
        Frappe(XK_Escape);
        XSync(d, False);
        Idle();
        EXPECT_FALSE(edit->Construction()->Affiche(o.eQuel)) << "Escape typed on the window closes it";
        EXPECT_EQ(edit->IsFenetreOuverte(), 0) << "modal no more";
        EXPECT_LT(Controle(252)->getValue(), 0.5f) << "the help switch off";
        EXPECT_EQ(touchesHote(), std::vector<KeySym>{XK_a}) << "the key the panel does not use is the host's";
        // Nothing up: Escape is the host's.
        Frappe(XK_Escape);
        Idle();
        EXPECT_EQ(touchesHote(), std::vector<KeySym>{XK_Escape});
    }
    // The user preset and its sequences are still there: nothing was confirmed.
    EXPECT_EQ(p->RetourneUsineCourant(), 0);
}

// One Escape, typed on the window or sent by the host (effEditKeyDown),
// closes a text entry with what was typed in it: the group and bank
// renames, the name entry over the information overlay (a new author, a new
// type) and the overlay's own name field. The old text is kept (no rename,
// no new list value, the program's name), and what lay beneath stays up
// for the next Escape.
TEST_F(PanneauFenetre, UnEchapFermeChaqueSaisieEtGardeLAncienTexte) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    CChoix* pBanque = edit->Construction()->Menu(193);
    ASSERT_TRUE(pGroupe != nullptr && pBanque != nullptr);
    // The program a user preset of its group and bank: a rename would land.
    p->NouveauPreset(0);
    Idle();
    auto nomGroupe = [&](bool bBanque) {
        char sBas[256] = {}, sHaut[256] = {};
        p->RetourneNomGroupe(sBas, sHaut, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8));
        return std::string(bBanque ? sHaut : sBas);
    };
    auto liste = [&](int iTag, int iChamp) {
        return std::to_string(p->RetourneNbrListeChamp(iChamp)) + " values, the program's " + Texte(iTag);
    };
    auto nouvelleValeur = [&](int iTag, int iChamp) {
        Information();
        Choisit(edit->Construction()->Menu(iTag), static_cast<float>(p->RetourneNbrListeChamp(iChamp)));
        Idle();
    };
    const struct {
        const char* sQuoi;
        eConteneur eSaisie;
        bool bSurInformation;  // the information overlay beneath it
        std::function<void()> fOuvre;
        std::function<std::string()> fTexte;  // what must be kept
    } tSaisies[] = {
        {"group rename", kConteneurEditRename, false,
         [&] {
             Choisit(pGroupe, static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeRename)));
             Idle();
         },
         [&] { return nomGroupe(false); }},
        {"bank rename", kConteneurEditRename, false,
         [&] {
             Choisit(pBanque, static_cast<float>(c.PositionBanque(CCommandesPanneau::kBanqueRename)));
             Idle();
         },
         [&] { return nomGroupe(true); }},
        {"new author over Info", kConteneurEditNom, true, [&] { nouvelleValeur(228, 1); },
         [&] { return liste(228, 1); }},
        {"new type over Info", kConteneurEditNom, true, [&] { nouvelleValeur(230, 6); },
         [&] { return liste(230, 6); }},
        {"Info's name field", kConteneurInformation, false,
         [&] {
             Information();
             Clic(Dans<CEditTexte>(kConteneurInformation, kTagChampNom));
         },
         [&] { return NomProgramme(); }},
    };
    const struct {
        const char* sQuoi;
        std::function<void()> fEchap;
    } tTouches[] = {
        {"Escape typed on the window",
         [&] {
             Frappe(XK_Escape);
             XSync(d, False);
         }},
        {"Escape sent by the host",
         [&] { EXPECT_EQ(e->dispatcher(e, effEditKeyDown, 0, kToucheEchap, nullptr, 0.0f), 1); }},
    };
    Pointe(CPoint(300, 600));
    for (const auto& t : tTouches)
        for (const auto& x : tSaisies) {
            SCOPED_TRACE(std::string(x.sQuoi) + ", " + t.sQuoi);
            const std::string sAvant = x.fTexte();
            x.fOuvre();
            ASSERT_TRUE(edit->Construction()->Affiche(x.eSaisie));
            auto* pChamp = dynamic_cast<CTextEdit*>(edit->getFrame()->getFocusView());
            ASSERT_NE(pChamp, nullptr) << "the field takes the keys";
            Tape("ab");
            ASSERT_TRUE(pChamp->EstEnEdition());
            t.fEchap();
            Idle();
            EXPECT_FALSE(edit->Construction()->Affiche(x.eSaisie)) << "one Escape closes the entry";
            EXPECT_FALSE(pChamp->EstEnEdition());
            EXPECT_EQ(edit->getFrame()->getFocusView(), nullptr);
            EXPECT_EQ(x.fTexte(), sAvant) << "the old text kept";
            EXPECT_EQ(edit->Construction()->Affiche(kConteneurInformation), x.bSurInformation)
                << "what lay beneath stays";
            if (x.bSurInformation) {
                EXPECT_EQ(edit->IsFenetreOuverte(), 1);
                t.fEchap();
                Idle();
                EXPECT_FALSE(edit->Construction()->Affiche(kConteneurInformation)) << "the next Escape closes Info";
            }
            EXPECT_EQ(edit->IsFenetreOuverte(), 0);
            EXPECT_EQ(x.fTexte(), sAvant);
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

// Export onto a file that exists asks first, with the panel's own
// confirmation naming the file: No leaves the file as it was, Yes replaces
// it. A new name is written at once.
TEST_F(PanneauFenetre, LExportDemandeAvantDeRemplacerUnFichier) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pBanque = edit->Construction()->Menu(193);
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    ASSERT_TRUE(pBanque != nullptr && pPreset != nullptr);
    const std::string sGarde = "kept, not a preset file\n";
    auto contenu = [](const std::string& sFichier) {
        std::string s;
        if (std::FILE* f = std::fopen(sFichier.c_str(), "rb")) {
            char t[4096];
            for (std::size_t n; (n = std::fread(t, 1, sizeof t, f)) > 0;) s.append(t, n);
            std::fclose(f);
        }
        return s;
    };
    const struct {
        const char* sQuoi;
        std::function<void()> fExporte;
    } tExports[] = {
        {"Export Preset", [&] {
             const int m = p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8));
             Choisit(pPreset, static_cast<float>(m + 3));
         }},
        {"Export Bank", [&] { Choisit(pBanque, static_cast<float>(c.PositionBanque(CCommandesPanneau::kBanqueExport))); }},
    };
    // Picks a name in the file panel the export brought up.
    auto nomme = [&](const char* sNom) {
        auto* pPanneau = dynamic_cast<CPanneauFichiers*>(edit->getFrame()->getModalView());
        ASSERT_NE(pPanneau, nullptr);
        ASSERT_TRUE(pPanneau->VaDans(env.sRacine));
        Tape(sNom);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
        EXPECT_FALSE(edit->Commandes().DialogueFichierOuvert());
    };
    for (const auto& x : tExports) {
        SCOPED_TRACE(x.sQuoi);
        const std::string sFichier = env.sRacine + "/Keep.zazu";
        {
            std::FILE* f = std::fopen(sFichier.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(sGarde.c_str(), f);
            std::fclose(f);
        }
        for (const bool bOui : {false, true}) {
            x.fExporte();
            ASSERT_NO_FATAL_FAILURE(nomme("Keep"));
            ASSERT_TRUE(edit->Construction()->Affiche(kConteneurConfirmationPreset)) << "asked first";
            EXPECT_EQ(edit->IsFenetreOuverte(), 1);
            EXPECT_EQ(contenu(sFichier), sGarde) << "nothing written before the answer";
            CEtiquette* pCible = Dans<CEtiquette>(kConteneurConfirmationPreset);
            ASSERT_NE(pCible, nullptr);
            EXPECT_STREQ(pCible->Texte(), "File: Keep.zazu");
            if (!bOui) Ecran(d, parent, "confirmation_remplacement");
            Clic(Dans<CControl>(kConteneurConfirmationPreset, bOui ? 247 : 241));
            EXPECT_FALSE(edit->Construction()->Affiche(kConteneurConfirmationPreset));
            EXPECT_EQ(edit->IsFenetreOuverte(), 0);
            if (bOui) {
                EXPECT_NE(contenu(sFichier), sGarde) << "replaced once confirmed";
                EXPECT_NE(contenu(sFichier).size(), 0u);
            } else {
                EXPECT_EQ(contenu(sFichier), sGarde) << "No keeps the file";
            }
            EXPECT_EQ(FaceBanque().find("failed"), std::string::npos) << FaceBanque();
            EXPECT_EQ(FacePreset(), " " + NomProgramme());
        }
        // A name no file holds: written at once.
        const std::string sNouveau = env.sRacine + "/Fresh.zazu";
        std::remove(sNouveau.c_str());
        x.fExporte();
        ASSERT_NO_FATAL_FAILURE(nomme("Fresh"));
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurConfirmationPreset));
        EXPECT_NE(contenu(sNouveau).size(), 0u);
        std::remove(sFichier.c_str());
        std::remove(sNouveau.c_str());
    }
}

// A failure's bar under a browser face covers no section title (the
// Oscillators, Ring mod and Filter titles to the right of the faces, the
// page's title below), however long its text: it stays left of the
// Oscillators section, between the faces and the pages.
TEST_F(PanneauFenetre, LaBarreDesMessagesNeCouvreAucunTitre) {
    CChoix* pBanque = edit->Construction()->Menu(193);
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    ASSERT_TRUE(pBanque != nullptr && pPreset != nullptr && pGroupe != nullptr);
    // The title strips of the sections beside and below the faces (frame
    // coordinates): the top rows of their boxes, where their titles stand.
    const CRect tTitres[] = {CRect(497, 40, 737, 56), CRect(737, 40, 806, 56), CRect(806, 40, 977, 56),
                             CRect(33, 59, 493, 76)};
    // The group of factory presets refused a delete: the plug-in's own text.
    Choisit(pGroupe, static_cast<float>(edit->Commandes().PositionGroupe(CCommandesPanneau::kGroupeDelete)));
    Idle();
    ASSERT_TRUE(pBanque->MessageMontre());
    const std::string sLong =
        "Preset export failed: No space left on device (/home/someone/Music/VORA-lab/exports/a long folder name/"
        "and another one/Keep.zazu)";
    const struct {
        const char* sQuoi;
        CChoix* pMenu;
    } tCas[] = {{"the bank face's refusal", pBanque}, {"a long failure on the preset face", pPreset}};
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sQuoi);
        if (x.pMenu == pPreset) x.pMenu->MontreMessage(sLong.c_str());
        ASSERT_TRUE(x.pMenu->MessageMontre());
        Idle();
        const CRect r = x.pMenu->RectangleMessage();
        EXPECT_GT(r.width(), 100);
        for (const CRect& t : tTitres) EXPECT_FALSE(r.Chevauche(t)) << t.left << "," << t.top;
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, 497);
        // Drawn there: the bar's background under its text, the
        // Oscillators title as the panel prints it.
        const stEcran ecran = Ecran(d, parent, x.pMenu == pPreset ? "barre_preset" : "barre_banque");
        EXPECT_EQ(ecran.Pixel(r.left + 2, r.top + 2), Rvb(x.pMenu->getBackColor()));
        x.pMenu->MontreMessage(nullptr);
        Idle();
    }
}

// Export Bank onto the name of a folder whose name takes 120 characters:
// the failure's bar says why at a readable size (its font 9 pixels or more,
// drawn at that size: the text's ink as high as such a font makes it), on
// one line within its zone, cut with an ellipsis that keeps the reason
// and the end of the file name.
TEST_F(PanneauFenetre, UnLongEchecResteLisibleEtGardeLaFinDuNom) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pBanque = edit->Construction()->Menu(193);
    ASSERT_NE(pBanque, nullptr);
    std::string sNom = "Sounds for the long evening";
    for (int i = 0; sNom.size() < 120; ++i) sNom += " part " + std::to_string(i);
    sNom.resize(120);
    const std::string sDossier = env.sRacine + "/" + sNom + ".zazu";
    ASSERT_EQ(::mkdir(sDossier.c_str(), 0755), 0) << sDossier;
    Choisit(pBanque, static_cast<float>(c.PositionBanque(CCommandesPanneau::kBanqueExport)));
    auto* pPanneau = dynamic_cast<CPanneauFichiers*>(edit->getFrame()->getModalView());
    ASSERT_NE(pPanneau, nullptr);
    ASSERT_TRUE(pPanneau->VaDans(env.sRacine));
    Tape(sNom.c_str());
    Frappe(XK_Return);
    XSync(d, False);
    Idle();
    ASSERT_FALSE(edit->Commandes().DialogueFichierOuvert());
    ASSERT_TRUE(pBanque->MessageMontre());
    Idle();
    const std::string sMessage = pBanque->TexteFace(), sDessine = pBanque->MessageDessine();
    const CRect r = pBanque->RectangleMessage();
    ASSERT_NE(pBanque->PoliceMessage(), nullptr);
    EXPECT_GE(pBanque->PoliceMessage()->getSize(), 9.0) << sMessage;
    EXPECT_LE(r.right, kDroiteMessagesNavigateur);
    // The reason first, the ellipsis, then the end of the file name.
    EXPECT_NE(sMessage.find("failed"), std::string::npos) << sMessage;
    EXPECT_EQ(sDessine.substr(0, sMessage.find(':')), sMessage.substr(0, sMessage.find(':'))) << sDessine;
    EXPECT_NE(sDessine.find("\xE2\x80\xA6"), std::string::npos) << sDessine;
    const std::string sFin = sNom.substr(sNom.size() - 10) + ".zazu)";
    ASSERT_GE(sDessine.size(), sFin.size());
    EXPECT_EQ(sDessine.substr(sDessine.size() - sFin.size()), sFin) << sDessine;
    // What the window shows: the bar's text as high as a 9-pixel font's
    // (its parentheses and slashes reach from above the capitals to below
    // the baseline), and its ink within the bar.
    const stEcran ecran = Ecran(d, parent, "barre_echec_long");
    const CPoint o = pBanque->getFrameOffset();
    long yHaut = -1, yBas = -1, xDroite = -1;
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x)
            if (Clair(ecran.Pixel(x + o.x, y + o.y))) {
                if (yHaut < 0) yHaut = y;
                yBas = y;
                xDroite = std::max(xDroite, x);
            }
    ASSERT_GE(yHaut, 0) << "text in the bar";
    EXPECT_GE(yBas - yHaut + 1, 8) << "glyphs of a font of 9 pixels or more";
    EXPECT_LT(xDroite, r.right - 2) << "the text ends inside the bar";
    ::rmdir(sDossier.c_str());
}

// The bank menu as drawn: every title of its list starts at one x (the
// banks' as "Rename ...", "Export Bank", "Sort By ..." and "Use Factory"),
// and a tick stands as far from "Use Factory" as from the current bank.
// A sub-menu of long entries (63 bytes) opens beside its parent at its
// entry's height, or, with no room beside its parents, right under its
// parent; inside the window, never over its parent nor over the levels it
// opens from (the presets of a long group stay clear of the bank menu), in
// a font of 9 pixels or more.
TEST_F(PanneauFenetre, LesMenusSontEnLigneEtLeursSousMenusACote) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pBanque = edit->Construction()->Menu(193);
    ASSERT_NE(pBanque, nullptr);
    ASSERT_NE(p->RetourneUseFactory(), 0);
    Clic(pBanque);
    CMenuDeroulant* pListe = pBanque->getPopUp();
    ASSERT_TRUE(pListe != nullptr && pListe->EstOuvert());
    Idle();
    const stEcran ecran = Ecran(d, parent, "menu_banque");
    // The first column, and the last, that holds a light pixel in a part of an entry's row.
    auto colonne = [&](long iEntree, long x0, long x1, bool bPremiere) {
        const CRect r = pListe->RectangleEntree(0, iEntree);
        long trouvee = -1;
        for (long x = x0; x < x1; ++x)
            for (long y = r.top; y < r.bottom; ++y)
                if (Clair(ecran.Pixel(x, y)) && (trouvee < 0 || !bPremiere)) trouvee = x;
        return trouvee;
    };
    auto debutTitre = [&](long iEntree) {
        const CRect r = pListe->RectangleEntree(0, iEntree);
        return colonne(iEntree, r.left + CMenuDeroulant::kColonneCoche, r.right, true);
    };
    const long iBanque = p->RetourneGroupeCourant(8);
    ASSERT_GE(iBanque, 0);
    const long xBanque = debutTitre(iBanque);
    ASSERT_GT(xBanque, 0);
    const struct {
        const char* sQuoi;
        int iEntree;
    } tCommandes[] = {{"Rename ...", c.PositionBanque(CCommandesPanneau::kBanqueRename)},
                      {"Export Bank", c.PositionBanque(CCommandesPanneau::kBanqueExport)},
                      {"Sort By ...", c.PositionBanque(CCommandesPanneau::kBanqueSort)},
                      {"Use Factory", c.PositionBanque(CCommandesPanneau::kBanqueUsine)}};
    for (const auto& x : tCommandes) {
        SCOPED_TRACE(x.sQuoi);
        // One x, within a glyph's own bearing.
        EXPECT_LE(std::labs(debutTitre(x.iEntree) - xBanque), 1) << "bank title at " << xBanque;
    }
    // The gap after the tick: the same for the current bank and Use Factory.
    auto ecartCoche = [&](long iEntree) {
        const CRect r = pListe->RectangleEntree(0, iEntree);
        const long xCoche = colonne(iEntree, r.left, r.left + CMenuDeroulant::kColonneCoche, false);
        EXPECT_GT(xCoche, 0) << "ticked: " << iEntree;
        return debutTitre(iEntree) - xCoche;
    };
    const long iUsine = c.PositionBanque(CCommandesPanneau::kBanqueUsine);
    EXPECT_LE(std::labs(ecartCoche(iUsine) - ecartCoche(iBanque)), 1);
    EXPECT_GE(ecartCoche(iUsine), 3) << "a gap after the tick";
    pListe->Ferme();
    Idle();

    // A user preset whose bank, group and name take 63 bytes each: the bank
    // menu's entry, its groups' sub-menu and its presets' sub-menu are as
    // wide as such names make them.
    std::string sLong = "Long Name";
    while (sLong.size() < 63) sLong += " " + std::to_string(sLong.size());
    sLong.resize(63);
    for (auto f : {&CViv3::ChangeNomPreset, &CViv3::ChangeNomBanque, &CViv3::ChangeNomAuteur,
                   &CViv3::ChangeNomProjet, &CViv3::ChangeNomGenre, &CViv3::ChangeNomType, &CViv3::ChangeNomFeeling})
        (p.get()->*f)(sLong.data());
    p->NouveauPreset(0);
    Idle();
    Idle();
    Clic(pBanque);
    pListe = pBanque->getPopUp();
    ASSERT_TRUE(pListe != nullptr && pListe->EstOuvert());
    long iLong = -1;
    for (long i = 0; i < pBanque->getNbEntries() && iLong < 0; ++i)
        if (pBanque->getEntry(i)->getTitle() == " " + sLong) iLong = i;
    ASSERT_GE(iLong, 0) << "the long bank listed";
    // The bank's groups, then the group's presets: each level beside the one
    // it opens from, within the window.
    const CRect rCadre(0, 0, edit->getFrame()->getWidth(), edit->getFrame()->getHeight());
    for (long niveau = 0; niveau < 2; ++niveau) {
        SCOPED_TRACE(niveau);
        const long iEntree = niveau == 0 ? iLong : 0;
        const CRect rEntree = pListe->RectangleEntree(niveau, iEntree);
        Clic(CPoint((rEntree.left + rEntree.right) / 2, (rEntree.top + rEntree.bottom) / 2));
        ASSERT_EQ(pListe->NbNiveaux(), niveau + 2);
        const CRect rParent = pListe->RectangleNiveau(niveau), rSous = pListe->RectangleNiveau(niveau + 1);
        const bool bACote = rSous.left >= rParent.right - CMenuDeroulant::kBord ||
                            rSous.right <= rParent.left + CMenuDeroulant::kBord;
        EXPECT_TRUE(bACote || rSous.top == rParent.bottom - CMenuDeroulant::kBord)
            << "beside its parent or right under it: " << rSous.left << ".." << rSous.right << " by "
            << rParent.left << ".." << rParent.right;
        EXPECT_TRUE(rSous.left >= rCadre.left && rSous.right <= rCadre.right && rSous.top >= rCadre.top &&
                    rSous.bottom <= rCadre.bottom)
            << "inside the window";
        for (long a = 0; a < niveau; ++a) {
            const CRect rA = pListe->RectangleNiveau(a);
            const long lLarge = std::min(rSous.right, rA.right) - std::max(rSous.left, rA.left);
            const long lHaut = std::min(rSous.bottom, rA.bottom) - std::max(rSous.top, rA.top);
            EXPECT_FALSE(lLarge > CMenuDeroulant::kBord && lHaut > CMenuDeroulant::kBord)
                << "over level " << a << ": " << rSous.left << ".." << rSous.right << " by " << rA.left << ".."
                << rA.right;
        }
        ASSERT_NE(pListe->PoliceNiveau(niveau + 1), nullptr);
        EXPECT_GE(pListe->PoliceNiveau(niveau + 1)->getSize(), 9.0);
        if (bACote && rSous.bottom < rCadre.bottom) {
            EXPECT_EQ(rSous.top + CMenuDeroulant::kBord, rEntree.top) << "at its entry's height";
        }
    }
    Idle();
    Ecran(d, parent, "sous_menus_longs");
    pListe->Ferme();
    Idle();
}

// The Sequencer display zoomed (2 and 4, scrolled to either end and the
// middle): its step lines stay inside the plot, the plot's lower border is
// drawn whole, and the gutter below it (down to the playing step's marker)
// keeps the unzoomed look.
TEST_F(PanneauFenetre, LesZoomsDuSequencerRestentDansLeurTrace) {
    edit->SelectionAffichage(9.0f / 14.0f);
    Idle();
    CAffichageCourbe* pCourbe = edit->Construction()->AffichageCourbe();
    ASSERT_NE(pCourbe, nullptr);
    // The display's top-left corner in the frame.
    CPoint o(0, 0);
    for (CViewContainer* x = pCourbe->getParentView(); x != nullptr && x != edit->getFrame(); x = x->getParentView())
        o.offset(x->getViewSize().left, x->getViewSize().top);
    const CRect rFenetre = pCourbe->RectangleFenetreZoom();
    const long x0 = o.x + rFenetre.left, x1 = o.x + rFenetre.right, yBord = o.y + rFenetre.bottom;
    const long yMarqueur = o.y + pCourbe->RectangleAffichage().bottom - 2;
    // The unzoomed look of the border and the gutter, to compare with.
    edit->SelectZoomOctave(0, 0.0f);
    Idle();
    const stEcran dePlat = Ecran(d, parent, "sequenceur_zoom1");
    const struct {
        int iSelecteur;
        float fPosition;
        const char* sNom;
    } tCas[] = {{2, 0.0f, "sequenceur_zoom2_bas"}, {2, 0.5f, "sequenceur_zoom2_milieu"},
                {2, 1.0f, "sequenceur_zoom2_haut"}, {1, 0.0f, "sequenceur_zoom4_bas"},
                {1, 0.5f, "sequenceur_zoom4_milieu"}, {1, 1.0f, "sequenceur_zoom4_haut"}};
    const std::uint32_t kBordTrace = dePlat.Pixel(x0 + 1, yBord);
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sNom);
        edit->SelectZoomOctave(x.iSelecteur, x.fPosition);
        Idle();
        const stEcran ecran = Ecran(d, parent, x.sNom);
        int iBordManquant = 0, iGouttiere = 0, iLignes = 0;
        for (long X = x0; X < x1; ++X) {
            iBordManquant += ecran.Pixel(X, yBord) != kBordTrace;
            for (long Y = yBord + 1; Y < yMarqueur; ++Y) iGouttiere += ecran.Pixel(X, Y) != dePlat.Pixel(X, Y);
            // The step lines drawn inside the plot, down to its last row.
            iLignes += ecran.Pixel(X, yBord - 1) == Rvb(kCouleurNoirClair) ||
                       ecran.Pixel(X, yBord - 1) == Rvb(kCouleurNoirMoyen);
        }
        EXPECT_EQ(iBordManquant, 0) << "the lower border drawn";
        EXPECT_EQ(iGouttiere, 0) << "nothing of the plot in the gutter";
        EXPECT_GE(iLignes, 4) << "the step lines reach the plot's last row";
    }
    edit->SelectZoomOctave(0, 0.0f);
    Idle();
}
