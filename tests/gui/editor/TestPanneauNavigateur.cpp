// The panel's browser and library texts on the instrument itself, while
// audio renders on a thread of its own: the menus' faces, their ticks and
// the information overlay's name follow the program that plays, at every
// idle, as they do with no audio at all. The audio thread and the editor's
// thread meet by handshakes: the editor's thread asks for a number of
// blocks and waits until they are rendered, so every run takes the same
// steps in the same order.
//
// Built twice: headless (the editor's frame with no parent), and with
// VORA_PANNEAU_FENETRE in a window of the test's own on a private X server,
// as a host gives it (test_navigateur_fenetre, label "fenetre").

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CNewFileSelector.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CMarqueNumeros.h"
#include "support/DossierLectureSeule.h"
#include "support/OctetsAleatoires.h"
#include "support/plugin/ChoixPresetParNom.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#ifdef VORA_PANNEAU_FENETRE
#include "support/vstgui/CServeurXEssai.h"

#include <X11/Xlib.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef VORA_MANIFESTE_IMAGES

using namespace VSTGUI;

namespace {

constexpr int kBloc = 441;  // 10 ms at 44.1 kHz
// Blocks between two idles of the panel (the hosts' 30 to 50 ms).
constexpr int kBlocsParIdle = 4;

// The audio thread: renders the blocks the editor's thread asks for, then
// hands back. Nothing runs on it between two requests.
class CFilAudio {
public:
    explicit CFilAudio(CViv3& plugin) : p(plugin), fil([this] { Boucle(); }) {}
    ~CFilAudio() {
        {
            std::lock_guard<std::mutex> l(m);
            bFin = true;
        }
        cv.notify_all();
        fil.join();
    }
    void Rendu(int iBlocs) {
        std::unique_lock<std::mutex> l(m);
        iDemandes = iBlocs;
        cv.notify_all();
        cv.wait(l, [this] { return iDemandes == 0; });
    }

private:
    void Boucle() {
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        std::unique_lock<std::mutex> l(m);
        for (;;) {
            cv.wait(l, [this] { return bFin || iDemandes > 0; });
            if (bFin) return;
            const int n = iDemandes;
            l.unlock();
            for (int i = 0; i < n; ++i) p.processReplacing(nullptr, s, kBloc);
            l.lock();
            iDemandes = 0;
            cv.notify_all();
        }
    }
    CViv3& p;
    std::mutex m;
    std::condition_variable cv;
    int iDemandes = 0;
    bool bFin = false;
    std::thread fil;
};

// What the panel shows of the browser and the libraries at one moment.
struct stVue {
    std::string sBanque, sGroupe, sPreset, sMatrice, sSequence;  // faces
    std::string sPresetCoche, sGroupeCoche, sPresetCocheGroupe;  // ticked entries
    std::string sNomInformation;                                   // the overlay's name field
    bool operator==(const stVue& o) const {
        return sBanque == o.sBanque && sGroupe == o.sGroupe && sPreset == o.sPreset && sMatrice == o.sMatrice &&
               sSequence == o.sSequence && sPresetCoche == o.sPresetCoche && sGroupeCoche == o.sGroupeCoche &&
               sPresetCocheGroupe == o.sPresetCocheGroupe && sNomInformation == o.sNomInformation;
    }
};
std::ostream& operator<<(std::ostream& o, const stVue& v) {
    return o << "{bank '" << v.sBanque << "' group '" << v.sGroupe << "' preset '" << v.sPreset << "' matrix '"
             << v.sMatrice << "' sequence '" << v.sSequence << "' ticked preset '" << v.sPresetCoche
             << "' ticked group '" << v.sGroupeCoche << "' ticked in group '" << v.sPresetCocheGroupe
             << "' information '" << v.sNomInformation << "'}";
}

// The title of the menu's ticked entry ("" for none; "+" joins several).
std::string Coche(const COptionMenu* m) {
    std::string s;
    if (m == nullptr) return s;
    for (long i = 0; i < m->getNbEntries(); ++i)
        if (m->isCheckedEntry(i)) {
            if (!s.empty()) s += "+";
            s += m->getEntry(i)->getTitle();
        }
    return s;
}

// The face shows its message whole: the menu is as wide as the text in the
// font its bar draws it in.
bool MessageEntier(CChoix* m) {
    return m != nullptr && m->MessageMontre() &&
           m->getViewSize().width() >= CDrawContext::LargeurTexte(m->TexteFace(), m->PoliceMessage());
}

// One musician's step on the browser.
enum class eGeste { Groupe, Suivant, Precedent };
struct stGeste {
    eGeste e;
    const char* sGroupe;  // the group whose first preset is picked
    int iBlocs;           // audio rendered after the step, an idle every kBlocsParIdle blocks
};

#ifdef VORA_PANNEAU_FENETRE
// The private X server of the suite (null when none could start).
CServeurXEssai* gServeur = nullptr;

// A host's window for one editor: the editor's own window is made inside it.
struct stFenetreHote {
    Display* pAffichage = nullptr;
    Window w = 0;
    stFenetreHote() {
        if (gServeur == nullptr || (pAffichage = XOpenDisplay(gServeur->Nom().c_str())) == nullptr) return;
        w = XCreateSimpleWindow(pAffichage, DefaultRootWindow(pAffichage), 0, 0, 1000, 700, 0, 0, 0);
        XMapWindow(pAffichage, w);
        XSync(pAffichage, False);
    }
    ~stFenetreHote() {
        if (pAffichage == nullptr) return;
        XDestroyWindow(pAffichage, w);
        XCloseDisplay(pAffichage);
    }
    void* Parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(w)); }
};
#else
// Headless: the editor's frame has no parent.
struct stFenetreHote {
    void* Parent() const { return nullptr; }
};
#endif

