/*
 * Adapts a VST instrument plug-in, reached through a VstInterface link, into an Audio Unit music
 * device. Initialize creates the link once and loads the bundle with StaticVstCallback as host
 * callback and this unit as its owner. It then reads the editor size, sets the sample rate and
 * hands over any state kept earlier. Render pulls audio from processReplacing into the host's
 * stereo buffers, and every MIDI entry point funnels through EnvoieMidi into the link's event
 * ring. Parameters map by index to the plug-in's 0..1 values, and state travels as the plug-in's
 * chunk under "data". Until a link exists, most calls fall back to the base class.
 */
#include "au/WrapperAu.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "au/IdentiteAu.h"
#include "au/VstGuiNSView_VORA3_I.h"
#include "platform/cf/BundlesCF.h"
#include "platform/vst/OpcodesVst.h"

namespace {

// Passed to loadInstrument through pNomBundle; a string literal, so the pointer stays valid for
// the life of the unit.
constexpr const char* kNomBundle = "VORA 3.vst";
// The host callback's fixed answers.
constexpr VstIntPtr kVersionHote = 7;
constexpr VstIntPtr kIdCourant = 0x41415348;  // "AASH"
constexpr char kVendeur[] = "VORA-lab";       // 8 characters and the NUL
// effGetParamName writes into a zeroed local buffer of this size; the unit
// copies at most its own field's size minus one.
constexpr std::size_t kTailleNomLocal = 256;
// Editor sizes a plug-in may ask for (ERect holds 16-bit fields).
constexpr VstIntPtr kTailleEditeurMax = 32767;
// The private engine-restart request is sent negated: opcode -4.
constexpr long kRequeteRedemarrage = 4;

// Reported in GetParameterInfo for every plug-in parameter alike.
constexpr UInt32 kDrapeauxParametre = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;

// A host-given note number or velocity as a MIDI data byte: truncated, then
// clamped to 0..127. False for a value that is not finite.
bool OctetDepuisFlottant(Float32 f, UInt8& octet) {
    if (!std::isfinite(f)) return false;
    // Truncation runs toward zero before the clamp, so 60.9 gives 60 and -0.5 gives 0.
    const double t = std::trunc(static_cast<double>(f));
    // The clamp is done in double, so a value far outside int range never reaches the int cast:
    // 1e10 gives 127 and -300 gives 0.
    octet = static_cast<UInt8>(t <= 0.0 ? 0 : (t >= 127.0 ? 127 : static_cast<int>(t)));
    return true;
}

}  // namespace

WrapperAu::WrapperAu(ComponentInstance instance) : AUInstrumentBase(instance, 0, 1, 32, 0) {
    // The description the unit reports comes from identite_au's type, subtype and manufacturer
    // codes.
    descriptionComposant.componentType = identite_au::kType;
    descriptionComposant.componentSubType = identite_au::kSousType;
    descriptionComposant.componentManufacturer = identite_au::kFabricant;
}

WrapperAu::~WrapperAu() {
    // A view still open on this unit closes its editor and stops its thread
    // first, then forgets the unit: its timer would otherwise go on calling
    // into a freed object, and effClose would end a plug-in whose editor is
    // still open. Only then does the link go (effClose).
    if (VstGuiNSView_VORA3_I* vue = pVueOuverte) {
        vue->_destroy();
        vue->DetacheAuEffet();
        pVueOuverte = nullptr;
    }
    // The pointer is swapped to null before deletion, so a later load of pLien sees null rather
    // than a freed link. If Initialize never ran, null is deleted, which does nothing.
    delete pLien.exchange(nullptr);
}

OSStatus WrapperAu::InitCheckIO() {
    const AUOutputElement* sortie = GetOutput(0);
    // A missing output element or any channel count but 2 (mono, 5.1, ...) refuses initialisation.
    if (sortie == nullptr || sortie->GetStreamFormat().mChannelsPerFrame != 2) return kAudioUnitErr_FormatNotSupported;
    return noErr;
}

