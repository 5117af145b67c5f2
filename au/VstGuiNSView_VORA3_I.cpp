#include "au/VstGuiNSView_VORA3_I.h"

#include <cstdint>
#include <new>

#include "au/WrapperAu.h"
#include "platform/vst/OpcodesVst.h"

VstGuiNSView_VORA3_I* VstGuiNSView_VORA3_I::initWithFrame_WithAuEffet(NSRect cadre, WrapperAu* wrapper) {
    NSView::initWithFrame(cadre);
    PtrWrapperAu = wrapper;
    mFifoEvenement = new EvenementSystem[static_cast<std::size_t>(mTailleFifoEvenement)]{};
    mLectureFifoEvenement.store(0, std::memory_order_relaxed);
    mEcritureFifoEvenement.store(0, std::memory_order_relaxed);
    mInterfaceOuverte = false;
    PointEntreeThreadEvenement = FonctionGestionEvenements;
    const OSErr e = NewThread(kCooperativeThread, PointEntreeThreadEvenement, this, 0, kCreateIfNeeded, nullptr,
                              &mIndentificateurThreadEvenement);
    // Without its thread the view drops every call.
    mThreadActif.store(e == noErr, std::memory_order_release);
    InstallEventLoopTimer(GetCurrentEventLoop(), 0.0, kPeriodeIdle, TimerProc, this, &timer);
    if (PtrWrapperAu != nullptr) PtrWrapperAu->InscritVue(this);
    // The view's X window travels in the pointer itself (0 when windowless).
    dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, effEditOpen, 0, 0,
                                                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(FenetreX())),
                                                     0.0f);
    dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, effOpen, 0, 0, nullptr, 0.0f);
    mInterfaceOuverte = true;
    return this;
}

void VstGuiNSView_VORA3_I::dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(int iNegatif, long lOpcode, long lIndex,
                                                                             long lValeur, void* ptr, float fOption) {
    if (mFifoEvenement == nullptr || !mThreadActif.load(std::memory_order_acquire)) return;
    const int n = mTailleFifoEvenement;
    if (lOpcode == effEditIdle && EnAttente() != 0) return;
    ThreadState etat = kStoppedThreadState;
    // Full: the event thread frees a slot (never overwrite a waiting call).
    // From the event thread itself nothing can free one: dropped.
    while ((mEcritureFifoEvenement.load(std::memory_order_acquire) + 1) % n ==
           mLectureFifoEvenement.load(std::memory_order_acquire)) {
        if (GetThreadState(mIndentificateurThreadEvenement, &etat) != noErr || etat != kReadyThreadState) return;
        YieldToThread(mIndentificateurThreadEvenement);
    }
    const int i = mEcritureFifoEvenement.load(std::memory_order_relaxed);
    mFifoEvenement[i] = EvenementSystem{iNegatif, lOpcode, lIndex, lValeur, ptr, fOption};
    mEcritureFifoEvenement.store((i + 1) % n, std::memory_order_release);
    if (GetThreadState(mIndentificateurThreadEvenement, &etat) == noErr && etat != kRunningThreadState)
        YieldToAnyThread();
}

void* VstGuiNSView_VORA3_I::AppelFonctionGestionEvenements() {
    const int n = mTailleFifoEvenement;
    while (mThreadActif.load(std::memory_order_acquire)) {
        const int i = mLectureFifoEvenement.load(std::memory_order_acquire);
        if (i == mEcritureFifoEvenement.load(std::memory_order_acquire)) {
            YieldToAnyThread();
            continue;
        }
        const EvenementSystem e = mFifoEvenement[i];
        ThreadBeginCritical();
        if (PtrWrapperAu != nullptr)
            PtrWrapperAu->dispatch(e.iNegatif, static_cast<long>(e.lOpcode), static_cast<long>(e.lIndex),
                                   static_cast<VstIntPtr>(e.lValeur), e.ptr, e.fOption);
        ThreadEndCritical();
        mLectureFifoEvenement.store((i + 1) % n, std::memory_order_release);
    }
    return nullptr;
}

void VstGuiNSView_VORA3_I::_destroy() {
    if (mInterfaceOuverte) {
        mInterfaceOuverte = false;
        if (timer != nullptr) RemoveEventLoopTimer(timer);
        timer = nullptr;
        // The editor closes first, while its window is still where it put
        // it; only then is what remains of the children detached (on X11 a
        // window pulled from under an open editor ends the host in X errors).
        dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, effEditClose, 0, 0, nullptr, 0.0f);
        std::vector<NSView*> t = subviews();
        for (NSView* v : t) v->retain();
        for (NSView* v : t) {
            v->removeFromSuperview();
            v->release();
        }
    }
    if (mThreadActif.load(std::memory_order_acquire)) {
        // Whatever still waits (the close above, when the thread was held)
        // is carried out before the thread is told to stop.
        ThreadState etat = kStoppedThreadState;
        while (EnAttente() != 0 && GetThreadState(mIndentificateurThreadEvenement, &etat) == noErr &&
               etat == kReadyThreadState)
            YieldToThread(mIndentificateurThreadEvenement);
        mThreadActif.store(false, std::memory_order_release);
        YieldToThread(mIndentificateurThreadEvenement);
        DisposeThread(mIndentificateurThreadEvenement, nullptr, 0);
        mIndentificateurThreadEvenement = kNoThreadID;
    }
    // A closed view reaches its unit no more: the unit may be gone before
    // the view is (the view lives as long as its factory and host hold it).
    if (PtrWrapperAu != nullptr) PtrWrapperAu->OublieVue(this);
    PtrWrapperAu = nullptr;
}

void VstGuiNSView_VORA3_I::viewWillMoveToSuperview(NSView* nouvelle) {
    if (nouvelle == nullptr) _destroy();
}

void VstGuiNSView_VORA3_I::viewWillMoveToWindow(NSWindow* nouvelle) {
    if (nouvelle == nullptr) _destroy();
}

void VstGuiNSView_VORA3_I::dealloc() {
    _destroy();
    delete[] mFifoEvenement;
    mFifoEvenement = nullptr;
    NSView::dealloc();
}

VstGuiNSView_VORA3_I* VstGuiNSView_VORA3_I::sharedInstance() {
    static VstGuiNSView_VORA3_I* vue = new VstGuiNSView_VORA3_I;
    return vue;
}

void* FonctionGestionEvenements(void* vue) {
    return vue != nullptr ? static_cast<VstGuiNSView_VORA3_I*>(vue)->AppelFonctionGestionEvenements() : nullptr;
}

void TimerProc(EventLoopTimerRef /*minuterie*/, void* vue) {
    if (vue != nullptr)
        static_cast<VstGuiNSView_VORA3_I*>(vue)->dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, effEditIdle, 0, 0,
                                                                                                nullptr, 0.0f);
}
