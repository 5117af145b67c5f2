#pragma once

#include "platform/coreaudio/TypesAudioUnit.h"

// MIDI intake of a music device: one message split into status (high
// nibble), channel (low nibble) and two data bytes, then sent on: note-on
// with a velocity above 0 to HandleNoteOn, note-off and zero-velocity
// note-on to HandleNoteOff, everything else to HandleNonNoteEvent. The
// handlers answer 0 and do nothing here.
class AUMIDIBase {
public:
    AUMIDIBase() = default;
    virtual ~AUMIDIBase() = default;
    AUMIDIBase(const AUMIDIBase&) = delete;
    AUMIDIBase& operator=(const AUMIDIBase&) = delete;

    // A raw message: a first byte below 0x80 is refused (-10878).
    OSStatus MIDIEvent(UInt32 statut, UInt32 donnee1, UInt32 donnee2, UInt32 decalage);
    // The split message, sent on to the three handlers (not virtual: a unit
    // takes MIDI through the handlers).
    OSStatus HandleMidiEvent(UInt8 statut, UInt8 canal, UInt8 donnee1, UInt8 donnee2, UInt32 trameDebut);

    virtual OSStatus HandleNoteOn(UInt8 canal, UInt8 note, UInt8 velocite, UInt32 trameDebut);
    virtual OSStatus HandleNoteOff(UInt8 canal, UInt8 note, UInt8 velocite, UInt32 trameDebut);
    virtual OSStatus HandleNonNoteEvent(UInt8 statut, UInt8 canal, UInt8 donnee1, UInt8 donnee2, UInt32 trameDebut);
};
