#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <thread>

#include "platform/vst/CTenuesFil.h"

// Keeps the edits that rewrite many values of the stored-state block at once
// (a loaded state or preset, matrix cells, sequencer rows, the A/B copy) apart
// from the audio thread's reads of the block (the changes it drains into the
// engine, a re-application), without ever making the audio thread wait.
//
// The audio thread asks to enter before it reads; while an edit is under way
// it is refused at once and leaves its work for the next piece (the engine
// keeps rendering what it holds). An editing thread marks its edit, then
// waits for the audio thread's reading to end; edits from several threads
// take turns, and a thread may nest edits (a preset load inside a command).
// The marks are sequentially consistent, so the two sides never overlap, and
// each side's release publishes its writes to the other.
//
// A thread that only reads the block (the idle timer) takes the turn of the
// editing threads without keeping the audio thread out (CLecture): no edit
// of another thread runs meanwhile, and what the audio thread itself writes
// into the block it writes word by word as relaxed atomics, which such a
// reader reads as atomics too.
//
// Offline, where nothing real-time is at stake, the audio thread waits for
// an edit to end instead (EntreeAudioAttendue): its work then falls at the
// same sample whatever the other threads do. An editing thread never waits
// on anything the audio thread holds but this gate's audio side, which the
// waiting audio thread does not hold.
//
// Each side held (an edit, a reading turn, the audio side) is a hold of its
// thread (CTenuesFil): a host call made meanwhile (an offline render thread
// may wait for the edit inside the host's lock, and a host may answer a call
// only between its blocks) waits until the thread holds nothing.
class CPorteProgramme {
public:
    // Audio thread: true when it may read (then SortieAudio after).
    bool EntreeAudio() {
        iAudio.store(1, std::memory_order_seq_cst);
        if (iBloque.load(std::memory_order_seq_cst) == 0) {
            // Odd while the audio side is held: its writes into the block
            // come after this count (a reader that copies the block whole
            // without keeping the audio thread out checks it, CopieStable).
            iSequenceAudio.fetch_add(1, std::memory_order_acq_rel);
            sAudioTenu = this;
            CTenuesFil::Prend();
            return true;
        }
        iAudio.store(0, std::memory_order_release);
        iRefus.fetch_add(1, std::memory_order_release);
        return false;
    }
    // Audio thread, offline: waits for an edit under way to end. Gives up
    // (false, the work left for the next piece as in real time) when the
    // edit is this thread's own, or once bAbandon() answers true (an edit
    // that itself waits for the audio thread to leave its block).
    template <class F>
    bool EntreeAudioAttendue(F bAbandon) {
        while (!EntreeAudio()) {
            if (iEcrivain.load(std::memory_order_seq_cst) == std::this_thread::get_id() || bAbandon()) return false;
            std::this_thread::yield();
        }
        return true;
    }
    void SortieAudio() {
        sAudioTenu = nullptr;
        iSequenceAudio.fetch_add(1, std::memory_order_release);
        iAudio.store(0, std::memory_order_release);
        CTenuesFil::Rend();
    }

