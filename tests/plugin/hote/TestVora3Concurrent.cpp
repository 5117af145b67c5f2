// The instrument under every thread a host runs at once: an audio thread
// (notes, controllers, program changes and bank selects; process levels 2
// and 4 switched with stop, suspend and resume), a GUI thread (every
// parameter, state loads including damaged ones, program changes, the
// editor opened, idled and closed, MIDI learn, preset stores and deletes
// through the panel's calls), and the instrument's own timer; under the two
// host models VST 2.4 allows:
// - a host that answers a display change at once, on the calling thread, by
//   reading the program name and parameter values and texts back;
// - a host that holds its own lock around processEvents and processReplacing
//   and takes it in automate, beginEdit, endEdit and updateDisplay when they
//   come from another thread.
// The module is reached through dlopen and its record only (and the panel's
// interface behind the record's object, as the panel reaches it). A watchdog
// fails the run on 5 s without progress of the audio or the GUI thread (a
// hang); it is the only place the wall clock is read. Every host call the
// instrument makes is checked: none while it holds a lock, the program gate
// or a reading turn.
//
// Each model runs VORA3_DUREE_CONCURRENT seconds (10 by default; the test
// registration asks for 60), and at least a full round of each thread's
// script.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BancVora3.h"
#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffect.h"
#include "plugin/CViv3Fonctions.h"
#include "plugin/IndexParametres.h"
#include "plugin/RequeteTenues.h"

#ifdef VORA3_AVEC_FENETRE
#include <X11/Xlib.h>

#include "support/vstgui/CServeurXEssai.h"
#endif

using namespace banc_vora3;

namespace {

enum class eModele { AffichageImmediat, VerrouHote };

constexpr int kBloc = 256;
constexpr int kNbParametresHote = 152;
constexpr int kNbIndicesPanneau = 296;
// A thread that makes no progress for this long is hung.
constexpr auto kAttenteMax = std::chrono::seconds(5);

int DureeSecondes() {
    const char* s = std::getenv("VORA3_DUREE_CONCURRENT");
    const int n = s != nullptr ? std::atoi(s) : 0;
    return n > 0 ? n : 10;
}

// The audio thread's flag (the host answers its process level from it).
thread_local bool tlAudio = false;

class CHoteConcurrent : public CHoteVst {
public:
    explicit CHoteConcurrent(eModele m) : eModeleHote(m) {}

    // The host's own lock (second model): the audio thread holds it around
    // processEvents and processReplacing.
    std::mutex mVerrouHote;
    // Threads other than the audio thread waiting for that lock: the audio
    // thread lets them have it between two blocks (a mutex is not fair, and
    // a host's audio thread is paced between its blocks).
    std::atomic<int> iAttentesHote{0};
    std::atomic<int> iNiveau{2};
    std::atomic<bool> bVerifie{false};
    std::atomic<int> iAppelsSousTenue{0};
    std::atomic<int> iOpcodeSousTenue{-1};
    std::atomic<int> iAffichages{0};

protected:
    VstIntPtr RepondHote(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override {
        if (effet != nullptr && bVerifie.load()) {
            // Nothing of the instrument held on this thread now.
            if (effet->dispatcher(effet, effVendorSpecific, kCodeVendeurCompte, kCodeTenues, nullptr, 0.0f) != 0) {
                iAppelsSousTenue.fetch_add(1);
                int iAucun = -1;
                iOpcodeSousTenue.compare_exchange_strong(iAucun, opcode);
            }
        }
        if (opcode == audioMasterGetCurrentProcessLevel) return tlAudio ? iNiveau.load() : 1;
        const bool bVerrouille = opcode == audioMasterAutomate || opcode == audioMasterBeginEdit ||
                                 opcode == audioMasterEndEdit || opcode == audioMasterUpdateDisplay;
        std::unique_lock<std::mutex> l(mVerrouHote, std::defer_lock);
        if (eModeleHote == eModele::VerrouHote && bVerrouille && !tlAudio) {
            iAttentesHote.fetch_add(1);
            l.lock();
            iAttentesHote.fetch_sub(1);
        }
        if (opcode == audioMasterUpdateDisplay && effet != nullptr && eModeleHote == eModele::AffichageImmediat &&
            bVerifie.load()) {
            // The host's program list and parameter view refreshed at once.
            char s[256] = {};
            effet->dispatcher(effet, effGetProgramName, 0, 0, s, 0.0f);
            for (int i : {0, 17, 60, 120, 151}) {
                effet->getParameter(effet, i);
                effet->dispatcher(effet, effGetParamDisplay, i, 0, s, 0.0f);
                effet->dispatcher(effet, effGetParamLabel, i, 0, s, 0.0f);
            }
            iAffichages.fetch_add(1);
        }
        return CHoteVst::RepondHote(effet, opcode, index, value, ptr, opt);
    }

private:
    eModele eModeleHote;
};

class CBancConcurrent {
public:
    explicit CBancConcurrent(eModele m) : hote(m), eModeleHote(m) {}

