// Classes found by name in a bundle's library (ProtocoleVueCocoaAU.h).

#include <string>

#include "platform/appkit/ProtocoleVueCocoaAU.h"

// Gets the class name as UTF-8 into a 256-byte buffer, so a name that does not fit fails. It then
// loads the library, looks up "<name>_Cree" and calls it; for a class "Vue" the function sought is
// "Vue_Cree". A failing step answers null.
extern "C" NSObject* NSCreeObjetDeClasse(CFBundleRef bundle, CFStringRef classe) {
    if (bundle == nullptr || classe == nullptr) return nullptr;
    char nom[256] = {};
    if (!CFStringGetCString(classe, nom, sizeof nom, kCFStringEncodingUTF8)) return nullptr;
    if (!CFBundleLoadExecutable(bundle)) return nullptr;
    const std::string sFonction = std::string(nom) + kSuffixeCreationClasse;
    CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, sFonction.c_str(), kCFStringEncodingUTF8);
    if (s == nullptr) return nullptr;
    // The name string is released at once; only the looked-up pointer is used afterwards.
    auto f = reinterpret_cast<FonctionCreationClasse>(CFBundleGetFunctionPointerForName(bundle, s));
    CFRelease(s);
    return f != nullptr ? f() : nullptr;
}
