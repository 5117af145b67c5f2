#pragma once

#include "dsp/modules/stEchangeAudio.h"

// One connection of an input port.
struct stEntree {
    int iCle = -1;                       // connection key, -1 in a never-used slot
    stEchangeAudio* pSource = nullptr;   // producer's record (the module's silent record when unused)
    float fAmountCible = 0.0f;           // weight asked for by the engine
    float fAmountCourant = 0.0f;         // weight in force in a gliding port
    int iBipolaire = 0;                  // 1: a source value v is read as 2v - 1 where the port honours it
    int iAdditif = 0;                    // 1: added rather than multiplied where the port honours it
};
