#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A repeating timer for idle work (the plug-in's 0.2-second idle tick).
// Linux gives a plug-in no event loop of its own, so in threaded mode the
// timer owns a thread that ticks once at once, then every period, until
// Arrete or the destructor stops and joins it. In manual mode no thread
// exists and the owner (a test, or a host-driven loop) ticks it by hand with
// Tic; the same callback runs either way.
//
// The callback never overlaps itself: in threaded mode it runs on the timer's
// thread only. Stopping waits for a tick in progress to end; stopping from
// inside the callback only asks the thread to end (it is joined later).
class CMinuterie {
public:
    enum class eMode { Fil, Manuel };

    CMinuterie() = default;
    ~CMinuterie() { Arrete(); }
    CMinuterie(const CMinuterie&) = delete;
    CMinuterie& operator=(const CMinuterie&) = delete;

    // Installs the callback and starts ticking (threaded mode) or waits for
    // Tic (manual mode). A running timer is stopped first. Answers false
    // for a period that is not positive and finite, or an empty callback.
    bool Demarre(double dPeriodeSecondes, std::function<void()> fTic, eMode mode = eMode::Fil);
    // Stops and joins the thread (no tick runs once it returns, unless
    // called from the callback itself). Harmless when not running.
    void Arrete();

    // Manual mode: runs one tick on the caller's thread. Answers false (and
    // does nothing) when the timer is stopped or in threaded mode.
    bool Tic();

    bool EstActive() const { return bActive.load(std::memory_order_acquire); }
    eMode Mode() const { return mode; }
    double Periode() const { return dPeriode; }
    // Ticks run since Demarre.
    long NombreTics() const { return lNbTics.load(std::memory_order_acquire); }

    static constexpr double kPeriodeIdle = 0.2;  // the plug-in's idle tick, seconds

private:
    void Boucle();
    void ExecuteTic();

    std::function<void()> fRappel;
    eMode mode = eMode::Manuel;
    double dPeriode = kPeriodeIdle;
    std::atomic<bool> bActive{false};
    std::atomic<long> lNbTics{0};
    std::thread fil;
    std::mutex verrou;                 // guards bArretDemande for the wait
    std::condition_variable signal;
    bool bArretDemande = false;
};
