#pragma once

// The bench of the instrument under every thread a host runs at once, under
// the three host models (TestVora3Concurrent.cpp describes the runs): the
// models, the host that checks every call the instrument makes, and the
// bench that runs the audio, GUI and panel threads and their watchdog.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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

namespace banc_vora3 {

enum class eModele { AffichageImmediat, VerrouHote, SuspensionPauseRelecture };

// One run: the host model, where the panel's calls come from, how often the
// process level switches, and how long the run is.
struct stMode {
    eModele eModeleHote;
    // The panel's calls on a thread of their own, beside the host's GUI thread.
    bool bPanneauAPart;
    // Blocks between two process-level switches.
    int iBascule;
    // Rounds of each thread's script; 0: VORA3_DUREE_CONCURRENT seconds.
    int iTours;
};

constexpr int kBloc = 256;
constexpr int kNbParametresHote = 152;
constexpr int kNbIndicesPanneau = 296;
// The audio thread's round, in blocks.
constexpr int kTourAudio = 600;
// Suspend, pause and read-back host: blocks between two pauses of the audio
// thread, and blocks the GUI thread leaves the instrument alone after a
// redraw (a MIDI program change's fade-out of half a second is 87 blocks at
// 44.1 kHz, and program changes come every kPeriodeProgrammes blocks).
constexpr unsigned kPeriodePause = 8;
constexpr unsigned kPeriodeProgrammes = 24;
constexpr unsigned kBlocsApresRedessin = 128;
// The GUI and panel threads' round, in steps.
constexpr unsigned kTour = 200;
// A thread that makes no progress for this long is hung: long enough that
// a busy machine (other test programs, an X server, ThreadSanitizer checking
// every access) never passes for a hang; a real deadlock never ends.
constexpr auto kAttenteMax = std::chrono::seconds(30);

inline int DureeSecondes() {
    const char* s = std::getenv("VORA3_DUREE_CONCURRENT");
    const int n = s != nullptr ? std::atoi(s) : 0;
    return n > 0 ? n : 10;
}

// The rounds of a run of a fixed length: the mode's, or
// VORA3_TOURS_CONCURRENT (a longer run by hand).
inline int Tours(int iMode) {
    const char* s = std::getenv("VORA3_TOURS_CONCURRENT");
    const int n = s != nullptr ? std::atoi(s) : 0;
    return iMode > 0 && n > 0 ? n : iMode;
}

// The audio thread's flag (the host answers its process level from it).
inline thread_local bool tlAudio = false;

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

    // The read-back thread's requests (third model): a display change asks
    // for one; only the threads other than the audio thread wake it.
    std::mutex mRelecture;
    std::condition_variable cvRelecture;
    std::atomic<unsigned> iDemandesRelecture{0};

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
        if (opcode == audioMasterUpdateDisplay && eModeleHote == eModele::SuspensionPauseRelecture) {
            iDemandesRelecture.fetch_add(1, std::memory_order_relaxed);
            if (!tlAudio) {
                std::lock_guard<std::mutex> r(mRelecture);
                cvRelecture.notify_one();
            }
        }
        return CHoteVst::RepondHote(effet, opcode, index, value, ptr, opt);
    }

private:
    eModele eModeleHote;
};

class CBancConcurrent {
public:
    explicit CBancConcurrent(const stMode& m) : hote(m.eModeleHote), mMode(m), eModeleHote(m.eModeleHote) {}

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
        std::thread panneau, relecture;
        if (mMode.bPanneauAPart) panneau = std::thread([this] { FilPanneau(); });
        if (bSuspensions) relecture = std::thread([this] { FilRelecture(); });
        Surveille();
        bArret.store(true);
        {
            std::lock_guard<std::mutex> r(hote.mRelecture);
            hote.cvRelecture.notify_all();
        }
        audio.join();
        gui.join();
        if (panneau.joinable()) panneau.join();
        if (relecture.joinable()) relecture.join();
        hote.bVerifie.store(false);
        hote.Dispatch(effStopProcess);
        hote.Dispatch(effMainsChanged, 0, 0);
        hote.Decharge();
        EXPECT_EQ(hote.iAppelsSousTenue.load(), 0)
            << "host calls made while holding a lock or a face turn; the first: opcode "
            << hote.iOpcodeSousTenue.load();
        if (eModeleHote == eModele::AffichageImmediat) {
            EXPECT_GT(hote.iAffichages.load(), 0);
        }
        if (bSuspensions) {
            EXPECT_GT(iChargesFaites.load(), 0u) << "loads while suspended";
            EXPECT_GT(iProgresRelecture.load(), 0u) << "read-backs on the host's own thread";
#ifdef VORA3_AVEC_FENETRE
            if (bFenetre) {
                EXPECT_GT(iRedessins.load(), 0u) << "redraws with the editor open";
            }
#endif
        }
    }

