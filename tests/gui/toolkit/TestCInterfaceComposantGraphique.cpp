// The control framework: fan-out by tag in registration order, the two hit
// tests, the lazy descriptor lookups with their hooks, and the common steps
// of the Init operations (rectangle, container, frame rectangle,
// registration), on controls built in a small offscreen frame.

#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/vstgui/CadreEssai.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VSTGUI;
using EssaisGui::CadreEssai;

namespace {

class CEcouteurNul : public CControlListener {
public:
    void valueChanged(CControl*) override {}
};

// A control that writes what the framework tells it into a shared journal,
// prefixed with its name, and answers GetIndexVST with its index for a point
// inside its frame rectangle.
class CControleEssai : public CControl, public CReceptionMiseAJourComposant {
public:
    CControleEssai(const CRect& r, const CRect& rFrame, CControlListener* l, long tag, std::string nom,
                   std::vector<std::string>* journal, int index)
        : CControl(r, l, tag), rectFrame(rFrame), sNom(std::move(nom)), pJournal(journal), iIndex(index) {}

    void MiseAJourComposant(int t, float v) override { Note("valeur " + std::to_string(t) + " " + Nombre(v)); }
    void MiseAJourMenuSousMenu(int t, float e, float s) override {
        Note("menu " + std::to_string(t) + " " + Nombre(e) + " " + Nombre(s));
    }
    void ChangementTypeComposant(int t, long s) override {
        Note("type " + std::to_string(t) + " " + std::to_string(s));
    }
    void AddRemoveComposant(int t, int a) override { Note("affiche " + std::to_string(t) + " " + std::to_string(a)); }
    void MiseAJourClavier(int t, int n, int e) override {
        Note("clavier " + std::to_string(t) + " " + std::to_string(n) + " " + std::to_string(e));
    }
    int GetIndexVST(int x, int y) override {
        ++nbQuestions;
        return rectFrame.Contient(CPoint(x, y)) ? iIndex : -1;
    }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    CRect rectFrame;
    int nbQuestions = 0;

private:
    static std::string Nombre(float v) {
        char t[32];
        std::snprintf(t, sizeof t, "%g", static_cast<double>(v));
        return t;
    }
    void Note(const std::string& s) { pJournal->push_back(sNom + ": " + s); }
    std::string sNom;
    std::vector<std::string>* pJournal;
    int iIndex;
};

// A framework whose hooks write their name and append the descriptors the
// test scripted; InitEssai and InitEssaiDouble build test controls with the
// common steps, from knob descriptors, as every Init operation does.
class CCadreEssai : public CInterfaceComposantGraphique {
public:
    explicit CCadreEssai(CFrame* f) : CInterfaceComposantGraphique(f) {}

    std::vector<std::string> vHooks;
    std::vector<CTypeBoutonRotatif> vAAjouter;  // what CreationTypeBoutonRotatif appends
    int nbChoixAAjouter = 1;                    // descriptors CreationTypeChoix appends
    std::vector<std::string>* pJournal = nullptr;
    CEcouteurNul ecouteur;