OSStatus WrapperAu::Initialize() {
    // The base runs first so the output element and its stream format exist for the checks below.
    AUInstrumentBase::Initialize();
    if (InitCheckIO() != noErr) return kAudioUnitErr_FormatNotSupported;
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    // The link is made only on the first call. Later calls reuse it and only ask whether the
    // plug-in loaded, so a load that failed once keeps failing here while Render outputs silence.
    if (lien == nullptr) {
        lien = new VstInterface();
        // Stored with release ordering, so a thread loading pLien with acquire sees a fully built
        // link.
        pLien.store(lien, std::memory_order_release);
        pNomBundle = kNomBundle;
        const int iChargement = lien->loadInstrument(pNomBundle, &WrapperAu::StaticVstCallback, this);
        // Memory that ran out is told apart, with the status a refused
        // allocation gives everywhere in the unit.
        if (iChargement == 3) return memFullErr;
        // Any other non-zero load result is a generic initialisation failure; the link stays
        // stored either way.
        if (iChargement != 0) return kAudioUnitErr_FailedInitialization;
    } else if (!lien->Charge()) {
        // The plug-in never loaded: still a failure, not a silent success.
        return kAudioUnitErr_FailedInitialization;
    }
    // Starts from the current size (599 x 791 by default, or one set by audioMasterSizeWindow) and
    // replaces it only when getSize answers 0.
    int l = iLargeurEditeur.load(), h = iHauteurEditeur.load();
    if (lien->getSize(l, h) == 0) {
        iLargeurEditeur.store(l);
        iHauteurEditeur.store(h);
    }
    // GetOutput(0) is not null here because InitCheckIO passed. The rate is the output format's
    // rate at this moment.
    lien->dispatch(0, effSetSampleRate, 0, 0, nullptr, static_cast<float>(GetOutput(0)->GetStreamFormat().mSampleRate));
    // Kept state goes in last, after the sample rate, so the plug-in receives its chunk fully set
    // up.
    RemetEtatGarde();
    return noErr;
}

void WrapperAu::RemetEtatGarde() {
    // Nothing to do unless RestoreState kept bytes while no plug-in could take them.
    if (!bEtatGarde) return;
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    // Without a loaded plug-in the bytes stay kept for a later call.
    if (lien == nullptr || !lien->Charge()) return;
    lien->dispatch(0, effSetChunk, 0, static_cast<VstIntPtr>(tEtatGarde.size()), tEtatGarde.data(), 0.0f);
    // Cleared once handed over, so SaveState asks the plug-in again instead of returning the old
    // copy.
    bEtatGarde = false;
    tEtatGarde.clear();
}

