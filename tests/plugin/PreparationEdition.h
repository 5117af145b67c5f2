#pragma once

#include "RenduEssai.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/GroupesPresets.h"

// The instance at fe, the browser sorted "All"; for the A/B switch (bAB),
// "Cross Lead" (at iPositionCrossLead of that browser) loaded into program B
// (program A selected again). Then processing runs four host blocks of iBloc
// (what the set-up asked for was applied at once before it: suspended, then
// resumed with no block yet).
inline void PrepareEdition(CViv3& p, bool bAB, float fe, int iBloc, int iPositionCrossLead) {
    p.setSampleRate(fe);
    p.Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);
    if (bAB) {
        p.setParameterAutomated(CViv3::kParamBoutonB, 0.75f);
        p.ChangeGroupePreset(0, 0, iPositionCrossLead);
        p.setParameterAutomated(CViv3::kParamBoutonA, 0.75f);
    }
    p.resume();
    RendsEnBlocs(p, 4 * iBloc, iBloc);
}
