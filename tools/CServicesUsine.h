#pragma once

#include <memory>

#include <cstddef>

#include "plugin/defauts/CValeursDefaut.h"
#include "presets/CServicesPresets.h"
#include "presets/stBilanConversion.h"

// The plug-in object as the presets library's renderings see it when the
// tools write shipped data: the stored-state block of a new instance after
// its reset (the plug-in's own default-value table and reset, no options
// read, the panel following presets), the plug-in's sequencer event-count
// conversion, and the program's own sequencer rows for the engine's. The
// flags are kept; calls to the panel go nowhere.
class CServicesUsine : public CServicesPresets {
public:
    explicit CServicesUsine(int iInstance = 0);

    ZoneChunk_3_0* Chunk() override { return mChunk.get(); }
    void PresetDefault() override;
    const ParamProgramme_3_0& TableValeursDefaut() override { return mDefauts.Table(); }
    void CopieValeursDefaut(ParamProgramme_3_0& t) override { mDefauts.Copie(t); }
    int ParamVersNbrClock(float* pValeur) override;
    float ValeurJouee(int iIndex, float fValeur) override;
    int NoteOnOff(int, int, int) override { return 0; }
    void SetChargementProgramme(int) override {}
    void SetReprogrammation(int) override {}
    void SetAppelDirect(int) override {}
    void SetBypass(int) override {}
    int GetGuiSuitPreset() override { return mChunk->fGuiFollowPreset >= 0.5f ? 1 : 0; }
    void SetNumeroProgrammeCourant(int) override {}
    void setProgram(int) override {}
    void updateDisplay() override {}
    int GetNumInstance() override { return iInstance; }
    void MiseAjourComposantGraphique(int, float) override {}
    void ChangeStyleComposant(int, int) override {}
    void MiseAjourMenuPreset() override {}
    void MiseAjourMenuPresetMatrice() override {}
    void MiseAjourMenuPresetSequencer() override {}
    void CheckMenuGroupe2() override {}

    const CValeursDefaut& Defauts() const { return mDefauts; }

    // A host's state read into z as the plug-in's restore reads it: the
    // plug-in's whole-block reset (the global options, the reserved tail and
    // GLOBAL_TUNE kept, the table at its factory values), then the
    // conversion in either byte order. The fields a layout does not carry
    // (a version-1 block's sequencer sustain times) keep what that reset
    // gives them, as in the plug-in. Answers the conversion's score.
    static int ChargeEtat(ZoneChunk_3_0& z, const void* pDonnees, std::size_t iTaille, stBilanConversion* pBilan);

private:
    int iInstance;
    CValeursDefaut mDefauts;
    std::unique_ptr<ZoneChunk_3_0> mChunk;
};
