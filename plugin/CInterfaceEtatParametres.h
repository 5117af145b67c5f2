#pragma once

// What the parameter table, the conversions and the value texts read of the
// plug-in object: the values of the current program, the option mirrors, the
// editor's modifier states, the MIDI page and the engine. The plug-in object
// implements it; the tests use a fake.
//
// Every operation is a read: a name, a unit or a value text never changes the
// plug-in's state, whatever thread asks for it.
class CInterfaceEtatParametres {
public:
    virtual ~CInterfaceEtatParametres() = default;

    // The stored value of a parameter index in the current program (chosen by
    // the A/B selector at the call), or the global option for 178..189, as
    // getParameter answers it; 0 for an index that stores nothing.
    virtual float ValeurStockee(int iIndex) const = 0;

    // Option mirrors: non-zero while rates are shown and snapped as beats per
    // minute, and while oscillator tuning is shown as a frequency.
    virtual int MiroirFreqAsBpm() const = 0;
    virtual int MiroirOscAsFreq() const = 0;

    // Editor pointer state: non-zero while the right button or Shift, and while
    // Option or Control, is held on the control last pressed.
    virtual int EtatDroitOuShift() const = 0;
    virtual int EtatOptionOuControl() const = 0;

    // The frequency the engine last set for oscillator 0, 1 or 2, in Hz.
    virtual float FrequenceOscillateur(int iOscillateur) const = 0;

    // The MIDI page's selected parameter (the learn-pending parameter), -1 when
    // none; the caller holds it within 0..151 before using it.
    virtual int ParametreApprentissage() const = 0;
    // The controller bound to a parameter 0..151, -1 when none. Only called
    // with an index in 0..151.
    virtual int ControleMidiParametre(int iParametre) const = 0;

    // Factory flag of the current program's preset information (1 factory).
    virtual int UsineProgrammeCourant() const = 0;

    // Hook for the display items 202..225 (browser position, preset, bank and
    // group names, information fields, current-preset texts): writes the text
    // of iIndex into texte, at most iTaille bytes with the terminator. Served by
    // the preset browser; a clamped matrix or sequencer preset number is a local
    // copy there too, never written back.
    virtual void TexteAffichageNavigateur(int iIndex, char* texte, int iTaille) const = 0;
};
