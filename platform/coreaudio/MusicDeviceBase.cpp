/*
 * Keeps group and part counts on top of AUBase. It decodes the three music-device selectors from
 * their argument records into calls on the virtual MIDI and note methods, and sends every other
 * selector to AUBase's dispatch. StartNote and StopNote answer 0 and do nothing until a subclass
 * overrides them.
 */
#include "platform/coreaudio/MusicDeviceBase.h"

MusicDeviceBase::MusicDeviceBase(ComponentInstance instance, UInt32 nombreEntrees, UInt32 nombreSorties,
                                 UInt32 nombreGroupes, UInt32 nombreParties)
    : AUBase(instance, nombreEntrees, nombreSorties), iNombreGroupes(nombreGroupes), iNombreParties(nombreParties) {}

OSStatus MusicDeviceBase::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID, NoteInstanceID*, UInt32,
                                    const MusicDeviceNoteParams&) {
    return noErr;
}

OSStatus MusicDeviceBase::StopNote(MusicDeviceGroupID, NoteInstanceID, UInt32) { return noErr; }

OSStatus MusicDeviceBase::ComponentEntryDispatch(ComponentParameters* parametres, MusicDeviceBase* objet) {
    if (parametres == nullptr || objet == nullptr) return kErrAutreEchec;
    switch (parametres->what) {
        case kMusicDeviceMIDIEventSelect: {
            const stArgsMidi* a = static_cast<const stArgsMidi*>(parametres->arguments);
            // A missing argument record is answered -10878 rather than dereferenced.
            if (a == nullptr) return kAudioUnitErr_InvalidParameter;
            return objet->MIDIEvent(a->statut, a->donnee1, a->donnee2, a->decalage);
        }
        case kMusicDeviceStartNoteSelect: {
            const stArgsDebutNote* a = static_cast<const stArgsDebutNote*>(parametres->arguments);
            // Both the record and the note parameters are required, because the parameters are
            // passed on by reference.
            if (a == nullptr || a->parametres == nullptr) return kAudioUnitErr_InvalidParameter;
            // A host that does not want the note's id still gets a place for it.
            NoteInstanceID local = 0;
            // The local id lives only for this call, so whatever StartNote writes there is
            // dropped.
            return objet->StartNote(a->instrument, a->groupe, a->note != nullptr ? a->note : &local, a->decalage,
                                    *a->parametres);
        }
        case kMusicDeviceStopNoteSelect: {
            const stArgsFinNote* a = static_cast<const stArgsFinNote*>(parametres->arguments);
            if (a == nullptr) return kAudioUnitErr_InvalidParameter;
            return objet->StopNote(a->groupe, a->note, a->decalage);
        }
        default:
            // Any selector not handled above goes to AUBase's dispatch with the same parameters.
            return AUBase::ComponentEntryDispatch(parametres, objet);
    }
}