    void CreationTypeBoutonLineaire() override { vHooks.push_back("BoutonLineaire"); }
    void CreationTypeBoutonRotatif() override {
        vHooks.push_back("BoutonRotatif");
        for (const auto& d : vAAjouter) vTypeBoutonRotatif.push_back(d);
    }
    void CreationTypeBoutonRotatifDouble() override { vHooks.push_back("BoutonRotatifDouble"); }
    void CreationTypeSwitch() override { vHooks.push_back("Switch"); }
    void CreationTypeSwitchXPos() override { vHooks.push_back("SwitchXPos"); }
    void CreationTypeLed() override { vHooks.push_back("Led"); }
    void CreationTypeKick() override { vHooks.push_back("Kick"); }
    void CreationTypeComposant2D() override { vHooks.push_back("Composant2D"); }
    void CreationTypeAffichageCourbe() override { vHooks.push_back("AffichageCourbe"); }
    void CreationTypeAffichageGrid() override { vHooks.push_back("AffichageGrid"); }
    void CreationTypeChoix() override {
        vHooks.push_back("Choix");
        for (int k = 0; k < nbChoixAAjouter; ++k) vTypeChoix.push_back(CTypeChoix());
    }
    void CreationTypeAfficheTexte() override { vHooks.push_back("AfficheTexte"); }
    void CreationTypePopUp() override { vHooks.push_back("PopUp"); }
    void CreationTypeClavierNouveau() override { vHooks.push_back("ClavierNouveau"); }
    void CreationTypeClavier() override { vHooks.push_back("Clavier"); }
    void CreationTypeMatriceSwitch() override { vHooks.push_back("MatriceSwitch"); }
    void CreationTypeVuMetre() override { vHooks.push_back("VuMetre"); }
    void CreationTypeVuMetreMulti() override { vHooks.push_back("VuMetreMulti"); }
    void CreationTypeVuMetreAiguille() override { vHooks.push_back("VuMetreAiguille"); }

    CControleEssai* InitEssai(int x, int y, long tag, long descripteur, int offsetX, int offsetY,
                              CViewContainer* conteneur, const std::string& nom, int index) {
        const CTypeBoutonRotatif* d = GetTypeBoutonRotatif(static_cast<int>(descripteur));
        if (d == nullptr) return nullptr;
        const stPlacement p = Placement(x, y, d->iLargeur, d->iHauteur, offsetX, offsetY, conteneur);
        auto* c = new CControleEssai(p.rect, p.rectFrame, &ecouteur, tag, nom, pJournal, index);
        c->setTransparency(d->bTransparent);
        Installe(c, p.pConteneur, static_cast<int>(tag), c);
        return c;
    }
    CControleEssai* InitEssaiDouble(int x, int y, long tag, long tag2, long descripteur, CViewContainer* conteneur,
                                    const std::string& nom, int index) {
        CControleEssai* c = InitEssai(x, y, tag, descripteur, 0, 0, conteneur, nom, index);
        if (c != nullptr) addParameterListener(static_cast<int>(tag2), c);
        return c;
    }
};

CTypeBoutonRotatif Descripteur(int largeur, int hauteur, bool transparent = false) {
    CTypeBoutonRotatif d;
    d.iLargeur = largeur;
    d.iHauteur = hauteur;
    d.bTransparent = transparent;
    return d;
}

struct Cadre : ::testing::Test {
    CadreEssai c{300, 200};
    std::vector<std::string> journal;
    CCadreEssai cadre{c.frame};
    void SetUp() override {
        cadre.pJournal = &journal;
        cadre.vAAjouter = {Descripteur(40, 30), Descripteur(-40, -30, true), Descripteur(10, 10)};
    }
};

TEST_F(Cadre, LesCinqDiffusionsAtteignentChaqueControleDuTagDansLOrdreDeConstructionArgumentsInchanges) {
    cadre.InitEssai(0, 0, 7, 0, 0, 0, nullptr, "A", 70);
    cadre.InitEssai(50, 0, 9, 0, 0, 0, nullptr, "autre", 90);
    cadre.InitEssai(100, 0, 7, 0, 0, 0, nullptr, "B", 71);

    cadre.MiseAjourComposantGraphique(7, 0.25f);
    cadre.ChangementTypeComposantGraphique(7, 3);
    cadre.AddRemoveComposant(7, 0);
    cadre.MiseAJourClavier(7, 60, 1);
    cadre.MiseAJourMenuSousMenu(7, 1.0f, 3.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A: valeur 7 0.25", "B: valeur 7 0.25", "A: type 7 3", "B: type 7 3",
                                                 "A: affiche 7 0", "B: affiche 7 0", "A: clavier 7 60 1",
                                                 "B: clavier 7 60 1", "A: menu 7 1 3", "B: menu 7 1 3"}));

    // A tag without listeners changes nothing, whatever the operation.
    journal.clear();
    cadre.MiseAjourComposantGraphique(8, 0.5f);
    cadre.ChangementTypeComposantGraphique(8, 1);
    cadre.AddRemoveComposant(8, 1);
    cadre.MiseAJourClavier(8, 1, 1);
    cadre.MiseAJourMenuSousMenu(8, 1, 1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Cadre, UnBoutonDoubleRepondASesDeuxTags) {
    CControleEssai* d = cadre.InitEssaiDouble(0, 0, 30, 31, 0, nullptr, "double", 30);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(cadre.NombreEcouteurs(30), 1);
    EXPECT_EQ(cadre.NombreEcouteurs(31), 1);
    cadre.MiseAjourComposantGraphique(30, 0.1f);
    cadre.MiseAjourComposantGraphique(31, 0.9f);
    EXPECT_EQ(journal, (std::vector<std::string>{"double: valeur 30 0.1", "double: valeur 31 0.9"}));
    // The walk over the whole map asks it once per tag.
    EXPECT_EQ(cadre.GetIndexVST(500, 500), -1);
    EXPECT_EQ(d->nbQuestions, 2);
}

