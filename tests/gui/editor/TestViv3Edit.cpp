// The editor window, opened offscreen (null parent) on the generated images
// over a plug-in double that is the recording fake: the panel built at open,
// the pages by the selector's value, the calls of the plug-in's other threads
// kept until the next idle, idle's steps, the value pop-up's placement and
// the hover, the pin-matrix cross-lighting, the sequencer display, the
// factory, and repeated open and close cycles.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CComposant2D.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CKick.h"
#include "gui/toolkit/CGestionBitMap.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CPopUp.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/FabriqueEditeur.h"
#include "support/CompteurAllocations.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#ifdef VORA_MANIFESTE_IMAGES

using namespace VSTGUI;

namespace {

// A plug-in object that is also the recording fake of its extension
// interface, as the instrument is both (the window reaches the interface by
// a cross-cast).
class CPluginFaux : public AudioEffect, public EssaisGui::CFauxViv3Fonctions {
public:
    CPluginFaux() : AudioEffect(nullptr, 1, 152) {}
    void processReplacing(float**, float**, VstInt32) override {}
    void setParameter(VstInt32 i, float v) override { CFauxViv3Fonctions::setParameter(i, v); }
    float getParameter(VstInt32 i) override { return CFauxViv3Fonctions::getParameter(i); }
    void setParameterAutomated(VstInt32 i, float v) override { CFauxViv3Fonctions::setParameterAutomated(i, v); }

    // Position of a line in the record (-1 absent), from a place on.
    int Cherche(const std::string& sLigne, int iDepuis = 0) const {
        for (int i = iDepuis; i < static_cast<int>(vAppels.size()); ++i)
            if (vAppels[i].sLigne == sLigne) return i;
        return -1;
    }
};

constexpr int kTagBouton = 14;  // a knob of the main panel

class FenetreViv3 : public CSuiteRessourcesPanneau {
protected:
    FenetreViv3() : edit(new Viv3Edit(&plugin)) {}

    void Ouvre() {
        ASSERT_TRUE(edit->open(nullptr));
        ASSERT_NE(edit->getFrame(), nullptr);
    }
    CFrame* Cadre() { return edit->getFrame(); }
    CConstructionPanneau& Cp() { return *edit->Construction(); }
    float Valeur(int iTag) {
        CControl* c = dynamic_cast<CControl*>(Cp().Controle(iTag));
        return c != nullptr ? c->getValue() : NAN;
    }
    bool SurCadre(eConteneur e) { return Cadre()->isChild(Cp().Conteneur(e)); }
    // The pages on the frame (one bit per page).
    int PagesSurCadre() {
        int n = 0;
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (edit->PageAffichee(static_cast<Viv3Edit::ePage>(k))) {
                n |= 1 << k;
                EXPECT_TRUE(Cadre()->isChild(Cp().Conteneur(PageConteneur(k)))) << k;
            }
        return n;
    }
    static eConteneur PageConteneur(int k) {
        static const eConteneur t[] = {kConteneurCouverture, kConteneurModules, kConteneurMatrice, kConteneurModeJeux,
                                       kConteneurSequencer,  kConteneurEntree,  kConteneurEffets};
        return t[k];
    }
    // The centre of the control of a tag, in frame coordinates.
    CPoint Centre(int iTag) {
        CView* v = Cp().Controle(iTag);
        EXPECT_NE(v, nullptr) << iTag;
        if (v == nullptr) return CPoint();
        const CRect& r = v->getViewSize();
        CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (CViewContainer* c = v->getParentView(); c != nullptr && c != Cadre())
            p.offset(c->getViewSize().left, c->getViewSize().top);
        return p;
    }
    // The page holding a tag's control (-1 for the main panel).
    int PageDe(int iTag) {
        CView* v = Cp().Controle(iTag);
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (v != nullptr && v->getParentView() == Cp().Conteneur(PageConteneur(k))) return k;
        return -1;
    }
    void MontrePageDe(int iTag) {
        const int k = PageDe(iTag);
        if (k >= 0) edit->SelectionAffichage((2.0f * k + 1.0f) / 14.0f);
    }
    template <class F>
    static void AutreThread(F f) {
        std::thread t(f);
        t.join();
    }

    CPluginFaux plugin;
    std::unique_ptr<Viv3Edit> edit;
};

}  // namespace