    void Lance() {
        unsetenv("VORA3_MINUTERIE_MANUELLE");
#ifdef VORA3_AVEC_FENETRE
        bFenetre = serveur.Demarre();
        if (bFenetre) {
            setenv("DISPLAY", serveur.Nom().c_str(), 1);
        } else if (CServeurXEssai::EnCI()) {
            ADD_FAILURE() << "no X server for the editor: " << serveur.Raison();
        }
#endif
        // Another build of the module (an older one, to see a fault) by the environment.
        const char* sModule = std::getenv("VORA3_MODULE_CONCURRENT");
        ASSERT_TRUE(hote.Charge(sModule != nullptr ? sModule : kModule)) << hote.Erreur();
        AEffect* e = hote.Effet();
        pFonctions = dynamic_cast<CViv3Fonctions*>(static_cast<AudioEffect*>(e->object));
        ASSERT_NE(pFonctions, nullptr) << "the panel's interface behind the record";
        hote.Dispatch(effOpen);
        hote.Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        hote.Dispatch(effSetBlockSize, 0, kBloc);
        hote.Dispatch(effMainsChanged, 0, 1);
        hote.Dispatch(effStartProcess);
        hote.bVerifie.store(true);
        tEtat = Chunk();
        ASSERT_FALSE(tEtat.empty());

        std::thread audio([this] { FilAudio(); });
        std::thread gui([this] { FilGui(); });
        Surveille();
        bArret.store(true);
        audio.join();
        gui.join();
        hote.bVerifie.store(false);
        hote.Dispatch(effStopProcess);
        hote.Dispatch(effMainsChanged, 0, 0);
        hote.Decharge();
        EXPECT_EQ(hote.iAppelsSousTenue.load(), 0)
            << "host calls made while holding a lock, the gate or a reading turn; the first: opcode "
            << hote.iOpcodeSousTenue.load();
        if (eModeleHote == eModele::AffichageImmediat) {
            EXPECT_GT(hote.iAffichages.load(), 0);
        }
    }

private:
    std::vector<unsigned char> Chunk() { return hote.Chunk(); }

    // The watchdog: the run's length, and a hang of either thread.
    void Surveille() {
        using Horloge = std::chrono::steady_clock;
        const auto debut = Horloge::now();
        const auto duree = std::chrono::seconds(DureeSecondes());
        std::atomic<unsigned>* tProgres[] = {&iProgresAudio, &iProgresGui};
        const char* tNoms[] = {"audio", "GUI"};
        unsigned tVus[2] = {0, 0};
        Horloge::time_point tDates[2] = {debut, debut};
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto maintenant = Horloge::now();
            for (int k = 0; k < 2; ++k) {
                const unsigned v = tProgres[k]->load();
                if (v != tVus[k]) {
                    tVus[k] = v;
                    tDates[k] = maintenant;
                } else if (maintenant - tDates[k] > kAttenteMax) {
                    // Hung threads cannot be joined: the run ends here (a
                    // debugger shows every thread's stack at the abort).
                    std::fprintf(stderr, "HANG: the %s thread made no progress for 5 s (at step %u; audio %u, GUI %u)\n",
                                 tNoms[k], v, tVus[0], tVus[1]);
                    std::fflush(stderr);
#ifdef VORA3_AVEC_FENETRE
                    serveur.Arrete();
#endif
                    std::abort();
                }
            }
            if (maintenant - debut >= duree && iToursAudio.load() > 0 && iToursGui.load() > 0) return;
        }
    }

