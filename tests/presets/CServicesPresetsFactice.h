#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "presets/CServicesPresets.h"

// The plug-in object as the presets library sees it, for the tests and the
// presets tool: a stored-state block reset by the stand-in reset of the
// fixture generator, a fixed default program, the event-count table of the
// sequencer, the engine's sequencer rows (by default the current program's
// own), and a record of every call in order ("name arguments").
class CServicesPresetsFactice : public CServicesPresets {
public:
    explicit CServicesPresetsFactice(int iInstance = 1);

    ZoneChunk_3_0* Chunk() override { return mChunk.get(); }
    void PresetDefault() override;
    const ParamProgramme_3_0& TableValeursDefaut() override { return *mDefaut; }
    int ParamVersNbrClock(float* pValeur) override;
    // Stand-in switches (tSwitchs: index, positions N) answer the position
    // floor(v N) held within 0..N-1; every other index its value. Not
    // recorded (the fingerprint asks for every index).
    float ValeurJouee(int iIndex, float fValeur) override;
    int NoteOnOff(int iNote, int iOn, int iVelocite) override;
    void SetChargementProgramme(int i) override;
    void SetReprogrammation(int i) override;
    void SetAppelDirect(int i) override;
    void SetBypass(int i) override;
    int GetGuiSuitPreset() override { return iGuiSuitPreset; }
    void SetNumeroProgrammeCourant(int i) override;
    void setProgram(int i) override;
    void updateDisplay() override;
    int GetNumInstance() override { return iInstance; }
    void MiseAjourComposantGraphique(int iTag, float fValeur) override;
    void ChangeStyleComposant(int iTag, int iStyle) override;
    void MiseAjourMenuPreset() override;
    void MiseAjourMenuPresetMatrice() override;
    void MiseAjourMenuPresetSequencer() override;
    void CheckMenuGroupe2() override;

    // The value a count of sequencer events stands for.
    static float NbrClockVersParam(int n);

    int iInstance;
    int iGuiSuitPreset = 1;
    int iChargement = 0, iReprogrammation = 0, iAppelDirect = 0, iBypass = 1, iNumeroProgramme = 0;
    std::vector<std::string> appels;
    std::vector<std::pair<int, int>> tSwitchs;

private:
    void Note(const std::string& s) { appels.push_back(s); }
    std::unique_ptr<ZoneChunk_3_0> mChunk;
    std::unique_ptr<ParamProgramme_3_0> mDefaut;
};