TEST_F(Cadre, GetIndexVSTRepondLeTagLePlusBasPuisLePremierConstruit) {
    EXPECT_EQ(cadre.GetIndexVST(5, 5), -1);  // empty map
    // Three controls over the same point: tag 20 built first, then two
    // under tag 10. The lower tag wins, and among equals the first built.
    cadre.InitEssai(0, 0, 20, 0, 0, 0, nullptr, "t20", 200);
    cadre.InitEssai(0, 0, 10, 0, 0, 0, nullptr, "t10a", 100);
    cadre.InitEssai(0, 0, 10, 0, 0, 0, nullptr, "t10b", 101);
    // A control that answers elsewhere only: ignored at this point.
    cadre.InitEssai(200, 100, 5, 0, 0, 0, nullptr, "t5", 50);
    EXPECT_EQ(cadre.GetIndexVST(5, 5), 100);
    EXPECT_EQ(cadre.GetIndexVST(210, 110), 50);
    EXPECT_EQ(cadre.GetIndexVST(299, 199), -1);
}

TEST_F(Cadre, GetViewIndexVSTDemandeLesEcouteursDuTagDeLaVueEtRendLaDerniereReponse) {
    EXPECT_EQ(cadre.GetViewIndexVST(nullptr, 5, 5), -1);
    CControleEssai* a = cadre.InitEssai(0, 0, 12, 0, 0, 0, nullptr, "a", 120);
    CControleEssai* b = cadre.InitEssai(100, 0, 12, 0, 0, 0, nullptr, "b", 121);
    // The view's tag names the listeners; the last one's answer counts,
    // even a -1 after a hit by the first.
    EXPECT_EQ(cadre.GetViewIndexVST(b, 110, 5), 121);
    EXPECT_EQ(cadre.GetViewIndexVST(a, 5, 5), -1);
    EXPECT_EQ(a->nbQuestions, 2);
    EXPECT_EQ(b->nbQuestions, 2);

    // A view that is no control, a control without listener, a tag
    // without listeners: -1.
    CView* vue = new CView(CRect(0, 0, 10, 10));
    c.frame->addView(vue);
    EXPECT_EQ(cadre.GetViewIndexVST(vue, 5, 5), -1);
    a->setListener(nullptr);
    EXPECT_EQ(cadre.GetViewIndexVST(a, 5, 5), -1);
    a->setListener(&cadre.ecouteur);
    a->setTag(13);
    EXPECT_EQ(cadre.GetViewIndexVST(a, 5, 5), -1);
}