class PanneauNavigateur : public CSuiteRessourcesPanneau {
protected:
#ifdef VORA_PANNEAU_FENETRE
    static void SetUpTestSuite() {
        CSuiteRessourcesPanneau::SetUpTestSuite();
        gServeur = new CServeurXEssai();
        if (gServeur->Demarre()) {
            setenv("DISPLAY", gServeur->Nom().c_str(), 1);
        } else {
            sRaison = gServeur->Raison();
            delete gServeur;
            gServeur = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete gServeur;
        gServeur = nullptr;
        CSuiteRessourcesPanneau::TearDownTestSuite();
    }
    void SetUp() override {
        if (gServeur != nullptr) return;
        if (CServeurXEssai::EnCI()) FAIL() << "no X server for the window tests: " << sRaison;
        GTEST_SKIP() << "no X server: " << sRaison;
    }
    static inline std::string sRaison;
#endif
    // One instrument on the factory set with its panel open (in the host's
    // window when the tests have one).
    struct stInstance {
        CEnvironnementPresets env;
        stFenetreHote fenetre;
        std::unique_ptr<CViv3> p;
        AEffect* e = nullptr;
        Viv3Edit* edit = nullptr;
        std::unique_ptr<CFilAudio> audio;

        explicit stInstance(bool bAudio) {
            CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
            stOptionsViv3 o;
            o.iModeMinuterie = CMinuterie::eMode::Manuel;
            p = std::make_unique<CViv3>(nullptr, o);
            p->setSampleRate(44100.0f);
            e = p->getAeffect();
            edit = dynamic_cast<Viv3Edit*>(p->getEditor());
            if (bAudio) {
                p->resume();
                audio = std::make_unique<CFilAudio>(*p);
            }
            e->dispatcher(e, effEditOpen, 0, 0, fenetre.Parent(), 0.0f);
            Idle();
        }
        ~stInstance() {
            audio.reset();
            if (edit != nullptr && edit->EstOuvert()) e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
        }
        void Idle() { e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f); }
        // Audio (when there is) with the panel idling between its blocks.
        void Joue(int iBlocs) {
            for (int k = 0; k < iBlocs; k += kBlocsParIdle) {
                if (audio) audio->Rendu(kBlocsParIdle);
                Idle();
            }
        }
        CChoix* Menu(int iTag) { return edit->Construction()->Menu(iTag); }
        // The preset of that name loaded from its browser place.
        bool Charge(const char* sNom) {
            if (!ChoisitPresetParNom(*p, sNom)) return false;
            Idle();
            return std::strcmp(p->ProgrammeCourant().mInfo.sNomPreset, sNom) == 0;
        }
        // A control's change as the control reports it, and a button's press
        // and release.
        void Controle(int iTag, float v) {
            CControl k(CRect(0, 0, 1, 1), edit, iTag);
            k.setMax(1000.0f);
            k.setValue(v);
            edit->valueChanged(&k);
        }
        void Bouton(int iTag) {
            Controle(iTag, 1.0f);
            Controle(iTag, 0.0f);
        }
        int Groupe(const char* sNom) {
            CBibliothequePresets& b = p->Bibliotheque();
            for (int g = 0; g < b.RetourneNombreGroupe(7, 0); ++g) {
                char s1[64] = {}, s2[64] = {};
                b.RetourneNomGroupe(s1, s2, g, 0);
                if (sNom == std::string(s1)) return g;
            }
            return -1;
        }
        void Fais(const stGeste& g) {
            if (g.e == eGeste::Groupe) {
                // The first entry of the group's sub-menu, as the menu reports it.
                CControl choix(CRect(0, 0, 1, 1), edit, CCommandesPanneau::kTagPremierGroupe + Groupe(g.sGroupe));
                choix.setMax(1000.0f);
                choix.setValue(0.0f);
                edit->valueChanged(&choix);
            } else {
                CControl bouton(CRect(0, 0, 1, 1), edit, g.e == eGeste::Suivant ? PRESET_SUIVANT : PRESET_PRECEDENT);
                bouton.setValue(1.0f);
                edit->valueChanged(&bouton);
                bouton.setValue(0.0f);
                edit->valueChanged(&bouton);
            }
        }
        stVue Vue() {
            stVue v;
            v.sBanque = Menu(MENU_BANQUE)->TexteFace();
            v.sGroupe = Menu(MENU_GROUPE)->TexteFace();
            v.sPreset = Menu(MENU_PRESET)->TexteFace();
            v.sMatrice = Menu(MENU_MATRICE_PANNEAU)->TexteFace();
            v.sSequence = Menu(MENU_SEQUENCER)->TexteFace();
            v.sPresetCoche = Coche(Menu(MENU_PRESET));
            CChoix* pGroupe = Menu(MENU_GROUPE);
            for (long i = 0; i < pGroupe->getNbEntries(); ++i)
                if (pGroupe->isCheckedEntry(i)) {
                    v.sGroupeCoche += pGroupe->getEntry(i)->getTitle();
                    v.sPresetCocheGroupe += Coche(pGroupe->getSubMenu(i));
                }
            if (auto* c = dynamic_cast<CEditTexte*>(edit->Construction()->Controle(COURANT_NOM))) {
                // As its next draw reads it.
                char s[256] = {};
                c->MiseAJourComposant(COURANT_NOM, 0.0f);
                c->getText(s);
                v.sNomInformation = s;
            }
            return v;
        }
        // What the panel must show for the program that plays: its name in
        // the preset face and ticked in the preset menu and in its group's
        // sub-menu, its type as the group, the factory matrix and sequence
        // (marked when the program differs from them).
        stVue Attendue() {
            const InfoPreset& i = p->ProgrammeCourant().mInfo;
            stVue v;
            v.sBanque = std::string(" ") + p->ParamToValue(GROUPE_HAUT);
            v.sGroupe = std::string(" ") + i.sNomType;
            v.sPreset = std::string(" ") + i.sNomPreset;
            // Factory programs tick the "Init" presets; those that hold
            // other matrices or rows show the modified mark there.
            const ParamProgramme_1_0_Old& m = p->ProgrammeCourant().mParametres;
            v.sMatrice = m.iModifieMatrice != 0 ? " Init*" : " Init";
            v.sSequence = m.iModifieSequencer != 0 ? " Init*" : " Init";
            v.sPresetCoche = v.sPreset;
            v.sGroupeCoche = v.sGroupe;
            v.sPresetCocheGroupe = v.sPreset;
            v.sNomInformation = i.sNomPreset;
            return v;
        }
    };
};

}  // namespace

// Lead's first preset from the group menu, then "next" while its fade is
// still running, then the rest of the walk: after every step and at every
// idle on the way the faces, ticks and names are those of the program that
// plays, and the same as without audio.
TEST_F(PanneauNavigateur, ConcurrentFacesEtCochesSuiventLeProgrammeQuiJoue) {
    const stGeste tGestes[] = {
        {eGeste::Groupe, "Lead", 20},  {eGeste::Suivant, nullptr, 160},  {eGeste::Suivant, nullptr, 160},
        {eGeste::Suivant, nullptr, 8}, {eGeste::Precedent, nullptr, 160}, {eGeste::Groupe, "Bass", 160},
        {eGeste::Precedent, nullptr, 160},
    };
    stInstance avec(true), sans(false);
    ASSERT_TRUE(avec.p->EstConstruit());
    ASSERT_TRUE(sans.p->EstConstruit());
    ASSERT_GE(avec.Groupe("Lead"), 0);
    avec.Joue(40);
    int iEtape = 0;
    for (const stGeste& g : tGestes) {
        ++iEtape;
        for (stInstance* x : {&avec, &sans}) x->Fais(g);
        for (int k = 0; k < g.iBlocs; k += kBlocsParIdle) {
            avec.Joue(kBlocsParIdle);
            // At every idle the faces are the plug-in's texts of the moment.
            char s208[64], s202[64];
            std::snprintf(s208, sizeof s208, " %s", avec.p->ParamToValue(INFO_NOM));
            std::snprintf(s202, sizeof s202, " %s", avec.p->ParamToValue(GROUPE_BAS));
            ASSERT_EQ(avec.Vue().sPreset, s208) << "step " << iEtape << " block " << k;
            ASSERT_EQ(avec.Vue().sGroupe, s202) << "step " << iEtape << " block " << k;
        }
        sans.Joue(g.iBlocs);
        EXPECT_EQ(avec.Vue(), avec.Attendue()) << "step " << iEtape << " with audio";
        EXPECT_EQ(sans.Vue(), sans.Attendue()) << "step " << iEtape << " without audio";
        EXPECT_EQ(avec.Vue(), sans.Vue()) << "step " << iEtape;
        EXPECT_STREQ(avec.p->ProgrammeCourant().mInfo.sNomPreset, sans.p->ProgrammeCourant().mInfo.sNomPreset);
    }
    // The walk went somewhere: Lead's presets, then Bass's last.
    EXPECT_EQ(std::string(avec.p->ProgrammeCourant().mInfo.sNomType), "Bass");
}

// A knob turned on the panel marks the program modified: the preset menu's
// face reads the name with "*", as the browser's preset text (208) has it,
// the information overlay's name field the name alone; choosing the preset
// again takes the mark away.
TEST_F(PanneauNavigateur, LaMarqueDeModificationSeLitOuSeLitLeNom) {
    stInstance x(false);
    ASSERT_TRUE(x.p->EstConstruit());
    x.Fais({eGeste::Groupe, "Lead", 0});
    x.Idle();
    const std::string sNom = std::string(" ") + x.p->ProgrammeCourant().mInfo.sNomPreset;
    ASSERT_EQ(x.Vue().sPreset, sNom);
    CControl bouton(CRect(0, 0, 1, 1), x.edit, 14);
    bouton.setValue(0.3f);
    x.edit->valueChanged(&bouton);
    x.Idle();
    EXPECT_EQ(x.Vue().sPreset, sNom + "*");
    EXPECT_EQ(" " + x.Vue().sNomInformation, sNom);
    EXPECT_EQ(x.Vue().sPresetCoche, sNom) << "the menu's entry is the name";
    x.Fais({eGeste::Groupe, "Lead", 0});
    x.Idle();
    EXPECT_EQ(x.Vue().sPreset, sNom);
    EXPECT_EQ(" " + x.Vue().sNomInformation, sNom);
}

