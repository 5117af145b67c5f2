#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "plugin/CViv3.h"

// Inside the plug-in object's own sources only: who owns the engine on this
// thread now, and the two scopes that take it (see PossedeMoteur and
// MoteurParLaFile). Each thread-local is defined once, in CViv3Moteur.cpp.

namespace viv3_interne {

// The instance whose engine this thread owns now (see PossedeMoteur).
extern thread_local const CViv3* tlMoteurPossede;
// The instance whose idle tick runs on this thread now (see MoteurParLaFile).
extern thread_local const CViv3* tlTicEnCours;

// The steady clock in nanoseconds: the span without a process call
// (SansAudio) is measured on it.
inline std::int64_t HorlogeNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace viv3_interne

// Marks the calling thread as the engine's owner for a scope.
class CViv3::CPossessionMoteur {
public:
    explicit CPossessionMoteur(const CViv3* p) : pAvant(viv3_interne::tlMoteurPossede) {
        viv3_interne::tlMoteurPossede = p;
    }
    ~CPossessionMoteur() { viv3_interne::tlMoteurPossede = pAvant; }
    CPossessionMoteur(const CPossessionMoteur&) = delete;
    CPossessionMoteur& operator=(const CPossessionMoteur&) = delete;

private:
    const CViv3* pAvant;
};

// While no audio runs, a thread other than the audio thread owns the engine
// for a scope: the stored-state gate first (always before the engine lock),
// then the engine lock; a block under way is waited for, and one that a host
// starts meanwhile waits for the scope's end (CViv3::EntreeTraitement).
class CViv3::CMoteurSuspendu {
public:
    explicit CMoteurSuspendu(CViv3& p)
        : mPlugin(p), ecriture(p.mPorte), verrou(p.mVerrouMoteur), possession(&p) {
        mPlugin.iReapplication.store(1, std::memory_order_seq_cst);
        while (mPlugin.iDansTraitement.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    }
    ~CMoteurSuspendu() { mPlugin.iReapplication.store(0, std::memory_order_seq_cst); }
    CMoteurSuspendu(const CMoteurSuspendu&) = delete;
    CMoteurSuspendu& operator=(const CMoteurSuspendu&) = delete;

private:
    CViv3& mPlugin;
    CPorteProgramme::CEcriture ecriture;
    std::lock_guard<CVerrouTenu<std::mutex>> verrou;
    CPossessionMoteur possession;
};