    // Any other thread.
    void EntreeEcriture() {
        CTenuesFil::Prend();
        if (ImbriqueDansAudio()) return;
        PrendTour();
        // The first edit level (a read may hold the turn already) keeps the
        // audio thread out and waits for its reading to end.
        if (iEcritures++ == 0) {
            iBloque.store(1, std::memory_order_seq_cst);
            while (iAudio.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
        }
    }
    void SortieEcriture() {
        if (!SortImbricationAudio()) {
            // The outermost edit's last step, still inside it: what the edit
            // left due lands here (applied at once while processing is
            // suspended). An edit the step makes nests in this one, so its
            // end is never an outermost end: the step cannot call itself.
            if (iEcritures == 1 && pFinEcriture != nullptr) pFinEcriture(pContexteFin);
            if (--iEcritures == 0) iBloque.store(0, std::memory_order_release);
            RendTour();
        }
        // The host calls the edit kept are made once the thread holds nothing.
        CTenuesFil::Rend();
    }
    // The last step of every outermost edit, run by the editing thread
    // inside that edit (set once, before any thread edits).
    void EtapeFinEcriture(void (*pFonction)(void*), void* pContexte) {
        pFinEcriture = pFonction;
        pContexteFin = pContexte;
    }
    // A thread that reads the block without writing it: the editing
    // threads wait, the audio thread does not.
    void EntreeLecture() {
        CTenuesFil::Prend();
        if (!ImbriqueDansAudio()) PrendTour();
    }
    void SortieLecture() {
        if (!SortImbricationAudio()) RendTour();
        CTenuesFil::Rend();
    }
    // A reading turn's copy of n bytes of the block at s into d (whole
    // words) that no write of the audio thread tears: copied again while the
    // audio side was held meanwhile, at most iEssais times. False when every
    // try met the audio side (the caller then copies under an edit, which
    // keeps the audio thread out). The audio thread is never kept waiting.
    bool CopieStable(void* d, const void* s, std::size_t n, int iEssais) const {
        const unsigned* ps = static_cast<const unsigned*>(s);
        unsigned char* pd = static_cast<unsigned char*>(d);
        for (int k = 0; k < iEssais; ++k) {
            const unsigned g = iSequenceAudio.load(std::memory_order_acquire);
            if ((g & 1u) != 0) {
                std::this_thread::yield();
                continue;
            }
            for (std::size_t i = 0; i < n / sizeof(unsigned); ++i) {
                const unsigned w = __atomic_load_n(ps + i, __ATOMIC_RELAXED);
                std::memcpy(pd + i * sizeof w, &w, sizeof w);
            }
            std::atomic_thread_fence(std::memory_order_acquire);
            if (iSequenceAudio.load(std::memory_order_relaxed) == g) return true;
        }
        return false;
    }
    // True on a thread inside an edit of its own (not one nested in its
    // audio side): its end step is still to come.
    bool EditionDuFil() const {
        return iEcrivain.load(std::memory_order_relaxed) == std::this_thread::get_id() && iEcritures > 0;
    }
    // True while an edit keeps the audio thread out.
    bool EcritureEnCours() const { return iBloque.load(std::memory_order_acquire) != 0; }
    // How many times the audio side was refused (tests meet the audio
    // thread by it).
    unsigned Refus() const { return iRefus.load(std::memory_order_acquire); }

    // A scope of an edit (CEcriture) or of a reading turn (CLecture).
    template <void (CPorteProgramme::*Entree)(), void (CPorteProgramme::*Sortie)()>
    class CPortee {
    public:
        explicit CPortee(CPorteProgramme& p) : mPorte(p) { (mPorte.*Entree)(); }
        ~CPortee() { (mPorte.*Sortie)(); }
        CPortee(const CPortee&) = delete;
        CPortee& operator=(const CPortee&) = delete;

    private:
        CPorteProgramme& mPorte;
    };
    using CEcriture = CPortee<&CPorteProgramme::EntreeEcriture, &CPorteProgramme::SortieEcriture>;
    using CLecture = CPortee<&CPorteProgramme::EntreeLecture, &CPorteProgramme::SortieLecture>;

private:
    // The thread that reads as the audio side (a host that renders on its
    // editor's thread, whose panel reads the block back during a
    // re-application) already keeps every other writer waiting: its edit
    // or read nests in its audio read instead of waiting for itself.
    bool ImbriqueDansAudio() {
        if (sAudioTenu != this) return false;
        ++iImbricationAudio;
        return true;
    }
    bool SortImbricationAudio() {
        if (sAudioTenu != this || iImbricationAudio == 0) return false;
        --iImbricationAudio;
        return true;
    }
    // The turn of the threads other than the audio thread, nested per thread.
    void PrendTour() {
        const std::thread::id moi = std::this_thread::get_id();
        if (iEcrivain.load(std::memory_order_relaxed) == moi) {
            ++iProfondeur;
            return;
        }
        std::thread::id libre;
        while (!iEcrivain.compare_exchange_weak(libre, moi, std::memory_order_seq_cst)) {
            libre = std::thread::id();
            std::this_thread::yield();
        }
        iProfondeur = 1;
    }
    void RendTour() {
        if (--iProfondeur == 0) iEcrivain.store(std::thread::id(), std::memory_order_release);
    }

    std::atomic<int> iAudio{0};
    // The thread whose turn it is, and whether its edit keeps the audio
    // thread out.
    std::atomic<std::thread::id> iEcrivain{};
    std::atomic<int> iBloque{0};
    std::atomic<unsigned> iRefus{0};
    // Entries and exits of the audio side (odd while it is held).
    std::atomic<unsigned> iSequenceAudio{0};
    // Touched only by the thread whose turn it is: its nesting of reads and
    // edits, and of edits alone.
    int iProfondeur = 0;
    int iEcritures = 0;
    void (*pFinEcriture)(void*) = nullptr;
    void* pContexteFin = nullptr;
    // Touched only by the thread that holds the audio side.
    int iImbricationAudio = 0;
    // The gate whose audio side this thread holds, if any.
    inline static thread_local const CPorteProgramme* sAudioTenu = nullptr;
};
