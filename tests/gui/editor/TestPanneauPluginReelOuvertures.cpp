// The panel on the instrument itself, opened and closed by the host: the
// window follows the plug-in's parameters, held notes survive a reopening,
// repeated cycles leave nothing behind, and the plug-in's other threads push
// into the open window while the editor's thread idles, opens and closes it.

#include "platform/vst/EvenementsVst.h"
#include "support/AppelsVst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <thread>
#include <vector>

#include "SuitePanneauPluginReel.h"

#ifdef VORA_MANIFESTE_IMAGES

TEST_F(PanneauPluginReel, ConcurrentPoussesEtReapplicationsPendantIdlesEtOuvertures) {
    // One thread pushes values and key lights as fast as it can, the audio
    // thread re-applies the parameters and sends the sequencer rows,
    // while the editor's thread idles and opens and closes the window 50
    // times.
    Ouvre();
    std::atomic<bool> bFin{false}, bDernieres{false};
    std::atomic<int> iToursPousse{0}, iToursReapplique{0};
    auto ValeurFinale = [](int iTag) { return 0.5f + iTag / 1000.0f; };
    std::thread pousseur([&] {
        int n = 0;
        while (!bDernieres.load()) {
            if (!bFin.load()) {
                for (int iTag = 0; iTag < 152; ++iTag) edit->MiseAjourComposantGraphique(iTag, ((n + iTag) % 8) / 8.0f);
                edit->MiseAJourClavier(kTagClavier, n % 128, n % 2);
                ++n;
                iToursPousse.fetch_add(1);
            } else {
                std::this_thread::yield();
            }
        }
        // The last values, once the re-application has stopped.
        for (int iTag = 0; iTag < 152; ++iTag) edit->MiseAjourComposantGraphique(iTag, ValeurFinale(iTag));
    });
    // The audio thread's re-application after a program change (every index
    // 0..191 set again from the stored values) before its block, then the
    // rows.
    std::thread reapplique([&] {
        std::vector<float> g(64), d(64);
        float* s[2] = {g.data(), d.data()};
        while (!bFin.load()) {
            p->SetReprogrammation(1);
            p->processReplacing(nullptr, s, 64);
            p->setParameter(165, 0.0f);  // the sequencer rows
            iToursReapplique.fetch_add(1);
        }
    });
    for (int i = 0; i < 50; ++i) {
        Dispatch(effEditIdle);
        Dispatch(effEditIdle);
        Dispatch(effEditClose);
        ASSERT_EQ(Dispatch(effEditOpen), 1);
    }
    while (iToursPousse.load() < 20 || iToursReapplique.load() < 5) Dispatch(effEditIdle);
    bFin.store(true);
    reapplique.join();
    bDernieres.store(true);
    pousseur.join();
    Dispatch(effEditIdle);
    int iVerifies = 0;
    for (int iTag = 0; iTag < 152; ++iTag) {
        CControl* c = Controle(iTag);
        if (c == nullptr) continue;
        if (dynamic_cast<CBoutonRotatif*>(c) == nullptr && dynamic_cast<CSwitchCommun*>(c) == nullptr) continue;
        EXPECT_FLOAT_EQ(c->getValue(), ValeurFinale(iTag)) << iTag;
        ++iVerifies;
    }
    EXPECT_GT(iVerifies, 60);
}

TEST_F(PanneauPluginReel, CinquanteOuverturesEtFermetures) {
    // The leak check of the sanitizer build sees what the cycles leave.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(Dispatch(effEditOpen), 1) << i;
        edit->SelectionAffichage((i % 7 + 0.5f) / 7.0f);
        Dispatch(effEditIdle);
        p->setParameter(kTagBouton, (i % 5) / 4.0f);
        Dispatch(effEditIdle);
        Dispatch(effEditClose);
        EXPECT_EQ(edit->getFrame(), nullptr) << i;
    }
    Ouvre();
    EXPECT_FLOAT_EQ(Controle(kTagBouton)->getValue(), p->getParameter(kTagBouton));
}

// A chord held while the host opens, closes and opens the editor again (the
// open sets the sequencer fader, its zoom and the polyphony again to their
// values): its level stays within 0.5 dB, blocks rendered between the steps.
TEST_F(PanneauPluginReel, RouvrirLEditeurGardeLesNotesTenues) {
    for (int i = 0; i < 100; ++i) Rendu(441);  // the start-up's silence
    std::vector<VstMidiEvent> m = {Midi(0, 0x90, 57, 100), Midi(0, 0x90, 60, 100), Midi(0, 0x90, 64, 100)};
    VstEventsN<4> l{};
    l.numEvents = 3;
    for (int k = 0; k < 3; ++k) l.events[k] = reinterpret_cast<VstEvent*>(&m[static_cast<std::size_t>(k)]);
    p->processEvents(l.Liste());
    for (int i = 0; i < 20; ++i) Rendu(441);
    const double dAvant = Rendu(4410);
    ASSERT_GT(dAvant, 1e-3);
    for (int iEtape = 0; iEtape < 3; ++iEtape) {
        if (iEtape == 1) {
            Dispatch(effEditClose);
        } else {
            Ouvre();
            Dispatch(effEditIdle);
        }
        for (int i = 0; i < 10; ++i) Rendu(441);
        const double d = Rendu(4410);
        EXPECT_NEAR(20.0 * std::log10(std::max(d, 1e-12) / dAvant), 0.0, 0.5) << "step " << iEtape;
    }
}

// The host opens the instrument's editor headless: every knob shows the
// plug-in's value, and a value set from another thread reaches its knob at
// the next idle.
TEST_F(PanneauPluginReel, LaFenetreSuitLesParametresDuPlugin) {
    ASSERT_EQ(e->flags & effFlagsHasEditor, effFlagsHasEditor);
    Ouvre();
    for (int i = 0; i < 2; ++i) Dispatch(effEditIdle);
    ASSERT_TRUE(edit->EstOuvert());
    for (int iTag = 0; iTag < 152; ++iTag) {
        if (auto* b = dynamic_cast<CBoutonRotatif*>(Cp().Controle(iTag))) {
            EXPECT_FLOAT_EQ(b->getValue(), p->getParameter(iTag)) << iTag;
        }
    }
    std::thread([&] { p->setParameter(kTagBouton, 0.8125f); }).join();
    Dispatch(effEditIdle);
    EXPECT_FLOAT_EQ(Controle(kTagBouton)->getValue(), 0.8125f);
    Dispatch(effEditClose);
    EXPECT_EQ(edit->getFrame(), nullptr);
}

#endif  // VORA_MANIFESTE_IMAGES
