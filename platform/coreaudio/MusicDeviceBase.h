#pragma once

#include "platform/coreaudio/AUBase.h"
#include "platform/coreaudio/AUMIDIBase.h"

// A music device: an Audio Unit that takes MIDI and started notes.
class MusicDeviceBase : public AUBase, public AUMIDIBase {
public:
    MusicDeviceBase(ComponentInstance instance, UInt32 nombreEntrees, UInt32 nombreSorties, UInt32 nombreGroupes = 0,
                    UInt32 nombreParties = 0);

    // A note with pitch and velocity (floats); base: 0, nothing done.
    virtual OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID groupe,
                               NoteInstanceID* note, UInt32 decalage, const MusicDeviceNoteParams& parametres);
    virtual OSStatus StopNote(MusicDeviceGroupID groupe, NoteInstanceID note, UInt32 decalage);

    UInt32 NombreGroupes() const { return iNombreGroupes; }
    UInt32 NombreParties() const { return iNombreParties; }

    // The MIDI, start-note and stop-note selectors, then AUBase's.
    static OSStatus ComponentEntryDispatch(ComponentParameters* parametres, MusicDeviceBase* objet);

private:
    UInt32 iNombreGroupes;
    UInt32 iNombreParties;
};
