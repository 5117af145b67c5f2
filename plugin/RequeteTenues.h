#pragma once

#include "platform/vst/TypesVst.h"
#include "plugin/CompteNotesMidi.h"

// How many locks and face turns of the plug-in the calling thread
// holds now, asked through effVendorSpecific: index kCodeVendeurCompte,
// value kCodeTenues. A host asks it inside its callback to check that the
// plug-in never calls it while holding anything (0 from a plug-in that does
// not count).
constexpr VstInt32 kCodeTenues = CodeQuatreCar("Tenu");
