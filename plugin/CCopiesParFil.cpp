/*
 * Gives each calling thread a block of its own from a table guarded by one lock: Prend returns the
 * thread's copy, or claims the first free one, or appends a new one. Nothing here clears bPrise,
 * so claimed copies stay claimed.
 */
#include "plugin/CCopiesParFil.h"

CCopiesParFil::CCopiesParFil() {
    for (int k = 0; k < kNombre; ++k) {
        tCopies.push_back(std::make_unique<stCopie>());
        tCopies.back()->pZone = std::make_unique<ZoneChunk_3_0>();
    }
}

ZoneChunk_3_0* CCopiesParFil::Prend() {
    const std::thread::id moi = std::this_thread::get_id();
    std::lock_guard<CVerrouTenu<std::mutex>> verrou(mVerrou);
    stCopie* pLibre = nullptr;
    for (const std::unique_ptr<stCopie>& c : tCopies) {
        // The whole table is scanned before a free copy is claimed, so a thread always gets back
        // its own copy.
        if (c->bPrise && c->iFil == moi) return c->pZone.get();
        if (!c->bPrise && pLibre == nullptr) pLibre = c.get();
    }
    if (pLibre == nullptr) {
        // Pointers handed out earlier stay valid when the vector reallocates, because each copy
        // sits behind its own unique_ptr.
        tCopies.push_back(std::make_unique<stCopie>());
        tCopies.back()->pZone = std::make_unique<ZoneChunk_3_0>();
        pLibre = tCopies.back().get();
    }
    pLibre->iFil = moi;
    pLibre->bPrise = true;
    return pLibre->pZone.get();
}

std::size_t CCopiesParFil::Nombre() {
    std::lock_guard<CVerrouTenu<std::mutex>> verrou(mVerrou);
    return tCopies.size();
}
