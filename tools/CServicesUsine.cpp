#include "CServicesUsine.h"

#include <cstring>

#include "plugin/CApplicationMoteur.h"
#include "plugin/CConversionsParametres.h"

CServicesUsine::CServicesUsine(int iInstanceDonnee) : iInstance(iInstanceDonnee), mChunk(new ZoneChunk_3_0()) {
    // As a new instance without options: the block at its construction
    // values, then the whole-block reset with GLOBAL_TUNE centred.
    CValeursDefaut::InitBloc(*mChunk);
    mDefauts.InitTotalePresetDefault(*mChunk, 1, iInstance, GetGuiSuitPreset());
}

void CServicesUsine::PresetDefault() { mDefauts.PresetDefault(*mChunk, iInstance, GetGuiSuitPreset()); }

int CServicesUsine::ParamVersNbrClock(float* pValeur) {
    return static_cast<int>(CConversionsParametres::ParamVersNbrClock(pValeur));
}

float CServicesUsine::ValeurJouee(int iIndex, float fValeur) {
    return CApplicationMoteur::ValeurJouee(iIndex, fValeur);
}

void CServicesUsine::GetSeqData(int iLigne, float* pDestination) {
    const float* pSource = ProgrammeCourant().mParametres.fSequenceur[iLigne];
    if (pSource != pDestination) std::memmove(pDestination, pSource, sizeof ProgrammeCourant().mParametres.fSequenceur[0]);
}
