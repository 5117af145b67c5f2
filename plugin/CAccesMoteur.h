#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/vst/CVerrouTenu.h"

// Who owns the engine and the program it plays (CViv3's engine copy of the
// stored-state block). Only the owner changes either:
//   - the audio thread inside a process call (EntreeBloc .. SortieBloc); it
//     never waits and takes no lock;
//   - the same thread between its process calls while processing runs, for
//     a host value it sets or reads there (EntreeHorsBloc .. SortieBloc):
//     hosts deliver automation that way, and it never waits for another
//     thread's edit;
//   - while processing is suspended, the thread that ends an edit, for the
//     scope in which it applies what the edit sent (CSuspendu), the same
//     way the audio thread does before a piece;
//   - the host's rate change (CChangementFreq), and the constructor.
// Every other thread edits the face copy under the face lock, and each of
// its edits reaches the owner as one entry of CCanalProgramme, in order: a
// value as itself (the owner replays it through the same dispatch), any
// other edit with what it wrote; the owner's own changes go back to the
// face through its publications. Disk work never holds the face lock: a
// writer works on a copy of the face, and what it did reaches the owner as
// one edit that the owner applies whole or not at all (CEcrivainHorsFace,
// CCanalProgramme::Ecrivain). The thread that
// renders takes no face turn for host values: it applies and reads them as
// the owner, between its blocks, and publishes them with its next block. A
// host value (setParameter, getParameter) takes no lock on any thread: set
// where the face lock is held, it waits in a lock-free list for the lock's
// holder (CValeursHote, CTourFace); read there, it is the last one set or
// shown.
//
// Lock order (a thread holding one takes only those below it):
//   -1. the user folder's lock across processes (CVerrouDossier), taken
//      first by a writer of the libraries (a panel's Save, New, Delete,
//      rename, import, the small libraries' writers): while another
//      process holds it, the writer waits holding nothing of this
//      instance, so no host call and no tick waits behind it (the
//      panel's thread only tries it, CViv3Fonctions::AttenteDossier); the
//      library's own holds of it inside are nested (nothing taken again).
//      Checked in every build: a hold of it that would wait while the
//      thread holds any lock below stops the process, and a writer given
//      a hold that does not hold its folder writes nothing (CVerrouDossier);
//   0. the program face's comparison turn (CFaceModifiee::mRevue), only tried;
//   1. the writers' turn (CEcrivainHorsFace::stEtat::mVerrou);
//   2. the face lock (CViv3::mVerrouFace);
//   3. the engine lock (mVerrouMoteur, below);
//   4. the picture's build turn (stSuiviMidi::mVerrouInstantane): a
//      writer off the face holds it across its disk work, from the end of
//      its copy's face turn (CEcrivainHorsFace); the tick only tries it;
//   5. the preset libraries' lock (CBibliothequePresets::Verrou()), then
//      a library folder's lock across processes (CVerrouDossier: a store's
//      check and publication, a change of the library marker), held
//      already by a writer (-1), or only tried (the marker poll, the
//      start's removal of an old marker: a folder found busy is polled
//      again at a later tick, never waited for);
//   6. the default table's lock; 7. the picture's publication lock;
//   8. the library marker's lock; 9. the message line's lock;
//   10. getChunk's table of copies (CCopiesParFil).
// Each is a hold of its thread (CTenuesFil): no host call is made under any;
// the panel is told through its own lock-free queue.
class CAccesMoteur {
public:
    // ---------------------------------------------------------------- run state
    // True from the host's resume (or its first block) to its suspend.
    bool EnMarche() const { return iEnMarche.load(std::memory_order_seq_cst) != 0; }
    // The host's resume: once an edit applied while suspended has ended.
    void Reprise() {
        std::lock_guard<CVerrouTenu<std::mutex>> verrou(mVerrouMoteur);
        iEnMarche.store(1, std::memory_order_seq_cst);
    }
    void Suspension() { iEnMarche.store(0, std::memory_order_seq_cst); }

