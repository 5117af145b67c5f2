// The panel's commands on the whole panel built headless over a recording
// fake with a scripted browser tree: the routing of control changes, the
// Misc and option menus, the browser and library menus' contents, command
// positions and ticks, the overlays' state machine, the text checks and the
// bank and preset file flows through the file selector.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CReceptionCommandes.h"
#include "gui/editor/CReceptionConstruction.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/editor/CViv3InterfaceGUI.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CGestionBitMap.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CInjecteurEvenements.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CNewFileSelector.h"
#include "platform/vstgui/COuvreurAdresses.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#ifdef VORA_FIN_FONTCONFIG
#include "support/vstgui/FinBibliothequesGui.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"
#endif

using namespace VSTGUI;

namespace {

#ifdef VORA_FIN_FONTCONFIG
const ::testing::Environment* const kFinBibliothequesCommandes =
    ::testing::AddGlobalTestEnvironment(new EssaisGui::FinBibliothequesGui);
#endif

// The recording fake with a browser tree, information lists and the two
// small libraries scripted as data. Every call is still recorded.
class CFauxArbre : public EssaisGui::CFauxViv3Fonctions {
public:
    struct stGroupe {
        std::string sNom;
        std::vector<std::string> vPresets;
    };
    struct stBanque {
        std::string sNom;
        std::vector<stGroupe> vGroupes;
    };
    std::vector<stBanque> vBanques;
    int iBanque = 0, iGroupe = 0, iPreset = 0;
    bool bArbreVide = false;  // the tree answers -1 banks
    std::map<int, std::vector<std::string>> mListes;
    std::vector<std::string> vMatrices, vSequences;

    int RetourneGroupeCourant(int n) override {
        CFauxViv3Fonctions::RetourneGroupeCourant(n);
        return n == 8 ? iBanque : iGroupe;
    }
    int RetournePresetCourant() override {
        CFauxViv3Fonctions::RetournePresetCourant();
        return iPreset;
    }
    int RetourneNombreGroupe(int n, int g) override {
        CFauxViv3Fonctions::RetourneNombreGroupe(n, g);
        if (bArbreVide) return -1;
        if (n == 8) return static_cast<int>(vBanques.size());
        return Banque(iBanque) ? static_cast<int>(Banque(iBanque)->vGroupes.size()) : 0;
    }
    int RetourneNombreSousGroupe(int n, int b) override {
        CFauxViv3Fonctions::RetourneNombreSousGroupe(n, b);
        return Banque(b) ? static_cast<int>(Banque(b)->vGroupes.size()) : 0;
    }
    int RetourneNombrePreset(int n, int s, int t) override {
        CFauxViv3Fonctions::RetourneNombrePreset(n, s, t);
        return Groupe(s, t) ? static_cast<int>(Groupe(s, t)->vPresets.size()) : 0;
    }
    void RetourneNomGroupe(char* a, char* b, int s, int t) override {
        CFauxViv3Fonctions::RetourneNomGroupe(a, b, s, t);
        if (Groupe(s, t)) std::snprintf(a, 256, "%s", Groupe(s, t)->sNom.c_str());
        if (Banque(t)) std::snprintf(b, 256, "%s", Banque(t)->sNom.c_str());
    }
    void RetourneNomPreset(char* a, char* b, char* c, int s, int t, int p) override {
        CFauxViv3Fonctions::RetourneNomPreset(a, b, c, s, t, p);
        const stGroupe* g = Groupe(s, t);
        if (g && p >= 0 && p < static_cast<int>(g->vPresets.size())) std::snprintf(c, 256, "%s", g->vPresets[p].c_str());
    }
    // The faces' texts of the program's groups: the place's names, as the
    // plug-in gives them when the place holds the program (a text a test
    // sets is answered instead).
    char* ParamToValue(int i) override {
        if ((i == GROUPE_BAS || i == GROUPE_HAUT) && mTextesValeur.count(i) == 0) {
            const stGroupe* g = Groupe(iGroupe, iBanque);
            const stBanque* b = Banque(iBanque);
            const std::string sNom = i == GROUPE_BAS ? (g ? g->sNom : "") : (b ? b->sNom : "");
            CFauxViv3Fonctions::ParamToValue(i);
            std::snprintf(sTextePartage, sizeof sTextePartage, "%s", sNom.c_str());
            return sTextePartage;
        }
        return CFauxViv3Fonctions::ParamToValue(i);
    }
    int RetourneNbrListeChamp(int c) override {
        CFauxViv3Fonctions::RetourneNbrListeChamp(c);
        return static_cast<int>(mListes[c].size());
    }
    void RetourneNomListeChamp(int c, char* s, int i) override {
        CFauxViv3Fonctions::RetourneNomListeChamp(c, s, i);
        std::snprintf(s, 256, "%s", mListes[c].at(static_cast<size_t>(i)).c_str());
    }
    int RetourneNombrePresetMatrice() override {
        CFauxViv3Fonctions::RetourneNombrePresetMatrice();
        return static_cast<int>(vMatrices.size());
    }
    char* RetourneNomPresetMatrice(char* s, int m) override {
        CFauxViv3Fonctions::RetourneNomPresetMatrice(s, m);
        std::snprintf(s, 256, "%s", m >= 0 && m < static_cast<int>(vMatrices.size()) ? vMatrices[m].c_str() : "");
        return s;
    }
    int RetourneNombrePresetSequencer() override {
        CFauxViv3Fonctions::RetourneNombrePresetSequencer();
        return static_cast<int>(vSequences.size());
    }
    char* RetourneNomPresetSequencer(char* s, int m) override {
        CFauxViv3Fonctions::RetourneNomPresetSequencer(s, m);
        std::snprintf(s, 256, "%s", m >= 0 && m < static_cast<int>(vSequences.size()) ? vSequences[m].c_str() : "");
        return s;
    }

private:
    const stBanque* Banque(int b) const {
        return b >= 0 && b < static_cast<int>(vBanques.size()) ? &vBanques[static_cast<size_t>(b)] : nullptr;
    }
    const stGroupe* Groupe(int s, int t) const {
        const stBanque* b = Banque(t);
        return b && s >= 0 && s < static_cast<int>(b->vGroupes.size()) ? &b->vGroupes[static_cast<size_t>(s)]
                                                                       : nullptr;
    }
};

struct InstanceBitMap {
    InstanceBitMap() { CGestionBitMap::EnregistrementInstance(); }
    ~InstanceBitMap() { CGestionBitMap::LiberationInstance(); }
};

CFrame* NouveauCadre() {
    CBitmap* fond = CGestionBitMap::getBitmap(10000);
    const long l = fond ? fond->getWidth() : 980, h = fond ? fond->getHeight() : 630;
    CFrame* f = new CFrame(CRect(0, 0, l, h), nullptr, nullptr);
    f->setBackground(fond);
    return f;
}

// The entries' titles of a menu.
std::vector<std::string> Titres(const COptionMenu* m) {
    std::vector<std::string> v;
    for (long i = 0; m && i < m->getNbEntries(); ++i) v.push_back(m->getEntry(i)->getTitle());
    return v;
}
// The numbers of the ticked entries.
std::vector<int> Coches(const COptionMenu* m) {
    std::vector<int> v;
    for (long i = 0; m && i < m->getNbEntries(); ++i)
        if (m->isCheckedEntry(i)) v.push_back(static_cast<int>(i));
    return v;
}

}  // namespace

