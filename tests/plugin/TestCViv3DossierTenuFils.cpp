// A writer the musician starts (Save, New, a group rename) while another
// process keeps the user folder's lock: it waits a moment, then gives up,
// writes nothing and says why on the message line; on the panel's thread it
// only tries, and says that it waits. Once the folder is free the same
// writer stores.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "TestCViv3Essai.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3.h"
#include "presets/CVerrouDossier.h"

namespace {

int NombreFichiers(const std::string& sDossier) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(sDossier))
        if (e.is_regular_file() && e.path().extension() == ".prt") ++n;
    return n;
}

}  // namespace

TEST(Viv3DossierTenuFils, UnEcrivainDuPanneauNAttendPasSansFin) {
    struct stCas {
        const char* sNom;
        std::function<void(CViv3&)> f;
    };
    const stCas tCas[] = {
        {"Save",
         [](CViv3& p) {
             p.setParameterAutomated(CCommandesViv3::kSauvegarde, 1.0f);
             p.setParameterAutomated(CCommandesViv3::kSauvegarde, 0.0f);
         }},
        {"New preset", [](CViv3& p) { p.NouveauPreset(0); }},
    };
    for (const stCas& c : tCas) {
        SCOPED_TRACE(c.sNom);
        CInstanceEssai p = InstancePrete();
        p->NouveauPreset(0);
        p->setParameterAutomated(5, 0.77f);
        const std::string sDossier = p.env.Utilisateur();
        const int iAvant = NombreFichiers(sDossier);
        // Another holder of the folder's lock (a thread of its own: the lock
        // is the process's file lock), kept until the writer gave up.
        std::atomic<int> iEtape{0};
        std::thread autre([&] {
            CVerrouDossier v(sDossier);
            iEtape.store(1, std::memory_order_release);
            while (iEtape.load(std::memory_order_acquire) != 2) std::this_thread::yield();
        });
        while (iEtape.load(std::memory_order_acquire) != 1) std::this_thread::yield();
        const unsigned uEchecs = p->RetourneNombreEchecs();
        c.f(*p);
        iEtape.store(2, std::memory_order_release);
        autre.join();
        EXPECT_EQ(p->RetourneNombreEchecs(), uEchecs + 1) << "the writer says it gave up";
        char s[512] = {};
        p->RetourneEchec(s, sizeof s);
        EXPECT_NE(std::string(s).find("held by another program or instance"), std::string::npos) << s;
        EXPECT_EQ(NombreFichiers(sDossier), iAvant) << "nothing was written";
        // The folder free: the same writer stores.
        c.f(*p);
        EXPECT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);
    }
}

// The panel's thread only tries the folder (CViv3Fonctions::AttenteDossier):
// a writer that finds it held writes nothing and says nothing on the
// message line, and tells the panel that it waits; its last try says why it
// wrote nothing, as after the wait. The mode is the panel's thread's: a
// writer another thread starts meanwhile still waits the writers' moment.
TEST(Viv3DossierTenuFils, LeFilDuPanneauEssaieLeDossierSansLAttendre) {
    struct stCas {
        const char* sQuoi;
        std::function<void(CViv3&)> f;
    };
    char sGroupe[] = "Held";
    const stCas tCas[] = {
        {"Save",
         [](CViv3& p) {
             p.setParameterAutomated(CCommandesViv3::kSauvegarde, 1.0f);
             p.setParameterAutomated(CCommandesViv3::kSauvegarde, 0.0f);
         }},
        {"New preset", [](CViv3& p) { p.NouveauPreset(0); }},
        {"Group rename", [&](CViv3& p) { p.ChangeAllNomGroupe(7, sGroupe); }},
    };
    for (const stCas& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        CInstanceEssai p = InstancePrete();
        p->NouveauPreset(0);
        p->setParameterAutomated(5, 0.77f);
        const std::string sDossier = p.env.Utilisateur();
        const int iAvant = NombreFichiers(sDossier);
        std::atomic<int> iEtape{0};
        std::thread autre([&] {
            CVerrouDossier v(sDossier);
            iEtape.store(1, std::memory_order_release);
            while (iEtape.load(std::memory_order_acquire) != 2) std::this_thread::yield();
        });
        while (iEtape.load(std::memory_order_acquire) != 1) std::this_thread::yield();
        const unsigned uEchecs = p->RetourneNombreEchecs();
        char s[512] = {};

        p->AttenteDossier(CViv3Fonctions::kDossierEssaye);
        c.f(*p);
        EXPECT_EQ(p->EcrivainEnAttente(s, sizeof s), CViv3Fonctions::kEchecProgrammes);
        EXPECT_NE(std::string(s).find("held by another program or instance: " + std::string(c.sQuoi) + " waits"),
                  std::string::npos)
            << s;
        EXPECT_EQ(p->RetourneNombreEchecs(), uEchecs) << "nothing said on the message line";
        EXPECT_EQ(NombreFichiers(sDossier), iAvant) << "nothing written";
        EXPECT_NE(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);

        // Another thread's writer keeps the writers' own wait, then says why
        // (once: it takes that wait).
        unsigned uAttendus = uEchecs;
        if (&c == &tCas[0]) {
            std::thread([&] { p->NouveauPreset(0); }).join();
            EXPECT_EQ(p->RetourneNombreEchecs(), ++uAttendus);
        }

        p->AttenteDossier(CViv3Fonctions::kDossierDernierEssai);
        EXPECT_EQ(p->EcrivainEnAttente(s, sizeof s), -1) << "setting a mode forgets the writer held up";
        c.f(*p);
        EXPECT_EQ(p->EcrivainEnAttente(s, sizeof s), -1);
        EXPECT_EQ(p->RetourneNombreEchecs(), uAttendus + 1) << "the last try says why";
        p->RetourneEchec(s, sizeof s);
        EXPECT_NE(std::string(s).find("nothing was written: " + std::string(c.sQuoi) + " failed"), std::string::npos)
            << s;
        p->AttenteDossier(CViv3Fonctions::kDossierAttendu);
        iEtape.store(2, std::memory_order_release);
        autre.join();
        EXPECT_EQ(NombreFichiers(sDossier), iAvant) << "nothing written";

        // The folder free: the same writer runs at its first try.
        p->AttenteDossier(CViv3Fonctions::kDossierEssaye);
        c.f(*p);
        EXPECT_EQ(p->EcrivainEnAttente(s, sizeof s), -1);
        p->AttenteDossier(CViv3Fonctions::kDossierAttendu);
        if (std::string(c.sQuoi) == "Save") {
            EXPECT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);
        } else if (std::string(c.sQuoi) == "New preset") {
            EXPECT_EQ(NombreFichiers(sDossier), iAvant + 1);
        }
    }
}