TEST_F(FenetreViv3, OuvertureConstruitLePanneauHorsEcranEtMontreLaPageStockee) {
    ERect* r = nullptr;
    ASSERT_TRUE(edit->getRect(&r));
    CBitmap* fond = CGestionBitMap::getBitmap(10000);
    ASSERT_NE(fond, nullptr);
    EXPECT_EQ(r->right, fond->getWidth());
    EXPECT_EQ(r->bottom, fond->getHeight());
    EXPECT_EQ(edit->getFrame(), nullptr);  // nothing built before open

    plugin.mValeurs[Viv3Edit::kTagPage] = 3.0f / 7.0f;  // play-mode page
    Ouvre();
    EXPECT_TRUE(edit->EstOuvert());
    EXPECT_TRUE(Cadre()->isOffscreen());
    EXPECT_EQ(Cadre()->getViewSize().width(), fond->getWidth());
    EXPECT_GT(Cp().NombrePlaces(), 200);
    EXPECT_EQ(Cp().Controle(kTagBouton)->getParentView(), Cadre());
    // One page, the stored one, stored back snapped.
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageModeJeux);
    EXPECT_FLOAT_EQ(plugin.mValeurs[Viv3Edit::kTagPage], 0.5f);
    EXPECT_FLOAT_EQ(Valeur(Viv3Edit::kTagPage), 0.5f);
    // The LED digits shown, every overlay off the frame, the pop-up made and kept aside.
    EXPECT_TRUE(SurCadre(kConteneurChiffreLed));
    for (eConteneur e : {kConteneurTexteLed, kConteneurInformation, kConteneurHelp, kConteneurAbout,
                         kConteneurChoixNouveauPreset, kConteneurEditNom, kConteneurEditRename,
                         kConteneurConfirmationPreset, kConteneurConfirmationBank, kConteneurConfirmationAllSeq,
                         kConteneurMIDI})
        EXPECT_FALSE(SurCadre(e)) << e;
    ASSERT_NE(edit->PopUp(), nullptr);
    EXPECT_FALSE(Cadre()->isChild(edit->PopUp()));
    EXPECT_TRUE(Cadre()->isKeptAside(edit->PopUp()));
    EXPECT_EQ(edit->IsFenetreOuverte(), 0);
    // The catalogue image first, the page stored, then the sequencer rows asked.
    const int iCatalogue = plugin.Cherche("InitImageDisqueRecherchePreset()");
    const int iPage = plugin.Cherche("setParameter(166, 0.5)");
    const int iLignes = plugin.Cherche("setParameter(165, 0)");
    EXPECT_GE(iCatalogue, 0);
    EXPECT_GT(iPage, iCatalogue);
    EXPECT_GT(iLignes, iPage);
    // The frame draws.
    Cadre()->draw();
}

TEST_F(FenetreViv3, SurUnPresetUsineLeBoutonSauverPrendSonAutreLook) {
    // The look change is made by open itself, before the open flag is set.
    for (int iUsine : {0, 1}) {
        plugin.mReponses["RetourneUsineCourant"] = iUsine;
        Ouvre();
        // The main panel's save button (the information overlay has another).
        CKick* k = nullptr;
        for (long i = 0; i < Cadre()->getNbViews(); ++i)
            if (auto* v = dynamic_cast<CKick*>(Cadre()->getView(i)); v != nullptr && v->getTag() == Viv3Edit::kTagSauve)
                k = v;
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->GetBackground(), CGestionBitMap::getBitmap(iUsine ? 9011 : 9010)) << iUsine;
        edit->close();
    }
}

// What open leaves before the first idle builds the menus: 264 listener
// entries (the 263 of the builders and the value pop-up), the curve switches
// at their first position, the copy button's look following the A/B selector,
// and the joystick at (870, 473) whose element follows the two stick
// parameters (62 across, 61 up).
TEST_F(FenetreViv3, ApresOuvertureEcouteursSwitchsBoutonCopieEtJoystick) {
    const struct {
        float fAB;
        int iImageCopie;
    } cas[] = {{0.25f, 9008}, {0.75f, 9009}};
    for (const auto& c : cas) {
        plugin.mValeurs[178] = c.fAB;
        Ouvre();
        const CInterfaceComposantGraphique* gui = edit->Framework();
        ASSERT_NE(gui, nullptr);
        int iEntrees = 0;
        for (int t = -1; t < 100000; ++t) iEntrees += gui->NombreEcouteurs(t);
        EXPECT_EQ(iEntrees, 264) << c.fAB;

        for (int t = 270; t <= 275; ++t) EXPECT_FLOAT_EQ(Valeur(t), 0.25f) << t;

        CKick* copie = nullptr;
        for (long i = 0; i < Cadre()->getNbViews(); ++i)
            if (auto* v = dynamic_cast<CKick*>(Cadre()->getView(i)); v != nullptr && v->getTag() == 198) copie = v;
        ASSERT_NE(copie, nullptr);
        EXPECT_EQ(copie->GetBackground(), CGestionBitMap::getBitmap(c.iImageCopie)) << c.fAB;
        edit->close();
    }

    Ouvre();
    CComposant2D* j = Cp().Joystick();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->getParentView(), Cadre());
    EXPECT_EQ(j->getViewSize().left, 870);
    EXPECT_EQ(j->getViewSize().top, 458);
    ASSERT_EQ(j->GetNbElements(), 1);
    const long w = j->getViewSize().width(), h = j->getViewSize().height();
    // 62 at 0 and 61 at 1: the element in the top-left corner; 62 at 1 and
    // 61 at 0: in the bottom-right corner.
    for (float f : {0.0f, 1.0f}) {
        plugin.mValeurs[62] = f;
        plugin.mValeurs[61] = 1.0f - f;
        Cadre()->draw();
        const CRect& r = j->GetRectElement(0);
        if (f == 0.0f) {
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
        } else {
            EXPECT_NEAR(static_cast<double>(r.right), static_cast<double>(w), 1.0);
            EXPECT_NEAR(static_cast<double>(r.bottom), static_cast<double>(h), 1.0);
        }
    }
}