    // ------------------------------------------------------------ audio thread
    void FilAudio() {
        tlAudio = true;
        std::mt19937 rng(11);
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        std::vector<VstMidiEvent> ev;
        int iNoteTenue = -1;
        for (unsigned b = 0; !bArret.load(); ++b) {
            // Levels 2 and 4 switched with stop, suspend and resume.
            if (b % 300 == 299) {
                hote.Dispatch(effStopProcess);
                hote.Dispatch(effMainsChanged, 0, 0);
                hote.iNiveau.store(hote.iNiveau.load() == 2 ? 4 : 2);
                hote.Dispatch(effMainsChanged, 0, 1);
                hote.Dispatch(effStartProcess);
                if (hote.iNiveau.load() == 2) iToursAudio.fetch_add(1);
            }
            ev.clear();
            const int o = static_cast<int>(rng() % kBloc);
            if (iNoteTenue >= 0) ev.push_back(Midi(0, 0x80, iNoteTenue, 0));
            iNoteTenue = 36 + static_cast<int>(rng() % 48);
            ev.push_back(Midi(o, 0x90, iNoteTenue, 100));
            if (b % 3 == 0) ev.push_back(Midi(o, 0xB0, 1, static_cast<int>(rng() % 128)));
            if (b % 5 == 0) ev.push_back(Midi(o, 0xB0, 20, static_cast<int>(rng() % 128)));
            if (b % 7 == 0) ev.push_back(Midi(o, 0xE0, static_cast<int>(rng() % 128), static_cast<int>(rng() % 128)));
            if (b % 11 == 0) ev.push_back(Midi(o, 0xB0, 64, (b / 11) % 2 != 0 ? 127 : 0));
            if (b % 40 == 0) {
                ev.push_back(Midi(o, 0xB0, 0, static_cast<int>(rng() % 3)));
                ev.push_back(Midi(o, 0xC0, static_cast<int>(rng() % 128), 0));
            }
            if (b % 97 == 0) ev.push_back(Midi(kBloc - 1, 0xB0, 123 + static_cast<int>(rng() % 2), 0));
            {
                std::unique_lock<std::mutex> l(hote.mVerrouHote, std::defer_lock);
                if (eModeleHote == eModele::VerrouHote) l.lock();
                hote.EnvoieEvenements(ev.data(), static_cast<int>(ev.size()));
                hote.Traite(nullptr, s, kBloc);
            }
            // Whoever waits for the host's lock takes it before the next block.
            while (hote.iAttentesHote.load() != 0) std::this_thread::yield();
            iProgresAudio.fetch_add(1);
        }
    }

    // ------------------------------------------------------------ GUI thread
    void Pas(std::function<void()> f) {
        f();
        iProgresGui.fetch_add(1);
    }