// The bank menu's file commands on the instrument: an export the disk
// refuses and an import of a file that is no bank show their failure on the
// bank menu's face at the next idle, until the next control change; an
// export and its import that work show the bank's name.
TEST_F(PanneauNavigateur, UnEchecDExportOuDImportSeLitSurLeMenuDesBanques) {
    stInstance x(false);
    ASSERT_TRUE(x.p->EstConstruit());
    x.Fais({eGeste::Groupe, "Lead", 0});
    x.Idle();
    const std::string sBanque = x.Attendue().sBanque;
    ASSERT_EQ(x.Vue().sBanque, sBanque);
    CCommandesPanneau& c = x.edit->Commandes();
    // The entry of the bank menu chosen with the file dialog answering sChemin.
    auto Choisit = [&](CCommandesPanneau::eEntreeBanque e, const std::string& sChemin) {
        CNewFileSelector::setReponseProchaine({sChemin});
        CControl choix(CRect(0, 0, 1, 1), x.edit, MENU_BANQUE);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(c.PositionBanque(e)));
        x.edit->valueChanged(&choix);
        x.Idle();
        return x.Vue().sBanque;
    };
    auto Touche = [&] {
        CControl bouton(CRect(0, 0, 1, 1), x.edit, 14);
        bouton.setValue(0.3f);
        x.edit->valueChanged(&bouton);
        x.Idle();
        return x.Vue().sBanque;
    };
    const std::string sRacine = x.env.sRacine;
    const std::string sPasUneBanque = sRacine + "/notes.zazu";
    std::FILE* f = std::fopen(sPasUneBanque.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("!TYPE_EXPORT#Other#\n", f);
    std::fclose(f);
    const std::string sDossier = sRacine + "/folder.zazu";
    std::filesystem::create_directory(sDossier);
    const struct {
        CCommandesPanneau::eEntreeBanque e;
        std::string sChemin;
        std::string sFace;
    } cas[] = {
        {CCommandesPanneau::kBanqueExport, sRacine + "/missing/live.zazu",
         " No such file or directory: Bank export failed (missing)"},
        {CCommandesPanneau::kBanqueExport, sDossier, " A folder, not a regular file: Bank export failed (folder.zazu)"},
        {CCommandesPanneau::kBanqueImport, sPasUneBanque,
         " A bank file of another product (\"Other\"), not of VORA 3: Bank import failed (notes.zazu)"},
        {CCommandesPanneau::kBanqueImport, sRacine + "/missing.zazu",
         " No such file or directory: Bank import failed (missing.zazu)"},
        {CCommandesPanneau::kBanqueExport, sRacine + "/live.zazu", sBanque},
        {CCommandesPanneau::kBanqueImport, sRacine + "/live.zazu", sBanque},
    };
    const int iAvant = x.p->Bibliotheque().TailleCatalogue();
    for (const auto& k : cas) {
        EXPECT_EQ(Choisit(k.e, k.sChemin), k.sFace) << k.sChemin;
        EXPECT_EQ(MessageEntier(x.Menu(MENU_BANQUE)), k.sFace != sBanque) << k.sChemin;
        EXPECT_EQ(Touche(), sBanque) << k.sChemin;
        EXPECT_FALSE(x.Menu(MENU_BANQUE)->MessageMontre());
    }
    EXPECT_GT(x.p->Bibliotheque().TailleCatalogue(), iAvant) << "the last import landed";
    CNewFileSelector::EffaceReponseProchaine();
    // While the file panel is up (cancelled here) the face names the bank,
    // not the command chosen.
    for (auto e : {CCommandesPanneau::kBanqueExport, CCommandesPanneau::kBanqueImport}) {
        std::string sPendant;
        CNewFileSelector::setFournisseur([&](const CNewFileSelector&, std::vector<std::string>&) {
            sPendant = x.Menu(MENU_BANQUE)->TexteFace();
            return false;
        });
        CControl choix(CRect(0, 0, 1, 1), x.edit, MENU_BANQUE);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(c.PositionBanque(e)));
        x.edit->valueChanged(&choix);
        CNewFileSelector::setFournisseur({});
        EXPECT_EQ(sPendant, sBanque);
    }
}

// Each writer the panel starts, on a read-only user folder and on a full
// disk (injected): nothing is written, and the failure shows on the face of
// its kind's menu (program presets, bank files and settings: the bank menu;
// matrix and sequencer presets: their own), whole: the system's reason
// first, what failed, and the file or folder by its own name; the overlay
// that asked is closed; the preset's face keeps the program's name with its
// "*" (a failed Delete too changes nothing). The next control change gives
// the faces back.
TEST_F(PanneauNavigateur, ChaqueEcrivainDuPanneauMontreSonEchec) {
    // Each round on an instance of its own (a failed delete loads another
    // program, with factory matrix and sequencer presets).
    for (bool bPlein : {true, false}) {
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CCommandesPanneau& c = x.edit->Commandes();
        const std::string sUtilisateur = x.env.Utilisateur();
        // A user preset, a user matrix and a user sequencer preset, current.
        x.Fais({eGeste::Groupe, "Lead", 0});
        x.Idle();
        x.p->NouveauPreset(0);
        ASSERT_EQ(x.p->NouveauPresetMatrice(0), 0);
        ASSERT_EQ(x.p->NouveauPresetSequencer(0), 0);
        ASSERT_EQ(x.p->RetourneUsineCourant(), 0);
        // A bank file to import, exported from this folder first.
        const std::string sBanque = x.env.sRacine + "/banque.zazu";
        {
            char sChemin[256], sNom[64] = "Bank";
            std::snprintf(sChemin, sizeof sChemin, "%s", sBanque.c_str());
            ASSERT_GT(x.p->ExportBanque(sChemin, sNom), 0);
        }
        auto Controle = [&](int iTag, float v) {
            CControl k(CRect(0, 0, 1, 1), x.edit, iTag);
            k.setMax(1000.0f);
            k.setValue(v);
            x.edit->valueChanged(&k);
        };
        auto Bouton = [&](int iTag) {
            Controle(iTag, 1.0f);
            Controle(iTag, 0.0f);
        };
        auto Texte = [&](int iTag, const char* sTexte) {
            auto* t = dynamic_cast<CTextEdit*>(x.edit->Construction()->Controle(iTag));
            ASSERT_NE(t, nullptr);
            t->setText(sTexte);
            x.edit->valueChanged(t);
        };
        auto Fichier = [&](CCommandesPanneau::eEntreeBanque e, const std::string& sChemin) {
            CNewFileSelector::setReponseProchaine({sChemin});
            Controle(MENU_BANQUE, static_cast<float>(c.PositionBanque(e)));
            CNewFileSelector::EffaceReponseProchaine();
        };
        const int nPresets = x.p->RetourneNombrePreset(7, x.p->RetourneGroupeCourant(7), x.p->RetourneGroupeCourant(8));
        const int nMatrices = x.p->RetourneNombrePresetMatrice();
        const int nSequences = x.p->RetourneNombrePresetSequencer();
        enum eFace { kBanque, kMatrice, kSequence };
        const struct {
            const char* sQuoi;
            eFace eOu;
            bool bMarque;  // the program keeps its "*"
            std::function<void()> fGeste;
        } cas[] = {
            {"Save", kBanque, true, [&] { Bouton(SAUVEGARDE); }},
            {"New preset", kBanque, true, [&] {
                 Bouton(NOUVEAU_PRESET);  // the information overlay
                 Bouton(CREE_PRESET);
             }},
            {"Matrix preset store", kMatrice, true, [&] { Controle(MENU_MATRICE_PAGE, static_cast<float>(nMatrices + 2)); }},
            {"Matrix preset new", kMatrice, true, [&] {
                 Controle(MENU_MATRICE_PAGE, static_cast<float>(nMatrices + 1));
                 Controle(CREE_COPIE, 0.0f);
             }},
            {"Matrix preset rename", kMatrice, true, [&] { Texte(NOM_PRESET_MATRICE, "Renamed"); }},
            {"Matrix preset delete", kMatrice, true, [&] {
                 Controle(MENU_MATRICE_PAGE, static_cast<float>(nMatrices + 4));
                 Controle(BOUTON_OUI, 0.0f);
             }},
            {"Sequencer preset store", kSequence, true, [&] { Controle(MENU_SEQUENCER, static_cast<float>(nSequences + 4)); }},
            {"Sequencer preset new", kSequence, true, [&] {
                 Controle(MENU_SEQUENCER, static_cast<float>(nSequences + 3));
                 Controle(CREE_COPIE, 0.0f);
             }},
            {"Sequencer preset rename", kSequence, true, [&] { Texte(NOM_PRESET_SEQUENCER, "Renamed"); }},
            {"Sequencer preset delete", kSequence, true, [&] {
                 Controle(MENU_SEQUENCER, static_cast<float>(nSequences + 6));
                 Controle(BOUTON_OUI, 0.0f);
             }},
            {"Bank export", kBanque, true, [&] { Fichier(CCommandesPanneau::kBanqueExport, sUtilisateur + "export.zazu"); }},
            {"Bank import", kBanque, true, [&] { Fichier(CCommandesPanneau::kBanqueImport, sBanque); }},
            {"Settings", kBanque, true, [&] { Controle(GAIN_OUT_ON, x.p->getParameter(GAIN_OUT_ON) < 0.5f ? 1.0f : 0.0f); }},
            {"Delete", kBanque, true, [&] {
                 Controle(MENU_PRESET, static_cast<float>(nPresets + 5));
                 Controle(BOUTON_OUI, 0.0f);
             }},
        };
        const std::vector<std::string> dossiers = {sUtilisateur, sUtilisateur + "Matrix", sUtilisateur + "Sequencer"};
        for (const auto& k : cas) {
            SCOPED_TRACE(std::string(k.sQuoi) + (bPlein ? " on a full disk" : " in a read-only folder"));
            // The program modified, as the musician's edit leaves it.
            Controle(14, 0.3f);
            x.Idle();
            const std::string sPreset = x.Vue().sPreset;
            ASSERT_EQ(sPreset.back(), '*');
            std::map<std::string, std::string> avant;
            for (const auto& f : std::filesystem::recursive_directory_iterator(sUtilisateur))
                if (f.is_regular_file()) avant[f.path().string()] = LitFichier(f.path().string());
            const unsigned iEchecs = x.p->RetourneNombreEchecs();
            {
                std::unique_ptr<CDossierLectureSeule> l;
                if (bPlein) CEcritureSure::FixePlein(1);
                else l = std::make_unique<CDossierLectureSeule>(dossiers);
                ASSERT_TRUE(bPlein || l->Tient());
                k.fGeste();
                CEcritureSure::AnnuleEchecs();
            }
            x.Idle();
            EXPECT_GT(x.p->RetourneNombreEchecs(), iEchecs);
            const stVue v = x.Vue();
            const std::string& sFace = k.eOu == kBanque ? v.sBanque : k.eOu == kMatrice ? v.sMatrice : v.sSequence;
            const std::string sDebut = std::string(" ") + (bPlein ? "No space left on device" : "Permission denied") +
                                       ": " + k.sQuoi + " failed (";
            EXPECT_EQ(sFace.compare(0, sDebut.size(), sDebut), 0) << sFace;
            // The file by its own name, never its folders.
            EXPECT_EQ(sFace.back(), ')') << sFace;
            EXPECT_EQ(sFace.find('/', sDebut.size()), std::string::npos) << sFace;
            EXPECT_TRUE(MessageEntier(x.Menu(k.eOu == kBanque ? MENU_BANQUE
                                             : k.eOu == kMatrice ? MENU_MATRICE_PANNEAU
                                                                 : MENU_SEQUENCER)))
                << sFace;
            EXPECT_FALSE(x.edit->EstAffiche(kConteneurChoixNouveauPreset)) << "the overlay that asked is closed";
            EXPECT_FALSE(x.edit->EstAffiche(kConteneurConfirmationPreset)) << "the overlay that asked is closed";
            if (k.bMarque) {
                EXPECT_EQ(v.sPreset, sPreset);
            }
            std::map<std::string, std::string> apres;
            for (const auto& f : std::filesystem::recursive_directory_iterator(sUtilisateur))
                if (f.is_regular_file()) apres[f.path().string()] = LitFichier(f.path().string());
            EXPECT_EQ(apres, avant) << "nothing written";
            // The next control change gives the face back; an overlay kept
            // up by the failure is closed.
            Bouton(BOUTON_NON);
            x.Idle();
            EXPECT_EQ(x.Vue().sBanque.find("failed"), std::string::npos);
        }
    }
}