TEST_F(FenetreViv3, FilsQuiPoussentPendantIdlesEtOuverturesDeLEditeur) {
    // Two threads push values, keys, rows and page changes as fast as they
    // can while the editor's thread idles and opens and closes the window;
    // after the last idle every knob shows the last value pushed for its tag.
    Ouvre();
    std::atomic<bool> bFin{false};
    std::atomic<int> iTours{0};
    float tLigne[16] = {};
    auto Pousseur = [&](int iDecalage) {
        int n = 0;
        while (!bFin.load()) {
            for (int iTag = iDecalage; iTag < 152; iTag += 2) edit->MiseAjourComposantGraphique(iTag, (n % 8) / 8.0f);
            edit->MiseAJourClavier(253, n % 128, n % 2);
            edit->MiseAJourCourbeSequencer(n % 6, tLigne, 16);
            edit->ChangementTypeComposant(199, n % 2);
            (void)edit->IsFenetreOuverte();
            ++n;
            iTours.fetch_add(1);
        }
        // The last values, pushed once the editor has stopped reopening.
        for (int iTag = iDecalage; iTag < 152; iTag += 2) edit->MiseAjourComposantGraphique(iTag, 0.5f + iTag / 1000.0f);
    };
    std::thread a(Pousseur, 0), b(Pousseur, 1);
    for (int i = 0; i < 50; ++i) {
        edit->idle();
        edit->idle();
        edit->close();
        Ouvre();
    }
    while (iTours.load() < 100) edit->idle();
    bFin.store(true);
    a.join();
    b.join();
    edit->idle();
    for (int iTag = 0; iTag < 152; ++iTag) {
        CControl* c = dynamic_cast<CControl*>(Cp().Controle(iTag));
        if (c == nullptr || dynamic_cast<CKick*>(c) != nullptr) continue;
        if (dynamic_cast<CBoutonRotatif*>(c) == nullptr) continue;
        EXPECT_FLOAT_EQ(c->getValue(), 0.5f + iTag / 1000.0f) << iTag;
    }
}

TEST_F(FenetreViv3, SansFacadeOuvrirEchoueEtNeConstruitRien) {
    // A plug-in object that is not the instrument's extension interface.
    struct CNu : AudioEffect {
        CNu() : AudioEffect(nullptr, 1, 1) {}
        void processReplacing(float**, float**, VstInt32) override {}
    } nu;
    Viv3Edit e(&nu);
    EXPECT_FALSE(e.open(nullptr));
    EXPECT_EQ(e.getFrame(), nullptr);
    EXPECT_FALSE(e.EstOuvert());
    e.idle();
    e.MiseAjourComposantGraphique(kTagBouton, 0.5f);
}

TEST_F(FenetreViv3, LaValeurDuSelecteurChoisitLaPageEtEstStockeeAuCentre) {
    Ouvre();
    const struct {
        float v;
        int k;
    } tCas[] = {{0.0f, 0},
                {std::nextafter(1.0f / 7.0f, 0.0f), 0},
                {1.0f / 7.0f, 1},
                {3.0f / 7.0f, 3},
                {6.0f / 7.0f, 6},
                {1.0f, 6}};
    for (const auto& c : tCas) {
        edit->SelectionAffichage(c.v);
        EXPECT_EQ(PagesSurCadre(), 1 << c.k) << c.v;
        EXPECT_FLOAT_EQ(plugin.mValeurs[Viv3Edit::kTagPage], (2 * c.k + 1) / 14.0f) << c.v;
        EXPECT_FLOAT_EQ(Valeur(Viv3Edit::kTagPage), (2 * c.k + 1) / 14.0f) << c.v;
    }
    // The plug-in's page change shows the page and leaves the selector and
    // the stored value alone.
    plugin.mValeurs[Viv3Edit::kTagPage] = 0.25f;
    for (const auto& c : tCas) {
        edit->MiseAJourModule(c.v);
        EXPECT_EQ(PagesSurCadre(), 1 << c.k) << c.v;
        EXPECT_FLOAT_EQ(plugin.mValeurs[Viv3Edit::kTagPage], 0.25f);
    }
}

TEST_F(FenetreViv3, FermerPuisRouvrirReconstruitToutEtMontreLaPageStockee) {
    Ouvre();
    edit->SelectionAffichage(5.5f / 7.0f);
    edit->idle();
    edit->close();
    EXPECT_EQ(edit->getFrame(), nullptr);
    EXPECT_EQ(edit->Construction(), nullptr);
    // Calls into the closed window do nothing, the reading ones answer as closed.
    edit->MiseAjourComposantGraphique(kTagBouton, 0.5f);
    edit->ChangementTypeComposant(199, 1);
    edit->MiseAJourModule(0.0f);
    edit->SelectPinMatrix(2);
    edit->draw(nullptr);
    EXPECT_EQ(edit->mouse(1, 2), 1);
    EXPECT_EQ(edit->GetIndexVST(800, 80), -1);
    float t[4] = {7, 7, 7, 7};
    edit->LectureCourbeSequencer(0, t, 4);
    edit->LectureTriggSequencer(0, t, 4);
    for (float x : t) EXPECT_EQ(x, 7.0f);
    edit->idle();

    Ouvre();
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageEntree);
    EXPECT_TRUE(SurCadre(kConteneurChiffreLed));
}

