#include "plugin/CTourFace.h"

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "plugin/CViv3.h"

CTourFace::CTourFace(CViv3& p) : pPlugin(p.PossedeMoteur() || p.HorsFace() ? nullptr : &p) {
    if (pPlugin == nullptr) return;
    pPlugin->mVerrouFace.lock();
    Debut();
}

CTourFace::CTourFace(CViv3& p, std::try_to_lock_t)
    : pPlugin(p.PossedeMoteur() || p.HorsFace() || !p.mVerrouFace.try_lock() ? nullptr : &p) {
    if (pPlugin != nullptr) Debut();
}

void CTourFace::Debut() {
    ++sTours;
    if (pPlugin->iProfondeurFace++ != 0) return;
    pPlugin->mEcrivains.iFilFace.store(CAccesMoteur::IdFil(), std::memory_order_relaxed);
    pPlugin->DebutTourFace();
    VideValeursHote(*pPlugin);
}

CTourFace::~CTourFace() {
    if (pPlugin == nullptr) return;
    // The end step runs inside the outermost turn: a turn it takes nests.
    std::vector<std::function<void()>> differees;
    const bool bDernier = pPlugin->iProfondeurFace == 1;
    if (bDernier) {
        VideValeursHote(*pPlugin);
        pPlugin->FinTourFace();
        const int k = pPlugin->NumeroProgrammeCourant();
        if (pPlugin->mValeursHote.FaceAJour(k))
            for (int i = 0; i < CValeursHote::kNbIndices; ++i)
                pPlugin->mValeursHote.MontreFace(k, i, pPlugin->LectureParametre(i));
        differees.swap(pPlugin->mEcrivains.tDifferees);
        pPlugin->mEcrivains.iFilFace.store(0, std::memory_order_relaxed);
    }
    --pPlugin->iProfondeurFace;
    pPlugin->mVerrouFace.unlock();
    // The writers a command asked for, with the face let go.
    for (std::function<void()>& f : differees) f();
    if (bDernier) ReprendValeursHote(*pPlugin);
}

namespace {

// Not while the object is built, nor between the turns of another thread's
// one edit (a pin's cells and marks go as one entry): its last turn takes them.
bool PeutVider(const CViv3& p, unsigned iLot) { return p.EstConstruit() && iLot == 0; }

constexpr int kToursReprise = 8;

}  // namespace

void CTourFace::VideValeursHote(CViv3& p) {
    if (!PeutVider(p, p.mEcrivains.iFilLot.load(std::memory_order_relaxed))) return;
    p.mValeursHote.Vide([&p](const CValeursHote::stValeur& v) { p.DispatchParametre(v.iIndex, v.fValeur, v.iAppelDirect); });
}

void CTourFace::ReprendValeursHote(CViv3& p) {
    // Against a deposit made while the lock was held: one of the two sees
    // the other (CValeursHote::Depose).
    std::atomic_thread_fence(std::memory_order_seq_cst);
    thread_local bool sDedans = false;
    if (sDedans) return;
    sDedans = true;
    // A few turns at most: threads that keep depositing while this one
    // holds the lock would otherwise keep it here. What is left then is
    // taken by the next turn of any thread, the idle tick's at the latest.
    for (int k = 0; k < kToursReprise && p.mValeursHote.EnAttente() &&
                    PeutVider(p, p.mEcrivains.iFilLot.load(std::memory_order_relaxed));
         ++k) {
        CTourFace tour(p, std::try_to_lock);
        if (!tour.Tenu()) break;
    }
    sDedans = false;
}
