#pragma once

#include <atomic>
#include <cstdint>

#include "plugin/CTableParametres.h"

// The host's values on their way to the face, and the host's values as
// getParameter reads them, without a lock.
//
// A host value set on a thread that is not the engine's owner is deposited
// here, then the caller tries the face lock: if free, its own turn takes
// every value waiting, in the order they were set, through the dispatch;
// if held, the holder takes them at its turn's end, and every thread that
// lets the lock go looks again. So a value never waits for a lock, and none
// is lost or reordered: each deposit is a node pushed on a lock-free stack
// (claimed from a fixed pool by an atomic flag, allocated past it), taken
// whole by the face lock's one holder and put back in call order.
//
// Beside it, the last value of each host parameter, each with a stamp: a
// value set is shown at once (a stamp of its own, later than any before);
// after each face turn the face's values are shown with the stamp of the
// last deposit the face has taken, so a value still waiting is never hidden
// by an older one. A value the engine's owner applied itself (Montre)
// reaches the face only with the owner's next publication: until the face
// has taken that one, the face's values of that program are neither shown
// nor read for a host (FaceAJour), whichever thread renders by then; a
// face's value shown is written only while that holds (checked at each
// write, against the owner's value shown meanwhile). An edit that rewrites
// a program of the face whole (a state restored, a preset loaded) replaces
// what the owner applied to it before: the owner applies that edit after
// every value it had counted when the edit was made (Recouvre), so the face
// holds that program's truth again at once, rendering or not.
class CValeursHote {
public:
    static constexpr int kNbIndices = kNbParametresHote;
    static constexpr unsigned kTaillePool = 2048;

    struct stValeur {
        int iIndex = 0;
        float fValeur = 0.0f;
        int iAppelDirect = 1;
    };

    CValeursHote() = default;
    ~CValeursHote();
    CValeursHote(const CValeursHote&) = delete;
    CValeursHote& operator=(const CValeursHote&) = delete;

    // ---------------------------------------------------------------- any thread
    // A value set: shown at once as the program will hold it (fMontree; and
    // iAutre, fAutre: another index the same edit moves, -1 none), then
    // waiting for the face. Never waits.
    void Depose(const stValeur& v, float fMontree, int iAutre = -1, float fAutre = 0.0f);
    void Depose(const stValeur& v) { Depose(v, v.fValeur); }
    // A host value applied by the engine's owner itself (the thread that
    // renders, between its blocks) to its program iProgramme (0 A, 1 B):
    // shown at once, over every value set before; a value still waiting
    // then shows once the face has taken it.
    void Montre(int iProgramme, int iIndex, float fValeur) {
        // Counted before it is shown: a face's write that finds it shown
        // finds the face behind.
        uMontreMoteur[iProgramme & 1].fetch_add(1, std::memory_order_seq_cst);
        Ecrit(iIndex, fValeur, uTampons.load(std::memory_order_relaxed), true);
    }
    // The owner's values shown, counted per program.
    struct stComptes {
        std::uint32_t t[2] = {};
    };
    // The owner's: those counts (read before it publishes its copy), and
    // those counts once the publication is made.
    stComptes MontreeMoteur() const {
        stComptes c;
        for (int k = 0; k < 2; ++k) c.t[k] = uMontreMoteur[k].load(std::memory_order_relaxed);
        return c;
    }
    void Publiee(const stComptes& c) {
        for (int k = 0; k < 2; ++k) uMontrePubliee[k].store(c.t[k], std::memory_order_release);
    }
    bool EnAttente() const { return pTete.load(std::memory_order_acquire) != nullptr; }
    // The last value shown for a host index (0 outside).
    float Lit(int iIndex) const;

