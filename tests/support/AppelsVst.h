#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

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

// The events handed to the plug-in's processEvents in one list (at most 16;
// none: nothing is called), as a host hands a block's events. Nothing is
// allocated: a test may count the allocations of the thread that renders.
template <class P>
void EnvoieMidi(P& p, const VstMidiEvent* pEvenements, std::size_t n) {
    if (n == 0) return;
    VstMidiEvent t[16];
    VstEventsN<16> l{};
    l.numEvents = static_cast<VstInt32>(n < 16 ? n : 16);
    for (std::size_t k = 0; k < n && k < 16; ++k) {
        t[k] = pEvenements[k];
        l.events[k] = reinterpret_cast<VstEvent*>(&t[k]);
    }
    p.processEvents(l.Liste());
}
template <class P>
void EnvoieMidi(P& p, std::initializer_list<VstMidiEvent> e) {
    EnvoieMidi(p, e.begin(), e.size());
}
template <class P>
void EnvoieMidi(P& p, const std::vector<VstMidiEvent>& e) {
    EnvoieMidi(p, e.data(), e.size());
}

// A row of a dispatcher table: the opcode, the text handed as its pointer
// (nullptr for none) and the answer expected.
struct stCasOpcode {
    VstInt32 op;
    const char* pTexte;
    VstIntPtr lAttendu;
};
