// What the panel shows of the program and the engine, on the instrument
// itself in a host window of the test's own under a private Xvfb, menus
// opened, read and chosen from and buttons pressed through the X server
// (XTest), as a hand does. After what takes the program out of the browser
// or changes the library under it (a bank or group deleted, a bank
// imported, the factory presets hidden) the bank and group menus tick the
// bank and group their faces name and keep every command entry in its row;
// an entry with nothing to act on is refused with why. A reopened panel
// shows the sequencer as the engine and the plug-in hold it.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CChoix.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuDeroulant.h"
#include "platform/vstgui/CMenuItem.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "platform/vst/EvenementsVst.h"
#include "support/AppelsVst.h"
#include "support/plugin/ChoixPresetParNom.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "SuitePanneauFenetre.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace VSTGUI;

namespace {

constexpr int kTagMenuBanque = 193, kTagMenuGroupe = 194;
constexpr int kTagOui = 247, kTagNon = 241;
constexpr int kTexteBanque = 203, kTexteGroupe = 202;

class PanneauFenetreAffichage : public CSuitePanneauFenetreDessine {
protected:
    // A click sent to the X server; Clic then lets the panel idle.
    void EnvoieClic(const CPoint& c) {
        XTestFakeMotionEvent(d, DefaultScreen(d), kParentX + static_cast<int>(c.x), kParentY + static_cast<int>(c.y),
                             CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
    }
    void Clic(const CPoint& c) {
        EnvoieClic(c);
        Idle();
    }
    // The factory preset of that name, from the browser.
    bool Charge(const char* sNom) {
        if (!ChoisitPresetParNom(*p, sNom)) return false;
        Pieces(20);
        Idle();
        return true;
    }
    CChoix* Menu(int iTag) { return edit->Construction()->Menu(iTag); }
    CControl* DansConfirmation(int iTag) {
        CViewContainer* c = edit->Construction()->Conteneur(kConteneurConfirmationBank);
        for (long i = 0; c != nullptr && i < c->getNbViews(); ++i)
            if (auto* v = dynamic_cast<CControl*>(c->getView(i)); v != nullptr && v->getTag() == iTag) return v;
        return nullptr;
    }

    // One entry of an open menu's list: its title, whether it is ticked and
    // its row (frame coordinates).
    struct stEntree {
        std::string sTitre;
        bool bCoche;
        CRect r;
    };
    // The menu opened by a click on its face, as its list shows it.
    std::vector<stEntree> Ouvre(CChoix* m) {
        Clic(Centre(m));
        std::vector<stEntree> v;
        CMenuDeroulant* pListe = m->getPopUp();
        EXPECT_TRUE(pListe != nullptr && pListe->EstOuvert());
        if (pListe == nullptr || !pListe->EstOuvert()) return v;
        for (long i = 0; i < m->getNbEntries(); ++i)
            v.push_back({m->getEntry(i)->getTitle(), m->isCheckedEntry(i), pListe->RectangleEntree(0, i)});
        return v;
    }
    void Ferme(CChoix* m) {
        if (CMenuDeroulant* pListe = m->getPopUp(); pListe != nullptr && pListe->EstOuvert()) pListe->Ferme();
        Idle();
    }
    // The entry of a list whose title starts with the text (-1: none).
    static int Entree(const std::vector<stEntree>& v, const std::string& sDebut) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i].sTitre.rfind(sDebut, 0) == 0) return static_cast<int>(i);
        return -1;
    }
    // The entry of a list under a pixel row (-1: none).
    static int SousLaLigne(const std::vector<stEntree>& v, long y) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (y >= v[i].r.top && y < v[i].r.bottom) return static_cast<int>(i);
        return -1;
    }
    // The menu opened and the entry that starts with the text clicked.
    void Choisit(CChoix* m, const std::string& sDebut) {
        const std::vector<stEntree> v = Ouvre(m);
        const int i = Entree(v, sDebut);
        ASSERT_GE(i, 0) << sDebut;
        Clic(CPoint((v[i].r.left + v[i].r.right) / 2, (v[i].r.top + v[i].r.bottom) / 2));
        EXPECT_FALSE(m->getPopUp() != nullptr && m->getPopUp()->EstOuvert()) << sDebut;
    }
};

}  // namespace

