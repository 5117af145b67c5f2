#include "plugin/CValeursHote.h"

#include <cstring>

#include "plugin/IndexParametres.h"

namespace {

std::uint32_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

bool CValeursHote::Bouton(int iIndex) { return iIndex >= SEQ_NEXT_STEP && iIndex <= SEQ_CLOCK_RESET; }

CValeursHote::~CValeursHote() {
    Vide([](const stValeur&) {});
}

void CValeursHote::Depose(const stValeur& v, float fMontree, int iAutre, float fAutre) {
    if (v.iIndex < 0 || v.iIndex >= kNbIndices) return;
    stNoeud* p = Prend();
    p->v = v;
    p->uTampon = NouveauTampon();
    Ecrit(v.iIndex, fMontree, p->uTampon, false);
    if (iAutre >= 0) Ecrit(iAutre, fAutre, p->uTampon, false);
    p->pSuivant = pTete.load(std::memory_order_relaxed);
    while (!pTete.compare_exchange_weak(p->pSuivant, p, std::memory_order_release, std::memory_order_relaxed)) {
    }
    // Against the holder's look after it lets the lock go: one of the two
    // sees the other (the caller then tries the lock).
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

float CValeursHote::Lit(int iIndex) const {
    if (iIndex < 0 || iIndex >= kNbIndices) return 0.0f;
    const std::uint32_t u = static_cast<std::uint32_t>(tValeurs[iIndex].load(std::memory_order_relaxed));
    float f = 0.0f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

void CValeursHote::MontreFace(int iProgramme, int iIndex, float fValeur) {
    if (iIndex < 0 || iIndex >= kNbIndices) return;
    if (static_cast<std::uint32_t>(tValeurs[iIndex].load(std::memory_order_relaxed)) == Bits(fValeur)) return;
    Ecrit(iIndex, fValeur, uTamponPris, true, iProgramme & 1);
}

void CValeursHote::Ecrit(int iIndex, float fValeur, std::uint32_t uTampon, bool bEgalAccepte, int iFace) {
    if (iIndex < 0 || iIndex >= kNbIndices) return;
    const std::uint64_t uNouveau = (static_cast<std::uint64_t>(uTampon) << 32) | Bits(fValeur);
    std::uint64_t u = tValeurs[iIndex].load(std::memory_order_seq_cst);
    for (;;) {
        // The face's value only while the face holds every value the owner
        // showed: one the owner shows from here on replaces this write or
        // makes it fail (its count goes first, seen again at each try).
        if (iFace >= 0 && !FaceAJour(iFace)) return;
        // Stamps compared across the counter's wrap.
        const auto d = static_cast<std::int32_t>(uTampon - static_cast<std::uint32_t>(u >> 32));
        if (d < 0 || (d == 0 && !bEgalAccepte)) return;
        if (tValeurs[iIndex].compare_exchange_weak(u, uNouveau, std::memory_order_seq_cst)) return;
    }
}

CValeursHote::stNoeud* CValeursHote::Prend() {
    // The pool looked through only while some of it is free.
    for (unsigned k = 0; k < kTaillePool && uEnUsage.load(std::memory_order_relaxed) < kTaillePool; ++k) {
        stNoeud& n = tPool[uCurseur.fetch_add(1, std::memory_order_relaxed) % kTaillePool];
        if (!n.bPris.exchange(true, std::memory_order_acquire)) {
            uEnUsage.fetch_add(1, std::memory_order_relaxed);
            return &n;
        }
    }
    // Past the pool: more values waiting than a host sets in many blocks.
    stNoeud* p = new stNoeud;
    p->bAlloue = true;
    return p;
}

void CValeursHote::Rend(stNoeud* p) {
    if (p->bAlloue)
        delete p;
    else {
        uEnUsage.fetch_sub(1, std::memory_order_relaxed);
        p->bPris.store(false, std::memory_order_release);
    }
}

CValeursHote::stNoeud* CValeursHote::Renverse(stNoeud* p) {
    stNoeud* pInverse = nullptr;
    while (p != nullptr) {
        stNoeud* pSuivant = p->pSuivant;
        p->pSuivant = pInverse;
        pInverse = p;
        p = pSuivant;
    }
    return pInverse;
}
