// A Save of a program whose preset the MIDI stream keeps loading (a program
// change to the very preset being saved every block, or every two blocks)
// revises that preset, on a machine loaded by busy threads, with the blocks
// paced live or rendered as fast as they come: whatever the changes the
// store met, it never writes a new preset, its message line says nothing
// untrue, and the program plays what the preset's files hold, without "*"
// (every serial order of the Save and the changes ends so), or, after a
// change the Save's last run met before it decided to write, the preset as
// the Save found it, with "*". Each case is one Save on a fresh instance;
// the Save starts by a handshake after a given number of blocks of changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3.h"
#include "presets/CFichierInformation.h"
#include "presets/COriginePreset.h"
#include "presets/EnvironnementPresets.h"
#include "presets/FloatsParIndex.h"
#include "support/AppelsVst.h"

namespace {

constexpr int kBloc = 128;
// 128 frames at 48 kHz.
constexpr std::chrono::microseconds kDureeBloc{2667};
// A stored value the test edits before the Save.
constexpr int kParametre = 5;
constexpr float kValeurEditee = 0.77f;

void Rend(CViv3& p, int n, bool bTics) {
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    for (int b = 0; b < n; ++b) {
        p.processReplacing(nullptr, s, kBloc);
        if (bTics) p.TicMinuterie();
    }
}

void Sauve(CViv3& p) {
    p.setParameterAutomated(CCommandesViv3::kSauvegarde, 1.0f);
    p.setParameterAutomated(CCommandesViv3::kSauvegarde, 0.0f);
}

// The information files of the user folder: one per preset.
std::vector<std::string> Presets(const std::string& sDossier) {
    std::vector<std::string> v = Contenu(sDossier);
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const std::string& s) { return s.size() < 4 || s.compare(s.size() - 4, 4, ".inf") != 0; }),
            v.end());
    return v;
}

std::string Message(CViv3& p) {
    char s[512] = {};
    p.RetourneEchec(s, sizeof s);
    return s;
}

// Threads that keep every core busy while they live.
class CChargeMachine {
public:
    CChargeMachine() {
        const unsigned n = std::max(4u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            tFils.emplace_back([this] {
                unsigned long long x = 0;
                while (!bFin.load(std::memory_order_relaxed)) x = x * 6364136223846793005ull + 1;
                uPuits.fetch_add(static_cast<unsigned>(x), std::memory_order_relaxed);
            });
    }
    ~CChargeMachine() {
        bFin.store(true);
        for (std::thread& t : tFils) t.join();
    }

private:
    std::atomic<bool> bFin{false};
    std::atomic<unsigned> uPuits{0};
    std::vector<std::thread> tFils;
};

}  // namespace

