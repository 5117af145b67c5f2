#include "plugin/CTourFace.h"

#include <functional>
#include <utility>
#include <vector>

#include "plugin/CViv3.h"

CTourFace::CTourFace(CViv3& p) : pPlugin(p.PossedeMoteur() || p.HorsFace() ? nullptr : &p) {
    if (pPlugin == nullptr) return;
    pPlugin->mVerrouFace.lock();
    if (pPlugin->iProfondeurFace++ == 0) {
        pPlugin->mEcrivains.iFilFace.store(CAccesMoteur::IdFil(), std::memory_order_relaxed);
        pPlugin->DebutTourFace();
    }
}

CTourFace::~CTourFace() {
    if (pPlugin == nullptr) return;
    // The end step runs inside the outermost turn: a turn it takes nests.
    std::vector<std::function<void()>> differees;
    if (pPlugin->iProfondeurFace == 1) {
        pPlugin->FinTourFace();
        differees.swap(pPlugin->mEcrivains.tDifferees);
        pPlugin->mEcrivains.iFilFace.store(0, std::memory_order_relaxed);
    }
    --pPlugin->iProfondeurFace;
    pPlugin->mVerrouFace.unlock();
    // The writers a command asked for, with the face let go.
    for (std::function<void()>& f : differees) f();
}
