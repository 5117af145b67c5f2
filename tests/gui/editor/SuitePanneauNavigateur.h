#pragma once

// What the browser's tests on the instrument itself share: the audio thread
// that renders the blocks the editor's thread asks for (they meet by
// handshakes), what the panel shows of the browser and the libraries, and
// the suite with its instances, each on the factory set with its panel open.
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
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "support/plugin/ChoixPresetParNom.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#ifdef VORA_PANNEAU_FENETRE
#include "support/vstgui/CServeurXEssai.h"

#include <X11/Xlib.h>
#endif

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#ifdef VORA_MANIFESTE_IMAGES

using namespace VSTGUI;

inline constexpr int kBloc = 441;  // 10 ms at 44.1 kHz
// Blocks between two idles of the panel (the hosts' 30 to 50 ms).
inline constexpr int kBlocsParIdle = 4;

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
inline std::ostream& operator<<(std::ostream& o, const stVue& v) {
    return o << "{bank '" << v.sBanque << "' group '" << v.sGroupe << "' preset '" << v.sPreset << "' matrix '"
             << v.sMatrice << "' sequence '" << v.sSequence << "' ticked preset '" << v.sPresetCoche
             << "' ticked group '" << v.sGroupeCoche << "' ticked in group '" << v.sPresetCocheGroupe
             << "' information '" << v.sNomInformation << "'}";
}

// The title of the menu's ticked entry ("" for none; "+" joins several).
inline std::string Coche(const COptionMenu* m) {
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
inline bool MessageEntier(CChoix* m) {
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
inline CServeurXEssai* gServeur = nullptr;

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


// The entry titles of a menu, in order.
inline std::vector<std::string> Entrees(const COptionMenu* m) {
    std::vector<std::string> v;
    for (long i = 0; m != nullptr && i < m->getNbEntries(); ++i) v.push_back(m->getEntry(i)->getTitle());
    return v;
}

inline std::vector<unsigned char> EtatDe(CViv3& v) {
    void* d = nullptr;
    const VstInt32 n = v.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(o, o + n);
}

#endif  // VORA_MANIFESTE_IMAGES