// The window's side for the commands, over the built panel; the panel's
// controls report to it and it hands their changes to the commands.
class CommandesPanneau : public CSuiteRessourcesPanneau, public CReceptionCommandes, public CReceptionConstruction,
                         public CControlListener {
protected:
    CommandesPanneau() {
        faux.vBanques = {{"Factory", {{"Bass", {"Deep", "Round"}}, {"Lead", {"Saw", "Sync", "Thin"}}}},
                         {"Mine", {{"Pads", {"Warm"}}}}};
        faux.iBanque = 0;
        faux.iGroupe = 1;
        faux.iPreset = 2;
        faux.mListes = {{0, {"Factory", "Mine"}}, {1, {"Ann", "Bob"}}, {2, {"P1"}},
                        {4, {"Calm"}},           {5, {"Ambient"}},    {6, {"Bass", "Lead", "Pad"}}};
        faux.vMatrices = {"Init", "Wide", "Cross", "My routing"};
        faux.vSequences = {"Basic", "Steps", "Arp"};
        gui.setInterfaceEffetVst(&facade);
        facade.setInterfaceComposantGraphique(&gui);
        commandes.Ouverture();
        construction.ConstruitTout();
    }
    ~CommandesPanneau() override {
        CNewFileSelector::EffaceReponseProchaine();
        CNewFileSelector::setFournisseur({});
        construction.LiberationHorsCadre();
        frame->forget();
    }

    // ---- CReceptionCommandes ----
    CViv3Interface* Facade() override { return &facade; }
    CInterfaceComposantGraphique* Framework() override { return &gui; }
    CFrame* Cadre() override { return frame; }
    CConstructionPanneau* Construction() override { return &construction; }
    CControlListener* Ecouteur() override { return this; }
    bool EstOuvert() override { return bOuvert; }
    bool ReconstructionPresetsEnAttente() override { return false; }
    bool EstAffiche(eConteneur e) override { return construction.Affiche(e); }
    void Montre(eConteneur e) override {
        if (construction.Affiche(e)) return;
        construction.SetAffiche(e, true);
        frame->addView(construction.Conteneur(e));
    }
    void Cache(eConteneur e) override {
        if (!construction.Affiche(e)) return;
        construction.SetAffiche(e, false);
        frame->removeView(construction.Conteneur(e), false);
        frame->setDirty();
    }
    void MiseAjourComposantGraphique(int iTag, float f) override { gui.MiseAjourComposantGraphique(iTag, f); }
    void SelectionAffichage(float f) override { vPages.push_back(f); }
    void SuitSelecteurPage() override { ++iSuitesSelecteur; }
    void CadreSale() override { frame->setDirty(); }
    void IdleFenetre() override { ++iIdles; }
    // ---- CReceptionConstruction ----
    void ChangementTypeComposant(int iTag, int iLook) override { gui.ChangementTypeComposantGraphique(iTag, iLook); }
    void CheckMenuOption() override { commandes.CheckMenuOption(); }
    void MiseAJourInfoPresets() override { commandes.MiseAJourInfoPresets(); }
    // ---- CControlListener ----
    void valueChanged(CControl* c) override { commandes.valueChanged(c); }

    // A change of tag to value v, as a bare control would report it.
    void Change(int iTag, float v, const char* sTexte = nullptr) {
        CTextEdit* c = new CTextEdit(CRect(0, 0, 10, 10), nullptr, iTag, sTexte);
        c->setValue(v);
        commandes.valueChanged(c);
        c->forget();
    }
    // A kick pressed and released.
    void Kick(int iTag) {
        Change(iTag, 0.75f);
        Change(iTag, 0.25f);
    }
    // The user picks entry i of the panel menu of the tag (or of a sub-menu).
    bool Choisit(COptionMenu* m, int i) { return m != nullptr && m->ChoisitEntree(i, frame); }
    bool Choisit(int iTag, int i) { return Choisit(construction.Menu(iTag), i); }
    void Construit() {
        commandes.ConstructionMenuGroupe2();
        commandes.ConstructionMenuPresets();
        commandes.ConstructionMenuPresetsMatrice();
        commandes.ConstructionMenuPresetsSequencer();
        // The faces, as the window's idle computes them after its builds.
        commandes.MiseAJourFacesDues();
    }
    // Types a text into the edit field of the container and ends with Return.
    void Tape(eConteneur e, const char* sTexte) {
        CViewContainer* c = construction.Conteneur(e);
        for (long i = 0; i < c->getNbViews(); ++i) {
            if (auto* t = dynamic_cast<CEditTexte*>(c->getView(i))) {
                t->setText("");
                const CRect& r = t->getViewSize();
                injecteur.Clic(construction.OrigineX(e) + (r.left + r.right) / 2,
                               construction.OrigineY(e) + (r.top + r.bottom) / 2);
                injecteur.Tape(sTexte, CInjecteurEvenements::kFinRetour);
                return;
            }
        }
        ADD_FAILURE() << "no text field";
    }
    std::vector<std::string> J(const std::string& op) const { return faux.Journal(op); }

    InstanceBitMap instance;
    CFauxArbre faux;
    CViv3Interface facade{&faux};
    CFrame* frame = NouveauCadre();
    CViv3InterfaceGUI gui{frame};
    CCommandesPanneau commandes{*this};
    CConstructionPanneau construction{gui, frame, this, this};
    CInjecteurEvenements injecteur{frame};
    bool bOuvert = true;
    int iIdles = 0;
    int iSuitesSelecteur = 0;
    std::vector<float> vPages;
};

// ---- Routing --------------------------------------------------------------------

TEST_F(CommandesPanneau, TagsOutsideTheCommandsBecomeAutomatedParameterChanges) {
    // Below the commands, the sort menus, the unlisted tags among the
    // commands and the tags above them up to 298.
    for (int iTag : {0, 151, 165, 188, 189, 192, 198, 250, 251, 253, 257, 260, 263, 276, 278, 284, 298}) {
        faux.Efface();
        iIdles = 0;
        Change(iTag, 0.375f);
        EXPECT_EQ(J("setParameterAutomated"),
                  std::vector<std::string>{"setParameterAutomated(" + std::to_string(iTag) + ", 0.375)"})
            << iTag;
        EXPECT_EQ(iIdles, 1) << "every path ends with the window's idle";
    }
}

TEST_F(CommandesPanneau, CommandTagsRouteToTheirOwnActions) {
    // The save button sends 1 then 0 on a press and nothing on release.
    faux.Efface();
    Change(199, 0.75f);
    Change(199, 0.25f);
    EXPECT_EQ(J("setParameterAutomated"),
              (std::vector<std::string>{"setParameterAutomated(199, 1)", "setParameterAutomated(199, 0)"}));

    // The controller field sets the raw controller number.
    faux.Efface();
    Change(277, 0.0f, "12");
    EXPECT_EQ(J("setParameter"), std::vector<std::string>{"setParameter(277, 12)"});
    EXPECT_TRUE(J("setParameterAutomated").empty());

    // An information list: a value of the list is given to the program as
    // the name entry gives one (the field's rename with the listed text),
    // the entry after them opens the name entry (not modal).
    faux.Efface();
    Change(230, 2.0f);
    EXPECT_EQ(J("ChangeNomType"), std::vector<std::string>{"ChangeNomType(\"" + faux.mListes[6].at(2) + "\")"});
    EXPECT_TRUE(J("setParameterAutomated").empty());
    Change(230, 3.0f);
    EXPECT_TRUE(construction.Affiche(kConteneurEditNom));
    EXPECT_EQ(commandes.EstModal(), 0);
    EXPECT_TRUE(commandes.EnAttente(CCommandesPanneau::kAttenteNouveauType));
    EXPECT_EQ(J("ChangeNomType").size(), 1u);

    // The page selector: shown when no modal overlay is open, ignored otherwise.
    Change(166, 0.5f);
    Change(200, 0.75f);  // the information overlay, modal
    ASSERT_EQ(commandes.EstModal(), 1);
    Change(166, 0.9f);
    EXPECT_EQ(vPages, std::vector<float>{0.5f});

    // The parameter menu of the MIDI page and the clear-sequences button.
    faux.Efface();
    Change(280, 7.0f);
    Change(240, 0.75f);
    EXPECT_EQ(J("IndiqueBoutons"), std::vector<std::string>{"IndiqueBoutons(160, 7)"});
    EXPECT_EQ(J("EffaceAllSeq"), std::vector<std::string>{"EffaceAllSeq(1)"});
}

TEST_F(CommandesPanneau, BrowserSubMenuEntriesChangeThePresetWithinTheirRanges) {
    Construit();
    faux.Efface();
    // The group menu's second group, third preset, in the current bank.
    EXPECT_TRUE(Choisit(construction.Menu(194)->getSubMenu(1), 2));
    // The bank menu: second bank, its first group, first preset.
    COptionMenu* pBanque1 = construction.Menu(193)->getSubMenu(1);
    ASSERT_NE(pBanque1, nullptr);
    EXPECT_TRUE(Choisit(pBanque1->getSubMenu(0), 0));
    EXPECT_EQ(J("ChangeGroupePreset"),
              (std::vector<std::string>{"ChangeGroupePreset(1, 0, 2)", "ChangeGroupePreset(0, 1, 0)"}));
    // A group beyond the bank's count, a bank beyond the tree, a group
    // beyond the group menu: nothing.
    faux.Efface();
    Change(598 + 299 * 1 + 1, 0.0f);
    Change(598 + 299 * 2, 0.0f);
    Change(299 + 2, 0.0f);
    EXPECT_TRUE(J("ChangeGroupePreset").empty());
}