private:
    // The host copies the state the instrument hands it before another of
    // its threads asks for it (the instrument keeps one copy for the host).
    std::vector<unsigned char> Chunk() {
        std::lock_guard<std::mutex> l(mEtatHote);
        return hote.Chunk();
    }

    // The watchdog: the run's length, and a hang of any thread.
    void Surveille() {
        using Horloge = std::chrono::steady_clock;
        const auto debut = Horloge::now();
        const auto duree = std::chrono::seconds(DureeSecondes());
        std::atomic<unsigned>* tProgres[] = {&iProgresAudio, &iProgresGui, &iProgresPanneau};
        const char* tNoms[] = {"audio", "GUI", "panel"};
        const int iFils = mMode.bPanneauAPart ? 3 : 2;
        unsigned tVus[3] = {0, 0, 0};
        Horloge::time_point tDates[3] = {debut, debut, debut};
        unsigned iRelecturesVues = 0;
        Horloge::time_point dateRelecture = debut;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto maintenant = Horloge::now();
            for (int k = 0; k < iFils; ++k) {
                const unsigned v = tProgres[k]->load();
                if (v != tVus[k]) {
                    tVus[k] = v;
                    tDates[k] = maintenant;
                } else if (maintenant - tDates[k] > kAttenteMax) {
                    // Hung threads cannot be joined: the run ends here (a
                    // debugger shows every thread's stack at the abort).
                    std::fprintf(stderr,
                                 "HANG: the %s thread made no progress for %d s (at step %u; audio %u, GUI %u, panel %u)\n",
                                 tNoms[k], static_cast<int>(kAttenteMax.count()), v, tVus[0], tVus[1], tVus[2]);
                    std::fflush(stderr);
#ifdef VORA3_AVEC_FENETRE
                    serveur.Arrete();
#endif
                    std::abort();
                }
            }
            // The read-back thread waits for requests; it is hung only
            // inside a read-back.
            const unsigned r = iProgresRelecture.load();
            if (r != iRelecturesVues || iDebutsRelecture.load() == r) {
                iRelecturesVues = r;
                dateRelecture = maintenant;
            } else if (maintenant - dateRelecture > kAttenteMax) {
                std::fprintf(stderr, "HANG: the read-back thread made no progress for %d s (at read-back %u)\n",
                             static_cast<int>(kAttenteMax.count()), r);
                std::fflush(stderr);
#ifdef VORA3_AVEC_FENETRE
                serveur.Arrete();
#endif
                std::abort();
            }
            const int iTours = std::min({iToursAudio.load(), iToursGui.load(),
                                         mMode.bPanneauAPart ? iToursPanneau.load() : iToursGui.load()});
            if (Tours(mMode.iTours) > 0 ? iTours >= Tours(mMode.iTours) : maintenant - debut >= duree && iTours > 0)
                return;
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
            if (b % mMode.iBascule == static_cast<unsigned>(mMode.iBascule - 1)) {
                hote.Dispatch(effStopProcess);
                hote.Dispatch(effMainsChanged, 0, 0);
                if (bSuspensions) ChargeSuspendue();
                hote.iNiveau.store(hote.iNiveau.load() == 2 ? 4 : 2);
                hote.Dispatch(effMainsChanged, 0, 1);
                hote.Dispatch(effStartProcess);
            }
            if (b % kTourAudio == kTourAudio - 1) iToursAudio.fetch_add(1);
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
            // Program changes among the presets (with their rows), each
            // with a bank select, while the notes sound: each fades.
            if (bSuspensions && b % kPeriodeProgrammes == kPeriodeProgrammes / 2) {
                ev.push_back(Midi(o, 0xB0, 0, static_cast<int>(rng() % 3)));
                ev.push_back(Midi(o, 0xC0, static_cast<int>(rng() % 64), 0));
            }
            {
                std::unique_lock<std::mutex> l(hote.mVerrouHote, std::defer_lock);
                if (eModeleHote == eModele::VerrouHote) l.lock();
                hote.EnvoieEvenements(ev.data(), static_cast<int>(ev.size()));
                hote.Traite(nullptr, s, kBloc);
            }
            // Whoever waits for the host's lock takes it before the next block.
            while (hote.iAttentesHote.load() != 0) std::this_thread::yield();
            iProgresAudio.fetch_add(1);
            if (bSuspensions && b % kPeriodePause == kPeriodePause / 2) Pause();
        }
    }

    // The audio thread's meetings with the GUI thread (third model). Their
    // flags are read relaxed on the audio side: the host's pacing passes no
    // data, so it orders none of the instrument's own accesses.
    // Suspended: the GUI thread loads a program, then the host resumes.
    void ChargeSuspendue() {
        const unsigned n = iChargesDemandees.load(std::memory_order_relaxed) + 1;
        iChargesDemandees.store(n, std::memory_order_relaxed);
        while (iChargesFaites.load(std::memory_order_relaxed) != n && !bArret.load(std::memory_order_relaxed))
            std::this_thread::yield();
    }
    // A pause between two blocks: until the GUI thread has made a step, or
    // while it leaves the instrument to the audio thread.
    void Pause() {
        const unsigned v = iProgresGui.load(std::memory_order_relaxed);
        while (iProgresGui.load(std::memory_order_relaxed) == v && !bGuiAttend.load(std::memory_order_relaxed) &&
               !bArret.load(std::memory_order_relaxed))
            std::this_thread::yield();
    }

    // ------------------------------------------------------------ the editor
    // The editor opened, idled and closed in a window of its own, on the
    // thread that runs the panel's calls (the editor is the panel).
    class CEditeur {
    public:
        CEditeur(CBancConcurrent& b, bool bActif) : banc(b) {
#ifdef VORA3_AVEC_FENETRE
            pAffichage = bActif && banc.bFenetre ? XOpenDisplay(banc.serveur.Nom().c_str()) : nullptr;
            if (pAffichage != nullptr) {
                parent = XCreateSimpleWindow(pAffichage, DefaultRootWindow(pAffichage), 0, 0, 1000, 700, 0, 0, 0);
                XMapWindow(pAffichage, parent);
                XSync(pAffichage, False);
            }
#else
            (void)bActif;
#endif
        }
        ~CEditeur() {
            if (bEditeur) banc.hote.Dispatch(effEditClose);
#ifdef VORA3_AVEC_FENETRE
            if (pAffichage != nullptr) {
                XDestroyWindow(pAffichage, parent);
                XCloseDisplay(pAffichage);
            }
#endif
        }
        CEditeur(const CEditeur&) = delete;
        CEditeur& operator=(const CEditeur&) = delete;

        void Pas(unsigned k, std::atomic<unsigned>& progres) {
#ifndef VORA3_AVEC_FENETRE
            (void)k;
#else
            if (pAffichage != nullptr) {
                if (k % 100 == 50 && !bEditeur) {
                    banc.Pas(
                        [&] {
                            ERect* r = nullptr;
                            banc.hote.Dispatch(effEditGetRect, 0, 0, &r);
                            bEditeur = banc.hote.Dispatch(effEditOpen, 0, 0,
                                                          reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))) != 0;
                        },
                        progres);
                }
                if (k % 100 == 90 && bEditeur) {
                    banc.Pas(
                        [&] {
                            banc.hote.Dispatch(effEditClose);
                            bEditeur = false;
                        },
                        progres);
                }
            }
