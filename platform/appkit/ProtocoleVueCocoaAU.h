#pragma once

#include "platform/appkit/NSView.h"
#include "platform/cf/BundlesCF.h"
#include "platform/coreaudio/TypesAudioUnit.h"

// The view-factory protocol of an Audio Unit's Cocoa view: the class that
// the unit's Cocoa view property names (property 31) conforms to it. The
// host makes one object of that class and asks it for a view, which it
// retains and puts into a window of its own.
class VORA_SERVICES_AU ProtocoleVueCocoaAU : public NSObject {
public:
    virtual unsigned interfaceVersion() = 0;
    // Borrowed: a constant string.
    virtual CFStringRef description() = 0;
    // An autoreleased view, or nil. The size is a preference only.
    virtual NSView* uiViewForAudioUnit_withSize(AudioUnit unite, NSSize taille) = 0;
};

// A class of a bundle is made through the C function its library exports,
// named after the class with this suffix: it answers a new object (one
// reference, the caller's).
constexpr const char* kSuffixeCreationClasse = "_Cree";
using FonctionCreationClasse = NSObject* (*)();

extern "C" {
// Loads the bundle's executable when needed and makes one object of the
// named class; null when the bundle, the class or its function is missing.
VORA_SERVICES_AU NSObject* NSCreeObjetDeClasse(CFBundleRef bundle, CFStringRef classe);
}
