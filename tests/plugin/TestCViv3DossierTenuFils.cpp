// A writer the musician starts (Save, New) while another process keeps the
// user folder's lock: it waits a moment, then gives up, writes nothing and
// says why on the message line; the panel is never held for ever. Once the
// folder is free the same writer stores.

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