// ---- Misc and option menus ------------------------------------------------------

TEST_F(CommandesPanneau, MiscEntriesInOrderWithTheirActions) {
    faux.mValeurs = {{185, 0.0f}, {187, 0.7f}, {184, 0.2f}, {181, 1.0f}, {182, 0.49f}, {183, 0.5f}};
    const std::vector<std::vector<std::string>> attendu = {
        {"MiseAJourTableValeurDefaut(1)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(185, 1)"},
        {"SetProgramEnCours(0)", "setParameter(187, 0)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(184, 1)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(181, 0)"},
        {"SetProgramEnCours(0)", "setParameter(182, 1)"},
        {"SetProgramEnCours(0)", "setParameter(183, 0)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(180, 0)"},
        {"SetProgramEnCours(0)", "setParameter(180, 1)"},
        {"SetProgramEnCours(0)", "setParameter(180, 2)"},
        {},
        {"SetProgramEnCours(0)", "setParameter(186, 0)"},
        {"SetProgramEnCours(0)", "setParameter(186, 1)"},
        {"SetProgramEnCours(0)", "setParameter(186, 2)"},
    };
    CChoix* pMisc = construction.MenuMisc();
    ASSERT_NE(pMisc, nullptr);
    ASSERT_EQ(pMisc->getNbEntries(), 18);
    for (int e = 0; e < 18; ++e) {
        faux.mValeurs = {{185, 0.0f}, {187, 0.7f}, {184, 0.2f}, {181, 1.0f}, {182, 0.49f}, {183, 0.5f}};
        faux.Efface();
        Change(234, static_cast<float>(e));
        std::vector<std::string> actions;
        for (const auto& l : faux.Journal())
            if (l.rfind("getParameter", 0) != 0) actions.push_back(l);
        EXPECT_EQ(actions, attendu[static_cast<size_t>(e)]) << "entry " << e << " " << pMisc->getEntry(e)->getTitle();
    }
}

TEST_F(CommandesPanneau, OptionMenuTicksFollowTheOptions) {
    CChoix* pMisc = construction.MenuMisc();
    faux.mValeurs = {{184, 0.5f}, {185, 0.49f}, {187, 1.0f}, {181, 0.0f}, {182, 0.8f}, {183, 0.6f},
                     {180, 1.0f}, {186, 0.4f}};
    pMisc->checkEntry(0, true);
    commandes.CheckMenuOption();
    EXPECT_EQ(Coches(pMisc), (std::vector<int>{3, 5, 8, 9, 12, 17}));
    faux.mValeurs = {{180, 0.0f}, {186, 0.0f}};
    commandes.CheckMenuOption();
    EXPECT_EQ(Coches(pMisc), (std::vector<int>{11, 15}));

    // About (modal) and the MIDI settings page's request.
    faux.Efface();
    EXPECT_TRUE(Choisit(233, 4));
    EXPECT_TRUE(construction.Affiche(kConteneurAbout));
    EXPECT_EQ(commandes.EstModal(), 1);
    EXPECT_TRUE(Choisit(233, 2));
    EXPECT_EQ(J("IndiqueBoutons"), std::vector<std::string>{"IndiqueBoutons(160, 0)"});
    // The close button (on release) closes About and clears the flag.
    Kick(236);
    EXPECT_FALSE(construction.Affiche(kConteneurAbout));
    EXPECT_EQ(commandes.EstModal(), 0);
}

// ---- Menu builds and ticks ----------------------------------------------------

TEST_F(CommandesPanneau, BrowserMenusHoldTheTreeAndTheCommandsAtTheirPositions) {
    Construit();
    CChoix* pBanque = construction.Menu(193);
    EXPECT_EQ(Titres(pBanque), (std::vector<std::string>{" Factory", " Mine", "-", "Rename ...", "Delete : Factory",
                                                         "-", "Export Bank", "Import Bank", "-", "Sort By ...", "-",
                                                         "Use Factory"}));
    EXPECT_EQ(Titres(pBanque->getSubMenu(0)), (std::vector<std::string>{" Bass", " Lead"}));
    EXPECT_EQ(Titres(pBanque->getSubMenu(0)->getSubMenu(1)), (std::vector<std::string>{" Saw", " Sync", " Thin"}));
    EXPECT_EQ(pBanque->getSubMenu(1)->getSubMenu(0)->getTag(), 598 + 299);
    EXPECT_EQ(pBanque->getSubMenu(0)->getSubMenu(1)->getTag(), 598 + 1);
    EXPECT_EQ(Titres(pBanque->getSubMenu(9)), (std::vector<std::string>{"Bank Name", "Author Name", "Project Name",
                                                                       "Type Name", "Style Name", "Feeling Name",
                                                                       "All Presets"}));
    EXPECT_EQ(pBanque->getSubMenu(9)->getTag(), 189);

    CChoix* pGroupe = construction.Menu(194);
    EXPECT_EQ(Titres(pGroupe),
              (std::vector<std::string>{" Bass", " Lead", "-", "Rename ...", "Delete : Lead", "-", "Sort By ..."}));
    EXPECT_EQ(pGroupe->getSubMenu(0)->getTag(), 299);
    EXPECT_EQ(pGroupe->getSubMenu(6)->getTag(), 188);

    // A user preset has its delete entry.
    EXPECT_EQ(Titres(construction.Menu(195)),
              (std::vector<std::string>{" Saw", " Sync", " Thin", "-", "Open Preset Information", "-",
                                        "Export Preset", "-", "Delete Preset : Thin"}));
    // The information lists: the factory bank is offered disabled.
    CChoix* pListeBanque = construction.Menu(227);
    EXPECT_EQ(Titres(pListeBanque), (std::vector<std::string>{" Factory", " Mine", " New Bank .."}));
    EXPECT_FALSE(pListeBanque->getEntry(0)->isEnabled());
    EXPECT_TRUE(pListeBanque->getEntry(1)->isEnabled());
    EXPECT_EQ(Titres(construction.Menu(228)), (std::vector<std::string>{" Ann", " Bob", " New Author .."}));

    // The positions the commands act on follow the build: "Use Factory".
    faux.Efface();
    EXPECT_TRUE(Choisit(193, 11));
    EXPECT_EQ(faux.Journal("ChangementUsine").size(), 1u);
}