// Each change below leaves the program's bank ("VORA-lab", which lists
// factory presets throughout) in the bank menu: its command entries must
// stay under the rows they held before, each by its title. The menus tick
// the bank and group the faces name when they list them (the group menu
// ticks nothing for a group it does not list), offer "Delete : <the name>"
// and answer it: a confirmation for a group that holds user presets, else
// a refusal with why on the bank menu's bar.
TEST_F(PanneauFenetreAffichage, LesMenusCochentCeQueNommentLesFacesEtGardentLeursLignes) {
    CChoix* pBanque = Menu(kTagMenuBanque);
    CChoix* pGroupe = Menu(kTagMenuGroupe);
    ASSERT_TRUE(pBanque != nullptr && pGroupe != nullptr);
    // Two user presets, in two groups of the bank, kept in a bank file; the
    // program the copy of "Init".
    ASSERT_TRUE(Charge("Cross Lead"));
    p->NouveauPreset(0);
    ASSERT_TRUE(Charge("Init"));
    p->NouveauPreset(0);
    Idle();
    ASSERT_EQ(p->RetourneUsineCourant(), 0);
    ASSERT_EQ(std::string(p->ParamToValue(kTexteBanque)), "VORA-lab");
    std::string sFichier = env.sRacine + "/Lab.zazu";
    char sNomBanque[] = "VORA-lab";
    ASSERT_GT(p->ExportBanque(sFichier.data(), sNomBanque), 0);

    // The bank menu's rows as the musician learnt them.
    const std::vector<stEntree> avant = Ouvre(pBanque);
    Ferme(pBanque);
    const int iRename = Entree(avant, "Rename ...");
    ASSERT_EQ(iRename, 2) << "one bank listed";
    ASSERT_EQ(avant[3].sTitre, "Delete : VORA-lab");

    enum class eReponse { Confirmation, Refus };
    const struct {
        const char* sQuoi;
        std::function<void()> fFait;
        CChoix* pDelete;     // the menu whose Delete is tried after
        eReponse eAttendue;
        const char* sRefus;  // the start of the refusal's text
    } tCas[] = {
        {"bank delete",
         [&] {
             Choisit(pBanque, "Delete : ");
             ASSERT_TRUE(edit->Construction()->Affiche(kConteneurConfirmationBank));
             Clic(Centre(DansConfirmation(kTagOui)));
         },
         pBanque, eReponse::Refus, " Bank not deleted: it holds no user preset"},
        {"bank import", [&] { ASSERT_GT(p->ImportBanque(sFichier.data()), 0); }, pGroupe, eReponse::Confirmation,
         nullptr},
        {"group delete",
         [&] {
             Choisit(pGroupe, "Delete : ");
             ASSERT_TRUE(edit->Construction()->Affiche(kConteneurConfirmationBank));
             Clic(Centre(DansConfirmation(kTagOui)));
         },
         pGroupe, eReponse::Refus, " Group not deleted: it holds no user preset"},
        // Every group listed then holds user presets alone.
        {"Use Factory off", [&] { Choisit(pBanque, "Use Factory"); }, pGroupe, eReponse::Confirmation, nullptr},
    };
    for (const auto& x : tCas) {
        SCOPED_TRACE(x.sQuoi);
        x.fFait();
        Pieces(20);
        Idle();
        Idle();
        const std::string sBanque = p->ParamToValue(kTexteBanque);
        const std::string sGroupe = p->ParamToValue(kTexteGroupe);
        ASSERT_EQ(sBanque, "VORA-lab");

        // The bank menu: every command under its old row, the bank ticked.
        const std::vector<stEntree> apres = Ouvre(pBanque);
        Ferme(pBanque);
        ASSERT_EQ(apres.size(), avant.size());
        for (std::size_t i = static_cast<std::size_t>(iRename); i < avant.size(); ++i) {
            const long y = (avant[i].r.top + avant[i].r.bottom) / 2;
            const int j = SousLaLigne(apres, y);
            ASSERT_GE(j, 0) << avant[i].sTitre;
            if (avant[i].sTitre.rfind("Delete : ", 0) == 0)
                EXPECT_EQ(apres[j].sTitre, "Delete : " + sBanque);
            else
                EXPECT_EQ(apres[j].sTitre, avant[i].sTitre);
        }
        for (int i = 0; i < iRename - 1; ++i)
            EXPECT_EQ(apres[i].bCoche, apres[i].sTitre == " " + sBanque) << apres[i].sTitre;

        // The group menu: its commands at their offsets after its groups,
        // the group the face names ticked when it lists it, no other.
        const std::vector<stEntree> groupes = Ouvre(pGroupe);
        Ferme(pGroupe);
        const int r = Entree(groupes, "Rename ...");
        ASSERT_GE(r, 1);
        ASSERT_EQ(groupes.size(), static_cast<std::size_t>(r) + 4);
        EXPECT_EQ(groupes[r - 1].sTitre, "-");
        EXPECT_EQ(groupes[r + 1].sTitre, "Delete : " + sGroupe);
        EXPECT_EQ(groupes[r + 3].sTitre, "Sort By ...");
        for (int i = 0; i < r - 1; ++i)
            EXPECT_EQ(groupes[i].bCoche, groupes[i].sTitre == " " + sGroupe) << groupes[i].sTitre;

        // Its Delete answered.
        Choisit(x.pDelete, "Delete : ");
        if (x.eAttendue == eReponse::Confirmation) {
            ASSERT_TRUE(edit->Construction()->Affiche(kConteneurConfirmationBank));
            Clic(Centre(DansConfirmation(kTagNon)));
            EXPECT_FALSE(edit->Construction()->Affiche(kConteneurConfirmationBank));
        } else {
            EXPECT_FALSE(edit->Construction()->Affiche(kConteneurConfirmationBank)) << "nothing to confirm";
            ASSERT_TRUE(pBanque->MessageMontre());
            const std::string sMessage = pBanque->TexteFace();
            EXPECT_EQ(sMessage.rfind(x.sRefus, 0), 0u) << sMessage;
            edit->Commandes().FinMessage();
        }
        Idle();
    }
}