TEST_F(FenetreViv3, AppelsDUnAutreThreadAppliquesALIdleSeulement) {
    plugin.mValeurs[kTagBouton] = 0.125f;
    Ouvre();
    edit->idle();
    ASSERT_FLOAT_EQ(Valeur(kTagBouton), 0.125f);
    ASSERT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageCouverture);
    ASSERT_FALSE(edit->ReconstructionPresetsEnAttente());
    float tLigne[16];
    for (int i = 0; i < 16; ++i) tLigne[i] = i / 16.0f;
    float tLu[16];
    for (float& x : tLu) x = -5.0f;

    AutreThread([&] {
        edit->MiseAJourModule(6.5f / 7.0f);
        edit->MiseAjourComposantGraphique(kTagBouton, 0.75f);
        edit->MiseAJourCourbeSequencer(0, tLigne, 16);
        edit->MiseAjourMenuPreset();
        // The reading entries are not served off the editor's thread.
        edit->LectureCourbeSequencer(0, tLu, 16);
        EXPECT_EQ(edit->GetIndexVST(Centre(kTagBouton).x, Centre(kTagBouton).y), -1);
        EXPECT_EQ(edit->mouse(0, 0), 1);
        EXPECT_FALSE(edit->onWheel(1.0f));
    });
    for (float x : tLu) EXPECT_EQ(x, -5.0f);
    // Nothing reached the controls before the editor's idle.
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.125f);
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageCouverture);
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());

    CViv3Interface* pFacade = edit->Facade();
    edit->idle();
    EXPECT_EQ(edit->Facade(), pFacade);
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.75f);
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageEffets);
    // The page call did not touch the stored page.
    EXPECT_FLOAT_EQ(plugin.mValeurs[Viv3Edit::kTagPage], 1.0f / 14.0f);
    // The row was copied at the call and reached the display.
    tLigne[3] = 99.0f;
    edit->LectureCourbeSequencer(0, tLu, 16);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(tLu[i], i / 16.0f) << i;
    // The menu rebuild asked off-thread ran in the same idle.
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());
    // On the editor's thread the same calls act at once.
    edit->MiseAjourComposantGraphique(kTagBouton, 0.5f);
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.5f);
}

TEST_F(FenetreViv3, LesAppelsEnOrdrePassentAvantLesValeurs) {
    // The plug-in hides the LED digits and pushes a digit afterwards: the
    // digit must land on the control the ordered call left on screen.
    Ouvre();
    edit->idle();
    AutreThread([&] {
        edit->OpenCloseFenetreMIDI(1, 4);
        edit->MiseAjourComposantGraphique(kTagBouton, 0.25f);
    });
    EXPECT_FALSE(SurCadre(kConteneurMIDI));
    // The modal flag is the window's: the page is not open yet.
    EXPECT_EQ(edit->IsFenetreOuverte(), 0);
    edit->idle();
    EXPECT_TRUE(SurCadre(kConteneurMIDI));
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.25f);
    int iLu = -1;
    AutreThread([&] { iLu = edit->IsFenetreOuverte(); });
    EXPECT_EQ(iLu, 1);
    edit->OpenCloseFenetreMIDI(0, 4);
    EXPECT_FALSE(SurCadre(kConteneurMIDI));
    EXPECT_EQ(edit->IsFenetreOuverte(), 0);
}

TEST_F(FenetreViv3, FileSatureeFinitParUneResynchronisation) {
    Ouvre();
    edit->idle();
    const int n = edit->AppelsDifferes().Capacite() + 10;
    AutreThread([&] {
        for (int i = 0; i < n; ++i) edit->SelectPinMatrix(i % 8);
    });
    EXPECT_TRUE(edit->AppelsDifferes().ResynchronisationDue());
    plugin.mValeurs[kTagBouton] = 0.375f;
    const size_t iAvant = plugin.vAppels.size();
    edit->idle();
    EXPECT_FALSE(edit->AppelsDifferes().ResynchronisationDue());
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.375f);
    EXPECT_GE(plugin.Cherche("setParameter(165, 0)", static_cast<int>(iAvant)), 0);
}

TEST_F(FenetreViv3, LesAppelsStockesFenetreFermeeSontEcartesALOuverture) {
    plugin.mValeurs[kTagBouton] = 0.5f;
    AutreThread([&] {
        edit->MiseAjourComposantGraphique(kTagBouton, 0.875f);
        edit->MiseAJourModule(1.0f);
    });
    Ouvre();
    edit->idle();
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.5f);
    EXPECT_EQ(PagesSurCadre(), 1 << Viv3Edit::kPageCouverture);
}

