// The plug-in object's threads at once, as a host and an open panel drive
// it: the idle timer on its own thread (program changes, the library poll),
// the audio thread (notes, a learned controller and its smoothing, the
// changes it drains into the engine, rendering), the panel's thread
// (commands through setParameterAutomated, pin-matrix edits, preset loads,
// button reports, MIDI learn, reads of values and texts) and the host's
// automation thread, with the recording panel attached. Each thread does a
// fixed amount of work; where the test needs one thread's work to come
// after another's, they meet by a handshake. Run under ThreadSanitizer in
// CI with tests/tsan.supp.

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

// Waits until a flag is set (the other thread's side of a handshake).
void Attend(const std::atomic<int>& a, int v = 1) {
    while (a.load(std::memory_order_acquire) < v) std::this_thread::yield();
}

int NonFinis(const std::vector<float>& v) {
    int n = 0;
    for (float x : v) n += std::isfinite(x) ? 0 : 1;
    return n;
}

// The panel's pin toggle: one cell of a matrix on or off.
void BasculePin(CViv3Fonctions& f, int iMatrice, int k) {
    const int n = CCommandesViv3::CellulesMatrice(iMatrice);
    std::vector<float> c(static_cast<std::size_t>(n));
    f.GetMatriceFloat(iMatrice, c.data(), n);
    c[static_cast<std::size_t>((k * 7) % n)] = (k / 8) % 2 != 0 ? 1.0f : 0.0f;
    f.SetMatriceFloat(iMatrice, c.data(), n);
}

}  // namespace

// The timer, the audio thread and the panel. The panel asks for MIDI learn
// of a parameter, then lets the audio thread send the controller; the audio
// thread sends a MIDI program change, which it applies itself at the end of
// its fade-out. Nothing crashes, the output stays finite, and the learned
// controller was bound on the audio thread.
TEST(Viv3Concurrent, MinuterieTraitementEtPanneau) {
    CInstanceEssai::stReglages r;
    r.iMode = CMinuterie::eMode::Fil;
    r.bPatch = false;
    CInstanceEssai p(r);
    ASSERT_TRUE(p->MinuterieInstallee());
    p->resume();
    CEditeurEnregistreur panneau;
    p->AttacheEditeur(&panneau);
    CViv3Fonctions* f = p.get();

    constexpr int kBloc = 256;
    constexpr int kBlocs = 600;
    constexpr int kOperations = 1200;
    constexpr int kControleur = 20;
    constexpr int kParametreAppris = 5;
    std::atomic<int> iApprentissageDemande{0};
    std::atomic<int> iNonFinis{0};

    std::thread audio([&] {
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        for (int k = 0; k < kBlocs; ++k) {
            if (k == 40) Envoie(*p, {Midi(17, 0xC0, 1, 0)});  // program change, applied by this thread
            if (k == 100) Attend(iApprentissageDemande);
            if (k % 64 == 0) Envoie(*p, {Midi(3, 0x90, 60 + (k / 64) % 12, 100)});
            if (k % 64 == 32) Envoie(*p, {Midi(5, 0x80, 60 + (k / 64) % 12, 0)});
            if (k % 4 == 0) Envoie(*p, {Midi(1, 0xB0, kControleur, (k / 4) % 128)});
            p->processReplacing(nullptr, s, kBloc);
            iNonFinis.fetch_add(NonFinis(g) + NonFinis(d), std::memory_order_relaxed);
        }
    });

    std::thread fil_panneau([&] {
        for (int k = 0; k < kOperations; ++k) {
            switch (k % 8) {
                case 0: f->setParameterAutomated(5 + k % 7, static_cast<float>(k % 10) / 10.0f); break;
                case 1: BasculePin(*f, 160, k); break;  // the engine re-wired while it renders
                case 2: f->IndiqueBoutons(k % 3 == 0 ? 0x08 : 0x02, (k * 13) % 200); break;
                case 3:
                    if (k == 3) {
                        f->ApprentissageControlMIDI(kParametreAppris);
                        iApprentissageDemande.store(1, std::memory_order_release);
                    }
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
                default: break;
            }
        }
    });

    audio.join();
    fil_panneau.join();
    p->AttacheEditeur(nullptr);
    // The panel's re-applications silence whole blocks, the fade's among
    // them: past the panel's work, the fade ends within 0.5 s.
    {
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        for (int k = 0; k < 100; ++k) p->processReplacing(nullptr, s, kBloc);
    }
    EXPECT_EQ(iNonFinis.load(), 0);
    EXPECT_EQ(p->ProgrammeApplique().iGeneration, 1u) << "the audio thread applied the program change";
    EXPECT_EQ(p->GetControlMidi(kParametreAppris), kControleur) << "learned on the audio thread";
    EXPECT_GT(panneau.Nombre("Ctrl"), 0);
}

