#pragma once

#include "platform/timer/CMinuterie.h"
#include "plugin/FabriqueEditeur.h"
#include "presets/CVerrouDossier.h"

// How an instance runs its idle timer: on its own thread (hosts), or ticked
// by hand through TicMinuterie (tests).
struct stOptionsViv3 {
    CMinuterie::eMode iModeMinuterie = CMinuterie::eMode::Fil;
    // The timer thread's period, seconds (tests tick it as fast as they can).
    double dPeriodeMinuterie = CMinuterie::kPeriodeIdle;
    // The panel factory; null takes the build's own (CreationEditeurViv3).
    tFabriqueEditeurViv3 pFabriqueEditeur = nullptr;
    // How long a writer off the panel's thread waits for the user folder
    // while another holder has it, ms, before it writes nothing and says so.
    // Tests that race two instances' writers on a slow machine let them
    // wait for each other, so that no write gives up for the machine's pace.
    int iAttenteDossier = CVerrouDossier::kAttenteEcrivain;
};
