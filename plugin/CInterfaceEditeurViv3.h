#pragma once

struct ERect;

// What the plug-in object tells and asks the instrument's panel: a control's
// value by tag, a control's look, the on-screen keyboard's keys, the panel
// page, the sequencer display, the preset menus, the MIDI settings page and
// the old drawing and mouse entries. The panel implements it; until the panel
// exists the plug-in object has none and skips every editor step; the tests
// attach a recording double.
//
// Called from whichever thread changes a parameter (the host's threads, the
// audio thread, the idle timer): an implementation queues or ignores what it
// cannot show at once. Every operation is safe while the window is closed.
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
    // Marks the whole panel for redraw.
    virtual void setDurty() = 0;
    // Shows the panel page the value chooses.
    virtual void MiseAJourModule(float fValeur) = 0;
    // Opens (iOuvre non-zero) or closes the MIDI settings page for a parameter.
    virtual void OpenCloseFenetreMIDI(int iOuvre, int iParametre) = 0;
    // The pin the next click on a pin matrix places (kinds 0..7).
    virtual void SelectPinMatrix(int iType) = 0;
    // Sequencer display: the curve pair being edited (-1 none), a curve on or
    // off for editing, the magnification, the current-step marker, a value
    // row or a flag row with its step count, a step time.
    virtual void SelectEditSequencer(int iSelection) = 0;
    virtual void SelectCourbe(int iCourbe, int iOn) = 0;
    virtual void SelectZoomOctave(int iZoom, float fPosition) = 0;
    virtual void MiseAJourTimeSlotSequencer(int iPas) = 0;
    virtual void MiseAJourCourbeSequencer(int iCourbe, float* pValeurs, int iNbPas) = 0;
    virtual void MiseAJourTriggSequencer(int iLigne, float* pValeurs, int iNbPas) = 0;
    virtual void MiseAJourTempsStep(float fTemps, int iAffichage) = 0;
    // Copies a curve or a flag row out of the sequencer display (the array is
    // left unchanged while the window is closed).
    virtual void LectureCourbeSequencer(int iCourbe, float* pValeurs, int iNbPas) = 0;
    virtual void LectureTriggSequencer(int iLigne, float* pValeurs, int iNbPas) = 0;
    // The preset menus are rebuilt at the next idle; the browser menus re-ticked.
    virtual void MiseAjourMenuPreset() = 0;
    virtual void MiseAjourMenuPresetMatrice() = 0;
    virtual void MiseAjourMenuPresetSequencer() = 0;
    virtual void CheckMenuGroupe2() = 0;
    // The old drawing and mouse entries a wrapper may use: draw a rectangle
    // (null: the whole panel), close the transient pop-up, the wheel, the
    // control tag at a point of the panel (-1 none).
    virtual void draw(ERect* pRect) = 0;
    virtual int mouse(int x, int y) = 0;
    virtual bool onWheel(float fDistance) = 0;
    virtual int GetIndexVST(int x, int y) = 0;
};
