// Two instances sharing one user folder, with the folder's lock held by
// another process or the library's folders read by a rescan: no host call
// waits for either.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MinuterieEssai.h"
#include "plugin/CViv3.h"
#include "presets/CVerrouDossier.h"

using namespace minuterie_essai;

namespace {

// A writer of another process holding a folder's lock: a thread that takes
// it, then holds it until Lache (met by handshakes).
class CDetenteurVerrou {
public:
    explicit CDetenteurVerrou(const std::string& sDossier)
        : fil([this, sDossier] {
              CVerrouDossier verrou(sDossier);
              std::unique_lock<std::mutex> l(mu);
              bTenu = verrou.Tenu();
              bPret = true;
              cv.notify_all();
              cv.wait(l, [this] { return bLache; });
          }) {
        std::unique_lock<std::mutex> l(mu);
        cv.wait(l, [this] { return bPret; });
    }
    ~CDetenteurVerrou() { Lache(); }
    CDetenteurVerrou(const CDetenteurVerrou&) = delete;
    CDetenteurVerrou& operator=(const CDetenteurVerrou&) = delete;
    bool Tenu() {
        std::lock_guard<std::mutex> l(mu);
        return bTenu;
    }
    void Lache() {
        {
            std::lock_guard<std::mutex> l(mu);
            bLache = true;
        }
        cv.notify_all();
        if (fil.joinable()) fil.join();
    }

private:
    std::mutex mu;
    std::condition_variable cv;
    bool bPret = false, bTenu = false, bLache = false;
    std::thread fil;
};

}  // namespace

// Another process holds the user folder's lock (a group rename under way,
// or one that hangs): here a thread that holds it until told. Meanwhile the
// other instance's marker poll, the host's getChunk, setChunk, program
// and program name, and a MIDI program change all end without waiting for
// it (the test would hang otherwise); the poll finds the folder busy, reads
// nothing, and comes again at the next tick, which once the lock is let go
// finds the change.
TEST(Viv3DeuxInstancesFils, UnVerrouTenuAilleursNArreteAucunAppel) {
    stDeuxInstances d;
    ASSERT_EQ(d.a->EstConstruit(), 1);
    Stabilise(*d.b);
    const int iAvant = d.b->Bibliotheque().TailleCatalogue();
    d.a->NouveauPreset(0);
    CDetenteurVerrou detenteur(d.env.Utilisateur());
    ASSERT_TRUE(detenteur.Tenu());
    Tics(*d.b, 10);
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), iAvant) << "nothing read while the folder is busy";
    void* pEtat = nullptr;
    const VstInt32 n = d.b->getChunk(&pEtat, false);
    ASSERT_GT(n, 0);
    std::vector<unsigned char> etat(static_cast<const unsigned char*>(pEtat), static_cast<const unsigned char*>(pEtat) + n);
    EXPECT_EQ(d.b->setChunk(etat.data(), n, false), 0);
    d.b->setProgram(0);
    char sNom[64] = {};
    d.b->getProgramName(sNom);
    Midi3(*d.b, 0xC0, 1, 0);
    Tics(*d.b, 3);
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), iAvant) << "still busy";
    detenteur.Lache();
    d.b->TicMinuterie();
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), iAvant + 1) << "polled again at the next tick";
}

// A whole rescan (a marker that names no preset, at the timer's poll; the
// editor's opening once a preset was added to the folder) reads the folders
// with the library's lock free: held at the library's hook in the middle
// of the scan, the lock is free and the host's getChunk, setChunk, program
// change and getParameter all end (the test would hang otherwise); let go,
// the rescan finds the new preset.
TEST(Viv3DeuxInstancesFils, UnRescanCompletNArreteAucunAppel) {
    const struct {
        const char* sCas;
        bool bOuverture;
    } cas[] = {{"the marker names no preset", false}, {"the editor's opening", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stDeuxInstances d;
        ASSERT_EQ(d.a->EstConstruit(), 1);
        Stabilise(*d.b);
        CBibliothequePresets& b = d.b->Bibliotheque();
        const int iAvant = b.TailleCatalogue();
        d.a->NouveauPreset(0);
        ASSERT_EQ(d.a->Bibliotheque().IndiqueModificationDisque(), 0);  // any preset
        std::mutex mu;
        std::condition_variable cv;
        int iEtape = 0;  // 1: the scan waits at the hook; 2: let go
        b.fPendantBalayage = [&] {
            std::unique_lock<std::mutex> l(mu);
            if (iEtape != 0) return;  // a scan made again goes on
            iEtape = 1;
            cv.notify_all();
            cv.wait(l, [&] { return iEtape == 2; });
        };
        std::thread fil([&] {
            if (c.bOuverture) d.b->InitImageDisqueRecherchePreset();
            else Tics(*d.b, 10);
        });
        {
            std::unique_lock<std::mutex> l(mu);
            cv.wait(l, [&] { return iEtape == 1; });
        }
        const bool bLibre = b.Verrou().try_lock();
        EXPECT_TRUE(bLibre) << "the library's lock is free while the folders are read";
        if (bLibre) {
            b.Verrou().unlock();
            void* pEtat = nullptr;
            const VstInt32 n = d.b->getChunk(&pEtat, false);
            ASSERT_GT(n, 0);
            std::vector<unsigned char> etat(static_cast<const unsigned char*>(pEtat),
                                            static_cast<const unsigned char*>(pEtat) + n);
            EXPECT_EQ(d.b->setChunk(etat.data(), n, false), 0);
            d.b->setProgram(0);
            EXPECT_GE(d.b->getParameter(10), 0.0f);
            EXPECT_EQ(b.TailleCatalogue(), iAvant) << "the scan has not ended";
        }
        {
            std::lock_guard<std::mutex> l(mu);
            iEtape = 2;
        }
        cv.notify_all();
        fil.join();
        b.fPendantBalayage = nullptr;
        EXPECT_EQ(b.TailleCatalogue(), iAvant + 1) << "the rescan found the new preset";
    }
}