namespace {

// The entry titles of a menu, in order.
std::vector<std::string> Entrees(const COptionMenu* m) {
    std::vector<std::string> v;
    for (long i = 0; m != nullptr && i < m->getNbEntries(); ++i) v.push_back(m->getEntry(i)->getTitle());
    return v;
}

// Whether some entry's title starts with sDebut.
bool EntreeCommencePar(const COptionMenu* m, const std::string& sDebut) {
    for (const std::string& s : Entrees(m))
        if (s.compare(0, sDebut.size(), sDebut) == 0) return true;
    return false;
}

std::vector<unsigned char> EtatDe(CViv3& v) {
    void* d = nullptr;
    const VstInt32 n = v.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(o, o + n);
}

}  // namespace

// A state restored into a fresh home, then the library scanned again: the
// group face, the group and bank menus, the preset menu and their ticks
// follow the program that plays. One the library does not confirm (not in
// it, its number deleted or reused by another preset) ticks no preset, is
// named by its own texts (its group face by its own type) and offers no
// Delete of a preset; a factory or confirmed user program is ticked at its
// place, with its group. Either way the group and bank menus tick the group
// and bank the faces name, and offer their Delete in its row.
TEST_F(PanneauNavigateur, UneRestaurationMetFacesMenusEtCochesAuProgrammeQuiJoue) {
    stInstance source(false);
    ASSERT_TRUE(source.p->EstConstruit());
    CViv3& sp = *source.p;
    // "Zork", user preset 1001 of the source's home.
    sp.ChangeNomPreset(const_cast<char*>("Zork"));
    sp.ChangeNomBanque(const_cast<char*>("Mine"));
    sp.NouveauPreset(0);
    ASSERT_EQ(sp.ProgrammeCourant().mInfo.iNumeroPreset, 1001);
    const std::vector<unsigned char> zork = EtatDe(sp);
    // The factory program "Cross Lead".
    int iUsine = -1;
    for (const auto& e : sp.Bibliotheque().Catalogue().mCatalogue)
        if (std::strcmp(e.second.sNomPreset, "Cross Lead") == 0) iUsine = e.first;
    ASSERT_GE(iUsine, 0);
    ASSERT_EQ(sp.Bibliotheque().LecturePreset(iUsine), 0);
    const std::vector<unsigned char> usine = EtatDe(sp);

    const struct {
        const char* sCas;
        const std::vector<unsigned char>* pEtat;
        const char* sAutre;  // a preset the home holds at 1001 (null: none)
        bool bEfface;        // that preset deleted again
        bool bSource;        // restored into the source's own home
        const char* sNom;
        bool bPlace;  // the browser holds it
        bool bUtilisateur;
    } cas[] = {
        {"a program not in the library", &zork, nullptr, false, false, "Zork", false, true},
        {"its number deleted", &zork, "Other", true, false, "Zork", false, true},
        {"its number reused by another preset", &zork, "Other", false, false, "Zork", false, true},
        {"a factory program", &usine, nullptr, false, false, "Cross Lead", true, false},
        {"a confirmed user preset", &zork, nullptr, false, true, "Zork", true, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        std::unique_ptr<stInstance> cible;
        if (!c.bSource) cible = std::make_unique<stInstance>(false);
        stInstance& x = c.bSource ? source : *cible;
        if (c.sAutre != nullptr) {
            x.p->ChangeNomPreset(const_cast<char*>(c.sAutre));
            x.p->NouveauPreset(0);
            ASSERT_EQ(x.p->ProgrammeCourant().mInfo.iNumeroPreset, 1001);
            if (c.bEfface) {
                int s = 0, t = 0, q = 0;
                x.p->Bibliotheque().PlaceCourante(s, t, q);
                ASSERT_EQ(x.p->EffacePreset(s, t, q), 0);
            }
        }
        x.Idle();
        std::vector<unsigned char> copie = *c.pEtat;
        ASSERT_EQ(x.p->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        for (const char* sQuand : {"restored", "after a rescan"}) {
            SCOPED_TRACE(sQuand);
            x.Idle();
            const std::string sNom = std::string(" ") + c.sNom;
            const std::string sType = std::string(" ") + x.p->ProgrammeCourant().mInfo.sNomType;
            const stVue v = x.Vue();
            EXPECT_EQ(v.sPreset, sNom);
            EXPECT_EQ(v.sGroupe, sType) << "the group face names the program's own group";
            EXPECT_EQ(v.sPresetCoche, c.bPlace ? sNom : "");
            EXPECT_EQ(v.sGroupeCoche, sType);
            EXPECT_EQ(v.sPresetCocheGroupe, c.bPlace ? sNom : "");
            char sHote[256] = {};
            x.p->getProgramName(sHote);
            EXPECT_EQ(std::string(" ") + sHote, sNom);
            // Only the program's own preset may be deleted from the preset
            // menu; the group and bank menus name what their faces name.
            EXPECT_EQ(EntreeCommencePar(x.Menu(MENU_PRESET), "Delete Preset : "), c.bPlace && c.bUtilisateur);
            if (c.bPlace && c.bUtilisateur) {
                EXPECT_TRUE(EntreeCommencePar(x.Menu(MENU_PRESET), "Delete Preset : Zork"));
            }
            EXPECT_TRUE(EntreeCommencePar(x.Menu(MENU_GROUPE), "Delete :" + sType));
            EXPECT_TRUE(EntreeCommencePar(x.Menu(MENU_BANQUE),
                                          std::string("Delete : ") + x.p->ParamToValue(GROUPE_HAUT)));
            // The bank menu ticks the program's bank entry (and "Use Factory").
            CChoix* pBanque = x.Menu(MENU_BANQUE);
            const int iUsineEntree = x.edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueUsine);
            std::string sBanqueCochee;
            for (long i = 0; i < pBanque->getNbEntries(); ++i)
                if (i != iUsineEntree && pBanque->isCheckedEntry(i)) sBanqueCochee += pBanque->getEntry(i)->getTitle();
            EXPECT_EQ(sBanqueCochee, std::string(" ") + x.p->ParamToValue(GROUPE_HAUT));
            EXPECT_TRUE(pBanque->isCheckedEntry(iUsineEntree));
            x.p->InitImageDisqueRecherchePreset();
        }
    }
}

// A restored program the browser cannot place: its preset menu lists the
// group its face names, ticking none, and ▲/▼ step through that group;
// when no group bears its names, the menu offers no preset and a step
// loads nothing and says why. Never another group's presets.
TEST_F(PanneauNavigateur, UnProgrammeNonPlaceListeLeGroupeQueNommeSaFace) {
    const struct {
        const char* sCas;
        const char* sType;  // the program's own type (the group level)
        bool bGroupe;       // a group of the home bears it
    } cas[] = {
        {"its type a group of the home", "Lead", true},
        {"its type no group of the home", "Zorktype", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        std::vector<unsigned char> etat;
        {
            stInstance source(false);
            ASSERT_TRUE(source.p->EstConstruit());
            source.p->ChangeNomPreset(const_cast<char*>("Zork"));
            source.p->ChangeNomType(const_cast<char*>(c.sType));
            source.p->NouveauPreset(0);
            etat = EtatDe(*source.p);
        }
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        // The first group's first preset plays before the restore.
        x.Fais({eGeste::Groupe, "Bass", 0});
        x.Idle();
        ASSERT_EQ(x.p->setChunk(etat.data(), static_cast<VstInt32>(etat.size()), false), 0);
        x.Idle();
        const stVue v = x.Vue();
        ASSERT_EQ(v.sPreset, " Zork");
        EXPECT_EQ(v.sGroupe, std::string(" ") + c.sType);
        EXPECT_EQ(v.sPresetCoche, "");
        // The presets the menu lists: those of the group the face names.
        std::vector<std::string> attendus;
        const int g = x.Groupe(c.sType);
        EXPECT_EQ(g >= 0, c.bGroupe);
        for (int k = 0; g >= 0 && k < x.p->RetourneNombrePreset(7, g, 0); ++k) {
            char a[64] = {}, b[64] = {}, n[64] = {};
            x.p->RetourneNomPreset(a, b, n, g, 0, k);
            attendus.push_back(std::string(" ") + n);
        }
        if (!c.bGroupe) attendus.push_back("No Presets available");
        std::vector<std::string> listes = Entrees(x.Menu(MENU_PRESET));
        listes.resize(std::min(listes.size(), attendus.size()));
        EXPECT_EQ(listes, attendus);
        for (eGeste e : {eGeste::Suivant, eGeste::Precedent}) {
            const std::string sAvant = x.Vue().sPreset;
            x.Fais({e, nullptr, 0});
            x.Idle();
            if (c.bGroupe) {
                // A preset of that group, never another group's.
                EXPECT_STREQ(x.p->ProgrammeCourant().mInfo.sNomType, c.sType);
                EXPECT_NE(x.Vue().sPreset, " Zork");
            } else {
                EXPECT_EQ(x.Vue().sPreset, " Zork");
                EXPECT_EQ(x.Vue().sBanque.rfind(" No group of the browser holds the program", 0), 0u) << x.Vue().sBanque;
            }
            if (c.bGroupe) break;
            EXPECT_EQ(x.Vue().sPreset, sAvant);
        }
    }
}

// "Use Factory" is ticked while the factory presets are listed, shown as
// ticked when the bank menu opens; two switches hide every preset of a
// fresh home and list them again, the program playing on: the faces, the
// ticks and the host's program name are as they were.
TEST_F(PanneauNavigateur, UseFactoryCocheEtDeuxBasculesLaissentToutCommeAvant) {
    stInstance x(false);
    ASSERT_TRUE(x.p->EstConstruit());
    x.Idle();
    CChoix* pBanque = x.Menu(MENU_BANQUE);
    const int iEntree = x.edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueUsine);
    ASSERT_GE(iEntree, 0);
    ASSERT_EQ(Entrees(pBanque).at(static_cast<std::size_t>(iEntree)), "Use Factory");
    EXPECT_TRUE(pBanque->isCheckedEntry(iEntree));
    EXPECT_TRUE(pBanque->MontreCoche(iEntree)) << "the open menu shows the tick";
    const stVue avant = x.Vue();
    char sAvant[256] = {};
    x.p->getProgramName(sAvant);
    ASSERT_STRNE(sAvant, "-");
    auto Bascule = [&] {
        CControl choix(CRect(0, 0, 1, 1), x.edit, MENU_BANQUE);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(x.edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueUsine)));
        x.edit->valueChanged(&choix);
        x.Idle();
    };
    Bascule();
    EXPECT_EQ(x.p->RetourneUseFactory(), 0);
    char sCache[256] = {};
    x.p->getProgramName(sCache);
    EXPECT_STREQ(sCache, sAvant) << "the program plays on, named as it was";
    EXPECT_EQ(x.Vue().sPreset, avant.sPreset);
    const int iCachee = x.edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueUsine);
    EXPECT_FALSE(x.Menu(MENU_BANQUE)->isCheckedEntry(iCachee));
    EXPECT_FALSE(x.Menu(MENU_BANQUE)->MontreCoche(iCachee));
    Bascule();
    EXPECT_EQ(x.p->RetourneUseFactory(), 1);
    EXPECT_EQ(x.Vue(), avant);
    char sApres[256] = {};
    x.p->getProgramName(sApres);
    EXPECT_STREQ(sApres, sAvant);
    EXPECT_TRUE(x.Menu(MENU_BANQUE)->isCheckedEntry(iEntree));
    EXPECT_TRUE(x.Menu(MENU_BANQUE)->MontreCoche(iEntree));
}