// Lane 1's Edit button on and the sequencer running (its clock started,
// audio rendered until the LED counter has moved past the first step);
// the editor closed and opened again with no audio in between: the Edit
// button lit, the display drawing on lane 1, the LED counter and the
// display's step as the engine holds them, as they were before the close.
TEST_F(PanneauFenetreAffichage, LesIndicateursDuSequenceurSurviventALaReouverture) {
    // A program patched to its sequencer, on its own clock.
    ASSERT_TRUE(Charge("Eighth Sequence"));
    edit->SelectionAffichage(9.0f / 14.0f);
    Idle();
    CControl* pEdit = Controle(COURBE1);
    ASSERT_NE(pEdit, nullptr);
    Clic(Centre(pEdit));
    ASSERT_GT(pEdit->getValue(), 0.5f) << "lane 1's Edit lit";
    // Started by its button.
    ASSERT_NE(Controle(SEQ_CLOCK_START), nullptr);
    Clic(Centre(Controle(SEQ_CLOCK_START)));
    // A note held: the voice the sequencer plays.
    std::thread([&] {
        VstMidiEvent m = Midi(0, 0x90, 60, 100);
        VstEventsN<1> l{};
        l.numEvents = 1;
        l.events[0] = reinterpret_cast<VstEvent*>(&m);
        p->processEvents(l.Liste());
    }).join();
    for (int i = 0; i < 400 && p->Moteur().GetSeqCompteur(0) < 1; ++i) Pieces(10);
    ASSERT_GE(p->Moteur().GetSeqCompteur(0), 1) << "the sequencer runs";
    // The host's idle alone from here: the engine stands still.
    auto idle = [&] {
        for (int i = 0; i < 2; ++i) e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    };
    idle();
    // What the panel shows: the six Edit buttons, the display's lane and
    // step, the six LED digits (current step then step count, units first).
    struct stVue {
        std::vector<float> vEdits, vChiffres;
        int iLane = -1, iPas = -1;
        bool operator==(const stVue& o) const {
            return vEdits == o.vEdits && vChiffres == o.vChiffres && iLane == o.iLane && iPas == o.iPas;
        }
    };
    auto vue = [&] {
        stVue v;
        for (int t = COURBE1; t <= COURBE6; ++t) v.vEdits.push_back(Controle(t)->getValue());
        for (int t = PAS_UNITES; t <= NBR_PAS_DIZAINES_RAPIDE; ++t) v.vChiffres.push_back(Controle(t)->getValue());
        CAffichageCourbe* c = edit->Construction()->AffichageCourbe();
        v.iLane = c->GetEditIndex();
        v.iPas = c->GetPasCourant();
        return v;
    };
    const int iPas = p->Moteur().GetSeqCompteur(0);
    const stVue avant = vue();
    // The counter shows the step counted from 1, digit d at (d + 0.5) / 10.
    const int n = iPas + 1;
    const float tAttendus[3] = {(n % 10 + 0.5f) / 10.0f, (n / 10 % 10 + 0.5f) / 10.0f, (n / 100 + 0.5f) / 10.0f};
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(avant.vChiffres[k], tAttendus[k], 1e-6f) << k;
    ASSERT_EQ(avant.iPas, iPas);
    ASSERT_GT(avant.vEdits[0], 0.5f);

    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                            0.0f),
              1);
    idle();
    ASSERT_EQ(p->Moteur().GetSeqCompteur(0), iPas);
    const stVue apres = vue();
    EXPECT_EQ(apres.vEdits, avant.vEdits) << "lane 1's Edit lit again";
    EXPECT_EQ(apres.iLane, avant.iLane) << "the display draws on lane 1";
    EXPECT_EQ(apres.vChiffres, avant.vChiffres) << "the LED counter as the engine holds it";
    EXPECT_EQ(apres.iPas, avant.iPas) << "the display's step";
    // The panel follows the running sequencer on from there.
    for (int i = 0; i < 400 && p->Moteur().GetSeqCompteur(0) == iPas; ++i) Pieces(10);
    idle();
    const int iSuite = p->Moteur().GetSeqCompteur(0);
    EXPECT_EQ(vue().iPas, iSuite);
}

