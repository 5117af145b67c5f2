#pragma once

#include "platform/timer/CMinuterie.h"
#include "plugin/FabriqueEditeur.h"

// How an instance runs its idle timer: on its own thread (hosts), or ticked
// by hand through TicMinuterie (tests).
struct stOptionsViv3 {
    CMinuterie::eMode iModeMinuterie = CMinuterie::eMode::Fil;
    // The timer thread's period, seconds (tests tick it as fast as they can).
    double dPeriodeMinuterie = CMinuterie::kPeriodeIdle;
    // The panel factory; null takes the build's own (CreationEditeurViv3).
    tFabriqueEditeurViv3 pFabriqueEditeur = nullptr;
};
