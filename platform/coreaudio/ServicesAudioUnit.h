#pragma once

#include <atomic>

#include "platform/coreaudio/TypesAudioUnit.h"

// The component instance record, the host-side calls that reach a unit
// through its entry, parameter setting and parameter-event listeners. These
// live in the one shared library of services: a listener registered by the
// driver hears what the wrapper notifies.
//
// Our own calling convention: the entry receives a ComponentParameters
// (selector and a pointer to the selector's argument record below) and the
// instance's storage (null for open, whose record names the instance).

struct ComponentParameters {
    SInt16 what;      // selector (TypesAudioUnit.h)
    void* arguments;  // the selector's record, or null
};

using ComponentRoutineProc = ComponentResult (*)(ComponentParameters* parametres, void* stockage);

// One open unit: its entry and its storage (the object the entry made).
struct stInstanceComposant {
    ComponentRoutineProc pEntree;
    std::atomic<void*> pStockage;
};

// Argument records of the selectors.
struct stArgsOuverture { ComponentInstance instance; };
struct stArgsProprieteInfo {
    AudioUnitPropertyID id;
    AudioUnitScope scope;
    AudioUnitElement element;
    UInt32* taille;      // may be null
    Boolean* modifiable; // may be null
};
struct stArgsPropriete {
    AudioUnitPropertyID id;
    AudioUnitScope scope;
    AudioUnitElement element;
    void* donnees;       // get: destination; set: source
    UInt32* taille;      // get: in, room; out, bytes written. May be null for get.
    UInt32 tailleSource; // set: bytes at donnees
};
struct stArgsParametre {
    AudioUnitParameterID id;
    AudioUnitScope scope;
    AudioUnitElement element;
    AudioUnitParameterValue valeur;       // set
    AudioUnitParameterValue* pValeur;     // get
    UInt32 decalage;                      // set: buffer offset
};
struct stArgsReset { AudioUnitScope scope; AudioUnitElement element; };
struct stArgsRendu {
    AudioUnitRenderActionFlags* drapeaux;  // may be null
    const AudioTimeStamp* instant;         // may be null
    UInt32 bus;
    UInt32 trames;
    AudioBufferList* tampons;              // may be null (answered -1 by the unit)
};
struct stArgsMidi { UInt32 statut; UInt32 donnee1; UInt32 donnee2; UInt32 decalage; };
struct stArgsDebutNote {
    MusicDeviceInstrumentID instrument;
    MusicDeviceGroupID groupe;
    NoteInstanceID* note;                  // out
    UInt32 decalage;
    const MusicDeviceNoteParams* parametres;
};
struct stArgsFinNote { MusicDeviceGroupID groupe; NoteInstanceID note; UInt32 decalage; };

extern "C" {

// Storage of an instance (set by the entry at open).
VORA_SERVICES_AU void SetComponentInstanceStorage(ComponentInstance instance, void* stockage);
VORA_SERVICES_AU void* GetComponentInstanceStorage(ComponentInstance instance);

// Host side. OuvreComposant makes an instance record, runs the open
// selector and answers its result (the record is freed on failure, *unite
// null). FermeComposant runs the close selector and frees the record.
VORA_SERVICES_AU OSStatus OuvreComposant(ComponentRoutineProc entree, AudioUnit* unite);
VORA_SERVICES_AU OSStatus FermeComposant(AudioUnit unite);
VORA_SERVICES_AU OSStatus AudioUnitInitialize(AudioUnit unite);
VORA_SERVICES_AU OSStatus AudioUnitGetPropertyInfo(AudioUnit unite, AudioUnitPropertyID id, AudioUnitScope scope,
                                                   AudioUnitElement element, UInt32* taille, Boolean* modifiable);
VORA_SERVICES_AU OSStatus AudioUnitGetProperty(AudioUnit unite, AudioUnitPropertyID id, AudioUnitScope scope,
                                               AudioUnitElement element, void* donnees, UInt32* taille);
VORA_SERVICES_AU OSStatus AudioUnitSetProperty(AudioUnit unite, AudioUnitPropertyID id, AudioUnitScope scope,
                                               AudioUnitElement element, const void* donnees, UInt32 taille);
VORA_SERVICES_AU OSStatus AudioUnitGetParameter(AudioUnit unite, AudioUnitParameterID id, AudioUnitScope scope,
                                                AudioUnitElement element, AudioUnitParameterValue* valeur);
VORA_SERVICES_AU OSStatus AudioUnitSetParameter(AudioUnit unite, AudioUnitParameterID id, AudioUnitScope scope,
                                                AudioUnitElement element, AudioUnitParameterValue valeur,
                                                UInt32 decalage);
VORA_SERVICES_AU OSStatus AudioUnitReset(AudioUnit unite, AudioUnitScope scope, AudioUnitElement element);
VORA_SERVICES_AU OSStatus AudioUnitRender(AudioUnit unite, AudioUnitRenderActionFlags* drapeaux,
                                          const AudioTimeStamp* instant, UInt32 bus, UInt32 trames,
                                          AudioBufferList* tampons);
VORA_SERVICES_AU OSStatus MusicDeviceMIDIEvent(AudioUnit unite, UInt32 statut, UInt32 donnee1, UInt32 donnee2,
                                               UInt32 decalage);
VORA_SERVICES_AU OSStatus MusicDeviceStartNote(AudioUnit unite, MusicDeviceInstrumentID instrument,
                                               MusicDeviceGroupID groupe, NoteInstanceID* note, UInt32 decalage,
                                               const MusicDeviceNoteParams* parametres);
VORA_SERVICES_AU OSStatus MusicDeviceStopNote(AudioUnit unite, MusicDeviceGroupID groupe, NoteInstanceID note,
                                              UInt32 decalage);

// Sets a unit's parameter through its entry, as a host set does. The
// sending listener and object are not used.
VORA_SERVICES_AU OSStatus AUParameterSet(AUParameterListenerRef ecouteurEmetteur, void* objetEmetteur,
                                         const AudioUnitParameter* parametre, AudioUnitParameterValue valeur,
                                         UInt32 decalage);
// Tells every registered listener, at once and on this thread. Value
// changes carry the parameter's value read through its unit. Neither
// allocates nor locks (listeners are kept in fixed slots).
VORA_SERVICES_AU OSStatus AUEventListenerNotify(AUEventListenerRef ecouteurEmetteur, void* objetEmetteur,
                                                const AudioUnitEvent* evenement);
// A listener hears every event of every unit until disposed. At most
// kNombreEcouteursAU registrations per process; then -1.
VORA_SERVICES_AU OSStatus AUEventListenerCreate(AUEventListenerProc procedure, void* donneesEcouteur,
                                                AUEventListenerRef* ecouteur);
VORA_SERVICES_AU OSStatus AUListenerDispose(AUEventListenerRef ecouteur);

// Test hook: the next `nombre` opens fail their allocation of the unit (the
// entry answers -108). Counted down by ComposantAllocationRefusee.
VORA_SERVICES_AU void ComposantRefuseAllocations(int nombre);
VORA_SERVICES_AU Boolean ComposantAllocationRefusee();

}  // extern "C"

constexpr int kNombreEcouteursAU = 1024;
