#pragma once

#include "presets/ParamProgramme.h"

// What the matrix and sequencer preset libraries and the settings files need
// of the plug-in object beyond CServicesPresets: the parameter store and its
// read-back, the sequencer's event-count conversion, the default-value
// table (its factory reset, its matrix and sequencer copies, write access
// for the default-settings reader) and the controller map's binding. The
// plug-in object implements both interfaces; tests use a recording fake.
class CServicesPresetsAnnexes {
public:
    virtual ~CServicesPresetsAnnexes() = default;

    // The parameter store (converts and applies; 160..164 hand the current
    // program's matrix to the engine, 165 its nine sequencer rows) and the
    // stored value of an index.
    virtual void setParameter(int iIndex, float fValeur) = 0;
    virtual float getParameter(int iIndex) = 0;
    // The "SEQ_NRB_CLOCK" value that stands for a number of events.
    virtual float NbrClockVersParam(int iNombre) = 0;

    // The default-value table: reset to its factory values, and the table
    // itself (the default-settings reader fills it).
    virtual void InitValeurDefaut() = 0;
    virtual ParamProgramme_3_0& TableDefaut() = 0;
    // Copies of the table's matrices (256, 225, 12, 66, 42 floats) and of
    // its nine sequencer rows.
    virtual void DefaultMatriceSwitch(float* pCellules) = 0;
    virtual void DefaultMatriceSwitchSup(float* pCellules) = 0;
    virtual void DefaultMatriceSwitchTrigg(float* pCellules) = 0;
    virtual void DefaultMatriceSwitchSeqSup(float* pCellules) = 0;
    virtual void DefaultMatriceSwitchSeqTrigg(float* pCellules) = 0;
    virtual void DefaultSequencer(float* const pLignes[kNbLignesSequenceur]) = 0;

    // The controller map: every binding cleared, then one parameter bound
    // to a controller (at most 16 parameters per controller).
    virtual void DeAllocationControlMIDI() = 0;
    virtual void SetControlMidi(int iParametre, int iControleur) = 0;
};
