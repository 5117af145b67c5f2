/*
 * Answers the unit's Cocoa view request. It fetches the unit's WrapperAu through the wrapper's
 * property, registers itself as that wrapper's view factory, then builds one editor view of the
 * editor's size and keeps it until the view closes or the factory is released.
 */
#include "au/VstGuiCocoaInterface_VORA3_I.h"

#include "au/VstGuiNSView_VORA3_I.h"
#include "au/WrapperAu.h"

CFStringRef VstGuiCocoaInterface_VORA3_I::description() {
    return CFChaineConstante("VORA-lab VstGuiInterface Cocoa View");
}

NSView* VstGuiCocoaInterface_VORA3_I::uiViewForAudioUnit_withSize(AudioUnit unite, NSSize /*taille*/) {
    WrapperAu* w = nullptr;
    UInt32 iTaille = sizeof w;
    // Any error here leaves no wrapper, so no view is made below.
    if (AudioUnitGetProperty(unite, WrapperAu::kProprieteWrapper, kAudioUnitScope_Global, 0, &w, &iTaille) != noErr)
        w = nullptr;
    PtrWrapperAu = w;
    if (mVstGuiInterfaceView != nullptr) {
        if (mVstGuiInterfaceView->IsInterfaceOuverte()) return mVstGuiInterfaceView;
        // A closed view shows an editor that no longer exists: a new one.
        mVstGuiInterfaceView->release();
        mVstGuiInterfaceView = nullptr;
    }
    if (PtrWrapperAu == nullptr) return nullptr;
    PtrWrapperAu->FixeFabriqueVue(this);
    auto* vue = new VstGuiNSView_VORA3_I;
    vue->initWithFrame_WithAuEffet(NSMakeRect(0, 0, PtrWrapperAu->LargeurEditeur(), PtrWrapperAu->HauteurEditeur()),
                                   PtrWrapperAu);
    // The autorelease balances the new, and the retain is the factory's own reference in
    // mVstGuiInterfaceView, which dealloc releases or a later request releases once the view was
    // closed.
    vue->autorelease();
    vue->retain();
    mVstGuiInterfaceView = vue;
    const std::vector<NSView*> t = vue->subviews();
    // The editor's own view appears as the last subview, and its frame then sizes the whole view.
    if (t.empty()) return nullptr;
    vue->setFrame(t.back()->frame());
    return vue;
}

void VstGuiCocoaInterface_VORA3_I::dealloc() {
    if (mVstGuiInterfaceView != nullptr) mVstGuiInterfaceView->release();
    mVstGuiInterfaceView = nullptr;
    ProtocoleVueCocoaAU::dealloc();
}

extern "C" NSObject* VstGuiCocoaInterface_VORA3_I_Cree() { return new VstGuiCocoaInterface_VORA3_I; }
