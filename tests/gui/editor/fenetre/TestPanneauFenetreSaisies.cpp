// The panel's text entries on the instrument itself, in a host window of the
// test's own under a private Xvfb, clicks and keys given through the X
// server (XTest): every entry follows one rule (Return applies, Escape or
// Cancel abandons, a click elsewhere applies as Return does, and a text
// that cannot be taken stays in its field to be mended); Info's lists
// always offer back the values the program's preset holds.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/CFichierInformation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "SuitePanneauFenetreInit.h"

namespace {

constexpr int kTagMenuBanque = 193;
// A list's tag less this is the tag of the program's text of its field.
constexpr int kEcartTexte = LISTE_BANQUE - COURANT_BANQUE;
constexpr int kChampDeLaBanque = 0;

class PanneauFenetreSaisies : public PanneauFenetre {
protected:
    CChoix* Menu(int iTag) { return edit->Construction()->Menu(iTag); }
    bool Affiche(eConteneur eQuel) { return edit->Construction()->Affiche(eQuel); }
    // An entry of a menu chosen, as the control reports it, then the idle.
    void Choix(CControl* c, float fValeur) {
        Choisit(c, fValeur);
        Idle();
    }
    // Info's list of a field, "New .." (its last entry) chosen: the name
    // entry opens.
    void NouvelleValeur(int iTag) {
        if (!Affiche(kConteneurInformation)) Information();
        Choix(Menu(iTag), static_cast<float>(Menu(iTag)->getNbEntries() - 1));
    }
    // The field holding the keys emptied, then the text typed (no Return).
    void VideEtTape(const char* sTexte) {
        Frappe(XK_End);
        for (int i = 0; i < 70; ++i) Frappe(XK_BackSpace);
        Tape(sTexte);
    }
    // A place of a container (the frame itself for null) where a click
    // meets no control, no label and no overlay: the container's own
    // background, in frame coordinates.
    CPoint PlaceVide(CViewContainer* dans) {
        CFrame* frame = edit->getFrame();
        const CRect r = frame->getViewSize();
        for (long y = r.top + 4; y < r.bottom; y += 6)
            for (long x = r.left + 4; x < r.right; x += 6) {
                const CPoint c(x, y);
                CView* v = frame->getViewAt(c, true);
                if (dans == nullptr ? v == nullptr : v == dans) return c;
            }
        ADD_FAILURE() << "no empty place";
        return CPoint(0, 0);
    }
    // The names of the groups of a browser level as the faces name the
    // program's (its group, 7, or bank, 8).
    std::string NomGroupe(int iNiveau) {
        char sBas[256] = {}, sHaut[256] = {};
        p->RetourneNomGroupe(sBas, sHaut, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8));
        return iNiveau == 8 ? sHaut : sBas;
    }
    // The title of a list's entry without its leading blank.
    static std::string Titre(const COptionMenu* m, long i) {
        const CMenuItem* e = m != nullptr ? m->getEntry(i) : nullptr;
        std::string s = e != nullptr && e->getTitle() != nullptr ? e->getTitle() : "";
        return s.empty() || s[0] != ' ' ? s : s.substr(1);
    }
    // The entry of a list titled sTitre (-1: none).
    static long Entree(const COptionMenu* m, const std::string& sTitre) {
        for (long i = 0; m != nullptr && i < m->getNbEntries(); ++i)
            if (Titre(m, i) == sTitre) return i;
        return -1;
    }

