#pragma once

#include <cstddef>

#include "platform/vst/TypesVst.h"

// Event records of effProcessEvents (and of audioMasterProcessEvents). Every
// record is valid only during the call that hands it over; a plug-in copies
// what it needs into its own fixed queue. Dispatch on `type`, never on
// `byteSize` (hosts fill it differently).

enum VstEventTypes : VstInt32 {
    kVstMidiType = 1,
    kVstAudioType = 2,      // old
    kVstVideoType = 3,      // old
    kVstParameterType = 4,  // old
    kVstTriggerType = 5,    // old
    kVstSysExType = 6,
};

enum VstMidiEventFlags : VstInt32 {
    kVstMidiEventIsRealtime = 1 << 0,  // played live rather than from a track
};

// The generic event: a header and 16 bytes of type-specific data.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;   // frame offset into the next processReplacing block
    VstInt32 flags;
    char data[16];
};

struct VstMidiEvent {
    VstInt32 type;          // kVstMidiType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;         // VstMidiEventFlags
    VstInt32 noteLength;    // frames, 0 when unknown
    VstInt32 noteOffset;    // frames into the note, 0 when unknown
    char midiData[4];       // status, data 1, data 2, 0
    char detune;            // cents, signed
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent {
    VstInt32 type;          // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;        // the whole message, F0 .. F7
    VstIntPtr resvd2;
};

// The list: its count and as many event pointers (declared with two slots;
// the real array is as long as the count).
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

// A host-side list with room for N events, laid out as VstEvents.
template <int N>
struct VstEventsN {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[N];

    VstEvents* Liste() { return reinterpret_cast<VstEvents*>(this); }
};

static_assert(sizeof(VstEvent) == 32 && offsetof(VstEvent, deltaFrames) == 8 && offsetof(VstEvent, flags) == 12 &&
                  offsetof(VstEvent, data) == 16,
              "VstEvent layout, both word sizes");
static_assert(sizeof(VstMidiEvent) == 32 && offsetof(VstMidiEvent, noteLength) == 16 &&
                  offsetof(VstMidiEvent, noteOffset) == 20 && offsetof(VstMidiEvent, midiData) == 24 &&
                  offsetof(VstMidiEvent, detune) == 28 && offsetof(VstMidiEvent, noteOffVelocity) == 29 &&
                  offsetof(VstMidiEvent, reserved1) == 30 && offsetof(VstMidiEvent, reserved2) == 31,
              "VstMidiEvent layout, both word sizes");
static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16, "VstMidiSysexEvent layout");
#if __SIZEOF_POINTER__ == 8
static_assert(sizeof(VstMidiSysexEvent) == 48 && offsetof(VstMidiSysexEvent, resvd1) == 24 &&
                  offsetof(VstMidiSysexEvent, sysexDump) == 32 && offsetof(VstMidiSysexEvent, resvd2) == 40,
              "VstMidiSysexEvent layout, x86-64");
static_assert(sizeof(VstEvents) == 32 && offsetof(VstEvents, reserved) == 8 && offsetof(VstEvents, events) == 16,
              "VstEvents layout, x86-64");
#else
static_assert(sizeof(VstMidiSysexEvent) == 32 && offsetof(VstMidiSysexEvent, resvd1) == 20 &&
                  offsetof(VstMidiSysexEvent, sysexDump) == 24 && offsetof(VstMidiSysexEvent, resvd2) == 28,
              "VstMidiSysexEvent layout, i386");
static_assert(sizeof(VstEvents) == 16 && offsetof(VstEvents, reserved) == 4 && offsetof(VstEvents, events) == 8,
              "VstEvents layout, i386");
#endif
static_assert(offsetof(VstEventsN<64>, events) == offsetof(VstEvents, events), "host list laid out as VstEvents");
