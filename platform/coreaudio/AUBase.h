#pragma once

#include "platform/coreaudio/AUOutputElement.h"
#include "platform/coreaudio/ServicesAudioUnit.h"

// The base of an Audio Unit: its component instance, its output buses, the
// host's time callbacks, and the answers a unit falls back on. Our own
// stand-in, with exactly the virtual operations the music device overrides
// (plus PostConstructor). Compiled into the unit's library.
//
// Base answers: no parameters of its own (an empty list; information, get
// and set answer -10878); SaveState a small dictionary of our own keys
// ("vora-type", "vora-subtype", "vora-manufacturer", "vora-version", each a
// 32-bit number, and "name"), never "data"; RestoreState accepts any
// dictionary and answers 0; properties: parameter list, parameter
// information, value strings, stream format, host callbacks, supported
// channels and saved state (TypesAudioUnit.h); all others -10879.
class AUBase {
public:
    AUBase(ComponentInstance instance, UInt32 nombreEntrees, UInt32 nombreSorties);
    virtual ~AUBase();
    AUBase(const AUBase&) = delete;
    AUBase& operator=(const AUBase&) = delete;

    // Runs once, right after construction, under the open mutex.
    virtual void PostConstructor() {}

    virtual OSStatus Initialize() { return noErr; }
    // Base: writes zeros into the current buffer list; -1 without one.
    virtual OSStatus Render(AudioUnitRenderActionFlags& drapeaux, const AudioTimeStamp& instant, UInt32 trames);
    virtual OSStatus Reset(AudioUnitScope scope, AudioUnitElement element);

    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     UInt32& taille, Boolean& modifiable);
    virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* donnees);
    // Not virtual: the stream format, the host callbacks and the saved state.
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const void* donnees, UInt32 taille);

    virtual OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* liste, UInt32& nombre);
    virtual OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info);
    virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue valeur, UInt32 decalage);
    virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue& valeur);
    virtual OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, CFArrayRef* chaines);

    virtual OSStatus SaveState(CFPropertyListRef* destination);
    virtual OSStatus RestoreState(CFPropertyListRef etat);

    virtual bool SupportsTail() { return false; }
    virtual ComponentResult Version() { return 0; }
    virtual bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element);
    // Base: none (0 and a null array).
    virtual UInt32 SupportedNumChannels(const AUChannelInfo** infos);
    virtual int GetUIComponentDescs(ComponentDescription* descriptions);
    // Not virtual: stays 0.
    int GetNumCustomUIComponents() const { return 0; }

    ComponentInstance GetComponentInstance() const { return instance; }
    // Output bus `bus`; null beyond the buses the unit was built with.
    AUOutputElement* GetOutput(UInt32 bus);
    UInt32 NombreEntrees() const { return iNombreEntrees; }
    UInt32 NombreSorties() const { return iNombreSorties; }

    // The host's time callbacks: -10863 when the host gave none (the
    // outputs are untouched then), else the callback's answer.
    OSStatus CallHostBeatAndTempo(Float64* temps, Float64* tempo);
    OSStatus CallHostMusicalTimeLocation(UInt32* decalageProchainTemps, Float32* numerateur, UInt32* denominateur,
                                         Float64* debutMesure);
    OSStatus CallHostTransportState(Boolean* joue, Boolean* change, Float64* echantillonCourant, Boolean* boucle,
                                    Float64* debutBoucle, Float64* finBoucle);

    // The component's entry: runs one selector for this object. Nothing
    // escapes: a thrown int or short gives its value, anything else -1.
    static OSStatus ComponentEntryDispatch(ComponentParameters* parametres, AUBase* objet);

protected:
    // The identity the base's saved state carries (the unit sets it).
    ComponentDescription descriptionComposant{};

private:
    static constexpr UInt32 kBusMaximum = 4;
    ComponentInstance instance;
    UInt32 iNombreEntrees;
    UInt32 iNombreSorties;
    AUOutputElement sorties[kBusMaximum];
    HostCallbackInfo rappelsHote{};
};