// The sequencer's LED digits (the step, then the step count) show the
// program that plays: B given a step count of its own, then on A the step
// moved to 003 and B chosen, then on B the step moved to 003 and A chosen;
// after each switch the digits read what the engine and the program now
// playing hold, as a reopened panel shows them.
TEST_F(PanneauFenetreAffichage, LesChiffresDuSequenceurSuiventAEtB) {
    edit->SelectionAffichage(9.0f / 14.0f);
    Idle();
    // The controls of the panel as it stands (a reopening makes new ones).
    auto clic = [&](int iTag) {
        ASSERT_NE(Controle(iTag), nullptr) << iTag;
        Clic(Centre(Controle(iTag)));
    };
    ASSERT_GE(Controle(CViv3::kParamBoutonA)->getValue(), 0.5f) << "A plays";
    clic(CViv3::kParamBoutonB);
    clic(NBR_PAS_UNITES);
    clic(CViv3::kParamBoutonA);
    // The six digits' values, units first: the step, then the count.
    auto chiffres = [&] {
        std::vector<float> v;
        for (int t = PAS_UNITES; t <= NBR_PAS_DIZAINES_RAPIDE; ++t) v.push_back(Controle(t)->getValue());
        return v;
    };
    auto chiffre = [](int d) { return (static_cast<float>(d) + 0.5f) / 10.0f; };
    const std::vector<float> vA = chiffres();
    const struct {
        const char* sQuoi;
        int iBouton;
    } tBascules[] = {{"A to B", CViv3::kParamBoutonB}, {"B to A", CViv3::kParamBoutonA}};
    for (const auto& x : tBascules) {
        SCOPED_TRACE(x.sQuoi);
        while (p->Moteur().GetSeqCompteur(0) < 2) clic(PAS_UNITES);
        ASSERT_EQ(p->Moteur().GetSeqCompteur(0), 2);
        ASSERT_NEAR(chiffres()[0], chiffre(3), 1e-6f) << "the step reads 003";
        clic(x.iBouton);
        ASSERT_GE(Controle(x.iBouton)->getValue(), 0.5f);
        const std::vector<float> vSwitch = chiffres();
        // The step the engine stands at, counted from 1.
        const int n = p->Moteur().GetSeqCompteur(0) + 1;
        EXPECT_NEAR(vSwitch[0], chiffre(n % 10), 1e-6f);
        EXPECT_NEAR(vSwitch[1], chiffre(n / 10 % 10), 1e-6f);
        EXPECT_NEAR(vSwitch[2], chiffre(n / 100), 1e-6f);
        e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
        ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                                0.0f),
                  1);
        Idle();
        EXPECT_EQ(vSwitch, chiffres()) << "as a reopened panel shows them";
        if (x.iBouton == CViv3::kParamBoutonB) {
            EXPECT_NE(std::vector<float>(vSwitch.begin() + 3, vSwitch.end()),
                      std::vector<float>(vA.begin() + 3, vA.end()))
                << "B's own step count";
        }
    }
}