OSStatus WrapperAu::Render(AudioUnitRenderActionFlags& drapeaux, const AudioTimeStamp&, UInt32 trames) {
    AUOutputElement* sortie = GetOutput(0);
    AudioBufferList* liste = sortie != nullptr ? sortie->GetBufferList() : nullptr;
    if (liste == nullptr) return kErrAutreEchec;
    // Bytes one channel needs: 512 frames give 2048 bytes, and an interleaved stereo buffer needs
    // twice that.
    const std::size_t uOctetsCanal = static_cast<std::size_t>(trames) * sizeof(float);
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    const bool bCharge = lien != nullptr && lien->Charge();
    const AudioUnitRenderActionFlags drapeauxEntree = drapeaux;
    // Silence is set for the duration of the call and restored below.
    drapeaux |= kAudioUnitRenderAction_OutputIsSilence;

    OSStatus r = noErr;
    // Interleaved layout: one buffer holding both channels.
    if (liste->mNumberBuffers == 1 && liste->mBuffers[0].mNumberChannels == 2) {
        float* pSortie = static_cast<float*>(liste->mBuffers[0].mData);
        if (pSortie == nullptr || liste->mBuffers[0].mDataByteSize < 2 * uOctetsCanal) {
            r = kAudioUnitErr_FormatNotSupported;
        } else if (!bCharge) {
            // Without a loaded plug-in the block's queued events are popped along with the
            // silence, so they are not held for a later block.
            if (lien != nullptr) lien->popAllEvents();
            std::memset(pSortie, 0, 2 * uOctetsCanal);
        } else {
            // Chunks through the scratch buffers, interleaved back left then right.
            for (UInt32 fait = 0; fait < trames; fait += kTailleTampon) {
                // Chunks are at most kTailleTampon frames. For 2500 frames: 1024, 1024, then 452,
                // with the last flag true only for the third (2048 + 452 >= 2500).
                const int n = static_cast<int>(std::min<UInt32>(kTailleTampon, trames - fait));
                // Null inputs: the instrument takes no audio in, only the two scratch outputs.
                lien->processReplacing(nullptr, nullptr, tSortieGauche, tSortieDroite, n,
                                       fait + static_cast<UInt32>(n) >= trames);
                // Each frame takes two floats here, so chunk start 1024 begins at float 2048.
                float* p = pSortie + 2 * static_cast<std::size_t>(fait);
                for (int i = 0; i < n; ++i) {
                    p[2 * i] = tSortieGauche[i];
                    p[2 * i + 1] = tSortieDroite[i];
                }
            }
        }
    } else if (liste->mNumberBuffers == 2) {
        // Split layout: one mono buffer per side, written directly by the plug-in in a single
        // call.
        float* pGauche = static_cast<float*>(liste->mBuffers[0].mData);
        float* pDroite = static_cast<float*>(liste->mBuffers[1].mData);
        if (pGauche == nullptr || pDroite == nullptr || liste->mBuffers[0].mDataByteSize < uOctetsCanal ||
            liste->mBuffers[1].mDataByteSize < uOctetsCanal) {
            r = kAudioUnitErr_FormatNotSupported;
        } else if (!bCharge) {
            if (lien != nullptr) lien->popAllEvents();
            std::memset(pGauche, 0, uOctetsCanal);
            std::memset(pDroite, 0, uOctetsCanal);
        } else {
            lien->processReplacing(nullptr, nullptr, pGauche, pDroite, static_cast<int>(trames), true);
        }
    } else {
        // Any other buffer layout is refused with its contents untouched.
        r = kAudioUnitErr_FormatNotSupported;
    }
    // The flags go back as they came in.
    if ((drapeauxEntree & kAudioUnitRenderAction_OutputIsSilence) == 0) drapeaux &= ~kAudioUnitRenderAction_OutputIsSilence;
    return r;
}

OSStatus WrapperAu::Reset(AudioUnitScope, AudioUnitElement) {
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    // Sent as dispatch with 1 and 4, the negated form of opcode -4. Without a link it does
    // nothing, and success is reported either way.
    if (lien != nullptr) lien->dispatch(1, kRequeteRedemarrage, 0, 0, nullptr, 0.0f);
    return noErr;
}

// ---- MIDI -------------------------------------------------------------

OSStatus WrapperAu::EnvoieMidi(UInt8 statut, UInt8 canal, UInt8 d1, UInt8 d2, UInt32 decalage) {
    // Both data bytes are masked to 7 bits before queuing, so 0x85 goes out as 0x05.
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    // Without a link the event is dropped and success is still returned.
    if (lien == nullptr) return noErr;
    // A full ring refuses the event (and says so) rather than overwrite one.
    return lien->processMidi(statut, canal, d1 & 0x7F, d2 & 0x7F, static_cast<long>(decalage)) == 0
               ? noErr
               : kErrAutreEchec;
}

OSStatus WrapperAu::HandleNoteOn(UInt8 canal, UInt8 note, UInt8 velocite, UInt32 trameDebut) {
    // Only the low 4 bits of the channel are kept, so 17 becomes 1.
    return EnvoieMidi(0x90, canal & 0x0F, note, velocite, trameDebut);
}

OSStatus WrapperAu::HandleNoteOff(UInt8 canal, UInt8 note, UInt8, UInt32 trameDebut) {
    // The host's release velocity is ignored; note-off always carries velocity 0.
    return EnvoieMidi(0x80, canal & 0x0F, note, 0, trameDebut);
}

