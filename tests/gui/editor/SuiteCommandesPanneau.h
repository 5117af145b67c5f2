/*
 * Builds the whole editor panel headless for tests of its commands, over a fake plug-in whose
 * browser tree, field lists, matrix presets and sequencer presets come from plain vectors and
 * maps. Each fake override first calls the base method of the same name, then answers from that
 * data. The fixture declares its members so the bitmap registry exists before the frame, the frame
 * before the GUI, and the GUI before the construction. Its constructor fills the fake, points GUI
 * and facade at each other, opens the commands, then builds everything. Helpers stand in for a
 * user: they report control changes, pick menu entries and type into edit fields.
 */
#pragma once

// What the tests of the panel's commands share: the whole panel built
// headless over a recording fake with a scripted browser tree, and the
// window's side for the commands over it (the suite), with its readings of
// the menus' titles and ticks.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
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
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#ifdef VORA_FIN_FONTCONFIG
#include "support/vstgui/FinBibliothequesGui.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"
#endif

using namespace VSTGUI;

// The recording fake with a browser tree, information lists and the two
// small libraries scripted as data. Every call is still recorded.
class CFauxArbre : public EssaisGui::CFauxViv3Fonctions {
public:
    // One group: its name and its presets' names, where a preset number indexes vPresets.
    struct stGroupe {
        std::string sNom;
        std::vector<std::string> vPresets;
    };
    struct stBanque {
        std::string sNom;
        std::vector<stGroupe> vGroupes;
    };
    // Indexed by bank number; Banque() gives null for any number outside it.
    std::vector<stBanque> vBanques;
    // The current place: RetourneGroupeCourant answers iBanque at level 8 and iGroupe otherwise,
    // and ParamToValue names the group iGroupe of bank iBanque.
    int iBanque = 0, iGroupe = 0, iPreset = 0;
    // Only RetourneNombreGroupe honours this; the other queries still answer from vBanques.
    bool bArbreVide = false;  // the tree answers -1 banks
    // Keyed by field; operator[] inserts an empty list for a field never given, so its count is 0.
    std::map<int, std::vector<std::string>> mListes;
    std::map<int, std::string> mDuPreset;
    std::vector<std::string> vMatrices, vSequences;

    // The base call comes first so the call is recorded; only its answer is replaced.
    int RetourneGroupeCourant(int n) override {
        CFauxViv3Fonctions::RetourneGroupeCourant(n);
        return n == 8 ? iBanque : iGroupe;
    }
    int RetournePresetCourant() override {
        CFauxViv3Fonctions::RetournePresetCourant();
        return iPreset;
    }
    // At level 8 this answers the bank count; otherwise it answers the group count of bank
    // iBanque, whatever g is. With the fixture's data, both are 2.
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
    // s is the group and t the bank, the same order Groupe takes; for example (1, 0) is Lead, so
    // the answer is 3.
    int RetourneNombrePreset(int n, int s, int t) override {
        CFauxViv3Fonctions::RetourneNombrePreset(n, s, t);
        return Groupe(s, t) ? static_cast<int>(Groupe(s, t)->vPresets.size()) : 0;
    }
    // Each name is written only when its index is in range, otherwise the buffer keeps what the
    // base left; callers must pass buffers of at least 256 bytes.
    void RetourneNomGroupe(char* a, char* b, int s, int t) override {
        CFauxViv3Fonctions::RetourneNomGroupe(a, b, s, t);
        if (Groupe(s, t)) std::snprintf(a, 256, "%s", Groupe(s, t)->sNom.c_str());
        if (Banque(t)) std::snprintf(b, 256, "%s", Banque(t)->sNom.c_str());
    }
    // Only c is filled here, and only for a preset number inside the group; a and b are left to
    // the base.
    void RetourneNomPreset(char* a, char* b, char* c, int s, int t, int p) override {
        CFauxViv3Fonctions::RetourneNomPreset(a, b, c, s, t, p);
        const stGroupe* g = Groupe(s, t);
        if (g && p >= 0 && p < static_cast<int>(g->vPresets.size())) std::snprintf(c, 256, "%s", g->vPresets[p].c_str());
    }
    // The faces' texts of the program's groups: the place's names, as the
    // plug-in gives them when the place holds the program (a text a test
    // sets is answered instead).
    char* ParamToValue(int i) override {
        // With the fixture's place (bank 0, group 1), GROUPE_BAS answers Lead and GROUPE_HAUT
        // answers Factory.
        if ((i == GROUPE_BAS || i == GROUPE_HAUT) && mTextesValeur.count(i) == 0) {
            const stGroupe* g = Groupe(iGroupe, iBanque);
            const stBanque* b = Banque(iBanque);
            const std::string sNom = i == GROUPE_BAS ? (g ? g->sNom : "") : (b ? b->sNom : "");
            CFauxViv3Fonctions::ParamToValue(i);
            // The answer lives in sTextePartage, which the next such call rewrites.
            std::snprintf(sTextePartage, sizeof sTextePartage, "%s", sNom.c_str());
            return sTextePartage;
        }
        return CFauxViv3Fonctions::ParamToValue(i);
    }
    int RetourneNbrListeChamp(int c) override {
        CFauxViv3Fonctions::RetourneNbrListeChamp(c);
        return static_cast<int>(mListes[c].size());
    }
    // Index -1: the field's value in the program's preset (mDuPreset,
    // empty when not given).
    void RetourneNomListeChamp(int c, char* s, int i) override {
        CFauxViv3Fonctions::RetourneNomListeChamp(c, s, i);
        // Any other index goes through at(), which throws std::out_of_range past the list's end.
        std::snprintf(s, 256, "%s", i == -1 ? mDuPreset[c].c_str() : mListes[c].at(static_cast<size_t>(i)).c_str());
    }
    int RetourneNombrePresetMatrice() override {
        CFauxViv3Fonctions::RetourneNombrePresetMatrice();
        return static_cast<int>(vMatrices.size());
    }
    // A number outside the list gives an empty name, and s is still returned.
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
    // s is the group within bank t; null when either index is out of range.
    const stGroupe* Groupe(int s, int t) const {
        const stBanque* b = Banque(t);
        return b && s >= 0 && s < static_cast<int>(b->vGroupes.size()) ? &b->vGroupes[static_cast<size_t>(s)]
                                                                       : nullptr;
    }
};

