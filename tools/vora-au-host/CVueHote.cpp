/*
 * Builds the unit's editor from its Cocoa view factory. CreeFabrique resolves the factory class
 * that the unit's CocoaUI property names. Ouvre asks that factory for a view and places it in a
 * new window sized to it, and FermeVue then Ferme release the view, the window and the factory.
 * Factory and view are cached, so repeated calls reuse them.
 */
#include "CVueHote.h"

bool CVueHote::CreeFabrique() {
    if (pFabrique != nullptr) return true;
    AudioUnitCocoaViewInfo info{};
    UInt32 taille = sizeof info;
    // The bundle location and class name that come back in info are released below once the class
    // is resolved.
    const OSStatus r = AudioUnitGetProperty(unite, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, &taille);
    if (r != noErr) {
        sErreur = "the unit names no Cocoa view (property 31 answers " + std::to_string(r) + ")";
        return false;
    }
    char nom[256] = {};
    // A null class name leaves sClasse empty for the messages.
    if (info.mCocoaAUViewClass[0] != nullptr)
        CFStringGetCString(info.mCocoaAUViewClass[0], nom, sizeof nom, kCFStringEncodingUTF8);
    sClasse = nom;
    CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, info.mCocoaAUViewBundleLocation);
    // The class is resolved in the bundle the property names. Every class
    // made there is a factory of the view protocol (single inheritance from
    // NSObject, so the object's address is the protocol's).
    NSObject* objet = bundle != nullptr ? NSCreeObjetDeClasse(bundle, info.mCocoaAUViewClass[0]) : nullptr;
    if (bundle != nullptr) CFRelease(bundle);
    if (info.mCocoaAUViewBundleLocation != nullptr) CFRelease(info.mCocoaAUViewBundleLocation);
    if (info.mCocoaAUViewClass[0] != nullptr) CFRelease(info.mCocoaAUViewClass[0]);
    if (objet == nullptr) {
        sErreur = "the class \"" + sClasse + "\" was not found in the unit's bundle";
        return false;
    }
    pFabrique = static_cast<ProtocoleVueCocoaAU*>(objet);
    return true;
}

NSView* CVueHote::Ouvre() {
    if (pVue != nullptr) return pVue;
    if (!CreeFabrique()) return nullptr;
    NSView* v = pFabrique->uiViewForAudioUnit_withSize(unite, NSMakeSize(0, 0));
    if (v == nullptr) {
        sErreur = "the factory answered no view (the editor added none of its own)";
        return nullptr;
    }
    pVue = v;
    // Retained so the view stays held here until FermeVue releases it.
    pVue->retain();
    const NSRect cadre = pVue->frame();
    pFenetre = new NSWindow;
    // The window takes the view's frame size at the origin.
    pFenetre->initWithContentRect(NSMakeRect(0, 0, cadre.size.width, cadre.size.height));
    pFenetre->setContentView(pVue);
    return pVue;
}

void CVueHote::FermeVue() {
    // The view is detached from the window before either is released, and the window goes last.
    if (pFenetre != nullptr) pFenetre->setContentView(nullptr);
    if (pVue != nullptr) pVue->release();
    pVue = nullptr;
    if (pFenetre != nullptr) pFenetre->release();
    pFenetre = nullptr;
}

void CVueHote::Ferme() {
    FermeVue();
    // The factory is released after the view it made.
    if (pFabrique != nullptr) pFabrique->release();
    pFabrique = nullptr;
}
