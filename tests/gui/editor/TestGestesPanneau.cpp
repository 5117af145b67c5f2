// The edit gestures a host records from the panel on the instrument itself:
// the build's editor opened headless on a real plug-in object, driven
// through the injector, with a host that logs begin (43), automate (0) and
// end (44) with their index and value. For each kind of control the log of
// its parameter reads begin, values each different from the one before,
// end; closing the editor in a drag still ends the gesture; the wheel goes
// where a click goes; a name typed into a field starts from the field's
// name and is stored as typed.

#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CBoutonLineaire.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CBoutonRotatifDouble.h"
#include "gui/toolkit/CComposant2D.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CSwitch.h"
#include "gui/toolkit/CSwitchXPos.h"
#include "gui/toolkit/CPopUp.h"
#include "platform/vstgui/CDrawContext.h"
#include "gui/editor/CCommandesPanneauCommun.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CInjecteurEvenements.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "presets/PatchUsine.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#ifdef VORA_MANIFESTE_IMAGES

using namespace VSTGUI;

namespace {

struct stGeste {
    VstInt32 iOpcode;
    VstInt32 iIndex;
    float fValeur;
};
std::mutex gVerrou;
std::vector<stGeste> gJournal;

VstIntPtr HoteGestes(AEffect*, VstInt32 iOpcode, VstInt32 iIndex, VstIntPtr, void*, float fOpt) {
    if (iOpcode == audioMasterVersion) return 2400;
    if (iOpcode == audioMasterAutomate || iOpcode == audioMasterBeginEdit || iOpcode == audioMasterEndEdit) {
        std::lock_guard<std::mutex> l(gVerrou);
        gJournal.push_back({iOpcode, iIndex, fOpt});
    }
    return 0;
}

// Between a control and the editor: logs what the control tells (as the
// host would for a host parameter) and passes it on.
constexpr int iTagZoom = 173;

class CEcouteurRelais : public CControlListener {
public:
    explicit CEcouteurRelais(CControlListener* suite) : pSuite(suite) {}
    void valueChanged(CControl* c) override {
        gJournal.push_back({audioMasterAutomate, static_cast<VstInt32>(c->getTag()), c->getValue()});
        pSuite->valueChanged(c);
    }
    void controlBeginEdit(CControl* c) override {
        gJournal.push_back({audioMasterBeginEdit, static_cast<VstInt32>(c->getTag()), 0.0f});
        pSuite->controlBeginEdit(c);
    }
    void controlEndEdit(CControl* c) override {
        gJournal.push_back({audioMasterEndEdit, static_cast<VstInt32>(c->getTag()), 0.0f});
        pSuite->controlEndEdit(c);
    }

    CControlListener* Suite() const { return pSuite; }

private:
    CControlListener* pSuite;
};

class GestesPanneau : public CSuiteRessourcesPanneau {
protected:
    void SetUp() override {
        CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        stOptionsViv3 o;
        o.iModeMinuterie = CMinuterie::eMode::Manuel;
        p = std::make_unique<CViv3>(HoteGestes, o);
        ASSERT_TRUE(p->EstConstruit());
        p->PresetDefault();
        patch_usine::Applique(p->ProgrammeCourant());
        p->TicMinuterie();
        e = p->getAeffect();
        edit = dynamic_cast<Viv3Edit*>(p->getEditor());
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(Dispatch(effEditOpen), 1);
        injecteur = std::make_unique<CInjecteurEvenements>(edit->getFrame());
        Dispatch(effEditIdle);
        Efface();
    }
    void TearDown() override {
        if (edit != nullptr && edit->EstOuvert()) Dispatch(effEditClose);
        p.reset();
    }

