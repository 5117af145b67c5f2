#pragma once

#include "platform/appkit/ProtocoleVueCocoaAU.h"

class VstGuiNSView_VORA3_I;
class WrapperAu;

// The view factory that the unit's Cocoa view property names. It finds the
// WrapperAu behind the unit through property 64100, makes one editor view
// of the editor's size and fits it to the editor's own view. While that
// view is open the factory answers it again; once it was closed a new
// request makes a new one. Releasing the factory releases its view.
class VstGuiCocoaInterface_VORA3_I : public ProtocoleVueCocoaAU {
public:
    unsigned interfaceVersion() override { return 0; }
    CFStringRef description() override;
    NSView* uiViewForAudioUnit_withSize(AudioUnit unite, NSSize taille) override;

    VstGuiNSView_VORA3_I* mVstGuiInterfaceView = nullptr;
    WrapperAu* PtrWrapperAu = nullptr;

protected:
    void dealloc() override;
};

// The creation function the library exports for this class (the class name
// and kSuffixeCreationClasse).
extern "C" __attribute__((visibility("default"))) NSObject* VstGuiCocoaInterface_VORA3_I_Cree();
