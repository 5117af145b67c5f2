// The plug-in object's three threads at once, as a host and an open panel
// drive it: the idle timer on its own thread (program changes, the
// re-application, the library poll), the audio thread (notes, a learned
// controller and its smoothing, rendering) and the panel's thread (commands
// through setParameterAutomated, pin-matrix edits, button reports, MIDI
// learn, reads of values and texts) with the recording panel attached. Run
// under ThreadSanitizer in CI; the races the design accepts are listed in
// tests/tsan.supp with their reasons.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

// The audio thread's MIDI of one block.
void Envoie(CViv3& p, std::vector<VstMidiEvent> e) {
    VstEventsN<8> liste{};
    liste.numEvents = static_cast<VstInt32>(e.size());
    for (std::size_t k = 0; k < e.size(); ++k) liste.events[k] = reinterpret_cast<VstEvent*>(&e[k]);
    p.processEvents(liste.Liste());
}

}  // namespace

// Four seconds of audio rendered while the timer and the panel work. The
// render goes on until the timer has taken a MIDI program change sent by the
// audio thread (so the timer's load and re-application ran beside it), with
// a bound on the blocks in case it never does. Nothing crashes, the output
// stays finite, and the learned controller was bound on the audio thread.
TEST(Viv3Concurrent, MinuterieTraitementEtPanneau) {
    CInstanceEssai::stReglages r;
    r.iMode = CMinuterie::eMode::Fil;
    r.bPatch = false;  // the timer thread ticks at once
    CInstanceEssai p(r);
    ASSERT_TRUE(p->MinuterieInstallee());
    CEditeurEnregistreur panneau;
    p->AttacheEditeur(&panneau);
    CViv3Fonctions* f = p.get();

    constexpr int kBloc = 256;
    constexpr int kControleur = 20;
    constexpr int kParametreAppris = 5;
    const int iBlocsMin = static_cast<int>(4.0 * 44100.0) / kBloc;
    const int iBlocsMax = 100 * iBlocsMin;
    std::atomic<int> iFin{0};
    std::atomic<int> iNonFinis{0};
    int iBlocs = 0;

    std::thread audio([&] {
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        bool bChangementPris = false;
        for (int k = 0; k < iBlocsMax && (k < iBlocsMin || !bChangementPris); ++k) {
            if (k == 40) Envoie(*p, {Midi(0, 0xC0, 1, 0)});  // program change, for the timer
            if (k > 40 && p->ChangementProgrammeEnAttente() == 0) bChangementPris = true;
            if (k % 64 == 0) Envoie(*p, {Midi(3, 0x90, 60 + (k / 64) % 12, 100)});
            if (k % 64 == 32) Envoie(*p, {Midi(5, 0x80, 60 + (k / 64) % 12, 0)});
            if (k % 4 == 0) Envoie(*p, {Midi(1, 0xB0, kControleur, (k / 4) % 128)});
            p->processReplacing(nullptr, s, kBloc);
            for (int n = 0; n < kBloc; ++n)
                if (!std::isfinite(g[static_cast<std::size_t>(n)]) || !std::isfinite(d[static_cast<std::size_t>(n)]))
                    iNonFinis.fetch_add(1, std::memory_order_relaxed);
            iBlocs = k + 1;
        }
        iFin.store(1, std::memory_order_release);
    });

    std::thread panneau_fil([&] {
        const int iCellules = CCommandesViv3::CellulesMatrice(160);
        std::vector<float> cellules(static_cast<std::size_t>(iCellules));
        int k = 0;
        while (iFin.load(std::memory_order_acquire) == 0) {
            switch (k % 8) {
                case 0: f->setParameterAutomated(5 + k % 7, static_cast<float>(k % 10) / 10.0f); break;
                case 1:
                    // A pin on and off: the engine re-wired while it renders.
                    f->GetMatriceFloat(160, cellules.data(), iCellules);
                    cellules[static_cast<std::size_t>((k * 7) % iCellules)] = (k / 8) % 2 != 0 ? 1.0f : 0.0f;
                    f->SetMatriceFloat(160, cellules.data(), iCellules);
                    break;
                case 2: f->IndiqueBoutons(k % 3 == 0 ? 0x08 : 0x02, (k * 13) % 200); break;
                case 3:
                    if (k % 16 == 3) f->ApprentissageControlMIDI(kParametreAppris);
                    break;
                case 4:
                    // Commands: the zoom and the step steppers, the pin kind ladder.
                    f->setParameterAutomated(k % 16 == 4 ? 285 : 286, 0.75f);
                    f->setParameterAutomated(264, 0.75f);
                    f->setParameterAutomated(276, static_cast<float>(k % 8) / 8.0f);
                    break;
                case 5:
                    (void)f->getParameter(k % 192);
                    (void)f->ParamToValue(k % 152);
                    (void)f->RetourneIndexEnCours();
                    (void)f->GetNbrVoiesEntreeSortie(1);
                    break;
                case 6: f->setParameterAutomated(131, static_cast<float>(k % 5) / 5.0f); break;
                default: std::this_thread::yield(); break;
            }
            ++k;
        }
    });

    audio.join();
    panneau_fil.join();
    p->AttacheEditeur(nullptr);
    EXPECT_GE(iBlocs, iBlocsMin);
    EXPECT_LT(iBlocs, iBlocsMax) << "the timer took the program change";
    EXPECT_EQ(iNonFinis.load(), 0);
    EXPECT_EQ(p->GetControlMidi(kParametreAppris), kControleur) << "learned on the audio thread";
    EXPECT_GT(panneau.Nombre("Ctrl"), 0);
}
