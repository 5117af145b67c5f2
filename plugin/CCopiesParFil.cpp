#include "plugin/CCopiesParFil.h"

CCopiesParFil::CCopiesParFil() {
    for (stCopie& c : tCopies) c.pZone = std::make_unique<ZoneChunk_3_0>();
}

ZoneChunk_3_0* CCopiesParFil::Prend() {
    const std::thread::id moi = std::this_thread::get_id();
    for (;;) {
        {
            std::lock_guard<CVerrouTenu<std::mutex>> verrou(mVerrou);
            stCopie* pChoix = nullptr;
            for (stCopie& c : tCopies)
                if (c.iFil == moi) pChoix = &c;
            if (pChoix == nullptr)
                for (stCopie& c : tCopies)
                    if (!c.bEnRemplissage && (pChoix == nullptr || c.uDernierUsage < pChoix->uDernierUsage))
                        pChoix = &c;
            // Every copy being filled by another thread (more threads than
            // copies asking at once): one of them is let go shortly.
            if (pChoix != nullptr && !pChoix->bEnRemplissage) {
                pChoix->iFil = moi;
                pChoix->uDernierUsage = ++uUsages;
                pChoix->bEnRemplissage = true;
                return pChoix->pZone.get();
            }
        }
        std::this_thread::yield();
    }
}

void CCopiesParFil::Rend(const ZoneChunk_3_0* pCopie) {
    std::lock_guard<CVerrouTenu<std::mutex>> verrou(mVerrou);
    for (stCopie& c : tCopies)
        if (c.pZone.get() == pCopie) c.bEnRemplissage = false;
}