TEST_F(CommandesPanneau, PresetMenusForFactoryEmptyAndUserCases) {
    // A factory preset: no delete entry; the matrix page offers no save for a
    // factory matrix preset; a user sequencer preset numbered 0 can be saved
    // but not deleted.
    faux.mReponses["RetourneUsineCourant"] = 1;
    faux.mReponses["RetourneUsineMatriceCourant"] = 1;
    faux.mReponses["RetournePresetSequencerCourant"] = 0;
    Construit();
    EXPECT_EQ(Titres(construction.Menu(195)), (std::vector<std::string>{" Saw", " Sync", " Thin", "-",
                                                                       "Open Preset Information", "-",
                                                                       "Export Preset"}));
    EXPECT_EQ(Titres(construction.Menu(281)),
              (std::vector<std::string>{" Init", " Wide", " Cross", " My routing", "-", "New Matrix Preset"}));
    EXPECT_EQ(Titres(construction.Menu(196)), (std::vector<std::string>{" Init", " Wide", " Cross", " My routing"}));
    EXPECT_EQ(Titres(construction.Menu(282)),
              (std::vector<std::string>{" Basic", " Steps", " Arp", "-", "Random settings", "-",
                                        "New Sequencer Preset", "Save Sequencer Preset: Basic"}));

    // User matrix and sequencer presets.
    faux.mReponses["RetourneUsineMatriceCourant"] = 0;
    faux.mReponses["RetournePresetMatriceCourant"] = 3;
    faux.mReponses["RetournePresetSequencerCourant"] = 2;
    commandes.ConstructionMenuPresetsMatrice();
    commandes.ConstructionMenuPresetsSequencer();
    EXPECT_EQ(Titres(construction.Menu(281)),
              (std::vector<std::string>{" Init", " Wide", " Cross", " My routing", "-", "New Matrix Preset",
                                        "Save Matrix Preset: My routing", "-", "Delete Matrix Preset: My routing"}));
    EXPECT_EQ(Coches(construction.Menu(281)), std::vector<int>{3});
    EXPECT_EQ(Coches(construction.Menu(196)), std::vector<int>{3});
    EXPECT_EQ(Titres(construction.Menu(282)).back(), "Delete Sequencer Preset: Arp");
    EXPECT_EQ(Coches(construction.Menu(282)), std::vector<int>{2});

    // No current group: only the notice.
    faux.iGroupe = -1;
    commandes.ConstructionMenuPresets();
    EXPECT_EQ(Titres(construction.Menu(195)), std::vector<std::string>{"No Presets available"});
    // An empty tree: the bank menu has its commands only, at their offsets
    // from 0; Delete keeps its row (no bank or group holds the program: it
    // is refused when chosen).
    faux.vBanques.clear();
    faux.iBanque = faux.iGroupe = -1;
    commandes.ConstructionMenuGroupe2();
    EXPECT_EQ(construction.Menu(193)->getNbEntries(), 10);
    EXPECT_EQ(commandes.PositionBanque(CCommandesPanneau::kBanqueRename), 1);
    EXPECT_EQ(commandes.PositionBanque(CCommandesPanneau::kBanqueDelete), 2);
    EXPECT_EQ(commandes.PositionBanque(CCommandesPanneau::kBanqueUsine), 9);
    EXPECT_EQ(commandes.PositionGroupe(CCommandesPanneau::kGroupeDelete), 2);
    EXPECT_EQ(commandes.PositionGroupe(CCommandesPanneau::kGroupeSort), 4);
}

TEST_F(CommandesPanneau, TicksShowTheCurrentPlaceAndTheSortCodes) {
    Construit();
    faux.mReponses["RetourneUseFactory"] = 1;
    commandes.CheckMenuGroupe2();
    CChoix* pBanque = construction.Menu(193);
    CChoix* pGroupe = construction.Menu(194);
    EXPECT_EQ(Coches(construction.Menu(195)), std::vector<int>{2});
    EXPECT_EQ(construction.Menu(195)->getCurrent(), 2);
    EXPECT_EQ(Coches(pGroupe), std::vector<int>{1});
    EXPECT_EQ(Coches(pGroupe->getSubMenu(1)), std::vector<int>{2});
    EXPECT_EQ(Coches(pGroupe->getSubMenu(0)), std::vector<int>{});
    EXPECT_EQ(Coches(pBanque), (std::vector<int>{0, 11}));
    EXPECT_EQ(Coches(pBanque->getSubMenu(0)), std::vector<int>{1});
    EXPECT_EQ(Coches(pBanque->getSubMenu(0)->getSubMenu(1)), std::vector<int>{2});

    // Grouping field code -> sort entry, for both levels.
    const int entree[7] = {0, 1, 2, 6, 5, 4, 3};
    for (int k = 0; k < 7; ++k) {
        faux.mReponses["RetourneTriCourant"] = k;
        commandes.CheckMenuGroupe2();
        EXPECT_EQ(Coches(pGroupe->getSubMenu(6)), std::vector<int>{entree[k]}) << k;
        EXPECT_EQ(Coches(pBanque->getSubMenu(9)), std::vector<int>{entree[k]}) << k;
    }
    // A new place: the old ticks go.
    faux.iBanque = 1;
    faux.iGroupe = 0;
    faux.iPreset = 0;
    faux.mReponses["RetourneUseFactory"] = 0;
    commandes.CheckMenuGroupe2();
    EXPECT_EQ(Coches(pBanque), std::vector<int>{1});
    EXPECT_EQ(Coches(pBanque->getSubMenu(0)), std::vector<int>{});
    EXPECT_EQ(Coches(pBanque->getSubMenu(1)->getSubMenu(0)), std::vector<int>{0});

    // A closed window or a tree in error ticks nothing.
    for (bool bFerme : {true, false}) {
        bOuvert = !bFerme;
        faux.bArbreVide = !bFerme;
        faux.iPreset = 1;
        commandes.CheckMenuGroupe2();
        EXPECT_EQ(Coches(construction.Menu(195)), std::vector<int>{0});
    }
}

TEST_F(CommandesPanneau, GroupMenuShowsAtMost299GroupsAndRebuildsReleaseTheOldSubMenus) {
    CFauxArbre::stBanque grande{"Big", {}};
    for (int i = 0; i < 300; ++i) grande.vGroupes.push_back({"G" + std::to_string(i), {"p"}});
    faux.vBanques = {grande};
    faux.iBanque = 0;
    faux.iGroupe = 0;
    faux.iPreset = 0;
    commandes.ConstructionMenuGroupe2();
    CChoix* pGroupe = construction.Menu(194);
    EXPECT_EQ(pGroupe->getNbEntries(), 299 + 5);
    EXPECT_EQ(pGroupe->getSubMenu(298)->getTag(), 597);
    EXPECT_EQ(commandes.PositionGroupe(CCommandesPanneau::kGroupeRename), 300);
    EXPECT_EQ(construction.Menu(193)->getSubMenu(0)->getNbEntries(), 299);

    // Rebuilds leave the frame and the listener map as the first build did.
    faux.vBanques = {{"A", {{"a", {"x", "y"}}, {"b", {"z"}}}}, {"B", {{"c", {"w"}}}}};
    commandes.ConstructionMenuGroupe2();
    const long nVues = frame->getNbViews();
    const int nEcouteurs = gui.NombreEcouteurs(598) + gui.NombreEcouteurs(299) + gui.NombreEcouteurs(188) +
                           gui.NombreEcouteurs(189) + gui.NombreEcouteurs(598 + 299);
    for (int i = 0; i < 200; ++i) commandes.ConstructionMenuGroupe2();
    EXPECT_EQ(frame->getNbViews(), nVues);
    EXPECT_EQ(gui.NombreEcouteurs(598) + gui.NombreEcouteurs(299) + gui.NombreEcouteurs(188) +
                  gui.NombreEcouteurs(189) + gui.NombreEcouteurs(598 + 299),
              nEcouteurs);
    EXPECT_EQ(gui.NombreEcouteurs(598 + 2), 0);
    // The last build answers: bank B, group c, preset w.
    faux.Efface();
    EXPECT_TRUE(Choisit(construction.Menu(193)->getSubMenu(1)->getSubMenu(0), 0));
    EXPECT_EQ(J("ChangeGroupePreset"), std::vector<std::string>{"ChangeGroupePreset(0, 1, 0)"});
}

// ---- Overlays -------------------------------------------------------------------

TEST_F(CommandesPanneau, InformationOverlayOpensAndItsButtonsCreateOrSave) {
    Change(200, 0.75f);
    EXPECT_TRUE(construction.Affiche(kConteneurInformation));
    EXPECT_EQ(commandes.EstModal(), 1);
    // Save on a factory preset creates a new preset and closes.
    faux.mReponses["RetourneUsineCourant"] = 1;
    faux.Efface();
    Change(199, 0.75f);
    EXPECT_EQ(J("NouveauPreset"), std::vector<std::string>{"NouveauPreset(0)"});
    EXPECT_TRUE(J("setParameterAutomated").empty());
    EXPECT_FALSE(construction.Affiche(kConteneurInformation));
    EXPECT_EQ(commandes.EstModal(), 0);
    // Reopened from the preset menu; a pending new list value blocks the new-preset button.
    Construit();
    EXPECT_TRUE(Choisit(195, 4));
    EXPECT_TRUE(construction.Affiche(kConteneurInformation));
    Change(229, 1.0f);  // " New Style .."
    faux.Efface();
    Change(201, 0.75f);
    EXPECT_TRUE(J("NouveauPreset").empty());
    // The name entry takes the new value: renamed, listed as the program's
    // own value (the plug-in's answers once it took it) with the new-value
    // entry after it, closed.
    const int nGenres = static_cast<int>(faux.mListes[5].size());
    faux.mValeurs[229] = static_cast<float>(nGenres);
    faux.mTextesValeur[229 - 7] = "Drone";
    Change(226, 0.0f, "Drone");
    EXPECT_EQ(J("ChangeNomGenre"), std::vector<std::string>{"ChangeNomGenre(\"Drone\")"});
    EXPECT_FALSE(construction.Affiche(kConteneurEditNom));
    EXPECT_FALSE(commandes.EnAttente(CCommandesPanneau::kAttenteNouveauGenre));
    ASSERT_EQ(construction.Menu(229)->getNbEntries(), nGenres + 2);
    EXPECT_EQ(construction.Menu(229)->getEntry(nGenres)->getTitle(), std::string(" Drone"));
    EXPECT_EQ(construction.Menu(229)->getEntry(nGenres + 1)->getTitle(), std::string(" New Style .."));
    Change(201, 0.75f);
    EXPECT_EQ(J("NouveauPreset"), std::vector<std::string>{"NouveauPreset(0)"});
    EXPECT_FALSE(construction.Affiche(kConteneurInformation));
}

