#pragma once

#include "platform/vst/TypesVst.h"

// The plug-in object's editor-facing interface: everything the panel's
// controls and window ask of the plug-in, without going through the host's
// binary interface. Parameter values, names, units and value texts, pin-matrix
// cells, note entry, default values, the preset browser with bank import and
// export, MIDI learn, edit gestures and the window size.
//
// No data and no state of its own. The operations stand in a fixed order
// (the panel is built against it); new operations go at the end of the
// derived interface, never in between. Where an operation also exists in the
// VST layer (setParameter, setParameterAutomated, getParameter, beginEdit,
// endEdit, sizeWindow, getVendorString) it has the layer's signature, so the
// plug-in object's one implementation serves both.
//
// Texts handed in are NUL-ended and outside input: the implementation checks
// them for null and bounds their length. Text buffers handed in for an
// answer hold 64 bytes. Texts handed out live in the plug-in object's shared
// text buffer until the next name, unit or value text is asked for.
class CFonctionsVST {
public:
    virtual ~CFonctionsVST() {}

    // Parameters (normalised 0..1; a few internal indices carry plain numbers).
    virtual void setParameter(VstInt32 index, float value) = 0;
    virtual void setParameterAutomated(VstInt32 index, float value) = 0;
    virtual float getParameter(VstInt32 index) = 0;
    // The mouse buttons and modifier keys of the control under iTag.
    virtual void IndiqueBoutons(int iBoutons, int iTag) = 0;
    // The direct-call state of the panel's plain setParameter calls: 0 makes
    // them act as the user's edits until the next automated call or load.
    virtual void SetProgramEnCours(int iValeur) = 0;
    // The step a knob or fader adds per wheel unit.
    virtual float RetourneIncrementMolette() = 0;
    virtual int RetourneModeDualKnob() = 0;
    // The parameter under the mouse (-1 none).
    virtual int RetourneIndexEnCours() = 0;
    virtual float GetEtatLed(int iLed) = 0;
    virtual void SetEtatLed(int iLed, float fEtat) = 0;
    // Channels in use: direction 0 the inputs, any other the outputs.
    virtual int GetNbrVoiesEntreeSortie(int iDirection) = 0;
    // A whole pin matrix in and out (160..164), at most its cell count.
    virtual void SetMatriceFloat(int iId, float* pCellules, int iNombre) = 0;
    virtual void GetMatriceFloat(int iId, float* pCellules, int iNombre) = 0;
    // A note from the on-screen keyboard: note, velocity (0 off), channel, unused.
    virtual void TraitEvenement(int iNote, int iVelocite, int iCanal, int iInutilise) = 0;

    // Default values.
    virtual void MiseAJourTableValeurDefaut(int iEcrit) = 0;
    virtual void SetValeurDefaut(int iIndex, float fValeur) = 0;
    virtual float GetValeurDefaut(int iIndex) = 0;
    // The look of the control that shows a parameter.
    virtual int GetTypeComposantGraphique(int iIndex) = 0;

    // Preset browser: the show-factory flag, the grouping and the current place.
    virtual int RetourneUseFactory() = 0;
    virtual int RetourneTriCourant(int iNiveau) = 0;
    virtual int RetourneGroupeCourant(int iNiveau) = 0;
    virtual int RetourneUsineCourant() = 0;
    virtual int RetournePresetCourant() = 0;
    virtual int RetourneNombreGroupe(int iNiveau, int iGroupe) = 0;
    virtual int RetourneNombreSousGroupe(int iNiveau, int iGroupe) = 0;
    virtual int RetourneNombrePreset(int iNiveau, int iGroupe, int iSousGroupe) = 0;
    virtual void RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p) = 0;
    virtual void RetourneNomGroupe(char* sBas, char* sHaut, int s, int t) = 0;
    virtual int RetourneNbrListeChamp(int iChamp) = 0;
    // iIndex -1: the field's value in the preset the program claims (empty
    // when none), which the panel's list always offers back.
    virtual void RetourneNomListeChamp(int iChamp, char* sTexte, int iIndex) = 0;
    // Preset library edits.
    virtual void NouveauPreset(int iReinit) = 0;
    virtual int EffacePreset(int s, int t, int p) = 0;
    virtual int EffaceBanque(int iNiveau, int iGroupe) = 0;
    virtual void ChangementUsine() = 0;
    virtual int ChangeAllNomGroupe(int iNiveau, char* sNom, int iGroupe = -1) = 0;
    virtual char* ChangeNomPreset(char* sNom) = 0;
    virtual void ChangePreset(int p) = 0;
    virtual void ChangeGroupePreset(int s, int t, int p) = 0;
    // Bank exchange files: the number of presets read or written; -1 when
    // the file cannot be written, when a preset of the exported bank could
    // not be read (the file holds the others), or when a preset the
    // imported file holds could not be stored (the others are imported).
    virtual int ImportBanque(char* sChemin) = 0;
    virtual int ExportBanque(char* sChemin, char* sBanque) = 0;
    virtual int ExportPreset(char* sChemin, char* sBanque) = 0;
    virtual void InitImageDisqueRecherchePreset() = 0;
    // The current preset's texts; each answers the text kept.
    virtual char* ChangeNomBanque(char* s) = 0;
    virtual char* ChangeNomAuteur(char* s) = 0;
    virtual char* ChangeNomProjet(char* s) = 0;
    virtual char* ChangeNomGenre(char* s) = 0;
    virtual char* ChangeNomType(char* s) = 0;
    virtual char* ChangeNomFeeling(char* s) = 0;

    // Texts of a parameter, in the shared text buffer.
    virtual char* ParamToValue(int iIndex) = 0;
    virtual char* ParamName(int iIndex, int iMode) = 0;
    virtual char* ParamToUnit(int iIndex) = 0;

    // MIDI controllers and learn.
    virtual int TestParametreMidifiable(int iIndex) = 0;
    virtual int GetControlMidi(int iIndex) = 0;
    virtual void SetControlMidi(int iIndex, int iControleur) = 0;
    virtual void ApprentissageControlMIDI(int iIndex) = 0;
    virtual void ArretApprentissageControlMIDI() = 0;

    // Passed on to the host: the edit gestures around a drag, the window size.
    virtual bool beginEdit(VstInt32 index) = 0;
    virtual bool endEdit(VstInt32 index) = 0;
    virtual bool sizeWindow(VstInt32 width, VstInt32 height) = 0;
    virtual bool getVendorString(char* text) = 0;
};