    // ---------------------------------------------------------------- audio thread
    // A process call begins: false when the engine is taken (a rate change,
    // or an edit applied while suspended that a host rendering without its
    // resume met); the block is then silent and its events wait for the
    // next block rendered. Never waits. bImbrique: the call comes from
    // inside this thread's own ownership.
    bool EntreeBloc(bool bImbrique) {
        if (iEnMarche.load(std::memory_order_relaxed) == 0) iEnMarche.store(1, std::memory_order_seq_cst);
        iFilAudio.store(IdFil(), std::memory_order_relaxed);
        // Taken between blocks by a host value on a thread that rendered
        // before (a host moving its processing to another thread): that
        // short call ends without waiting for anything.
        if (!bImbrique)
            for (int zero = 0; !iDansBloc.compare_exchange_weak(zero, 1, std::memory_order_seq_cst); zero = 0)
                std::this_thread::yield();
        if (iChangementFreq.load(std::memory_order_seq_cst) != 0) return false;
        if (bImbrique || iApplicationSuspendue.load(std::memory_order_seq_cst) == 0) return true;
        iBlocsRefuses.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    void SortieBloc() { iDansBloc.store(0, std::memory_order_release); }
    // The thread that renders, between its process calls, while processing
    // runs: true when it took the engine (SortieBloc lets it go). False on
    // any other thread, while suspended, during a rate change or an edit
    // applied while suspended, or when a block runs on another thread.
    // Never waits.
    bool EntreeHorsBloc() {
        if (!SurFilAudio() || !EnMarche()) return false;
        int zero = 0;
        if (!iDansBloc.compare_exchange_strong(zero, 1, std::memory_order_seq_cst)) return false;
        if (iChangementFreq.load(std::memory_order_seq_cst) == 0 &&
            iApplicationSuspendue.load(std::memory_order_seq_cst) == 0 && EnMarche())
            return true;
        iDansBloc.store(0, std::memory_order_release);
        return false;
    }
    // The calling thread is the one that ran the last process call.
    bool SurFilAudio() const { return iFilAudio.load(std::memory_order_relaxed) == IdFil(); }
    // A number of the calling thread's own (from 1), for the process's life.
    static unsigned IdFil() {
        static std::atomic<unsigned> sFils{0};
        thread_local const unsigned iId = sFils.fetch_add(1, std::memory_order_relaxed) + 1;
        return iId;
    }
    // How many blocks met the engine taken and came out silent.
    unsigned BlocsRefuses() const { return iBlocsRefuses.load(std::memory_order_relaxed); }

    // ---------------------------------------------------------------- ownership
    bool PossedeMoteur() const { return sPossesseur == this; }
    bool TicSurCeFil() const { return sTic == this; }

    // The calling thread owns the engine for a scope.
    class CPossession {
    public:
        explicit CPossession(const CAccesMoteur& a) : pAvant(sPossesseur) { sPossesseur = &a; }
        ~CPossession() { sPossesseur = pAvant; }
        CPossession(const CPossession&) = delete;
        CPossession& operator=(const CPossession&) = delete;

    private:
        const CAccesMoteur* pAvant;
    };
    // The idle tick runs on the calling thread for a scope: it never takes
    // the engine (the host may resume and render at any moment).
    class CTic {
    public:
        explicit CTic(const CAccesMoteur& a) : pAvant(sTic) { sTic = &a; }
        ~CTic() { sTic = pAvant; }
        CTic(const CTic&) = delete;
        CTic& operator=(const CTic&) = delete;

    private:
        const CAccesMoteur* pAvant;
    };
    // An editing thread takes the engine while processing is suspended: a
    // block under way (a host that broke its suspend) is waited for.
    // Possede() is false when the host resumed meanwhile: the engine is the
    // audio thread's, which applies what was sent before its next piece.
    class CSuspendu {
    public:
        explicit CSuspendu(CAccesMoteur& a) : mAcces(a), verrou(a.mVerrouMoteur) {
            if (mAcces.EnMarche()) return;
            mAcces.iApplicationSuspendue.store(1, std::memory_order_seq_cst);
            while (mAcces.iDansBloc.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
            if (mAcces.EnMarche()) {
                mAcces.iApplicationSuspendue.store(0, std::memory_order_seq_cst);
                return;
            }
            pAvant = sPossesseur;
            sPossesseur = &a;
            bPossede = true;
        }
        ~CSuspendu() {
            if (!bPossede) return;
            sPossesseur = pAvant;
            mAcces.iApplicationSuspendue.store(0, std::memory_order_seq_cst);
        }
        bool Possede() const { return bPossede; }
        CSuspendu(const CSuspendu&) = delete;
        CSuspendu& operator=(const CSuspendu&) = delete;

    private:
        CAccesMoteur& mAcces;
        std::lock_guard<CVerrouTenu<std::mutex>> verrou;
        // The owner before this scope, restored at its end.
        const CAccesMoteur* pAvant = nullptr;
        bool bPossede = false;
    };
    // The host's rate change: the block under way is waited for, the blocks
    // that come meanwhile are silent.
    class CChangementFreq {
    public:
        explicit CChangementFreq(CAccesMoteur& a) : mAcces(a), verrou(a.mVerrouMoteur) {
            mAcces.iChangementFreq.store(1, std::memory_order_seq_cst);
            while (mAcces.iDansBloc.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
        }
        ~CChangementFreq() { mAcces.iChangementFreq.store(0, std::memory_order_seq_cst); }
        CChangementFreq(const CChangementFreq&) = delete;
        CChangementFreq& operator=(const CChangementFreq&) = delete;

    private:
        CAccesMoteur& mAcces;
        std::lock_guard<CVerrouTenu<std::mutex>> verrou;
    };

private:
    CVerrouTenu<std::mutex> mVerrouMoteur;
    // Each side stores its own flag, then reads the other's: sequentially
    // consistent.
    std::atomic<int> iEnMarche{0};
    std::atomic<int> iDansBloc{0};
    std::atomic<int> iApplicationSuspendue{0};
    std::atomic<int> iChangementFreq{0};
    std::atomic<unsigned> iBlocsRefuses{0};
    // The thread of the last process call (a number of the process's own
    // per thread; 0 none yet).
    std::atomic<unsigned> iFilAudio{0};
    inline static thread_local const CAccesMoteur* sPossesseur = nullptr;
    inline static thread_local const CAccesMoteur* sTic = nullptr;
};
