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
    // Seconds without a process call, after a real-time block, after which
    // no audio is taken to run (CViv3::SansAudio): an edit then lands at
    // once, applied by the thread that makes it. Tests choose 0 (any moment
    // outside a process call) or a span no run reaches (audio always taken
    // to run once the host's calls have started).
    double dDelaiSansTraitement = kDelaiSansTraitement;
    static constexpr double kDelaiSansTraitement = 0.1;
};