// Pairs the bitmap registration with its release; being the fixture's first member, it is built
// before every other member and destroyed after them.
struct InstanceBitMap {
    InstanceBitMap() { CGestionBitMap::EnregistrementInstance(); }
    ~InstanceBitMap() { CGestionBitMap::LiberationInstance(); }
};

inline CFrame* NouveauCadre() {
    // The frame takes the background's size; without that bitmap it falls back to 980 by 630 with
    // a null background.
    CBitmap* fond = CGestionBitMap::getBitmap(10000);
    const long l = fond ? fond->getWidth() : 980, h = fond ? fond->getHeight() : 630;
    CFrame* f = new CFrame(CRect(0, 0, l, h), nullptr, nullptr);
    f->setBackground(fond);
    return f;
}

// The entries' titles of a menu.
inline std::vector<std::string> Titres(const COptionMenu* m) {
    // A null menu gives an empty list, because the loop condition tests m.
    std::vector<std::string> v;
    for (long i = 0; m && i < m->getNbEntries(); ++i) v.push_back(m->getEntry(i)->getTitle());
    return v;
}
// The numbers of the ticked entries.
inline std::vector<int> Coches(const COptionMenu* m) {
    // For example, with entries 0 and 2 ticked the result is {0, 2}.
    std::vector<int> v;
    for (long i = 0; m && i < m->getNbEntries(); ++i)
        if (m->isCheckedEntry(i)) v.push_back(static_cast<int>(i));
    return v;
}

// The window's side for the commands, over the built panel; the panel's
// controls report to it and it hands their changes to the commands.
class CommandesPanneau : public CSuiteRessourcesPanneau, public CReceptionCommandes, public CReceptionConstruction,
                         public CControlListener {
protected:
    // The fake is filled before Ouverture and ConstruitTout, so whatever they read through the
    // facade sees this tree; the current place is Factory, Lead, preset 2 (Thin).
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
        // GUI and facade must point at each other before the commands open.
        gui.setInterfaceEffetVst(&facade);
        facade.setInterfaceComposantGraphique(&gui);
        commandes.Ouverture();
        construction.ConstruitTout();
    }
    ~CommandesPanneau() override {
        // The file selector's scripted answer and provider are static, so they are cleared here to
        // keep one test's script out of the next.
        CNewFileSelector::EffaceReponseProchaine();
        CNewFileSelector::setFournisseur({});
        // What lies outside the frame is freed first, then forget releases the frame.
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
        // Adds the container only when hidden, so a repeated call never adds it twice.
        if (construction.Affiche(e)) return;
        construction.SetAffiche(e, true);
        frame->addView(construction.Conteneur(e));
    }
    void Cache(eConteneur e) override {
        if (!construction.Affiche(e)) return;
        construction.SetAffiche(e, false);
        // false keeps the container alive, so Montre can add it again.
        frame->removeView(construction.Conteneur(e), false);
        frame->setDirty();
    }
    void MiseAjourComposantGraphique(int iTag, float f) override { gui.MiseAjourComposantGraphique(iTag, f); }
    // Recorded, not acted on, so tests can check which pages were asked for and how often.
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
        // A throwaway text control carries tag, value and text straight to the commands, bypassing
        // the frame, and is released afterwards.
        CTextEdit* c = new CTextEdit(CRect(0, 0, 10, 10), nullptr, iTag, sTexte);
        c->setValue(v);
        commandes.valueChanged(c);
        c->forget();
    }
    // A kick pressed and released.
    void Kick(int iTag) {
        // A press and a release, as two changes: 0.75, then 0.25.
        Change(iTag, 0.75f);
        Change(iTag, 0.25f);
    }
    // The user picks entry i of the panel menu of the tag (or of a sub-menu).
    bool Choisit(COptionMenu* m, int i) { return m != nullptr && m->ChoisitEntree(i, frame); }
    bool Choisit(int iTag, int i) { return Choisit(construction.Menu(iTag), i); }
    // Rebuilds the group, preset, matrix and sequencer menus in that order.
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
        // Only the container's first CEditTexte is used; the click lands at its centre, with the
        // container's origin added to reach frame coordinates.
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
        // Non-fatal, so the test goes on and reports the failure at its end.
        ADD_FAILURE() << "no text field";
    }
    std::vector<std::string> J(const std::string& op) const { return faux.Journal(op); }

    InstanceBitMap instance;
    CFauxArbre faux;
    CViv3Interface facade{&faux};
    // Needs the bitmaps registered by instance, which is declared before it.
    CFrame* frame = NouveauCadre();
    CViv3InterfaceGUI gui{frame};
    CCommandesPanneau commandes{*this};
    // Initialised after gui and frame, whose declarations come first.
    CConstructionPanneau construction{gui, frame, this, this};
    CInjecteurEvenements injecteur{frame};
    // Answered by EstOuvert; a test may clear it to act on a closed window.
    bool bOuvert = true;
    int iIdles = 0;
    int iSuitesSelecteur = 0;
    std::vector<float> vPages;
};
