#pragma once

// What the deferred calls are applied to, on the editor's thread: the panel's
// own operations, under the names the plug-in calls them by (an editor that
// acts at once on its own thread can serve as its own receiver), plus the
// resynchronisation that follows a lost call.
class CReceptionAppelsDifferes {
public:
    virtual ~CReceptionAppelsDifferes() = default;

    // The latest value of a control tag.
    virtual void MiseAjourComposantGraphique(int iTag, float fValeur) = 0;
    // A key of the on-screen keyboard iTag (note -1: every key released).
    virtual void MiseAJourClavier(int iTag, int iNote, int iOn) = 0;

    // The ordered calls, in the order they were made.
    virtual void ChangementTypeComposant(int iTag, int iType) = 0;
    virtual void AddRemoveComposant(int iTag, int iMontre) = 0;
    virtual void MiseAJourModule(float fValeur) = 0;
    virtual void OpenCloseFenetreMIDI(int iOuvre, int iParametre) = 0;
    virtual void SelectPinMatrix(int iType) = 0;
    virtual void SelectEditSequencer(int iSelection) = 0;
    virtual void SelectZoomOctave(int iZoom, float fPosition) = 0;
    virtual void SelectCourbe(int iCourbe, int iOn) = 0;
    virtual void MiseAJourTimeSlotSequencer(int iPas) = 0;
    virtual void MiseAJourTempsStep(float fTemps, int iAffichage) = 0;
    // The row lives until the call returns (null when the caller gave none).
    virtual void MiseAJourCourbeSequencer(int iCourbe, float* pValeurs, int iNbPas) = 0;
    virtual void MiseAJourTriggSequencer(int iLigne, float* pValeurs, int iNbPas) = 0;

    // The requests kept as flags.
    virtual void MiseAjourMenuPreset() = 0;
    virtual void MiseAjourMenuPresetMatrice() = 0;
    virtual void MiseAjourMenuPresetSequencer() = 0;
    virtual void CheckMenuGroupe2() = 0;
    virtual void setDurty() = 0;

    // Calls were lost (the queue was full): every control is to show its
    // parameter's stored value and the sequencer rows are to be sent again.
    virtual void Resynchronisation() = 0;
};
