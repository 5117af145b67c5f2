/*
 * Implements the default behaviour of an Audio Unit base and the entry point that turns one
 * component selector into a call on it. ComponentEntryDispatch unpacks each selector's argument
 * record, checks it, and calls the virtual operations, so a subclass changes behaviour only by
 * overriding them. A property read goes through GetPropertyInfo first, and the size it answers
 * bounds the copy GetProperty then makes into the caller's buffer. Rendering lends the caller's
 * buffer list to the chosen output bus only for one Render call. Saved state is a dictionary of
 * numbers built here and handed over to the caller, who owns it.
 */
#include "platform/coreaudio/AUBase.h"

#include <cstring>

namespace {

// Keys of the base's saved state (numbers): never "data", which belongs to
// the unit's own state.
constexpr const char* kCleType = "vora-type";
constexpr const char* kCleSousType = "vora-subtype";
constexpr const char* kCleFabricant = "vora-manufacturer";
constexpr const char* kCleVersion = "vora-version";

// Puts one number under a string key, widened to 64 bits, and answers whether it landed. The
// dictionary retains both objects, so the local references are dropped at the end in every case;
// CFRelease ignores a null left by a failed creation. Success is checked by reading the key back,
// since CFDictionarySetValue answers nothing and refuses null.
bool AjouteNombre(CFMutableDictionaryRef d, const char* cle, SInt64 valeur) {
    CFStringRef k = CFStringCreateWithCString(kCFAllocatorDefault, cle, kCFStringEncodingUTF8);
    CFNumberRef v = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &valeur);
    bool ok = k != nullptr && v != nullptr;
    if (ok) {
        CFDictionarySetValue(d, k, v);
        // Compares pointers: the stored value must be this very object, not merely an equal one.
        ok = CFDictionaryGetValue(d, k) == v;
    }
    CFRelease(k);
    CFRelease(v);
    return ok;
}

}  // namespace

// The output count is clamped to the kBusMaximum slots of sorties, so 6 requested gives 4; the
// input count is kept as given, since no input storage exists here.
AUBase::AUBase(ComponentInstance inst, UInt32 nombreEntrees, UInt32 nombreSorties)
    : instance(inst),
      iNombreEntrees(nombreEntrees),
      iNombreSorties(nombreSorties < kBusMaximum ? nombreSorties : kBusMaximum) {}

AUBase::~AUBase() = default;

// Bus indices at or beyond the clamped count give null, which every caller turns into an error.
AUOutputElement* AUBase::GetOutput(UInt32 bus) { return bus < iNombreSorties ? &sorties[bus] : nullptr; }

// Ignores the flags, time and frame count and clears each buffer of bus 0's list by its own byte
// size, skipping buffers with null data. The list is present only while ComponentEntryDispatch is
// inside a render.
OSStatus AUBase::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, UInt32) {
    AUOutputElement* sortie = GetOutput(0);
    AudioBufferList* liste = sortie != nullptr ? sortie->GetBufferList() : nullptr;
    if (liste == nullptr) return kErrAutreEchec;
    for (UInt32 i = 0; i < liste->mNumberBuffers; ++i)
        if (liste->mBuffers[i].mData != nullptr) std::memset(liste->mBuffers[i].mData, 0, liste->mBuffers[i].mDataByteSize);
    return noErr;
}

// Nothing to clear in the base; the dispatcher calls this with global scope and element 0 when no
// argument record is given.
OSStatus AUBase::Reset(AudioUnitScope, AudioUnitElement) { return noErr; }

