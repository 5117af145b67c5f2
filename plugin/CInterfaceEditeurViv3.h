#pragma once

// What the parameter dispatch tells the instrument's panel: a control's value
// by tag, a control's look, the on-screen keyboard's keys, the panel page,
// the sequencer display and the preset menus. The panel implements it; until
// the panel exists the plug-in object has none and skips the editor step; the
// tests attach a recording fake.
//
// Called from whichever thread changes a parameter (the host's threads, the
// audio thread, the idle timer): an implementation queues or ignores what it
// cannot show at once.
class CInterfaceEditeurViv3 {
public:
    virtual ~CInterfaceEditeurViv3() = default;

    // Every control registered under iTag shows fValeur.
    virtual void MiseAjourComposantGraphique(int iTag, float fValeur) = 0;
    // The controls under iTag take another look.
    virtual void ChangementTypeComposant(int iTag, int iType) = 0;
    // Key iNote (-1 every key) of the on-screen keyboard iTag lit (iOn 1) or released.
    virtual void MiseAJourClavier(int iTag, int iNote, int iOn) = 0;
    // Non-zero while a modal page is up.
    virtual int IsFenetreOuverte() = 0;
    // Shows the panel page the value chooses.
    virtual void MiseAJourModule(float fValeur) = 0;
    // Sequencer display: a curve on or off for editing, the magnification,
    // a value row or a flag row with its step count, a step time.
    virtual void SelectCourbe(int iCourbe, int iOn) = 0;
    virtual void SelectZoomOctave(int iZoom, float fPosition) = 0;
    virtual void MiseAJourCourbeSequencer(int iCourbe, float* pValeurs, int iNbPas) = 0;
    virtual void MiseAJourTriggSequencer(int iLigne, float* pValeurs, int iNbPas) = 0;
    virtual void MiseAJourTempsStep(float fTemps, int iAffichage) = 0;
    // The matrix-preset and sequencer-preset menus are rebuilt at the next idle.
    virtual void MiseAjourMenuPresetMatrice() = 0;
    virtual void MiseAjourMenuPresetSequencer() = 0;
};