TEST_F(CommandesPanneau, RenameNeedsReturnAndRefusesFactory) {
    Construit();
    // Bank: "Rename ..." shows the overlay without the modal flag; the
    // menu's face shows the current bank, not the command.
    faux.mReponses["RetourneUseFactory"] = 1;
    EXPECT_TRUE(Choisit(193, 3));
    EXPECT_TRUE(construction.Affiche(kConteneurEditRename));
    EXPECT_EQ(commandes.EstModal(), 0);
    EXPECT_EQ(construction.Menu(193)->getCurrent(), 0);
    ASSERT_NE(construction.Menu(193)->getCurrentEntry(), nullptr);
    EXPECT_STRNE(construction.Menu(193)->getCurrentEntry()->getTitle(), "Rename ...");
    // A change without Return renames nothing.
    Change(226, 0.0f, "Other");
    EXPECT_TRUE(J("ChangeAllNomGroupe").empty());
    EXPECT_TRUE(construction.Affiche(kConteneurEditRename));
    Tape(kConteneurEditRename, "Keys");
    // The bank the face names (the first), as Delete takes it.
    EXPECT_EQ(J("ChangeAllNomGroupe"), std::vector<std::string>{"ChangeAllNomGroupe(8, \"Keys\", 0)"});
    EXPECT_FALSE(construction.Affiche(kConteneurEditRename));

    // Group renamed "Factory": closed, nothing renamed; an invalid name changes nothing.
    faux.Efface();
    EXPECT_TRUE(Choisit(194, 3));
    EXPECT_STRNE(construction.Menu(194)->getCurrentEntry()->getTitle(), "Rename ...");
    Tape(kConteneurEditRename, "Bad#");
    EXPECT_TRUE(construction.Affiche(kConteneurEditRename));
    EXPECT_TRUE(commandes.EnAttente(CCommandesPanneau::kAttenteRenommeGroupe));
    Tape(kConteneurEditRename, "Factory");
    EXPECT_TRUE(J("ChangeAllNomGroupe").empty());
    EXPECT_FALSE(construction.Affiche(kConteneurEditRename));
    EXPECT_FALSE(commandes.EnAttente(CCommandesPanneau::kAttenteRenommeGroupe));
}

TEST_F(CommandesPanneau, DeleteConfirmationsDeleteWhatWasAskedOnly) {
    Construit();
    // Delete-all-sequences asked then cancelled.
    Kick(239);
    EXPECT_TRUE(construction.Affiche(kConteneurConfirmationAllSeq));
    EXPECT_EQ(commandes.EstModal(), 1);
    Kick(241);
    EXPECT_FALSE(construction.Affiche(kConteneurConfirmationAllSeq));
    EXPECT_EQ(commandes.EstModal(), 0);
    // Delete preset confirmed: the preset only.
    EXPECT_TRUE(Choisit(195, 8));
    EXPECT_TRUE(construction.Affiche(kConteneurConfirmationPreset));
    EXPECT_EQ(commandes.EstModal(), 1);
    faux.Efface();
    Kick(247);
    EXPECT_EQ(J("EffacePreset"), std::vector<std::string>{"EffacePreset(1, 0, 2)"});
    EXPECT_TRUE(J("EffaceAllSeq").empty());
    EXPECT_FALSE(construction.Affiche(kConteneurConfirmationPreset));
    EXPECT_EQ(commandes.EstModal(), 0);

    // Delete bank and delete group share their confirmation.
    EXPECT_TRUE(Choisit(193, 4));
    EXPECT_TRUE(construction.Affiche(kConteneurConfirmationBank));
    Kick(247);
    EXPECT_TRUE(Choisit(194, 4));
    Kick(247);
    EXPECT_EQ(J("EffaceBanque"), (std::vector<std::string>{"EffaceBanque(8, 0)", "EffaceBanque(7, 1)"}));
    EXPECT_FALSE(construction.Affiche(kConteneurConfirmationBank));

    // The sequencer and matrix presets' deletions; a yes with nothing pending does nothing.
    faux.mReponses["RetournePresetSequencerCourant"] = 2;
    faux.mReponses["RetournePresetMatriceCourant"] = 3;
    commandes.ConstructionMenuPresetsMatrice();
    commandes.ConstructionMenuPresetsSequencer();
    EXPECT_TRUE(Choisit(282, 3 + 6));
    Kick(247);
    EXPECT_TRUE(Choisit(281, 4 + 4));
    Kick(247);
    Kick(247);
    EXPECT_EQ(J("EffacePresetSequencer"), std::vector<std::string>{"EffacePresetSequencer(2)"});
    EXPECT_EQ(J("EffacePresetMatrice"), std::vector<std::string>{"EffacePresetMatrice(3)"});
    EXPECT_EQ(J("EffacePreset").size(), 1u);
}

// A group or bank Delete acts on what its entry names, the group or bank
// the faces name (which need not be the browser's place), and only while
// the browser still lists it there when the musician says Yes.
TEST_F(CommandesPanneau, DeleteOfAGroupDeletesTheOneTheFacesNameWhileItIsListed) {
    const struct {
        const char* sQuoi;
        int iMenu;             // 193 bank, 194 group
        const char* sFace;     // the face's text (GROUPE_HAUT or GROUPE_BAS)
        bool bRenomme;         // the tree changes under the confirmation
        const char* sAttendu;  // the delete asked of the plug-in (null: none)
    } tCas[] = {
        {"group named apart from the place", 194, "Bass", false, "EffaceBanque(7, 0)"},
        {"bank named apart from the place", 193, "Mine", false, "EffaceBanque(8, 1)"},
        {"group renamed under the confirmation", 194, "Bass", true, nullptr},
        {"bank renamed under the confirmation", 193, "Mine", true, nullptr},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        faux.vBanques = {{"Factory", {{"Bass", {"Saw"}}, {"Lead", {"Sync", "Thin"}}}}, {"Mine", {{"Pad", {"Air"}}}}};
        faux.iBanque = 0;
        faux.iGroupe = 1;
        faux.mTextesValeur.clear();
        faux.mTextesValeur[c.iMenu == 193 ? GROUPE_HAUT : GROUPE_BAS] = c.sFace;
        Construit();
        const int iDelete = c.iMenu == 193 ? commandes.PositionBanque(CCommandesPanneau::kBanqueDelete)
                                           : commandes.PositionGroupe(CCommandesPanneau::kGroupeDelete);
        EXPECT_EQ(std::string(construction.Menu(c.iMenu)->getEntry(iDelete)->getTitle()),
                  std::string("Delete : ") + c.sFace);
        ASSERT_TRUE(Choisit(c.iMenu, iDelete));
        ASSERT_TRUE(construction.Affiche(kConteneurConfirmationBank));
        if (c.bRenomme) {
            faux.vBanques[0].vGroupes[0].sNom = "Bass 2";
            faux.vBanques[1].sNom = "Mine 2";
        }
        faux.Efface();
        Kick(247);
        EXPECT_FALSE(construction.Affiche(kConteneurConfirmationBank));
        if (c.sAttendu != nullptr) {
            EXPECT_EQ(J("EffaceBanque"), std::vector<std::string>{c.sAttendu});
        } else {
            EXPECT_TRUE(J("EffaceBanque").empty());
            commandes.MiseAJourFacesDues();
            EXPECT_NE(std::string(construction.Menu(193)->TexteFace()).find(std::string(c.sFace) + " is listed no more"),
                      std::string::npos);
        }
    }
}