    VstIntPtr Dispatch(VstInt32 iOpcode) { return e->dispatcher(e, iOpcode, 0, 0, nullptr, 0.0f); }
    CConstructionPanneau& Cp() { return *edit->Construction(); }
    static void Efface() {
        std::lock_guard<std::mutex> l(gVerrou);
        gJournal.clear();
    }
    // The log of one index.
    static std::vector<stGeste> Journal(int iIndex) {
        std::lock_guard<std::mutex> l(gVerrou);
        std::vector<stGeste> v;
        for (const stGeste& g : gJournal)
            if (g.iIndex == iIndex) v.push_back(g);
        return v;
    }
    static int NombreValeurs() {
        std::lock_guard<std::mutex> l(gVerrou);
        int n = 0;
        for (const stGeste& g : gJournal) n += g.iOpcode == audioMasterAutomate ? 1 : 0;
        return n;
    }
    // Begin, at least iMin values each different from the one before (the
    // first from the value before the gesture), end.
    static void VerifieGeste(int iIndex, float fAvant, int iMin, const std::string& sCas) {
        const std::vector<stGeste> v = Journal(iIndex);
        ASSERT_GE(v.size(), static_cast<size_t>(2 + iMin)) << sCas;
        EXPECT_EQ(v.front().iOpcode, audioMasterBeginEdit) << sCas;
        EXPECT_EQ(v.back().iOpcode, audioMasterEndEdit) << sCas;
        float fPrecedente = fAvant;
        for (size_t i = 1; i + 1 < v.size(); ++i) {
            EXPECT_EQ(v[i].iOpcode, audioMasterAutomate) << sCas << " entry " << i;
            EXPECT_NE(v[i].fValeur, fPrecedente) << sCas << " entry " << i;
            fPrecedente = v[i].fValeur;
        }
    }

    // A view's container offset in the frame (the top-left corner of the
    // container it sits in).
    CPoint Origine(CView* v) {
        CPoint c(0, 0);
        for (CViewContainer* parent = v->getParentView(); parent != nullptr && parent != edit->getFrame();
             parent = parent->getParentView())
            c.offset(parent->getViewSize().left, parent->getViewSize().top);
        return c;
    }
    CPoint Centre(const CRect& r, CView* v) {
        const CPoint o = Origine(v);
        return CPoint(o.x + (r.left + r.right) / 2, o.y + (r.top + r.bottom) / 2);
    }
    // Shows the page that holds a view (nothing for the main panel).
    void MontrePageDe(CView* v) {
        static const eConteneur t[] = {kConteneurCouverture, kConteneurModules, kConteneurMatrice, kConteneurModeJeux,
                                       kConteneurSequencer,  kConteneurEntree,  kConteneurEffets};
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (v->getParentView() == Cp().Conteneur(t[k])) {
                edit->SelectionAffichage((2.0f * k + 1.0f) / 14.0f);
                Dispatch(effEditIdle);
            }
    }
    // A click on the control of a tag inside a shown overlay.
    void CliqueDans(eConteneur eQuel, int iTag) {
        CViewContainer* overlay = Cp().Conteneur(eQuel);
        ASSERT_NE(overlay, nullptr);
        for (long i = 0; i < overlay->getNbViews(); ++i)
            if (auto* k = dynamic_cast<CControl*>(overlay->getView(i)); k != nullptr && k->getTag() == iTag) {
                const CPoint c = Centre(k->getViewSize(), k);
                injecteur->Clic(c.x, c.y);
                return;
            }
        ADD_FAILURE() << "no control " << iTag << " in the overlay";
    }
    // The first host parameter's control of a kind, shown.
    template <typename T>
    T* Premier(std::function<bool(T*)> fCondition = nullptr) {
        for (int iTag = 0; iTag < CViv3::kNbParametres; ++iTag) {
            T* c = dynamic_cast<T*>(Cp().Controle(iTag));
            if (c == nullptr || (fCondition && !fCondition(c))) continue;
            MontrePageDe(c);
            return c;
        }
        return nullptr;
    }

    CEnvironnementPresets env;
    std::unique_ptr<CViv3> p;
    AEffect* e = nullptr;
    Viv3Edit* edit = nullptr;
    std::unique_ptr<CInjecteurEvenements> injecteur;
};

}  // namespace

