#include "CServicesUsine.h"

#include <cstring>

#include "plugin/CApplicationMoteur.h"
#include "plugin/CConversionsParametres.h"
#include "presets/CConversionChunk.h"

CServicesUsine::CServicesUsine(int iInstanceDonnee) : iInstance(iInstanceDonnee), mChunk(new ZoneChunk_3_0()) {
    // As a new instance without options: the block at its construction
    // values, then the whole-block reset with GLOBAL_TUNE centred.
    CValeursDefaut::InitBloc(*mChunk);
    mDefauts.InitTotalePresetDefault(*mChunk, 1, iInstance, GetGuiSuitPreset());
}

int CServicesUsine::ChargeEtat(ZoneChunk_3_0& z, const void* pDonnees, std::size_t iTaille, stBilanConversion* pBilan) {
    // The reset of the plug-in's state restore: its own table (not a
    // stand-in), the panel-follows-preset option as the block holds it.
    CValeursDefaut d;
    d.InitTotalePresetDefault(z, 0, 0, z.fGuiFollowPreset >= 0.5f ? 1 : 0);
    return CConversionChunk::ConversionHote(&z, pDonnees, iTaille, pBilan);
}

void CServicesUsine::PresetDefault() { mDefauts.PresetDefault(*mChunk, iInstance, GetGuiSuitPreset()); }

int CServicesUsine::ParamVersNbrClock(float* pValeur) {
    return static_cast<int>(CConversionsParametres::ParamVersNbrClock(pValeur));
}

float CServicesUsine::ValeurJouee(int iIndex, float fValeur) {
    return CApplicationMoteur::ValeurJouee(iIndex, fValeur);
}

