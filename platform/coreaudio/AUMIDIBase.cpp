/*
 * Splits a raw MIDI message into its status nibble and channel, then routes it by type to three
 * overridable handlers whose defaults answer 0.
 */
#include "platform/coreaudio/AUMIDIBase.h"

namespace {

constexpr UInt32 kPremierStatut = 0x80;
constexpr UInt8 kNoteOff = 0x80;
constexpr UInt8 kNoteOn = 0x90;

}  // namespace

OSStatus AUMIDIBase::MIDIEvent(UInt32 statut, UInt32 donnee1, UInt32 donnee2, UInt32 decalage) {
    // Only the low byte counts: a status of 0x190 is read as 0x90, a note-on on channel 0.
    const UInt32 octet = statut & 0xFFu;
    // A data byte cannot start a message (no running status here).
    if (octet < kPremierStatut) return kAudioUnitErr_InvalidParameter;
    return HandleMidiEvent(static_cast<UInt8>(octet & 0xF0u), static_cast<UInt8>(octet & 0x0Fu),
                           static_cast<UInt8>(donnee1 & 0xFFu), static_cast<UInt8>(donnee2 & 0xFFu), decalage);
}

OSStatus AUMIDIBase::HandleMidiEvent(UInt8 statut, UInt8 canal, UInt8 donnee1, UInt8 donnee2, UInt32 trameDebut) {
    if (statut == kNoteOn && donnee2 > 0) return HandleNoteOn(canal, donnee1, donnee2, trameDebut);
    // A note-on with velocity 0 lands here as a note-off; e.g. raw 0x91, note 60, velocity 0
    // reaches HandleNoteOff on channel 1.
    if (statut == kNoteOn || statut == kNoteOff) return HandleNoteOff(canal, donnee1, donnee2, trameDebut);
    return HandleNonNoteEvent(statut, canal, donnee1, donnee2, trameDebut);
}

OSStatus AUMIDIBase::HandleNoteOn(UInt8, UInt8, UInt8, UInt32) { return noErr; }
OSStatus AUMIDIBase::HandleNoteOff(UInt8, UInt8, UInt8, UInt32) { return noErr; }
OSStatus AUMIDIBase::HandleNonNoteEvent(UInt8, UInt8, UInt8, UInt8, UInt32) { return noErr; }
