#pragma once

#include <atomic>

#include "au/EvenementSystem.h"
#include "platform/appkit/NSView.h"
#include "platform/carbon/BoucleEvenements.h"
#include "platform/carbon/ThreadsCarbon.h"

class WrapperAu;

// The view in which the VST plug-in opens its editor. Every call into the
// editor (open, close, idle) is queued in a small FIFO and carried out by the
// view's own cooperative thread inside a critical section; a timer on the
// loop of the thread that made the view queues an idle every 0.05 s.
//
// On Linux the editor's parent is the view's X window: effEditOpen carries
// that window's id in its pointer (0 without a display: the editor then
// adds nothing). The editor's own view is the X child it creates there,
// which appears as the view's last subview.
//
// Threads: the view's methods, its timer and the FIFO's writing run on the
// thread that made it (the host's main thread); the event thread reads the
// FIFO. They pass one baton (ThreadsCarbon.h), so they never run at once.
class VstGuiNSView_VORA3_I : public NSView {
public:
    VstGuiNSView_VORA3_I() = default;

    // Thread, timer, then the editor opened (effEditOpen, effOpen) before
    // this returns.
    virtual VstGuiNSView_VORA3_I* initWithFrame_WithAuEffet(NSRect cadre, WrapperAu* wrapper);
    // Queues one call and lets the event thread carry it out. An idle (19)
    // is dropped while calls wait; with the FIFO full the caller yields to
    // the event thread until a slot is free; without a running event thread
    // the call is dropped.
    virtual void dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(int iNegatif, long lOpcode, long lIndex,
                                                                   long lValeur, void* ptr, float fOption);
    // The event thread's loop, while mThreadActif.
    virtual void* AppelFonctionGestionEvenements();
    // Timer removed, editor closed (carried out now), then what remains of
    // the subviews detached; the event thread stopped and disposed. Later
    // calls do nothing.
    virtual void _destroy();
    void viewWillMoveToSuperview(NSView* nouvelle) override;
    void viewWillMoveToWindow(NSWindow* nouvelle) override;
    virtual bool IsInterfaceOuverte() { return mInterfaceOuverte; }
    static VstGuiNSView_VORA3_I* sharedInstance();

    // The unit is going away (its destructor ran _destroy first): no call
    // reaches it any more.
    virtual void DetacheAuEffet() { PtrWrapperAu = nullptr; }
    // Calls waiting in the FIFO.
    int EnAttente() const {
        const int n = mTailleFifoEvenement;
        return (mEcritureFifoEvenement.load(std::memory_order_acquire) -
                mLectureFifoEvenement.load(std::memory_order_acquire) + n) % n;
    }

    EventLoopTimerRef timer = nullptr;
    WrapperAu* PtrWrapperAu = nullptr;
    ThreadEntryProcPtr PointEntreeThreadEvenement = nullptr;
    EvenementSystem* mFifoEvenement = nullptr;
    int mTailleFifoEvenement = kTailleFifo;
    std::atomic<int> mLectureFifoEvenement{0};
    std::atomic<int> mEcritureFifoEvenement{0};
    ThreadID mIndentificateurThreadEvenement = kNoThreadID;
    std::atomic<bool> mThreadActif{false};
    bool mInterfaceOuverte = false;

    static constexpr int kTailleFifo = 10;  // at most 9 calls wait (equal positions: empty)
    static constexpr double kPeriodeIdle = 0.05;

protected:
    void dealloc() override;
};

// The event thread's entry (the view as its parameter) and the timer's
// callback (the view as user data); both do nothing for a null view.
void* FonctionGestionEvenements(void* vue);
void TimerProc(EventLoopTimerRef minuterie, void* vue);