    void FilGui() {
        std::mt19937 rng(23);
        AEffect* e = hote.Effet();
        bool bEditeur = false;
#ifdef VORA3_AVEC_FENETRE
        Display* pAffichage = bFenetre ? XOpenDisplay(serveur.Nom().c_str()) : nullptr;
        Window parent = 0;
        if (pAffichage != nullptr) {
            parent = XCreateSimpleWindow(pAffichage, DefaultRootWindow(pAffichage), 0, 0, 1000, 700, 0, 0, 0);
            XMapWindow(pAffichage, parent);
            XSync(pAffichage, False);
        }
#endif
        int iHote = 0, iPanneau = 0;
        const int kTour = 200;
        for (unsigned n = 0; !bArret.load(); ++n) {
            const unsigned k = n % kTour;
            // Every parameter of the host, values and texts.
            for (int j = 0; j < 4; ++j, iHote = (iHote + 1) % kNbParametresHote) {
                Pas([&] {
                    e->setParameter(e, iHote, static_cast<float>(rng() % 1001) / 1000.0f);
                    e->getParameter(e, iHote);
                    char s[256] = {};
                    hote.Dispatch(effGetParamDisplay, iHote, 0, s);
                });
            }
            // Every index of the panel read; its own indices written back
            // with the value they hold.
            Pas([&] {
                const float v = pFonctions->getParameter(iPanneau);
                if (iPanneau >= kNbParametresHote && k % 4 == 0) pFonctions->setParameter(iPanneau, v);
                pFonctions->ParamToValue(iPanneau);
                iPanneau = (iPanneau + 1) % kNbIndicesPanneau;
            });
            // States: whole, and damaged (bytes changed, cut short).
            if (k % 16 == 0) Pas([&] { SetChunk(tEtat); });
            if (k % 16 == 8) Pas([&] { tEtat = Chunk(); });
            if (k % 32 == 4) {
                Pas([&] {
                    std::vector<unsigned char> x = tEtat;
                    for (int i = 0; i < 24 && !x.empty(); ++i) x[rng() % x.size()] = static_cast<unsigned char>(rng());
                    SetChunk(x);
                });
            }
            if (k % 32 == 20) {
                Pas([&] {
                    std::vector<unsigned char> x = tEtat;
                    x.resize(rng() % (x.size() + 1));
                    SetChunk(x);
                });
            }
            if (k % 5 == 0) Pas([&] { hote.Dispatch(effSetProgram, 0, static_cast<VstIntPtr>(rng() % 2)); });
            // MIDI learn: the audio thread's controller 20 binds it.
            if (k % 30 == 0) Pas([&] { pFonctions->ApprentissageControlMIDI(static_cast<int>(rng() % 100)); });
            if (k % 30 == 15) Pas([&] { pFonctions->ArretApprentissageControlMIDI(); });
            // Preset stores and deletes, as the panel makes them.
            if (k % 25 == 2) Pas([&] { pFonctions->NouveauPreset(0); });
            if (k % 25 == 7) {
                Pas([&] {
                    pFonctions->SetProgramEnCours(0);
                    pFonctions->setParameter(SAUVEGARDE, 1.0f);
                    pFonctions->SetProgramEnCours(1);
                });
            }
            if (k % 25 == 12) {
                Pas([&] {
                    char sNom[] = "Stress";
                    pFonctions->ChangeNomPreset(sNom);
                });
            }
            if (k % 25 == 17) {
                Pas([&] {
                    const int s = pFonctions->RetourneGroupeCourant(7);
                    const int t = pFonctions->RetourneGroupeCourant(8);
                    const int p = pFonctions->RetournePresetCourant();
                    if (pFonctions->RetourneUsineCourant() == 0) pFonctions->EffacePreset(s, t, p);
                });
            }
            if (k % 25 == 21) Pas([&] { pFonctions->ChangePreset(static_cast<int>(rng() % 4)); });
            if (k % 50 == 30) Pas([&] { pFonctions->NouveauPresetMatrice(0); });
            if (k % 50 == 40) {
                Pas([&] {
                    const int m = pFonctions->RetournePresetMatriceCourant();
                    if (pFonctions->RetourneUsineMatriceCourant() == 0) pFonctions->EffacePresetMatrice(m);
                });
            }
            if (k % 10 == 3) {
                Pas([&] {
                    char a[64], b[64], c[64];
                    pFonctions->RetourneNomPreset(a, b, c, pFonctions->RetourneGroupeCourant(7),
                                                  pFonctions->RetourneGroupeCourant(8),
                                                  pFonctions->RetournePresetCourant());
                    pFonctions->IdleFunction();
                });
            }
            // The editor opened, idled and closed.
#ifdef VORA3_AVEC_FENETRE
            if (pAffichage != nullptr) {
                if (k % 100 == 50 && !bEditeur) {
                    Pas([&] {
                        ERect* r = nullptr;
                        hote.Dispatch(effEditGetRect, 0, 0, &r);
                        bEditeur = hote.Dispatch(effEditOpen, 0, 0,
                                                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))) != 0;
                    });
                }
                if (k % 100 == 90 && bEditeur) {
                    Pas([&] {
                        hote.Dispatch(effEditClose);
                        bEditeur = false;
                    });
                }
            }
#endif
            if (bEditeur) Pas([&] { hote.Dispatch(effEditIdle); });
            if (k == kTour - 1) iToursGui.fetch_add(1);
        }
        if (bEditeur) hote.Dispatch(effEditClose);
#ifdef VORA3_AVEC_FENETRE
        if (pAffichage != nullptr) {
            XDestroyWindow(pAffichage, parent);
            XCloseDisplay(pAffichage);
        }
#endif
    }

    void SetChunk(std::vector<unsigned char> b) {
        hote.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(b.size()), b.empty() ? nullptr : b.data());
    }

    CRacine racine;
    CHoteConcurrent hote;
    eModele eModeleHote;
#ifdef VORA3_AVEC_FENETRE
    CServeurXEssai serveur;
    bool bFenetre = false;
#endif
    CViv3Fonctions* pFonctions = nullptr;
    std::vector<unsigned char> tEtat;
    std::atomic<bool> bArret{false};
    std::atomic<unsigned> iProgresAudio{0}, iProgresGui{0};
    std::atomic<int> iToursAudio{0}, iToursGui{0};
};

}  // namespace

TEST(Vora3HoteConcurrent, HoteQuiRepondALAffichageSurLeFilAppelant) {
    CBancConcurrent banc(eModele::AffichageImmediat);
    banc.Lance();
}

TEST(Vora3HoteConcurrent, HoteQuiTientSonVerrouAutourDuTraitement) {
    CBancConcurrent banc(eModele::VerrouHote);
    banc.Lance();
}
