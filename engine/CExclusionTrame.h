#pragma once

#include <atomic>
#include <thread>

// Keeps structural edits (connections made and removed by the pin matrices,
// menus, coupling and play modes) apart from the engine frame without ever
// making the audio thread wait.
//
// The audio thread asks to enter a frame; when an edit is under way it is
// refused at once, and the frame is skipped (one frame of silence: a glitch
// the matrix edits are allowed to cause). An editing thread marks its edit,
// then waits for a frame in progress to end; edits from several threads take
// turns. The two marks are sequentially consistent, so at least one side
// always sees the other's (no frame and edit ever overlap), and each side's
// release publishes its writes to the other.
//
// An edit called from the audio thread between two frames passes at once
// unless another thread is editing, which it then waits for.
class CExclusionTrame {
public:
    // Audio thread: true when the frame may run (then FinTrame after it).
    bool DebutTrame() {
        iTrame.store(1, std::memory_order_seq_cst);
        if (iEdition.load(std::memory_order_seq_cst) == 0) return true;
        iTrame.store(0, std::memory_order_release);
        return false;
    }
    void FinTrame() { iTrame.store(0, std::memory_order_release); }

    // Editing thread.
    void DebutEdition() {
        int libre = 0;
        while (!iEdition.compare_exchange_weak(libre, 1, std::memory_order_seq_cst)) {
            libre = 0;
            std::this_thread::yield();
        }
        while (iTrame.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    }
    void FinEdition() { iEdition.store(0, std::memory_order_release); }

    // Scoped edit.
    class CEdition {
    public:
        explicit CEdition(CExclusionTrame& e) : mExclusion(e) { mExclusion.DebutEdition(); }
        ~CEdition() { mExclusion.FinEdition(); }
        CEdition(const CEdition&) = delete;
        CEdition& operator=(const CEdition&) = delete;

    private:
        CExclusionTrame& mExclusion;
    };

private:
    std::atomic<int> iTrame{0};
    std::atomic<int> iEdition{0};
};
