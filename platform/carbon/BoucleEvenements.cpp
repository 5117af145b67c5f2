/*
 * Runs a per-thread event loop with timers, one watched file descriptor and process-wide
 * end-of-turn hooks. GetCurrentEventLoop makes the calling thread's loop, and timers are installed
 * and fired on that thread only. BoucleTournePendant runs turns on the steady clock for a span,
 * sleeping or polling the descriptor until the next due time. In manual-clock mode, BoucleAvance
 * instead jumps from due time to due time. Each turn fires every due timer, then every hook
 * registered with BoucleInscritFinDeTour, such as the autorelease pool's drain.
 */
#include "platform/carbon/BoucleEvenements.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// The loop owns each timer through a unique_ptr; the EventLoopTimerRef handed out is its address,
// good until the timer is purged from the list.
struct stMinuterieBoucle {
    stBoucleEvenements* pBoucle = nullptr;
    EventLoopTimerProcPtr pRappel = nullptr;
    void* pDonnees = nullptr;
    std::int64_t iEcheance = 0;    // ns on the loop's clock
    std::int64_t iIntervalle = 0;  // ns; 0 fires once
    bool bActive = true;
};

struct stBoucleEvenements {
    std::thread::id fil;
    std::vector<std::unique_ptr<stMinuterieBoucle>> tMinuteries;
    bool bManuelle = false;
    // Manual time in ns, restarted at 0 whenever the clock mode switches.
    std::int64_t iMaintenantManuel = 0;
    int iDescripteur = -1;
    void (*pRappelDescripteur)(void*) = nullptr;
    void* pDonneesDescripteur = nullptr;
    int iEnTour = 0;  // firings in progress: removals are only marked then
};

namespace {

constexpr int kFinsDeTourMax = 8;
// At most 8 hooks, shared by all threads; a slot is claimed by fetch_add and filled afterwards, so
// a reader can meet a still-null slot and skips it.
std::atomic<void (*)()> tFinsDeTour[kFinsDeTourMax];
std::atomic<int> iNombreFinsDeTour{0};

thread_local std::unique_ptr<stBoucleEvenements> tlsBoucle;

// Seconds to ns, rounded: 0.0015 gives 1500000.
std::int64_t EnNs(double secondes) { return static_cast<std::int64_t>(std::llround(secondes * 1e9)); }

std::int64_t MaintenantReel() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t Maintenant(const stBoucleEvenements* b) { return b->bManuelle ? b->iMaintenantManuel : MaintenantReel(); }

bool SurSonFil(const stBoucleEvenements* b) { return b != nullptr && b->fil == std::this_thread::get_id(); }

// Refuses negative, NaN, infinite and 1e9 seconds or more, which keeps EnNs well inside int64 (1e9
// s is 1e18 ns).
bool Valide(double d) { return std::isfinite(d) && d >= 0.0 && d < 1e9; }

void FinDeTour() {
    // Clamped because the counter keeps growing when more than 8 hooks are registered.
    const int n = std::min(iNombreFinsDeTour.load(std::memory_order_acquire), kFinsDeTourMax);
    for (int i = 0; i < n; ++i)
        if (auto f = tFinsDeTour[i].load(std::memory_order_acquire)) f();
}

// Forgets the timers removed while firing.
void Nettoie(stBoucleEvenements* b) {
    // While a firing is in progress, entries stay in place, so Tour's indices and the running
    // timer's pointer remain valid.
    if (b->iEnTour > 0) return;
    b->tMinuteries.erase(std::remove_if(b->tMinuteries.begin(), b->tMinuteries.end(),
                                        [](const std::unique_ptr<stMinuterieBoucle>& m) { return !m->bActive; }),
                         b->tMinuteries.end());
}

// The earliest active timer due at or before `limite`, or null.
stMinuterieBoucle* Prochaine(stBoucleEvenements* b, std::int64_t limite) {
    stMinuterieBoucle* p = nullptr;
    for (auto& m : b->tMinuteries)
        if (m->bActive && m->iEcheance <= limite && (p == nullptr || m->iEcheance < p->iEcheance)) p = m.get();
    return p;
}

// One turn: every timer due at `instant` fires once, in due order; then the
// end-of-turn hooks. Answers whether anything fired.
bool Tour(stBoucleEvenements* b, std::int64_t instant, bool bRattrape) {
    bool bTire = false;
    ++b->iEnTour;
    // Indices, not iterators: a callback may install timers.
    for (std::size_t i = 0; i < b->tMinuteries.size(); ++i) {
        stMinuterieBoucle* m = b->tMinuteries[i].get();
        // On the manual clock, a timer that a callback installs with delay 0 is due at `instant`
        // and fires later in this same turn.
        if (!m->bActive || m->iEcheance > instant) continue;
        if (m->iIntervalle > 0) {
            // The due time moves before the callback runs, so the callback's own duration does not
            // shift the period.
            m->iEcheance += m->iIntervalle;
            // On the real clock a late timer does not fire in a burst.
            if (bRattrape && m->iEcheance <= instant) m->iEcheance = instant + m->iIntervalle;
        } else {
            m->bActive = false;
        }
        m->pRappel(m, m->pDonnees);
        bTire = true;
    }
    // Decremented before Nettoie, which purges only at depth 0; a Tour nested in a callback leaves
    // the purge to the outer one.
    --b->iEnTour;
    Nettoie(b);
    FinDeTour();
    return bTire;
}

}  // namespace