OSStatus WrapperAu::HandleNonNoteEvent(UInt8 statut, UInt8 canal, UInt8 donnee1, UInt8 donnee2, UInt32 trameDebut) {
    // The status keeps only its high nibble; the channel travels separately, masked to 0..15.
    return EnvoieMidi(statut & 0xF0, canal & 0x0F, donnee1, donnee2, trameDebut);
}

OSStatus WrapperAu::HandleMidiEvent(UInt8 statut, UInt8 canal, UInt8 donnee1, UInt8 donnee2, long trameDebut) {
    return EnvoieMidi(statut & 0xF0, canal & 0x0F, donnee1, donnee2,
                      static_cast<UInt32>(trameDebut < 0 ? 0 : (trameDebut > INT_MAX ? INT_MAX : trameDebut)));
}

OSStatus WrapperAu::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID groupe, NoteInstanceID* note,
                              UInt32 decalage, const MusicDeviceNoteParams& parametres) {
    UInt8 hauteur = 0, velocite = 0;
    // A pitch or velocity that is not finite refuses the note before anything is sent or the id is
    // written.
    if (!OctetDepuisFlottant(parametres.mPitch, hauteur) || !OctetDepuisFlottant(parametres.mVelocity, velocite))
        return kAudioUnitErr_InvalidParameter;
    // The id the host will stop the note by is the note number sent.
    if (note != nullptr) *note = hauteur;
    // The group's low 4 bits select the channel: group 18 plays on channel 2.
    return EnvoieMidi(0x90, static_cast<UInt8>(groupe & 0x0F), hauteur, velocite, decalage);
}

OSStatus WrapperAu::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID& note, UInt32 decalage,
                              const MusicDeviceNoteParams& parametres) {
    UInt8 hauteur = 0, velocite = 0;
    if (!OctetDepuisFlottant(parametres.mPitch, hauteur) || !OctetDepuisFlottant(parametres.mVelocity, velocite))
        return kAudioUnitErr_InvalidParameter;
    note = hauteur;
    // This form always plays on channel 0.
    return EnvoieMidi(0x90, 0, hauteur, velocite, decalage);
}

OSStatus WrapperAu::StopNote(MusicDeviceGroupID, NoteInstanceID note, UInt32 decalage) {
    // Sent on channel 0 whatever the group, using the low byte of the id, with velocity 0.
    return EnvoieMidi(0x80, 0, static_cast<UInt8>(note & 0xFF), 0, decalage);
}

// ---- Parameters ---------------------------------------------------------

OSStatus WrapperAu::GetParameterList(AudioUnitScope scope, AudioUnitParameterID* liste, UInt32& nombre) {
    // Parameters exist only in the global scope.
    if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    if (lien == nullptr) return AUInstrumentBase::GetParameterList(scope, liste, nombre);
    const int n = lien->getNumParameters();
    // A negative count from the plug-in becomes 0.
    nombre = n > 0 ? static_cast<UInt32>(n) : 0;
    if (liste != nullptr) {
        // The count is cached only when an array is filled; a size-only query leaves vstCallback's
        // bound unchanged. The ids are simply 0..n-1.
        iNombreParametres.store(static_cast<int>(nombre));
        for (UInt32 i = 0; i < nombre; ++i) liste[i] = i;
    }
    return noErr;
}

OSStatus WrapperAu::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) {
    if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    if (lien == nullptr) return AUInstrumentBase::GetParameterInfo(scope, id, info);
    // The base fills its defaults first; its result is not used, since everything that matters is
    // overwritten below.
    AUInstrumentBase::GetParameterInfo(scope, id, info);
    // Ids at or above the plug-in's current count are refused.
    if (id >= static_cast<UInt32>(std::max(0, lien->getNumParameters()))) return kAudioUnitErr_InvalidPropertyValue;
    // The plug-in writes into a zeroed buffer of our own; its length is not
    // trusted: at most the field's size minus one is copied, NUL-ended.
    char tNom[kTailleNomLocal] = {};
    lien->dispatch(0, effGetParamName, static_cast<long>(id), 0, tNom, 0.0f);
    // Forces an end even if the plug-in filled all 256 bytes, so strlen stays inside the buffer.
    tNom[kTailleNomLocal - 1] = '\0';
    const std::size_t n = std::min(std::strlen(tNom), sizeof(info.name) - 1);
    std::memcpy(info.name, tNom, n);
    info.name[n] = '\0';
    info.unit = kAudioUnitParameterUnit_Generic;
    // Every parameter is described as a generic 0..1 value defaulting to 0.
    info.minValue = 0.0f;
    info.maxValue = 1.0f;
    info.defaultValue = 0.0f;
    info.flags = kDrapeauxParametre;
    return noErr;
}