// The host's thread automating every host parameter (values in and out of
// range included), the panel toggling pins and loading presets and matrix
// presets, the timer and the audio thread, for a fixed number of blocks.
// The output stays finite; the audio thread waits at two places for the
// others to have started, so they overlap.
TEST(Viv3Concurrent, HotePanneauMinuterieEtTraitement) {
    CInstanceEssai::stReglages r;
    r.iMode = CMinuterie::eMode::Fil;
    r.bPatch = false;
    CInstanceEssai p(r);
    p->resume();
    CEditeurEnregistreur panneau;
    p->AttacheEditeur(&panneau);
    CViv3Fonctions* f = p.get();
    constexpr int kBloc = 128;
    constexpr int kBlocs = 800;
    std::atomic<int> iHoteParti{0}, iPanneauParti{0};
    std::atomic<int> iNonFinis{0};

    std::thread audio([&] {
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        for (int k = 0; k < kBlocs; ++k) {
            if (k == 10) Attend(iHoteParti);
            if (k == 20) Attend(iPanneauParti);
            if (k % 50 == 0) Envoie(*p, {Midi(0, 0x90, 48 + (k / 50) % 24, 100), Midi(9, 0xE0, 0, 64 + k % 32)});
            p->processReplacing(nullptr, s, kBloc);
            iNonFinis.fetch_add(NonFinis(g) + NonFinis(d), std::memory_order_relaxed);
        }
    });
    std::thread hote([&] {
        constexpr float kValeurs[] = {0.0f, 0.3f, 1.0f, -1.0f, 2.0f, 1e30f, NAN, INFINITY};
        for (int tour = 0; tour < 8; ++tour) {
            for (int i = 0; i < CViv3::kNbParametres; ++i) p->setParameterHote(i, kValeurs[(i + tour) % 8]);
            iHoteParti.store(1, std::memory_order_release);
        }
    });
    std::thread fil_panneau([&] {
        for (int k = 0; k < 120; ++k) {
            BasculePin(*f, 160 + k % 3, k);
            if (k % 20 == 5) f->ChangePreset(0);
            if (k % 20 == 15) f->ChangePresetMatrice(k % 3);
            (void)f->getParameter(k % 152);
            iPanneauParti.store(1, std::memory_order_release);
        }
    });
    audio.join();
    hote.join();
    fil_panneau.join();
    p->AttacheEditeur(nullptr);
    EXPECT_EQ(iNonFinis.load(), 0);
}

// Pins toggled from another thread while a note sounds: the frames that
// meet a re-wiring are rendered, never replaced by silence. The toggled
// cells belong to the supplementary matrix, whose pins leave the note's path.
TEST(Viv3Concurrent, PinsBasculesSansTrameDeSilence) {
    CInstanceEssai::stReglages r;
    r.iMode = CMinuterie::eMode::Manuel;
    CInstanceEssai p(r);
    p->resume();
    CViv3Fonctions* f = p.get();
    constexpr int kBloc = 64;
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    Envoie(*p, {Midi(0, 0x90, 57, 100)});
    for (int k = 0; k < 200; ++k) p->processReplacing(nullptr, s, kBloc);  // the note's attack
    std::atomic<int> iFin{0}, iPret{0};
    std::thread fil_panneau([&] {
        for (int k = 0; k < 400; ++k) {
            BasculePin(*f, 161, k);
            iPret.store(1, std::memory_order_release);
        }
        iFin.store(1, std::memory_order_release);
    });
    Attend(iPret);
    int iZerosDeSuite = 0, iPlusLongue = 0, k = 0;
    // At least 400 blocks, and on until the panel is done.
    for (; k < 400 || iFin.load(std::memory_order_acquire) == 0; ++k) {
        p->processReplacing(nullptr, s, kBloc);
        for (float x : g) {
            iZerosDeSuite = x == 0.0f ? iZerosDeSuite + 1 : 0;
            iPlusLongue = std::max(iPlusLongue, iZerosDeSuite);
        }
    }
    fil_panneau.join();
    EXPECT_LT(iPlusLongue, 8) << "no frame of silence in " << k << " blocks";
}

// The audio thread applying a program change in every block (over silence:
// at once, from the libraries' picture) while another thread changes the
// library and publishes a new picture forty times: the audio thread never
// reads a freed picture (the sanitizers' runs), the output stays finite,
// and the pictures replaced are freed once the audio thread has let go.
TEST(Viv3Concurrent, ImagesDesBibliothequesPublieesPendantLesChangements) {
    CInstanceEssai::stReglages r;
    r.bPatch = false;
    CInstanceEssai p(r);
    p->resume();
    constexpr int kBloc = 64;
    constexpr int kBlocs = 800;
    constexpr int kPublications = 40;
    std::atomic<int> iDemarre{0}, iPublie{0}, iNonFinis{0};
    std::thread audio([&] {
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        iDemarre.store(1, std::memory_order_release);
        // Beside the publications, then (past them) the length of a fade
        // and more, so that a change lands on the last picture.
        for (int k = 0; k < kBlocs + 450; ++k) {
            if (k == kBlocs) Attend(iPublie);
            Envoie(*p, {Midi(k % kBloc, 0xC0, k % 16, 0)});
            p->processReplacing(nullptr, s, kBloc);
            iNonFinis.fetch_add(NonFinis(g) + NonFinis(d), std::memory_order_relaxed);
        }
    });
    Attend(iDemarre);
    for (int k = 0; k < kPublications; ++k) {
        p->ChangementUsine();  // the panel hides or shows the factory presets: another tree
        p->RafraichitInstantane();
    }
    iPublie.store(1, std::memory_order_release);
    audio.join();
    EXPECT_EQ(iNonFinis.load(), 0);
    EXPECT_GT(p->ProgrammeApplique().iGeneration, 0u);
    EXPECT_EQ(p->Instantanes().NombreRetires(), 0u) << "the audio thread holds no picture between blocks";
}
