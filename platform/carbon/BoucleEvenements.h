#pragma once

#include "platform/cf/TypesCF.h"

// Event loops and their timers. Each thread has one loop of its own
// (GetCurrentEventLoop); a timer installed on a loop fires only while that
// loop runs, on that loop's thread. A loop runs on the real clock for a
// given time (the host's run call), watching one file descriptor (the host's
// X connection) between timers, or, in tests, on a manual clock that only
// the test advances. After each turn (the timers due at one instant) the
// loop calls the end-of-turn hooks (the autorelease pool is drained there).
//
// Times are kept in whole nanoseconds, so that a 0.05-second interval adds
// up exactly: advancing the manual clock by 1 s fires a timer installed
// with no delay at 0, 0.05, ..., 1.0, 21 times.

struct stBoucleEvenements;
struct stMinuterieBoucle;
using EventLoopRef = stBoucleEvenements*;
using EventLoopTimerRef = stMinuterieBoucle*;
using EventTimerInterval = double;  // seconds
using EventLoopTimerProcPtr = void (*)(EventLoopTimerRef minuterie, void* donnees);

constexpr EventTimerInterval kEventDurationSecond = 1.0;
constexpr EventTimerInterval kEventDurationMillisecond = 0.001;
constexpr EventTimerInterval kEventDurationNoWait = 0.0;

// Our own failure codes.
constexpr OSStatus kErrBoucleParametre = -2101;   // null or non-finite argument, negative time
constexpr OSStatus kErrBoucleAutreFil = -2102;    // the loop belongs to another thread
constexpr OSStatus kErrBoucleMinuterie = -2103;   // unknown or already removed timer

extern "C" {

// The calling thread's loop (made on first use; lives as long as the thread).
VORA_SERVICES_AU EventLoopRef GetCurrentEventLoop();
// A timer first due `delai` seconds from now on the loop's clock, then every
// `intervalle` seconds (0: fires once). The callback gets the timer and the
// user data. Install and remove on the loop's own thread.
VORA_SERVICES_AU OSStatus InstallEventLoopTimer(EventLoopRef boucle, EventTimerInterval delai,
                                                EventTimerInterval intervalle, EventLoopTimerProcPtr rappel,
                                                void* donnees, EventLoopTimerRef* minuterie);
// The timer fires no more (also when removed from inside its own callback).
VORA_SERVICES_AU OSStatus RemoveEventLoopTimer(EventLoopTimerRef minuterie);

// Host side. Runs the loop for that many seconds on the real clock: timers
// fire when due (a late timer fires once and keeps its period from then, no
// burst); between them the loop sleeps on the watched descriptor and calls
// its callback when it is readable. On the loop's own thread only.
VORA_SERVICES_AU OSStatus BoucleTournePendant(EventLoopRef boucle, double secondes);
// The descriptor watched while the loop sleeps (-1: none), and its callback.
VORA_SERVICES_AU OSStatus BoucleSurveille(EventLoopRef boucle, int descripteur, void (*rappel)(void*), void* donnees);

// Tests: the loop's clock becomes (or stops being) manual, starting at 0
// and moving only by BoucleAvance, which fires every due timer in time
// order (each turn at its own instant) up to the new time. Timers installed
// earlier keep their due times relative to the clock they were installed on.
VORA_SERVICES_AU OSStatus BoucleHorlogeManuelle(EventLoopRef boucle, Boolean manuelle);
VORA_SERVICES_AU OSStatus BoucleAvance(EventLoopRef boucle, double secondes);

// A function called after every turn of every loop, on the loop's thread
// (at most a few per process; the services register theirs at start-up).
VORA_SERVICES_AU void BoucleInscritFinDeTour(void (*rappel)());

}  // extern "C"
