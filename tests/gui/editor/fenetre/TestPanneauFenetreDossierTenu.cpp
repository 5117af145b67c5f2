// The panel's writers while another holder keeps the user folder's lock:
// the panel in a host window of the test's own under a private Xvfb, clicks
// and keys through the X server (XTest), the other holder a thread of the
// test's own (the lock is a file lock: a thread holds it as another
// process would) met by handshakes. The window stays live while a writer
// waits: the host's idle comes back, the message bar is drawn saying that
// the writer waits, then its result, and a long result keeps its words
// whole.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CChoix.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CCaptureFenetreX11.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "support/presets/AutreTenantDossier.h"
#include "support/vstgui/CServeurXEssai.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "SuitePanneauFenetre.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace VSTGUI;

namespace {

constexpr int kTagMenuBanque = 193, kTagMenuGroupe = 194;

// The panel's clock: the writers' time runs out only when the test moves it.
std::chrono::steady_clock::time_point sHorloge{};
std::chrono::steady_clock::time_point Horloge() { return sHorloge; }

int NombrePresets(const std::string& sDossier) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(sDossier))
        if (e.is_regular_file() && e.path().extension() == ".prt") ++n;
    return n;
}

std::uint32_t Rvb(const CColor& c) {
    return (static_cast<std::uint32_t>(c.red) << 16) | (static_cast<std::uint32_t>(c.green) << 8) | c.blue;
}

// Whether a cut text (an ellipsis closing it) keeps its words whole: what
// it keeps of sMessage ends where a word of it ends.
bool MotsEntiers(const std::string& sMessage, const std::string& sDessine) {
    const std::string kPoints = "\xE2\x80\xA6";
    if (sDessine.size() < kPoints.size() || sDessine.compare(sDessine.size() - 3, 3, kPoints) != 0) return false;
    const std::string sGarde = sDessine.substr(0, sDessine.size() - 3);
    return sMessage.rfind(sGarde, 0) == 0 && sGarde.size() < sMessage.size() &&
           std::strchr(" ,;:", sMessage[sGarde.size()]) != nullptr;
}

class PanneauFenetreDossierTenu : public CSuitePanneauFenetreDessine {
protected:
    // The main panel's control of a tag (an overlay may hold another).
    CControl* SurLePanneau(int iTag) {
        CFrame* f = edit->getFrame();
        for (long i = 0; i < f->getNbViews(); ++i)
            if (auto* v = dynamic_cast<CControl*>(f->getView(i)); v != nullptr && v->getTag() == iTag) return v;
        return nullptr;
    }
    std::string Face(int iTag) {
        CChoix* m = edit->Construction()->Menu(iTag);
        return m != nullptr && m->TexteFace() != nullptr ? m->TexteFace() : "";
    }
};

}  // namespace

