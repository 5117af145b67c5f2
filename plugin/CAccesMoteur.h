#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/vst/CVerrouTenu.h"
#include "plugin/CPorteProgramme.h"

// Which thread owns what in the plug-in object (CViv3), and when an edit
// lands: the rules in one place, and the members they rule.
//
// Threads. The host's audio thread runs processEvents and processReplacing
// (and the parameter changes MIDI makes there); the idle timer runs on its
// own thread; every other entry (the panel, the host's setParameter,
// setProgram, setChunk, getChunk, suspend, resume, setSampleRate) comes from
// the host's other threads.
//
// The engine has one owner at a time (PossedeMoteur answers on the owner):
//   - the audio thread, inside a process call (EntreeBloc .. SortieBloc). At
//     process levels 0..3 it never waits for another thread: no spin,
//     yield, sleep or lock. What another thread holds it leaves for the next
//     piece (the program gate refuses it at once), or, for a block that
//     meets the engine taken (a host that renders without its resume while a
//     thread applies an edit, or during its own rate change), it outputs the
//     block silent. Offline (level 4) it waits for an edit under way, so
//     that its work falls at the same piece whatever the other threads do
//     (counted: Attentes);
//   - what another thread holds never changes what is decided or when it
//     plays: a program change over silence (a MIDI one, or one another
//     thread asked for), a fade's bottom, pitch bend and the wheel are
//     decided from the stream alone. When the gate refuses the program
//     they need, the audio thread applies it at that sample from its own
//     copy of the block as the last whole edit left it (CZonePubliee,
//     CViv3SansPorte.cpp), and writes what it changed into the block at
//     the next piece the gate lets in, whole, unless the held edit wrote
//     one of the same words or, after a MIDI preset, loaded a program (the
//     edit came later and wins).
//     Only where that copy cannot be trusted (a whole edit ended since the
//     audio thread last read the block and left no copy, a request being
//     made, a full change queue) do the pieces wait with the decision:
//     nothing new is rendered (silence out, which the engine or the fade
//     gives there anyway; the engine not run, the fade not stepped) and
//     the events from there on are kept, until a piece the gate lets in
//     applies the program and plays them, later by the hold, never faded;
//   - a refused block's events are not dropped: the note queue keeps what
//     a block did not play, and the events of a processEvents that met the
//     engine taken are kept as sent (CReportMidi); both go, in their order,
//     to the next block rendered, at its first sample. Past the queues'
//     room a note-on is refused and counted (the note count's dropped),
//     never a release;
//   - while processing is suspended (before the host's first resume or
//     block, and from suspend to resume), the thread that edits, for the
//     scope of its edit (CSuspendu). Resume waits for such a scope to end,
//     so that the audio thread never meets one after a resume;
//   - the host's rate change, under the engine lock (CChangementFreq);
//   - the constructor, before any other thread can reach the instance.
// Any other thread sends its engine steps through the change queue
// (CFileParametres), which the audio thread drains before each engine
// frame; the idle tick never takes the engine (CTic), not even suspended.
//
// The program (the stored-state block) is written by any thread and read
// by the audio thread; the gate (CPorteProgramme) keeps an edit of many
// values at once apart from the audio thread's reads; single values are
// relaxed atomics. What the panel and getParameter show is the program, so
// an edit shows there at once, with or without audio.
//
// When an edit lands in the engine. The stream is the only clock: no time
// between the host's calls decides it. Every edit of another thread lands
// by one path: the gate's last step of the thread's outermost edit
// (CPorteProgramme::EtapeFinEcriture, CViv3::FinEdition), run inside that
// edit; an edit the step makes itself nests in it, so the step never calls
// itself. The host's setProgram is such an edit. The program requests an
// edit makes (a fade, a re-application, a whole state, a fade cancelled)
// are kept until that step and handed over there all at once, so the audio
// thread never sees an edit's request before the edit has ended, gate held
// or not (CViv3::Demande); the fade takes a request only before a piece,
// where the audio thread reads the program.
//   - Processing suspended: before the edit's call returns (the program's
//     re-application by that step, without a fade). A MIDI program change
//     whose fade was under way when the host suspended is abandoned there
//     (nothing plays while suspended): its program is in the block already
//     (below), under what the edit wrote, and its notes end. An edit that
//     leaves nothing due (a knob) goes to the engine at once and leaves the
//     fade to run on from the resume, in stream time.
//   - Otherwise: the audio thread, before the first piece after the edit.
//     A program change (setProgram, a preset chosen, the A/B switch) fades
//     out over half a second and in again, unless the engine is silent at
//     that piece (every envelope at rest, no note waiting, the last piece's
//     peak below -100 dBFS): then it plays from the piece's first sample
//     with no fade. A loaded state never fades (its cut notes end in a 5 ms
//     ramp). A knob reaches the engine between two frames.
//   - A MIDI program change under sounding notes: its preset goes into the
//     block at the fade's start (or the next piece the gate lets in), so
//     the panel and getParameter show the program that comes, paused or
//     not, and an edit made during the fade edits it; the engine plays what
//     it holds to the fade's bottom, where the block's program is applied.
//
// The lock order of the whole plug-in. A thread that holds one of these
// takes only those below it (a lock it holds already it may take again):
//   0. the program face's comparison turn (CFaceModifiee::mRevue): only
//      tried, never waited for; under it a reading turn of the gate and
//      the libraries' lock, one after the other;
//   1. the program gate (mPorte, below), as an edit or a reading turn; its
//      audio side is the audio thread's, which takes nothing else, ever.
//      Under an edit, the hand-over of its requests waits for a program
//      the audio thread applies without the gate (CDemande), which takes
//      nothing and never waits;
//   2. the engine lock (mVerrouMoteur, below): under the gate's edit
//      (CSuspendu), alone (CChangementFreq), or alone by resume;
//   3. the picture's build turn (CViv3::mVerrouInstantane): one build at a
//      time, taken holding neither the gate nor the engine lock;
//   4. the preset libraries' lock (CBibliothequePresets::Verrou()), shared
//      by the matrix and sequencer preset libraries, the bank exchange and
//      the picture's construction. A library step that sets parameters
//      under it (a matrix or sequencer preset loaded) runs only inside an
//      edit: the panel's forwarders and the commands take the gate first
//      (and the engine lock with it while suspended: CEdition, below), and
//      a picture build due meanwhile waits until its thread holds nothing
//      (CViv3::RafraichitApresEcriture);
//   5. the default table's lock (inside CValeursDefaut);
//   6. the picture's publication lock (inside CPublicationInstantanes): the
//      timer copies a preset out of the picture and lets it go before it
//      tells the library;
//   7. the library marker's lock, shared by the process's instances
//      (CMarqueurModif);
//   8. the message line's lock (CLigneMessage, CViv3::mLigneMessage),
//      which takes nothing;
//   9. getChunk's table of copies (CCopiesParFil), taken holding nothing
//      and let go before the copy is filled under a reading turn.
// A thread that only reads takes a reading turn: the audio thread is never
// kept out by it (getChunk copies the block whole beside the audio thread,
// again when the audio side was held meanwhile: CPorteProgramme::CopieStable).
// The hold count. Each of them held is a hold of its thread (CTenuesFil):
// no host call is made under any; the VST layer keeps a call that can wait
// (display, automation, edit gestures, inputs and outputs, window size)
// until the thread holds nothing, and the questions (time, process level)
// are asked holding nothing. The panel is never called into under them:
// the plug-in's news reach it through its own lock-free queue, drained on
// its idle.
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
    // next block rendered. Never waits. bImbrique: the
    // call comes from inside this thread's own ownership.
    bool EntreeBloc(bool bImbrique) {
        if (iEnMarche.load(std::memory_order_relaxed) == 0) iEnMarche.store(1, std::memory_order_seq_cst);
        iDansBloc.store(1, std::memory_order_seq_cst);
        if (iChangementFreq.load(std::memory_order_seq_cst) != 0) return false;
        if (bImbrique || iApplicationSuspendue.load(std::memory_order_seq_cst) == 0) return true;
        iBlocsRefuses.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    void SortieBloc() { iDansBloc.store(0, std::memory_order_release); }
    // Audio thread: enters the program gate to read the program. In real
    // time it is refused at once while an edit runs (its work waits for the
    // next piece); offline (bHorsLigne) it waits for the edit, unless the
    // edit itself waits for this block to end (an application while
    // suspended, a rate change).
    bool EntreePorteAudio(bool bHorsLigne) {
        if (!bHorsLigne) return mPorte.EntreeAudio();
        bool bAttendu = false;
        const bool b = mPorte.EntreeAudioAttendue([this, &bAttendu] {
            bAttendu = true;
            return iApplicationSuspendue.load(std::memory_order_seq_cst) != 0 ||
                   iChangementFreq.load(std::memory_order_seq_cst) != 0;
        });
        if (bAttendu) iAttentes.fetch_add(1, std::memory_order_relaxed);
        return b;
    }
    void SortiePorteAudio() { mPorte.SortieAudio(); }
    // How many times the audio thread waited for another thread (offline
    // only: 0 at process levels 0..3), and how many blocks met the engine
    // taken and came out silent.
    unsigned Attentes() const { return iAttentes.load(std::memory_order_relaxed); }
    unsigned BlocsRefuses() const { return iBlocsRefuses.load(std::memory_order_relaxed); }
    // True while the engine is kept from the audio thread: an edit applied
    // while suspended (CSuspendu owning it), or a rate change.
    bool MoteurPris() const {
        return iApplicationSuspendue.load(std::memory_order_seq_cst) != 0 ||
               iChangementFreq.load(std::memory_order_seq_cst) != 0;
    }

    // ---------------------------------------------------------------- ownership
    bool PossedeMoteur() const { return sPossesseur == this; }
    // True when an engine step from this thread goes through the change
    // queue: processing runs, or this thread runs the idle tick.
    bool ParLaFile() const { return EnMarche() || sTic == this; }
    bool TicSurCeFil() const { return sTic == this; }

    // The calling thread owns the engine for a scope (the audio thread's
    // process call, the constructor, CSuspendu).
    class CPossession {
    public:
        explicit CPossession(const CAccesMoteur& a) : pAvant(sPossesseur) { sPossesseur = &a; }
        ~CPossession() { sPossesseur = pAvant; }
        CPossession(const CPossession&) = delete;
        CPossession& operator=(const CPossession&) = delete;

    private:
        const CAccesMoteur* pAvant;
    };
    // The idle tick runs on the calling thread for a scope.
    class CTic {
    public:
        explicit CTic(const CAccesMoteur& a) : pAvant(sTic) { sTic = &a; }
        ~CTic() { sTic = pAvant; }
        CTic(const CTic&) = delete;
        CTic& operator=(const CTic&) = delete;

    private:
        const CAccesMoteur* pAvant;
    };
    // An editing thread takes the engine while processing is suspended: the
    // gate's edit first, then the engine lock; a block under way (a host
    // that broke its suspend) is waited for. Possede() is false when the
    // host resumed or rendered meanwhile: the engine is then the audio
    // thread's and the caller queues its work (the gate's edit is held).
    class CSuspendu {
    public:
        explicit CSuspendu(CAccesMoteur& a) : mAcces(a), ecriture(a.mPorte), verrou(a.mVerrouMoteur) {
            // Resumed (under the engine lock, which the resume takes): no
            // block is ever kept off the engine after a resume.
            if (mAcces.EnMarche()) return;
            mAcces.iApplicationSuspendue.store(1, std::memory_order_seq_cst);
            while (mAcces.iDansBloc.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
            if (!mAcces.EnMarche())
                possession.emplace(a);
            else
                mAcces.iApplicationSuspendue.store(0, std::memory_order_seq_cst);
        }
        ~CSuspendu() {
            if (!possession.has_value()) return;
            possession.reset();
            mAcces.iApplicationSuspendue.store(0, std::memory_order_seq_cst);
        }
        bool Possede() const { return possession.has_value(); }
        CSuspendu(const CSuspendu&) = delete;
        CSuspendu& operator=(const CSuspendu&) = delete;

    private:
        CAccesMoteur& mAcces;
        CPorteProgramme::CEcriture ecriture;
        std::lock_guard<CVerrouTenu<std::mutex>> verrou;
        std::optional<CPossession> possession;
    };
    // Runs f on the engine at once where the calling thread may: it owns the
    // engine, or processing is suspended and CSuspendu took it. False: the
    // caller hands the work to the audio thread.
    template <class F>
    bool SurMoteurSiPossible(F f) {
        if (!PossedeMoteur()) {
            if (ParLaFile()) return false;
            CSuspendu suspendu(*this);
            if (!suspendu.Possede()) return false;
            f();
            return true;
        }
        f();
        return true;
    }
    // An edit from a thread that does not own the engine: the gate's edit
    // while processing runs (its engine steps queued), the engine taken with
    // it while suspended (CSuspendu); nothing on the owner. Taken before any
    // library lock by the edits whose library steps set parameters under
    // that lock (a matrix or sequencer preset loaded, stored or deleted):
    // those parameters then take no engine lock after it.
    class CEdition {
    public:
        explicit CEdition(CAccesMoteur& a) {
            if (a.PossedeMoteur()) return;
            if (a.ParLaFile()) {
                pPorte = &a.mPorte;
                pPorte->EntreeEcriture();
            } else {
                suspendu.emplace(a);
            }
        }
        ~CEdition() {
            if (pPorte != nullptr) pPorte->SortieEcriture();
        }
        CEdition(const CEdition&) = delete;
        CEdition& operator=(const CEdition&) = delete;

    private:
        std::optional<CSuspendu> suspendu;
        // The gate's edit alone, while processing runs (a plain pointer: an
        // optional scope here reads as uninitialised to the compiler).
        CPorteProgramme* pPorte = nullptr;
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
    // ---------------------------------------------------------------- program requests
    // A program the audio thread applies without the gate (CViv3SansPorte.cpp)
    // is applied while another thread's edit may be under way. The requests
    // an edit makes (a fade, a re-application, a whole state loaded) are
    // kept from overlapping that application: the editing thread waits for
    // it to end (CDemande), the audio thread never waits (it does not apply
    // without the gate while a request is being made). Each side stores its
    // own flag, then reads the other's: sequentially consistent.
    bool EntreeSansPorte() {
        iSansPorte.store(1, std::memory_order_seq_cst);
        if (iDemandeEnCours.load(std::memory_order_seq_cst) == 0) return true;
        iSansPorte.store(0, std::memory_order_release);
        return false;
    }
    void SortieSansPorte() { iSansPorte.store(0, std::memory_order_release); }
    // The scope of a request made by a thread that does not own the engine.
    class CDemande {
    public:
        explicit CDemande(CAccesMoteur& a) : pAcces(a.PossedeMoteur() ? nullptr : &a) {
            if (pAcces == nullptr) return;
            pAcces->iDemandeEnCours.fetch_add(1, std::memory_order_seq_cst);
            while (pAcces->iSansPorte.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
        }
        ~CDemande() {
            if (pAcces != nullptr) pAcces->iDemandeEnCours.fetch_sub(1, std::memory_order_release);
        }
        CDemande(const CDemande&) = delete;
        CDemande& operator=(const CDemande&) = delete;

    private:
        CAccesMoteur* pAcces;
    };

    // ---------------------------------------------------------------- the program gate
    CPorteProgramme& Porte() { return mPorte; }

private:
    // In the lock order: 1. the gate, 2. the engine lock.
    CPorteProgramme mPorte;
    CVerrouTenu<std::mutex> mVerrouMoteur;
    // The run state, the audio thread inside a block, and the two scopes
    // that keep the audio thread off the engine (each side stores its own
    // flag, then reads the other's: sequentially consistent).
    std::atomic<int> iEnMarche{0};
    std::atomic<int> iDansBloc{0};
    std::atomic<int> iApplicationSuspendue{0};
    std::atomic<int> iChangementFreq{0};
    std::atomic<unsigned> iAttentes{0};
    std::atomic<unsigned> iBlocsRefuses{0};
    // The audio thread applying a program without the gate, and the
    // requests being made meanwhile.
    std::atomic<int> iSansPorte{0};
    std::atomic<int> iDemandeEnCours{0};
    // The engine's owner and the idle tick on this thread.
    inline static thread_local const CAccesMoteur* sPossesseur = nullptr;
    inline static thread_local const CAccesMoteur* sTic = nullptr;
};
