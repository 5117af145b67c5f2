#pragma once

#include <cstddef>

#include "platform/cf/ObjetsCF.h"

// Records, numbers and selectors of our own Audio Unit stand-in. The status
// codes, the open selector -1, the properties 3 and 31 and the output-is-
// silence flag 0x10 are the numbers the music device relies on; every other
// selector, property, scope and record layout here is our own.

using ComponentResult = SInt32;
using AudioUnitPropertyID = UInt32;
using AudioUnitScope = UInt32;
using AudioUnitElement = UInt32;
using AudioUnitParameterID = UInt32;
using AudioUnitParameterValue = Float32;
using AudioUnitRenderActionFlags = UInt32;
using AudioUnitParameterUnit = UInt32;
using MusicDeviceInstrumentID = UInt32;
using MusicDeviceGroupID = UInt32;
using NoteInstanceID = UInt32;

// Status codes.
enum : OSStatus {
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_CannotDoInCurrentContext = -10863,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    kAudioUnitErr_FailedInitialization = -10875,
    memFullErr = -108,
    kErrAutreEchec = -1,
};

// Scopes (our own numbers).
enum : AudioUnitScope {
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
    kAudioUnitScope_Group = 3,
    kAudioUnitScope_Part = 4,
};

// Properties: 3 and 31 are fixed numbers; the others are our own.
enum : AudioUnitPropertyID {
    kAudioUnitProperty_ParameterList = 3,
    kAudioUnitProperty_CocoaUI = 31,
    // The saved state (a CFPropertyListRef): get calls SaveState with the
    // caller's pointer as destination (the caller releases what it gets);
    // set calls RestoreState with the CFPropertyListRef the data points to.
    kAudioUnitProperty_ClassInfo = 1000,
    // AudioUnitParameterInfo of the parameter whose id is the element.
    kAudioUnitProperty_ParameterInfo = 1004,
    // AudioStreamBasicDescription of output bus 0 (output scope, element 0).
    kAudioUnitProperty_StreamFormat = 1008,
    // CFArrayRef of value names of the parameter whose id is the element.
    kAudioUnitProperty_ParameterValueStrings = 1016,
    // HostCallbackInfo: the host's time callbacks (global scope, settable).
    kAudioUnitProperty_HostCallbacks = 1027,
    // Array of AUChannelInfo.
    kAudioUnitProperty_SupportedNumChannels = 1013,
};

// Selectors of the component entry: -1 opens; the others are our own.
enum : SInt16 {
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kAudioUnitInitializeSelect = 1,
    kAudioUnitGetPropertyInfoSelect = 2,
    kAudioUnitGetPropertySelect = 3,
    kAudioUnitSetPropertySelect = 4,
    kAudioUnitGetParameterSelect = 5,
    kAudioUnitSetParameterSelect = 6,
    kAudioUnitResetSelect = 7,
    kAudioUnitRenderSelect = 8,
    kMusicDeviceMIDIEventSelect = 9,
    kMusicDeviceStartNoteSelect = 10,
    kMusicDeviceStopNoteSelect = 11,
};

// Render-action flag: the output is silence.
constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_OutputIsSilence = 0x10;

// Parameter information.
constexpr AudioUnitParameterUnit kAudioUnitParameterUnit_Generic = 0;
constexpr UInt32 kAudioUnitParameterFlag_IsReadable = 0x40000000u;
constexpr UInt32 kAudioUnitParameterFlag_IsWritable = 0x80000000u;
constexpr int kTailleNomParametreAU = 60;  // the name field, NUL included

struct AudioUnitParameterInfo {
    char name[kTailleNomParametreAU];
    AudioUnitParameterUnit unit;
    AudioUnitParameterValue minValue;
    AudioUnitParameterValue maxValue;
    AudioUnitParameterValue defaultValue;
    UInt32 flags;
};

// Stream format (our own layout): rate, channels per frame, interleaving.
constexpr UInt32 kAudioFormatFlagIsNonInterleaved = 1u;
struct AudioStreamBasicDescription {
    Float64 mSampleRate;
    UInt32 mChannelsPerFrame;
    UInt32 mFormatFlags;  // kAudioFormatFlagIsNonInterleaved or 0
};

// Buffers of one render: either one buffer of interleaved channels or one
// buffer per channel. Declared with one buffer; AudioBufferListN<N> gives
// room for more, laid out the same.
struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};
struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};
template <int N>
struct AudioBufferListN {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[N];

    AudioBufferList* Liste() { return reinterpret_cast<AudioBufferList*>(this); }
};
static_assert(offsetof(AudioBufferListN<4>, mBuffers) == offsetof(AudioBufferList, mBuffers),
              "buffer lists laid out alike");

struct AudioTimeStamp {
    Float64 mSampleTime;
    UInt64 mHostTime;
    UInt32 mFlags;
};

// Pitch and velocity of a started note.
struct MusicDeviceNoteParams {
    UInt32 argCount;  // 2
    Float32 mPitch;
    Float32 mVelocity;
};

struct AUChannelInfo {
    SInt16 inChannels;
    SInt16 outChannels;
};

struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

// The Cocoa view property's value: the bundle holding the view factory and
// the factory's class name (the receiver releases both).
struct AudioUnitCocoaViewInfo {
    CFURLRef mCocoaAUViewBundleLocation;
    CFStringRef mCocoaAUViewClass[1];
};
#if __SIZEOF_POINTER__ == 8
static_assert(sizeof(AudioUnitCocoaViewInfo) == 16, "view property value: 16 bytes");
#endif

// The host's time callbacks. Each answers 0 on success; any may be absent.
using HostCallback_GetBeatAndTempo = OSStatus (*)(void* donneesHote, Float64* temps, Float64* tempo);
using HostCallback_GetMusicalTimeLocation = OSStatus (*)(void* donneesHote, UInt32* decalageProchainTemps,
                                                         Float32* numerateur, UInt32* denominateur,
                                                         Float64* debutMesure);
using HostCallback_GetTransportState = OSStatus (*)(void* donneesHote, Boolean* joue, Boolean* change,
                                                    Float64* echantillonCourant, Boolean* boucle,
                                                    Float64* debutBoucle, Float64* finBoucle);
struct HostCallbackInfo {
    void* hostUserData;
    HostCallback_GetBeatAndTempo beatAndTempoProc;
    HostCallback_GetMusicalTimeLocation musicalTimeLocationProc;
    HostCallback_GetTransportState transportStateProc;
};

// Parameter events and their listeners.
struct stInstanceComposant;
using ComponentInstance = stInstanceComposant*;
using AudioUnit = ComponentInstance;

struct AudioUnitParameter {
    AudioUnit mAudioUnit;
    AudioUnitParameterID mParameterID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

using AudioUnitEventType = UInt32;
enum : AudioUnitEventType {
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
};
struct AudioUnitEvent {
    AudioUnitEventType mEventType;
    union {
        AudioUnitParameter mParameter;
    } mArgument;
};

struct stEcouteurAU;
using AUEventListenerRef = stEcouteurAU*;
using AUParameterListenerRef = stEcouteurAU*;
// Called on the notifying thread; `valeur` is the parameter's value read
// through its unit for value changes, 0 for gestures.
using AUEventListenerProc = void (*)(void* donneesEcouteur, void* objet, const AudioUnitEvent* evenement,
                                     UInt64 instant, AudioUnitParameterValue valeur);
