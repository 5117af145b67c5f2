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
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3.h"
#include "presets/CFichierInformation.h"
#include "presets/COriginePreset.h"
#include "presets/EnvironnementPresets.h"
#include "presets/FloatsParIndex.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/DansUnProcessus.h"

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
    // A reduced build (sanitizer, 32 bits) runs one Save per case.
    constexpr int kInstancesParCas = cas_reduits::Nombre(6, 1);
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

namespace {

// A Save of an edited user preset racing what another thread does to the
// same program, one race per forked copy of one prepared instance (every
// race starts from the same instance and folder): what every serial order
// leaves must hold.
struct stCourse {
    const char* sNom;
    // On the host's thread at the race's block, after its MIDI (none: null).
    std::function<void(CViv3&)> fHote;
    // The program change to the preset's place at the race's block.
    bool bChangement;
    // A third thread's edit, released with the Save (none: null).
    std::function<void(CViv3&)> fAutre;
};

constexpr int kBlocCourse = 8;
constexpr int kBlocsCourse = 40;

// What a race left: program A's preset number, its mark, parameters 5 and 7,
// and the user folder's preset numbers (as floats, through the fork).
std::vector<float> Course(CViv3& p, int iPlace, const stCourse& c, int iNiveau, int iDecalage) {
    return DansUnProcessus([&] {
        // The machine loaded from within the child: a fork takes no thread
        // but the one that forks.
        CChargeMachine charge;
        gNiveauHote.store(iNiveau);
        p.resume();
        VstEvents e{};
        p.processEvents(&e);
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        std::atomic<int> iDepart{0};
        std::thread sauvegarde([&] {
            while (iDepart.load(std::memory_order_acquire) == 0) std::this_thread::yield();
            Sauve(p);
        });
        std::thread autre;
        if (c.fAutre)
            autre = std::thread([&] {
                while (iDepart.load(std::memory_order_acquire) == 0) std::this_thread::yield();
                c.fAutre(p);
            });
        // Paced live, so that a Save released blocks before the change is
        // still storing when it comes.
        auto tProchain = std::chrono::steady_clock::now();
        for (int b = 0; b < kBlocsCourse; ++b) {
            tProchain += kDureeBloc;
            std::this_thread::sleep_until(tProchain);
            if (b == kBlocCourse + iDecalage) iDepart.store(1, std::memory_order_release);
            if (b == kBlocCourse && c.bChangement) EnvoieMidi(p, {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)});
            p.processReplacing(nullptr, s, kBloc);
            if (b == kBlocCourse && c.fHote) c.fHote(p);
            // The threads met a few blocks later, whatever their speed.
            if (b == kBlocCourse + 6) {
                sauvegarde.join();
                if (autre.joinable()) autre.join();
            }
            p.TicMinuterie();
        }
        const ParamProgramme_3_0& a = p.Chunk()->mProgrammeA;
        std::vector<float> r = {static_cast<float>(a.mInfo.iNumeroPreset), static_cast<float>(a.mParametres.iModifie),
                                p.getParameter(kParametre), p.getParameter(7)};
        for (const std::string& n : Presets(p.Bibliotheque().DossierUtilisateur())) r.push_back(std::stof(n.substr(6, 4)));
        return r;
    });
}

}  // namespace

TEST(Viv3SauvegardeSousChangementsFils, UneSauvegardeContreUnChangementOuUnEtatDonneUnOrdreSerie) {
    CInstanceEssai p = InstanceAForker();
    // Program A a user preset of its own, as a host restores it, then edited.
    p->NouveauPreset(0);
    const int iNumero = p->Chunk()->mProgrammeA.mInfo.iNumeroPreset;
    std::vector<unsigned char> etat;
    {
        void* d = nullptr;
        const VstInt32 n = p->getChunk(&d, false);
        etat.assign(static_cast<unsigned char*>(d), static_cast<unsigned char*>(d) + n);
        p->setChunk(etat.data(), n);
    }
    int s = 0, t = 0, iPlace = 0;
    p->Bibliotheque().PlaceCourante(s, t, iPlace);
    ASSERT_GE(iPlace, 0);
    ASSERT_LT(iPlace, 64);
    p->setParameterAutomated(kParametre, kValeurEditee);
    // The state as the host saves it now: program A edited ("*").
    std::vector<unsigned char> etatEdite;
    {
        void* d = nullptr;
        const VstInt32 n = p->getChunk(&d, false);
        etatEdite.assign(static_cast<unsigned char*>(d), static_cast<unsigned char*>(d) + n);
    }
    (void)CFichierInformation::NouvelleIdentite();
    const std::string sUtilisateur = p.env.Utilisateur();
    const std::string sCopie = p.env.sRacine + "/copie-utilisateur";
    std::filesystem::copy(sUtilisateur, sCopie, std::filesystem::copy_options::recursive);
    const std::vector<std::string> tAvant = Presets(sUtilisateur);
    const stCourse tCourses[] = {
        // Every serial order of the value, the change and the Save leaves
        // no "*" and the value set.
        {"a program change to the preset saved, then a host value", [](CViv3& v) { v.setParameter(7, 0.333f); }, true,
         nullptr},
        // Either order revises the preset and writes no other one.
        {"setChunk of the preset's state", nullptr, false,
         [&etat](CViv3& v) { v.setChunk(etat.data(), static_cast<VstInt32>(etat.size())); }},
        {"setChunk of the edited program's state", nullptr, false,
         [&etatEdite](CViv3& v) { v.setChunk(etatEdite.data(), static_cast<VstInt32>(etatEdite.size())); }},
    };
    constexpr int kCoursesParDecalage = cas_reduits::Nombre(3, 1);
    for (const stCourse& c : tCourses) {
        int iFautes = 0, iCourses = 0;
        for (int iNiveau : {2, 4})
        for (int iDecalage : {-3, -2, -1, 0, 1})
            for (int k = 0; k < kCoursesParDecalage; ++k) {
                const std::vector<float> r = Course(*p, iPlace, c, iNiveau, iDecalage);
                std::filesystem::remove_all(sUtilisateur);
                std::filesystem::copy(sCopie, sUtilisateur, std::filesystem::copy_options::recursive);
                ASSERT_GE(r.size(), 4u) << c.sNom;
                ++iCourses;
                std::string sFaute;
                std::vector<std::string> tApres;
                for (std::size_t i = 4; i < r.size(); ++i) tApres.push_back(std::to_string(static_cast<int>(r[i])));
                if (tApres.size() != tAvant.size()) sFaute += " a preset was added or lost;";
                if (static_cast<int>(r[0]) != iNumero) sFaute += " program A left its preset;";
                if (c.fHote) {
                    if (r[1] != 0.0f) sFaute += " \"*\";";
                    if (r[3] != 0.333f) sFaute += " the host value was lost;";
                }
                if (!sFaute.empty()) {
                    ++iFautes;
                    ADD_FAILURE() << c.sNom << ", level " << iNiveau << ", Save released at block "
                                  << kBlocCourse + iDecalage << ":" << sFaute;
                }
            }
        EXPECT_EQ(iFautes, 0) << c.sNom << ": " << iFautes << " of " << iCourses << " races";
    }
}
