/*
 * Runs cooperative threads as real OS threads that take turns on one baton per group; a group is
 * an application thread plus the threads made from it or from its members. Every hand-over goes
 * through the single mutex mBaton and condition variable cvBaton. The giver writes the new holder
 * into its group's iCourant, wakes all waiters, and sleeps until iCourant names it again (Passe).
 * A new thread waits in CorpsFil until the baton reaches its id, runs its entry, then marks itself
 * finished and hands the baton to iRendA. Each OS thread finds its group through thread-local
 * state.
 */
#include "platform/carbon/ThreadsCarbon.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct stFil;

// An application thread and the cooperative threads it (or they) made.
struct stGroupe {
    // Starts at the application id, so the creating thread holds the baton without asking for it.
    ThreadID iCourant = kApplicationThreadID;  // the baton's holder
    // Owns these objects; only DisposeThread removes and deletes them.
    std::vector<stFil*> tFils;                 // creation order
    // Counts nesting only; no hand-over checks it.
    int iCritique = 0;
};

struct stFil {
    ThreadID id = kNoThreadID;
    stGroupe* pGroupe = nullptr;
    ThreadEntryProcPtr pEntree = nullptr;
    void* pParametre = nullptr;
    void** pResultat = nullptr;
    // Each yield or dispose sets it to the caller, so a returning entry gives the baton to whoever
    // last ran it.
    ThreadID iRendA = kApplicationThreadID;  // who gets the baton when the entry returns
    // Upcoming hand-overs to skip.
    int iRetenu = 0;
    bool bFini = false;
    std::thread os;
};

// The one lock of the hand-over, for every group of the process.
std::mutex mBaton;
// All groups share this variable, so waiters are woken with notify_all and each rechecks its own
// group's iCourant.
std::condition_variable cvBaton;
// Ids are process-wide and given out under mBaton, so cooperative ids start at 2 and are never
// reused.
ThreadID iProchainId = kApplicationThreadID + 1;
std::atomic<long> lTermines{0};

thread_local stFil* tlsFil = nullptr;
// Any thread that is not cooperative gets its own group on first use and acts as that group's
// application thread; the group is freed when that thread ends.
thread_local std::unique_ptr<stGroupe> tlsGroupeApplication;

stGroupe* GroupeAppelant() {
    // A cooperative thread belongs to its creator's group, so the threads it makes join that same
    // group.
    if (tlsFil != nullptr) return tlsFil->pGroupe;
    if (!tlsGroupeApplication) tlsGroupeApplication = std::make_unique<stGroupe>();
    return tlsGroupeApplication.get();
}

ThreadID IdAppelant() { return tlsFil != nullptr ? tlsFil->id : kApplicationThreadID; }

stFil* Trouve(stGroupe* g, ThreadID id) {
    // Searches only the caller's group, so an id from another group is not found.
    for (stFil* f : g->tFils)
        if (f->id == id) return f;
    return nullptr;
}

// Hands the baton to `vers` and waits until it comes back to `moi`.
void Passe(std::unique_lock<std::mutex>& l, stGroupe* g, ThreadID vers, ThreadID moi) {
    g->iCourant = vers;
    cvBaton.notify_all();
    // The predicate wait ignores spurious wake-ups and notifications meant for other groups.
    cvBaton.wait(l, [&] { return g->iCourant == moi; });
}

void CorpsFil(stFil* f) {
    stGroupe* g = f->pGroupe;
    {
        std::unique_lock<std::mutex> l(mBaton);
        // Creation alone never runs the entry; the thread blocks here until it is first handed the
        // baton.
        cvBaton.wait(l, [&] { return g->iCourant == f->id; });
    }
    tlsFil = f;
    // The entry runs without mBaton held; only the baton keeps it apart from the other members.
    void* r = f->pEntree(f->pParametre);
    // The result, the finished flag and the hand-back are set under the lock, so the waiting
    // yielder sees them when it wakes.
    std::lock_guard<std::mutex> l(mBaton);
    if (f->pResultat != nullptr) *f->pResultat = r;
    f->bFini = true;
    lTermines.fetch_add(1, std::memory_order_relaxed);
    g->iCourant = f->iRendA;
    cvBaton.notify_all();
}

}  // namespace