OSStatus WrapperAu::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                 AudioUnitParameterValue valeur, UInt32 decalage) {
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    // Other scopes, elements other than 0, or no link yet go to the base's own parameter storage.
    if (scope != kAudioUnitScope_Global || element != 0 || lien == nullptr)
        return AUInstrumentBase::SetParameter(id, scope, element, valeur, decalage);
    if (id >= static_cast<UInt32>(std::max(0, lien->getNumParameters()))) return kAudioUnitErr_InvalidPropertyValue;
    // The value is passed as given, with no clamp to 0..1; the sample offset is not used.
    lien->setParameter(static_cast<long>(id), valeur);
    return noErr;
}

OSStatus WrapperAu::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                 AudioUnitParameterValue& valeur) {
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    if (scope != kAudioUnitScope_Global || element != 0 || lien == nullptr)
        return AUInstrumentBase::GetParameter(id, scope, element, valeur);
    if (id >= static_cast<UInt32>(std::max(0, lien->getNumParameters()))) return kAudioUnitErr_InvalidPropertyValue;
    valeur = lien->getParameter(static_cast<long>(id));
    return noErr;
}

OSStatus WrapperAu::GetParameterValueStrings(AudioUnitScope, AudioUnitParameterID, CFArrayRef*) {
    // No parameter has value strings.
    return kAudioUnitErr_InvalidProperty;
}

// ---- Properties ---------------------------------------------------------

namespace {

// The unit's own bundle folder, or null (a new reference).
CFURLRef CopieUrlBundlePropre() {
    // Found by the unit's bundle identifier. The returned URL is a new reference the caller must
    // release.
    CFBundleRef b = CFBundleGetBundleWithIdentifier(CFChaineConstante(identite_au::kIdentifiantBundle));
    return b != nullptr ? CFBundleCopyBundleURL(b) : nullptr;
}

}  // namespace

OSStatus WrapperAu::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                    UInt32& taille, Boolean& modifiable) {
    switch (id) {
        case kAudioUnitProperty_CocoaUI: {
            CFURLRef url = CopieUrlBundlePropre();
            // The Cocoa view is advertised only when the unit's bundle can be found; the URL is
            // released at once since only its existence matters.
            if (url == nullptr) return kAudioUnitErr_CannotDoInCurrentContext;
            CFRelease(url);
            taille = sizeof(AudioUnitCocoaViewInfo);
            modifiable = 0;
            return noErr;
        }
        case kProprieteWrapper:
            // The answer is the raw pointer, so its size is the pointer size.
            taille = sizeof(WrapperAu*);
            modifiable = 0;
            return noErr;
        case kAudioUnitProperty_ParameterList: {
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            UInt32 n = 0;
            const OSStatus r = GetParameterList(scope, nullptr, n);
            if (r != noErr) return r;
            // Count times the id size: 40 parameters give 160 bytes.
            taille = n * static_cast<UInt32>(sizeof(AudioUnitParameterID));
            modifiable = 0;
            return noErr;
        }
        default:
            return AUInstrumentBase::GetPropertyInfo(id, scope, element, taille, modifiable);
    }
}

