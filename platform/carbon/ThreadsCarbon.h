#pragma once

#include "platform/cf/TypesCF.h"

// Cooperative threads on one baton. Each cooperative thread is an OS thread
// of its own, but exactly one of an application thread and the cooperative
// threads it made (its group) runs at a time: a thread runs only while it
// holds the group's baton, and hands it over only by yielding, by ending
// its entry, or when disposed. The hand-over goes through one mutex and
// condition variable, so everything one thread wrote before yielding is
// seen by the thread that runs next (no other synchronisation is needed
// between the members of a group).
//
// The calls act on the caller's group: a thread can yield to, query or
// dispose only threads of its own group. Critical sections only count
// (nesting) under the baton: nothing preempts a cooperative thread anyway.

using ThreadID = unsigned long;
using ThreadState = UInt16;
using ThreadStyle = UInt32;
using ThreadOptions = UInt32;
using ThreadEntryProcPtr = void* (*)(void* parametre);
using Size = long;

constexpr ThreadID kNoThreadID = 0;
constexpr ThreadID kApplicationThreadID = 1;  // the group's application thread, as seen by its members

constexpr ThreadState kReadyThreadState = 0;
constexpr ThreadState kStoppedThreadState = 1;  // its entry has returned
constexpr ThreadState kRunningThreadState = 2;

constexpr ThreadStyle kCooperativeThread = 1;
constexpr ThreadStyle kPreemptiveThread = 2;

constexpr ThreadOptions kNewSuspend = 1u << 0;     // not supported: refused
constexpr ThreadOptions kUsePremadeThread = 1u << 1;
constexpr ThreadOptions kCreateIfNeeded = 1u << 2;
constexpr ThreadOptions kFPUNotNeeded = 1u << 3;

// Our own failure codes.
constexpr OSErr kErrFilIntrouvable = -2001;   // no such thread in the caller's group
constexpr OSErr kErrFilParametre = -2002;     // unsupported kind or option, null entry or result
constexpr OSErr kErrFilSectionCritique = -2003;  // end without a begin
constexpr OSErr kErrFilCreation = -2004;      // the OS thread could not be made

extern "C" {

// A cooperative thread of the caller's group, ready but not started: it
// first runs when the baton is handed to it. The stack size is ignored
// (the OS default); kCreateIfNeeded and kUsePremadeThread are accepted.
// *resultat receives the entry's answer once it returns (when not null;
// the place must live until then).
VORA_SERVICES_AU OSErr NewThread(ThreadStyle style, ThreadEntryProcPtr entree, void* parametre, Size pile,
                                 ThreadOptions options, void** resultat, ThreadID* nouveau);
VORA_SERVICES_AU OSErr GetCurrentThread(ThreadID* courant);
VORA_SERVICES_AU OSErr GetThreadState(ThreadID fil, ThreadState* etat);
// From the application thread: runs each ready cooperative thread of the
// group in creation order, each until it yields back. From a cooperative
// thread: hands the baton back to the application thread.
VORA_SERVICES_AU OSErr YieldToAnyThread();
// Runs that thread until the baton comes back to the caller.
VORA_SERVICES_AU OSErr YieldToThread(ThreadID fil);
VORA_SERVICES_AU OSErr ThreadBeginCritical();
VORA_SERVICES_AU OSErr ThreadEndCritical();
// Runs the thread until its entry returns (it is cooperative: it must end
// by itself), then joins it and forgets it. A second dispose of the same
// id answers kErrFilIntrouvable. A thread cannot dispose of itself.
VORA_SERVICES_AU OSErr DisposeThread(ThreadID fil, void* resultat, Boolean recycler);

// Host side and tests: the caller's group's critical-section depth; the
// number of cooperative threads whose entry returned in this process; and a
// hold: the next `tours` hand-overs to that thread are skipped (the yield
// returns at once), as if it were busy elsewhere. Disposing ignores holds.
VORA_SERVICES_AU int ThreadNiveauCritique();
VORA_SERVICES_AU long ThreadNombreTermines();
VORA_SERVICES_AU OSErr ThreadRetiens(ThreadID fil, int tours);

}  // extern "C"