// Each kind of control, dragged or clicked as a hand does: its parameter's
// log is one gesture holding changing values only (a knob dragged far past
// its end of travel sends its last value once).
TEST_F(GestesPanneau, ChaqueControleDonneUnGesteAuxValeursQuiChangent) {
    // A knob: 300 pixels up from a quarter, past the top.
    CBoutonRotatif* k = Premier<CBoutonRotatif>();
    ASSERT_NE(k, nullptr);
    const int iBouton = static_cast<int>(k->getTag());
    p->setParameter(iBouton, 0.25f);
    Dispatch(effEditIdle);
    CPoint c = Centre(k->getViewSize(), k);
    injecteur->Glisse(c.x, c.y, c.x, c.y - 300, 2, 30);
    EXPECT_FLOAT_EQ(p->getParameter(iBouton), 1.0f);
    VerifieGeste(iBouton, 0.25f, 2, "knob");
    const std::vector<stGeste> v = Journal(iBouton);
    EXPECT_FLOAT_EQ(v[v.size() - 2].fValeur, 1.0f);

    // A two-position switch, clicked.
    Efface();
    CSwitch* s = Premier<CSwitch>([](CSwitch* x) { return x->getBackground() != nullptr; });
    ASSERT_NE(s, nullptr);
    const int iSwitch = static_cast<int>(s->getTag());
    float fAvant = p->getParameter(iSwitch);
    c = Centre(s->getViewSize(), s);
    injecteur->Clic(c.x, c.y);
    VerifieGeste(iSwitch, fAvant, 1, "switch");

    // The filter's multi-position switch, clicked at the top and at the
    // bottom of its hit area: the press's value inside the gesture.
    for (const bool bHaut : {true, false}) {
        Efface();
        auto* m = dynamic_cast<CSwitchXPos*>(Cp().Controle(119));
        ASSERT_NE(m, nullptr);
        MontrePageDe(m);
        fAvant = p->getParameter(119);
        const CRect z = m->ZoneAppui();
        const CPoint o = Origine(m);
        injecteur->Clic(o.x + (z.left + z.right) / 2, o.y + (bHaut ? z.top + 1 : z.bottom - 1));
        if (p->getParameter(119) != fAvant) VerifieGeste(119, fAvant, 1, bHaut ? "119 top" : "119 bottom");
    }
    EXPECT_EQ(Journal(119).size(), 3u) << "the second click changes the position";

    // The dual knob's centre, dragged 300 pixels up.
    Efface();
    CBoutonRotatifDouble* d = Premier<CBoutonRotatifDouble>();
    ASSERT_NE(d, nullptr);
    const int iCentre = d->TagCentre();
    p->setParameter(iCentre, 0.5f);
    Dispatch(effEditIdle);
    c = Origine(d);
    c.offset(d->PointCentre().x, d->PointCentre().y);
    injecteur->Glisse(c.x, c.y, c.x, c.y - 300, 2, 30);
    EXPECT_FLOAT_EQ(p->getParameter(iCentre), 1.0f);
    VerifieGeste(iCentre, 0.5f, 2, "dual knob centre");

    // The panel's slider (the sequencer's zoom, a value of the panel, not
    // of the host: what it tells its listener is logged), its handle
    // dragged 300 pixels along its travel and past its end.
    Efface();
    CBoutonLineaire* l = Cp().FaderSequencer();
    ASSERT_NE(l, nullptr);
    MontrePageDe(l);
    // Its travel: the display magnified four times.
    edit->ChangementTypeComposant(iTagZoom, 1);
    Dispatch(effEditIdle);
    const int iFader = static_cast<int>(l->getTag());
    CEcouteurRelais relais(l->getListener());
    l->setListener(&relais);
    fAvant = l->getValue();
    c = Centre(l->RectPoignee(), l);
    const bool bHorizontal = l->getViewSize().width() > l->getViewSize().height();
    injecteur->Glisse(c.x, c.y, bHorizontal ? c.x - 300 : c.x, bHorizontal ? c.y : c.y + 300, 2, 30);
    l->setListener(relais.Suite());
    ASSERT_NE(l->getValue(), fAvant);
    VerifieGeste(iFader, fAvant, 1, "slider");

    // The joystick: its element dragged; both of its parameters.
    Efface();
    CComposant2D* j = Cp().Joystick();
    ASSERT_NE(j, nullptr);
    ASSERT_GT(j->GetNbElements(), 0);
    MontrePageDe(j);
    const CRect r = j->GetRectElement(0);
    const CPoint o = Origine(j);
    const long x0 = o.x + j->getViewSize().left + (r.left + r.right) / 2;
    const long y0 = o.y + j->getViewSize().top + (r.top + r.bottom) / 2;
    const float fX = p->getParameter(j->TagX(0)), fY = p->getParameter(j->TagY(0));
    injecteur->Glisse(x0, y0, x0 + 25, y0 - 20, 2, 10);
    VerifieGeste(j->TagX(0), fX, 1, "joystick x");
    VerifieGeste(j->TagY(0), fY, 1, "joystick y");
}