// After the panel's own change takes the program that plays out of the
// browser (its own preset deleted with its group or its bank, the factory
// presets hidden while one plays), the faces name what plays as the
// browser now holds it: the group and bank faces a group the browser lists
// (under the program's own bank, still listed), the preset menu that
// group's presets with none ticked, ▼ its first preset; the preset face
// the program, with "*" once its preset is gone (a hidden one still
// exists: no "*"). A rescan of the library leaves it so.
TEST_F(PanneauNavigateur, LesFacesNommentCeQuiJoueCommeLeNavigateurLeTient) {
    enum class eChange { Groupe, Banque, Usine };
    const struct {
        const char* sCas;
        eChange e;
        const char* sFace;  // the preset face after it
    } cas[] = {
        {"its group deleted", eChange::Groupe, " P1*"},
        {"its bank deleted", eChange::Banque, " P1*"},
        {"Use Factory off while a factory preset plays", eChange::Usine, " Round Bass"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        CCommandesPanneau& k = x.edit->Commandes();
        // P1, a user preset of a group of its own, stored with the overlay's New.
        ASSERT_TRUE(x.Charge("Round Bass"));
        p.ChangeNomPreset(const_cast<char*>("P1"));
        p.ChangeNomType(const_cast<char*>("Mine"));
        x.Bouton(NOUVEAU_PRESET);
        x.Bouton(CREE_PRESET);
        x.Idle();
        ASSERT_EQ(p.RetourneUsineCourant(), 0);
        ASSERT_STREQ(p.ProgrammeCourant().mInfo.sNomPreset, "P1");
        if (c.e == eChange::Usine) {
            ASSERT_TRUE(x.Charge("Round Bass"));
            x.Controle(MENU_BANQUE, static_cast<float>(k.PositionBanque(CCommandesPanneau::kBanqueUsine)));
            ASSERT_EQ(p.RetourneUseFactory(), 0);
        } else {
            const bool bBanque = c.e == eChange::Banque;
            const int iPosition = bBanque ? k.PositionBanque(CCommandesPanneau::kBanqueDelete)
                                          : k.PositionGroupe(CCommandesPanneau::kGroupeDelete);
            ASSERT_GE(iPosition, 0);
            x.Controle(bBanque ? MENU_BANQUE : MENU_GROUPE, static_cast<float>(iPosition));
            ASSERT_TRUE(x.edit->EstAffiche(kConteneurConfirmationBank));
            x.Controle(BOUTON_OUI, 0.0f);
            ASSERT_EQ(x.Groupe("Mine"), -1) << "the group is gone";
        }
        x.Idle();
        x.Idle();
        const stVue v = x.Vue();
        EXPECT_EQ(v.sPreset, c.sFace);
        EXPECT_EQ(v.sPresetCoche, "");
        // The group and bank faces name the browser's place, a group it lists.
        const int t = p.RetourneGroupeCourant(8), s = p.RetourneGroupeCourant(7);
        ASSERT_GE(t, 0);
        ASSERT_GE(s, 0);
        const int n = p.RetourneNombrePreset(7, s, t);
        ASSERT_GT(n, 0);
        char sBas[64] = {}, sHaut[64] = {};
        p.RetourneNomGroupe(sBas, sHaut, s, t);
        EXPECT_EQ(v.sGroupe, std::string(" ") + sBas);
        EXPECT_EQ(v.sBanque, std::string(" ") + sHaut);
        EXPECT_STREQ(sHaut, p.ProgrammeCourant().mInfo.sNomAuteur);
        // The preset menu lists that group's presets.
        std::vector<std::string> attendus;
        for (int i = 0; i < n; ++i) {
            char a[64] = {}, b[64] = {}, sNom[64] = {};
            p.RetourneNomPreset(a, b, sNom, s, t, i);
            attendus.push_back(std::string(" ") + sNom);
        }
        std::vector<std::string> listes = Entrees(x.Menu(MENU_PRESET));
        listes.resize(std::min(listes.size(), attendus.size()));
        EXPECT_EQ(listes, attendus);
        p.InitImageDisqueRecherchePreset();
        x.Idle();
        EXPECT_EQ(x.Vue(), v) << "after a rescan";
        // ▼ loads that group's first preset.
        x.Fais({eGeste::Suivant, nullptr, 0});
        x.Idle();
        EXPECT_EQ(std::string(" ") + p.ProgrammeCourant().mInfo.sNomPreset, attendus.front());
        EXPECT_EQ(x.Vue().sPresetCoche, attendus.front());
        EXPECT_EQ(x.Vue().sGroupe, std::string(" ") + sBas);
    }
}

// A state the host loads corrected or damaged is told on the bank menu's
// face at the panel's next idle, whether the panel was open or closed at
// the load, until the next control change or the next load; a clean state
// tells nothing and takes down the report of the state it replaced.
TEST_F(PanneauNavigateur, UnEtatCorrigeOuEndommageSeLitSurLeMenuDesBanques) {
    stInstance x(false);
    ASSERT_TRUE(x.p->EstConstruit());
    x.Fais({eGeste::Groupe, "Lead", 0});
    x.Idle();
    const std::vector<unsigned char> propre = EtatDe(*x.p);
    std::vector<unsigned char> corrige = propre;
    const float fHors = 1.5f;  // program A's filter frequency
    std::memcpy(corrige.data() + offsetof(ZoneChunk_3_0, mProgrammeA) + 80, &fHors, 4);
    std::vector<unsigned char> endommage(propre.size());
    stOctetsAleatoires alea{88172645u};
    for (unsigned char& o : endommage) o = alea.Octet();
    std::memcpy(endommage.data(), propre.data(), 4);  // the version
    const struct {
        const char* sCas;
        const std::vector<unsigned char>* pEtat;
        bool bFerme;
        const char* sFace;  // nullptr: the browser's own face
        bool bBouton = true;  // a knob turned after
    } cas[] = {
        {"corrected, open", &corrige, false, " State loaded, corrected: A FREQUENCE_FILTRE"},
        {"damaged, closed", &endommage, true, " State damaged ("},
        {"clean, open", &propre, false, nullptr},
        {"damaged, open, left on the face", &endommage, false, " State damaged (", false},
        {"clean after it, open", &propre, false, nullptr, false},
        {"corrected, open, left on the face", &corrige, false, " State loaded, corrected: A FREQUENCE_FILTRE", false},
        {"clean after it, closed", &propre, true, nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        if (c.bFerme) x.e->dispatcher(x.e, effEditClose, 0, 0, nullptr, 0.0f);
        std::vector<unsigned char> copie = *c.pEtat;
        ASSERT_EQ(x.p->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        if (c.bFerme) x.e->dispatcher(x.e, effEditOpen, 0, 0, x.fenetre.Parent(), 0.0f);
        x.Idle();
        const std::string sFace = x.Vue().sBanque;
        if (c.sFace != nullptr) {
            EXPECT_EQ(sFace.rfind(c.sFace, 0), 0u) << sFace;
        } else {
            EXPECT_EQ(sFace, x.Attendue().sBanque);
        }
        if (!c.bBouton) continue;
        // A knob turned gives the face back.
        CControl bouton(CRect(0, 0, 1, 1), x.edit, 14);
        bouton.setValue(0.3f);
        x.edit->valueChanged(&bouton);
        x.Idle();
        EXPECT_EQ(x.Vue().sBanque, x.Attendue().sBanque);
    }
}

namespace {

// Whether a title of the menu or of its sub-menus holds sTexte.
bool UnTitreTient(const COptionMenu* m, const std::string& sTexte) {
    for (long i = 0; m != nullptr && i < m->getNbEntries(); ++i) {
        if (std::string(m->getEntry(i)->getTitle()).find(sTexte) != std::string::npos) return true;
        if (UnTitreTient(m->getSubMenu(i), sTexte)) return true;
    }
    return false;
}

}  // namespace

// P1, a user preset alone in its group "Mine", plays; its group is deleted,
// then Save: P1 is stored as a new preset under its own name and texts,
// and the preset face, the menus (the tick and "Delete Preset : P1"), the
// information overlay's name field, the host's program name, the catalogue
// and the state all say "P1"; what happened is said on the bank menu's
// face, never in a name. Through the panel (name and type typed, New, the
// group menu's Delete, the Save button) and through the plug-in object
// (New keeping the name of the preset it came from, the group renamed,
// deleted, the save command).
TEST_F(PanneauNavigateur, ApresLEffacementDeSonGroupeSaveGardeLeNomDuProgramme) {
    const struct {
        const char* sCas;
        bool bPanneau;
    } cas[] = {
        {"through the panel", true},
        {"through the plug-in object, New keeping the name from Round Bass", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        // A plug-in command pressed and released, as a panel's button sends it.
        auto Commande = [&](int iTag) {
            p.SetProgramEnCours(0);
            p.setParameter(iTag, 1.0f);
            p.setParameter(iTag, 0.0f);
            p.SetProgramEnCours(1);
        };
        ASSERT_TRUE(x.Charge("Round Bass"));
        p.ChangeNomPreset(const_cast<char*>("P1"));
        if (c.bPanneau) {
            p.ChangeNomType(const_cast<char*>("Mine"));
            x.Bouton(NOUVEAU_PRESET);  // the information overlay
            x.Bouton(CREE_PRESET);
        } else {
            Commande(NOUVEAU_PRESET);
            ASSERT_EQ(p.ChangeAllNomGroupe(7, const_cast<char*>("Mine")), 1);
        }
        x.Idle();
        ASSERT_EQ(p.RetourneUsineCourant(), 0);
        ASSERT_STREQ(p.ProgrammeCourant().mInfo.sNomPreset, "P1");
        ASSERT_STREQ(p.ProgrammeCourant().mInfo.sNomType, "Mine");
        ASSERT_GE(x.Groupe("Mine"), 0);
        if (c.bPanneau) {
            x.Controle(MENU_GROUPE, static_cast<float>(x.edit->Commandes().PositionGroupe(CCommandesPanneau::kGroupeDelete)));
            ASSERT_TRUE(x.edit->EstAffiche(kConteneurConfirmationBank));
            x.Controle(BOUTON_OUI, 0.0f);
        } else {
            ASSERT_EQ(p.EffaceBanque(7, p.RetourneGroupeCourant(7)), 1);
        }
        x.Idle();
        ASSERT_EQ(x.Groupe("Mine"), -1) << "the group is gone";
        if (c.bPanneau) {
            x.Bouton(SAUVEGARDE);
        } else {
            Commande(SAUVEGARDE);
        }
        x.Idle();
        // A new preset (its number the lowest free one again, maybe P1's own).
        const int n = p.ProgrammeCourant().mInfo.iNumeroPreset;
        EXPECT_GE(n, 1001);
        InfoPreset lu;
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &lu, x.env.Utilisateur()), 0);
        EXPECT_STREQ(lu.sNomPreset, "P1");
        EXPECT_STREQ(lu.sNomType, "Mine");
        EXPECT_STREQ(p.Bibliotheque().Catalogue().mCatalogue.at(n).sNomPreset, "P1");
        const stVue v = x.Vue();
        EXPECT_EQ(v.sPreset, " P1");
        EXPECT_EQ(v.sPresetCoche, " P1");
        EXPECT_EQ(v.sPresetCocheGroupe, " P1");
        EXPECT_EQ(v.sNomInformation, "P1");
        const std::vector<std::string> entrees = Entrees(x.Menu(MENU_PRESET));
        EXPECT_NE(std::find(entrees.begin(), entrees.end(), "Delete Preset : P1"), entrees.end());
        char sHote[256] = {};
        p.getProgramName(sHote);
        EXPECT_STREQ(sHote, "P1");
        const std::vector<unsigned char> etat = EtatDe(p);
        const std::string sEtat(etat.begin(), etat.end());
        EXPECT_EQ(sEtat.find("stored as new"), std::string::npos);
        for (int iTag : {MENU_PRESET, MENU_GROUPE, MENU_BANQUE}) {
            EXPECT_FALSE(UnTitreTient(x.Menu(iTag), "stored as new")) << iTag;
        }
        EXPECT_EQ(v.sBanque, " Saved as new preset " + std::to_string(n) + " \"P1\": the preset it came from was deleted");
        // Saved again: over its own new preset, nothing more to say.
        x.Bouton(SAUVEGARDE);
        x.Idle();
        EXPECT_EQ(p.ProgrammeCourant().mInfo.iNumeroPreset, n);
        EXPECT_EQ(x.Vue().sPreset, " P1");
    }
}

// A group or bank delete that would delete nothing says its true reason at
// once, before any confirmation, and deletes nothing; one that holds a user
// preset asks first. A mixed group (factory presets and the user preset
// that plays) deleted with the factory presets shown leaves every factory
// group and bank listed, "Use Factory" ticked, and ▲/▼ stepping in the
// program's group, after the musician's earlier steps (the overlay's Save
// of a just-saved preset, a menu load that lands nowhere).
TEST_F(PanneauNavigateur, UnEffacementDeGroupeDitSaVraieRaisonEtGardeLesGroupesUsine) {
    const struct {
        const char* sCas;
        bool bUtilisateur;  // a user preset stored from Round Bass in its group first
        bool bNonPlace;     // a restored program whose group the browser lacks
        const char* sType;  // the playing user preset's type edited since its store (null: none)
        int iNiveau;
        const char* sRefus;  // the bank face at once (null: a confirmation)
    } cas[] = {
        {"a factory group", false, false, nullptr, 7,
         " Group not deleted: it holds no user preset (factory presets cannot be deleted)"},
        {"the factory bank", false, false, nullptr, 8,
         " Bank not deleted: it holds no user preset (factory presets cannot be deleted)"},
 {"an unplaced program's group", false, true, nullptr, 7, " Group not deleted: no group of the browser holds the program"},
        {"a mixed group", true, false, nullptr, 7, nullptr},
        {"a mixed group, the program's type edited since", true, false, "Wobble", 7, nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        CCommandesPanneau& k = x.edit->Commandes();
        if (c.bUtilisateur) {
            // A user bank of its own beside the factory one.
            ASSERT_TRUE(x.Charge("Cross Lead"));
            p.ChangeNomPreset(const_cast<char*>("U1"));
            p.ChangeNomBanque(const_cast<char*>("Aaa"));
            p.ChangeNomAuteur(const_cast<char*>("Aaa"));
            p.NouveauPreset(0);
            x.Idle();
        }
        ASSERT_TRUE(x.Charge("Round Bass"));
        // The browser's entries of a menu: those before its commands.
        auto Navigateur = [&](int iTag) {
            std::vector<std::string> v = Entrees(x.Menu(iTag));
            v.erase(std::find(v.begin(), v.end(), "-"), v.end());
            return v;
        };
        const std::vector<std::string> groupesAvant = Navigateur(MENU_GROUPE);
        const std::vector<std::string> banquesAvant = Navigateur(MENU_BANQUE);
        if (c.bUtilisateur) {
            p.ChangeNomPreset(const_cast<char*>("P1"));
            p.NouveauPreset(0);
            x.Idle();
            // The overlay's Save of the just-saved preset, then a bank
            // sub-menu entry past its group's presets: nothing loads.
            x.Bouton(NOUVEAU_PRESET);
            x.Bouton(SAUVEGARDE);
            x.Controle(CCommandesPanneau::kTagPremiereBanque + 200, 0.0f);
            x.Idle();
            ASSERT_STREQ(p.ProgrammeCourant().mInfo.sNomPreset, "P1");
            if (c.sType != nullptr) {
                p.ChangeNomType(const_cast<char*>(c.sType));
                x.Idle();
            }
        }
        if (c.bNonPlace) {
            std::vector<unsigned char> etat;
            {
                stInstance source(false);
                source.p->ChangeNomPreset(const_cast<char*>("Zork"));
                source.p->ChangeNomType(const_cast<char*>("Zorktype"));
                source.p->NouveauPreset(0);
                etat = EtatDe(*source.p);
            }
            ASSERT_EQ(p.setChunk(etat.data(), static_cast<VstInt32>(etat.size()), false), 0);
            x.Idle();
            ASSERT_EQ(x.Groupe("Zorktype"), -1);
        }
        const int iTaille = p.Bibliotheque().TailleCatalogue();
        const int iPosition = c.iNiveau == 8 ? k.PositionBanque(CCommandesPanneau::kBanqueDelete)
                                             : k.PositionGroupe(CCommandesPanneau::kGroupeDelete);
        if (iPosition >= 0) {
            x.Controle(c.iNiveau == 8 ? MENU_BANQUE : MENU_GROUPE, static_cast<float>(iPosition));
            EXPECT_EQ(x.edit->EstAffiche(kConteneurConfirmationBank), c.sRefus == nullptr) << "asked only when it may";
            if (c.sRefus != nullptr) {
                x.Idle();
                EXPECT_EQ(x.Vue().sBanque.rfind(c.sRefus, 0), 0u) << x.Vue().sBanque;
            } else {
                x.Controle(BOUTON_OUI, 0.0f);
                x.Idle();
            }
        } else {
            // The menu offers no Delete (the program is in no group): the
            // plug-in object asked as a host would.
            EXPECT_TRUE(c.bNonPlace);
        }
        if (c.sRefus != nullptr) {
            // The plug-in object says the same reason, before and after it is asked.
            char sTexte[256] = {};
            EXPECT_NE(p.RefusEffaceBanque(c.iNiveau, p.RetourneGroupeCourant(c.iNiveau), sTexte, sizeof sTexte), 0);
            EXPECT_EQ(std::string(" ") + sTexte, c.sRefus);
            EXPECT_LT(p.EffaceBanque(c.iNiveau, p.RetourneGroupeCourant(c.iNiveau)), 0);
            p.RetourneEchec(sTexte, sizeof sTexte);
            EXPECT_EQ(std::string(" ") + sTexte, c.sRefus);
            EXPECT_EQ(p.Bibliotheque().TailleCatalogue(), iTaille) << "nothing deleted";
            continue;
        }
        EXPECT_EQ(p.Bibliotheque().TailleCatalogue(), iTaille - 1) << "the user preset deleted";
        EXPECT_STREQ(p.ProgrammeCourant().mInfo.sNomPreset, "P1") << "the program plays on";
        // Every factory group and bank still listed, "Use Factory" ticked.
        EXPECT_EQ(p.RetourneUseFactory(), 1);
        EXPECT_EQ(Navigateur(MENU_GROUPE), groupesAvant);
        EXPECT_EQ(Navigateur(MENU_BANQUE), banquesAvant);
        EXPECT_TRUE(x.Menu(MENU_BANQUE)->isCheckedEntry(k.PositionBanque(CCommandesPanneau::kBanqueUsine)));
        // ▼ steps into the group the group face names: the program's own
        // (Round Bass's), or, its type edited since to one no group bears,
        // the group the browser stands on for it (a group it lists).
        const std::string sGroupeFace = x.Vue().sGroupe;
        if (c.sType == nullptr) {
            EXPECT_EQ(sGroupeFace, " Bass");
        }
        EXPECT_GT(p.RetourneNombrePreset(7, p.RetourneGroupeCourant(7), p.RetourneGroupeCourant(8)), 0)
            << "a group the browser lists: " << sGroupeFace;
        x.Fais({eGeste::Suivant, nullptr, 0});
        x.Idle();
        EXPECT_EQ(std::string(" ") + p.ProgrammeCourant().mInfo.sNomType, sGroupeFace);
        EXPECT_EQ(x.Vue().sBanque.find("No group"), std::string::npos) << x.Vue().sBanque;
        EXPECT_EQ(p.RetourneUseFactory(), 1);
    }
}


// Through the panel: Alpha (1001) on program A and Beta (1002) on program
// B, each made with the information overlay's New. After a press of A or B
// (both buttons, both orders), a knob and Save, the program that shows is
// written at its own number under its own name, and the preset face and
// the information overlay name it without "*". A project saved with an
// edit reopens as "Alpha*"; each Save clears the "*". A project whose Alpha
// was stored since (here, by the Saves above) is no longer Alpha: its Save
// stores a new preset and the bank menu's face says so, with the number.
TEST_F(PanneauNavigateur, SaveEcritLeProgrammeQuiSeMontreEtDitCeQuIlAFait) {
    for (const bool bAudio : {false, true}) {
        SCOPED_TRACE(bAudio ? "with audio" : "without audio");
        stInstance x(bAudio);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        const std::string u = x.env.Utilisateur();
        auto nom = [&](int n) {
            InfoPreset i{};
            return CFichierInformation::LectureInformationPreset(n, &i, u) == 0 ? std::string(i.sNomPreset) : "(none)";
        };
        // The knob at the panel, as its control reports it.
        auto bouton = [&](float v) {
            x.Controle(14, v);
            x.Joue(kBlocsParIdle);
        };
        auto nouveau = [&](const char* sNom) {
            EXPECT_TRUE(x.Charge("Round Bass"));
            p.ChangeNomPreset(const_cast<char*>(sNom));
            x.Bouton(NOUVEAU_PRESET);  // the information overlay
            x.Bouton(CREE_PRESET);
            x.Joue(kBlocsParIdle);
            return p.Bibliotheque().NumeroIdentifie();
        };
        ASSERT_EQ(nouveau("Alpha"), 1001);
        x.Controle(BOUTON_B, 1.0f);
        ASSERT_EQ(nouveau("Beta"), 1002);
        const struct {
            int iBouton;
            int iNumero;
            const char* sNom;
            float fValeur;
        } pas[] = {{BOUTON_A, 1001, "Alpha", 0.25f}, {BOUTON_B, 1002, "Beta", 0.5f},
                   {BOUTON_A, 1001, "Alpha", 0.75f}, {BOUTON_A, 1001, "Alpha", 0.375f}};
        for (const auto& a : pas) {
            SCOPED_TRACE(a.sNom);
            x.Controle(a.iBouton, 1.0f);
            x.Joue(kBlocsParIdle);
            EXPECT_EQ(x.Vue().sPreset, std::string(" ") + a.sNom);
            bouton(a.fValeur);
            EXPECT_EQ(x.Vue().sPreset, std::string(" ") + a.sNom + "*");
            const std::string sAutre = LitFichier(CFichierInformation::NomFichier(u, a.iNumero == 1001 ? 1002 : 1001, ".inf"));
            x.Bouton(SAUVEGARDE);
            x.Joue(kBlocsParIdle);
            EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), a.iNumero);
            EXPECT_EQ(nom(a.iNumero), a.sNom);
            EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(u, a.iNumero == 1001 ? 1002 : 1001, ".inf")), sAutre);
            const stVue v = x.Vue();
            EXPECT_EQ(v.sPreset, std::string(" ") + a.sNom);
            EXPECT_EQ(v.sNomInformation, a.sNom);
            EXPECT_EQ(v.sBanque.find("Saved"), std::string::npos) << v.sBanque;
        }
        // A project on Alpha with an edit: reopened, saved, edited, saved.
        bouton(0.625f);
        const std::vector<unsigned char> projet = EtatDe(p);
        std::vector<unsigned char> copie = projet;
        ASSERT_EQ(p.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        x.Joue(kBlocsParIdle);
        EXPECT_EQ(x.Vue().sPreset, " Alpha*");
        for (float v : {0.125f, 0.875f}) {
            x.Bouton(SAUVEGARDE);
            x.Joue(kBlocsParIdle);
            EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), 1001);
            EXPECT_EQ(x.Vue().sPreset, " Alpha") << "after Save";
            bouton(v);
            EXPECT_EQ(x.Vue().sPreset, " Alpha*") << "after an edit";
        }
        // The project reopened again: Alpha was stored since.
        copie = projet;
        ASSERT_EQ(p.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        x.Joue(kBlocsParIdle);
        EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), -1);
        const std::string sAlpha = LitFichier(CFichierInformation::NomFichier(u, 1001, ".prt"));
        x.Bouton(SAUVEGARDE);
        x.Joue(kBlocsParIdle);
        EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), 1003);
        EXPECT_EQ(nom(1003), "Alpha");
        EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(u, 1001, ".prt")), sAlpha);
        const stVue v = x.Vue();
        EXPECT_EQ(v.sPreset, " Alpha");
        EXPECT_EQ(v.sPresetCoche, " Alpha");
        EXPECT_EQ(v.sBanque, " Saved as new preset 1003 \"Alpha\": the preset it came from was changed elsewhere");
        EXPECT_TRUE(MessageEntier(x.Menu(MENU_BANQUE)));
    }
}

