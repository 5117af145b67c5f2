// A writer the musician starts (Save, New, "Save as new", a group rename)
// while another process keeps the user folder's lock: it waits a moment,
// then gives up, writes nothing and says why on the message line; on the
// panel's thread it only tries, and says that it waits. Once the folder is
// free the same writer stores. While it waits it holds nothing of the
// instance: the host's getChunk goes on meanwhile.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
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

struct stEcrivain {
    const char* sNom;
    std::function<void(CViv3&)> f;
};

// The panel's writers: Save and "Save as new" by their buttons through the
// editor's interface (pressed, released), and its New.
const stEcrivain tEcrivains[] = {
    {"Save",
     [](CViv3& p) {
         p.setParameterAutomated(CCommandesViv3::kSauvegarde, 1.0f);
         p.setParameterAutomated(CCommandesViv3::kSauvegarde, 0.0f);
     }},
    {"Save as new",
     [](CViv3& p) {
         p.setParameterAutomated(CCommandesViv3::kNouveauGardeNom, 1.0f);
         p.setParameterAutomated(CCommandesViv3::kNouveauGardeNom, 0.0f);
     }},
    {"New preset", [](CViv3& p) { p.NouveauPreset(0); }},
};

// Another holder of a folder's lock (a thread of its own: the lock is the
// process's file lock), kept until Rend.
class CAutreTenant {
public:
    explicit CAutreTenant(const std::string& sDossier)
        : fil([this, sDossier] {
              CVerrouDossier v(sDossier);
              iEtape.store(1, std::memory_order_release);
              while (iEtape.load(std::memory_order_acquire) != 2) std::this_thread::yield();
          }) {
        while (iEtape.load(std::memory_order_acquire) != 1) std::this_thread::yield();
    }
    void Rend() {
        if (!fil.joinable()) return;
        iEtape.store(2, std::memory_order_release);
        fil.join();
    }
    ~CAutreTenant() { Rend(); }

private:
    std::atomic<int> iEtape{0};
    std::thread fil;
};

// The opens of a folder's lock file from here on: a writer waiting for the
// folder opens it at each try.
class COuverturesVerrou {
public:
    explicit COuverturesVerrou(const std::string& sDossier) : iFd(inotify_init1(IN_CLOEXEC)) {
        if (iFd >= 0) inotify_add_watch(iFd, sDossier.c_str(), IN_OPEN);
    }
    ~COuverturesVerrou() {
        if (iFd >= 0) close(iFd);
    }
    // True at the next open (false after a watchdog of many seconds).
    bool Attend() {
        alignas(inotify_event) char tTampon[4096];
        for (int k = 0; k < 600 && iFd >= 0; ++k) {
            pollfd pf{iFd, POLLIN, 0};
            if (poll(&pf, 1, 100) <= 0) continue;
            const ssize_t n = read(iFd, tTampon, sizeof tTampon);
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(tTampon + i);
                if (e->len > 0 && std::strcmp(e->name, CVerrouDossier::kNom) == 0) return true;
                i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return false;
    }

private:
    int iFd;
};

}  // namespace