TEST_F(Cadre, LaPremiereRechercheLanceLeCrochetUneFoisEtLesSuivantesNon) {
    ASSERT_NE(cadre.GetTypeChoix(0), nullptr);
    EXPECT_EQ(cadre.vHooks, std::vector<std::string>{"Choix"});
    EXPECT_EQ(cadre.GetTypeChoix(0), cadre.GetTypeChoix(0));
    EXPECT_EQ(cadre.vHooks, std::vector<std::string>{"Choix"});

    // A kind whose hook adds nothing asks its hook again on every lookup,
    // and answers null (an index outside the vector).
    CCadreEssai vide(c.frame);
    vide.nbChoixAAjouter = 0;
    EXPECT_EQ(vide.GetTypeChoix(0), nullptr);
    EXPECT_EQ(vide.GetTypeChoix(0), nullptr);
    EXPECT_EQ(vide.vHooks, (std::vector<std::string>{"Choix", "Choix"}));
    // Outside the vector on both sides: null, and the hook does not run again.
    EXPECT_EQ(cadre.GetTypeChoix(1), nullptr);
    EXPECT_EQ(cadre.GetTypeChoix(-1), nullptr);
    EXPECT_EQ(cadre.vHooks, std::vector<std::string>{"Choix"});
}

TEST_F(Cadre, ChaqueGetterLanceLeCrochetDeSonPropreGenre) {
    // The hooks list the knob before the dual knob and the per-key keyboard
    // before the keyboard, the getters the other way round: each getter must
    // still reach its own hook.
    struct stCas {
        const char* sGenre;
        bool (*recherche)(CCadreEssai&);
    };
    const stCas cas[] = {
        {"BoutonLineaire", [](CCadreEssai& f) { return f.GetTypeBoutonLineaire(0) == nullptr; }},
        {"BoutonRotatifDouble", [](CCadreEssai& f) { return f.GetTypeBoutonRotatifDouble(0) == nullptr; }},
        {"BoutonRotatif", [](CCadreEssai& f) { return f.GetTypeBoutonRotatif(3) == nullptr; }},
        {"Switch", [](CCadreEssai& f) { return f.GetTypeSwitch(0) == nullptr; }},
        {"SwitchXPos", [](CCadreEssai& f) { return f.GetTypeSwitchXPos(0) == nullptr; }},
        {"Led", [](CCadreEssai& f) { return f.GetTypeLed(0) == nullptr; }},
        {"Kick", [](CCadreEssai& f) { return f.GetTypeKick(0) == nullptr; }},
        {"Composant2D", [](CCadreEssai& f) { return f.GetTypeComposant2D(0) == nullptr; }},
        {"AffichageCourbe", [](CCadreEssai& f) { return f.GetTypeAffichageCourbe(0) == nullptr; }},
        {"AffichageGrid", [](CCadreEssai& f) { return f.GetTypeAffichageGrid(0) == nullptr; }},
        {"Choix", [](CCadreEssai& f) { return f.GetTypeChoix(1) == nullptr; }},
        {"AfficheTexte", [](CCadreEssai& f) { return f.GetTypeAfficheTexte(0) == nullptr; }},
        {"PopUp", [](CCadreEssai& f) { return f.GetTypePopUp(0) == nullptr; }},
        {"Clavier", [](CCadreEssai& f) { return f.GetTypeClavier(0) == nullptr; }},
        {"ClavierNouveau", [](CCadreEssai& f) { return f.GetTypeClavierNouveau(0) == nullptr; }},
        {"MatriceSwitch", [](CCadreEssai& f) { return f.GetTypeMatriceSwitch(0) == nullptr; }},
        {"VuMetre", [](CCadreEssai& f) { return f.GetTypeVuMetre(0) == nullptr; }},
        {"VuMetreMulti", [](CCadreEssai& f) { return f.GetTypeVuMetreMulti(0) == nullptr; }},
        {"VuMetreAiguille", [](CCadreEssai& f) { return f.GetTypeVuMetreAiguille(0) == nullptr; }},
    };
    for (const stCas& k : cas) {
        CCadreEssai f(c.frame);
        f.vAAjouter = {Descripteur(1, 1)};
        EXPECT_TRUE(k.recherche(f)) << k.sGenre;
        EXPECT_EQ(f.vHooks, std::vector<std::string>{k.sGenre}) << k.sGenre;
    }
}