TEST_F(CommandesPanneau, NewPresetChoiceCreatesMatrixAndSequencerPresets) {
    Construit();
    const struct {
        int iMenu, iEntree, iBouton;
        const char* sAttendu;
    } cas[] = {
        {281, 4 + 1, 237, "NouveauPresetMatrice(1)"},
        {281, 4 + 1, 238, "NouveauPresetMatrice(0)"},
        {282, 3 + 3, 237, "NouveauPresetSequencer(1)"},
        {282, 3 + 3, 238, "NouveauPresetSequencer(0)"},
    };
    for (const auto& c : cas) {
        faux.Efface();
        EXPECT_TRUE(Choisit(c.iMenu, c.iEntree));
        EXPECT_TRUE(construction.Affiche(kConteneurChoixNouveauPreset));
        EXPECT_EQ(commandes.EstModal(), 1);
        Kick(c.iBouton);
        std::vector<std::string> v = J("NouveauPresetMatrice"), s = J("NouveauPresetSequencer");
        v.insert(v.end(), s.begin(), s.end());
        EXPECT_EQ(v, std::vector<std::string>{c.sAttendu});
        EXPECT_FALSE(construction.Affiche(kConteneurChoixNouveauPreset));
        EXPECT_EQ(commandes.EstModal(), 0);
    }
    // The sequencer menu turns the LED area to the name; the LED switch back.
    EXPECT_TRUE(construction.Affiche(kConteneurTexteLed));
    EXPECT_FALSE(construction.Affiche(kConteneurChiffreLed));
    Change(283, 0.25f);
    EXPECT_FALSE(construction.Affiche(kConteneurTexteLed));
    EXPECT_TRUE(construction.Affiche(kConteneurChiffreLed));
}

// Every matrix and sequencer writer the panel reaches, answering that
// nothing was stored: the overlay that asked closes all the same, nothing
// pending (the failure's message says why), the library menus tick the
// presets the plug-in still holds, and a name field shows the stored name
// again instead of the typed one. A refused factory copy renames nothing.
TEST_F(CommandesPanneau, WritersThatStoreNothingCloseTheirOverlayAndShowTheStoredName) {
    faux.mReponses["RetournePresetMatriceCourant"] = 2;
    faux.mReponses["RetournePresetSequencerCourant"] = 1;
    Construit();
    using A = CCommandesPanneau;
    const struct {
        const char* sEcrivain;
        int iMenu, iEntree, iBouton;  // the menu entry that asks, the overlay's button
        eConteneur eOverlay;
        A::eAttente eAttente;
    } overlays[] = {
        {"NouveauPresetMatrice", 281, 4 + 1, 237, kConteneurChoixNouveauPreset, A::kAttenteNouveauPresetMatrice},
        {"NouveauPresetMatrice", 281, 4 + 1, 238, kConteneurChoixNouveauPreset, A::kAttenteNouveauPresetMatrice},
        {"NouveauPresetSequencer", 282, 3 + 3, 237, kConteneurChoixNouveauPreset, A::kAttenteNouveauPresetSequencer},
        {"NouveauPresetSequencer", 282, 3 + 3, 238, kConteneurChoixNouveauPreset, A::kAttenteNouveauPresetSequencer},
        {"EffacePresetMatrice", 281, 4 + 4, 247, kConteneurConfirmationPreset, A::kAttenteEffacePresetMatrice},
        {"EffacePresetSequencer", 282, 3 + 6, 247, kConteneurConfirmationPreset, A::kAttenteEffacePresetSequencer},
    };
    for (const auto& c : overlays) {
        SCOPED_TRACE(std::string(c.sEcrivain) + " " + std::to_string(c.iBouton));
        faux.mReponses[c.sEcrivain] = 1;
        faux.Efface();
        EXPECT_TRUE(Choisit(c.iMenu, c.iEntree));
        EXPECT_TRUE(construction.Affiche(c.eOverlay));
        Kick(c.iBouton);
        EXPECT_EQ(J(c.sEcrivain).size(), 1u);
        EXPECT_FALSE(construction.Affiche(c.eOverlay));
        EXPECT_EQ(commandes.EstModal(), 0);
        EXPECT_FALSE(commandes.EnAttente(c.eAttente));
        EXPECT_EQ(Coches(construction.Menu(281)), std::vector<int>{2});
        EXPECT_EQ(Coches(construction.Menu(196)), std::vector<int>{2});
        EXPECT_EQ(Coches(construction.Menu(282)), std::vector<int>{1});
        // Asked again and stored: the overlay closes as usual.
        faux.mReponses[c.sEcrivain] = 0;
        EXPECT_TRUE(Choisit(c.iMenu, c.iEntree));
        Kick(c.iBouton);
        EXPECT_EQ(J(c.sEcrivain).size(), 2u);
        EXPECT_FALSE(construction.Affiche(c.eOverlay));
        EXPECT_EQ(commandes.EstModal(), 0);
        EXPECT_FALSE(commandes.EnAttente(c.eAttente));
    }

    // The name fields: a refused rename, or a refused user copy of a factory
    // preset (then nothing is renamed), shows the stored name at once.
    const struct {
        int iTag;
        const char* sUsine;
        int iUsine;
        const char* sRefuse;
        const char* sRenomme;
        std::size_t iRenommages;
    } champs[] = {
        {204, "RetourneUsineMatriceCourant", 0, "ChangeNomPresetMatrice", "ChangeNomPresetMatrice", 1},
        {204, "RetourneUsineMatriceCourant", 1, "NouveauPresetMatrice", "ChangeNomPresetMatrice", 0},
        {205, "RetourneUsineSequencerCourant", 0, "ChangeNomPresetSequencer", "ChangeNomPresetSequencer", 1},
        {205, "RetourneUsineSequencerCourant", 1, "NouveauPresetSequencer", "ChangeNomPresetSequencer", 0},
    };
    for (const auto& c : champs) {
        SCOPED_TRACE(std::string(c.sRefuse) + " " + std::to_string(c.iUsine));
        auto* champ = dynamic_cast<CEditTexte*>(construction.Controle(c.iTag));
        ASSERT_NE(champ, nullptr);
        faux.mTextesValeur[c.iTag] = "Stored";
        faux.mReponses[c.sUsine] = c.iUsine;
        faux.mReponses[c.sRefuse] = 1;
        faux.Efface();
        champ->setText("Typed");
        Change(c.iTag, 0.0f, "Typed");
        EXPECT_EQ(J(c.sRenomme).size(), c.iRenommages);
        EXPECT_STREQ(champ->getText(), "Stored");
        // Stored: the field is left to the plug-in's own refresh.
        faux.mReponses[c.sRefuse] = 0;
        champ->setText("Typed");
        Change(c.iTag, 0.0f, "Typed");
        EXPECT_EQ(J(c.sRenomme).size(), c.iRenommages + 1);
        EXPECT_STREQ(champ->getText(), "Typed");
        faux.mReponses[c.sUsine] = 0;
    }
}

TEST_F(CommandesPanneau, ClosingEveryOverlayClosesNameEntryAloneFirst) {
    Change(200, 0.75f);  // information, modal
    Change(228, 2.0f);   // name entry for a new author
    ASSERT_TRUE(construction.Affiche(kConteneurEditNom));
    commandes.FermetureDialogueOuverts();
    EXPECT_FALSE(construction.Affiche(kConteneurEditNom));
    EXPECT_FALSE(commandes.EnAttente(CCommandesPanneau::kAttenteNouvelAuteur));
    EXPECT_TRUE(construction.Affiche(kConteneurInformation));
    EXPECT_EQ(commandes.EstModal(), 1);
    commandes.FermetureDialogueOuverts();
    EXPECT_FALSE(construction.Affiche(kConteneurInformation));
    EXPECT_EQ(commandes.EstModal(), 0);

    // Help: on shows it modal, the switch off closes it; closing all resets the switch.
    Change(252, 0.75f);
    EXPECT_TRUE(construction.Affiche(kConteneurHelp));
    EXPECT_EQ(commandes.EstModal(), 1);
    Change(252, 0.25f);
    EXPECT_FALSE(construction.Affiche(kConteneurHelp));
    Change(252, 0.75f);
    gui.MiseAjourComposantGraphique(252, 0.75f);
    commandes.FermetureDialogueOuverts();
    EXPECT_FALSE(construction.Affiche(kConteneurHelp));
    auto* pHelp = dynamic_cast<CControl*>(construction.Controle(252));
    ASSERT_NE(pHelp, nullptr);
    EXPECT_LT(pHelp->getValue(), 0.5f);
    // The MIDI page opened by the plug-in object closes with a yes.
    commandes.SetMidiOuvertParPlugin(true);
    commandes.MontreOverlay(kConteneurMIDI, true);
    Kick(247);
    EXPECT_FALSE(construction.Affiche(kConteneurMIDI));
    EXPECT_FALSE(commandes.MidiOuvertParPlugin());
}