// The editor closed in the middle of a drag: the host gets the end.
TEST_F(GestesPanneau, FermerPendantUnGlisseTermineLeGeste) {
    CBoutonRotatif* k = Premier<CBoutonRotatif>();
    ASSERT_NE(k, nullptr);
    const int iBouton = static_cast<int>(k->getTag());
    p->setParameter(iBouton, 0.25f);
    Dispatch(effEditIdle);
    const CPoint c = Centre(k->getViewSize(), k);
    injecteur->Appui(c.x, c.y);
    injecteur->Deplacement(c.x, c.y - 20);
    injecteur->Deplacement(c.x, c.y - 40);
    injecteur.reset();
    Dispatch(effEditClose);
    VerifieGeste(iBouton, 0.25f, 2, "closed in a drag");
}

// The wheel over the levers 111 and 119, which lie over knobs: a click
// there moves the lever, so the wheel turns nothing beneath it; over a
// knob's own hit area it turns that knob.
TEST_F(GestesPanneau, LaMoletteVaOuVaLeClic) {
    for (int iLevier : {111, 119}) {
        auto* m = dynamic_cast<CSwitchCommun*>(Cp().Controle(iLevier));
        ASSERT_NE(m, nullptr) << iLevier;
        MontrePageDe(m);
        auto* x = dynamic_cast<CSwitchXPos*>(m);
        const CRect z = x != nullptr ? x->ZoneAppui() : m->getViewSize();
        const CPoint o = Origine(m);
        Efface();
        for (long dy : {1L, 8L}) {
            for (long y = o.y + z.top + dy; y < o.y + z.bottom; y += 10)
                for (long x = o.x + z.left + 1; x < o.x + z.right; x += 4) injecteur->Molette(x, y, 1.0f);
        }
        EXPECT_EQ(NombreValeurs(), 0) << "the wheel over lever " << iLevier;
    }
    CBoutonRotatif* k = Premier<CBoutonRotatif>();
    ASSERT_NE(k, nullptr);
    const int iBouton = static_cast<int>(k->getTag());
    p->setParameter(iBouton, 0.5f);
    Dispatch(effEditIdle);
    Efface();
    const CPoint c = Centre(k->getViewSize(), k);
    EXPECT_TRUE(injecteur->Molette(c.x, c.y, 1.0f));
    EXPECT_GT(p->getParameter(iBouton), 0.5f);
    VerifieGeste(iBouton, 0.5f, 1, "wheel on a knob");
}

// The matrix preset's name field reads the name with its modified mark;
// an edit starts from the name alone, and the typed name is stored exactly
// (a factory preset's name makes a user copy of that name).
TEST_F(GestesPanneau, UnNomTapeDansLeChampDeLaMatriceEstStockeTelQuel) {
    p->ChangePresetMatrice(1);
    p->ProgrammeCourant().mParametres.iModifieMatrice = 1;
    auto* champ = dynamic_cast<CEditTexte*>(Cp().Controle(204));
    ASSERT_NE(champ, nullptr);
    MontrePageDe(champ);
    injecteur->Rendu();
    EXPECT_STREQ(champ->getText(), "Diagonal*");
    const CPoint c = Centre(champ->getViewSize(), champ);
    injecteur->Clic(c.x, c.y);
    ASSERT_TRUE(champ->EstEnEdition());
    EXPECT_STREQ(champ->getText(), "Diagonal");
    injecteur->Tape(" 2");
    char sNom[64] = {};
    p->RetourneNomPresetMatrice(sNom, p->ProgrammeCourant().mParametres.iNumPresetMatrice);
    EXPECT_STREQ(sNom, "Diagonal 2");
    EXPECT_GE(p->ProgrammeCourant().mParametres.iNumPresetMatrice, 3) << "a user copy";
    Dispatch(effEditIdle);
    injecteur->Rendu();
    EXPECT_STREQ(champ->getText(), "Diagonal 2");
}

