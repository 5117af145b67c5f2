#pragma once

#include "engine/CAlgoViv3.h"
#include "plugin/CConversionsParametres.h"
#include "presets/ParamProgramme.h"

// Stand-in for the engine step of the parameter dispatch until the full
// parameter application is built: it sends the groups a program needs to
// sound (oscillators, noise and filter, envelopes and amplifier, output
// stage, general on/off, pitch bend and modulation wheel, polyphony, the pin
// matrices and their menus) to the engine, reading each group's members
// from the program; every other index sends nothing yet.
class CApplicationMoteurProvisoire {
public:
    static void Applique(int iIndex, ParamProgramme_3_0& programme, CAlgoViv3& moteur,
                         const CConversionsParametres& conversions);
};