// ---- Text checks ------------------------------------------------------------------

TEST(CommandesPanneauTextes, NameRule) {
    const std::string s63(63, 'a'), s64(64, 'a');
    const struct {
        std::string s;
        int iAttendu;
    } cas[] = {{s63, 1}, {s64, 0}, {"", 0}, {"A-z 0_9(+).&/", 1}, {"a#b", 0}, {"caf\xc3\xa9", 0},
               {"tab\there", 0}, {"x", 1}, {"semi;colon", 0}};
    for (const auto& c : cas) EXPECT_EQ(CCommandesPanneau::checkName(c.s.c_str(), 64), c.iAttendu) << c.s;
    EXPECT_EQ(CCommandesPanneau::checkName(nullptr, 64), 0);
    EXPECT_EQ(CCommandesPanneau::checkName("abcd", 4), 0);
    EXPECT_EQ(CCommandesPanneau::checkName("abc", 4), 1);
}

// Why the name rule refuses a text: the first fault, in words a face shows.
TEST(CommandesPanneauTextes, NameRuleReason) {
    const std::string sRegle = " (a name takes letters, digits, spaces and _ ( ) + - . / &)";
    const struct {
        std::string s;
        std::string sPourquoi;
    } cas[] = {{"Pads", ""},
               {"", "the name is empty"},
               {std::string(64, 'a'), "the name is longer than 63 characters"},
               {"Pads!", "the name holds '!'" + sRegle},
               {"a#b", "the name holds '#'" + sRegle},
               {"tab\there", "the name holds a control character" + sRegle},
               {"line\nfeed", "the name holds a control character" + sRegle},
               {"caf\xc3\xa9", "the name holds a character other than ASCII" + sRegle}};
    for (const auto& c : cas) EXPECT_EQ(CCommandesPanneau::PourquoiNomRefuse(c.s.c_str(), 64), c.sPourquoi) << c.s;
}

TEST(CommandesPanneauTextes, ControllerRule) {
    const struct {
        const char* s;
        int iNumMidi;
        bool bLu;
        int iControleur;
    } cas[] = {
        {"none", 1, true, -1}, {"NONE", 1, true, -1}, {"None", 1, true, -1}, {"nOne", 0, false, 0},
        {"12", 1, true, 12},   {"0", 1, true, 0},     {"127", 1, true, 127}, {"-1", 1, true, -1},
        {"128", 1, false, 0},  {"-2", 1, false, 0},   {"abc", 0, false, 0},  {"-", 1, true, 0},
        {"", 0, false, 0},     {"1-2", 1, false, 0},  {"99999999999999999999", 1, false, 0}, {"1 ", 0, false, 0},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(CCommandesPanneau::checkNumMIDI(c.s, 64), c.iNumMidi) << c.s;
        int i = 1234;
        EXPECT_EQ(CCommandesPanneau::LectureControleur(c.s, i), c.bLu) << c.s;
        if (c.bLu) {
            EXPECT_EQ(i, c.iControleur) << c.s;
        }
    }
    EXPECT_EQ(CCommandesPanneau::checkNumMIDI(std::string(64, '1').c_str(), 64), 0);
}

TEST(CommandesPanneauTextes, FileNameAfterTheLastSlash) {
    auto e = [](int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += "\xc3\xa9";
        return s;
    };
    // A long UTF-8 name is cut between two characters (31 two-byte ones in 63 bytes).
    const struct {
        std::string sChemin, sNom;
    } cas[] = {{"/home/u/banks/My Bank.zazu", "My Bank.zazu"},
               {"plain.zazu", "plain.zazu"},
               {"/dir/", ""},
               {"/a/" + std::string(100, 'n'), std::string(63, 'n')},
               {"/a/" + e(40), e(31)}};
    for (const auto& c : cas) {
        char sNom[CCommandesPanneau::kTailleNom];
        std::memset(sNom, 'x', sizeof sNom);
        CCommandesPanneau::CheckNomFichier(c.sChemin.c_str(), sNom);
        EXPECT_EQ(std::string(sNom), c.sNom) << c.sChemin;
    }
}

// A web page opens with the desktop's opener found first on the PATH: a
// fake one notes the arguments it received (the address as one argument,
// read by no shell) and answers the status it is told to; a missing
// opener, a null address and one that cannot be handed over have their
// own statuses, and an opener that keeps running past the wait counts as
// started.
class OuvertureAdresse : public ::testing::Test {
protected:
    void SetUp() override {
        char modele[] = "/tmp/vora-ouvreur-XXXXXX";
        ASSERT_NE(mkdtemp(modele), nullptr);
        sDossier = modele;
        const char* p = std::getenv("PATH");
        sPathAvant = p != nullptr ? p : "";
        bPathAvant = p != nullptr;
        // Asked to wait, it holds until the test frees it, then says it is
        // done (at most 60 s, so that it never outlives a failed test by much).
        const std::string d = "\"" + sDossier + "/";
        const std::string script = "#!/bin/sh\n"
                                   "exec >/dev/null 2>&1\n"
                                   "printf '%s\\n' \"$#\" \"$1\" > " + d + "recu\"\n"
                                   "if [ -e " + d + "attente\" ]; then\n"
                                   "  n=0\n"
                                   "  while [ ! -e " + d + "libre\" ] && [ $n -lt 6000 ]; do sleep 0.01; n=$((n+1)); done\n"
                                   "fi\n"
                                   "s=$(cat " + d + "statut\" 2>/dev/null || echo 0)\n"
                                   ": > " + d + "fini\"\n"
                                   "exit $s\n";
        Ecrit("xdg-open", script);
        ASSERT_EQ(chmod((sDossier + "/xdg-open").c_str(), 0755), 0);
        setenv("PATH", (sDossier + ":" + sPathAvant).c_str(), 1);
    }
    void TearDown() override {
        if (bPathAvant) setenv("PATH", sPathAvant.c_str(), 1);
        else unsetenv("PATH");
        for (const char* f : {"xdg-open", "recu", "statut", "attente", "libre", "fini", "pris"})
            std::remove((sDossier + "/" + f).c_str());
        rmdir((sDossier + "/vide").c_str());
        rmdir(sDossier.c_str());
    }
    void Ecrit(const std::string& nom, const std::string& texte) {
        FILE* f = std::fopen((sDossier + "/" + nom).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(texte.c_str(), f);
        std::fclose(f);
    }
    std::string Recu() {
        FILE* f = std::fopen((sDossier + "/recu").c_str(), "r");
        if (f == nullptr) return "(nothing)";
        std::string t;
        char b[512];
        while (std::fgets(b, sizeof b, f) != nullptr) t += b;
        std::fclose(f);
        std::remove((sDossier + "/recu").c_str());
        return t;
    }

    std::string sDossier, sPathAvant;
    bool bPathAvant = false;
};

TEST_F(OuvertureAdresse, LOuvreurDuBureauRecoitLAdresseEtRendSonStatut) {
    const std::string adresse = "https://example.org/a?b=1&c=$(touch${IFS}" + sDossier + "/pris);'\"";
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage(adresse.c_str()), 0);
    EXPECT_EQ(Recu(), "1\n" + adresse + "\n");
    EXPECT_NE(access((sDossier + "/pris").c_str(), F_OK), 0) << "no shell read the address";