// Save on the information overlay of a factory preset stores a user copy
// named apart from it: both stand in the browser, the copy current.
TEST_F(GestesPanneau, LaSauvegardeDUnPresetUsineNommeSaCopie) {
    ASSERT_NE(p->RetourneUsineCourant(), 0);
    const std::string sUsine = p->ParamToValue(219);
    // The information key, then the overlay's save key.
    CView* info = Cp().Controle(200);
    ASSERT_NE(info, nullptr);
    CPoint c = Centre(info->getViewSize(), info);
    injecteur->Clic(c.x, c.y);
    ASSERT_TRUE(Cp().Affiche(kConteneurInformation));
    CViewContainer* overlay = Cp().Conteneur(kConteneurInformation);
    CView* save = nullptr;
    for (long i = 0; i < overlay->getNbViews(); ++i)
        if (auto* k = dynamic_cast<CControl*>(overlay->getView(i)); k != nullptr && k->getTag() == 199) save = k;
    ASSERT_NE(save, nullptr);
    c = Centre(save->getViewSize(), save);
    injecteur->Clic(c.x, c.y);
    EXPECT_FALSE(Cp().Affiche(kConteneurInformation));
    EXPECT_EQ(p->RetourneUsineCourant(), 0);
    EXPECT_EQ(std::string(p->ParamToValue(219)), sUsine + " 1");
    // Both names in the browser.
    std::vector<std::string> vNoms;
    for (int t = 0; t < p->RetourneNombreGroupe(8, -1); ++t)
        for (int s = 0; s < p->RetourneNombreSousGroupe(8, t); ++s)
            for (int q = 0; q < p->RetourneNombrePreset(7, s, t); ++q) {
                char a[64], b[64], n[64];
                p->RetourneNomPreset(a, b, n, s, t, q);
                vNoms.push_back(n);
            }
    EXPECT_NE(std::find(vNoms.begin(), vNoms.end(), sUsine), vNoms.end());
    EXPECT_NE(std::find(vNoms.begin(), vNoms.end(), sUsine + " 1"), vNoms.end());
}

// A page tab clicked while a modal overlay is open lights but changes no
// page; once the overlay is closed, a click on that same tab shows its
// page (the selector tells every click, its held position included).
TEST_F(GestesPanneau, UnOngletCliqueSousUnOverlayMarcheApresSaFermeture) {
    auto* onglets = dynamic_cast<CSwitchXPos*>(Cp().Controle(Viv3Edit::kTagPage));
    ASSERT_NE(onglets, nullptr);
    // The point of tab k: positions count from the left (or the bottom).
    auto onglet = [&](int k) {
        const CRect z = onglets->ZoneAppui();
        const CPoint o = Origine(onglets);
        const bool bHorizontal = z.width() > z.height();
        const long n = Viv3Edit::kNombrePages;
        return bHorizontal ? CPoint(o.x + z.left + (2 * k + 1) * z.width() / (2 * n), o.y + (z.top + z.bottom) / 2)
                           : CPoint(o.x + (z.left + z.right) / 2, o.y + z.bottom - (2 * k + 1) * z.height() / (2 * n));
    };
    const CPoint p0 = onglet(0);
    injecteur->Clic(p0.x, p0.y);
    ASSERT_TRUE(Cp().Affiche(kConteneurCouverture));
    const int kPage = 2;  // the pin-matrix page
    const CPoint pk = onglet(kPage);

    CView* info = Cp().Controle(200);
    ASSERT_NE(info, nullptr);
    CPoint c = Centre(info->getViewSize(), info);
    injecteur->Clic(c.x, c.y);
    ASSERT_TRUE(Cp().Affiche(kConteneurInformation));
    injecteur->Clic(pk.x, pk.y);
    EXPECT_TRUE(Cp().Affiche(kConteneurCouverture)) << "no page change under a modal overlay";
    EXPECT_FALSE(Cp().Affiche(kConteneurMatrice));

    CliqueDans(kConteneurInformation, 236);
    ASSERT_FALSE(Cp().Affiche(kConteneurInformation));

    injecteur->Clic(pk.x, pk.y);
    EXPECT_TRUE(Cp().Affiche(kConteneurMatrice)) << "the same tab clicked again shows its page";
    EXPECT_FALSE(Cp().Affiche(kConteneurCouverture));
    EXPECT_FLOAT_EQ(p->getParameter(Viv3Edit::kTagPage), (2.0f * kPage + 1.0f) / 14.0f);
}