OSStatus WrapperAu::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                void* donnees) {
    switch (id) {
        case kAudioUnitProperty_CocoaUI: {
            if (donnees == nullptr) return kAudioUnitErr_InvalidParameter;
            CFURLRef url = CopieUrlBundlePropre();
            if (url == nullptr) return kAudioUnitErr_CannotDoInCurrentContext;
            AudioUnitCocoaViewInfo* vue = static_cast<AudioUnitCocoaViewInfo*>(donnees);
            // Both the URL and the class-name string are new references handed to the caller
            // inside the struct and not released here.
            vue->mCocoaAUViewBundleLocation = url;
            vue->mCocoaAUViewClass[0] =
                CFStringCreateWithCString(kCFAllocatorDefault, identite_au::kClasseVueCocoa, kCFStringEncodingUTF8);
            return noErr;
        }
        case kProprieteWrapper: {
            if (donnees == nullptr) return kAudioUnitErr_InvalidParameter;
            WrapperAu* p = this;
            // The pointer's own bytes are copied into the caller's buffer, sized by
            // GetPropertyInfo.
            std::memcpy(donnees, &p, sizeof p);
            return noErr;
        }
        case kAudioUnitProperty_ParameterList: {
            if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
            UInt32 n = 0;
            GetParameterList(scope, static_cast<AudioUnitParameterID*>(donnees), n);
            return AUInstrumentBase::GetProperty(id, scope, element, donnees);
        }
        default:
            return AUInstrumentBase::GetProperty(id, scope, element, donnees);
    }
}

// ---- State ----------------------------------------------------------------