// Answers the byte size of a property's value and whether SetProperty accepts it, without touching
// the value. The dispatcher relies on this size to check the caller's room before GetProperty
// copies.
OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 UInt32& taille, Boolean& modifiable) {
    switch (id) {
        case kAudioUnitProperty_ParameterList: {
            // Asks for the count only: a null list makes the unit report how many IDs it has, so 5
            // IDs give 5 times sizeof(AudioUnitParameterID) bytes.
            UInt32 n = 0;
            const OSStatus r = GetParameterList(scope, nullptr, n);
            if (r != noErr) return r;
            taille = n * static_cast<UInt32>(sizeof(AudioUnitParameterID));
            modifiable = 0;
            return noErr;
        }
        case kAudioUnitProperty_ParameterInfo:
            taille = sizeof(AudioUnitParameterInfo);
            modifiable = 0;
            return noErr;
        // The value is a single array reference handed to the caller, not the strings themselves.
        case kAudioUnitProperty_ParameterValueStrings:
            taille = sizeof(CFArrayRef);
            modifiable = 0;
            return noErr;
        case kAudioUnitProperty_StreamFormat:
            if (scope != kAudioUnitScope_Output && scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
            // Only output buses carry a format here, so an input scope is refused as an element
            // error even though it passed the scope check above.
            if (scope == kAudioUnitScope_Input || GetOutput(element) == nullptr) return kAudioUnitErr_InvalidElement;
            taille = sizeof(AudioStreamBasicDescription);
            modifiable = StreamFormatWritable(scope, element) ? 1 : 0;
            return noErr;
        case kAudioUnitProperty_HostCallbacks:
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            taille = sizeof(HostCallbackInfo);
            modifiable = 1;
            return noErr;
        case kAudioUnitProperty_SupportedNumChannels: {
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            const AUChannelInfo* infos = nullptr;
            const UInt32 n = SupportedNumChannels(&infos);
            // A unit that lists no channel layouts reports the property as absent rather than
            // empty.
            if (n == 0 || infos == nullptr) return kAudioUnitErr_InvalidProperty;
            taille = n * static_cast<UInt32>(sizeof(AUChannelInfo));
            modifiable = 0;
            return noErr;
        }
        case kAudioUnitProperty_ClassInfo:
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            // The saved state travels as one property-list reference, so its size is that of the
            // pointer.
            taille = sizeof(CFPropertyListRef);
            modifiable = 1;
            return noErr;
        default:
            return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus AUBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* donnees) {
    // ClassInfo is let through with null so that SaveState answers its own parameter error.
    if (donnees == nullptr && id != kAudioUnitProperty_ClassInfo) return kAudioUnitErr_InvalidParameter;
    switch (id) {
        case kAudioUnitProperty_ParameterList: {
            // The count is discarded: the caller's buffer was already sized from GetPropertyInfo
            // by the dispatcher.
            UInt32 n = 0;
            return GetParameterList(scope, static_cast<AudioUnitParameterID*>(donnees), n);
        }
        case kAudioUnitProperty_ParameterInfo:
            return GetParameterInfo(scope, element, *static_cast<AudioUnitParameterInfo*>(donnees));
        case kAudioUnitProperty_ParameterValueStrings:
            return GetParameterValueStrings(scope, element, static_cast<CFArrayRef*>(donnees));
        case kAudioUnitProperty_StreamFormat: {
            if (scope != kAudioUnitScope_Output && scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
            // Input scope yields null here and is answered as a bad element, matching
            // GetPropertyInfo.
            AUOutputElement* sortie = scope == kAudioUnitScope_Output ? GetOutput(element) : nullptr;
            if (sortie == nullptr) return kAudioUnitErr_InvalidElement;
            std::memcpy(donnees, &sortie->GetStreamFormat(), sizeof(AudioStreamBasicDescription));
            return noErr;
        }
        case kAudioUnitProperty_HostCallbacks:
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            std::memcpy(donnees, &rappelsHote, sizeof rappelsHote);
            return noErr;
        case kAudioUnitProperty_SupportedNumChannels: {
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            const AUChannelInfo* infos = nullptr;
            const UInt32 n = SupportedNumChannels(&infos);
            if (n == 0 || infos == nullptr) return kAudioUnitErr_InvalidProperty;
            // Copies the whole layout table; the dispatcher has checked the room against n
            // entries.
            std::memcpy(donnees, infos, n * sizeof(AUChannelInfo));
            return noErr;
        }
        case kAudioUnitProperty_ClassInfo:
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            // The new dictionary's reference passes to the caller, who must release it.
            return SaveState(static_cast<CFPropertyListRef*>(donnees));
        default:
            return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus AUBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             const void* donnees, UInt32 taille) {
    switch (id) {
        case kAudioUnitProperty_StreamFormat: {
            if (scope != kAudioUnitScope_Output && scope != kAudioUnitScope_Input) return kAudioUnitErr_InvalidScope;
            AUOutputElement* sortie = scope == kAudioUnitScope_Output ? GetOutput(element) : nullptr;
            if (sortie == nullptr) return kAudioUnitErr_InvalidElement;
            // Writability is asked before the value is looked at, so a read-only format fails with
            // InvalidProperty even when the buffer is also bad.
            if (!StreamFormatWritable(scope, element)) return kAudioUnitErr_InvalidProperty;
            if (donnees == nullptr || taille < sizeof(AudioStreamBasicDescription))
                return kAudioUnitErr_InvalidPropertyValue;
            AudioStreamBasicDescription f;
            // Only the first sizeof f bytes are read; a larger taille is accepted and the rest
            // ignored.
            std::memcpy(&f, donnees, sizeof f);
            return sortie->SetStreamFormat(f);
        }
        case kAudioUnitProperty_HostCallbacks:
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            if (donnees == nullptr || taille < sizeof(HostCallbackInfo)) return kAudioUnitErr_InvalidPropertyValue;
            // Replaces every callback at once; later CallHost calls use these pointers and
            // hostUserData.
            std::memcpy(&rappelsHote, donnees, sizeof rappelsHote);
            return noErr;
        case kAudioUnitProperty_ClassInfo:
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            if (donnees == nullptr || taille < sizeof(CFPropertyListRef)) return kAudioUnitErr_InvalidPropertyValue;
            // The reference is borrowed from the caller; the base keeps nothing from it.
            return RestoreState(*static_cast<const CFPropertyListRef*>(donnees));
        default:
            return kAudioUnitErr_InvalidProperty;
    }
}

// The base has no parameters: count 0 and the list left unwritten.
OSStatus AUBase::GetParameterList(AudioUnitScope, AudioUnitParameterID*, UInt32& nombre) {
    nombre = 0;
    return noErr;
}

OSStatus AUBase::GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&) {
    return kAudioUnitErr_InvalidParameter;
}

OSStatus AUBase::SetParameter(AudioUnitParameterID, AudioUnitScope, AudioUnitElement, AudioUnitParameterValue,
                              UInt32) {
    return kAudioUnitErr_InvalidParameter;
}

OSStatus AUBase::GetParameter(AudioUnitParameterID, AudioUnitScope, AudioUnitElement, AudioUnitParameterValue&) {
    return kAudioUnitErr_InvalidParameter;
}

OSStatus AUBase::GetParameterValueStrings(AudioUnitScope, AudioUnitParameterID, CFArrayRef*) {
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::SaveState(CFPropertyListRef* destination) {
    // The output is cleared before any work, so every failure below leaves the caller holding
    // null.
    if (destination == nullptr) return kAudioUnitErr_InvalidParameter;
    *destination = nullptr;
    CFMutableDictionaryRef d = CFDictionaryCreateMutable(kCFAllocatorDefault, 4, &kCFTypeDictionaryKeyCallBacks,
                                                         &kCFTypeDictionaryValueCallBacks);
    if (d == nullptr) return kErrAutreEchec;
    // Stops at the first key that fails; the partly filled dictionary is then released, which
    // frees what it retained.
    const bool ok = AjouteNombre(d, kCleType, descriptionComposant.componentType) &&
                    AjouteNombre(d, kCleSousType, descriptionComposant.componentSubType) &&
                    AjouteNombre(d, kCleFabricant, descriptionComposant.componentManufacturer) &&
                    AjouteNombre(d, kCleVersion, Version());
    if (!ok) {
        CFRelease(d);
        return kErrAutreEchec;
    }
    *destination = d;
    return noErr;
}

OSStatus AUBase::RestoreState(CFPropertyListRef etat) {
    // Only the kind of object is checked: any dictionary, even one lacking the base's keys, is
    // accepted.
    if (etat == nullptr) return kAudioUnitErr_InvalidParameter;
    if (CFGetTypeID(etat) != CFDictionaryGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
    return noErr;
}

// Output formats are writable and input ones are not; a unit may narrow this per element.
bool AUBase::StreamFormatWritable(AudioUnitScope scope, AudioUnitElement) { return scope == kAudioUnitScope_Output; }

// Clears the out pointer when one is given, so callers never read a stale table.
UInt32 AUBase::SupportedNumChannels(const AUChannelInfo** infos) {
    if (infos != nullptr) *infos = nullptr;
    return 0;
}

int AUBase::GetUIComponentDescs(ComponentDescription*) { return 0; }

// The out pointers go to the host's callback as given; with no callback set they are not written.
OSStatus AUBase::CallHostBeatAndTempo(Float64* temps, Float64* tempo) {
    if (rappelsHote.beatAndTempoProc == nullptr) return kAudioUnitErr_CannotDoInCurrentContext;
    return rappelsHote.beatAndTempoProc(rappelsHote.hostUserData, temps, tempo);
}

OSStatus AUBase::CallHostMusicalTimeLocation(UInt32* decalageProchainTemps, Float32* numerateur,
                                             UInt32* denominateur, Float64* debutMesure) {
    if (rappelsHote.musicalTimeLocationProc == nullptr) return kAudioUnitErr_CannotDoInCurrentContext;
    return rappelsHote.musicalTimeLocationProc(rappelsHote.hostUserData, decalageProchainTemps, numerateur,
                                               denominateur, debutMesure);
}

OSStatus AUBase::CallHostTransportState(Boolean* joue, Boolean* change, Float64* echantillonCourant, Boolean* boucle,
                                        Float64* debutBoucle, Float64* finBoucle) {
    if (rappelsHote.transportStateProc == nullptr) return kAudioUnitErr_CannotDoInCurrentContext;
    return rappelsHote.transportStateProc(rappelsHote.hostUserData, joue, change, echantillonCourant, boucle,
                                          debutBoucle, finBoucle);
}

// Each selector's args points to a different record; a null record is refused, except for Reset,
// which then falls back to global scope and element 0. Unknown selectors answer kErrAutreEchec.
OSStatus AUBase::ComponentEntryDispatch(ComponentParameters* parametres, AUBase* objet) {
    if (parametres == nullptr || objet == nullptr) return kErrAutreEchec;
    void* args = parametres->arguments;
    switch (parametres->what) {
        case kAudioUnitInitializeSelect:
            return objet->Initialize();
        case kAudioUnitGetPropertyInfoSelect: {
            stArgsProprieteInfo* a = static_cast<stArgsProprieteInfo*>(args);
            if (a == nullptr) return kAudioUnitErr_InvalidParameter;
            UInt32 taille = 0;
            Boolean modifiable = 0;
            const OSStatus r = objet->GetPropertyInfo(a->id, a->scope, a->element, taille, modifiable);
            // The caller's out fields are written only on success and only where it supplied them.
            if (r == noErr) {
                if (a->taille != nullptr) *a->taille = taille;
                if (a->modifiable != nullptr) *a->modifiable = modifiable;
            }
            return r;
        }
        case kAudioUnitGetPropertySelect: {
            stArgsPropriete* a = static_cast<stArgsPropriete*>(args);
            if (a == nullptr) return kAudioUnitErr_InvalidParameter;
            UInt32 taille = 0;
            Boolean modifiable = 0;
            OSStatus r = objet->GetPropertyInfo(a->id, a->scope, a->element, taille, modifiable);
            if (r != noErr) return r;
            // The caller's room, when it says it, must hold the whole value.
            if (a->taille != nullptr && a->donnees != nullptr && *a->taille < taille)
                return kAudioUnitErr_InvalidPropertyValue;
            // A null taille or null donnees skips the room check; with both present, room 8 for a
            // 16-byte value fails before anything is copied.
            r = objet->GetProperty(a->id, a->scope, a->element, a->donnees);
            // The size reported back is the property's full size, not the room the caller offered.
            if (r == noErr && a->taille != nullptr) *a->taille = taille;
            return r;
        }
        case kAudioUnitSetPropertySelect: {
            const stArgsPropriete* a = static_cast<const stArgsPropriete*>(args);
            if (a == nullptr) return kAudioUnitErr_InvalidParameter;
            return objet->SetProperty(a->id, a->scope, a->element, a->donnees, a->tailleSource);
        }
        case kAudioUnitGetParameterSelect: {
            const stArgsParametre* a = static_cast<const stArgsParametre*>(args);
            // The result is staged in a local so the caller's value stays as it was when the get
            // fails.
            if (a == nullptr || a->pValeur == nullptr) return kAudioUnitErr_InvalidParameter;
            AudioUnitParameterValue v = 0.0f;
            const OSStatus r = objet->GetParameter(a->id, a->scope, a->element, v);
            if (r == noErr) *a->pValeur = v;
            return r;
        }
        case kAudioUnitSetParameterSelect: {
            const stArgsParametre* a = static_cast<const stArgsParametre*>(args);
            if (a == nullptr) return kAudioUnitErr_InvalidParameter;
            return objet->SetParameter(a->id, a->scope, a->element, a->valeur, a->decalage);
        }
        case kAudioUnitResetSelect: {
            const stArgsReset* a = static_cast<const stArgsReset*>(args);
            if (a == nullptr) return objet->Reset(kAudioUnitScope_Global, 0);
            return objet->Reset(a->scope, a->element);
        }
        case kAudioUnitRenderSelect: {
            const stArgsRendu* a = static_cast<const stArgsRendu*>(args);
            if (a == nullptr) return kAudioUnitErr_InvalidParameter;
            AUOutputElement* sortie = objet->GetOutput(a->bus);
            if (sortie == nullptr) return kAudioUnitErr_InvalidElement;
            // Flags and time default to zero when absent, and the updated flags are written back
            // only if the caller gave a place for them.
            AudioUnitRenderActionFlags drapeaux = a->drapeaux != nullptr ? *a->drapeaux : 0;
            const AudioTimeStamp instant = a->instant != nullptr ? *a->instant : AudioTimeStamp{0.0, 0, 0};
            // The caller's list is lent to the bus for this call only and taken back whatever
            // Render answers, so no later render sees a stale pointer.
            sortie->SetBufferList(a->tampons);
            const OSStatus r = objet->Render(drapeaux, instant, a->trames);
            sortie->SetBufferList(nullptr);
            if (a->drapeaux != nullptr) *a->drapeaux = drapeaux;
            return r;
        }
        default:
            return kErrAutreEchec;
    }
}