// The name-entry overlay (a list's new entry) and the rename overlay (the
// bank menu's "Rename ...") open with their field taking the keys: typing
// lands there without a click.
TEST_F(GestesPanneau, LesOverlaysDeNomPrennentLeClavierALOuverture) {
    CView* info = Cp().Controle(200);
    ASSERT_NE(info, nullptr);
    CPoint c = Centre(info->getViewSize(), info);
    injecteur->Clic(c.x, c.y);
    ASSERT_TRUE(Cp().Affiche(kConteneurInformation));
    auto* liste = dynamic_cast<COptionMenu*>(Cp().Controle(227));
    ASSERT_NE(liste, nullptr);
    const long n = liste->getNbEntries();
    ASSERT_GT(n, 0);
    ASSERT_TRUE(injecteur->ChoisitEntreeMenu(liste, {n - 1}));
    ASSERT_TRUE(Cp().Affiche(kConteneurEditNom));
    auto* champ = dynamic_cast<CTextEdit*>(edit->getFrame()->getFocusView());
    ASSERT_NE(champ, nullptr) << "the name-entry field has the keyboard";
    EXPECT_EQ(champ->getParentView(), Cp().Conteneur(kConteneurEditNom));
    EXPECT_TRUE(champ->EstEnEdition());
    injecteur->Tape("Tenor");
    EXPECT_FALSE(Cp().Affiche(kConteneurEditNom)) << "Return ended the entry";
    bool bTrouve = false;
    for (long i = 0; i < liste->getNbEntries(); ++i)
        bTrouve = bTrouve || std::string(liste->getEntry(i)->getTitle()) == " Tenor";
    EXPECT_TRUE(bTrouve) << "the typed name is in the list";
    CliqueDans(kConteneurInformation, 236);
    ASSERT_FALSE(Cp().Affiche(kConteneurInformation));

    auto* banque = dynamic_cast<COptionMenu*>(Cp().Controle(panneau_commandes::kTagMenuBanque));
    ASSERT_NE(banque, nullptr);
    long iRenomme = -1;
    for (long i = 0; i < banque->getNbEntries(); ++i)
        if (std::string(banque->getEntry(i)->getTitle()) == "Rename ...") iRenomme = i;
    ASSERT_GE(iRenomme, 0);
    ASSERT_TRUE(injecteur->ChoisitEntreeMenu(banque, {iRenomme}));
    ASSERT_TRUE(Cp().Affiche(kConteneurEditRename));
    champ = dynamic_cast<CTextEdit*>(edit->getFrame()->getFocusView());
    ASSERT_NE(champ, nullptr) << "the rename field has the keyboard";
    EXPECT_EQ(champ->getParentView(), Cp().Conteneur(kConteneurEditRename));
    const std::string sAvant = champ->getText();
    injecteur->Tape("Xy", CInjecteurEvenements::kFinAucune);
    EXPECT_EQ(std::string(champ->getText()), sAvant + "Xy");
}