TEST_F(FenetreViv3, LesAppelsDUnAutreThreadNAllouentRien) {
    Ouvre();
    float tLigne[32] = {};
    long iAllocations = -1;
    AutreThread([&] {
        CCompteurAllocations c;
        edit->MiseAjourComposantGraphique(kTagBouton, 0.5f);
        edit->MiseAJourClavier(253, 60, 1);
        edit->ChangementTypeComposant(199, 1);
        edit->MiseAJourTriggSequencer(1, tLigne, 32);
        edit->MiseAjourMenuPresetSequencer();
        edit->setDurty();
        edit->CheckMenuGroupe2();
        iAllocations = static_cast<long>(c.Nombre());
    });
    EXPECT_EQ(iAllocations, 0);
    edit->idle();
}

TEST_F(FenetreViv3, VueModaleDuCadreLIdleNeFaitQueDessiner) {
    Ouvre();
    edit->idle();
    Cadre()->setModalView(Cp().Controle(kTagBouton));
    AutreThread([&] { edit->MiseAjourComposantGraphique(kTagBouton, 0.625f); });
    edit->MiseAjourMenuPreset();
    edit->idle();
    EXPECT_NE(Valeur(kTagBouton), 0.625f);
    EXPECT_TRUE(edit->ReconstructionPresetsEnAttente());
    Cadre()->setModalView(nullptr);
    edit->idle();
    EXPECT_FLOAT_EQ(Valeur(kTagBouton), 0.625f);
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());
}

TEST_F(FenetreViv3, IdleConstruitLesMenusEtMouseFermeLAide) {
    Ouvre();
    EXPECT_TRUE(edit->ReconstructionPresetsEnAttente());
    edit->idle();
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());
    edit->MiseAjourMenuPreset();
    EXPECT_TRUE(edit->ReconstructionPresetsEnAttente());
    edit->idle();
    EXPECT_FALSE(edit->ReconstructionPresetsEnAttente());

    // The Help overlay closes on the old mouse entry, and its switch goes back.
    edit->Commandes().MontreOverlay(kConteneurHelp, true);
    edit->MiseAjourComposantGraphique(Viv3Edit::kTagHelp, 1.0f);
    ASSERT_GT(Valeur(Viv3Edit::kTagHelp), 0.5f);
    ASSERT_TRUE(SurCadre(kConteneurHelp));
    ASSERT_EQ(edit->IsFenetreOuverte(), 1);
    EXPECT_EQ(edit->mouse(5, 5), 1);
    EXPECT_FALSE(SurCadre(kConteneurHelp));
    EXPECT_EQ(edit->IsFenetreOuverte(), 0);
    EXPECT_LT(Valeur(Viv3Edit::kTagHelp), 0.5f);  // the switch's off position
    EXPECT_EQ(edit->mouse(5, 5), 1);
}

TEST_F(FenetreViv3, LaPageMidiEclaireSonMenuSousLaSouris) {
    Ouvre();
    edit->idle();
    const int iSurvole = edit->DernierIndexSurvole();
    edit->OpenCloseFenetreMIDI(1, 7);
    ASSERT_EQ(edit->IsFenetreOuverte(), 1);
    CView* menu = Cp().Controle(Viv3Edit::kTagMenuMidi);
    ASSERT_NE(menu, nullptr);
    // The menu's look is 0 while the mouse is over it (this panel's look for
    // it has one face), and 1 again once it leaves.
    Cadre()->setCurrentMouseLocation(Centre(Viv3Edit::kTagMenuMidi));
    edit->idle();
    EXPECT_TRUE(edit->SourisSurMenuMidi());
    Cadre()->setCurrentMouseLocation(CPoint(Centre(Viv3Edit::kTagMenuMidi).x, 2));
    edit->idle();
    EXPECT_FALSE(edit->SourisSurMenuMidi());
    // The hover step does not run under the modal page.
    EXPECT_EQ(edit->DernierIndexSurvole(), iSurvole);
}

