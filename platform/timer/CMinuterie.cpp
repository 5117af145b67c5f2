#include "platform/timer/CMinuterie.h"

#include <chrono>
#include <cmath>

bool CMinuterie::Demarre(double dPeriodeSecondes, std::function<void()> fTic, eMode modeVoulu) {
    if (!(dPeriodeSecondes > 0.0) || !std::isfinite(dPeriodeSecondes) || !fTic) return false;
    Arrete();
    if (fil.joinable()) return false;  // called from its own callback: cannot restart from there
    fRappel = std::move(fTic);
    dPeriode = dPeriodeSecondes;
    mode = modeVoulu;
    lNbTics.store(0, std::memory_order_release);
    {
        std::lock_guard<std::mutex> l(verrou);
        bArretDemande = false;
    }
    bActive.store(true, std::memory_order_release);
    if (mode == eMode::Fil) {
        // The first tick comes at once and its callback may stop the timer,
        // which reads `fil`: the thread object is assigned under the lock
        // that the loop takes before its first tick.
        std::lock_guard<std::mutex> l(verrou);
        fil = std::thread(&CMinuterie::Boucle, this);
    }
    return true;
}

void CMinuterie::Arrete() {
    {
        std::lock_guard<std::mutex> l(verrou);
        bArretDemande = true;
    }
    signal.notify_all();
    bActive.store(false, std::memory_order_release);
    if (fil.joinable()) {
        // From inside the callback the thread cannot join itself: it ends
        // after the callback returns and is joined by the next Arrete.
        if (fil.get_id() == std::this_thread::get_id()) return;
        fil.join();
    }
}

bool CMinuterie::Tic() {
    if (mode != eMode::Manuel || !EstActive()) return false;
    ExecuteTic();
    return true;
}

void CMinuterie::ExecuteTic() {
    fRappel();
    lNbTics.fetch_add(1, std::memory_order_acq_rel);
}

void CMinuterie::Boucle() {
    using Horloge = std::chrono::steady_clock;
    const auto periode =
        std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(dPeriode));
    auto prochain = Horloge::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> l(verrou);
            // The first tick is due at once; later ones one period apart.
            if (signal.wait_until(l, prochain, [this] { return bArretDemande; })) return;
        }
        ExecuteTic();
        prochain += periode;
        // After a late tick (a slow callback, a suspended process) the next
        // one comes a period from now rather than in a burst.
        const auto maintenant = Horloge::now();
        if (prochain < maintenant) prochain = maintenant + periode;
    }
}
