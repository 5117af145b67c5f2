#pragma once

#include "plugin/CFonctionsVST.h"

class CInterfaceComposantGraphique;

// The only road from the panel to the plug-in object. Every control keeps a
// pointer to it and calls it for parameter values, value texts, default
// values, pin matrices, keyboard notes, mouse-button reports and MIDI learn;
// the editor calls it for the preset browser, bank import and export and the
// window size. Each operation forwards to the plug-in's editor-facing
// interface with the same arguments and hands back its answer unchanged, so
// the panel never names the plug-in class; six operations do a little more
// (getMultiParameter, setFrameSize, TestParametreMidifiable,
// ArretApprentissageControlMIDI, getHost, getKnobMode).
//
// The facade keeps its two pointers and checks nothing: the plug-in object
// outlives it, and the framework is deleted by the editor. The instrument's
// own facade derives from it and adds the extension's operations after
// these. The virtual operations stand in a fixed order; new ones go at the
// end.
class CInterfaceEffetVst {
public:
    explicit CInterfaceEffetVst(CFonctionsVST* pPlugin) : pFonctions(pPlugin) {}
    CInterfaceEffetVst(const CInterfaceEffetVst&) = delete;
    CInterfaceEffetVst& operator=(const CInterfaceEffetVst&) = delete;
    virtual ~CInterfaceEffetVst() {}

    virtual void setInterfaceComposantGraphique(CInterfaceComposantGraphique* pCadre) {
        pInterfaceComposantGraphique = pCadre;
    }
    virtual CInterfaceComposantGraphique* getInterfaceComposantGraphique() { return pInterfaceComposantGraphique; }

    // Parameters.
    virtual void setParameter(int iIndex, float fValeur);
    virtual void setParameterAutomated(int iIndex, float fValeur);
    virtual float getParameter(int iIndex);
    // Never several values: multiple := false, value := getParameter(index).
    virtual void getMultiParameter(int iIndex, float& fValeur, bool& bMultiple);
    virtual float getEtatLed(int iLed);
    virtual void setEtatLed(int iLed, float fEtat);
    virtual int GetNbrVoiesEntreeSortie(int iSortie);
    // Reports the mouse word of a control; answers the tag when it names a
    // host parameter, else -1 (the plug-in's answer when it gives one).
    virtual int IndiqueBoutons(int iBoutons, int iTag);
    virtual void SetProgramEnCours(int iValeur);
    virtual float RetourneIncrementMolette();
    virtual int RetourneModeDualKnob();
    virtual int RetourneIndexEnCours();
    // A note of the on-screen keyboard: all four arguments to the plug-in's
    // note entry; the answer is the plug-in's (0 when it gives none).
    virtual int NoteOnOff(int iNote, int iVelocite, int iTroisieme, int iBoutons);
    virtual void SetMatriceFloat(int iId, float* pCellules, int iNombre);
    virtual void GetMatriceFloat(int iId, float* pCellules, int iNombre);
    // Texts in the plug-in's one shared buffer: copy before the next request.
    virtual char* ParamName(int iIndex, int iMode);
    virtual char* ParamToValue(int iIndex);
    virtual char* ParamToUnit(int iIndex);
    virtual void MiseAJourTableValeurDefaut(int iEcrit);
    virtual void SetValeurDefaut(int iIndex, float fValeur);
    virtual float GetValeurDefaut(int iIndex);
    virtual int GetTypeComposantGraphique(int iIndex);

    // The preset browser and library.
    virtual int RetourneUseFactory();
    virtual int RetourneTriCourant(int iNiveau);
    virtual int RetourneGroupeCourant(int iNiveau);
    virtual int RetourneUsineCourant();
    virtual int RetournePresetCourant();
    virtual int RetourneNombreGroupe(int iNiveau, int iGroupe);
    virtual int RetourneNombreSousGroupe(int iNiveau, int iGroupe);
    virtual int RetourneNombrePreset(int iNiveau, int iGroupe, int iSousGroupe);
    virtual void RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p);
    virtual void RetourneNomGroupe(char* sBas, char* sHaut, int s, int t);
    virtual int RetourneNbrListeChamp(int iChamp);
    virtual void RetourneNomListeChamp(int iChamp, char* sTexte, int iIndex);
    virtual void NouveauPreset(int iReinit);
    virtual int EffacePreset(int s, int t, int p);
    virtual int EffaceBanque(int iNiveau, int iGroupe);
    virtual void ChangementUsine();
    // iGroupe: the group to rename (as EffaceBanque takes it), -1 the one
    // holding the program's value.
    virtual int ChangeAllNomGroupe(int iNiveau, char* sNom, int iGroupe = -1);
    virtual char* ChangeNomPreset(char* sNom);
    virtual void ChangePreset(int p);
    virtual void ChangeGroupePreset(int s, int t, int p);
    virtual int ImportBanque(char* sChemin);
    virtual int ExportBanque(char* sChemin, char* sBanque);
    virtual int ExportPreset(char* sChemin, char* sBanque);
    virtual void InitImageDisqueRecherchePreset();
    virtual char* ChangeNomBanque(char* s);
    virtual char* ChangeNomAuteur(char* s);
    virtual char* ChangeNomProjet(char* s);
    virtual char* ChangeNomGenre(char* s);
    virtual char* ChangeNomType(char* s);
    virtual char* ChangeNomFeeling(char* s);

    // Window size, MIDI learn, host and edit gestures.
    virtual bool setFrameSize(int iLargeur, int iHauteur);
    // True when the plug-in answers non-zero (host parameters 0..151).
    virtual bool TestParametreMidifiable(int iIndex);
    virtual int GetControlMidi(int iIndex);
    virtual void SetControlMidi(int iIndex, int iControleur);
    virtual void ApprentissageControlMIDI(int iIndex);
    // The argument is dropped: the plug-in's operation takes none.
    virtual void ArretApprentissageControlMIDI(int iInutilise);
    // The panel has no way to the host: asks the vendor string into a
    // scratch buffer and answers null.
    virtual void* getHost();
    // Always 0 (circular knobs); the plug-in is not asked.
    virtual int getKnobMode();
    virtual void beginParameterAutomated(int iIndex);
    virtual void endParameterAutomated(int iIndex);

    // Size of the scratch buffer getHost hands to the vendor string.
    static constexpr int kTailleTexteFournisseur = 128;

protected:
    // The instrument's facade reaches its extension through this pointer.
    CFonctionsVST* getFonctions() const { return pFonctions; }

private:
    CInterfaceComposantGraphique* pInterfaceComposantGraphique = nullptr;
    CFonctionsVST* const pFonctions;
};