TEST(Viv3DossierTenuFils, UnEcrivainDuPanneauNAttendPasSansFin) {
    for (const stEcrivain& c : tEcrivains) {
        SCOPED_TRACE(c.sNom);
        CInstanceEssai p = InstancePrete();
        p->NouveauPreset(0);
        p->setParameterAutomated(5, 0.77f);
        const std::string sDossier = p.env.Utilisateur();
        const int iAvant = NombreFichiers(sDossier);
        // Kept until the writer gave up.
        CAutreTenant autre(sDossier);
        const unsigned uEchecs = p->RetourneNombreEchecs();
        c.f(*p);
        autre.Rend();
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

// The writer is met at its wait for the folder (its first try at the lock
// file); getChunk on the host's thread then completes while the writer is
// still waiting (the folder is let go only after it). Once let go, the
// writer takes it and stores.
TEST(Viv3DossierTenuFils, UnEcrivainQuiAttendLeDossierLaisseGetChunkLibre) {
    for (const stEcrivain& c : tEcrivains) {
        SCOPED_TRACE(c.sNom);
        CInstanceEssai p = InstancePrete();
        p->NouveauPreset(0);
        p->setParameterAutomated(5, 0.77f);
        const std::string sDossier = p.env.Utilisateur();
        const unsigned uEchecs = p->RetourneNombreEchecs();
        CAutreTenant autre(sDossier);
        COuverturesVerrou ouvertures(sDossier);
        std::atomic<bool> bFini{false};
        std::thread panneau([&] {
            c.f(*p);
            bFini.store(true, std::memory_order_release);
        });
        const bool bAttend = ouvertures.Attend();
        void* pDonnees = nullptr;
        const VstInt32 n = p->getChunk(&pDonnees, false);
        const bool bFiniAvant = bFini.load(std::memory_order_acquire);
        autre.Rend();
        panneau.join();
        ASSERT_TRUE(bAttend) << "the writer never tried the folder";
        EXPECT_EQ(n, static_cast<VstInt32>(sizeof(ZoneChunk_3_0)));
        EXPECT_FALSE(bFiniAvant) << "getChunk waited for the writer's wait";
        EXPECT_EQ(p->RetourneNombreEchecs(), uEchecs) << "the writer stored once the folder was free";
        EXPECT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);
    }
}

// The message line never tells an earlier Save's result as the last one: a
// Save that stored nothing (the folder held) says so, then a Save that
// stores the program as asked takes that message down (a stored preset
// says nothing), and a second one has nothing to take down.
TEST(Viv3DossierTenuFils, UneSauvegardeQuiStockeRemplaceLeMessageDUnePrecedente) {
    CInstanceEssai p = InstancePrete();
    p->NouveauPreset(0);
    const std::string sDossier = p.env.Utilisateur();
    char s[512] = {};
    {
        CAutreTenant autre(sDossier);
        p->setParameterAutomated(5, 0.77f);
        tEcrivains[0].f(*p);
    }
    p->RetourneEchec(s, sizeof s);
    ASSERT_NE(std::string(s).find("nothing was written"), std::string::npos) << s;
    const unsigned uEchecs = p->RetourneNombreEchecs();
    tEcrivains[0].f(*p);
    EXPECT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0) << "it stored";
    EXPECT_EQ(p->RetourneNombreEchecs(), uEchecs + 1) << "the line changed: a panel takes the old message down";
    p->RetourneEchec(s, sizeof s);
    EXPECT_EQ(std::string(s), "") << "the earlier Save's message stands after a Save that stored";
    p->setParameterAutomated(5, 0.33f);
    tEcrivains[0].f(*p);
    EXPECT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);
    EXPECT_EQ(p->RetourneNombreEchecs(), uEchecs + 1) << "nothing more to take down";
}

// The panel's thread only tries the folder (CViv3Fonctions::AttenteDossier):
// a writer that finds it held writes nothing and says nothing on the
// message line, and tells the panel that it waits; its last try says why it
// wrote nothing, as after the wait. The mode is the panel's thread's: a
// writer another thread starts meanwhile still waits the writers' moment.
TEST(Viv3DossierTenuFils, LeFilDuPanneauEssaieLeDossierSansLAttendre) {
    char sGroupe[] = "Held";
    const stEcrivain tCas[] = {
        tEcrivains[0],
        tEcrivains[2],
        {"Group rename", [&](CViv3& p) { p.ChangeAllNomGroupe(7, sGroupe); }},
    };
    for (const stEcrivain& c : tCas) {
        SCOPED_TRACE(c.sNom);
        CInstanceEssai p = InstancePrete();
        p->NouveauPreset(0);
        p->setParameterAutomated(5, 0.77f);
        const std::string sDossier = p.env.Utilisateur();
        const int iAvant = NombreFichiers(sDossier);
        CAutreTenant autre(sDossier);
        const unsigned uEchecs = p->RetourneNombreEchecs();
        char s[512] = {};

        p->AttenteDossier(CViv3Fonctions::kDossierEssaye);
        c.f(*p);
        EXPECT_EQ(p->EcrivainEnAttente(s, sizeof s), CViv3Fonctions::kEchecProgrammes);
        EXPECT_NE(std::string(s).find("held by another program or instance: " + std::string(c.sNom) + " waits"),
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
        EXPECT_NE(std::string(s).find("nothing was written: " + std::string(c.sNom) + " failed"), std::string::npos)
            << s;
        p->AttenteDossier(CViv3Fonctions::kDossierAttendu);
        autre.Rend();
        EXPECT_EQ(NombreFichiers(sDossier), iAvant) << "nothing written";

        // The folder free: the same writer runs at its first try.
        p->AttenteDossier(CViv3Fonctions::kDossierEssaye);
        c.f(*p);
        EXPECT_EQ(p->EcrivainEnAttente(s, sizeof s), -1);
        p->AttenteDossier(CViv3Fonctions::kDossierAttendu);
        if (std::string(c.sNom) == "Save") {
            EXPECT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);
        } else if (std::string(c.sNom) == "New preset") {
            EXPECT_EQ(NombreFichiers(sDossier), iAvant + 1);
        }
    }
}