extern "C" {

OSErr NewThread(ThreadStyle style, ThreadEntryProcPtr entree, void* parametre, Size /*pile*/, ThreadOptions options,
                void** resultat, ThreadID* nouveau) {
    // Cleared first, so every failure leaves kNoThreadID.
    if (nouveau != nullptr) *nouveau = kNoThreadID;
    if (style != kCooperativeThread || entree == nullptr || nouveau == nullptr || (options & kNewSuspend) != 0)
        return kErrFilParametre;
    stGroupe* g = GroupeAppelant();
    auto* f = new (std::nothrow) stFil;
    if (f == nullptr) return kErrFilCreation;
    f->pGroupe = g;
    f->pEntree = entree;
    f->pParametre = parametre;
    f->pResultat = resultat;
    // The id is assigned and the thread is listed under the lock, so no yield can look for the
    // thread before it is in tFils.
    std::lock_guard<std::mutex> l(mBaton);
    f->id = iProchainId++;
    try {
        f->os = std::thread(CorpsFil, f);
    } catch (const std::system_error&) {
        delete f;
        return kErrFilCreation;
    }
    g->tFils.push_back(f);
    *nouveau = f->id;
    return noErr;
}

OSErr GetCurrentThread(ThreadID* courant) {
    if (courant == nullptr) return kErrFilParametre;
    *courant = IdAppelant();
    return noErr;
}

OSErr GetThreadState(ThreadID id, ThreadState* etat) {
    if (etat == nullptr) return kErrFilParametre;
    stGroupe* g = GroupeAppelant();
    std::lock_guard<std::mutex> l(mBaton);
    if (id == kApplicationThreadID) {
        *etat = g->iCourant == id ? kRunningThreadState : kReadyThreadState;
        return noErr;
    }
    stFil* f = Trouve(g, id);
    if (f == nullptr) return kErrFilIntrouvable;
    *etat = f->bFini ? kStoppedThreadState : (g->iCourant == id ? kRunningThreadState : kReadyThreadState);
    return noErr;
}

OSErr YieldToAnyThread() {
    stGroupe* g = GroupeAppelant();
    const ThreadID moi = IdAppelant();
    std::unique_lock<std::mutex> l(mBaton);
    if (moi != kApplicationThreadID) {
        // A cooperative thread always hands the baton to the application thread, whatever its
        // iRendA says.
        Passe(l, g, kApplicationThreadID, moi);
        return noErr;
    }
    // By index: a thread run here may create others, which then run too.
    for (std::size_t i = 0; i < g->tFils.size(); ++i) {
        stFil* f = g->tFils[i];
        if (f->bFini) continue;
        if (f->iRetenu > 0) {
            // One skipped pass uses up one unit of hold: after ThreadRetiens(id, 2), the next two
            // rounds pass over the thread.
            --f->iRetenu;
            continue;
        }
        f->iRendA = moi;
        Passe(l, g, f->id, moi);
    }
    return noErr;
}

OSErr YieldToThread(ThreadID id) {
    stGroupe* g = GroupeAppelant();
    const ThreadID moi = IdAppelant();
    // Yielding to oneself returns at once, without taking the lock.
    if (id == moi) return noErr;
    std::unique_lock<std::mutex> l(mBaton);
    if (id == kApplicationThreadID) {
        Passe(l, g, id, moi);
        return noErr;
    }
    stFil* f = Trouve(g, id);
    if (f == nullptr || f->bFini) return kErrFilIntrouvable;
    if (f->iRetenu > 0) {
        --f->iRetenu;
        return noErr;
    }
    f->iRendA = moi;
    Passe(l, g, id, moi);
    return noErr;
}

OSErr ThreadBeginCritical() {
    stGroupe* g = GroupeAppelant();
    std::lock_guard<std::mutex> l(mBaton);
    ++g->iCritique;
    return noErr;
}

OSErr ThreadEndCritical() {
    stGroupe* g = GroupeAppelant();
    std::lock_guard<std::mutex> l(mBaton);
    if (g->iCritique <= 0) return kErrFilSectionCritique;
    --g->iCritique;
    return noErr;
}

OSErr DisposeThread(ThreadID id, void* /*resultat*/, Boolean /*recycler*/) {
    stGroupe* g = GroupeAppelant();
    const ThreadID moi = IdAppelant();
    // Disposing oneself would wait for one's own return forever.
    if (id == moi) return kErrFilParametre;
    stFil* f = nullptr;
    {
        std::unique_lock<std::mutex> l(mBaton);
        f = Trouve(g, id);
        if (f == nullptr) return kErrFilIntrouvable;
        // The thread may yield back before it finishes, so it is run again until its entry
        // returns; holds are not consulted.
        while (!f->bFini) {
            f->iRendA = moi;
            Passe(l, g, id, moi);
        }
        // It is unlisted under the lock, so a second dispose answers kErrFilIntrouvable.
        g->tFils.erase(std::find(g->tFils.begin(), g->tFils.end(), f));
    }
    // The entry has already returned, so the join only waits for the OS thread to exit; it happens
    // outside mBaton so other groups keep handing over meanwhile.
    f->os.join();
    delete f;
    return noErr;
}

int ThreadNiveauCritique() {
    stGroupe* g = GroupeAppelant();
    std::lock_guard<std::mutex> l(mBaton);
    return g->iCritique;
}

long ThreadNombreTermines() { return lTermines.load(std::memory_order_relaxed); }

OSErr ThreadRetiens(ThreadID id, int tours) {
    stGroupe* g = GroupeAppelant();
    std::lock_guard<std::mutex> l(mBaton);
    stFil* f = Trouve(g, id);
    if (f == nullptr) return kErrFilIntrouvable;
    // Replaces any earlier hold rather than adding to it; a negative count clears it.
    f->iRetenu = std::max(0, tours);
    return noErr;
}

}  // extern "C"