TEST_F(Cadre, UnInitRangeLeRectangleNormaliseEtNeDecaleLeRectangleDuCadreQuAvecUnConteneur) {
    // Descriptor 1 is 40 x 30 with a negative width and height: the
    // rectangle extends left of and above the position.
    CControleEssai* n = cadre.InitEssai(100, 80, 1, 1, 7, 9, nullptr, "n", 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getViewSize().left, 60);
    EXPECT_EQ(n->getViewSize().top, 50);
    EXPECT_EQ(n->getViewSize().right, 100);
    EXPECT_EQ(n->getViewSize().bottom, 80);
    EXPECT_TRUE(n->getTransparency());
    // Without a container: in the editor frame, the frame rectangle the
    // control rectangle itself (the offsets are not applied).
    EXPECT_EQ(n->getParentView(), c.frame);
    EXPECT_EQ(n->rectFrame.left, 60);
    EXPECT_EQ(n->rectFrame.top, 50);

    // With a container (a page at (50, 40) in the frame): in the container,
    // the frame rectangle moved by the offsets given.
    auto* page = new CViewContainer(CRect(50, 40, 250, 190), c.frame);
    c.frame->addView(page);
    CControleEssai* p = cadre.InitEssai(10, 20, 2, 0, 50, 40, page, "p", 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParentView(), page);
    EXPECT_EQ(p->getViewSize().left, 10);
    EXPECT_EQ(p->getViewSize().top, 20);
    EXPECT_EQ(p->getViewSize().right, 50);
    EXPECT_EQ(p->getViewSize().bottom, 50);
    EXPECT_FALSE(p->getTransparency());
    EXPECT_EQ(p->rectFrame.left, 60);
    EXPECT_EQ(p->rectFrame.top, 60);
    EXPECT_EQ(p->rectFrame.right, 100);
    EXPECT_EQ(p->rectFrame.bottom, 90);
    // The hit test then answers at the control's place in the frame.
    EXPECT_EQ(cadre.GetIndexVST(95, 85), 2);
    EXPECT_EQ(cadre.GetIndexVST(11, 21), -1);
}

TEST_F(Cadre, UnIndexDeDescripteurHorsDuVecteurNeConstruitRien) {
    const long vues = c.frame->getNbViews();
    EXPECT_EQ(cadre.InitEssai(0, 0, 4, 3, 0, 0, nullptr, "hors", 4), nullptr);
    EXPECT_EQ(cadre.InitEssai(0, 0, 4, -1, 0, 0, nullptr, "hors", 4), nullptr);
    EXPECT_EQ(c.frame->getNbViews(), vues);
    EXPECT_EQ(cadre.NombreEcouteurs(4), 0);
}

TEST_F(Cadre, UnNouvelEcouteurSeRangeApresCeuxDejaSousSonTagEtLeRetraitOteToutesSesEntrees) {
    CControleEssai* a = cadre.InitEssai(0, 0, 3, 0, 0, 0, nullptr, "a", 1);
    CControleEssai* b = cadre.InitEssai(0, 0, 3, 0, 0, 0, nullptr, "b", 2);
    cadre.addParameterListener(3, a);  // a second entry for a, after b
    cadre.addParameterListener(3, nullptr);
    cadre.MiseAjourComposantGraphique(3, 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a: valeur 3 1", "b: valeur 3 1", "a: valeur 3 1"}));

    journal.clear();
    cadre.addParameterListener(4, a);
    cadre.removeParameterListener(3, a);
    cadre.MiseAjourComposantGraphique(3, 0.5f);
    cadre.MiseAjourComposantGraphique(4, 0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"b: valeur 3 0.5", "a: valeur 4 0.5"}));
    // Removing a pair that is not there changes nothing.
    cadre.removeParameterListener(3, a);
    EXPECT_EQ(cadre.NombreEcouteurs(3), 1);
    (void)b;
}

}  // namespace