TEST_F(FenetreViv3, PositionDuPopUpAutourDesLimitesFixes) {
    Ouvre();
    // The pop-up's size for its text (the same text each time).
    Cadre()->setCurrentMouseLocation(Centre(kTagBouton));
    edit->SetPositionPopUp(5, 0, -1);
    const long w = edit->PopUp()->getViewSize().width(), h = edit->PopUp()->getViewSize().height();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // A point over a view of the frame where the pop-up falls on the wanted sides.
    auto Point = [&](bool bGauche, bool bDessous) {
        for (long y = 0; y < Cadre()->getViewSize().height(); y += 3)
            for (long x = 0; x < Cadre()->getViewSize().width(); x += 3) {
                const CPoint p(x, y);
                if ((x + w + 15 >= 490) == bGauche && (y - h < 45) == bDessous && Cadre()->getViewAt(p) != nullptr &&
                    Cadre()->getViewAt(p) != edit->PopUp())
                    return p;
            }
        ADD_FAILURE() << "no view where the case needs one";
        return CPoint();
    };
    // Right of the pointer left of x 490, else left of it; above the pointer
    // when it stands at least its height below y 45, else below.
    for (bool bGauche : {false, true})
        for (bool bDessous : {false, true}) {
            edit->SetPositionPopUp(-1, 0, 0);
            const CPoint m = Point(bGauche, bDessous);
            Cadre()->setCurrentMouseLocation(m);
            edit->SetPositionPopUp(5, 0, -1);
            ASSERT_TRUE(edit->PopUpAffiche());
            ASSERT_TRUE(Cadre()->isChild(edit->PopUp()));
            const int x = static_cast<int>(bGauche ? m.x - 15 - w : m.x + 15);
            const int y = static_cast<int>(bDessous ? m.y + h + 15 : m.y - 15 - h);
            EXPECT_EQ(edit->DernierePositionPopUpX(), x) << m.x << "," << m.y;
            EXPECT_EQ(edit->DernierePositionPopUpY(), y) << m.x << "," << m.y;
            Cadre()->draw();
            EXPECT_EQ(edit->PopUp()->getViewSize().left, x);
            EXPECT_EQ(edit->PopUp()->getViewSize().top, y);
        }
    // No view under the pointer: the last place again.
    const int xAvant = edit->DernierePositionPopUpX(), yAvant = edit->DernierePositionPopUpY();
    edit->SetPositionPopUp(-1, 0, 0);
    Cadre()->setCurrentMouseLocation(CPoint(-40, -40));
    edit->SetPositionPopUp(5, 0, -1);
    EXPECT_EQ(edit->DernierePositionPopUpX(), xAvant);
    EXPECT_EQ(edit->DernierePositionPopUpY(), yAvant);
    // Hidden: off the frame, kept aside.
    edit->SetPositionPopUp(-1, 0, 0);
    EXPECT_FALSE(edit->PopUpAffiche());
    EXPECT_FALSE(Cadre()->isChild(edit->PopUp()));
    EXPECT_TRUE(Cadre()->isKeptAside(edit->PopUp()));
    // The parameter set.
    for (int i : {0, 50, 106, 108, 109, 110, 128}) EXPECT_TRUE(Viv3Edit::IsIndexPopup(i)) << i;
    for (int i : {-1, 107, 111, 127, 129, 151, 298}) EXPECT_FALSE(Viv3Edit::IsIndexPopup(i)) << i;
}

TEST_F(FenetreViv3, LePopUpDeSurvolApresSixToursSurUnParametreDeLEnsemble) {
    plugin.mValeurs[181] = 1.0f;
    plugin.mValeurs[183] = 1.0f;
    Ouvre();
    edit->idle();
    for (int iTag : {107, 111}) {
        if (Cp().Controle(iTag) == nullptr) continue;
        MontrePageDe(iTag);
        Cadre()->setCurrentMouseLocation(Centre(iTag));
        for (int t = 0; t < 10; ++t) edit->idle();
        EXPECT_EQ(edit->DernierIndexSurvole(), iTag);
        EXPECT_FALSE(edit->PopUpAffiche()) << iTag;
    }
    ASSERT_NE(Cp().Controle(128), nullptr);
    MontrePageDe(128);
    Cadre()->setCurrentMouseLocation(Centre(128));
    for (int t = 0; t < 5; ++t) edit->idle();
    EXPECT_FALSE(edit->PopUpAffiche());
    edit->idle();
    EXPECT_TRUE(edit->PopUpAffiche());
    EXPECT_TRUE(Cadre()->isChild(edit->PopUp()));
    // Leaving for nothing hides it.
    Cadre()->setCurrentMouseLocation(CPoint(-50, -50));
    edit->idle();
    EXPECT_FALSE(edit->PopUpAffiche());
    EXPECT_EQ(edit->DernierIndexSurvole(), -1);
}

TEST_F(FenetreViv3, SansSurvolLePopUpSuitLeGlisser) {
    plugin.mValeurs[181] = 1.0f;
    plugin.mValeurs[183] = 0.0f;
    Ouvre();
    edit->idle();
    MontrePageDe(kTagBouton);
    Cadre()->setCurrentMouseLocation(Centre(kTagBouton));
    for (int t = 0; t < 10; ++t) edit->idle();
    EXPECT_FALSE(edit->PopUpAffiche());
    // A drag of that knob: the pop-up at once, for the pressed parameter.
    Cadre()->setCurrentMouseLocation(CPoint(-50, -50));
    edit->idle();
    plugin.mReponses["RetourneIndexEnCours"] = kTagBouton;
    edit->controlBeginEdit(nullptr);
    edit->idle();
    EXPECT_TRUE(edit->PopUpAffiche());
    EXPECT_EQ(edit->DernierIndexSurvole(), kTagBouton);
    edit->controlEndEdit(nullptr);
    // Once the drag ends, another control hides it.
    Cadre()->setCurrentMouseLocation(Centre(15));
    edit->idle();
    EXPECT_FALSE(edit->PopUpAffiche());
}

