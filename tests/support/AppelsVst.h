#pragma once

#include "platform/vst/TypesVst.h"
#include "platform/vst/EvenementsVst.h"

// Small helpers of the tests that drive a plug-in as a host does.

// A three-byte MIDI event at a sample offset of the block.
inline VstMidiEvent Midi(int iDecalage, int iStatut, int iDonnee1, int iDonnee2) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = iDecalage;
    e.midiData[0] = static_cast<char>(iStatut);
    e.midiData[1] = static_cast<char>(iDonnee1);
    e.midiData[2] = static_cast<char>(iDonnee2);
    return e;
}

// A row of a dispatcher table: the opcode, the text handed as its pointer
// (nullptr for none) and the answer expected.
struct stCasOpcode {
    VstInt32 op;
    const char* pTexte;
    VstIntPtr lAttendu;
};