    // The entries of the panel that take typed text: how each opens, the
    // container it stands in (the field's overlay), the container a click
    // elsewhere lands in (null: the main panel), and what its text becomes
    // once applied.
    struct stSaisie {
        const char* sQuoi;
        eConteneur eSaisie;
        bool bFerme;  // the overlay closes once the text is applied
        eConteneur eAilleurs;
        bool bAilleursPanneau;
        std::function<void()> fOuvre;
        std::function<std::string()> fTexte;
    };
    std::vector<stSaisie> Saisies() {
        CCommandesPanneau& c = edit->Commandes();
        return {
            {"group rename", kConteneurEditRename, true, kConteneurEditRename, true,
             [this, &c] { Choix(Menu(kTagMenuGroupe), static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeRename))); },
             [this] { return NomGroupe(7); }},
            {"bank rename", kConteneurEditRename, true, kConteneurEditRename, true,
             [this, &c] { Choix(Menu(kTagMenuBanque), static_cast<float>(c.PositionBanque(CCommandesPanneau::kBanqueRename))); },
             [this] { return NomGroupe(8); }},
            {"Info's New Bank ..", kConteneurEditNom, true, kConteneurInformation, false,
             [this] { NouvelleValeur(LISTE_BANQUE); }, [this] { return Texte(COURANT_BANQUE); }},
            {"Info's New Type ..", kConteneurEditNom, true, kConteneurInformation, false,
             [this] { NouvelleValeur(LISTE_TYPE); }, [this] { return Texte(COURANT_TYPE); }},
            {"Info's name field", kConteneurInformation, false, kConteneurInformation, false,
             [this] {
                 Information();
                 Clic(Dans<CEditTexte>(kConteneurInformation, kTagChampNom));
             },
             [this] { return NomProgramme(); }},
            {"MIDI controller field", kConteneurMIDI, false, kConteneurMIDI, false,
             [this] {
                 Choix(Menu(233), 2.0f);
                 Clic(Dans<CEditTexte>(kConteneurMIDI, 277));
             },
             [this] { return Texte(277); }},
        };
    }
    // Where a click elsewhere lands for an entry.
    CPoint Ailleurs(const stSaisie& x) {
        return PlaceVide(x.bAilleursPanneau ? nullptr : edit->Construction()->Conteneur(x.eAilleurs));
    }
};

// The same with one user preset of texts of its own ("Mine") beside the
// factory set: with the factory presets hidden the lists hold its values
// alone.
class PanneauFenetreSaisiesUtilisateur : public PanneauFenetreSaisies {
protected:
    void AvantReprise() override {
        constexpr int kNumero = 1001;
        InfoPreset info{};
        CFichierInformation::Defauts(&info, kNumero);
        for (char* s : {info.sNomPreset, info.sNomBanque, info.sNomAuteur, info.sNomProjet, info.sNomGenre,
                        info.sNomType, info.sNomFeeling})
            std::snprintf(s, 64, "Mine");
        EcritPresetUtilisateur(info, kNumero);
    }
};

}  // namespace

// Text typed into each entry, then a click on an empty place elsewhere:
// the text is applied as Return applies it (the group or bank renamed, the
// list's new value, the program's name, the MIDI controller), and an
// entry overlay closes; what lay beneath (Info, the MIDI page) stays. One
// rule for every entry.
TEST_F(PanneauFenetreSaisies, UnClicAilleursAppliqueLaSaisieCommeRetour) {
    // The program a user preset of a group and bank of its own: a rename lands.
    p->NouveauPreset(0);
    Idle();
    const char* const tTextes[] = {"Bf", "Bk", "Qq", "Zed", "Nn", "12"};
    const std::vector<stSaisie> tSaisies = Saisies();
    for (std::size_t i = 0; i < tSaisies.size(); ++i) {
        const stSaisie& x = tSaisies[i];
        SCOPED_TRACE(x.sQuoi);
        x.fOuvre();
        ASSERT_TRUE(Affiche(x.eSaisie));
        auto* pChamp = dynamic_cast<CTextEdit*>(edit->getFrame()->getFocusView());
        ASSERT_NE(pChamp, nullptr) << "the field takes the keys";
        VideEtTape(tTextes[i]);
        ASSERT_TRUE(pChamp->EstEnEdition());
        Clic(Ailleurs(x));
        Idle();
        EXPECT_FALSE(pChamp->EstEnEdition());
        EXPECT_EQ(x.fTexte(), tTextes[i]) << "applied as Return applies it";
        if (x.bFerme) {
            EXPECT_FALSE(Affiche(x.eSaisie)) << "the entry closes";
        }
        EXPECT_EQ(FaceBanque().find("not renamed"), std::string::npos) << FaceBanque();
        if (Affiche(kConteneurInformation)) FermeInformation();
        EXPECT_EQ(x.fTexte(), tTextes[i]) << "kept";
    }
}

