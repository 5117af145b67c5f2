#pragma once

#include <cstdint>

#include "platform/vst/TypesVst.h"

// What an instance did with the MIDI notes its host handed it, asked through
// effVendorSpecific: index kCodeVendeurCompte, value kCodeCompteNotes, the
// pointer at a stCompteNotesMidi the instance fills; it answers 1 then (0
// from a plug-in that does not count). Note-ons only, since the instance
// was made: played are those its keyboard took, dropped those it refused
// (a host block with more events than it has room for, or a block it was
// handed without an output buffer). The events of a block it could not
// render (the engine another thread's) are not dropped: they play in the
// next block it renders, at its first sample.
struct stCompteNotesMidi {
    std::uint32_t uJouees = 0;
    std::uint32_t uPerdues = 0;
};

constexpr VstInt32 kCodeVendeurCompte = CodeQuatreCar("stCA");
constexpr VstInt32 kCodeCompteNotes = CodeQuatreCar("Note");
