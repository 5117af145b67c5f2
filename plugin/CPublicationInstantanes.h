#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/vst/CVerrouTenu.h"
#include "presets/CInstantanePresets.h"

// Hands the preset libraries' picture to the audio thread without a lock:
// the current picture is an atomic pointer; the audio thread marks the one
// it reads (a hazard mark) and checks that it is still current, so that a
// picture it holds is never freed. Pictures replaced are kept until the
// audio thread no longer marks them and freed by the next publication or by
// the destructor, always off the audio thread. Publications from several
// non-audio threads take turns through a mutex the audio thread never sees.
class CPublicationInstantanes {
public:
    CPublicationInstantanes() = default;
    CPublicationInstantanes(const CPublicationInstantanes&) = delete;
    CPublicationInstantanes& operator=(const CPublicationInstantanes&) = delete;
    ~CPublicationInstantanes() { pCourant.store(nullptr, std::memory_order_seq_cst); }

    // Non-audio thread: the new picture becomes current; the ones replaced
    // that the audio thread no longer reads are freed.
    void Publie(std::unique_ptr<CInstantanePresets> p) {
        std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
        p->SetGeneration(++uPublications);
        if (p->EstAnnonce()) {
            if (pPossede && !pPossede->EstAnnonce()) {
                if (pBase) tRetires.push_back(std::move(pBase));
                pBase = std::move(pPossede);
            }
            p->SetPrecedent(pBase.get());
        }
        pCourant.store(p.get(), std::memory_order_seq_cst);
        if (pPossede) tRetires.push_back(std::move(pPossede));
        if (!p->EstAnnonce() && pBase) tRetires.push_back(std::move(pBase));
        pPossede = std::move(p);
        Libere();
    }
    // Non-audio thread: calls f with the current picture (null when none),
    // which stays alive meanwhile.
    template <class F>
    void Lit(F f) {
        std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
        f(static_cast<const CInstantanePresets*>(pPossede.get()));
    }

    // Non-audio thread: the picture last published (null when none). It
    // lives until the next Publie: a publisher that holds its turn (the
    // only one to publish meanwhile) may build the next picture from it.
    const CInstantanePresets* Dernier() {
        std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
        return pPossede.get();
    }

    // Audio thread: the current picture, held until Rend.
    const CInstantanePresets* Prend() {
        const CInstantanePresets* p = pCourant.load(std::memory_order_seq_cst);
        for (;;) {
            pEnUsage.store(p, std::memory_order_seq_cst);
            const CInstantanePresets* q = pCourant.load(std::memory_order_seq_cst);
            if (q == p) return p;
            p = q;
        }
    }
    void Rend() { pEnUsage.store(nullptr, std::memory_order_release); }

    // Non-audio thread: the number of the current picture (0 none yet).
    unsigned Generation() {
        std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
        return uPublications;
    }
    // Pictures replaced and not yet freed (for tests).
    std::size_t NombreRetires() {
        std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
        Libere();
        return tRetires.size();
    }

private:
    void Libere() {
        const CInstantanePresets* pLu = pEnUsage.load(std::memory_order_seq_cst);
        // An announcement read keeps its Precedent() too. Read only off a
        // picture this publisher still owns (a mark may outlive its picture).
        const CInstantanePresets* pLuAvant = nullptr;
        for (const std::unique_ptr<CInstantanePresets>& r : tRetires)
            if (r.get() == pLu) pLuAvant = r->Precedent();
        if (pPossede.get() == pLu) pLuAvant = pPossede->Precedent();
        tRetires.erase(std::remove_if(tRetires.begin(), tRetires.end(),
                                      [pLu, pLuAvant](const std::unique_ptr<CInstantanePresets>& r) {
                                          return r.get() != pLu && r.get() != pLuAvant;
                                      }),
                       tRetires.end());
    }

    std::atomic<const CInstantanePresets*> pCourant{nullptr};
    std::atomic<const CInstantanePresets*> pEnUsage{nullptr};
    CVerrouTenu<std::mutex> mVerrou;
    std::unique_ptr<CInstantanePresets> pPossede;
    // The Precedent() of the announcements published since the last
    // picture that was none.
    std::unique_ptr<CInstantanePresets> pBase;
    unsigned uPublications = 0;
    std::vector<std::unique_ptr<CInstantanePresets>> tRetires;
};
