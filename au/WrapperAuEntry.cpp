// The component entry of VORA 3 AU: the one symbol the library exports.

#include <new>

#include "au/IdentiteAu.h"
#include "au/WrapperAu.h"
#include "platform/cf/BundlesCF.h"
#include "platform/coreaudio/ComponentEntryPoint.h"

extern "C" __attribute__((visibility("default"))) ComponentResult WrapperAuEntry(ComponentParameters* parametres,
                                                                                 void* objet) {
    // The library registers the bundle it was loaded from under its
    // identifier, once (nothing when it lies outside a bundle tree): the
    // Cocoa view property finds it there.
    // Nothing leaves this C entry: a registration that throws (its memory
    // refused) is tried again at the next call, and the dispatch answers an
    // error code for any exception of the call itself.
    try {
        static const bool bInscrit =
            CFBundleInscritDepuisAdresse(reinterpret_cast<const void*>(&WrapperAuEntry),
                                         CFChaineConstante(identite_au::kIdentifiantBundle)) != nullptr;
        (void)bInscrit;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    } catch (...) {
        return kErrAutreEchec;
    }
    return ComponentEntryPoint<WrapperAu>::Dispatch(parametres, static_cast<WrapperAu*>(objet));
}