namespace {

// The host's audio thread: renders blocks of 441 samples one after another
// from its start to its end, as a host plays, at most kBlocsMax of them
// (it ends by itself). Rendus counts the blocks rendered.
class CFilAudio {
public:
    static constexpr int kBlocsMax = 200000;
    explicit CFilAudio(CViv3& p) : mFil([this, &p] { Boucle(p); }) {}
    ~CFilAudio() {
        bFin.store(true);
        mFil.join();
    }
    int Rendus() const { return iRendus.load(); }

private:
    void Boucle(CViv3& p) {
        std::vector<float> g(441), d(441);
        float* s[2] = {g.data(), d.data()};
        for (int i = 0; i < kBlocsMax && !bFin.load(); ++i) {
            p.processReplacing(nullptr, s, 441);
            iRendus.store(i + 1);
        }
    }
    std::atomic<bool> bFin{false};
    std::atomic<int> iRendus{0};
    std::thread mFil;
};

}  // namespace

// The same with the host's audio thread rendering all along while the panel
// works, as a host plays: the switch is applied by that thread at the start
// of one of its blocks, wherever the panel is in its idle then (the panel may
// have taken what that thread told it while applying, or not yet). After
// each switch, A to B and B to A (three times each), once the audio thread
// applied it and stopped, the step digits read the step the engine stands at
// (the program from its beginning: 001), as a reopened panel shows them.
TEST_F(PanneauFenetreAffichage, LesChiffresDuSequenceurSuiventAEtBAvecLeFilAudio) {
    edit->SelectionAffichage(9.0f / 14.0f);
    Idle();
    ASSERT_GE(Controle(CViv3::kParamBoutonA)->getValue(), 0.5f) << "A plays";
    auto passe = [&] { e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f); };
    // A click sent to the X server, then one pass of the panel's idle.
    auto clic = [&](int iTag) {
        ASSERT_NE(Controle(iTag), nullptr) << iTag;
        EnvoieClic(Centre(Controle(iTag)));
        passe();
    };
    auto chiffres = [&] {
        std::vector<float> v;
        for (int t = PAS_UNITES; t <= PAS_DIZAINES_RAPIDE; ++t) v.push_back(Controle(t)->getValue());
        return v;
    };
    auto chiffresDe = [](int n) {
        return std::vector<float>{(n % 10 + 0.5f) / 10.0f, (n / 10 % 10 + 0.5f) / 10.0f, (n / 100 + 0.5f) / 10.0f};
    };
    const struct {
        const char* sQuoi;
        int iBouton;
    } tBascules[] = {{"A to B", CViv3::kParamBoutonB}, {"B to A", CViv3::kParamBoutonA},
                     {"A to B again", CViv3::kParamBoutonB}, {"B to A again", CViv3::kParamBoutonA},
                     {"A to B a third time", CViv3::kParamBoutonB}, {"B to A a third time", CViv3::kParamBoutonA}};
    for (const auto& x : tBascules) {
        SCOPED_TRACE(x.sQuoi);
        for (int i = 0; i < 10 && p->Moteur().GetSeqCompteur(0) < 2; ++i) clic(PAS_UNITES);
        Idle();
        ASSERT_EQ(p->Moteur().GetSeqCompteur(0), 2);
        ASSERT_EQ(chiffres(), chiffresDe(3)) << "the step reads 003";
        {
            const unsigned g = p->RetourneGenerationAppliquee();
            CFilAudio audio(*p);
            clic(x.iBouton);
            // The panel's idle goes on until the audio thread applied the
            // switch (the handshake: the applied state's generation moves).
            while (p->RetourneGenerationAppliquee() == g && audio.Rendus() < CFilAudio::kBlocsMax) passe();
            ASSERT_NE(p->RetourneGenerationAppliquee(), g) << "the audio thread applied the switch";
        }
        ASSERT_GE(Controle(x.iBouton)->getValue(), 0.5f);
        Idle();
        Idle();
        const int iPas = p->Moteur().GetSeqCompteur(0);
        EXPECT_EQ(iPas, 0) << "the program from its beginning";
        const std::vector<float> vSwitch = chiffres();
        EXPECT_EQ(vSwitch, chiffresDe(iPas + 1)) << "the step the engine stands at";
        e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
        ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)),
                                0.0f),
                  1);
        Idle();
        EXPECT_EQ(vSwitch, chiffres()) << "as a reopened panel shows them";
    }
}