    // ---------------------------------------------------------------- the face lock's holder
    // Every value waiting, oldest first, handed to f(const stValeur&). A
    // value followed in the same take by a later one of its index, with the
    // same call flags, is passed over (the later one stands, in its place),
    // except the sequencer's step and clock buttons, whose every press acts:
    // what the face takes is bounded by the parameters, however fast
    // values are deposited.
    template <class F>
    void Vide(F&& f) {
        stNoeud* pListe = Renverse(pTete.exchange(nullptr, std::memory_order_acquire));
        const stNoeud* tDernier[kNbIndices] = {};
        for (const stNoeud* p = pListe; p != nullptr; p = p->pSuivant) tDernier[p->v.iIndex] = p;
        while (pListe != nullptr) {
            stNoeud* pSuivant = pListe->pSuivant;
            const stValeur v = pListe->v;
            const stNoeud* pDernier = tDernier[v.iIndex];
            const bool bPasse = pDernier != pListe && pDernier->v.iAppelDirect == v.iAppelDirect && !Bouton(v.iIndex);
            if (static_cast<std::int32_t>(pListe->uTampon - uTamponPris) > 0) uTamponPris = pListe->uTampon;
            Rend(pListe);
            if (!bPasse) f(v);
            pListe = pSuivant;
        }
    }
    // Right before the face takes the owner's newest publication: which of
    // the owner's values it holds from then on.
    void AvantPrise() {
        for (int k = 0; k < 2; ++k) Avance(uMontreVue[k], uMontrePubliee[k].load(std::memory_order_acquire));
    }
    // The face's edit under way rewrote program iProgramme whole: it goes to
    // the owner after every value the owner has counted by now (those were
    // applied before the owner could take the edit), which it replaces.
    void Recouvre(int iProgramme) {
        Avance(uMontreVue[iProgramme & 1], uMontreMoteur[iProgramme & 1].load(std::memory_order_seq_cst));
    }
    // The face holds every value the owner applied itself to program
    // iProgramme (else its values of those indices may be older than the
    // ones shown).
    bool FaceAJour(int iProgramme) const {
        return uMontreVue[iProgramme & 1] == uMontreMoteur[iProgramme & 1].load(std::memory_order_seq_cst);
    }
    // The face's value of a host index of its program iProgramme after a
    // turn (nothing while the face is behind the owner's values there).
    void MontreFace(int iProgramme, int iIndex, float fValeur);

private:
    struct stNoeud {
        stValeur v;
        std::uint32_t uTampon = 0;
        stNoeud* pSuivant = nullptr;
        std::atomic<bool> bPris{false};
        bool bAlloue = false;
    };
    static bool Bouton(int iIndex);
    std::uint32_t NouveauTampon() { return uTampons.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Stores (value, stamp) unless the shown stamp is later (or equal, when
    // !bEgalAccepte), or (iFace: a face's value of that program, -1 none)
    // the face is behind the owner's values there.
    void Ecrit(int iIndex, float fValeur, std::uint32_t uTampon, bool bEgalAccepte, int iFace = -1);
    // u := v where v is the later count (across the counter's wrap).
    static void Avance(std::uint32_t& u, std::uint32_t v) {
        if (static_cast<std::int32_t>(v - u) > 0) u = v;
    }
    stNoeud* Prend();
    void Rend(stNoeud* p);
    static stNoeud* Renverse(stNoeud* p);

    // Low word the value's bits, high word its stamp.
    std::atomic<std::uint64_t> tValeurs[kNbIndices] = {};
    std::atomic<std::uint32_t> uTampons{0};
    std::atomic<stNoeud*> pTete{nullptr};
    std::atomic<unsigned> uCurseur{0}, uEnUsage{0};
    stNoeud tPool[kTaillePool];
    // The holder's: the latest stamp the face has taken.
    std::uint32_t uTamponPris = 0;
    // The owner's values shown, those published, and (the holder's) those
    // the face holds, counted per program.
    std::atomic<std::uint32_t> uMontreMoteur[2] = {}, uMontrePubliee[2] = {};
    std::uint32_t uMontreVue[2] = {};

    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "a value and its stamp in one word");
    static_assert((kTaillePool & (kTaillePool - 1)) == 0, "the pool's cursor wraps with the counter");
};