// The library's number mark never blocks the panel's New: at 99999 the
// first new preset takes 100000 and the next the lowest number nothing
// held; a mark the folder cannot take (a folder in its place) stops New
// with its true reason on the bank menu's face, nothing written.
TEST_F(PanneauNavigateur, LaMarqueDesNumerosNeBloquePasLeNouveauDuPanneau) {
    const struct {
        const char* sCas;
        bool bDossier;
        int iPremier, iSecond;
    } cas[] = {{"the mark at 99999", false, 100000, 1001}, {"a folder in the mark's place", true, -1, -1}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CViv3& p = *x.p;
        const std::string u = x.env.Utilisateur();
        const std::string sMarque = u + CMarqueNumeros::kNomFichier;
        if (c.bDossier) std::filesystem::create_directory(sMarque);
        else EcritFichier(sMarque, "!NUMERO_MAX#99999#\n");
        p.InitImageDisqueRecherchePreset();
        for (int iAttendu : {c.iPremier, c.iSecond}) {
            ASSERT_TRUE(x.Charge("Round Bass"));
            p.ChangeNomPreset(const_cast<char*>("Mine"));
            x.Bouton(NOUVEAU_PRESET);
            x.Bouton(CREE_PRESET);
            x.Idle();
            const stVue v = x.Vue();
            if (iAttendu < 0) {
                EXPECT_EQ(v.sBanque, " A folder, not a regular file: New preset failed (Numeros)");
                EXPECT_EQ(p.RetourneUsineCourant(), 1) << "the factory program plays on";
                for (const std::string& f : Contenu(u)) EXPECT_NE(f.rfind("preset", 0), 0u) << f;
                continue;
            }
            EXPECT_EQ(p.Bibliotheque().NumeroIdentifie(), iAttendu);
            EXPECT_EQ(v.sPreset, " Mine");
            EXPECT_EQ(v.sBanque.find("failed"), std::string::npos) << v.sBanque;
        }
    }
}

#endif