    Ecrit("statut", "4\n");
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage("file:///tmp/x.html"), 4);
    EXPECT_EQ(Recu(), "1\nfile:///tmp/x.html\n");
    std::remove((sDossier + "/statut").c_str());

    // Addresses the opener is not handed: it is not started.
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage(nullptr), 3);
    for (const char* a : {"", "-h", "https://example.org/a b", "https://example.org/\x01", "https://\xc3\xa9t\xc3\xa9.fr"})
        EXPECT_EQ(CCommandesPanneau::OuvrirWebPage(a), -4960) << a;
    EXPECT_EQ(Recu(), "(nothing)");

    // Still running after the wait: started, reaped later.
    // It cannot end before the test frees it: still running after the wait.
    Ecrit("attente", "");
    std::remove((sDossier + "/fini").c_str());
    EXPECT_EQ(VSTGUI::COuvreurAdresses::Ouvre("https://example.org/long", "xdg-open", 20), 0);
    Ecrit("libre", "");
    // Its end, by its own word (a handshake, not a time).
    for (int i = 0; i < 12000 && access((sDossier + "/fini").c_str(), F_OK) != 0; ++i) usleep(10000);
    ASSERT_EQ(access((sDossier + "/fini").c_str(), F_OK), 0);
    std::remove((sDossier + "/attente").c_str());
    EXPECT_EQ(Recu(), "1\nhttps://example.org/long\n");
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage("https://example.org/2"), 0);

    // No opener on the PATH.
    ASSERT_EQ(mkdir((sDossier + "/vide").c_str(), 0755), 0);
    setenv("PATH", (sDossier + "/vide").c_str(), 1);
    EXPECT_EQ(CCommandesPanneau::OuvrirWebPage("https://example.org"), VSTGUI::COuvreurAdresses::kOuvreurAbsent);
    EXPECT_EQ(VSTGUI::COuvreurAdresses::kOuvreurAbsent, -10814);
}

TEST_F(CommandesPanneau, InvalidTextsAreIgnoredAndValidOnesRenamed) {
    faux.mReponses["RetourneUsineMatriceCourant"] = 1;
    faux.mReponses["RetourneUsineCourant"] = 1;
    faux.Efface();
    Change(204, 0.0f, "Bad#Name");
    Change(277, 0.0f, "128");
    Change(277, 0.0f, "abc");
    Change(219, 0.0f, "");
    EXPECT_TRUE(J("ChangeNomPresetMatrice").empty());
    EXPECT_TRUE(J("setParameter").empty());
    EXPECT_TRUE(J("ChangeNomPreset").empty());
    faux.Efface();
    Change(204, 0.0f, "Cross 2");
    Change(209, 0.0f, "Bank");  // a factory preset keeps its bank
    Change(212, 0.0f, "Style");
    Change(219, 0.0f, "Lead 1");
    Change(277, 0.0f, "none");
    std::vector<std::string> v;
    for (const auto& l : faux.Journal())
        if (l.rfind("Retourne", 0) != 0) v.push_back(l);
    EXPECT_EQ(v, (std::vector<std::string>{"NouveauPresetMatrice(0)", "ChangeNomPresetMatrice(\"Cross 2\")",
                                           "ChangeNomGenre(\"Style\")", "ChangeNomPreset(\"Lead 1\")",
                                           "setParameter(277, -1)"}));
}

// ---- Files ------------------------------------------------------------------------

TEST_F(CommandesPanneau, BankAndPresetFilesGoThroughTheSelector) {
    Construit();
    std::vector<int> vStyles;
    CNewFileSelector::setFournisseur([&](const CNewFileSelector& s, std::vector<std::string>& v) {
        vStyles.push_back(s.getStyle());
        v = {"/tmp/banks/Live set.zazu"};
        return true;
    });
    EXPECT_TRUE(Choisit(193, 6));  // Export Bank
    EXPECT_TRUE(Choisit(193, 7));  // Import Bank
    EXPECT_TRUE(Choisit(195, 6));  // Export Preset
    EXPECT_EQ(vStyles, (std::vector<int>{CNewFileSelector::kSelectSaveFile, CNewFileSelector::kSelectFile,
                                         CNewFileSelector::kSelectSaveFile}));
    EXPECT_EQ(J("ExportBanque"),
              std::vector<std::string>{"ExportBanque(\"/tmp/banks/Live set.zazu\", \"Live set.zazu\")"});
    EXPECT_EQ(J("ImportBanque"), std::vector<std::string>{"ImportBanque(\"/tmp/banks/Live set.zazu\")"});
    EXPECT_EQ(J("ExportPreset"),
              std::vector<std::string>{"ExportPreset(\"/tmp/banks/Live set.zazu\", \"Live set.zazu\")"});
    CNewFileSelector::setFournisseur({});

    // A cancel through the injector: no import, the browser menus re-ticked.
    faux.Efface();
    construction.Menu(195)->checkEntry(0, true);
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{});
    EXPECT_TRUE(Choisit(193, 7));
    EXPECT_TRUE(J("ImportBanque").empty());
    EXPECT_EQ(Coches(construction.Menu(195)), std::vector<int>{2});
    // A path too long for the buffer changes nothing.
    faux.Efface();
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{"/" + std::string(299, 'p')});
    EXPECT_TRUE(Choisit(193, 6));
    EXPECT_TRUE(J("ExportBanque").empty());
    // An answer through the injector.
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{"/x/y/Z.zazu"});
    EXPECT_TRUE(Choisit(193, 6));
    EXPECT_EQ(J("ExportBanque"), std::vector<std::string>{"ExportBanque(\"/x/y/Z.zazu\", \"Z.zazu\")"});
}

// A file command that read or wrote no preset (the plug-in answers 0 or -1)
// says so on the face of the menu it was chosen from, in place of the
// plug-in's text, until the user's next control change; one that did, or a
// cancelled dialog, leaves the plug-in's texts.
TEST_F(CommandesPanneau, AFailedBankOrPresetFileShowsOnTheMenuItWasChosenFrom) {
    Construit();
    faux.mTextesValeur[GROUPE_HAUT] = "Factory";
    faux.mTextesValeur[INFO_NOM] = "Thin";
    CNewFileSelector::setFournisseur([](const CNewFileSelector&, std::vector<std::string>& v) {
        v = {"/tmp/banks/Live set.zazu"};
        return true;
    });
    // The faces as the window's next idle computes them (bank | preset).
    auto Faces = [&] {
        commandes.MiseAJourFacesDues();
        return std::string(construction.Menu(193)->TexteFace()) + "|" + construction.Menu(195)->TexteFace();
    };
    const std::string sTextes = " Factory| Thin";
    const struct {
        int iMenu, iEntree;
        const char* sOp;
        const char* sFaces;  // shown on a failure
    } cas[] = {
        {193, 6, "ExportBanque", " Bank export failed| Thin"},
        {193, 7, "ImportBanque", " Bank import failed| Thin"},
        {195, 6, "ExportPreset", " Factory| Preset export failed"},
    };
    for (const auto& c : cas) {
        for (int iReponse : {-1, 0, 3}) {
            SCOPED_TRACE(std::string(c.sOp) + " answers " + std::to_string(iReponse));
            faux.mReponses[c.sOp] = iReponse;
            faux.Efface();
            ASSERT_TRUE(Choisit(c.iMenu, c.iEntree));
            ASSERT_EQ(J(c.sOp).size(), 1u);
            EXPECT_EQ(Faces(), iReponse > 0 ? sTextes : c.sFaces);
            // The failure stays through the plug-in's own refreshes.
            commandes.RafraichitTextes();
            EXPECT_EQ(Faces(), iReponse > 0 ? sTextes : c.sFaces);
            // Any control change answers it.
            Change(10, 0.5f);
            EXPECT_EQ(Faces(), sTextes);
        }
    }
    // A failure, then a cancelled dialog: the cancel is the user's answer,
    // and tells of no failure of its own.
    faux.mReponses["ImportBanque"] = 0;
    ASSERT_TRUE(Choisit(193, 7));
    EXPECT_EQ(Faces(), " Bank import failed| Thin");
    CNewFileSelector::setFournisseur({});
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{});
    ASSERT_TRUE(Choisit(195, 6));
    EXPECT_EQ(Faces(), sTextes);
    // A window opened again starts without it.
    faux.mReponses["ExportBanque"] = -1;
    injecteur.RepondSelecteurFichiers(std::vector<std::string>{"/x/Z.zazu"});
    ASSERT_TRUE(Choisit(193, 6));
    ASSERT_EQ(Faces(), " Bank export failed| Thin");
    commandes.Ouverture();
    commandes.DemandeFaces();
    EXPECT_EQ(Faces(), sTextes);
}