// Every parameter that has a value pop-up, at the ends and the middle of its
// range, with the envelopes in either type and the pointer in the panel's
// four quarters: the pop-up with the parameter's name lies inside the
// panel, and its text is drawn whole inside its box (the white ink keeps
// clear of the box's sides: a cut text would run into the clip there).
TEST_F(GestesPanneau, LeTexteDuPopUpTientEntierDansSaBulle) {
    CPopUp* popup = edit->PopUp();
    ASSERT_NE(popup, nullptr);
    const CRect panneau = edit->getFrame()->getViewSize();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(panneau.width()),
                                                          static_cast<int>(panneau.height()));
    const CPoint souris[] = {CPoint(60, 80), CPoint(panneau.width() - 60, 80),
                             CPoint(60, panneau.height() - 60), CPoint(panneau.width() - 60, panneau.height() - 60)};
    int iCas = 0, iCoupes = 0;
    for (const float fType : {0.0f, 1.0f}) {
        for (int iEnveloppe : {111, 112, 113}) p->setParameter(iEnveloppe, fType);
        for (int i = 0; i < CViv3::kNbParametres; ++i) {
            if (!Viv3Edit::IsIndexPopup(i)) continue;
            const float fAvant = p->getParameter(i);
            for (const float v : {0.0f, 0.5f, 1.0f}) {
                p->setParameter(i, v);
                const CPoint m = souris[iCas++ % 4];
                injecteur->PositionSouris(m.x, m.y);
                edit->SetPositionPopUp(-1, 1, 0);
                edit->SetPositionPopUp(i, 1, -1);
                ASSERT_TRUE(edit->PopUpAffiche());
                // The pop-up alone, drawn where it stands (drawing moves it
                // to its position).
                cairo_surface_flush(surface);
                std::memset(cairo_image_surface_get_data(surface), 0,
                            static_cast<size_t>(cairo_image_surface_get_stride(surface)) * panneau.height());
                cairo_surface_mark_dirty(surface);
                {
                    CDrawContext contexte(surface);
                    popup->draw(&contexte);
                }
                cairo_surface_flush(surface);
                const CRect r = popup->getViewSize();
                const std::string sCas = std::to_string(i) + " at " + std::to_string(v) + ": \"" + popup->GetTexte() + "\"";
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= panneau.width() && r.bottom <= panneau.height())
                    << sCas << " leaves the panel";
                const unsigned char* px = cairo_image_surface_get_data(surface);
                const int pas = cairo_image_surface_get_stride(surface);
                long xMin = r.right, xMax = r.left - 1;
                for (long y = std::max(0L, r.top); y < std::min(panneau.height(), r.bottom - 10); ++y)
                    for (long x = std::max(0L, r.left); x < std::min(panneau.width(), r.right); ++x) {
                        uint32_t q;
                        std::memcpy(&q, px + y * pas + 4 * x, 4);
                        const int rr = (q >> 16) & 0xFF, gg = (q >> 8) & 0xFF, bb = q & 0xFF;
                        if (rr > 180 && gg > 180 && bb > 180) {
                            xMin = std::min(xMin, x);
                            xMax = std::max(xMax, x);
                        }
                    }
                ASSERT_LE(xMin, xMax) << sCas << ": no text drawn";
                const bool bCoupe = xMin < r.left + 3 || xMax > r.right - 4;
                iCoupes += bCoupe ? 1 : 0;
                EXPECT_FALSE(bCoupe) << sCas << " is cut: ink " << xMin << ".." << xMax << " in the box " << r.left
                                     << ".." << r.right;
            }
            p->setParameter(i, fAvant);
        }
    }
    edit->SetPositionPopUp(-1, 1, 0);
    cairo_surface_destroy(surface);
    EXPECT_EQ(iCas, 2 * 3 * 111) << "111 parameters have a pop-up";
    EXPECT_EQ(iCoupes, 0);
}

// The envelopes' stage labels follow their envelope's type as the plug-in
// changes it (a preset, a host): four label strips per envelope show the
// ADSR names from 0.5 and the trapezoid names below; a click on a label
// changes nothing.
TEST_F(GestesPanneau, LesEtiquettesDesEnveloppesSuiventLeurType) {
    const struct {
        int iType;
        CViewContainer* pConteneur;
    } cas[] = {{111, edit->getFrame()}, {112, Cp().Conteneur(kConteneurModules)}, {113, Cp().Conteneur(kConteneurModules)}};
    for (const auto& c : cas) {
        ASSERT_NE(c.pConteneur, nullptr);
        std::vector<CSwitch*> etiquettes;
        for (long i = 0; i < c.pConteneur->getNbViews(); ++i)
            if (auto* s = dynamic_cast<CSwitch*>(c.pConteneur->getView(i));
                s != nullptr && s->getTag() == c.iType && !s->getMouseEnabled())
                etiquettes.push_back(s);
        ASSERT_EQ(etiquettes.size(), 4u) << c.iType;
        if (c.pConteneur != edit->getFrame()) MontrePageDe(etiquettes[0]);
        for (const float fType : {0.0f, 1.0f, 0.25f, 0.75f}) {
            p->setParameter(c.iType, fType);
            Dispatch(effEditIdle);
            injecteur->Rendu();
            const long attendue = fType >= 0.5f ? 1 : 0;
            for (CSwitch* s : etiquettes)
                EXPECT_EQ(CSwitchCommun::ImagePourValeur(s->getValue(), 2, 0), attendue) << c.iType << " at " << fType;
        }
        Efface();
        const CPoint m = Centre(etiquettes[0]->getViewSize(), etiquettes[0]);
        injecteur->Clic(m.x, m.y);
        EXPECT_FLOAT_EQ(p->getParameter(c.iType), 0.75f) << c.iType;
        EXPECT_TRUE(Journal(c.iType).empty()) << c.iType;
    }
}

#endif