#endif
            if (bEditeur) banc.Pas([&] { banc.hote.Dispatch(effEditIdle); }, progres);
        }
        bool Ouvert() const { return bEditeur; }

    private:
        CBancConcurrent& banc;
        bool bEditeur = false;
#ifdef VORA3_AVEC_FENETRE
        Display* pAffichage = nullptr;
        Window parent = 0;
#endif
    };

    // ------------------------------------------------------------ GUI thread
    void Pas(std::function<void()> f, std::atomic<unsigned>& progres) {
        f();
        progres.fetch_add(1);
    }
    void Pas(std::function<void()> f) { Pas(std::move(f), iProgresGui); }

    // The panel's calls of step k of a round, on the GUI thread or its own.
    void ScriptPanneau(unsigned k, std::mt19937& rng, int& iPanneau, std::atomic<unsigned>& progres) {
        auto PasPanneau = [this, &progres](std::function<void()> f) { CBancConcurrent::Pas(std::move(f), progres); };
        // Every index of the panel read; its own indices written back
        // with the value they hold.
        PasPanneau([&] {
            const float v = pFonctions->getParameter(iPanneau);
            if (iPanneau >= kNbParametresHote && k % 4 == 0) pFonctions->setParameter(iPanneau, v);
            pFonctions->ParamToValue(iPanneau);
            iPanneau = (iPanneau + 1) % kNbIndicesPanneau;
        });
        // MIDI learn: the audio thread's controller 20 binds it.
        if (k % 30 == 0) PasPanneau([&] { pFonctions->ApprentissageControlMIDI(static_cast<int>(rng() % 100)); });
        if (k % 30 == 15) PasPanneau([&] { pFonctions->ArretApprentissageControlMIDI(); });
        // Preset stores and deletes, as the panel makes them.
        if (k % 25 == 2) PasPanneau([&] { pFonctions->NouveauPreset(0); });
        if (k % 25 == 7) {
            PasPanneau([&] {
                pFonctions->SetProgramEnCours(0);
                pFonctions->setParameter(SAUVEGARDE, 1.0f);
                pFonctions->SetProgramEnCours(1);
            });
        }
        if (k % 25 == 12) {
            PasPanneau([&] {
                char sNom[] = "Stress";
                pFonctions->ChangeNomPreset(sNom);
            });
        }
        if (k % 25 == 17) {
            PasPanneau([&] {
                const int s = pFonctions->RetourneGroupeCourant(7);
                const int t = pFonctions->RetourneGroupeCourant(8);
                const int p = pFonctions->RetournePresetCourant();
                if (pFonctions->RetourneUsineCourant() == 0) pFonctions->EffacePreset(s, t, p);
            });
        }
        if (k % 25 == 21) PasPanneau([&] { pFonctions->ChangePreset(static_cast<int>(rng() % 4)); });
        if (k % 50 == 30) PasPanneau([&] { pFonctions->NouveauPresetMatrice(0); });
        if (k % 50 == 40) {
            PasPanneau([&] {
                const int m = pFonctions->RetournePresetMatriceCourant();
                if (pFonctions->RetourneUsineMatriceCourant() == 0) pFonctions->EffacePresetMatrice(m);
            });
        }
        if (k % 10 == 3) {
            PasPanneau([&] {
                char a[64], b[64], c[64];
                pFonctions->RetourneNomPreset(a, b, c, pFonctions->RetourneGroupeCourant(7),
                                              pFonctions->RetourneGroupeCourant(8),
                                              pFonctions->RetournePresetCourant());
                pFonctions->IdleFunction();
            });
        }
    }

    // The panel's own thread (bPanneauAPart).
    void FilPanneau() {
        std::mt19937 rng(37);
        int iPanneau = 0;
        CEditeur editeur(*this, true);
        for (unsigned n = 0; !bArret.load(); ++n) {
            const unsigned k = n % kTour;
            ScriptPanneau(k, rng, iPanneau, iProgresPanneau);
            editeur.Pas(k, iProgresPanneau);
            if (k == kTour - 1) iToursPanneau.fetch_add(1);
        }
    }

    void FilGui() {
        std::mt19937 rng(23);
        AEffect* e = hote.Effet();
        // The panel, when it lives on this thread: the editor in a window of its own.
        CEditeur editeur(*this, !mMode.bPanneauAPart);
        int iHote = 0, iPanneau = 0;
        for (unsigned n = 0; !bArret.load(); ++n) {
            const unsigned k = n % kTour;
            if (bSuspensions) ServiceSuspendu();
            // Every parameter of the host, values and texts.
            for (int j = 0; j < 4; ++j, iHote = (iHote + 1) % kNbParametresHote) {
                Pas([&] {
                    e->setParameter(e, iHote, static_cast<float>(rng() % 1001) / 1000.0f);
                    e->getParameter(e, iHote);
                    char s[256] = {};
                    hote.Dispatch(effGetParamDisplay, iHote, 0, s);
                });
            }
            if (!mMode.bPanneauAPart) ScriptPanneau(k, rng, iPanneau, iProgresGui);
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
            if (bSuspensions && editeur.Ouvert() && k % 10 == 5) Redessin(k, rng);
            if (!mMode.bPanneauAPart) editeur.Pas(k, iProgresGui);
            if (k == kTour - 1) iToursGui.fetch_add(1);
        }
    }

    // ------------------------------------------------------------ third model
    // GUI thread: the load the audio thread asked for while suspended.
    void ServiceSuspendu() {
        const unsigned n = iChargesDemandees.load(std::memory_order_relaxed);
        if (iChargesFaites.load(std::memory_order_relaxed) == n) return;
        switch (n % 4) {
            case 0: hote.Dispatch(effSetProgram, 0, static_cast<VstIntPtr>(n / 4 % 2)); break;
            case 1: SetChunk(tEtat); break;
            case 2: pFonctions->ChangePreset(static_cast<int>(n / 4 % 4)); break;
            default: pFonctions->setParameterAutomated(n / 4 % 2 != 0 ? BOUTON_B : BOUTON_A, 0.75f); break;
        }
        iChargesFaites.store(n, std::memory_order_relaxed);
        iProgresGui.fetch_add(1);
    }

    // GUI thread, the editor open: the panel redraws the program (a
    // sequencer view switched: its curves redrawn; then a state loaded or a
    // program set while processing runs: the panel is shown the program at
    // the edit's end), then the host's GUI thread leaves the instrument
    // alone while the audio thread renders through a MIDI program change's
    // fade, whose preset is applied into the program the panel has just read.
    void Redessin(unsigned k, std::mt19937& rng) {
        Pas([&] {
            const int i = SEQ_CHECK1 + static_cast<int>(k / 10 % 6);
            pFonctions->setParameter(i, pFonctions->getParameter(i) < 0.5f ? 1.0f : 0.0f);
            pFonctions->IdleFunction();
        });
        bGuiAttend.store(true, std::memory_order_relaxed);
        Pas([&] {
            if (k % 20 == 5)
                SetChunk(tEtat);
            else
                hote.Dispatch(effSetProgram, 0, static_cast<VstIntPtr>(rng() % 2));
        });
        iRedessins.fetch_add(1);
        const unsigned cible = iProgresAudio.load(std::memory_order_relaxed) + kBlocsApresRedessin;
        while (static_cast<int>(cible - iProgresAudio.load(std::memory_order_relaxed)) > 0 &&
               !bArret.load(std::memory_order_relaxed)) {
            ServiceSuspendu();
            std::this_thread::yield();
        }
        bGuiAttend.store(false, std::memory_order_relaxed);
    }

    // The host's read-back thread: for each display change, the program's
    // names, some parameters' values and texts, and every fourth time the
    // state (except while the GUI thread leaves the instrument alone).
    void FilRelecture() {
        AEffect* e = hote.Effet();
        unsigned iFaites = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> l(hote.mRelecture);
                hote.cvRelecture.wait(l, [&] {
                    return bArret.load() || hote.iDemandesRelecture.load(std::memory_order_relaxed) != iFaites;
                });
            }
            if (bArret.load()) return;
            iFaites = hote.iDemandesRelecture.load(std::memory_order_relaxed);
            iDebutsRelecture.fetch_add(1);
            char s[256] = {};
            hote.Dispatch(effGetProgramName, 0, 0, s);
            for (int p = 0; p < 2; ++p) hote.Dispatch(effGetProgramNameIndexed, p, -1, s);
            for (int i : {0, 31, 88, 131, 151}) {
                e->getParameter(e, i);
                hote.Dispatch(effGetParamDisplay, i, 0, s);
            }
            if (iFaites % 4 == 0 && !bGuiAttend.load(std::memory_order_relaxed)) Chunk();
            iProgresRelecture.fetch_add(1);
        }
    }

    void SetChunk(std::vector<unsigned char> b) {
        hote.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(b.size()), b.empty() ? nullptr : b.data());
    }

    CRacine racine;
    CHoteConcurrent hote;
    stMode mMode;
    eModele eModeleHote;
#ifdef VORA3_AVEC_FENETRE
    CServeurXEssai serveur;
    bool bFenetre = false;
#endif
    CViv3Fonctions* pFonctions = nullptr;
    std::vector<unsigned char> tEtat;
    std::mutex mEtatHote;
    std::atomic<bool> bArret{false};
    std::atomic<unsigned> iProgresAudio{0}, iProgresGui{0}, iProgresPanneau{0};
    std::atomic<int> iToursAudio{0}, iToursGui{0}, iToursPanneau{0};
    // Third model: suspend, pause and read-back.
    const bool bSuspensions = eModeleHote == eModele::SuspensionPauseRelecture;
    std::atomic<unsigned> iChargesDemandees{0}, iChargesFaites{0};
    std::atomic<bool> bGuiAttend{false};
    std::atomic<unsigned> iRedessins{0};
    std::atomic<unsigned> iDebutsRelecture{0}, iProgresRelecture{0};
};

}  // namespace banc_vora3