// Save, Info's New and a group rename, each started while another holder
// keeps the user folder: the host's idle comes back at once, the bank
// face's message bar is drawn in the window saying that the writer waits,
// and nothing is written. Freed, the writer runs at the next idle (its
// result stored, the bar gone); kept past the writers' wait, it gives up
// at the idle after it, writes nothing and says why, its words whole.
TEST_F(PanneauFenetreDossierTenu, LaFenetreVitPendantQuUnEcrivainAttendLeDossier) {
    CCommandesPanneau& c = edit->Commandes();
    sHorloge = std::chrono::steady_clock::now();
    c.SetHorloge(&Horloge);
    CChoix* pBanque = edit->Construction()->Menu(kTagMenuBanque);
    CChoix* pGroupe = edit->Construction()->Menu(kTagMenuGroupe);
    ASSERT_TRUE(pBanque != nullptr && pGroupe != nullptr);
    const std::string sDossier = env.Utilisateur();
    enum class eEcrivain { Save, New, Rename };
    struct stCas {
        const char* sQuoi;
        eEcrivain eQui;
        const char* sEchec;  // what the message says once it gave up
    };
    const stCas tCas[] = {
        {"Save", eEcrivain::Save, ": Save failed"},
        {"Info's New", eEcrivain::New, ": New preset failed"},
        {"group rename", eEcrivain::Rename, ": Group rename failed"},
    };
    int iNom = 0;
    for (const stCas& x : tCas)
        for (const bool bLibere : {true, false}) {
            SCOPED_TRACE(std::string(x.sQuoi) + (bLibere ? ", folder freed" : ", folder kept"));
            // The program a user preset of its own group, then edited.
            p->NouveauPreset(0);
            Idle();
            ASSERT_EQ(p->RetourneUsineCourant(), 0);
            p->setParameterAutomated(5, bLibere ? 0.31f : 0.67f);
            Idle();
            ASSERT_NE(p->ProgrammeCourant().mParametres.iModifie, 0);
            const std::string sGroupe = Face(kTagMenuGroupe);
            const std::string sNouveau = "Held" + std::string(1, static_cast<char>('a' + iNom++));
            if (x.eQui == eEcrivain::New) {
                Clic(SurLePanneau(NOUVEAU_PRESET));
                ASSERT_TRUE(edit->Construction()->Affiche(kConteneurInformation));
            } else if (x.eQui == eEcrivain::Rename) {
                ASSERT_GE(c.PositionGroupe(CCommandesPanneau::kGroupeRename), 0);
                pGroupe->setMax(1000.0f);
                pGroupe->setValue(static_cast<float>(c.PositionGroupe(CCommandesPanneau::kGroupeRename)));
                edit->valueChanged(pGroupe);
                Idle();
                ASSERT_TRUE(edit->Construction()->Affiche(kConteneurEditRename));
            }
            const int iPresets = NombrePresets(sDossier);
            const unsigned iEchecs = p->RetourneNombreEchecs();
            CAutreTenant autre;
            autre.Tient(sDossier);

            // Started: the idle that ran it came back with the writer waiting.
            if (x.eQui == eEcrivain::Save)
                Clic(SurLePanneau(SAUVEGARDE));
            else if (x.eQui == eEcrivain::New)
                Clic(Controle(CREE_PRESET));
            else
                TapeEtRetour(sNouveau.c_str());
            ASSERT_TRUE(c.EcrivainEnAttente());
            Idle();
            EXPECT_TRUE(c.EcrivainEnAttente());
            ASSERT_TRUE(pBanque->MessageMontre());
            const std::string sAttente = Face(kTagMenuBanque);
            EXPECT_NE(sAttente.find("held by another program or instance"), std::string::npos) << sAttente;
            EXPECT_NE(sAttente.find("waits"), std::string::npos) << sAttente;
            EXPECT_EQ(sAttente.find("failed"), std::string::npos) << sAttente;
            EXPECT_EQ(p->RetourneNombreEchecs(), iEchecs) << "no failure yet";
            EXPECT_EQ(NombrePresets(sDossier), iPresets) << "nothing written";
            EXPECT_NE(p->ProgrammeCourant().mParametres.iModifie, 0);
            // Drawn meanwhile: the bar's background in the window.
            {
                CCaptureFenetreX11::stImage image;
                ASSERT_TRUE(CCaptureFenetreX11::Lit(d, parent, image));
                const CRect r = pBanque->RectangleMessage();
                const CPoint o = pBanque->getFrameOffset();
                EXPECT_EQ(image.Pixel(static_cast<int>(r.left + o.x + 2), static_cast<int>(r.top + o.y + 2)),
                          Rvb(pBanque->getBackColor()));
            }

            if (bLibere) {
                autre.Lache();
                Idle();
                EXPECT_FALSE(c.EcrivainEnAttente());
                const std::string sFace = Face(kTagMenuBanque);
                EXPECT_EQ(sFace.find("waits"), std::string::npos) << sFace;
                EXPECT_EQ(sFace.find("failed"), std::string::npos) << sFace;
                if (x.eQui == eEcrivain::Save) {
                    EXPECT_EQ(p->ProgrammeCourant().mParametres.iModifie, 0) << "stored";
                    EXPECT_EQ(NombrePresets(sDossier), iPresets) << "over its own preset";
                } else if (x.eQui == eEcrivain::New) {
                    EXPECT_EQ(NombrePresets(sDossier), iPresets + 1);
                } else {
                    EXPECT_EQ(Face(kTagMenuGroupe), " " + sNouveau) << "renamed";
                }
            } else {
                // Time out at the next idle, the folder still held.
                sHorloge += std::chrono::milliseconds(2001);
                Idle();
                EXPECT_FALSE(c.EcrivainEnAttente());
                autre.Lache();
                EXPECT_EQ(p->RetourneNombreEchecs(), iEchecs + 1) << "it says it gave up";
                const std::string sFace = Face(kTagMenuBanque);
                EXPECT_NE(sFace.find("held by another program or instance; nothing was written"), std::string::npos)
                    << sFace;
                EXPECT_NE(sFace.find(x.sEchec), std::string::npos) << sFace;
                EXPECT_EQ(NombrePresets(sDossier), iPresets) << "nothing written";
                EXPECT_NE(p->ProgrammeCourant().mParametres.iModifie, 0);
                if (x.eQui == eEcrivain::Rename) {
                    EXPECT_EQ(Face(kTagMenuGroupe), sGroupe);
                }
                // Cut to the bar, it keeps its words whole.
                const std::string sDessine = pBanque->MessageDessine();
                if (sDessine != sFace) {
                    EXPECT_TRUE(MotsEntiers(sFace, sDessine)) << sDessine;
                }
            }
            c.FinMessage();
            if (edit->Construction()->Affiche(kConteneurInformation)) c.FermetureDialogueOuverts();
            Idle();
        }
    c.SetHorloge(nullptr);
}