extern "C" {

EventLoopRef GetCurrentEventLoop() {
    if (!tlsBoucle) {
        tlsBoucle = std::make_unique<stBoucleEvenements>();
        tlsBoucle->fil = std::this_thread::get_id();
    }
    return tlsBoucle.get();
}

OSStatus InstallEventLoopTimer(EventLoopRef b, EventTimerInterval delai, EventTimerInterval intervalle,
                               EventLoopTimerProcPtr rappel, void* donnees, EventLoopTimerRef* minuterie) {
    // Cleared first, so a failing call never leaves an earlier handle in the caller's variable.
    if (minuterie != nullptr) *minuterie = nullptr;
    if (b == nullptr || rappel == nullptr || minuterie == nullptr || !Valide(delai) || !Valide(intervalle))
        return kErrBoucleParametre;
    if (!SurSonFil(b)) return kErrBoucleAutreFil;
    auto m = std::make_unique<stMinuterieBoucle>();
    m->pBoucle = b;
    m->pRappel = rappel;
    m->pDonnees = donnees;
    // Due time on whichever clock the loop runs now; manual time 2 s with a delay of 0.5 s gives
    // 2.5e9 ns.
    m->iEcheance = Maintenant(b) + EnNs(delai);
    m->iIntervalle = EnNs(intervalle);
    *minuterie = m.get();
    b->tMinuteries.push_back(std::move(m));
    return noErr;
}

OSStatus RemoveEventLoopTimer(EventLoopTimerRef minuterie) {
    if (minuterie == nullptr) return kErrBoucleParametre;
    // Only a pointer of one of the calling thread's timers is taken: a
    // removed one is no longer in the list (or is marked inactive).
    stBoucleEvenements* b = tlsBoucle.get();
    if (b == nullptr) return kErrBoucleMinuterie;
    for (auto& m : b->tMinuteries) {
        if (m.get() != minuterie) continue;
        // A fired one-shot or a timer removed during a turn is still listed but inactive, so a
        // second removal is refused.
        if (!m->bActive) return kErrBoucleMinuterie;
        m->bActive = false;
        // Purges at once unless a turn is firing; then the entry waits for Tour's own Nettoie.
        Nettoie(b);
        return noErr;
    }
    return kErrBoucleMinuterie;
}

OSStatus BoucleTournePendant(EventLoopRef b, double secondes) {
    if (b == nullptr || !Valide(secondes)) return kErrBoucleParametre;
    if (!SurSonFil(b)) return kErrBoucleAutreFil;
    // In manual mode the span advances the manual clock instead of waiting.
    if (b->bManuelle) return BoucleAvance(b, secondes);
    const std::int64_t fin = MaintenantReel() + EnNs(secondes);
    for (;;) {
        const std::int64_t maintenant = MaintenantReel();
        // A turn runs even for a span of 0, so due timers fire once.
        Tour(b, maintenant, true);
        if (maintenant >= fin) break;
        std::int64_t reveil = fin;
        // Wakes at the earliest timer due before the end, or else at the end.
        if (stMinuterieBoucle* m = Prochaine(b, fin)) reveil = std::min(reveil, m->iEcheance);
        const std::int64_t attente = std::max<std::int64_t>(0, reveil - MaintenantReel());
        // Rounded up to whole milliseconds, so a sleep never ends just early.
        const int ms = static_cast<int>((attente + 999999) / 1000000);
        if (b->iDescripteur >= 0) {
            pollfd p{b->iDescripteur, POLLIN, 0};
            // Only a readable descriptor with a callback is served, and its callback is followed
            // by the hooks as a turn would be; a timeout or error just loops again.
            if (poll(&p, 1, ms) > 0 && (p.revents & POLLIN) != 0 && b->pRappelDescripteur != nullptr) {
                b->pRappelDescripteur(b->pDonneesDescripteur);
                FinDeTour();
            }
        } else if (ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    }
    return noErr;
}

OSStatus BoucleSurveille(EventLoopRef b, int descripteur, void (*rappel)(void*), void* donnees) {
    if (b == nullptr) return kErrBoucleParametre;
    if (!SurSonFil(b)) return kErrBoucleAutreFil;
    // A null callback stops the watch by storing -1 as the descriptor.
    b->iDescripteur = rappel != nullptr ? descripteur : -1;
    b->pRappelDescripteur = rappel;
    b->pDonneesDescripteur = donnees;
    return noErr;
}

OSStatus BoucleHorlogeManuelle(EventLoopRef b, Boolean manuelle) {
    if (b == nullptr) return kErrBoucleParametre;
    if (!SurSonFil(b)) return kErrBoucleAutreFil;
    const bool bManuelle = manuelle != 0;
    if (bManuelle == b->bManuelle) return noErr;
    // Due times move to the new clock, each as far from now as it was.
    const std::int64_t avant = Maintenant(b);
    b->bManuelle = bManuelle;
    // A timer due 3 s ahead on the real clock becomes due at 3e9 ns manual time.
    b->iMaintenantManuel = 0;
    const std::int64_t apres = Maintenant(b);
    for (auto& m : b->tMinuteries) m->iEcheance += apres - avant;
    return noErr;
}

OSStatus BoucleAvance(EventLoopRef b, double secondes) {
    if (b == nullptr || !Valide(secondes)) return kErrBoucleParametre;
    if (!SurSonFil(b)) return kErrBoucleAutreFil;
    if (!b->bManuelle) return kErrBoucleParametre;
    const std::int64_t cible = b->iMaintenantManuel + EnNs(secondes);
    // Steps to each next due time in order, so timers that callbacks install within the span fire
    // too; max keeps the clock from moving backwards.
    while (stMinuterieBoucle* m = Prochaine(b, cible)) {
        b->iMaintenantManuel = std::max(b->iMaintenantManuel, m->iEcheance);
        Tour(b, b->iMaintenantManuel, false);
    }
    // Ends exactly at the target even when no timer fell due.
    b->iMaintenantManuel = cible;
    return noErr;
}

void BoucleInscritFinDeTour(void (*rappel)()) {
    if (rappel == nullptr) return;
    // A hook already listed is ignored; a ninth distinct one still bumps the counter but is not
    // stored.
    const int n = iNombreFinsDeTour.load(std::memory_order_acquire);
    for (int i = 0; i < n && i < kFinsDeTourMax; ++i)
        if (tFinsDeTour[i].load(std::memory_order_acquire) == rappel) return;
    const int i = iNombreFinsDeTour.fetch_add(1, std::memory_order_acq_rel);
    if (i < kFinsDeTourMax) tFinsDeTour[i].store(rappel, std::memory_order_release);
}

}  // extern "C"
