// Component instances, host-side calls, parameter setting and parameter-event
// listeners of the services library.

#include "platform/coreaudio/ServicesAudioUnit.h"

#include <new>

// A listener's slot. Slots are taken in order and never reused, so a
// notification running beside a disposal never sees a slot change owner.
struct stEcouteurAU {
    // Relaxed order is enough here, because create's release store to iEtat publishes this field
    // to any reader that sees 1.
    std::atomic<AUEventListenerProc> procedure{nullptr};
    std::atomic<void*> donnees{nullptr};
    // Create sets 1 once and dispose sets 2; notify calls only slots at 1, so a disposed slot
    // stays silent.
    std::atomic<int> iEtat{0};  // 0 free, 1 listening, 2 disposed
};

namespace {

stEcouteurAU ecouteurs[kNombreEcouteursAU];
// Count of reserved slots; it only rises, and it may briefly cover a slot whose state is still 0.
std::atomic<int> iNombreEcouteurs{0};
// Opens still to fail on purpose; counted down by ComposantAllocationRefusee.
std::atomic<int> iAllocationsARefuser{0};

// Sends one selector to a unit's entry along with its stored object; a null unit or entry answers
// -1.
OSStatus Appelle(AudioUnit unite, SInt16 selecteur, void* arguments) {
    if (unite == nullptr || unite->pEntree == nullptr) return kErrAutreEchec;
    ComponentParameters p{selecteur, arguments};
    // The acquire pairs with the release in SetComponentInstanceStorage, so the entry sees the
    // object fully built.
    return unite->pEntree(&p, unite->pStockage.load(std::memory_order_acquire));
}

}  // namespace

