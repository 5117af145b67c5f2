// The panel's browser and library texts on the instrument itself, while
// audio renders on a thread of its own: the menus' faces, their ticks and
// the information overlay's name follow the program that plays, at every
// idle, as they do with no audio at all. The audio thread and the editor's
// thread meet by handshakes: the editor's thread asks for a number of
// blocks and waits until they are rendered, so every run takes the same
// steps in the same order.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CEditTexte.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CNewFileSelector.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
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

// One musician's step on the browser.
enum class eGeste { Groupe, Suivant, Precedent };
struct stGeste {
    eGeste e;
    const char* sGroupe;  // the group whose first preset is picked
    int iBlocs;           // audio rendered after the step, an idle every kBlocsParIdle blocks
};

class PanneauNavigateur : public CSuiteRessourcesPanneau {
protected:
    // One instrument on the factory set with its panel open.
    struct stInstance {
        CEnvironnementPresets env;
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
            e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f);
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
// face and the information overlay's name read the name with "*", as the
// browser's preset text (208) has it; choosing the preset again takes the
// mark away.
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
    EXPECT_EQ(" " + x.Vue().sNomInformation, sNom + "*");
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
    const struct {
        CCommandesPanneau::eEntreeBanque e;
        std::string sChemin;
        std::string sFace;
    } cas[] = {
        {CCommandesPanneau::kBanqueExport, sRacine + "/missing/live.zazu", " Bank export failed"},
        {CCommandesPanneau::kBanqueImport, sPasUneBanque, " Bank import failed"},
        {CCommandesPanneau::kBanqueImport, sRacine + "/missing.zazu", " Bank import failed"},
        {CCommandesPanneau::kBanqueExport, sRacine + "/live.zazu", sBanque},
        {CCommandesPanneau::kBanqueImport, sRacine + "/live.zazu", sBanque},
    };
    const int iAvant = x.p->Bibliotheque().TailleCatalogue();
    for (const auto& k : cas) {
        EXPECT_EQ(Choisit(k.e, k.sChemin), k.sFace) << k.sChemin;
        EXPECT_EQ(Touche(), sBanque) << k.sChemin;
    }
    EXPECT_GT(x.p->Bibliotheque().TailleCatalogue(), iAvant) << "the last import landed";
    CNewFileSelector::EffaceReponseProchaine();
}

#endif