TEST_F(FenetreViv3, LesMatricesDeLaPageSEclairentEnCroix) {
    Ouvre();
    edit->SelectionAffichage(2.5f / 7.0f);
    ASSERT_TRUE(edit->PageAffichee(Viv3Edit::kPageMatrice));
    CMatriceSwitch* m164 = Cp().Matrice(164);
    CMatriceSwitch* m162 = Cp().Matrice(162);
    ASSERT_NE(m164, nullptr);
    ASSERT_NE(m162, nullptr);
    const CRect& r = m164->getViewSize();
    const int ox = Cp().OrigineX(kConteneurMatrice), oy = Cp().OrigineY(kConteneurMatrice);
    // The hit cell of row l, column c, in the frame.
    auto Cellule = [&](int l, int c) { return CPoint(ox + r.left + 9 + 9 * c, oy + r.top + 8 + 9 * l); };
    const struct {
        int l, c;
        int iLigne, iColonne, iEtat;  // what matrix 162 shows
    } tCas[] = {{1, 2, 1, -1, 1}, {4, 2, -1, -1, -1}, {1, 0, -1, 0, 1}, {0, 3, 0, -1, 1}};
    for (const auto& c : tCas) {
        Cadre()->setCurrentMouseLocation(Cellule(c.l, c.c));
        edit->idle();
        ASSERT_EQ(m164->GetLigneEclairee(), c.l);
        ASSERT_EQ(m164->GetColonneEclairee(), c.c);
        EXPECT_EQ(m162->GetLigneEclairee(), c.iLigne) << c.l << "," << c.c;
        EXPECT_EQ(m162->GetColonneEclairee(), c.iColonne) << c.l << "," << c.c;
        EXPECT_EQ(m162->GetEtatEclaire(), c.iEtat) << c.l << "," << c.c;
    }
}

TEST_F(FenetreViv3, LaffichageDuSequencerRecoitLesLignes) {
    Ouvre();
    ASSERT_NE(Cp().AffichageCourbe(), nullptr);
    float tCourbe[16], tTrigg[16];
    for (int i = 0; i < 16; ++i) {
        tCourbe[i] = (i % 5) / 4.0f;
        tTrigg[i] = (i % 2) ? 1.0f : 0.0f;
    }
    edit->MiseAJourCourbeSequencer(2, tCourbe, 16);
    edit->MiseAJourTriggSequencer(1, tTrigg, 16);
    edit->SelectEditSequencer(1);
    edit->SelectCourbe(2, 1);
    edit->SelectZoomOctave(1, 0.5f);
    edit->MiseAJourTimeSlotSequencer(3);
    edit->MiseAJourTempsStep(0.5f, 0);
    float tLu[16] = {}, tLuT[16] = {};
    edit->LectureCourbeSequencer(2, tLu, 16);
    edit->LectureTriggSequencer(1, tLuT, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(tLu[i], tCourbe[i]) << i;
        EXPECT_FLOAT_EQ(tLuT[i], tTrigg[i]) << i;
    }
}

TEST_F(FenetreViv3, LaFabriqueDonneLaFenetre) {
    std::unique_ptr<AEffEditor> e(CreationEditeurViv3(&plugin));
    ASSERT_NE(e, nullptr);
    EXPECT_NE(dynamic_cast<Viv3Edit*>(e.get()), nullptr);
    EXPECT_NE(dynamic_cast<CInterfaceEditeurViv3*>(e.get()), nullptr);
}

// The panel's idle runs the plug-in's display refresh through the
// editor-facing interface, once per idle, not while a modal page is up nor
// while the window is closed.
TEST_F(FenetreViv3, LIdleAppelleCeluiDuPluginParSonInterface) {
    edit->idle();
    EXPECT_EQ(plugin.iIdleFunction, 0) << "closed";
    Ouvre();
    const int n = plugin.iIdleFunction;
    edit->idle();
    edit->idle();
    EXPECT_EQ(plugin.iIdleFunction, n + 2);
    edit->OpenCloseFenetreMIDI(1, 0);
    ASSERT_NE(edit->IsFenetreOuverte(), 0);
    edit->idle();
    EXPECT_EQ(plugin.iIdleFunction, n + 2) << "a modal page is up";
    edit->OpenCloseFenetreMIDI(0, 0);
    edit->idle();
    EXPECT_EQ(plugin.iIdleFunction, n + 3);
}

TEST_F(FenetreViv3, VingtOuverturesEtFermeturesNeLaissentRien) {
    // Under the sanitizer build the leak check sees what the cycles leave.
    const int iInstances = CGestionBitMap::NombreInstances();
    for (int i = 0; i < 20; ++i) {
        Ouvre();
        edit->SelectionAffichage((i % 7 + 0.5f) / 7.0f);
        edit->idle();
        if (i % 3 == 0) edit->Commandes().MontreOverlay(kConteneurAbout, true);
        if (i % 4 == 0) edit->OpenCloseFenetreMIDI(1, 0);
        edit->close();
        EXPECT_EQ(edit->getFrame(), nullptr);
    }
    EXPECT_EQ(CGestionBitMap::NombreInstances(), iInstances);
    edit.reset();
    EXPECT_EQ(CGestionBitMap::NombreInstances(), iInstances - 1);
}