TEST(Viv3SauvegardeSousChangementsFils, UneSauvegardeReviseSonPresetQueLeFluxRechargeSansCesse) {
    struct stCas {
        int iPeriode;  // a program change every iPeriode blocks
        int iDepart;   // the Save starts once this many blocks of changes were rendered
        bool bTempsReel;  // blocks paced as live, else rendered as fast as they come
    };
    const stCas tCas[] = {{1, 1, true}, {1, 2, true}, {2, 1, true}, {2, 2, true}, {1, 1, false}, {2, 1, false}};
    constexpr int kInstancesParCas = 6;
    CChargeMachine charge;
    int iFautes = 0, iSauvegardes = 0, iAvantStockage = 0;
    for (const stCas& c : tCas) {
        for (int k = 0; k < kInstancesParCas; ++k) {
            SCOPED_TRACE("a change every " + std::to_string(c.iPeriode) + " block(s), Save after block " +
                         std::to_string(c.iDepart) + (c.bTempsReel ? ", live" : ", fast") + ", instance " +
                         std::to_string(k));
            CInstanceEssai p = InstancePrete();
            // Program A a user preset of its own, in the group program
            // changes pick from, at place iPlace; then edited.
            p->NouveauPreset(0);
            const int iNumero = p->Chunk()->mProgrammeA.mInfo.iNumeroPreset;
            ASSERT_GE(iNumero, 1000);
            int s = 0, t = 0, iPlace = 0;
            p->Bibliotheque().PlaceCourante(s, t, iPlace);
            ASSERT_GE(iPlace, 0);
            ASSERT_LT(iPlace, 64);
            p->setParameterAutomated(kParametre, kValeurEditee);
            p.EnMarche();
            Rend(*p, 4, true);
            const std::string sDossier = p.env.Utilisateur();
            const std::vector<std::string> tAvant = Presets(sDossier);
            const std::string sInfoAvant =
                LitFichier(CFichierInformation::NomFichier(sDossier, iNumero, ".inf"));
            const unsigned uMessages = p->RetourneNombreEchecs();

            std::atomic<int> iBlocs{0};
            std::atomic<bool> bFini{false};
            std::thread audio([&] {
                std::vector<float> g(kBloc), d(kBloc);
                float* sorties[2] = {g.data(), d.data()};
                // Paced as a host renders live (one block's time each): the
                // pace is no meeting point of the threads, only how often
                // the Save meets a change.
                auto tProchain = std::chrono::steady_clock::now();
                for (int b = 0; !bFini.load(std::memory_order_acquire); ++b) {
                    if (b % c.iPeriode == 0) EnvoieMidi(*p, {Midi(0, 0xC0, iPlace, 0)});
                    p->processReplacing(nullptr, sorties, kBloc);
                    iBlocs.store(b + 1, std::memory_order_release);
                    if (!c.bTempsReel) continue;
                    tProchain += kDureeBloc;
                    std::this_thread::sleep_until(tProchain);
                }
            });
            while (iBlocs.load(std::memory_order_acquire) < c.iDepart) std::this_thread::yield();
            Sauve(*p);
            bFini.store(true, std::memory_order_release);
            audio.join();
            // The timer's follow-up of the last change.
            Rend(*p, 4, true);

            // What plays is the preset as its files hold it, unmarked.
            ParamProgramme_3_0 fichier{};
            COriginePreset origine;
            ASSERT_EQ(p->Bibliotheque().LectureImagePreset(iNumero, fichier, origine), 0);
            const float* pFichier = FloatParIndex(fichier, kParametre);
            ASSERT_NE(pFichier, nullptr);
            const std::string sMessage = Message(*p);
            std::string sFaute;
            if (Presets(sDossier) != tAvant) sFaute += " a new preset was written;";
            if (LitFichier(CFichierInformation::NomFichier(sDossier, iNumero, ".inf")) == sInfoAvant)
                sFaute += " the preset was not revised;";
            if (sMessage.find("new preset") != std::string::npos || sMessage.find("not loaded from") != std::string::npos ||
                (p->RetourneNombreEchecs() != uMessages && sMessage.find(std::to_string(iNumero)) == std::string::npos))
                sFaute += " the message says \"" + sMessage + "\";";
            if (p->Chunk()->mProgrammeA.mInfo.iNumeroPreset != iNumero) sFaute += " program A left its preset;";
            // Every serial order plays the preset as stored, unmarked. A
            // change the Save's last run met before it decided plays the
            // preset as it found it: then "*" says so.
            const bool bCommeLeFichier = p->getParameter(kParametre) == *pFichier;
            if (p->Chunk()->mProgrammeA.mParametres.iModifie != (bCommeLeFichier ? 0 : 1))
                sFaute += bCommeLeFichier ? " \"*\" on the preset as stored;" : " no \"*\" on values the file does not hold;";
            if (!bCommeLeFichier) ++iAvantStockage;
            if (!sFaute.empty()) {
                ++iFautes;
                ADD_FAILURE() << sFaute;
            }
            ++iSauvegardes;
        }
    }
    EXPECT_EQ(iFautes, 0) << iFautes << " of " << iSauvegardes << " Saves (" << iAvantStockage
                          << " ended on the preset as the Save found it)";
}
