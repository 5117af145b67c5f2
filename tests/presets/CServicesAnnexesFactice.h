#pragma once

#include <string>
#include <vector>

#include "CServicesPresetsFactice.h"
#include "presets/CServicesPresetsAnnexes.h"

// The plug-in object's further services as the small libraries and the
// settings files see them, over a CServicesPresetsFactice: the parameter
// store keeps scalar values in the current program and records every call
// ("setParameter i v"), the default-value table is a copy of the fake's
// default program, and the controller map follows the binding rules (a
// controller takes at most 16 parameters).
class CServicesAnnexesFactice : public CServicesPresetsAnnexes {
public:
    explicit CServicesAnnexesFactice(CServicesPresetsFactice& s);

    void setParameter(int iIndex, float fValeur) override;
    float getParameter(int iIndex) override;
    float NbrClockVersParam(int iNombre) override { return CServicesPresetsFactice::NbrClockVersParam(iNombre); }
    void InitValeurDefaut() override;
    ParamProgramme_3_0& TableDefaut() override { return mTable; }
    void DefaultMatriceSwitch(float* p) override;
    void DefaultMatriceSwitchSup(float* p) override;
    void DefaultMatriceSwitchTrigg(float* p) override;
    void DefaultMatriceSwitchSeqSup(float* p) override;
    void DefaultMatriceSwitchSeqTrigg(float* p) override;
    void DefaultSequencer(float* const pLignes[kNbLignesSequenceur]) override;
    void DeAllocationControlMIDI() override;
    void SetControlMidi(int iParametre, int iControleur) override;

    // The current program's float of a parameter index (nullptr: none).
    float* Valeur(int iIndex);

    CServicesPresetsFactice& s;
    ParamProgramme_3_0 mTable;
    int iControleur[152];
    int iCarte[128][16];
    std::vector<std::string> appels;
};