// The faces of the browser and library menus are the plug-in's texts of the
// applied state (202 group, 203 bank, 208 preset with its modified mark,
// 204 and 205 the matrix and sequencer presets with theirs), not their
// entries' titles; they are computed again when the plug-in's applied-state
// generation moves, when the plug-in pushes one of those texts, and after a
// resynchronisation, which leaves the menus' current entries to the ticks.
TEST_F(FenetreViv3, LesFacesDesMenusSontLesTextesDeLEtatApplique) {
    plugin.mReponses["RetourneNombrePresetMatrice"] = 3;
    plugin.mReponses["RetournePresetMatriceCourant"] = 2;
    plugin.mReponses["RetourneNombrePresetSequencer"] = 1;
    plugin.mTextes["RetourneNomPresetMatrice"] = "Init";
    plugin.mTextes["RetourneNomPresetSequencer"] = "Init";
    auto Textes = [&](const char* sGroupe, const char* sPreset, const char* sMatrice, const char* sSequence) {
        plugin.mTextesValeur[GROUPE_BAS] = sGroupe;
        plugin.mTextesValeur[GROUPE_HAUT] = "VORA-lab";
        plugin.mTextesValeur[INFO_NOM] = sPreset;
        plugin.mTextesValeur[NOM_PRESET_MATRICE] = sMatrice;
        plugin.mTextesValeur[NOM_PRESET_SEQUENCER] = sSequence;
    };
    auto Face = [&](int iTag) { return std::string(Cp().Menu(iTag)->TexteFace()); };
    auto Faces = [&] {
        return Face(MENU_BANQUE) + "|" + Face(MENU_GROUPE) + "|" + Face(MENU_PRESET) + "|" +
               Face(MENU_MATRICE_PANNEAU) + "|" + Face(MENU_MATRICE_PAGE) + "|" + Face(MENU_SEQUENCER);
    };
    Textes("Lead", "Cross Lead", "Init", "Init");
    Ouvre();
    edit->idle();
    EXPECT_EQ(Faces(), " VORA-lab| Lead| Cross Lead| Init| Init| Init");

    // The state changes where it plays; nothing is said yet: the faces stay.
    Textes("Bass", "Round Bass*", "Init*", "Init*");
    edit->idle();
    EXPECT_EQ(Faces(), " VORA-lab| Lead| Cross Lead| Init| Init| Init");
    // The applied-state generation moves: every face at the next idle.
    ++plugin.iGenerationAppliquee;
    edit->idle();
    EXPECT_EQ(Faces(), " VORA-lab| Bass| Round Bass*| Init*| Init*| Init*");

    // A modified mark the plug-in pushes from another thread (208): at the idle.
    Textes("Bass", "Round Bass", "Init", "Init");
    AutreThread([&] { edit->MiseAjourComposantGraphique(INFO_NOM, 0.0f); });
    edit->idle();
    EXPECT_EQ(Faces(), " VORA-lab| Bass| Round Bass| Init| Init| Init");

    // A resynchronisation does not put the menus on entry 0 (the value 0
    // their tags read): the current matrix preset stays ticked and current.
    ASSERT_EQ(Cp().Menu(MENU_MATRICE_PANNEAU)->getCurrent(), 2);
    AutreThread([&] {
        for (int i = 0; i < edit->AppelsDifferes().Capacite() + 10; ++i) edit->SelectPinMatrix(i % 8);
    });
    edit->idle();
    for (int iTag : {MENU_MATRICE_PANNEAU, MENU_MATRICE_PAGE}) {
        EXPECT_EQ(Cp().Menu(iTag)->getCurrent(), 2) << iTag;
        EXPECT_TRUE(Cp().Menu(iTag)->isCheckedEntry(2)) << iTag;
    }
    EXPECT_EQ(Faces(), " VORA-lab| Bass| Round Bass| Init| Init| Init");
}

// The information overlay's name field reads the program's name (208)
// without the face's modified mark, is told when it changes, and a rename
// typed into it still goes out under its own tag (219), from the name
// without the mark.
TEST_F(FenetreViv3, LeNomDeLaFenetreInformationNePortePasLaMarqueDeModification) {
    plugin.mTextesValeur[COURANT_NOM] = "Init";
    plugin.mTextesValeur[INFO_NOM] = "Init";
    Ouvre();
    edit->idle();
    auto* champ = dynamic_cast<CEditTexte*>(Cp().Controle(COURANT_NOM));
    ASSERT_NE(champ, nullptr);
    EXPECT_EQ(champ->getTag(), COURANT_NOM);
    auto Texte = [&] {
        char s[256] = {};
        champ->getText(s);
        return std::string(s);
    };
    plugin.mTextesValeur[INFO_NOM] = "Zork*";
    AutreThread([&] { edit->MiseAjourComposantGraphique(INFO_NOM, 0.0f); });
    edit->idle();
    EXPECT_EQ(Texte(), "Zork");
    champ->takeFocus();
    EXPECT_EQ(Texte(), "Zork");
}

#endif  // VORA_MANIFESTE_IMAGES