// A text the entry cannot take ("#" is no name's), then a click elsewhere:
// as after Return, the entry stays up with the typed text in its field to
// be mended, nothing changes, and a rename says why on the bank menu's
// face; never dropped without a word.
TEST_F(PanneauFenetreSaisies, UnClicAilleursGardeUnTexteRefuse) {
    p->NouveauPreset(0);
    Idle();
    const std::vector<stSaisie> tSaisies = Saisies();
    const struct {
        const char* sQuoi;
        std::function<void(const stSaisie&)> fFin;
    } tFins[] = {
        {"Return",
         [this](const stSaisie&) {
             Frappe(XK_Return);
             XSync(d, False);
             Idle();
         }},
        {"a click elsewhere", [this](const stSaisie& x) { Clic(Ailleurs(x)); }},
    };
    for (const auto& fin : tFins)
        for (const stSaisie& x : tSaisies) {
            SCOPED_TRACE(std::string(x.sQuoi) + ", " + fin.sQuoi);
            const std::string sAvant = x.fTexte();
            x.fOuvre();
            ASSERT_TRUE(Affiche(x.eSaisie));
            auto* pChamp = dynamic_cast<CTextEdit*>(edit->getFrame()->getFocusView());
            ASSERT_NE(pChamp, nullptr);
            VideEtTape("a#b");
            fin.fFin(x);
            Idle();
            EXPECT_TRUE(Affiche(x.eSaisie)) << "the entry stays";
            EXPECT_STREQ(pChamp->getText(), "a#b") << "the typed text kept in its field";
            EXPECT_EQ(x.fTexte(), sAvant) << "nothing changed";
            if (x.eSaisie == kConteneurEditRename) {
                EXPECT_NE(FaceBanque().find("not renamed"), std::string::npos) << "says why";
            }
            // Left with Escape: the old text, the entry closed.
            Clic(pChamp);
            Frappe(XK_Escape);
            XSync(d, False);
            Idle();
            if (Affiche(kConteneurEditNom)) {
                Frappe(XK_Escape);
                Idle();
            }
            if (Affiche(kConteneurInformation)) FermeInformation();
            EXPECT_FALSE(Affiche(x.eSaisie));
            EXPECT_EQ(x.fTexte(), sAvant);
        }
}

// A bank typed through Info's "New Bank ..", then the preset's own bank
// ("Factory") chosen back from Info's Bank list: it is offered, enabled,
// whether or not the browser lists the factory presets, and once chosen
// the program's bank is the preset's again, the face without "*", the list
// ending with "New Bank ..".
TEST_F(PanneauFenetreSaisiesUtilisateur, LaListeDesBanquesOffreCelleDuPreset) {
    const std::string sBanque = Texte(COURANT_BANQUE);
    ASSERT_EQ(sBanque, "Factory");
    const std::string sFace = FacePreset();
    ASSERT_EQ(sFace.find('*'), std::string::npos) << sFace;
    CChoix* pListe = Menu(LISTE_BANQUE);
    ASSERT_NE(pListe, nullptr);
    for (bool bUsineListee : {true, false}) {
        SCOPED_TRACE(bUsineListee ? "factory presets listed" : "factory presets hidden");
        if ((p->RetourneUseFactory() != 0) != bUsineListee) {
            p->ChangementUsine();
            Idle();
        }
        ASSERT_EQ(p->RetourneUseFactory() != 0, bUsineListee);
        NouvelleValeur(LISTE_BANQUE);
        ASSERT_TRUE(Affiche(kConteneurEditNom));
        TapeEtRetour("Qq");
        ASSERT_EQ(Texte(COURANT_BANQUE), "Qq");
        ASSERT_EQ(FacePreset(), sFace + "*");
        const long iEntree = Entree(pListe, sBanque);
        ASSERT_GE(iEntree, 0) << "the preset's bank listed";
        // Hidden, the library lists the user preset's bank alone: the
        // preset's own comes past it.
        EXPECT_EQ(iEntree >= p->RetourneNbrListeChamp(kChampDeLaBanque), !bUsineListee);
        EXPECT_TRUE(pListe->getEntry(iEntree)->isEnabled()) << "and can be chosen";
        Choix(pListe, static_cast<float>(iEntree));
        EXPECT_EQ(Texte(COURANT_BANQUE), sBanque);
        EXPECT_EQ(FacePreset(), sFace) << "the face's \"*\" gone";
        EXPECT_EQ(Titre(pListe, pListe->getNbEntries() - 1), "New Bank ..");
        EXPECT_EQ(Entree(pListe, "Qq"), -1) << "the typed bank left the list with the program";
        FermeInformation();
        EXPECT_EQ(Texte(COURANT_BANQUE), sBanque);
    }
}
