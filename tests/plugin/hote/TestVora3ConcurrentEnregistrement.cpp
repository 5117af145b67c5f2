// A preset store's report of its new program to the host, answered by the
// host having the panel's thread load matrix presets meanwhile: no lock
// taken against the written order, no host call made while anything is held.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "BancVora3Concurrent.h"
#include "platform/vst/AudioEffect.h"
#include "plugin/CViv3Fonctions.h"
#include "plugin/IndexParametres.h"
#include "plugin/RequeteTenues.h"

using namespace banc_vora3;

namespace {

// A host that answers the first display change after it is armed by having
// another of its threads act on the instrument, and waits for that thread
// before it returns (a host whose views are refreshed on its own GUI thread).
class CHoteReponseAutreFil : public CHoteVst {
public:
    std::atomic<bool> bArme{false};
    std::function<void()> fReponse;
    std::atomic<int> iReponses{0};
    std::atomic<int> iAppelsSousTenue{0};

protected:
    VstIntPtr RepondHote(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override {
        if (effet != nullptr && opcode == audioMasterUpdateDisplay && bArme.exchange(false)) {
            if (effet->dispatcher(effet, effVendorSpecific, kCodeVendeurCompte, kCodeTenues, nullptr, 0.0f) != 0)
                iAppelsSousTenue.fetch_add(1);
            fReponse();
            iReponses.fetch_add(1);
        }
        return CHoteVst::RepondHote(effet, opcode, index, value, ptr, opt);
    }
};

// A store of a new preset makes the libraries' picture due; its report of
// the new program to the host comes before the build. A host answers it by
// having the panel's thread load matrix presets meanwhile (each load sets
// the matrices' parameters in a face turn and under the libraries' lock, and
// while processing is suspended the load's end applies it): no lock
// is taken against the written order (ThreadSanitizer reports an inversion
// otherwise), both threads return, and no host call is made while anything
// is held. Processing resumed, then suspended.
void EnregistrementRapporteSurUnAutreFil(bool bEnMarche) {
    CRacine racine;
    CHoteReponseAutreFil hote;
    ASSERT_TRUE(hote.Charge(kModule)) << hote.Erreur();
    AEffect* e = hote.Effet();
    auto* f = dynamic_cast<CViv3Fonctions*>(static_cast<AudioEffect*>(e->object));
    ASSERT_NE(f, nullptr);
    hote.Dispatch(effOpen);
    hote.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    hote.Dispatch(effSetBlockSize, 0, kBloc);
    if (bEnMarche) hote.Dispatch(effMainsChanged, 0, 1);

    // The panel's thread: one request, its loads, then done.
    std::mutex m;
    std::condition_variable cv;
    int iEtape = 0;  // 1: asked, 2: done
    std::thread panneau([&] {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return iEtape != 0; });
        if (iEtape == 2) return;
        l.unlock();
        for (int k : {1, 2}) f->ChangePresetMatrice(k);
        l.lock();
        iEtape = 2;
        cv.notify_all();
    });
    hote.fReponse = [&] {
        std::unique_lock<std::mutex> l(m);
        iEtape = 1;
        cv.notify_all();
        cv.wait(l, [&] { return iEtape == 2; });
    };
    // The panel's "new preset" button, pressed and released.
    f->SetProgramEnCours(0);
    f->setParameter(NOUVEAU_PRESET, 1.0f);
    hote.bArme.store(true);
    f->setParameter(NOUVEAU_PRESET, 0.0f);
    f->SetProgramEnCours(1);
    hote.bArme.store(false);
    {
        // Unanswered (no display change): the panel's thread is let go.
        std::lock_guard<std::mutex> l(m);
        if (iEtape == 0) iEtape = 2;
        cv.notify_all();
    }
    panneau.join();
    EXPECT_EQ(hote.iReponses.load(), 1) << "the store reports its new program to the host";
    EXPECT_EQ(hote.iAppelsSousTenue.load(), 0);
    hote.Decharge();
}

}  // namespace

TEST(Vora3HoteConcurrent, PresetsMatriceChargesSurUnAutreFilPendantLeRapportDUnEnregistrement) {
    for (bool bEnMarche : {true, false}) {
        SCOPED_TRACE(bEnMarche ? "processing resumed" : "processing suspended");
        EnregistrementRapporteSurUnAutreFil(bEnMarche);
    }
}