namespace {

// A dictionary of one entry, "data", holding a copy of the bytes; null on
// failure.
CFPropertyListRef DictionnaireDonnees(const void* pOctets, CFIndex n) {
    // CFDataCreate copies the bytes, so the source can be freed after this returns.
    CFDataRef donnees = CFDataCreate(kCFAllocatorDefault, static_cast<const UInt8*>(pOctets), n);
    if (donnees == nullptr) return nullptr;
    CFMutableDictionaryRef d =
        CFDictionaryCreateMutable(kCFAllocatorDefault, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // The dictionary retains the data, so the release below leaves it alive inside; if the
    // dictionary cannot be made, the data is freed and null returned.
    if (d != nullptr) CFDictionarySetValue(d, CFSTR("data"), donnees);
    CFRelease(donnees);
    return d;
}

}  // namespace

OSStatus WrapperAu::SaveState(CFPropertyListRef* destination) {
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    // Kept bytes win over asking the plug-in, so a state restored while the plug-in was absent is
    // saved back unchanged.
    if (bEtatGarde) {
        // Bytes no plug-in could take yet go back to the host as they came.
        if (destination == nullptr) return kAudioUnitErr_InvalidParameter;
        *destination = DictionnaireDonnees(tEtatGarde.data(), static_cast<CFIndex>(tEtatGarde.size()));
        return *destination != nullptr ? noErr : kErrAutreEchec;
    }
    if (lien == nullptr) return AUInstrumentBase::SaveState(destination);
    if (destination == nullptr) return kAudioUnitErr_InvalidParameter;
    void* pChunk = nullptr;
    // The plug-in points pChunk at its own memory and returns the size; the bytes are copied into
    // the dictionary.
    const VstIntPtr n = lien->dispatch(0, effGetChunk, 0, 0, &pChunk, 0.0f);
    // A zero-size chunk falls back to the base's state.
    if (n == 0) return AUInstrumentBase::SaveState(destination);
    if (n < 0 || pChunk == nullptr) {
        *destination = nullptr;
        return kErrAutreEchec;
    }
    *destination = DictionnaireDonnees(pChunk, static_cast<CFIndex>(n));
    return *destination != nullptr ? noErr : kErrAutreEchec;
}

OSStatus WrapperAu::RestoreState(CFPropertyListRef etat) {
    if (etat == nullptr) return kAudioUnitErr_InvalidParameter;
    // Anything but a dictionary is refused.
    if (CFGetTypeID(etat) != CFDictionaryGetTypeID()) return kErrAutreEchec;
    const void* valeur = CFDictionaryGetValue(static_cast<CFDictionaryRef>(etat), CFSTR("data"));
    // A dictionary without "data", or with empty data below, is accepted and changes nothing.
    if (valeur == nullptr) return noErr;
    if (CFGetTypeID(valeur) != CFDataGetTypeID()) return kErrAutreEchec;
    CFDataRef donnees = static_cast<CFDataRef>(valeur);
    const CFIndex n = CFDataGetLength(donnees);
    const UInt8* p = CFDataGetBytePtr(donnees);
    if (n <= 0 || p == nullptr) return noErr;
    // The length travels as the dispatcher's pointer-sized value.
    if (static_cast<std::uintmax_t>(n) > static_cast<std::uintmax_t>(INTPTR_MAX)) return kErrAutreEchec;
    // With no link yet, restoring loads the plug-in first; Initialize's status is not checked,
    // only whether a loaded link results.
    if (pLien.load(std::memory_order_acquire) == nullptr) Initialize();
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    if (lien == nullptr || !lien->Charge()) {
        // No plug-in to take the bytes: keep a copy for the next successful
        // Initialize (and for SaveState meanwhile).
        tEtatGarde.assign(p, p + n);
        bEtatGarde = true;
        return noErr;
    }
    // A fresh restore replaces any kept bytes, so neither SaveState nor the next Initialize uses a
    // stale copy.
    bEtatGarde = false;
    tEtatGarde.clear();
    // The bytes stay owned by the host's CFData for the duration of the call.
    lien->dispatch(0, effSetChunk, 0, static_cast<VstIntPtr>(n), const_cast<UInt8*>(p), 0.0f);
    return noErr;
}

// ---- Other answers -----------------------------------------------------------

UInt32 WrapperAu::SupportedNumChannels(const AUChannelInfo** infos) {
    // One configuration: no input channels, two output. Static so the pointer stays valid after
    // return.
    static const AUChannelInfo kConfiguration[1] = {{0, 2}};
    if (infos != nullptr) *infos = kConfiguration;
    // One configuration is reported whether or not the caller asked for the array.
    return 1;
}

int WrapperAu::GetUIComponentDescs(ComponentDescription* descriptions) {
    // Only slot 0 is written, and 1 is returned even when no array was given, so the count can be
    // queried first.
    if (descriptions != nullptr) {
        descriptions[0].componentType = CodeOSType("auvw");
        descriptions[0].componentSubType = CodeOSType("EVci");
        descriptions[0].componentManufacturer = identite_au::kFabricant;
        descriptions[0].componentFlags = 0;
        descriptions[0].componentFlagsMask = 0;
    }
    return 1;
}

VstIntPtr WrapperAu::dispatch(int iNegatif, long lOpcode, long lIndex, VstIntPtr lValeur, void* ptr, float fOption) {
    VstInterface* lien = pLien.load(std::memory_order_acquire);
    // -1 stands for no link.
    return lien != nullptr ? lien->dispatch(iNegatif, lOpcode, lIndex, lValeur, ptr, fOption) : -1;
}

// ---- Host callback -----------------------------------------------------------

VstIntPtr WrapperAu::StaticVstCallback(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr valeur, void* ptr,
                                       float option) {
    // Five requests need the unit itself; the rest are answered from constants without one.
    switch (opcode) {
        case audioMasterAutomate:
        case audioMasterGetTime:
        case audioMasterSizeWindow:
        case audioMasterBeginEdit:
        case audioMasterEndEdit: {
            // Null during VSTPluginMain, before the link set the user field.
            if (effet == nullptr) return 0;
            // The user field is read with acquire ordering; a null user answers 0.
            WrapperAu* w = static_cast<WrapperAu*>(__atomic_load_n(&effet->user, __ATOMIC_ACQUIRE));
            return w != nullptr ? w->vstCallback(opcode, index, valeur, ptr, option) : 0;
        }
        case audioMasterVersion:
            return kVersionHote;
        case audioMasterCurrentId:
            return kIdCourant;
        case audioMasterGetVendorString:
            // Copies the whole constant, its terminating NUL included.
            if (ptr != nullptr) std::memcpy(ptr, kVendeur, sizeof kVendeur);
            return 0;
        default:
            return 0;
    }
}

OSStatus WrapperAu::NotifieParametre(AudioUnitEventType type, VstInt32 index) {
    AudioUnitEvent ev{};
    ev.mEventType = type;
    // Addresses this unit's parameter in the global scope, element 0.
    ev.mArgument.mParameter = {GetComponentInstance(), static_cast<AudioUnitParameterID>(index),
                               kAudioUnitScope_Global, 0};
    return AUEventListenerNotify(nullptr, nullptr, &ev);
}

VstIntPtr WrapperAu::vstCallback(VstInt32 opcode, VstInt32 index, VstIntPtr valeur, void*, float option) {
    // Automation and gestures only for 0 <= index < the fetched count.
    const bool bIndexValide = index >= 0 && index < iNombreParametres.load(std::memory_order_relaxed);
    switch (opcode) {
        case audioMasterAutomate: {
            if (!bIndexValide) return 0;
            const AudioUnitParameter p = {GetComponentInstance(), static_cast<AudioUnitParameterID>(index),
                                          kAudioUnitScope_Global, 0};
            // The new value goes through AUParameterSet, then a value-change event is sent for
            // listeners.
            AUParameterSet(nullptr, nullptr, &p, option, 0);
            return NotifieParametre(kAudioUnitEvent_ParameterValueChange, index);
        }
        case audioMasterGetTime: {
            // The record is shared between calls: each call clears the flags, so a field left from
            // an earlier call is ignored unless set again.
            cTemps.flags = 0;
            Float64 temps = 0.0, tempo = 0.0;
            CallHostBeatAndTempo(&temps, &tempo);
            // A tempo that is not a finite number above 0: no record.
            if (!std::isfinite(tempo) || !(tempo > 0.0)) return 0;
            cTemps.tempo = tempo;
            cTemps.flags |= kVstTempoValid;
            if (std::isfinite(temps)) {
                cTemps.ppqPos = temps;
                cTemps.flags |= kVstPpqPosValid;
            }
            Boolean joue = 0, change = 0, boucle = 0;
            Float64 echantillon = 0.0, debutBoucle = 0.0, finBoucle = 0.0;
            if (CallHostTransportState(&joue, &change, &echantillon, &boucle, &debutBoucle, &finBoucle) == noErr) {
                // The sample position is updated when finite, with no flag of its own; the playing
                // flag follows the host's transport.
                if (std::isfinite(echantillon)) cTemps.samplePos = echantillon;
                if (joue) cTemps.flags |= kVstTransportPlaying;
            }
            Float32 numerateur = 4.0f;
            UInt32 denominateur = 4, decalage = 0;
            Float64 debutMesure = 0.0;
            if (CallHostMusicalTimeLocation(&decalage, &numerateur, &denominateur, &debutMesure) == noErr) {
                if (std::isfinite(debutMesure)) {
                    cTemps.barStartPos = debutMesure;
                    cTemps.flags |= kVstBarsValid;
                }
                // Checked before the conversion: 1..255 only.
                if (std::isfinite(numerateur) && numerateur >= 1.0f && numerateur < 256.0f && denominateur >= 1 &&
                    denominateur <= 255) {
                    cTemps.timeSigNumerator = static_cast<VstInt32>(numerateur);
                    cTemps.timeSigDenominator = static_cast<VstInt32>(denominateur);
                    cTemps.flags |= kVstTimeSigValid;
                }
            }
            // The address of the member, valid while the unit lives and overwritten by the next
            // time request.
            return reinterpret_cast<VstIntPtr>(&cTemps);
        }
        case audioMasterSizeWindow:
            // Width in index, height in value: 800 x 600 is stored; 0 or 40000 in either is
            // ignored.
            if (index >= 1 && index <= kTailleEditeurMax && valeur >= 1 && valeur <= kTailleEditeurMax) {
                iLargeurEditeur.store(index);
                iHauteurEditeur.store(static_cast<int>(valeur));
            }
            return 0;
        case audioMasterBeginEdit:
            // Begin and end of a gesture are forwarded only for valid indices, otherwise 0.
            return bIndexValide ? NotifieParametre(kAudioUnitEvent_BeginParameterChangeGesture, index) : 0;
        case audioMasterEndEdit:
            return bIndexValide ? NotifieParametre(kAudioUnitEvent_EndParameterChangeGesture, index) : 0;
        default:
            return 0;
    }
}