extern "C" {

void SetComponentInstanceStorage(ComponentInstance instance, void* stockage) {
    // The release store makes writes to the object before this call visible to readers that load
    // with acquire.
    if (instance != nullptr) instance->pStockage.store(stockage, std::memory_order_release);
}

void* GetComponentInstanceStorage(ComponentInstance instance) {
    return instance != nullptr ? instance->pStockage.load(std::memory_order_acquire) : nullptr;
}

OSStatus OuvreComposant(ComponentRoutineProc entree, AudioUnit* unite) {
    if (unite == nullptr) return kAudioUnitErr_InvalidParameter;
    *unite = nullptr;
    if (entree == nullptr) return kAudioUnitErr_InvalidParameter;
    stInstanceComposant* instance = new (std::nothrow) stInstanceComposant;
    if (instance == nullptr) return memFullErr;
    instance->pEntree = entree;
    instance->pStockage.store(nullptr);
    stArgsOuverture a{instance};
    ComponentParameters p{kComponentOpenSelect, &a};
    // Open gets null storage; the record names the new instance so the entry can store its object
    // there.
    const OSStatus r = entree(&p, nullptr);
    if (r != noErr) {
        delete instance;
        return r;
    }
    *unite = instance;
    return noErr;
}

OSStatus FermeComposant(AudioUnit unite) {
    if (unite == nullptr) return kErrAutreEchec;
    // The close result is returned, but the record is freed either way, so the handle is dead
    // afterwards.
    const OSStatus r = Appelle(unite, kComponentCloseSelect, nullptr);
    delete unite;
    return r;
}

OSStatus AudioUnitInitialize(AudioUnit unite) { return Appelle(unite, kAudioUnitInitializeSelect, nullptr); }

OSStatus AudioUnitGetPropertyInfo(AudioUnit unite, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, UInt32* taille, Boolean* modifiable) {
    stArgsProprieteInfo a{id, scope, element, taille, modifiable};
    return Appelle(unite, kAudioUnitGetPropertyInfoSelect, &a);
}

OSStatus AudioUnitGetProperty(AudioUnit unite, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, void* donnees, UInt32* taille) {
    stArgsPropriete a{id, scope, element, donnees, taille, 0};
    return Appelle(unite, kAudioUnitGetPropertySelect, &a);
}

OSStatus AudioUnitSetProperty(AudioUnit unite, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, const void* donnees, UInt32 taille) {
    // The cast lets one record serve both get and set; a set passes its byte count in tailleSource
    // with a null taille.
    stArgsPropriete a{id, scope, element, const_cast<void*>(donnees), nullptr, taille};
    return Appelle(unite, kAudioUnitSetPropertySelect, &a);
}

OSStatus AudioUnitGetParameter(AudioUnit unite, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* valeur) {
    // A get sends a value and offset of 0; the answer comes back through valeur.
    stArgsParametre a{id, scope, element, 0.0f, valeur, 0};
    return Appelle(unite, kAudioUnitGetParameterSelect, &a);
}

OSStatus AudioUnitSetParameter(AudioUnit unite, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue valeur, UInt32 decalage) {
    stArgsParametre a{id, scope, element, valeur, nullptr, decalage};
    return Appelle(unite, kAudioUnitSetParameterSelect, &a);
}

OSStatus AudioUnitReset(AudioUnit unite, AudioUnitScope scope, AudioUnitElement element) {
    stArgsReset a{scope, element};
    return Appelle(unite, kAudioUnitResetSelect, &a);
}

OSStatus AudioUnitRender(AudioUnit unite, AudioUnitRenderActionFlags* drapeaux, const AudioTimeStamp* instant,
                         UInt32 bus, UInt32 trames, AudioBufferList* tampons) {
    stArgsRendu a{drapeaux, instant, bus, trames, tampons};
    return Appelle(unite, kAudioUnitRenderSelect, &a);
}

OSStatus MusicDeviceMIDIEvent(AudioUnit unite, UInt32 statut, UInt32 donnee1, UInt32 donnee2, UInt32 decalage) {
    // The words go unmasked; the unit's MIDIEvent keeps only their low bytes and refuses a first
    // byte below 0x80.
    stArgsMidi a{statut, donnee1, donnee2, decalage};
    return Appelle(unite, kMusicDeviceMIDIEventSelect, &a);
}

OSStatus MusicDeviceStartNote(AudioUnit unite, MusicDeviceInstrumentID instrument, MusicDeviceGroupID groupe,
                              NoteInstanceID* note, UInt32 decalage, const MusicDeviceNoteParams* parametres) {
    // A null note pointer passes through; the music-device dispatch then supplies its own slot.
    stArgsDebutNote a{instrument, groupe, note, decalage, parametres};
    return Appelle(unite, kMusicDeviceStartNoteSelect, &a);
}

OSStatus MusicDeviceStopNote(AudioUnit unite, MusicDeviceGroupID groupe, NoteInstanceID note, UInt32 decalage) {
    stArgsFinNote a{groupe, note, decalage};
    return Appelle(unite, kMusicDeviceStopNoteSelect, &a);
}

OSStatus AUParameterSet(AUParameterListenerRef, void*, const AudioUnitParameter* parametre,
                        AudioUnitParameterValue valeur, UInt32 decalage) {
    if (parametre == nullptr) return kAudioUnitErr_InvalidParameter;
    return AudioUnitSetParameter(parametre->mAudioUnit, parametre->mParameterID, parametre->mScope,
                                 parametre->mElement, valeur, decalage);
}

OSStatus AUEventListenerNotify(AUEventListenerRef, void* objetEmetteur, const AudioUnitEvent* evenement) {
    if (evenement == nullptr) return kAudioUnitErr_InvalidParameter;
    AudioUnitParameterValue valeur = 0.0f;
    // Only a value change reads the parameter through its unit; gestures and a failed read deliver
    // 0.
    if (evenement->mEventType == kAudioUnitEvent_ParameterValueChange) {
        const AudioUnitParameter& p = evenement->mArgument.mParameter;
        const OSStatus r = AudioUnitGetParameter(p.mAudioUnit, p.mParameterID, p.mScope, p.mElement, &valeur);
        if (r != noErr) valeur = 0.0f;
    }
    // Slots reserved after this single load wait for the next notification.
    const int n = iNombreEcouteurs.load(std::memory_order_acquire);
    for (int i = 0; i < n && i < kNombreEcouteursAU; ++i) {
        stEcouteurAU& e = ecouteurs[i];
        // Skips slots still filling (0) or disposed (2); the acquire pairs with create's release,
        // so the procedure and data are complete.
        if (e.iEtat.load(std::memory_order_acquire) != 1) continue;
        AUEventListenerProc proc = e.procedure.load(std::memory_order_relaxed);
        // Listeners are called in slot order with instant 0; a dispose landing after the state
        // check does not stop this call.
        if (proc != nullptr) proc(e.donnees.load(std::memory_order_relaxed), objetEmetteur, evenement, 0, valeur);
    }
    return noErr;
}

OSStatus AUEventListenerCreate(AUEventListenerProc procedure, void* donneesEcouteur, AUEventListenerRef* ecouteur) {
    if (procedure == nullptr || ecouteur == nullptr) return kAudioUnitErr_InvalidParameter;
    *ecouteur = nullptr;
    const int i = iNombreEcouteurs.load(std::memory_order_relaxed);
    // Reserve a slot: the count only grows; a slot is filled before it
    // listens (its state is published last).
    int libre = i;
    // A failed exchange reloads libre with the newer count and retries; e.g. two creators that
    // both see 5 end with slots 5 and 6, and at 1024 the loop stops without reserving.
    while (libre < kNombreEcouteursAU &&
           !iNombreEcouteurs.compare_exchange_weak(libre, libre + 1, std::memory_order_acq_rel)) {
    }
    // A full table answers -1 with *ecouteur null; disposed slots are never reused, so this stays
    // true.
    if (libre >= kNombreEcouteursAU) return kErrAutreEchec;
    stEcouteurAU& e = ecouteurs[libre];
    e.procedure.store(procedure, std::memory_order_relaxed);
    e.donnees.store(donneesEcouteur, std::memory_order_relaxed);
    e.iEtat.store(1, std::memory_order_release);
    *ecouteur = &e;
    return noErr;
}

OSStatus AUListenerDispose(AUEventListenerRef ecouteur) {
    if (ecouteur == nullptr || ecouteur < ecouteurs || ecouteur >= ecouteurs + kNombreEcouteursAU)
        return kAudioUnitErr_InvalidParameter;
    // Disposal only marks the slot; the slot is never freed or handed out again.
    ecouteur->iEtat.store(2, std::memory_order_release);
    return noErr;
}

// Negative counts clamp to 0, which cancels any refusals still pending.
void ComposantRefuseAllocations(int nombre) { iAllocationsARefuser.store(nombre > 0 ? nombre : 0); }

Boolean ComposantAllocationRefusee() {
    // Decrements only while the count is positive, so concurrent opens each consume one refusal;
    // e.g. a count of 2 fails the next two opens, then answers 0.
    int n = iAllocationsARefuser.load();
    while (n > 0) {
        if (iAllocationsARefuser.compare_exchange_weak(n, n - 1)) return 1;
    }
    return 0;
}

}  // extern "C"
